// Platform settings and legal texts, where the server applies them, and the activity and error logs
// written by real requests.
#include <algorithm>
#include <filesystem>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The same path serves the reading of the list and the merging write; the APK test also appends
// "/apk" to it for the removal.
const std::string kSettings = "/api/v1/super-admin/platform-settings";
// Four bullets (U+2022) as UTF-8, three bytes each. Comparing with the whole string shows that the
// length of a secret does not leak either: "wrong-one" and "s3" must both come out as these same
// 12 bytes.
const std::string kMask = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";

// Members are initialised in the order they are declared, so srv has to stay above op: the sign-in
// needs the server object to exist.
struct Platform {
  // The setup is handed on to the TestServer. The APK test uses it to lower the upload limit; the
  // other tests here leave it empty.
  explicit Platform(std::function<void(Settings&)> setup = {}) : srv(std::move(setup)) {}
  TestServer srv;
  std::string op = srv.login(kOperator);

  // Reads the whole list again on each call and picks the value by name. A stored value may itself
  // be empty, so ADD_FAILURE is what tells a missing setting from an empty one.
  std::string setting(const std::string& name) {
    Resp r = srv.get(kSettings, op);
    EXPECT_EQ(r.status, 200) << r.raw;
    for (const auto& s : r.body["data"])
      if (s["settingName"] == name) return s["value"];
    ADD_FAILURE() << "no setting " << name;
    return {};
  }
  // The server merges by name, so a list holds just the settings to change. It signs with the
  // token taken at construction, which expires like any other once a test moves the clock far
  // enough.
  Resp put(const json& list) { return srv.put(kSettings, list, op); }
  // Entries of GET /activity-log as the token's caller sees them.
  json activity(const std::string& query, const std::string& token) {
    // The query is appended as it is: it must be empty or start with "?", with its values already
    // percent-encoded. The result is a page object with its own "data" and "pagination", which is
    // why callers index "data" once more.
    Resp r = srv.get("/api/v1/activity-log" + query, token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
  // Signs in as the demo owner on each call, which adds a session entry to the log and needs an
  // account that may still sign in. Tests call it before they block the business.
  std::string demoId() {
    return srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}}).body["data"]["user"]["businessId"];
  }
};

// Returns the first match, which is the latest one because the log is listed newest first. An
// empty id matches whatever id the entry has. The pointer refers into the list, so the caller must
// keep that list in a variable, unchanged, and must check for nullptr before reading.
const json* findEntry(const json& list, const std::string& action, const std::string& type, const std::string& id) {
  for (const auto& e : list)
    if (e["action"] == action && e["entityType"] == type && (id.empty() || e["entityId"] == id)) return &e;
  return nullptr;
}

}  // namespace

// Takes one product through create, update and delete, then sends a change that is refused. Three
// entries must carry its id; a fourth would mean that the refused request was logged.
TEST(PlatformLogs, RealRequestsWriteTheActivityLog) {
  Platform p;
  const std::string owner = p.srv.login(kOwner);
  const std::string ownerId = p.srv.userId(kOwner);
  Resp made = p.srv.post("/api/v1/admin/products", {{"name", "Audit Lamp"}, {"price", 10}, {"cost", 4}, {"stock", 3}}, owner);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string id = made.body["data"]["id"];
  // The patch carries three probes for the log: a changed price, a text longer than the log keeps,
  // and a key named password that has to be masked.
  ASSERT_EQ(p.srv.patch("/api/v1/admin/products/" + id,
                        {{"price", 12.5}, {"description", std::string(300, 'x')}, {"password", "hidden"}}, owner)
                .status,
            200);
  // The deletion must succeed, or the patch after it would not meet a missing record and its 404
  // would prove nothing.
  ASSERT_EQ(p.srv.del("/api/v1/admin/products/" + id, owner).status, 200);
  // A refused change writes nothing.
  EXPECT_EQ(p.srv.patch("/api/v1/admin/products/" + id, {{"price", 1}}, owner).status, 404);

  // One snapshot taken after all the requests. The pointers that findEntry returns below refer
  // into it.
  json list = p.activity("?page=1&limit=50", owner)["data"];
  // A sign-in is logged as the creation of a "session" whose entityId is the id of the user.
  const json* session = findEntry(list, "CREATE", "session", ownerId);
  ASSERT_TRUE(session) << list.dump(2);
  EXPECT_EQ((*session)["user"]["role"], "admin");
  EXPECT_EQ((*session)["business"]["name"], "Demo Business");

  // The entity type follows the path under /api/v1/admin: "products" here, "pos/checkout" and
  // "orders/refund" in the test on orders.
  const json* created = findEntry(list, "CREATE", "products", id);
  ASSERT_TRUE(created) << list.dump(2);
  EXPECT_EQ((*created)["details"]["name"], "Audit Lamp");
  EXPECT_EQ((*created)["user"]["id"], ownerId);
  // Null means that the user acted in person; an operator acting as the business is named here
  // instead.
  EXPECT_TRUE((*created)["impersonatedBy"].is_null());

  const json* changed = findEntry(list, "UPDATE", "products", id);
  ASSERT_TRUE(changed) << list.dump(2);
  const json& updates = (*changed)["details"]["updates"];
  EXPECT_EQ(updates["price"], 12.5);
  // Of the 300 characters sent, 200 are kept. size() counts bytes, and "x" takes one byte, so the
  // two counts agree here; a text with accents would need another check.
  EXPECT_EQ(updates["description"].get<std::string>().size(), 200u);
  EXPECT_EQ(updates["password"], kMask);
  // The patch sent no name, so the name in this entry has to come from the product itself.
  EXPECT_EQ((*changed)["details"]["name"], "Audit Lamp");

  const json* removed = findEntry(list, "DELETE", "products", id);
  ASSERT_TRUE(removed) << list.dump(2);
  EXPECT_EQ((*removed)["details"]["name"], "Audit Lamp");
  // Counts by id alone, over all actions and entity types: create, update and delete make 3.
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const json& e) { return e["entityId"] == id; }), 3);
  // Newest first.
  EXPECT_EQ(list[0]["action"], "DELETE");
}

