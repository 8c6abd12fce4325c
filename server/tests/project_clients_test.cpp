// Project clients: the records and their checks, the client of a project, the delete that takes the
// client's invoices and sign-in and unlinks its projects, and the portal sign-in with its role.
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Exercises client records, their links to projects and their portal sign-ins through the HTTP
// routes, going to the database only to plant or inspect rows. Studio supplies a fresh server with
// a signed-in owner, and further users are signed in on the same server to compare rights. Checks
// on refused writes read the records again afterwards. The portal test runs in order through
// refusal, grant, sign-in, blocking and revocation, each stage resting on the one before.
const std::string kClients = "/admin/project-clients";

// srv has to stay declared above owner: members are initialised in declaration order, and owner
// signs in through srv.
struct Studio {
  TestServer srv;
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};

  std::string client(const json& body) { return owner.create(kClients, body); }
  json clients() { return owner.data(kClients); }
  // Compares the address exactly, capitals included, so callers must pass it as the client record
  // spells it.
  std::vector<json> mailsTo(const std::string& email) {
    std::vector<json> out;
    for (const auto& m : srv.outbox())
      if (m["to"] == email) out.push_back(m);
    return out;
  }
};

TEST(ProjectClients, KeepsTheFieldsAndRefusesBadInputStoringNothing) {
  Studio s;
  const std::string id = s.client({{"name", "  Acme Ltd "}, {"email", "ops@acme.test"}, {"phone", "+4930123456"},
                                   {"company", "Acme"}, {"contactPerson", "Ann"}, {"notes", "Pays late"}});
  json listed = s.clients();
  ASSERT_EQ(listed.size(), s.clients().size());
  json acme;
  for (const auto& c : listed)
    if (c["id"] == id) acme = c;
  EXPECT_EQ(acme["name"], "Acme Ltd");
  EXPECT_EQ(acme["phone"], "+4930123456");
  EXPECT_EQ(acme["contactPerson"], "Ann");

  const size_t before = s.clients().size();
  // One fault in each body: a blank name, no name, a malformed e-mail, a phone without the leading
  // plus, and a phone with letters in it.
  const json bad[] = {{{"name", "  "}},
                      {{"contactPerson", "No name"}},
                      {{"name", "X"}, {"email", "not-mail"}},
                      {{"name", "X"}, {"phone", "0301234"}},
                      {{"name", "X"}, {"phone", "+12ab"}}};
  for (const auto& body : bad) {
    Resp r = s.owner.post(kClients, body);
    EXPECT_EQ(r.status, 422) << body.dump() << " " << r.raw;
  }
  EXPECT_EQ(s.clients().size(), before);

  // A PATCH changes the keys it holds; null or blank clears one; a bad one changes nothing.
  EXPECT_EQ(s.owner.patch(kClients + "/" + id, {{"company", ""}, {"notes", nullptr}, {"name", "Acme GmbH"}}).status, 200);
  EXPECT_EQ(s.owner.patch(kClients + "/" + id, {{"email", "bad"}, {"name", "Lost"}}).status, 422);
  for (const auto& c : s.clients())
    if (c["id"] == id) acme = c;
  // The refused PATCH also held the valid name "Lost". The name from the earlier PATCH still
  // stands, so a request is applied whole or not at all.
  EXPECT_EQ(acme["name"], "Acme GmbH");
  EXPECT_EQ(acme["company"], "");
  EXPECT_EQ(acme["notes"], "");
  EXPECT_EQ(acme["email"], "ops@acme.test");
}

