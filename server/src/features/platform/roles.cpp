// GET /super-admin/permissions: every code a business or its staff may hold, as records {id, code, name,
// description, category}; the id is the code.
// /super-admin/roles: the platform-wide role definitions of business staff {id, name, description,
// permissions, isSystem}; the whole list (search by name), system roles first. System roles are read-only.
#include "accounts/accounts.hpp"
#include "core/clock.hpp"
#include "features/platform/catalogue.hpp"
#include "features/platform/platform.hpp"
#include "http/validate.hpp"

namespace tolvaro::platform {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

http::Reply listPermissions(Ctx&) {
  json out = json::array();
  for (const auto& r : permissionRecords()) {
    out.push_back({{"id", r.code}, {"code", r.code}, {"name", r.name}, {"description", r.description},
                   {"category", r.category}});
  }
  return http::ok(out);
}

// roleJson reads these columns by position, 0 to 4, so a change to their order or number must be
// made there too.
const std::string kRoleColumns = "id, name, description, permission_codes, is_system";

// Reads the row the statement stands on, so step() must have returned true first. The codes are
// kept as JSON text in one column and are parsed back into a list here.
json roleJson(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"description", s.text(2)},
          {"permissions", accounts::parseCodes(s.text(3))},
          {"isSystem", s.i64(4) != 0}};
}

// No row gives nullopt, not a failure: editableRole turns that into a 404, while createRole and
// updateRole dereference the result at once because the row is known to exist inside their
// transaction.
std::optional<json> findRole(store::Connection& db, const std::string& id) {
  auto s = db.query("SELECT " + kRoleColumns + " FROM role_definitions WHERE id = ?", id);
  if (!s.step()) return std::nullopt;
  return roleJson(s);
}

// Callers run this inside their open transaction, so the check and the write that follows belong
// together. exceptId leaves out the role being changed; without it, a PATCH that repeats the
// role's present name would end in a 409.
void checkNameFree(store::Connection& db, const std::string& name, const std::string& exceptId) {
  auto s = db.query("SELECT 1 FROM role_definitions WHERE name = ? AND id <> ?", name, exceptId);
  if (s.step()) fail(409, "A role named \"" + name + "\" already exists");
}

// A missing description becomes empty text, which suits a new role. updateRole reads the field
// itself, since there a missing one must leave the stored text alone.
std::string readDescription(const json& body) {
  auto v = http::optString(body, "description");
  return v ? http::trim(*v) : std::string();
}

http::Reply listRoles(Ctx& ctx) {
  std::string search = http::trim(ctx.query("search"));
  http::checkLength("search", search);
  // is_system DESC puts 1 before 0, hence system roles first; created_at and id settle equal sort
  // values so the order stays the same between calls.
  auto s = ctx.db.query("SELECT " + kRoleColumns +
                            " FROM role_definitions WHERE name LIKE ? ESCAPE '\\' ORDER BY is_system DESC, sort, "
                            "created_at, id",
                        store::likePattern(search));
  json out = json::array();
  while (s.step()) out.push_back(roleJson(s));
  return http::ok(out);
}

http::Reply createRole(Ctx& ctx) {
  const json& b = ctx.object();
  std::string name = readName(b, true);
  std::string description = readDescription(b);
  std::vector<std::string> codes = readTextList(b, "permissions").value_or(std::vector<std::string>{});
  // The codes are checked before the transaction opens, so a refused list never reaches the table.
  checkBusinessCodes(codes, "permission");
  std::string id = resources::newId(ctx.now());
  store::Transaction tx(ctx.db);
  checkNameFree(ctx.db, name, "");
  int64_t sort = 0;
  {
    // The new role goes to the end: with a highest sort of 7 it gets 8, and in an empty table
    // COALESCE turns the null maximum into 0, giving 1.
    auto s = ctx.db.query("SELECT COALESCE(MAX(sort), 0) + 1 FROM role_definitions");
    if (s.step()) sort = s.i64(0);
  }
  // is_system is a literal 0 here, so a role made through this route stays editable.
  ctx.db
      .query("INSERT INTO role_definitions(id, name, description, permission_codes, is_system, sort, created_at) "
             "VALUES (?, ?, ?, ?, 0, ?, ?)",
             id, name, description, json(codes).dump(), sort, isoTime(ctx.now()))
      .run();
  json saved = *findRole(ctx.db, id);
  tx.commit();
  return http::created(saved, "Role created");
}

// The stored role, which must exist and not be a system role.
json editableRole(Ctx& ctx) {
  // Called inside the caller's transaction, so the role that passed these checks is the one then
  // changed or deleted.
  auto role = findRole(ctx.db, ctx.param("id"));
  if (!role) fail(404, "Role not found");
  if ((*role)["isSystem"] == true) fail(403, "System roles are read-only");
  return *role;
}

// Each field has its own UPDATE, and a field that was not sent is left as stored. One transaction
// holds them all, so a failure part way keeps none of them.
http::Reply updateRole(Ctx& ctx) {
  const json& b = ctx.object();
  std::string name = readName(b, false);
  auto description = http::optString(b, "description");
  auto codes = readTextList(b, "permissions");
  if (codes) checkBusinessCodes(*codes, "permission");
  store::Transaction tx(ctx.db);
  json role = editableRole(ctx);
  const std::string id = role["id"];
  if (!name.empty()) {
    checkNameFree(ctx.db, name, id);
    ctx.db.query("UPDATE role_definitions SET name = ? WHERE id = ?", name, id).run();
  }
  if (description) ctx.db.query("UPDATE role_definitions SET description = ? WHERE id = ?", http::trim(*description), id).run();
  // A list that was sent replaces the stored one whole; codes are not merged.
  if (codes) ctx.db.query("UPDATE role_definitions SET permission_codes = ? WHERE id = ?", json(*codes).dump(), id).run();
  json saved = *findRole(ctx.db, id);
  tx.commit();
  return http::ok(saved, "Role updated");
}

http::Reply deleteRole(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  json role = editableRole(ctx);
  // The record is kept on the request before the DELETE, as it cannot be read back afterwards.
  ctx.removed = role;
  ctx.db.query("DELETE FROM role_definitions WHERE id = ?", role["id"].get<std::string>()).run();
  tx.commit();
  return http::ok(json{{"id", role["id"]}}, "Role deleted");
}

}  // namespace

void registerRoles(Registry& reg) {
  reg.route("GET", "/super-admin/permissions",
            {Access::Platform, {"sa_manage_team", "sa_manage_business_types", "sa_manage_businesses"}}, listPermissions);
  const http::Guard team{Access::Platform, {"sa_manage_team"}};
  reg.route("GET", "/super-admin/roles", team, listRoles);
  reg.route("POST", "/super-admin/roles", team, createRole);
  reg.route("PATCH", "/super-admin/roles/{id}", team, updateRole);
  reg.route("DELETE", "/super-admin/roles/{id}", team, deleteRole);
}

}  // namespace tolvaro::platform
