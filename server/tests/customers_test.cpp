// Customers: the server-kept figures, search, access, import with its history and undo.
#include "features/imports/import_batches.hpp"
#include "features/pos/customers.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Test-only routes that record a sale or a ticket the way checkout and the ticket desk do.
void saleRoutes(Registry& reg) {
  reg.route("POST", "/test/customer-sale", {http::Access::Business, {}}, [](http::Ctx& ctx) {
    const json& b = ctx.object();
    // The business and branch come from the logged-in user and the customer id from the body. That
    // lets a test send another business's customer and see the recorder refuse it. Missing fields
    // become an empty id, a zero amount and a sale not in USD.
    bool done = pos::recordCustomerSale(ctx.db, {ctx.user().businessId, ctx.user().branchId}, b.value("customerId", ""),
                                        b.value("amount", 0.0), ctx.now(), b.value("inUsd", false));
    return http::ok(json{{"recorded", done}});
  });
  reg.route("POST", "/test/customer-ticket", {http::Access::Business, {}}, [](http::Ctx& ctx) {
    bool done = pos::recordCustomerTicket(ctx.db, {ctx.user().businessId, ""}, ctx.object().value("customerId", ""),
                                          ctx.now());
    return http::ok(json{{"recorded", done}});
  });
}

std::string createCustomer(TestServer& srv, const std::string& token, const json& body) {
  // A wrong status is reported without stopping the test, and a reply whose data has no id gives
  // an empty string.
  Resp r = srv.post("/api/v1/admin/customers", body, token);
  EXPECT_EQ(r.status, 201) << r.raw;
  return r.body["data"].value("id", "");
}

json fetchCustomer(TestServer& srv, const std::string& token, const std::string& id) {
  Resp r = srv.get("/api/v1/admin/customers/" + id, token);
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body["data"];
}

std::vector<std::string> listedNames(TestServer& srv, const std::string& token, const std::string& query = "") {
  // The high limit puts the whole list on one page, so the tests can compare list sizes before and
  // after a change. Extra query text must start with "&".
  Resp r = srv.get("/api/v1/admin/customers?limit=2000" + query, token);
  EXPECT_EQ(r.status, 200) << r.raw;
  std::vector<std::string> names;
  for (const auto& c : r.body["data"]) names.push_back(c.value("name", ""));
  return names;
}

