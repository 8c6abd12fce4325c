// The business settings record: reading, saving, field rules, access, tenancy, branches, currency lock.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "features/settings/currency_lock.hpp"
#include "resources/engine.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Full path, for the TestServer calls. The SignedIn calls further down name the same endpoint as
// "/admin/settings", without the "/api/v1" prefix.
const char* kSettings = "/api/v1/admin/settings";
const char* kProfile = "/api/v1/admin/settings/profile";

// Gives an empty string when no row matches, so a missing demo business shows up in the caller's
// checks, not here. The id also serves as a branch id in the tests that send X-Branch-Id.
std::string demoBusinessId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM businesses WHERE name = 'Demo Business'");
  return s.step() ? s.text(0) : "";
}

// Matched by name alone, with no check of the owning business; empty when there is no such branch.
std::string secondBranchId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM branches WHERE name = 'Second Branch'");
  return s.step() ? s.text(0) : "";
}

// Holds pointers to the lists themselves, not copies. A later test compares these pointers with
// the address of moneyDocuments() to tell invoices from HR records, so both functions must keep
// returning the same object.
const std::vector<const std::vector<settings::LockingRecords>*> kLockLists = {&settings::moneyDocuments(),
                                                                             &settings::hrFinancialRecords()};

// The demo business without the sales and HR records other areas seed, which would lock its currency.
void withoutDemoActivity(TestServer& srv) {
  // This handle stays out while demoBusinessId acquires another one inside the loop, so acquire
  // has to work with one handle already in use.
  auto db = srv.app->services().db.acquire();
  for (const auto* list : kLockLists) {
    for (const auto& r : *list) {
      // Table and column names cannot be bound as parameters, so they are joined into the text and
      // only the business id is bound. The kind {"records", "business_id", "orders"} gives "DELETE
      // FROM records WHERE business_id = ? AND collection = 'orders'".
      std::string sql = std::string("DELETE FROM ") + r.table + " WHERE " + r.column + " = ?";
      // Kinds with a table of their own have a null collection. For the others this condition
      // keeps the delete from taking the business's rows of every other collection in the same
      // table.
      if (r.collection) sql += std::string(" AND collection = '") + r.collection + "'";
      db->query(sql, demoBusinessId(srv)).run();
    }
  }
}

// A record of another area (a sale, a ticket), as those areas store theirs.
void addRecord(TestServer& srv, const std::string& collection, const std::string& businessId) {
  auto db = srv.app->services().db.acquire();
  // The business id fills both places of the scope, and the time comes from the test server's
  // clock, not from the machine's.
  srv.app->registry().engine.insert(*db, collection, {businessId, businessId}, {{"total", 10}}, srv.clock.nowMs());
}

// A row of a locking kind for the business, as bare as its table allows: the business's column, and a
// plain value in every other column that must be filled (foreign keys unchecked while it is written).
void addBareRow(TestServer& srv, const settings::LockingRecords& r, const std::string& businessId) {
  // Kinds kept as a collection go through the engine, which stores them in its own form; the
  // column-by-column insert below is for kinds with a table of their own.
  if (r.collection) return addRecord(srv, r.collection, businessId);
  // Counts across all calls in the process, so two rows never get the same text values and cannot
  // collide on a text key or a unique column.
  static int made = 0;
  const std::string tag = "bare-" + std::to_string(++made);
  auto db = srv.app->services().db.acquire();
  std::string names, values;
  auto s = db->query("SELECT name, upper(type), \"notnull\", dflt_value IS NOT NULL, pk FROM pragma_table_info(?)",
                     std::string(r.table));
  while (s.step()) {
    const std::string name = s.text(0), type = s.text(1);
    std::string value;
    // Tested first, so the business's column is filled even when it may be null or has a default;
    // skipped, the row would belong to no business and lock nothing.
    if (name == r.column) value = "'" + businessId + "'";
    else if (s.i64(2) == 0 || s.i64(3) != 0 || (s.i64(4) != 0 && type == "INTEGER")) continue;
    else if (type.find("INT") != std::string::npos || type == "REAL") value = "0";
    else value = "'" + tag + "-" + name + "'";
    // Names and values grow in the same pass, so the nth value always belongs to the nth name.
    names += (names.empty() ? "" : ", ") + name;
    values += (values.empty() ? "" : ", ") + value;
  }
  db->exec("PRAGMA foreign_keys = OFF");
  db->exec(std::string("INSERT INTO ") + r.table + "(" + names + ") VALUES (" + values + ")");
  db->exec("PRAGMA foreign_keys = ON");
}

