// Arcade sessions on the server's clock: the charge of the time played, catalogue items priced from their
// records and custom items as sent, the close, and the checkout that records one sales order (the invoices
// list, the sales report, stock and the customer's figures, once per key); walk-ins and free play; the
// refusals that leave everything as it was; a session that outlives a restart; the demo arcade.
#include <algorithm>
#include <latch>
#include <map>
#include <set>
#include <thread>

#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The trailing slash lets a session id, or the word start, be appended directly. The list of
// sessions is read without the slash, so that path is spelled out where it is needed.
const std::string kBase = kApi + "/admin/arcade/sessions/";
const std::string kOwnerEmail = "play@demo.tolvaro.test";
const std::string kAttendantEmail = "attendant@demo.tolvaro.test";
// The test clock is moved in milliseconds, so 30 * kMinute is half an hour.
constexpr int64_t kMinute = 60'000;

// The arcade's owner and attendant with a station, a type per method, a cola (10 % on top of 120), an
// energy drink (10 % inside 110) and a regular customer of their own.
struct Arcade {
  // Held by reference, so the server has to be declared before the Arcade and outlive it.
  TestServer& srv;
  // These are the sign-in tokens of the two users, not their names or ids.
  std::string owner, attendant;
  std::string station, standard, perMinute, perGame, customer, cola, energy;

  // Signs both users in, then creates the records over the API. The attendant makes the stations,
  // session types and customer, the owner the tax and products. The prices and rates set here are
  // what the expected amounts in the tests are worked out from, so changing one shifts many of
  // them.
  explicit Arcade(TestServer& s) : srv(s), owner(s.login(kOwnerEmail)), attendant(s.login(kAttendantEmail)) {
    SignedIn a{srv, attendant}, o{srv, owner};
    station = a.create("/admin/arcade/stations", {{"name", "Test Console"}, {"tableNumber", 9}});
    standard = a.create("/admin/arcade/session-types", {{"name", "Standard Play"}, {"billingMethod", "per_hour"}, {"rate", 400}});
    // The rate goes in as text on purpose. Two started minutes are later expected to cost 25,
    // which holds only if "12.50" is taken as a number.
    perMinute = a.create("/admin/arcade/session-types", {{"name", "Sim"}, {"billingMethod", "per_minute"}, {"rate", "12.50"}});
    perGame = a.create("/admin/arcade/session-types", {{"name", "Match"}, {"billingMethod", "per_game"}, {"rate", 150}});
    customer = a.create("/admin/customers", {{"name", "Gina Gamer"}, {"phone", "+12025550911"}});
    const std::string tax = o.create("/admin/taxes", {{"name", "Ten"}, {"percentage", 10}, {"isActive", true}});
    // With the tax on top, one cola adds 120 to the items and 12 to the tax. The cost of 60 feeds
    // the cost-of-goods check, and the stock of 20 is the base of every stock figure below.
    cola = o.create("/admin/products", {{"name", "Arcade Cola"}, {"price", 120}, {"cost", 60}, {"stock", 20}, {"taxId", tax},
                                        {"isTaxExcluded", true}});
    // Here the 10 % is already in the price: 110 / 1.1 leaves 100 net and 10 tax, and the buyer
    // still pays 110.
    energy = o.create("/admin/products", {{"name", "Volt Drink"}, {"price", 110}, {"stock", 20}, {"taxId", tax},
                                          {"isTaxExcluded", false}});
  }

