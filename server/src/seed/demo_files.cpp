/*
 * Builds small PDF and PNG files in memory, writing their bytes directly, and stores bytes as
 * uploads. Building and storing are separate steps: a caller makes the bytes, then hands them over
 * with an extension and content type, which are not compared with the content. Storing writes a
 * new file in the uploads folder first and then adds a row to the uploads table; the returned key
 * joins the two. A file that cannot be created or fully written throws before any row is added.
 */
#include "seed/demo_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"

namespace tolvaro::seed {

std::string onePagePdf(const std::vector<std::string>& lines) {
  // Each ' operator moves down by the 18-point leading before it shows its text, so the first line
  // sits at 780 - 18 = 762 and the second at 744.
  std::string text = "BT /F1 14 Tf 56 780 Td 18 TL";
  for (const auto& line : lines) text += " (" + line + ") '";
  text += " ET";
  // An object's number is its position plus one, and references such as "4 0 R" rely on it, so
  // reordering this list means renumbering them. /Length counts the text alone, without the line
  // breaks around it.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended: the cross-reference table needs the byte position where
    // "N 0 obj" starts.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[24];
    // Cross-reference entries must be exactly 20 bytes, which is why a space stands before the
    // line break.
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    pdf += buf;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string storeDemoUpload(SeedContext& s, const std::string& name, const std::string& ext,
                            const std::string& contentType, const std::string& bytes, Upload kind) {
  const std::string key = crypto::randomHex(16) + "." + ext;
  const auto path = std::filesystem::path(s.svc.settings.uploadsDir) / key;
  // O_EXCL makes an existing file of that name an error instead of overwriting it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
  if (fd < 0) throw std::runtime_error("cannot store the demo upload " + path.string());
  // A short write counts as a failure too, so no row is added for a cut-off file.
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot store the demo upload " + path.string());
  s.db.query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at, private) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             key, s.businessId, s.userIds.at("admin"), name, contentType, static_cast<int64_t>(bytes.size()),
             isoTime(s.now), kind == Upload::Private ? 1 : 0)
      .run();
  return key;
}

namespace {

// Highest byte first, the order that PNG fields and the zlib checksum use: 258 becomes 00 00 01
// 02.
void append32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

uint32_t crc32(const std::string& data) {
  // Built on the first call and kept for later ones.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (unsigned char ch : data) c = table[(c ^ ch) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void pngChunk(std::string& png, const char* type, const std::string& data) {
  // The length covers the data only, while the checksum below also covers the four type letters.
  append32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  append32(png, crc32(body));
}

}  // namespace

std::string greyPng(int w, int h, const std::function<int(int, int)>& shade) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < w; ++x) raw += static_cast<char>(std::clamp(shade(x, y), 0, 255));
  }
  std::string z = "\x78\x01";
  // A stored block has a 16-bit length, so longer data is split. A 300 × 300 picture gives 301 *
  // 300 = 90300 raw bytes: a block of 65535, then a last one of 24765 with the final flag 1. The
  // length goes low byte first, followed by its complement.
  for (size_t at = 0; at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xff);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xff);
    z += static_cast<char>((~n >> 8) & 0xff);
    z += raw.substr(at, n);
  }
  // Adler-32 runs over the raw rows, not over the block headers in z.
  uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  append32(z, (b << 16) | a);
  std::string ihdr;
  append32(ihdr, static_cast<uint32_t>(w));
  append32(ihdr, static_cast<uint32_t>(h));
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  pngChunk(png, "IHDR", ihdr);
  pngChunk(png, "IDAT", z);
  pngChunk(png, "IEND", "");
  return png;
}

// Works like storeDemoUpload, but with an empty business_id and the platform user as owner;
// `private` is not set, so the column's default applies.
std::string storePlatformUpload(SeedContext& s, const std::string& name, const std::string& ext,
                                const std::string& contentType, const std::string& bytes) {
  const std::string key = crypto::randomHex(16) + "." + ext;
  const auto path = std::filesystem::path(s.svc.settings.uploadsDir) / key;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
  if (fd < 0) throw std::runtime_error("cannot store the demo upload " + path.string());
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot store the demo upload " + path.string());
  s.db.query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at) "
             "VALUES (?, '', ?, ?, ?, ?, ?)",
             key, s.platformUserId, name, contentType, static_cast<int64_t>(bytes.size()), isoTime(s.now))
      .run();
  return key;
}

}  // namespace tolvaro::seed