bool has(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

TEST(Customers, FiguresFollowRecordedSalesAndTicketsAndClientsCannotWriteThem) {
  TestServer srv({}, saleRoutes);
  std::string token = srv.login(kOwner);
  // The totals sent here are ignored, not refused: creation succeeds and the figures start at
  // zero.
  std::string id = createCustomer(srv, token,
                                  {{"name", "Figure Test"}, {"totalSpent", 999}, {"totalOrders", 7}, {"lastVisit", "x"}});
  json fresh = fetchCustomer(srv, token, id);
  EXPECT_EQ(fresh["totalOrders"], 0);
  EXPECT_EQ(fresh["totalSpent"], 0);
  EXPECT_EQ(fresh["totalTickets"], 0);
  // The field is absent until a first sale or ticket, even though the request tried to set it.
  EXPECT_FALSE(fresh.contains("lastVisit"));
  EXPECT_FALSE(fresh.value("joinedDate", "").empty());

  // The four amounts add up to 15.3. Values such as 0.1 and 0.2 have no exact binary form, so the
  // sum is compared below with a small rounding tolerance.
  for (double amount : {10.25, 4.75, 0.1, 0.2}) {
    Resp r = srv.post("/api/v1/test/customer-sale", {{"customerId", id}, {"amount", amount}}, token);
    EXPECT_TRUE(r.body["data"]["recorded"].get<bool>()) << r.raw;
  }
  // With the clock a minute further on, lastVisit can match only if the later records update it.
  srv.clock.advance(60'000);
  srv.post("/api/v1/test/customer-sale", {{"customerId", id}, {"amount", 12.5}, {"inUsd", true}}, token);
  srv.post("/api/v1/test/customer-ticket", {{"customerId", id}}, token);

  json after = fetchCustomer(srv, token, id);
  // Four sales and the USD one make five orders. The USD amount goes to its own total and leaves
  // totalSpent at 15.3.
  EXPECT_EQ(after["totalOrders"], 5);
  EXPECT_DOUBLE_EQ(after["totalSpent"].get<double>(), 15.3);
  EXPECT_DOUBLE_EQ(after["totalSpentUSD"].get<double>(), 12.5);
  EXPECT_EQ(after["totalTickets"], 1);
  EXPECT_EQ(after.value("lastVisit", ""), isoTime(srv.clock.nowMs()));

  // A change from the page touches the editable fields only.
  Resp patched = srv.patch("/api/v1/admin/customers/" + id,
                           {{"name", "Figure Test 2"}, {"totalSpent", 0}, {"totalOrders", 0}, {"joinedDate", "2001-01-01"}},
                           token);
  ASSERT_EQ(patched.status, 200) << patched.raw;
  EXPECT_EQ(patched.body["data"]["name"], "Figure Test 2");
  // The request sent zeros and another joining date. It still succeeds, with the name changed and
  // the kept figures as they were.
  EXPECT_EQ(patched.body["data"]["totalOrders"], 5);
  EXPECT_DOUBLE_EQ(patched.body["data"]["totalSpent"].get<double>(), 15.3);
  EXPECT_EQ(patched.body["data"]["joinedDate"], fresh["joinedDate"]);

  // Another business's customer is out of reach of the recorder, and an unknown id records nothing.
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  std::string foreign = createCustomer(srv, other, {{"name", "Foreign"}});
  // The id exists, but in the other business, while the token belongs to the demo owner. The
  // recorder has to answer false, and the foreign customer's count must stay at zero.
  EXPECT_FALSE(srv.post("/api/v1/test/customer-sale", {{"customerId", foreign}, {"amount", 5}}, token)
                   .body["data"]["recorded"].get<bool>());
  EXPECT_FALSE(srv.post("/api/v1/test/customer-sale", {{"customerId", "nope"}, {"amount", 5}}, token)
                   .body["data"]["recorded"].get<bool>());
  EXPECT_EQ(fetchCustomer(srv, other, foreign)["totalOrders"], 0);
}

TEST(Customers, SearchFindsNamePhoneAndEmailAndPagingCountsAll) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  createCustomer(srv, token, {{"name", "Zed Phoneman"}, {"phone", "+14155550177"}});
  createCustomer(srv, token, {{"name", "Yara Mailer"}, {"email", "yara@mailer.test"}});
  createCustomer(srv, token, {{"name", "100% Percent"}});
  struct Case {
    std::string search;
    std::vector<std::string> expected;
  };
  // A phone search ignores punctuation and matches part of the number: "415 555-0177" reduces to
  // 4155550177, which lies within 14155550177. Letter case does not matter either. A lone "%" must
  // be taken literally, since as an SQL LIKE wildcard it would return every customer.
  const std::vector<Case> cases = {
      {"phoneman", {"Zed Phoneman"}},
      {"+14155550177", {"Zed Phoneman"}},
      {"415 555-0177", {"Zed Phoneman"}},
      {"MAILER.TEST", {"Yara Mailer"}},
      {"100%", {"100% Percent"}},
      {"%", {"100% Percent"}},
      {"no such person", {}},
  };
  for (const auto& c : cases) {
    // Without encoding, a "+" in the query would arrive as a space and "%" would be read as the
    // start of an escape.
    std::string enc = httplib::detail::encode_query_param(c.search);
    // The whole list is compared, so a demo customer matched by mistake would fail the case too.
    EXPECT_EQ(listedNames(srv, token, "&search=" + enc), c.expected) << c.search;
  }
  Resp all = srv.get("/api/v1/admin/customers?page=1&limit=2", token);
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body["data"].size(), 2u);
  int total = all.body["total"];
  EXPECT_GE(total, 9);  // three here and the demo customers
  // The last page number is the total divided by two, rounded up. With 9 customers that is page 5
  // with one row, with 10 it is page 5 with two.
  Resp last = srv.get("/api/v1/admin/customers?page=" + std::to_string((total + 1) / 2) + "&limit=2", token);
  EXPECT_EQ(last.body["data"].size(), size_t(total % 2 == 0 ? 2 : 1));
  EXPECT_EQ(srv.get("/api/v1/admin/customers?page=0", token).status, 400);
}