// Each case creates a record, deletes it and compares the entire details object. A key too many
// fails as much as a missing one: the customer is created with a phone number, and that number
// must not turn up in the entry.
TEST(PlatformLogs, ADeleteEntryNamesTheRecordThatWent) {
  Platform p;
  struct Case {
    std::string account;  // who creates and deletes the record
    std::string path;     // the collection, under /api/v1
    json body;
    json label;  // the DELETE entry's details
    // A record labelled by its number: the created record's field that the entry shows as its title.
    std::string numberField = "";
  };
  const std::string clinic = "medical@demo.tolvaro.test";
  // What names a record depends on its kind. Expenses, bills and properties go by title, people by
  // name and email, a payment account by bank and account title joined with a dash, and a table by
  // its number, so 87 becomes "Table 87".
  const std::vector<Case> cases = {
      {kOwner, "/admin/customers",
       {{"name", "Gone Customer"}, {"phone", "+12025550142"}, {"email", "gone@example.com"}},
       {{"name", "Gone Customer"}, {"email", "gone@example.com"}}},
      {kOwner, "/admin/suppliers", {{"name", "Gone Supplier"}}, {{"name", "Gone Supplier"}}},
      {kOwner, "/admin/expenses", {{"title", "Gone Taxi"}, {"amount", 12.5}, {"expenseDate", "2027-01-31"}},
       {{"title", "Gone Taxi"}}},
      {kOwner, "/admin/supplier-bills",
       {{"title", "Gone Bill"}, {"amount", 40}, {"issueDate", "2027-01-01"}, {"dueDate", "2027-02-01"}, {"supplierId", ""}},
       {{"title", "Gone Bill"}}},
      {kOwner, "/admin/payment-accounts",
       {{"type", "bank"}, {"bankName", "Meezan Bank"}, {"accountTitle", "Gone Till"}, {"accountNumber", "0123456789"},
        {"isActive", true}},
       {{"name", "Meezan Bank \xE2\x80\x94 Gone Till"}}},
      {kOwner, "/admin/staff",
       {{"fullName", "Gone Person"}, {"email", "gone.person@x.test"}, {"password", "long-enough-1"}, {"role", "staff"},
        {"permissionCodes", {"view_products"}}},
       {{"name", "Gone Person"}, {"email", "gone.person@x.test"}}},
      {kOwner, "/admin/departments", {{"name", "Gone Department"}}, {{"name", "Gone Department"}}},
      {kOwner, "/admin/tickets",
       {{"customerName", "Rita Repair"}, {"issue", "Cracked screen"}, {"priority", "Normal"}, {"isTaxExcluded", false}},
       json::object(), "ticketNumber"},
      {clinic, "/admin/medical/patients", {{"name", "Gone Patient"}, {"phone", "+12025550114"}, {"email", "gone.patient@example.com"}},
       {{"name", "Gone Patient"}, {"email", "gone.patient@example.com"}}},
      {clinic, "/admin/medical/doctors", {{"name", "Gone Doctor"}, {"email", "gone.doctor@clinic.test"}},
       {{"name", "Gone Doctor"}, {"email", "gone.doctor@clinic.test"}}},
      {"realty@demo.tolvaro.test", "/admin/real-estate/properties",
       {{"title", "Gone Lofts"}, {"isMultiUnit", true}, {"addressLine1", "90 River St"}, {"city", "Austin"},
        {"country", "United States"}},
       {{"title", "Gone Lofts"}}},
      {"restaurant@demo.tolvaro.test", "/admin/restaurant/tables", {{"tableNumber", 87}, {"capacity", 4}},
       {{"name", "Table 87"}}},
      {kOperator, "/support/tickets", {{"title", "Gone Ticket"}}, {{"title", "Gone Ticket"}}},
  };
  for (const auto& c : cases) {
    // A failed ASSERT in this loop ends the whole test and leaves the later cases unrun; the trace
    // tells which path it stopped at.
    SCOPED_TRACE(c.path);
    const std::string token = c.account == kOperator ? p.op : p.srv.login(c.account);
    Resp made = p.srv.post("/api/v1" + c.path, c.body, token);
    ASSERT_EQ(made.status, 201) << made.raw;
    const std::string id = made.body["data"]["id"];
    json label = c.label;
    // The server assigns the ticket number, so the table cannot state it. The expected label is
    // built from the answer to the creation, which has to be read before the record goes.
    if (!c.numberField.empty()) {
      const json& number = made.body["data"][c.numberField];
      // An empty number would let an entry with an empty title pass.
      ASSERT_TRUE(number.is_string() && !number.get<std::string>().empty()) << made.raw;
      label = {{"title", number}};
    }
    ASSERT_EQ(p.srv.del("/api/v1" + c.path + "/" + id, token).status, 200);
    // The record is gone: a second delete is refused as before.
    EXPECT_EQ(p.srv.del("/api/v1" + c.path + "/" + id, token).status, 404);

    // The cases belong to several businesses, so the log is read with the operator's token. Each
    // case adds one DELETE entry and the refused second delete adds none, so the 13 cases fit into
    // a limit of 20.
    const json list = p.activity("?action=DELETE&limit=20", p.op)["data"];
    auto entry = std::find_if(list.begin(), list.end(), [&](const json& e) { return e["entityId"] == id; });
    ASSERT_NE(entry, list.end()) << list.dump(2);
    // Compares the whole object, not single keys.
    EXPECT_EQ((*entry)["details"], label);
  }
}

