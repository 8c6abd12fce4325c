// /super-admin/documents: platform-wide PDFs, for holders of "sa_manage_documents".
//   GET    /super-admin/documents             newest first
//   POST   /super-admin/documents {name, url}
//   PATCH  /super-admin/documents/{id} {name?, url?}
//   DELETE /super-admin/documents/{id}
// url must be this server's link of a PDF (application/pdf, content starting "%PDF-") that a platform user
// uploaded, so the page opens no other kind of address.
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/platform/platform.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::platform {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

const char* const kBadUrl = "The document must be a PDF uploaded here";

// The upload key of a link of ours to a platform user's PDF.
std::string pdfUploadKey(Ctx& ctx, const std::string& url) {
  const std::string prefix = ctx.svc.publicUrl + "/api/v1/uploads/";
  if (url.compare(0, prefix.size(), prefix) != 0) fail(422, kBadUrl);
  const std::string key = url.substr(prefix.size());
  if (!http::isUploadKey(key)) fail(422, kBadUrl);
  auto s = ctx.db.query(
      "SELECT 1 FROM uploads up JOIN users u ON u.id = up.user_id WHERE up.key = ? AND up.content_type = "
      "'application/pdf' AND u.role IN ('super-admin', 'support-staff')",
      key);
  if (!s.step()) fail(422, kBadUrl);
  std::ifstream in(std::filesystem::path(ctx.svc.settings.uploadsDir) / key, std::ios::binary);
  char head[5] = {};
  if (!in.read(head, sizeof head) || std::string_view(head, sizeof head) != "%PDF-") fail(422, kBadUrl);
  return key;
}

std::string readDocName(const json& b) {
  auto it = b.find("name");
  std::string name = it == b.end() || it->is_null() ? "" : http::trim(http::textValue(*it, "name", 200));
  if (name.empty()) fail(422, "Document name is required");
  return name;
}

// The link is made from the upload's key as it is read, so it follows the server's address.
json rowJson(const Ctx& ctx, const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"url", ctx.svc.publicUrl + "/api/v1/uploads/" + s.text(2)},
          {"createdAt", s.text(3)}};
}

json documentJson(const Ctx& ctx, const std::string& id) {
  auto s = ctx.db.query("SELECT id, name, upload_key, created_at FROM platform_documents WHERE id = ?", id);
  if (!s.step()) fail(404, "Document not found");
  return rowJson(ctx, s);
}

http::Reply listDocuments(Ctx& ctx) {
  auto s = ctx.db.query("SELECT id, name, upload_key, created_at FROM platform_documents ORDER BY seq DESC");
  json out = json::array();
  while (s.step()) out.push_back(rowJson(ctx, s));
  return http::ok(out);
}

http::Reply createDocument(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string name = readDocName(b);
  const std::string url = http::needString(b, "url");
  const std::string key = pdfUploadKey(ctx, url);
  const std::string id = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO platform_documents(id, name, url, upload_key, created_at) VALUES (?, ?, ?, ?, ?)", id, name,
               url, key, isoTime(ctx.now()))
      .run();
  return http::created(documentJson(ctx, id), "Document created");
}

http::Reply updateDocument(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string id = ctx.param("id");
  documentJson(ctx, id);
  std::optional<std::string> name, url, key;
  if (b.contains("name")) name = readDocName(b);
  if (b.contains("url")) {
    url = http::needString(b, "url");
    key = pdfUploadKey(ctx, *url);
  }
  if (name) ctx.db.query("UPDATE platform_documents SET name = ? WHERE id = ?", *name, id).run();
  if (url) ctx.db.query("UPDATE platform_documents SET url = ?, upload_key = ? WHERE id = ?", *url, *key, id).run();
  return http::ok(documentJson(ctx, id), "Document updated");
}

http::Reply deleteDocument(Ctx& ctx) {
  json doc = documentJson(ctx, ctx.param("id"));
  ctx.db.query("DELETE FROM platform_documents WHERE id = ?", ctx.param("id")).run();
  ctx.removed = {{"name", doc["name"]}};
  return http::ok(json{{"id", ctx.param("id")}}, "Document deleted");
}

}  // namespace

void registerPlatformDocuments(Registry& reg) {
  const http::Guard guard{Access::Platform, {"sa_manage_documents"}};
  reg.route("GET", "/super-admin/documents", guard, listDocuments);
  reg.route("POST", "/super-admin/documents", guard, createDocument);
  reg.route("PATCH", "/super-admin/documents/{id}", guard, updateDocument);
  reg.route("DELETE", "/super-admin/documents/{id}", guard, deleteDocument);
}

}  // namespace tolvaro::platform
