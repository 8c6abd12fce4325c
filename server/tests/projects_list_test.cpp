// The project list's totals over a period (entry income by category, line costs, milestones by code,
// the fixed amount, the period's edges and bad dates), the project marketplaces (order, rules, codes,
// other businesses, projects keeping a channel's name) and the staff list the project form reads.
#include <map>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Checks over HTTP what a signed-in user gets back from the project list, the marketplace
// endpoints and the staff list. Each test builds its own TestServer, logs in and wraps the token
// in an Agency, whose helpers send the requests; employee() adds staff logins with chosen
// permission codes. The totals tests share Fixture, which posts six projects with entries around
// March 2027, and compare the answers through expectTotals. The constant is euros per dollar, so
// euro amounts are divided by it: 86.2 € / 0.862 = 100 $. It has to equal the test server's rate,
// or the converted totals no longer match.
constexpr double kEurPerUsd = 0.8620;  // the rate stand-in's euro

// Adds no data and no constructor, so it stays an aggregate: in Agency{{srv, token}} the outer
// braces are the Agency and the inner ones its SignedIn base.
struct Agency : SignedIn {
  // The listed projects by name.
  std::map<std::string, json> projects(const std::string& query = "") {
    Resp r = get("/admin/projects" + query);
    // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions that return
    // void.
    EXPECT_EQ(r.status, 200) << query << " " << r.raw;
    std::map<std::string, json> out;
    // Of two projects with the same name the later one wins, so names in a test must differ. The
    // map also sorts by name, so a check of the list's order has to read the raw answer.
    for (const auto& p : r.body["data"]) out[p["name"]] = p;
    return out;
  }
};

// The owner creates the account through the API and the new employee then logs in. login gets the
// address alone, so the account is given the shared kPassword. Apart from name and address, the
// accounts differ only in their codes, which ties a 403 in a test to the codes.
Agency employee(TestServer& srv, Agency& owner, const std::string& email, std::vector<std::string> codes) {
  Resp r = srv.post(kApi + "/admin/staff", {{"fullName", email}, {"email", email}, {"password", kPassword},
                                            {"role", "staff"}, {"permissionCodes", codes}},
                    owner.token);
  EXPECT_EQ(r.status, 201) << r.raw;
  return Agency{{srv, srv.login(email)}};
}

void expectTotals(const json& p, double income, double expense, double profit, double earning) {
  // The default -1 marks a missing field: no test expects -1, so an absent total fails even where
  // 0 is expected.
  EXPECT_NEAR(p.value("totalIncome", -1.0), income, 1e-9) << p["name"];
  EXPECT_NEAR(p.value("totalExpense", -1.0), expense, 1e-9) << p["name"];
  EXPECT_NEAR(p.value("profit", -1.0), profit, 1e-9) << p["name"];
  EXPECT_NEAR(p.value("companyEarning", -1.0), earning, 1e-9) << p["name"];
}

struct Fixture {
  // Members are initialised in the order they are declared, so the server must stand before owner,
  // whose initialiser logs in to it.
  TestServer srv;
  Agency owner{{srv, srv.login("owner@demo.tolvaro.test")}};
  std::string shop, euroShop, calls, seo, logo, site;

  std::string project(const json& body) { return owner.create("/admin/projects", body); }
  // kind is the last part of the entry's path and so picks the sort of entry; the new id is
  // dropped, as the tests look at totals only.
  void add(const std::string& id, const std::string& kind, const json& body) {
    owner.create("/admin/projects/" + id + "/" + kind, body);
  }

