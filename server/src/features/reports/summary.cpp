// GET /admin/reports/summary?period=7d|30d|90d|1y|all: the owner dashboard's figures for the active
// branch, computed from the stored sales orders and repair tickets.
//
//   totalRevenue   Σ totalAmount of the period's orders (refunded and cancelled ones left out)
//   ticketRevenue  Σ advancePayment of the period's tickets (cancelled ones left out)
//   totalOrders    the number of those orders
//   revenueByDay   [{date "YYYY-MM-DD", revenue}] for every day of the period, oldest first (UTC days;
//                  "all" starts at the first sale)
//   topProducts    [{id, name, qty, revenue}]: the five products sold most, by quantity then by revenue
//                  (revenue = Σ lineTotal)
#include <cmath>
#include <map>
#include <string>

#include "core/clock.hpp"
#include "features/pos/checkout.hpp"
#include "features/registry.hpp"

namespace tolvaro {

namespace reports {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int kTopProducts = 5;
constexpr const char* kTicketsCollection = "tickets";

// Days in the period counting today, or 0 for "all".
int periodDays(const std::string& period) {
  if (period == "7d") return 7;
  if (period == "30d") return 30;
  if (period == "90d") return 90;
  if (period == "1y") return 365;
  if (period == "all") return 0;
  fail(400, "period must be one of 7d, 30d, 90d, 1y, all");
}

// Whole UTC days since 1970 for "YYYY-MM-DD" (civil-from-days inverse).
int64_t dayNumber(const std::string& date) {
  int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2)), d = std::stoi(date.substr(8, 2));
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

double cents(double v) { return std::round(v * 100) / 100; }

Reply summary(Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  const std::string branch = u.branchId.empty() ? u.businessId : u.branchId;
  const int days = periodDays(ctx.query("period").empty() ? "7d" : ctx.query("period"));
  const int64_t now = ctx.now();
  const std::string today = isoDate(now);
  // ISO times compare as text; "" takes every record.
  const std::string from = days ? isoDate(now - (days - 1) * kDayMs) + "T00:00:00" : std::string();

  const std::string orders =
      " FROM records r WHERE r.collection = ? AND r.business_id = ? AND r.branch_id = ?"
      " AND COALESCE(json_extract(r.data, '$.placedAt'), r.created_at) >= ?"
      " AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled')";

  double totalRevenue = 0;
  int64_t totalOrders = 0;
  std::map<std::string, double> byDay;
  {
    auto s = ctx.db.query("SELECT substr(COALESCE(json_extract(r.data, '$.placedAt'), r.created_at), 1, 10) AS day,"
                          " COUNT(*), TOTAL(json_extract(r.data, '$.totalAmount'))" +
                              orders + " GROUP BY day",
                          pos::kOrdersCollection, u.businessId, branch, from);
    while (s.step()) {
      byDay[s.text(0)] += s.dbl(2);
      totalOrders += s.i64(1);
      totalRevenue += s.dbl(2);
    }
  }

  double ticketRevenue = 0;
  {
    auto s = ctx.db.query(
        "SELECT TOTAL(json_extract(data, '$.advancePayment')) FROM records WHERE collection = ? AND business_id = ?"
        " AND branch_id = ? AND created_at >= ? AND COALESCE(json_extract(data, '$.status'), '') <> 'Cancelled'",
        kTicketsCollection, u.businessId, branch, from);
    if (s.step()) ticketRevenue = s.dbl(0);
    while (s.step()) {
    }
  }

  json top = json::array();
  {
    auto s = ctx.db.query(
        "SELECT json_extract(l.value, '$.productId') AS pid, MAX(json_extract(l.value, '$.product.name')),"
        " TOTAL(json_extract(l.value, '$.quantity')) AS qty, TOTAL(json_extract(l.value, '$.lineTotal')) AS revenue"
        " FROM records r, json_each(r.data, '$.lines') l WHERE r.collection = ? AND r.business_id = ?"
        " AND r.branch_id = ? AND COALESCE(json_extract(r.data, '$.placedAt'), r.created_at) >= ?"
        " AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled')"
        " GROUP BY pid ORDER BY qty DESC, revenue DESC, pid LIMIT ?",
        pos::kOrdersCollection, u.businessId, branch, from, int64_t(kTopProducts));
    while (s.step()) {
      top.push_back({{"id", s.text(0)}, {"name", s.text(1)}, {"qty", s.dbl(2)}, {"revenue", cents(s.dbl(3))}});
    }
  }

  // Every day of the period, with 0 where nothing was sold.
  json revenueByDay = json::array();
  const int64_t last = dayNumber(today);
  int64_t first = days ? last - (days - 1) : (byDay.empty() ? last : dayNumber(byDay.begin()->first));
  for (int64_t d = first; d <= last; ++d) {
    std::string date = isoDate(d * kDayMs);
    auto it = byDay.find(date);
    revenueByDay.push_back({{"date", date}, {"revenue", it == byDay.end() ? 0.0 : cents(it->second)}});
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
