// The business's employees (every user of the business but its owner):
//   GET    /admin/staff                      oldest first: id, fullName, email, phoneNumber, role,
//                                            permissionCodes, customRoleId, isActive, employeeId,
//                                            employeeType, branchId, createdAt
//   POST   /admin/staff                      a verified account in the branch of the request
//   PATCH  /admin/staff/{id}                 fullName, role, permissionCodes, customRoleId, isActive
//   DELETE /admin/staff/{id}, /admin/staff/bulk {ids}
//   PATCH  /admin/staff/{id}/reset-password  {password}
//
// The owner's account is never found here. Nobody grants a code they do not hold. A change of codes or
// role pushes "permission_update" to the employee; deactivating or removing them ends their sessions. A
// doctor's sign-in is listed but not changed here.
#include <algorithm>

#include "accounts/accounts.hpp"
#include "core/crypto.hpp"
#include "features/hr/hr.hpp"
#include "features/rows.hpp"
#include "features/support/push.hpp"
#include "http/validate.hpp"
#include "seed/seed.hpp"

namespace tolvaro {

namespace hr {

namespace {

using http::Caller;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Argon2id hashes any length; this only keeps a request from making it hash megabytes.

const std::string kMemberColumns =
    "u.id, u.name, u.email, u.phone, u.role, u.permission_codes, u.active, COALESCE(u.branch_id, u.business_id), "
    "u.created_at, u.custom_role_id, p.employee_id, p.employee_type"
    " FROM users u LEFT JOIN staff_profiles p ON p.user_id = u.id";

// SQL NULL and an empty string both come out as JSON null, so a client sees a single form of "not
// set".
json textOrNull(const store::Stmt& s, int col) { return s.isNull(col) || s.text(col).empty() ? json(nullptr) : json(s.text(col)); }

// Columns are read by position, so a column added to or moved in kMemberColumns has to be matched
// here. The codes sit in one text column as a JSON list and go out as a real list. The branch at
// position 7 is already resolved by the select: an account without a branch shows the business id.
json memberOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"fullName", s.text(1)},
          {"email", s.text(2)},
          {"phoneNumber", textOrNull(s, 3)},
          {"role", s.text(4)},
          {"permissionCodes", accounts::parseCodes(s.text(5))},
          {"isActive", s.i64(6) != 0},
          {"branchId", s.text(7)},
          {"createdAt", s.text(8)},
          {"customRoleId", textOrNull(s, 9)},
          {"employeeId", textOrNull(s, 10)},
          {"employeeType", textOrNull(s, 11)}};
}

// Reads one employee in the form the list uses. An unknown id, an id of another business and the
// owner's account all end in the same 404. Create and update call it after their writes and before
// the commit, so the reply shows the row as stored.
json member(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT " + kMemberColumns + " WHERE u.id = ? AND u.business_id = ? AND u.role <> 'admin'", id,
                    businessId);
  if (!s.step()) fail(404, "Employee not found");
  return memberOf(s);
}

// A missing or null role reads as "staff". That default suits a new account only, so updateStaff
// calls this just when the body carries a role that is not null; otherwise a null would demote a
// manager to staff.
std::string readRole(const json& b) {
  auto it = b.find("role");
  if (it == b.end() || it->is_null()) return "staff";
  if (!it->is_string()) fail(400, "role must be a string");
  const std::string& role = it->get_ref<const std::string&>();
  if (std::find(kEmployeeRoles.begin(), kEmployeeRoles.end(), role) == kEmployeeRoles.end())
    fail(422, "role must be one of staff, cashier, manager, technician");
  return role;
}

// A missing or null password is passed on as an empty string, which leaves checkNewPassword as the
// one place that judges whether a password will do. Only a value of another type is refused here,
// with 400.
std::string readPassword(const json& b) {
  auto it = b.find("password");
  if (it != b.end() && !it->is_null() && !it->is_string()) fail(400, "password must be a string");
  std::string password = it == b.end() || it->is_null() ? std::string() : it->get<std::string>();
  accounts::checkNewPassword(password, "password", "Password must be at least 8 characters");
  return password;
}

// The custom role field of a body: nullopt when absent, "" when null or blank (no role).
std::optional<std::string> readCustomRoleId(const json& b) {
  auto it = b.find("customRoleId");
  if (it == b.end()) return std::nullopt;
  if (it->is_null()) return std::string();
  if (!it->is_string()) fail(400, "customRoleId must be a string");
  // A blank id is trimmed to "", so it reads the same as null: the employee is to have no custom
  // role.
  return http::trim(it->get<std::string>());
}

