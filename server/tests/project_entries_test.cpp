// Call-center and category entries in bulk (all or none, staff linked by name, the import code, the
// closed project, other projects and kinds), their effect on the list totals, and PATCH bodies that
// clear optional fields.
#include <map>
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Sends requests for call-center and category entries to a TestServer and judges each write by
// reading the project's pl answer back. A Fixture signs in the seeded owner and creates three
// projects of different categories and two staff members. The tests then write through Agency, or
// through the server's plain send where the method comes from a table of cases. Refusals are
// proved by comparing the whole pl answer before and after, so the first reading has to come
// before the refused requests. The last test uses no Fixture and checks the seeded studio account.
struct Agency : SignedIn {
  json pl(const std::string& project) { return data("/admin/projects/" + project + "/pl?groupBy=monthly"); }
  // Takes the figure from the project list, not from pl, because the list totals are what the
  // callers compare. An unknown id fails the test and gives -1; a row without totalIncome gives -1
  // too.
  double income(const std::string& project) {
    for (const auto& p : data("/admin/projects"))
      if (p["id"] == project) return p.value("totalIncome", -1.0);
    ADD_FAILURE() << "no project " << project;
    return -1;
  }
};

// The keys in more are added or overwrite the defaults: {"calls", 2.5} replaces the 10, {"amount",
// 150} is new. By default an entry has no amount, which the totals test relies on.
json callEntry(const std::string& date, json more = json::object()) {
  json e = {{"entryDate", date}, {"calls", 10}, {"sale", 1}, {"talkMinutes", 30}};
  e.update(more);
  return e;
}

struct Fixture {
  TestServer srv;
  // Must stay below srv: members are initialised in the order they are declared, and this one logs
  // in through srv. The inner braces fill the SignedIn base of Agency.
  Agency owner{{srv, srv.login("owner@demo.tolvaro.test")}};
  std::string calls, seo, shop;

  std::string path(const std::string& project, const std::string& rest) { return "/admin/projects/" + project + "/" + rest; }

  Fixture() {
    calls = owner.create("/admin/projects", {{"name", "Helpline"}, {"category", "call_center"}});
    seo = owner.create("/admin/projects", {{"name", "Ranking"}, {"category", "seo"}});
    shop = owner.create("/admin/projects", {{"name", "Shop"}, {"category", "ecommerce"}});
    for (const char* name : {"Ada Agent", "Ben Agent"}) {
      // The mail address starts with the first three letters of the name, here Ada and Ben, so a
      // further name must differ within those letters to get an address of its own.
      Resp r = srv.post(kApi + "/admin/staff", {{"fullName", name}, {"email", std::string(name).substr(0, 3) + "@x.test"},
                                                {"password", kPassword}, {"role", "staff"}, {"permissionCodes", json::array()}},
                        owner.token);
      // An ASSERT macro returns from its function and cannot be used in a constructor, so a failed
      // creation is recorded here and the test runs on.
      EXPECT_EQ(r.status, 201) << r.raw;
    }
  }
};

