// Tokens, branches, tenancy and permission codes.
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// A business collection and a platform collection for access checks.
void addNotes(Registry& reg) {
  // No scope is set here, so this collection gets the default one, and the tests below rely on
  // each business seeing its own rows only. The title must stay in searchFields, because the
  // tenancy test searches on it.
  reg.collection({.name = "test_notes",
                  .path = "/admin/test-notes",
                  .label = "Note",
                  .readCodes = {"manage_customers"},
                  .writeCodes = {"manage_customers"},
                  .searchFields = {"title"},
                  .fields = {{"title", resources::FieldType::String, true}}});
  // The codes differ from those of test_notes, so an account that can open one collection is not
  // let into the other by the same code.
  reg.collection({.name = "test_platform_notes",
                  .path = "/super-admin/test-notes",
                  .label = "Note",
                  .scope = resources::Scope::Platform,
                  .readCodes = {"sa_manage_documents"},
                  .writeCodes = {"sa_manage_documents"}});
}

// Finds the branch by its exact name, so the tests need the started server to hold a branch called
// Second Branch.
std::string secondBranchId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM branches WHERE name = 'Second Branch'");
  EXPECT_TRUE(s.step());
  return s.text(0);
}

}  // namespace

TEST(Access, TokensMissingWrongOrExpiredGet401) {
  TestServer srv;
  std::string token = srv.login("owner@demo.tolvaro.test");
  ASSERT_FALSE(token.empty());
  // The token is shown to work first, so the 401s that follow come from the changed header or the
  // clock and not from a failed login.
  EXPECT_EQ(srv.get("/api/v1/user/profile", token).status, 200);

  struct Case {
    const char* what;
    httplib::Headers headers;
  };
  // Each header breaks one thing: no header at all, the wrong scheme with a good token, the right
  // scheme with no token, and a good token with one character added.
  for (const auto& c : std::vector<Case>{{"no header", {}},
                                         {"not bearer", {{"Authorization", "Basic " + token}}},
                                         {"empty bearer", {{"Authorization", "Bearer "}}},
                                         {"wrong token", {{"Authorization", "Bearer " + token + "x"}}}}) {
    Resp r = srv.get("/api/v1/user/profile", {}, c.headers);
    EXPECT_EQ(r.status, 401) << c.what;
    EXPECT_TRUE(r.body.contains("message")) << c.what;
  }
  // 10080 minutes * 60 * 1000 is 604,800,000 milliseconds. The extra 1 puts the clock just past
  // the end of the lifetime.
  srv.clock.advance(10080LL * 60 * 1000 + 1);  // the built-in token lifetime, 7 days
  Resp expired = srv.get("/api/v1/user/profile", token);
  EXPECT_EQ(expired.status, 401);
  // The message has to name expiry, since the status alone is the same as for a wrong token.
  EXPECT_NE(expired.body["message"].get<std::string>().find("expired"), std::string::npos);
}

TEST(Access, TokensAreStoredOnlyAsHashes) {
  TestServer srv;
  std::string token = srv.login("owner@demo.tolvaro.test");
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT hash FROM tokens");
  int rows = 0;
  while (s.step()) {
    ++rows;
    EXPECT_NE(s.text(0), token);
    EXPECT_EQ(s.text(0), crypto::sha256Hex(token));
  }
  // One login leaves one row. Without this count an empty table would pass, as the loop body would
  // not run.
  EXPECT_EQ(rows, 1);
  auto p = db->query("SELECT password_hash FROM users WHERE email = 'owner@demo.tolvaro.test'");
  ASSERT_TRUE(p.step());
  // rfind with position 0 can match only at the start of the string, so this is a prefix test. Any
  // other value gives npos.
  EXPECT_EQ(p.text(0).rfind("$argon2id$", 0), 0u);
}

TEST(Access, BranchHeaderOnlyForABranchOfTheCallersBusiness) {
  TestServer srv({}, addNotes);
  std::string owner = srv.login("owner@demo.tolvaro.test");
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  std::string operatorToken = srv.login("operator@demo.tolvaro.test");
  std::string second = secondBranchId(srv);
  Resp otherProfile = srv.get("/api/v1/user/profile", other);
  // A real id of the wrong kind: it names a business, so it must be refused as a branch id just
  // like an invented one.
  std::string otherBusiness = otherProfile.body["data"]["businessId"];

  EXPECT_EQ(srv.get("/api/v1/admin/test-notes", owner, {{"X-Branch-Id", second}}).status, 200);
  EXPECT_EQ(srv.get("/api/v1/admin/test-notes", owner, {{"X-Branch-Id", otherBusiness}}).status, 403);
  EXPECT_EQ(srv.get("/api/v1/admin/test-notes", owner, {{"X-Branch-Id", "no-such-branch"}}).status, 403);
  // The branch exists but belongs to the demo business, so the other owner is refused.
  EXPECT_EQ(srv.get("/api/v1/admin/test-notes", other, {{"X-Branch-Id", second}}).status, 403);
  // The operator gets 403 on test-notes even without the header, as the permission test shows, so
  // that route would prove nothing about the header.
  EXPECT_EQ(srv.get("/api/v1/user/profile", operatorToken, {{"X-Branch-Id", second}}).status, 403);
}