  Fixture() {
    // The order of creation matters: the list is expected to answer the six projects in the order
    // they are made here.
    shop = project({{"name", "Shop"}, {"category", "ecommerce"}, {"serviceCharge", 20}});
    // Both cost types are "total", so the quantity of 3 must not multiply them: the line costs 30
    // + 5 = 35, not 90 + 15.
    add(shop, "incomes", {{"amount", 100}, {"currency", "USD"}, {"incomeDate", "2027-03-10"}, {"itemCost", 30},
                          {"itemCostType", "total"}, {"taxAmount", 5}, {"taxAmountType", "total"}, {"quantity", 3}});
    // Dated the day before March begins, so this sale and its cost of 300 show up only when no
    // period is asked for.
    add(shop, "incomes", {{"amount", 700}, {"currency", "USD"}, {"incomeDate", "2027-02-28"}, {"itemCost", 300}});
    add(shop, "expenses", {{"title", "Ads"}, {"amount", 20}, {"currency", "USD"}, {"expenseDate", "2027-03-31"}});
    // An ecommerce project takes its income from its sales; if category entries were counted too,
    // the 999 would show in Shop's March total.
    add(shop, "category-entries", {{"title", "Not this table"}, {"amount", 999}, {"entryDate", "2027-03-10"}});

    // Per-unit costs times the quantity, at today's euro rate; a stored amountInUSD is the income.
    euroShop = project({{"name", "Euro shop"}, {"category", "ecommerce"}});
    // At the rate 86.2 € would be 100 $, so the stored 90 shows which of the two was used.
    // itemCost comes without a type and is expected to count per unit, like the tax that says so.
    add(euroShop, "incomes", {{"amount", 86.2}, {"currency", "EUR"}, {"amountInUSD", 90}, {"incomeDate", "2027-03-01"},
                              {"quantity", 2}, {"itemCost", 8.62}, {"taxAmount", 0.862}, {"taxAmountType", "per_unit"}});
    add(euroShop, "incomes", {{"amount", 10}, {"currency", "USD"}, {"incomeDate", "2027-03-02"}, {"quantity", 0},
                              {"itemCost", 4}});

    calls = project({{"name", "Calls"}, {"category", "call_center"}});
    // Without an amountInUSD the amount is converted: 86.2 / 0.862 = 100 $. The number of calls
    // has no part in the income.
    add(calls, "call-center-entries", {{"entryDate", "2027-03-05"}, {"calls", 10}, {"amount", 86.2}, {"currency", "EUR"}});
    add(calls, "call-center-entries", {{"entryDate", "2027-03-06"}, {"calls", 12}});

    seo = project({{"name", "Search"}, {"category", "seo"}, {"serviceCharge", 10}});
    add(seo, "category-entries", {{"title", "Retainer"}, {"amount", 300}, {"entryDate", "2027-03-15"}});
    // The first day after March: left out of the March totals and counted in a period that starts
    // on 1 April.
    add(seo, "expenses", {{"title", "Tools"}, {"amount", 50}, {"expenseDate", "2027-04-01"}});

    logo = project({{"name", "Logo"}, {"category", "graphic_design"}, {"incomeMode", "fixed"}, {"estimatedBudget", 1000}});
    add(logo, "expenses", {{"title", "Fonts"}, {"amount", 120}, {"expenseDate", "2027-03-20"}});

    site = project({{"name", "Site"}, {"category", "web_development"}});
    // The due date lies years before the periods asked for, yet the 500 is expected in them:
    // completed milestones are not filtered by date.
    add(site, "milestones", {{"title", "Done"}, {"amount", 500}, {"status", "Completed"}, {"dueDate", "2020-01-01"}});
    add(site, "milestones", {{"title", "Euro done"}, {"amount", 86.2}, {"currency", "EUR"}, {"status", "Completed"}});
    // Not completed, so its 300 stays out of the income; Site comes to 500 + 86.2 / 0.862 = 600.
    add(site, "milestones", {{"title", "Open"}, {"amount", 300}, {"status", "In Progress"}});
  }
};

