// Projects and their entries: the profit-and-loss answer of a fixture project (sales in dollars and
// euros, expenses with and without a category, completed and pending milestones, and a second project
// whose entries must stay out), the server's isMilestone, the delete that takes the entries, the closed
// project, the codes of each entry kind, other businesses, and the refusals that store nothing.
#include <cmath>
#include <map>
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Drives the project endpoints over HTTP and reads the results back mostly through the
// profit-and-loss answer. Fixture logs the demo owner in and posts two projects, one with a known
// set of entries and one with figures that would stand out if they leaked into it; the tests then
// change, delete or query them as the owner, another business or staff with single codes. Tables
// of cases send requests through the server's raw send call, so method, path and body can vary. As
// the constant is euros per dollar, a euro amount is divided by it, and it must agree with the
// test server's rate.
constexpr double kEurPerUsd = 0.8620;  // the rate stand-in's euro

struct Studio : SignedIn {
  // Returns the answer's data part, which holds the project, its entry lists and the milestone
  // sums. A failed status is reported by EXPECT, as ASSERT cannot be used in a function that
  // returns a value.
  json pl(const std::string& project) {
    Resp r = get("/admin/projects/" + project + "/pl?groupBy=monthly");
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
};

// Keeps the list's order, so a comparison checks order as well as content. Entries without a
// title, such as the call center ones, are named by their notes.
std::vector<std::string> titles(const json& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.value("title", e.value("notes", "")));
  return out;
}

struct Fixture {
  TestServer srv;
  // Declared after srv because members are initialised in that order and the login needs a running
  // server.
  Studio studio{{srv, srv.login("owner@demo.tolvaro.test")}};
  std::string project, other, ads;

  Fixture() {
    // Made before the projects' entries because the campaign expense below refers to it by id.
    ads = studio.create("/admin/expense-categories", {{"name", "Ads"}});
    project = studio.create("/admin/projects", {{"name", "Web Shop"}, {"category", "ecommerce"}, {"serviceCharge", 12.5}});
    other = studio.create("/admin/projects", {{"name", "Site"}, {"category", "web_development"}});
    const std::string p = "/admin/projects/" + project;
    studio.create(p + "/incomes", {{"title", "Dollar sale"}, {"amount", 500}, {"currency", "USD"},
                                   {"incomeDate", "2027-03-01"}, {"status", "Paid"}});
    // The amount is sent as text to show that it is stored as a number. The client's 500 equals
    // 431 / 0.862, so the two figures agree.
    studio.create(p + "/incomes", {{"title", "Euro sale"}, {"amount", "431"}, {"currency", "EUR"}, {"amountInUSD", 500},
                                   {"incomeDate", "2027-03-02"}, {"status", "Pending"}, {"receivedAmount", 0}});
    // A sale may be negative, which is how a refund is entered; an expense may not, as the
    // refusals further down show.
    studio.create(p + "/incomes", {{"title", "Refund"}, {"amount", -50}, {"incomeDate", "2027-03-03"}});
    studio.create(p + "/expenses", {{"title", "Campaign"}, {"amount", 80}, {"currency", "EUR"},
                                    {"expenseDate", "2027-03-04"}, {"categoryId", ads}});
    studio.create(p + "/expenses", {{"title", "Boxes"}, {"amount", 20}, {"expenseDate", "2027-03-05"}});
    studio.create(p + "/call-center-entries", {{"entryDate", "2027-03-06"}, {"calls", 40}, {"notes", "Calls"}});
    studio.create(p + "/category-entries", {{"title", "Retainer"}, {"amount", 300}, {"entryDate", "2027-03-07"}});
    // The two completed steps come to 1,000 $ + 862 € / 0.862 = 2,000 $.
    studio.create(p + "/milestones", {{"title", "Paid step"}, {"amount", 1000}, {"currency", "USD"}, {"status", "Completed"}});
    studio.create(p + "/milestones", {{"title", "Euro step"}, {"amount", 862}, {"currency", "EUR"}, {"status", "Completed"}});
    // One euro would convert to about 1.16 $, so the 40 in the pending sum can only come from the
    // stored amountInUSD.
    studio.create(p + "/milestones", {{"title", "Stored step"}, {"amount", 1}, {"currency", "EUR"}, {"amountInUSD", 40},
                                      {"status", "In Progress"}});
    // Sent without a status or a currency: it has to count as pending, and in dollars, for the
    // pending sum to reach 40 + 250 = 290.
    studio.create(p + "/milestones", {{"title", "Open step"}, {"amount", 250}});
    // Completed but without an amount: it must appear in the milestone list and add nothing to the
    // sum.
    studio.create(p + "/milestones", {{"title", "No amount"}, {"status", "Completed"}});
    const std::string o = "/admin/projects/" + other;
    // The other project's figures, 999, 9 and 5,000, are unlike those above, so an entry counted
    // for the wrong project shows at once.
    studio.create(o + "/incomes", {{"title", "Other sale"}, {"amount", 999}, {"incomeDate", "2027-03-01"}});
    studio.create(o + "/expenses", {{"title", "Other cost"}, {"amount", 9}, {"expenseDate", "2027-03-01"}});
    studio.create(o + "/milestones", {{"title", "Other step"}, {"amount", 5000}, {"status", "Completed"}});
  }
};

