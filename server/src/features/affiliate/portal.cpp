// The affiliate's own pages, for the role "affiliate" only.
//   GET  /affiliate/business                    the businesses attributed to the caller
//   POST /affiliate/business {name, ownerName, email, phone?, businessTypeId, country, password}
//   GET  /affiliate/dashboard ?from&to (UTC days) &businessId    {balance, totalPaidOut, ledger}
//   POST /affiliate/payout-request              the whole balance; 409 while one is pending, 422 at 0
//   GET  /affiliate/payout-request
//   GET  /affiliate/profile
#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/affiliate/affiliate.hpp"
#include "features/affiliate/request_text.hpp"
#include "features/platform/businesses.hpp"
#include "features/platform/settings.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::affiliate {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

// The caller's affiliate id: 403 for anyone not of the role "affiliate".
std::string me(const Ctx& ctx) {
  if (ctx.user().role != "affiliate") fail(403, "For affiliates only");
  return ctx.user().userId;
}

// The text is trimmed by optText before the test, so a field of spaces counts as missing. `blank`
// is the whole message of the 422.
std::string filled(const json& b, const char* key, const char* blank) {
  std::string v = optText(b, key);
  if (v.empty()) fail(422, blank);
  return v;
}

http::Reply listBusinesses(Ctx& ctx) {
  const std::string id = me(ctx);
  // The owner is the earliest created admin of the business, with rowid breaking ties; the LEFT
  // JOIN keeps a business without an admin, with empty owner fields. The inner sum takes in paid
  // and unpaid commissions alike, but just those earned by the affiliate the business is
  // attributed to now.
  auto s = ctx.db.query(
      "SELECT b.id, b.name, COALESCE(o.name, ''), COALESCE(o.email, ''), b.created_at, b.status, "
      "(SELECT COALESCE(SUM(c.commission_cents), 0) FROM affiliate_commissions c WHERE c.business_id = b.id AND "
      "c.affiliate_id = b.affiliate_id) FROM businesses b LEFT JOIN users o ON o.id = (SELECT u.id FROM users u WHERE "
      "u.business_id = b.id AND u.role = 'admin' ORDER BY u.created_at, u.rowid LIMIT 1) WHERE b.affiliate_id = ? "
      "ORDER BY b.attributed_at DESC, b.rowid DESC",
      id);
  json out = json::array();
  while (s.step()) {
    out.push_back({{"id", s.text(0)},
                   {"name", s.text(1)},
                   {"ownerName", s.text(2)},
                   {"email", s.text(3)},
                   {"signupDate", s.text(4)},
                   {"status", s.text(5)},
                   {"commissionEarned", dollars(s.i64(6))}});
  }
  return http::ok(out);
}

http::Reply createBusiness(Ctx& ctx) {
  const std::string id = me(ctx);
  const json& b = ctx.object();
  platform::NewBusiness nb;
  nb.name = filled(b, "name", "Business name is required");
  nb.ownerName = filled(b, "ownerName", "Owner name is required");
  nb.email = optText(b, "email");
  // Sign-in lowercases the address before it looks up the user, so the stored one has to be
  // lowercase too. The cast to unsigned char is needed because std::tolower is undefined for
  // negative values other than EOF.
  for (char& ch : nb.email) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!http::isEmail(nb.email)) fail(422, "A valid email is required");
  nb.phone = optText(b, "phone");
  auto pw = b.find("password");
  // Read without optText, so spaces around a password are kept. A missing or null one becomes ""
  // and is left to checkNewPassword to judge.
  nb.password = pw == b.end() || pw->is_null() ? "" : http::textValue(*pw, "password");
  accounts::checkNewPassword(nb.password, "password", "Password must be at least 8 characters long");
  nb.typeId = filled(b, "businessTypeId", "Business type is required");
  nb.country = filled(b, "country", "Country is required");

  // The new business and its attribution are one unit: without the shared transaction a failure
  // between the two could leave the business without its affiliate.
  store::Transaction tx(ctx.db);
  const std::string businessId = platform::insertBusiness(ctx, nb, true);
  // The affiliate is the caller, so no referral code is looked up. Taking created_at as the
  // attribution time lets a payment made from the moment of creation on earn a commission.
  ctx.db.query("UPDATE businesses SET affiliate_id = ?, attributed_at = created_at WHERE id = ?", id, businessId).run();
  tx.commit();
  // Sent after the commit, so no welcome goes out for a business that was not stored.
  platform::sendWelcomeMail(ctx, nb.email);
  return http::created(json{{"id", businessId}, {"name", nb.name}}, "Business created successfully");
}

// A UTC day of the query, or "".
std::string dayQuery(const Ctx& ctx, const char* key) {
  const std::string v = http::trim(ctx.query(key));
  if (v.empty()) return v;
  // Comparing the parsed day with the whole text refuses a date with something after it, such as a
  // time of day.
  auto day = http::leadingDate(v);
  if (!day || *day != v) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return v;
}