// The words of a column name that say it holds money.
bool moneyColumn(const std::string& name) {
  // Matched as whole words in lower case, which is why "subtotal" and "deductions" stand beside
  // "total" and "deduction". A new word for money in the schema has to be added here, or the
  // placement test will not see its column.
  static const std::set<std::string> words = {"amount", "total", "subtotal", "price", "paid", "fee", "cents",
                                              "balance", "cost", "salary", "charge", "commission", "deduction",
                                              "deductions", "payout", "rent"};
  size_t from = 0;
  // Walks the name word by word between underscores. "item_count" gives "item" (0 to 4), then
  // "count" (5 to 10, the missing underscore cut down to the length); from becomes 11 and the loop
  // ends. With <= an empty last word is looked up too, harmlessly, as the set has no empty word.
  while (from <= name.size()) {
    const size_t end = std::min(name.find('_', from), name.size());
    if (words.count(name.substr(from, end - from))) return true;
    from = end + 1;
  }
  return false;
}

}  // namespace

TEST(Settings, DemoBusinessHasCompleteSettingsAndItsLogoIsServed) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  Resp r = srv.get(kSettings, token);
  // Stops the test here on a failure, with the raw answer printed, since the lines below read
  // fields that an error answer would not have.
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
  // rfind with position 0 can match only at the start, so this is a test for the prefix "ST-".
  EXPECT_TRUE(d["storeId"].is_string() && d["storeId"].get<std::string>().rfind("ST-", 0) == 0);
  // Only the type is checked: the values depend on the sales and HR records that other areas seed
  // for the demo business.
  EXPECT_TRUE(d["hasTransactions"].is_boolean());
  EXPECT_TRUE(d["hasHRMSActivity"].is_boolean());

  // Must hold before the next line, as reading a null as a string would throw.
  ASSERT_TRUE(d["logoUrl"].is_string());
  // Sent without a token: the logo is expected to be served to a caller who is not signed in. The
  // stored value is the path below /uploads/.
  Resp logo = srv.get("/api/v1/uploads/" + d["logoUrl"].get<std::string>());
  EXPECT_EQ(logo.status, 200);
  EXPECT_EQ(logo.header("Content-Type"), "image/svg+xml");
  EXPECT_NE(logo.raw.find("<svg"), std::string::npos);
}

TEST(Settings, SavesAnswerTheWholeRecordAndTheNextRequestsSeeThem) {
  TestServer srv;
  // Has to come before the save: with the seeded sales or HR records in place, the change to EUR
  // would be refused.
  withoutDemoActivity(srv);
  std::string token = srv.login(kOwner);

  // The empty closing time is a way to clear the field and reads back as null.
  Resp general = srv.patch(kSettings,
                           {{"currency", "EUR"}, {"taxRate", "12.5"}, {"timezone", "Europe/Berlin"},
                            {"openingTime", "08:30"}, {"closingTime", ""}, {"invoiceTerms", "No returns."}},
                           token);
  ASSERT_EQ(general.status, 200) << general.raw;
  EXPECT_EQ(general.body["data"]["currency"], "EUR");
  EXPECT_DOUBLE_EQ(general.body["data"]["taxRate"].get<double>(), 12.5);  // a numeric text is read as a number
  EXPECT_TRUE(general.body["data"]["closingTime"].is_null());
  EXPECT_EQ(general.body["data"]["name"], "Demo Business");  // the whole record, not just the fields sent

  // Mixes what is stored with what is not: the name loses its outer spaces, the line break in the
  // address stays, null clears the logo and an empty tax id becomes null. The email and storeId
  // sent along do not fail the save; they are passed over.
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
  // A fresh read equal to the save's answer shows that the answer was the stored record and not an
  // echo of the request.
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
  // A copy, not a reference, because the response it is taken from is gone at the end of the
  // statement.
  const json before = srv.get(kSettings, token).body["data"];
  struct Case {
    const char* path;
    json body;
    int status;
    const char* message;
  };
  // The statuses follow one split: a value of the wrong JSON kind, or a text that is no number
  // where one is needed, is 400; a readable value that breaks a rule is 422. So a null name is 400
  // but a blank one is 422.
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
  // The body is printed with each failure, as all cases share these lines. They use EXPECT, so one
  // bad case does not hide the ones after it.
  for (const auto& c : cases) {
    Resp r = srv.patch(c.path, c.body, token);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << ": " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.body.dump();
  }
  // One comparison after the loop covers every refused save, since any of them taking effect would
  // leave a difference in the record.
  EXPECT_EQ(srv.get(kSettings, token).body["data"], before);

  // What the page legitimately sends.
  for (const json& ok : {json{{"taxRate", 0}}, json{{"taxRate", 100}}, json{{"taxRate", 7.75}},
                         json{{"logoUrl", "https://cdn.example.com/logo.png"}},
                         json{{"logoUrl", "0123456789abcdef0123456789abcdef.png"}}, json{{"phone", ""}},
                         json{{"openingTime", nullptr}}}) {
    // All of these go to the profile path, the tax rates and the opening time included. The limits
    // 0 and 100 are themselves allowed, against 100.01 and -1 above. Only the status is checked,
    // not what was stored.
    EXPECT_EQ(srv.patch(kProfile, ok, token).status, 200) << ok.dump();
  }
}

