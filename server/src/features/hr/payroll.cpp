// Payroll:
//   POST   /admin/payroll/preview            {periodType?, month?, year?, periodStart?, periodEnd?, employeeId,
//                                            transportDeduction?}: the payslip it would make; writes nothing
//   POST   /admin/payroll/run                the same request; without employeeId every active employee's
//                                            monthly slip (those already paid for a day of the month and
//                                            those in Training & Nesting are passed over)
//   GET    /admin/payroll/runs               the monthly runs, newest month first
//   GET    /admin/payroll/runs/{id}/slips
//   DELETE /admin/payroll/runs/{id}          the run and its slips; advances, fines and claims get back
//                                            what the slips took
//   GET    /admin/payroll/slips              ?employeeId=&from=&to=&search= (periods overlapping from..to)
//   PATCH  /admin/payroll/slips/{id}         status, salaryDate, clearanceDate, notes, transportDeduction
// A monthly slip belongs to its month's run (made by the first); weekly, daily and custom slips stand alone.
// No two slips of one employee cover the same day.
#include "features/hr/payroll.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/hr/hr.hpp"
#include "features/hr/money.hpp"
#include "features/hr/pay_rates.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Stands in for a profile that leaves the working days per week blank, and for an employee without
// a profile.
constexpr int kDefaultWorkingDays = 6;
// Counted with both ends included, so a whole leap year still fits in one custom period.
constexpr int64_t kMaxCustomDays = 366;
// The employee_type value that keeps an employee off payroll: a request naming such an employee is
// refused with the text below, while a run for everyone passes them over and counts them.
const char* kTrainingNesting = "training_nesting";
const char* kTrainingRefusal = "Payroll can't be run for employees in Training & Nesting status.";
const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};

// Rounds to two decimals, halves away from zero. Amounts are doubles, so the figures below are
// rounded again after each sum or product; otherwise tiny binary errors would pile up and upset
// comparisons such as a fine against the pay left.
double cents(double v) { return std::round(v * 100) / 100; }

// ------------------------------------------------------------------------------------------ request

struct Request {
  // Texts are empty when the request left them out; the optionals below keep "not sent" apart from
  // a sent 0.
  std::string periodType, periodStart, periodEnd, employeeId;
  std::optional<int> month, year;
  std::optional<double> transport;
};

// Missing and null both mean not sent. Another type or a fraction is refused with 400, a whole
// number outside min..max with 422.
std::optional<int> readWhole(const json& b, const char* key, int min, int max) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  // A number written as 3.0 passes as 3, while 3.5 is refused.
  if (!it->is_number() || (it->is_number_float() && std::trunc(it->get<double>()) != it->get<double>()))
    fail(400, std::string(key) + " must be a whole number");
  // The range is tested on the double, before the cast, so a huge number is refused instead of
  // overflowing the int.
  const double v = it->get<double>();
  if (v < min || v > max) fail(422, std::string(key) + " must be from " + std::to_string(min) + " to " + std::to_string(max));
  return static_cast<int>(v);
}

std::string readText(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key));
}

// Refuses a text that dayNumber can't read, which is why resolvePeriod may dereference dayNumber
// on these fields after testing only that they aren't empty.
std::string readDate(const json& b, const char* key) {
  std::string v = readText(b, key);
  if (!v.empty() && !dayNumber(v)) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return v;
}

// Keeps "not sent" as nullopt instead of 0, because a run for all employees refuses the field
// whenever it was sent, even as 0.
std::optional<double> readTransport(const json& b) {
  auto it = b.find("transportDeduction");
  if (it == b.end() || it->is_null()) return std::nullopt;
  return cents(http::amountValue(*it, "transportDeduction"));
}

// Reads and checks each field whatever the period type, so a malformed periodEnd is refused even
// for a monthly request, which doesn't use it.
Request readRequest(const json& b) {
  Request r;
  r.periodType = readText(b, "periodType");
  r.month = readWhole(b, "month", 1, 12);
  r.year = readWhole(b, "year", 2000, 2100);
  r.periodStart = readDate(b, "periodStart");
  r.periodEnd = readDate(b, "periodEnd");
  r.employeeId = readText(b, "employeeId");
  r.transport = readTransport(b);
  return r;
}

std::string dateOf(int64_t day) { return reports::dayText(day); }

// The days a slip covers, as day numbers with both ends included. month and year are set for each
// type: the month itself for a monthly period, otherwise the month in which the first day falls.
struct Period {
  std::string type;
  int64_t first = 0, last = 0;
  int month = 0, year = 0;

  // Gives "March 2024" for a month, one date for a single day, and "first to last" for the rest.
  // The month is 1 to 12 and the name table starts at 0, hence the minus one.
  std::string label() const {
    if (type == "monthly") return std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
    if (first == last) return dateOf(first);
    return dateOf(first) + " to " + dateOf(last);
  }
};

int64_t monthStart(int year, int month) { return reports::daysFromCivil(year, month, 1); }

// The last day is the day before the next month's first, so month lengths and leap years need no
// table: for February 2024 it is 1 March less one day, 29 February. December looks to January of
// the next year.
Period monthPeriod(int year, int month) {
  Period p{"monthly", monthStart(year, month), 0, month, year};
  p.last = (month == 12 ? monthStart(year + 1, 1) : monthStart(year, month + 1)) - 1;
  return p;
}

// Turns the request into first and last day. A blank type means monthly, which needs month and
// year and ignores the period dates; the other types start at periodStart and ignore month and
// year.
Period resolvePeriod(const Request& r) {
  const std::string type = r.periodType.empty() ? "monthly" : r.periodType;
  if (type == "monthly") {
    if (!r.month) fail(422, "month is required for a monthly period");
    if (!r.year) fail(422, "year is required for a monthly period");
    return monthPeriod(*r.year, *r.month);
  }
  if (type != "weekly" && type != "daily" && type != "custom")
    fail(422, "periodType must be monthly, weekly, daily or custom");
  if (r.periodStart.empty()) fail(422, "periodStart is required for a " + type + " period");
  Period p{type, *dayNumber(r.periodStart), 0, 0, 0};
  if (type == "daily") p.last = p.first;
  // Seven days from whatever weekday the period starts on, the first day included.
  if (type == "weekly") p.last = p.first + 6;
  if (type == "custom") {
    if (r.periodEnd.empty()) fail(422, "periodEnd is required for a custom period");
    p.last = *dayNumber(r.periodEnd);
    if (p.last < p.first) fail(422, "periodEnd cannot be before periodStart");
    // The plus one counts both ends: 1 January to 31 December 2024 is a difference of 365 and a
    // span of 366 days, which is just allowed.
    if (p.last - p.first + 1 > kMaxCustomDays) fail(422, "A custom period can span at most 366 days");
  }
  // A period that crosses a month's end is filed under the month it starts in: a week from 29
  // January to 4 February is stored as January.
  const CivilDate d = civilOf(p.first);
  p.month = d.month;
  p.year = d.year;
  return p;
}

// ------------------------------------------------------------------------------------- stored facts

struct Employee {
  // An employee with the profile values payroll needs, defaults already filled in by employeesOf,
  // so that compute needs no further lookup.
  std::string id, name, email;
  std::optional<std::string> code, type;
  bool active = true;
  // Empty when the profile has no joining date or an unreadable one; days are then counted from
  // the period's start.
  std::optional<int64_t> joiningDay;
  double baseSalary = 0;
  // The profile's own times where they are valid, else those of the employee's branch; start and
  // end are chosen separately.
  Shift shift;
  // Worked out by payRates from the salary, working days and shift above. A monthly slip replaces
  // the daily and minute rates with the month's own but still uses shiftMinutes.
  PayRates rates;
  double attendanceIncentive = 0;
  std::optional<std::string> kpiTargetType, kpiCommissionType;
  double kpiTarget = 0, kpiPercent = 0, kpiFlatRate = 0, kpiIncentive = 0;
};

std::optional<std::string> optText(const store::Stmt& s, int col) {
  return s.isNull(col) ? std::nullopt : std::optional(s.text(col));
}
double optNumber(const store::Stmt& s, int col) { return s.isNull(col) ? 0.0 : s.dbl(col); }