// Orders have no name, so their entries use the order number as title. The test follows two orders
// from sale to bulk removal, with a refund of the first in between.
TEST(PlatformLogs, OrderEntriesAreNamedByTheOrderNumberAndABulkRemovalByEachOrder) {
  Platform p;
  const std::string owner = p.srv.login(kOwner);
  // A stock of 10 covers both sales of one piece each.
  Resp product = p.srv.post("/api/v1/admin/products", {{"name", "Logged Mug"}, {"price", 5}, {"cost", 2}, {"stock", 10}}, owner);
  ASSERT_EQ(product.status, 201) << product.raw;
  // Sells one mug and returns the order. The status is checked with EXPECT because ASSERT returns
  // without a value and so does not compile in a lambda that returns one. The additional braces
  // around the item make "items" an array holding one object.
  auto sell = [&] {
    Resp r = p.srv.post("/api/v1/admin/pos/checkout",
                        {{"items", {{{"productId", product.body["data"]["id"]}, {"quantity", 1}, {"unitPrice", 5}}}},
                         {"paymentMethod", "Cash"}},
                        owner);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  };
  // Two orders are needed to tell one entry per order from one entry per request.
  const json a = sell();
  const json b = sell();
  const std::string aId = a["id"], bId = b["id"];
  ASSERT_EQ(p.srv.patch("/api/v1/admin/orders/" + aId + "/refund", {{"reason", "Chipped"}}, owner).status, 200);

  // The bulk removal runs with a token that the operator got for acting as the demo business, so
  // that kind of token is covered as well.
  Resp acting = p.srv.post("/api/v1/super-admin/businesses/" + p.demoId() + "/impersonate", json::object(), p.op);
  ASSERT_EQ(acting.status, 200) << acting.raw;
  const std::string platform = acting.body["data"]["accessToken"];
  // The third id matches no order. The request still answers 200, and the count at the end shows
  // that no entry was written for it.
  ASSERT_EQ(p.srv.del("/api/v1/admin/orders/bulk", platform, {{"ids", {aId, bId, "not-an-order"}}}).status, 200);

  const json list = p.activity("?limit=100", p.op)["data"];
  struct Want {
    std::string action, type, id;
    json number;
  };
  // The type keeps the action behind the collection but not the id, as in "orders/refund". Both
  // bulk entries share one type and differ in entityId. The expected numbers come from the sales,
  // because the orders are gone by now.
  for (const Want& w : std::vector<Want>{{"CREATE", "pos/checkout", aId, a["orderNumber"]},
                                         {"CREATE", "pos/checkout", bId, b["orderNumber"]},
                                         {"UPDATE", "orders/refund", aId, a["orderNumber"]},
                                         {"DELETE", "orders/bulk", aId, a["orderNumber"]},
                                         {"DELETE", "orders/bulk", bId, b["orderNumber"]}}) {
    SCOPED_TRACE(w.action + " " + w.type + " " + w.id);
    const json* e = findEntry(list, w.action, w.type, w.id);
    ASSERT_TRUE(e) << list.dump(2);
    // Guards the comparison below: an empty number on both sides would also count as equal.
    ASSERT_TRUE(w.number.is_string() && !w.number.get<std::string>().empty());
    EXPECT_EQ((*e)["details"]["title"], w.number);
  }
  // The bulk removal wrote one entry per order that went, none without an id.
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const json& e) { return e["entityType"] == "orders/bulk"; }), 2);
}

