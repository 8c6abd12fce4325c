/*
 * Turns a business's stored project entries into US dollar totals for a given list of projects.
 * readPeriod makes the bounds from query text; projectTotals then sets up a zeroed record per
 * project, adds the fetched rows by kind to their project's sums, and combines those sums at the
 * end. Which entry sum becomes income depends on the category's entry table, so the sums are
 * gathered separately first. A Rates object lives for one call and keeps the rates already found.
 */
#include "features/projects/totals.hpp"

#include "features/finance/finance.hpp"
#include "features/projects/projects.hpp"

namespace tolvaro::projects {

namespace {

using nlohmann::json;

// Units per US dollar of each currency met, looked up once per list.
struct Rates {
  std::string businessCurrency;
  std::map<std::string, double> seen;
  // The cache key is the code after the fallback, so entries without a currency share the business
  // currency's rate.
  double of(const std::string& code) {
    const std::string& c = code.empty() ? businessCurrency : code;
    auto it = seen.find(c);
    if (it == seen.end()) it = seen.emplace(c, rateOf(c, businessCurrency)).first;
    return it->second;
  }
};

// SQL NULL, as from a missing key, stays none instead of becoming 0, so callers can tell an entry
// without an amount from one of 0.
std::optional<double> numberColumn(const store::Stmt& s, int col) {
  if (s.isNull(col)) return std::nullopt;
  return s.dbl(col);
}

}  // namespace

// A start after the end passes here; projectTotals answers it with zeros.
Period readPeriod(const std::string& startDate, const std::string& endDate) {
  Period p;
  if (!startDate.empty()) p.startDate = finance::readDate(startDate, "startDate");
  if (!endDate.empty()) p.endDate = finance::readDate(endDate, "endDate");
  return p;
}

std::map<std::string, Totals> projectTotals(store::Connection& db, const std::string& businessId,
                                            const std::vector<ProjectRow>& projects,
                                            const Period& period, bool milestones) {
  struct Sums {
    const Category* category = nullptr;
    bool milestoneProject = false;
    double sales = 0, calls = 0, categoryEntries = 0, collected = 0, expenses = 0, lineCost = 0;
  };
  std::map<std::string, Totals> out;
  std::map<std::string, Sums> sums;
  for (const auto& row : projects) {
    // Indexing creates the entry, so a project without entries, or the early return below, still
    // yields zeros.
    out[row.id];
    Sums& s = sums[row.id];
    s.category = findCategory(row.doc.value("category", "ecommerce"));
    // The pointer is read without a check after the rows are summed, so the categories must keep
    // "ecommerce".
    if (!s.category) s.category = findCategory("ecommerce");
    s.milestoneProject = row.doc.value("isMilestone", false);
  }
  // Dates compare as text because "YYYY-MM-DD" sorts in calendar order.
  if (!period.startDate.empty() && !period.endDate.empty() && period.startDate > period.endDate) return out;

  Rates rates{finance::businessCurrency(db, businessId), {}};
  // Dated entries in the period and every milestone, in one pass over the business's entries.
  auto s = db.query(
      "SELECT project_id, kind, json_extract(doc, '$.amount'), json_extract(doc, '$.amountInUSD'), "
      "json_extract(doc, '$.currency'), json_extract(doc, '$.quantity'), json_extract(doc, '$.itemCost'), "
      "json_extract(doc, '$.itemCostType'), json_extract(doc, '$.taxAmount'), json_extract(doc, '$.taxAmountType'), "
      "json_extract(doc, '$.status') FROM ("
      "  SELECT project_id, kind, doc, substr(COALESCE(json_extract(doc, '$.incomeDate'), "
      "    json_extract(doc, '$.entryDate'), json_extract(doc, '$.expenseDate')), 1, 10) AS day "
      "  FROM project_entries WHERE business_id = ?) "
      "WHERE kind = ? OR (day >= ? AND (? = '' OR day <= ?))",
      businessId, kindName(EntryKind::Milestone), period.startDate, period.endDate, period.endDate);
  // An entry with none of the three dates has a NULL day, which fails the comparison, so it is
  // fetched only if it is a milestone.
  while (s.step()) {
    auto it = sums.find(s.text(0));
    // The query selects by business, so it also brings rows of projects that were not asked for.
    if (it == sums.end()) continue;
    Sums& p = it->second;
    const std::string kind = s.text(1);
    const std::optional<double> amount = numberColumn(s, 2);
    const EntryAmount money{numberColumn(s, 3), amount.value_or(0), s.isNull(4) ? "" : s.text(4)};
    const double rate = rates.of(money.currency);
    if (kind == kindName(EntryKind::Income)) {
      p.sales += usdOf(money, rate);
      const LineCost line{numberColumn(s, 5), numberColumn(s, 6), s.isNull(7) ? "" : s.text(7), numberColumn(s, 8),
                          s.isNull(9) ? "" : s.text(9)};
      // The rate is units per dollar: a line cost of 200 at 4 per dollar adds 50. A rate of 0 or
      // below leaves the cost undivided.
      p.lineCost += rate > 0 ? lineCostTotal(line) / rate : lineCostTotal(line);
    } else if (kind == kindName(EntryKind::Expense)) {
      p.expenses += usdOf(money, rate);
    } else if (kind == kindName(EntryKind::CallCenter)) {
      if (amount) p.calls += usdOf(money, rate);
    } else if (kind == kindName(EntryKind::CategoryEntry)) {
      p.categoryEntries += usdOf(money, rate);
    } else if (kind == kindName(EntryKind::Milestone)) {
      if (p.milestoneProject && amount && milestoneCollected(s.isNull(10) ? "" : s.text(10)))
        p.collected += usdOf(money, rate);
    }
  }

  for (const auto& [id, doc, createdAt, updatedAt] : projects) {
    const Sums& p = sums[id];
    const std::string_view table = p.category->entryTable;
    const double entryIncome = table == "ecommerce"     ? p.sales
                               : table == "call_center" ? p.calls
                               : table == "universal"   ? p.categoryEntries
                                                        : 0;
    Totals& t = out[id];
    t.milestoneIncome = p.collected;
    t.totalIncome = entryIncome + (milestones ? p.collected : 0) + fixedIncome(doc);
    t.totalExpense = p.expenses + p.lineCost;
    t.profit = t.totalIncome - t.totalExpense;
    // serviceCharge is a percentage: a profit of 200 at 15 gives 30, and a loss gives a negative
    // earning.
    t.companyEarning = t.profit * doc.value("serviceCharge", 0.0) / 100;
  }
  return out;
}

}  // namespace tolvaro::projects
