// The reports page's server side, for the active branch, every sales figure from the sale figures kept
// as the records are written (sales_data.hpp), over the period of period.hpp:
//
//   GET /admin/reports/sales           the invoices of the period and their totals, trends and breakdowns
//   GET /admin/reports/inventory       the catalogue's stock, its cost and retail values, low and out of stock
//   GET /admin/reports/inventory/product-detail   one product's sales in the period
//   GET /admin/reports/finance         profit and loss of the kept sales (refunded and cancelled left out)
//   GET /admin/reports/tax-summary     the taxes of the kept sales by name and by local month
//   GET /admin/reports/project-sales, /admin/reports/ar-aging   from the project entries (projects_report.hpp)
// Finance adds the project list's income and expense of the period; the main business's tax summary adds
// its taxed client invoices as "Client invoices".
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

#include "features/products/catalogue.hpp"
#include "features/registry.hpp"
#include "features/reports/period.hpp"
#include "features/reports/projects_report.hpp"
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

// Upper bound on the sold lines productDetail lists as recentSales. Its totals don't depend on it,
// because they are summed from the day rows.
constexpr size_t kRecentSales = 10;

using resources::requestOwner;

// A missing or empty period parameter falls back to "30d". The Period returned serves both kinds
// of query used below: daysOf turns it into date texts for the day tables, while its from and to
// bound created_at in the row tables.
Period periodOf(Ctx& ctx, const Owner& owner) {
  const std::string key = ctx.query("period");
  return periodFor(ctx.db, owner, key.empty() ? "30d" : key, ctx.now());
}

// A net within 1e-9 of zero gives 0 instead of dividing by almost nothing. Otherwise profit is
// taken as a percentage of net, so 30 on 120 is 25. A negative net is still divided, so −20 on −10
// comes out as 200.
double marginOf(double profit, double net) { return std::fabs(net) < 1e-9 ? 0 : oneDecimal(profit / net * 100); }

// ------------------------------------------------------------------------------------------- sales

struct SalesFigures {
  // Unrounded sums. They are taken to cents only when the answer is built, so rounding errors
  // don't pile up from group to group.
  double gross = 0, refunded = 0, paid = 0, outstanding = 0;
};

// Folds day groups into one set of totals, for the period and for the one before it alike. Refund
// groups add only to refunded, through absTotal, so the caller can subtract them as a positive
// amount: sales of 200 and 50 with a refund of 30 give gross 250, refunded 30 and net 220.
SalesFigures salesFigures(const std::vector<DayGroup>& groups) {
  SalesFigures f;
  for (const auto& g : groups) {
    if (g.type == "refund") {
      f.refunded += g.absTotal;
      continue;
    }
    if (g.type != "sale" || g.status == "Cancelled") continue;
    f.gross += g.total;
    f.paid += g.paid;
    // This test is narrower than the one for gross and paid. A refunded sale stays in those two
    // because its refund is subtracted separately, but its open balance must not count as money
    // still to come.
    if (g.keptSale()) f.outstanding += g.balanceDue;
  }
  return f;
}