// Turns the "" that readCustomRoleId gives for "no role" into an empty optional, so the column is
// cleared instead of holding an empty string.
std::optional<std::string> orNull(const std::string& v) { return v.empty() ? std::nullopt : std::optional(v); }

// A doctor's sign-in belongs to the doctor's record: only the Doctors page grants or takes it.
void refuseDoctor(store::Connection& db, const std::string& businessId, const std::string& id) {
  // An id that is not a doctor of this business passes silently, even when it names nobody. The
  // callers do their own 404 check afterwards.
  if (db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ? AND role = 'doctor'", id, businessId).step())
    fail(403, "A doctor's sign-in is managed on the Doctors page");
}

// Signs the user out everywhere by deleting their sign-in tokens and their push tokens. It opens
// no transaction of its own: the callers run it inside theirs, so the sessions end together with
// the change that caused it.
void endSessions(store::Connection& db, const std::string& businessId, const std::string& userId) {
  // The user id goes through a subselect on the business. For an id of another business the
  // subselect is NULL, nothing equals NULL, and no token is deleted.
  const std::string member = "(SELECT id FROM users WHERE id = ? AND business_id = ?)";
  db.query("DELETE FROM tokens WHERE user_id = " + member, userId, businessId).run();
  db.query("DELETE FROM firebase_tokens WHERE user_id = " + member, userId, businessId).run();
}

Reply listStaff(Ctx& ctx) {
  // The rowid settles the order of accounts created at the same moment, so the list does not
  // shuffle between requests.
  auto s = ctx.db.query("SELECT " + kMemberColumns +
                            " WHERE u.business_id = ? AND u.role <> 'admin' ORDER BY u.created_at, u.rowid",
                        businessOf(ctx));
  json out = json::array();
  while (s.step()) out.push_back(memberOf(s));
  return http::ok(out);
}

// Checks the body first, then does the lookups and writes in one transaction, so an account is not
// left behind without the custom role that was asked for.
Reply createStaff(Ctx& ctx) {
  const Caller& me = ctx.user();
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  std::string name = http::trim(http::needString(b, "fullName"));
  std::string email = http::trim(http::needString(b, "email"));
  if (!http::isEmail(email)) fail(422, "email must be a valid e-mail address");
  // The phone number is optional: missing and blank both become "", and only a number that was
  // really given has to pass the format check.
  std::string phone = http::trim(http::optString(b, "phoneNumber").value_or(""));
  if (!phone.empty() && !http::isE164Phone(phone)) fail(422, "phoneNumber must be an international number");
  std::string password = readPassword(b);
  std::string role = readRole(b);
  std::vector<std::string> codes;
  if (auto it = b.find("permissionCodes"); it != b.end() && !it->is_null()) codes = readCodes(*it, "permissionCodes");
  std::string customRoleId = readCustomRoleId(b).value_or("");
  // The kept list is empty because a new account has no codes yet, so the caller must hold every
  // code in the body.
  checkGrant(me, codes, {});

  std::string id;
  store::Transaction tx(ctx.db);
  // The lookup has no business filter on purpose: an address already used in another business is
  // refused here too.
  if (ctx.db.query("SELECT 1 FROM users WHERE email = ?", email).step())
    fail(409, "An account with this email already exists");
  if (!customRoleId.empty()) requireCustomRole(ctx.db, businessId, customRoleId);
  // The request's branch: the X-Branch-Id it came with, the main business without one.
  const std::string branchId = me.branchId.empty() ? businessId : me.branchId;
  id = seed::createUser(ctx.db, ctx.svc, businessId, branchId, name, email, phone, password, role, codes, true);
  // createUser is given no custom role, so it is written by a second statement in the same
  // transaction.
  if (!customRoleId.empty())
    ctx.db.query("UPDATE users SET custom_role_id = ? WHERE id = ? AND business_id = ?", customRoleId, id, businessId)
        .run();
  json saved = member(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Employee created");
}

// A partial update. Each field is read into an optional, and an empty optional leaves its column
// alone. The form of the body is checked before the transaction opens; the checks that need the
// database come next, and the writes start only when all of them have passed.
Reply updateStaff(Ctx& ctx) {
  const Caller& me = ctx.user();
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();

  std::optional<std::string> name;
  if (b.contains("fullName")) name = http::trim(http::needString(b, "fullName"));
  std::optional<std::string> role;
  // The contains check has to come first, because reading a missing key of a const json object
  // with [] is undefined.
  if (b.contains("role") && !b["role"].is_null()) role = readRole(b);
  std::optional<std::vector<std::string>> codes;
  if (auto it = b.find("permissionCodes"); it != b.end() && !it->is_null()) codes = readCodes(*it, "permissionCodes");
  std::optional<std::string> customRoleId = readCustomRoleId(b);
  std::optional<bool> active;
  if (b.contains("isActive") && !b["isActive"].is_null()) active = http::optBool(b, "isActive", true);
  // An empty optional does not equal false, so a body without isActive passes here. Only an
  // explicit false for the caller's own id is refused.
  if (active == false && id == me.userId) fail(422, "You cannot deactivate your own account");

  store::Transaction tx(ctx.db);
  // Runs before the employee lookup, so a doctor's id is answered with 403 and its explanation.
  refuseDoctor(ctx.db, businessId, id);
  std::string roleBefore, codesBefore;
  bool activeBefore = true;
  {
    // The state before the change is kept for three later decisions: which codes the employee may
    // keep, whether sessions must end, and whether a push is due. The inner block closes this
    // statement before the updates run.
    auto s = ctx.db.query("SELECT role, permission_codes, active FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'",
                          id, businessId);
    if (!s.step()) fail(404, "Employee not found");
    roleBefore = s.text(0);
    codesBefore = s.text(1);
    activeBefore = s.i64(2) != 0;
  }
  const std::vector<std::string> had = accounts::parseCodes(codesBefore);
  // Codes the employee already has may stay even when the caller lacks them; otherwise a manager
  // with fewer codes could not save the form at all.
  if (codes) checkGrant(me, *codes, had);
  if (customRoleId && !customRoleId->empty()) requireCustomRole(ctx.db, businessId, *customRoleId);

  if (name) ctx.db.query("UPDATE users SET name = ? WHERE id = ? AND business_id = ?", *name, id, businessId).run();
  if (role) ctx.db.query("UPDATE users SET role = ? WHERE id = ? AND business_id = ?", *role, id, businessId).run();
  if (codes) ctx.db.query("UPDATE users SET permission_codes = ? WHERE id = ? AND business_id = ?", json(*codes).dump(),
                          id, businessId)
      .run();
  // Three cases meet here: an absent field leaves the role as it is, null or blank clears the
  // column, and an id that passed requireCustomRole replaces it.
  if (customRoleId) ctx.db.query("UPDATE users SET custom_role_id = ? WHERE id = ? AND business_id = ?",
                                 orNull(*customRoleId), id, businessId)
      .run();
  if (active) {
    ctx.db.query("UPDATE users SET active = ? WHERE id = ? AND business_id = ?", *active, id, businessId).run();
    // Sessions end only on the step from active to inactive. Sending isActive false again for an
    // inactive employee writes the same value and does nothing more.
    if (!*active && activeBefore) endSessions(ctx.db, businessId, id);
  }
  json saved = member(ctx.db, businessId, id);
  tx.commit();
  // Sent after the commit, so an employee who reloads on the push reads the new permissions. The
  // lists are compared in order, so the same codes in another order also count as a change.
  if ((codes && *codes != had) || (role && *role != roleBefore)) support::permissionsChanged(ctx, id);
  return http::ok(saved, "Employee updated");
}

// Removes the employee's account (their sessions, profile and schedule go with it). Records of other
// areas that name them hold the name they were made with.
bool removeEmployee(Ctx& ctx, const std::string& businessId, const std::string& id) {
  // The caller's own id is settled before any query. The owner gets false, which the single delete
  // turns into 404 and the bulk delete leaves uncounted; an employee gets 422.
  if (id == ctx.user().userId) {
    if (ctx.user().isOwner()) return false;  // never one of the staff
    fail(422, "You cannot remove your own account");
  }
  refuseDoctor(ctx.db, businessId, id);
  return ctx.db.query("DELETE FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'", id, businessId).run() > 0;
}

Reply deleteStaff(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  store::Transaction tx(ctx.db);
  // The name and e-mail have to be read before the delete, since the row is gone afterwards.
  keepRemovedLabels(ctx,
                    ctx.db.query("SELECT name, email FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'",
                                 ctx.param("id"), businessId),
                    {"name", "email"});
  if (!removeEmployee(ctx, businessId, ctx.param("id"))) fail(404, "Employee not found");
  tx.commit();
  return http::ok(json{{"id", ctx.param("id")}}, "Employee removed");
}

// Removes the listed employees in one transaction. An id that matches nobody only lowers the
// count: three ids with one unknown give deleted 2 and requested 3. The caller's own id or a
// doctor's id fails the request before the commit, so it does not end as a partly done list.
Reply bulkDeleteStaff(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::vector<std::string> ids = http::idList(b, "employee");
  int deleted = 0;
  store::Transaction tx(ctx.db);
  for (const auto& id : ids) deleted += removeEmployee(ctx, businessId, id) ? 1 : 0;
  tx.commit();
  return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                  std::to_string(deleted) + (deleted == 1 ? " employee" : " employees") + " deleted");
}

// A new password set by the owner or a holder of "manage_staff". Resetting it would let the caller sign
// in as the employee, so an employee holding a code the caller lacks is refused like a grant of it.
Reply resetPassword(Ctx& ctx) {
  const Caller& me = ctx.user();
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  std::string password = readPassword(ctx.object());
  // Hashing is slow by design, so it is done before the transaction opens and does not hold it up.
  std::string hash = crypto::hashPassword(password, ctx.svc.settings.passwordCost);
  if (hash.empty()) fail(500, "Password hashing failed");

  store::Transaction tx(ctx.db);
  refuseDoctor(ctx.db, businessId, id);
  std::string codes;
  {
    auto s = ctx.db.query("SELECT permission_codes FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'", id,
                          businessId);
    if (!s.step()) fail(404, "Employee not found");
    codes = s.text(0);
  }
  // The first code the caller lacks ends the request and is named in the message. An employee with
  // no codes passes.
  for (const auto& code : accounts::parseCodes(codes)) {
    if (!me.holds(code))
      fail(403, "You cannot reset the password of an employee holding a permission you do not hold: " + code);
  }
  // The account is also marked verified.
  ctx.db.query("UPDATE users SET password_hash = ?, verified = 1 WHERE id = ? AND business_id = ?",
               hash, id, businessId)
      .run();
  // A caller who resets their own password stays signed in; for anyone else the old sessions end,
  // so the new password is needed at the next sign-in.
  if (id != me.userId) endSessions(ctx.db, businessId, id);
  tx.commit();
  return http::ok(json{{"id", id}}, "Password reset");
}

}  // namespace