// Every employee of the business (or the one named), by name.
std::vector<Employee> employeesOf(store::Connection& db, const std::string& businessId, const std::string& only) {
  // The left join keeps employees who have no profile, and users with the role admin are left out.
  // Inactive employees are returned too, so callers that pay everyone must test active themselves.
  // Without a branch, the business's own id is used to look up the hours.
  std::string sql =
      "SELECT u.id, u.name, u.email, u.active, COALESCE(u.branch_id, u.business_id), p.employee_id, p.employee_type,"
      " p.joining_date, p.base_salary, p.working_days_per_week, p.shift_start_time, p.shift_end_time,"
      " p.attendance_adherence_incentive_amount, p.sales_kpi_target_type, p.sales_kpi_target_value,"
      " p.sales_kpi_commission_type, p.sales_kpi_commission_percent, p.sales_kpi_commission_flat_rate,"
      " p.sales_kpi_incentive_amount FROM users u LEFT JOIN staff_profiles p ON p.user_id = u.id"
      " WHERE u.business_id = ? AND u.role <> 'admin'";
  if (!only.empty()) sql += " AND u.id = ?";
  sql += " ORDER BY u.name COLLATE NOCASE, u.id";
  auto s = db.prepare(sql);
  s.bind(1, businessId);
  if (!only.empty()) s.bind(2, only);
  // Remembers each branch's default hours, so employees of one branch share a single lookup.
  std::map<std::string, Shift> branchShifts;
  std::vector<Employee> out;
  while (s.step()) {
    Employee e;
    e.id = s.text(0);
    e.name = s.text(1);
    e.email = s.text(2);
    e.active = s.i64(3) != 0;
    const std::string branch = s.text(4);
    e.code = optText(s, 5);
    e.type = optText(s, 6);
    // Only the first ten characters are read, so a stored time after the date doesn't spoil it.
    if (!s.isNull(7)) e.joiningDay = dayNumber(s.text(7).substr(0, 10));
    e.baseSalary = optNumber(s, 8);
    const int days = s.isNull(9) ? kDefaultWorkingDays : static_cast<int>(s.i64(9));
    auto it = branchShifts.find(branch);
    if (it == branchShifts.end()) it = branchShifts.emplace(branch, defaultShift(db, businessId, branch)).first;
    // A stored time that is not a valid clock time is treated like a blank one, since clockMinutes
    // and payRates work from this text later.
    e.shift.start = !s.isNull(10) && http::isClockTime(s.text(10)) ? s.text(10) : it->second.start;
    e.shift.end = !s.isNull(11) && http::isClockTime(s.text(11)) ? s.text(11) : it->second.end;
    e.rates = payRates(e.baseSalary, days, e.shift.start, e.shift.end);
    e.attendanceIncentive = optNumber(s, 12);
    e.kpiTargetType = optText(s, 13);
    e.kpiTarget = optNumber(s, 14);
    e.kpiCommissionType = optText(s, 15);
    e.kpiPercent = optNumber(s, 16);
    e.kpiFlatRate = optNumber(s, 17);
    e.kpiIncentive = optNumber(s, 18);
    out.push_back(std::move(e));
  }
  return out;
}

// What attendance holds for one day. The first query of loadFacts fills the optionals, and the
// second adds up breakMinutes over the day's finished breaks.
struct DayRecord {
  std::optional<std::string> clockIn, status, leaveStatus;
  double breakMinutes = 0;
};
// An approved leave, both ends included, whose status is already in the words compute compares, as
// leaveStatusFor gives them.
struct Leave {
  int64_t first, last;
  std::string status;
};
// One expense claim or one fine; the id lets storeSlip tie it to the slip that took it.
struct Item {
  std::string id;
  double amount;
};
// An advance still being repaid. Without an installment, the whole balance falls due at once.
struct Advance {
  std::string id, mode;
  std::optional<double> installment;
  double balance;
};
struct Sales {
  double amount = 0, count = 0;
};
// An existing slip that shares at least one day with the period, with what is needed to name it in
// a refusal.
struct Covered {
  std::string start, end, type;
  int month, year;
};

// What the period's slips are made of, per employee.
struct Facts {
  // Maps are keyed by user id, and this inner one by day number. An employee without an entry
  // simply has nothing of that kind, which findIn reports as null.
  std::unordered_map<std::string, std::map<int64_t, DayRecord>> days;
  std::unordered_map<std::string, std::vector<Leave>> leave;
  std::unordered_map<std::string, std::vector<Item>> claims, fines;
  std::unordered_map<std::string, std::vector<Advance>> advances;
  std::unordered_map<std::string, Sales> sales;
  std::unordered_map<std::string, std::vector<Covered>> covered;
  std::unordered_map<std::string, double> commissions;  // deal commission entries won within the period
};

// A statement over the business's rows, narrowed to one employee's (by `userColumn`) when `only` is set.
store::Stmt scoped(store::Connection& db, std::string sql, const std::string& userColumn, const std::string& tail,
                   const std::vector<std::string>& binds, const std::string& only, bool userIndex = true) {
  if (!only.empty()) {
    // One employee's rows are found by the employee's index: the business test (the first one) is kept
    // out of index choice with a unary plus.
    const size_t at = sql.find("business_id = ?");
    // Steps back over the table alias, so the plus goes in front of the whole name: "l.business_id
    // = ?" becomes "+l.business_id = ?" and not "l.+business_id = ?", which is not valid SQL.
    size_t from = at;
    while (from > 0 && (std::isalnum(static_cast<unsigned char>(sql[from - 1])) || sql[from - 1] == '_' || sql[from - 1] == '.')) --from;
    if (userIndex && at != std::string::npos) sql.insert(from, "+");
    // This is appended to the statement's end, so the sql passed in must end inside its WHERE
    // clause; ORDER BY and GROUP BY belong in tail.
    sql += " AND " + userColumn + " = ?";
  }
  sql += tail;
  auto s = db.prepare(sql);
  // Values are bound in the order of their question marks, the employee last. The tail can
  // therefore hold no placeholder of its own.
  int i = 0;
  for (const auto& b : binds) s.bind(++i, b);
  if (!only.empty()) s.bind(++i, only);
  return s;
}

// Both ends of a slip's period, also for slips stored with their month alone.
const char* kSlipStart = "COALESCE(period_start, printf('%04d-%02d-01', year, month))";
// A month's last day is found from its first, one month on and one day back: 2024-02-01 becomes
// 2024-03-01, then 2024-02-29.
const char* kSlipEnd = "COALESCE(period_end, date(printf('%04d-%02d-01', year, month), '+1 month', '-1 day'))";

