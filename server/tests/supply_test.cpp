// Factory and pharmacy supply: who may connect with whom and answer, orders only over an APPROVED
// connection and priced by the server, the order's moves, and dispatch taking stock from unexpired batches
// earliest expiry first; the demo's supply data.
#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Each test builds its own Supply, so its server and rows are not shared and businesses can reuse
// names and emails across tests. The calls returned by join go through srv, so the Supply must
// outlive them.
struct Supply {
  TestServer srv;

  // A new business of the type, signed up and verified; its owner's calls.
  SignedIn join(const std::string& name, const std::string& email, const std::string& type) {
    // Businesses here share phone and password, so the email is what tells accounts apart. The
    // checks are EXPECT and not ASSERT because ASSERT needs a function returning void; after a
    // failure the code runs on.
    Resp r = srv.post("/api/v1/user/register", {{"businessName", name},
                                                {"ownerName", name + " Owner"},
                                                {"email", email},
                                                {"phone", "+12025550199"},
                                                {"password", kPassword},
                                                {"businessType", type},
                                                {"country", "Pakistan"}});
    EXPECT_EQ(r.status, 201) << r.raw;
    // Verification needs the code the server last issued to this email, so it can only follow the
    // registration, and the access token comes from this second reply.
    Resp v = srv.post("/api/v1/user/verify-otp", {{"email", email}, {"otp", srv.lastCode(email)}, {"flow", "signup"}});
    EXPECT_EQ(v.status, 200) << v.raw;
    return {srv, v.body["data"].value("accessToken", "")};
  }
  // Reads the id straight from the database because the tests need it as the other side's target.
  // An unknown email gives an empty string, not a failure.
  std::string businessOf(const std::string& email) { return scalar("SELECT business_id FROM users WHERE email = ?", email); }
  // Returns the first column of the first row as text, with arg bound to the single placeholder.
  // The statement is declared after the connection, so it is destroyed first, while the connection
  // is still held.
  std::string scalar(const std::string& sql, const std::string& arg) {
    auto db = srv.app->services().db.acquire();
    auto s = db->query(sql, arg);
    return s.step() ? s.text(0) : "";
  }
  // The table name is joined into the SQL because a placeholder cannot stand for a table, so pass
  // only literals. The count spans all businesses, and -1 for a missing row cannot satisfy a check
  // for 0.
  int64_t count(const std::string& table) {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT COUNT(*) FROM " + table);
    return s.step() ? s.i64(0) : -1;
  }
  // The pharmacy asks, the factory approves.
  void connect(SignedIn& pharmacy, SignedIn& factory, const std::string& factoryId) {
    // The role sent is the asker's own. An ASSERT failing here leaves only this helper; the
    // calling test carries on and would then fail on its later supply calls.
    Resp asked = pharmacy.post("/admin/connections", {{"targetBusinessId", factoryId}, {"role", "pharmacy"}});
    ASSERT_EQ(asked.status, 201) << asked.raw;
    Resp ok = factory.patch("/admin/connections/" + asked.body["data"]["id"].get<std::string>() + "/approve", json::object());
    ASSERT_EQ(ok.status, 200) << ok.raw;
  }
};

// The items list of one medicine.
json one(const std::string& medicineId, json quantity) {
  // Quantity is a json value so that tests can also send 1.5 or "two". The array is made
  // explicitly because nested braces around a single object may be read as the object itself, not
  // as a list of one.
  json items = json::array();
  items.push_back({{"medicineId", medicineId}, {"quantity", std::move(quantity)}});
  return items;
}

// Looks the medicine up in the factory's own list, so it reports the stock as the API shows it. An
// id not in the list gives null, which equals no number and so fails the caller's check.
json stockOf(SignedIn& factory, const std::string& id) {
  for (const auto& m : factory.data("/admin/factory/medicines"))
    if (m["id"] == id) return m["stock"];
  return nullptr;
}

}  // namespace