Reply sales(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const Period period = periodOf(ctx, owner);
  // The totals and breakdowns come from these day groups, and the invoice list further down from
  // the single rows. The groups are kept in a variable because they are walked twice.
  const auto groups = loadDayGroups(ctx.db, owner, daysOf(period));
  const SalesFigures now = salesFigures(groups);
  SalesFigures before;
  // Without an earlier period, before stays all zeros, and the trends below are measured against
  // 0.
  if (period.hasPrevious()) before = salesFigures(loadDayGroups(ctx.db, owner, previousDaysOf(period)));

  // Breakdowns list methods and statuses in the order the invoice list first shows them (newest first),
  // then sort them by amount and count.
  std::map<std::string, std::pair<int64_t, double>> byType;
  // The highest newestKey seen for each method and status. A method can occur in many day groups,
  // so the maximum over them marks its latest invoice.
  std::map<std::string, std::string> methodNewest, statusNewest;
  std::map<std::string, double> byMethod;
  std::map<std::string, int64_t> byStatus;
  for (const auto& g : groups) {
    if (g.type != "sale" && g.type != "refund") continue;
    // Cancelled records are left out of all three breakdowns but not out of the invoice list, so
    // totalInvoices can be larger than the counts here added together.
    if (g.status == "Cancelled") continue;
    auto& t = byType[g.type];
    t.first += g.count;
    // The absolute total makes refunds appear as a positive amount beside the sales.
    t.second += g.absTotal;
    // Refunds count in the type breakdown only. Methods and statuses describe sales.
    if (g.type == "refund") continue;
    // Sales without a payment method get no row, so the payment amounts can add up to less than
    // totalPaid.
    if (!g.method.empty()) {
      byMethod[g.method] += g.paid;
      methodNewest[g.method] = std::max(methodNewest[g.method], g.newestKey);
    }
    byStatus[g.status] += g.count;
    statusNewest[g.status] = std::max(statusNewest[g.status], g.newestKey);
  }
  auto firstSeen = [](const std::map<std::string, std::string>& newest) {
    std::vector<std::string> order;
    for (const auto& [key, at] : newest) order.push_back(key);
    // Descending by newest key, so the name used most recently comes first. The keys are compared
    // as text.
    std::sort(order.begin(), order.end(),
              [&](const std::string& a, const std::string& b) { return newest.at(a) > newest.at(b); });
    return order;
  };
  std::vector<std::string> methodOrder = firstSeen(methodNewest);
  std::vector<std::string> statusOrder = firstSeen(statusNewest);

  json typeBreakdown = json::array();
  // Walking the fixed family list, not byType, sets the order to sales then refunds and supplies
  // the labels. A family with no groups in the period is skipped.
  for (const auto& family : invoiceFamilies()) {
    auto it = byType.find(family.type);
    if (it == byType.end()) continue;
    typeBreakdown.push_back(
        {{"type", family.type}, {"label", family.label}, {"count", it->second.first}, {"amount", cents(it->second.second)}});
  }
  // Each name in methodOrder was put into byMethod by the same loop, so operator[] finds it and
  // inserts nothing while the sort runs. The same holds for statusOrder and byStatus.
  std::sort(methodOrder.begin(), methodOrder.end(),
            [&](const std::string& a, const std::string& b) { return byMethod[a] > byMethod[b]; });
  json paymentBreakdown = json::array();
  for (const auto& m : methodOrder) paymentBreakdown.push_back({{"method", m}, {"amount", cents(byMethod[m])}});
  std::sort(statusOrder.begin(), statusOrder.end(),
            [&](const std::string& a, const std::string& b) { return byStatus[a] > byStatus[b]; });
  json statusBreakdown = json::array();
  for (const auto& s : statusOrder) statusBreakdown.push_back({{"status", s}, {"count", byStatus[s]}});

  int64_t invoiceCount = 0;
  // This call sets invoiceCount through its reference parameter, so it has to run before rest
  // reads the count.
  const std::string invoices = invoiceListJson(ctx.db, owner, period.from, period.to, invoiceCount);
  const json rest = {{"totalInvoices", invoiceCount},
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
                     {"period", period.key}};
  // The invoice list goes into the answer as written, without a second tree of every row.
  std::string body = "{\"data\":{\"invoices\":";
  body += invoices;
  body += ',';
  const std::string others = http::dumpJson(rest);
  // Copying from position 1 drops the opening brace of others, so its fields continue the object
  // that already holds invoices. The closing brace of others then ends "data", and the last brace
  // ends the whole answer. The comma before it is valid because rest always has fields.
  body.append(others, 1, std::string::npos);
  body += '}';
  return Reply{200, std::move(body)};
}

// --------------------------------------------------------------------------------------- inventory

