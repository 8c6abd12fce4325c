// The generic resource engine: paging, filters, search, sort, numbering, status paths, bulk delete.
#include <set>

#include "http/validate.hpp"
#include "resources/engine.hpp"
#include "store/migrations.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

void addItems(Registry& reg) {
  // A filter with one name reads the field of that name; from and to both read date, as lower and
  // upper bound. The true on name makes it required. sku, status, categoryId and date are not
  // declared as fields, yet they are stored and can be searched or filtered.
  reg.collection({.name = "test_items",
                  .path = "/admin/test-items",
                  .label = "Item",
                  .searchFields = {"name", "sku"},
                  .filters = {{"status"},
                              {"categoryId"},
                              {"inStock", "inStock", resources::Filter::Boolean},
                              {"from", "date", resources::Filter::Min},
                              {"to", "date", resources::Filter::Max}},
                  .sortFields = {"name", "price"},
                  .fields = {{"name", resources::FieldType::String, true},
                             {"price", resources::FieldType::Number},
                             {"inStock", resources::FieldType::Boolean},
                             {"notes", resources::FieldType::LongString}},
                  .number = resources::NumberFormat{"itemNumber", "ITM-", 4},
                  .statusActions = {{"approve", "Approved"}, {"reject", "Rejected"}},
                  .statusValues = {"Pending", "Approved", "Rejected"}});
  // Declares no fields, so the shift test can store whatever it likes. Branch scope keeps records
  // of different branches apart, and the Paged shape puts the totals under "pagination" instead of
  // beside the data.
  reg.collection({.name = "test_shifts",
                  .path = "/admin/test-shifts",
                  .label = "Shift",
                  .scope = resources::Scope::Branch,
                  .shape = resources::ListShape::Paged});
}

// The members are initialised in the order written, which matters: the login needs a running
// server, and the constructor's requests need the token. ids[i] is the id of "Item i", so tests
// can pick a record by its known status and category.
struct EngineFixture {
  TestServer srv{{}, addItems};
  std::string token = srv.login("owner@demo.tolvaro.test");
  std::vector<std::string> ids;

  EngineFixture() {
    // 25 items: every 5th "Approved", categories c0..c2, dates across December.
    for (int i = 0; i < 25; ++i) {
      char date[32];
      std::snprintf(date, sizeof date, "2026-12-%02dT10:00:00Z", i + 1);
      // The expected totals in the tests come from these formulas. Items 0, 5, 10, 15 and 20 are
      // Approved, 13 even numbers are in stock, c0 has 9 items and c1 and c2 have 8 each, and
      // prices run from 100 down to 76.
      json doc = {{"name", "Item " + std::to_string(i)},
                  {"sku", "SKU-" + std::to_string(1000 + i)},
                  {"price", 100 - i},
                  {"status", i % 5 == 0 ? "Approved" : "Pending"},
                  {"categoryId", std::string("c").append(std::to_string(i % 3))},
                  {"inStock", i % 2 == 0},
                  {"date", date}};
      Resp r = srv.post("/api/v1/admin/test-items", doc, token);
      // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in
      // a constructor.
      EXPECT_EQ(r.status, 201) << r.raw;
      ids.push_back(r.body["data"]["id"]);
    }
  }
  Resp list(const std::string& q) { return srv.get("/api/v1/admin/test-items" + q, token); }
};

}  // namespace

TEST(Engine, PagingCountsEveryMatchingRecord) {
  EngineFixture f;
  Resp first = f.list("?page=1&limit=10");
  ASSERT_EQ(first.status, 200);
  // The total counts all matches and not the page: 25 records give pages of 10, 10 and 5. A page
  // past the end is an empty list, while a page or limit below its range is refused with 400.
  EXPECT_EQ(first.body["total"], 25);
  EXPECT_EQ(first.body["data"].size(), 10u);
  EXPECT_EQ(first.body["data"][0]["name"], "Item 24");  // newest first by default
  Resp last = f.list("?page=3&limit=10");
  EXPECT_EQ(last.body["data"].size(), 5u);
  EXPECT_EQ(last.body["data"][4]["name"], "Item 0");
  EXPECT_TRUE(f.list("?page=9&limit=10").body["data"].empty());
  EXPECT_EQ(f.list("?page=0").status, 400);
  EXPECT_EQ(f.list("?limit=-5").status, 400);
  EXPECT_EQ(f.list("").body["data"].size(), 20u);  // default limit
}