// Reads each kind of fact once for all employees, or for the one in `only`, so compute can work
// out slip after slip without touching the database. Sales are skipped unless asked for, as only
// monthly slips use them.
Facts loadFacts(store::Connection& db, const std::string& businessId, const Period& p, const BusinessTime& bt,
                const std::string& only, bool withSales) {
  Facts f;
  // Year-first dates of fixed width sort as text in date order, which is what the comparisons in
  // the queries rely on.
  const std::string from = dateOf(p.first), to = dateOf(p.last);
  {
    // Must run before the breaks are read: it assigns whole day records with 0 break minutes, so
    // in the other order it would wipe the minutes already added.
    auto s = scoped(db, "SELECT user_id, date, clock_in, status, leave_status, id FROM attendance_records"
                        " WHERE business_id = ? AND date BETWEEN ? AND ?",
                    "user_id", "", {businessId, from, to}, only);
    while (s.step()) {
      auto day = dayNumber(s.text(1));
      if (day) f.days[s.text(0)][*day] = {optText(s, 2), optText(s, 3), optText(s, 4), 0};
    }
  }
  {
    // A break still open has no length yet and is left out.
    auto s = scoped(db, "SELECT r.user_id, r.date, b.break_start, b.break_end FROM attendance_breaks b"
                        " JOIN attendance_records r ON r.id = b.record_id"
                        " WHERE r.business_id = ? AND r.date BETWEEN ? AND ? AND b.break_end IS NOT NULL",
                    "r.user_id", "", {businessId, from, to}, only);
    while (s.step()) {
      auto day = dayNumber(s.text(1));
      const int64_t start = reports::parseIsoMs(s.text(2)), end = reports::parseIsoMs(s.text(3));
      // Several breaks of one day add up. A break whose times can't be read, or which doesn't end
      // after its start, adds nothing.
      if (day && start >= 0 && end > start) f.days[s.text(0)][*day].breakMinutes += (end - start) / 60000.0;
    }
  }
  {
    // A leave overlaps the period when it starts by the period's end and ends no earlier than its
    // start, hence the order to, from in the binds. The quota's title, where there is one, decides
    // the kind of leave before the request's own type does.
    auto s = scoped(db, "SELECT l.user_id, l.start_date, l.end_date, COALESCE(q.title, l.leave_type) FROM leave_requests l"
                        " LEFT JOIN leave_quotas q ON q.id = l.quota_id WHERE l.business_id = ? AND l.status = 'Approved'"
                        " AND l.start_date <= ? AND l.end_date >= ?",
                    "l.user_id", "", {businessId, to, from}, only);
    while (s.step()) {
      auto first = dayNumber(s.text(1)), last = dayNumber(s.text(2));
      if (first && last) f.leave[s.text(0)].push_back({*first, *last, leaveStatusFor(s.text(3))});
    }
  }
  // Money records not yet on a slip, up to the period's end.
  {
    // There is no lower date limit, so an old claim that missed its month is still picked up. A
    // claim counts as unpaid when no existing slip has the id it holds, which covers a slip that
    // has since been deleted.
    auto s = scoped(db, "SELECT c.user_id, c.id, c.amount FROM expense_claims c WHERE c.business_id = ?"
                        " AND c.status = 'Approved' AND substr(c.created_at, 1, 10) <= ?"
                        " AND NOT EXISTS (SELECT 1 FROM payslips p WHERE p.id = c.payslip_id)",
                    "c.user_id", " ORDER BY c.created_at, c.id", {businessId, to}, only);
    while (s.step()) f.claims[s.text(0)].push_back({s.text(1), s.dbl(2)});
  }
  {
    // Only fines to be taken from salary and still pending count; compute tries them in this
    // order, oldest first.
    auto s = scoped(db, "SELECT f.user_id, f.id, f.amount FROM fines f WHERE f.business_id = ?"
                        " AND f.deduction_method = 'salary' AND f.status = 'Pending' AND f.fine_date <= ?"
                        " AND NOT EXISTS (SELECT 1 FROM payslips p WHERE p.id = f.payslip_id)",
                    "f.user_id", " ORDER BY f.fine_date, f.id", {businessId, to}, only);
    while (s.step()) f.fines[s.text(0)].push_back({s.text(1), s.dbl(2)});
  }
  {
    // Oldest first, because compute repays in this order until the pay runs out, so the order
    // decides which advance is served.
    auto s = scoped(db, "SELECT user_id, id, repayment_mode, installment_amount, pending_balance FROM salary_advances"
                        " WHERE business_id = ? AND status = 'Active' AND pending_balance > 0 AND advance_date <= ?",
                    "user_id", " ORDER BY advance_date, created_at, id", {businessId, to}, only);
    while (s.step())
      f.advances[s.text(0)].push_back(
          {s.text(1), s.text(2), s.isNull(3) ? std::nullopt : std::optional(s.dbl(3)), s.dbl(4)});
  }
  if (withSales) {
    // Completed sales placed within the period's local days, by the employee who made them.
    const std::string fromAt = isoTime(bt.at(p.first, 0)), toAt = isoTime(bt.at(p.last + 1, 0));
    // The time range is half open, from midnight of the first day up to but not including midnight
    // after the last, so a sale at midnight belongs to one period only. The count is the sum of
    // the line quantities, not the number of orders.
    auto s = scoped(db, "SELECT json_extract(data, '$.createdBy.id'), COALESCE(json_extract(data, '$.totalAmount'), 0),"
                        " (SELECT COALESCE(SUM(json_extract(l.value, '$.quantity')), 0) FROM json_each(data, '$.lines') l)"
                        " FROM records WHERE collection = 'orders' AND business_id = ?"
                        " AND json_extract(data, '$.status') = 'Completed'"
                        " AND json_extract(data, '$.placedAt') >= ? AND json_extract(data, '$.placedAt') < ?",
                    "json_extract(data, '$.createdBy.id')", "", {businessId, fromAt, toAt}, only, false);
    while (s.step()) {
      // An order that names no creator is credited to nobody.
      if (s.isNull(0)) continue;
      Sales& t = f.sales[s.text(0)];
      t.amount += s.dbl(1);
      t.count += s.dbl(2);
    }
  }
  {
    // Grouping has to come after the employee test, so it is passed as the tail. Sums are whole
    // cents and are divided by 100 to match the other amounts.
    auto s = scoped(db, "SELECT agent_id, SUM(amount_cents) FROM re_deal_commissions WHERE business_id = ?"
                        " AND won_date BETWEEN ? AND ?",
                    "agent_id", " GROUP BY agent_id", {businessId, from, to}, only, false);
    while (s.step()) f.commissions[s.text(0)] = static_cast<double>(s.i64(1)) / 100;
  }
  {
    // The same overlap test as for leave, on the slip's first and last day. A row here means that
    // a new slip for the period would cover a day twice.
    auto s = scoped(db, std::string("SELECT user_id, ") + kSlipStart + ", " + kSlipEnd +
                            ", period_type, month, year FROM payslips WHERE business_id = ? AND " + kSlipStart +
                            " <= ? AND " + kSlipEnd + " >= ?",
                    "user_id", "", {businessId, to, from}, only);
    while (s.step())
      f.covered[s.text(0)].push_back({s.text(1), s.text(2), s.text(3), static_cast<int>(s.i64(4)), static_cast<int>(s.i64(5))});
  }
  return f;
}

