// An employee's own payslips:
//   GET /admin/payroll/my-slips?month&year   any user of the business; only the caller's slips, newest
//       period first. month (1-12) and year are optional whole numbers; anything else is refused (422).
#include "features/hr/self_service.hpp"

#include <charconv>

#include "http/validate.hpp"

namespace tolvaro::hr {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Gives the caller's business id, or 403 for a user without one. The result is a reference into
// the context's user, so it must not be kept longer than ctx.
const std::string& selfServiceBusinessOf(const Ctx& ctx) {
  if (ctx.user().businessId.empty()) fail(403, "A business account is required");
  return ctx.user().businessId;
}

// Refuses a missing, null or blank value with the same 422. Blankness is tested after trimming, so
// "   " counts as missing; max is handed over with the untrimmed text.
std::string requiredText(const json& body, const std::string& key, size_t max) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) fail(422, key + " is required");
  std::string text = http::trim(http::textValue(*it, key, max));
  if (text.empty()) fail(422, key + " is required");
  return text;
}

// The lenient counterpart of requiredText: missing, null and blank all come back as "", so a
// caller cannot tell them apart.
std::string plainText(const json& body, const std::string& key, size_t max) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key, max));
}

namespace {

// A whole number of the query from lo to hi; 0 when the key is absent or empty.
int queryNumber(const Ctx& ctx, const std::string& key, int lo, int hi) {
  const std::string text = http::trim(ctx.query(key));
  if (text.empty()) return 0;
  int value = 0;
  // from_chars stops at the first character it cannot use and still reports success, so end must
  // also reach the end of the text: "12abc" would otherwise pass as 12. A number too large for int
  // shows up in ec, and a leading plus sign is refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    fail(422, key + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return value;
}

// The user id comes from the signed-in user and not from the query, so month and year can only
// narrow the caller's own slips.
Reply mySlips(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  // Both ranges start above 0, which leaves 0 free to mean "no filter" in the SQL.
  const auto month = queryNumber(ctx, "month", 1, 12);
  const auto year = queryNumber(ctx, "year", 1900, 9999);
  // Each filter is bound twice, once to test for 0 and once to compare. With month 0 and year 2024
  // the month test is true for each row, and all slips of 2024 are returned.
  auto s = ctx.db.query(
      "SELECT id, month, year, base_salary, claims_total, deductions, net_pay, status, period_type, period_start,"
      " period_end, created_at FROM payslips WHERE business_id = ? AND user_id = ?"
      " AND (? = 0 OR month = ?) AND (? = 0 OR year = ?)"
      " ORDER BY year DESC, month DESC, created_at DESC",
      businessId, ctx.user().userId, month, month, year, year);
  json out = json::array();
  while (s.step()) {
    // The period dates may be NULL and are then passed on as null.
    auto opt = [&s](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
    out.push_back({{"id", s.text(0)},
                   {"month", s.i64(1)},
                   {"year", s.i64(2)},
                   {"baseSalary", s.dbl(3)},
                   {"claimsTotal", s.dbl(4)},
                   {"deductions", s.dbl(5)},
                   {"netPay", s.dbl(6)},
                   {"status", s.text(7)},
                   {"periodType", s.text(8)},
                   {"periodStart", opt(9)},
                   {"periodEnd", opt(10)},
                   {"createdAt", s.text(11)}});
  }
  return http::ok(out);
}

}  // namespace

// The empty permission list is enough because the query itself is limited to the caller.
void registerMySlips(Registry& reg) {
  reg.route("GET", "/admin/payroll/my-slips", {http::Access::Business, {}}, mySlips);
}

// The single entry point for the self-service routes. It also registers seedNoticeboards, so the
// demo data is hooked up together with the routes.
void registerSelfService(Registry& reg) {
  registerMySlips(reg);
  registerAnnouncements(reg);
  registerHrDocuments(reg);
  registerTrainings(reg);
  reg.seed(seedNoticeboards);
}

}  // namespace tolvaro::hr
