// The finance dashboard's figures and the project reports over one New York business in US dollars:
// exact stats for the last 30 local days, the receivables' buckets at their edges, the blocks each code
// opens, and the agreement of the dashboard with the reports over the same days.
#include <map>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The manual clock reads 2027-01-15T08:00Z, 03:00 in New York: local today is 2027-01-15, and the last
// 30 days run from 2026-12-17.
const std::string kMonthly = "?startDate=2026-12-17&endDate=2027-01-15";

// One business with fixed books, built afresh by each test that declares one. The constructor
// fills it through the API, except the payslips and the staff profile, which go in by SQL. The
// figures the tests expect are sums over these entries, so a changed amount, date or status here
// moves totals in several tests at once. Members are initialised in declaration order: owner signs
// in on srv, so srv must stay above it.
struct Ledger {
  TestServer srv;
  SignedIn owner{srv, srv.registerBusiness("Ledger Works", "ledger@works.test")};
  std::string businessId, shop, retainer, site, employee;

  std::string project(const json& body) { return owner.create("/admin/projects", body); }
  void add(const std::string& id, const std::string& kind, json body) {
    owner.create("/admin/projects/" + id + "/" + kind, body);
  }
  // Writes straight to this server's database, past the API and its checks, so the caller must
  // supply complete, valid rows.
  void sql(const std::string& text) {
    auto db = srv.app->services().db.acquire();
    db->exec(text);
  }
  // The month and year columns come from the period's end: "2026-12-31" gives 12 and 2026. The
  // counter is static, so ids keep rising from one ledger to the next and never repeat within one.
  // businessId and employee go into the row, so both must be set before the first call.
  void slip(const std::string& start, const std::string& end, double net, double transport, const std::string& status) {
    static int n = 0;
    sql("INSERT INTO payslips(id, business_id, user_id, month, year, period_start, period_end, net_pay, "
        "transport_deduction, status, created_at) VALUES ('slip" + std::to_string(++n) + "', '" + businessId + "', '" +
        employee + "', " + std::to_string(std::stoi(end.substr(5, 2))) + ", " + end.substr(0, 4) + ", '" + start +
        "', '" + end + "', " + std::to_string(net) + ", " + std::to_string(transport) + ", '" + status +
        "', '2027-01-01T00:00:00.000Z')");
  }
  // Creates a staff member holding just these codes and signs in as them. The check is an EXPECT
  // because googletest's ASSERT macros cannot be used in a function that returns a value.
  SignedIn staff(const std::string& email, std::vector<std::string> codes) {
    Resp r = owner.post("/admin/staff", {{"fullName", email}, {"email", email}, {"password", kPassword},
                                         {"role", "staff"}, {"permissionCodes", codes}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return SignedIn{srv, srv.login(email)};
  }
  // An income still wholly owed: with no receivedAmount, its full amount counts as outstanding.
  json pending(double amount, const std::string& date) {
    return {{"amount", amount}, {"currency", "USD"}, {"incomeDate", date}, {"status", "Pending"}};
  }

  Ledger() {
    EXPECT_EQ(owner.patch("/admin/settings", {{"currency", "USD"}, {"timezone", "America/New_York"}}).status, 200);
    {
      // The rows written by SQL need the business id, so it is looked up by the owner's address.
      // The block lets go of the database handle before the API calls below.
      auto db = srv.app->services().db.acquire();
      auto q = db->query("SELECT business_id FROM users WHERE email = 'ledger@works.test'");
      if (q.step()) businessId = q.text(0);
    }

    // The service charge is a percentage of the project's profit: 10% of 1295 gives the 129.5
    // expected as company earnings. The other two projects set no charge and add nothing there.
    shop = project({{"name", "Shop"}, {"category", "ecommerce"}, {"status", "Active"}, {"serviceCharge", 10}});
    add(shop, "incomes", {{"title", "Paid"}, {"amount", 1000}, {"currency", "USD"}, {"incomeDate", "2027-01-10"},
                          {"status", "Paid"}, {"itemCost", 200}, {"itemCostType", "total"}});
    add(shop, "incomes", pending(500, "2027-01-01"));
    // Dated one day before the 30-day range and exactly 30 days before today. It therefore stays
    // out of the range's figures, yet sits on the last day of the first receivables bucket.
    add(shop, "incomes", {{"title", "Part"}, {"amount", 400}, {"currency", "USD"}, {"incomeDate", "2026-12-16"},
                          {"status", "Partially Received"}, {"receivedAmount", 150}});
    // Paid in euros at a stored rate unlike today's: it owes nothing.
    add(shop, "incomes", {{"title", "Euro paid"}, {"amount", 86.2}, {"currency", "EUR"}, {"amountInUSD", 95},
                          {"incomeDate", "2027-01-05"}, {"status", "Paid"}});
    // No dollar amount is sent, so today's rate decides: 43.1 € counts as 50 dollars. At that same
    // rate the 86.2 € above would be 100, not the stored 95, which lets the tests tell the two
    // rates apart.
    add(shop, "incomes", {{"title", "Euro due"}, {"amount", 43.1}, {"currency", "EUR"}, {"incomeDate", "2027-01-12"},
                          {"status", "Pending"}});
    // The negative amount lowers both the income and the money received by 100, and leaves nothing
    // owed.
    add(shop, "incomes", {{"title", "Refund"}, {"amount", -100}, {"currency", "USD"}, {"incomeDate", "2027-01-11"},
                          {"status", "Refunded"}});
    add(shop, "expenses", {{"title", "Ads"}, {"amount", 50}, {"currency", "USD"}, {"expenseDate", "2027-01-12"}});

    retainer = project({{"name", "Retainer"}, {"category", "ecommerce"}, {"status", "Planning"}});
    // Counted back from 2027-01-15 these days are 31, 60, 61, 90, 91, 120 and 121 days old, so
    // they lie on either side of the bucket edges. Being older than 30 days, they add their 70 to
    // the all-time figures alone.
    for (const char* day : {"2026-12-15", "2026-11-16", "2026-11-15", "2026-10-17", "2026-10-16", "2026-09-17", "2026-09-16"})
      add(retainer, "incomes", pending(10, day));

    site = project({{"name", "Site"}, {"category", "web_development"}});
    // The milestone is sent without a date, and its 300 is expected in every range the tests ask
    // for.
    add(site, "milestones", {{"title", "Launch"}, {"amount", 300}, {"currency", "USD"}, {"status", "Completed"}});
    EXPECT_EQ(owner.patch("/admin/projects/" + site, {{"status", "Completed"}}).status, 200);

    employee = owner.create("/admin/staff", {{"fullName", "Pay Roll"}, {"email", "payroll@works.test"},
                                             {"password", kPassword}, {"role", "staff"}, {"permissionCodes", json::array()}});
    sql("INSERT INTO staff_profiles(user_id, business_id, uses_company_transport, updated_at) VALUES ('" + employee +
        "', '" + businessId + "', 1, '2027-01-01T00:00:00.000Z')");
    // This period starts before the 30-day range but ends inside it, and the whole 2000 counts,
    // with no share taken off for the earlier days.
    slip("2026-12-01", "2026-12-31", 2000, 30, "Paid");
    slip("2026-11-01", "2026-11-30", 1900, 30, "Paid");
    slip("2027-01-01", "2027-01-14", 999, 0, "Pending");
    slip("2027-01-01", "2027-01-07", 500.25, 0, "Paid");

    // The pending ones sum to 300 + 20 = 320. Of the approved ones only Rent, 120, lies in the
    // range. Party lies in it too but is rejected, and its 999 would show up in any total that
    // took it in.
    for (const auto& [title, amount, date, status] :
         std::vector<std::tuple<const char*, double, const char*, const char*>>{
             {"Laptop", 300, "2027-01-14", "Pending"}, {"Chair", 20, "2025-05-01", "Pending"},
             {"Rent", 120, "2027-01-02", "Approved"},  {"Old rent", 80, "2026-12-01", "Approved"},
             {"Party", 999, "2027-01-03", "Rejected"}}) {
      owner.create("/admin/expenses", {{"title", title}, {"amount", amount}, {"currency", "USD"},
                                       {"expenseDate", date}, {"status", status}});
    }

    auto bill = [&](const char* title, const char* due) {
      return owner.create("/admin/supplier-bills",
                          {{"title", title}, {"amount", 100}, {"issueDate", "2026-12-01"}, {"dueDate", due}});
    };
    bill("Late", "2027-01-01");
    bill("Open", "2027-02-01");
    // Settled is past its due date but paid in full, so Late remains the one overdue bill. Half
    // still owes 60, due in March.
    const std::string paid = bill("Settled", "2027-01-10"), partial = bill("Half", "2027-03-01");
    owner.create("/admin/supplier-bills/" + paid + "/payments", {{"amount", 100}, {"paymentDate", "2027-01-05"}, {"paymentMethod", "Cash"}});
    owner.create("/admin/supplier-bills/" + partial + "/payments", {{"amount", 40}, {"paymentDate", "2027-01-05"}, {"paymentMethod", "Cash"}});

    const std::string client = owner.create("/admin/project-clients", {{"name", "Acme"}, {"email", "acme@works.test"}});
    // 10% on 200 makes a tax of 20 and a total of 220. No invoice date is sent, and the tax
    // summary expects the invoice in the clock's month, 2027-01.
    owner.create("/admin/project-clients/" + client + "/invoices",
                 {{"lineItems", {{{"description", "Build"}, {"amount", 200}}}}, {"taxRate", 10}});
    owner.create("/admin/project-clients/" + client + "/invoices", {{"lineItems", {{{"description", "Untaxed"}, {"amount", 50}}}}});
  }
};

TEST(FinanceDashboard, StatsOfTheLast30DaysAreExactInUsDollars) {
  Ledger f;
  // Both ends of the range count: 15 days of December and 15 of January.
  const json s = f.owner.data("/admin/finance-dashboard/stats" + kMonthly);
  // Shop: 1000 + 500 + 95 (stored) + 50 (43.1 € today) − 100; costs 200 + 50. Site: its milestone, whatever the dates.
  EXPECT_EQ(s["revenue"], json({{"thisMonth", 1845.0}, {"netPL", 1595.0}}));
  EXPECT_EQ(s["totalCompanyEarnings"], 129.5);
  // All time adds the part-received 400 and the retainer's 70.
  EXPECT_EQ(s["projects"], json({{"active", 1}, {"total", 3}, {"totalProfit", 2065.0}}));
  EXPECT_EQ(s["milestones"]["totalCompletedUSD"], 300.0);
  // Shop was created before Retainer, yet Planning comes ahead of Active, so the order is not that
  // of creation. JSON arrays compare element by element, which makes the order part of the check.
  EXPECT_EQ(s["projectStatusBreakdown"],
            json::parse(R"([{"status":"Planning","count":1},{"status":"Active","count":1},{"status":"Completed","count":1}])"));
  // Retainer has no income or expense within these days and is left out.
  ASSERT_EQ(s["topProjects"].size(), 2u);
  // The expense is the 50 of ads plus the item cost of 200. The list runs by profit here, 1295
  // before the Site's 300.
  EXPECT_EQ(s["topProjects"][0], json({{"id", f.shop}, {"name", "Shop"}, {"income", 1545.0}, {"expense", 250.0},
                                       {"profit", 1295.0}, {"milestoneIncome", 0.0}}));
  EXPECT_EQ(s["topProjects"][1]["milestoneIncome"], 300.0);

  // The paid slips ending in the range: December's and the first week's; not November's, not the pending one.
  EXPECT_EQ(s["netAvailable"], json({{"total", 129.5}, {"salariesPaid", 2500.25}, {"remaining", -2370.75}}));
  EXPECT_EQ(s["transport"], json({{"included", true}, {"totalDeductionsUSD", 30.0}}));

  // Every pending expense, whatever its date; the approved ones of the range apart.
  EXPECT_EQ(s["expenses"]["pendingCount"], 2);
  EXPECT_EQ(s["expenses"]["pendingTotal"], 320.0);
  EXPECT_EQ(s["expenses"]["monthTotal"], 120.0);
  ASSERT_EQ(s["expenses"]["pendingList"].size(), 2u);
  EXPECT_EQ(s["expenses"]["pendingList"][0]["title"], "Laptop");
  EXPECT_EQ(s["expenses"]["pendingList"][0]["amount"], 300.0);
  EXPECT_EQ(s["expenses"]["pendingList"][1]["title"], "Chair");
  EXPECT_EQ(s["supplierBills"], json({{"pending", 2}, {"overdue", 1}}));

  // All time; and an empty range gives zeros, never an error.
  EXPECT_EQ(f.owner.data("/admin/finance-dashboard/stats")["revenue"]["thisMonth"], 2315.0);
  // With no end date the range stays open after 2030. The undated milestone still counts, which is
  // why revenue is 300 while salaries and approved expenses are zero.
  const json none = f.owner.data("/admin/finance-dashboard/stats?startDate=2030-01-01");
  EXPECT_EQ(none["revenue"], json({{"thisMonth", 300.0}, {"netPL", 300.0}}));
  EXPECT_EQ(none["netAvailable"]["salariesPaid"], 0.0);
  EXPECT_EQ(none["expenses"]["monthTotal"], 0.0);
  EXPECT_EQ(none["expenses"]["pendingTotal"], 320.0);
}

TEST(FinanceDashboard, TheSalaryTrendGroupsThePaidSlipsByTheMonthTheyEnd) {
  Ledger f;
  // Without a year the trend covers every paid slip, oldest month first. The pending 999 also ends
  // in January but is absent from that month's total.
  EXPECT_EQ(f.owner.data("/admin/finance-dashboard/salary-trend"),
            json::parse(R"({"included":true,"data":[{"year":2026,"month":11,"totalPaid":1900.0},
              {"year":2026,"month":12,"totalPaid":2000.0},{"year":2027,"month":1,"totalPaid":500.25}]})"));
  const json year = f.owner.data("/admin/finance-dashboard/salary-trend?year=2026");
  double bars = 0;
  for (const auto& b : year["data"]) bars += b["totalPaid"].get<double>();
  const json stats = f.owner.data("/admin/finance-dashboard/stats?startDate=2026-01-01&endDate=2026-12-31");
  // The bars and the stats reach the year's salaries by separate routes and must meet: 1900 +
  // 2000. The fixed 3900 below keeps two empty answers from passing as agreement.
  EXPECT_EQ(bars, stats["netAvailable"]["salariesPaid"].get<double>());
  EXPECT_EQ(bars, 3900.0);
}

TEST(FinanceDashboard, ReceivablesAgeByLocalDaysIntoTheirBuckets) {
  Ledger f;
  const json rows = f.owner.data("/admin/reports/ar-aging")["rows"];
  std::vector<std::pair<int64_t, std::string>> ages;
  for (const auto& r : rows) ages.emplace_back(r["daysOld"].get<int64_t>(), r["bucket"].get<std::string>());
  // Rows come oldest first, and the upper edge belongs to the younger bucket: 30 is still "0-30
  // days", 31 is not. Because of this order, rows[7] is the part-received entry and rows[9] the
  // euro one.
  EXPECT_EQ(ages, (std::vector<std::pair<int64_t, std::string>>{
                      {121, "120+ days"}, {120, "91-120 days"}, {91, "91-120 days"}, {90, "61-90 days"},
                      {61, "61-90 days"}, {60, "31-60 days"}, {31, "31-60 days"}, {30, "0-30 days"},
                      {14, "0-30 days"}, {3, "0-30 days"}}));
  // The part-received entry owes the rest; the euro one owes 43.1 € at today's rate, and the paid euro
  // entry none (it is absent).
  EXPECT_EQ(rows[7]["amount"], 400.0);
  EXPECT_EQ(rows[7]["receivedAmount"], 150.0);
  EXPECT_EQ(rows[7]["outstanding"], 250.0);
  EXPECT_EQ(rows[7]["projectName"], "Shop");
  EXPECT_EQ(rows[9]["outstanding"], 50.0);
  for (const auto& r : rows) EXPECT_NE(r["title"], "Euro paid");
}

TEST(FinanceDashboard, TheDashboardAgreesWithTheReportsOverTheSameDays) {
  Ledger f;
  const json stats = f.owner.data("/admin/finance-dashboard/stats" + kMonthly);
  // Asks by period what the stats asked by dates; on this clock both mean the same 30 days.
  const json finance = f.owner.data("/admin/reports/finance?period=30d");
  EXPECT_EQ(finance["projectIncomeUSD"], stats["revenue"]["thisMonth"]);
  EXPECT_EQ(finance["projectIncomeUSD"].get<double>() - finance["projectExpenseUSD"].get<double>(),
            stats["revenue"]["netPL"].get<double>());

  const json sales = f.owner.data("/admin/reports/project-sales?period=30d");
  // Shop's five entries of the range; the milestone is not a sale. Received and outstanding add up
  // to 1550, not 1545, because the euro payment counts as 100 when received and as the stored 95
  // in sales.
  EXPECT_EQ(sales["totalEntries"], 5);
  EXPECT_EQ(sales["totalSales"], 1545.0);
  EXPECT_EQ(sales["totalReceived"], 1000.0);  // the euro payment at today's rate, less the refund
  EXPECT_EQ(sales["totalOutstanding"], 550.0);
  EXPECT_EQ(sales["totalCOGS"], 200.0);
  // Only the item cost is taken off here, not the ads: 1545 − 200. The return is that profit over
  // the cost, 1345 / 200, as a percentage: 672.5.
  EXPECT_EQ(sales["totalProfit"], 1345.0);
  ASSERT_EQ(sales["byProject"].size(), 1u);
  EXPECT_EQ(sales["byProject"][0]["roi"], 672.5);
  EXPECT_EQ(sales["invoices"][0]["title"], "Euro due");  // newest first
  double aged = 0;
  const json aging = f.owner.data("/admin/reports/ar-aging");
  // Dates in year-month-day form sort as text just as they do in time, so a string comparison
  // picks the range. It leaves 500 + 50 = 550.
  for (const auto& r : aging["rows"])
    if (r["incomeDate"].get<std::string>().substr(0, 10) >= "2026-12-17") aged += r["outstanding"].get<double>();
  EXPECT_EQ(aged, sales["totalOutstanding"].get<double>());

  // The taxed client invoice joins the tax summary; the untaxed one does not.
  const json tax = f.owner.data("/admin/reports/tax-summary?period=30d");
  EXPECT_EQ(tax["byTaxName"], json::parse(R"([{"name":"Client invoices","count":1,"total":20.0}])"));
  EXPECT_EQ(tax["totalTaxCollected"], 20.0);
  // The taxable revenue includes the tax itself: 200 + 20.
  EXPECT_EQ(tax["taxableRevenue"], 220.0);
  EXPECT_EQ(tax["byMonth"], json::parse(R"([{"month":"2027-01","total":20.0}])"));
}

TEST(FinanceDashboard, CodesOpenTheRoutesAndTheirBlocks) {
  Ledger f;
  SignedIn reader = f.staff("reader@works.test", {"view_finance_reports"});
  const json s = reader.data("/admin/finance-dashboard/stats" + kMonthly);
  // A block the reader's code does not open is expected as null, not as a zero that could be taken
  // for a real figure.
  for (const char* block : {"totalCompanyEarnings", "netAvailable", "transport", "supplierBills"})
    EXPECT_TRUE(s[block].is_null()) << block;
  // Without "manage_milestones" the list's totals leave the milestone out, but still report it.
  EXPECT_EQ(s["revenue"]["thisMonth"], 1545.0);
  EXPECT_EQ(s["milestones"]["totalCompletedUSD"], 300.0);
  // The trend stays reachable without payroll rights, but says it is not included and lists
  // nothing.
  EXPECT_EQ(reader.data("/admin/finance-dashboard/salary-trend"), json({{"included", false}, {"data", json::array()}}));

  SignedIn overview = f.staff("overview@works.test", {"view_team_overview"});
  std::map<std::string, json> listed;
  const json list = overview.data("/admin/projects");
  // Looked up by name, so the test does not depend on the order of the list.
  for (const auto& p : list) listed[p["name"]] = p;
  EXPECT_EQ(listed["Site"]["totalIncome"], 0.0);
  EXPECT_EQ(listed["Site"]["milestoneIncomeUSD"], 300.0);
  EXPECT_EQ(overview.get("/admin/finance-dashboard/stats").status, 403);
  EXPECT_EQ(overview.post("/admin/projects", {{"name", "No"}}).status, 403);

  // The ledger's employee already uses the payroll address, hence the "2".
  SignedIn payroll = f.staff("payroll2@works.test", {"manage_budgets", "manage_payroll"});
  // All time: 2000 + 1900 + 500.25.
  EXPECT_EQ(payroll.data("/admin/finance-dashboard/stats")["netAvailable"]["salariesPaid"], 4400.25);
  EXPECT_EQ(payroll.data("/admin/finance-dashboard/salary-trend")["data"].size(), 3u);
}

TEST(FinanceDashboard, BadDatesYearsAndPeriodsAre400) {
  Ledger f;
  // Covers a thirteenth month, a word for a date, an end before its start, years outside the
  // limits, a year with a letter in it and periods the reports do not offer.
  for (const std::string path :
       {"/admin/finance-dashboard/stats?startDate=2027-13-01", "/admin/finance-dashboard/stats?endDate=yesterday",
        "/admin/finance-dashboard/stats?startDate=2027-01-10&endDate=2027-01-09",
        "/admin/finance-dashboard/salary-trend?year=1969", "/admin/finance-dashboard/salary-trend?year=2101",
        "/admin/finance-dashboard/salary-trend?year=20x6", "/admin/reports/tax-summary?period=5d",
        "/admin/reports/project-sales?period=week"}) {
    EXPECT_EQ(f.owner.get(path).status, 400) << path;
  }
  // The upper limit itself is accepted; 2101 above is the first year refused.
  EXPECT_EQ(f.owner.get("/admin/finance-dashboard/salary-trend?year=2100").status, 200);
}

}  // namespace

}  // namespace tolvaro::test

