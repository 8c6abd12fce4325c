// The reports as they were computed before the sale figures existed: every answer read from the stored
// documents on each request. Kept as the reference the figure-based reports must agree with.
#pragma once
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/products/catalogue.hpp"
#include "features/reports/period.hpp"
#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::test::reference {

using nlohmann::json;
using reports::amountAt;
using reports::cents;
using reports::Period;
using reports::trend;
using resources::Owner;

// Upper bound on the recentSales list that productDetail returns; a product with fewer sold lines
// returns them all.
constexpr size_t kRecentSales = 10;

// One kind of document that counts as an invoice. Every select must take the same four parameters
// (business, branch, from, to) and return the same eleven columns in the same order, because
// loadInvoices reads them by position.
struct InvoiceFamily {
  std::string type, label, select;
};

// A row of either family in one common shape. Period filters, ordering and day buckets all use
// createdAt; placedAt is only passed through to the sales rows for display.
struct Invoice {
  std::string type, id, orderNumber, customerName, status, paymentMethod, placedAt, createdAt;
  double total = 0, paid = 0, balance = 0, tax = 0;
  // The two statuses named here are the same two that the SQL in loadSoldLines and taxSummary
  // excludes, so order totals, line costs and tax names cover the same orders. Change one and the
  // others must follow. Refund rows carry the fixed status 'Refunded' and so are never kept.
  bool kept() const { return status != "Refunded" && status != "Cancelled"; }
};

// One line of a sold order, joined with the order's own fields. Amounts stay unrounded here; the
// reports round only after summing.
struct SoldLine {
  std::string createdAt, orderNumber, customerName, productId, name;
  double quantity = 0, unitPrice = 0, lineTotal = 0;
  // The line total less any tax already contained in it, so it can be compared with cost.
  double revenue = 0;
  // Cost of a single unit; callers multiply it by quantity to get the cost of goods.
  double unitCost = 0;
};

// List order matters twice: it decides which family comes first when timestamps tie, and it is the
// order of the type breakdown in sales. A refund's amount fills both the total and the paid
// column, with balance and tax fixed at 0. TOTAL gives 0.0 rather than NULL when an order has no
// taxes, and the CASE leaves non-numeric amounts out of the sum.
inline const std::vector<InvoiceFamily>& invoiceFamilies() {
  // An order's taxAmount holds only the taxes added on top; an invoice's tax is every tax of the order.
  static const std::vector<InvoiceFamily> list = {
      {"sale", "Sales Invoices",
       "SELECT id, json_extract(data, '$.orderNumber'), COALESCE(json_extract(data, '$.customer.name'), 'Walk-in'), "
       "json_extract(data, '$.status'), json_extract(data, '$.paymentMethod'), json_extract(data, '$.totalAmount'), "
       "json_extract(data, '$.amountPaid'), json_extract(data, '$.balanceDue'), "
       "(SELECT TOTAL(CASE WHEN json_type(t.value, '$.amount') IN ('integer', 'real') "
       "THEN json_extract(t.value, '$.amount') END) FROM json_each(data, '$.taxes') t WHERE t.type = 'object'), "
       "COALESCE(json_extract(data, '$.placedAt'), created_at), created_at "
       "FROM records WHERE collection = 'orders' AND business_id = ? AND branch_id = ? AND created_at >= ? "
       "AND created_at < ? ORDER BY created_at DESC, rowid"},
      {"refund", "Refunds",
       "SELECT id, json_extract(data, '$.orderNumber'), COALESCE(json_extract(data, '$.customerName'), 'Walk-in'), "
       "'Refunded', NULL, json_extract(data, '$.amount'), json_extract(data, '$.amount'), 0, 0, "
       "COALESCE(json_extract(data, '$.refundedAt'), created_at), created_at "
       "FROM records WHERE collection = 'order_refunds' AND business_id = ? AND branch_id = ? AND created_at >= ? "
       "AND created_at < ? ORDER BY created_at DESC, rowid"},
  };
  return list;
}

