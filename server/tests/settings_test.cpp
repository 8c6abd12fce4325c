// The business settings record: reading, saving, field rules, access, tenancy, branches, currency lock.
#include "resources/engine.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const char* kSettings = "/api/v1/admin/settings";
const char* kProfile = "/api/v1/admin/settings/profile";

std::string demoBusinessId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM businesses WHERE name = 'Demo Business'");
  return s.step() ? s.text(0) : "";
}

std::string secondBranchId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM branches WHERE name = 'Second Branch'");
  return s.step() ? s.text(0) : "";
}

// The demo business without the sales and HR records other areas seed, which would lock its currency.
void withoutDemoActivity(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  db->query("DELETE FROM records WHERE business_id = ? AND collection <> 'businessSettings'", demoBusinessId(srv))
      .run();
  db->query("DELETE FROM payslips WHERE business_id = ?", demoBusinessId(srv)).run();
}

// A record of another area (a sale, a claim), as those areas store theirs.
void addRecord(TestServer& srv, const std::string& collection, const std::string& businessId) {
  auto db = srv.app->services().db.acquire();
  srv.app->registry().engine.insert(*db, collection, {businessId, businessId}, {{"total", 10}}, srv.clock.nowMs());
}

}  // namespace

TEST(Settings, DemoBusinessHasCompleteSettingsAndItsLogoIsServed) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  Resp r = srv.get(kSettings, token);
  ASSERT_EQ(r.status, 200) << r.raw;
  const json& d = r.body["data"];
  EXPECT_EQ(d["name"], "Demo Business");
  EXPECT_EQ(d["ownerName"], "Demo Owner");
  EXPECT_EQ(d["email"], kOwner);
  EXPECT_EQ(d["businessType"], "Retail Store");
  EXPECT_EQ(d["currency"], "USD");
  EXPECT_DOUBLE_EQ(d["taxRate"].get<double>(), 8.25);
  EXPECT_EQ(d["timezone"], "America/New_York");
  EXPECT_EQ(d["openingTime"], "09:00");
  EXPECT_TRUE(d["address"].is_string() && !d["address"].get<std::string>().empty());
  EXPECT_TRUE(d["invoiceTerms"].is_string() && !d["invoiceTerms"].get<std::string>().empty());
  EXPECT_TRUE(d["storeId"].is_string() && d["storeId"].get<std::string>().rfind("ST-", 0) == 0);
  EXPECT_TRUE(d["hasTransactions"].is_boolean());
  EXPECT_TRUE(d["hasHRMSActivity"].is_boolean());

  ASSERT_TRUE(d["logoUrl"].is_string());
  Resp logo = srv.get("/api/v1/uploads/" + d["logoUrl"].get<std::string>());
  EXPECT_EQ(logo.status, 200);
  EXPECT_EQ(logo.header("Content-Type"), "image/svg+xml");
  EXPECT_NE(logo.raw.find("<svg"), std::string::npos);
}

