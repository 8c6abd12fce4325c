// The restaurant's tables, menu, kitchen orders and dashboard: orders priced from the branch's menu, the
// status moves, today's figures in the business's time zone, the refusals that store nothing, and the
// module check that keeps every other business type out.
#include <set>

#include "standins/rates.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Every restaurant route in these tests hangs off this prefix. Bistro's post and get add it
// themselves and take paths such as /menu, while direct calls to srv must write it out.
const std::string kBase = "/api/v1/admin/restaurant";
// One minute in milliseconds, the unit the test clock is advanced in: 20 * kMinute is 1,200,000.
constexpr int64_t kMinute = 60'000;

// A restaurant of its own, signed up through the API (no demo records in its branch).
struct Bistro {
  // Held by reference, so a test must declare its server before its Bistro.
  TestServer& srv;
  // The owner's access token, sent with every request that goes through post and get.
  std::string owner;

  // Registers, then verifies with the last code the test server holds for this email; the token
  // comes from the verification's answer, not from the registration. The checks are EXPECT because
  // gtest's ASSERT macros cannot be used in a constructor, so a failed signup is recorded and
  // construction goes on.
  explicit Bistro(TestServer& s, const std::string& email = "chef@bistro.test") : srv(s) {
    Resp r = srv.post("/api/v1/user/register", {{"businessName", "Chez Test"},
                                                {"ownerName", "Chef Owner"},
                                                {"email", email},
                                                {"phone", "+12025550177"},
                                                {"password", kPassword},
                                                {"businessType", "Restaurant"},
                                                {"country", "Pakistan"}});
    EXPECT_EQ(r.status, 201) << r.raw;
    Resp v = srv.post("/api/v1/user/verify-otp", {{"email", email}, {"otp", srv.lastCode(email)}, {"flow", "signup"}});
    EXPECT_EQ(v.status, 200) << v.raw;
    owner = v.body["data"].value("accessToken", "");
  }