TEST(Settings, OnlyTheOwnerOrAHolderOfTheSettingsCodeMayWrite) {
  TestServer srv;
  // Needed for the last part, where the manager's change to PKR must succeed; otherwise the
  // currency lock would answer instead of the access rule.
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
  // With no token the answer is 401, nobody being signed in; the 403 above means a known user who
  // lacks the right.
  EXPECT_EQ(srv.patch(kSettings, {{"currency", "PKR"}}).status, 401);
  EXPECT_EQ(srv.get(kSettings).status, 401);
  // A platform account has no business of its own.
  EXPECT_EQ(srv.get(kSettings, srv.login("operator@demo.tolvaro.test")).status, 403);
  EXPECT_EQ(srv.get(kSettings, owner).body["data"], before);

  {
    // The block gives the handle back before the next request. The codes are written straight to
    // the user's row as a JSON array in text.
    auto db = srv.app->services().db.acquire();
    db->query("UPDATE users SET permission_codes = '[\"pos_sales\",\"system_settings\"]' WHERE email = ?",
              "manager@demo.tolvaro.test")
        .run();
  }
  // The manager's token is the one from before the update, so this also shows that permission
  // codes are looked up at the request and not fixed at sign-in.
  Resp r = srv.patch(kSettings, {{"currency", "PKR"}}, manager);
  EXPECT_EQ(r.status, 200) << r.raw;
  // Read as the cashier, to show that the change reached the business's shared record and not just
  // the manager's view.
  EXPECT_EQ(srv.get(kSettings, cashier).body["data"]["currency"], "PKR");
}

TEST(Settings, AnotherBusinessesSettingsAreOutOfReach) {
  TestServer srv;
  std::string demo = srv.login(kOwner);
  std::string other = srv.registerBusiness("Other Shop", "other@example.com");
  // Compared twice below: after the other business's ordinary saves, and again after its attempts
  // with the demo's branch ids.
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
    // A foreign branch id is refused outright; the request does not fall back to the caller's own
    // business.
    EXPECT_EQ(srv.get(kSettings, other, h).status, 403);
    EXPECT_EQ(srv.patch(kSettings, {{"currency", "JPY"}}, other, h).status, 403);
    EXPECT_EQ(srv.patch(kProfile, {{"name", "Hijacked"}}, other, h).status, 403);
  }
  EXPECT_EQ(srv.get(kSettings, demo).body["data"], demoBefore);
}

