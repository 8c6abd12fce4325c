// Gaming ticket rates and tickets on the server's clock (the expiry, the reads that end a ticket, the local
// date filter, once per key, the refusals that change nothing), and the lounge dashboards: the snooker
// floor with a quick-started game, the arcade's takings by day of payment and by session type.
#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The seeded demo sign-ins of two separate lounges: the first two belong to the snooker club, the
// last two to the arcade. The tests use one lounge to show that the other's records are out of
// reach.
const std::string kClubOwner = "club@demo.tolvaro.test";
const std::string kFloor = "floor@demo.tolvaro.test";
const std::string kArcadeOwner = "play@demo.tolvaro.test";
const std::string kAttendant = "attendant@demo.tolvaro.test";
// In milliseconds, like the server's clock, and 64 bits wide so that products with it are too.
constexpr int64_t kMinute = 60'000;

// Posts with an idempotency key in the header. Repeating a call with the same key stands for a
// client that sends its request again.
Resp postKeyed(TestServer& srv, const std::string& path, const json& body, const std::string& token,
               const std::string& key) {
  return srv.send("POST", kApi + path, body.dump(), token, {{"Idempotency-Key", key}});
}

// Lists the tickets, with the query appended as it stands, so callers must percent-encode it
// themselves. Each read also brings the statuses up to the clock, which the expiry test relies on.
json tickets(TestServer& srv, const std::string& token, const std::string& query = {}) {
  Resp r = srv.get(kApi + "/admin/gaming-tickets" + query, token);
  EXPECT_EQ(r.status, 200) << query << " " << r.raw;
  return r.body["data"];
}

// Reduces a list to its ticket numbers in the order received, so one comparison checks both the
// choice of tickets and their order.
std::vector<std::string> numbers(const json& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t["ticketNumber"]);
  return out;
}

TEST(GamingTicketRates, KeptPerBusinessAndCheckedOnTheWayIn) {
  TestServer srv;
  SignedIn floor{srv, srv.login(kFloor)};
  SignedIn arcade{srv, srv.login(kAttendant)};
  // The demo lounge already has rates, so later counts are compared with this number and not with
  // a fixed one.
  const size_t seeded = floor.data("/admin/gaming-ticket-rates").size();

  // The label is sent with spaces around it and must come back trimmed. No currency is sent
  // either, and it is answered as null.
  Resp made = floor.post("/admin/gaming-ticket-rates", {{"label", "  Half Hour "}, {"durationMinutes", 30}, {"price", 250}});
  ASSERT_EQ(made.status, 201) << made.raw;
  const json rate = made.body["data"];
  EXPECT_EQ(rate["label"], "Half Hour");
  EXPECT_EQ(rate["durationMinutes"], 30);
  EXPECT_TRUE(rate["currency"].is_null());
  EXPECT_EQ(rate["isActive"], true);
  const std::string id = rate["id"];

  // Each body breaks one rule and is otherwise valid, so a 422 points to that rule: a blank or
  // missing label, a zero, fractional or textual duration, a negative or textual price, an unknown
  // currency.
  const json bad[] = {
      {{"label", " "}, {"durationMinutes", 30}, {"price", 1}},
      {{"durationMinutes", 30}, {"price", 1}},
      {{"label", "X"}, {"durationMinutes", 0}, {"price", 1}},
      {{"label", "X"}, {"durationMinutes", 1.5}, {"price", 1}},
      {{"label", "X"}, {"durationMinutes", "soon"}, {"price", 1}},
      {{"label", "X"}, {"durationMinutes", 30}, {"price", -1}},
      {{"label", "X"}, {"durationMinutes", 30}, {"price", "cheap"}},
      {{"label", "X"}, {"durationMinutes", 30}, {"price", 1}, {"currency", "XYZ"}},
  };
  for (const auto& body : bad) EXPECT_EQ(floor.post("/admin/gaming-ticket-rates", body).status, 422) << body.dump();
  EXPECT_EQ(floor.patch("/admin/gaming-ticket-rates/" + id, {{"price", -5}}).status, 422);
  // Just the one valid rate was added; none of the refused bodies left a row.
  EXPECT_EQ(floor.data("/admin/gaming-ticket-rates").size(), seeded + 1);

  // A patch changes only the fields it names: the label and price are checked below to be as they
  // were.
  Resp changed = floor.patch("/admin/gaming-ticket-rates/" + id, {{"currency", "USD"}, {"isActive", false}});
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_EQ(changed.body["data"]["currency"], "USD");
  EXPECT_EQ(changed.body["data"]["label"], "Half Hour");
  EXPECT_EQ(changed.body["data"]["price"], 250);
  EXPECT_EQ(changed.body["data"]["isActive"], false);

  // Another business's rate is not there for the arcade.
  EXPECT_EQ(arcade.patch("/admin/gaming-ticket-rates/" + id, {{"price", 1}}).status, 404);
  EXPECT_EQ(arcade.del("/admin/gaming-ticket-rates/" + id).status, 404);
  for (const auto& r : arcade.data("/admin/gaming-ticket-rates")) EXPECT_NE(r["id"], id);
  EXPECT_EQ(floor.del("/admin/gaming-ticket-rates/" + id).status, 200);
  EXPECT_EQ(floor.data("/admin/gaming-ticket-rates").size(), seeded);
}