TEST(ProjectClients, ProjectsNameTheirClientAtReadTimeAndOnlyAClientOfTheBusiness) {
  Studio s;
  const std::string acme = s.client({{"name", "Acme"}});
  SignedIn stranger{s.srv, s.srv.registerBusiness("Far Agency", "far@x.test")};
  // A client that exists but belongs to another business, so the refusals below come from
  // ownership and not from an unknown id.
  const std::string theirs = stranger.create(kClients, {{"name", "Theirs"}});

  Resp foreign = s.owner.post("/admin/projects", {{"name", "P"}, {"projectClientId", theirs}});
  EXPECT_EQ(foreign.status, 422) << foreign.raw;
  Resp created = s.owner.post("/admin/projects", {{"name", "P"}, {"projectClientId", acme}});
  ASSERT_EQ(created.status, 201) << created.raw;
  const std::string project = created.body["data"]["id"];
  // The extra parentheses keep the commas inside the braces from being read by the preprocessor as
  // separate macro arguments.
  EXPECT_EQ(created.body["data"]["projectClient"], (json{{"id", acme}, {"name", "Acme"}}));

  // A rename shows in the list and the P&L; another business's client is refused on update too.
  s.owner.patch(kClients + "/" + acme, {{"name", "Acme Two"}});
  json listed;
  for (const auto& p : s.owner.data("/admin/projects"))
    if (p["id"] == project) listed = p;
  // The project was not touched after the rename, so its client's name must come from the client
  // record and not from a copy made at creation.
  EXPECT_EQ(listed["projectClient"]["name"], "Acme Two");
  EXPECT_EQ(s.owner.data("/admin/projects/" + project + "/pl")["project"]["projectClient"]["name"], "Acme Two");
  EXPECT_EQ(s.owner.patch("/admin/projects/" + project, {{"projectClientId", theirs}}).status, 422);

  // An empty string unlinks the client; both the id and the nested record then read as null.
  Resp cleared = s.owner.patch("/admin/projects/" + project, {{"projectClientId", ""}});
  ASSERT_EQ(cleared.status, 200);
  EXPECT_TRUE(cleared.body["data"]["projectClient"].is_null());
  EXPECT_TRUE(cleared.body["data"]["projectClientId"].is_null());

  // Another business sees none of ours.
  EXPECT_EQ(stranger.data(kClients).size(), 1u);
  // A client of another business answers 404. The 403 in the project manager's test is for a role
  // that lacks the right within its own business.
  EXPECT_EQ(stranger.patch(kClients + "/" + acme, {{"name", "Taken"}}).status, 404);
  EXPECT_EQ(stranger.del(kClients + "/" + acme).status, 404);
  EXPECT_EQ(stranger.get(kClients + "/" + acme + "/portal-status").status, 404);
}

TEST(ProjectClients, DeleteTakesTheClientsInvoicesAndSignInAndUnlinksItsProjects) {
  Studio s;
  const std::string acme = s.client({{"name", "Acme"}, {"email", "acme@client.test"}});
  const std::string kept = s.client({{"name", "Kept"}});
  const std::string project = s.owner.create("/admin/projects", {{"name", "P"}, {"projectClientId", acme}});
  const std::string other = s.owner.create("/admin/projects", {{"name", "Q"}, {"projectClientId", kept}});
  ASSERT_EQ(s.owner.post(kClients + "/" + acme + "/portal-access", {{"email", "acme@client.test"}, {"password", "Client-pass-1"}}).status, 200);
  // The session is opened before the delete, so the 401 below shows that a token already issued
  // stops working too.
  const std::string token = s.srv.login("acme@client.test", "Client-pass-1");
  {
    // The block ends the life of the acquired connection before the next request is sent.
    auto db = s.srv.app->services().db.acquire();
    // The business and client ids are copied from the client's own row, so the planted invoice is
    // tied to the right client without looking up the business first.
    db->query("INSERT INTO project_client_invoices(id, business_id, client_id, created_at, updated_at) "
              "SELECT 'inv-1', business_id, id, '', '' FROM project_clients WHERE id = ?", acme).run();
  }

  ASSERT_EQ(s.owner.del(kClients + "/" + acme).status, 200);
  EXPECT_EQ(s.srv.get(kApi + "/user/profile", token).status, 401);
  // userId gives an empty string when no user has the address, so the account itself is gone and
  // not just its session.
  EXPECT_EQ(s.srv.userId("acme@client.test"), "");
  {
    auto db = s.srv.app->services().db.acquire();
    auto q = db->query("SELECT COUNT(*) FROM project_client_invoices WHERE id = 'inv-1'");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.i64(0), 0);
  }
  for (const auto& p : s.owner.data("/admin/projects")) {
    if (p["id"] == project) {
      EXPECT_EQ(p["name"], "P");
      EXPECT_TRUE(p["projectClientId"].is_null());
      EXPECT_TRUE(p["projectClient"].is_null());
    }
    // The project of the client that was kept guards against a delete that unlinks more than its
    // own projects.
    if (p["id"] == other) {
      EXPECT_EQ(p["projectClient"]["name"], "Kept");
    }
  }
}