TEST(Engine, FiltersIgnoreEmptyAndAllValues) {
  EngineFixture f;
  struct Case {
    const char* query;
    int total;
  };
  // Where two filters are given, both must hold: c1 has items 1, 4, 7, 10 and so on, and only 10
  // of those is Approved. The dates carry a time of 10:00, so to=2026-12-12 has to cover the whole
  // day to reach 3 matches. An unknown filter is ignored, not refused.
  for (const auto& c : std::vector<Case>{{"?status=Approved", 5},
                                         {"?status=", 25},
                                         {"?status=all", 25},
                                         {"?status=All&categoryId=", 25},
                                         {"?categoryId=c1", 8},
                                         {"?categoryId=c1&status=Approved", 1},
                                         {"?inStock=true", 13},
                                         {"?from=2026-12-10&to=2026-12-12", 3},
                                         {"?to=2026-12-03", 3},
                                         {"?unknownFilter=x", 25}}) {
    Resp r = f.list(c.query);
    ASSERT_EQ(r.status, 200) << c.query;
    EXPECT_EQ(r.body["total"], c.total) << c.query;
    // The page is cut at the default limit of 20 while the total is not, so a case with 25 matches
    // returns 20 records.
    EXPECT_EQ(r.body["data"].size(), static_cast<size_t>(std::min(c.total, 20))) << c.query;
  }
}

TEST(Engine, SearchMatchesAnySearchFieldAndTreatsWildcardsAsText) {
  EngineFixture f;
  // The search text is in lower case and the names are not, so this also checks that case does not
  // matter.
  EXPECT_EQ(f.list("?search=item%201").body["total"], 11);  // Item 1, Item 10..19
  EXPECT_EQ(f.list("?search=SKU-1024").body["total"], 1);
  // "%25" decodes to a percent sign. As a LIKE wildcard it or "_" would match all 25 records;
  // taken as text, neither occurs in a name or SKU. The quoted text that follows is likewise just
  // looked for, and a search of blanks counts as no search.
  EXPECT_EQ(f.list("?search=%25").body["total"], 0);
  EXPECT_EQ(f.list("?search=_").body["total"], 0);
  EXPECT_EQ(f.list("?search=%27%20OR%201%3D1%20--").body["total"], 0);
  EXPECT_EQ(f.list("?search=%20%20").body["total"], 25);
}

TEST(Engine, SortByAllowedFieldsOnly) {
  EngineFixture f;
  Resp cheap = f.list("?sortBy=price&sortOrder=asc&limit=1");
  // The lowest price is 100 - 24 = 76, from the last item created.
  EXPECT_EQ(cheap.body["data"][0]["price"], 76);
  Resp byName = f.list("?sortBy=name&sortOrder=asc&limit=2");
  EXPECT_EQ(byName.body["data"][0]["name"], "Item 0");
  EXPECT_EQ(byName.body["data"][1]["name"], "Item 1");
  // A field outside sortFields is not an error: the list falls back to newest first, which puts
  // Item 24 on top.
  Resp unknown = f.list("?sortBy=secret;DROP&limit=1");
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(unknown.body["data"][0]["name"], "Item 24");
}

