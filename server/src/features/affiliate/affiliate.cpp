/*
 * Keeps the money and attribution rules that the affiliate routes, the demo seed and sign-up
 * share. Attribution puts affiliate_id and attributed_at on a business row; recordPayment later
 * joins on both to turn a subscription payment into a commission, and the balance and paid-out
 * sums are read back from the commission and payout rows. State lives in the database alone, and
 * no function here opens a transaction, so a caller whose steps must hold together opens one
 * first.
 */
#include "features/affiliate/affiliate.hpp"

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "http/api.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

namespace affiliate {

// Adding 5000, half the divisor, before the truncating division rounds half up for amounts that
// are not negative: 4905 cents at 1000 gives 4910000 / 10000 = 491, where the exact value is
// 490.5.
int64_t commissionCents(int64_t paymentCents, int64_t rateBp) { return (paymentCents * rateBp + 5000) / 10000; }

double dollars(int64_t cents) { return static_cast<double>(cents) / 100.0; }

void attributeSignup(store::Connection& db, const std::string& businessId, const std::string& refCode,
                     const std::string& at) {
  if (refCode.empty()) return;
  auto s = db.query("SELECT user_id FROM affiliates WHERE referral_code = ? AND status = 'active'", refCode);
  if (!s.step()) return;
  db.query("UPDATE businesses SET affiliate_id = ?, attributed_at = ? WHERE id = ?", s.text(0), at, businessId).run();
}

int64_t balanceCents(store::Connection& db, const std::string& affiliateId) {
  // A requested payout sets payout_id on its commissions, so they leave this sum at once; until
  // that payout is marked paid they are in neither this sum nor paidOutCents.
  auto s = db.query("SELECT COALESCE(SUM(commission_cents), 0) FROM affiliate_commissions WHERE affiliate_id = ? AND "
                    "payout_id IS NULL",
                    affiliateId);
  return s.step() ? s.i64(0) : 0;
}

int64_t paidOutCents(store::Connection& db, const std::string& affiliateId) {
  auto s = db.query("SELECT COALESCE(SUM(amount_cents), 0) FROM affiliate_payouts WHERE affiliate_id = ? AND status = 'paid'",
                    affiliateId);
  return s.step() ? s.i64(0) : 0;
}

std::string recordPayment(store::Connection& db, const std::string& businessId, int64_t amountCents,
                          const std::string& reference, const std::string& paidAt, int64_t nowMs) {
  {
    auto s = db.query("SELECT 1 FROM subscription_payments WHERE reference = ?", reference);
    if (s.step()) http::fail(409, "A payment with this reference was already recorded");
  }
  const std::string id = resources::newId(nowMs);
  db.query("INSERT INTO subscription_payments(id, business_id, amount_cents, reference, paid_at, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?)",
           id, businessId, amountCents, reference, paidAt, isoTime(nowMs))
      .run();
  // Both times are ISO text, compared as strings, so paidAt has to come in the form isoTime
  // writes.
  auto s = db.query("SELECT b.affiliate_id, a.rate_bp FROM businesses b JOIN affiliates a ON a.user_id = b.affiliate_id "
                    "WHERE b.id = ? AND b.attributed_at <= ?",
                    businessId, paidAt);
  if (s.step()) {
    // The commission takes the payment's id as its own and paidAt as its created_at, so ledgers
    // sort and filter by the day of payment.
    db.query("INSERT INTO affiliate_commissions(id, affiliate_id, business_id, payment_id, subscription_cents, "
             "commission_cents, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
             id, s.text(0), businessId, id, amountCents, commissionCents(amountCents, s.i64(1)), paidAt)
        .run();
  }
  return id;
}

std::string newReferralCode(store::Connection& db) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (;;) {
    // Two hex digits make one byte: 47 is 71, and 71 % 36 = 35 picks '9'. Skipped bytes can leave
    // the code short, in which case a new string is drawn.
    const std::string hex = crypto::randomHex(32);
    std::string code;
    for (size_t i = 0; i + 1 < hex.size() && code.size() < 8; i += 2) {
      const int byte = std::stoi(hex.substr(i, 2), nullptr, 16);
      if (byte < 252) code += kAlphabet[byte % 36];  // 252 = 7 × 36: no letter is likelier than another
    }
    if (code.size() < 8) continue;
    auto s = db.query("SELECT 1 FROM affiliates WHERE referral_code = ?", code);
    if (!s.step()) return code;
  }
}

}  // namespace affiliate

void registerAffiliate(Registry& reg) {
  affiliate::registerAdmin(reg);
  affiliate::registerPortal(reg);
  affiliate::registerBilling(reg);
  affiliate::registerSeed(reg);
}

}  // namespace tolvaro
