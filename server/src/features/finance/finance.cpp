// The finance area: expenses, their categories and budgets with their profit and loss, supplier bills and
// payment accounts.
#include "features/finance/finance.hpp"

#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "http/validate.hpp"
#include "standins/rates.hpp"

namespace tolvaro {

namespace finance {

using http::fail;
using nlohmann::json;

// Returns a reference into the context's user, not a copy, so it must not be kept longer than the
// context.
const std::string& businessOf(const http::Ctx& ctx) {
  if (ctx.user().businessId.empty()) fail(403, "A business account is required");
  return ctx.user().businessId;
}

std::string businessCurrency(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT currency FROM businesses WHERE id = ?", businessId);
  std::string code = s.step() ? s.text(0) : std::string();
  // A missing business, an empty code and a code the rate table does not carry all end as "USD",
  // so the result can be converted by usdOf.
  return rates::perUsd(code) ? code : "USD";
}

std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  // The business id is passed in both places, which makes it the main branch's zone that decides
  // the date and not the caller's branch.
  const auto zone = reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
  return reports::dayText(zone->localDay(nowMs));
}

std::string readDate(const json& value, const std::string& key) {
  if (value.is_null()) fail(422, key + " is required");
  const std::string& text = http::textValue(value, key);
  if (http::trim(text).empty()) fail(422, key + " is required");
  auto date = http::leadingDate(text);
  // leadingDate accepts text that merely begins with a date. Comparing lengths refuses the rest,
  // such as "2024-05-01T10:00", whose date part is 10 characters out of 16.
  if (!date || date->size() != text.size()) fail(422, key + " must be a date (YYYY-MM-DD)");
  return *date;
}

std::string readCurrency(const json& value, const std::string& key) {
  const std::string code = http::trim(http::textValue(value, key));
  // At most 16 characters of the code are echoed, which keeps a very long value out of the
  // message.
  if (!rates::perUsd(code)) fail(422, key + ": unknown currency " + code.substr(0, 16));
  return code;
}

std::optional<std::string> optionalText(const json& body, const std::string& key, size_t max) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*it, key, max));
  return text.empty() ? std::nullopt : std::optional(text);
}

double readAmount(const json& value, const std::string& key) {
  if (value.is_null()) fail(422, key + " is required");
  return http::amountValue(value, key);
}

// A currency without a rate gives the amount back unchanged, so 50 stays 50. Check the code with
// readCurrency first.
double usdOf(double amount, const std::string& currency) { return rates::toUsd(amount, currency).value_or(amount); }

}  // namespace finance

void registerFinance(Registry& reg) {
  finance::registerCategories(reg);
  finance::registerExpenses(reg);
  finance::registerBudgets(reg);
  finance::registerBills(reg);
  finance::registerPaymentAccounts(reg);
  finance::registerDashboard(reg);
  // Both seeders are registered for every business type and pick the ones they serve by
  // themselves.
  reg.seed(finance::seedDemo);
  reg.seed(finance::seedDashboardDemo);
}

}  // namespace tolvaro
