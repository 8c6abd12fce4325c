// /support/staff: the platform's support team, accounts of the role "support-staff" holding platform codes
// only. Listed as {id, name, email, permissions}; the super-admin is never listed or changed here.
//   POST   /support/staff {name, email, password (8+), permissions}
//   PATCH  /support/staff/{id} {name?, email?, password? (empty keeps it)}
//   PATCH  /support/staff/{id}/permissions {permissions}
//   DELETE /support/staff/{id}
// Nobody grants a code they do not hold; a change of codes pushes "permission_update" to the member.
#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/platform/catalogue.hpp"
#include "features/platform/common.hpp"
#include "features/platform/platform.hpp"
#include "features/support/push.hpp"
#include "http/validate.hpp"
#include "seed/seed.hpp"

namespace tolvaro::platform {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

const char* const kRole = "support-staff";
std::string readStaffEmail(const json& body) {
  std::string email = http::trim(http::needString(body, "email"));
  for (char& ch : email) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!http::isEmail(email)) fail(422, "Invalid email format");
  return email;
}

void checkPassword(const std::string& password) {
  accounts::checkNewPassword(password, "password", "Password must be at least 8 characters long");
}

// Platform codes only, and only codes the caller holds among those it adds.
std::vector<std::string> readCodes(Ctx& ctx, const json& body, const std::vector<std::string>& had) {
  std::vector<std::string> codes = readTextList(body, "permissions").value_or(std::vector<std::string>{});
  for (const auto& code : codes) {
    if (!isPlatformCode(code)) fail(422, "Not a platform permission: " + code);
  }
  for (const auto& code : codes) {
    bool added = std::find(had.begin(), had.end(), code) == had.end();
    if (added && !ctx.user().holds(code)) fail(403, "You cannot grant a permission you do not hold: " + code);
  }
  return codes;
}

json memberJson(const store::Stmt& s) {
  return {{"id", s.text(0)}, {"name", s.text(1)}, {"email", s.text(2)}, {"permissions", accounts::parseCodes(s.text(3))}};
}

// The member named by the path; 404 for anyone who is not of the support team.
json findMember(store::Connection& db, const std::string& id) {
  auto s = db.query("SELECT id, name, email, permission_codes FROM users WHERE id = ? AND role = ?", id, kRole);
  if (!s.step()) fail(404, "Team member not found");
  return memberJson(s);
}

http::Reply listTeam(Ctx& ctx) {
  auto s = ctx.db.query(
      "SELECT id, name, email, permission_codes FROM users WHERE role = ? ORDER BY created_at, rowid", kRole);
  json out = json::array();
  while (s.step()) out.push_back(memberJson(s));
  return http::ok(out);
}

http::Reply createMember(Ctx& ctx) {
  const json& b = ctx.object();
  std::string name = readName(b, true);
  std::string email = readStaffEmail(b);
  std::string password = http::needString(b, "password");
  checkPassword(password);
  std::vector<std::string> codes = readCodes(ctx, b, {});
  store::Transaction tx(ctx.db);
  checkEmailFree(ctx.db, email, "");
  std::string id = seed::createUser(ctx.db, ctx.svc, "", "", name, email, "", password, kRole, codes, true);
  json saved = findMember(ctx.db, id);
  tx.commit();
  return http::created(saved, "Team member created");
}

http::Reply updateMember(Ctx& ctx) {
  const json& b = ctx.object();
  std::string name = readName(b, false);
  std::optional<std::string> email;
  if (b.contains("email") && !b["email"].is_null()) email = readStaffEmail(b);
  std::string password = http::optString(b, "password").value_or("");
  std::string hash;
  if (!password.empty()) {
    checkPassword(password);
    hash = crypto::hashPassword(password, ctx.svc.settings.passwordCost);
    if (hash.empty()) fail(500, "Could not store the password");
  }
  store::Transaction tx(ctx.db);
  const std::string id = findMember(ctx.db, ctx.param("id"))["id"];
  if (!name.empty()) ctx.db.query("UPDATE users SET name = ? WHERE id = ?", name, id).run();
  if (email) {
    checkEmailFree(ctx.db, *email, id);
    ctx.db.query("UPDATE users SET email = ? WHERE id = ?", *email, id).run();
  }
  if (!hash.empty()) {
    ctx.db.query("UPDATE users SET password_hash = ? WHERE id = ?", hash, id).run();
    // Sessions opened with the old password end.
    ctx.db.query("DELETE FROM tokens WHERE user_id = ?", id).run();
  }
  json saved = findMember(ctx.db, id);
  tx.commit();
  return http::ok(saved, "Team member updated");
}

http::Reply setMemberCodes(Ctx& ctx) {
  const json& b = ctx.object();
  if (!b.contains("permissions")) fail(422, "permissions is required");
  store::Transaction tx(ctx.db);
  json member = findMember(ctx.db, ctx.param("id"));
  const std::string id = member["id"];
  std::vector<std::string> had = member["permissions"].get<std::vector<std::string>>();
  std::vector<std::string> codes = readCodes(ctx, b, had);
  bool changed = codes != had;
  if (changed) ctx.db.query("UPDATE users SET permission_codes = ? WHERE id = ?", json(codes).dump(), id).run();
  json saved = findMember(ctx.db, id);
  tx.commit();
  if (changed) support::permissionsChanged(ctx, id);
  return http::ok(saved, "Permissions updated");
}

http::Reply deleteMember(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  ctx.removed = findMember(ctx.db, ctx.param("id"));
  const std::string id = ctx.removed["id"];
  ctx.db.query("DELETE FROM users WHERE id = ? AND role = ?", id, kRole).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Team member removed");
}

}  // namespace

void registerTeam(Registry& reg) {
  // The support console and the tickets read the list for their agent pickers.
  reg.route("GET", "/support/staff",
            {Access::Platform, {"sa_manage_team", "chat_support", "view_customers", "manage_support_tickets"}},
            listTeam);
  const http::Guard team{Access::Platform, {"sa_manage_team"}};
  reg.route("POST", "/support/staff", team, createMember);
  reg.route("PATCH", "/support/staff/{id}", team, updateMember);
  reg.route("PATCH", "/support/staff/{id}/permissions", team, setMemberCodes);
  reg.route("DELETE", "/support/staff/{id}", team, deleteMember);

  // The demo support member, with the operator's password (its hash is copied, as the password itself is
  // not kept).
  reg.seed([](SeedContext& s) {
    const std::string email = "support@demo.tolvaro.test";
    {
      auto q = s.db.query("SELECT 1 FROM users WHERE email = ?", email);
      if (q.step()) return;
    }
    std::string hash;
    {
      auto q = s.db.query("SELECT password_hash FROM users WHERE id = ?", s.platformUserId);
      if (!q.step()) return;
      hash = q.text(0);
    }
    const std::vector<std::string> codes = {"chat_support", "view_customers", "manage_support_tickets",
                                            "sa_dashboard"};
    s.db.query("INSERT INTO users(id, name, email, password_hash, role, permission_codes, verified, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?, 1, ?)",
               resources::newId(s.now), "Sky Support", email, hash, kRole, json(codes).dump(), isoTime(s.now))
        .run();
    s.svc.log("demo account: support-staff support@demo.tolvaro.test (the operator's password)");
  });
}

}  // namespace tolvaro::platform