TEST(Projects, ProfitAndLossAnswersExactlyThatProjectsEntriesAndItsMilestoneSums) {
  Fixture f;
  json pl = f.studio.pl(f.project);
  EXPECT_EQ(pl["project"]["name"], "Web Shop");
  // The flag follows the project's income mode and not its entries: this ecommerce project has
  // five milestones and is still not a milestone project.
  EXPECT_EQ(pl["project"]["isMilestone"], false);
  EXPECT_EQ(pl["project"]["serviceCharge"], 12.5);
  EXPECT_EQ(titles(pl["incomes"]), (std::vector<std::string>{"Dollar sale", "Euro sale", "Refund"}));
  EXPECT_EQ(titles(pl["expenses"]), (std::vector<std::string>{"Campaign", "Boxes"}));
  EXPECT_EQ(titles(pl["callCenterEntries"]), (std::vector<std::string>{"Calls"}));
  EXPECT_EQ(titles(pl["categoryEntries"]), (std::vector<std::string>{"Retainer"}));

  // Stored as sent: the text amount as its number, the client's amountInUSD kept, defaults filled in.
  const json& euro = pl["incomes"][1];
  EXPECT_EQ(euro["amount"], 431);
  EXPECT_EQ(euro["amountInUSD"], 500);
  EXPECT_EQ(euro["status"], "Pending");
  // The refund was sent without amountInUSD, and the server leaves the field out instead of
  // filling in a converted value.
  EXPECT_FALSE(pl["incomes"][2].contains("amountInUSD"));
  EXPECT_EQ(pl["categoryEntries"][0]["status"], "Recorded");
  // The expense was sent with a categoryId and comes back with the category's id and name; without
  // one the field is null.
  EXPECT_EQ(pl["expenses"][0]["category"], (json{{"id", f.ads}, {"name", "Ads"}}));
  EXPECT_TRUE(pl["expenses"][1]["category"].is_null());

  // Completed: 1,000 $ + 862 € at the rate; pending: the stored 40 $ and 250 in the business's dollars.
  EXPECT_NEAR(pl["milestoneIncomeUSD"].get<double>(), 1000 + 862 / kEurPerUsd, 1e-9);
  EXPECT_NEAR(pl["milestonePendingUSD"].get<double>(), 290, 1e-9);

  json other = f.studio.pl(f.other);
  // web_development works by milestones, so the flag is true although none was sent when the
  // project was created.
  EXPECT_EQ(other["project"]["isMilestone"], true);
  EXPECT_EQ(titles(other["incomes"]), (std::vector<std::string>{"Other sale"}));
  EXPECT_EQ(other["milestoneIncomeUSD"], 5000);
  EXPECT_EQ(other["milestonePendingUSD"], 0);

  Resp milestones = f.studio.get("/admin/projects/" + f.project + "/milestones");
  ASSERT_EQ(milestones.status, 200) << milestones.raw;
  // The list holds every status in the order of creation, including the step without an amount.
  EXPECT_EQ(titles(milestones.body["data"]),
            (std::vector<std::string>{"Paid step", "Euro step", "Stored step", "Open step", "No amount"}));
}