  // Sends no X-Branch-Id header. The tables test adds that header by hand to reach a second
  // branch.
  Resp post(const std::string& path, const json& body) { return srv.post(kBase + path, body, owner); }
  Resp get(const std::string& path) { return srv.get(kBase + path, owner); }
  // Adds a menu item and returns its id. The price travels as text exactly as given, so a test can
  // send padding or an odd form and see what is kept.
  std::string dish(const std::string& name, const std::string& category, const std::string& price, bool available = true) {
    Resp r = post("/menu", {{"name", name}, {"description", ""}, {"category", category}, {"price", price}, {"isAvailable", available}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Adds a table and returns its id. The status goes out as given, which lets tests try other
  // letter cases.
  std::string table(int number, int seats, const std::string& status = "available") {
    Resp r = post("/tables", {{"tableNumber", number}, {"capacity", seats}, {"status", status}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // A vector, not a json: a braced list of one item would otherwise copy that item instead of listing it.
  json order(const std::vector<json>& items, const std::string& tableId = {}) {
    json body = {{"items", items}, {"notes", ""}};
    // An order without a table leaves tableId out altogether instead of sending it empty.
    if (!tableId.empty()) body["tableId"] = tableId;
    Resp r = post("/orders", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Counts the rows of the unfiltered list, so an order in any status is included.
  size_t orderCount() { return get("/orders").body["data"].size(); }
};

// The price sent is always "0" while the tests expect the menu's prices, so a total built from the
// client's figure would come out as 0 and fail.
json item(int quantity, const std::string& name) { return {{"quantity", quantity}, {"name", name}, {"price", "0"}}; }

// Items are sent with stray spaces and mixed case and must come back in the menu's own spelling
// and price. Two orders then show that numbering runs on within the business.
TEST(RestaurantOrders, PricedFromTheMenuByNameAndNumberedPerBusiness) {
  TestServer srv;
  Bistro b(srv);
  b.dish("Garlic Bread", "Appetizer", "4.50");
  // The padded price must be trimmed when stored: the order line further down expects "1.25".
  b.dish("Iced Tea", "beverage", " 1.25 ");
  const std::string t7 = b.table(7, 4);

  json first = b.order({item(2, "  garlic BREAD "), item(1, "ICED TEA")}, t7);
  // 2 x 4.50 + 1 x 1.25 = 10.25.
  EXPECT_DOUBLE_EQ(first["total"].get<double>(), 10.25);
  EXPECT_EQ(first["status"], "Pending");
  EXPECT_EQ(first["table"]["tableNumber"], 7);
  EXPECT_EQ(first["tableId"], t7);
  ASSERT_EQ(first["items"].size(), 2u);
  // The whole line is compared, so an extra field, or a quantity answered as text, would fail too.
  EXPECT_EQ(first["items"][0], json({{"quantity", 2}, {"name", "Garlic Bread"}, {"price", "4.50"}}));
  EXPECT_EQ(first["items"][1], json({{"quantity", 1}, {"name", "Iced Tea"}, {"price", "1.25"}}));

  json second = b.order({item(3, "Iced Tea")});
  EXPECT_DOUBLE_EQ(second["total"].get<double>(), 3.75);
  EXPECT_TRUE(second["table"].is_null());
  EXPECT_NE(first["orderNumber"], second["orderNumber"]);
  EXPECT_EQ(first["orderNumber"], "ORD-0001");
  EXPECT_EQ(second["orderNumber"], "ORD-0002");

  // The order keeps its price when the menu changes afterwards.
  Resp menu = b.get("/menu");
  // The id is looked up by name because the one returned when the dish was added was not kept.
  std::string bread;
  for (const auto& m : menu.body["data"])
    if (m["name"] == "Garlic Bread") bread = m["id"];
  // ASSERT, because if the price change itself failed, the unchanged total below would prove
  // nothing.
  ASSERT_EQ(srv.patch(kBase + "/menu/" + bread, {{"price", "9.00"}}, b.owner).status, 200);
  json stored = b.get("/orders").body["data"];
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_DOUBLE_EQ(stored[1]["total"].get<double>(), 10.25);  // newest first
  EXPECT_EQ(stored[1]["items"][0]["price"], "4.50");
}

TEST(RestaurantOrders, RefusedOrdersStoreNothing) {
  TestServer srv;
  Bistro b(srv);
  b.dish("Soup", "Appetizer", "5");
  // On the menu but not available, so the refusal can be told apart from the one for a dish that
  // is not on the menu at all.
  b.dish("Lamb Shank", "Main Course", "22", false);
  // One good order is stored first. It gives the count at the end something to compare with, and
  // it takes ORD-0001.
  b.order({item(1, "Soup")});
  // A request body, the status it must get, and a fragment its message must contain.
  struct Case {
    json body;
    int status;
    std::string says;
  };
  // In these rows 422 answers a body of the right shape with values that cannot be accepted, and
  // 400 answers items that are not a list. The first row pairs a good Soup line with an unknown
  // dish: one bad line refuses the whole order. A missing items field and an empty list get the
  // same message.
  const Case cases[] = {
      {{{"items", {item(1, "Soup"), item(1, "Pizza")}}}, 422, "\"Pizza\" is not on the menu"},
      {{{"items", {item(1, "lamb shank")}}}, 422, "\"Lamb Shank\" is not available"},
      {{{"items", {item(0, "Soup")}}}, 422, "at least 1"},
      {{{"items", {item(-2, "Soup")}}}, 422, "at least 1"},
      {{{"items", json::array()}}, 422, "at least one item"},
      {{{"items", {item(1, "   ")}}}, 422, "dish name"},
      {{{"notes", "no items"}}, 422, "at least one item"},
      {{{"items", "2x Soup"}}, 400, "must be a list"},
      {{{"items", {item(1, "Soup")}}, {"tableId", "no-such-table"}}, 422, "Table not found"},
  };
  for (const auto& c : cases) {
    Resp r = b.post("/orders", c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << r.raw;
    // Only a fragment is searched for, so the wording around it may change. A missing message
    // reads as empty text and fails the check.
    EXPECT_NE(r.body.value("message", "").find(c.says), std::string::npos) << r.raw;
  }
  // Still just the order placed before the loop: none of the refused bodies left a row.
  EXPECT_EQ(b.orderCount(), 1u);
  // The numbering goes on from the one stored order.
  EXPECT_EQ(b.order({item(1, "Soup")})["orderNumber"], "ORD-0002");
}

// Each case places a fresh order, walks it through the moves in before, then tries one more and
// checks the answer. Fresh orders keep the cases independent of their sequence.
TEST(RestaurantOrders, StatusMoves) {
  TestServer srv;
  Bistro b(srv);
  b.dish("Soup", "Appetizer", "5");
  struct Case {
    std::vector<std::string> before;  // moves that bring the order to its state
    std::string to;
    int status;
  };
  // Pending may skip straight to Ready, but Served is reached only from Ready. Cancelling works
  // from Pending, Preparing and Ready. Nothing tried here leaves Served or Cancelled, and no move
  // goes back. A known status that is not allowed from the current one gets 409, a word that is no
  // status gets 422.
  const Case cases[] = {
      {{}, "Preparing", 200},
      {{}, "ready", 200},  // any case
      {{}, "Cancelled", 200},
      {{}, "Served", 409},
      {{}, "Pending", 409},
      {{"Preparing"}, "Ready", 200},
      {{"Preparing"}, "Cancelled", 200},
      {{"Preparing"}, "Served", 409},
      {{"Preparing"}, "Pending", 409},
      {{"Ready"}, "Served", 200},
      {{"Ready"}, "Cancelled", 200},
      {{"Ready"}, "Preparing", 409},
      {{"Ready", "Served"}, "Cancelled", 409},
      {{"Ready", "Served"}, "Ready", 409},
      {{"Cancelled"}, "Pending", 409},
      {{"Cancelled"}, "Ready", 409},
      {{}, "Eaten", 422},
  };
  for (const auto& c : cases) {
    const std::string id = b.order({item(1, "Soup")})["id"];
    const std::string path = kBase + "/orders/" + id + "/status";
    // A failed setup move would leave the order in another state than the case assumes, so the
    // test stops there.
    for (const auto& s : c.before) ASSERT_EQ(srv.patch(path, {{"status", s}}, b.owner).status, 200) << s;
    Resp r = srv.patch(path, {{"status", c.to}}, b.owner);
    EXPECT_EQ(r.status, c.status) << c.to << r.raw;
    if (c.status == 200) {
      std::string want = c.to;
      // Raises only the first letter, "ready" to "Ready". That is enough while the accepted
      // targets in the table differ from the stored form in nothing else.
      want[0] = static_cast<char>(std::toupper(want[0]));
      EXPECT_EQ(r.body["data"]["status"], want);
    }
  }
  // The status sent is a valid one, so the unknown order id is what causes the 404.
  EXPECT_EQ(srv.patch(kBase + "/orders/nope/status", {{"status", "Ready"}}, b.owner).status, 404);
}

// One of the two orders is moved to Ready and the other stays Pending, so each filter has exactly
// one row to find and one to leave out.
TEST(RestaurantOrders, ListFilteredByStatusInAnyCase) {
  TestServer srv;
  Bistro b(srv);
  b.dish("Soup", "Appetizer", "5");
  const std::string a = b.order({item(1, "Soup")})["id"];
  b.order({item(1, "Soup")});
  ASSERT_EQ(srv.patch(kBase + "/orders/" + a + "/status", {{"status", "Ready"}}, b.owner).status, 200);
  for (const std::string q : {"Ready", "ready", "READY"}) {
    json rows = b.get("/orders?status=" + q).body["data"];
    ASSERT_EQ(rows.size(), 1u) << q;
    EXPECT_EQ(rows[0]["id"], a);
  }
  EXPECT_EQ(b.get("/orders?status=pending").body["data"].size(), 1u);
  EXPECT_EQ(b.get("/orders").body["data"].size(), 2u);
  // An unknown status is refused; it is not answered with an empty list, which would read as "no
  // such orders".
  EXPECT_EQ(b.get("/orders?status=Lost").status, 422);
}

// Midnight in Karachi is 19:00 UTC. Orders placed at 18:50 and 19:10 UTC therefore fall on
// different business days but on the same UTC day, which separates a figure taken by the
// business's time zone from one taken by UTC.
TEST(RestaurantDashboard, TodayIsTheBusinessDayAroundItsMidnight) {
  TestServer srv;  // the clock starts at 2027-01-15 08:00 UTC
  Bistro b(srv);
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"timezone", "Asia/Karachi"}}, b.owner).status, 200);  // UTC+5
  b.dish("Soup", "Appetizer", "5.00");
  b.dish("Cake", "Dessert", "6.50");
  // Two tables are occupied, written in different letter case, and both must be counted. With one
  // available and one reserved, the four tables also show that available is not simply the total
  // minus the occupied ones.
  b.table(1, 2, "occupied");
  b.table(2, 4, "Occupied");
  b.table(3, 4);
  b.table(4, 6, "reserved");

  srv.clock.advance(10 * 60 * kMinute + 50 * kMinute);  // 18:50 UTC, 23:50 in Karachi
  json yesterday = b.order({item(4, "Soup")});           // 20.00, the day before in Karachi
  srv.clock.advance(20 * kMinute);                       // 19:10 UTC, 00:10: a new day in Karachi, not in UTC
  json served = b.order({item(1, "Cake")});              // 6.50
  json cancelled = b.order({item(3, "Cake")});           // 19.50, cancelled: not revenue
  json open = b.order({item(1, "Soup"), item(1, "Cake")});  // 11.50, still open
  // The ASSERT inside returns from the lambda only, so after a failed move the test carries on and
  // the figures below fail as well.
  auto move = [&](const json& o, const std::string& s) {
    ASSERT_EQ(srv.patch(kBase + "/orders/" + o["id"].get<std::string>() + "/status", {{"status", s}}, b.owner).status, 200);
  };
  // The order has to pass through Ready, since going from Pending straight to Served is refused.
  move(served, "Ready");
  move(served, "Served");
  move(cancelled, "Cancelled");
  // The dashboard is read at 19:20 UTC, which is 00:20 in Karachi.
  srv.clock.advance(10 * kMinute);

  json d = b.get("/dashboard").body["data"];
  EXPECT_EQ(d["tables"], 4);
  EXPECT_EQ(d["occupiedTables"], 2);
  EXPECT_EQ(d["availableTables"], 1) << "the reserved table is not available, as the tables page counts";
  EXPECT_EQ(d["menuItems"], 2);
  EXPECT_EQ(d["pendingOrders"], 2);  // yesterday's and the open one
  // 6.50 served + 11.50 still open = 18.00. The cancelled 19.50 and the 20.00 of the day before
  // are left out, so an order counts before it is served.
  EXPECT_DOUBLE_EQ(d["todayRevenue"].get<double>(), 18.0);
  // The served and the cancelled order are absent, while yesterday's is listed because it is still
  // pending: this list goes by status and not by day.
  ASSERT_EQ(d["recentOrders"].size(), 2u);
  EXPECT_EQ(d["recentOrders"][0]["id"], open["id"]);  // newest first
  EXPECT_EQ(d["recentOrders"][1]["id"], yesterday["id"]);

  // Under UTC all four are today's.
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"timezone", "UTC"}}, b.owner).status, 200);
  // 20.00 + 6.50 + 11.50 = 38.00. The same stored orders give a new figure once the setting
  // changes, so the day is worked out when the dashboard is read and is not fixed on the order.
  EXPECT_DOUBLE_EQ(b.get("/dashboard").body["data"]["todayRevenue"].get<double>(), 38.0);

  // The operator's figures of the business count its kitchen orders as its revenue sums them: the three
  // not cancelled (the revenue in US dollars).
  const std::string op = srv.login("operator@demo.tolvaro.test");
  const std::string id = srv.get("/api/v1/user/profile", b.owner).body["data"]["businessId"];
  // The currency is read from the business's settings so that the expected dollar figure follows
  // whatever the signup gave it.
  const std::string currency = srv.get("/api/v1/admin/settings", b.owner).body["data"]["currency"];
  Resp detail = srv.get("/api/v1/super-admin/businesses/" + id, op);
  ASSERT_EQ(detail.status, 200) << detail.raw;
  // The tolerance of one cent leaves room for rounding in the conversion.
  EXPECT_NEAR(detail.body["data"]["revenue"].get<double>(), *rates::toUsd(38.0, currency), 0.01) << currency;
  // Four orders were placed and one was cancelled.
  EXPECT_EQ(srv.get("/api/v1/super-admin/businesses/" + id + "/stats", op).body["data"]["ordersCount"], 3);
}

TEST(RestaurantTables, NumbersAndSeatsAreWholeAndUniqueInTheBranch) {
  TestServer srv;
  Bistro b(srv);
  const std::string t1 = b.table(1, 2);
  // The status is sent in capitals and must be answered in lower case, which the next line checks
  // on the second row of the list.
  const std::string t2 = b.table(2, 4, "RESERVED");
  EXPECT_EQ(b.get("/tables").body["data"][1]["status"], "reserved");
  struct Case {
    json body;
    int status;
  };
  // The first row is valid in itself and fails only because table 1 exists, hence 409. The other
  // rows break one rule each and get 422, including the fraction 3.5 and the number written as a
  // word.
  const Case cases[] = {
      {{{"tableNumber", 1}, {"capacity", 4}}, 409},
      {{{"tableNumber", 0}, {"capacity", 4}}, 422},
      {{{"tableNumber", 3}, {"capacity", 0}}, 422},
      {{{"tableNumber", 3.5}, {"capacity", 2}}, 422},
      {{{"tableNumber", 3}, {"capacity", 2}, {"status", "dirty"}}, 422},
      {{{"capacity", 2}}, 422},
      {{{"tableNumber", "three"}, {"capacity", 2}}, 422},
  };
  for (const auto& c : cases) EXPECT_EQ(b.post("/tables", c.body).status, c.status) << c.body.dump();
  EXPECT_EQ(b.get("/tables").body["data"].size(), 2u);

  // Number 1 belongs to the first table, so the rule holds for changes as well as for new tables.
  // The next patch then moves this same table to the free number 9.
  EXPECT_EQ(srv.patch(kBase + "/tables/" + t2, {{"tableNumber", 1}, {"capacity", 4}, {"status", "reserved"}}, b.owner).status, 409);
  Resp moved = srv.patch(kBase + "/tables/" + t2, {{"tableNumber", 9}, {"capacity", 6}, {"status", "occupied"}}, b.owner);
  ASSERT_EQ(moved.status, 200) << moved.raw;
  EXPECT_EQ(moved.body["data"]["tableNumber"], 9);
  EXPECT_EQ(moved.body["data"]["capacity"], 6);
  // Keeping its own number is no clash.
  EXPECT_EQ(srv.patch(kBase + "/tables/" + t1, {{"tableNumber", 1}, {"capacity", 3}, {"status", "available"}}, b.owner).status, 200);

  // Another branch may use the same numbers.
  Resp branch = srv.post("/api/v1/admin/branches", {{"name", "Uptown"}}, b.owner);
  ASSERT_EQ(branch.status, 201) << branch.raw;
  // This header chooses the branch a single request works in, under the same owner's token.
  httplib::Headers there = {{"X-Branch-Id", branch.body["data"]["id"].get<std::string>()}};
  // No status is sent here and the table is still created, so the field may be left out.
  EXPECT_EQ(srv.post(kBase + "/tables", {{"tableNumber", 1}, {"capacity", 2}}, b.owner, there).status, 201);
  EXPECT_EQ(srv.get(kBase + "/tables", b.owner, there).body["data"].size(), 1u);

  ASSERT_EQ(srv.del(kBase + "/tables/" + t1, b.owner).status, 200);
  EXPECT_EQ(srv.del(kBase + "/tables/" + t1, b.owner).status, 404);
  // Only the table renumbered to 9 is left. Uptown's table 1 is not counted, because this request
  // does not name that branch.
  EXPECT_EQ(b.get("/tables").body["data"].size(), 1u);
}

TEST(RestaurantMenu, CountedPagedFilteredAndChecked) {
  TestServer srv;
  Bistro b(srv);
  // The numbers are padded to two digits so that sorting by name and by creation give the same
  // sequence; without the zero, "Main 10" would sort before "Main 2".
  for (int i = 1; i <= 23; ++i) b.dish("Main " + std::string(i < 10 ? "0" : "") + std::to_string(i), "Main Course", "10");
  b.dish("Water", "Beverage", "0");
  const std::string cake = b.dish("Cake", "Dessert", "6.5");

  Resp page2 = b.get("/menu?page=2&limit=20");
  // 23 mains, the water and the cake make 25. The total counts every match and not just the page,
  // so page 2 of 20 holds the remaining 5.
  EXPECT_EQ(page2.body["total"], 25);
  EXPECT_EQ(page2.body["data"].size(), 5u);
  Resp mains = b.get("/menu?page=2&limit=20&category=Main%20Course");
  EXPECT_EQ(mains.body["total"], 23);
  // 23 - 20 = 3 rows, starting at Main 21, so the filter is applied before the paging.
  ASSERT_EQ(mains.body["data"].size(), 3u);
  EXPECT_EQ(mains.body["data"][0]["name"], "Main 21");
  EXPECT_EQ(b.get("/menu?category=dessert").body["total"], 1);
  // "all" switches the filter off, while an unknown category is refused.
  EXPECT_EQ(b.get("/menu?category=all").body["total"], 25);
  EXPECT_EQ(b.get("/menu?category=Soup").status, 422);

  struct Case {
    json body;
    int status;
  };
  // Each row breaks one rule. A price must be plain decimal text: "1e3" is refused although many
  // number parsers would read it as 1000. Zero is allowed, as the water above shows, but a
  // negative price is not.
  const Case cases[] = {
      {{{"name", "Pie"}, {"category", "Dessert"}, {"price", "abc"}}, 422},
      {{{"name", "Pie"}, {"category", "Dessert"}, {"price", "-1"}}, 422},
      {{{"name", "Pie"}, {"category", "Dessert"}, {"price", "1e3"}}, 422},
      {{{"name", "Pie"}, {"category", "Dessert"}, {"price", ""}}, 422},
      {{{"name", "Pie"}, {"category", "Soup"}, {"price", "3"}}, 422},
      {{{"name", "  "}, {"category", "Dessert"}, {"price", "3"}}, 422},
      {{{"category", "Dessert"}, {"price", "3"}}, 422},
      {{{"name", "Pie"}, {"price", "3"}}, 422},
  };
  for (const auto& c : cases) EXPECT_EQ(b.post("/menu", c.body).status, c.status) << c.body.dump();
  EXPECT_EQ(b.get("/menu").body["total"], 25);

  // Only isAvailable is sent. The name and price checked below must survive, so a patch changes
  // just the fields it carries.
  Resp off = srv.patch(kBase + "/menu/" + cake, {{"isAvailable", false}}, b.owner);
  ASSERT_EQ(off.status, 200) << off.raw;
  EXPECT_EQ(off.body["data"]["isAvailable"], false);
  EXPECT_EQ(off.body["data"]["name"], "Cake");
  // The price is answered as it was entered, "6.5", and is not padded to two decimals.
  EXPECT_EQ(off.body["data"]["price"], "6.5");
  EXPECT_EQ(srv.patch(kBase + "/menu/" + cake, {{"price", "abc"}}, b.owner).status, 422);
  // Reads the dish again to show that the refused price did not replace the old one.
  EXPECT_EQ(b.get("/menu?category=Dessert").body["data"][0]["price"], "6.5");
  ASSERT_EQ(srv.del(kBase + "/menu/" + cake, b.owner).status, 200);
  EXPECT_EQ(b.get("/menu").body["total"], 24);
}

TEST(RestaurantAccess, OnlyBusinessesWithTheModule) {
  TestServer srv;
  Bistro b(srv);
  // A real table, so a DELETE that got past the module check would remove it. The count after the
  // loop shows that it did not.
  const std::string table = b.table(1, 2);
  const std::string retail = srv.login("owner@demo.tolvaro.test");
  const std::string waiter = srv.login("waiter@demo.tolvaro.test");
  // A second account besides the retail owner. Both must get the message about the business type,
  // so the refusal is not a matter of the caller's role.
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  struct Path {
    std::string method, path;
    json body;
  };
  // A null body means the request carries none. Several rows use the id x, which belongs to no
  // record: 403 instead of 404 shows that the module check comes before the lookup.
  const Path paths[] = {
      {"GET", "/dashboard", nullptr},
      {"GET", "/tables", nullptr},
      {"POST", "/tables", {{"tableNumber", 5}, {"capacity", 2}}},
      {"PATCH", "/tables/" + table, {{"tableNumber", 5}, {"capacity", 2}}},
      {"DELETE", "/tables/" + table, nullptr},
      {"GET", "/menu", nullptr},
      {"POST", "/menu", {{"name", "X"}, {"category", "Dessert"}, {"price", "1"}}},
      {"PATCH", "/menu/x", {{"isAvailable", false}}},
      {"DELETE", "/menu/x", nullptr},
      {"GET", "/orders", nullptr},
      {"POST", "/orders", {{"items", {item(1, "X")}}}},
      {"PATCH", "/orders/x/status", {{"status", "Ready"}}},
  };
  for (const auto& p : paths) {
    for (const auto& token : {retail, cashier}) {
      // A null body is sent as empty text; dumping it would send the word null.
      Resp r = srv.send(p.method, kBase + p.path, p.body.is_null() ? "" : p.body.dump(), token);
      EXPECT_EQ(r.status, 403) << p.method << " " << p.path << r.raw;
      EXPECT_EQ(r.body.value("message", ""), "This feature is not available for your business type") << r.raw;
    }
  }
  EXPECT_EQ(srv.get(kBase + "/tables", b.owner).body["data"].size(), 1u);  // the refused delete left it

  // The demo restaurant's waiter works there; its figures come from the seeded records.
  json d = srv.get(kBase + "/dashboard", waiter).body["data"];
  EXPECT_EQ(d["tables"], 6);
  EXPECT_EQ(d["occupiedTables"], 2);
  EXPECT_EQ(d["menuItems"], 12);
  EXPECT_EQ(d["pendingOrders"], 3);
  // Another restaurant's records are not found from there.
  EXPECT_EQ(srv.del(kBase + "/tables/" + table, waiter).status, 404);
  EXPECT_EQ(srv.get(kBase + "/tables").status, 401);
}

TEST(RestaurantSeed, TheDemoBistroShowsEveryStatusAndCategory) {
  TestServer srv;
  const std::string owner = srv.login("restaurant@demo.tolvaro.test");
  json profile = srv.get("/api/v1/user/profile", owner).body["data"];
  EXPECT_EQ(profile["businessName"], "Demo Bistro");
  EXPECT_EQ(profile["businessType"], "Restaurant");

  const json tables = srv.get(kBase + "/tables", owner).body["data"];
  const json orders = srv.get(kBase + "/orders", owner).body["data"];
  // The limit of 100 is well above the 12 dishes the access test counts, so a single page holds
  // the whole menu.
  const json menu = srv.get(kBase + "/menu?limit=100", owner).body["data"];
  std::set<std::string> tableStatuses, orderStatuses, categories;
  for (const auto& t : tables) tableStatuses.insert(t["status"]);
  for (const auto& o : orders) orderStatuses.insert(o["status"]);
  int unavailable = 0;
  for (const auto& m : menu) {
    categories.insert(m["category"]);
    if (!m["isAvailable"].get<bool>()) ++unavailable;
  }
  // Whole sets are compared, so a status or category that is missing from the seed fails, and so
  // does an unexpected one.
  EXPECT_EQ(tableStatuses, (std::set<std::string>{"available", "occupied", "reserved"}));
  EXPECT_EQ(orderStatuses, (std::set<std::string>{"Pending", "Preparing", "Ready", "Served", "Cancelled"}));
  EXPECT_EQ(categories, (std::set<std::string>{"Appetizer", "Main Course", "Dessert", "Beverage"}));
  EXPECT_EQ(unavailable, 2);
  // Asks only for more than zero, so seeded prices may change. It still needs a seeded order that
  // counts as today's at the test clock's time.
  EXPECT_GT(srv.get(kBase + "/dashboard", owner).body["data"]["todayRevenue"].get<double>(), 0);
}

}  // namespace

}  // namespace tolvaro::test
