// Stored learn guides: who reads and writes them, the content round trip, and the checks that keep
// script addresses and oversized content out.
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Super-admin address of the guides; the tests append "/" and a key to reach one guide. Business
// users read the same guides under /api/v1/admin/learn-guides instead.
const std::string kGuides = "/api/v1/super-admin/learn-guides";

// Each test builds its own instance, so what one test stores never reaches another.
struct Learn {
  TestServer srv;
  // Must stay below srv: members are initialised in declaration order, and this one already calls
  // the server.
  std::string op = srv.login("operator@demo.tolvaro.test");

  // Has the operator create a platform staff account holding just the given permission codes, then
  // signs in and returns that account's token.
  std::string member(const std::string& email, const json& codes) {
    Resp r = srv.post("/api/v1/support/staff",
                      {{"name", "Member"}, {"email", email}, {"password", kPassword}, {"permissions", codes}}, op);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(r.status, 201) << r.raw;
    return srv.login(email);
  }
  // Reads through a separate GET, so the assertions see what was stored and not what a write
  // echoed back.
  json stored(const std::string& key) { return srv.get(kGuides + "/" + key, op).body["data"]; }
  // The cast lets callers compare with plain int literals without mixing signed and unsigned.
  int count() { return static_cast<int>(srv.get(kGuides, op).body["data"].size()); }
};

// A complete body that is accepted, built anew on each call so that callers may change their copy.
// The script markup in the overview must come back unchanged as text, http and https are both
// accepted as addresses, and the second step lacks a description to show that it is filled in.
json content() {
  return {{"title", "Checkout"},
          {"subtitle", "Sell fast"},
          {"overview", "<script>alert(1)</script>"},
          {"videoUrl", "https://video.example/embed/1"},
          {"tutorialUrl", "http://demo.example/pos"},
          {"screenshots", {{{"url", "https://img.example/a.png"}, {"label", "Cart"}}}},
          {"cards", {{{"title", "Scan"}, {"description", "Scan a barcode"}}}},
          {"steps", {{{"title", "Pay"}, {"description", "Take payment"}}, {{"title", "Print"}}}},
          {"requiredPermissions", {"manage_products", "process_refunds"}}};
}

}  // namespace

TEST(Learn, DemoGuidesAreStored) {
  Learn l;
  json pos = l.stored("pos");
  // The braces build a one-element array, not a string.
  EXPECT_EQ(pos["requiredPermissions"], json{"manage_products"});
  EXPECT_EQ(pos["screenshots"].size(), 2u);
  EXPECT_EQ(pos["cards"].size(), 3u);
  EXPECT_TRUE(pos["videoUrl"].get<std::string>().rfind("https://", 0) == 0);
  // The demo screenshots are this server's uploads, answered as its addresses, and they load without a token.
  const std::string shot = pos["screenshots"][0]["url"];
  // The port is known only at run time, so the expected start of the address is put together here.
  const std::string prefix = "http://127.0.0.1:" + std::to_string(l.srv.port);
  // ASSERT, since the substr below would throw on an address shorter than the prefix.
  ASSERT_EQ(shot.rfind(prefix + "/api/v1/uploads/", 0), 0u) << shot;
  EXPECT_EQ(l.srv.get(shot.substr(prefix.size())).status, 200);

  EXPECT_FALSE(l.stored("sa-dashboard")["overview"].get<std::string>().empty());
  json custom = l.stored("loyalty-program");
  EXPECT_EQ(custom["label"], "Loyalty Program");
  EXPECT_EQ(custom["guideGroup"], "Core");
}

TEST(Learn, PutThenGetRoundTripsAndLeftOutFieldsClear) {
  Learn l;
  // No "orders" guide exists yet: PUT creates it and answers 200, where POST answers 201.
  Resp put = l.srv.put(kGuides + "/orders", content(), l.op);
  ASSERT_EQ(put.status, 200) << put.raw;
  json g = l.stored("orders");
  EXPECT_EQ(put.body["data"], g);
  // Steps are compared separately, because the second one comes back with a description that was
  // not sent.
  for (const char* k : {"title", "subtitle", "overview", "videoUrl", "tutorialUrl", "screenshots", "requiredPermissions"})
    EXPECT_EQ(g[k], content()[k]) << k;
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(g["steps"][1], (json{{"title", "Print"}, {"description", ""}}));
  EXPECT_EQ(g["label"], "");

  // A second save without videoUrl and cards stores them empty; the custom guide's label and group stay.
  ASSERT_EQ(l.srv.put(kGuides + "/orders", {{"title", "Orders"}}, l.op).status, 200);
  g = l.stored("orders");
  EXPECT_EQ(g["title"], "Orders");
  EXPECT_EQ(g["videoUrl"], "");
  EXPECT_EQ(g["cards"], json::array());
  EXPECT_EQ(g["requiredPermissions"], json::array());
  ASSERT_EQ(l.srv.put(kGuides + "/loyalty-program", {{"title", "Points"}}, l.op).status, 200);
  EXPECT_EQ(l.stored("loyalty-program")["label"], "Loyalty Program");
  EXPECT_EQ(l.stored("loyalty-program")["guideGroup"], "Core");
}