  // Takes the body by value because it fills in the default station. Calling with {} passes a null
  // json: contains() is then false, and the assignment turns it into an object. A test that needs
  // the station left out must post to the path itself, as the refusal table does.
  Resp start(json body) {
    if (!body.contains("tableId")) body["tableId"] = station;
    return srv.post(kApi + "/admin/arcade/sessions/start", body, attendant);
  }
  // For sessions that must start. It uses EXPECT because gtest's ASSERT macros return without a
  // value and so cannot stand in a function that returns a string.
  std::string started(json body) {
    Resp r = start(std::move(body));
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  Resp add(const std::string& id, json item) { return srv.post(kBase + id + "/items", item, attendant); }
  Resp close(const std::string& id) { return srv.post(kBase + id + "/close", json::object(), attendant); }
  // Without a key no Idempotency-Key header is sent at all, which is a different case from an
  // empty key: an unkeyed call is judged by the state of the session alone.
  Resp pay(const std::string& id, const std::string& method, const std::optional<std::string>& key = {}) {
    httplib::Headers h;
    if (key) h.emplace("Idempotency-Key", *key);
    return srv.send("POST", kBase + id + "/checkout", json{{"paymentMethod", method}}.dump(), attendant, h);
  }
  // Works on a running session too, in which case the answer carries the charge up to the clock's
  // present moment.
  json session(const std::string& id) {
    Resp r = srv.get(kBase + id, attendant);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
  // An empty id stands for the station made in the constructor.
  std::string stationStatus(const std::string& id = {}) {
    return srv.get(kApi + "/admin/arcade/stations/" + (id.empty() ? station : id), attendant).body["data"].value("status", "");
  }
  double stock(const std::string& product) { return SignedIn{srv, owner}.product(product)["stock"].get<double>(); }
  // Returns the whole body and not just its data, since the total sits beside the rows.
  json sales() { return srv.get(kApi + "/admin/orders/unified?type=sales", owner).body; }
};

// Follows one session from start to deletion. The bill is 90 minutes at 400 an hour = 600, two
// colas = 240 plus 24 tax, and a headset at 150: 600 + 390 + 24 = 1014. That sum must then appear
// unchanged on the session, the order, the invoice list, the reports, the customer and the
// dashboard.
TEST(ArcadeSessions, CheckoutRecordsOneSaleOfTheSessionOnce) {
  TestServer srv;
  Arcade arc(srv);
  // The clock moves only when the test advances it, so the start time can be compared exactly, to
  // the millisecond.
  const int64_t startedAt = srv.clock.nowMs();
  Resp begun = arc.start({{"player1Id", arc.customer}, {"customerName", "Typed Over"}, {"sessionTypeId", arc.standard},
                          {"notes", "  birthday  "}});
  ASSERT_EQ(begun.status, 201) << begun.raw;
  EXPECT_EQ(begun.body["serverTime"], startedAt);
  const std::string id = begun.body["data"]["id"];
  json s = begun.body["data"];
  EXPECT_EQ(s["status"], "Active");
  EXPECT_EQ(s["startTime"], isoTime(startedAt));
  EXPECT_EQ(s["player1Id"], arc.customer);
  EXPECT_EQ(s["customerName"], "Gina Gamer");  // the stored name, not the posted one
  EXPECT_EQ(s["notes"], "birthday");
  EXPECT_EQ(arc.stationStatus(), "Occupied");

  // Catalogue items are priced and named from the product; custom items stand as sent.
  Resp colas = arc.add(id, {{"productId", arc.cola}, {"productName", "Made Up"}, {"unitPrice", 1}, {"quantity", 2}});
  ASSERT_EQ(colas.status, 201) << colas.raw;
  ASSERT_EQ(arc.add(id, {{"productName", "  Headset rental "}, {"unitPrice", 150}, {"quantity", 1}}).status, 201);
  Resp extra = arc.add(id, {{"productId", arc.cola}, {"quantity", 3}});
  ASSERT_EQ(extra.status, 201) << extra.raw;
  // Stock leaves the shelf when an item is added, not at the checkout: 20 - 2 - 3 = 15.
  EXPECT_EQ(arc.stock(arc.cola), 15);
  // A second add of the same product makes an item of its own, at the back of the list. Removing
  // it returns its 3 to the shelf and leaves the first 2 alone, hence 18.
  const std::string extraId = extra.body["data"]["items"].back()["id"];
  ASSERT_EQ(srv.del(kBase + id + "/items/" + extraId, arc.attendant).status, 200);
  EXPECT_EQ(arc.stock(arc.cola), 18);

  srv.clock.advance(30 * kMinute);
  s = arc.session(id);
  // 400 an hour for 30 minutes is 200. The duration stays null until the close, so a reader must
  // not take it as the basis of this running charge.
  EXPECT_EQ(s["sessionCharge"], 200);  // the charge so far
  EXPECT_TRUE(s["durationMinutes"].is_null());
  // The 390 is 2 x 120 for the colas plus 150 for the headset, and the 24 is 10 % of the 240.
  EXPECT_EQ(s["totalAmount"], 200 + 390 + 24);

  srv.clock.advance(60 * kMinute);
  Resp closed = arc.close(id);
  ASSERT_EQ(closed.status, 200) << closed.raw;
  s = closed.body["data"];
  ASSERT_EQ(s["items"].size(), 2u);
  EXPECT_EQ(s["items"][0]["productName"], "Arcade Cola");
  EXPECT_EQ(s["items"][0]["unitPrice"], 120);
  EXPECT_EQ(s["items"][0]["totalPrice"], 240);
  EXPECT_EQ(s["items"][0]["taxAmount"], 24);
  EXPECT_EQ(s["items"][1]["productName"], "Headset rental");
  // A custom item has no product to take a tax from, so its productId is null and its tax 0.
  EXPECT_TRUE(s["items"][1]["productId"].is_null());
  EXPECT_EQ(s["items"][1]["taxAmount"], 0);
  EXPECT_EQ(s["durationMinutes"], 90);
  EXPECT_EQ(s["endTime"], isoTime(srv.clock.nowMs()));
  EXPECT_EQ(s["sessionCharge"], 600);
  EXPECT_EQ(s["itemsTotal"], 390);
  EXPECT_EQ(s["taxAmount"], 24);
  EXPECT_EQ(s["totalAmount"], 1014);
  EXPECT_EQ(s["status"], "Completed");
  // The close frees the station, before any payment, so the next players need not wait for the
  // bill to be settled.
  EXPECT_EQ(arc.stationStatus(), "Available");

  // The same click from several tills at once, then once more: one order, the same answer.
  constexpr int kParallel = 4;
  std::vector<Resp> answers(kParallel);
  // The latch holds each thread until all four have arrived, so that the checkouts overlap instead
  // of running one after the other.
  std::latch go(kParallel);
  std::vector<std::thread> tills;
  for (int i = 0; i < kParallel; ++i) {
    tills.emplace_back([&, i] {
      go.arrive_and_wait();
      // Each thread writes its own slot of a vector sized beforehand, so no lock is needed, and
      // the answers are read only after the joins.
      answers[i] = arc.pay(id, "Card", "arcade-key-1");
    });
  }
  for (auto& t : tills) t.join();
  for (const auto& a : answers) {
    EXPECT_EQ(a.status, 200) << a.raw;
    // The raw text is compared, so a replay has to repeat the first answer to the byte, order
    // number included.
    EXPECT_EQ(a.raw, answers[0].raw);
  }
  Resp again = arc.pay(id, "Card", "arcade-key-1");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.raw, answers[0].raw);
  // With no key there is nothing to match with the earlier checkout, so the paid state decides and
  // the call is refused.
  Resp unkeyed = arc.pay(id, "Card");
  EXPECT_EQ(unkeyed.status, 409);
  EXPECT_EQ(unkeyed.body["message"], "This session has already been paid");

  const json paid = answers[0].body["data"];
  const json order = paid["order"];
  const std::string number = paid["orderNumber"];
  // rfind with position 0 looks at the start of the string alone, which makes this a prefix test.
  EXPECT_EQ(number.rfind("ORD-", 0), 0u) << number;
  EXPECT_EQ(order["orderNumber"], number);
  EXPECT_EQ(order["totalAmount"], paid["session"]["totalAmount"]);
  EXPECT_EQ(order["totalAmount"], 1014);
  // The subtotal is taken before tax: the 600 of play and the 390 of items.
  EXPECT_EQ(order["subtotal"], 990);
  EXPECT_EQ(order["taxAmount"], 24);
  EXPECT_EQ(order["paymentMethod"], "Card");
  EXPECT_EQ(order["status"], "Completed");
  EXPECT_EQ(order["customerId"], arc.customer);
  EXPECT_EQ(order["arcadeSessionId"], id);
  // The charge comes first, then the items in the order they were added; the removed colas leave
  // no line.
  ASSERT_EQ(order["lines"].size(), 3u);
  EXPECT_EQ(order["lines"][0]["product"]["name"], "Session Charge (90.00 min)");
  // The line has no productId key at all, unlike a custom item on the session, which carries the
  // key with a null.
  EXPECT_FALSE(order["lines"][0].contains("productId"));
  EXPECT_EQ(order["lines"][0]["lineTotal"], 600);
  EXPECT_EQ(order["lines"][1]["productId"], arc.cola);
  EXPECT_EQ(order["lines"][1]["quantity"], 2);
  EXPECT_EQ(order["lines"][1]["unitPrice"], 120);
  // The product's cost is carried on the line. Two colas at 60 give the cost of goods of 120
  // expected from the finance report below.
  EXPECT_EQ(order["lines"][1]["unitCost"], 60);
  EXPECT_EQ(order["lines"][1]["tax"]["type"], "excluded");
  EXPECT_EQ(order["lines"][1]["tax"]["amount"], 24);
  EXPECT_EQ(order["lines"][2]["product"]["name"], "Headset rental");
  EXPECT_TRUE(order["lines"][2]["tax"].is_null());
  EXPECT_EQ(paid["session"]["status"], "Paid");
  EXPECT_EQ(paid["session"]["paymentMethod"], "Card");
  EXPECT_EQ(paid["session"]["orderNumber"], number);
  EXPECT_EQ(paid["session"]["paidAt"], isoTime(srv.clock.nowMs()));

  // One sale everywhere a sale is read; the stock was taken once, when the colas were added.
  const json list = arc.sales();
  // Four parallel checkouts, one repeat and one refusal have together left a single invoice.
  EXPECT_EQ(list["total"], 1);
  EXPECT_EQ(list["data"][0]["invoiceNumber"], number);
  EXPECT_EQ(list["data"][0]["totalAmount"], 1014);
  const json report = srv.get(kApi + "/admin/reports/sales?period=7d", arc.owner).body["data"];
  EXPECT_EQ(report["totalInvoices"], 1);
  EXPECT_DOUBLE_EQ(report["grossRevenue"].get<double>(), 1014);
  EXPECT_EQ(arc.stock(arc.cola), 18);
  const json buyer = SignedIn{srv, arc.owner}.customer(arc.customer);
  EXPECT_EQ(buyer["totalOrders"], 1);
  EXPECT_DOUBLE_EQ(buyer["totalSpent"].get<double>(), 1014);
  const json dash = srv.get(kApi + "/admin/arcade/dashboard", arc.attendant).body["data"];
  EXPECT_DOUBLE_EQ(dash["stats"]["todayRevenue"].get<double>(), 1014);
  // The session charge and the custom item are sold but rank as no product; their cost-free lines still
  // count in the finance figures.
  const json summary = srv.get(kApi + "/admin/reports/summary?period=7d", arc.owner).body["data"];
  ASSERT_EQ(summary["topProducts"].size(), 1u) << summary.dump();
  EXPECT_EQ(summary["topProducts"][0]["id"], arc.cola);
  const json finance = srv.get(kApi + "/admin/reports/finance?period=7d", arc.owner).body["data"];
  ASSERT_EQ(finance["topProductsByProfit"].size(), 1u) << finance.dump();
  EXPECT_EQ(finance["topProductsByProfit"][0]["id"], arc.cola);
  // Only the two colas have a cost; the charge and the headset add 0 to it.
  EXPECT_DOUBLE_EQ(finance["totalCOGS"].get<double>(), 120);

  // A paid session keeps its customer; deleting it leaves its sale under the invoices.
  Resp change = srv.patch(kBase + id + "/customer", {{"customerId", nullptr}}, arc.attendant);
  EXPECT_EQ(change.status, 409);
  // Deleting works here because the bill is paid; an ended session that still owes money is
  // refused, as a later test shows.
  ASSERT_EQ(srv.del(kBase + id, arc.attendant).status, 200);
  EXPECT_EQ(arc.sales()["total"], 1);
}

// Takes one walk-in through a customer change to a paid order, then an idle session, then one
// session per billing method. They share one station, so each has to be closed before the next can
// start.
TEST(ArcadeSessions, WalkInsFreePlayChargesPerMethodAndTheCustomerChange) {
  TestServer srv;
  Arcade arc(srv);
  // A typed walk-in name without a customer.
  const std::string walkIn = arc.started({{"player1Id", nullptr}, {"customerName", "  Walk-in Wanda "}});
  json s = arc.session(walkIn);
  EXPECT_TRUE(s["player1Id"].is_null());
  // With no customer given, the typed name is kept, trimmed of its outer spaces.
  EXPECT_EQ(s["customerName"], "Walk-in Wanda");
  EXPECT_TRUE(s["sessionTypeId"].is_null());
  // The customer picked later, then cleared; both moves reach the name.
  Resp picked = srv.patch(kBase + walkIn + "/customer", {{"customerId", arc.customer}}, arc.attendant);
  ASSERT_EQ(picked.status, 200) << picked.raw;
  EXPECT_EQ(picked.body["data"]["player1Id"], arc.customer);
  EXPECT_EQ(picked.body["data"]["customerName"], "Gina Gamer");
  Resp cleared = srv.patch(kBase + walkIn + "/customer", {{"customerId", nullptr}}, arc.attendant);
  ASSERT_EQ(cleared.status, 200) << cleared.raw;
  EXPECT_TRUE(cleared.body["data"]["player1Id"].is_null());
  // Clearing the customer clears the name as well; the name typed at the start does not come back.
  EXPECT_TRUE(cleared.body["data"]["customerName"].is_null());

  // Free play with an item: no charge line, only the item; its tax inside the price is kept inside.
  ASSERT_EQ(arc.add(walkIn, {{"productId", arc.energy}, {"quantity", 1}}).status, 201);
  // The 95 minutes show that time alone costs nothing when the session has no type.
  srv.clock.advance(95 * kMinute);
  Resp closed = arc.close(walkIn);
  ASSERT_EQ(closed.status, 200) << closed.raw;
  EXPECT_EQ(closed.body["data"]["sessionCharge"], 0);
  // The items total is net of the included tax, so 100 + 10 = 110. The order line further down
  // shows the full 110 instead, and the two are not interchangeable.
  EXPECT_EQ(closed.body["data"]["itemsTotal"], 100);
  EXPECT_EQ(closed.body["data"]["taxAmount"], 10);
  EXPECT_EQ(closed.body["data"]["totalAmount"], 110);
  Resp paid = arc.pay(walkIn, "Bank Transfer");
  ASSERT_EQ(paid.status, 200) << paid.raw;
  const json order = paid.body["data"]["order"];
  ASSERT_EQ(order["lines"].size(), 1u);
  EXPECT_EQ(order["lines"][0]["product"]["name"], "Volt Drink");
  EXPECT_EQ(order["lines"][0]["lineTotal"], 110);
  EXPECT_EQ(order["lines"][0]["tax"]["type"], "included");
  EXPECT_EQ(order["totalAmount"], 110);
  // A sale to nobody in particular leaves the key out and does not store a null.
  EXPECT_FALSE(order.contains("customerId"));

  // Free play with nothing to collect is settled at the close, without a sale.
  const std::string idle = arc.started({});
  srv.clock.advance(10 * kMinute);
  Resp idleClosed = arc.close(idle);
  ASSERT_EQ(idleClosed.status, 200) << idleClosed.raw;
  // A total of 0 skips the Completed state and goes straight to Paid, with no order number. The
  // sales total stays at 1, which is the walk-in's order.
  EXPECT_EQ(idleClosed.body["data"]["status"], "Paid");
  EXPECT_TRUE(idleClosed.body["data"]["orderNumber"].is_null());
  EXPECT_EQ(arc.sales()["total"], 1);

  // The charge of each method after 61 seconds: every started minute counts; per game is flat.
  struct Case {
    std::string type;
    double charge;
  };
  // 61 seconds count as 2 minutes: 400 x 2 / 60 = 13.33 after rounding to cents, 12.50 x 2 = 25,
  // and the game stays 150 whatever the time.
  for (const auto& c : {Case{arc.standard, 13.33}, Case{arc.perMinute, 25}, Case{arc.perGame, 150}}) {
    const std::string id = arc.started({{"sessionTypeId", c.type}});
    srv.clock.advance(61'000);
    Resp r = arc.close(id);
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body["data"]["durationMinutes"], 2);
    EXPECT_DOUBLE_EQ(r.body["data"]["sessionCharge"].get<double>(), c.charge);
    EXPECT_EQ(r.body["data"]["status"], "Completed");
  }
}

// Sets up a session in each state (running, ended but unpaid, paid) and records out of reach,
// sends a table of bad requests, and then compares the whole visible state with what it was
// before.
TEST(ArcadeSessions, RefusalsChangeNothing) {
  TestServer srv;
  Arcade arc(srv);
  SignedIn a{srv, arc.attendant};
  const std::string broken = a.create("/admin/arcade/stations", {{"name", "Broken Pod"}, {"status", "Maintenance"}});
  const std::string inactive = a.create("/admin/arcade/session-types",
                                        {{"name", "Retired"}, {"billingMethod", "per_game"}, {"rate", 5}, {"isActive", false}});
  const std::string spare = a.create("/admin/arcade/stations", {{"name", "Spare"}});
  Resp branches = srv.get(kApi + "/admin/branches", arc.owner);
  const std::string second = branches.body["data"]["branches"][0]["id"];
  // The branch header puts this station in the second branch, while the attendant's calls, which
  // send no such header, must not find it.
  Resp elsewhere = srv.post(kApi + "/admin/arcade/stations", {{"name", "Branch Pod"}}, arc.owner, {{"X-Branch-Id", second}});
  ASSERT_EQ(elsewhere.status, 201) << elsewhere.raw;
  const std::string otherBranchStation = elsewhere.body["data"]["id"];
  const std::string otherShop = srv.registerBusiness("Other Shop", "other@example.com");
  const std::string stranger = SignedIn{srv, otherShop}.create("/admin/customers", {{"name", "Stranger"}});
  const std::string foreignProduct = SignedIn{srv, otherShop}.create("/admin/products", {{"name", "Foreign"}, {"price", 5}});

  // Holds the main station for the rest of the test, which is what makes the "station taken" case
  // fail.
  const std::string active = arc.started({{"sessionTypeId", arc.standard}});
  ASSERT_EQ(arc.add(active, {{"productId", arc.cola}, {"quantity", 1}}).status, 201);
  // Ended but not paid, with one cola on it. The function called on the spot lets the id be const
  // although it takes several calls to get.
  const std::string done = [&] {
    Resp r = arc.start({{"tableId", spare}, {"sessionTypeId", arc.perGame}});
    EXPECT_EQ(r.status, 201) << r.raw;
    std::string id = r.body["data"]["id"];
    EXPECT_EQ(arc.add(id, {{"productId", arc.cola}, {"quantity", 1}}).status, 201);
    EXPECT_EQ(arc.close(id).status, 200);
    return id;
  }();
  // A real item id is needed, so that the removal is refused for the ended session and not for an
  // unknown item.
  const std::string doneItem = arc.session(done)["items"][0]["id"];
  // Uses the spare station again, which works because the close of the previous session freed it.
  // It is free once more when the table runs, so the start cases that name it fail for their type
  // or customer alone.
  const std::string paid = [&] {
    Resp r = arc.start({{"tableId", spare}, {"sessionTypeId", arc.perGame}});
    EXPECT_EQ(r.status, 201) << r.raw;
    std::string id = r.body["data"]["id"];
    EXPECT_EQ(arc.close(id).status, 200);
    EXPECT_EQ(arc.pay(id, "Cash").status, 200);
    return id;
  }();

  struct Case {
    const char* what;
    std::string method, path;
    // A null body means that nothing is sent, as in the DELETE cases; an empty object is sent as
    // such.
    json body;
    int status;
    std::string message;
  };
  const std::string start = kBase + "start";
  // The rows run in order on one server, and each should have a single fault. A row that was
  // wrongly accepted could change what the rows after it meet.
  const std::vector<Case> cases = {
      {"no station", "POST", start, json::object(), 422, "Station is required"},
      {"station taken", "POST", start, {{"tableId", arc.station}}, 409, "Test Console is not available"},
      {"station in maintenance", "POST", start, {{"tableId", broken}}, 409, "Broken Pod is not available"},
      {"another branch's station", "POST", start, {{"tableId", otherBranchStation}}, 404, "Station not found"},
      {"inactive type", "POST", start, {{"tableId", spare}, {"sessionTypeId", inactive}}, 422,
       "Session type Retired is not active"},
      {"unknown type", "POST", start, {{"tableId", spare}, {"sessionTypeId", "nope"}}, 404, "Session type not found"},
      {"another business's customer", "POST", start, {{"tableId", spare}, {"player1Id", stranger}}, 404,
       "Customer not found"},
      {"quantity 0", "POST", kBase + active + "/items", {{"productId", arc.cola}, {"quantity", 0}}, 422,
       "Quantity must be a whole number of 1 or more"},
      {"quantity 1.5", "POST", kBase + active + "/items", {{"productName", "Tokens"}, {"unitPrice", 1}, {"quantity", 1.5}},
       422, "Quantity must be a whole number of 1 or more"},
      {"quantity as text", "POST", kBase + active + "/items", {{"productId", arc.cola}, {"quantity", "2"}}, 422,
       "Quantity must be a whole number of 1 or more"},
      {"custom item without a name", "POST", kBase + active + "/items", {{"productName", "  "}, {"unitPrice", 5}}, 422,
       "Item name is required"},
      {"custom item at a negative price", "POST", kBase + active + "/items", {{"productName", "Tokens"}, {"unitPrice", -1}},
       422, "Price must not be negative"},
      {"custom item priced in words", "POST", kBase + active + "/items", {{"productName", "Tokens"}, {"unitPrice", "ten"}},
       422, "Price must be a number"},
      {"custom item without a price", "POST", kBase + active + "/items", {{"productName", "Tokens"}}, 422,
       "Price must be a number"},
      {"another business's product", "POST", kBase + active + "/items", {{"productId", foreignProduct}}, 404,
       "Product not found"},
      {"unknown session", "POST", kBase + "nope/items", {{"productId", arc.cola}}, 404, "Session not found"},
      {"item on an ended session", "POST", kBase + done + "/items", {{"productId", arc.cola}}, 409,
       "This session is no longer active"},
      {"removal on an ended session", "DELETE", kBase + done + "/items/" + doneItem, nullptr, 409,
       "This session is no longer active"},
      {"unknown item", "DELETE", kBase + active + "/items/nope", nullptr, 404, "Item not found"},
      {"close twice", "POST", kBase + done + "/close", json::object(), 409, "This session is no longer active"},
      {"unknown payment method", "POST", kBase + done + "/checkout", {{"paymentMethod", "JazzCash"}}, 422,
       "Payment method must be Cash, Card or Bank Transfer"},
      {"checkout of a running session", "POST", kBase + active + "/checkout", {{"paymentMethod", "Cash"}}, 409,
       "End the session before collecting payment"},
      {"checkout of a paid session", "POST", kBase + paid + "/checkout", {{"paymentMethod", "Cash"}}, 409,
       "This session has already been paid"},
      {"customer of a paid session", "PATCH", kBase + paid + "/customer", {{"customerId", arc.customer}}, 409,
       "The customer of a paid session cannot be changed"},
      {"another business's customer later", "PATCH", kBase + active + "/customer", {{"customerId", stranger}}, 404,
       "Customer not found"},
      {"customer change without customerId", "PATCH", kBase + active + "/customer", json::object(), 422,
       "customerId is required (null removes the customer)"},
  };
  // The result is an array read by position below: 0 sessions, 1 stations, 2 cola stock, 3 sales.
  // The clock stands still in this test, so the charge of the running session cannot make two
  // snapshots differ.
  auto snapshot = [&] {
    return json{srv.get(kApi + "/admin/arcade/sessions", arc.attendant).body["data"],
                srv.get(kApi + "/admin/arcade/stations", arc.attendant).body["data"], arc.stock(arc.cola), arc.sales()};
  };
  const json before = snapshot();
  for (const auto& c : cases) {
    Resp r = srv.send(c.method, c.path, c.body.is_null() ? std::string() : c.body.dump(), arc.attendant);
    // EXPECT lets the remaining rows run after a failure, and the label in the message tells which
    // one it was.
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.what;
  }
  EXPECT_EQ(snapshot(), before);

  // A key used for one checkout cannot carry another.
  ASSERT_EQ(arc.pay(done, "Cash", "reused-key").status, 200);
  const json afterPay = snapshot();
  // Same key, other payment method: the answer is 422, neither a replay of the first answer nor
  // the 409 that a paid session gives without a key.
  Resp reused = arc.pay(done, "Card", "reused-key");
  EXPECT_EQ(reused.status, 422) << reused.raw;
  EXPECT_EQ(snapshot(), afterPay);
  EXPECT_EQ(afterPay[3]["total"], before[3]["total"].get<int>() + 1);
  EXPECT_EQ(afterPay[2], before[2]);  // paying took no stock

  // Another business and another branch see none of it.
  EXPECT_EQ(srv.get(kBase + active, otherShop).status, 404);
  EXPECT_EQ(srv.get(kBase + active, arc.owner, {{"X-Branch-Id", second}}).status, 404);
}

// A session with money or stock on it cannot vanish: a running one gives its catalogue items back to the
// shelf, an ended unpaid one is refused with what is owed, a paid one goes and its sale stays.
TEST(ArcadeSessions, DeletingNeverDropsABillOrTheStockOnIt) {
  TestServer srv;
  Arcade arc(srv);
  const std::string running = arc.started({{"sessionTypeId", arc.perGame}});
  ASSERT_EQ(arc.add(running, {{"productId", arc.cola}, {"quantity", 3}}).status, 201);
  ASSERT_EQ(arc.add(running, {{"productName", "Headset rental"}, {"unitPrice", 50}}).status, 201);
  // 20 - 3 = 17; the headset is no product and touches no stock.
  ASSERT_EQ(arc.stock(arc.cola), 17);
  ASSERT_EQ(srv.del(kBase + running, arc.attendant).status, 200);
  EXPECT_EQ(arc.stock(arc.cola), 20);
  EXPECT_EQ(arc.stationStatus(), "Available");

  // The game 150 and a cola 120 + 12 tax.
  const std::string billed = arc.started({{"sessionTypeId", arc.perGame}});
  ASSERT_EQ(arc.add(billed, {{"productId", arc.cola}, {"quantity", 1}}).status, 201);
  ASSERT_EQ(arc.close(billed).status, 200);
  // Counted before the refused deletion and the payment, so the check at the end proves that
  // exactly one sale was added and then kept.
  const int64_t salesBefore = arc.sales()["total"];
  Resp refused = srv.del(kBase + billed, arc.attendant);
  EXPECT_EQ(refused.status, 409) << refused.raw;
  EXPECT_EQ(refused.body.value("message", ""),
            "This session has an unpaid bill of Rs. 282.00: collect the payment before deleting it");
  // The refusal leaves the session payable and the cola off the shelf, so the payment that follows
  // can still go through.
  EXPECT_EQ(arc.session(billed)["status"], "Completed");
  EXPECT_EQ(arc.stock(arc.cola), 19);

  Resp paid = arc.pay(billed, "Cash");
  ASSERT_EQ(paid.status, 200) << paid.raw;
  ASSERT_EQ(srv.del(kBase + billed, arc.attendant).status, 200);
  EXPECT_EQ(srv.get(kBase + billed, arc.attendant).status, 404);
  EXPECT_EQ(arc.sales()["total"], salesBefore + 1);  // the sale stays under the invoices
  // Unlike the running session, a paid one gives nothing back when deleted, because its cola was
  // sold: 19 and not 20.
  EXPECT_EQ(arc.stock(arc.cola), 19);
}

TEST(ArcadeSessions, ASessionOutlivesAServerRestart) {
  // The process id in the name keeps test runs going on at the same time from sharing a database
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("tolvaro-arcade-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(path);
  // Both servers get their settings from this one function, so that the second opens the file the
  // first has written.
  auto onFile = [&](Settings& s) { s.dbPath = path.string(); };
  std::string id, startTime;
  {
    // The first server lives only in this inner block, so it is gone before the second one opens
    // the database.
    TestServer first(onFile);
    Arcade arc(first);
    id = arc.started({{"sessionTypeId", arc.perMinute}, {"customerName", "Night Owl"}});
    ASSERT_EQ(arc.add(id, {{"productName", "Tokens"}, {"unitPrice", 20}, {"quantity", 3}}).status, 201);
    startTime = arc.session(id)["startTime"];
    // These 30 minutes are not carried over to the second server, which is why 40 minutes are
    // billed below and not 70.
    first.clock.advance(30 * kMinute);
  }
  TestServer second(onFile);  // its clock starts where the first one's did
  // Signs in on the new server without building another Arcade, so the session found there can
  // only have come from the file.
  const std::string attendant = second.login(kAttendantEmail);
  second.clock.advance(40 * kMinute);
  Resp r = second.get(kBase + id, attendant);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["status"], "Active");
  EXPECT_EQ(r.body["data"]["startTime"], startTime);
  EXPECT_EQ(r.body["data"]["customerName"], "Night Owl");
  EXPECT_EQ(r.body["data"]["items"].size(), 1u);
  Resp closed = second.post(kBase + id + "/close", json::object(), attendant);
  ASSERT_EQ(closed.status, 200) << closed.raw;
  EXPECT_EQ(closed.body["data"]["durationMinutes"], 40);
  // 40 minutes at 12.50 make 500, and three tokens at 20 bring the total to 560.
  EXPECT_EQ(closed.body["data"]["sessionCharge"], 500);
  EXPECT_EQ(closed.body["data"]["totalAmount"], 560);
  // SQLite in WAL mode may leave -wal and -shm files beside the database. Removing a file that is
  // not there is no error, so the list may name all three.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

// Checks the seeded demo arcade as a whole: its stations, session types and sessions, and that the
// invoices agree with the paid sessions in number and in amount.
TEST(ArcadeSessions, DemoArcadeIsSeededThroughTheCheckout) {
  TestServer srv([](Settings& s) { s.seedPastSales = true; });
  const std::string attendant = srv.login(kAttendantEmail);
  const std::string owner = srv.login(kOwnerEmail);
  json stations = srv.get(kApi + "/admin/arcade/stations", attendant).body["data"];
  ASSERT_EQ(stations.size(), 5u);
  EXPECT_EQ(std::count_if(stations.begin(), stations.end(), [](const json& t) { return t["status"] == "Maintenance"; }), 1);
  EXPECT_EQ(std::count_if(stations.begin(), stations.end(), [](const json& t) { return t["status"] == "Occupied"; }), 1);
  json types = srv.get(kApi + "/admin/arcade/session-types", attendant).body["data"];
  std::set<std::string> methods;
  for (const auto& t : types) methods.insert(t["billingMethod"].get<std::string>());
  // The set drops repeats, so this asks that each billing method occurs, however many types there
  // are.
  EXPECT_EQ(methods, (std::set<std::string>{"per_hour", "per_minute", "per_game"}));
  EXPECT_EQ(std::count_if(types.begin(), types.end(), [](const json& t) { return !t["isActive"].get<bool>(); }), 1);

  json sessions = srv.get(kApi + "/admin/arcade/sessions", attendant).body["data"];
  std::map<std::string, int> byStatus;
  int freePlay = 0;
  double paidTotal = 0;
  for (const auto& s : sessions) {
    // A status seen for the first time starts from 0 in the map, so no state has to be listed
    // beforehand.
    ++byStatus[s["status"].get<std::string>()];
    if (s["status"] == "Paid") {
      EXPECT_EQ(s["orderNumber"].get<std::string>().rfind("ORD-", 0), 0u) << s;
      paidTotal += s["totalAmount"].get<double>();
      // A session without a type is free play; being Paid with an order number, it must have sold
      // items.
      freePlay += s["sessionTypeId"].is_null() ? 1 : 0;
    }
    if (s["status"] == "Completed") {
      EXPECT_NE(s.dump().find("Headset rental"), std::string::npos);
    }
  }
  EXPECT_EQ(byStatus["Active"], 1);
  EXPECT_EQ(byStatus["Completed"], 1);
  EXPECT_EQ(byStatus["Paid"], 7);
  EXPECT_GE(freePlay, 1);
  // Each paid session is one sale of the same amount.
  const json list = srv.get(kApi + "/admin/orders/unified?type=sales&limit=50", owner).body;
  EXPECT_EQ(list["total"], 7);
  double listed = 0;
  for (const auto& row : list["data"]) listed += row["totalAmount"].get<double>();
  // Sums of doubles added in different orders can differ in the last digits, hence the small
  // tolerance.
  EXPECT_NEAR(listed, paidTotal, 0.001);
  // Paid on earlier days: today has taken nothing yet.
  const json dash = srv.get(kApi + "/admin/arcade/dashboard", attendant).body["data"];
  EXPECT_EQ(dash["stats"]["activeSessions"], 1);
  // Of the 5 stations one is occupied and one in maintenance, which leaves 3.
  EXPECT_EQ(dash["stats"]["availableTables"], 3);
  EXPECT_EQ(dash["stats"]["occupiedTables"], 1);
  EXPECT_EQ(dash["stats"]["todayRevenue"], 0);
  // Only the arcade has arcade records.
  EXPECT_TRUE(srv.get(kApi + "/admin/arcade/stations", srv.login("club@demo.tolvaro.test")).body["data"].empty());
}

}  // namespace

}  // namespace tolvaro::test