// With an acting token the user of an entry stays the owner, and the operator appears beside it in
// impersonatedBy. Both are checked, since losing either would hide who did what.
TEST(PlatformLogs, ActingAsTheBusinessIsRecordedOnEveryEntryOfThatToken) {
  Platform p;
  // This signs the owner in, so the log already has a session of the owner's own before the acting
  // one starts.
  const std::string demo = p.demoId();
  Resp acting = p.srv.post("/api/v1/super-admin/businesses/" + demo + "/impersonate", json::object(), p.op);
  ASSERT_EQ(acting.status, 200) << acting.raw;
  const std::string token = acting.body["data"]["accessToken"];
  Resp made = p.srv.post("/api/v1/admin/products", {{"name", "Acted Item"}, {"price", 3}, {"cost", 1}, {"stock", 1}}, token);
  ASSERT_EQ(made.status, 201) << made.raw;

  // The operator may narrow the log to one business by id; an owner who names a different business
  // gets 403, as the next test shows.
  json list = p.activity("?page=1&limit=20&businessId=" + demo, p.op)["data"];
  const json* created = findEntry(list, "CREATE", "products", made.body["data"]["id"]);
  ASSERT_TRUE(created) << list.dump(2);
  EXPECT_EQ((*created)["impersonatedBy"]["fullName"], "Platform Operator");
  EXPECT_EQ((*created)["user"]["id"], p.srv.userId(kOwner));
  // Two sessions of the owner match here, the sign-in made by demoId() and the acting one. The
  // acting one came later, so findEntry meets it first.
  const json* session = findEntry(list, "CREATE", "session", p.srv.userId(kOwner));
  ASSERT_TRUE(session);
  // The acting session and the operator's own sign-in; the impersonate request itself is no separate entry.
  EXPECT_EQ((*session)["impersonatedBy"]["fullName"], "Platform Operator");
  EXPECT_FALSE(findEntry(list, "CREATE", "businesses/impersonate", ""));
}

// Shows the three ranges of sight: an owner sees one business, the operator sees all of them, and
// the cashier is refused.
TEST(PlatformLogs, AnOwnerReadsItsOwnBusinessOnlyAndACashierNothing) {
  Platform p;
  // The helper returns the access token of the new owner, not an id; the id is read from the
  // profile further down.
  const std::string other = p.srv.registerBusiness("Second Shop", "second@shop.test");
  const std::string owner = p.srv.login(kOwner);
  const json own = p.activity("", other)["data"];
  // Without this the loop would pass on an empty list without checking anything.
  ASSERT_FALSE(own.empty());
  for (const auto& e : own) EXPECT_EQ(e["business"]["name"], "Second Shop") << e.dump();
  const json everyone = p.activity("?limit=200", p.op)["data"];
  EXPECT_TRUE(std::any_of(everyone.begin(), everyone.end(), [](const json& e) {
    // The type is tested first because looking up a key in a const json value that is not an
    // object throws.
    return e["business"].is_object() && e["business"]["name"] == "Second Shop";
  }));
  const json demo = p.activity("?limit=200", owner)["data"];
  ASSERT_FALSE(demo.empty());
  for (const auto& e : demo) EXPECT_EQ(e["business"]["name"], "Demo Business") << e.dump();
  // Another business named in the query is refused, so is an employee without the code.
  const std::string secondId = p.srv.get("/api/v1/user/profile", other).body["data"]["businessId"];
  // Naming a different business is answered with 403, not with an empty list.
  EXPECT_EQ(p.srv.get("/api/v1/activity-log?businessId=" + secondId, owner).status, 403);
  EXPECT_EQ(p.srv.get("/api/v1/activity-log", p.srv.login(kCashier)).status, 403);
  // The error log sits in the operator's area, so even an owner may not read it.
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/error-logs", owner).status, 403);
}

// Checks that the total, the number of pages and the rows returned agree, with and without
// filters.
TEST(PlatformLogs, FiltersPagesAndTotalsOfTheActivityLog) {
  Platform p;
  const std::string owner = p.srv.login(kOwner);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(p.srv.post("/api/v1/admin/products", {{"name", "Filter Item " + std::to_string(i)}, {"price", 1}, {"cost", 0}, {"stock", 1}}, owner)
                  .status,
              201);
  }
  // A page of 2 is smaller than the three creations logged above, so the list must run over more
  // than one page.
  json all = p.activity("?page=1&limit=2", owner);
  const int64_t total = all["pagination"]["total"];
  EXPECT_EQ(all["data"].size(), 2u);
  // Division rounded up for pages of 2: a total of 4 gives 5 / 2 = 2 pages, a total of 5 gives 6 /
  // 2 = 3.
  EXPECT_EQ(all["pagination"]["totalPages"], (total + 1) / 2);
  // The kept total agrees with a count of the same entries.
  EXPECT_EQ(p.activity("?page=1&limit=200", owner)["data"].size(), static_cast<size_t>(std::min<int64_t>(total, 200)));

  // The expected number is compared with the total and also with the rows of the first page, so a
  // new case has to fit on one page.
  struct Case {
    std::string query;
    int64_t expected;
  };
  // Taken from the server's own test clock, which may differ from the date of the machine.
  const std::string today = isoDate(p.srv.clock.nowMs());
  // "Filter Item" finds all three products and "Filter Item 1" just the one made with i = 1. With
  // from and to on the same day the count is still 3, so both ends of the range are included. The
  // business name matches in lower case too.
  for (const auto& c : std::vector<Case>{{"?page=1&search=Filter%20Item", 3},
                                         {"?page=1&search=Filter%20Item%201", 1},
                                         {"?page=1&action=CREATE&entityType=products&from=" + today + "&to=" + today, 3},
                                         {"?page=1&entityType=products&to=2000-01-01", 0},
                                         {"?page=1&businessName=demo%20business&search=Filter", 3}}) {
    json page = p.activity(c.query, owner);
    EXPECT_EQ(page["pagination"]["total"], c.expected) << c.query;
    EXPECT_EQ(page["data"].size(), static_cast<size_t>(c.expected)) << c.query;
  }
  // No page: the latest 100.
  EXPECT_EQ(p.activity("", p.op)["pagination"]["limit"], 100);
  // A word for a date, a thirteenth month and page 0 are refused, not ignored; a dropped filter
  // would silently show too much.
  for (const char* bad : {"?from=yesterday", "?to=2026-13-01", "?page=0"}) {
    EXPECT_EQ(p.srv.get(std::string("/api/v1/activity-log") + bad, owner).status, 400) << bad;
  }
}

