/*
 * Builds the project side of the reports: sales with their costs and collection, the age of unpaid
 * incomes, income and expense totals, and the tax on client invoices. projectSales and arAging
 * both read their entries through salesIncomes, which settles currency, received amount and cost
 * once per entry, so the two agree on what is still owed. The sales report adds up US dollars,
 * while the aging rows and invoice taxes are in the business's currency. Sums of sales are kept in
 * whole cents and turned back into amounts on output.
 */
#include "features/reports/projects_report.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "core/money.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/projects.hpp"
#include "features/projects/totals.hpp"
#include "features/reports/sales_data.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::reports {

namespace {

using http::Ctx;
using http::Reply;
using money::fromCents;
using money::toCents;
using nlohmann::json;

// One sales income with its amounts worked out.
struct SalesIncome {
  std::string id, projectId, projectName, marketplace, title, incomeDate, customerName, status, currency;
  double rate = 1;                        // units of its currency per US dollar today
  double amount = 0, received = 0, outstanding = 0;  // in its own currency
  int64_t salesCents = 0, receivedCents = 0, outstandingCents = 0, cogsCents = 0;  // US dollars
};

// Keeps a missing value apart from a stored 0, a difference that receivedOf and the cost and
// dollar helpers are handed on.
std::optional<double> number(const store::Stmt& s, int col) {
  if (s.isNull(col)) return std::nullopt;
  return s.dbl(col);
}
std::string textAt(const store::Stmt& s, int col) { return s.isNull(col) ? std::string() : s.text(col); }

// A receivedAmount of 0 counts as not filled in, and the status then decides: an income of 200
// with 0 received gives 0 when "Pending" or "Partially Received", and the full 200 under any other
// status, an empty one included.
double receivedOf(double amount, std::optional<double> receivedAmount, const std::string& status) {
  if (receivedAmount && *receivedAmount != 0) return *receivedAmount;
  if (status == "Pending" || status == "Partially Received") return 0;
  return amount;
}

// The business's sales incomes dated within [fromDay, toDay] ("" fromDay: from the first; "" toDay: to
// the last), oldest first, in one query.
std::vector<SalesIncome> salesIncomes(store::Connection& db, const std::string& businessId, const std::string& fromDay,
                                      const std::string& toDay) {
  const std::string currency = finance::businessCurrency(db, businessId);
  // Each currency's rate is looked up once per call, so all entries in one currency are converted
  // alike.
  std::map<std::string, double> rates;
  std::vector<SalesIncome> out;
  // Days are compared as "YYYY-MM-DD" text, where "" sorts before every date and so sets no lower
  // bound; toDay is bound twice, once for the "" test and once as the limit. An entry without an
  // incomeDate has a NULL day and drops out even when both bounds are "", as does one whose
  // project isn't found in the same business. seq settles the order within a day.
  auto s = db.query(
      "SELECT e.id, e.project_id, json_extract(p.doc, '$.name'), json_extract(p.doc, '$.marketplace'), "
      "json_extract(e.doc, '$.title'), substr(json_extract(e.doc, '$.incomeDate'), 1, 10) AS day, "
      "json_extract(e.doc, '$.customerName'), json_extract(e.doc, '$.status'), json_extract(e.doc, '$.currency'), "
      "json_extract(e.doc, '$.amount'), json_extract(e.doc, '$.amountInUSD'), json_extract(e.doc, '$.receivedAmount'), "
      "json_extract(e.doc, '$.quantity'), json_extract(e.doc, '$.itemCost'), json_extract(e.doc, '$.itemCostType'), "
      "json_extract(e.doc, '$.taxAmount'), json_extract(e.doc, '$.taxAmountType') "
      "FROM project_entries e JOIN projects p ON p.id = e.project_id AND p.business_id = e.business_id "
      "WHERE e.business_id = ? AND e.kind = ? AND day >= ? AND (? = '' OR day <= ?) ORDER BY day, e.seq",
      businessId, projects::kindName(projects::EntryKind::Income), fromDay, toDay, toDay);
  while (s.step()) {
    SalesIncome e;
    e.id = s.text(0);
    e.projectId = s.text(1);
    e.projectName = textAt(s, 2);
    e.marketplace = textAt(s, 3);
    e.title = textAt(s, 4);
    e.incomeDate = textAt(s, 5);
    e.customerName = textAt(s, 6);
    e.status = textAt(s, 7);
    e.currency = textAt(s, 8).empty() ? currency : textAt(s, 8);
    auto rate = rates.find(e.currency);
    if (rate == rates.end()) rate = rates.emplace(e.currency, projects::rateOf(e.currency, currency)).first;
    e.rate = rate->second;
    e.amount = number(s, 9).value_or(0);
    e.received = receivedOf(e.amount, number(s, 11), e.status);
    // An overpaid income owes nothing rather than a negative sum: 100 with 130 received leaves 0,
    // so it can't hide what other incomes still owe.
    e.outstanding = std::max(0.0, e.amount - e.received);
    // The rate counts units per dollar, hence the division: 100 at a rate of 4 is 25 dollars.
    // Without a positive rate the amount passes through unchanged, which also avoids dividing by
    // 0.
    auto usd = [&](double v) { return e.rate > 0 ? v / e.rate : v; };
    // Sales alone take the entry's stored amountInUSD into account; received, outstanding and cost
    // are converted at the rate above. Each is rounded to cents here, before any adding up.
    e.salesCents = toCents(projects::usdOf({number(s, 10), e.amount, e.currency}, e.rate));
    e.receivedCents = toCents(usd(e.received));
    e.outstandingCents = toCents(usd(e.outstanding));
    const projects::LineCost line{number(s, 12), number(s, 13), textAt(s, 14), number(s, 15), textAt(s, 16)};
    e.cogsCents = toCents(usd(projects::lineCostTotal(line)));
    out.push_back(std::move(e));
  }
  return out;
}

// Used for the grand total, each status and each project alike. As every entry is already in whole
// cents, the groups add up exactly to the total, with no drift from fractions.
struct SalesSums {
  int64_t count = 0, sales = 0, received = 0, outstanding = 0, cogs = 0;
  void add(const SalesIncome& e) {
    ++count;
    sales += e.salesCents;
    received += e.receivedCents;
    outstanding += e.outstandingCents;
    cogs += e.cogsCents;
  }
  int64_t profit() const { return sales - cogs; }
};

// Profit of 3000 cents on sales of 12000 gives 25. No sales gives 0, unlike the projects' roi,
// which is null when it has no cost to divide by.
double marginOfSales(int64_t profit, int64_t sales) {
  return sales == 0 ? 0 : oneDecimal(static_cast<double>(profit) / static_cast<double>(sales) * 100);
}

}  // namespace

