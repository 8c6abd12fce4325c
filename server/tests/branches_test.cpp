// Branches of a business: added, renamed and removed by whoever manages businesses; the main business is
// left to the settings; another business's branch is not found; a branch with staff stays; a removed
// branch's records stay on file and its id no longer opens anything.
#include <sqlite3.h>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kBranches = "/api/v1/admin/branches";

// Gives the answer's "data" without checking the status: an object with "main" and the "branches"
// list. Each call asks the server again, so it shows the state after the last change.
json listed(TestServer& srv, const std::string& token) { return srv.get(kBranches, token).body["data"]; }

// Takes the data from listed() and gives the first branch of that name, or a JSON null when there
// is none. The tests read that null as "not there", so a check through is_null() needs no lookup
// of its own.
json branchNamed(const json& list, const std::string& name) {
  for (const auto& b : list["branches"])
    if (b["name"] == name) return b;
  return nullptr;
}

TEST(Branches, AddEditAndTheirChecks) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  // The demo business starts with branches of its own, so later sizes are checked against this
  // count and not against fixed numbers.
  const size_t before = listed(srv, owner)["branches"].size();

  // The spaces around name and country must be gone in the answer: "  Downtown " comes back as
  // "Downtown".
  Resp added = srv.post(kBranches, {{"name", "  Downtown "}, {"phone", "+12025550142"}, {"country", " Chicago "}}, owner);
  ASSERT_EQ(added.status, 201) << added.raw;
  json b = added.body["data"];
  EXPECT_EQ(b["name"], "Downtown");
  EXPECT_EQ(b["country"], "Chicago");
  EXPECT_EQ(b["phone"], "+12025550142");
  EXPECT_EQ(b["isMain"], false);
  EXPECT_EQ(b["status"], "Active");
  EXPECT_EQ(b["businessType"], "Retail Store");
  json list = listed(srv, owner);
  ASSERT_EQ(list["branches"].size(), before + 1);
  EXPECT_EQ(branchNamed(list, "Downtown")["id"], b["id"]);

  // Only the name is needed; phone and location stay empty.
  Resp bare = srv.post(kBranches, {{"name", "Kiosk"}}, owner);
  ASSERT_EQ(bare.status, 201) << bare.raw;
  EXPECT_TRUE(bare.body["data"]["phone"].is_null());
  EXPECT_TRUE(bare.body["data"]["country"].is_null());

  // A body and the status it must get, used twice: first for adding a branch, then for editing
  // one.
  struct Case {
    json body;
    int status;
  };
  // A blank or missing name and a phone without a valid "+" and country code break a rule and get
  // 422. A name that is a number has the wrong JSON type and gets 400.
  const Case refused[] = {
      {{{"name", "   "}}, 422},
      {json::object(), 422},
      {{{"name", "Airport"}, {"phone", "0300 1234567"}}, 422},
      {{{"name", "Airport"}, {"phone", "+0123456789"}}, 422},
      {{{"name", 7}}, 400},
  };
  for (const auto& c : refused) EXPECT_EQ(srv.post(kBranches, c.body, owner).status, c.status) << c.body.dump();
  // Two more than at the start, Downtown and Kiosk: none of the five refused bodies left a branch
  // behind.
  EXPECT_EQ(listed(srv, owner)["branches"].size(), before + 2);

  const std::string path = kBranches + "/" + b["id"].get<std::string>();
  // An empty phone in an edit clears the stored number, which then reads as null and not as an
  // empty text.
  Resp edited = srv.patch(path, {{"name", "Downtown East"}, {"phone", ""}, {"country", "Evanston"}}, owner);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["name"], "Downtown East");
  EXPECT_TRUE(edited.body["data"]["phone"].is_null());
  EXPECT_EQ(edited.body["data"]["country"], "Evanston");
  for (const auto& c : refused) {
    if (c.body.empty()) continue;  // an empty change is no refusal
    EXPECT_EQ(srv.patch(path, c.body, owner).status, c.status) << c.body.dump();
  }
  // The "Airport" bodies pair a good name with a bad phone. If a refused edit were stored in part,
  // the name would have changed and this lookup would find nothing.
  EXPECT_EQ(branchNamed(listed(srv, owner), "Downtown East")["country"], "Evanston");

  // The main business is changed through the settings.
  const std::string mainId = listed(srv, owner)["main"]["id"];
  EXPECT_EQ(srv.patch(kBranches + "/" + mainId, {{"name", "Renamed"}}, owner).status, 409);
  EXPECT_EQ(srv.del(kBranches + "/" + mainId, owner).status, 409);
  EXPECT_EQ(listed(srv, owner)["main"]["name"], "Demo Business");
}