// Provokes failures with secrets in the body, in a nested object and in the query string, then
// reads them back through the filters of the error log.
TEST(PlatformLogs, FailedRequestsWriteTheErrorLogWithSecretsMasked) {
  Platform p;
  // The extra object puts a secret one level down, so masking just the top level of the body would
  // be noticed.
  Resp refused = p.srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", "wrong-one"}, {"extra", {{"apiSecret", "s3"}}}});
  ASSERT_EQ(refused.status, 400);
  const std::string owner = p.srv.login(kOwner);
  // The path has no route, so this also shows that a request which reaches no handler is logged.
  EXPECT_EQ(p.srv.get("/api/v1/admin/nothing-here?otpCode=123456&q=x", owner).status, 404);

  Resp r = p.srv.get("/api/v1/super-admin/error-logs?page=1&limit=50&search=/user/login&statusCode=400", p.op);
  ASSERT_EQ(r.status, 200) << r.raw;
  ASSERT_GE(r.body["data"].size(), 1u);
  const json& e = r.body["data"][0];
  EXPECT_EQ(e["method"], "POST");
  EXPECT_EQ(e["endpoint"], "/api/v1/user/login");
  EXPECT_EQ(e["errorMessage"], "Invalid email or password");
  EXPECT_EQ(e["requestBody"]["password"], kMask);
  EXPECT_EQ(e["requestBody"]["extra"]["apiSecret"], kMask);
  // Values are masked by their key; the email stays readable, so the entry still tells whose
  // sign-in failed.
  EXPECT_EQ(e["requestBody"]["email"], kOwner);
  EXPECT_EQ(e["ipAddress"], "127.0.0.1");

  Resp missing = p.srv.get("/api/v1/super-admin/error-logs?statusCode=404&search=nothing-here", p.op);
  ASSERT_EQ(missing.body["data"].size(), 1u) << missing.raw;
  EXPECT_EQ(missing.body["data"][0]["queryParams"]["otpCode"], kMask);
  EXPECT_EQ(missing.body["data"][0]["queryParams"]["q"], "x");

  // A failure inside a signed-in business request carries the business.
  EXPECT_EQ(p.srv.patch("/api/v1/admin/products/nope", {{"price", 1}}, owner).status, 404);
  // "Demo" is part of "Demo Business", so a partial name is enough. The patch just above is the
  // one PATCH request of this test, hence exactly one row.
  Resp scoped = p.srv.get("/api/v1/super-admin/error-logs?businessName=Demo&method=PATCH", p.op);
  ASSERT_EQ(scoped.body["data"].size(), 1u) << scoped.raw;
  EXPECT_EQ(scoped.body["data"][0]["businessTypeName"], "Retail Store");
  // rfind with position 0 looks at the start alone, so a result of 0 means that the store id
  // begins with "ST-".
  EXPECT_EQ(scoped.body["data"][0]["businessStoreId"].get<std::string>().rfind("ST-", 0), 0u);

  // A group stands for its whole hundred: 400 takes in the 404 answers above but no status of 500
  // or more.
  Resp clientErrors = p.srv.get("/api/v1/super-admin/error-logs?statusGroup=400&limit=200", p.op);
  for (const auto& entry : clientErrors.body["data"]) {
    EXPECT_GE(entry["statusCode"], 400);
    EXPECT_LT(entry["statusCode"], 500);
  }
  // Holds as long as the failures of this test fit on one page of 200.
  EXPECT_EQ(clientErrors.body["pagination"]["total"], clientErrors.body["data"].size());
  // Values outside the accepted choices are refused, even 418, which is a client error by its
  // number. The last date names a day that does not exist and ends in a stray letter.
  for (const char* bad : {"?statusGroup=300", "?statusCode=418", "?method=HEAD", "?startDate=soon", "?endDate=2026-02-30x"}) {
    EXPECT_EQ(p.srv.get(std::string("/api/v1/super-admin/error-logs") + bad, p.op).status, 400) << bad;
  }
}