TEST(ProjectEntries, BulkImportStoresAllOrNothingAndLinksStaffByName) {
  Fixture f;
  const std::string bulk = f.path(f.calls, "call-center-entries/bulk");
  const json before = f.owner.pl(f.calls);

  // The third entry is bad: nothing of the import is stored.
  Resp bad = f.owner.post(bulk, {{"entries", {callEntry("2027-03-01"), callEntry("2027-03-02"),
                                              callEntry("2027-03-03", {{"calls", 2.5}})}}});
  EXPECT_EQ(bad.status, 422) << bad.raw;
  // Entries are counted from 1, so index 2 is reported as entry 3. The two good entries before it
  // would be left behind by an import that stored each one as it was read.
  EXPECT_EQ(bad.body.value("message", ""), "Entry 3: Calls must be a whole number");
  EXPECT_EQ(f.owner.pl(f.calls), before);

  // Three cases of linking in one import: another letter case with blanks around the name, an
  // exact name, and a name nobody has. The dates rise in list order, so the indexes below hold
  // both for an answer sorted by date and for one in order of storing.
  Resp ok = f.owner.post(bulk, {{"entries",
                                 {callEntry("2027-03-01", {{"employeeName", "  ada agent "}, {"amount", 150}, {"currency", "USD"}}),
                                  callEntry("2027-03-02", {{"employeeName", "Ben Agent"}}),
                                  callEntry("2027-03-03", {{"employeeName", "Nobody Here"}})}}});
  ASSERT_EQ(ok.status, 201) << ok.raw;
  EXPECT_EQ(ok.body["data"]["imported"], 3);
  const json stored = f.owner.pl(f.calls)["callCenterEntries"];
  ASSERT_EQ(stored.size(), 3u);
  std::map<std::string, std::string> staff;
  // The ids are given out by the server, so they are read from the staff list and looked up by
  // name.
  for (const auto& s : f.owner.data("/admin/staff")) staff[s["fullName"]] = s["id"];
  EXPECT_EQ(stored[0].value("employeeId", ""), staff["Ada Agent"]);
  EXPECT_EQ(stored[1].value("employeeId", ""), staff["Ben Agent"]);
  // An unknown name does not refuse the entry: it is stored without an employeeId, and the text as
  // sent still shows as the employee's name.
  EXPECT_FALSE(stored[2].contains("employeeId"));
  // A linked entry shows the member's own spelling, not the "  ada agent " that was sent. The
  // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(stored[0]["employee"], (json{{"fullName", "Ada Agent"}}));
  EXPECT_EQ(stored[2]["employee"], (json{{"fullName", "Nobody Here"}}));
  EXPECT_EQ(stored[0]["amount"], 150);

  Resp cat = f.owner.post(f.path(f.seo, "category-entries/bulk"),
                          {{"entries", {{{"title", "June"}, {"amount", 500}, {"entryDate", "2027-03-04"},
                                         {"extraFields", {{"keywords", "dentist"}, {"currentRanking", "9"}}}}}}});
  ASSERT_EQ(cat.status, 201) << cat.raw;
  EXPECT_EQ(cat.body["data"]["imported"], 1);
  const json entry = f.owner.pl(f.seo)["categoryEntries"][0];
  // The posted entry has no status, so this is the default. The extra fields come back as sent,
  // the ranking still as the text "9" and not as a number.
  EXPECT_EQ(entry["status"], "Recorded");
  EXPECT_EQ(entry["extraFields"], (json{{"keywords", "dentist"}, {"currentRanking", "9"}}));
}

TEST(ProjectEntries, EntryAmountsRaiseTheListTotalsByExactlyTheirDollars) {
  Fixture f;
  // The starting totals are read first because the test checks by how much they rise, not what
  // they are.
  const double calls = f.owner.income(f.calls), seo = f.owner.income(f.seo);
  f.owner.create(f.path(f.calls, "call-center-entries"), callEntry("2027-03-01", {{"amount", 150}, {"currency", "USD"}}));
  // The tolerance only absorbs floating point rounding in the sum; a difference of one cent would
  // fail.
  EXPECT_NEAR(f.owner.income(f.calls), calls + 150, 1e-9);
  // This entry has no amount, so the total must stay at the 150 above the start and not move.
  f.owner.create(f.path(f.calls, "call-center-entries"), callEntry("2027-03-02"));
  EXPECT_NEAR(f.owner.income(f.calls), calls + 150, 1e-9);
  Resp r = f.owner.post(f.path(f.seo, "category-entries/bulk"),
                        {{"entries", {{{"title", "Retainer"}, {"amount", 500}, {"currency", "USD"}, {"entryDate", "2027-03-05"}}}}});
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_NEAR(f.owner.income(f.seo), seo + 500, 1e-9);
}