// Follows one pair from search through request, refused answers and approval, reading each step
// from both sides. The second pharmacy serves as the outsider first and later as the asker who is
// rejected.
TEST(Supply, EitherSideAsksForItsOwnRoleAndOnlyTheOtherSideAnswersAPendingRequest) {
  Supply s;
  SignedIn factory = s.join("Acme Pharma", "acme@test.example", "Factory");
  SignedIn pharmacy = s.join("Corner Pharmacy", "corner@test.example", "Pharmacy");
  SignedIn other = s.join("Second Pharmacy", "second@test.example", "Pharmacy");
  SignedIn retail{s.srv, s.srv.login("owner@demo.tolvaro.test")};
  const std::string factoryId = s.businessOf("acme@test.example");
  const std::string pharmacyId = s.businessOf("corner@test.example");

  // The search offers active holders of the sought role's code, never the caller itself.
  json found = pharmacy.data("/admin/connections/search?q=acme&role=factory");
  // Part of the name in another letter case is enough: "acme" finds "Acme Pharma". The size is
  // asserted so that the element reads below cannot run past the list.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["id"], factoryId);
  EXPECT_EQ(found[0]["country"], "Pakistan");
  EXPECT_EQ(pharmacy.get("/admin/connections/search?q=&role=pharmacy").status, 403);  // it cannot act as a factory
  EXPECT_EQ(pharmacy.get("/admin/connections/search?q=&role=doctor").status, 422);
  json pharmacies = factory.data("/admin/connections/search?q=&role=pharmacy");
  // An empty query filters nothing out, so both pharmacies joined above come back. This also
  // relies on the default test server holding no other active pharmacy.
  EXPECT_EQ(pharmacies.size(), 2u);
  EXPECT_EQ(retail.get("/admin/connections").status, 403);

  // One row per refusal: the body to send and the status expected. Here role names the side the
  // asker takes, whereas in the search it named the side being sought.
  struct Refused {
    json body;
    int status;
  };
  for (const auto& [body, status] : std::vector<Refused>{
           {{{"targetBusinessId", factoryId}, {"role", "factory"}}, 403},    // a pharmacy is no factory
           {{{"targetBusinessId", factoryId}, {"role", "doctor"}}, 422},
           {{{"targetBusinessId", pharmacyId}, {"role", "pharmacy"}}, 422},  // itself
           {{{"targetBusinessId", s.businessOf("second@test.example")}, {"role", "pharmacy"}}, 422},  // not a factory
           {{{"targetBusinessId", "nope"}, {"role", "pharmacy"}}, 404},
       }) {
    // The body is printed on failure because all rows share this one line, and the dump tells
    // which of them broke.
    EXPECT_EQ(pharmacy.post("/admin/connections", body).status, status) << body.dump();
  }
  // None of the refusals may leave a row behind. The check has to come before the first accepted
  // request, which adds one.
  EXPECT_EQ(s.count("supply_connections"), 0);

  Resp asked = pharmacy.post("/admin/connections", {{"targetBusinessId", factoryId}, {"role", "pharmacy"}});
  ASSERT_EQ(asked.status, 201) << asked.raw;
  const std::string id = asked.body["data"]["id"];
  EXPECT_EQ(asked.body["data"]["status"], "PENDING");
  EXPECT_EQ(asked.body["data"]["partner"]["name"], "Acme Pharma");
  // One pending or approved connection per pair, whichever side asks.
  EXPECT_EQ(pharmacy.post("/admin/connections", {{"targetBusinessId", factoryId}, {"role", "pharmacy"}}).status, 409);
  // The factory asking back is a conflict too, and does not count as an approval: the request is
  // still waiting in the checks that follow.
  EXPECT_EQ(factory.post("/admin/connections", {{"targetBusinessId", pharmacyId}, {"role", "factory"}}).status, 409);

  // The pending list holds what the caller has to answer, not what it has asked for, so the asker
  // sees nothing and the factory sees one.
  EXPECT_TRUE(pharmacy.data("/admin/connections/pending").empty());
  json waiting = factory.data("/admin/connections/pending");
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0]["partner"]["name"], "Corner Pharmacy");
  EXPECT_EQ(waiting[0]["partner"]["role"], "pharmacy");
  EXPECT_EQ(waiting[0]["myRole"], "factory");

  // The asker is a party to the request but may not answer it, hence 403. The outsider gets 404,
  // the same as for an id that does not exist, so it learns nothing about the connection.
  EXPECT_EQ(pharmacy.patch("/admin/connections/" + id + "/approve", json::object()).status, 403);
  EXPECT_EQ(other.patch("/admin/connections/" + id + "/approve", json::object()).status, 404);
  // A pending request does not yet make the factory one to order from; it appears in this list
  // only after the approval below.
  EXPECT_EQ(pharmacy.data("/admin/pharmacy/factories").size(), 0u);
  Resp approved = factory.patch("/admin/connections/" + id + "/approve", json::object());
  ASSERT_EQ(approved.status, 200) << approved.raw;
  // An answer is final even for the side that gave it: once approved, the request can no longer be
  // rejected.
  EXPECT_EQ(factory.patch("/admin/connections/" + id + "/reject", json::object()).status, 409);
  EXPECT_EQ(pharmacy.post("/admin/connections", {{"targetBusinessId", factoryId}, {"role", "pharmacy"}}).status, 409);

  // Connections are grouped by the side the caller takes in them, so the same row shows under
  // asPharmacy here and under asFactory for the partner.
  json mine = pharmacy.data("/admin/connections");
  ASSERT_EQ(mine["asPharmacy"].size(), 1u);
  EXPECT_EQ(mine["asPharmacy"][0]["status"], "APPROVED");
  EXPECT_TRUE(mine["asFactory"].empty());
  EXPECT_EQ(factory.data("/admin/connections")["asFactory"][0]["partner"]["name"], "Corner Pharmacy");
  json factories = pharmacy.data("/admin/pharmacy/factories");
  ASSERT_EQ(factories.size(), 1u);
  EXPECT_EQ(factories[0]["factory"]["id"], factoryId);
  EXPECT_EQ(factories[0]["connectionId"], id);

  // A rejected request leaves room for a new one.
  Resp second = other.post("/admin/connections", {{"targetBusinessId", factoryId}, {"role", "pharmacy"}});
  ASSERT_EQ(second.status, 201);
  ASSERT_EQ(factory.patch("/admin/connections/" + second.body["data"]["id"].get<std::string>() + "/reject", json::object()).status, 200);
  // The same body would get 409 while the first request was pending; after the rejection it makes
  // a new connection.
  EXPECT_EQ(other.post("/admin/connections", {{"targetBusinessId", factoryId}, {"role", "pharmacy"}}).status, 201);
}