// A write changes the settings it names and leaves the others; one bad item makes the server drop
// the whole list.
TEST(PlatformLogs, SettingsMergeByNameAndRefuseBadValuesWhole) {
  Platform p;
  Resp all = p.srv.get(kSettings, p.op);
  ASSERT_EQ(all.status, 200);
  ASSERT_EQ(all.body["data"].size(), 10u);
  // Values travel as strings, numbers too. 10080 minutes are 7 × 24 × 60, one week.
  EXPECT_EQ(p.setting("token_lifetime_minutes"), "10080");

  // One setting is sent and the full list of 10 comes back. json::array is spelled out because
  // nlohmann::json may read a bare brace list of pairs as an object.
  Resp one = p.put(json::array({{{"settingName", "announcement_text"}, {"value", "Hello all"}}}));
  ASSERT_EQ(one.status, 200) << one.raw;
  EXPECT_EQ(one.body["data"].size(), 10u);
  // Writes a different setting, so that the announcement stored before can show that it survived.
  ASSERT_EQ(p.put(json::array({{{"settingName", "maintenance_mode"}, {"value", "false"}}})).status, 200);
  EXPECT_EQ(p.setting("announcement_text"), "Hello all");

  struct Case {
    json item;
    int status;
  };
  // A string with a bad content gives 422, a value that is no string gives 400. The lifetime must
  // be a whole number above zero, and 525601 is one minute more than 365 days (365 × 24 × 60 =
  // 525600).
  for (const auto& c : std::vector<Case>{
           {{{"settingName", "no_such_setting"}, {"value", "1"}}, 422},
           {{{"settingName", "token_lifetime_minutes"}, {"value", "0"}}, 422},
           {{{"settingName", "token_lifetime_minutes"}, {"value", "-5"}}, 422},
           {{{"settingName", "token_lifetime_minutes"}, {"value", "1.5"}}, 422},
           {{{"settingName", "token_lifetime_minutes"}, {"value", "abc"}}, 422},
           {{{"settingName", "token_lifetime_minutes"}, {"value", "525601"}}, 422},
           {{{"settingName", "maintenance_mode"}, {"value", "yes"}}, 422},
           {{{"settingName", "apk_download_url"}, {"value", "javascript:alert(1)"}}, 422},
           {{{"settingName", "signup_email_subject"}, {"value", "Two\nlines"}}, 422},
           {{{"settingName", "signup_email_subject"}, {"value", std::string(201, 's')}}, 422},
           {{{"settingName", "signup_email_body"}, {"value", std::string(20001, 'b')}}, 422},
           {{{"settingName", "signup_email_body"}, {"value", 5}}, 400},
       }) {
    // The good entry before the bad one is not stored either.
    Resp r = p.put(json::array({{{"settingName", "announcement_text"}, {"value", "Changed"}}, c.item}));
    EXPECT_EQ(r.status, c.status) << c.item.dump();
  }
  // Still the text from before the loop: in each of the twelve lists the valid first item was
  // dropped along with the bad second one.
  EXPECT_EQ(p.setting("announcement_text"), "Hello all");
  EXPECT_EQ(p.setting("token_lifetime_minutes"), "10080");
  EXPECT_EQ(p.srv.get(kSettings, p.srv.login(kOwner)).status, 403);
}

TEST(PlatformLogs, TheAnnouncementReachesEverySignedInUserOnlyWhileItIsSwitchedOn) {
  Platform p;
  const std::string owner = p.srv.login(kOwner), cashier = p.srv.login(kCashier);
  const std::string client = p.srv.login("client@demo.tolvaro.test");
  // Returns json and not a string, because null is a proper answer here and means that there is
  // nothing to show.
  auto text = [&](const std::string& token) {
    Resp r = p.srv.get("/api/v1/platform/announcement", token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"]["text"];
  };
  // Sends the switch and the text in one request, so no half-changed state lies between them. A
  // failed ASSERT leaves just this lambda; the test itself goes on.
  auto set = [&](const std::string& enabled, const std::string& value) {
    ASSERT_EQ(p.put(json::array({{{"settingName", "announcement_enabled"}, {"value", enabled}},
                                 {{"settingName", "announcement_text"}, {"value", value}}}))
                  .status,
              200);
  };
  EXPECT_TRUE(text(owner).is_null());  // off by default
  set("false", "Saved but off");
  // The text is stored by now, but the switch alone decides whether it is shown.
  EXPECT_TRUE(text(owner).is_null());
  set("true", "  Maintenance on Sunday 02:00–03:00  ");
  // The spaces at both ends are gone. Owner, cashier, client and operator must all read the same
  // text.
  for (const auto& who : {owner, cashier, client, p.op}) EXPECT_EQ(text(who), "Maintenance on Sunday 02:00–03:00");
  set("true", "   ");
  // A text of blanks is empty once trimmed, so it counts as none even with the switch on.
  EXPECT_TRUE(text(cashier).is_null());  // nothing to show
  EXPECT_EQ(p.srv.get("/api/v1/platform/announcement", "").status, 401);
}

// A token ends at the shorter of two lifetimes: the one in force when it was issued and the one in
// force now. Times below are minutes since the first sign-in.
TEST(PlatformLogs, TokenLifetimeCountsAtOnceForOldTokensToo) {
  Platform p;
  const std::string owner = p.srv.login(kOwner);
  // The owner's token was issued while the default of 10080 minutes was in force; from here on 60
  // apply to it as well.
  ASSERT_EQ(p.put(json::array({{{"settingName", "token_lifetime_minutes"}, {"value", "60"}}})).status, 200);
  p.srv.clock.advance(59 * 60 * 1000);
  EXPECT_EQ(p.srv.get("/api/v1/user/profile", owner).status, 200);
  const std::string fresh = p.srv.login(kOwner);
  // Minute 61: the first token is past the hour, while the one issued at minute 59 is 2 minutes
  // old.
  p.srv.clock.advance(2 * 60 * 1000);
  Resp expired = p.srv.get("/api/v1/user/profile", owner);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.body["message"], "Session expired, please sign in again");
  EXPECT_EQ(p.srv.get("/api/v1/user/profile", fresh).status, 200);
  // A token issued under a longer lifetime outlives the hour.
  const std::string op = p.srv.login(kOperator);
  // The token in p.op is 61 minutes old by now and has expired, so p.put() would be refused; hence
  // the new sign-in and the direct call.
  ASSERT_EQ(p.srv.put(kSettings, json::array({{{"settingName", "token_lifetime_minutes"}, {"value", "1440"}}}), op).status, 200);
  const std::string dayLong = p.srv.login(kOwner);
  // Minute 122: dayLong is 61 minutes old and may live 1440. The token called fresh is 63 minutes
  // old and was issued under 60, so raising the setting afterwards does not revive it.
  p.srv.clock.advance(61 * 60 * 1000);
  EXPECT_EQ(p.srv.get("/api/v1/user/profile", dayLong).status, 200);
  EXPECT_EQ(p.srv.get("/api/v1/user/profile", fresh).status, 401);
}