// Sets up what a ticket sale needs at the snooker lounge: three rates and a customer. It keeps a
// reference to the test's server, so that server must be declared first and outlive it.
struct Counter {
  TestServer& srv;
  SignedIn floor;
  std::string rate90, inactive, usdRate, customer;

  explicit Counter(TestServer& s) : srv(s), floor{s, s.login(kFloor)} {
    rate90 = floor.create("/admin/gaming-ticket-rates", {{"label", "Ninety"}, {"durationMinutes", 90}, {"price", 700}});
    inactive = floor.create("/admin/gaming-ticket-rates",
                            {{"label", "Old"}, {"durationMinutes", 60}, {"price", 100}, {"isActive", false}});
    // The only one of the three with a currency of its own, needed to test that a ticket cannot be
    // sold in another.
    usdRate = floor.create("/admin/gaming-ticket-rates",
                           {{"label", "Visitor"}, {"durationMinutes", 45}, {"price", 5}, {"currency", "USD"}});
    // The percent sign in the name is there for the search test, where it must match as a plain
    // character.
    customer = floor.create("/admin/customers", {{"name", "Tara 100% Ticket"}, {"phone", "+12025550977"}});
  }
  // A valid sale into which a test merges its own fields; a key given in extra replaces the
  // default. The amount of 650 differs on purpose from the rate's 700, so the tests can tell which
  // of the two a ticket takes.
  json body(json extra = json::object()) {
    json b = {{"ticketName", "Birthday Party"}, {"numberOfUsers", 3}, {"rateId", rate90}, {"amount", 650}};
    b.update(extra);
    return b;
  }
};