TEST(Customers, CodesAndBusinessDecideWhoSeesAndChanges) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string technician = srv.login("technician@demo.tolvaro.test");  // tickets, no manage_customers
  std::string cashier = srv.login("cashier@demo.tolvaro.test");        // manage_customers, no bulk operations
  std::string staff = srv.login("staff@demo.tolvaro.test");            // neither
  std::string id = createCustomer(srv, owner, {{"name", "Guarded"}});

  // The ticket desk searches and adds inline, but does not edit or delete.
  EXPECT_EQ(srv.get("/api/v1/admin/customers?search=Guarded&limit=8", technician).status, 200);
  EXPECT_EQ(srv.post("/api/v1/admin/customers", {{"name", "Inline"}, {"phone", "+14155550123"}}, technician).status, 201);
  // The customer exists in the technician's own business, so the 403 can come only from the
  // missing permission.
  EXPECT_EQ(srv.patch("/api/v1/admin/customers/" + id, {{"name", "X"}}, technician).status, 403);
  EXPECT_EQ(srv.del("/api/v1/admin/customers/" + id, technician).status, 403);
  EXPECT_EQ(srv.get("/api/v1/admin/customers", staff).status, 403);
  // The braces matter: the inner ones build an object with a name, the outer ones a list holding
  // that one row.
  EXPECT_EQ(srv.post("/api/v1/admin/customers/import", {{"rows", {{{"name", "A"}}}}}, cashier).status, 403);
  EXPECT_EQ(srv.patch("/api/v1/admin/customers/" + id, {{"phone", "+14155550124"}}, cashier).status, 200);

  // Another business reaches none of it, whatever id it sends.
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  EXPECT_FALSE(has(listedNames(srv, other), "Guarded"));
  // Foreign ids answer 404, the same as ids that do not exist, so the reply does not reveal that
  // the customer is there.
  EXPECT_EQ(srv.get("/api/v1/admin/customers/" + id, other).status, 404);
  EXPECT_EQ(srv.patch("/api/v1/admin/customers/" + id, {{"name", "Stolen"}}, other).status, 404);
  EXPECT_EQ(srv.del("/api/v1/admin/customers/" + id, other).status, 404);
  Resp bulk = srv.del("/api/v1/admin/customers/bulk", other, {{"ids", {id}}});
  // A bulk delete does not fail on ids it cannot reach. It leaves them out of the count.
  EXPECT_EQ(bulk.body["data"]["deleted"], 0) << bulk.raw;
  // The owner can still fetch the customer under the old name, so neither the foreign change nor
  // the foreign deletes took effect.
  EXPECT_EQ(fetchCustomer(srv, owner, id)["name"], "Guarded");

  // Bad bodies.
  EXPECT_EQ(srv.post("/api/v1/admin/customers", {{"name", "  "}}, owner).status, 422);
  // A name of the wrong type is a malformed body, 400. A name that is text but blank is well
  // formed and refused as a value, 422.
  EXPECT_EQ(srv.post("/api/v1/admin/customers", {{"name", 5}}, owner).status, 400);
  EXPECT_EQ(srv.patch("/api/v1/admin/customers/" + id, {{"name", ""}}, owner).status, 422);
  EXPECT_EQ(srv.del("/api/v1/admin/customers/bulk", owner, {{"ids", "x"}}).status, 400);
}

TEST(Customers, BulkDeleteRemovesTheNamedCustomersOnly) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  std::string a = createCustomer(srv, token, {{"name", "Bulk A"}});
  std::string b = createCustomer(srv, token, {{"name", "Bulk B"}});
  createCustomer(srv, token, {{"name", "Bulk C"}});
  // The unknown id neither fails the request nor counts: three ids are sent and two are deleted.
  Resp r = srv.del("/api/v1/admin/customers/bulk", token, {{"ids", {a, b, "missing"}}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["deleted"], 2);
  auto names = listedNames(srv, token);
  EXPECT_FALSE(has(names, "Bulk A"));
  EXPECT_FALSE(has(names, "Bulk B"));
  EXPECT_TRUE(has(names, "Bulk C"));
}

