/*
 * Reads the stored sale figures for the reports and can rebuild them from their sources. Two kinds
 * of table are queried: day tables, bounded by local date texts with both ends included, and row
 * tables, bounded by created_at from the start up to but not including the end. daysOf and
 * previousDaysOf make the date ranges that the day loaders take, and an empty toDay stands for no
 * range at all. Apart from invoiceListJson, which writes JSON text directly, the readers return
 * plain sums and rows and leave rounding to the caller.
 */
#include "features/reports/sales_data.hpp"

#include <algorithm>
#include <cmath>

#include "features/reports/zone.hpp"
#include "http/api.hpp"

namespace tolvaro::reports {

// Built once and kept for the life of the program, so the reference stays valid. The type names
// must match those stored in the figures; the invoice list's query names the same two, so a new
// family has to be added there as well.
const std::vector<InvoiceFamily>& invoiceFamilies() {
  static const std::vector<InvoiceFamily> list = {{"sale", "Sales Invoices"}, {"refund", "Refunds"}};
  return list;
}

// A period with days equal to 0 has no first day and gets an empty fromDay. Empty text sorts
// before every date, so day >= '' lets all earlier days through.
DayRange daysOf(const Period& p) { return {p.days ? dayText(p.firstDay) : std::string(), dayText(p.lastDay)}; }

DayRange previousDaysOf(const Period& p) {
  if (!p.hasPrevious()) return {};
  // The same number of days, ending the day before the period starts: with firstDay 100 and 7 days
  // it runs from 93 to 99.
  return {dayText(p.firstDay - p.days), dayText(p.firstDay - 1)};
}

std::vector<DayGroup> loadDayGroups(store::Connection& db, const resources::Owner& owner, const DayRange& days) {
  std::vector<DayGroup> out;
  // Only an empty toDay means there is nothing to load. An empty fromDay is a valid range without
  // a start.
  if (days.toDay.empty()) return out;
  auto s = db.query(
      "SELECT day, type, status, payment_method, newest_key, n, total, abs_total, paid, balance_due, tax, taxed_total, "
      "taxed_tax FROM sale_days WHERE business_id = ? AND branch_id = ? AND day >= ? AND day <= ? ORDER BY day",
      owner.businessId, owner.branchId, days.fromDay, days.toDay);
  while (s.step()) {
    DayGroup g;
    // Columns are read by position, so these numbers must follow the order of the SELECT.
    g.day = s.text(0);
    g.type = s.text(1);
    g.status = s.text(2);
    g.method = s.text(3);
    g.newestKey = s.text(4);
    g.count = s.i64(5);
    g.total = s.dbl(6);
    g.absTotal = s.dbl(7);
    g.paid = s.dbl(8);
    g.balanceDue = s.dbl(9);
    g.tax = s.dbl(10);
    g.taxedTotal = s.dbl(11);
    g.taxedTax = s.dbl(12);
    out.push_back(std::move(g));
  }
  return out;
}

// Sums the product day rows per product, or per day and product. The cost is the stored cogs plus
// the units sold without a stored cost at the product's current cost: cogs 40 and 3 such units at
// 5 give 55. The LEFT JOIN keeps sales whose product no longer exists or that never had one, and
// MAX(d.name) settles on one name when a product was sold under several.
std::vector<ProductSales> loadProductSales(store::Connection& db, const resources::Owner& owner, const DayRange& days,
                                           const std::optional<std::string>& productId, bool perDay) {
  std::vector<ProductSales> out;
  if (days.toDay.empty()) return out;
  // Without perDay the first column is an empty text, so the column positions read below are the
  // same in both forms.
  std::string sql = std::string("SELECT ") + (perDay ? "d.day" : "''") +
                    ", d.product_id, MAX(d.name), TOTAL(d.units), TOTAL(d.line_total), TOTAL(d.revenue), "
                    "TOTAL(d.cogs + d.uncosted_units * tolvaro_amount(json_extract(p.data, '$.cost'))) "
                    "FROM sale_product_days d LEFT JOIN products p ON p.id = d.product_id AND p.business_id = d.business_id "
                    "WHERE d.business_id = ? AND d.branch_id = ? AND d.day >= ? AND d.day <= ?";
  // This condition has to come before GROUP BY, and its placeholder is the fifth, after the four
  // set by bindAll. That is why productId is bound at 5.
  if (productId) sql += " AND d.product_id = ?";
  sql += perDay ? " GROUP BY d.day, d.product_id ORDER BY d.day" : " GROUP BY d.product_id";
  auto s = db.prepare(sql);
  s.bindAll(owner.businessId, owner.branchId, days.fromDay, days.toDay);
  if (productId) s.bind(5, *productId);
  while (s.step()) {
    ProductSales p;
    p.day = s.text(0);
    p.productId = s.text(1);
    p.name = s.text(2);
    p.units = s.dbl(3);
    p.lineTotal = s.dbl(4);
    p.revenue = s.dbl(5);
    p.cogs = s.dbl(6);
    out.push_back(std::move(p));
  }
  return out;
}

// Takes the list by value, so the caller's own copy keeps its order. Lines without a product are
// dropped, then units decide, then lineTotal, and last the id, so equal sellers always come out in
// the same order.
std::vector<ProductSales> rankedProducts(std::vector<ProductSales> sales) {
  std::erase_if(sales, [](const ProductSales& p) { return p.productId.empty(); });
  std::sort(sales.begin(), sales.end(), [](const ProductSales& a, const ProductSales& b) {
    if (a.units != b.units) return a.units > b.units;
    if (a.lineTotal != b.lineTotal) return a.lineTotal > b.lineTotal;
    return a.productId < b.productId;
  });
  return sales;
}

std::vector<TaxDay> loadTaxDays(store::Connection& db, const resources::Owner& owner, const DayRange& days) {
  std::vector<TaxDay> out;
  // No early return is needed for an empty range, because no date text is <= ''.
  auto s = db.query(
      "SELECT day, name, first_key, orders, amount FROM sale_tax_days WHERE business_id = ? AND branch_id = ? "
      "AND day >= ? AND day <= ? ORDER BY day",
      owner.businessId, owner.branchId, days.fromDay, days.toDay);
  while (s.step()) {
    out.push_back({s.text(0), s.text(1), s.text(2), s.i64(3), s.dbl(4)});
  }
  return out;
}

std::vector<SoldLine> latestSoldLines(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                      const std::string& to, const std::string& productId, size_t limit) {
  std::vector<SoldLine> out;
  // Only lines of kept sales, newest first. seq and idx settle lines with the same created_at, so
  // the limit cuts at the same place each time.
  auto s = db.query(
      "SELECT created_at, order_number, customer_name, quantity, unit_price FROM sale_figure_lines "
      "WHERE business_id = ? AND branch_id = ? AND product_id = ? AND kept = 1 AND created_at >= ? AND created_at < ? "
      "ORDER BY created_at DESC, seq DESC, idx DESC LIMIT ?",
      owner.businessId, owner.branchId, productId, from, to, static_cast<int64_t>(limit));
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.dbl(3), s.dbl(4)});
  return out;
}