TEST(PlatformLogs, MaintenanceRefusesBusinessSignInsButNotTheOperator) {
  Platform p;
  // Taken before the switch, to show further down that running sessions go on during maintenance.
  const std::string open = p.srv.login(kOwner);
  ASSERT_EQ(p.put(json::array({{{"settingName", "maintenance_mode"}, {"value", "true"}}})).status, 200);
  Resp refused = p.srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}});
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.body["message"], "The platform is under maintenance. Please try again later.");
  // The sign-in by code is a second way in and has to be closed too. The answer is 503 and not a
  // complaint about the code, so the code need not be a real one.
  Resp code = p.srv.post("/api/v1/user/verify-otp", {{"email", kCashier}, {"otp", "123456"}, {"flow", "login"}});
  EXPECT_EQ(code.status, 503);
  // The operator has to get in, or nobody could sign in to switch maintenance off again.
  EXPECT_EQ(p.srv.post("/api/v1/user/login", {{"email", kOperator}, {"password", kPassword}}).status, 200);
  EXPECT_EQ(p.srv.get("/api/v1/user/profile", open).status, 200);
  ASSERT_EQ(p.put(json::array({{{"settingName", "maintenance_mode"}, {"value", "false"}}})).status, 200);
  EXPECT_EQ(p.srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}}).status, 200);
}

TEST(PlatformLogs, WelcomeAndBlockedMailsUseTheStoredTexts) {
  Platform p;
  // Stores the subject of one mail and the body of the other. What is not stored has to fall back
  // to its default.
  ASSERT_EQ(p.put(json::array({{{"settingName", "signup_email_subject"}, {"value", "Hello from us"}},
                               {{"settingName", "blocked_email_body"}, {"value", "You are blocked."}}}))
                .status,
            200);
  p.srv.registerBusiness("Mail Shop", "mail@shop.test");
  auto mails = p.srv.outbox();
  EXPECT_TRUE(std::any_of(mails.begin(), mails.end(),
                          [](const json& m) { return m["to"] == "mail@shop.test" && m["subject"] == "Hello from us"; }));

  // Fetched before the block, because demoId() signs in as the owner of this very business.
  const std::string demo = p.demoId();
  ASSERT_EQ(p.srv.patch("/api/v1/super-admin/businesses/" + demo, {{"status", "Blocked"}}, p.op).status, 200);
  // Blocking again sends nothing more.
  ASSERT_EQ(p.srv.patch("/api/v1/super-admin/businesses/" + demo, {{"status", "Blocked"}}, p.op).status, 200);
  // The earlier list is a copy from before the block, so the outbox has to be read again.
  mails = p.srv.outbox();
  EXPECT_EQ(std::count_if(mails.begin(), mails.end(),
                          [](const json& m) {
                            // The subject is the default and the body is the stored one: each text
                            // is replaced on its own.
                            return m["to"] == kOwner && m["subject"] == "Your account has been suspended" &&
                                   m["text"] == "You are blocked.";
                          }),
            1);
}