TEST(Access, OneBusinessCannotReachAnothersRecords) {
  TestServer srv({}, addNotes);
  std::string a = srv.login("owner@demo.tolvaro.test");
  std::string b = srv.registerBusiness("Other Shop", "other@shop.test");
  Resp made = srv.post("/api/v1/admin/test-notes", {{"title", "A's secret"}}, a);
  ASSERT_EQ(made.status, 201) << made.raw;
  std::string id = made.body["data"]["id"];
  const std::string path = "/api/v1/admin/test-notes/" + id;

  // The answer is 404 and not 403, which gives B no sign that the id exists.
  EXPECT_EQ(srv.get(path, b).status, 404);
  // The term matches A's title, so the empty list comes from tenancy and not from a search without
  // hits.
  Resp list = srv.get("/api/v1/admin/test-notes?search=secret", b);
  EXPECT_EQ(list.status, 200);
  EXPECT_EQ(list.body["total"], 0);
  EXPECT_TRUE(list.body["data"].empty());
  EXPECT_EQ(srv.patch(path, {{"title", "changed by B"}}, b).status, 404);
  EXPECT_EQ(srv.put(path, {{"title", "replaced by B"}}, b).status, 404);
  EXPECT_EQ(srv.del(path, b).status, 404);
  // Bulk delete does not fail on a foreign id. It answers 200 and leaves that id out of the count.
  Resp bulk = srv.del("/api/v1/admin/test-notes/bulk", b, {{"ids", {id}}});
  EXPECT_EQ(bulk.status, 200);
  EXPECT_EQ(bulk.body["data"]["deleted"], 0);
  // B cannot plant a record into A by naming A's ids either.
  Resp planted = srv.post("/api/v1/admin/test-notes", {{"title", "B's"}, {"id", id}, {"businessId", "x"}}, b);
  ASSERT_EQ(planted.status, 201);
  EXPECT_NE(planted.body["data"]["id"], id);

  // Reading back as A shows that the refused calls wrote nothing. The total of 1 also shows that
  // B's new record did not land in A's business.
  Resp still = srv.get(path, a);
  ASSERT_EQ(still.status, 200);
  EXPECT_EQ(still.body["data"]["title"], "A's secret");
  EXPECT_EQ(srv.get("/api/v1/admin/test-notes", a).body["total"], 1);
}

TEST(Access, PermissionCodesAreCheckedOnTheServer) {
  TestServer srv({}, addNotes);
  std::string owner = srv.login("owner@demo.tolvaro.test");
  std::string cashier = srv.login("cashier@demo.tolvaro.test");        // holds manage_customers
  std::string technician = srv.login("technician@demo.tolvaro.test");  // does not
  std::string operatorToken = srv.login("operator@demo.tolvaro.test");
  {
    // An employee whose list is empty holds nothing here.
    auto db = srv.app->services().db.acquire();
    // The change is made before the login below, so the token is issued to an account whose list
    // is already empty.
    db->query("UPDATE users SET permission_codes = '[]' WHERE email = 'staff@demo.tolvaro.test'").run();
  }
  std::string emptyList = srv.login("staff@demo.tolvaro.test");

  struct Case {
    const char* who;
    std::string token;
    // The expected GET status on the business collection and on the platform collection.
    int business, platform;
  };
  for (const auto& c : std::vector<Case>{{"owner", owner, 200, 403},
                                         {"cashier", cashier, 200, 403},
                                         {"technician", technician, 403, 403},
                                         {"empty list", emptyList, 403, 403},
                                         {"super-admin", operatorToken, 403, 200}}) {
    EXPECT_EQ(srv.get("/api/v1/admin/test-notes", c.token).status, c.business) << c.who;
    // A successful create answers 201 where a read answers 200, so 200 is mapped to 201. A 403 is
    // expected unchanged.
    EXPECT_EQ(srv.post("/api/v1/admin/test-notes", {{"title", "t"}}, c.token).status,
              c.business == 200 ? 201 : c.business)
        << c.who;
    EXPECT_EQ(srv.get("/api/v1/super-admin/test-notes", c.token).status, c.platform) << c.who;
  }
}

}  // namespace tolvaro::test