TEST(Projects, IsMilestoneFollowsTheEffectiveIncomeMode) {
  TestServer srv;
  Studio studio{{srv, srv.login("owner@demo.tolvaro.test")}};
  const std::string id = studio.create("/admin/projects", {{"name", "App"}, {"category", "app_development"},
                                                           {"isMilestone", false}});
  struct Case {
    json change;
    bool milestone;
  };
  // The cases run in order on one project, and each starts from what the last one left. Fixed mode
  // turns the flag off, and an empty incomeMode hands the choice back to app_development, which
  // turns it on. The fourth case therefore changes nothing but the category. The last sends
  // isMilestone true with seo and must still get false.
  const Case cases[] = {
      {json::object(), true},                             // the category's mode
      {{{"incomeMode", "fixed"}}, false},                 // the project's own mode wins
      {{{"incomeMode", ""}, {"isMilestone", false}}, true},  // back to the category's; the sent flag is ignored
      {{{"category", "graphic_design"}}, false},
      {{{"incomeMode", "milestone"}, {"isMilestone", false}}, true},
      {{{"category", "seo"}, {"incomeMode", ""}, {"isMilestone", true}}, false},
  };
  for (const auto& c : cases) {
    Resp r = studio.patch("/admin/projects/" + id, c.change);
    ASSERT_EQ(r.status, 200) << c.change << " " << r.raw;
    EXPECT_EQ(studio.pl(id)["project"]["isMilestone"], c.milestone) << c.change;
  }
}

TEST(Projects, DeleteTakesTheEntriesAndAClosedProjectTakesNoEntryWrites) {
  Fixture f;
  const std::string p = "/admin/projects/" + f.project;
  // Taken while the project is open, so the PATCH and DELETE below aim at a real entry and their
  // 409 comes from the closed project, not from an unknown id.
  const std::string income = f.studio.pl(f.project)["incomes"][0]["id"];

  ASSERT_EQ(f.studio.patch(p, {{"status", "Completed"}}).status, 200);
  struct Write {
    std::string method, path;
  };
  const Write writes[] = {{"POST", p + "/incomes"},
                          {"PATCH", p + "/incomes/" + income},
                          {"DELETE", p + "/incomes/" + income},
                          {"POST", p + "/expenses"},
                          {"POST", p + "/milestones"},
                          {"POST", p + "/call-center-entries"},
                          {"POST", p + "/category-entries"}};
  // One body carries the date fields of the different entry kinds, so the same table can serve
  // them all. It is accepted as a sale once the project is open again, so the refusals are not
  // caused by the input.
  const json body = {{"title", "Late"}, {"amount", 1}, {"incomeDate", "2027-04-01"}, {"expenseDate", "2027-04-01"},
                     {"entryDate", "2027-04-01"}};
  for (const char* status : {"Completed", "Cancelled"}) {
    // The first round sets Completed again, and the second goes straight from Completed to
    // Cancelled: a closed project still takes changes to itself.
    ASSERT_EQ(f.studio.patch(p, {{"status", status}}).status, 200);
    for (const auto& w : writes) {
      // A closed project refuses new entries, changes and deletes alike with 409, whatever the
      // kind of entry.
      Resp r = f.srv.send(w.method, kApi + w.path, body.dump(), f.studio.token);
      EXPECT_EQ(r.status, 409) << status << " " << w.method << " " << w.path << " " << r.raw;
      EXPECT_EQ(r.body.value("message", ""), "Project is closed");
    }
  }
  // Still the three sales of the fixture: no POST added one and the DELETE removed none.
  EXPECT_EQ(f.studio.pl(f.project)["incomes"].size(), 3u);
  // The project itself can still change, and once open again takes entries.
  ASSERT_EQ(f.studio.patch(p, {{"status", "On Hold"}, {"name", "Web Shop 2"}}).status, 200);
  // Leaving the closed status is enough to lift the block; the body is the one refused above.
  EXPECT_EQ(f.studio.post(p + "/incomes", body).status, 201);

  ASSERT_EQ(f.studio.del(p).status, 200);
  EXPECT_EQ(f.studio.get(p + "/pl").status, 404);
  // Asks the database directly, because the API answers 404 for a deleted project and would not
  // show entries left behind in the table.
  auto db = f.srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM project_entries WHERE project_id = ?", f.project);
  // step must find the row before its column can be read; a COUNT(*) answers one row even when
  // nothing matches.
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 0);
  EXPECT_EQ(f.studio.pl(f.other)["incomes"].size(), 1u);  // the other project keeps its own
}

