#include <filesystem>
#include <fstream>
#include <sstream>

#include "http/web_routes.hpp"

namespace tolvaro::http {

std::string contentTypeFor(const std::string& name) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},          {".svg", "image/svg+xml"},
      {".png", "image/png"},                  {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},                {".gif", "image/gif"},
      {".webp", "image/webp"},                {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},  {".xml", "application/xml"},
      {".pdf", "application/pdf"},            {".csv", "text/csv"},
      {".woff", "font/woff"},                 {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},          {".map", "application/json"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) {
    std::string ext = name.substr(dot);
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& [e, t] : types) {
      if (ext == e) return t;
    }
  }
  return "application/octet-stream";
}

std::optional<Reply> webFile(const std::string& root, const std::string& path) {
  namespace fs = std::filesystem;
  std::string rel;
  bool safe = path.find('\0') == std::string::npos;
  for (const auto& seg : splitPath(path)) {
    if (seg == ".." || seg == "." || seg.find('\\') != std::string::npos) safe = false;
    rel += "/" + seg;
  }
  std::vector<std::string> candidates;
  if (safe && !rel.empty()) {
    candidates = {rel, rel + ".html", rel + "/index.html"};
  }
  candidates.push_back("/index.html");
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  for (const auto& c : candidates) {
    fs::path full = fs::weakly_canonical(base / c.substr(1), ec);
    if (ec) continue;
    auto [endBase, endFull] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (endBase != base.end()) continue;  // outside root (a symlink, say)
    if (!fs::is_regular_file(full, ec)) continue;
    std::ifstream in(full, std::ios::binary);
    if (!in) continue;
    std::ostringstream data;
    data << in.rdbuf();
    Reply r{200, data.str(), contentTypeFor(full.filename().string())};
    return r;
  }
  return std::nullopt;
}

}  // namespace tolvaro::http
