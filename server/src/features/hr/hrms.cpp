// The HR overview from stored records:
//   GET /admin/hrms/dashboard              active employees, clocked in today, pending leave and claims,
//                                          paid salaries (holders of "manage_payroll"), departments
//   GET /admin/hrms/attendance-trend       the last 14 business days: present, late and half-day records
//   GET /admin/attendance/upcoming-events  birthdays and work anniversaries in the next 30 days
//   GET /admin/hrms/org-chart              active employees with their reporting line
// "Today" is the business's local day. totalPaidSalaries is the net pay of "Paid" and "Cleared" slips
// of all time, in the business currency.
#include <algorithm>
#include <cmath>
#include <map>

#include "features/hr/attendance.hpp"
#include "features/hr/money.hpp"
#include "features/hr/pay_rates.hpp"
#include "features/reports/zone.hpp"
#include "http/validate.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The window counts today, so it covers today and the 13 days before it.
constexpr int kTrendDays = 14;
constexpr int kEventDays = 30;

// A caller can get past this guard without "manage_payroll", which is why dashboard checks that
// code itself before it reads any salary total.
const std::vector<std::string> kHrmsCodes = {"manage_attendance",    "manage_leave",       "manage_claims",
                                             "manage_payroll",       "manage_announcements", "manage_departments",
                                             "manage_reviews",       "manage_internal_jobs", "manage_documents",
                                             "manage_trainings"};

// The statement must have a single placeholder, for the business id, and return the number in its
// first column.
int64_t count(store::Connection& db, const std::string& sql, const std::string& businessId) {
  auto s = db.query(sql, businessId);
  return s.step() ? s.i64(0) : 0;
}

Reply dashboard(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string today = dateText(businessTime(ctx.db, businessId, ctx.now()).today);
  json out;
  out["totalStaff"] =
      count(ctx.db, "SELECT COUNT(*) FROM users WHERE business_id = ? AND role <> 'admin' AND active = 1", businessId);
  {
    // DISTINCT counts an employee once even with several records for the day. Records without a
    // clock-in, such as a day of leave, don't count, nor do those of deactivated accounts.
    auto s = ctx.db.query(
        "SELECT COUNT(DISTINCT r.user_id) FROM attendance_records r JOIN users u ON u.id = r.user_id"
        " WHERE r.business_id = ? AND r.date = ? AND r.clock_in IS NOT NULL AND u.active = 1",
        businessId, today);
    out["todayAttendance"] = s.step() ? s.i64(0) : 0;
  }
  out["pendingLeaves"] =
      count(ctx.db, "SELECT COUNT(*) FROM leave_requests WHERE business_id = ? AND status = 'Pending'", businessId);
  out["pendingClaims"] =
      count(ctx.db, "SELECT COUNT(*) FROM expense_claims WHERE business_id = ? AND status = 'Pending'", businessId);
  // Without this code the sum is never queried and the total stays 0. salaryDataIncluded lets the
  // client tell that withheld 0 from a business that has paid nothing yet.
  const bool salaries = ctx.user().holds("manage_payroll");
  out["salaryDataIncluded"] = salaries;
  double paid = 0;
  if (salaries) {
    auto s = ctx.db.query("SELECT COALESCE(SUM(net_pay), 0) FROM payslips WHERE business_id = ? AND status IN ('Paid', 'Cleared')",
                          businessId);
    if (s.step()) paid = s.dbl(0);
  }
  // Summing doubles leaves tiny errors, so the total is rounded to two decimals: 0.1 + 0.2 gives
  // 0.30000000000000004 and is answered as 0.3.
  out["totalPaidSalaries"] = std::round(paid * 100) / 100;
  json departments = json::array();
  // The tests for active accounts and the owner sit in the join, not in WHERE, so a department
  // with nobody left still appears. COUNT(u.id) skips the NULLs of unmatched rows and gives it a
  // headcount of 0.
  auto s = ctx.db.query(
      "SELECT d.id, d.name, COUNT(u.id) FROM departments d"
      " LEFT JOIN staff_profiles p ON p.department_id = d.id"
      " LEFT JOIN users u ON u.id = p.user_id AND u.active = 1 AND u.role <> 'admin'"
      " WHERE d.business_id = ? GROUP BY d.id ORDER BY d.name COLLATE NOCASE, d.id",
      businessId);
  while (s.step()) departments.push_back({{"id", s.text(0)}, {"name", s.text(1)}, {"headcount", s.i64(2)}});
  out["departments"] = departments;
  return http::ok(out);
}

