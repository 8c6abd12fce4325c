// Helpers shared by the hr area's money and overview handlers, and the registration of their routes.
#include <cstdio>

#include "features/hr/money.hpp"
#include "http/validate.hpp"

namespace tolvaro::hr {

using http::fail;
using nlohmann::json;

// The returned reference points into the caller held by ctx, so it must not be kept beyond the
// request.
const std::string& moneyBusinessOf(const http::Ctx& ctx) {
  if (ctx.user().businessId.empty()) fail(403, "A business account is required");
  return ctx.user().businessId;
}

std::string requireStaffMember(http::Ctx& ctx, const std::string& businessId, const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) fail(422, std::string(key) + " is required");
  const std::string id = http::trim(http::textValue(*it, key));
  if (id.empty()) fail(422, std::string(key) + " is required");
  auto s = ctx.db.query("SELECT name FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'", id, businessId);
  if (!s.step()) fail(422, std::string(key) + " does not name an employee of this business");
  return id;
}

double positiveAmount(const json& v, const std::string& key) {
  // Negative numbers are let through here so that they get the same "greater than 0" reply as zero
  // does.
  const double amount = http::amountValue(v, key, {.negativeAllowed = true});
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // as well.
  if (!(amount > 0)) fail(422, key + " must be greater than 0");
  return amount;
}

double requiredPositiveAmount(const json& body, const std::string& key) {
  // Indexing a const json object with a missing key is undefined behaviour, so presence has to be
  // checked first.
  if (!body.contains(key)) fail(422, key + " is required");
  return positiveAmount(body[key], key);
}

std::string choiceOf(const json& body, const char* key, const std::string& first, const std::string& second) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return first;
  std::string value = http::trim(http::textValue(*it, key));
  // Compared after trimming but case-sensitively: " manual " would match "manual", "Manual" would
  // not.
  if (value != first && value != second) fail(422, std::string(key) + " must be " + first + " or " + second);
  return value;
}

std::string dateOr(const json& body, const char* key, const std::string& fallback) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  auto date = http::leadingDate(http::trim(http::textValue(*it, key)));
  if (!date) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return *date;
}

std::optional<std::string> optionalText(const json& body, const char* key, size_t max) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*it, key, max));
  return text.empty() ? std::nullopt : std::optional(text);
}

bool payslipExists(store::Connection& db, const std::string& payslipId) {
  return db.query("SELECT 1 FROM payslips WHERE id = ?", payslipId).step();
}

CivilDate civilOf(int64_t day) {
  // Days since 1970-01-01 to the proleptic Gregorian calendar (H. Hinnant's civil_from_days).
  const int64_t z = day + 719468;
  // An era is 400 years, or 146097 days. C++ division truncates towards zero, so negative values
  // are shifted first to round down: z = -1 gives era -1, not 0.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days to find the year within the era. Years here start on 1 March, which
  // puts the leap day last. Day 0 has z = 719468, era 4, doe 135080 and yoe 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so 0 to 9 are March to December and 10 and 11 are January and
  // February. Day 0 has doy 306 and mp 10, giving 1 January.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year but belong to the next calendar year, hence
  // the extra 1: 369 + 1600 + 1 is 1970.
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

std::string dateText(const CivilDate& d) {
  char buf[36];  // room for any three ints, so the text is never cut
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string dateText(int64_t day) { return dateText(civilOf(day)); }

void registerMoneyAndOverview(Registry& reg) {
  registerAdvances(reg);
  registerFines(reg);
  registerClaims(reg);
  registerReviews(reg);
  registerHrms(reg);
  registerDepartments(reg);
  reg.seed(seedMoney);
}

}  // namespace tolvaro::hr
