// Snooker tables, session types and sessions on the server's own clock: the billed time and fee, a game
// that outlives a restart, prices and stock taken from the product records, the sides settled at the close,
// and the refusals that leave everything as it was.
#include "core/clock.hpp"
#include "features/gaming/gaming.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kClubOwner = "club@demo.tolvaro.test";
const std::string kFloor = "floor@demo.tolvaro.test";
// The test clock counts milliseconds, so 125 * kMinute moves it by 7,500,000.
constexpr int64_t kMinute = 60'000;

// Billing takes two roundings in order: milliseconds are cut down to whole seconds, then seconds
// are rounded up to minutes. So 60,900 ms is 60 s and 1 minute, while 61,000 ms is 61 s and 2
// minutes. Swapping or merging the steps would bill the first of these as 2.
TEST(SnookerBilling, MinutesAndFeesPerMethod) {
  struct Case {
    int64_t elapsedMs;
    int64_t minutes;
    double perHour600, perMinute12;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {59'000, 1, 10, 12},            // a started minute counts
      {60'900, 1, 10, 12},            // whole seconds only
      {61'000, 2, 20, 24},
      {61 * kMinute, 61, 610, 732},
      {125 * kMinute, 125, 1250, 1500},
      {7 * kMinute, 7, 70, 84},       // 7 / 60 × 600 to the cent
  };
  for (const auto& c : cases) {
    // The start is 1000 and not 0, so the result has to come from the difference of the two times.
    const int64_t m = gaming::billedMinutes(1000, 1000 + c.elapsedMs);
    EXPECT_EQ(m, c.minutes) << c.elapsedMs;
    EXPECT_DOUBLE_EQ(gaming::gameFee("per_hour", 600, m), c.perHour600) << c.elapsedMs;
    EXPECT_DOUBLE_EQ(gaming::gameFee("per_minute", 12, m), c.perMinute12) << c.elapsedMs;
    // A per-game fee ignores the minutes: it is 500 even for a game of no length.
    EXPECT_DOUBLE_EQ(gaming::gameFee("per_game", 500, m), 500) << c.elapsedMs;
    // Without a billing method nothing is charged, although a rate is passed.
    EXPECT_DOUBLE_EQ(gaming::gameFee(std::nullopt, 500, m), 0) << c.elapsedMs;
  }
  // 100 × 7 / 60 is 11.666…, which shows the rounding to the cent that the round rates in the
  // table cannot.
  EXPECT_DOUBLE_EQ(gaming::gameFee("per_hour", 100, 7), 11.67);
  EXPECT_EQ(gaming::billedMinutes(5000, 1000), 0);  // an end before the start bills nothing
}

// The club's owner and floor manager, with a table, a type per method and two drinks of their own.
struct Club {
  // Held by reference, so a Club has to be declared after its TestServer and must not outlive it.
  TestServer& srv;
  // These are sign-in tokens, not email addresses. A sign-in ends after seven days, so a test that
  // moves the clock that far has to log in again.
  std::string owner, floor;
  std::string table, perHour, perMinute, perGame;
  std::string playerA, playerB;
  std::string cola, water;  // cola: 10 % on top of 150; water: 10 % inside 110

  // The floor manager's token creates the table, session types and players, and the owner's token
  // the tax and products. The ids are kept for the requests below. The per-minute rate is sent as
  // the text "12.00" on purpose: a numeric string is accepted as a rate.
  explicit Club(TestServer& s) : srv(s), owner(s.login(kClubOwner)), floor(s.login(kFloor)) {
    SignedIn f{srv, floor}, o{srv, owner};
    table = f.create("/admin/snooker/tables", {{"name", "Match Table"}, {"tableNumber", 9}});
    perHour = f.create("/admin/snooker/session-types", {{"name", "Hourly"}, {"billingMethod", "per_hour"}, {"rate", 600}});
    perMinute = f.create("/admin/snooker/session-types",
                         {{"name", "Minute"}, {"billingMethod", "per_minute"}, {"rate", "12.00"}});
    perGame = f.create("/admin/snooker/session-types", {{"name", "Frame"}, {"billingMethod", "per_game"}, {"rate", 500}});
    playerA = f.create("/admin/customers", {{"name", "Asad Player"}, {"phone", "+12025550901"}});
    playerB = f.create("/admin/customers", {{"name", "Bano Player"}, {"phone", "+12025550902"}});
    // Both drinks share this 10 % tax and differ just in isTaxExcluded: the cola's 15 is added to
    // its 150, while the water's 10 is already part of its 110.
    std::string tax = o.create("/admin/taxes", {{"name", "Ten"}, {"percentage", 10}, {"isActive", true}});
    cola = o.create("/admin/products",
                    {{"name", "Cola Can"}, {"price", 150}, {"stock", 20}, {"taxId", tax}, {"isTaxExcluded", true}});
    water = o.create("/admin/products",
                     {{"name", "Still Water"}, {"price", 110}, {"stock", 20}, {"taxId", tax}, {"isTaxExcluded", false}});
  }

  // Starts a game as the floor manager. An empty tableId means the match table, and an empty type
  // leaves the sessionTypeId key out altogether, which starts a game without a fee. The notes are
  // padded so that a test can see them trimmed.
  Resp start(const std::string& type, const std::string& tableId = {}) {
    json body = {{"tableId", tableId.empty() ? table : tableId}, {"player1Id", playerA}, {"player2Id", playerB},
                 {"notes", "  league  "}};
    if (!type.empty()) body["sessionTypeId"] = type;
    return srv.post(kApi + "/admin/snooker/sessions/start", body, floor);
  }
  // For tests where the start has to work. A refusal is recorded as a failure but does not stop
  // the caller, because ASSERT cannot be used in a function that returns a string.
  std::string started(const std::string& type) {
    Resp r = start(type);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Fetches the game again, so the tests compare what the server stored and not an earlier answer.
  json session(const std::string& id) {
    Resp r = srv.get(kApi + "/admin/snooker/sessions/" + id, floor);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
  // The name and unit price sent here are deliberately false. The server has to take both from the
  // product record, and the items in the closed game show whether it did.
  Resp add(const std::string& id, const std::string& product, int quantity, const std::string& side) {
    return srv.post(kApi + "/admin/snooker/sessions/" + id + "/items",
                    {{"productId", product}, {"productName", "Made Up"}, {"unitPrice", 1}, {"quantity", quantity},
                     {"playerSide", side}},
                    floor);
  }
  Resp close(const std::string& id, const std::string& winner) {
    return srv.post(kApi + "/admin/snooker/sessions/" + id + "/close", {{"winner", winner}}, floor);
  }
  // Settles one side of a closed game. The side is part of the path and the method part of the
  // body, so each can be refused for its own reason.
  Resp pay(const std::string& id, const std::string& side, const std::string& method = "Cash") {
    return srv.post(kApi + "/admin/snooker/sessions/" + id + "/checkout/" + side, {{"paymentMethod", method}}, floor);
  }
  std::string tableStatus(const std::string& id = {}) {
    Resp r = srv.get(kApi + "/admin/snooker/tables/" + (id.empty() ? table : id), floor);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"].value("status", "");
  }
  // Read with the owner's token from the product record, which is where adding and removing items
  // has to show.
  double stock(const std::string& product) {
    return SignedIn{srv, owner}.product(product)["stock"].get<double>();
  }
};

TEST(SnookerSessions, TimedGameBillsTheServerClockWithRecordPricesAndStock) {
  TestServer srv;
  Club club(srv);
  // The clock moves just when a test advances it, so the time read here is exactly the start time
  // the server records.
  const int64_t startedAt = srv.clock.nowMs();
  const std::string id = club.started(club.perHour);
  json s = club.session(id);
  EXPECT_EQ(s["status"], "Active");
  EXPECT_EQ(s["startTime"], isoTime(startedAt));
  EXPECT_EQ(s["gameTypeName"], "Hourly");
  EXPECT_EQ(s["player1Name"], "Asad Player");
  EXPECT_EQ(s["notes"], "league");
  EXPECT_EQ(club.tableStatus(), "Occupied");

  // Prices, names and taxes come from the products, whatever the page sends.
  ASSERT_EQ(club.add(id, club.cola, 2, "player1").status, 201);
  ASSERT_EQ(club.add(id, club.water, 1, "player2").status, 201);
  Resp extra = club.add(id, club.cola, 1, "player2");
  ASSERT_EQ(extra.status, 201) << extra.raw;
  // 20 − 2 − 1 = 17: stock leaves the shelf when an item is added, not when the game is closed or
  // paid.
  EXPECT_EQ(club.stock(club.cola), 17);
  EXPECT_EQ(club.stock(club.water), 19);
  // The last item in the list is the one just added. The first cola line stays separate, even
  // though it is the same product, because it belongs to the other side.
  std::string extraId = extra.body["data"]["items"].back()["id"];
  ASSERT_EQ(srv.del(kApi + "/admin/snooker/sessions/" + id + "/items/" + extraId, club.floor).status, 200);
  EXPECT_EQ(club.stock(club.cola), 18);

  // A change of the type after the start changes nothing of this game.
  ASSERT_EQ(srv.patch(kApi + "/admin/snooker/session-types/" + club.perHour, {{"rate", 60000}}, club.floor).status, 200);

  srv.clock.advance(125 * kMinute);
  Resp running = srv.get(kApi + "/admin/snooker/sessions/" + id, club.floor);
  // serverTime stands beside data in the answer, not inside it, and is in milliseconds, unlike the
  // ISO text of startTime.
  EXPECT_EQ(running.body["serverTime"], srv.clock.nowMs());
  // 125 / 60 × 600 = 1250. It is worked out for the moment of the request, while the duration
  // stays null until the close fixes it.
  EXPECT_EQ(running.body["data"]["sessionFee"], 1250);  // the fee so far
  EXPECT_TRUE(running.body["data"]["durationMinutes"].is_null());

  Resp closed = club.close(id, "player2");
  ASSERT_EQ(closed.status, 200) << closed.raw;
  s = closed.body["data"];
  // Of the three items added, the removed cola is gone and the other two keep the order they were
  // added in.
  ASSERT_EQ(s["items"].size(), 2u);
  EXPECT_EQ(s["items"][0]["productName"], "Cola Can");
  EXPECT_EQ(s["items"][0]["unitPrice"], 150);
  // 2 × 150 = 300 before tax, and 10 % of that is the 30 below. The made-up unit price of 1 has
  // left no trace.
  EXPECT_EQ(s["items"][0]["totalPrice"], 300);
  EXPECT_EQ(s["items"][0]["taxAmount"], 30);
  // totalPrice is always the amount before tax: 110 / 1.10 = 100, which leaves 10 as tax.
  EXPECT_EQ(s["items"][1]["totalPrice"], 100);  // 110 with its tax inside
  EXPECT_EQ(s["items"][1]["taxAmount"], 10);
  EXPECT_EQ(s["endTime"], isoTime(srv.clock.nowMs()));
  EXPECT_EQ(s["durationMinutes"], 125);
  EXPECT_EQ(s["sessionFee"], 1250);
  // The fee plus both lines with their tax: 1250 + (300 + 30) + (100 + 10) = 1690.
  EXPECT_EQ(s["totalAmount"], 1250 + 330 + 110);
  EXPECT_EQ(s["status"], "Completed");
  EXPECT_EQ(s["winner"], "player2");
  // Neither side is settled: player 1 lost and owes the fee and the colas, and player 2, though
  // the winner, still owes the water.
  EXPECT_FALSE(s["player1Paid"]);
  EXPECT_FALSE(s["player2Paid"]);
  // The table is free as soon as the game is closed, before anyone has paid.
  EXPECT_EQ(club.tableStatus(), "Available");

  // The status becomes Paid with the second payment, and each side keeps its own method.
  ASSERT_EQ(club.pay(id, "player2", "JazzCash").status, 200);
  Resp last = club.pay(id, "player1", "Card");
  ASSERT_EQ(last.status, 200) << last.raw;
  EXPECT_EQ(last.body["data"]["status"], "Paid");
  EXPECT_EQ(last.body["data"]["player1PaymentMethod"], "Card");
  EXPECT_EQ(last.body["data"]["player2PaymentMethod"], "JazzCash");
}

TEST(SnookerSessions, FeePerMethodAfter125Minutes) {
  struct Case {
    const char* type;
    double fee;
  };
  TestServer srv;
  Club club(srv);
  // The empty type stands for a game started without one. It expects a fee of 0.
  for (const auto& c : {Case{"perHour", 1250}, Case{"perMinute", 1500}, Case{"perGame", 500}, Case{"", 0}}) {
    // The ids exist only once the club has been set up, so the table holds names and they are
    // turned into ids here. An empty string passes through to start(), which then sends no type.
    const std::string type = std::string(c.type) == "perHour"     ? club.perHour
                             : std::string(c.type) == "perMinute" ? club.perMinute
                             : std::string(c.type) == "perGame"   ? club.perGame
                                                                  : std::string();
    // Each round uses the same match table, so this start works just because the close of the
    // round before freed it.
    const std::string id = club.started(type);
    srv.clock.advance(125 * kMinute);
    Resp r = club.close(id, "player1");
    ASSERT_EQ(r.status, 200) << c.type << r.raw;
    // The duration is recorded for all four, also where the fee does not depend on it.
    EXPECT_EQ(r.body["data"]["durationMinutes"], 125) << c.type;
    EXPECT_EQ(r.body["data"]["sessionFee"], c.fee) << c.type;
    EXPECT_EQ(r.body["data"]["totalAmount"], c.fee) << c.type;
    // The winner owed nothing and is settled; with no fee the loser is too.
    EXPECT_TRUE(r.body["data"]["player1Paid"]) << c.type;
    // The loser, player 2, carries the whole fee. With a fee of 0 both sides owe nothing, so the
    // close goes straight to Paid without a checkout.
    EXPECT_EQ(r.body["data"]["player2Paid"], c.fee == 0) << c.type;
    EXPECT_EQ(r.body["data"]["status"], c.fee == 0 ? "Paid" : "Completed") << c.type;
  }
}

TEST(SnookerSessions, AGameOutlivesAServerRestart) {
  // The process id in the name keeps test processes that run at the same time from opening each
  // other's database.
  const auto path = std::filesystem::temp_directory_path() / ("tolvaro-snooker-" + std::to_string(::getpid()) + ".sqlite");
  // A file left behind under the same name would bring old games into this run.
  std::filesystem::remove(path);
  // Both servers get the same settings, so the second opens the database the first one wrote.
  auto onFile = [&](Settings& s) { s.dbPath = path.string(); };
  std::string id, startTime;
  {
    // The scope is the restart: the club and then the first server are destroyed at its end,
    // before the second opens the file.
    TestServer first(onFile);
    Club club(first);
    id = club.started(club.perMinute);
    ASSERT_EQ(club.add(id, club.cola, 1, "player1").status, 201);
    startTime = club.session(id)["startTime"];
    // These 30 minutes are on the first server's clock alone and do not carry over to the second.
    first.clock.advance(30 * kMinute);
  }
  TestServer second(onFile);  // its clock starts where the first one's did
  // A new sign-in on the second server. The tokens in the club went away with it.
  const std::string floor = second.login(kFloor);
  second.clock.advance(125 * kMinute);
  Resp r = second.get(kApi + "/admin/snooker/sessions/" + id, floor);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["status"], "Active");
  EXPECT_EQ(r.body["data"]["startTime"], startTime);
  EXPECT_EQ(r.body["data"]["items"].size(), 1u);
  Resp closed = second.post(kApi + "/admin/snooker/sessions/" + id + "/close", {{"winner", "player2"}}, floor);
  ASSERT_EQ(closed.status, 200) << closed.raw;
  // The second clock starts at the game's start time and moves 125 minutes, so the duration is 125
  // and not 155. It is measured from the stored start time, without a timer that would have to
  // survive. The fee is 125 × 12 = 1500.
  EXPECT_EQ(closed.body["data"]["durationMinutes"], 125);
  EXPECT_EQ(closed.body["data"]["sessionFee"], 1500);
  // SQLite keeps the -wal and -shm files beside a database in WAL mode. Removing a name that does
  // not exist just returns false, so missing ones are no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

TEST(SnookerSessions, RefusalsChangeNothing) {
  TestServer srv;
  Club club(srv);
  SignedIn f{srv, club.floor};
  const std::string maintenance =
      f.create("/admin/snooker/tables", {{"name", "Old Table"}, {"status", "Maintenance"}});
  const std::string inactive = f.create("/admin/snooker/session-types",
                                        {{"name", "Retired"}, {"billingMethod", "per_game"}, {"rate", 5}, {"isActive", false}});
  // registerBusiness returns the new owner's token, which is used for the stranger below and for
  // the checks at the end.
  const std::string otherShop = srv.registerBusiness("Other Shop", "other@example.com");
  const std::string stranger = SignedIn{srv, otherShop}.create("/admin/customers", {{"name", "Stranger"}});
  // This running game holds the match table for the rest of the test. The "in play" and "table
  // taken" cases depend on it.
  const std::string active = club.started(club.perGame);
  // Builds a closed and fully settled game on a second table, since the match table is taken.
  // Player 1 wins and owes nothing; player 2 loses and pays the 500. The lambda is called at once
  // so that closedId can be const.
  const std::string closedId = [&] {
    std::string t = f.create("/admin/snooker/tables", {{"name", "Side Table"}});
    Resp r = club.start(club.perGame, t);
    EXPECT_EQ(r.status, 201) << r.raw;
    std::string id = r.body["data"]["id"];
    EXPECT_EQ(club.close(id, "player1").status, 200);
    EXPECT_EQ(club.pay(id, "player2").status, 200);
    return id;
  }();
  const std::string base = kApi + "/admin/snooker/sessions/";
  const json players = {{"player1Id", club.playerA}, {"player2Id", club.playerB}};
  // A valid start request with single keys replaced: passing player2Id = playerA overwrites the
  // default and leaves the rest. Calling it with {} gives a null json, which update() would throw
  // on, hence the test for an object.
  auto startBody = [&](json extra) {
    json b = players;
    b["tableId"] = club.table;
    if (extra.is_object()) b.update(extra);
    return b;
  };

  // A null body means that the request is sent with none, as the DELETE case needs.
  struct Case {
    const char* what;
    std::string method, path;
    json body;
    int status;
    std::string message;
  };
  // Some cases break two rules at once and fix which is checked first. The inactive type is sent
  // with the table in maintenance and has to be refused for the type (422), not the table (409).
  // The bad payment method is sent for a side already settled and has to be refused for the
  // method. Reordering the checks in the server changes these answers.
  const std::vector<Case> cases = {
      {"blank table name", "POST", kApi + "/admin/snooker/tables", {{"name", "  "}}, 422, "Name is required"},
      {"table number 0", "POST", kApi + "/admin/snooker/tables", {{"name", "T"}, {"tableNumber", 0}}, 422,
       "Table number must be a whole number from 1"},
      {"table number 1.5", "POST", kApi + "/admin/snooker/tables", {{"name", "T"}, {"tableNumber", 1.5}}, 422,
       "Table number must be a whole number from 1"},
      {"table number as text", "POST", kApi + "/admin/snooker/tables", {{"name", "T"}, {"tableNumber", "3"}}, 422,
       "Table number must be a whole number from 1"},
      {"unknown table status", "POST", kApi + "/admin/snooker/tables", {{"name", "T"}, {"status", "Broken"}}, 422,
       "Status must be Available, Occupied or Maintenance"},
      {"negative rate", "POST", kApi + "/admin/snooker/session-types", {{"name", "X"}, {"rate", -1}}, 422,
       "Rate must not be negative"},
      {"rate not a number", "POST", kApi + "/admin/snooker/session-types", {{"name", "X"}, {"rate", "ten"}}, 422,
       "Rate must be a number"},
      {"unknown billing method", "POST", kApi + "/admin/snooker/session-types",
       {{"name", "X"}, {"rate", 1}, {"billingMethod", "per_week"}}, 422,
       "Billing method must be per_hour, per_minute or per_game"},
      {"re-status a table in play", "PATCH", kApi + "/admin/snooker/tables/" + club.table, {{"status", "Maintenance"}},
       409, "End or delete its session first"},
      {"delete a table in play", "DELETE", kApi + "/admin/snooker/tables/" + club.table, nullptr, 409,
       "End or delete its session first"},
      {"same player twice", "POST", base + "start", startBody({{"player2Id", club.playerA}}), 422,
       "Player 1 and Player 2 must be different"},
      {"table taken", "POST", base + "start", startBody({}), 409, "Match Table is not available"},
      {"table in maintenance", "POST", base + "start", startBody({{"tableId", maintenance}}), 409,
       "Old Table is not available"},
      {"inactive type", "POST", base + "start", startBody({{"tableId", maintenance}, {"sessionTypeId", inactive}}), 422,
       "Game type Retired is not active"},
      {"another business's customer", "POST", base + "start", startBody({{"player2Id", stranger}}), 404,
       "Customer not found"},
      {"quantity below 1", "POST", base + active + "/items",
       {{"productId", club.cola}, {"quantity", 0}, {"playerSide", "player1"}}, 422,
       "Quantity must be a whole number of 1 or more"},
      {"unknown side", "POST", base + active + "/items",
       {{"productId", club.cola}, {"quantity", 1}, {"playerSide", "player3"}}, 422,
       "playerSide must be player1 or player2"},
      {"item on a closed game", "POST", base + closedId + "/items",
       {{"productId", club.cola}, {"quantity", 1}, {"playerSide", "player1"}}, 409, "This session is no longer active"},
      {"unknown winner", "POST", base + active + "/close", {{"winner", "draw"}}, 422,
       "winner must be player1 or player2"},
      {"close twice", "POST", base + closedId + "/close", {{"winner", "player1"}}, 409,
       "This session is no longer active"},
      {"unknown payment method", "POST", base + closedId + "/checkout/player1", {{"paymentMethod", "Barter"}}, 422,
       "Payment method must be Cash, Card, JazzCash, EasyPaisa or Bank Transfer"},
      {"pay a running game", "POST", base + active + "/checkout/player2", {{"paymentMethod", "Cash"}}, 409,
       "Close the session before collecting payment"},
      {"side already paid", "POST", base + closedId + "/checkout/player2", {{"paymentMethod", "Cash"}}, 409,
       "Bano Player has already paid"},
      {"unknown side to pay", "POST", base + closedId + "/checkout/player9", {{"paymentMethod", "Cash"}}, 422,
       "side must be player1 or player2"},
  };
  // Everything a refused request could have touched, as one json array: the sessions, tables and
  // types as listed, and the cola's stock. The clock stands still between the two snapshots, so
  // the running game's own figures cannot make them differ.
  auto snapshot = [&] {
    return json{srv.get(kApi + "/admin/snooker/sessions", club.floor).body["data"],
                srv.get(kApi + "/admin/snooker/tables", club.floor).body["data"],
                srv.get(kApi + "/admin/snooker/session-types", club.floor).body["data"], club.stock(club.cola)};
  };
  const json before = snapshot();
  for (const auto& c : cases) {
    // A null json would dump as the text "null", so it is turned into an empty body instead.
    Resp r = srv.send(c.method, c.path, c.body.is_null() ? std::string() : c.body.dump(), club.floor);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
    // The whole message has to match, so that a request refused for a different reason with the
    // same status does not pass.
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.what;
  }
  // One comparison after the loop covers all the cases together. If it fails, the case that
  // changed something has to be found by narrowing the table.
  EXPECT_EQ(snapshot(), before);

  // Another business's owner and another branch of the club see none of it.
  EXPECT_EQ(srv.get(base + active, otherShop).status, 404);
  EXPECT_EQ(srv.get(kApi + "/admin/snooker/tables/" + club.table, otherShop).status, 404);
  Resp branches = srv.get(kApi + "/admin/branches", club.owner);
  const std::string second = branches.body["data"]["branches"][0]["id"];
  // The same owner token as elsewhere in the club: the branch header alone hides the game and the
  // table.
  EXPECT_EQ(srv.get(base + active, club.owner, {{"X-Branch-Id", second}}).status, 404);
  EXPECT_EQ(srv.get(kApi + "/admin/snooker/tables/" + club.table, club.owner, {{"X-Branch-Id", second}}).status, 404);
}

TEST(SnookerSessions, DeleteFreesTheTableAndTheFloorSearchesProducts) {
  TestServer srv;
  Club club(srv);
  const std::string id = club.started(club.perHour);
  ASSERT_EQ(club.tableStatus(), "Occupied");
  ASSERT_EQ(srv.del(kApi + "/admin/snooker/sessions/" + id, club.floor).status, 200);
  EXPECT_EQ(club.tableStatus(), "Available");
  EXPECT_EQ(srv.get(kApi + "/admin/snooker/sessions/" + id, club.floor).status, 404);
  EXPECT_EQ(club.start(club.perHour).status, 201);  // free for the next game

  Resp products = srv.get(kApi + "/admin/products?search=Cola&limit=8", club.floor);
  ASSERT_EQ(products.status, 200) << products.raw;
  // Searches the raw text, so the check does not depend on how the product list is laid out.
  EXPECT_NE(products.raw.find("Cola Can"), std::string::npos);
}

// A game with money or stock on it cannot vanish: a running one gives its products back to the shelf, one
// with a side still to pay is refused with what is owed, a paid one goes and its products stay sold.
TEST(SnookerSessions, DeletingNeverDropsABillOrTheStockOnIt) {
  TestServer srv;
  Club club(srv);
  const std::string base = kApi + "/admin/snooker/sessions/";
  // Each game here is won by player 2 or never closed, so in the billed one the fee of 500 falls
  // on player 1.
  const std::string running = club.started(club.perGame);
  ASSERT_EQ(club.add(running, club.cola, 2, "player1").status, 201);
  ASSERT_EQ(club.add(running, club.water, 1, "player2").status, 201);
  ASSERT_EQ(club.stock(club.cola), 18);
  ASSERT_EQ(srv.del(base + running, club.floor).status, 200);
  // Both colas and the water are back: 18 + 2 and 19 + 1.
  EXPECT_EQ(club.stock(club.cola), 20);
  EXPECT_EQ(club.stock(club.water), 20);
  EXPECT_EQ(club.tableStatus(), "Available");

  // Player 1 loses: the fee 500 and a cola 150 + 15 tax; player 2 a water of 110 with its tax inside.
  const std::string billed = club.started(club.perGame);
  ASSERT_EQ(club.add(billed, club.cola, 1, "player1").status, 201);
  ASSERT_EQ(club.add(billed, club.water, 1, "player2").status, 201);
  ASSERT_EQ(club.close(billed, "player2").status, 200);
  // Owed by both sides together: 500 + 165 + 110 = 775. The refusal names the sum that is still
  // open, not the bill's total, as the next attempt shows.
  Resp refused = srv.del(base + billed, club.floor);
  EXPECT_EQ(refused.status, 409) << refused.raw;
  EXPECT_EQ(refused.body.value("message", ""),
            "This session has an unpaid bill of Rs. 775.00: collect the payment before deleting it");
  ASSERT_EQ(club.pay(billed, "player2").status, 200);
  // Player 2 has paid the 110, so 775 − 110 = 665 is left, and one settled side is not enough to
  // delete the game.
  refused = srv.del(base + billed, club.floor);
  EXPECT_EQ(refused.status, 409) << refused.raw;
  EXPECT_EQ(refused.body.value("message", ""),
            "This session has an unpaid bill of Rs. 665.00: collect the payment before deleting it");
  EXPECT_EQ(club.session(billed)["status"], "Completed");
  // The refused deletes gave no stock back: one cola is still on the bill.
  EXPECT_EQ(club.stock(club.cola), 19);

  ASSERT_EQ(club.pay(billed, "player1").status, 200);
  ASSERT_EQ(srv.del(base + billed, club.floor).status, 200);
  EXPECT_EQ(srv.get(base + billed, club.floor).status, 404);
  EXPECT_EQ(club.stock(club.cola), 19);  // sold, not given back
  EXPECT_EQ(club.stock(club.water), 19);
}

TEST(SnookerSessions, DemoClubIsSeeded) {
  TestServer srv;
  const std::string floor = srv.login(kFloor);
  json tables = srv.get(kApi + "/admin/snooker/tables", floor).body["data"];
  ASSERT_EQ(tables.size(), 4u);
  EXPECT_EQ(tables[0]["name"], "Table 1");
  EXPECT_EQ(tables[0]["status"], "Available");
  EXPECT_EQ(tables[3]["status"], "Maintenance");
  json types = srv.get(kApi + "/admin/snooker/session-types", floor).body["data"];
  ASSERT_EQ(types.size(), 3u);
  // Exactly one seeded type is inactive, and it is still listed here, so the list does not filter
  // such types out.
  EXPECT_EQ(std::count_if(types.begin(), types.end(), [](const json& t) { return !t["isActive"].get<bool>(); }), 1);
  json sessions = srv.get(kApi + "/admin/snooker/sessions", floor).body["data"];
  std::map<std::string, int> byStatus;
  // operator[] starts a missing status at 0, so a status without sessions fails the checks below
  // with a plain count instead of an exception.
  for (const auto& s : sessions) ++byStatus[s["status"].get<std::string>()];
  EXPECT_EQ(byStatus["Active"], 1);
  EXPECT_EQ(byStatus["Completed"], 1);
  EXPECT_GE(byStatus["Paid"], 2);
  // Only the club has snooker records.
  EXPECT_TRUE(srv.get(kApi + "/admin/snooker/tables", srv.login("owner@demo.tolvaro.test")).body["data"].empty());
}

}  // namespace

}  // namespace tolvaro::test