Reply trend(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  const AttendancePolicy policy = loadPolicy(ctx.db, businessId);
  // Both ends are inclusive: if today is day number 20000, first is 19987, which makes 14 days.
  const int64_t first = bt.today - (kTrendDays - 1);
  const std::string from = dateText(first), to = dateText(bt.today);

  // Each employee's shift start: their profile's, else their branch's opening time (read once per branch).
  std::map<std::string, std::string> shiftStart;
  {
    // Holds the default start already read for each branch, so defaultShift runs once per branch
    // rather than once per employee. An employee without a branch is looked up under the business
    // id.
    std::map<std::string, std::string> branchStart;
    auto s = ctx.db.query(
        "SELECT u.id, p.shift_start_time, COALESCE(u.branch_id, u.business_id) FROM users u"
        " LEFT JOIN staff_profiles p ON p.user_id = u.id WHERE u.business_id = ? AND u.role <> 'admin'",
        businessId);
    while (s.step()) {
      // A profile time that is not a valid clock time is treated like a missing one and falls
      // through to the branch default.
      if (!s.isNull(1) && http::isClockTime(s.text(1))) {
        shiftStart[s.text(0)] = s.text(1);
        continue;
      }
      const std::string branch = s.text(2);
      auto it = branchStart.find(branch);
      if (it == branchStart.end()) it = branchStart.emplace(branch, defaultShift(ctx.db, businessId, branch).start).first;
      shiftStart[s.text(0)] = it->second;
    }
  }

  struct Counts {
    int present = 0, late = 0, halfDay = 0;
  };
  // Indexed by day number minus first: slot 0 is the oldest day and slot 13 is today.
  std::vector<Counts> days(kTrendDays);
  auto s = ctx.db.query(
      "SELECT user_id, date, clock_in, status, leave_status FROM attendance_records"
      " WHERE business_id = ? AND date BETWEEN ? AND ?",
      businessId, from, to);
  while (s.step()) {
    const auto day = dayNumber(s.text(1));
    // The query compares dates as text, so a malformed one could slip through. This check keeps
    // the index below within the 14 slots.
    if (!day || *day < first || *day > bt.today) continue;
    DayFacts facts;
    if (!s.isNull(2)) {
      // A negative result means the clock-in could not be read; clockInMinute then stays unset, as
      // for a record without one.
      const int64_t in = reports::parseIsoMs(s.text(2));
      if (in >= 0) facts.clockInMinute = bt.minutesInto(*day, in);
    }
    auto it = shiftStart.find(s.text(0));
    // The fixed start serves records of users the map lacks, such as the owner, whom the query
    // above leaves out.
    facts.shiftStart = it == shiftStart.end() ? "09:00" : it->second;
    facts.halfDayCutoff = policy.halfDayShiftCutoffTime;
    facts.shortLeaveCutoff = policy.shortLeaveCutoffTime;
    if (!s.isNull(4)) facts.leaveStatus = s.text(4);
    // The stored status is handed over as an override instead of being counted directly, so
    // dayStatus alone decides what each record counts as.
    if (!s.isNull(3)) facts.override = s.text(3);
    const std::string status = dayStatus(facts).status;
    Counts& c = days[*day - first];
    // Any other status, such as an absence or leave, adds to none of the three counts.
    if (status == "Present") ++c.present;
    else if (status == "Late") ++c.late;
    else if (status == "Half Day") ++c.halfDay;
  }
  json out = json::array();
  // Days without records are sent with zeros, oldest first, so the client gets an unbroken series
  // of 14 points.
  for (int i = 0; i < kTrendDays; ++i)
    out.push_back({{"date", dateText(first + i)}, {"present", days[i].present}, {"late", days[i].late}, {"halfDay", days[i].halfDay}});
  return http::ok(out);
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The day number of month/day in `year`; 29 February is 28 February in other years.
int64_t dayIn(int year, int month, int day) {
  if (month == 2 && day == 29 && !leapYear(year)) day = 28;
  return dayNumber(dateText(CivilDate{year, month, day})).value_or(0);
}

// The year is kept beside the distance because the anniversary's number of years is worked out
// from it.
struct Occurrence {
  int64_t daysUntil;
  int year;
};
// The next day on or after `today` that falls on the date's month and day.
std::optional<Occurrence> nextOccurrence(const std::string& date, int64_t today) {
  // Unreadable dates leave here, before std::stoi is given text it would throw on. Only the first
  // ten characters count, so a time after the date does no harm.
  if (!dayNumber(date.substr(0, 10))) return std::nullopt;
  const int month = std::stoi(date.substr(5, 2)), day = std::stoi(date.substr(8, 2));
  const int year = civilOf(today).year;
  // If this year's date has passed, next year's is taken. With today 2025-12-20 and a birthday on
  // 5 January, 2025-01-05 is behind, so the answer is 2026 and 16 days. A date that falls today
  // gives 0.
  for (int y : {year, year + 1}) {
    const int64_t at = dayIn(y, month, day);
    if (at >= today) return Occurrence{at - today, y};
  }
  return std::nullopt;
}

Reply events(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const int64_t today = businessTime(ctx.db, businessId, ctx.now()).today;
  // days and name repeat values from the body so that the sort need not dig them out of the JSON.
  struct Event {
    json body;
    int64_t days;
    std::string name;
  };
  std::vector<Event> list;
  auto s = ctx.db.query(
      "SELECT u.id, u.name, p.date_of_birth, p.joining_date FROM users u JOIN staff_profiles p ON p.user_id = u.id"
      " WHERE u.business_id = ? AND u.role <> 'admin' AND u.active = 1"
      " AND (p.date_of_birth IS NOT NULL OR p.joining_date IS NOT NULL)",
      businessId);
  while (s.step()) {
    const std::string id = s.text(0), name = s.text(1);
    if (!s.isNull(2)) {
      auto o = nextOccurrence(s.text(2), today);
      if (o && o->daysUntil <= kEventDays)
        list.push_back({{{"type", "birthday"}, {"userId", id}, {"name", name}, {"daysUntil", o->daysUntil}}, o->daysUntil, name});
    }
    if (!s.isNull(3)) {
      auto o = nextOccurrence(s.text(3), today);
      // Counted to the year of the coming date, not today's: joined 2023-06-10 and seen on
      // 2025-06-01 gives 2 years, 9 days away. Someone whose first anniversary is not next gets 0
      // or less and is skipped below.
      const int years = o ? o->year - std::stoi(s.text(3).substr(0, 4)) : 0;
      if (o && o->daysUntil <= kEventDays && years >= 1)
        list.push_back({{{"type", "anniversary"}, {"userId", id}, {"name", name}, {"years", years}, {"daysUntil", o->daysUntil}},
                        o->daysUntil,
                        name});
    }
  }
  // Soonest first, then by name. The sort is stable, so when one person's birthday and anniversary
  // share a day, the birthday stays first, as it was added.
  std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) {
    return a.days != b.days ? a.days < b.days : a.name < b.name;
  });
  json out = json::array();
  for (auto& e : list) out.push_back(std::move(e.body));
  return http::ok(out);
}