namespace tolvaro::test {

// Runs on the seeded demo business instead of a Ledger, so amounts are checked only for being
// above zero. A changed seed amount does not break it, while a missing month or block does.
TEST(FinanceDashboard, TheDemoStudioHasBudgetsExpensesAndThreeMonthsOfPaidPayroll) {
  TestServer srv;
  SignedIn studio{srv, srv.login("studio@demo.tolvaro.test")};
  const json trend = studio.data("/admin/finance-dashboard/salary-trend");
  ASSERT_EQ(trend["data"].size(), 3u) << trend;
  for (const auto& month : trend["data"]) EXPECT_GT(month["totalPaid"].get<double>(), 0) << month;
  const json stats = studio.data("/admin/finance-dashboard/stats");
  EXPECT_EQ(stats["transport"]["included"], true);
  EXPECT_GT(stats["transport"]["totalDeductionsUSD"].get<double>(), 0);
  EXPECT_GE(stats["expenses"]["pendingCount"].get<int>(), 2);
  EXPECT_GT(stats["expenses"]["monthTotal"].get<double>(), 0);
  EXPECT_GT(stats["revenue"]["thisMonth"].get<double>(), 0);
  EXPECT_GT(studio.data("/admin/budgets")["aggregate"]["totalBudgetUSD"].get<double>(), 0);
}

}  // namespace tolvaro::test
