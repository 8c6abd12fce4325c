// GET /admin/reports/summary?period=7d|30d|90d|1y|all: the owner dashboard's figures for the active
// branch, from the sale figures of the stored sales orders and repair tickets (sales_data.hpp), over the
// period of period.hpp.
//
//   totalRevenue   Σ totalAmount of the period's orders (refunded and cancelled ones left out)
//   ticketRevenue  Σ advancePayment of the period's tickets (cancelled ones left out)
//   totalOrders    the number of those orders
//   revenueByDay   [{date "YYYY-MM-DD", revenue}] for every local day of the period, oldest first ("all"
//                  starts on the day of the first sale)
//   topProducts    [{id, name, qty, revenue}]: the five products sold most, by quantity then by revenue
//                  (revenue = Σ lineTotal)
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "features/registry.hpp"
#include "features/reports/period.hpp"
#include "features/reports/sales_data.hpp"

namespace tolvaro {

namespace reports {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace {

constexpr size_t kSummaryTopProducts = 5;

Reply summary(Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  const resources::Owner owner{u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
  const Period period = periodFor(ctx.db, owner, ctx.query("period").empty() ? "7d" : ctx.query("period"), ctx.now());

  double totalRevenue = 0, ticketRevenue = 0;
  int64_t totalOrders = 0;
  std::map<std::string, double> byDate;
  for (const auto& g : loadDayGroups(ctx.db, owner, daysOf(period))) {
    if (g.type == "ticket" && g.status != "Cancelled") ticketRevenue += g.paid;
    if (!g.keptSale()) continue;
    totalOrders += g.count;
    totalRevenue += g.total;
    byDate[g.day] += g.total;
  }

  const auto ranked = rankedProducts(loadProductSales(ctx.db, owner, daysOf(period)));
  json top = json::array();
  for (size_t i = 0; i < ranked.size() && i < kSummaryTopProducts; ++i) {
    top.push_back({{"id", ranked[i].productId}, {"name", ranked[i].name}, {"qty", ranked[i].units},
                   {"revenue", cents(ranked[i].lineTotal)}});
  }

  json revenueByDay = json::array();
  for (size_t d = 0; d < period.dayCount(); ++d) {
    const std::string date = period.date(d);
    auto it = byDate.find(date);
    revenueByDay.push_back({{"date", date}, {"revenue", cents(it == byDate.end() ? 0.0 : it->second)}});
  }

  return http::ok({{"totalRevenue", cents(totalRevenue)},
                   {"ticketRevenue", cents(ticketRevenue)},
                   {"totalOrders", totalOrders},
                   {"revenueByDay", std::move(revenueByDay)},
                   {"topProducts", std::move(top)}});
}

}  // namespace

}  // namespace reports

void registerReportsSummary(Registry& reg) {
  reg.route("GET", "/admin/reports/summary", {http::Access::Business, {"view_reports", "pos_sales", "view_orders"}},
            reports::summary);
}

}  // namespace tolvaro