TEST(Engine, CreateValidatesAndNumbersAndOwnsTheMetaFields) {
  EngineFixture f;
  // The three refusals differ: a missing required field gives 422, while a number sent as text and
  // a body that is not an object give 400.
  EXPECT_EQ(f.srv.post("/api/v1/admin/test-items", {{"price", 3}}, f.token).status, 422);
  EXPECT_EQ(f.srv.post("/api/v1/admin/test-items", {{"name", "x"}, {"price", "3"}}, f.token).status, 400);
  EXPECT_EQ(f.srv.post("/api/v1/admin/test-items", json::array({1}), f.token).status, 400);
  Resp r = f.srv.post("/api/v1/admin/test-items",
                      {{"name", "New"}, {"itemNumber", "HACK"}, {"createdAt", "1999"}, {"id", "mine"}}, f.token);
  ASSERT_EQ(r.status, 201);
  EXPECT_EQ(r.body["message"], "Item created");
  // The next number after the fixture's 25. The three refused requests before it used none up, and
  // the number, id and creation time sent by the client are replaced by the server's own.
  EXPECT_EQ(r.body["data"]["itemNumber"], "ITM-0026");
  EXPECT_NE(r.body["data"]["id"], "mine");
  EXPECT_NE(r.body["data"]["createdAt"], "1999");
  EXPECT_EQ(f.srv.get("/api/v1/admin/test-items/" + f.ids[0], f.token).body["data"]["itemNumber"], "ITM-0001");
}

TEST(Engine, PatchPutAndStatusPaths) {
  EngineFixture f;
  const std::string path = "/api/v1/admin/test-items/" + f.ids[3];
  // In a patch, null removes an optional field, and fields not mentioned stay as they were. The
  // same null on a required field is refused with 422.
  Resp p = f.srv.patch(path, {{"price", 1.5}, {"sku", nullptr}}, f.token);
  ASSERT_EQ(p.status, 200) << p.raw;
  EXPECT_EQ(p.body["data"]["price"], 1.5);
  EXPECT_FALSE(p.body["data"].contains("sku"));
  EXPECT_EQ(p.body["data"]["name"], "Item 3");
  EXPECT_EQ(f.srv.patch(path, {{"name", nullptr}}, f.token).status, 422);
  EXPECT_EQ(f.srv.patch(path, {{"price", "cheap"}}, f.token).status, 400);

  // A put replaces the whole document, so the price goes because it was not sent. The number is
  // kept: it belongs to the record, and the fourth item stays ITM-0004. As the new document must
  // stand by itself, one without a name is refused.
  Resp put = f.srv.put(path, {{"name", "Whole"}}, f.token);
  ASSERT_EQ(put.status, 200);
  EXPECT_EQ(put.body["data"]["name"], "Whole");
  EXPECT_FALSE(put.body["data"].contains("price"));
  EXPECT_EQ(put.body["data"]["itemNumber"], "ITM-0004");
  EXPECT_EQ(f.srv.put(path, {{"price", 2}}, f.token).status, 422);

  Resp approved = f.srv.patch(path + "/approve", json::object(), f.token);
  EXPECT_EQ(approved.body["data"]["status"], "Approved");
  // Other fields in the body of a status action are saved with the record, here the reason for the
  // rejection.
  Resp rejected = f.srv.patch(path + "/reject", {{"reason", "late"}}, f.token);
  EXPECT_EQ(rejected.body["data"]["status"], "Rejected");
  EXPECT_EQ(rejected.body["data"]["reason"], "late");
  // The general status path accepts any entry of statusValues, including a step back from Rejected
  // to Pending; a value outside that list gives 422.
  EXPECT_EQ(f.srv.patch(path + "/status", {{"status", "Pending"}}, f.token).body["data"]["status"], "Pending");
  EXPECT_EQ(f.srv.patch(path + "/status", {{"status", "Lost"}}, f.token).status, 422);
  EXPECT_EQ(f.srv.patch("/api/v1/admin/test-items/nope/approve", json::object(), f.token).status, 404);
}