TEST(GamingTickets, ExpiryOnTheServersClockOncePerKey) {
  TestServer srv;
  Counter c(srv);
  // The clock moves only when a test advances it, so the server's time and the ticket's start can
  // be compared exactly.
  const int64_t startedAt = srv.clock.nowMs();
  Resp first = postKeyed(srv, "/admin/gaming-tickets", c.body({{"customerId", c.customer}, {"amountInUSD", 2.5}}),
                         c.floor.token, "ticket-1");
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_EQ(first.body["serverTime"], startedAt);
  const json t = first.body["data"];
  EXPECT_EQ(t["ticketNumber"], "GT-00001");
  EXPECT_EQ(t["ticketName"], "Birthday Party");
  EXPECT_EQ(t["customer"]["name"], "Tara 100% Ticket");
  EXPECT_EQ(t["numberOfUsers"], 3);
  EXPECT_EQ(t["amount"], 650);  // as sent, not the rate's price
  EXPECT_EQ(t["amountInUSD"], 2.5);
  EXPECT_EQ(t["durationMinutes"], 90);
  EXPECT_EQ(t["startTime"], isoTime(startedAt));
  // The expiry is the start plus the rate's duration: 90 × 60,000 = 5,400,000 ms later.
  EXPECT_EQ(t["expiresAt"], isoTime(startedAt + 90 * kMinute));
  EXPECT_EQ(t["status"], "Active");
  EXPECT_FALSE(t["currency"].get<std::string>().empty());

  // The same key answers the same ticket; no second ticket, no number used up.
  Resp again = postKeyed(srv, "/admin/gaming-tickets", c.body({{"customerId", c.customer}, {"amountInUSD", 2.5}}),
                         c.floor.token, "ticket-1");
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.body["data"]["id"], t["id"]);

  // Refusals change nothing.
  SignedIn arcade{srv, srv.login(kAttendant)};
  // This customer and the rate below do exist, but in the arcade's business. The 404 they bring
  // later is therefore about ownership, not about an unknown id.
  const std::string foreignCustomer = arcade.create("/admin/customers", {{"name", "Elsewhere"}, {"phone", "+12025550978"}});
  const std::string foreignRate =
      arcade.create("/admin/gaming-ticket-rates", {{"label", "Theirs"}, {"durationMinutes", 60}, {"price", 1}});
  // Values that are wrong in themselves give 422, the rate that is switched off gives 409, and
  // records of another business give 404.
  const std::pair<json, int> refused[] = {
      {c.body({{"ticketName", "  "}}), 422},
      {c.body({{"numberOfUsers", 0}}), 422},
      {c.body({{"numberOfUsers", 1.5}}), 422},
      {c.body({{"amount", -1}}), 422},
      {c.body({{"amount", "lots"}}), 422},
      {c.body({{"currency", "XYZ"}}), 422},
      {c.body({{"rateId", c.usdRate}, {"currency", "EUR"}}), 422},  // not the rate's
      {c.body({{"rateId", c.inactive}}), 409},
      {c.body({{"rateId", foreignRate}}), 404},
      {c.body({{"customerId", foreignCustomer}}), 404},
  };
  for (const auto& [body, status] : refused) {
    EXPECT_EQ(c.floor.post("/admin/gaming-tickets", body).status, status) << body.dump();
  }
  EXPECT_EQ(tickets(srv, c.floor.token).size(), 1u);

  // A rate in another currency sets the ticket's; the walk-in has no customer.
  Resp usd = c.floor.post("/admin/gaming-tickets", c.body({{"rateId", c.usdRate}, {"amount", 5}, {"currency", "USD"}}));
  ASSERT_EQ(usd.status, 201) << usd.raw;
  // The number follows directly on GT-00001, so neither the repeated key nor the refused sales
  // used one up.
  EXPECT_EQ(usd.body["data"]["ticketNumber"], "GT-00002");
  EXPECT_EQ(usd.body["data"]["currency"], "USD");
  EXPECT_TRUE(usd.body["data"]["customer"].is_null());
  EXPECT_TRUE(usd.body["data"]["amountInUSD"].is_null());

  // Deleting the rate leaves the ticket sold with it as it was.
  ASSERT_EQ(c.floor.del("/admin/gaming-ticket-rates/" + c.rate90).status, 200);
  srv.clock.advance(89 * kMinute);
  // At 89 minutes the first ticket has one minute left, while the visitor's 45 minutes are long
  // over.
  EXPECT_EQ(numbers(tickets(srv, c.floor.token, "?status=Active")), (std::vector<std::string>{"GT-00001"}));
  srv.clock.advance(2 * kMinute);  // 91 minutes on
  EXPECT_TRUE(tickets(srv, c.floor.token, "?status=Active").empty());
  const json ended = tickets(srv, c.floor.token, "?status=Ended");
  // Both tickets were sold at the same clock time, so their start alone does not settle this
  // order; the later number comes first.
  ASSERT_EQ(numbers(ended), (std::vector<std::string>{"GT-00002", "GT-00001"}));
  EXPECT_EQ(ended[1]["durationMinutes"], 90);
  EXPECT_EQ(ended[1]["amount"], 650);
  // An unknown status is refused and not answered with an empty list.
  EXPECT_EQ(srv.get(kApi + "/admin/gaming-tickets?status=Sold", c.floor.token).status, 400);
}

