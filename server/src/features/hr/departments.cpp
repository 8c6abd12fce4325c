// Editing and deleting departments (their list and create are with the custom roles):
//   PATCH  /admin/departments/{id}   {name?, description?}: names are unique in the business (any case)
//   DELETE /admin/departments/{id}   its employees are left without a department
#include "features/hr/money.hpp"
#include "http/validate.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Looks up by id and business together, so an id that belongs to another business gets the same
// 404 as one that does not exist. Both handlers call it before writing, as the existence check as
// well as for its answer.
json departmentOf(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT id, name, description, created_at FROM departments WHERE id = ? AND business_id = ?", id,
                    businessId);
  if (!s.step()) fail(404, "Department not found");
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"description", s.isNull(2) ? json(nullptr) : json(s.text(2))},
          {"createdAt", s.text(3)}};
}

Reply updateDepartment(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  std::optional<std::string> name;
  if (b.contains("name")) name = http::trim(http::needString(b, "name"));
  const auto description = optionalText(b, "description", http::kMaxLongText);

  // The lookup, the name check and both updates share one transaction, so a failure in between
  // commits neither column.
  store::Transaction tx(ctx.db);
  departmentOf(ctx.db, businessId, id);
  if (name) {
    // Leaving out the department's own id lets it change only its case, "sales" to "Sales", while
    // a second department named "SALES" gets the 409.
    if (ctx.db.query("SELECT 1 FROM departments WHERE business_id = ? AND name = ? COLLATE NOCASE AND id <> ?", businessId,
                     *name, id)
            .step())
      fail(409, "A department named \"" + *name + "\" already exists");
    ctx.db.query("UPDATE departments SET name = ? WHERE id = ? AND business_id = ?", *name, id, businessId).run();
  }
  // Tests for the key and not for the value, so a body without description leaves the stored text
  // alone.
  if (b.contains("description")) ctx.db.query("UPDATE departments SET description = ? WHERE id = ? AND business_id = "
                                              "?",
                                              description, id, businessId)
      .run();
  // Read again inside the transaction, so the answer shows the row as stored, including a column
  // this request did not send.
  json saved = departmentOf(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Department updated");
}

Reply removeDepartment(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // Must run before the delete: it raises the 404 for an unknown id and keeps the row's last
  // content in ctx.removed.
  ctx.removed = departmentOf(ctx.db, businessId, id);
  // Employees are detached first and in the same transaction, so no profile is left pointing at a
  // deleted department.
  ctx.db.query("UPDATE staff_profiles SET department_id = NULL WHERE department_id = ? AND business_id = ?", id, businessId)
      .run();
  ctx.db.query("DELETE FROM departments WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Department deleted");
}

}  // namespace

void registerDepartments(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_departments"}};
  reg.route("PATCH", "/admin/departments/{id}", manage, updateDepartment);
  reg.route("DELETE", "/admin/departments/{id}", manage, removeDepartment);
}

}  // namespace tolvaro::hr