// The branch matters just for the period, through its time zone and, for "all", its first sale;
// the incomes are those of the whole business. One pass over the entries fills the totals and
// every grouping.
Reply projectSales(Ctx& ctx) {
  const resources::Owner owner = resources::requestOwner(ctx);
  const std::string key = ctx.query("period");
  const Period period = periodFor(ctx.db, owner, key.empty() ? "30d" : key, ctx.now());
  const DayRange days = daysOf(period);
  const auto entries = salesIncomes(ctx.db, owner.businessId, days.fromDay, days.toDay);
  SalesSums now, before;
  // Without a previous period "before" stays at zero and goes unused, since the trends below are
  // then null.
  if (period.hasPrevious()) {
    const DayRange prev = previousDaysOf(period);
    for (const auto& e : salesIncomes(ctx.db, owner.businessId, prev.fromDay, prev.toDay)) before.add(e);
  }

  struct Group {
    std::string name, marketplace;
    SalesSums sums;
  };
  std::vector<std::string> statusOrder, projectOrder;
  std::map<std::string, SalesSums> byStatus;
  std::map<std::string, Group> byProject;
  std::map<std::string, int64_t> byDay;
  for (const auto& e : entries) {
    now.add(e);
    // The check must come before byStatus[...] below, which creates the key; otherwise the status
    // would never reach statusOrder and would be missing from the output. The projects follow the
    // same pattern.
    if (!byStatus.count(e.status)) statusOrder.push_back(e.status);
    byStatus[e.status].add(e);
    if (!byProject.count(e.projectId)) {
      projectOrder.push_back(e.projectId);
      byProject[e.projectId] = {e.projectName, e.marketplace, {}};
    }
    byProject[e.projectId].sums.add(e);
    byDay[e.incomeDate] += e.salesCents;
  }
  // Largest sales first; being stable, the sort leaves equal ones in the order they were first
  // met, so the output doesn't shift between calls.
  std::stable_sort(statusOrder.begin(), statusOrder.end(),
                   [&](const std::string& a, const std::string& b) { return byStatus[a].sales > byStatus[b].sales; });
  std::stable_sort(projectOrder.begin(), projectOrder.end(), [&](const std::string& a, const std::string& b) {
    return byProject[a].sums.sales > byProject[b].sums.sales;
  });

  json statuses = json::array();
  for (const auto& st : statusOrder)
    statuses.push_back({{"status", st}, {"amount", fromCents(byStatus[st].sales)}, {"count", byStatus[st].count}});
  // The map's text order is date order for "YYYY-MM-DD". Days without an income get no row, so a
  // chart has to fill the gaps itself.
  json salesByDay = json::array();
  for (const auto& [day, cents] : byDay) salesByDay.push_back({{"date", day}, {"amount", fromCents(cents)}});
  json projectsOut = json::array();
  for (const auto& id : projectOrder) {
    const Group& g = byProject[id];
    // roi is profit over cost: sales of 4200 cents with a cost of 1200 leave 3000, which gives
    // 250. It is null when cost isn't above 0.
    projectsOut.push_back({{"projectId", id},
                           {"projectName", g.name},
                           {"marketplace", g.marketplace},
                           {"count", g.sums.count},
                           {"sales", fromCents(g.sums.sales)},
                           {"received", fromCents(g.sums.received)},
                           {"outstanding", fromCents(g.sums.outstanding)},
                           {"cogs", fromCents(g.sums.cogs)},
                           {"profit", fromCents(g.sums.profit())},
                           {"roi", g.sums.cogs > 0 ? json(oneDecimal(static_cast<double>(g.sums.profit()) /
                                                                     static_cast<double>(g.sums.cogs) * 100))
                                                   : json(nullptr)}});
  }
  json invoices = json::array();
  // The entries come oldest first, so walking them backwards lists the newest first.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    invoices.push_back({{"id", it->id},
                        {"incomeDate", it->incomeDate},
                        {"title", it->title},
                        {"projectName", it->projectName},
                        {"marketplace", it->marketplace},
                        {"customerName", it->customerName},
                        {"status", it->status},
                        {"amount", fromCents(it->salesCents)},
                        {"receivedAmount", fromCents(it->receivedCents)}});
  }
  const bool previous = period.hasPrevious();
  return http::ok({{"totalEntries", now.count},
                   {"totalSales", fromCents(now.sales)},
                   {"salesTrend", previous ? trend(fromCents(now.sales), fromCents(before.sales)) : json(nullptr)},
                   {"totalReceived", fromCents(now.received)},
                   {"collectedTrend", previous ? trend(fromCents(now.received), fromCents(before.received)) : json(nullptr)},
                   {"totalOutstanding", fromCents(now.outstanding)},
                   {"totalCOGS", fromCents(now.cogs)},
                   {"totalProfit", fromCents(now.profit())},
                   {"profitMargin", marginOfSales(now.profit(), now.sales)},
                   {"byStatus", std::move(statuses)},
                   {"salesByDay", std::move(salesByDay)},
                   {"byProject", std::move(projectsOut)},
                   {"invoices", std::move(invoices)},
                   {"period", period.key}});
}