TEST(Customers, ImportSkipsBadRowsAndDuplicatesAndUndoRemovesExactlyItsRows) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  createCustomer(srv, token, {{"name", "Existing Phone"}, {"phone", "+14155550199"}});
  // Counted after the hand-made customer is added, so the figure already includes "Existing
  // Phone".
  std::size_t before = listedNames(srv, token).size();

  json rows = json::array({
      {{"name", "Imported One"}, {"phone", "+14155550181"}, {"email", "one@import.test"}, {"joinedDate", "2024-01-15"}},
      {{"name", "Imported Two"}, {"phone", 14155550182}, {"customerId", "C-2"}, {"joinedDate", "not a date"}},
      {{"phone", "+14155550183"}},                                // no name
      {{"name", "   "}, {"email", "blank@import.test"}},          // blank name
      "not a row",                                                // broken
      {{"name", {{"first", "Broken"}}}},                          // name is not text
      {{"name", "Same Phone"}, {"phone", "+1 (415) 555-0199"}},   // existing customer's phone
      {{"name", "Imported One Again"}, {"email", "ONE@import.test"}},  // same e-mail as a row above
      {{"name", "Imported Three"}},
  });
  Resp r = srv.post("/api/v1/admin/customers/import", {{"rows", rows}, {"filename", "march.xlsx"}}, token);
  ASSERT_EQ(r.status, 200) << r.raw;
  // Nine rows are sent. One, Two and Three are stored; four rows have no usable name or are no row
  // at all, and two are duplicates. The skipped figure covers both kinds, 4 + 2 = 6.
  EXPECT_EQ(r.body["imported"], 3);
  EXPECT_EQ(r.body["skipped"], 6);
  EXPECT_EQ(r.body["data"]["imported"], 3);
  EXPECT_EQ(r.body["data"]["duplicates"], 2);
  std::string batchId = r.body["data"].value("batchId", "");
  ASSERT_FALSE(batchId.empty());

  Resp found = srv.get("/api/v1/admin/customers?search=Imported%20Two", token);
  ASSERT_EQ(found.body["data"].size(), 1u);
  json two = found.body["data"][0];
  // The row gave the phone as a number, as a spreadsheet cell may, and it is stored as text.
  EXPECT_EQ(two["phone"], "14155550182");
  EXPECT_EQ(two["customerId"], "C-2");
  EXPECT_EQ(two["totalOrders"], 0);
  // An unreadable joining date does not cost the row: the day of the import is used instead. The
  // good date in the first row is kept as given.
  EXPECT_EQ(two["joinedDate"].get<std::string>().substr(0, 10), isoDate(srv.clock.nowMs()));
  Resp one = srv.get("/api/v1/admin/customers?search=one%40import.test", token);
  EXPECT_EQ(one.body["data"][0]["joinedDate"], "2024-01-15") << one.raw;

  // Records made after the import, and a second import, stay when the first is undone; an edited
  // imported record goes with its batch.
  srv.clock.advance(1000);
  srv.patch("/api/v1/admin/customers/" + two["id"].get<std::string>(), {{"notes", "edited"}}, token);
  createCustomer(srv, token, {{"name", "Made By Hand"}});
  Resp second = srv.post("/api/v1/admin/customers/import", {{"rows", {{{"name", "Second Batch"}}}}}, token);
  ASSERT_EQ(second.status, 200) << second.raw;

  Resp history = srv.get("/api/v1/admin/import-batches?module=customers", token);
  ASSERT_EQ(history.status, 200) << history.raw;
  ASSERT_EQ(history.body["data"].size(), 2u);
  // The list is newest first. The clock was moved on a second before the second import, so the two
  // batches have different times and the order is definite.
  json newest = history.body["data"][0], oldest = history.body["data"][1];
  EXPECT_EQ(oldest["id"], batchId);
  EXPECT_EQ(oldest["filename"], "march.xlsx");
  EXPECT_EQ(oldest["rowCount"], 3);
  // The history tells how many rows a batch holds but not which records, and a batch sent without
  // a filename has no such key.
  EXPECT_FALSE(oldest.contains("recordIds"));
  EXPECT_FALSE(newest.contains("filename"));
  EXPECT_EQ(srv.get("/api/v1/admin/import-batches?module=products", token).body["data"].size(), 0u);

  // Another business can neither see nor undo the batch.
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  EXPECT_EQ(srv.get("/api/v1/admin/import-batches?module=customers", other).body["data"].size(), 0u);
  EXPECT_EQ(srv.del("/api/v1/admin/import-batches/" + batchId, other).status, 404);

  Resp undo = srv.del("/api/v1/admin/import-batches/" + batchId, token);
  ASSERT_EQ(undo.status, 200) << undo.raw;
  // The record edited since the import is among the three removed.
  EXPECT_EQ(undo.body["data"]["removed"], 3);
  auto names = listedNames(srv, token);
  for (const char* gone : {"Imported One", "Imported Two", "Imported Three"}) EXPECT_FALSE(has(names, gone)) << gone;
  for (const char* kept : {"Existing Phone", "Made By Hand", "Second Batch"}) EXPECT_TRUE(has(names, kept)) << kept;
  // The two extra names are "Made By Hand" and "Second Batch".
  EXPECT_EQ(names.size(), before + 2);
  EXPECT_EQ(srv.get("/api/v1/admin/customers/" + two["id"].get<std::string>(), token).status, 404);

  history = srv.get("/api/v1/admin/import-batches?module=customers", token);
  ASSERT_EQ(history.body["data"].size(), 1u);
  EXPECT_EQ(history.body["data"][0]["id"], newest["id"]);
  // An undone batch leaves the history and cannot be undone twice.
  EXPECT_EQ(srv.del("/api/v1/admin/import-batches/" + batchId, token).status, 404);

  // Re-importing the undone rows works again: soft-deleted records are no duplicates.
  Resp again = srv.post("/api/v1/admin/customers/import", {{"rows", rows}}, token);
  // The same three rows go in. "Same Phone" is still a duplicate, because the customer it repeats
  // was never part of the batch.
  EXPECT_EQ(again.body["imported"], 3) << again.raw;
}