TEST(Settings, ABranchReadsTheMainSettingsAndKeepsItsOwnChanges) {
  TestServer srv;
  // The branch changes its currency below, which the demo's seeded records could lock.
  withoutDemoActivity(srv);
  std::string owner = srv.login(kOwner);
  // Requests with this header act on the branch; the same owner's requests without it act on the
  // main business.
  httplib::Headers branch = {{"X-Branch-Id", secondBranchId(srv)}};

  Resp b = srv.get(kSettings, owner, branch);
  ASSERT_EQ(b.status, 200) << b.raw;
  EXPECT_EQ(b.body["data"]["name"], "Second Branch");
  EXPECT_EQ(b.body["data"]["phone"], "+12025550101");
  // Taken before the branch saves anything, so it serves both as the source of the inherited terms
  // and as the state the main business must still have afterwards.
  const json main = srv.get(kSettings, owner).body["data"];
  EXPECT_EQ(b.body["data"]["invoiceTerms"], main["invoiceTerms"]);
  EXPECT_EQ(b.body["data"]["currency"], "USD");

  // A null sent by a branch is kept as the branch's own value. It does not mean "go back to the
  // main settings", so a cleared field and a field never set must stay distinguishable in storage.
  Resp saved = srv.patch(kSettings, {{"currency", "AED"}, {"invoiceTerms", nullptr}}, owner, branch);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_EQ(saved.body["data"]["currency"], "AED");
  EXPECT_TRUE(saved.body["data"]["invoiceTerms"].is_null());  // "none" in the branch, whatever the main says
  EXPECT_EQ(srv.get(kSettings, owner, branch).body["data"], saved.body["data"]);
  EXPECT_EQ(srv.get(kSettings, owner).body["data"], main);
  EXPECT_EQ(srv.get("/api/v1/user/profile", owner).body["data"]["currency"], "USD");

  // The main business's later changes still reach the branch where it has none of its own.
  ASSERT_EQ(srv.patch(kSettings, {{"taxRate", 3}}, owner).status, 200);
  // The branch has saved only its currency and invoice terms, so its tax rate is still taken from
  // the main record and moves to 3 with it.
  EXPECT_DOUBLE_EQ(srv.get(kSettings, owner, branch).body["data"]["taxRate"].get<double>(), 3);
}

