// Build-time embedder: turns the web build output into a C++ source file of static
// tables (Brotli streams keyed by path, script hash records, perfect-hash displacements).
//
//   tolvaro-embed --dist DIR --out FILE.cpp --function NAME [--quality Q]
//   tolvaro-embed --blob FILE --out FILE.cpp --function NAME
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/perfect_hash.hpp"

namespace fs = std::filesystem;
namespace phf = tolvaro::assets::phf;

namespace {

struct File {
  std::string key;
  std::string bytes;
  std::string compressed;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string compress(const std::string& bytes, int quality) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  size_t out_size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &out_size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

std::string crlf_to_lf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string script_hash(const std::string& text) {
  const std::string lf = crlf_to_lf(text);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(lf.data()), lf.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

struct Layout {
  uint64_t seed = 0;
  std::vector<phf::Displacement> displacements;
  std::vector<size_t> slot_to_file;
};

std::optional<Layout> try_layout(const std::vector<File>& files, uint64_t seed) {
  const size_t n = files.size();
  const size_t buckets = phf::bucket_count(n);
  std::vector<phf::Hashes> hashes;
  hashes.reserve(n);
  for (const File& f : files) hashes.push_back(phf::hash(f.key, seed));

  std::vector<std::vector<size_t>> members(buckets);
  for (size_t i = 0; i < n; ++i) members[hashes[i].g % buckets].push_back(i);
  std::vector<size_t> order(buckets);
  for (size_t b = 0; b < buckets; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return members[a].size() > members[b].size(); });

  Layout layout;
  layout.seed = seed;
  layout.displacements.assign(buckets, {0, 0});
  std::vector<std::optional<size_t>> slots(n);
  std::vector<uint64_t> claimed(n, 0);  // generation stamps for the bucket being placed
  uint64_t generation = 0;
  std::vector<size_t> taken;

  for (size_t b : order) {
    if (members[b].empty()) continue;
    bool placed = false;
    for (uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        ++generation;
        taken.clear();
        bool fits = true;
        for (size_t key : members[b]) {
          const size_t s = phf::displace(hashes[key].f1, hashes[key].f2, d1, d2) % n;
          if (slots[s] || claimed[s] == generation) {
            fits = false;
            break;
          }
          claimed[s] = generation;
          taken.push_back(s);
        }
        if (!fits) continue;
        for (size_t k = 0; k < taken.size(); ++k) slots[taken[k]] = members[b][k];
        layout.displacements[b] = {d1, d2};
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  for (auto& s : slots) layout.slot_to_file.push_back(*s);
  return layout;
}

Layout build_layout(const std::vector<File>& files) {
  uint64_t seed = 0x746f6c7661726f31ULL;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (auto layout = try_layout(files, seed)) return *layout;
    seed = phf::mix(seed + 1);
  }
  throw std::runtime_error("no perfect hash found");
}

void write_bytes(std::ostream& out, const std::string& bytes) {
  static const char* hex = "0123456789abcdef";
  out << "    \"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i && i % 40 == 0) out << "\"\n    \"";
    const auto c = static_cast<unsigned char>(bytes[i]);
    out << "\\x" << hex[c >> 4] << hex[c & 15];
  }
  out << "\"";
}

std::string quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Splits "a::b::name" into its namespace and the function name.
std::pair<std::string, std::string> split_name(const std::string& qualified) {
  const auto pos = qualified.rfind("::");
  if (pos == std::string::npos) return {"", qualified};
  return {qualified.substr(0, pos), qualified.substr(pos + 2)};
}

std::string generate_dist(const fs::path& dist, const std::string& function, int quality) {
  if (!fs::is_directory(dist)) throw std::runtime_error("not a directory: " + dist.string());
  std::vector<File> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    File f;
    f.key = "/";
    f.key += fs::relative(entry.path(), dist).generic_string();
    f.bytes = read_file(entry.path());
    files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });
  for (File& f : files) f.compressed = compress(f.bytes, quality);

  std::vector<std::string> hashes;
  for (const File& f : files) {
    if (f.key.size() > 3 && f.key.ends_with(".js")) hashes.push_back(script_hash(f.bytes));
  }
  const Layout layout = build_layout(files);
  const auto [ns, name] = split_name(function);

