// The owner's compact views above the reports.
//
// GET /admin/reports/analytics?period=week|month|year (month by default): the active branch's last 7, 30
// or 365 local days (the reports' 7d, 30d and 1y), each headline figure with its change against the equally
// long period before (percent, one decimal; null when the figure before is 0):
//   revenue, orders   counted as the owner dashboard's summary counts them (kept sales)
//   productsSold      Σ line quantities of those sales
//   newCustomers      customers of the business (they belong to the whole business) created in the period
//   revenueByMonth    the last 6 local calendar months (12 for "year"), this one included, oldest first
//   topProducts       up to 8 by units, then revenue: {name, sold, revenue (Σ lineTotal)}
//   salesByCategory   up to 6 by total: {name (the product's category, else "Uncategorised"), total}
//
// GET /admin/branches/consolidated: one row per branch the caller may see, over the business's last 30
// local days (the main business's zone), so that the rows add up: the owner, a platform user acting as the
// business and a holder of "manage_businesses" see the branch switcher's list (the main business first,
// then the others oldest first, inactive ones too); anyone else the branch their account works in.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "features/hr/hr.hpp"
#include "features/pos/customers.hpp"
#include "features/registry.hpp"
#include "features/reports/period.hpp"
#include "features/reports/sales_data.hpp"
#include "features/shell/branch_list.hpp"