http::Reply dashboard(Ctx& ctx) {
  const std::string id = me(ctx);
  const std::string from = dayQuery(ctx, "from"), to = dayQuery(ctx, "to");
  const std::string businessId = http::trim(ctx.query("businessId"));
  if (!businessId.empty()) {
    // Another affiliate's business gets the same 404 as an id that does not exist, so the answer
    // does not tell the two apart.
    auto s = ctx.db.query("SELECT 1 FROM businesses WHERE id = ? AND affiliate_id = ?", businessId, id);
    if (!s.step()) fail(404, "Business not found");
  }
  // The numbered parameters let one value serve twice: as the test for "" that switches its filter
  // off, and as the bound itself. The first ten characters of created_at are the day, and both
  // ends are inclusive, so the same day in from and to lists that whole day. The LEFT JOINs keep
  // commissions that have no payout yet or whose business row is gone.
  auto s = ctx.db.query(
      "SELECT c.id, c.created_at, b.id, b.name, c.subscription_cents, c.commission_cents, COALESCE(p.status, '') "
      "FROM affiliate_commissions c LEFT JOIN businesses b ON b.id = c.business_id LEFT JOIN affiliate_payouts p ON "
      "p.id = c.payout_id WHERE c.affiliate_id = ?1 AND (?2 = '' OR substr(c.created_at, 1, 10) >= ?2) AND "
      "(?3 = '' OR substr(c.created_at, 1, 10) <= ?3) AND (?4 = '' OR c.business_id = ?4) "
      "ORDER BY c.created_at DESC, c.seq DESC",
      id, from, to, businessId);
  // A commission shows as "paid" once its payout has the status "paid"; one without a payout, or
  // with a payout still pending, shows as "accrued".
  json ledger = json::array();
  while (s.step()) {
    ledger.push_back({{"id", s.text(0)},
                      {"createdAt", s.text(1)},
                      {"business", s.isNull(2) ? json(nullptr) : json{{"id", s.text(2)}, {"name", s.text(3)}}},
                      {"subscriptionAmount", dollars(s.i64(4))},
                      {"commissionAmount", dollars(s.i64(5))},
                      {"status", s.text(6) == "paid" ? "paid" : "accrued"}});
  }
  // Both totals cover the affiliate's whole history; the day and business filters narrow the
  // ledger alone.
  return http::ok(json{{"balance", dollars(balanceCents(ctx.db, id))},
                       {"totalPaidOut", dollars(paidOutCents(ctx.db, id))},
                       {"ledger", ledger}});
}

// Reads columns by position: the statement must stand on a row and select id, created_at,
// amount_cents, status and admin_notes in that order, as requestPayout and listPayouts do.
json payoutJson(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"createdAt", s.text(1)},
          {"amount", dollars(s.i64(2))},
          {"status", s.text(3)},
          {"adminNotes", s.text(4).empty() ? json(nullptr) : json(s.text(4))}};
}

http::Reply requestPayout(Ctx& ctx) {
  const std::string id = me(ctx);
  // The pending check, the sum and the two writes have to see the same state. Were they apart, a
  // commission added after the sum could be tied to the payout without being part of its amount.
  store::Transaction tx(ctx.db);
  {
    auto s = ctx.db.query("SELECT 1 FROM affiliate_payouts WHERE affiliate_id = ? AND status = 'pending'", id);
    if (s.step()) fail(409, "A payout request is already pending");
  }
  const int64_t balance = balanceCents(ctx.db, id);
  if (balance <= 0) fail(422, "There is no balance to pay out");
  const std::string payoutId = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO affiliate_payouts(id, affiliate_id, amount_cents, created_at) VALUES (?, ?, ?, ?)", payoutId,
               id, balance, isoTime(ctx.now()))
      .run();
  // The condition is the one balanceCents sums over, so the rows tied here are the rows counted in
  // the amount. With four open commissions of 490 cents the payout is 1960, all four get its id,
  // and the balance drops to 0.
  ctx.db.query("UPDATE affiliate_commissions SET payout_id = ? WHERE affiliate_id = ? AND payout_id IS NULL", payoutId, id)
      .run();
  // Read back because the insert left status and admin_notes to the table, and the answer shows
  // both.
  auto s = ctx.db.query("SELECT id, created_at, amount_cents, status, admin_notes FROM affiliate_payouts WHERE id = ?",
                        payoutId);
  s.step();
  json out = payoutJson(s);
  tx.commit();
  return http::created(out, "Payout requested");
}

http::Reply listPayouts(Ctx& ctx) {
  const std::string id = me(ctx);
  auto s = ctx.db.query("SELECT id, created_at, amount_cents, status, admin_notes FROM affiliate_payouts WHERE "
                        "affiliate_id = ? ORDER BY seq DESC",
                        id);
  json out = json::array();
  while (s.step()) out.push_back(payoutJson(s));
  return http::ok(out);
}

http::Reply profile(Ctx& ctx) {
  const std::string id = me(ctx);
  // An affiliate is keyed by the user's id, which is why the caller's id serves for both tables. A
  // user with the role but no row in affiliates ends in the 404.
  auto s = ctx.db.query("SELECT u.name, u.email, a.status, a.rate_bp, a.referral_code FROM affiliates a JOIN users u ON "
                        "u.id = a.user_id WHERE a.user_id = ?",
                        id);
  if (!s.step()) fail(404, "Affiliate not found");
  return http::ok(json{{"id", id},
                       {"fullName", s.text(0)},
                       {"email", s.text(1)},
                       {"status", s.text(2)},
                       {"commissionRate", static_cast<double>(s.i64(3)) / 100.0},
                       {"balance", dollars(balanceCents(ctx.db, id))},
                       {"referralCode", s.text(4)},
                       {"referralLink", ctx.svc.publicUrl + "/signup?ref=" + s.text(4)}});
}

}  // namespace

// The guard asks for a signed-in caller and nothing more. The role is checked by me(), which every
// handler here calls first; a new route has to do the same.
void registerPortal(Registry& reg) {
  const http::Guard guard{Access::Signed, {}};
  reg.route("GET", "/affiliate/business", guard, listBusinesses);
  reg.route("POST", "/affiliate/business", guard, createBusiness);
  reg.route("GET", "/affiliate/dashboard", guard, dashboard);
  reg.route("POST", "/affiliate/payout-request", guard, requestPayout);
  reg.route("GET", "/affiliate/payout-request", guard, listPayouts);
  reg.route("GET", "/affiliate/profile", guard, profile);
}

}  // namespace tolvaro::affiliate
