// Demo data of the finance area. The retail demo: four categories, a monthly budget in US dollars and one in
// rupees for the current month, expenses in three currencies in every status, some linked; bills of its two
// suppliers in every status, and a bank account and a switched-off wallet. The demo studio: two suppliers
// of its own with an overdue and a pending bill.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/products/reference_data.hpp"
#include "features/reports/zone.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::finance {

namespace {

// day is cut back to today when the rows are inserted, and budget is one more than the index into
// the budgets array, which leaves 0 free for "none".
struct DemoExpense {
  const char* title;
  double amount;
  const char* currency;
  int day;               // of the current month, at most today
  const char* category;  // "" for none
  int budget;            // 0 none, 1 the US-dollar budget, 2 the rupee budget
  const char* status;
};

// Amounts are in whole currency units and become cents on insert. Negative day offsets lie in the
// past: issued -5 and due 10 is a bill written five days ago that falls due in ten days.
struct DemoBill {
  const char* title;
  int supplier;  // index into the suppliers, -1 for none
  double amount;
  int issued, due;  // days from today
  double paid;      // in one payment, 0 for none
  const char* method;
};

// Bills dated around the business's today, each with its one payment when it has one.
void seedBills(SeedContext& s, const std::vector<std::string>& suppliers, const std::vector<DemoBill>& bills) {
  // The local date comes as "YYYY-MM-DD" text. Its year, month and day are cut out by position and
  // turned into a day number, so that the offsets of each bill can simply be added. "2024-05-09"
  // gives 2024, 5 and 9.
  const std::string t = localToday(s.db, s.businessId, s.now);
  const int64_t today =
      reports::daysFromCivil(std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2)));
  const std::string at = isoTime(s.now);
  int n = 0;
  // Bills and payments draw from one counter, so a bill with a payment uses two ids in a row. In
  // the retail demo the first three bills get offsets 101, 102 and 103, and the third one's
  // payment 104.
  auto id = [&] { return resources::newId(s.now + 100 + ++n); };
  for (const auto& b : bills) {
    const std::string billId = id();
    // Both stay empty, and are stored as NULL, for a bill without a supplier.
    std::optional<std::string> supplierId, supplierName;
    if (b.supplier >= 0) {
      // The index is not checked, so the list of suppliers must be long enough for the highest
      // index used in the bills.
      supplierId = suppliers[static_cast<size_t>(b.supplier)];
      // Suppliers are kept as JSON documents, so the name is taken out of the data. It is copied
      // into the bill, which therefore has a name of its own beside the supplier's id.
      auto q = s.db.query("SELECT json_extract(data, '$.name') FROM records WHERE collection = ? AND business_id = ? AND id = ?",
                          products::kSuppliers, s.businessId, *supplierId);
      if (q.step()) supplierName = q.text(0);
    }
    // llround is used because a plain cast to an integer cuts off: 1.15 * 100 comes out just below
    // 115 in binary floating point and would be stored as 114 cents.
    s.db.query("INSERT INTO supplier_bills(id, business_id, bill_number, title, amount_cents, issue_date, due_date, "
               "supplier_id, supplier_name, notes, created_by, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)",
               billId, s.businessId, resources::nextRecordNumber(s.db, "supplier_bills", s.businessId, "BILL-"), b.title,
               static_cast<int64_t>(std::llround(b.amount * 100)), reports::dayText(today + b.issued),
               reports::dayText(today + b.due), supplierId, supplierName, s.userIds["admin"], at, at)
        .run();
    // No payment row is written for an unpaid bill. The method is not used then, which is why
    // those entries leave it empty.
    if (b.paid <= 0) continue;
    // The payment is dated on the due date or today, whichever is earlier, so it never lies in the
    // future. The laptop bill, due 45 days ago, was paid on that day; the phone cases, due in five
    // days, are paid today.
    s.db.query("INSERT INTO supplier_bill_payments(id, business_id, bill_id, amount_cents, payment_date, "
               "payment_method, notes, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?)",
               id(), s.businessId, billId, static_cast<int64_t>(std::llround(b.paid * 100)),
               reports::dayText(std::min(today, today + b.due)), b.method, s.userIds["admin"], at)
        .run();
  }
}

// The business's suppliers, oldest first.
std::vector<std::string> supplierIds(SeedContext& s) {
  std::vector<std::string> out;
  auto q = s.db.query("SELECT id FROM records WHERE collection = ? AND business_id = ? ORDER BY seq",
                      products::kSuppliers, s.businessId);
  while (q.step()) out.push_back(q.text(0));
  return out;
}

// The suppliers have to be inserted before supplierIds is called, as the bills point at them by
// position: 0 for the hosting company and 1 for the printer when these are the first two.
void seedStudio(SeedContext& s) {
  s.insert(products::kSuppliers, s.mainBranchId,
           {{"name", "Pixel Cloud Hosting"}, {"email", "billing@pixelcloud.example"}, {"phone", "+12025550160"}});
  s.insert(products::kSuppliers, s.mainBranchId,
           {{"name", "Brightline Print Co."}, {"email", "accounts@brightline.example"}, {"phone", "+12025550161"}});
  // Both are unpaid. The hosting bill fell due 20 days ago and the print run is due in 25 days,
  // which gives one overdue and one pending bill.
  seedBills(s, supplierIds(s),
            {{"Server hosting, last quarter", 0, 840, -50, -20, 0, ""},
             {"Brochure print run", 1, 1250, -3, 25, 0, ""}});
}