TEST(Settings, TheCurrencyLocksAfterTheFirstInvoiceOrHrRecord) {
  // The invoice flag picks which of the two activity fields must be true; the other must then be
  // false.
  struct Case {
    settings::LockingRecords kind;
    bool invoice;
    const char* message;
  };
  // The first kind names table, column and collection. The second names its table alone and leaves
  // the rest to the defaults of LockingRecords.
  for (const Case& c : {Case{{"records", "business_id", "orders"}, true, "Currency is locked after the first invoice is created."},
                        Case{{"expense_claims"}, false,
                             "Currency is locked after the first HRMS financial record (claim or payroll) is "
                             "created."}}) {
    // A new server for each case, so the record that locks the first cannot also lock the second.
    TestServer srv;
    withoutDemoActivity(srv);
    std::string owner = srv.login(kOwner);
    EXPECT_FALSE(srv.get(kSettings, owner).body["data"]["hasTransactions"].get<bool>());
    addBareRow(srv, c.kind, demoBusinessId(srv));
    const json d = srv.get(kSettings, owner).body["data"];
    EXPECT_EQ(d["hasTransactions"].get<bool>(), c.invoice) << c.kind.table;
    EXPECT_EQ(d["hasHRMSActivity"].get<bool>(), !c.invoice) << c.kind.table;

    // The tax rate goes along to show that a locked currency refuses the request as a whole, even
    // with a permitted field in it.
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
  // The record is added to the demo business after this sign-up, and the currency is then changed
  // as the other business.
  std::string other = srv.registerBusiness("Other Shop", "other@example.com");
  addRecord(srv, "orders", demoBusinessId(srv));
  EXPECT_EQ(srv.patch(kSettings, {{"currency", "GBP"}}, other).status, 200);
}


// Every kind on the two lists locks the currency by the business's own column, and only that business's.
TEST(Settings, EveryListedKindOfRecordLocksTheCurrency) {
  // One sign-up per kind of record, from one address: more than the hour's sign-ups a real address makes.
  TestServer srv([](Settings& s) { s.limits.publicForms.limit = 1000; });
  // Signed up before any record is made and given none itself. Its change at the very end passes
  // only if the records of all the other businesses left it alone.
  SignedIn bystander{srv, srv.registerBusiness("Lock Bystander", "lock-bystander@example.com")};
  int n = 0;
  for (const auto* list : kLockLists) {
    // Compares addresses, not contents: the loop's pointer is the same as that of moneyDocuments()
    // only for the first list.
    const bool invoice = list == &settings::moneyDocuments();
    for (const auto& kind : *list) {
      // Names the kind in failure messages, for example "records.business_id orders", since
      // several kinds can share one table.
      const std::string what = std::string(kind.table) + "." + kind.column + (kind.collection ? std::string(" ") + kind.collection : "");
      const std::string email = "bare" + std::to_string(++n) + "@example.com";
      // A business for each kind, because a lock left by an earlier kind would hide that a later
      // one does nothing.
      SignedIn owner{srv, srv.registerBusiness("Bare " + std::to_string(n), email)};
      std::string businessId;
      {
        // The sign-up gives back a token, not the business's id, so the id is read from the
        // owner's row. The block returns the handle before addBareRow acquires its own.
        auto db = srv.app->services().db.acquire();
        auto s = db->query("SELECT business_id FROM users WHERE email = ?", email);
        ASSERT_TRUE(s.step());
        businessId = s.text(0);
      }
      addBareRow(srv, kind, businessId);
      const json d = owner.data("/admin/settings");
      EXPECT_EQ(d["hasTransactions"].get<bool>(), invoice) << what;
      EXPECT_EQ(d["hasHRMSActivity"].get<bool>(), !invoice) << what;
      // JPY has to differ from the currency the business signed up with, as saving an unchanged
      // currency is let through even under a lock.
      EXPECT_EQ(owner.patch("/admin/settings", {{"currency", "JPY"}}).status, 409) << what;
    }
  }
  EXPECT_EQ(bystander.patch("/admin/settings", {{"currency", "JPY"}}).status, 200);
}

// A table that holds money of a business is a money document or an HR financial record, or is named
// here with the reason it locks nothing; a new table of amounts fails this test until it is placed.
TEST(Settings, EveryTableOfAmountsIsPlacedForTheCurrencyLock) {
  // The text is not just a note: it is printed when the table no longer exists, so whoever removed
  // the table sees why the entry was there.
  const std::map<std::string, const char*> lockNothing = {
      {"advance_repayments", "repayments of a salary advance, which locks"},
      {"affiliate_commissions", "the platform's affiliate business, in the platform's currency"},
      {"affiliate_payouts", "the platform's affiliate business, in the platform's currency"},
      {"subscription_payments", "the platform's bill to the business, in the platform's currency"},
      {"attendance_policies", "multipliers of a pay rule"},
      {"budgets", "the business's own plans, each in a currency of its own"},
      {"expenses", "the business's own costs, each in a currency of its own"},
      {"claim_categories", "a limit of a kind of claim"},
      {"gaming_session_items", "items of a session, which locks"},
      {"gaming_ticket_rates", "a price list"},
      {"restaurant_menu_items", "a price list"},
      {"supply_medicines", "a price list"},
      {"vendor_listings", "a price list"},
      {"re_property_units", "a price list"},
      {"re_leases", "the terms of a lease; its rent invoices lock"},
      {"re_deal_commissions", "an agent's share of a won deal, in the deal's currency"},
      {"leave_quotas", "days, not money"},
      {"medical_installments", "the schedule of a medical invoice, which locks"},
      {"medical_insurance", "the terms of a patient's policy"},
      {"project_client_installments", "the schedule of a client invoice, which locks"},
      {"project_client_payments", "payments of a client invoice, which locks"},
      {"supplier_bill_payments", "payments of a supplier bill, which locks"},
      {"supply_order_lines", "lines of a supply order, which locks"},
      {"wholesale_order_lines", "lines of a marketplace order, which locks"},
      {"staff_profiles", "an employee's pay terms; payslips lock"},
      {"sale_figures", "figures of the sales, which lock"},
      {"sale_figure_lines", "figures of the sales, which lock"},
      {"sale_figure_taxes", "figures of the sales, which lock"},
      {"sale_days", "figures of the sales, which lock"},
      {"sale_tax_days", "figures of the sales, which lock"},
      {"sale_product_days", "figures of the sales, which lock"},
      {"sales_totals", "figures of the sales, which lock"},
      {"platform_sales_totals", "figures of the sales, which lock"},
  };
  // A set, as kinds told apart only by their collection repeat the same table.
  std::set<std::string> listed;
  for (const auto* list : kLockLists)
    for (const auto& r : *list) listed.insert(r.table);
  TestServer srv;
  auto db = srv.app->services().db.acquire();
  std::vector<std::string> tables;
  {
    // Leaves out SQLite's own tables. In LIKE an underscore stands for any one character, so it is
    // escaped to be taken literally; the doubled backslashes are C++ spelling for single ones.
    auto s = db->query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "ORDER BY name");
    while (s.step()) tables.push_back(s.text(0));
  }
  // Guards against an empty pass: without the schema in place, the loop below would have nothing
  // to check and report no failure.
  ASSERT_TRUE(std::find(tables.begin(), tables.end(), "medical_invoices") != tables.end());
  for (const auto& table : tables) {
    // Collects every matching column for the message. Only column names are looked at, so amounts
    // held inside the text of some other column do not show up here.
    std::string money;
    auto s = db->query("SELECT name FROM pragma_table_info(?)", table);
    while (s.step())
      if (moneyColumn(s.text(0))) money += (money.empty() ? "" : ", ") + s.text(0);
    if (money.empty()) continue;
    EXPECT_TRUE(listed.count(table) || lockNothing.count(table))
        << table << " holds amounts (" << money << ") but is on no currency-lock list (settings/currency_lock.cpp)";
  }
  // The check the other way round: an entry must still name an existing table, and no table may be
  // both locking and excused.
  for (const auto& [table, why] : lockNothing) {
    EXPECT_TRUE(std::find(tables.begin(), tables.end(), table) != tables.end()) << table << " is gone: " << why;
    EXPECT_FALSE(listed.count(table)) << table << " is listed and named as locking nothing";
  }
}