TEST(ProjectClients, TheProjectManagerPicksAndAddsClientsButManagesNone) {
  Studio s;
  SignedIn pm{s.srv, s.srv.login("pm@demo.tolvaro.test")};
  const std::string id = pm.create(kClients, {{"name", "Added from the project form"}});
  EXPECT_FALSE(pm.data(kClients).empty());
  // The project manager created this very record, yet may not change it, delete it or see its
  // portal status.
  EXPECT_EQ(pm.patch(kClients + "/" + id, {{"name", "X"}}).status, 403);
  EXPECT_EQ(pm.del(kClients + "/" + id).status, 403);
  EXPECT_EQ(pm.get(kClients + "/" + id + "/portal-status").status, 403);
}

TEST(ProjectClients, ThePortalSignInIsAClientRoleThatNoBusinessRouteAdmits) {
  Studio s;
  // The mixed case is deliberate: the grant below sends the address in lower case and must still
  // match the record.
  const std::string acme = s.client({{"name", "Acme"}, {"email", "Acme@Client.test"}});
  const std::string portal = kClients + "/" + acme + "/portal-access";
  const std::string password = "Client-pass-1";

  // Refusals change nothing.
  const std::pair<json, int> refused[] = {
      {{{"email", "other@client.test"}, {"password", password}}, 422},
      {{{"email", "acme@client.test"}, {"password", "short"}}, 422},
      {{{"email", "acme@client.test"}}, 422},
  };
  for (const auto& [body, status] : refused) EXPECT_EQ(s.owner.post(portal, body).status, status) << body.dump();
  // With no access granted yet there is nothing to revoke, which answers 409, as does a second
  // revocation at the end.
  EXPECT_EQ(s.owner.del(portal).status, 409);
  EXPECT_EQ(s.owner.data(kClients + "/" + acme + "/portal-status"), (json{{"hasPortalAccess", false}, {"email", nullptr}}));
  const std::string noMail = s.client({{"name", "No mail"}});
  EXPECT_EQ(s.owner.post(kClients + "/" + noMail + "/portal-access", {{"email", ""}, {"password", password}}).status, 422);
  const std::string taken = s.client({{"name", "Taken"}, {"email", "pm@demo.tolvaro.test"}});
  // The address matches the client record but already belongs to a user's sign-in, so the answer
  // is a conflict and not a validation error.
  EXPECT_EQ(s.owner.post(kClients + "/" + taken + "/portal-access", {{"email", "pm@demo.tolvaro.test"}, {"password", password}}).status, 409);

  Resp granted = s.owner.post(portal, {{"email", "acme@client.test"}, {"password", password}});
  ASSERT_EQ(granted.status, 200) << granted.raw;
  EXPECT_EQ(s.owner.post(portal, {{"email", "acme@client.test"}, {"password", password}}).status, 409);
  EXPECT_EQ(s.owner.data(kClients + "/" + acme + "/portal-status")["hasPortalAccess"], true);

  // The welcome mail names the address and the login, never the password.
  const auto mails = s.mailsTo("Acme@Client.test");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0]["text"].get<std::string>().find("/login"), std::string::npos);
  EXPECT_NE(mails[0]["text"].get<std::string>().find("Acme@Client.test"), std::string::npos);
  // Looks through the whole outbox, so the password would be found in a mail to somebody else as
  // well.
  for (const auto& m : s.srv.outbox()) EXPECT_EQ(m.dump().find(password), std::string::npos);

  Resp login = s.srv.post(kApi + "/user/login", {{"email", "acme@client.test"}, {"password", password}});
  ASSERT_EQ(login.status, 200) << login.raw;
  EXPECT_EQ(login.body["data"]["user"]["role"], "project-client");
  const std::string token = login.body["data"]["accessToken"];

  // Every business route refuses the client; a signed-in route admits it.
  size_t walked = 0;
  // Walks the server's own route table, so a business route added later is covered without
  // changing this test.
  for (const auto& route : s.srv.app->registry().router.routes()) {
    if (route.guard.access != http::Access::Business) continue;
    std::string path;
    // Path parameters become "x": segments "admin", "project-clients" and "{id}" give
    // "/admin/project-clients/x".
    for (const auto& seg : route.segments) path += "/" + (seg.front() == '{' ? std::string("x") : seg);
    Resp r = s.srv.send(route.method, path, route.method == "GET" ? "" : "{}", token);
    // The id "x" and the empty body would fail later checks, so 403 on each route shows that
    // access is decided before either is looked at.
    EXPECT_EQ(r.status, 403) << route.method << " " << route.pattern << " " << r.raw;
    ++walked;
  }
  // Without this floor the loop would pass even if the table were empty or the access filter
  // matched nothing.
  EXPECT_GT(walked, 100u);
  EXPECT_EQ(s.srv.get(kApi + "/user/profile", token).status, 200);

  // A blocked business's client is refused sign-in.
  auto setStatus = [&](const std::string& status) {
    auto db = s.srv.app->services().db.acquire();
    db->query("UPDATE businesses SET status = ? WHERE id = (SELECT business_id FROM project_clients WHERE id = ?)",
              status, acme)
        .run();
  };
  std::string was;
  {
    // Keeps the business's present status so that it can be put back after the blocked sign-in is
    // tried.
    auto db = s.srv.app->services().db.acquire();
    auto q = db->query("SELECT b.status FROM businesses b JOIN project_clients c ON c.business_id = b.id WHERE c.id = ?", acme);
    ASSERT_TRUE(q.step());
    was = q.text(0);
  }
  setStatus("Blocked");
  // The same credentials signed in above, so only the status of the business can account for the
  // refusal.
  EXPECT_EQ(s.srv.post(kApi + "/user/login", {{"email", "acme@client.test"}, {"password", password}}).status, 403);
  setStatus(was);

  // Revoking ends the session at once.
  ASSERT_EQ(s.owner.del(portal).status, 200);
  // This token was accepted on the same route earlier, so the revocation is what ended it.
  EXPECT_EQ(s.srv.get(kApi + "/user/profile", token).status, 401);
  EXPECT_EQ(s.owner.data(kClients + "/" + acme + "/portal-status")["hasPortalAccess"], false);
  EXPECT_EQ(s.owner.del(portal).status, 409);
}

TEST(ProjectClients, TheClientsSignInCarriesItsClientId) {
  // Adds a route for this test alone that answers with the caller's clientId. Its access level is
  // Signed, so both the portal client and the owner can call it.
  TestServer srv({}, [](Registry& reg) {
    reg.route("GET", "/test/caller-client", {http::Access::Signed, {}},
              [](http::Ctx& ctx) { return http::ok(json{{"clientId", ctx.user().clientId}}); });
  });
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};
  json northwind;
  for (const auto& c : owner.data(kClients))
    if (c["email"] == "client@demo.tolvaro.test") northwind = c;
  // northwind stays null unless the loop finds the demo client; stopping here keeps the comparison
  // below from running without a real id.
  ASSERT_FALSE(northwind.is_null());
  EXPECT_EQ(srv.get(kApi + "/test/caller-client", srv.login("client@demo.tolvaro.test")).body["data"]["clientId"], northwind["id"]);
  // A business user is not a project client, so the id is empty.
  EXPECT_EQ(owner.data("/test/caller-client")["clientId"], "");
}

}  // namespace

}  // namespace tolvaro::test