// Takes no period: every dated income of the business that still has something outstanding is
// listed, however old. Age is counted in calendar days up to today in the branch's time zone.
Reply arAging(Ctx& ctx) {
  const resources::Owner owner = resources::requestOwner(ctx);
  const std::string currency = finance::businessCurrency(ctx.db, owner.businessId);
  const double businessRate = projects::rateOf(currency, currency);
  const int64_t today = TimeZone::load(branchTimezone(ctx.db, owner))->localDay(ctx.now());
  json rows = json::array();
  for (const auto& e : salesIncomes(ctx.db, owner.businessId, "", "")) {
    // Goes through dollars: 80 at a rate of 4 is 20 dollars, or 40 in a business currency with a
    // rate of 2. Amounts already in that currency skip the conversion, and those without a
    // positive rate are kept as they are.
    auto inBusiness = [&](double v) {
      return toCents(e.currency == currency || e.rate <= 0 ? v : v / e.rate * businessRate);
    };
    const int64_t outstanding = inBusiness(e.outstanding);
    // Tested after conversion to cents, so a remainder too small to make a cent gives no row.
    if (outstanding <= 0) continue;
    int64_t daysOld = 0;
    // A date that can't be read as a full day leaves the age at 0, and a future date is held at 0
    // too, so both land in the first bucket.
    if (auto date = http::leadingDate(e.incomeDate); date && date->size() == 10) {
      const int64_t day = daysFromCivil(std::stoi(date->substr(0, 4)), std::stoi(date->substr(5, 2)),
                                        std::stoi(date->substr(8, 2)));
      daysOld = std::max<int64_t>(0, today - day);
    }
    // Upper limits belong to their bucket: 30 days is still "0-30 days", 31 is the next one, and
    // "120+ days" begins at 121.
    const char* bucket = daysOld <= 30    ? "0-30 days"
                         : daysOld <= 60  ? "31-60 days"
                         : daysOld <= 90  ? "61-90 days"
                         : daysOld <= 120 ? "91-120 days"
                                          : "120+ days";
    rows.push_back({{"id", e.id},
                    {"projectId", e.projectId},
                    {"projectName", e.projectName},
                    {"title", e.title},
                    {"incomeDate", e.incomeDate},
                    {"daysOld", daysOld},
                    {"bucket", bucket},
                    {"amount", fromCents(inBusiness(e.amount))},
                    {"receivedAmount", fromCents(inBusiness(e.received))},
                    {"outstanding", fromCents(outstanding)}});
  }
  return http::ok({{"rows", std::move(rows)}});
}

