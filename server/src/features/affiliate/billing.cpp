// The subscription billing's paid-notices: POST /billing/payments {businessId, amount (dollars, at most two
// decimals), reference, paidAt?}, for the role "super-admin" (the provider's notice; tests and the seed
// drive it). A reference is recorded once (409 again).
#include <cmath>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/affiliate/affiliate.hpp"
#include "features/reports/zone.hpp"
#include "http/validate.hpp"

namespace tolvaro::affiliate {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

http::Reply postPayment(Ctx& ctx) {
  if (ctx.user().role != "super-admin") fail(403, "Only the billing provider reports payments");
  const json& b = ctx.object();
  const std::string businessId = http::needString(b, "businessId");
  auto amountIt = b.find("amount");
  if (amountIt == b.end()) fail(422, "amount is required");
  const double amount = http::amountValue(*amountIt, "amount");
  const double scaled = amount * 100;
  // Binary fractions can leave 19.99 * 100 a hair off 1999, so the value is rounded first and then
  // compared with the rounded one. 19.99 passes; 19.999 scales to 1999.9, rounds to 2000 and
  // misses by 0.1, far above the tolerance of about 0.002.
  const int64_t cents = std::llround(scaled);
  // Tested after rounding, so 0.004 becomes 0 cents and is refused here.
  if (cents <= 0) fail(422, "amount must be positive");
  if (std::fabs(scaled - static_cast<double>(cents)) > 1e-6 * std::max(1.0, std::fabs(scaled))) {
    fail(422, "amount must have at most two decimals");
  }
  const std::string reference = http::trim(http::needString(b, "reference"));
  std::string paidAt = isoTime(ctx.now());
  if (auto p = http::optString(b, "paidAt"); p && !p->empty()) {
    const int64_t ms = reports::parseIsoMs(*p);
    if (ms < 0) fail(422, "paidAt must be an ISO time (YYYY-MM-DDTHH:MM:SSZ)");
    // Written back through isoTime because recordPayment compares this text with attributed_at.
    paidAt = isoTime(ms);
  }
  // The payment and its commission are committed together; a 404 or 409 thrown on the way leaves
  // before the commit.
  store::Transaction tx(ctx.db);
  {
    auto s = ctx.db.query("SELECT 1 FROM businesses WHERE id = ?", businessId);
    if (!s.step()) fail(404, "Business not found");
  }
  const std::string id = recordPayment(ctx.db, businessId, cents, reference, paidAt, ctx.now());
  tx.commit();
  return http::created(json{{"id", id}, {"businessId", businessId}, {"amount", dollars(cents)}, {"reference", reference},
                            {"paidAt", paidAt}},
                       "Payment recorded");
}

}  // namespace

// The guard lists no permission; the handler itself narrows the route to the role "super-admin".
void registerBilling(Registry& reg) { reg.route("POST", "/billing/payments", {Access::Platform, {}}, postPayment); }

}  // namespace tolvaro::affiliate
