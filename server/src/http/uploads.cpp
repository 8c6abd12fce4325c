#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/services.hpp"
#include "core/crypto.hpp"
#include "http/validate.hpp"
#include "http/web_routes.hpp"

namespace tolvaro::http {

namespace {

// Lower-case letters and digits of the name's last extension, at most 8; "" when none.
std::string safeExtension(const std::string& clientName) {
  std::string base = clientName;
  size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext;
  for (char ch : base.substr(dot + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) return {};
    ext += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (ext.empty() || ext.size() > 8) return {};
  return ext;
}

}  // namespace

std::optional<std::string> businessUploadKey(store::Connection& db, const std::string& businessId,
                                             const std::string& text) {
  std::string_view path = text;
  if (isWebLink(text)) {
    const size_t host = text.find("://") + 3;
    const size_t slash = text.find('/', host);
    path = slash == std::string::npos ? std::string_view() : std::string_view(text).substr(slash);
  }
  constexpr std::string_view prefix = "/api/v1/uploads/";
  std::string key = text;
  if (path.substr(0, prefix.size()) == prefix) key = std::string(path.substr(prefix.size()));
  if (!isUploadKey(key)) return std::nullopt;
  auto s = db.query("SELECT 1 FROM uploads WHERE key = ? AND business_id = ?", key, businessId);
  if (!s.step()) return std::nullopt;
  return key;
}

void addUploadRoutes(Router& router) {
  Guard upload{Access::Signed, {}};
  upload.changesRecords = false;
  router.add("POST", "/api/v1/upload", upload, [](Ctx& ctx) {
    if (!ctx.req.is_multipart_form_data() || !ctx.req.has_file("file")) {
      fail(400, "Send the file as multipart form data in the field \"file\"");
    }
    const httplib::MultipartFormData file = ctx.req.get_file_value("file");
    const size_t limit = ctx.svc.settings.maxUploadBytes;
    if (file.content.size() > limit) {
      fail(413, "File is too large (at most " + std::to_string(limit / 1024) + " KB)");
    }
    if (file.content.empty()) fail(422, "The file is empty");
    checkLength("filename", file.filename);

    std::string ext = safeExtension(file.filename);
    std::string key = crypto::randomHex(16) + (ext.empty() ? "" : "." + ext);
    // A media type's name is at most 127 characters on each side of its "/".
    const bool knownType = file.content_type.size() <= 255 && isMediaType(file.content_type);
    std::string type = knownType ? file.content_type : contentTypeFor(key);

    std::filesystem::path target = std::filesystem::path(ctx.svc.settings.uploadsDir) / key;
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    if (fd < 0) fail(500, "Could not store the file");
    size_t written = 0;
    while (written < file.content.size()) {
      ssize_t n = ::write(fd, file.content.data() + written, file.content.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    ::close(fd);
    if (written != file.content.size()) {
      std::filesystem::remove(target);
      fail(500, "Could not store the file");
    }
    const Caller& u = ctx.user();
    ctx.db
        .query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               key, u.businessId, u.userId, file.filename, type, static_cast<int64_t>(file.content.size()),
               isoTime(ctx.now()))
        .run();
    return ok(json{{"key", key}, {"url", ctx.svc.publicUrl + "/api/v1/uploads/" + key}}, "File uploaded");
  });

  // Keys are random, so the link itself is the permission (images are shown with plain <img> tags).
  router.add("GET", "/api/v1/uploads/{key}", {Access::Public, {}}, [](Ctx& ctx) {
    const std::string& key = ctx.param("key");
    if (!isUploadKey(key)) fail(404, "File not found");
    std::string type;
    {
      auto s = ctx.db.query("SELECT content_type FROM uploads WHERE key = ?", key);
      if (!s.step()) fail(404, "File not found");
      type = s.text(0);
    }
    std::ifstream in(std::filesystem::path(ctx.svc.settings.uploadsDir) / key, std::ios::binary);
    if (!in) fail(404, "File not found");
    std::ostringstream data;
    data << in.rdbuf();
    Reply r{200, data.str(), type};
    r.headers = {{"X-Content-Type-Options", "nosniff"},
                 {"Content-Security-Policy", "default-src 'none'; sandbox"},
                 {"Cache-Control", "private, max-age=86400"}};
    return r;
  });
}

}  // namespace tolvaro::http