TEST(Projects, AnotherBusinessAndAnotherProjectAreNotFound) {
  Fixture f;
  // A business of its own with its own login: it can use the project endpoints, so its 404s below
  // come from whose project it is.
  Studio stranger{{f.srv, f.srv.registerBusiness("Far Agency", "far@x.test")}};
  const std::string theirs = stranger.create("/admin/projects", {{"name", "Theirs"}});
  const std::string ownIncome = f.studio.pl(f.project)["incomes"][0]["id"];
  // An amount and a date are enough for a valid sale, so a 404 cannot be mistaken for a refusal of
  // the body.
  const json sale = {{"amount", 1}, {"incomeDate", "2027-04-01"}};

  for (const std::string& path : {"/admin/projects/" + f.project + "/pl", "/admin/projects/" + f.project + "/milestones"})
    EXPECT_EQ(stranger.get(path).status, 404) << path;
  EXPECT_EQ(stranger.patch("/admin/projects/" + f.project, {{"name", "Taken"}}).status, 404);
  EXPECT_EQ(stranger.del("/admin/projects/" + f.project).status, 404);
  EXPECT_EQ(stranger.post("/admin/projects/" + f.project + "/incomes", sale).status, 404);
  EXPECT_EQ(stranger.del("/admin/projects/" + f.project + "/incomes/" + ownIncome).status, 404);
  // An entry reached through another project of the same business, or as another kind.
  EXPECT_EQ(f.studio.patch("/admin/projects/" + f.other + "/incomes/" + ownIncome, sale).status, 404);
  EXPECT_EQ(f.studio.del("/admin/projects/" + f.project + "/expenses/" + ownIncome).status, 404);
  // Another business's expense category is not one of ours.
  Resp foreign = stranger.post("/admin/projects/" + theirs + "/expenses",
                               {{"title", "X"}, {"amount", 1}, {"expenseDate", "2027-04-01"}, {"categoryId", f.ads}});
  // 422 and not 404: the project in the path is the caller's own, and it is the category sent in
  // the body that is refused.
  EXPECT_EQ(foreign.status, 422) << foreign.raw;

  Resp list = stranger.get("/admin/projects");
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["data"].size(), 1u);
  EXPECT_EQ(list.body["data"][0]["name"], "Theirs");
  // The requests above left the first business's project alone: its three sales and its name are
  // as the fixture made them.
  EXPECT_EQ(f.studio.pl(f.project)["incomes"].size(), 3u);
  EXPECT_EQ(f.studio.pl(f.project)["project"]["name"], "Web Shop");
}