namespace tolvaro {

namespace reports {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace {

constexpr size_t kAnalyticsTopProducts = 8;
constexpr size_t kTopCategories = 6;
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Figures {
  double revenue = 0, productsSold = 0;
  int64_t orders = 0, newCustomers = 0;
};

Figures figuresOver(store::Connection& db, const resources::Owner& owner, const DayRange& days,
                    const std::string& from, const std::string& to) {
  Figures f;
  if (days.toDay.empty()) return f;
  for (const auto& g : loadDayGroups(db, owner, days)) {
    if (!g.keptSale()) continue;
    f.orders += g.count;
    f.revenue += g.total;
  }
  for (const auto& p : loadProductSales(db, owner, days)) f.productsSold += p.units;
  auto s = db.query("SELECT COUNT(*) FROM records WHERE collection = ? AND business_id = ? AND created_at >= ? "
                    "AND created_at < ?",
                    pos::kCustomersCollection, owner.businessId, from, to);
  if (s.step()) f.newCustomers = s.i64(0);
  return f;
}

// "YYYY-MM" of the month `back` months before the one of `day` ("YYYY-MM-DD").
std::string monthBefore(const std::string& day, int back) {
  int year = std::stoi(day.substr(0, 4)), month = std::stoi(day.substr(5, 2)) - 1 - back;
  while (month < 0) {
    month += 12;
    --year;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month + 1);
  return text;
}

Reply analytics(Ctx& ctx) {
  const auto& u = ctx.user();
  const std::string key = ctx.query("period").empty() ? "month" : ctx.query("period");
  std::string reportKey;
  int months = 6;
  if (key == "week") reportKey = "7d";
  else if (key == "month") reportKey = "30d";
  else if (key == "year") reportKey = "1y", months = 12;
  else fail(400, "period must be week, month or year");
  const resources::Owner owner{u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
  const Period period = periodFor(ctx.db, owner, reportKey, ctx.now());

  const Figures now = figuresOver(ctx.db, owner, daysOf(period), period.from, period.to);
  const Figures before = figuresOver(ctx.db, owner, previousDaysOf(period), period.prevFrom, period.prevTo);

  const std::string today = dayText(period.lastDay);
  std::vector<std::string> monthKeys;
  for (int back = months - 1; back >= 0; --back) monthKeys.push_back(monthBefore(today, back));
  std::vector<double> monthly(monthKeys.size(), 0);
  for (const auto& g : loadDayGroups(ctx.db, owner, {monthKeys.front() + "-01", today})) {
    if (!g.keptSale()) continue;
    auto it = std::lower_bound(monthKeys.begin(), monthKeys.end(), g.day.substr(0, 7));
    if (it != monthKeys.end() && *it == g.day.substr(0, 7)) monthly[static_cast<size_t>(it - monthKeys.begin())] += g.total;
  }
  json revenueByMonth = json::array();
  for (size_t i = 0; i < monthKeys.size(); ++i) {
    revenueByMonth.push_back(
        {{"label", kMonthNames[std::stoi(monthKeys[i].substr(5, 2)) - 1]}, {"value", cents(monthly[i])}});
  }

  const auto ranked = rankedProducts(loadProductSales(ctx.db, owner, daysOf(period)));
  json topProducts = json::array();
  for (size_t i = 0; i < ranked.size() && i < kAnalyticsTopProducts; ++i) {
    topProducts.push_back({{"name", ranked[i].name}, {"sold", ranked[i].units}, {"revenue", cents(ranked[i].lineTotal)}});
  }

  // Lines of no product and products of no category make one "Uncategorised" row.
  std::vector<CategorySales> categories;
  for (auto& c : loadCategorySales(ctx.db, owner, daysOf(period))) {
    if (c.category.empty()) c.category = "Uncategorised";
    auto same = std::find_if(categories.begin(), categories.end(),
                             [&](const CategorySales& k) { return k.category == c.category; });
    if (same != categories.end()) same->lineTotal += c.lineTotal;
    else categories.push_back(std::move(c));
  }
  std::sort(categories.begin(), categories.end(), [](const CategorySales& a, const CategorySales& b) {
    if (a.lineTotal != b.lineTotal) return a.lineTotal > b.lineTotal;
    return a.category < b.category;
  });
  json salesByCategory = json::array();
  for (size_t i = 0; i < categories.size() && i < kTopCategories; ++i) {
    salesByCategory.push_back({{"name", categories[i].category}, {"total", cents(categories[i].lineTotal)}});
  }

  return http::ok({{"revenue", cents(now.revenue)},
                   {"revenueChange", trend(cents(now.revenue), cents(before.revenue))},
                   {"orders", now.orders},
                   {"ordersChange", trend(static_cast<double>(now.orders), static_cast<double>(before.orders))},
                   {"newCustomers", now.newCustomers},
                   {"customersChange",
                    trend(static_cast<double>(now.newCustomers), static_cast<double>(before.newCustomers))},
                   {"productsSold", now.productsSold},
                   {"productsChange", trend(now.productsSold, before.productsSold)},
                   {"revenueByMonth", std::move(revenueByMonth)},
                   {"topProducts", std::move(topProducts)},
                   {"salesByCategory", std::move(salesByCategory)}});
}

// The branches the caller may see, in the branch switcher's order.
std::vector<shell::ListedBranch> visibleBranches(Ctx& ctx) {
  const auto& u = ctx.user();
  std::vector<shell::ListedBranch> all = shell::switcherBranches(ctx.db, u.businessId);
  if (u.isOwner() || !u.impersonatorId.empty() || u.holds("manage_businesses")) return all;
  std::string mine = u.businessId;
  {
    auto s = ctx.db.query("SELECT branch_id FROM users WHERE id = ? AND business_id = ?", u.userId, u.businessId);
    if (s.step() && !s.isNull(0) && !s.text(0).empty()) mine = s.text(0);
  }
  std::erase_if(all, [&mine](const shell::ListedBranch& b) { return b.id != mine; });
  return all;
}

Reply consolidated(Ctx& ctx) {
  const auto& u = ctx.user();
  const auto rows = visibleBranches(ctx);
  std::vector<std::string> ids;
  for (const auto& b : rows) ids.push_back(b.id);

  const resources::Owner main{u.businessId, u.businessId};
  const Period window = periodFor(ctx.db, main, "30d", ctx.now());
  const auto sales = keptSalesByBranch(ctx.db, u.businessId, ids, window.from, window.to);

  std::map<std::string, int64_t> staff, products;
  {
    std::string roles;
    for (const auto& r : hr::kEmployeeRoles) roles += (roles.empty() ? "'" : ", '") + r + "'";
    auto s = ctx.db.query("SELECT COALESCE(NULLIF(branch_id, ''), business_id), COUNT(*) FROM users "
                          "WHERE business_id = ? AND active = 1 AND role IN (" + roles + ") GROUP BY 1",
                          u.businessId);
    while (s.step()) staff[s.text(0)] = s.i64(1);
  }
  {
    auto s = ctx.db.query("SELECT branch_id, COALESCE(SUM(n), 0) FROM product_counts WHERE business_id = ? "
                          "GROUP BY branch_id",
                          u.businessId);
    while (s.step()) products[s.text(0)] = s.i64(1);
  }
  // The settings' e-mail is the owner's, the same in every branch.
  json email = nullptr;
  {
    auto s = ctx.db.query("SELECT email FROM users WHERE business_id = ? AND role = 'admin' ORDER BY created_at, id "
                          "LIMIT 1",
                          u.businessId);
    if (s.step() && !s.text(0).empty()) email = s.text(0);
  }

  json list = json::array();
  for (const auto& b : rows) {
    auto sold = sales.find(b.id);
    auto count = [&b](const std::map<std::string, int64_t>& m) {
      auto it = m.find(b.id);
      return it == m.end() ? int64_t{0} : it->second;
    };
    list.push_back({{"id", b.id},
                    {"name", b.name},
                    {"email", email},
                    {"status", b.status},
                    {"revenue", cents(sold == sales.end() ? 0.0 : sold->second.total)},
                    {"orders", sold == sales.end() ? int64_t{0} : sold->second.orders},
                    {"staff", count(staff)},
                    {"products", count(products)}});
  }
  return http::ok(list);
}

}  // namespace

}  // namespace reports

void registerReportsAnalytics(Registry& reg) {
  reg.route("GET", "/admin/reports/analytics", {http::Access::Business, {"access_advanced_analytics"}},
            reports::analytics);
  reg.route("GET", "/admin/branches/consolidated", {http::Access::Business, {"access_multi_branch_view"}},
            reports::consolidated);
}

}  // namespace tolvaro