Reply orgChart(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  // The left joins keep employees without a profile or department, whose missing fields are
  // answered as null. reports_to_id is passed on as stored, so it may name someone outside this
  // list, such as a deactivated manager.
  auto s = ctx.db.query(
      "SELECT u.id, u.name, u.email, p.employee_id, p.designation, d.name, p.reports_to_id, p.joining_date, u.created_at"
      " FROM users u LEFT JOIN staff_profiles p ON p.user_id = u.id LEFT JOIN departments d ON d.id = p.department_id"
      " WHERE u.business_id = ? AND u.role <> 'admin' AND u.active = 1 ORDER BY u.name COLLATE NOCASE, u.id",
      businessId);
  json out = json::array();
  // Holds the statement by reference and reads whichever row is current, so it is only meaningful
  // inside the step loop.
  auto opt = [&s](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
  while (s.step()) {
    // joiningDate falls back to the account's creation time when the profile has no date.
    out.push_back({{"id", s.text(0)},
                   {"fullName", s.text(1)},
                   {"email", s.text(2)},
                   {"employeeId", opt(3)},
                   {"designation", opt(4)},
                   {"department", s.isNull(5) ? json(nullptr) : json{{"name", s.text(5)}}},
                   {"reportsToId", opt(6)},
                   {"joiningDate", s.isNull(7) ? opt(8) : opt(7)}});
  }
  return http::ok(out);
}

}  // namespace

void registerHrms(Registry& reg) {
  const http::Guard hrms{http::Access::Business, kHrmsCodes};
  reg.route("GET", "/admin/hrms/dashboard", hrms, dashboard);
  reg.route("GET", "/admin/hrms/attendance-trend", hrms, trend);
  reg.route("GET", "/admin/attendance/upcoming-events", hrms, events);
  // The org chart has its own guard: the codes that open the other three routes don't open it, as
  // it lists names, emails and reporting lines.
  reg.route("GET", "/admin/hrms/org-chart", {http::Access::Business, {"manage_staff"}}, orgChart);
}

}  // namespace tolvaro::hr