namespace {

// JSON text of a string as the answers' own writer gives it.
void appendString(std::string& out, const std::string& v) {
  // Most values are printable ASCII without quotes or backslashes and can be copied between quotes
  // as they are. Anything else, such as an accented letter or a control character, goes through
  // dumpJson, which handles the escaping.
  bool plain = true;
  for (unsigned char ch : v) {
    if (ch < 0x20 || ch >= 0x7f || ch == '"' || ch == '\\') {
      plain = false;
      break;
    }
  }
  if (!plain) {
    out += http::dumpJson(v);
    return;
  }
  out += '"';
  out += v;
  out += '"';
}

// JSON text of a number as the answers' own writer gives it (whole ones with ".0", fixed up to 1e15).
void appendNumber(std::string& out, double v) { out += nlohmann::json(v).dump(); }

}  // namespace

std::string invoiceListJson(store::Connection& db, const resources::Owner& owner, const std::string& from,
                            const std::string& to, int64_t& count) {
  // Cancelled records are included, as there is no test on status. The comparison type = 'refund'
  // is 0 or 1, so at the same created_at a sale comes before a refund.
  auto s = db.query(
      "SELECT id, order_number, customer_name, type, status, payment_method, total, paid, tax, placed_at "
      "FROM sale_figures WHERE business_id = ? AND branch_id = ? AND created_at >= ? AND created_at < ? "
      "AND type IN ('sale', 'refund') ORDER BY created_at DESC, type = 'refund', seq",
      owner.businessId, owner.branchId, from, to);
  std::string out = "[";
  count = 0;
  while (s.step()) {
    // The count is tested before it is raised, so the first row gets no comma and each later one
    // does. The same counter gives the caller the number of rows.
    if (count++) out += ',';
    // Keys in the order the answers' writer sorts them.
    out += "{\"amountPaid\":";
    // Column numbers follow the SELECT, not the order of the keys, so paid is column 7 although it
    // is written first. A new field has to go in at its alphabetical place.
    appendNumber(out, s.dbl(7));
    out += ",\"customerName\":";
    appendString(out, s.text(2));
    out += ",\"id\":";
    appendString(out, s.text(0));
    out += ",\"orderNumber\":";
    appendString(out, s.text(1));
    out += ",\"paymentMethod\":";
    const std::string method = s.text(5);
    // A record without a payment method is written as null, not as an empty text.
    if (method.empty()) out += "null";
    else appendString(out, method);
    out += ",\"placedAt\":";
    appendString(out, s.text(9));
    out += ",\"status\":";
    appendString(out, s.text(4));
    out += ",\"taxAmount\":";
    appendNumber(out, s.dbl(8));
    out += ",\"totalAmount\":";
    appendNumber(out, s.dbl(6));
    out += ",\"type\":";
    appendString(out, s.text(3));
    out += '}';
  }
  out += ']';
  return out;
}