TEST(GamingTickets, DateFilterOnTheBranchsLocalDaysAndSearch) {
  TestServer srv;
  Counter c(srv);
  SignedIn owner{srv, srv.login(kClubOwner)};
  ASSERT_EQ(owner.patch("/admin/settings", {{"timezone", "Asia/Karachi"}}).status, 200);
  // 08:00 UTC is 13:00 in Karachi; 23:30 and 00:30 local lie on either side of local midnight.
  srv.clock.advance(630 * kMinute);
  ASSERT_EQ(c.floor.post("/admin/gaming-tickets", c.body({{"ticketName", "Late Shift"}})).status, 201);
  srv.clock.advance(60 * kMinute);
  ASSERT_EQ(c.floor.post("/admin/gaming-tickets", c.body({{"ticketName", "Early Bird"}, {"customerId", c.customer}})).status,
            201);

  // The last day of a range is included, and one end may be given alone. The search ignores case
  // and looks at the ticket's number, its name and the customer's name. In "0%25T" the text sought
  // is "0%T", which the name "100% Ticket" lacks because of its space; as a wildcard the sign
  // would have matched. The last case shows that search and dates must both hold.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"?dateFrom=2027-01-15&dateTo=2027-01-15", {"GT-00001"}},
      {"?dateFrom=2027-01-16", {"GT-00002"}},
      {"?dateTo=2027-01-15", {"GT-00001"}},
      {"?dateFrom=2027-01-15&dateTo=2027-01-16", {"GT-00002", "GT-00001"}},
      {"?dateFrom=2027-01-17", {}},
      {"?search=gt-00002", {"GT-00002"}},
      {"?search=late", {"GT-00001"}},
      {"?search=100%25", {"GT-00002"}},  // by the customer, "%" as itself
      {"?search=0%25T", {}},
      {"?search=Early&dateTo=2027-01-15", {}},
  };
  for (const auto& [query, expected] : cases) EXPECT_EQ(numbers(tickets(srv, c.floor.token, query)), expected) << query;
  // An unpadded month, a word, a day that February does not have, and a range that ends before it
  // starts.
  for (const char* q : {"?dateFrom=2027-1-5", "?dateTo=tomorrow", "?dateFrom=2027-02-30",
                        "?dateFrom=2027-01-16&dateTo=2027-01-15"}) {
    EXPECT_EQ(srv.get(kApi + "/admin/gaming-tickets" + q, c.floor.token).status, 400) << q;
  }
}

TEST(GamingDashboards, SnookerFloorWithAQuickStartedGame) {
  TestServer srv;
  SignedIn floor{srv, srv.login(kFloor)};
  // The demo floor may have games and takings of its own, so the checks below compare with this
  // first reading.
  const json before = floor.data("/admin/snooker/dashboard");
  const std::string table = floor.create("/admin/snooker/tables", {{"name", "Quick Table"}, {"tableNumber", 8}});
  const std::string a = floor.create("/admin/customers", {{"name", "Asad"}, {"phone", "+12025550961"}});
  const std::string b = floor.create("/admin/customers", {{"name", "Bano"}, {"phone", "+12025550962"}});
  const std::string duo = floor.create("/admin/snooker/tables", {{"name", "Duo Table"}, {"tableNumber", 9}});

  // One player alone is still refused; no players at all is a quick start.
  EXPECT_EQ(floor.post("/admin/snooker/sessions/start", {{"tableId", table}, {"player1Id", a}}).status, 422);
  EXPECT_EQ(floor.post("/admin/snooker/sessions/start", {{"tableId", table}, {"player2Id", b}}).status, 422);
  const int64_t startedAt = srv.clock.nowMs();
  // The name is trimmed as it is for labels, and an explicit null for the notes is accepted as if
  // none were given.
  Resp quick = floor.post("/admin/snooker/sessions/start",
                          {{"tableId", table}, {"customerName", "  Walk-in Wally "}, {"notes", nullptr}});
  ASSERT_EQ(quick.status, 201) << quick.raw;
  EXPECT_EQ(quick.body["data"]["customerName"], "Walk-in Wally");
  EXPECT_TRUE(quick.body["data"]["player1Id"].is_null());
  EXPECT_TRUE(quick.body["data"]["gameTypeName"].is_null());
  const std::string quickId = quick.body["data"]["id"];
  ASSERT_EQ(floor.post("/admin/snooker/sessions/start", {{"tableId", duo}, {"player1Id", a}, {"player2Id", b}}).status, 201);

  Resp r = floor.get("/admin/snooker/dashboard");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["serverTime"], startedAt);
  const json dash = r.body["data"];
  EXPECT_EQ(dash["stats"]["activeSessions"], before["stats"]["activeSessions"].get<int>() + 2);
  EXPECT_EQ(dash["stats"]["occupiedTables"], before["stats"]["occupiedTables"].get<int>() + 2);
  // Two tables were added and both are in use, so the number of free ones is unchanged.
  EXPECT_EQ(dash["stats"]["availableTables"], before["stats"]["availableTables"]);
  ASSERT_EQ(dash["tables"].size(), before["tables"].size() + 2);
  // By number: the demo's tables 1..4, then 8 and 9.
  const json quickTile = dash["tables"][dash["tables"].size() - 2];
  EXPECT_EQ(quickTile["name"], "Quick Table");
  EXPECT_EQ(quickTile["status"], "Occupied");
  EXPECT_EQ(quickTile["activeSession"]["customerName"], "Walk-in Wally");
  EXPECT_EQ(quickTile["activeSession"]["startTime"], isoTime(startedAt));
  // No customer name was sent for this game; the tile builds one from its two players.
  EXPECT_EQ(dash["tables"].back()["activeSession"]["customerName"], "Asad vs Bano");

  // Without a type the game costs nothing; settled at the close, it counts 0 in today's takings.
  srv.clock.advance(30 * kMinute);
  Resp closed = floor.post("/admin/snooker/sessions/" + quickId + "/close", {{"winner", "player1"}});
  ASSERT_EQ(closed.status, 200) << closed.raw;
  EXPECT_EQ(closed.body["data"]["sessionFee"], 0);
  // With nothing to pay, closing settles the game at once, without a checkout.
  EXPECT_EQ(closed.body["data"]["status"], "Paid");
  const json after = floor.data("/admin/snooker/dashboard");
  // One game above the first reading: the one between the two players is still running.
  EXPECT_EQ(after["stats"]["activeSessions"], before["stats"]["activeSessions"].get<int>() + 1);
  EXPECT_EQ(after["stats"]["todayRevenue"], before["stats"]["todayRevenue"]);
  EXPECT_TRUE(after["tables"][after["tables"].size() - 2]["activeSession"].is_null());
}