void seedPaymentAccounts(SeedContext& s) {
  const std::string at = isoTime(s.now);
  s.db.query("INSERT INTO payment_accounts(id, business_id, type, bank_name, account_title, account_number, iban, "
             "is_active, created_at, updated_at) VALUES (?, ?, 'bank', 'HBL', 'Demo Business', '01234567890123', "
             "'PK36HABB0001234567890123', 1, ?, ?)",
             resources::newId(s.now + 200), s.businessId, at, at)
      .run();
  // Its timestamps are one millisecond later than the bank account's, so the list, which sorts by
  // creation time, shows the bank account first.
  s.db.query("INSERT INTO payment_accounts(id, business_id, type, bank_name, account_title, account_number, iban, "
             "is_active, created_at, updated_at) VALUES (?, ?, 'wallet', 'JazzCash', 'Demo Business', '03001234567', "
             "NULL, 0, ?, ?)",
             resources::newId(s.now + 201), s.businessId, isoTime(s.now + 1), isoTime(s.now + 1))
      .run();
}

}  // namespace

void seedDemo(SeedContext& s) {
  // Each kind of demo business has its own data, and any other type gets nothing from here.
  if (s.businessType == "Finance & Projects") return seedStudio(s);
  if (s.businessType != "Retail Store") return;
  // Two suppliers must already exist for indexes 0 and 1. The five bills cover the different
  // states: open and due later, due today, 200 of 500 paid and not yet due, 900 of 2400 paid and
  // 45 days past due with 1500 left, and paid in full.
  seedBills(s, supplierIds(s),
            {{"Spare screens restock", 0, 1200, -5, 10, 0, ""},
             {"Chargers and cables", 1, 350, -14, 0, 0, ""},
             {"Phone cases order", 1, 500, -10, 5, 200, "Bank Transfer"},
             {"Laptop stock", 0, 2400, -75, -45, 900, "Cheque"},
             {"Shop fitting parts", 0, 780, -40, -10, 780, "Cash"}});
  seedPaymentAccounts(s);
  // This day number is in UTC, while the bills above are dated by the business's local day.
  const int64_t today = s.now / 86'400'000;
  const reports::Civil c = reports::civilFromDays(today);
  const std::string first = reports::dayText(reports::daysFromCivil(c.y, c.m, 1));
  // In December the next month is January of the following year, so the last day is 1 January
  // minus one, 31 December. For other months the year stays as it is.
  const int nextYear = c.m == 12 ? c.y + 1 : c.y, nextMonth = c.m == 12 ? 1 : c.m + 1;
  const std::string last = reports::dayText(reports::daysFromCivil(nextYear, nextMonth, 1) - 1);
  const std::string at = isoTime(s.now);
  int n = 0;
  // Ids take offsets from 1 upwards: 1 to 4 for the categories, 5 and 6 for the budgets and 7 to
  // 15 for the expenses. That stays clear of the bills, which start at 101, and of the payment
  // accounts at 200 and 201.
  auto id = [&] { return resources::newId(s.now + ++n); };

  // Maps a category's name to its new id, so the expenses below can name their category in plain
  // words.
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

  // The US dollar budget is at index 0 and the rupee budget at index 1.
  const std::string budgets[] = {id(), id()};
  const double pkrBudget = 250'000;
  s.db.query("INSERT INTO budgets(id, business_id, name, period, start_date, end_date, amount, currency, amount_usd, "
             "notes, created_at, updated_at) VALUES (?, ?, 'Store Running Costs', 'monthly', ?, ?, 5000, 'USD', 5000, "
             "NULL, ?, ?)",
             budgets[0], s.businessId, first, last, at, at)
      .run();
  // Here amount_usd comes from the rate table, unlike the dollar budget above, where both figures
  // are simply the same.
  s.db.query("INSERT INTO budgets(id, business_id, name, period, start_date, end_date, amount, currency, amount_usd, "
             "notes, created_at, updated_at) VALUES (?, ?, 'Karachi Office', 'monthly', ?, ?, ?, 'PKR', ?, "
             "'Staff and utilities of the office', ?, ?)",
             budgets[1], s.businessId, first, last, pkrBudget, usdOf(pkrBudget, "PKR"), at, at)
      .run();

  // The category text must match a name in kCategories letter for letter. Looking up an unknown
  // name in the map would create an empty id, and that would be stored instead of NULL.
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
    // Keeps the dates from running past today early in the month. On the 3rd, an entry for day 7
    // is dated the 3rd; on the 1st, all of them are dated the 1st.
    const std::string date = reports::dayText(reports::daysFromCivil(c.y, c.m, std::min(e.day, c.d)));
    const std::optional<std::string> category =
        *e.category ? std::optional(categories[e.category]) : std::nullopt;
    // Takes the 1-based number back to the array index: 2 reads budgets[1], the rupee budget, and
    // 0 stores NULL.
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