TEST(Settings, SavesAnswerTheWholeRecordAndTheNextRequestsSeeThem) {
  TestServer srv;
  withoutDemoActivity(srv);
  std::string token = srv.login(kOwner);

  Resp general = srv.patch(kSettings,
                           {{"currency", "EUR"}, {"taxRate", "12.5"}, {"timezone", "Europe/Berlin"},
                            {"openingTime", "08:30"}, {"closingTime", ""}, {"invoiceTerms", "No returns."}},
                           token);
  ASSERT_EQ(general.status, 200) << general.raw;
  EXPECT_EQ(general.body["data"]["currency"], "EUR");
  EXPECT_DOUBLE_EQ(general.body["data"]["taxRate"].get<double>(), 12.5);  // a numeric text is read as a number
  EXPECT_TRUE(general.body["data"]["closingTime"].is_null());
  EXPECT_EQ(general.body["data"]["name"], "Demo Business");  // the whole record, not just the fields sent

  Resp profile = srv.patch(kProfile,
                           {{"name", "  Corner Shop  "}, {"ownerName", "Dana Owner"}, {"phone", "+442071838750"},
                            {"country", "Germany"}, {"address", "Line 1\nLine 2"}, {"logoUrl", nullptr},
                            {"registrationNumber", "R-1"}, {"taxId", ""}, {"nationalId", "P123"},
                            {"email", "changed@example.com"}, {"storeId", "X"}},
                           token);
  ASSERT_EQ(profile.status, 200) << profile.raw;
  const json& d = profile.body["data"];
  EXPECT_EQ(d["name"], "Corner Shop");
  EXPECT_EQ(d["address"], "Line 1\nLine 2");
  EXPECT_TRUE(d["logoUrl"].is_null());
  EXPECT_TRUE(d["taxId"].is_null());
  EXPECT_EQ(d["email"], kOwner);                 // shown only
  EXPECT_NE(d["storeId"], "X");                  // server-assigned
  EXPECT_EQ(d["invoiceTerms"], "No returns.");   // the earlier save is kept

  Resp again = srv.get(kSettings, token);
  EXPECT_EQ(again.body["data"], d);
  // The sign-in record follows: the shell's business name and the currency context's first guess.
  Resp me = srv.get("/api/v1/user/profile", token);
  EXPECT_EQ(me.body["data"]["businessName"], "Corner Shop");
  EXPECT_EQ(me.body["data"]["currency"], "EUR");
}

TEST(Settings, FieldRulesRefuseBadValuesAndChangeNothing) {
  TestServer srv;
  withoutDemoActivity(srv);
  std::string token = srv.login(kOwner);
  const json before = srv.get(kSettings, token).body["data"];
  struct Case {
    const char* path;
    json body;
    int status;
    const char* message;
  };
  const std::vector<Case> cases = {
      {kSettings, {{"currency", "XYZ"}}, 422, "Unsupported currency: XYZ"},
      {kSettings, {{"currency", 5}}, 400, "currency must be text"},
      {kSettings, {{"taxRate", 100.01}}, 422, "taxRate must be between 0 and 100"},
      {kSettings, {{"taxRate", -1}}, 422, "taxRate must be between 0 and 100"},
      {kSettings, {{"taxRate", "abc"}}, 400, "taxRate must be a number"},
      {kSettings, {{"taxRate", true}}, 400, "taxRate must be a number"},
      {kSettings, {{"timezone", "Mars/Olympus"}}, 422, "Unsupported time zone: Mars/Olympus"},
      {kSettings, {{"openingTime", "9am"}}, 422, "openingTime must be a time as HH:MM"},
      {kSettings, {{"closingTime", "24:00"}}, 422, "closingTime must be a time as HH:MM"},
      {kSettings, {{"invoiceTerms", 12}}, 400, "invoiceTerms must be text"},
      {kProfile, {{"name", "   "}}, 422, "Business name is required"},
      {kProfile, {{"name", nullptr}}, 400, "name must be text"},
      {kProfile, {{"phone", "0300 1234567"}}, 422, "Invalid phone number"},
      {kProfile, {{"logoUrl", "javascript:alert(1)"}}, 422, "logoUrl must be an uploaded image or an http(s) link"},
      {kProfile, {{"logoUrl", "blob:http://127.0.0.1/4f1c"}}, 422,
       "logoUrl must be an uploaded image or an http(s) link"},
      {kProfile, {{"logoUrl", "\" onerror=\"x"}}, 422, "logoUrl must be an uploaded image or an http(s) link"},
      // A bad field spoils the whole save: the good one beside it is not applied either.
      {kSettings, {{"invoiceTerms", "kept?"}, {"taxRate", 500}}, 422, "taxRate must be between 0 and 100"},
  };
  for (const auto& c : cases) {
    Resp r = srv.patch(c.path, c.body, token);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << ": " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.body.dump();
  }
  EXPECT_EQ(srv.get(kSettings, token).body["data"], before);

  // What the page legitimately sends.
  for (const json& ok : {json{{"taxRate", 0}}, json{{"taxRate", 100}}, json{{"taxRate", 7.75}},
                         json{{"logoUrl", "https://cdn.example.com/logo.png"}},
                         json{{"logoUrl", "0123456789abcdef0123456789abcdef.png"}}, json{{"phone", ""}},
                         json{{"openingTime", nullptr}}}) {
    EXPECT_EQ(srv.patch(kProfile, ok, token).status, 200) << ok.dump();
  }
}