TEST(GamingDashboards, SnookerTakingsAreThePaidGamesEndedToday) {
  TestServer srv;
  SignedIn floor{srv, srv.login(kFloor)};
  const double before = floor.data("/admin/snooker/dashboard")["stats"]["todayRevenue"].get<double>();
  const std::string table = floor.create("/admin/snooker/tables", {{"name", "Paid Table"}, {"tableNumber", 7}});
  const std::string frame =
      floor.create("/admin/snooker/session-types", {{"name", "Frame"}, {"billingMethod", "per_game"}, {"rate", 500}});
  // Started without players but with a type, so unlike a free quick start it has a fee. The fee is
  // per game, which is why the clock need not move before the close.
  Resp s = floor.post("/admin/snooker/sessions/start", {{"tableId", table}, {"sessionTypeId", frame}});
  ASSERT_EQ(s.status, 201) << s.raw;
  const std::string id = s.body["data"]["id"];
  ASSERT_EQ(floor.post("/admin/snooker/sessions/" + id + "/close", {{"winner", "player2"}}).status, 200);
  // Closing a game with a fee does not yet count it; the 500 enters today's takings with the
  // checkout below.
  EXPECT_EQ(floor.data("/admin/snooker/dashboard")["stats"]["todayRevenue"], before);  // not paid yet
  ASSERT_EQ(floor.post("/admin/snooker/sessions/" + id + "/checkout/player1", {{"paymentMethod", "Cash"}}).status, 200);
  EXPECT_EQ(floor.data("/admin/snooker/dashboard")["stats"]["todayRevenue"], before + 500);
}

