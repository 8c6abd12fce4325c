// Demo data of the finance dashboard, for the demo studio only: this month's budget with approved and
// pending expenses, two employees (one riding the company transport) and the paid payroll of the three
// months before this one.
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/finance/finance.hpp"
#include "features/hr/payroll.hpp"
#include "features/projects/projects.hpp"
#include "features/reports/zone.hpp"
#include "seed/seed.hpp"

namespace tolvaro::finance {

namespace {

// Milliseconds in one day: 24 * 60 * 60 * 1000.
constexpr int64_t kDay = 86'400'000;

struct DemoEmployee {
  const char* name;
  const char* email;
  const char* employeeId;
  const char* designation;
  double baseSalary;
  bool transport;
};
const DemoEmployee kEmployees[] = {
    {"Dana Designer", "designer@studio.demo.tolvaro.test", "STU-001", "Lead Designer", 3200, true},
    {"Devon Developer", "developer@studio.demo.tolvaro.test", "STU-002", "Web Developer", 3800, false},
};

// Amounts are in the row's own currency; the US dollar figure is worked out at insert time by
// usdOf. daysAgo is subtracted from today's day number, so 0 would mean today and a larger number
// an earlier date.
struct DashboardExpense {
  const char* title;
  double amount;
  const char* currency;
  int daysAgo;
  const char* status;
};
const DashboardExpense kExpenses[] = {
    {"Studio rent", 1400, "USD", 3, "Approved"},
    {"Design software seats", 240, "USD", 8, "Approved"},
    {"Client lunch", 95, "EUR", 4, "Pending"},
    {"Drawing tablet", 420, "USD", 1, "Pending"},
    {"Taxi to the print shop", 38, "EUR", 12, "Rejected"},
};

}  // namespace

void seedDashboardDemo(SeedContext& s) {
  // Other kinds of business leave here before anything is written.
  if (s.businessType != projects::kBusinessType) return;
  const std::string at = isoTime(s.now);
  int n = 0;
  // Each call moves the instant on by one millisecond, so no two ids here are built from the same
  // time: the budget takes s.now + 501 and the five expenses 502 to 506. seedDemo and its helpers
  // use offsets from 1, 100 and 200 upwards, well below this range.
  auto id = [&] { return resources::newId(s.now + 500 + ++n); };

  // Whole days since the epoch, counted in UTC. The dates below are made by adding to or
  // subtracting from this number and turning the result into text.
  const int64_t today = s.now / kDay;
  const reports::Civil c = reports::civilFromDays(today);
  const std::string first = reports::dayText(reports::daysFromCivil(c.y, c.m, 1));
  // December has to roll over into January of the next year. The last day is then found as the day
  // before the next month's first, so no table of month lengths is needed: for February it is 1
  // March minus one, the 28th or the 29th.
  const int nextYear = c.m == 12 ? c.y + 1 : c.y, nextMonth = c.m == 12 ? 1 : c.m + 1;
  const std::string last = reports::dayText(reports::daysFromCivil(nextYear, nextMonth, 1) - 1);
  const std::string budget = id();
  s.db.query("INSERT INTO budgets(id, business_id, name, period, start_date, end_date, amount, currency, amount_usd, "
             "notes, created_at, updated_at) VALUES (?, ?, 'Studio running costs', 'monthly', ?, ?, 4000, 'USD', 4000, "
             "NULL, ?, ?)",
             budget, s.businessId, first, last, at, at)
      .run();
  // Every row is linked to the budget inserted above, whatever its status, and has no category.
  for (const auto& e : kExpenses) {
    s.db.query("INSERT INTO expenses(id, business_id, branch_id, title, amount, currency, amount_usd, expense_date, "
               "category_id, budget_id, notes, receipt_url, status, admin_notes, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, NULL, NULL, ?, NULL, ?, ?)",
               id(), s.businessId, s.mainBranchId, e.title, e.amount, e.currency, usdOf(e.amount, e.currency),
               reports::dayText(today - e.daysAgo), budget, e.status, at, at)
        .run();
  }

  // More than a year back, so both employees had joined well before the earliest month of payroll
  // seeded below.
  const std::string joined = reports::dayText(today - 400);
  for (const auto& e : kEmployees) {
    const std::string user = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, e.name, e.email, "",
                                              crypto::randomToken(16), "staff", {}, true);
    // user is the id createUser just returned, so the account has to be made before its profile.
    // The pick-up note is stored for the employee who rides the transport and is NULL for the
    // other.
    s.db.query("INSERT INTO staff_profiles(user_id, business_id, employee_id, designation, base_salary, employee_type,"
               " joining_date, shift_start_time, shift_end_time, working_days_per_week, uses_company_transport,"
               " transport_pickup_note, updated_at) VALUES (?, ?, ?, ?, ?, 'full_time', ?, '09:00', '17:00', 5, ?, ?, ?)",
               user, s.businessId, e.employeeId, e.designation, e.baseSalary, joined, e.transport,
               e.transport ? std::optional<std::string>("Pick-up at the harbour stop") : std::nullopt, at)
        .run();
  }
  // Runs 3, 2, 1, so the oldest month is seeded first and the current month is left out. It
  // follows the employee loop because the two profiles must be in the database by the time payroll
  // is made for them.
  for (int monthsBack = 3; monthsBack >= 1; --monthsBack) hr::seedPaidMonth(s, monthsBack, 40);
}

}  // namespace tolvaro::finance