TEST(Engine, BulkDeleteIsMatchedBeforeIdAndSaysHowMany) {
  EngineFixture f;
  // Were "bulk" taken for a record id, this would be a 404. Unknown ids do not stop the others: 3
  // of the 4 are deleted, and the reply gives both figures so that a caller can see the
  // difference.
  Resp r = f.srv.del("/api/v1/admin/test-items/bulk", f.token,
                     {{"ids", {f.ids[0], f.ids[1], f.ids[2], "not-an-id"}}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["deleted"], 3);
  EXPECT_EQ(r.body["data"]["requested"], 4);
  EXPECT_EQ(f.list("").body["total"], 22);
  // A value that is not a list is the wrong type, 400; an empty list has the right type but
  // nothing to delete, 422.
  EXPECT_EQ(f.srv.del("/api/v1/admin/test-items/bulk", f.token, {{"ids", "x"}}).status, 400);
  EXPECT_EQ(f.srv.del("/api/v1/admin/test-items/bulk", f.token, {{"ids", json::array()}}).status, 422);
  Resp one = f.srv.del("/api/v1/admin/test-items/" + f.ids[5], f.token);
  EXPECT_EQ(one.status, 200);
  EXPECT_EQ(f.srv.del("/api/v1/admin/test-items/" + f.ids[5], f.token).status, 404);
  EXPECT_EQ(f.srv.get("/api/v1/admin/test-items/" + f.ids[5], f.token).status, 404);
}

TEST(Engine, TotalsFollowEveryWriteWhereverItComesFrom) {
  EngineFixture f;
  // The four queries cover no filter, one filter, a search and two filters together, so a change
  // to one record can move some totals and not others. At the start, Approved items in c0 are 0
  // and 15, hence 2.
  auto totals = [&] {
    std::vector<int> out;
    for (const char* q : {"", "?status=Approved", "?search=Item%201", "?status=Approved&categoryId=c0"}) {
      Resp r = f.list(q);
      EXPECT_EQ(r.status, 200) << q;
      out.push_back(r.body["total"].get<int>());
    }
    return out;
  };
  // Asked twice: the second answer comes from the kept counts and must not differ.
  EXPECT_EQ(totals(), (std::vector<int>{25, 5, 11, 2}));
  EXPECT_EQ(totals(), (std::vector<int>{25, 5, 11, 2}));

  ASSERT_EQ(f.srv.patch("/api/v1/admin/test-items/" + f.ids[3] + "/approve", json::object(), f.token).status, 200);
  EXPECT_EQ(totals(), (std::vector<int>{25, 6, 11, 3}));  // Item 3 is in c0
  ASSERT_EQ(f.srv.del("/api/v1/admin/test-items/" + f.ids[10], f.token).status, 200);
  // Item 10 was Approved, matched the search and belonged to c1, so the first three totals drop by
  // one and the c0 total stays.
  EXPECT_EQ(totals(), (std::vector<int>{24, 5, 10, 3}));
  ASSERT_EQ(f.srv.del("/api/v1/admin/test-items/bulk", f.token, {{"ids", {f.ids[11], f.ids[12]}}}).status, 200);
  // Items 11 and 12 were both Pending and both matched the search, so the search total goes from
  // 10 to 8 and the Approved totals do not move.
  EXPECT_EQ(totals(), (std::vector<int>{22, 5, 8, 3}));

  // Writes that bypass the engine (custom handlers, imports): straight SQL on the records.
  std::string business;
  {
    auto db = f.srv.app->services().db.acquire();
    // The insert below must land in the same business as the fixture's records, or the lists would
    // not show it. Any stored record can supply the id.
    auto s = db->query("SELECT business_id FROM records WHERE collection = 'test_items' LIMIT 1");
    ASSERT_TRUE(s.step());
    business = s.text(0);
  }
  {
    auto db = f.srv.app->services().db.acquire();
    // The business id is also used as the branch id, the value that records not split by branch
    // carry. "Item 100" is Approved, matches "Item 1" and has no category, so the first three
    // totals rise by one and the last stays at 3.
    db->query("INSERT INTO records(collection, business_id, branch_id, id, data, created_at, updated_at) "
              "VALUES ('test_items', ?, ?, 'direct0000000000000000001', '{\"name\":\"Item 100\",\"status\":\"Approved\"}', "
              "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')",
              business, business)
        .run();
  }
  EXPECT_EQ(totals(), (std::vector<int>{23, 6, 9, 3}));
  {
    // A write rolled back leaves every total as it was.
    auto db = f.srv.app->services().db.acquire();
    // No commit follows, so the delete is undone when the block ends. tx is declared after db and
    // therefore ends first, while the connection is still held.
    store::Transaction tx(*db);
    db->query("DELETE FROM records WHERE collection = 'test_items'").run();
  }
  EXPECT_EQ(totals(), (std::vector<int>{23, 6, 9, 3}));
  {
    auto db = f.srv.app->services().db.acquire();
    db->query("UPDATE records SET data = json_set(data, '$.status', 'Rejected') WHERE id = 'direct0000000000000000001'").run();
  }
  // Only the status changed, so the Approved total drops back to 5 and the overall and search
  // totals stay.
  EXPECT_EQ(totals(), (std::vector<int>{23, 5, 9, 3}));
}

TEST(Engine, KeptCountsStartFromTheRecordsAlreadyStored) {
  // A database made before the counts were kept: its records are counted when the counts arrive.
  auto dir = std::filesystem::temp_directory_path() / ("tolvaro-counts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    store::Connection db((dir / "old.sqlite").string());
    std::vector<store::Migration> before;
    for (const auto& m : store::allMigrations()) {
      // Collects the migrations up to the one that adds the counts. The text must match that
      // migration's name exactly; otherwise the loop takes the whole list and the test no longer
      // begins with an old database.
      if (m.name != "record counts per collection and branch") before.push_back(m);
      else break;
    }
    store::migrate(db, before);
    for (int i = 0; i < 3; ++i) {
      db.query("INSERT INTO records(collection, business_id, branch_id, id, data, created_at, updated_at) "
               "VALUES ('old_items', 'b1', ?, ?, '{}', '2026-01-01', '2026-01-01')",
               i == 2 ? "b2" : "b1", "id" + std::to_string(i))
          .run();
    }
    // Given the full list, migrate has to pass over the steps already applied and run the rest.
    // The three records were stored before the counts table existed: ids 0 and 1 in b1, id 2 in
    // b2, hence counts of 2 and 1.
    store::migrate(db, store::allMigrations());
    auto s = db.query("SELECT branch_id, n FROM record_counts WHERE collection = 'old_items' ORDER BY branch_id");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "b1");
    EXPECT_EQ(s.i64(1), 2);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "b2");
    EXPECT_EQ(s.i64(1), 1);
  }
  // Runs after the inner block has closed the connection, so the database file is no longer in use
  // when its folder is removed.
  std::filesystem::remove_all(dir);
}

