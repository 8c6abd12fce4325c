// Demo data of the projects area, for the demo studio only: its project manager, expense categories, an
// online store with two months of sales in dollars and euros (paid, pending, partly received, a refund),
// its categorised expenses, plans and a 20 % service charge; a fixed-price branding job of 1,000; a
// website paid by milestones. Dates count back from the seeding day, so the page's periods always hold
// some of them. The log names each project's page.
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"
#include "seed/seed.hpp"
#include "standins/rates.hpp"

namespace tolvaro::projects {

namespace {

using nlohmann::json;

// Used for the account and for the log line that announces it, so the two agree.
const char* const kManagerEmail = "pm@demo.tolvaro.test";

// Inserts the demo rows for one seeding run. Its methods share the context and one id counter, so
// a run uses a single Seeder; a second one would start again at the same times.
struct Seeder {
  SeedContext& s;
  // s.now stays fixed during the run, so this counter is what gives each new id a different time:
  // s.now + 1, then s.now + 2 and so on.
  int n = 0;

  std::string id() { return resources::newId(s.now + ++n); }
  // A negative count gives a date in the future, which the milestones use: daysAgo(-15) is 15 days
  // from now.
  std::string daysAgo(int days) const { return isoDate(s.now - days * kDay); }

  // Returns the new id because the entries of the project are inserted under it afterwards.
  std::string project(json doc) {
    const std::string pid = id();
    const std::string at = isoTime(s.now);
    s.db.query("INSERT INTO projects(id, business_id, doc, created_at, updated_at) VALUES (?, ?, ?, ?, ?)", pid,
               s.businessId, http::dumpJson(doc), at, at)
        .run();
    return pid;
  }
  // Stores one entry of a project and completes its document first, so callers give the amount in
  // its own currency and leave the dollar figure out.
  void entry(const std::string& projectId, EntryKind kind, json doc) {
    // Both fields are needed for the conversion; a document lacking one is stored without
    // amountInUSD. The rate is units per dollar, so at 0.8 an amount of 400 becomes 500. A
    // currency with no rate is divided by 1.
    if (doc.contains("amount") && doc.contains("currency"))
      doc["amountInUSD"] = doc["amount"].get<double>() / rates::perUsd(doc["currency"].get<std::string>()).value_or(1);
    const std::string at = isoTime(s.now);
    s.db.query("INSERT INTO project_entries(id, business_id, project_id, kind, doc, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               id(), s.businessId, projectId, kindName(kind), http::dumpJson(doc), at, at)
        .run();
  }
  // The returned id is what an expense keeps as its categoryId; the name is stored in the category
  // row alone.
  std::string expenseCategory(const char* name, const char* colour) {
    const std::string cid = id();
    const std::string at = isoTime(s.now);
    s.db.query("INSERT INTO expense_categories(id, business_id, name, description, color, created_at, updated_at) "
               "VALUES (?, ?, ?, NULL, ?, ?, ?)",
               cid, s.businessId, name, colour, at, at)
        .run();
    return cid;
  }
};

struct Sale {
  int daysAgo;
  // In the sale's own currency, and negative for a refund.
  double amount;
  const char* currency;
  const char* status;
  // What has come in so far for a partly received order. The other sales carry 0 here, the paid
  // ones included, and their status tells how they stand.
  double received;
  const char* customer;
  const char* order;
  // The cost of the whole order, not of one unit; it is stored with the type "total", as is the
  // tax.
  double itemCost;
  double tax;
};

// The store's sales. Days ago stay clear of the page's period edges (today, 6 and 29 days back).
const Sale kSales[] = {
    {2, 1200, "USD", "Paid", 0, "Lena Fischer", "NW-1009", 640, 36},
    {5, 850, "EUR", "Pending", 0, "Marco Bianchi", "NW-1008", 420, 0},
    {12, 2400, "USD", "Partially Received", 1000, "Priya Nair", "NW-1007", 1300, 72},
    {20, 1500, "EUR", "Paid", 0, "Jonas Weber", "NW-1006", 810, 0},
    {26, -300, "USD", "Refund", 0, "Lena Fischer", "NW-1005", 0, 0},
    {35, 3100, "USD", "Paid", 0, "Omar Haddad", "NW-1004", 1650, 93},
    {41, 2000, "EUR", "Delivered", 0, "Sofia Rossi", "NW-1003", 1100, 0},
    {48, 900, "USD", "Pending", 0, "Priya Nair", "NW-1002", 470, 27},
    {55, 1250, "EUR", "Paid", 0, "Jonas Weber", "NW-1001", 690, 0},
};

}  // namespace

// The order of the steps matters: the manager comes before the projects that list them as
// assignee, the categories before the expenses that point to them, and each project before its
// entries. seedSalesDemo later builds on the store and on the manager's id.
void seedDemo(SeedContext& s) {
  if (s.businessType != kBusinessType) return;
  Seeder seed{s};

  // The random token is a throwaway password that the next statement replaces. The two codes cover
  // the sales routes but do not include "access_bulk_operations", which the bulk import of sales
  // also asks for.
  const std::string pm = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Parker Manager", kManagerEmail,
                                          "", crypto::randomToken(16), "staff",
                                          {"manage_projects", "manage_project_sales"}, true);
  // Copies the admin's password hash, so the manager signs in with the same demo password and no
  // password has to be written here.
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], pm)
      .run();
  // Shared through the context: seedSalesDemo reads this key to set the employee of some sales.
  s.userIds["projectManager"] = pm;
  s.svc.log(std::string("demo account: project manager ") + kManagerEmail + " (the demo password)");

  const std::string ads = seed.expenseCategory("Advertising", "#f97316");
  const std::string software = seed.expenseCategory("Software", "#6366f1");
  const std::string shipping = seed.expenseCategory("Shipping", "#14b8a6");

  // seedSalesDemo looks the project up by this exact name. The start date, 60 days back, lies
  // before the oldest sale, which is 55 days old.
  const std::string store = seed.project({{"name", "Northwind Online Store"},
                                          {"description", "Storefront run for Northwind Home Goods."},
                                          {"status", "Active"},
                                          {"startDate", seed.daysAgo(60)},
                                          {"category", "ecommerce"},
                                          {"incomeMode", ""},
                                          {"marketplace", "Own web shop"},
                                          {"accountCode", "ACC-001"},
                                          {"monthlyRevenuePlan", 6000},
                                          {"monthlyProfitPlan", 2500},
                                          {"serviceCharge", 20},
                                          {"assigneeIds", json::array({pm})},
                                          {"isMilestone", false}});
  // Sales start as one unit with total cost and tax. seedSalesDemo later gives some of them more
  // units and a cost per unit, and relies on finding the total here.
  for (const Sale& sale : kSales) {
    json doc = {{"title", std::string("Order ") + sale.order},
                {"amount", sale.amount},
                {"receivedAmount", sale.received},
                {"status", sale.status},
                {"currency", sale.currency},
                {"incomeDate", seed.daysAgo(sale.daysAgo)},
                {"paymentMethod", "Online"},
                {"customerName", sale.customer},
                {"orderNumber", sale.order},
                {"quantity", 1},
                {"itemCost", sale.itemCost},
                {"itemCostType", "total"},
                {"taxAmount", sale.tax},
                {"taxAmountType", "total"}};
    seed.entry(store, EntryKind::Income, std::move(doc));
  }
  const struct {
    int daysAgo;
    const char* title;
    double amount;
    const char* currency;
    // Points to one of the category ids above, which live until the function ends; null marks an
    // expense without a category.
    const std::string* category;
  } expenses[] = {
      {3, "Search ads", 420, "USD", &ads},
      {18, "Social campaign", 300, "EUR", &ads},
      {9, "Store platform plan", 79, "USD", &software},
      {39, "Store platform plan", 79, "USD", &software},
      {22, "Courier pick-ups", 185, "EUR", &shipping},
      {44, "Packaging samples", 60, "USD", nullptr},
  };
  for (const auto& e : expenses) {
    json doc = {{"title", e.title}, {"amount", e.amount}, {"currency", e.currency}, {"expenseDate", seed.daysAgo(e.daysAgo)}};
    // An expense without a category gets no categoryId field at all, not a null one.
    if (e.category) doc["categoryId"] = *e.category;
    seed.entry(store, EntryKind::Expense, std::move(doc));
  }

  // A fixed-price job: its income is the budget of 1000, and no income entries are added.
  // json::array() stores an empty list of assignees, where a default json value would store null.
  const std::string branding = seed.project({{"name", "Harbour Cafe Branding"},
                                             {"description", "Logo, colours and menu design."},
                                             {"status", "Active"},
                                             {"startDate", seed.daysAgo(40)},
                                             {"category", "graphic_design"},
                                             {"incomeMode", "fixed"},
                                             {"estimatedBudget", 1000},
                                             {"assigneeIds", json::array()},
                                             {"isMilestone", false}});
  seed.entry(branding, EntryKind::Expense,
             {{"title", "Stock fonts"}, {"amount", 120}, {"currency", "USD"}, {"expenseDate", seed.daysAgo(15)},
              {"categoryId", software}});

  // The budget of 7000 matches the milestones below taken at face value: 1500 + 1200 + 2500 +
  // 1800, although one of them is in euros.
  const std::string website = seed.project({{"name", "Clinic Booking Website"},
                                            {"description", "Booking site with an online calendar."},
                                            {"status", "Active"},
                                            {"startDate", seed.daysAgo(50)},
                                            {"category", "web_development"},
                                            {"incomeMode", ""},
                                            {"estimatedBudget", 7000},
                                            {"assigneeIds", json::array({pm})},
                                            {"isMilestone", true}});
  const struct {
    const char* title;
    // Days from the seeding day to the due date, negative once it has passed. The sign is turned
    // for daysAgo: -30 becomes 30 days back, 15 becomes 15 days ahead.
    int dueIn;
    const char* status;
    double amount;
    const char* currency;
  } milestones[] = {
      {"Discovery and wireframes", -30, "Completed", 1500, "USD"},
      {"Design approval", -10, "Completed", 1200, "EUR"},
      {"Booking calendar", 15, "In Progress", 2500, "USD"},
      {"Launch", 40, "Pending", 1800, "USD"},
  };
  for (const auto& m : milestones)
    seed.entry(website, EntryKind::Milestone,
               {{"title", m.title}, {"dueDate", seed.daysAgo(-m.dueIn)}, {"status", m.status}, {"amount", m.amount},
                {"currency", m.currency}});
  seed.entry(website, EntryKind::Expense,
             {{"title", "Hosting"}, {"amount", 45}, {"currency", "USD"}, {"expenseDate", seed.daysAgo(8)},
              {"categoryId", software}});

  // Called once the manager, the categories and the three projects with their entries are in
  // place.
  seedListDemo(s);
  // The project ids are made during the run, so the log gives the page paths to open.
  s.svc.log("demo projects of " + std::string(kBusinessType) + ":\n  /admin/projects/" + store +
            "  Northwind Online Store\n  /admin/projects/" + branding + "  Harbour Cafe Branding\n  /admin/projects/" +
            website + "  Clinic Booking Website");
}

}  // namespace tolvaro::projects
