// The finance dashboard, business-wide, in US dollars rounded to cents ("manage_projects", "manage_budgets"
// or "view_finance_reports"):
//   GET /admin/finance-dashboard/stats?startDate=&endDate=   (local dates, both included; none: all time)
//        project revenue and profit as the project list's totals of the same dates, company earning,
//        earnings after the "Paid" payslips whose period ends in the range, their transport deductions,
//        pending expenses (count, total and the latest few) and the approved ones dated in the range,
//        unpaid supplier bills; a block whose card needs a code the
//        caller lacks is null
//   GET /admin/finance-dashboard/salary-trend?year=          the same payslips by year and month of their
//        period end, oldest first ({included: false} without "manage_payroll")
#include <algorithm>
#include <map>

#include "core/money.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/totals.hpp"
#include "http/validate.hpp"

namespace tolvaro::finance {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Sets the order of projectStatusBreakdown and also filters it: a project with another status
// counts in the total but has no line there.
const std::vector<std::string> kProjectStatuses = {"Planning", "Active", "On Hold", "Completed", "Cancelled"};
// These limit the lists alone; the pending count and total still cover all pending expenses.
constexpr size_t kTopProjects = 5, kPendingList = 5;

double dollars(int64_t cents) { return money::fromCents(cents); }
// Rounds by going through whole cents and back, for sums that were kept as doubles. Amounts
// already held in cents use dollars instead.
double rounded(double usd) { return money::fromCents(money::toCents(usd)); }

// An empty result means no limit on that side, and the queries below test for exactly that. A
// value with anything beyond the date is refused.
std::string queryDate(Ctx& ctx, const char* key) {
  const std::string v = http::trim(ctx.query(key));
  if (v.empty()) return v;
  if (http::leadingDate(v) != v) fail(400, std::string(key) + " must be a date (YYYY-MM-DD)");
  return v;
}

// Either end may be left open, and the order is checked only when both are given. Text comparison
// works for YYYY-MM-DD, and equal dates make a range of one day.
projects::Period rangeOf(Ctx& ctx) {
  projects::Period p{queryDate(ctx, "startDate"), queryDate(ctx, "endDate")};
  if (!p.startDate.empty() && !p.endDate.empty() && p.endDate < p.startDate)
    fail(400, "endDate cannot be before startDate");
  return p;
}

// The "Paid" payslips' net pay and transport deductions in US cents, each slip converted on its own, by the
// year and month of its period end.
struct PaidMonth {
  // Whole cents, so adding up many slips brings in no floating-point drift.
  int64_t netCents = 0, transportCents = 0;
};
// The map is ordered by year and then month, which is what makes the salary trend come out oldest
// first. stats ignores the keys and adds up the values.
std::map<std::pair<int, int>, PaidMonth> paidSlips(store::Connection& db, const std::string& businessId,
                                                    const std::string& from, const std::string& to) {
  const std::string currency = businessCurrency(db, businessId);
  std::map<std::pair<int, int>, PaidMonth> out;
  // Slips without a period end are left out even when no range is given, as they belong to no
  // month. An empty bound switches its condition off, which is why each is passed twice.
  auto s = db.query(
      "SELECT substr(period_end, 1, 4), substr(period_end, 6, 2), net_pay, transport_deduction FROM payslips "
      "WHERE business_id = ? AND status = 'Paid' AND period_end IS NOT NULL "
      "AND (? = '' OR period_end >= ?) AND (? = '' OR period_end <= ?)",
      businessId, from, from, to, to);
  while (s.step()) {
    PaidMonth& m = out[{std::atoi(s.text(0).c_str()), std::atoi(s.text(1).c_str())}];
    // Rounding happens per slip, before adding: two slips of 10.004 dollars give 1000 + 1000
    // cents, so 20.00, where rounding their sum would give 20.01.
    m.netCents += money::toCents(usdOf(s.dbl(2), currency));
    m.transportCents += money::toCents(usdOf(s.dbl(3), currency));
  }
  return out;
}

std::vector<projects::ProjectRow> projectRows(store::Connection& db, const std::string& businessId) {
  std::vector<projects::ProjectRow> rows;
  // Oldest first, and stats relies on this order to settle ties among the top projects.
  auto s = db.query("SELECT id, doc, created_at, updated_at FROM projects WHERE business_id = ? ORDER BY created_at, rowid",
                    businessId);
  while (s.step()) rows.push_back({s.text(0), json::parse(s.text(1)), s.text(2), s.text(3)});
  return rows;
}

Reply stats(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const projects::Period range = rangeOf(ctx);
  const auto& user = ctx.user();
  const bool milestones = user.holds("manage_milestones");

  // Projects: the list's totals over the range, and of all time for the profit of the projects card.
  const auto rows = projectRows(ctx.db, businessId);
  const auto totals = projects::projectTotals(ctx.db, businessId, rows, range, milestones);
  // The empty period means no date limits. It feeds totalProfit alone; the other project sums
  // follow the requested range.
  const auto allTime = projects::projectTotals(ctx.db, businessId, rows, {}, milestones);
  double income = 0, profit = 0, earning = 0, milestoneIncome = 0, profitAllTime = 0;
  int64_t active = 0;
  std::map<std::string, int64_t> byStatus;
  // Points into `rows` and `totals` instead of copying, so both must outlive `top` and stay
  // unchanged while it is in use.
  struct Top {
    const projects::ProjectRow* row;
    const projects::Totals* t;
  };
  std::vector<Top> top;
  for (const auto& row : rows) {
    // at() throws for a missing key, so projectTotals has to return an entry for each row passed
    // in, even for a project without income.
    const projects::Totals& t = totals.at(row.id);
    income += t.totalIncome;
    profit += t.profit;
    earning += t.companyEarning;
    milestoneIncome += t.milestoneIncome;
    profitAllTime += allTime.at(row.id).profit;
    // A project without a status is counted under the empty text, which kProjectStatuses does not
    // hold, so it shows up in the total but not in the breakdown.
    const std::string status = row.doc.value("status", "");
    if (status == "Active") ++active;
    ++byStatus[status];
    // Needs income within the range, not a profit: a project that earned 100 and cost 150 can
    // still be listed, with -50.
    if (t.totalIncome > 0) top.push_back({&row, &t});
  }
  // Highest profit first; the stable sort keeps equal profits in the order of `rows`, older
  // project first. The cut to kTopProjects has to come after it.
  std::stable_sort(top.begin(), top.end(), [](const Top& a, const Top& b) { return a.t->profit > b.t->profit; });
  if (top.size() > kTopProjects) top.resize(kTopProjects);
  json topProjects = json::array();
  for (const auto& [row, t] : top) {
    topProjects.push_back({{"id", row->id},
                           {"name", row->doc.value("name", "")},
                           {"income", rounded(t->totalIncome)},
                           {"expense", rounded(t->totalExpense)},
                           {"profit", rounded(t->profit)},
                           {"milestoneIncome", rounded(t->milestoneIncome)}});
  }
  json statusBreakdown = json::array();
  for (const auto& status : kProjectStatuses)
    if (byStatus[status] > 0) statusBreakdown.push_back({{"status", status}, {"count", byStatus[status]}});

  // Salaries and transport.
  int64_t salariesCents = 0, transportCents = 0;
  for (const auto& [month, paid] : paidSlips(ctx.db, businessId, range.startDate, range.endDate)) {
    salariesCents += paid.netCents;
    transportCents += paid.transportCents;
  }
  // Turned into cents once, so that remaining is exactly total minus salariesPaid as shown: 500000
  // - 320000 cents gives 1800.00. It goes below zero when the salaries exceed the earning.
  const int64_t earningCents = money::toCents(earning);
  bool transportUsed = false;
  {
    auto s = ctx.db.query("SELECT 1 FROM staff_profiles WHERE business_id = ? AND uses_company_transport = 1 LIMIT 1",
                          businessId);
    // Only asks whether at least one staff profile uses the transport; the date range plays no
    // part.
    transportUsed = s.step();
  }

  // Expenses: every pending one, and the approved ones dated in the range.
  int64_t pendingCount = 0;
  double pendingTotal = 0;
  json pendingList = json::array();
  {
    // Not limited to the range, so old pending expenses stay visible. Newest dates come first,
    // which makes the first rows the latest few.
    auto s = ctx.db.query(
        "SELECT e.id, e.title, c.name, e.expense_date, e.amount_usd FROM expenses e "
        "LEFT JOIN expense_categories c ON c.id = e.category_id "
        "WHERE e.business_id = ? AND e.status = ? ORDER BY e.expense_date DESC, e.created_at DESC, e.rowid DESC",
        businessId, kPending);
    while (s.step()) {
      pendingTotal += s.dbl(4);
      // Comes after the total is increased, so with 7 pending expenses the count and total cover
      // all 7 while the list stops at 5.
      if (++pendingCount > static_cast<int64_t>(kPendingList)) continue;
      pendingList.push_back({{"id", s.text(0)},
                             {"title", s.text(1)},
                             {"category", s.isNull(2) ? json(nullptr) : json(s.text(2))},
                             {"expenseDate", s.text(3)},
                             {"amount", rounded(s.dbl(4))}});
    }
  }
  double approved = 0;
  {
    // Unlike the pending ones, these follow the range by expense date. COALESCE turns the NULL
    // that SUM gives for no rows into 0.
    auto s = ctx.db.query(
        "SELECT COALESCE(SUM(amount_usd), 0) FROM expenses WHERE business_id = ? AND status = ? "
        "AND (? = '' OR expense_date >= ?) AND (? = '' OR expense_date <= ?)",
        businessId, kApproved, range.startDate, range.startDate, range.endDate, range.endDate);
    if (s.step()) approved = s.dbl(0);
  }

  json bills = nullptr;
  // Without the code the bills are not even queried and the block stays null. Overdue is judged by
  // today's date where the business is, not by the server's.
  if (user.holds("manage_supplier_bills")) {
    const UnpaidBills b = unpaidBills(ctx.db, businessId, localToday(ctx.db, businessId, ctx.now()));
    bills = {{"pending", b.pending}, {"overdue", b.overdue}};
  }
  // Despite their names, thisMonth and monthTotal cover the requested range, or all time when no
  // dates are sent. The earning, salary and transport figures are computed for each caller and
  // replaced by null here when the code for them is missing, so a new block with restricted
  // figures needs its own check.
  json out = {
      {"revenue", {{"thisMonth", rounded(income)}, {"netPL", rounded(profit)}}},
      {"projects", {{"active", active}, {"total", rows.size()}, {"totalProfit", rounded(profitAllTime)}}},
      {"milestones", {{"totalCompletedUSD", rounded(milestoneIncome)}}},
      {"totalCompanyEarnings", user.holds("manage_projects") ? json(dollars(earningCents)) : json(nullptr)},
      {"netAvailable", user.holds("manage_payroll")
                           ? json{{"total", dollars(earningCents)},
                                  {"salariesPaid", dollars(salariesCents)},
                                  {"remaining", dollars(earningCents - salariesCents)}}
                           : json(nullptr)},
      {"transport", user.holds("manage_transport")
                        ? json{{"included", transportUsed}, {"totalDeductionsUSD", dollars(transportCents)}}
                        : json(nullptr)},
      {"expenses",
       {{"pendingCount", pendingCount},
        {"pendingTotal", rounded(pendingTotal)},
        {"monthTotal", rounded(approved)},
        {"pendingList", pendingList}}},
      {"supplierBills", std::move(bills)},
      {"projectStatusBreakdown", std::move(statusBreakdown)},
      {"topProjects", std::move(topProjects)}};
  return http::ok(out);
}

Reply salaryTrend(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  std::string from, to;
  if (const std::string year = http::trim(ctx.query("year")); !year.empty()) {
    const bool digits = year.size() == 4 && std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Once the value is known to be four digits, comparing it as text gives the same result as
    // comparing numbers. An absent year leaves both bounds empty, which means all years.
    if (!digits || year < "1970" || year > "2100") fail(400, "year must be from 1970 to 2100");
    from = year + "-01-01";
    to = year + "-12-31";
  }
  // Stands after the year check, so a bad year gets 400 with or without the payroll code. A caller
  // without it gets an empty result instead of an error.
  if (!ctx.user().holds("manage_payroll")) return http::ok(json{{"included", false}, {"data", json::array()}});
  json data = json::array();
  // Months without a paid slip have no entry, so a reader of the data has to fill the gaps itself.
  for (const auto& [month, paid] : paidSlips(ctx.db, businessId, from, to))
    data.push_back({{"year", month.first}, {"month", month.second}, {"totalPaid", dollars(paid.netCents)}});
  return http::ok(json{{"included", true}, {"data", std::move(data)}});
}

}  // namespace

void registerDashboard(Registry& reg) {
  // One of these codes opens both routes, but the handlers check further codes for single blocks:
  // a caller with just "view_finance_reports" gets the stats with null for company earnings,
  // salaries, transport and supplier bills.
  const http::Guard read{http::Access::Business, {"manage_projects", "manage_budgets", "view_finance_reports"}};
  reg.route("GET", "/admin/finance-dashboard/stats", read, stats);
  reg.route("GET", "/admin/finance-dashboard/salary-trend", read, salaryTrend);
}

}  // namespace tolvaro::finance