TEST(Engine, BranchScopedCollectionsKeepBranchesApartAndPage) {
  TestServer srv({}, addItems);
  std::string owner = srv.login("owner@demo.tolvaro.test");
  std::string second;
  {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT id FROM branches WHERE name = 'Second Branch'");
    ASSERT_TRUE(s.step());
    second = s.text(0);
  }
  // The header chooses the branch for a single request. The same owner token without it works in
  // the default branch, so one user fills both.
  httplib::Headers inSecond = {{"X-Branch-Id", second}};
  for (int i = 0; i < 3; ++i) srv.post("/api/v1/admin/test-shifts", {{"n", i}}, owner);
  Resp mine = srv.post("/api/v1/admin/test-shifts", {{"n", 9}}, owner, inSecond);
  ASSERT_EQ(mine.status, 201);
  EXPECT_EQ(mine.body["data"]["branchId"], second);

  Resp main = srv.get("/api/v1/admin/test-shifts?limit=2", owner);
  // Three shifts at two per page make two pages. The shift made in the second branch is not in the
  // total, and below it cannot be fetched by id from the default branch either, where it gives
  // 404.
  EXPECT_EQ(main.body["pagination"], json({{"page", 1}, {"limit", 2}, {"total", 3}, {"totalPages", 2}}));
  Resp branch = srv.get("/api/v1/admin/test-shifts", owner, inSecond);
  EXPECT_EQ(branch.body["pagination"]["total"], 1);
  EXPECT_EQ(srv.get("/api/v1/admin/test-shifts/" + mine.body["data"]["id"].get<std::string>(), owner).status, 404);
}

