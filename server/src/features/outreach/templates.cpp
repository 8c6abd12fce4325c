// /admin/email-templates: reusable subject and body pairs of a business, newest first.
#include "core/clock.hpp"
#include "features/outreach/outreach.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::outreach {

using http::Access;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace {

// Reads by position, so each SELECT handed to it must list id, name, subject and body in this
// order.
json templateOf(const store::Stmt& s) {
  return {{"id", s.text(0)}, {"name", s.text(1)}, {"subject", s.text(2)}, {"body", s.text(3)}};
}

// The checked input of a template, shared by create and update so that both accept the same
// values.
struct Fields {
  std::string name, subject, body;
};

// All three fields must be present, for an update as well as for a new template. The name is
// stored trimmed, while subject and body keep their spaces and line breaks; trimming the body only
// serves to refuse one that is blank.
Fields fieldsOf(const json& b) {
  Fields f;
  f.name = http::trim(http::needString(b, "name"));
  f.subject = http::needString(b, "subject");
  http::checkLength("subject", f.subject, 500);
  auto it = b.find("body");
  if (it == b.end() || it->is_null()) fail(422, "body is required");
  f.body = http::textValue(*it, "body", http::kMaxLongText);
  if (http::trim(f.body).empty()) fail(422, "body is required");
  return f;
}

// The business is part of the condition, so a template of another business gives the same 404 as
// an id that does not exist.
json readTemplate(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query("SELECT id, name, subject, body FROM email_templates WHERE id = ? AND business_id = ?", id,
                           businessId),
                  templateOf, "Template not found");
}

Reply listTemplates(Ctx& ctx) {
  return http::ok(rowsOf(ctx.db.query("SELECT id, name, subject, body FROM email_templates WHERE business_id = ? "
                                      "ORDER BY rowid DESC",
                                      businessOf(ctx)),
                         templateOf));
}

// The body is checked before the INSERT, so refused input leaves no row. The answer is read back
// from the table and thus has the same shape as a list entry.
Reply create(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  Fields f = fieldsOf(ctx.object());
  const std::string id = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO email_templates(id, business_id, name, subject, body, created_at) VALUES (?, ?, ?, ?, ?, ?)",
               id, businessId, f.name, f.subject, f.body, isoTime(ctx.now()))
      .run();
  return http::created(readTemplate(ctx.db, businessId, id), "Template created");
}

Reply updateTemplate(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  Fields f = fieldsOf(ctx.object());
  // The count of changed rows doubles as the existence check: zero means that no template of this
  // business has the id. This spares a separate lookup before the write.
  if (ctx.db.query("UPDATE email_templates SET name = ?, subject = ?, body = ? WHERE id = ? AND business_id = ?", f.name,
                   f.subject, f.body, ctx.param("id"), businessId)
          .run() == 0) {
    fail(404, "Template not found");
  }
  return http::ok(readTemplate(ctx.db, businessId, ctx.param("id")), "Template updated");
}

Reply remove(Ctx& ctx) {
  return deleteOwnRow(ctx, "email_templates", businessOf(ctx), ctx.param("id"), "Template not found", "Template deleted",
                      {{"name", "name"}});
}

}  // namespace

// The guard of the list also names kManageLeads, whereas the three changing routes name
// kManageAccounts alone. Keep the two lists apart when adding a route.
void registerTemplates(Registry& reg) {
  const std::vector<std::string> readers = {kManageAccounts, kManageLeads};
  const std::vector<std::string> manage = {kManageAccounts};
  reg.route("GET", "/admin/email-templates", {Access::Business, readers}, listTemplates);
  reg.route("POST", "/admin/email-templates", {Access::Business, manage}, create);
  reg.route("PATCH", "/admin/email-templates/{id}", {Access::Business, manage}, updateTemplate);
  reg.route("DELETE", "/admin/email-templates/{id}", {Access::Business, manage}, remove);
}

}  // namespace tolvaro::outreach