// Test-only route recording an import batch of products, as a products import will.
void productBatchRoute(Registry& reg) {
  // The handler runs long after this function has returned. It captures the engine the registry
  // refers to, not a local copy, so that engine has to live as long as the route.
  resources::Engine& engine = reg.engine;
  reg.route("POST", "/test/product-batch", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    const auto& u = ctx.user();
    // The record id "p1" belongs to no product made here. The batch exists only so that a
    // customers import can be refused for naming it.
    std::string id = imports::recordImportBatch(ctx.db, engine, {u.businessId, u.businessId},
                                                {"products", "products", "", u.userId, {"p1"}}, ctx.now());
    return http::ok(json{{"batchId", id}});
  });
}

TEST(Customers, AnImportSentInBatchesIsOneImportWithDuplicatesFoundAcrossItsRequests) {
  TestServer srv({}, productBatchRoute);
  std::string token = srv.login(kOwner);
  const std::size_t before = listedNames(srv, token).size();
  // An empty batch id is left out of the body, which starts a new import. Sending the id from the
  // first answer adds rows to that one.
  auto send = [&](const json& rows, const std::string& batchId) {
    json body = {{"rows", rows}, {"filename", "big.xlsx"}};
    if (!batchId.empty()) body["batchId"] = batchId;
    return srv.post("/api/v1/admin/customers/import", body, token);
  };

  Resp first = send({{{"name", "Batch A"}, {"email", "a@batch.test"}}, {{"name", "Batch B"}, {"phone", "+14155550170"}},
                     {{"name", "Batch C"}}},
                    "");
  ASSERT_EQ(first.status, 200) << first.raw;
  EXPECT_EQ(first.body["imported"], 3);
  const std::string batchId = first.body["data"].value("batchId", "");
  ASSERT_FALSE(batchId.empty());

  struct Step {
    const char* name;
    json rows;
    int imported, duplicates, skipped;
  };
  // In the first step A repeats by e-mail, B by phone and C, which has neither, by name in another
  // letter case. D is new and its twin repeats a row of the same request, giving 1 stored and 4
  // duplicates. The last row has no name, so it is skipped without being a duplicate.
  const Step steps[] = {
      {"rows repeating the first request's",
       {{{"name", "Batch A Again"}, {"email", "A@BATCH.test"}},
        {{"name", "Batch B Again"}, {"phone", "+1 (415) 555-0170"}},
        {{"name", "batch c"}},
        {{"name", "Batch D"}, {"email", "d@batch.test"}},
        {{"name", "Batch D Twin"}, {"email", "d@batch.test"}}},
       1, 4, 4},
      {"rows repeating the second request's", {{{"name", "Batch D Later"}, {"email", "d@batch.test"}}, {{"name", "Batch E"}}}, 1, 1, 1},
      {"nothing usable", {{{"email", "nobody@batch.test"}}}, 0, 0, 1},
  };
  for (const auto& step : steps) {
    Resp r = send(step.rows, batchId);
    ASSERT_EQ(r.status, 200) << step.name << ": " << r.raw;
    EXPECT_EQ(r.body["imported"], step.imported) << step.name;
    EXPECT_EQ(r.body["data"]["duplicates"], step.duplicates) << step.name;
    EXPECT_EQ(r.body["skipped"], step.skipped) << step.name;
    // Even a request that stores nothing still answers with the batch it was sent for.
    EXPECT_EQ(r.body["data"]["batchId"], batchId) << step.name;
  }
  // The first request stored three customers and the steps 1 + 1 + 0, five in all.
  EXPECT_EQ(listedNames(srv, token).size(), before + 5);

  // A batch that is not this import's: nothing is stored.
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  // This gives the other business a real batch, so the refusal below concerns ownership and not an
  // unknown id.
  Resp theirs = srv.post("/api/v1/admin/customers/import", {{"rows", {{{"name", "Their Own"}}}}}, other);
  ASSERT_EQ(theirs.status, 200) << theirs.raw;
  Resp products = srv.post("/api/v1/test/product-batch", json::object(), token);
  ASSERT_EQ(products.status, 200) << products.raw;
  struct Refusal {
    const char* name;
    json batchId;
    int status;
  };
  // An unknown batch and a foreign one get the same 404. A batch of the same business but of
  // another module is found and refused with 422.
  const Refusal refusals[] = {
      {"unknown", "ffffffffffffffffffffffff", 404},
      {"another business's", theirs.body["data"]["batchId"], 404},
      {"another module's", products.body["data"]["batchId"], 422},
      {"not text", 42, 400},
  };
  for (const auto& r : refusals) {
    Resp answer =
        srv.post("/api/v1/admin/customers/import", {{"rows", {{{"name", "Refused Row"}}}}, {"batchId", r.batchId}}, token);
    EXPECT_EQ(answer.status, r.status) << r.name << ": " << answer.raw;
  }
  // The row itself was good, so its absence shows that the batch is checked before anything is
  // stored.
  EXPECT_FALSE(has(listedNames(srv, token), "Refused Row"));

  Resp history = srv.get("/api/v1/admin/import-batches?module=customers", token);
  ASSERT_EQ(history.body["data"].size(), 1u) << history.raw;
  EXPECT_EQ(history.body["data"][0]["id"], batchId);
  // The count grows with each request that joins the batch, and the four requests remain one entry
  // in the history.
  EXPECT_EQ(history.body["data"][0]["rowCount"], 5);
  EXPECT_EQ(history.body["data"][0]["filename"], "big.xlsx");

  Resp undo = srv.del("/api/v1/admin/import-batches/" + batchId, token);
  ASSERT_EQ(undo.status, 200) << undo.raw;
  EXPECT_EQ(undo.body["data"]["removed"], 5);
  auto names = listedNames(srv, token);
  // One undo takes back the rows of all the requests, not just those of the last.
  EXPECT_EQ(names.size(), before);
  for (const char* gone : {"Batch A", "Batch B", "Batch C", "Batch D", "Batch E"}) EXPECT_FALSE(has(names, gone)) << gone;
  // An undone import takes no more rows.
  EXPECT_EQ(send({{{"name", "After Undo"}}}, batchId).status, 404);
}