TEST(Engine, EveryTextOfADocumentHasTheOneLength) {
  EngineFixture f;
  // One character over the limit. The filler is plain ASCII, so its length is the same in bytes
  // and in characters.
  const std::string tooLong(http::kMaxText + 1, 'x');
  const std::string path = "/api/v1/admin/test-items";
  struct Case {
    const char* what;
    json body;
    int status;
    std::string message;
  };
  // For text nested deeper, the message names the top-level field that holds it: a long note
  // inside lines is reported as lines, and a long key inside meta as meta. A field name that is
  // itself too long is not repeated in the message.
  const Case cases[] = {
      {"a declared field", {{"name", tooLong}}, 422, "name must be at most 2000 characters"},
      {"an undeclared field", {{"name", "N"}, {"colour", tooLong}}, 422, "colour must be at most 2000 characters"},
      {"a text inside a list of objects", {{"name", "N"}, {"lines", {{{"note", tooLong}}}}}, 422,
       "lines must be at most 2000 characters"},
      {"a key", {{"name", "N"}, {"meta", {{tooLong, 1}}}}, 422, "meta must be at most 2000 characters"},
      {"a field name", {{"name", "N"}, {tooLong, 1}}, 422, "A field name must be at most 2000 characters"},
      {"a long-form field", {{"name", "N"}, {"notes", tooLong}}, 201, ""},
      {"a long-form field past its length", {{"name", "N"}, {"notes", std::string(http::kMaxLongText + 1, 'n')}},
       422, "notes must be at most 20000 characters"},
  };
  for (const auto& c : cases) {
    Resp r = f.srv.post(path, c.body, f.token);
    // The reply is cut to 200 characters because an accepted document comes back with its
    // thousands of characters of text, which would swamp the failure output.
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw.substr(0, 200);
    // An empty message marks the case that succeeds, where only the status is checked.
    if (!c.message.empty()) {
      EXPECT_EQ(r.body.value("message", ""), c.message) << c.what;
    }
  }
  // Changes pass the same checks.
  EXPECT_EQ(f.srv.patch(path + "/" + f.ids[0], {{"sku", tooLong}}, f.token).status, 422);
  EXPECT_EQ(f.srv.put(path + "/" + f.ids[0], {{"name", "N"}, {"sku", tooLong}}, f.token).status, 422);
  // The reason sent along with a status action is saved with the record, so it falls under the
  // same limit.
  EXPECT_EQ(f.srv.patch(path + "/" + f.ids[0] + "/approve", {{"reason", tooLong}}, f.token).status, 422);
}

}  // namespace tolvaro::test

// Stands outside the namespace, hence the full name of newId. All 200 ids get the same time, so a
// part made from the time alone would repeat and its set would shrink. The first 8 and last 8 of
// the 24 characters must each differ; the middle is not checked.
TEST(Engine, IdsMadeInOneInstantDifferInTheirShownPart) {
  std::set<std::string> heads, tails;
  for (int i = 0; i < 200; ++i) {
    std::string id = tolvaro::resources::newId(1'700'000'000'000);
    ASSERT_EQ(id.size(), 24u);
    heads.insert(id.substr(0, 8));
    tails.insert(id.substr(16));
  }
  EXPECT_EQ(heads.size(), 200u);
  EXPECT_EQ(tails.size(), 200u);
}