TEST(Branches, OnlyTheirBusinessAndOnlyWithTheCode) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  Resp theirs = srv.post(kBranches, {{"name", "Their Branch"}}, other);
  ASSERT_EQ(theirs.status, 201);
  const std::string path = kBranches + "/" + theirs.body["data"]["id"].get<std::string>();
  // The branch exists, but to another business's owner it answers 404, just as an unknown id does,
  // so the answer doesn't reveal it.
  EXPECT_EQ(srv.patch(path, {{"name", "Mine Now"}}, owner).status, 404);
  EXPECT_EQ(srv.del(path, owner).status, 404);
  // Read with the other owner's token: a rename or a removal that had gone through would both make
  // this lookup come back null.
  EXPECT_EQ(branchNamed(listed(srv, other), "Their Branch")["name"], "Their Branch");

  // Managers lack "manage_businesses".
  const std::string manager = srv.login("manager@demo.tolvaro.test");
  // A signed-in manager without the code gets 403, while a request with no token at all gets 401.
  EXPECT_EQ(srv.post(kBranches, {{"name", "Sneaky"}}, manager).status, 403);
  EXPECT_EQ(srv.post(kBranches, {{"name", "Anonymous"}}).status, 401);
  EXPECT_TRUE(branchNamed(listed(srv, owner), "Sneaky").is_null());
}

TEST(Branches, DeleteKeepsRecordsAndRefusesWhileStaffWorkThere) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  json list = listed(srv, owner);
  // The demo's second branch has its technician and staff member.
  const json second = branchNamed(list, "Second Branch");
  // Stops here if the demo data has no such branch, since the next line reads its id.
  ASSERT_FALSE(second.is_null());
  Resp busy = srv.del(kBranches + "/" + second["id"].get<std::string>(), owner);
  EXPECT_EQ(busy.status, 409) << busy.raw;
  // The refused delete must leave the branch in the list, not only answer 409.
  EXPECT_FALSE(branchNamed(listed(srv, owner), "Second Branch").is_null());

  const std::string id = srv.post(kBranches, {{"name", "Pop-up"}}, owner).body["data"]["id"];
  // This header makes a request act in the named branch, so the customer below is stored under the
  // new branch and not under the main business.
  httplib::Headers there = {{"X-Branch-Id", id}};
  Resp customer = srv.post("/api/v1/admin/customers", {{"name", "Branch Customer"}, {"phone", "+12025550931"}}, owner, there);
  ASSERT_EQ(customer.status, 201) << customer.raw;

  ASSERT_EQ(srv.del(kBranches + "/" + id, owner).status, 200);
  EXPECT_TRUE(branchNamed(listed(srv, owner), "Pop-up").is_null());
  // Deleting a second time is not a quiet success: the id is already unknown.
  EXPECT_EQ(srv.del(kBranches + "/" + id, owner).status, 404);
  // Its id opens nothing any more.
  EXPECT_EQ(srv.get("/api/v1/admin/customers", owner, there).status, 403);
  // The same owner just read this list without the header, so the 403 comes from the removed
  // branch's id alone.
  EXPECT_EQ(srv.get(kBranches, owner, there).status, 403);

  // Its records stay on file.
  sqlite3* db = nullptr;
  // Reads the server's database file directly, because no request can act in the branch any
  // longer.
  ASSERT_EQ(sqlite3_open((srv.dir / "test.sqlite").string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM records WHERE branch_id = ?", -1, &s, nullptr), SQLITE_OK);
  sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // The customer made above is at least one such row; other records kept for the branch may add to
  // the count.
  EXPECT_GE(sqlite3_column_int(s, 0), 1);
  // The statement has to be finalized first, as sqlite3_close refuses to close a connection that
  // still has one open.
  sqlite3_finalize(s);
  sqlite3_close(db);
}

}  // namespace

}  // namespace tolvaro::test
