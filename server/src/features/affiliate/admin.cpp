// The affiliate program's administration, for the role "super-admin" only (a team member holding every
// code is still refused).
//   GET   /super-admin/affiliate/applications ?status                 {data, total}, newest first
//   POST  /super-admin/affiliate/applications/{id}/approve {email, password, fullName?, phone?}
//   POST  /super-admin/affiliate/applications/{id}/reject {adminNotes?}
//   GET   /super-admin/affiliate/affiliates
//   PATCH /super-admin/affiliate/affiliates/{id}/status {status}    "active" or "suspended"
//   GET   /super-admin/affiliate/payout-requests ?status
//   POST  /super-admin/affiliate/payout-requests/{id}/mark-paid {adminNotes?}
//   POST  /super-admin/affiliate/payout-requests/{id}/reject {adminNotes?}    frees its commissions
// The public form of the landing site: POST /public/affiliate-applications {name, email, phone?}.
#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/affiliate/affiliate.hpp"
#include "features/affiliate/request_text.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"
#include "seed/seed.hpp"

namespace tolvaro::affiliate {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

// In hundredths of a percent: listAffiliates() divides by 100, so 1000 is shown as a commission
// rate of 10.
constexpr int64_t kDefaultRateBp = 1000;
constexpr size_t kMaxNotes = 1000;

// Looks at the role itself, in addition to the Access::Platform guard on the routes.
void superAdminOnly(const Ctx& ctx) {
  if (ctx.user().role != "super-admin") fail(403, "Only the super-admin runs the affiliate program");
}

// A handler that refuses everyone but the super-admin first.
http::Handler superAdmin(http::Reply (*handler)(Ctx&)) {
  return [handler](Ctx& ctx) {
    // Runs before the handler, so a refused caller's request reaches neither its body checks nor
    // its queries.
    superAdminOnly(ctx);
    return handler(ctx);
  };
}

std::string readEmail(const json& b) {
  std::string email = optText(b, "email");
  // Lower case is applied before the text is stored or compared, so the duplicate check in
  // approveApplication() is not misled by capitals. The cast to unsigned char is needed because
  // std::tolower is undefined for negative values.
  for (char& ch : email) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!http::isEmail(email)) fail(422, "A valid email is required");
  return email;
}

std::string readNotes(const json& b) { return optText(b, "adminNotes", kMaxNotes); }

// ?status among the given ones, or "".
template <size_t N>
std::string statusQuery(const Ctx& ctx, const char* const (&allowed)[N]) {
  // Trimming makes a blank ?status the same as none, which the list queries take as no filter.
  const std::string status = http::trim(ctx.query("status"));
  if (!status.empty() && std::find(std::begin(allowed), std::end(allowed), status) == std::end(allowed)) {
    fail(422, "Unknown status: " + status);
  }
  return status;
}

// The match is exact to the letter, and the two lists differ in case: "pending" is a valid filter
// for payouts but 422 for applications, which want "Pending".
const char* const kApplicationStatuses[] = {"Pending", "Approved", "Rejected"};
const char* const kPayoutStatuses[] = {"pending", "paid", "rejected"};

// ------------------------------------------------------------------------------------ applications

http::Reply postApplication(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string name = optText(b, "name");
  if (name.empty()) fail(422, "Name is required");
  const std::string email = readEmail(b);
  // Spent only after name and email have passed, so a form refused for either of them does not use
  // up one of the address's tries.
  http::spendAttempt(ctx, "form:affiliate-application:" + ctx.address(), ctx.svc.settings.limits.publicForms);
  const std::string id = resources::newId(ctx.now());
  // The insert leaves status to the table's default, which the reply below and
  // pendingApplication() take to be "Pending".
  ctx.db.query("INSERT INTO affiliate_applications(id, name, email, phone, created_at) VALUES (?, ?, ?, ?, ?)", id, name,
               email, optText(b, "phone"), isoTime(ctx.now()))
      .run();
  return http::created(json{{"id", id}, {"name", name}, {"email", email}, {"status", "Pending"}},
                       "Application received");
}

http::Reply listApplications(Ctx& ctx) {
  const std::string status = statusQuery(ctx, kApplicationStatuses);
  // ?1 is bound once and used twice: an empty status makes the first test true for each row and so
  // switches the filter off. Sorting by seq rather than created_at avoids ties between equal
  // times.
  auto s = ctx.db.query("SELECT id, name, email, phone, status, admin_notes, created_at FROM affiliate_applications "
                        "WHERE ?1 = '' OR status = ?1 ORDER BY seq DESC",
                        status);
  json out = json::array();
  while (s.step()) {
    out.push_back({{"id", s.text(0)},
                   {"name", s.text(1)},
                   {"email", s.text(2)},
                   {"phone", s.text(3).empty() ? json(nullptr) : json(s.text(3))},
                   {"status", s.text(4)},
                   {"adminNotes", s.text(5)},
                   {"createdAt", s.text(6)}});
  }
  // The list is not paged, so total is simply the number of rows returned.
  return http::jsonReply(200, {{"data", out}, {"total", out.size()}});
}