TEST(Learn, BadContentIsRefusedAndNothingStored) {
  Learn l;
  // Replaces one field of a valid body, so a refusal can only come from that field.
  auto with = [](const char* key, json v) {
    json c = content();
    c[key] = std::move(v);
    return c;
  };
  // Nine well-formed addresses, so that only their number can be the reason for the refusal; the
  // 21 cards below work the same way.
  json nine = json::array();
  for (int i = 0; i < 9; ++i) nine.push_back({{"url", "https://img.example/" + std::to_string(i) + ".png"}});
  json manyCards = json::array();
  for (int i = 0; i < 21; ++i) manyCards.push_back({{"title", "c"}});
  struct Case {
    std::string path;
    json body;
    int status;
  };
  // 422 answers a value of the right shape that breaks a rule, 400 a wrong JSON shape such as a
  // card that is a string. One unacceptable permission code refuses the list even beside a good
  // one. The last two rows keep the content valid and break the key: "My%20Key" decodes to a key
  // with a space, and the other has 65 characters.
  const std::vector<Case> cases = {
      {"/orders", with("videoUrl", "javascript:alert(1)"), 422},
      {"/orders", with("tutorialUrl", "data:text/html,<script>x</script>"), 422},
      {"/orders", with("screenshots", {{{"url", "javascript:alert(1)"}}}), 422},
      {"/orders", with("screenshots", {{{"url", " "}}}), 422},
      {"/orders", with("screenshots", nine), 422},
      {"/orders", with("cards", manyCards), 422},
      {"/orders", with("requiredPermissions", {"manage_products", "pos_sales"}), 422},
      {"/orders", with("title", std::string(2001, 'x')), 422},
      {"/orders", with("cards", {"just text"}), 400},
      {"/orders", with("steps", "not a list"), 400},
      {"/My%20Key", content(), 422},
      {"/" + std::string(65, 'a'), content(), 422},
  };
  for (const auto& c : cases) {
    Resp r = l.srv.put(kGuides + c.path, c.body, l.op);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.dump().substr(0, 120) << " " << r.raw;
  }
  // None of the ten refused writes to this key created the guide.
  EXPECT_EQ(l.srv.get(kGuides + "/orders", l.op).status, 404);
  // The three demo guides remain, so the two bad keys stored nothing either.
  EXPECT_EQ(l.count(), 3);
}

TEST(Learn, CreateCustomGuide) {
  Learn l;
  Resp r = l.srv.post(kGuides, {{"key", "gift-cards"}, {"label", " Gift Cards "}, {"guideGroup", "Sales"}}, l.op);
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(r.body["data"]["label"], "Gift Cards");
  EXPECT_EQ(r.body["data"]["cards"], json::array());
  // A taken key is a conflict, and the read below shows that the first label was not overwritten.
  EXPECT_EQ(l.srv.post(kGuides, {{"key", "gift-cards"}, {"label", "Again"}, {"guideGroup", "Sales"}}, l.op).status, 409);
  EXPECT_EQ(l.stored("gift-cards")["label"], "Gift Cards");

  // Each body has one fault: an empty key, a malformed key, a blank label, a missing group.
  for (const json& bad : {json{{"key", ""}, {"label", "A"}, {"guideGroup", "G"}},
                          json{{"key", "My Key!"}, {"label", "A"}, {"guideGroup", "G"}},
                          json{{"key", "ok-key"}, {"label", "  "}, {"guideGroup", "G"}},
                          json{{"key", "ok-key"}, {"label", "A"}}}) {
    EXPECT_EQ(l.srv.post(kGuides, bad, l.op).status, 422) << bad;
  }
  // Three demo guides plus the one created above.
  EXPECT_EQ(l.count(), 4);
}

TEST(Learn, WhoReadsAndWrites) {
  Learn l;
  const std::string without = l.member("reader@platform.test", {"chat_support"});
  const std::string with = l.member("editor@platform.test", {"sa_manage_guides"});
  const std::string cashier = l.srv.login("cashier@demo.tolvaro.test");
  const std::string owner = l.srv.login("owner@demo.tolvaro.test");

  EXPECT_EQ(l.srv.get(kGuides, without).status, 403);
  EXPECT_EQ(l.srv.put(kGuides + "/orders", content(), without).status, 403);
  EXPECT_EQ(l.srv.post(kGuides, {{"key", "x"}, {"label", "X"}, {"guideGroup", "G"}}, without).status, 403);
  EXPECT_EQ(l.srv.get(kGuides + "/pos", without).status, 200);  // any platform user reads one guide
  // An empty permission list is refused even the single guide that the chat_support member can
  // read.
  EXPECT_EQ(l.srv.get(kGuides + "/pos", l.member("none@platform.test", json::array())).status, 403);

  EXPECT_EQ(l.srv.get(kGuides, with).status, 200);
  // This save also adds the fourth guide that the cashier's list is checked for below.
  EXPECT_EQ(l.srv.put(kGuides + "/orders", content(), with).status, 200);

  // Even a business owner is refused on the super-admin addresses, for reading as well as writing.
  for (const std::string& business : {cashier, owner}) {
    EXPECT_EQ(l.srv.get(kGuides, business).status, 403);
    EXPECT_EQ(l.srv.get(kGuides + "/pos", business).status, 403);
    EXPECT_EQ(l.srv.put(kGuides + "/orders", content(), business).status, 403);
  }
  Resp all = l.srv.get("/api/v1/admin/learn-guides", cashier);
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body["data"].size(), 4u);
  EXPECT_EQ(l.srv.get("/api/v1/admin/learn-guides/pos", cashier).body["data"]["requiredPermissions"],
            json{"manage_products"});
  // No guide is stored under "staff", so a permitted reader gets 404, while a request without a
  // token gets 401.
  EXPECT_EQ(l.srv.get("/api/v1/admin/learn-guides/staff", cashier).status, 404);
  EXPECT_EQ(l.srv.get("/api/v1/admin/learn-guides").status, 401);
}

}  // namespace tolvaro::test