  std::ostringstream out;
  out << "// Generated by tolvaro-embed from " << quote(dist.generic_string()) << ". Do not edit.\n"
      << "#include \"assets/tables.hpp\"\n\n"
      << "namespace {\n\n"
      << "using tolvaro::assets::FileEntry;\n"
      << "using tolvaro::assets::ScriptHash;\n"
      << "using tolvaro::assets::ScriptHashKind;\n"
      << "using tolvaro::assets::phf::Displacement;\n\n";
  for (size_t i = 0; i < files.size(); ++i) {
    out << "// " << files[i].key << "\n"
        << "const char file_" << i << "[] =\n";
    write_bytes(out, files[i].compressed);
    out << ";\n\n";
  }
  out << "constexpr std::size_t file_count = " << files.size() << ";\n"
      << "constexpr std::size_t script_hash_count = " << hashes.size() << ";\n\n";
  out << "const Displacement displacements[] = {\n";
  for (const auto& d : layout.displacements) out << "    {" << d.d1 << "u, " << d.d2 << "u},\n";
  if (layout.displacements.empty()) out << "    {0u, 0u},\n";
  out << "};\n\n";
  out << "const FileEntry entries[] = {\n";
  for (size_t slot : layout.slot_to_file) {
    const File& f = files[slot];
    out << "    {" << quote(f.key) << ", file_" << slot << ", " << f.compressed.size() << ", "
        << f.bytes.size() << "},\n";
  }
  if (files.empty()) out << "    {{}, nullptr, 0, 0},\n";
  out << "};\n\n";
  out << "const ScriptHash script_hashes[] = {\n";
  for (const auto& h : hashes) out << "    {ScriptHashKind::script, " << quote(h) << "},\n";
  if (hashes.empty()) out << "    {ScriptHashKind::script, {}},\n";
  out << "};\n\n"
      << "}  // namespace\n\n";
  if (!ns.empty()) out << "namespace " << ns << " {\n\n";
  out << "tolvaro::assets::StaticTables " << name << "() {\n"
      << "  return {" << layout.seed << "ULL,\n"
      << "          {displacements, " << layout.displacements.size() << "},\n"
      << "          {entries, file_count},\n"
      << "          {script_hashes, script_hash_count}};\n"
      << "}\n";
  if (!ns.empty()) out << "\n}  // namespace " << ns << "\n";
  return out.str();
}

std::string generate_blob(const fs::path& file, const std::string& function) {
  const std::string bytes = read_file(file);
  const auto [ns, name] = split_name(function);
  std::ostringstream out;
  out << "// Generated by tolvaro-embed from " << quote(file.generic_string()) << ". Do not edit.\n"
      << "#include <span>\n\n"
      << "namespace {\n\nconst unsigned char blob[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  out << "\n};\n\n}  // namespace\n\n";
  if (!ns.empty()) out << "namespace " << ns << " {\n\n";
  out << "std::span<const unsigned char> " << name << "() { return {blob, sizeof blob}; }\n";
  if (!ns.empty()) out << "\n}  // namespace " << ns << "\n";
  return out.str();
}

void write_if_changed(const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (fs::exists(path, ec) && read_file(path) == text) return;
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> dist, blob, out, function;
  int quality = BROTLI_MAX_QUALITY;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--dist") dist = value;
    else if (flag == "--blob") blob = value;
    else if (flag == "--out") out = value;
    else if (flag == "--function") function = value;
    else if (flag == "--quality") quality = std::stoi(value);
    else {
      std::cerr << "tolvaro-embed: unknown flag " << flag << "\n";
      return 2;
    }
  }
  if (!out || !function || (!dist == !blob)) {
    std::cerr << "usage: tolvaro-embed (--dist DIR | --blob FILE) --out FILE.cpp --function NAME\n";
    return 2;
  }
  try {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    write_if_changed(*out, dist ? generate_dist(*dist, *function, quality)
                                : generate_blob(*blob, *function));
  } catch (const std::exception& e) {
    std::cerr << "tolvaro-embed: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
