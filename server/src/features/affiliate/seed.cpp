// The demo affiliate: affiliate@demo.tolvaro.test (10 %, code "DEMOAF10") with "Harbor Bistro" and "Cue
// Masters" attributed, $49.00 paid by each in each of the last three months (six commissions of $4.90), a
// paid payout of the oldest two ($9.80); one pending and one rejected application.
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/affiliate/affiliate.hpp"
#include "resources/engine.hpp"
#include "seed/seed.hpp"

namespace tolvaro::affiliate {

namespace {

constexpr int64_t kDay = 24LL * 3600 * 1000;

void seedAffiliate(SeedContext& s) {
  // One business type is picked out, so a call with another type adds nothing.
  if (s.businessType != "Retail Store") return;
  std::string passwordHash;
  {
    // The demo affiliate gets a copy of the platform user's password hash further down; without
    // that user nothing is seeded.
    auto q = s.db.query("SELECT password_hash FROM users WHERE id = ?", s.platformUserId);
    if (!q.step()) return;
    passwordHash = q.text(0);
  }
  const int64_t joined = s.now - 120 * kDay;
  // Stores one application and returns its id. A decided one gets a decision time one day after it
  // was made, a pending one gets null.
  auto application = [&](const char* name, const char* email, const char* phone, const char* status, int64_t at) {
    const std::string id = resources::newId(at);
    s.db.query("INSERT INTO affiliate_applications(id, name, email, phone, status, created_at, decided_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               id, name, email, phone, status, isoTime(at),
               std::string(status) == "Pending" ? std::optional<std::string>() : std::optional(isoTime(at + kDay)))
        .run();
    return id;
  };
  const std::string approved =
      application("Avery Affiliate", "affiliate@demo.tolvaro.test", "+12025550170", "Approved", joined - 2 * kDay);
  application("Rory Reject", "rory@referrals.example.com", "", "Rejected", s.now - 20 * kDay);
  application("Paige Pending", "paige@partners.example.com", "+12025550171", "Pending", s.now - 2 * kDay);

  const std::string userId = seed::createUser(s.db, s.svc, "", "", "Avery Affiliate", "affiliate@demo.tolvaro.test",
                                              "+12025550170", "demo-affiliate-password", "affiliate", {}, true);
  // Replaces the hash createUser stored, so the affiliate signs in with the platform user's
  // password and not with the one passed above.
  s.db.query("UPDATE users SET password_hash = ? WHERE id = ?", passwordHash, userId).run();
  s.db.query("INSERT INTO affiliates(user_id, rate_bp, referral_code, application_id, created_at) VALUES (?, 1000, "
             "'DEMOAF10', ?, ?)",
             userId, approved, isoTime(joined))
      .run();

  // Counts on across both businesses, because recordPayment refuses a reference it has seen: the
  // first business uses 1 to 3, the second 4 to 6.
  int ref = 0;
  for (const char* name : {"Harbor Bistro", "Cue Masters"}) {
    std::string businessId;
    {
      auto q = s.db.query("SELECT id FROM businesses WHERE name = ?", name);
      if (!q.step()) continue;  // the demo tenants are seeded with the past sales only
      businessId = q.text(0);
    }
    // Has to come before the payments: recordPayment pays a commission just when attributed_at is
    // not later than paidAt.
    s.db.query("UPDATE businesses SET affiliate_id = ?, attributed_at = ? WHERE id = ?", userId, isoTime(joined),
               businessId)
        .run();
    // The payments fall 63, 33 and 3 days back, all after the attribution 120 days back, so each
    // earns 4900 * 1000 / 10000 = 490 cents.
    for (int month = 2; month >= 0; --month) {
      recordPayment(s.db, businessId, 4900, "demo-sub-" + std::to_string(++ref), isoTime(s.now - (month * 30 + 3) * kDay),
                    s.now);
    }
  }
  // The oldest two commissions were paid out.
  std::vector<std::string> oldest;
  {
    // Commissions carry the payment time as created_at, so with both businesses present these are
    // the two from 63 days back, one of each.
    auto q = s.db.query("SELECT id FROM affiliate_commissions WHERE affiliate_id = ? ORDER BY created_at, seq LIMIT 2", userId);
    while (q.step()) oldest.push_back(q.text(0));
  }
  // The fixed 980 below is 2 * 490, so the payout is written just when both commissions were
  // found; with neither business seeded the list is empty.
  if (oldest.size() == 2) {
    const std::string payoutId = resources::newId(s.now - 50 * kDay);
    s.db.query("INSERT INTO affiliate_payouts(id, affiliate_id, amount_cents, status, admin_notes, created_at, decided_at) "
               "VALUES (?, ?, 980, 'paid', 'Bank transfer', ?, ?)",
               payoutId, userId, isoTime(s.now - 50 * kDay), isoTime(s.now - 48 * kDay))
        .run();
    // Tying the two commissions to the payout takes them out of the balance, which leaves 4 * 490
    // = 1960 cents when both businesses exist.
    for (const auto& id : oldest) {
      s.db.query("UPDATE affiliate_commissions SET payout_id = ? WHERE id = ?", payoutId, id).run();
    }
  }
  s.svc.log("affiliate: affiliate@demo.tolvaro.test (code DEMOAF10), the demo password");
}

}  // namespace

void registerSeed(Registry& reg) { reg.seed(seedAffiliate); }

}  // namespace tolvaro::affiliate