// Sends orders before the connection, then bad ones over it, then a good one, so each refusal has
// a single cause and the first stored order is the good one.
TEST(Supply, APharmacyOrdersOnlyFromAnApprovedFactoryAtTheFactorysPrices) {
  Supply s;
  SignedIn factory = s.join("Acme Pharma", "acme@test.example", "Factory");
  SignedIn rival = s.join("Rival Pharma", "rival@test.example", "Factory");
  SignedIn pharmacy = s.join("Corner Pharmacy", "corner@test.example", "Pharmacy");
  const std::string factoryId = s.businessOf("acme@test.example");
  const std::string rivalId = s.businessOf("rival@test.example");
  const std::string tabs = factory.create("/admin/factory/medicines", {{"name", "Paracetamol"}, {"price", 2.35}, {"stock", 10}});
  const std::string syrup = factory.create("/admin/factory/medicines", {{"name", "Syrup"}, {"price", 4.1}, {"stock", 0}});
  const std::string foreign = rival.create("/admin/factory/medicines", {{"name", "Other"}, {"price", 1}, {"stock", 5}});

  // Unconnected: neither the catalogue nor an order, and nothing is stored.
  EXPECT_EQ(pharmacy.get("/admin/pharmacy/factories/" + factoryId + "/medicines").status, 403);
  // This body is reused: refused now for want of a connection, accepted later with new items but
  // the same notes, and at the end sent by the factory itself.
  json order = {{"factoryId", factoryId}, {"items", one(tabs, 3)}, {"notes", "Soon"}};
  EXPECT_EQ(pharmacy.post("/admin/pharmacy/orders", order).status, 403);
  EXPECT_EQ(s.count("supply_orders"), 0);

  s.connect(pharmacy, factory, factoryId);
  ASSERT_EQ(pharmacy.data("/admin/pharmacy/factories/" + factoryId + "/medicines").size(), 2u);
  EXPECT_EQ(pharmacy.get("/admin/pharmacy/factories/" + rivalId + "/medicines").status, 403);
  // Shows that the rival's medicine does exist, so the 404 for ordering it below comes from its
  // belonging to another factory.
  EXPECT_EQ(rival.get("/admin/factory/medicines").body["data"].size(), 1u);

  // Each row differs from a valid order in its items alone. A quantity of the wrong type gives
  // 400, while a number that is not a positive whole one gives 422. Listing a medicine twice is
  // refused, not added up.
  struct Refused {
    json items;
    int status;
  };
  for (const auto& [items, status] : std::vector<Refused>{
           {json::array(), 422},
           {one(foreign, 1), 404},  // another factory's medicine
           {one(tabs, 1.5), 422},
           {one(tabs, 0), 422},
           {{{{"medicineId", tabs}, {"quantity", 1}}, {{"medicineId", tabs}, {"quantity", 2}}}, 422},
           {one(tabs, "two"), 400},
       }) {
    EXPECT_EQ(pharmacy.post("/admin/pharmacy/orders", {{"factoryId", factoryId}, {"items", items}}).status, status) << items.dump();
  }
  EXPECT_EQ(s.count("supply_orders"), 0);

  // The client's prices count for nothing; quantities beyond the stock wait for dispatch.
  order["items"] = {{{"medicineId", tabs}, {"quantity", 3}, {"price", 0.01}}, {{"medicineId", syrup}, {"quantity", 2}}};
  Resp placed = pharmacy.post("/admin/pharmacy/orders", order);
  ASSERT_EQ(placed.status, 201) << placed.raw;
  // A reference into the reply, valid while placed lives.
  const json& o = placed.body["data"];
  // The first number is still free after the refused orders above, so a refusal does not use one
  // up.
  EXPECT_EQ(o["orderNumber"], "SO-00001");
  EXPECT_EQ(o["status"], "PENDING");
  // 3 × 2.35 = 7.05 for the tablets and 2 × 4.1 = 8.20 for the syrup, together 15.25. Had the sent
  // price of 0.01 counted, the first subtotal would be 0.03.
  EXPECT_DOUBLE_EQ(o["totalAmount"].get<double>(), 15.25);
  EXPECT_DOUBLE_EQ(o["lines"][0]["subtotal"].get<double>(), 7.05);
  EXPECT_EQ(o["lines"][1]["medicine"]["name"], "Syrup");
  EXPECT_EQ(o["factory"]["name"], "Acme Pharma");
  EXPECT_EQ(o["notes"], "Soon");

  // The sequence is the platform's: another pharmacy's order takes the next number.
  SignedIn next = s.join("Next Pharmacy", "next@test.example", "Pharmacy");
  s.connect(next, rival, rivalId);
  Resp other = next.post("/admin/pharmacy/orders", {{"factoryId", rivalId}, {"items", one(foreign, 1)}});
  ASSERT_EQ(other.status, 201) << other.raw;
  EXPECT_EQ(other.body["data"]["orderNumber"], "SO-00002");

  json inbox = factory.data("/admin/factory/orders");
  // Two orders exist by now, but the factory sees only the one placed with it.
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_EQ(inbox[0]["pharmacy"]["name"], "Corner Pharmacy");
  EXPECT_EQ(inbox[0]["lines"].size(), 2u);
  EXPECT_EQ(pharmacy.data("/admin/pharmacy/orders?status=PENDING").size(), 1u);
  EXPECT_TRUE(pharmacy.data("/admin/pharmacy/orders?status=APPROVED").empty());
  // A known status without matches gives an empty list, but an unknown one is an error, so a
  // misspelt filter does not look like having no orders.
  EXPECT_EQ(pharmacy.get("/admin/pharmacy/orders?status=LOST").status, 422);
  EXPECT_EQ(pharmacy.get("/admin/factory/orders").status, 403);
  // The factory may not order even from itself with an otherwise valid body: the pharmacy's routes
  // need the pharmacy role.
  EXPECT_EQ(factory.post("/admin/pharmacy/orders", order).status, 403);

  // A deleted medicine leaves the order's copied lines.
  ASSERT_EQ(factory.del("/admin/factory/medicines/" + syrup).status, 200);
  EXPECT_EQ(pharmacy.data("/admin/pharmacy/orders")[0]["lines"][1]["medicine"]["name"], "Syrup");
}