// Returns sales and refunds of one branch in a single newest-first list. The range is half-open: a
// document created exactly at from is in, one created exactly at to is out, so adjoining periods
// never count it twice. No status is filtered here, so callers must drop cancelled or refunded
// orders themselves.
inline std::vector<Invoice> loadInvoices(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                  const std::string& to) {
  std::vector<Invoice> out;
  for (const auto& family : invoiceFamilies()) {
    // Marks where this family's rows begin. The merge below needs both sides already sorted:
    // everything before start was merged in earlier passes, and everything after it comes sorted
    // from the query. On the first pass the left side is empty.
    const size_t start = out.size();
    auto s = db.query(family.select, owner.businessId, owner.branchId, from, to);
    while (s.step()) {
      Invoice v;
      v.type = family.type;
      v.id = s.text(0);
      v.orderNumber = s.text(1);
      v.customerName = s.text(2);
      v.status = s.text(3);
      // The refund query selects NULL for the method, which becomes an empty string; sales turns
      // that back into a JSON null.
      v.paymentMethod = s.isNull(4) ? std::string() : s.text(4);
      v.total = cents(amountAt(s, 5));
      v.paid = cents(amountAt(s, 6));
      v.balance = cents(amountAt(s, 7));
      v.tax = cents(amountAt(s, 8));
      v.placedAt = s.text(9);
      v.createdAt = s.text(10);
      out.push_back(std::move(v));
    }
    // Each family arrives newest first from the time index; merging keeps earlier families first on ties.
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                       [](const Invoice& a, const Invoice& b) { return a.createdAt > b.createdAt; });
  }
  return out;
}

// Expands each order in the half-open period into its line objects, leaving out refunded and
// cancelled orders. Without productId the rows come in no promised order, so callers must not
// depend on it; with productId they run oldest first, which productDetail needs.
inline std::vector<SoldLine> loadSoldLines(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                    const std::string& to, const std::optional<std::string>& productId = {}) {
  // The LEFT JOIN keeps lines whose product no longer exists, so their sales still count. COALESCE
  // on the status keeps orders without one: NULL NOT IN (...) is NULL and would silently drop
  // them.
  std::string sql =
      "SELECT r.created_at, json_extract(r.data, '$.orderNumber'), "
      "COALESCE(json_extract(r.data, '$.customer.name'), 'Walk-in'), json_extract(l.value, '$.productId'), "
      "COALESCE(json_extract(l.value, '$.product.name'), ''), json_extract(l.value, '$.quantity'), "
      "json_extract(l.value, '$.unitPrice'), json_extract(l.value, '$.lineTotal'), json_extract(l.value, '$.tax.type'), "
      "json_extract(l.value, '$.tax.amount'), json_extract(l.value, '$.unitCost'), json_extract(p.data, '$.cost') "
      "FROM records r JOIN json_each(r.data, '$.lines') l "
      "LEFT JOIN products p ON p.id = json_extract(l.value, '$.productId') AND p.business_id = r.business_id "
      "WHERE r.collection = 'orders' AND r.business_id = ? AND r.branch_id = ? AND r.created_at >= ? "
      "AND r.created_at < ? AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled') "
      "AND l.type = 'object'";
  // Only one product's lines are read in order (its latest sales); totals need no sort.
  if (productId) sql += " AND json_extract(l.value, '$.productId') = ? ORDER BY r.created_at, r.seq, l.id";
  auto s = db.prepare(sql);
  s.bindAll(owner.businessId, owner.branchId, from, to);
  // The optional product condition is appended after the four fixed placeholders, so its parameter
  // is number 5. A new placeholder placed earlier in the SQL would shift this index.
  if (productId) s.bind(5, *productId);
  std::vector<SoldLine> out;
  while (s.step()) {
    SoldLine line;
    line.createdAt = s.text(0);
    line.orderNumber = s.text(1);
    line.customerName = s.text(2);
    line.productId = s.text(3);
    line.name = s.text(4);
    line.quantity = amountAt(s, 5);
    line.unitPrice = amountAt(s, 6);
    line.lineTotal = amountAt(s, 7);
    // Only a tax of type "included" is part of the line total and has to come off. With a line
    // total of 110 and a tax of 10, revenue is 100 when the tax is included and 110 for any other
    // type or none.
    const bool included = !s.isNull(8) && s.text(8) == "included";
    line.revenue = line.lineTotal - (included ? amountAt(s, 9) : 0);
    // The cost stored on the line wins, so later changes to the product's cost do not alter it.
    // The product's current cost is used only when the line has none.
    line.unitCost = s.isNull(10) ? amountAt(s, 11) : amountAt(s, 10);
    out.push_back(std::move(line));
  }
  return out;
}