TEST(ProjectEntries, BulkDeleteTakesOnlyThisProjectsEntriesOfThatKind) {
  Fixture f;
  const std::string mine = f.owner.create(f.path(f.calls, "call-center-entries"), callEntry("2027-03-01"));
  const std::string kept = f.owner.create(f.path(f.calls, "call-center-entries"), callEntry("2027-03-02"));
  // The same kind of entry in another project: only the project in the path can keep it out of the
  // delete.
  const std::string elsewhere = f.owner.create(f.path(f.shop, "call-center-entries"), callEntry("2027-03-03"));
  const std::string otherKind = f.owner.create(f.path(f.calls, "category-entries"),
                                               {{"title", "T"}, {"amount", 1}, {"entryDate", "2027-03-04"}});
  // Four ids, one hit: mine fits project and kind, elsewhere is in the shop, otherKind is a
  // category entry and "nope" does not exist. Ids that do not fit are passed over without an
  // error, so the answer is 200 with a count of 1.
  Resp r = f.owner.del(f.path(f.calls, "call-center-entries/bulk"), {{"ids", {mine, elsewhere, otherKind, "nope"}}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["deleted"], 1);
  const json pl = f.owner.pl(f.calls);
  ASSERT_EQ(pl["callCenterEntries"].size(), 1u);
  EXPECT_EQ(pl["callCenterEntries"][0]["id"], kept);
  EXPECT_EQ(pl["categoryEntries"].size(), 1u);
  EXPECT_EQ(f.owner.pl(f.shop)["callCenterEntries"].size(), 1u);

  // The same check from the other side: kept is a call-center entry, so the category route deletes
  // otherKind alone.
  Resp cat = f.owner.del(f.path(f.calls, "category-entries/bulk"), {{"ids", {otherKind, kept}}});
  ASSERT_EQ(cat.status, 200) << cat.raw;
  EXPECT_EQ(cat.body["data"]["deleted"], 1);
  EXPECT_EQ(f.owner.pl(f.calls)["callCenterEntries"].size(), 1u);
}

TEST(ProjectEntries, NullInAPatchClearsTheField) {
  Fixture f;
  const std::string category = f.owner.create("/admin/expense-categories", {{"name", "Tools"}});
  // The project and kind make up the route, created is posted first and patch is sent to the new
  // entry. The keys in cleared must then be gone.
  struct Case {
    std::string project, kind;
    json created, patch;
    std::vector<std::string> cleared;
  };
  // Each created body sets every field that its cleared list names, so a missing key afterwards
  // proves the clearing and not that it was never set. The extraFields of a category entry are
  // cleared by an empty object instead of null.
  const Case cases[] = {
      {f.shop, "expenses",
       {{"title", "Tool"}, {"amount", 10}, {"expenseDate", "2027-03-01"}, {"categoryId", category}, {"notes", "n"}},
       {{"categoryId", nullptr}, {"notes", nullptr}},
       {"categoryId", "notes"}},
      {f.calls, "call-center-entries",
       callEntry("2027-03-01", {{"amount", 5}, {"currency", "EUR"}, {"amountInUSD", 5.8}, {"notes", "n"}}),
       {{"amount", nullptr}, {"currency", nullptr}, {"amountInUSD", nullptr}, {"notes", nullptr}},
       {"amount", "currency", "amountInUSD", "notes"}},
      {f.seo, "category-entries",
       {{"title", "T"}, {"amount", 5}, {"entryDate", "2027-03-01"}, {"extraFields", {{"keywords", "k"}}}},
       {{"extraFields", json::object()}},
       {"extraFields"}},
  };
  for (const auto& c : cases) {
    const std::string id = f.owner.create(f.path(c.project, c.kind), c.created);
    Resp r = f.owner.patch(f.path(c.project, c.kind + "/" + id), c.patch);
    ASSERT_EQ(r.status, 200) << c.kind << " " << r.raw;
    // The patch answer and the later read are checked apart, as a right answer alone would not
    // show what was stored.
    for (const auto& key : c.cleared) EXPECT_FALSE(r.body["data"].contains(key)) << c.kind << " " << key << r.raw;
    // Turns the route's kind into the key of the pl answer. Whatever is not named here falls
    // through to callCenterEntries, so a new kind in the table needs its own branch.
    const std::string list = c.kind == "expenses" ? "expenses" : c.kind == "category-entries" ? "categoryEntries" : "callCenterEntries";
    // Index 0 is the entry just patched, because each case has a project of its own with one entry
    // of that kind.
    const json stored = f.owner.pl(c.project)[list][0];
    for (const auto& key : c.cleared) EXPECT_FALSE(stored.contains(key)) << c.kind << " " << key;
    // An expense keeps its category key and shows null once categoryId is gone, unlike the cleared
    // fields, whose keys disappear.
    if (c.kind == "expenses") {
      EXPECT_TRUE(stored["category"].is_null());
    }
  }
  // A required field cannot be cleared.
  const std::string id = f.owner.create(f.path(f.calls, "call-center-entries"), callEntry("2027-03-02"));
  EXPECT_EQ(f.owner.patch(f.path(f.calls, "call-center-entries/" + id), {{"entryDate", nullptr}}).status, 422);
}

TEST(ProjectEntries, RefusalsOfTheBulkRoutesStoreNothing) {
  Fixture f;
  const std::string callsBulk = f.path(f.calls, "call-center-entries/bulk");
  const std::string seoBulk = f.path(f.seo, "category-entries/bulk");
  const json cat = {{"title", "T"}, {"amount", 5}, {"entryDate", "2027-03-01"}};
  // Works on a copy, so each case differs from the valid cat in one field and the refusal can be
  // put down to that field.
  auto with = [](json b, const std::string& key, json v) {
    b[key] = std::move(v);
    return b;
  };
  json many = json::array();
  // One entry more than the 10000 the message allows. Each has its date, so the number of entries
  // is what gets refused.
  for (int i = 0; i < 10'001; ++i) many.push_back({{"entryDate", "2027-03-01"}});
  struct Case {
    std::string method, path;
    json body;
    int status;
    // Left empty, it means that the answer must carry some message but its text is not fixed here.
    std::string message;
  };
  const Case cases[] = {
      {"POST", callsBulk, {{"entries", "all"}}, 422, "entries must be a list"},
      {"POST", callsBulk, json::object(), 422, "entries must be a list"},
      {"POST", callsBulk, {{"entries", json::array()}}, 422, "entries must hold at least one entry"},
      {"POST", callsBulk, {{"entries", many}}, 422, "entries may hold at most 10000 entries"},
      {"POST", callsBulk, {{"entries", {callEntry("2027-03-01"), {{"calls", 3}}}}}, 422, "Entry 2: Date is required"},
      {"POST", callsBulk, {{"entries", {callEntry("2027-03-01", {{"sale", -1}})}}}, 422, "Entry 1: Sale (count) must not be negative"},
      {"POST", callsBulk, {{"entries", {callEntry("2027-03-01", {{"amount", "lots"}})}}}, 422, "Entry 1: Amount must be a number"},
      {"POST", callsBulk, {{"entries", {callEntry("2027-03-01", {{"currency", "XYZ"}})}}}, 422,
       "Entry 1: Currency: unknown currency XYZ"},
      {"POST", callsBulk, {{"entries", {"row"}}}, 422, "Entry 1: must be an object"},
      {"POST", seoBulk, {{"entries", {with(cat, "amount", -1)}}}, 422, "Entry 1: Amount must not be negative"},
      {"POST", seoBulk, {{"entries", {with(cat, "status", "Done")}}}, 422, ""},
      {"POST", seoBulk, {{"entries", {with(cat, "title", " ")}}}, 422, "Entry 1: Title is required"},
      {"POST", seoBulk, {{"entries", {with(cat, "extraFields", {{"platform", "x"}})}}}, 422,
       "Entry 1: extraFields: platform is not a field of this category"},
      {"DELETE", callsBulk, {{"ids", "x"}}, 422, "ids must be a list"},
      {"DELETE", callsBulk, {{"ids", json::array()}}, 422, ""},
  };
  const json calls = f.owner.pl(f.calls), seo = f.owner.pl(f.seo);
  for (const auto& c : cases) {
    // send takes the method as text, so one loop serves both POST and DELETE. Unlike the calls
    // through owner, it is given the kApi prefix and the token here.
    Resp r = f.srv.send(c.method, kApi + c.path, c.body.dump(), f.owner.token);
    // The cut at 200 characters keeps the body with 10001 entries out of a failure report.
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body.dump().substr(0, 200) << " " << r.raw;
    EXPECT_FALSE(r.body.value("message", "").empty()) << r.raw;
    if (!c.message.empty()) {
      EXPECT_EQ(r.body.value("message", ""), c.message);
    }
  }
  EXPECT_EQ(f.owner.pl(f.calls), calls);
  EXPECT_EQ(f.owner.pl(f.seo), seo);

  // Importing asks for "access_bulk_operations" besides the entry code; deleting does not.
  auto employee = [&](const std::string& email, std::vector<std::string> codes) {
    Resp r = f.srv.post(kApi + "/admin/staff", {{"fullName", email}, {"email", email}, {"password", kPassword},
                                                {"role", "staff"}, {"permissionCodes", codes}},
                        f.owner.token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return Agency{{f.srv, f.srv.login(email)}};
  };
  // The three members hold the entry code alone, both codes, and the bulk code alone. Only the one
  // with both may import, which shows that neither code stands in for the other.
  Agency sales = employee("sales@x.test", {"manage_project_sales"});
  Agency bulk = employee("bulk@x.test", {"manage_project_sales", "access_bulk_operations"});
  Agency importer = employee("importer@x.test", {"access_bulk_operations"});
  const json one = {{"entries", {callEntry("2027-03-01")}}};
  EXPECT_EQ(sales.post(callsBulk, one).status, 403);
  EXPECT_EQ(importer.post(callsBulk, one).status, 403);
  EXPECT_EQ(sales.post(seoBulk, {{"entries", {cat}}}).status, 403);
  // Has to come before the permitted import below, which changes this answer.
  EXPECT_EQ(f.owner.pl(f.calls), calls);
  EXPECT_EQ(bulk.post(callsBulk, one).status, 201);
  // Everything before this import was refused, so index 0 is the entry it stored.
  const std::string id = f.owner.pl(f.calls)["callCenterEntries"][0]["id"];
  EXPECT_EQ(sales.del(callsBulk, {{"ids", {id}}}).status, 200);

  // Another business reaches none of it.
  Agency stranger{{f.srv, f.srv.registerBusiness("Far Agency", "far@x.test")}};
  // The answer is 404 and not 403, so it does not tell that the project exists. Unknown ids alone
  // are passed over by a bulk delete, so the 404 below is about the project as well.
  EXPECT_EQ(stranger.post(callsBulk, one).status, 404);
  EXPECT_EQ(stranger.del(callsBulk, {{"ids", {"x"}}}).status, 404);
}

TEST(ProjectEntries, AClosedProjectTakesNoBulkWrite) {
  Fixture f;
  // Both entries are created while the projects are still open, since the delete and patch cases
  // need real ids.
  const std::string id = f.owner.create(f.path(f.calls, "call-center-entries"), callEntry("2027-03-01"));
  const std::string entry = f.owner.create(f.path(f.seo, "category-entries"), {{"title", "T"}, {"amount", 1}, {"entryDate", "2027-03-01"}});
  for (const auto& project : {f.calls, f.seo})
    ASSERT_EQ(f.owner.patch("/admin/projects/" + project, {{"status", "Cancelled"}}).status, 200);
  const json calls = f.owner.pl(f.calls), seo = f.owner.pl(f.seo);
  struct Write {
    std::string method, path;
    json body;
  };
  // Each of these bodies would be accepted by an open project, so the 409 comes from the project's
  // status. A single PATCH is tried along with the bulk routes.
  const Write writes[] = {
      {"POST", f.path(f.calls, "call-center-entries/bulk"), {{"entries", {callEntry("2027-03-02")}}}},
      {"DELETE", f.path(f.calls, "call-center-entries/bulk"), {{"ids", {id}}}},
      {"PATCH", f.path(f.calls, "call-center-entries/" + id), {{"notes", nullptr}}},
      {"POST", f.path(f.seo, "category-entries/bulk"), {{"entries", {{{"title", "T"}, {"amount", 1}, {"entryDate", "2027-03-02"}}}}}},
      {"DELETE", f.path(f.seo, "category-entries/bulk"), {{"ids", {entry}}}},
  };
  for (const auto& w : writes) {
    Resp r = f.srv.send(w.method, kApi + w.path, w.body.dump(), f.owner.token);
    EXPECT_EQ(r.status, 409) << w.method << " " << w.path << " " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), "Project is closed");
  }
  EXPECT_EQ(f.owner.pl(f.calls), calls);
  EXPECT_EQ(f.owner.pl(f.seo), seo);
}

TEST(ProjectEntries, TheStudioSeedsItsCallCenterAndSeoProjects) {
  TestServer srv;
  Agency owner{{srv, srv.login("studio@demo.tolvaro.test")}};
  std::map<std::string, json> byName;
  for (const auto& p : owner.data("/admin/projects")) byName[p["name"]] = p;
  const json helpline = byName["Helpline Outsourcing"];
  EXPECT_EQ(helpline["category"], "call_center");
  EXPECT_EQ(helpline["status"], "Active");
  EXPECT_EQ(helpline["serviceCharge"], 15);
  const json calls = owner.pl(helpline["id"])["callCenterEntries"];
  // 28 entries are two agents with 14 each, spread over 14 different dates; the map and the set
  // below check those parts.
  ASSERT_EQ(calls.size(), 28u);
  std::map<std::string, int> perAgent;
  std::set<std::string> days;
  int euros = 0, without = 0;
  for (const auto& e : calls) {
    EXPECT_TRUE(e.contains("employeeId")) << e;
    perAgent[e["employee"].value("fullName", "")]++;
    days.insert(e["entryDate"].get<std::string>());
    // The comparison adds 1 when true and 0 when false. An entry without a currency reads as ""
    // and is not counted.
    euros += e.value("currency", "") == "EUR";
    without += !e.contains("amount");
  }
  EXPECT_EQ(perAgent, (std::map<std::string, int>{{"Maya Torres", 14}, {"Sam Okafor", 14}}));
  EXPECT_EQ(days.size(), 14u);
  EXPECT_EQ(euros, 1);
  EXPECT_EQ(without, 1);
  std::set<std::string> agents;
  for (const auto& m : owner.data("/admin/staff"))
    if (m["fullName"] == "Maya Torres" || m["fullName"] == "Sam Okafor") {
      agents.insert(m["fullName"].get<std::string>());
      EXPECT_TRUE(m["permissionCodes"].empty()) << m;
    }
  // Without this count the permission check in the loop would also pass if neither agent were in
  // the staff list.
  EXPECT_EQ(agents.size(), 2u);

  const json seo = owner.pl(byName["Lakeside Dental SEO"]["id"])["categoryEntries"];
  ASSERT_EQ(seo.size(), 3u);
  std::set<std::string> statuses;
  for (const auto& e : seo) {
    statuses.insert(e["status"].get<std::string>());
    EXPECT_TRUE(e["extraFields"].contains("keywords") && e["extraFields"].contains("targetRanking")) << e;
  }
  // With three entries and three different statuses, each status occurs exactly once.
  EXPECT_EQ(statuses, (std::set<std::string>{"Recorded", "Paid", "Pending"}));
}

}  // namespace

}  // namespace tolvaro::test
