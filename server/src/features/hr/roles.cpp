// Custom roles and departments of a business.
//   GET/POST /admin/custom-roles, PATCH/DELETE /admin/custom-roles/{id}: {id, name, description,
//     permissionCodes}. A role is a named set of codes that the staff page copies onto employees; saving
//     one adds only codes the caller holds (codes already on the role stay). Deleting a role leaves the
//     codes of the employees who were given it.
//   GET/POST /admin/departments: {id, name, description} (PATCH and DELETE: departments.cpp).
#include <algorithm>

#include "accounts/accounts.hpp"
#include "core/clock.hpp"
#include "features/hr/hr.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Reads by position in the order of kRoleColumns. The codes are stored as JSON text and parsed
// here into an array, which updateRole also relies on when it takes the old codes out of this
// JSON.
json roleOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"description", s.isNull(2) ? json(nullptr) : json(s.text(2))},
          {"permissionCodes", accounts::parseCodes(s.text(3))},
          {"createdAt", s.text(4)},
          {"updatedAt", s.text(5)}};
}

// Begins after SELECT and runs through the table name, so users put "SELECT " in front and a WHERE
// behind.
const std::string kRoleColumns = "id, name, description, permission_codes, created_at, updated_at FROM custom_roles";

// One role of this business, or 404; a role of another business is answered as not found too. Both
// the check before an update and the answer after a write come from here.
json role(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT " + kRoleColumns + " WHERE id = ? AND business_id = ?", id, businessId);
  if (!s.step()) fail(404, "Role not found");
  return roleOf(s);
}

// Refuses a name already used in the business, ignoring ASCII case, with 409. The table name is
// joined into the SQL because a placeholder can stand only for a value; callers pass fixed names,
// never request text. Call it inside the transaction that does the write, so that check and write
// belong together.
void checkNameFree(store::Connection& db, const std::string& table, const std::string& businessId,
                   const std::string& name, const std::string& except, const std::string& what) {
  // The row named by except is left out, so renaming "Cashier" to "cashier" does not collide with
  // itself. Creation passes "", which excludes no row that has a real id.
  auto s = db.query("SELECT 1 FROM " + table + " WHERE business_id = ? AND name = ? COLLATE NOCASE AND id <> ?",
                    businessId, name, except);
  if (s.step()) fail(409, "A " + what + " named \"" + name + "\" already exists");
}

// Absent, null and blank descriptions all come back empty and are stored as NULL. The result
// cannot show whether the key was sent, so an update has to check that for itself.
std::optional<std::string> readDescription(const json& b) {
  auto it = b.find("description");
  if (it == b.end() || it->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*it, "description", http::kMaxLongText));
  return text.empty() ? std::nullopt : std::optional(text);
}

Reply listRoles(Ctx& ctx) {
  // Oldest first; rowid settles the order of roles created at the same recorded time.
  auto s = ctx.db.query("SELECT " + kRoleColumns + " WHERE business_id = ? ORDER BY created_at, rowid", businessOf(ctx));
  // Starts as an array so that a business without roles gets [] and not null.
  json out = json::array();
  while (s.step()) out.push_back(roleOf(s));
  return http::ok(out);
}

Reply createRole(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  std::string name = http::trim(http::needString(b, "name"));
  std::optional<std::string> description = readDescription(b);
  std::vector<std::string> codes;
  // Without codes, or with null, the role is created empty and "[]" is stored.
  if (auto it = b.find("permissionCodes"); it != b.end() && !it->is_null()) codes = readCodes(*it, "permissionCodes");
  // The empty last argument says that the new role has no codes yet, so none is exempt from the
  // rule that the caller must hold what is added.
  checkGrant(ctx.user(), codes, {});

  store::Transaction tx(ctx.db);
  checkNameFree(ctx.db, "custom_roles", businessId, name, "", "role");
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO custom_roles(id, business_id, name, description, permission_codes, created_at, updated_at)"
               " VALUES (?, ?, ?, ?, ?, ?, ?)",
               id, businessId, name, description, json(codes).dump(), at, at)
      .run();
  json saved = role(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Role created");
}