TEST(GamingDashboards, ArcadeTakingsByDayOfPaymentAndBySessionType) {
  TestServer srv;
  SignedIn owner{srv, srv.login(kArcadeOwner)};
  SignedIn att{srv, srv.login(kAttendant)};
  ASSERT_EQ(owner.patch("/admin/settings", {{"timezone", "Asia/Karachi"}}).status, 200);
  const std::string station = att.create("/admin/arcade/stations", {{"name", "Bench Console"}, {"tableNumber", 9}});
  const std::string hourly =
      att.create("/admin/arcade/session-types", {{"name", "Hourly Play"}, {"billingMethod", "per_hour"}, {"rate", 400}});

  // Plays one whole visit: start, an extra item if its price is above zero, the passing of time,
  // close and checkout. The clock moves before the checkout, so the payment falls at the end of
  // the visit. All visits share one station, which must be free again before the next start.
  auto play = [&](std::optional<std::string> type, int minutes, double extra) {
    json body = {{"tableId", station}, {"customerName", "Guest"}};
    if (type) body["sessionTypeId"] = *type;
    Resp r = att.post("/admin/arcade/sessions/start", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    const std::string id = r.body["data"]["id"];
    if (extra > 0) {
      EXPECT_EQ(att.post("/admin/arcade/sessions/" + id + "/items", {{"productName", "Token"}, {"unitPrice", extra}}).status,
                201);
    }
    srv.clock.advance(minutes * kMinute);
    EXPECT_EQ(att.post("/admin/arcade/sessions/" + id + "/close", json::object()).status, 200);
    EXPECT_EQ(att.post("/admin/arcade/sessions/" + id + "/checkout", {{"paymentMethod", "Cash"}}).status, 200);
  };
  // From 13:00 in Karachi: free play paid at 23:30, an hour of play paid at 00:30 the next day.
  srv.clock.advance(600 * kMinute);
  play(std::nullopt, 30, 100);
  // This hour begins on the 15th and is paid on the 16th. All of its 400 belongs to the day of
  // payment; nothing is split at midnight.
  play(hourly, 60, 0);

  Resp r = att.get("/admin/arcade/dashboard");
  ASSERT_EQ(r.status, 200) << r.raw;
  const json dash = r.body["data"];
  const json days = dash["revenueByDay"];
  // Seven local days, oldest first and ending today. Days without takings still have their row,
  // with 0.
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days[0]["date"], "2027-01-10");
  EXPECT_EQ(days[6]["date"], "2027-01-16");
  EXPECT_EQ(days[6]["revenue"], 400);
  EXPECT_EQ(days[5]["revenue"], 100);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(days[k]["revenue"], 0) << k;
  EXPECT_EQ(dash["stats"]["todayRevenue"], days[6]["revenue"]);
  // Play without a session type has no fee, so its 100 is the token's price, listed under a name
  // of its own. The larger sum comes first, although it was paid last.
  EXPECT_EQ(dash["revenueBySessionType"],
            (json::array({{{"name", "Hourly Play"}, {"revenue", 400}}, {{"name", "Free play"}, {"revenue", 100}}})));

  // A month on, both are out of the last 30 days.
  srv.clock.advance(30LL * 24 * 60 * kMinute);
  // Signs in again, so the check does not depend on a token from a month earlier still being
  // accepted.
  const json later = SignedIn{srv, srv.login(kAttendant)}.data("/admin/arcade/dashboard");
  // The list by type drops out entirely when nothing was paid, while the rows by day are checked
  // to hold zeros.
  EXPECT_TRUE(later["revenueBySessionType"].empty());
  for (const auto& d : later["revenueByDay"]) EXPECT_EQ(d["revenue"], 0);
}

TEST(GamingTickets, DemoLoungesHaveRatesAndTickets) {
  // This test turns on the seeding of past sales before the server starts; the others here run on
  // the default settings.
  TestServer srv([](Settings& s) { s.seedPastSales = true; });
  for (const auto& email : {kFloor, kAttendant}) {
    const std::string token = srv.login(email);
    const json rates = srv.get(kApi + "/admin/gaming-ticket-rates", token).body["data"];
    std::vector<std::string> labels;
    int inactive = 0, otherCurrency = 0;
    for (const auto& r : rates) {
      labels.push_back(r["label"]);
      inactive += !r["isActive"].get<bool>();
      // A rate has a currency string only if it sets its own, and null otherwise, so this counts
      // the rates that set one.
      otherCurrency += r["currency"].is_string();
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), "90 Minutes"), labels.end()) << email;
    EXPECT_EQ(inactive, 1) << email;
    EXPECT_EQ(otherCurrency, 1) << email;
    const json running = tickets(srv, token, "?status=Active");
    ASSERT_EQ(running.size(), 1u) << email;
    EXPECT_EQ(running[0]["durationMinutes"], 90);
    const json ended = tickets(srv, token, "?status=Ended");
    // A lower limit only, so more past tickets can be added to the seed; the running ticket above
    // must stay the only one.
    EXPECT_GE(ended.size(), 3u) << email;
    // At least one of the ended tickets must belong to a walk-in, so the demo shows a ticket
    // without a customer too.
    EXPECT_TRUE(std::any_of(ended.begin(), ended.end(), [](const json& t) { return t["customer"].is_null(); })) << email;
  }
}

}  // namespace

}  // namespace tolvaro::test