// Each kind of money document, made through its own endpoint in a business of its own, locks that
// business's currency.
TEST(Settings, EveryMoneyDocumentLocksTheCurrency) {
  // The make function creates the document, and first whatever it depends on, through the
  // business's own endpoints.
  struct Case {
    const char* name;
    std::function<void(SignedIn&)> make;
  };
  // Shared by the medical and the client invoice; their functions capture it by reference, so it
  // has to outlive the loop that calls them.
  const json line = {{"description", "Work"}, {"amount", 50}};
  const Case cases[] = {
      {"sale", [](SignedIn& o) {
         const std::string p = o.create("/admin/products", {{"name", "Lock Item"}, {"price", 5}, {"stock", 10}});
         o.create("/admin/pos/checkout", {{"items", {{{"productId", p}, {"quantity", 1}, {"unitPrice", 5}}}},
                                          {"paymentMethod", "Cash"}});
       }},
      {"repair ticket", [](SignedIn& o) {
         o.create("/admin/tickets", {{"customerName", "Rita Repair"}, {"issue", "Cracked screen"}, {"priority", "Normal"},
                                     {"isTaxExcluded", false}, {"estimatedCost", 80}});
       }},
      {"medical invoice", [&](SignedIn& o) {
         const std::string patient = o.create("/admin/medical/patients", {{"name", "Pat Patient"}, {"phone", "+12025550131"}});
         o.create("/admin/medical/invoices", {{"patientId", patient}, {"lineItems", {line}}});
       }},
      {"client invoice", [&](SignedIn& o) {
         const std::string client = o.create("/admin/project-clients", {{"name", "Acme"}, {"email", "billing@acme.test"}});
         o.create("/admin/project-clients/" + client + "/invoices", {{"lineItems", {line}}});
       }},
      {"supplier bill", [](SignedIn& o) {
         o.create("/admin/supplier-bills", {{"title", "Stock"}, {"amount", 90}, {"issueDate", "2027-01-01"},
                                            {"dueDate", "2027-02-01"}, {"supplierId", ""}, {"notes", ""}});
       }},
      {"gaming ticket", [](SignedIn& o) {
         const std::string rate =
             o.create("/admin/gaming-ticket-rates", {{"label", "Hour"}, {"durationMinutes", 60}, {"price", 300}});
         o.create("/admin/gaming-tickets", {{"ticketName", "Party"}, {"numberOfUsers", 2}, {"rateId", rate}, {"amount", 300}});
       }},
  };
  TestServer srv;
  int n = 0;
  for (const Case& c : cases) {
    const std::string email = "lock" + std::to_string(++n) + "@example.com";
    SignedIn owner{srv, srv.registerBusiness(std::string("Lock ") + c.name, email)};
    // This has to succeed before the document exists: it shows the business starts unlocked, so
    // the later refusal comes from what make created. It also sets a known currency for the last
    // check.
    ASSERT_EQ(owner.patch("/admin/settings", {{"currency", "EUR"}}).status, 200) << c.name;
    c.make(owner);
    EXPECT_TRUE(owner.data("/admin/settings")["hasTransactions"].get<bool>()) << c.name;
    Resp locked = owner.patch("/admin/settings", {{"currency", "JPY"}});
    EXPECT_EQ(locked.status, 409) << c.name << " " << locked.raw;
    EXPECT_EQ(locked.body.value("message", ""), "Currency is locked after the first invoice is created.") << c.name;
    // The refused change must leave the EUR saved before the document was made.
    EXPECT_EQ(owner.data("/admin/settings")["currency"], "EUR") << c.name;
  }
}

}  // namespace tolvaro::test