// Changes only what the body names. The request is parsed first; the checks that need stored data,
// namely existence, grant and name, follow inside the transaction, and a failure there leaves
// before the commit.
Reply updateRole(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  std::optional<std::string> name;
  if (b.contains("name")) name = http::trim(http::needString(b, "name"));
  // Optional so that two cases stay apart: a missing or null list leaves the codes alone, while []
  // removes them all.
  std::optional<std::vector<std::string>> codes;
  if (auto it = b.find("permissionCodes"); it != b.end() && !it->is_null()) codes = readCodes(*it, "permissionCodes");
  // Remembers that the key was sent, so null or a blank text clears the description while a
  // missing key keeps it.
  const bool describing = b.contains("description");
  std::optional<std::string> description = readDescription(b);

  store::Transaction tx(ctx.db);
  json before = role(ctx.db, businessId, id);
  // Compares with the codes stored now. If the role holds A and B and the caller holds only A,
  // sending A and B passes because B is already there; adding C does not. This must run before the
  // codes are overwritten.
  if (codes) checkGrant(ctx.user(), *codes, before["permissionCodes"].get<std::vector<std::string>>());
  if (name) {
    checkNameFree(ctx.db, "custom_roles", businessId, *name, id, "role");
    ctx.db.query("UPDATE custom_roles SET name = ? WHERE id = ? AND business_id = ?", *name, id, businessId).run();
  }
  if (describing) ctx.db.query("UPDATE custom_roles SET description = ? WHERE id = ? AND business_id = ?", description,
                               id, businessId)
      .run();
  if (codes) ctx.db.query("UPDATE custom_roles SET permission_codes = ? WHERE id = ? AND business_id = ?",
                          json(*codes).dump(), id, businessId)
      .run();
  // Unconditional, so an empty body still counts as an update.
  ctx.db.query("UPDATE custom_roles SET updated_at = ? WHERE id = ? AND business_id = ?", isoTime(ctx.now()), id,
               businessId)
      .run();
  json saved = role(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Role updated");
}

// Employees given the role keep its codes; only the link goes (custom_role_id is set to NULL).
Reply deleteRole(Ctx& ctx) {
  return deleteOwnRow(ctx, "custom_roles", businessOf(ctx), ctx.param("id"), "Role not found", "Role deleted",
                      {{"name", "name"}});
}

// Sorted by name without regard to case. The select puts created_at before description, and the
// positions read below follow that order.
Reply listDepartments(Ctx& ctx) {
  auto s = ctx.db.query("SELECT id, name, created_at, description FROM departments WHERE business_id = ? ORDER BY name COLLATE NOCASE, rowid",
                        businessOf(ctx));
  json out = json::array();
  while (s.step())
    out.push_back({{"id", s.text(0)}, {"name", s.text(1)}, {"createdAt", s.text(2)},
                   {"description", s.isNull(3) ? json(nullptr) : json(s.text(3))}});
  return http::ok(out);
}

// Answers from the values just written instead of reading the row back, so the JSON built here has
// to be kept in the same shape as that of listDepartments.
Reply createDepartment(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  std::string name = http::trim(http::needString(ctx.object(), "name"));
  std::optional<std::string> description = readDescription(ctx.object());
  store::Transaction tx(ctx.db);
  // Departments share the roles' name check, so "sales" is refused when "Sales" exists in the same
  // business.
  checkNameFree(ctx.db, "departments", businessId, name, "", "department");
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO departments(id, business_id, name, created_at, description) VALUES (?, ?, ?, ?, ?)", id,
               businessId, name, at, description)
      .run();
  tx.commit();
  return http::created(json{{"id", id}, {"name", name}, {"createdAt", at},
                            {"description", description ? json(*description) : json(nullptr)}},
                       "Department added");
}

}  // namespace

void registerRoles(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_staff"}};
  reg.route("GET", "/admin/custom-roles", manage, listRoles);
  reg.route("POST", "/admin/custom-roles", manage, createRole);
  reg.route("PATCH", "/admin/custom-roles/{id}", manage, updateRole);
  reg.route("DELETE", "/admin/custom-roles/{id}", manage, deleteRole);
  // The staff page picks departments; the departments page manages them.
  reg.route("GET", "/admin/departments", {http::Access::Business, {"manage_staff", "manage_departments"}}, listDepartments);
  // Adding a department takes manage_departments; manage_staff is listed only on the route that
  // reads them.
  reg.route("POST", "/admin/departments", {http::Access::Business, {"manage_departments"}}, createDepartment);
}

}  // namespace hr

}  // namespace tolvaro
