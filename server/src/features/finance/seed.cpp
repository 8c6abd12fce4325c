// Demo data of the finance area (the retail demo only): four categories, a monthly budget in US dollars and
// one in rupees for the current month, and expenses in three currencies in every status, some linked.
#include <algorithm>
#include <map>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/reports/zone.hpp"

namespace tolvaro::finance {

namespace {

struct DemoExpense {
  const char* title;
  double amount;
  const char* currency;
  int day;               // of the current month, at most today
  const char* category;  // "" for none
  int budget;            // 0 none, 1 the US-dollar budget, 2 the rupee budget
  const char* status;
};

}  // namespace

void seedDemo(SeedContext& s) {
  if (s.businessType != "Retail Store") return;
  const int64_t today = s.now / 86'400'000;
  const reports::Civil c = reports::civilFromDays(today);
  const std::string first = reports::dayText(reports::daysFromCivil(c.y, c.m, 1));
  const int nextYear = c.m == 12 ? c.y + 1 : c.y, nextMonth = c.m == 12 ? 1 : c.m + 1;
  const std::string last = reports::dayText(reports::daysFromCivil(nextYear, nextMonth, 1) - 1);
  const std::string at = isoTime(s.now);
  int n = 0;
  auto id = [&] { return resources::newId(s.now + ++n); };

  std::map<std::string, std::string> categories;
  const std::pair<const char*, const char*> kCategories[] = {
      {"Rent", "#6366f1"}, {"Internet", "#3b82f6"}, {"Salaries", "#10b981"}, {"Utilities", "#f59e0b"}};
  for (const auto& [name, colour] : kCategories) {
    categories[name] = id();
    s.db.query("INSERT INTO expense_categories(id, business_id, name, description, color, created_at, updated_at) "
               "VALUES (?, ?, ?, NULL, ?, ?, ?)",
               categories[name], s.businessId, name, colour, at, at)
        .run();
  }

  const std::string budgets[] = {id(), id()};
  const double pkrBudget = 250'000;
  s.db.query("INSERT INTO budgets(id, business_id, name, period, start_date, end_date, amount, currency, amount_usd, "
             "notes, created_at, updated_at) VALUES (?, ?, 'Store Running Costs', 'monthly', ?, ?, 5000, 'USD', 5000, "
             "NULL, ?, ?)",
             budgets[0], s.businessId, first, last, at, at)
      .run();
  s.db.query("INSERT INTO budgets(id, business_id, name, period, start_date, end_date, amount, currency, amount_usd, "
             "notes, created_at, updated_at) VALUES (?, ?, 'Karachi Office', 'monthly', ?, ?, ?, 'PKR', ?, "
             "'Staff and utilities of the office', ?, ?)",
             budgets[1], s.businessId, first, last, pkrBudget, usdOf(pkrBudget, "PKR"), at, at)
      .run();

  const DemoExpense kExpenses[] = {
      {"Shop rent", 1800, "USD", 1, "Rent", 1, "Approved"},
      {"Fibre internet", 89.99, "USD", 2, "Internet", 1, "Approved"},
      {"Electricity bill", 240, "EUR", 3, "Utilities", 1, "Pending"},
      {"Office salaries", 120'000, "PKR", 1, "Salaries", 2, "Approved"},
      {"Office water and gas", 18'500, "PKR", 4, "Utilities", 2, "Pending"},
      {"Generator fuel", 9'000, "PKR", 5, "", 2, "Rejected"},
      {"Trade fair stand", 650, "EUR", 2, "", 0, "Approved"},
      {"Courier deliveries", 4'200, "PKR", 6, "", 0, "Pending"},
      {"Team dinner", 310, "USD", 7, "", 0, "Rejected"},
  };
  for (const auto& e : kExpenses) {
    const std::string date = reports::dayText(reports::daysFromCivil(c.y, c.m, std::min(e.day, c.d)));
    const std::optional<std::string> category =
        *e.category ? std::optional(categories[e.category]) : std::nullopt;
    const std::optional<std::string> budget = e.budget ? std::optional(budgets[e.budget - 1]) : std::nullopt;
    s.db.query("INSERT INTO expenses(id, business_id, branch_id, title, amount, currency, amount_usd, expense_date, "
               "category_id, budget_id, notes, receipt_url, status, admin_notes, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?, NULL, ?, ?)",
               id(), s.businessId, s.mainBranchId, e.title, e.amount, e.currency, usdOf(e.amount, e.currency), date,
               category, budget, e.status, at, at)
        .run();
  }
}

}  // namespace tolvaro::finance