TEST(Customers, ImportRefusesBodiesThatHoldNoRows) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  struct Case {
    const char* what;
    json body;
    int status;
  };
  // A missing or wrongly typed list is a malformed body, 400, while a proper but empty list is
  // 422.
  const std::vector<Case> cases = {
      {"no rows key", json::object(), 400},
      {"rows not a list", {{"rows", "a,b,c"}}, 400},
      {"empty list", {{"rows", json::array()}}, 422},
  };
  std::size_t before = listedNames(srv, token).size();
  for (const auto& c : cases) {
    Resp r = srv.post("/api/v1/admin/customers/import", c.body, token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
    EXPECT_TRUE(r.body.contains("message")) << c.what;
  }
  // Only nameless rows: nothing stored, nothing to undo.
  Resp r = srv.post("/api/v1/admin/customers/import", {{"rows", {{{"email", "x@y.test"}}, {{"name", ""}}}}}, token);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["imported"], 0);
  EXPECT_EQ(r.body["skipped"], 2);
  // With no row stored no batch is recorded, so there is no id to return. The history below is
  // read without a module and must be empty for all of them.
  EXPECT_FALSE(r.body["data"].contains("batchId"));
  EXPECT_EQ(listedNames(srv, token).size(), before);
  EXPECT_EQ(srv.get("/api/v1/admin/import-batches", token).body["data"].size(), 0u);
  EXPECT_EQ(srv.get("/api/v1/admin/import-batches?module=nothing", token).status, 400);
}

TEST(Customers, DemoSeedHasCustomers) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  Resp r = srv.get("/api/v1/admin/customers", token);
  ASSERT_EQ(r.status, 200);
  EXPECT_GE(r.body["total"].get<int>(), 5);
  for (const auto& c : r.body["data"]) {
    EXPECT_FALSE(c.value("name", "").empty());
    // The default test server seeds customers without any counted orders, which other tests rely
    // on when they expect exact totals.
    EXPECT_EQ(c["totalOrders"], 0);
  }
}

}  // namespace tolvaro::test