void requireEmployee(store::Connection& db, const std::string& businessId, const std::string& id) {
  if (!db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'", id, businessId).step())
    fail(404, "Employee not found");
}

// Reads a list of codes, keeping the order of first appearance and dropping repeats: a, b, a gives
// a, b. The limit of 500 counts the entries as sent, repeats included, which also bounds the
// linear search for each code.
std::vector<std::string> readCodes(const json& value, const std::string& key) {
  if (!value.is_array()) fail(400, key + " must be a list");
  if (value.size() > 500) fail(422, "Too many permission codes");
  std::vector<std::string> codes;
  for (const auto& v : value) {
    if (!v.is_string()) fail(400, key + " must be a list of codes");
    const std::string& code = v.get_ref<const std::string&>();
    // The message quotes at most 64 bytes of the bad code, so a huge value is not echoed back.
    if (!http::isPlainName(code, true)) fail(422, "Invalid permission code: " + code.substr(0, 64));
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  return codes;
}

// Compares only the wanted codes. With manage_payroll in kept, a caller holding just manage_staff
// may pass manage_payroll on, but is refused when manage_kanban is added. Codes left out of wanted
// are not looked at.
void checkGrant(const Caller& caller, const std::vector<std::string>& wanted, const std::vector<std::string>& kept) {
  for (const auto& code : wanted) {
    bool already = std::find(kept.begin(), kept.end(), code) != kept.end();
    if (!already && !caller.holds(code)) fail(403, "You cannot grant a permission you do not hold: " + code);
  }
}

// The business id is part of the lookup, so a role of another business is refused like one that
// does not exist. Callers skip this for "", which means no role.
void requireCustomRole(store::Connection& db, const std::string& businessId, const std::string& id) {
  if (!db.query("SELECT 1 FROM custom_roles WHERE id = ? AND business_id = ?", id, businessId).step())
    fail(422, "customRoleId does not name a role of this business");
}

void registerStaff(Registry& reg) {
  // Every route that changes an employee uses this guard; only the list is open to the wider set
  // of codes below.
  const http::Guard manage{http::Access::Business, {"manage_staff"}};
  // Pages that pick employees from the list add their codes here as they are built.
  const http::Guard readers{http::Access::Business,
                            {"manage_staff", "manage_re_leases", "manage_re_leads", "manage_payroll", "manage_reviews",
                             "handle_deliveries", "manage_projects", "manage_re_deals", "manage_re_viewings",
                             "manage_re_maintenance", "manage_kanban"}};
  reg.route("GET", "/admin/staff", readers, listStaff);
  reg.route("POST", "/admin/staff", manage, createStaff);
  reg.route("PATCH", "/admin/staff/{id}", manage, updateStaff);
  reg.route("DELETE", "/admin/staff/bulk", manage, bulkDeleteStaff);
  reg.route("DELETE", "/admin/staff/{id}", manage, deleteStaff);
  reg.route("PATCH", "/admin/staff/{id}/reset-password", manage, resetPassword);
}

}  // namespace hr

}  // namespace tolvaro