double keptSalesTotal(store::Connection& db, const resources::Owner& owner, const std::string& from, const std::string& to) {
  // TOTAL gives 0.0 when no row matches, so a span without sales returns 0.
  auto s = db.query(
      "SELECT TOTAL(total) FROM sale_figures WHERE business_id = ? AND branch_id = ? AND created_at >= ? AND created_at < ? "
      "AND kept = 1",
      owner.businessId, owner.branchId, from, to);
  return s.step() ? s.dbl(0) : 0;
}

std::vector<CategorySales> loadCategorySales(store::Connection& db, const resources::Owner& owner, const DayRange& days) {
  std::vector<CategorySales> out;
  if (days.toDay.empty()) return out;
  // Sales are grouped by the category the product has now. GROUP BY 1 uses the COALESCE result, so
  // products without a category, deleted ones and lines without a product all fall under the empty
  // name.
  auto s = db.query(
      "SELECT COALESCE(p.category_name, ''), TOTAL(d.line_total) FROM sale_product_days d "
      "LEFT JOIN products p ON p.id = d.product_id AND p.business_id = d.business_id "
      "WHERE d.business_id = ? AND d.branch_id = ? AND d.day >= ? AND d.day <= ? GROUP BY 1",
      owner.businessId, owner.branchId, days.fromDay, days.toDay);
  while (s.step()) out.push_back({s.text(0), s.dbl(1)});
  return out;
}