TEST(PlatformLogs, TheApkUploadBecomesTheDownloadLinkUntilRemoved) {
  // With a limit of 1024 bytes, a file of 2048 is enough to be refused as too large.
  Platform p([](Settings& s) { s.maxApkBytes = 1024; });
  // Sends the file as a multipart form and returns the status with the parsed body. Without an
  // answer the status is -1, and a body that is not JSON gives a discarded value instead of an
  // exception, so the checks below report the failure.
  auto upload = [&](const std::string& name, const std::string& content) {
    httplib::Client c("127.0.0.1", p.srv.port);
    httplib::MultipartFormDataItems items = {{"file", content, name, "application/octet-stream"}};
    auto r = c.Post("/api/v1/super-admin/platform-settings/upload-apk", {{"Authorization", "Bearer " + p.op}}, items);
    return r ? std::make_pair(r->status, json::parse(r->body, nullptr, false)) : std::make_pair(-1, json());
  };
  EXPECT_EQ(upload("app.zip", "PK").first, 422);
  EXPECT_EQ(upload("big.apk", std::string(2048, 'x')).first, 413);
  EXPECT_TRUE(p.srv.get("/api/v1/public/apk").body["data"]["apkUrl"].is_null());

  // The extension is accepted in capitals too.
  auto [status, body] = upload("Tolvaro.APK", "PK-apk-bytes");
  ASSERT_EQ(status, 200) << body.dump();
  const std::string url = body["data"]["url"];
  EXPECT_EQ(p.setting("apk_download_url"), url);
  EXPECT_EQ(p.srv.get("/api/v1/public/apk").body["data"]["apkUrl"], url);
  // The stored link is a full URL, while the test client wants the path. If "/api/v1/" were
  // missing, substr would throw and end the test.
  std::string path = url.substr(url.find("/api/v1/"));
  EXPECT_EQ(p.srv.get(path).raw, "PK-apk-bytes");

  // A new upload replaces the old one, whose file is gone.
  auto [again, next] = upload("tolvaro-2.apk", "PK-apk-bytes-2");
  ASSERT_EQ(again, 200) << next.dump();
  const std::string nextUrl = next["data"]["url"];
  EXPECT_EQ(p.srv.get("/api/v1/public/apk").body["data"]["apkUrl"], nextUrl);
  EXPECT_EQ(p.srv.get(path).status, 404);
  // The last part of the link is also the name of the file in the uploads folder, so the check
  // reaches the disk and not just the route.
  EXPECT_FALSE(std::filesystem::exists(p.srv.dir / "uploads" / path.substr(path.rfind('/') + 1)));
  path = nextUrl.substr(nextUrl.find("/api/v1/"));
  EXPECT_EQ(p.srv.get(path).raw, "PK-apk-bytes-2");

  ASSERT_EQ(p.srv.del(kSettings + "/apk", p.op).status, 200);
  // Removal empties the setting and keeps its entry; the public answer turns the empty value into
  // null.
  EXPECT_EQ(p.setting("apk_download_url"), "");
  EXPECT_TRUE(p.srv.get("/api/v1/public/apk").body["data"]["apkUrl"].is_null());
  EXPECT_EQ(p.srv.get(path).status, 404);
}

// The text is kept exactly as typed and escaped just where it becomes HTML. Escaping it on saving
// would change what the operator gets back for editing.
TEST(PlatformLogs, LegalTextsAreKeptServedPubliclyAndEscaped) {
  Platform p;
  const std::string base = "/api/v1/super-admin/legal/";
  Resp saved = p.srv.put(base + "terms", {{"content", "Be kind <script>alert(1)</script>"}}, p.op);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_EQ(saved.body["data"]["content"], "Be kind <script>alert(1)</script>");
  EXPECT_EQ(saved.body["data"]["updatedAt"], isoTime(p.srv.clock.nowMs()));
  EXPECT_EQ(p.srv.get("/api/v1/public/legal/terms").body["data"]["content"], "Be kind <script>alert(1)</script>");

  Resp page = p.srv.get("/terms");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.raw.find("Be kind &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // Looks for the tag over the whole page, so the page's own markup must not contain a plain
  // script tag either.
  EXPECT_EQ(page.raw.find("<script>"), std::string::npos);
  // A second barrier: with this policy a browser would not run a script even if one slipped
  // through the escaping.
  EXPECT_NE(page.header("Content-Security-Policy").find("default-src 'none'"), std::string::npos);

  // The set of legal texts is fixed, so an unknown name is not found, even for the operator.
  EXPECT_EQ(p.srv.get(base + "cookies", p.op).status, 404);
  EXPECT_EQ(p.srv.put(base + "privacy", {{"content", std::string(200001, 'x')}}, p.op).status, 422);
  EXPECT_EQ(p.srv.put(base + "privacy", {{"content", "x"}}, p.srv.login(kOwner)).status, 403);
}

// Uses TestServer directly, since Platform would sign in the operator as it is built. A text that
// was never saved answers 200 with an empty content and a null date, so a reader needs no special
// case for a missing one.
TEST(PlatformLogs, ANeverSavedLegalTextIsEmpty) {
  TestServer srv([](Settings& s) { s.seed.clear(); });
  // Without the demo seed nothing was ever saved.
  Resp r = srv.get("/api/v1/public/legal/privacy");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["content"], "");
  EXPECT_TRUE(r.body["data"]["updatedAt"].is_null());
}

}  // namespace tolvaro::test
