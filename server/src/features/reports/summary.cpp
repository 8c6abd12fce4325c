// GET /admin/reports/summary?period=7d|30d|90d|1y|all: the owner dashboard's figures for the active
// branch, computed from the stored sales orders and repair tickets, over the period of period.hpp.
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

constexpr size_t kTopProducts = 5;
constexpr const char* kTicketsCollection = "tickets";

Reply summary(Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  const resources::Owner owner{u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
  const Period period = periodFor(ctx.db, owner, ctx.query("period").empty() ? "7d" : ctx.query("period"), ctx.now());

  double totalRevenue = 0;
  int64_t totalOrders = 0;
  std::vector<double> byDay(period.dayCount(), 0.0);
  for (const auto& inv : loadInvoices(ctx.db, owner, period.from, period.to)) {
    if (inv.type != "sale" || !inv.kept()) continue;
    ++totalOrders;
    totalRevenue += inv.total;
    if (int d = period.dayIndex(inv.createdAt); d >= 0) byDay[d] += inv.total;
  }

  double ticketRevenue = 0;
  {
    auto s = ctx.db.query(
        "SELECT json_extract(data, '$.advancePayment') FROM records WHERE collection = ? AND business_id = ?"
        " AND branch_id = ? AND created_at >= ? AND created_at < ?"
        " AND COALESCE(json_extract(data, '$.status'), '') <> 'Cancelled'",
        kTicketsCollection, owner.businessId, owner.branchId, period.from, period.to);
    while (s.step()) ticketRevenue += amountAt(s, 0);
  }

  struct Sold {
    std::string id, name;
    double qty = 0, revenue = 0;
  };
  std::map<std::string, Sold> sold;
  for (const auto& line : loadSoldLines(ctx.db, owner, period.from, period.to)) {
    Sold& p = sold[line.productId];
    p.id = line.productId;
    p.name = std::max(p.name, line.name);
    p.qty += line.quantity;
    p.revenue += line.lineTotal;
  }
  std::vector<Sold> ranked;
  for (auto& [id, p] : sold) ranked.push_back(p);
  std::sort(ranked.begin(), ranked.end(), [](const Sold& a, const Sold& b) {
    if (a.qty != b.qty) return a.qty > b.qty;
    if (a.revenue != b.revenue) return a.revenue > b.revenue;
    return a.id < b.id;
  });
  json top = json::array();
  for (size_t i = 0; i < ranked.size() && i < kTopProducts; ++i) {
    top.push_back({{"id", ranked[i].id}, {"name", ranked[i].name}, {"qty", ranked[i].qty}, {"revenue", cents(ranked[i].revenue)}});
  }

  json revenueByDay = json::array();
  for (size_t d = 0; d < byDay.size(); ++d) revenueByDay.push_back({{"date", period.date(d)}, {"revenue", cents(byDay[d])}});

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