struct Application {
  std::string name, phone;
};

// The pending application of the path: 404 unknown, 409 decided.
Application pendingApplication(Ctx& ctx) {
  // Both callers open their transaction first, so this check and the status change that follows it
  // belong to the same one.
  auto s = ctx.db.query("SELECT name, phone, status FROM affiliate_applications WHERE id = ?", ctx.param("id"));
  if (!s.step()) fail(404, "Application not found");
  if (s.text(2) != "Pending") fail(409, "This application was already " + s.text(2));
  return {s.text(0), s.text(1)};
}

http::Reply approveApplication(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string email = readEmail(b);
  auto pw = b.find("password");
  // A missing password and a null one both reach checkNewPassword() as empty text.
  const std::string password = pw == b.end() || pw->is_null() ? "" : http::textValue(*pw, "password");
  accounts::checkNewPassword(password, "password", "Password must be at least 8 characters long");
  std::string fullName;
  // An absent fullName falls back to the applicant's name further down, but one that is sent blank
  // is refused. A blank phone is treated like an absent one and falls back too.
  if (b.contains("fullName")) {
    fullName = optText(b, "fullName");
    if (fullName.empty()) fail(422, "Full name is required");
  }
  std::string phone = optText(b, "phone");

  // The body has been checked by now. The new user, the affiliates row and the decision are
  // committed together, so a failure in between never commits an approved application without its
  // account.
  store::Transaction tx(ctx.db);
  const Application app = pendingApplication(ctx);
  if (fullName.empty()) fullName = app.name;
  if (phone.empty()) phone = app.phone;
  {
    // The email comes from the admin's body and need not be the one on the application. The inner
    // block ends the statement before the writes below.
    auto s = ctx.db.query("SELECT 1 FROM users WHERE email = ?", email);
    if (s.step()) fail(409, "An account with this email already exists");
  }
  // The returned id is the key of the affiliates row and also what the reply calls affiliateId,
  // the id that setAffiliateStatus() expects in its path.
  const std::string userId = seed::createUser(ctx.db, ctx.svc, "", "", fullName, email, phone, password, "affiliate", {}, true);
  ctx.db.query("INSERT INTO affiliates(user_id, rate_bp, referral_code, application_id, created_at) VALUES (?, ?, ?, ?, ?)",
               userId, kDefaultRateBp, newReferralCode(ctx.db), ctx.param("id"), isoTime(ctx.now()))
      .run();
  ctx.db.query("UPDATE affiliate_applications SET status = 'Approved', decided_at = ? WHERE id = ?", isoTime(ctx.now()),
               ctx.param("id"))
      .run();
  tx.commit();
  return http::ok(json{{"id", ctx.param("id")}, {"affiliateId", userId}}, "Affiliate approved and account created");
}

http::Reply rejectApplication(Ctx& ctx) {
  const std::string notes = readNotes(ctx.object());
  store::Transaction tx(ctx.db);
  // Called only for its 404 and 409; the returned name and phone are not needed.
  pendingApplication(ctx);
  ctx.db.query("UPDATE affiliate_applications SET status = 'Rejected', admin_notes = ?, decided_at = ? WHERE id = ?", notes,
               isoTime(ctx.now()), ctx.param("id"))
      .run();
  tx.commit();
  return http::ok(json{{"id", ctx.param("id")}}, "Application rejected");
}

// -------------------------------------------------------------------------------------- affiliates

http::Reply listAffiliates(Ctx& ctx) {
  // rowid decides the order when two affiliates share the same created_at, so the list comes out
  // the same each time.
  auto s = ctx.db.query(
      "SELECT u.id, u.name, u.email, a.status, a.rate_bp, a.referral_code, a.created_at FROM affiliates a JOIN users u "
      "ON u.id = a.user_id ORDER BY a.created_at DESC, u.rowid DESC");
  json out = json::array();
  while (s.step()) {
    // The balance is not part of the query above: balanceCents() is called once for each row.
    out.push_back({{"id", s.text(0)},
                   {"fullName", s.text(1)},
                   {"email", s.text(2)},
                   {"status", s.text(3)},
                   {"commissionRate", static_cast<double>(s.i64(4)) / 100.0},
                   {"balance", dollars(balanceCents(ctx.db, s.text(0)))},
                   {"referralCode", s.text(5)},
                   {"createdAt", s.text(6)}});
  }
  return http::ok(out);
}

