#include "seed/demo_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"

namespace tolvaro::seed {

std::string onePagePdf(const std::vector<std::string>& lines) {
  std::string text = "BT /F1 14 Tf 56 780 Td 18 TL";
  for (const auto& line : lines) text += " (" + line + ") '";
  text += " ET";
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
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    pdf += buf;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string storeDemoUpload(SeedContext& s, const std::string& name, const std::string& ext,
                            const std::string& contentType, const std::string& bytes) {
  const std::string key = crypto::randomHex(16) + "." + ext;
  const auto path = std::filesystem::path(s.svc.settings.uploadsDir) / key;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
  if (fd < 0) throw std::runtime_error("cannot store the demo upload " + path.string());
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot store the demo upload " + path.string());
  s.db.query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             key, s.businessId, s.userIds.at("admin"), name, contentType, static_cast<int64_t>(bytes.size()),
             isoTime(s.now))
      .run();
  return key;
}

}  // namespace tolvaro::seed