// std::round takes halves away from zero, so 12.25 becomes 12.3 and -12.25 becomes -12.3.
inline double oneDecimal(double v) { return std::round(v * 10) / 10; }

// Profit as a percentage of net, to one decimal: 25 on 80 is 31.25 and gives 31.3. A net of
// practically zero gives 0 instead of a division that would put infinity or NaN in the report.
inline double marginOf(double profit, double net) { return std::fabs(net) < 1e-9 ? 0 : oneDecimal(profit / net * 100); }

// ------------------------------------------------------------------------------------------- sales

struct SalesFigures {
  double gross = 0, refunded = 0, paid = 0, outstanding = 0;
};

// Orders marked Refunded still add to gross and paid, because their refund documents are summed
// separately and subtracted later. An order of 100 with a refund of 100 gives gross 100, refunded
// 100 and net 0; leaving the order out would give -100.
inline SalesFigures salesFigures(const std::vector<Invoice>& invoices) {
  SalesFigures f;
  for (const auto& inv : invoices) {
    // Must come before the sums below: refund rows carry their amount as total and paid as well,
    // and would otherwise be added to gross.
    if (inv.type == "refund") {
      f.refunded += std::fabs(inv.total);
      continue;
    }
    if (inv.status == "Cancelled") continue;
    f.gross += inv.total;
    f.paid += inv.paid;
    // An overpaid order counts as zero instead of reducing what others owe: balances of 30 and -10
    // give 30 outstanding, not 20.
    if (inv.kept()) f.outstanding += std::max(0.0, inv.balance);
  }
  return f;
}