// One order is refused for a shortage, then sent after restocking, so the same quantities prove
// both that a failed dispatch changes nothing and which batches a successful one uses.
TEST(Supply, DispatchTakesTheStockFromUnexpiredBatchesEarliestExpiryFirstOrRefusesNamingTheShortMedicine) {
  Supply s;
  SignedIn factory = s.join("Acme Pharma", "acme@test.example", "Factory");
  SignedIn pharmacy = s.join("Corner Pharmacy", "corner@test.example", "Pharmacy");
  const std::string factoryId = s.businessOf("acme@test.example");
  s.connect(pharmacy, factory, factoryId);
  // The tablets start at 0, so their stock comes wholly from the batches below. The gel has no
  // batches, only a figure set by hand, which covers dispatch without any batch.
  const std::string tabs = factory.create("/admin/factory/medicines", {{"name", "Paracetamol"}, {"price", 2}, {"stock", 0}});
  const std::string gel = factory.create("/admin/factory/medicines", {{"name", "Gel"}, {"price", 5}, {"stock", 4}});
  // Taken from the server's own clock, not the machine's, so that "today" is the same day for the
  // test and for the expiry check.
  const std::string today = isoDate(s.srv.clock.nowMs());
  auto batch = [&](const std::string& number, const std::string& expiry, int qty) {
    return factory.create("/admin/factory/medicines/" + tabs + "/batches",
                          {{"batchNumber", number}, {"manufacturingDate", "2025-01-01"}, {"expiryDate", expiry}, {"quantity", qty}});
  };
  // The batches are created out of expiry order on purpose: taking them in order of creation would
  // use LATE first and fail the checks on what remains.
  const std::string late = batch("LATE", "2031-06-01", 50);
  const std::string expired = batch("OLD", "2020-01-01", 30);
  const std::string early = batch("EARLY", today, 20);  // expires today: still good
  // 50 + 30 + 20 = 100: an expired batch still counts in the stock figure, though dispatch may not
  // draw on it.
  EXPECT_EQ(stockOf(factory, tabs), 100);

  json listed = factory.data("/admin/factory/medicines/" + tabs + "/batches");
  ASSERT_EQ(listed.size(), 3u);
  // The list runs by expiry, not creation: OLD, then EARLY, then LATE. The one expiring today is
  // not yet flagged as expired.
  EXPECT_EQ(listed[0]["batchNumber"], "OLD");
  EXPECT_TRUE(listed[0]["isExpired"].get<bool>());
  EXPECT_FALSE(listed[1]["isExpired"].get<bool>());
  EXPECT_EQ(listed[2]["remainingQty"], 50);

  // Places an order that must succeed and returns its id for the moves below.
  auto place = [&](json items) {
    Resp r = pharmacy.post("/admin/pharmacy/orders", {{"factoryId", factoryId}, {"items", items}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"]["id"].get<std::string>();
  };
  // Returns the whole reply without checking it, since many of the moves are expected to be
  // refused.
  auto move = [&](const std::string& id, const std::string& to) {
    return factory.patch("/admin/factory/orders/" + id + "/status", {{"status", to}});
  };
  // 35 tablets fit within the 70 unexpired ones, but 5 gels exceed the 4 in stock. The tablets
  // come first, so a dispatch that took stock line by line without undoing it would show up.
  const std::string big = place({{{"medicineId", tabs}, {"quantity", 35}}, {{"medicineId", gel}, {"quantity", 5}}});
  EXPECT_EQ(move(big, "DISPATCHED").status, 409);  // not approved yet
  ASSERT_EQ(move(big, "APPROVED").status, 200);
  Resp short_ = move(big, "DISPATCHED");
  EXPECT_EQ(short_.status, 409);
  EXPECT_NE(short_.body["message"].get<std::string>().find("Gel"), std::string::npos) << short_.raw;
  EXPECT_EQ(stockOf(factory, tabs), 100);  // nothing moved
  EXPECT_EQ(stockOf(factory, gel), 4);
  // The refused order stays APPROVED, so it can be sent later without a new approval.
  EXPECT_EQ(factory.data("/admin/factory/orders?status=APPROVED").size(), 1u);

  // An edit replaces the whole form, so name and price are repeated to change only the stock, now
  // 6 against the 5 ordered.
  ASSERT_EQ(factory.patch("/admin/factory/medicines/" + gel, {{"name", "Gel"}, {"price", 5}, {"stock", 6}}).status, 200);
  Resp sent = move(big, "DISPATCHED");
  ASSERT_EQ(sent.status, 200) << sent.raw;
  EXPECT_EQ(sent.body["data"]["status"], "DISPATCHED");
  // Both lines are taken together: 100 - 35 = 65 tablets and 6 - 5 = 1 gel.
  EXPECT_EQ(stockOf(factory, tabs), 65);
  EXPECT_EQ(stockOf(factory, gel), 1);
  // The 35 tablets empty EARLY of its 20 and take the other 15 from LATE, leaving 50 - 15 = 35,
  // while the expired 30 stay. The batches then sum to 30 + 0 + 35 = 65, in step with the stock.
  std::map<std::string, int64_t> remaining;
  for (const auto& b : factory.data("/admin/factory/medicines/" + tabs + "/batches")) remaining[b["id"]] = b["remainingQty"];
  EXPECT_EQ(remaining[expired], 30);
  EXPECT_EQ(remaining[early], 0);
  EXPECT_EQ(remaining[late], 35);

  // A sent order cannot go back, and a delivered one takes no further move. A status that does not
  // exist is still 422, not a conflict.
  EXPECT_EQ(move(big, "APPROVED").status, 409);
  ASSERT_EQ(move(big, "DELIVERED").status, 200);
  EXPECT_EQ(move(big, "REJECTED").status, 409);
  EXPECT_EQ(move(big, "LOST").status, 422);
  EXPECT_EQ(stockOf(factory, tabs), 65);  // delivery takes nothing more

  const std::string small = place(one(tabs, 1));
  SignedIn rival = s.join("Rival Pharma", "rival@test.example", "Factory");
  // Another factory gets 404, as if the order did not exist, and its attempt leaves the order
  // pending, so the owner can still reject it.
  EXPECT_EQ(rival.patch("/admin/factory/orders/" + small + "/status", {{"status", "APPROVED"}}).status, 404);
  ASSERT_EQ(move(small, "REJECTED").status, 200);
  EXPECT_EQ(move(small, "APPROVED").status, 409);
}

TEST(Supply, MedicinesAndBatchesKeepTheirRulesAndTheStock) {
  Supply s;
  SignedIn factory = s.join("Acme Pharma", "acme@test.example", "Factory");
  SignedIn retail{s.srv, s.srv.login("owner@demo.tolvaro.test")};
  EXPECT_EQ(retail.get("/admin/factory/medicines").status, 403);

  // Shared by both tables below, first for medicines and then for batches.
  struct Case {
    json body;
    int status;
  };
  // A value of the wrong type is 400; a missing, blank or out-of-range one is 422. The body with a
  // single key is parsed from text because one pair in nested braces can be read in more than one
  // way.
  for (const auto& [body, status] : std::vector<Case>{
           {{{"name", " "}, {"price", 1}}, 422},
           {json::parse(R"({"name": "A"})"), 422},
           {{{"name", "A"}, {"price", -1}}, 422},
           {{{"name", "A"}, {"price", "1"}}, 400},
           {{{"name", "A"}, {"price", 1}, {"stock", 1.5}}, 422},
           {{{"name", "A"}, {"price", 1}, {"stock", -2}}, 422},
           {{{"name", "A"}, {"price", 1}, {"lowStockThreshold", -1}}, 422},
       }) {
    EXPECT_EQ(factory.post("/admin/factory/medicines", body).status, status) << body.dump();
  }
  Resp made = factory.post("/admin/factory/medicines", {{"name", " Syrup "}, {"composition", "Dextro 10mg"}, {"price", 3.456},
                                                        {"stock", 5}, {"lowStockThreshold", 5}});
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string id = made.body["data"]["id"];
  // The spaces around the name are cut, and for the same reason the name of one space above
  // counted as missing. The price is kept to two decimals: 3.456 becomes 3.46.
  EXPECT_EQ(made.body["data"]["name"], "Syrup");
  EXPECT_DOUBLE_EQ(made.body["data"]["price"].get<double>(), 3.46);
  EXPECT_EQ(made.body["data"]["lowStockThreshold"], 5);
  // The edit is the whole form: a threshold left out is cleared.
  Resp edited = factory.patch("/admin/factory/medicines/" + id, {{"name", "Syrup"}, {"price", 3}, {"stock", 8}});
  ASSERT_EQ(edited.status, 200);
  EXPECT_TRUE(edited.body["data"]["lowStockThreshold"].is_null());
  EXPECT_EQ(edited.body["data"]["stock"], 8);

  const std::string path = "/admin/factory/medicines/" + id + "/batches";
  for (const auto& [body, status] : std::vector<Case>{
           {{{"expiryDate", "2030-01-01"}, {"quantity", 1}}, 422},
           {{{"batchNumber", "B1"}, {"quantity", 1}}, 422},
           {{{"batchNumber", "B1"}, {"expiryDate", "soon"}, {"quantity", 1}}, 422},
           {{{"batchNumber", "B1"}, {"expiryDate", "2030-01-01"}, {"quantity", 0}}, 422},
           {{{"batchNumber", "B1"}, {"expiryDate", "2030-01-01"}}, 422},
       }) {
    EXPECT_EQ(factory.post(path, body).status, status) << body.dump();
  }
  // The stock is still the 8 from the edit, so the refused batches added nothing to it.
  EXPECT_EQ(stockOf(factory, id), 8);
  // No manufacturing date needed.
  Resp b = factory.post(path, {{"batchNumber", "B1"}, {"expiryDate", "2030-01-01"}, {"quantity", 10}});
  ASSERT_EQ(b.status, 201) << b.raw;
  EXPECT_TRUE(b.body["data"]["manufacturingDate"].is_null());
  // A new batch adds its quantity to the stock set by hand: 8 + 10 = 18.
  EXPECT_EQ(stockOf(factory, id), 18);
  // Stock set by hand below the batch: deleting the batch stops at 0.
  ASSERT_EQ(factory.patch("/admin/factory/medicines/" + id, {{"name", "Syrup"}, {"price", 3}, {"stock", 4}}).status, 200);
  ASSERT_EQ(factory.del("/admin/factory/batches/" + b.body["data"]["id"].get<std::string>()).status, 200);
  // Taking the batch's 10 from a stock of 4 would give -6, so the figure stops at 0.
  EXPECT_EQ(stockOf(factory, id), 0);

  SignedIn rival = s.join("Rival Pharma", "rival@test.example", "Factory");
  // Changing, reading batches and deleting all answer 404 to another factory, and the medicine is
  // still there for its owner below.
  EXPECT_EQ(rival.patch("/admin/factory/medicines/" + id, {{"name", "Mine"}, {"price", 1}}).status, 404);
  EXPECT_EQ(rival.get(path).status, 404);
  EXPECT_EQ(rival.del("/admin/factory/medicines/" + id).status, 404);
  // Gives the medicine a batch again, so that deleting it has something to take along. B1 is
  // already gone, so 0 rows in the whole table means B2 went with its medicine.
  factory.create(path, {{"batchNumber", "B2"}, {"expiryDate", "2030-01-01"}, {"quantity", 3}});
  ASSERT_EQ(factory.del("/admin/factory/medicines/" + id).status, 200);
  EXPECT_EQ(s.count("supply_batches"), 0);
}

TEST(Supply, TheDemoFactorySuppliesGreenCrossWithOrdersInEveryStatusAndANewFactoryWaits) {
  // The past data is switched on through the settings callback when the server is built. The
  // accounts come from the demo, so this test logs in and does not use Supply.
  TestServer srv([](Settings& st) { st.seedPastSales = true; });
  SignedIn factory{srv, srv.login("factory@demo.tolvaro.test")};
  SignedIn pharmacy{srv, srv.login("pharmacy@demo.tolvaro.test")};
  json medicines = factory.data("/admin/factory/medicines");
  // Gathered over the whole list, so different medicines may supply the out-of-stock, at-threshold
  // and expired-batch examples.
  bool empty = false, atAlert = false, expired = false;
  for (const auto& m : medicines) {
    if (m["stock"] == 0) empty = true;
    // The threshold may be null when none is set, so its type is checked before it is compared.
    // Only a stock exactly at the threshold counts here.
    if (m["lowStockThreshold"].is_number() && m["stock"] == m["lowStockThreshold"]) atAlert = true;
    for (const auto& b : factory.data("/admin/factory/medicines/" + m["id"].get<std::string>() + "/batches"))
      if (b["isExpired"].get<bool>()) expired = true;
  }
  EXPECT_TRUE(empty && atAlert && expired);
  // The set drops repeats, so the demo may hold several orders of a status, but each of the five
  // must occur and no other may.
  std::set<std::string> statuses;
  for (const auto& o : factory.data("/admin/factory/orders")) statuses.insert(o["status"].get<std::string>());
  EXPECT_EQ(statuses, (std::set<std::string>{"PENDING", "APPROVED", "DISPATCHED", "DELIVERED", "REJECTED"}));
  json factories = pharmacy.data("/admin/pharmacy/factories");
  ASSERT_EQ(factories.size(), 1u);
  EXPECT_EQ(factories[0]["factory"]["name"], "Northwind Factory");
  // The Saudi factory prices in riyals, and so does every order of it, on either side; the pharmacy's
  // own currency is the rupee.
  EXPECT_EQ(factories[0]["factory"]["currency"], "SAR");
  EXPECT_EQ(pharmacy.data("/admin/settings")["currency"], "PKR");
  // Both sides run the same checks; comparing the address picks the route that belongs to the
  // side.
  for (const auto& side : {&factory, &pharmacy}) {
    json orders = side->data(side == &factory ? "/admin/factory/orders" : "/admin/pharmacy/orders");
    // Without this, an empty list would skip the loop below and pass without checking any
    // currency.
    ASSERT_FALSE(orders.empty());
    for (const auto& o : orders) EXPECT_EQ(o["currency"], "SAR") << o.dump();
  }
  json waiting = pharmacy.data("/admin/connections/pending");
  ASSERT_EQ(waiting.size(), 1u);
  // This request came from a factory, so the demo also shows the pharmacy as the side that has to
  // answer.
  EXPECT_EQ(waiting[0]["partner"]["role"], "factory");
  SignedIn newcomer{srv, srv.login("meridian@demo.tolvaro.test")};
  EXPECT_EQ(newcomer.data("/admin/connections")["asFactory"][0]["status"], "PENDING");
}

}  // namespace tolvaro::test