TEST(Settings, OnlyTheOwnerOrAHolderOfTheSettingsCodeMayWrite) {
  TestServer srv;
  withoutDemoActivity(srv);
  std::string owner = srv.login(kOwner);
  std::string cashier = srv.login("cashier@demo.tolvaro.test");
  std::string manager = srv.login("manager@demo.tolvaro.test");
  const json before = srv.get(kSettings, owner).body["data"];

  // Every business role reads the record (printers, the currency context); none of these may write.
  for (const std::string& token : {cashier, manager}) {
    EXPECT_EQ(srv.get(kSettings, token).status, 200);
    EXPECT_EQ(srv.patch(kSettings, {{"currency", "PKR"}, {"taxRate", 1}}, token).status, 403);
    EXPECT_EQ(srv.patch(kProfile, {{"name", "Taken over"}}, token).status, 403);
  }
  EXPECT_EQ(srv.patch(kSettings, {{"currency", "PKR"}}).status, 401);
  EXPECT_EQ(srv.get(kSettings).status, 401);
  // A platform account has no business of its own.
  EXPECT_EQ(srv.get(kSettings, srv.login("operator@demo.tolvaro.test")).status, 403);
  EXPECT_EQ(srv.get(kSettings, owner).body["data"], before);

  {
    auto db = srv.app->services().db.acquire();
    db->query("UPDATE users SET permission_codes = '[\"pos_sales\",\"system_settings\"]' WHERE email = ?",
              "manager@demo.tolvaro.test")
        .run();
  }
  Resp r = srv.patch(kSettings, {{"currency", "PKR"}}, manager);
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(srv.get(kSettings, cashier).body["data"]["currency"], "PKR");
}

TEST(Settings, AnotherBusinessesSettingsAreOutOfReach) {
  TestServer srv;
  std::string demo = srv.login(kOwner);
  std::string other = srv.registerBusiness("Other Shop", "other@example.com");
  const json demoBefore = srv.get(kSettings, demo).body["data"];

  Resp mine = srv.get(kSettings, other);
  ASSERT_EQ(mine.status, 200) << mine.raw;
  EXPECT_EQ(mine.body["data"]["name"], "Other Shop");
  EXPECT_EQ(mine.body["data"]["currency"], "PKR");  // from the sign-up country
  EXPECT_TRUE(mine.body["data"]["invoiceTerms"].is_null());
  EXPECT_NE(mine.body["data"]["storeId"], demoBefore["storeId"]);

  ASSERT_EQ(srv.patch(kSettings, {{"currency", "GBP"}, {"invoiceTerms", "Other terms"}}, other).status, 200);
  ASSERT_EQ(srv.patch(kProfile, {{"name", "Other Shop Ltd"}}, other).status, 200);
  EXPECT_EQ(srv.get(kSettings, demo).body["data"], demoBefore);

  // Naming the demo business's branches does not reach them.
  for (const std::string& branch : {demoBusinessId(srv), secondBranchId(srv)}) {
    httplib::Headers h = {{"X-Branch-Id", branch}};
    EXPECT_EQ(srv.get(kSettings, other, h).status, 403);
    EXPECT_EQ(srv.patch(kSettings, {{"currency", "JPY"}}, other, h).status, 403);
    EXPECT_EQ(srv.patch(kProfile, {{"name", "Hijacked"}}, other, h).status, 403);
  }
  EXPECT_EQ(srv.get(kSettings, demo).body["data"], demoBefore);
}

