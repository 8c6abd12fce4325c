// The HR document library of a business and its document categories:
//   GET    /admin/hr-documents          every user of the business; newest first
//   POST   /admin/hr-documents {title, description?, category?, fileUrl}   "manage_documents"; fileUrl is a
//          file uploaded here (its key or its /api/v1/uploads/ path) or an http(s) link
//   DELETE /admin/hr-documents/{id}     "manage_documents"
//   GET    /admin/document-categories   every user of the business; in the order they were added
//   POST   /admin/document-categories {name}   name unique in the business (any case); documents keep
//   DELETE /admin/document-categories/{id}     their category text when it is deleted
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/hr/self_service.hpp"
#include "features/rows.hpp"
#include "http/uploads.hpp"
#include "http/validate.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

constexpr size_t kMaxCategory = 100;

const std::string kDocumentSelect =
    "SELECT id, title, description, category, file_url, created_at FROM hr_documents WHERE business_id = ?";

// A stored upload key is answered as its address on this server.
json documentOf(const store::Stmt& s, const std::string& publicUrl) {
  std::string url = s.text(4);
  if (http::isUploadKey(url)) url = publicUrl + "/api/v1/uploads/" + url;
  return {{"id", s.text(0)},       {"title", s.text(1)}, {"description", s.text(2)},
          {"category", s.text(3)}, {"fileUrl", url},     {"createdAt", s.text(5)}};
}

// A file of this server: a bare upload key, or the path /api/v1/uploads/<key> (a full address of it is
// an http(s) link).
bool isOwnUpload(std::string_view url) {
  constexpr std::string_view prefix = "/api/v1/uploads/";
  if (url.substr(0, prefix.size()) == prefix) url.remove_prefix(prefix.size());
  return http::isUploadKey(url);
}

Reply listDocuments(Ctx& ctx) {
  auto s = ctx.db.query(kDocumentSelect + " ORDER BY created_at DESC, rowid DESC", selfServiceBusinessOf(ctx));
  json out = json::array();
  while (s.step()) out.push_back(documentOf(s, ctx.svc.publicUrl));
  return http::ok(out);
}

Reply createDocument(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const json& b = ctx.object();
  const std::string title = requiredText(b, "title", http::kMaxText);
  const std::string description = plainText(b, "description", http::kMaxLongText);
  const std::string category = plainText(b, "category", kMaxCategory);
  const std::string fileUrl = requiredText(b, "fileUrl", http::kMaxText);
  if (!isOwnUpload(fileUrl) && !http::isWebLink(fileUrl))
    fail(422, "fileUrl must be an uploaded file or an http(s) link");
  http::makeUploadPrivate(ctx.db, businessId, fileUrl);  // staff documents are the business's own
  const std::string id = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO hr_documents(id, business_id, title, description, category, file_url, uploaded_by, created_at)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               id, businessId, title, description, category, fileUrl, ctx.user().userId, isoTime(ctx.now()))
      .run();
  auto s = ctx.db.query(kDocumentSelect + " AND id = ?", businessId, id);
  s.step();
  return http::created(documentOf(s, ctx.svc.publicUrl), "Document saved");
}

Reply removeDocument(Ctx& ctx) {
  return deleteOwnRow(ctx, "hr_documents", selfServiceBusinessOf(ctx), ctx.param("id"), "Document not found",
                      "Document deleted", {{"title", "title"}});
}

Reply listDocumentCategories(Ctx& ctx) {
  auto s = ctx.db.query("SELECT id, name FROM document_categories WHERE business_id = ? ORDER BY created_at, rowid",
                        selfServiceBusinessOf(ctx));
  json out = json::array();
  while (s.step()) out.push_back({{"id", s.text(0)}, {"name", s.text(1)}});
  return http::ok(out);
}

Reply addDocumentCategory(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const std::string name = requiredText(ctx.object(), "name", kMaxCategory);
  store::Transaction tx(ctx.db);
  if (ctx.db.query("SELECT 1 FROM document_categories WHERE business_id = ? AND name = ? COLLATE NOCASE", businessId, name).step())
    fail(409, "A category named \"" + name + "\" already exists");
  const std::string id = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO document_categories(id, business_id, name, created_at) VALUES (?, ?, ?, ?)", id, businessId,
               name, isoTime(ctx.now()))
      .run();
  tx.commit();
  return http::created(json{{"id", id}, {"name", name}}, "Category added");
}

Reply deleteCategory(Ctx& ctx) {
  return deleteOwnRow(ctx, "document_categories", selfServiceBusinessOf(ctx), ctx.param("id"), "Category not found",
                      "Category deleted", {{"name", "name"}});
}

}  // namespace

void registerHrDocuments(Registry& reg) {
  const http::Guard anyone{http::Access::Business, {}};
  const http::Guard manage{http::Access::Business, {"manage_documents"}};
  // The category list is also kept from the business settings.
  const http::Guard categories{http::Access::Business, {"manage_documents", "system_settings"}};
  reg.route("GET", "/admin/hr-documents", anyone, listDocuments);
  reg.route("POST", "/admin/hr-documents", manage, createDocument);
  reg.route("DELETE", "/admin/hr-documents/{id}", manage, removeDocument);
  reg.route("GET", "/admin/document-categories", anyone, listDocumentCategories);
  reg.route("POST", "/admin/document-categories", categories, addDocumentCategory);
  reg.route("DELETE", "/admin/document-categories/{id}", categories, deleteCategory);
}

}  // namespace tolvaro::hr