TEST(Projects, EachEntryKindAsksForItsOwnCode) {
  Fixture f;
  // Creates a staff account with the given codes as the owner, then logs in with it, so each
  // Studio returned carries that employee's own token.
  auto employee = [&](const std::string& email, std::vector<std::string> codes) {
    Resp r = f.srv.post(kApi + "/admin/staff", {{"fullName", email}, {"email", email}, {"password", kPassword},
                                                {"role", "staff"}, {"permissionCodes", codes}},
                        f.studio.token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return Studio{{f.srv, f.srv.login(email)}};
  };
  Studio sales = employee("sales@x.test", {"manage_project_sales"});
  Studio manager = employee("pm@x.test", {"manage_projects"});
  Studio steps = employee("steps@x.test", {"manage_milestones"});
  const std::string p = "/admin/projects/" + f.project;
  // Valid for the different entry kinds and, through the name, for a new project too, so the
  // outcome of a POST below depends on the caller's code alone.
  const json body = {{"title", "T"}, {"amount", 1}, {"incomeDate", "2027-04-01"}, {"expenseDate", "2027-04-01"},
                     {"entryDate", "2027-04-01"}, {"name", "By staff"}};
  struct Case {
    // A pointer to one of the three logins above, which outlive the table; the request is sent
    // with that login's token.
    Studio* who;
    std::string method, path;
    int status;
  };
  // The codes do not include one another. manage_project_sales writes sales, call center and
  // category entries but reads neither the profit-and-loss answer nor the milestones.
  // manage_projects creates projects and expenses and reads that answer, yet cannot add sales or
  // milestones, and manage_milestones covers the milestones alone.
  const Case cases[] = {
      {&sales, "POST", p + "/incomes", 201},           {&sales, "POST", p + "/call-center-entries", 201},
      {&sales, "POST", p + "/category-entries", 201},  {&sales, "POST", p + "/expenses", 403},
      {&sales, "GET", p + "/pl", 403},                 {&sales, "GET", p + "/milestones", 403},
      {&manager, "GET", p + "/pl", 200},               {&manager, "POST", p + "/expenses", 201},
      {&manager, "POST", "/admin/projects", 201},      {&manager, "POST", p + "/incomes", 403},
      {&manager, "POST", p + "/milestones", 403},      {&steps, "GET", p + "/milestones", 200},
      {&steps, "POST", p + "/milestones", 201},        {&steps, "GET", p + "/pl", 403},
  };
  for (const auto& c : cases) {
    // A GET goes out with an empty body; the POSTs share the one above.
    Resp r = f.srv.send(c.method, kApi + c.path, c.method == "GET" ? "" : body.dump(), c.who->token);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << r.raw;
  }
}

TEST(Projects, BadInputIsRefusedAndNothingIsStored) {
  Fixture f;
  const std::string p = "/admin/projects/" + f.project;
  const json sale = {{"title", "S"}, {"amount", 10}, {"incomeDate", "2027-04-01"}};
  // Has a start date but no end. A PATCH that sends only an end of 9 April must be checked against
  // the stored start of 10 April, not just against the dates in the request.
  const std::string dated =
      "/admin/projects/" + f.studio.create("/admin/projects", {{"name", "Dated"}, {"startDate", "2027-04-10"}});
  // Takes its object by value and changes one field in the copy, so sale stays valid and the
  // changed field is the one cause of a refusal.
  auto with = [](json b, const std::string& key, json v) {
    b[key] = std::move(v);
    return b;
  };
  struct Case {
    std::string method, path;
    json body;
    int status;
    // Empty means the wording is left open: the answer must still carry some message, but only a
    // text given here is compared exactly.
    std::string message;
  };
  // The limits sit just past the allowed range where there is one, as with 100.5 and -1 for a
  // charge from 0 to 100. A field may be well formed and still be refused: an income mode that
  // does not fit the category, a quantity of 1.5, or an extra field the category does not have.
  // Messages about entries use the form's labels, such as "Sale Date" for incomeDate.
  const Case cases[] = {
      {"POST", "/admin/projects", {{"name", "X"}, {"startDate", "01/04/2027"}}, 422, "startDate must be a date (YYYY-MM-DD)"},
      {"POST", "/admin/projects", {{"name", "X"}, {"category", "astrology"}}, 422, "category: unknown category astrology"},
      {"POST", "/admin/projects", {{"name", "X"}, {"status", "Done"}}, 422, ""},
      {"POST", "/admin/projects", {{"name", "X"}, {"category", "graphic_design"}, {"incomeMode", "weekly"}}, 422, ""},
      {"POST", "/admin/projects", {{"name", "X"}, {"incomeMode", "fixed"}}, 422, ""},  // ecommerce is recurring
      {"POST", "/admin/projects", {{"name", "X"}, {"serviceCharge", 100.5}}, 422, "serviceCharge must be between 0 and 100"},
      {"POST", "/admin/projects", {{"name", "X"}, {"serviceCharge", -1}}, 422, ""},
      {"POST", "/admin/projects", {{"name", "X"}, {"estimatedBudget", "lots"}}, 422, "estimatedBudget must be a number"},
      {"POST", "/admin/projects", {{"name", "X"}, {"assigneeIds", {"nobody"}}}, 422, ""},
      {"POST", "/admin/projects", {{"description", "no name"}}, 422, "name is required"},
      {"POST", "/admin/projects", {{"name", "X"}, {"startDate", "2027-04-10"}, {"endDate", "2027-04-09"}}, 422,
       "End Date must not be before Start Date"},
      {"PATCH", p, {{"status", "Finished"}}, 422, ""},
      {"PATCH", p, {{"startDate", "2027-04-10"}, {"endDate", "2027-04-01"}}, 422, "End Date must not be before Start Date"},
      {"PATCH", dated, {{"endDate", "2027-04-09"}}, 422, "End Date must not be before Start Date"},
      {"POST", p + "/incomes", with(sale, "incomeDate", "2027-4-1"), 422, "Sale Date must be a date (YYYY-MM-DD)"},
      {"POST", p + "/incomes", with(sale, "amount", "ten"), 422, "Total Payout (Sale Amount) must be a number"},
      {"POST", p + "/incomes", with(sale, "amount", json::array()), 422, "Total Payout (Sale Amount) must be a number"},
      {"POST", p + "/incomes", with(sale, "currency", "XYZ"), 422, "Currency: unknown currency XYZ"},
      {"POST", p + "/incomes", with(sale, "itemCostType", "each"), 422, ""},
      {"POST", p + "/incomes", with(sale, "quantity", 1.5), 422, "QTY must be a whole number"},
      {"POST", p + "/incomes", json::object(), 422, "Total Payout (Sale Amount) is required"},
      {"POST", p + "/expenses", {{"title", "E"}, {"amount", -5}, {"expenseDate", "2027-04-01"}}, 422, "Amount must not be negative"},
      {"POST", p + "/expenses", {{"title", "E"}, {"amount", 5}, {"expenseDate", "2027-04-01"}, {"categoryId", "nope"}}, 422,
       "Category: no such expense category"},
      {"POST", p + "/category-entries", {{"title", "C"}, {"amount", 5}, {"entryDate", "2027-04-01"}, {"status", "Done"}}, 422, ""},
      {"POST", p + "/category-entries",
       {{"title", "C"}, {"amount", 5}, {"entryDate", "2027-04-01"}, {"extraFields", {{"keywords", "x"}}}}, 422,
       "extraFields: keywords is not a field of this category"},
      {"POST", p + "/call-center-entries", {{"entryDate", "2027-04-01"}, {"calls", "many"}}, 422, "Calls must be a number"},
      {"POST", p + "/milestones", {{"title", "M"}, {"status", "Late"}}, 422, ""},
      {"POST", p + "/milestones", {{"title", "M"}, {"dueDate", "soon"}}, 422, ""},
  };
  // Taken after the dated project is created, so that project is already part of the count and the
  // later comparison sees only what the cases did.
  const json before = f.studio.pl(f.project);
  const size_t projects = f.studio.get("/admin/projects").body["data"].size();
  for (const auto& c : cases) {
    Resp r = f.srv.send(c.method, kApi + c.path, c.body.dump(), f.studio.token);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body << " " << r.raw;
    EXPECT_FALSE(r.body.value("message", "").empty()) << r.raw;
    if (!c.message.empty()) {
      EXPECT_EQ(r.body.value("message", ""), c.message) << c.body;
    }
  }
  json after = f.studio.pl(f.project);
  // The whole answer is compared, so a changed project field, an extra entry or a moved milestone
  // sum would fail here; the project count below covers the refused creations.
  EXPECT_EQ(after, before);
  EXPECT_EQ(f.studio.get("/admin/projects").body["data"].size(), projects);
}

TEST(Projects, TheDemoStudioSeedsItsProjectsForItsOwnBusinessOnly) {
  TestServer srv;
  Studio owner{{srv, srv.login("studio@demo.tolvaro.test")}};
  Resp list = owner.get("/admin/projects");
  ASSERT_EQ(list.status, 200) << list.raw;
  std::map<std::string, json> byName;
  for (const auto& p : list.body["data"]) byName[p["name"]] = p;
  // Seven names in the map also means that no two seeded projects share one, so the lookups by
  // name below are unambiguous.
  ASSERT_EQ(byName.size(), 7u);
  const json store = owner.pl(byName["Northwind Online Store"]["id"]);
  EXPECT_EQ(store["incomes"].size(), 12u);  // nine sales and an import of three
  EXPECT_EQ(store["project"]["serviceCharge"], 20);
  std::set<std::string> currencies;
  bool refund = false;
  // Collects the distinct currencies and looks for a negative amount, so the check does not depend
  // on which of the twelve sales is the refund.
  for (const auto& i : store["incomes"]) {
    currencies.insert(i["currency"].get<std::string>());
    refund = refund || i["amount"].get<double>() < 0;
  }
  EXPECT_EQ(currencies, (std::set<std::string>{"EUR", "USD"}));
  EXPECT_TRUE(refund);
  EXPECT_EQ(byName["Harbour Cafe Branding"]["estimatedBudget"], 1000);
  const json site = owner.pl(byName["Clinic Booking Website"]["id"]);
  EXPECT_EQ(site["project"]["isMilestone"], true);
  // One part is in dollars and one in euros: 1,500 + 1,200 / 0.862 is about 2,892.11 $.
  EXPECT_NEAR(site["milestoneIncomeUSD"].get<double>(), 1500 + 1200 / kEurPerUsd, 1e-6);
  EXPECT_NEAR(site["milestonePendingUSD"].get<double>(), 4300, 1e-6);

  // The project manager works in the studio; the retail demo has no projects.
  Studio pm{{srv, srv.login("pm@demo.tolvaro.test")}};
  EXPECT_EQ(pm.get("/admin/projects").body["data"].size(), 7u);
  // The manager sees the same seven projects, but the milestones ask for a separate code that this
  // account is not given.
  EXPECT_EQ(pm.get("/admin/projects/" + byName["Clinic Booking Website"]["id"].get<std::string>() + "/milestones").status, 403);
  Studio retail{{srv, srv.login("owner@demo.tolvaro.test")}};
  // The retail owner is a different business, so the studio's seeded projects must not appear in
  // its list.
  EXPECT_EQ(retail.get("/admin/projects").body["data"].size(), 0u);
}

}  // namespace

}  // namespace tolvaro::test