Reply inventory(Ctx& ctx) {
  // Inventory takes no period: it shows the active branch's stock as it stands now. One pass over
  // the products builds the full list, the low-stock list and the totals. Names sort without
  // regard to ASCII case, with seq settling equal names.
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
    // A missing threshold is sent as null, so the page can tell it from a threshold of 0, although
    // the low-stock test below treats both alike.
    const json threshold = s.isNull(6) ? json(nullptr) : json(s.dbl(6));
    json p = {{"id", s.text(0)}, {"name", s.text(1)}, {"sku", s.text(2)}, {"stock", stock},
              {"price", price},  {"cost", cost},      {"lowStockThreshold", threshold}};
    // Negative stock is valued as 0, so an oversold product doesn't reduce the worth of the
    // others: −3 units at a cost of 5 add 0, not −15. The row itself still shows −3.
    stockValue += std::max(stock, 0.0) * cost;
    retailValue += std::max(stock, 0.0) * price;
    // Out of stock and low stock are counted independently and can overlap. A product with stock 0
    // and no threshold is in both counts, since 0 <= 0.
    if (stock <= 0) ++out;
    // The catalogue's low-stock filter: at or below the threshold, a missing one counting as 0.
    if (stock <= (s.isNull(6) ? 0 : s.dbl(6))) {
      ++low;
      lowItems.push_back({{"id", p["id"]}, {"name", p["name"]}, {"sku", p["sku"]}, {"stock", stock}, {"lowStockThreshold", threshold}});
    }
    // p is moved from here, so the low-stock entry above has to copy its fields first.
    products.push_back(std::move(p));
  }
  // products is copied, not moved, because the next entry still reads its size, and a moved-from
  // list would report 0.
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
  // The code below relies on fail not returning: product is dereferenced straight after the 404
  // check. The id is checked for presence and length before any query uses it.
  if (id.empty()) fail(422, "productId is required");
  if (id.size() > 200) fail(400, "productId is too long");
  const Period period = periodOf(ctx, owner);
  auto product = products::findProduct(ctx.db, owner, id);
  if (!product) fail(404, "Product not found");
  // Two readers for the stored product document: field gives null for a missing key, and number
  // gives 0 for anything not stored as a JSON number, a missing key included.
  auto field = [&](const char* key) -> json {
    auto it = product->find(key);
    return it == product->end() ? json(nullptr) : *it;
  };
  auto number = [&](const char* key) {
    json v = field(key);
    return v.is_number() ? v.get<double>() : 0.0;
  };
  json category = field("category");
  // A category that is missing, empty or not text is replaced by the name inside categoryRef when
  // the product has one. If neither gives a name, the answer carries whatever was read, possibly
  // null or empty.
  if ((!category.is_string() || category.get<std::string>().empty()) && product->contains("categoryRef")) {
    category = (*product)["categoryRef"].value("name", "");
  }

  double units = 0, revenue = 0, cogs = 0;
  json salesByDay = json::array();
  // The last argument asks for one row per day, so this single query feeds both the daily series
  // and the totals. Days without a sale of the product have no entry. The totals add the unrounded
  // values, so they can differ by a cent from the sum of the rounded days.
  for (const auto& d : loadProductSales(ctx.db, owner, daysOf(period), id, true)) {
    units += d.units;
    revenue += d.revenue;
    cogs += d.cogs;
    salesByDay.push_back({{"date", d.day}, {"revenue", cents(d.revenue)}, {"unitsSold", d.units}});
  }
  json recent = json::array();
  // Single lines are selected by the instants from and to, not by date text, since the row table
  // is searched on created_at.
  for (const auto& l : latestSoldLines(ctx.db, owner, period.from, period.to, id, kRecentSales)) {
    recent.push_back({{"orderNumber", l.orderNumber},
                      {"customerName", l.customerName},
                      {"quantity", l.quantity},
                      {"unitPrice", l.unitPrice},
                      {"date", l.createdAt}});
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
  // Only the three sums are stored; net and profit are worked out from them on request, so they
  // can't drift apart. With gross 110, taxes 10 and cogs 60, net is 100, profit 40 and the margin
  // 40%.
  double gross = 0, taxes = 0, cogs = 0;
  double net() const { return gross - taxes; }
  double profit() const { return net() - cogs; }
};

// Both lists must cover the same days, or profit would set the sales of one span against the costs
// of another.
Ledger ledgerOf(const std::vector<DayGroup>& groups, const std::vector<ProductSales>& products) {
  Ledger l;
  for (const auto& g : groups) {
    if (!g.keptSale()) continue;
    l.gross += g.total;
    l.taxes += g.tax;
  }
  // Lines without a product id count here too, so this cost can exceed the sum over
  // topProductsByProfit, which leaves them out.
  for (const auto& p : products) l.cogs += p.cogs;
  return l;
}

Reply finance(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const Period period = periodOf(ctx, owner);
  const auto groups = loadDayGroups(ctx.db, owner, daysOf(period));
  // Not const, because the list is sorted in place further down for the profit ranking. The ledger
  // is only a sum, so the order doesn't affect it.
  auto products = loadProductSales(ctx.db, owner, daysOf(period));
  const Ledger now = ledgerOf(groups, products);
  Ledger before;
  if (period.hasPrevious()) {
    const DayRange prev = previousDaysOf(period);
    before = ledgerOf(loadDayGroups(ctx.db, owner, prev), loadProductSales(ctx.db, owner, prev));
  }

  std::map<std::string, double> byDate;
  for (const auto& g : groups) {
    if (g.keptSale()) byDate[g.day] += g.total;
  }
  json revenueByDay = json::array();
  // Goes through every day of the period, not just those with sales, so a day without kept sales
  // appears with 0 and the series has no gaps. The lookup works only while period.date writes days
  // the same way as the stored day text.
  for (size_t d = 0; d < period.dayCount(); ++d) {
    const std::string date = period.date(d);
    auto it = byDate.find(date);
    revenueByDay.push_back({{"date", date}, {"revenue", cents(it == byDate.end() ? 0.0 : it->second)}});
  }

  // Ranked by profit, not revenue: 100 sold at a cost of 60 (profit 40) comes before 500 sold at
  // 470 (profit 30). Equal profits fall back to the product id, which keeps the order the same
  // between calls.
  std::sort(products.begin(), products.end(), [](const ProductSales& a, const ProductSales& b) {
    const double pa = a.revenue - a.cogs, pb = b.revenue - b.cogs;
    if (pa != pb) return pa > pb;
    return a.productId < b.productId;
  });
  json top = json::array();
  for (const auto& p : products) {
    if (p.productId.empty()) continue;  // a session charge or a custom item: sold, but no product
    const double profit = p.revenue - p.cogs;
    top.push_back({{"id", p.productId}, {"name", p.name}, {"unitsSold", p.units}, {"revenue", cents(p.revenue)},
                   {"cogs", cents(p.cogs)}, {"profit", cents(profit)}, {"margin", marginOf(profit, p.revenue)}});
  }

  // Project money is reported in its own US dollar fields and never enters the revenue, profit or
  // margin of the sales.
  const ProjectLedger projects = projectLedger(ctx, period);
  const double margin = marginOf(now.profit(), now.net());
  // Without an earlier period both its profit and net are 0, and marginOf turns that into 0.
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
                   {"projectIncomeUSD", cents(projects.income)},
                   {"projectExpenseUSD", cents(projects.expense)},
                   {"period", period.key}});
}