TEST(ProjectList, TotalsCountEachCategorysEntriesInThePeriodWithLineCostsMilestonesAndTheFixedAmount) {
  Fixture f;
  auto march = f.owner.projects("?startDate=2027-03-01&endDate=2027-03-31");
  // 100 of income; 20 of expense + 30 + 5 of line cost; 20 % of the profit. The February sale stays out.
  expectTotals(march["Shop"], 100, 55, 45, 9);
  // 90 stored + 10; (2 × 8.62 + 2 × 0.862) € + 4 $ (quantity 0 counts as 1).
  const double euroCost = (2 * 8.62 + 2 * 0.862) / kEurPerUsd + 4;
  // Worked out: (17.24 + 1.724) / 0.862 = 22, plus 4 makes a cost of 26 and a profit of 74. The
  // project has no service charge, so the company earns 0.
  expectTotals(march["Euro shop"], 100, euroCost, 100 - euroCost, 0);
  expectTotals(march["Calls"], 100, 0, 100, 0);  // the entry without an amount adds nothing
  expectTotals(march["Search"], 300, 0, 300, 30);
  expectTotals(march["Logo"], 1000, 120, 880, 0);
  expectTotals(march["Site"], 600, 0, 600, 0);  // the owner holds every code
  EXPECT_EQ(march["Site"]["isMilestone"], true);

  // Milestones and the fixed amount count whatever the period; entries outside it do not.
  auto later = f.owner.projects("?startDate=2027-04-01");
  expectTotals(later["Shop"], 0, 0, 0, 0);
  // A loss is shared too: 10 % of -50 gives a company earning of -5, not 0.
  expectTotals(later["Search"], 0, 50, -50, -5);
  expectTotals(later["Logo"], 1000, 0, 1000, 0);
  expectTotals(later["Site"], 600, 0, 600, 0);

  // No period: everything; the list keeps its order and the project fields.
  Resp all = f.owner.get("/admin/projects");
  // Read from the raw answer, since projects() would sort the names and hide the list's order.
  ASSERT_EQ(all.status, 200) << all.raw;
  std::vector<std::string> names;
  for (const auto& p : all.body["data"]) names.push_back(p["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Shop", "Euro shop", "Calls", "Search", "Logo", "Site"}));
  const json& shop = all.body["data"][0];
  // The February sale now counts: income 100 + 700, cost 35 + 20 + 300 = 355, and 20 % of the 445
  // left is 89.
  expectTotals(shop, 800, 355, 445, 89);
  EXPECT_EQ(shop["serviceCharge"], 20);
  EXPECT_EQ(shop["id"], f.shop);
  EXPECT_TRUE(shop["assignees"].is_array());

  // Both ends are included, the end by its date; a start after the end is an empty period.
  expectTotals(f.owner.projects("?startDate=2027-03-10&endDate=2027-03-10")["Shop"], 100, 35, 65, 13);
  // With only an end the period has no lower bound, and the retainer dated on the end day itself
  // still counts.
  expectTotals(f.owner.projects("?endDate=2027-03-15")["Search"], 300, 0, 300, 30);
  auto empty = f.owner.projects("?startDate=2027-04-01&endDate=2027-03-01");
  // This includes Logo and Site: in a reversed period even the fixed amount and the completed
  // milestones drop to 0.
  for (const auto& [name, p] : empty) expectTotals(p, 0, 0, 0, 0);
}

TEST(ProjectList, MilestoneIncomeNeedsTheMilestoneCodeAndBadDatesAreRefused) {
  Fixture f;
  Agency pm = employee(f.srv, f.owner, "pm@x.test", {"manage_projects"});
  Agency both = employee(f.srv, f.owner, "both@x.test", {"manage_projects", "manage_milestones"});
  // Without manage_milestones the list still answers, but Site's 600 is reported as 0; the fixed
  // amount of Logo needs no such code.
  expectTotals(pm.projects()["Site"], 0, 0, 0, 0);
  expectTotals(both.projects()["Site"], 600, 0, 600, 0);
  expectTotals(pm.projects()["Logo"], 1000, 120, 880, 0);

  // Neither of these codes opens the list, so holding the milestone code alone does not lead to
  // the totals.
  Agency sales = employee(f.srv, f.owner, "sales@x.test", {"manage_project_sales", "manage_milestones"});
  EXPECT_EQ(sales.get("/admin/projects").status, 403);

  // In turn: month and day without leading zeros, day first, a word, and a well-formed date that
  // is not in the calendar.
  for (const char* query : {"?startDate=2027-3-1", "?endDate=31/03/2027", "?startDate=yesterday", "?endDate=2027-02-30"}) {
    Resp r = f.owner.get(std::string("/admin/projects") + query);
    EXPECT_EQ(r.status, 422) << query << " " << r.raw;
    EXPECT_FALSE(r.body.value("message", "").empty()) << query;
  }
}