http::Reply setAffiliateStatus(Ctx& ctx) {
  const std::string status = http::needString(ctx.object(), "status");
  if (status != "active" && status != "suspended") fail(422, "Unknown status: " + status);
  store::Transaction tx(ctx.db);
  {
    // RETURNING yields a row only when the update found the affiliate, so one statement both
    // changes the status and detects an unknown id. Setting the status it already has succeeds as
    // well.
    auto s = ctx.db.query("UPDATE affiliates SET status = ? WHERE user_id = ? RETURNING user_id", status, ctx.param("id"));
    if (!s.step()) fail(404, "Affiliate not found");
  }
  // Suspending also removes the user's tokens, in the same transaction as the status. Setting
  // "active" later does not bring them back.
  if (status == "suspended") ctx.db.query("DELETE FROM tokens WHERE user_id = ?", ctx.param("id")).run();
  tx.commit();
  return http::ok(json{{"id", ctx.param("id")}, {"status", status}}, "Affiliate status updated");
}

// --------------------------------------------------------------------------------------- payouts

http::Reply listPayoutRequests(Ctx& ctx) {
  const std::string status = statusQuery(ctx, kPayoutStatuses);
  auto s = ctx.db.query(
      "SELECT p.id, u.id, u.name, p.amount_cents, p.status, p.admin_notes, p.created_at FROM affiliate_payouts p "
      "JOIN users u ON u.id = p.affiliate_id WHERE ?1 = '' OR p.status = ?1 ORDER BY p.seq DESC",
      status);
  json out = json::array();
  while (s.step()) {
    // Empty admin notes become null here, whereas listApplications() passes them on as empty text.
    out.push_back({{"id", s.text(0)},
                   {"affiliateUser", {{"id", s.text(1)}, {"fullName", s.text(2)}}},
                   {"amount", dollars(s.i64(3))},
                   {"status", s.text(4)},
                   {"adminNotes", s.text(5).empty() ? json(nullptr) : json(s.text(5))},
                   {"createdAt", s.text(6)}});
  }
  return http::ok(out);
}

// The shared path of markPaid() and rejectPayout(). A request leaves "pending" once: a second
// decision, even the same one, gets 409, so commissions of a paid request cannot be freed by a
// later reject.
void decidePayout(Ctx& ctx, const std::string& status) {
  const std::string notes = readNotes(ctx.object());
  store::Transaction tx(ctx.db);
  {
    auto s = ctx.db.query("SELECT status FROM affiliate_payouts WHERE id = ?", ctx.param("id"));
    if (!s.step()) fail(404, "Payout request not found");
    if (s.text(0) != "pending") fail(409, "This payout request was already " + s.text(0));
  }
  ctx.db.query("UPDATE affiliate_payouts SET status = ?, admin_notes = ?, decided_at = ? WHERE id = ?", status, notes,
               isoTime(ctx.now()), ctx.param("id"))
      .run();
  // Clearing payout_id detaches the commissions from the rejected request. For "paid" the link
  // stays and records which request covered them.
  if (status == "rejected") {
    ctx.db.query("UPDATE affiliate_commissions SET payout_id = NULL WHERE payout_id = ?", ctx.param("id")).run();
  }
  tx.commit();
}

http::Reply markPaid(Ctx& ctx) {
  decidePayout(ctx, "paid");
  return http::ok(json{{"id", ctx.param("id")}, {"status", "paid"}}, "Payout marked as paid");
}

http::Reply rejectPayout(Ctx& ctx) {
  decidePayout(ctx, "rejected");
  return http::ok(json{{"id", ctx.param("id")}, {"status", "rejected"}}, "Payout request rejected");
}

}  // namespace

void registerAdmin(Registry& reg) {
  // The guard alone does not narrow these routes to the super-admin; the superAdmin() wrapper
  // does, so a new admin route needs both.
  const http::Guard guard{Access::Platform, {}};
  const std::string base = "/super-admin/affiliate";
  // The one route here that goes without the wrapper, since visitors post the form without an
  // account.
  reg.route("POST", "/public/affiliate-applications", {Access::Public, {}, {}, 16 * 1024}, postApplication);
  reg.route("GET", base + "/applications", guard, superAdmin(listApplications));
  reg.route("POST", base + "/applications/{id}/approve", guard, superAdmin(approveApplication));
  reg.route("POST", base + "/applications/{id}/reject", guard, superAdmin(rejectApplication));
  reg.route("GET", base + "/affiliates", guard, superAdmin(listAffiliates));
  reg.route("PATCH", base + "/affiliates/{id}/status", guard, superAdmin(setAffiliateStatus));
  reg.route("GET", base + "/payout-requests", guard, superAdmin(listPayoutRequests));
  reg.route("POST", base + "/payout-requests/{id}/mark-paid", guard, superAdmin(markPaid));
  reg.route("POST", base + "/payout-requests/{id}/reject", guard, superAdmin(rejectPayout));
}

}  // namespace tolvaro::affiliate