// ------------------------------------------------------------------------------------- tax summary

Reply taxSummary(Ctx& ctx) {
  // The overall base and tax come from the day groups, while the split by name and month comes
  // from the tax rows. Client invoices are then added to all of them, so the totals and the lists
  // cover the same sources.
  const Owner owner = requestOwner(ctx);
  const Period period = periodOf(ctx, owner);
  double taxable = 0, collected = 0;
  for (const auto& g : loadDayGroups(ctx.db, owner, daysOf(period))) {
    if (!g.keptSale()) continue;
    taxable += g.taxedTotal;
    collected += g.taxedTax;
  }
  // What is gathered for one tax name over all its days. firstKey is the earliest key seen and
  // serves only to order the names.
  struct ByName {
    std::string firstKey;
    int64_t orders = 0;
    double total = 0;
  };
  std::map<std::string, ByName> byName;
  std::map<std::string, double> byMonth;
  for (const auto& t : loadTaxDays(ctx.db, owner, daysOf(period))) {
    ByName& n = byName[t.name];
    // An empty firstKey means the name is new, so the first row always sets it. After that only a
    // smaller key replaces it.
    if (n.firstKey.empty() || t.firstKey < n.firstKey) n.firstKey = t.firstKey;
    n.orders += t.orders;
    n.total += t.amount;
    // The first seven characters of the day text are its month: "2024-03-15" counts under
    // "2024-03".
    byMonth[t.day.substr(0, 7)] += t.amount;
  }
  std::vector<std::string> names;
  for (const auto& [name, n] : byName) names.push_back(name);
  // Taxes are listed in the order they first occurred in the period, not by name or amount.
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return byName[a].firstKey < byName[b].firstKey; });
  json taxes = json::array();
  for (const auto& n : names) taxes.push_back({{"name", n}, {"count", byName[n].orders}, {"total", cents(byName[n].total)}});
  // Client invoices belong to the business as a whole, so only the main branch, whose id equals
  // the business id, reports them. Adding them for each branch would count the same tax several
  // times.
  if (owner.branchId == owner.businessId) {
    const InvoiceTaxes invoices = clientInvoiceTaxes(ctx.db, owner.businessId, period);
    if (invoices.count > 0) {
      // Appended after the sort, so this row stays last. With no taxed invoice in the period there
      // is no row at all.
      taxes.push_back({{"name", "Client invoices"}, {"count", invoices.count}, {"total", cents(invoices.tax)}});
      collected += invoices.tax;
      taxable += invoices.taxedTotal;
      // The month keys have the same "YYYY-MM" form, so invoice tax joins an existing month or
      // opens a new one.
      for (const auto& [month, tax] : invoices.taxByMonth) byMonth[month] += tax;
    }
  }
  json months = json::array();
  for (const auto& [m, total] : byMonth) months.push_back({{"month", m}, {"total", cents(total)}});
  // effectiveRate is a percentage with two decimals: 19 collected on 240 is 0.07917, times 10000
  // rounds to 792, which gives 7.92. A base of 0 or less gives 0.
  return http::ok({{"totalTaxCollected", cents(collected)},
                   {"taxableRevenue", cents(taxable)},
                   {"effectiveRate", taxable > 0 ? std::round(collected / taxable * 10000) / 100 : 0.0},
                   {"byTaxName", std::move(taxes)},
                   {"byMonth", std::move(months)},
                   {"period", period.key}});
}

}  // namespace

}  // namespace reports

void registerReports(Registry& reg) {
  using http::Access;
  // The first three routes share this guard. The others spell out their own permissions, so a
  // change here doesn't reach them.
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