inline json sales(store::Connection& db, const Owner& owner, const Period& period) {
  const auto invoices = loadInvoices(db, owner, period.from, period.to);
  const SalesFigures now = salesFigures(invoices);
  // Stays all zeros when the period has no predecessor, so the trends then compare against 0.
  SalesFigures before;
  if (period.hasPrevious()) before = salesFigures(loadInvoices(db, owner, period.prevFrom, period.prevTo));

  json rows = json::array();
  std::map<std::string, std::pair<int64_t, double>> byType;
  std::vector<std::string> methodOrder;
  std::map<std::string, double> byMethod;
  std::vector<std::string> statusOrder;
  std::map<std::string, int64_t> byStatus;
  // Every invoice gets a row, cancelled ones included, and totalInvoices counts them all. The
  // breakdowns below use fewer: cancelled documents are skipped everywhere, and refunds appear
  // only in the type breakdown.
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
      // The key must be looked up before the += below, since operator[] creates it; in the other
      // order no method would ever be listed.
      if (!byMethod.count(inv.paymentMethod)) methodOrder.push_back(inv.paymentMethod);
      // Sums what was paid, not the order total, so a part-paid order of 100 with 40 received adds
      // 40 to its method.
      byMethod[inv.paymentMethod] += inv.paid;
    }
    if (!byStatus.count(inv.status)) statusOrder.push_back(inv.status);
    ++byStatus[inv.status];
  }
  json typeBreakdown = json::array();
  // Walking the family list instead of the map gives a fixed order, sales before refunds. A type
  // without counted documents is left out rather than shown as zero.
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

  return json({{"invoices", std::move(rows)},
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

// Returns JSON null when the product is not found for this owner. Otherwise one pass over its sold
// lines feeds the totals and the daily sums, and the same list read backwards gives the latest
// sales.
inline json productDetail(store::Connection& db, const Owner& owner, const Period& period, const std::string& id) {
  auto product = products::findProduct(db, owner, id);
  if (!product) return nullptr;
  // Missing keys come out as null, whereas number below turns anything missing or non-numeric into
  // 0.
  auto field = [&](const char* key) -> json {
    auto it = product->find(key);
    return it == product->end() ? json(nullptr) : *it;
  };
  auto number = [&](const char* key) {
    json v = field(key);
    return v.is_number() ? v.get<double>() : 0.0;
  };
  json category = field("category");
  // The name in categoryRef is used only when category itself is missing, not a string or empty.
  if ((!category.is_string() || category.get<std::string>().empty()) && product->contains("categoryRef")) {
    category = (*product)["categoryRef"].value("name", "");
  }

  double units = 0, revenue = 0, cogs = 0;
  std::vector<std::string> dayOrder;
  std::map<std::string, std::pair<double, double>> byDay;
  const auto lines = loadSoldLines(db, owner, period.from, period.to, id);
  for (const auto& l : lines) {
    units += l.quantity;
    revenue += l.revenue;
    cogs += l.quantity * l.unitCost;
    const std::string date = period.localDate(l.createdAt);
    // Lines arrive oldest first because a product id was given, so first-seen order is also date
    // order. Days without a sale do not appear, unlike in the daily series of finance and summary.
    if (!byDay.count(date)) dayOrder.push_back(date);
    byDay[date].first += l.revenue;
    byDay[date].second += l.quantity;
  }
  json salesByDay = json::array();
  for (const auto& d : dayOrder) {
    salesByDay.push_back({{"date", d}, {"revenue", cents(byDay[d].first)}, {"unitsSold", byDay[d].second}});
  }
  json recent = json::array();
  // Walks from the end so the newest line comes first. An order holding the product on two lines
  // takes up two of the ten places.
  for (auto it = lines.rbegin(); it != lines.rend() && recent.size() < kRecentSales; ++it) {
    recent.push_back({{"orderNumber", it->orderNumber},
                      {"customerName", it->customerName},
                      {"quantity", it->quantity},
                      {"unitPrice", it->unitPrice},
                      {"date", it->createdAt}});
  }
  // Taken from the unrounded sums, as is the margin, so rounding of the single figures does not
  // feed into it.
  const double profit = revenue - cogs;
  return json({{"product",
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
  // Order totals contain their taxes, so these come off before cost. Gross 110, taxes 10 and cogs
  // 60 give net 100 and profit 40.
  double net() const { return gross - taxes; }
  double profit() const { return net() - cogs; }
};

// Both lists must be loaded for the same owner and period. Gross and taxes come from the invoices,
// cost from the lines; the lines need no status check because their query already left out the
// orders that kept() rejects.
inline Ledger ledgerOf(const std::vector<Invoice>& invoices, const std::vector<SoldLine>& lines) {
  Ledger l;
  for (const auto& inv : invoices) {
    if (inv.type != "sale" || !inv.kept()) continue;
    l.gross += inv.total;
    l.taxes += inv.tax;
  }
  for (const auto& line : lines) l.cogs += line.quantity * line.unitCost;
  return l;
}

// Refund documents play no part here: a refunded order drops out entirely, while sales keeps it in
// gross and subtracts the refund. The two reports can therefore show different gross revenue for
// the same period.
inline json finance(store::Connection& db, const Owner& owner, const Period& period) {
  const auto invoices = loadInvoices(db, owner, period.from, period.to);
  const auto lines = loadSoldLines(db, owner, period.from, period.to);
  const Ledger now = ledgerOf(invoices, lines);
  Ledger before;
  if (period.hasPrevious()) {
    before = ledgerOf(loadInvoices(db, owner, period.prevFrom, period.prevTo),
                      loadSoldLines(db, owner, period.prevFrom, period.prevTo));
  }

  // One slot per day of the period, filled with zeros first so that days without sales still
  // appear in revenueByDay.
  std::vector<double> byDay(period.dayCount(), 0.0);
  for (const auto& inv : invoices) {
    if (inv.type != "sale" || !inv.kept()) continue;
    // A negative index means the timestamp belongs to no day of the period; the check keeps it
    // from being used as a vector position.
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
    // Lines may hold different names for one product. Taking the greatest string makes the result
    // independent of row order, which the query does not fix: "Desk" and "Desk XL" give "Desk XL"
    // either way, and an empty name loses to any other.
    p.name = std::max(p.name, l.name);
    p.units += l.quantity;
    p.revenue += l.revenue;
    p.cogs += l.quantity * l.unitCost;
  }
  std::vector<ProductRow> ranked;
  for (auto& [id, p] : byProduct) ranked.push_back(p);
  // Compares unrounded profit, then id. Ids are unique in the map, so ties always resolve the same
  // way. The list is not cut, so every sold product is returned.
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
  // With no previous period the zero ledger gives a margin of 0 through the guard in marginOf.
  const double marginBefore = marginOf(before.profit(), before.net());
  return json({{"grossRevenue", cents(now.gross)},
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

inline json taxSummary(store::Connection& db, const Owner& owner, const Period& period) {
  double taxable = 0, collected = 0;
  for (const auto& inv : loadInvoices(db, owner, period.from, period.to)) {
    // Orders without tax are left out of taxable as well, so the effective rate describes taxed
    // orders only and untaxed sales do not dilute it.
    if (inv.type == "sale" && inv.kept() && inv.tax > 0) {
      taxable += inv.total;
      collected += inv.tax;
    }
  }
  std::vector<std::string> names;
  std::map<std::string, std::pair<std::set<std::string>, double>> byName;
  std::map<std::string, double> byMonth;
  auto s = db.query(
      "SELECT r.id, r.created_at, COALESCE(json_extract(t.value, '$.name'), ''), json_extract(t.value, '$.amount')"
      " FROM records r JOIN json_each(r.data, '$.taxes') t WHERE r.collection = 'orders' AND r.business_id = ?"
      " AND r.branch_id = ? AND r.created_at >= ? AND r.created_at < ?"
      " AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled') AND t.type = 'object'"
      " ORDER BY r.created_at, r.seq",
      owner.businessId, owner.branchId, period.from, period.to);
  while (s.step()) {
    const double amount = amountAt(s, 3);
    // Written as a negation so that NaN is skipped along with zero and negative amounts.
    if (!(amount > 0)) continue;
    const std::string name = s.text(2);
    if (!byName.count(name)) names.push_back(name);
    // A set of order ids, so count means orders and not entries: one order with two entries of the
    // same name, 3 and 2, gives count 1 and total 5.
    byName[name].first.insert(s.text(0));
    byName[name].second += amount;
    // The first seven characters of the local date are the year and month. Using the local date
    // puts a sale near midnight in the month the business saw it, and the map's key order lists
    // the months ascending.
    byMonth[period.localDate(s.text(1)).substr(0, 7)] += amount;
  }
  json taxes = json::array();
  for (const auto& n : names) {
    taxes.push_back({{"name", n}, {"count", byName[n].first.size()}, {"total", cents(byName[n].second)}});
  }
  json months = json::array();
  for (const auto& [m, total] : byMonth) months.push_back({{"month", m}, {"total", cents(total)}});
  // The rate is a percentage to two decimals: 7.5 collected on 107.5 is 0.069767, which rounds to
  // 698 after scaling and gives 6.98. Without taxed orders it is 0, avoiding a division by zero.
  return json({{"totalTaxCollected", cents(collected)},
                   {"taxableRevenue", cents(taxable)},
                   {"effectiveRate", taxable > 0 ? std::round(collected / taxable * 10000) / 100 : 0.0},
                   {"byTaxName", std::move(taxes)},
                   {"byMonth", std::move(months)},
                   {"period", period.key}});
}

// Counts and sums kept orders only. Ticket advances are reported on their own and are not part of
// totalRevenue or revenueByDay.
inline json summary(store::Connection& db, const Owner& owner, const Period& period) {
  constexpr size_t kTopProducts = 5;
  constexpr const char* kTicketsCollection = "tickets";

  double totalRevenue = 0;
  int64_t totalOrders = 0;
  std::vector<double> byDay(period.dayCount(), 0.0);
  for (const auto& inv : loadInvoices(db, owner, period.from, period.to)) {
    if (inv.type != "sale" || !inv.kept()) continue;
    ++totalOrders;
    totalRevenue += inv.total;
    if (int d = period.dayIndex(inv.createdAt); d >= 0) byDay[d] += inv.total;
  }

  double ticketRevenue = 0;
  {
    // COALESCE keeps tickets that have no status; comparing NULL with <> would otherwise exclude
    // them.
    auto s = db.query(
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
  for (const auto& line : loadSoldLines(db, owner, period.from, period.to)) {
    Sold& p = sold[line.productId];
    p.id = line.productId;
    p.name = std::max(p.name, line.name);
    p.qty += line.quantity;
    // Uses the full line total, including any contained tax, whereas finance ranks on revenue with
    // that tax removed. A product's revenue can differ between the two reports.
    p.revenue += line.lineTotal;
  }
  std::vector<Sold> ranked;
  for (auto& [id, p] : sold) ranked.push_back(p);
  // Quantity decides first, then unrounded revenue, then id, so the cut to five below picks the
  // same products every time.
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

  return json({{"totalRevenue", cents(totalRevenue)},
                   {"ticketRevenue", cents(ticketRevenue)},
                   {"totalOrders", totalOrders},
                   {"revenueByDay", std::move(revenueByDay)},
                   {"topProducts", std::move(top)}});
}

}  // namespace tolvaro::test::reference