TEST(Settings, ABranchReadsTheMainSettingsAndKeepsItsOwnChanges) {
  TestServer srv;
  withoutDemoActivity(srv);
  std::string owner = srv.login(kOwner);
  httplib::Headers branch = {{"X-Branch-Id", secondBranchId(srv)}};

  Resp b = srv.get(kSettings, owner, branch);
  ASSERT_EQ(b.status, 200) << b.raw;
  EXPECT_EQ(b.body["data"]["name"], "Second Branch");
  EXPECT_EQ(b.body["data"]["phone"], "+12025550101");
  const json main = srv.get(kSettings, owner).body["data"];
  EXPECT_EQ(b.body["data"]["invoiceTerms"], main["invoiceTerms"]);
  EXPECT_EQ(b.body["data"]["currency"], "USD");

  Resp saved = srv.patch(kSettings, {{"currency", "AED"}, {"invoiceTerms", nullptr}}, owner, branch);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_EQ(saved.body["data"]["currency"], "AED");
  EXPECT_TRUE(saved.body["data"]["invoiceTerms"].is_null());  // "none" in the branch, whatever the main says
  EXPECT_EQ(srv.get(kSettings, owner, branch).body["data"], saved.body["data"]);
  EXPECT_EQ(srv.get(kSettings, owner).body["data"], main);
  EXPECT_EQ(srv.get("/api/v1/user/profile", owner).body["data"]["currency"], "USD");

  // The main business's later changes still reach the branch where it has none of its own.
  ASSERT_EQ(srv.patch(kSettings, {{"taxRate", 3}}, owner).status, 200);
  EXPECT_DOUBLE_EQ(srv.get(kSettings, owner, branch).body["data"]["taxRate"].get<double>(), 3);
}

TEST(Settings, TheCurrencyLocksAfterTheFirstInvoiceOrHrRecord) {
  struct Case {
    const char* collection;
    bool invoice;
    const char* message;
  };
  for (const Case& c : {Case{"salesOrders", true, "Currency is locked after the first invoice is created."},
                        Case{"claims", false,
                             "Currency is locked after the first HRMS financial record (claim or payroll) is "
                             "created."}}) {
    TestServer srv;
    withoutDemoActivity(srv);
    std::string owner = srv.login(kOwner);
    addRecord(srv, c.collection, demoBusinessId(srv));
    const json d = srv.get(kSettings, owner).body["data"];
    EXPECT_EQ(d["hasTransactions"].get<bool>(), c.invoice) << c.collection;
    EXPECT_EQ(d["hasHRMSActivity"].get<bool>(), !c.invoice) << c.collection;

    Resp locked = srv.patch(kSettings, {{"currency", "PKR"}, {"taxRate", 5}}, owner);
    EXPECT_EQ(locked.status, 409) << locked.raw;
    EXPECT_EQ(locked.body.value("message", ""), c.message);
    // The page sends the unchanged currency with every general save; that still goes through.
    Resp same = srv.patch(kSettings, {{"currency", "USD"}, {"taxRate", 5}}, owner);
    EXPECT_EQ(same.status, 200) << same.raw;
    EXPECT_DOUBLE_EQ(same.body["data"]["taxRate"].get<double>(), 5);
    EXPECT_EQ(same.body["data"]["currency"], "USD");
  }
  // Another business's sales do not lock this one.
  TestServer srv;
  std::string other = srv.registerBusiness("Other Shop", "other@example.com");
  addRecord(srv, "salesOrders", demoBusinessId(srv));
  EXPECT_EQ(srv.patch(kSettings, {{"currency", "GBP"}}, other).status, 200);
}

}  // namespace tolvaro::test