// Returns a pointer into the map instead of a copy, null when the key is missing. It holds only
// while that entry stays in the map.
template <class Map>
const typename Map::mapped_type* findIn(const Map& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------------------------------ figures

struct Repayment {
  // What one slip takes from one advance, and the balance storeSlip then writes to it.
  std::string advanceId;
  double amount, balanceAfter;
};

// The result of compute, passed on as it is to figuresJson for a preview or to storeSlip for a
// real slip. The deductions are the amounts actually taken, after the limit of the pay available.
struct Figures {
  double baseSalary = 0, workingDays = 0, claimsTotal = 0, commissionTotal = 0;
  // attributed and spillover only explain the attendance deductions: the part that eats up the
  // incentive and the part that reaches into basic pay. They add up to late + halfDay + breaks on
  // a monthly slip and stay 0 on others.
  double incentive = 0, incentiveAttributed = 0, incentiveSpillover = 0;
  double kpiAmount = 0, kpiCount = 0, kpiCommission = 0, kpiIncentive = 0;
  bool kpiAchieved = false;
  bool absentAllPeriod = false;  // absent on every working day of the period so far that was not leave
  double late = 0, halfDay = 0, breaks = 0, fine = 0, advance = 0, transport = 0, deductions = 0, netPay = 0;
  // What is still owed after this slip, over the advances loaded for the period, including those
  // it could take nothing from.
  double advancePending = 0;
  // The records this slip uses up. storeSlip marks exactly these, so a fine that didn't fit stays
  // out of the list and remains pending.
  std::vector<std::string> claimIds, fineIds;
  std::vector<Repayment> repayments;
};

// Works out one slip without reading or writing the database, so the preview, the run and the demo
// seed get the same figures from the same facts. It first judges each day, then prices the days,
// adds up the earnings and last takes the deductions from them.
Figures compute(const Employee& e, const Period& p, const AttendancePolicy& policy, const BusinessTime& bt,
                const Facts& facts, std::optional<double> transport) {
  Figures f;
  const bool monthly = p.type == "monthly";
  // Days before the employee joined count neither as working days nor as absences.
  const int64_t first = std::max(p.first, e.joiningDay.value_or(p.first));
  const auto* days = findIn(facts.days, e.id);
  const auto* leave = findIn(facts.leave, e.id);
  // The status of the first approved leave that contains the day, nullopt when there is none.
  auto leaveOn = [&](int64_t day) -> std::optional<std::string> {
    if (leave)
      for (const auto& l : *leave)
        if (day >= l.first && day <= l.last) return l.status;
    return std::nullopt;
  };

  // working counts the whole period's working days, elapsed only those up to today. daysCut is in
  // days, so a half day adds 0.5.
  int64_t working = 0, elapsed = 0, paidLeave = 0, leaveDays = 0, lateMinutes = 0, breakOver = 0;
  double daysCut = 0;
  std::set<int64_t> absent;
  const int shiftStart = clockMinutes(e.shift.start);
  for (int64_t day = first; day <= p.last; ++day) {
    if (policy.isOffDay(day)) continue;
    ++working;
    // A future day counts as a working day, which sets the daily rate, but can't be judged yet:
    // with 26 working days of which 10 have passed, the rate is a 26th of the salary and at most
    // those 10 are judged.
    if (day > bt.today) continue;  // not worked yet
    ++elapsed;
    const DayRecord* rec = nullptr;
    if (days)
      if (auto it = days->find(day); it != days->end()) rec = &it->second;
    DayFacts df;
    df.shiftStart = e.shift.start;
    df.halfDayCutoff = policy.halfDayShiftCutoffTime;
    df.shortLeaveCutoff = policy.shortLeaveCutoffTime;
    if (rec && rec->clockIn) {
      const int64_t ms = reports::parseIsoMs(*rec->clockIn);
      // A clock-in that can't be read is left unset, and the day is judged as one without a
      // clock-in.
      if (ms >= 0) df.clockInMinute = bt.minutesInto(day, ms);
    }
    // A leave status on the day's own record goes before the approved leave requests.
    df.leaveStatus = rec && rec->leaveStatus ? rec->leaveStatus : leaveOn(day);
    if (rec) df.override = rec->status;
    const DayStatus st = dayStatus(df);
    if (st.status == "Absent") {
      daysCut += 1;
      // Only plain absences enter this set, so the sandwich rule below doesn't react to days of
      // unpaid leave.
      absent.insert(day);
    } else if (st.status == "Unpaid Leave") {
      daysCut += 1;
      ++leaveDays;
    } else if (st.status == "Paid Leave" || st.status == "Sick Leave") {
      // Paid and sick leave cost nothing. They are counted so that the cap on daysCut can leave
      // them out.
      ++paidLeave;
      ++leaveDays;
    } else if (st.status == "Half Day") {
      daysCut += 0.5;
    } else if (st.status == "Late") {
      int64_t minutes = st.lateMinutes;
      // A day can be Late with no minutes given; the minutes are then taken from the clock-in
      // against the shift's start, and an earlier clock-in counts as 0.
      if (minutes == 0 && df.clockInMinute) minutes = std::max<int64_t>(0, *df.clockInMinute - shiftStart);
      lateMinutes += minutes;
    }
    // The allowance applies day by day and what is left of it isn't carried over: with 60 minutes
    // allowed, breaks of 70 and 40 minutes on two days give 10 minutes over, not 0.
    if (rec) breakOver += std::max<int64_t>(0, std::lround(rec->breakMinutes) - policy.dailyBreakMinutesAllowed);
  }
  if (policy.sandwichLeaveEnabled) {
    // An off day between two absent working days is cut too.
    for (int64_t day = first; day <= std::min(p.last, bt.today); ++day) {
      if (!policy.isOffDay(day)) continue;
      // Walks out to the nearest working day on each side, so a run of off days is judged by the
      // same two neighbours: absent on Friday and Monday cuts both Saturday and Sunday. A
      // neighbour outside the period, or not yet judged, leaves the off day uncut.
      int64_t before = day - 1, after = day + 1;
      while (before >= first && policy.isOffDay(before)) --before;
      while (after <= p.last && policy.isOffDay(after)) ++after;
      if (before >= first && after <= p.last && absent.count(before) && absent.count(after)) daysCut += 1;
    }
  }

  // No more days are cut than the period has working days off paid leave (the sandwich rule included).
  daysCut = std::min(daysCut, static_cast<double>(std::max<int64_t>(0, working - paidLeave)));
  // Leave days are allowed beside the absences: 20 days elapsed with 3 on leave and 17 absent sets
  // the flag. At least one absence is needed, so a period spent wholly on leave does not.
  f.absentAllPeriod = !absent.empty() && static_cast<int64_t>(absent.size()) + leaveDays == elapsed;

  // A month's day is worth the base salary over the month's working days; shorter periods are paid by
  // the profile's daily rate.
  double daily = e.rates.dailyRate, minute = e.rates.minuteRate;
  // With a salary of 3000 and 25 working days a day is worth 120, and in a shift of 480 minutes a
  // minute is worth 0.25. A month without working days keeps the profile's rates, which avoids
  // dividing by zero.
  if (monthly && working > 0) {
    daily = e.baseSalary / static_cast<double>(working);
    minute = e.rates.shiftMinutes > 0 ? daily / e.rates.shiftMinutes : 0;
  }
  f.workingDays = static_cast<double>(working);
  // A monthly slip starts from the full salary and subtracts days from it, while a shorter one is
  // built up from its working days.
  f.baseSalary = cents(monthly ? e.baseSalary : daily * static_cast<double>(working));
  f.halfDay = cents(daily * daysCut);
  // The grace is for the period's total, not for each day, and once it is passed all the minutes
  // are charged: with a grace of 30, 30 late minutes cost nothing and 31 are charged as 31.
  f.late = lateMinutes > policy.lateGraceMinutes
               ? cents(static_cast<double>(lateMinutes) * minute * policy.lateDeductionMultiplier)
               : 0;
  f.breaks = cents(static_cast<double>(breakOver) * minute);
  // Incentive and sales figures belong to monthly slips alone; on the others they stay 0.
  if (monthly) {
    f.incentive = cents(std::max(0.0, e.attendanceIncentive));
    // Sales are shown on the slip even when the employee has no target to reach.
    if (const Sales* s = findIn(facts.sales, e.id)) {
      f.kpiAmount = cents(s->amount);
      f.kpiCount = s->count;
    }
    // Without a target type or with a target of 0 nothing is achieved, so neither commission nor
    // incentive is paid. A type other than "count" is measured by amount.
    if (e.kpiTargetType && e.kpiTarget > 0) {
      const double actual = *e.kpiTargetType == "count" ? f.kpiCount : f.kpiAmount;
      f.kpiAchieved = actual >= e.kpiTarget;
    }
    if (f.kpiAchieved) {
      // Once the target is reached, the commission is on all the sales, not only on those above
      // it: 5 percent on sales of 20,000 gives 1,000. A missing commission type matches neither
      // line and pays none.
      if (e.kpiCommissionType == "percent") f.kpiCommission = cents(f.kpiAmount * e.kpiPercent / 100);
      if (e.kpiCommissionType == "flat_per_unit") f.kpiCommission = cents(f.kpiCount * e.kpiFlatRate);
      f.kpiIncentive = cents(e.kpiIncentive);
    }
  }
  if (const auto* claims = findIn(facts.claims, e.id))
    for (const auto& c : *claims) {
      // Claims are paid back through the slip, so they add to the gross and can be used up by the
      // deductions below.
      f.claimsTotal = cents(f.claimsTotal + c.amount);
      f.claimIds.push_back(c.id);
    }
  if (const double* c = findIn(facts.commissions, e.id)) f.commissionTotal = cents(*c);
  f.transport = cents(transport.value_or(0));

  const double gross = cents(f.baseSalary + f.claimsTotal + f.commissionTotal + f.incentive + f.kpiCommission + f.kpiIncentive);
  // Deductions are taken in this order, each only as far as the pay left allows: never below zero.
  double room = gross;
  // Lowers the deduction it is given to what is left, then shrinks what is left. From a gross of
  // 100, a late cut of 30 leaves 70, a half-day cut of 90 is lowered to 70, and the break cut
  // becomes 0.
  auto take = [&room](double& cut) {
    cut = cents(std::min(cut, room));
    room = cents(room - cut);
  };
  take(f.late);
  take(f.halfDay);
  take(f.breaks);
  // A fine is taken whole or waits, pending, for a later slip.
  if (const auto* fines = findIn(facts.fines, e.id))
    for (const auto& x : *fines)
      if (x.amount <= room) {
        // A fine too big for the pay left doesn't block the next one: with 50 left and fines of 80
        // and 20, the second is taken and the first waits.
        f.fine = cents(f.fine + x.amount);
        room = cents(room - x.amount);
        f.fineIds.push_back(x.id);
      }
  take(f.transport);
  // Summed after the cuts above were limited, so the split below explains what was really taken.
  const double attendanceCut = cents(f.late + f.halfDay + f.breaks);
  if (monthly) {
    // With an incentive of 100 and attendance cuts of 130, 100 is attributed to the incentive and
    // 30 spills over to basic pay. The net pay doesn't change by this.
    f.incentiveAttributed = std::min(f.incentive, attendanceCut);
    f.incentiveSpillover = cents(attendanceCut - f.incentiveAttributed);
  }
  const double before = cents(attendanceCut + f.fine + f.transport);
  if (const auto* advances = findIn(facts.advances, e.id))
    for (const auto& a : *advances) {
      // A one-time advance is due in full. Otherwise the installment is due, but no more than the
      // balance, so the last one may be smaller.
      const double due = a.mode == "one_time" ? a.balance : std::min(a.installment.value_or(a.balance), a.balance);
      // With a balance of 300, an installment of 100 and 60 of pay left, 60 is taken and 240 stays
      // owed.
      const double take = cents(std::min(due, room));
      room = cents(room - take);
      const double after = cents(a.balance - take);
      f.advance = cents(f.advance + take);
      f.advancePending = cents(f.advancePending + after);
      // An advance that got nothing makes no repayment, though its balance was still added to the
      // pending sum above.
      if (take > 0) f.repayments.push_back({a.id, take, after});
    }
  // Each part was limited by the pay left, so the deductions don't exceed the gross and the net
  // pay doesn't fall below 0.
  f.deductions = cents(before + f.advance);
  f.netPay = cents(gross - f.deductions);
  return f;
}

json employeeJson(const Employee& e) {
  return {{"id", e.id},
          {"name", e.name},
          {"email", e.email},
          {"employeeId", e.code ? json(*e.code) : json(nullptr)},
          {"employeeType", e.type ? json(*e.type) : json(nullptr)}};
}

// Uses the same keys as slipOf, so a preview and a stored slip can be read alike. A new figure has
// to be added in both places.
json figuresJson(const Figures& f) {
  return {{"baseSalary", f.baseSalary},
          {"workingDays", f.workingDays},
          {"claimsTotal", f.claimsTotal},
          {"commissionTotal", f.commissionTotal},
          {"attendanceIncentiveAmount", f.incentive},
          {"attendanceIncentiveDeductionAttributed", f.incentiveAttributed},
          {"attendanceIncentiveBasicSalarySpillover", f.incentiveSpillover},
          {"salesKpiActualAmount", f.kpiAmount},
          {"salesKpiActualCount", f.kpiCount},
          {"salesKpiTargetAchieved", f.kpiAchieved},
          {"salesKpiCommissionAmount", f.kpiCommission},
          {"salesKpiIncentiveAmount", f.kpiIncentive},
          {"lateDeduction", f.late},
          {"halfDayDeduction", f.halfDay},
          {"breakDeduction", f.breaks},
          {"fineDeduction", f.fine},
          {"advanceDeduction", f.advance},
          {"transportDeduction", f.transport},
          {"deductions", f.deductions},
          {"netPay", f.netPay},
          {"advancePendingBalance", f.advancePending}};
}

// ------------------------------------------------------------------------------------ stored slips

const std::string kSlipColumns =
    "SELECT s.id, s.run_id, s.month, s.year, s.period_type, s.period_start, s.period_end, s.user_id, u.name, u.email,"
    " p.employee_id, p.employee_type, s.base_salary, s.working_days, s.claims_total, s.commission_total,"
    " s.attendance_incentive_amount, s.attendance_incentive_deduction_attributed,"
    " s.attendance_incentive_basic_salary_spillover, s.sales_kpi_actual_amount, s.sales_kpi_actual_count,"
    " s.sales_kpi_target_achieved, s.sales_kpi_commission_amount, s.sales_kpi_incentive_amount, s.late_deduction,"
    " s.half_day_deduction, s.break_deduction, s.fine_deduction, s.advance_deduction, s.transport_deduction,"
    " s.deductions, s.net_pay, s.advance_pending_balance, s.status, s.salary_date, s.clearance_date, s.notes,"
    " s.created_at FROM payslips s JOIN users u ON u.id = s.user_id LEFT JOIN staff_profiles p ON p.user_id = s.user_id";

// Reads the columns by position in kSlipColumns, so a column added or moved there shifts the
// numbers used here.
json slipOf(const store::Stmt& s) {
  auto text = [&s](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
  json out = {{"id", s.text(0)},
              {"runId", text(1)},
              {"month", s.i64(2)},
              {"year", s.i64(3)},
              {"periodType", s.text(4)},
              {"periodStart", text(5)},
              {"periodEnd", text(6)},
              {"employee",
               {{"id", s.text(7)}, {"name", s.text(8)}, {"email", s.text(9)}, {"employeeId", text(10)}, {"employeeType", text(11)}}}};
  // Names for columns 12 to 20, in the order the select lists them.
  const char* amounts[] = {"baseSalary",
                           "workingDays",
                           "claimsTotal",
                           "commissionTotal",
                           "attendanceIncentiveAmount",
                           "attendanceIncentiveDeductionAttributed",
                           "attendanceIncentiveBasicSalarySpillover",
                           "salesKpiActualAmount",
                           "salesKpiActualCount"};
  for (int i = 0; i < 9; ++i) out[amounts[i]] = s.dbl(12 + i);
  // The yes-or-no column sits between the amounts and is stored as a number, which is why the
  // amounts are read in two groups.
  out["salesKpiTargetAchieved"] = s.i64(21) != 0;
  const char* rest[] = {"salesKpiCommissionAmount", "salesKpiIncentiveAmount", "lateDeduction",     "halfDayDeduction",
                        "breakDeduction",           "fineDeduction",           "advanceDeduction",  "transportDeduction",
                        "deductions",               "netPay",                  "advancePendingBalance"};
  // Columns 22 to 32, in the order of the names above.
  for (int i = 0; i < 11; ++i) out[rest[i]] = s.dbl(22 + i);
  out["status"] = s.text(33);
  out["salaryDate"] = text(34);
  out["clearanceDate"] = text(35);
  out["notes"] = text(36);
  out["createdAt"] = s.text(37);
  return out;
}

// Looks within the business only, so a slip of another business gives the same 404 as one that
// doesn't exist.
json slipById(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kSlipColumns + " WHERE s.id = ? AND s.business_id = ?", id, businessId);
  if (!s.step()) fail(404, "Payslip not found");
  return slipOf(s);
}

std::string coveredLabel(const Covered& c) {
  if (c.type == "monthly" && c.month >= 1 && c.month <= 12) return std::string(kMonthNames[c.month - 1]) + " " + std::to_string(c.year);
  return c.start == c.end ? c.start : c.start + " to " + c.end;
}

// The employee's slip already covering a day of the period, if any.
const Covered* alreadyCovered(const Facts& facts, const std::string& userId) {
  // loadFacts kept only slips that overlap the period, so any entry is a clash and the first will
  // do for the message. The answer holds only for the period those facts were loaded for.
  const auto* list = findIn(facts.covered, userId);
  return list && !list->empty() ? &list->front() : nullptr;
}

// The month's run, made now when there is none yet.
std::string runOf(store::Connection& db, const std::string& businessId, const Period& p, const std::string& by,
                  const std::string& at, int64_t nowMs) {
  // A later payroll for the same month joins the run already there; if there are several, the
  // oldest is used.
  auto s = db.query("SELECT id FROM payroll_runs WHERE business_id = ? AND year = ? AND month = ? ORDER BY created_at LIMIT 1",
                    businessId, p.year, p.month);
  if (s.step()) return s.text(0);
  const std::string id = resources::newId(nowMs);
  auto ins = db.query("INSERT INTO payroll_runs(id, business_id, month, year, status, processed_by, created_at)"
                      " VALUES (?, ?, ?, ?, 'Processed', ?, ?)");
  // A blank user id is stored as null, which listRuns then shows as a run without a name.
  ins.bindAll(id, businessId, p.month, p.year, by.empty() ? std::optional<std::string>() : std::optional(by), at);
  ins.run();
  return id;
}

// Stores the slip and ties the claims, fines and advance repayments it took to it. Part of the caller's
// transaction.
std::string storeSlip(store::Connection& db, const std::string& businessId, const std::optional<std::string>& runId,
                      const Employee& e, const Period& p, const Figures& f, const std::string& status,
                      const std::optional<std::string>& salaryDate, const std::string& at, int64_t nowMs) {
  // One id ties everything together: the claims, the fines and the repayments written below all
  // carry it, and deleteRun finds them by it.
  const std::string id = resources::newId(nowMs);
  auto ins = db.prepare(
      "INSERT INTO payslips(id, business_id, run_id, user_id, month, year, period_type, period_start, period_end,"
      " base_salary, working_days, claims_total, commission_total, attendance_incentive_amount,"
      " attendance_incentive_deduction_attributed, attendance_incentive_basic_salary_spillover, sales_kpi_actual_amount,"
      " sales_kpi_actual_count, sales_kpi_target_achieved, sales_kpi_commission_amount, sales_kpi_incentive_amount,"
      " late_deduction, half_day_deduction, break_deduction, fine_deduction, advance_deduction, transport_deduction,"
      " deductions, net_pay, advance_pending_balance, status, salary_date, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // These 33 values must stand in the order of the column list above; nothing else links a figure
  // to its column.
  ins.bindAll(id, businessId, runId, e.id, p.month, p.year, p.type, dateOf(p.first), dateOf(p.last), f.baseSalary,
              f.workingDays, f.claimsTotal, f.commissionTotal, f.incentive, f.incentiveAttributed, f.incentiveSpillover,
              f.kpiAmount, f.kpiCount, f.kpiAchieved, f.kpiCommission, f.kpiIncentive, f.late, f.halfDay, f.breaks,
              f.fine, f.advance, f.transport, f.deductions, f.netPay, f.advancePending, status, salaryDate, at);
  ins.run();
  // The claim stays Approved. The slip's id alone marks it as paid and keeps it out of the next
  // slip.
  for (const auto& c : f.claimIds)
    db.query("UPDATE expense_claims SET payslip_id = ? WHERE id = ? AND business_id = ?", id, c, businessId).run();
  for (const auto& x : f.fineIds)
    db.query("UPDATE fines SET payslip_id = ?, status = 'Applied', updated_at = ? WHERE id = ? AND business_id = ?", id,
             at, x, businessId)
        .run();
  for (const auto& r : f.repayments) {
    // Writes the balance compute arrived at, instead of subtracting in SQL, so it is right only if
    // the advance hasn't changed since the facts were read. At 0 the advance becomes Cleared, and
    // otherwise its status stays.
    db.query("UPDATE salary_advances SET pending_balance = ?, status = CASE WHEN ? <= 0 THEN 'Cleared' ELSE status END,"
             " updated_at = ? WHERE id = ? AND business_id = ?",
             r.balanceAfter, r.balanceAfter, at, r.advanceId, businessId)
        .run();
    // Records how much this slip took, which is what deleteRun later gives back.
    db.query("INSERT INTO advance_repayments(payslip_id, advance_id, amount) VALUES (?, ?, ?)", id, r.advanceId, r.amount)
        .run();
  }
  return id;
}

// ----------------------------------------------------------------------------------------- handlers

// The one employee a request names: 422 when blank or not an employee of the business, or in Training
// & Nesting.
Employee namedEmployee(store::Connection& db, const std::string& businessId, const std::string& id) {
  // Unlike a run for everyone, this doesn't test active, so a former employee can still be paid by
  // name.
  if (id.empty()) fail(422, "employeeId is required");
  auto list = employeesOf(db, businessId, id);
  if (list.empty()) fail(422, "employeeId does not name an employee of this business");
  if (list.front().type == kTrainingNesting) fail(422, kTrainingRefusal);
  return std::move(list.front());
}

// Goes through the same steps as a single run but doesn't ask whether the period is already
// covered, so a paid period can be previewed. Claims, fines and repayments already taken by a
// stored slip are then missing from the figures.
Reply preview(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const Request r = readRequest(ctx.object());
  const Period p = resolvePeriod(r);
  const Employee e = namedEmployee(ctx.db, businessId, r.employeeId);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  const Facts facts = loadFacts(ctx.db, businessId, p, bt, e.id, p.type == "monthly");
  const Figures f = compute(e, p, loadPolicy(ctx.db, businessId), bt, facts, r.transport);
  json out = figuresJson(f);
  // There is no stored row, so the id is null and the status below is one that updateSlip doesn't
  // accept.
  out["id"] = nullptr;
  out["month"] = p.month;
  out["year"] = p.year;
  out["periodType"] = p.type;
  out["periodStart"] = dateOf(p.first);
  out["periodEnd"] = dateOf(p.last);
  out["employee"] = employeeJson(e);
  out["status"] = "Preview";
  return http::ok(out);
}

std::string plural(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Makes one slip when an employee is named, otherwise a monthly slip for each active employee who
// is due one. A clash refuses the single request, while the run for everyone skips that employee
// and goes on.
Reply run(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const Request r = readRequest(ctx.object());
  const Period p = resolvePeriod(r);
  const bool single = !r.employeeId.empty();
  if (!single && p.type != "monthly") fail(422, "A run for all employees is monthly; choose an employee for other periods");
  // Tests whether the field was sent, not its value, so even 0 is refused here.
  if (!single && r.transport) fail(422, "transportDeduction applies to one employee's payslip only");
  const int64_t now = ctx.now();
  const std::string at = isoTime(now);

  // Opened before the facts are read, so the overlap test, the balances and the slips written from
  // them belong to one transaction.
  store::Transaction tx(ctx.db);
  std::vector<Employee> employees;
  if (single) employees.push_back(namedEmployee(ctx.db, businessId, r.employeeId));
  else employees = employeesOf(ctx.db, businessId, "");
  const BusinessTime bt = businessTime(ctx.db, businessId, now);
  const AttendancePolicy policy = loadPolicy(ctx.db, businessId);
  const Facts facts = loadFacts(ctx.db, businessId, p, bt, single ? employees.front().id : "", p.type == "monthly");

  if (single) {
    const Employee& e = employees.front();
    if (const Covered* c = alreadyCovered(facts, e.id))
      fail(409, e.name + " already has a payslip for " + coveredLabel(*c) + ", which covers days of " + p.label());
    std::optional<std::string> runId;
    // Weekly, daily and custom slips get no run, so deleting a run doesn't touch them.
    if (p.type == "monthly") runId = runOf(ctx.db, businessId, p, ctx.user().userId, at, now);
    const Figures f = compute(e, p, policy, bt, facts, r.transport);
    const std::string id = storeSlip(ctx.db, businessId, runId, e, p, f, "Pending", std::nullopt, at, now);
    // Read back from the table, so the answer has the same form as the listings.
    json saved = slipById(ctx.db, businessId, id);
    tx.commit();
    return http::created(saved, "Payslip generated");
  }

  // Holds pointers into employees, so that vector must not grow or be reordered from here on.
  std::vector<const Employee*> due;
  size_t paid = 0, training = 0;
  for (const auto& e : employees) {
    if (!e.active) continue;
    // Training is tested first, so an employee in training who already has a slip is counted once,
    // as training. Inactive employees appear in neither count.
    if (e.type == kTrainingNesting) ++training;
    else if (alreadyCovered(facts, e.id)) ++paid;
    else due.push_back(&e);
  }
  // Settled before runOf is called, so a request that pays nobody leaves no empty run behind. The
  // two refusals tell "already paid" from "nobody to pay".
  if (due.empty()) {
    if (paid > 0) fail(409, "Every active employee already has a payslip for " + p.label());
    fail(422, "There are no active employees to pay for " + p.label());
  }
  const std::string runId = runOf(ctx.db, businessId, p, ctx.user().userId, at, now);
  json absentAll = json::array();
  for (const Employee* e : due) {
    const Figures f = compute(*e, p, policy, bt, facts, std::nullopt);
    // Only a notice for the user: the slip is stored all the same, with whatever the deductions
    // leave.
    if (f.absentAllPeriod) absentAll.push_back({{"id", e->id}, {"name", e->name}});
    storeSlip(ctx.db, businessId, runId, *e, p, f, "Pending", std::nullopt, at, now);
  }
  tx.commit();
  std::string message = "Payroll processed for " + p.label() + ": " + plural(due.size(), "payslip", "payslips") + " generated";
  if (paid > 0) message += ", " + plural(paid, "employee", "employees") + " already paid for the period passed over";
  if (training > 0) message += ", " + plural(training, "employee", "employees") + " in Training & Nesting skipped";
  if (!absentAll.empty()) {
    message += "; absent for the whole period: ";
    // The comma goes before each name but the first.
    for (size_t i = 0; i < absentAll.size(); ++i) message += (i ? ", " : "") + absentAll[i]["name"].get<std::string>();
  }
  return http::created(json{{"runId", runId}, {"generated", due.size()}, {"alreadyPaid", paid}, {"trainingSkipped", training},
                            {"absentAllPeriod", absentAll}},
                       message);
}

Reply listRuns(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // The left join keeps a run whose processor is blank or no longer a user. Several runs of one
  // month come newest first.
  auto s = ctx.db.query(
      "SELECT r.id, r.month, r.year, r.status, r.created_at, u.name, (SELECT COUNT(*) FROM payslips p WHERE p.run_id = r.id)"
      " FROM payroll_runs r LEFT JOIN users u ON u.id = r.processed_by WHERE r.business_id = ?"
      " ORDER BY r.year DESC, r.month DESC, r.created_at DESC",
      businessId);
  json out = json::array();
  while (s.step())
    out.push_back({{"id", s.text(0)},
                   {"month", s.i64(1)},
                   {"year", s.i64(2)},
                   {"status", s.text(3)},
                   {"createdAt", s.text(4)},
                   {"processedBy", {{"name", s.isNull(5) ? json(nullptr) : json(s.text(5))}}},
                   {"slipCount", s.i64(6)}});
  return http::ok(out);
}

// Also refuses a run of another business. Callers use it before working with the id, so that an
// unknown run gives 404 and not an empty success.
void requireRun(store::Connection& db, const std::string& businessId, const std::string& id) {
  if (!db.query("SELECT 1 FROM payroll_runs WHERE id = ? AND business_id = ?", id, businessId).step())
    fail(404, "Payroll run not found");
}

Reply runSlips(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  requireRun(ctx.db, businessId, id);
  auto s = ctx.db.query(kSlipColumns + " WHERE s.run_id = ? AND s.business_id = ? ORDER BY u.name COLLATE NOCASE, s.id", id,
                        businessId);
  return http::ok(rowsOf(std::move(s), slipOf));
}

// Undoes what storeSlip did, in an order that matters: the advances, fines and claims are found
// through the run's slips, so the slips are deleted only after these are released, and the run
// last.
Reply deleteRun(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const std::string at = isoTime(ctx.now());
  store::Transaction tx(ctx.db);
  requireRun(ctx.db, businessId, id);
  {
    // Named by its month, as the payroll page shows it: "March 2024".
    auto s = ctx.db.query("SELECT month, year FROM payroll_runs WHERE id = ?", id);
    // Set while the run's row still exists, since its month can't be read after the delete.
    if (s.step() && s.i64(0) >= 1 && s.i64(0) <= 12)
      ctx.removed = {{"title", std::string(kMonthNames[s.i64(0) - 1]) + " " + std::to_string(s.i64(1))}};
  }
  // Holds two placeholders, the run and then the business, so each statement using it binds those
  // two last.
  const std::string ofRun = "(SELECT id FROM payslips WHERE run_id = ? AND business_id = ?)";
  // The repayments are collected first, so the advances are updated after the reading statement
  // has closed.
  std::vector<std::pair<std::string, double>> given;
  {
    auto s = ctx.db.query("SELECT advance_id, amount FROM advance_repayments WHERE payslip_id IN " + ofRun, id, businessId);
    while (s.step()) given.emplace_back(s.text(0), s.dbl(1));
  }
  // In the SQL, amount is the advance's own column, so the balance can't rise above what was lent.
  // An advance of 500 that a last repayment of 100 had cleared goes back to 100 and Active, and
  // later slips take from it again.
  for (const auto& [advance, amount] : given)
    ctx.db.query("UPDATE salary_advances SET pending_balance = MIN(amount, ROUND(pending_balance + ?, 2)), status = 'Active',"
                 " updated_at = ? WHERE id = ? AND business_id = ?",
                 amount, at, advance, businessId)
        .run();
  ctx.db.query("UPDATE fines SET status = 'Pending', payslip_id = NULL, updated_at = ? WHERE payslip_id IN " + ofRun, at, id,
               businessId)
      .run();
  // Clearing the link is enough, as the claim kept its Approved status when the slip took it.
  ctx.db.query("UPDATE expense_claims SET payslip_id = NULL WHERE payslip_id IN " + ofRun, id, businessId).run();
  ctx.db.query("DELETE FROM payslips WHERE run_id = ? AND business_id = ?", id, businessId).run();
  ctx.db.query("DELETE FROM payroll_runs WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Payroll run deleted");
}

Reply listSlips(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string employee = http::trim(ctx.query("employeeId"));
  const std::string from = http::trim(ctx.query("from")), to = http::trim(ctx.query("to"));
  const std::string search = http::trim(ctx.query("search"));
  if (!from.empty() && !dayNumber(from)) fail(422, "from must be a date (YYYY-MM-DD)");
  if (!to.empty() && !dayNumber(to)) fail(422, "to must be a date (YYYY-MM-DD)");
  // Both have passed the date check, so comparing them as text compares the dates.
  if (!from.empty() && !to.empty() && to < from) fail(422, "to cannot be before from");
  http::checkLength("search", search);
  // Each filter is bound once for its test against '' and again for its use, so an empty one
  // switches itself off. The search text goes through likePattern, which pairs with the ESCAPE
  // clause.
  auto s = ctx.db.query(kSlipColumns +
                            " WHERE s.business_id = ? AND (? = '' OR s.user_id = ?)"
                            " AND (? = '' OR COALESCE(s.period_end, s.period_start, '') >= ?)"
                            " AND (? = '' OR COALESCE(s.period_start, '') <= ?)"
                            " AND (? = '' OR u.name LIKE ? ESCAPE '\\')"
                            " ORDER BY COALESCE(s.period_start, printf('%04d-%02d-01', s.year, s.month)) DESC,"
                            " u.name COLLATE NOCASE, s.id",
                        businessId, employee, employee, from, from, to, to, search, store::likePattern(search));
  return http::ok(rowsOf(std::move(s), slipOf));
}

// Null and blank text both give nullopt, which updateSlip stores as NULL, so either one clears the
// date.
std::optional<std::string> readOptionalDate(const json& v, const char* key) {
  if (v.is_null()) return std::nullopt;
  const std::string text = http::trim(http::textValue(v, key));
  if (text.empty()) return std::nullopt;
  auto date = http::leadingDate(text);
  if (!date) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return *date;
}

// Changes only the fields that were sent. The input is checked in full before the transaction
// opens, so a bad field means that none of the others is saved either.
Reply updateSlip(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  std::optional<std::string> status;
  // A null status counts as not sent, because a slip can't be without one.
  if (auto it = b.find("status"); it != b.end() && !it->is_null()) {
    status = http::trim(http::textValue(*it, "status"));
    if (*status != "Pending" && *status != "Paid" && *status != "Cleared") fail(422, "status must be Pending, Paid or Cleared");
  }
  std::optional<double> transport;
  if (auto it = b.find("transportDeduction"); it != b.end() && !it->is_null()) {
    // The extra permission is asked for only when a new amount is really sent; the other fields
    // need just the route's own.
    if (!ctx.user().holds("manage_transport")) fail(403, "Changing transportDeduction needs the permission manage_transport");
    transport = cents(http::amountValue(*it, "transportDeduction"));
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> dates;
  // The column names put into the SQL below come from this fixed list and not from the request. A
  // key that is absent leaves its column alone, while a null one clears it.
  for (auto [key, column] : {std::pair{"salaryDate", "salary_date"}, std::pair{"clearanceDate", "clearance_date"}})
    if (auto it = b.find(key); it != b.end()) dates.emplace_back(column, readOptionalDate(*it, key));
  // Tells "not sent" from "sent as null", which optionalText's result alone need not show; the
  // second empties the notes.
  const bool notesSent = b.contains("notes");
  const auto notes = optionalText(b, "notes", http::kMaxLongText);

  store::Transaction tx(ctx.db);
  // Gives the 404 for an unknown slip before anything is written, and holds the old amounts the
  // transport change starts from.
  json before = slipById(ctx.db, businessId, id);
  if (status) ctx.db.query("UPDATE payslips SET status = ? WHERE id = ? AND business_id = ?", *status, id, businessId)
      .run();
  for (const auto& [column, value] : dates)
    ctx.db
        .query(std::string("UPDATE payslips SET ") + column + " = ? WHERE id = ? AND business_id = ?", value, id,
               businessId)
        .run();
  if (notesSent) ctx.db.query("UPDATE payslips SET notes = ? WHERE id = ? AND business_id = ?", notes, id, businessId)
      .run();
  if (transport) {
    const double old = before["transportDeduction"].get<double>();
    // Moves the stored totals by the difference instead of working out the slip again, so the
    // other figures stay as they were: transport from 20 to 50 turns deductions of 150 into 180
    // and a net pay of 850 into 820.
    const double deductions = cents(before["deductions"].get<double>() - old + *transport);
    const double net = cents(before["netPay"].get<double>() + old - *transport);
    ctx.db
        .query(
            "UPDATE payslips SET transport_deduction = ?, deductions = ?, net_pay = ? WHERE id = ? AND business_id = ?",
            *transport, deductions, net, id, businessId)
        .run();
  }
  json saved = slipById(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Payslip updated");
}

}  // namespace

// Whether a slip of the employee includes the date. It is the overlap test of loadFacts with a
// one-day period, which is why the date is bound twice, and slips stored with their month alone
// count as well.
bool payslipCovers(store::Connection& db, const std::string& businessId, const std::string& userId,
                   const std::string& date) {
  return db
      .query(std::string("SELECT 1 FROM payslips WHERE business_id = ? AND user_id = ? AND ") + kSlipStart +
                 " <= ? AND " + kSlipEnd + " >= ? LIMIT 1",
             businessId, userId, date, date)
      .step();
}

void registerPayroll(Registry& reg) {
  const http::Guard payroll{http::Access::Business, {"manage_payroll"}};
  http::Guard previewGuard = payroll;
  // The preview is a POST because it takes a body, but it writes nothing, so its copy of the guard
  // is marked as not changing records. The permission stays the same.
  previewGuard.changesRecords = false;
  reg.route("POST", "/admin/payroll/preview", previewGuard, preview);
  reg.route("POST", "/admin/payroll/run", payroll, run);
  reg.route("GET", "/admin/payroll/runs", payroll, listRuns);
  reg.route("GET", "/admin/payroll/runs/{id}/slips", payroll, runSlips);
  reg.route("DELETE", "/admin/payroll/runs/{id}", payroll, deleteRun);
  reg.route("GET", "/admin/payroll/slips", payroll, listSlips);
  reg.route("PATCH", "/admin/payroll/slips/{id}", payroll, updateSlip);
  reg.seed(seedPayroll);
}

void seedPayroll(SeedContext& s) {
  if (s.businessType != "Retail Store") return;  // retail demo data only
  // The month two before the current one, with no transport deduction.
  seedPaidMonth(s, 2, 0);
}

// Makes one paid slip for each active employee outside training for the month `monthsBack` months
// ago. A transport deduction above 0 is charged only to those whose profile says they use the
// company transport.
void seedPaidMonth(SeedContext& s, int monthsBack, double transportDeduction) {
  auto owner = s.userIds.find("admin");
  const BusinessTime bt = businessTime(s.db, s.businessId, s.now);
  const CivilDate today = civilOf(bt.today);
  int month = today.month - monthsBack, year = today.year;
  // In February, two months back gives month 0, which becomes December of the year before. The
  // loop also handles more than a year back.
  while (month < 1) {
    month += 12;
    --year;
  }
  const Period p = monthPeriod(year, month);
  const AttendancePolicy policy = loadPolicy(s.db, s.businessId);
  std::vector<Employee> employees = employeesOf(s.db, s.businessId, "");
  const std::string at = isoTime(s.now);
  // Stays empty when no deduction is asked for, so no slip below gets one.
  std::set<std::string> riders;
  if (transportDeduction > 0) {
    auto q = s.db.query("SELECT user_id FROM staff_profiles WHERE business_id = ? AND uses_company_transport = 1", s.businessId);
    while (q.step()) riders.insert(q.text(0));
  }

  // The slips are worked out as if each employee had come in on time every working day of the month, but
  // for one late morning; the attendance history itself is left as the attendance seed wrote it.
  Facts facts = loadFacts(s.db, s.businessId, p, bt, "", true);
  size_t n = 0;
  for (const auto& e : employees) {
    if (!e.active || e.type == kTrainingNesting) continue;
    const int start = clockMinutes(e.shift.start);
    int working = 0;
    // Filled in memory only, and before any slip is computed, so compute sees the made-up mornings
    // as if they had been recorded.
    auto& days = facts.days[e.id];
    for (int64_t day = p.first; day <= p.last; ++day) {
      // Off days, days before the employee joined and days that have a real record are left as
      // they are.
      if (policy.isOffDay(day) || (e.joiningDay && day < *e.joiningDay) || days.count(day)) continue;
      // The late morning falls on the third to seventh day filled in, depending on the employee's
      // place in the list, so they aren't all late on the same day. The first employee gets the
      // third day, and the sixth does again.
      const int late = ++working == 3 + static_cast<int>(n % 5) ? 12 : 0;
      // Normally four minutes before the shift and once eight minutes after it: for a 09:00 start,
      // 08:56 and 09:08.
      days[day].clockIn = isoTime(bt.at(day, start - 4 + late));
    }
    ++n;
  }
  const std::string runId = runOf(s.db, s.businessId, p, owner == s.userIds.end() ? "" : owner->second, at, s.now);
  // Salaries are dated the day after the month ends, so January's slips show 1 February.
  const std::optional<std::string> paidOn = dateOf(p.last + 1);
  for (const auto& e : employees) {
    // Someone who already has a slip for days of this month is skipped, so seeding again doesn't
    // pay them twice.
    if (!e.active || e.type == kTrainingNesting || alreadyCovered(facts, e.id)) continue;
    std::optional<double> transport;
    if (riders.count(e.id)) transport.emplace(transportDeduction);
    // Stored as Paid with a date, where a normal run stores Pending without one. Claims, fines and
    // advances open by the month's end are settled here just as in a normal run.
    storeSlip(s.db, s.businessId, runId, e, p, compute(e, p, policy, bt, facts, transport), "Paid", paidOn, at, s.now);
  }
}

}  // namespace tolvaro::hr