TEST(ProjectList, TheStudioSeedsItsChannelsAPlannedStoreOnAFormerChannelAndAClosedVideoJob) {
  TestServer srv;
  Agency studio{{srv, srv.login("studio@demo.tolvaro.test")}};
  auto projects = studio.projects("?startDate=1970-01-01&endDate=2100-01-01");
  expectTotals(projects["Harbour Cafe Branding"], 1000, 120, 880, 0);
  expectTotals(projects["Riverside Gym Promo Video"], 2400, 350, 2050, 0);
  EXPECT_EQ(projects["Riverside Gym Promo Video"]["status"], "Completed");
  const json& planned = projects["Lumen Candles Store"];
  EXPECT_EQ(planned["status"], "Planning");
  expectTotals(planned, 0, 0, 0, 0);

  json channels = studio.data("/admin/project-marketplaces");
  ASSERT_EQ(channels.size(), 3u);
  EXPECT_EQ(channels[0]["name"], "Own web shop");
  EXPECT_EQ(channels[0]["color"], "#3b82f6");
  // The planned store names a marketplace that is no longer in the list; a project's marketplace
  // need not match an existing record.
  for (const auto& c : channels) EXPECT_NE(c["name"], planned["marketplace"]);
  EXPECT_EQ(projects["Northwind Online Store"]["marketplace"], "Own web shop");

  Agency retail{{srv, srv.login("owner@demo.tolvaro.test")}};
  EXPECT_EQ(retail.data("/admin/project-marketplaces").size(), 0u);
}

TEST(ProjectMarketplaces, AreKeptInOrderWithTheirRulesAndProjectsKeepTheirChannelName) {
  TestServer srv;
  Agency owner{{srv, srv.login("owner@demo.tolvaro.test")}};
  const std::string path = "/admin/project-marketplaces";
  Resp made = owner.post(path, {{"name", "  Video Shop  "}, {"description", "Live sales"}, {"color", "#10b981"}});
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["message"], "Marketplace created");
  const std::string shopId = made.body["data"]["id"];
  EXPECT_EQ(made.body["data"]["name"], "Video Shop");
  // Together with the first one this makes 25, numbered so that the last in the list is "Channel
  // 23".
  for (int i = 0; i < 24; ++i) owner.create(path, {{"name", "Channel " + std::to_string(i)}});

  json list = owner.data(path);
  ASSERT_EQ(list.size(), 25u);  // never cut at a page size
  EXPECT_EQ(list[0]["name"], "Video Shop");
  EXPECT_EQ(list[0]["color"], "#10b981");
  EXPECT_EQ(list[24]["name"], "Channel 23");
  EXPECT_FALSE(list[1].contains("color"));

  // The project stores the marketplace's name as text and not its id, which is why the rename and
  // the delete below leave it as it was.
  const std::string project = owner.create("/admin/projects", {{"name", "Store"}, {"marketplace", "Video Shop"}});
  // An empty description removes the field from the answer, and the colour comes back in the
  // letter case it was sent in.
  Resp renamed = owner.patch(path + "/" + shopId, {{"name", "Clip Shop"}, {"description", ""}, {"color", "#EF4444"}});
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(renamed.body["data"]["name"], "Clip Shop");
  EXPECT_FALSE(renamed.body["data"].contains("description"));
  EXPECT_EQ(renamed.body["data"]["color"], "#EF4444");
  EXPECT_EQ(owner.projects()["Store"]["marketplace"], "Video Shop");
  ASSERT_EQ(owner.del(path + "/" + shopId).status, 200);
  EXPECT_EQ(owner.projects()["Store"]["marketplace"], "Video Shop");
  EXPECT_EQ(owner.data(path).size(), 24u);
  EXPECT_EQ(owner.del(path + "/" + shopId).status, 404);
  (void)project;
}

