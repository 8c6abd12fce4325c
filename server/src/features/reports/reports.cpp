// The reports page's server side, for the active branch, every figure from the stored records and over
// the period of period.hpp:
//
//   GET /admin/reports/sales           the invoices of the period and their totals, trends and breakdowns
//   GET /admin/reports/inventory       the catalogue's stock, its cost and retail values, low and out of stock
//   GET /admin/reports/inventory/product-detail   one product's sales in the period
//   GET /admin/reports/finance         profit and loss of the kept sales (refunded and cancelled left out)
//   GET /admin/reports/tax-summary     the taxes of the kept sales by name and by local month
//   GET /admin/reports/project-sales, /admin/reports/ar-aging   their shapes, from project entries (none yet)
//
// Sales figures: gross = Σ totals of sales not cancelled; refunded = Σ of the refunds; net = gross −
// refunded; collected = Σ amountPaid of those sales; outstanding = Σ balanceDue of the sales still kept
// (a refunded sale owes nothing). Finance: net = gross − every tax; COGS = Σ quantity × the unit cost
// stored on the line at the sale (the product's current cost for lines stored before costs were);
// profit = net − COGS; margin = profit ÷ net × 100 (0 when net is 0). Trends compare with the equally
// long period before.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "features/products/catalogue.hpp"
#include "features/registry.hpp"
#include "features/reports/period.hpp"
#include "features/reports/sales_data.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro {

namespace reports {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;
using resources::Owner;

namespace {

constexpr size_t kRecentSales = 10;

using resources::requestOwner;

Period periodOf(Ctx& ctx, const Owner& owner) {
  const std::string key = ctx.query("period");
  return periodFor(ctx.db, owner, key.empty() ? "30d" : key, ctx.now());
}

double oneDecimal(double v) { return std::round(v * 10) / 10; }

double marginOf(double profit, double net) { return std::fabs(net) < 1e-9 ? 0 : oneDecimal(profit / net * 100); }

// ------------------------------------------------------------------------------------------- sales

struct SalesFigures {
  double gross = 0, refunded = 0, paid = 0, outstanding = 0;
};

SalesFigures salesFigures(const std::vector<Invoice>& invoices) {
  SalesFigures f;
  for (const auto& inv : invoices) {
    if (inv.type == "refund") {
      f.refunded += std::fabs(inv.total);
      continue;
    }
    if (inv.status == "Cancelled") continue;
    f.gross += inv.total;
    f.paid += inv.paid;
    if (inv.kept()) f.outstanding += std::max(0.0, inv.balance);
  }
  return f;
}

Reply sales(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const Period period = periodOf(ctx, owner);
  const auto invoices = loadInvoices(ctx.db, owner, period.from, period.to);
  const SalesFigures now = salesFigures(invoices);
  SalesFigures before;
  if (period.hasPrevious()) before = salesFigures(loadInvoices(ctx.db, owner, period.prevFrom, period.prevTo));

  json rows = json::array();
  std::map<std::string, std::pair<int64_t, double>> byType;
  std::vector<std::string> methodOrder;
  std::map<std::string, double> byMethod;
  std::vector<std::string> statusOrder;
  std::map<std::string, int64_t> byStatus;
  for (const auto& inv : invoices) {
    rows.push_back({{"id", inv.id},
                    {"orderNumber", inv.orderNumber},
                    {"customerName", inv.customerName},
                    {"type", inv.type},
                    {"status", inv.status},
                    {"paymentMethod", inv.paymentMethod.empty() ? json(nullptr) : json(inv.paymentMethod)},
                    {"totalAmount", inv.total},
                    {"amountPaid", inv.paid},
                    {"taxAmount", inv.tax},
                    {"placedAt", inv.placedAt}});
    if (inv.status == "Cancelled") continue;
    auto& t = byType[inv.type];
    ++t.first;
    t.second += std::fabs(inv.total);
    if (inv.type == "refund") continue;
    if (!inv.paymentMethod.empty()) {
      if (!byMethod.count(inv.paymentMethod)) methodOrder.push_back(inv.paymentMethod);
      byMethod[inv.paymentMethod] += inv.paid;
    }
    if (!byStatus.count(inv.status)) statusOrder.push_back(inv.status);
    ++byStatus[inv.status];
  }
  json typeBreakdown = json::array();
  for (const auto& family : invoiceFamilies()) {
    auto it = byType.find(family.type);
    if (it == byType.end()) continue;
    typeBreakdown.push_back(
        {{"type", family.type}, {"label", family.label}, {"count", it->second.first}, {"amount", cents(it->second.second)}});
  }
  std::sort(methodOrder.begin(), methodOrder.end(),
            [&](const std::string& a, const std::string& b) { return byMethod[a] > byMethod[b]; });
  json paymentBreakdown = json::array();
  for (const auto& m : methodOrder) paymentBreakdown.push_back({{"method", m}, {"amount", cents(byMethod[m])}});
  std::sort(statusOrder.begin(), statusOrder.end(),
            [&](const std::string& a, const std::string& b) { return byStatus[a] > byStatus[b]; });
  json statusBreakdown = json::array();
  for (const auto& s : statusOrder) statusBreakdown.push_back({{"status", s}, {"count", byStatus[s]}});

  return http::ok({{"invoices", std::move(rows)},
                   {"totalInvoices", invoices.size()},
                   {"grossRevenue", cents(now.gross)},
                   {"netRevenue", cents(now.gross - now.refunded)},
                   {"totalPaid", cents(now.paid)},
                   {"totalRefunded", cents(now.refunded)},
                   {"outstanding", cents(now.outstanding)},
                   {"revenueTrend", trend(now.gross, before.gross)},
                   {"collectedTrend", trend(now.paid, before.paid)},
                   {"outstandingTrend", trend(now.outstanding, before.outstanding)},
                   {"typeBreakdown", std::move(typeBreakdown)},
                   {"paymentBreakdown", std::move(paymentBreakdown)},
                   {"statusBreakdown", std::move(statusBreakdown)},
                   {"period", period.key}});
}

// --------------------------------------------------------------------------------------- inventory

Reply inventory(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  json products = json::array(), lowItems = json::array();
  double stockValue = 0, retailValue = 0;
  int64_t low = 0, out = 0;
  auto s = ctx.db.query(
      "SELECT id, name, sku, stock, json_extract(data, '$.price'), json_extract(data, '$.cost'), low_stock_threshold"
      " FROM products WHERE business_id = ? AND branch_id = ? ORDER BY name COLLATE NOCASE, seq",
      owner.businessId, owner.branchId);
  while (s.step()) {
    const double stock = s.dbl(3), price = amountAt(s, 4), cost = amountAt(s, 5);
    const json threshold = s.isNull(6) ? json(nullptr) : json(s.dbl(6));
    json p = {{"id", s.text(0)}, {"name", s.text(1)}, {"sku", s.text(2)}, {"stock", stock},
              {"price", price},  {"cost", cost},      {"lowStockThreshold", threshold}};
    stockValue += std::max(stock, 0.0) * cost;
    retailValue += std::max(stock, 0.0) * price;
    if (stock <= 0) ++out;
    // The catalogue's low-stock filter: at or below the threshold, a missing one counting as 0.
    if (stock <= (s.isNull(6) ? 0 : s.dbl(6))) {
      ++low;
      lowItems.push_back({{"id", p["id"]}, {"name", p["name"]}, {"sku", p["sku"]}, {"stock", stock}, {"lowStockThreshold", threshold}});
    }
    products.push_back(std::move(p));
  }
  return http::ok({{"products", products},
                   {"totalProducts", products.size()},
                   {"totalStockValue", cents(stockValue)},
                   {"totalRetailValue", cents(retailValue)},
                   {"lowStockCount", low},
                   {"outOfStockCount", out},
                   {"lowStockItems", std::move(lowItems)}});
}

Reply productDetail(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const std::string id = ctx.query("productId");
  if (id.empty()) fail(422, "productId is required");
  if (id.size() > 200) fail(400, "productId is too long");
  const Period period = periodOf(ctx, owner);
  auto product = products::findProduct(ctx.db, owner, id);
  if (!product) fail(404, "Product not found");
  auto field = [&](const char* key) -> json {
    auto it = product->find(key);
    return it == product->end() ? json(nullptr) : *it;
  };
  auto number = [&](const char* key) {
    json v = field(key);
    return v.is_number() ? v.get<double>() : 0.0;
  };
  json category = field("category");
  if ((!category.is_string() || category.get<std::string>().empty()) && product->contains("categoryRef")) {
    category = (*product)["categoryRef"].value("name", "");
  }

  double units = 0, revenue = 0, cogs = 0;
  std::vector<std::string> dayOrder;
  std::map<std::string, std::pair<double, double>> byDay;
  const auto lines = loadSoldLines(ctx.db, owner, period.from, period.to, id);
  for (const auto& l : lines) {
    units += l.quantity;
    revenue += l.revenue;
    cogs += l.quantity * l.unitCost;
    const std::string date = period.localDate(l.createdAt);
    if (!byDay.count(date)) dayOrder.push_back(date);
    byDay[date].first += l.revenue;
    byDay[date].second += l.quantity;
  }
  json salesByDay = json::array();
  for (const auto& d : dayOrder) {
    salesByDay.push_back({{"date", d}, {"revenue", cents(byDay[d].first)}, {"unitsSold", byDay[d].second}});
  }
  json recent = json::array();
  for (auto it = lines.rbegin(); it != lines.rend() && recent.size() < kRecentSales; ++it) {
    recent.push_back({{"orderNumber", it->orderNumber},
                      {"customerName", it->customerName},
                      {"quantity", it->quantity},
                      {"unitPrice", it->unitPrice},
                      {"date", it->createdAt}});
  }
  const double profit = revenue - cogs;
  return http::ok({{"product",
                    {{"name", field("name")}, {"sku", field("sku")}, {"stock", number("stock")},
                     {"price", number("price")}, {"cost", number("cost")}, {"category", category}}},
                   {"summary",
                    {{"totalUnitsSold", units}, {"totalRevenue", cents(revenue)}, {"totalCOGS", cents(cogs)},
                     {"grossProfit", cents(profit)}, {"margin", marginOf(profit, revenue)}}},
                   {"period", period.key},
                   {"salesByDay", std::move(salesByDay)},
                   {"recentSales", std::move(recent)}});
}

// ----------------------------------------------------------------------------------------- finance

struct Ledger {
  double gross = 0, taxes = 0, cogs = 0;
  double net() const { return gross - taxes; }
  double profit() const { return net() - cogs; }
};

Ledger ledgerOf(const std::vector<Invoice>& invoices, const std::vector<SoldLine>& lines) {
  Ledger l;
  for (const auto& inv : invoices) {
    if (inv.type != "sale" || !inv.kept()) continue;
    l.gross += inv.total;
    l.taxes += inv.tax;
  }
  for (const auto& line : lines) l.cogs += line.quantity * line.unitCost;
  return l;
}

Reply finance(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const Period period = periodOf(ctx, owner);
  const auto invoices = loadInvoices(ctx.db, owner, period.from, period.to);
  const auto lines = loadSoldLines(ctx.db, owner, period.from, period.to);
  const Ledger now = ledgerOf(invoices, lines);
  Ledger before;
  if (period.hasPrevious()) {
    before = ledgerOf(loadInvoices(ctx.db, owner, period.prevFrom, period.prevTo),
                      loadSoldLines(ctx.db, owner, period.prevFrom, period.prevTo));
  }

  std::vector<double> byDay(period.dayCount(), 0.0);
  for (const auto& inv : invoices) {
    if (inv.type != "sale" || !inv.kept()) continue;
    if (int d = period.dayIndex(inv.createdAt); d >= 0) byDay[d] += inv.total;
  }
  json revenueByDay = json::array();
  for (size_t d = 0; d < byDay.size(); ++d) revenueByDay.push_back({{"date", period.date(d)}, {"revenue", cents(byDay[d])}});

  struct ProductRow {
    std::string id, name;
    double units = 0, revenue = 0, cogs = 0;
  };
  std::map<std::string, ProductRow> byProduct;
  for (const auto& l : lines) {
    ProductRow& p = byProduct[l.productId];
    p.id = l.productId;
    p.name = std::max(p.name, l.name);
    p.units += l.quantity;
    p.revenue += l.revenue;
    p.cogs += l.quantity * l.unitCost;
  }
  std::vector<ProductRow> ranked;
  for (auto& [id, p] : byProduct) ranked.push_back(p);
  std::sort(ranked.begin(), ranked.end(), [](const ProductRow& a, const ProductRow& b) {
    const double pa = a.revenue - a.cogs, pb = b.revenue - b.cogs;
    if (pa != pb) return pa > pb;
    return a.id < b.id;
  });
  json top = json::array();
  for (const auto& p : ranked) {
    const double profit = p.revenue - p.cogs;
    top.push_back({{"id", p.id}, {"name", p.name}, {"unitsSold", p.units}, {"revenue", cents(p.revenue)},
                   {"cogs", cents(p.cogs)}, {"profit", cents(profit)}, {"margin", marginOf(profit, p.revenue)}});
  }

  const double margin = marginOf(now.profit(), now.net());
  const double marginBefore = marginOf(before.profit(), before.net());
  return http::ok({{"grossRevenue", cents(now.gross)},
                   {"totalRevenue", cents(now.gross)},
                   {"totalTaxes", cents(now.taxes)},
                   {"netRevenue", cents(now.net())},
                   {"totalCOGS", cents(now.cogs)},
                   {"grossProfit", cents(now.profit())},
                   {"profitMargin", margin},
                   {"profitTrend", trend(cents(now.profit()), cents(before.profit()))},
                   {"marginTrend", trend(margin, marginBefore)},
                   {"revenueByDay", std::move(revenueByDay)},
                   {"topProductsByProfit", std::move(top)},
                   {"projectIncomeUSD", 0},
                   {"projectExpenseUSD", 0},
                   {"period", period.key}});
}

// ------------------------------------------------------------------------------------- tax summary

Reply taxSummary(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const Period period = periodOf(ctx, owner);
  double taxable = 0, collected = 0;
  for (const auto& inv : loadInvoices(ctx.db, owner, period.from, period.to)) {
    if (inv.type == "sale" && inv.kept() && inv.tax > 0) {
      taxable += inv.total;
      collected += inv.tax;
    }
  }
  std::vector<std::string> names;
  std::map<std::string, std::pair<std::set<std::string>, double>> byName;
  std::map<std::string, double> byMonth;
  auto s = ctx.db.query(
      "SELECT r.id, r.created_at, COALESCE(json_extract(t.value, '$.name'), ''), json_extract(t.value, '$.amount')"
      " FROM records r JOIN json_each(r.data, '$.taxes') t WHERE r.collection = 'orders' AND r.business_id = ?"
      " AND r.branch_id = ? AND r.created_at >= ? AND r.created_at < ?"
      " AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled') AND t.type = 'object'"
      " ORDER BY r.created_at, r.seq",
      owner.businessId, owner.branchId, period.from, period.to);
  while (s.step()) {
    const double amount = amountAt(s, 3);
    if (!(amount > 0)) continue;
    const std::string name = s.text(2);
    if (!byName.count(name)) names.push_back(name);
    byName[name].first.insert(s.text(0));
    byName[name].second += amount;
    byMonth[period.localDate(s.text(1)).substr(0, 7)] += amount;
  }
  json taxes = json::array();
  for (const auto& n : names) {
    taxes.push_back({{"name", n}, {"count", byName[n].first.size()}, {"total", cents(byName[n].second)}});
  }
  json months = json::array();
  for (const auto& [m, total] : byMonth) months.push_back({{"month", m}, {"total", cents(total)}});
  return http::ok({{"totalTaxCollected", cents(collected)},
                   {"taxableRevenue", cents(taxable)},
                   {"effectiveRate", taxable > 0 ? std::round(collected / taxable * 10000) / 100 : 0.0},
                   {"byTaxName", std::move(taxes)},
                   {"byMonth", std::move(months)},
                   {"period", period.key}});
}

// --------------------------------------------------------------------------- project entries (none yet)

Reply projectSales(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const Period period = periodOf(ctx, owner);
  return http::ok({{"totalEntries", 0},     {"totalSales", 0},       {"salesTrend", nullptr},
                   {"totalReceived", 0},    {"collectedTrend", nullptr}, {"totalOutstanding", 0},
                   {"totalCOGS", 0},        {"totalProfit", 0},      {"profitMargin", 0},
                   {"byStatus", json::array()}, {"salesByDay", json::array()}, {"byProject", json::array()},
                   {"invoices", json::array()}, {"period", period.key}});
}

Reply arAging(Ctx& ctx) {
  requestOwner(ctx);
  return http::ok({{"rows", json::array()}});
}

}  // namespace

}  // namespace reports

void registerReports(Registry& reg) {
  using http::Access;
  const http::Guard read{Access::Business, {"view_reports"}};
  reg.route("GET", "/admin/reports/sales", read, reports::sales);
  reg.route("GET", "/admin/reports/inventory", read, reports::inventory);
  reg.route("GET", "/admin/reports/inventory/product-detail", read, reports::productDetail);
  reg.route("GET", "/admin/reports/finance", {Access::Business, {"view_finance_reports"}}, reports::finance);
  reg.route("GET", "/admin/reports/tax-summary", {Access::Business, {"view_reports", "view_tax_summary"}},
            reports::taxSummary);
  reg.route("GET", "/admin/reports/project-sales", {Access::Business, {"manage_projects"}}, reports::projectSales);
  reg.route("GET", "/admin/reports/ar-aging", {Access::Business, {"view_ar_aging"}}, reports::arAging);
}

}  // namespace tolvaro