// Counts and sums kept sales for several branches in one query. A branch with no kept sale in the
// span is absent from the map, so callers must treat a missing id as zero.
std::map<std::string, BranchSales> keptSalesByBranch(store::Connection& db, const std::string& businessId,
                                                     const std::vector<std::string>& branchIds,
                                                     const std::string& from, const std::string& to) {
  std::map<std::string, BranchSales> out;
  if (branchIds.empty()) return out;
  std::string marks;
  // One placeholder per branch, so three ids give "?, ?, ?". The ids themselves are bound, never
  // written into the SQL.
  for (size_t i = 0; i < branchIds.size(); ++i) marks += i ? ", ?" : "?";
  // INDEXED BY makes SQLite refuse the statement if sale_figures_time is missing or can't be used,
  // so renaming or dropping that index breaks this query.
  auto s = db.prepare(
      "SELECT branch_id, COUNT(*), TOTAL(total) FROM sale_figures INDEXED BY sale_figures_time "
      "WHERE business_id = ? AND branch_id IN (" + marks + ") AND created_at >= ? AND created_at < ? AND kept = 1 "
      "GROUP BY branch_id");
  // Values are bound in the order their marks appear: the business, the branches, then the two
  // bounds. With three branches, from is number 5 and to is number 6.
  int i = 1;
  s.bind(i++, businessId);
  for (const auto& id : branchIds) s.bind(i++, id);
  s.bind(i++, from);
  s.bind(i++, to);
  while (s.step()) out[s.text(0)] = {s.i64(1), s.dbl(2)};
  return out;
}

void keepZoneOffsets(store::Connection& db) {
  // Starts from the built-in zones and adds those found in business settings. A zone may appear
  // twice, which the check in the loop below takes care of.
  std::vector<std::string> zones = kBusinessTimeZones;
  {
    auto s = db.query("SELECT DISTINCT json_extract(data, '$.timezone') FROM records WHERE collection = 'businessSettings' "
                      "AND json_type(data, '$.timezone') = 'text'");
    while (s.step()) zones.push_back(s.text(0));
  }
  constexpr int64_t kFromS = -62'135'596'800;  // 0001-01-01
  constexpr int64_t kToS = 4'102'444'800;      // 2100-01-01
  // All zones are written in one transaction. A zone stored only in part would pass the check
  // below as complete and never be finished.
  store::Transaction tx(db);
  for (const auto& zone : zones) {
    // Skips a zone that already has rows, including one inserted earlier in this loop, so the
    // function can be run again without duplicates.
    if (db.query("SELECT 1 FROM zone_offsets WHERE zone = ?", zone).step()) continue;
    for (const auto& [from, offset] : TimeZone::load(zone)->offsetChanges(kFromS, kToS)) {
      db.query("INSERT INTO zone_offsets(zone, from_s, offset_s) VALUES (?, ?, ?)", zone, from, offset).run();
    }
  }
  tx.commit();
}

// Clears the figures and fills them again from their sources, and the order of the statements
// matters. The refresh rows, one per branch and day, are drawn from sale_figures, so that table
// has to be filled first, along with its lines and taxes. They are marked ready only once all are
// in, and removed last. SELECT * copies by position, so each source must list its columns in the
// order of its table.
void rebuildSaleFigures(store::Connection& db) {
  db.exec(
      "DELETE FROM sale_days; DELETE FROM sale_tax_days; DELETE FROM sale_product_days; DELETE FROM sale_figure_lines; "
      "DELETE FROM sale_figure_taxes; DELETE FROM sale_figures; DELETE FROM sale_figure_refresh;"
      "INSERT INTO sale_figures SELECT * FROM sale_figure_source;"
      "INSERT INTO sale_figure_lines SELECT * FROM sale_line_source;"
      "INSERT INTO sale_figure_taxes SELECT * FROM sale_tax_source;"
      "INSERT INTO sale_figure_refresh(business_id, branch_id, day) SELECT DISTINCT business_id, branch_id, day "
      "FROM sale_figures;"
      "UPDATE sale_figure_refresh SET ready = 1;"
      "DELETE FROM sale_figure_refresh;");
}

}  // namespace tolvaro::reports