TEST(ProjectMarketplaces, RefuseBadInputOtherBusinessesAndCallersWithoutTheCode) {
  TestServer srv;
  Agency owner{{srv, srv.login("owner@demo.tolvaro.test")}};
  const std::string path = "/admin/project-marketplaces";
  const std::string id = owner.create(path, {{"name", "Web"}, {"color", "#3b82f6"}});
  struct Case {
    std::string method, path;
    json body;
    int status;
  };
  // The names are blank, missing and one character over the limit of 100; the colours are a word,
  // five digits, a non-hex digit and seven digits. PATCH follows the same rules as POST, and an
  // unknown id is a 404.
  const Case cases[] = {
      {"POST", path, {{"name", "   "}}, 422},
      {"POST", path, json::object(), 422},
      {"POST", path, {{"name", std::string(101, 'x')}}, 422},
      {"POST", path, {{"name", "X"}, {"color", "blue"}}, 422},
      {"POST", path, {{"name", "X"}, {"color", "#12345"}}, 422},
      {"POST", path, {{"name", "X"}, {"color", "#12345g"}}, 422},
      {"PATCH", path + "/" + id, {{"name", ""}}, 422},
      {"PATCH", path + "/" + id, {{"color", "#1234567"}}, 422},
      {"PATCH", path + "/nope", {{"name", "Y"}}, 404},
  };
  for (const auto& c : cases) {
    Resp r = srv.send(c.method, kApi + c.path, c.body.dump(), owner.token);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.body << " " << r.raw;
    EXPECT_FALSE(r.body.value("message", "").empty()) << r.raw;
  }
  // Exactly 100 characters is accepted. This is also the second marketplace, which the counts of 2
  // further down rely on.
  EXPECT_EQ(owner.create(path, {{"name", std::string(100, 'x')}}).empty(), false);

  Agency stranger{{srv, srv.registerBusiness("Far Agency", "far@x.test")}};
  // Another business gets 404 and not 403, so the answer does not tell that the id exists.
  EXPECT_EQ(stranger.patch(path + "/" + id, {{"name", "Taken"}}).status, 404);
  EXPECT_EQ(stranger.del(path + "/" + id).status, 404);
  EXPECT_EQ(stranger.data(path).size(), 0u);

  Agency pm = employee(srv, owner, "pm@x.test", {"manage_projects"});
  // manage_projects lets a caller read the list but not change it; the three writes that follow
  // are refused with 403.
  EXPECT_EQ(pm.data(path).size(), 2u);  // the project form lists them
  EXPECT_EQ(pm.post(path, {{"name", "Mine"}}).status, 403);
  EXPECT_EQ(pm.patch(path + "/" + id, {{"name", "Mine"}}).status, 403);
  EXPECT_EQ(pm.del(path + "/" + id).status, 403);
  Agency keeper = employee(srv, owner, "keeper@x.test", {"manage_marketplaces"});
  EXPECT_EQ(keeper.patch(path + "/" + id, {{"name", "Web shop"}}).status, 200);
  Agency other = employee(srv, owner, "other@x.test", {"manage_products"});
  EXPECT_EQ(other.get(path).status, 403);

  // Two records with the keeper's new name show that none of the refused requests was stored, and
  // the kept colour that a PATCH with only a name leaves other fields alone.
  json list = owner.data(path);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], "Web shop");
  EXPECT_EQ(list[0]["color"], "#3b82f6");
}

TEST(ProjectMarketplaces, TheProjectFormReadsTheStaffWithTheProjectCode) {
  TestServer srv;
  Agency owner{{srv, srv.login("owner@demo.tolvaro.test")}};
  Agency pm = employee(srv, owner, "pm@x.test", {"manage_projects"});
  Agency other = employee(srv, owner, "other@x.test", {"manage_products"});
  // The staff list opens for manage_projects although this employee has no code of its own for
  // staff; manage_products does not open it.
  EXPECT_EQ(pm.get("/admin/staff").status, 200);
  EXPECT_EQ(other.get("/admin/staff").status, 403);
}

}  // namespace

}  // namespace tolvaro::test