// Hands every project of the caller's business to projectTotals, whatever its creation date; the
// period goes along as a range of days. The caller's "manage_milestones" permission is passed too,
// so the call depends on who asks and not on the business alone.
ProjectLedger projectLedger(Ctx& ctx, const Period& period) {
  const std::string& businessId = ctx.user().businessId;
  std::vector<projects::ProjectRow> rows;
  auto s = ctx.db.query("SELECT id, doc, created_at, updated_at FROM projects WHERE business_id = ?", businessId);
  while (s.step()) rows.push_back({s.text(0), json::parse(s.text(1)), s.text(2), s.text(3)});
  const DayRange days = daysOf(period);
  ProjectLedger out;
  for (const auto& [id, t] :
       projects::projectTotals(ctx.db, businessId, rows, {days.fromDay, days.toDay}, ctx.user().holds("manage_milestones"))) {
    out.income += t.totalIncome;
    out.expense += t.totalExpense;
  }
  return out;
}

// Invoices without tax are skipped by the query, so taxedTotal covers the taxed ones alone and not
// all invoicing. An invoice with no currency counts as being in the business's own.
InvoiceTaxes clientInvoiceTaxes(store::Connection& db, const std::string& businessId, const Period& period) {
  const std::string currency = finance::businessCurrency(db, businessId);
  const double businessRate = projects::rateOf(currency, currency);
  const DayRange days = daysOf(period);
  InvoiceTaxes out;
  auto s = db.query(
      "SELECT COALESCE(NULLIF(currency, ''), ?), tax_cents, total_cents, created_at FROM project_client_invoices "
      "WHERE business_id = ? AND tax_cents > 0 ORDER BY seq",
      currency, businessId);
  while (s.step()) {
    // The local day depends on the period's zone, so the range is checked here and not in the
    // query. An invoice created late in the evening UTC can belong to the next local day, and even
    // to the next month in taxByMonth.
    const std::string day = period.localDate(s.text(3));
    if (day < days.fromDay || day > days.toDay) continue;
    const std::string code = s.text(0);
    const double rate = projects::rateOf(code, currency);
    // Same conversion as in arAging, but rounded to cents for each invoice before adding, so the
    // months in taxByMonth are made of the same amounts as tax.
    auto inBusiness = [&](int64_t cents) {
      const double v = fromCents(cents);
      return fromCents(toCents(code == currency || rate <= 0 ? v : v / rate * businessRate));
    };
    const double tax = inBusiness(s.i64(1));
    ++out.count;
    out.tax += tax;
    out.taxedTotal += inBusiness(s.i64(2));
    out.taxByMonth[day.substr(0, 7)] += tax;
  }
  return out;
}

}  // namespace tolvaro::reports
