// Demo data of the snooker club only: its floor manager, four tables (one in maintenance), three game
// types (one inactive), regular players, drinks with a sales tax, a game running since seeding, one game
// awaiting payment and a few paid games of the past days.
#include <cmath>

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/gaming/common.hpp"
#include "features/gaming/gaming.hpp"
#include "features/pos/customers.hpp"
#include "features/products/catalogue.hpp"
#include "features/products/reference_data.hpp"
#include "seed/seed.hpp"

namespace tolvaro::gaming {

namespace {

using nlohmann::json;

// Fills a snooker club with a working set of records by inserting rows directly. Helpers create
// the tables, game types, players and drinks and return small structs holding the id together with
// the values a game row copies. Those structs are combined into Game descriptions, and insertGame
// turns each into one session row plus its item rows, deriving minutes, fee and status with the
// same billing functions as a live game. Because no session operation runs here, table status has
// to be set to match the games by hand.
constexpr const char* kClubType = "Snooker Club";
constexpr const char* kFloorEmail = "floor@demo.tolvaro.test";

std::string insertTable(SeedContext& s, const char* name, int number, const char* status, const char* notes) {
  const std::string id = resources::newId(s.now + number);
  const std::string at = isoTime(s.now);
  // The lounge is a literal, so notes is parameter 7 and the two timestamps are 8 and 9. The first
  // six are bound by this call.
  auto q = s.db.query("INSERT INTO gaming_tables(id, business_id, branch_id, lounge, name, table_number, status, notes, "
                      "created_at, updated_at) VALUES (?, ?, ?, 'snooker', ?, ?, ?, ?, ?, ?)",
                      id, s.businessId, s.mainBranchId, name, number, status);
  if (notes) q.bind(7, notes);
  else q.bind(7, nullptr);
  q.bind(8, at).bind(9, at).run();
  return id;
}

// Keeps the name, method and rate next to the id, because a session row stores its own copy of
// them.
struct TypeSeed {
  std::string id, name, method;
  double rate;
};

TypeSeed insertType(SeedContext& s, int n, const char* name, const char* method, double rate, const char* description,
                    bool active) {
  const std::string id = resources::newId(s.now + 100 + n);
  // The creation time grows by n milliseconds, which keeps the types in seeding order.
  const std::string at = isoTime(s.now + n);
  s.db.query("INSERT INTO gaming_session_types(id, business_id, lounge, name, billing_method, rate, description, "
             "is_active, created_at, updated_at) VALUES (?, ?, 'snooker', ?, ?, ?, ?, ?, ?, ?)",
             id, s.businessId, name, method, rate, description, active, at, at)
      .run();
  return {id, name, method, rate};
}

struct Player {
  std::string id, name;
};

// Returns the name with the id, as insertGame writes both into the session row.
Player insertPlayer(SeedContext& s, const char* name, const char* phone) {
  json doc = {{"name", name},         {"phone", phone},   {"email", ""},       {"address", ""},
              {"notes", "Regular"},   {"customerId", ""}, {"totalOrders", 0},  {"totalTickets", 0},
              {"totalSpent", 0},      {"totalSpentUSD", 0}, {"joinedDate", isoTime(s.now)}};
  return {s.insert(pos::kCustomersCollection, s.mainBranchId, std::move(doc))["id"].get<std::string>(), name};
}

struct Drink {
  std::string id, name;
  double price;
};

// The price excludes tax, so insertGame stores the tax beside it: Cola at 120 with 10 percent
// costs 132. The cost is 55 percent of the price, here 66.
Drink insertDrink(SeedContext& s, int n, const char* name, const char* sku, double price, const std::string& taxId) {
  json doc = {{"name", name},          {"sku", sku},     {"barcode", ""},          {"category", "Drinks"},
              {"price", price},        {"cost", std::round(price * 55) / 100},      {"stock", 120},
              {"lowStockThreshold", 12}, {"status", "active"}, {"isTaxExcluded", true}, {"taxId", taxId},
              {"condition", "New"}};
  return {products::addProduct(s.db, {s.businessId, s.mainBranchId}, doc, s.now + 200 + n), name, price};
}

struct Game {
  std::string tableId, tableName;
  // Points at a TypeSeed owned by the caller, as the item list does with its drinks; they must
  // live until insertGame returns.
  const TypeSeed* type;
  Player p1, p2;
  int64_t startMs;
  // Empty for a running game, which then gets no minutes, fee or winner.
  std::optional<int64_t> endMs;
  const char* winner;       // when closed
  int paidSides;            // 0, 1 (player 1) or 2 (both)
  std::vector<std::pair<const Drink*, std::string>> items;  // drink, side
};

// Writes one game and its items. The number n only shifts the time given to newId. The table's own
// row is not touched, so the caller must have inserted it with a status that fits.
void insertGame(SeedContext& s, int n, const Game& g, double taxPct) {
  const std::string id = resources::newId(g.startMs + n);
  std::optional<int64_t> minutes;
  std::optional<double> fee;
  // Minutes and fee are derived only once a game has ended, as in close; a running one keeps NULL
  // in both, and feeAt then computes its fee on each read.
  if (g.endMs) {
    minutes = billedMinutes(g.startMs, *g.endMs);
    fee = gameFee(g.type->method, g.type->rate, *minutes);
  }
  const bool paid1 = g.paidSides >= 1, paid2 = g.paidSides >= 2;
  // A closed game is "Paid" only when both sides have paid; with one side or none it is
  // "Completed" and still awaits payment.
  const char* status = !g.endMs ? "Active" : paid1 && paid2 ? "Paid" : "Completed";
  auto q = s.db.query("INSERT INTO gaming_sessions(id, business_id, branch_id, lounge, table_id, table_name, "
                      "session_type_id, game_type_name, billing_method, rate, player1_id, player1_name, player2_id, "
                      "player2_name, start_ms, end_ms, duration_minutes, session_fee, winner, player1_paid, player2_paid, "
                      "player1_method, player2_method, player1_paid_ms, player2_paid_ms, status, created_by) VALUES "
                      "(?, ?, ?, 'snooker', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Binds parameters 1 to 14, up to start_ms. The lounge is a literal, so from table_id on a
  // parameter's number is one less than its column's position.
  q.bindAll(id, s.businessId, s.mainBranchId, g.tableId, g.tableName, g.type->id, g.type->name, g.type->method,
            g.type->rate, g.p1.id, g.p1.name, g.p2.id, g.p2.name, g.startMs);
  auto optInt = [&](int i, std::optional<int64_t> v) { v ? q.bind(i, *v) : q.bind(i, nullptr); };
  optInt(15, g.endMs);
  optInt(16, minutes);
  if (fee) q.bind(17, *fee);
  else q.bind(17, nullptr);
  // The winner is stored only for a closed game, so the empty text passed for a running one does
  // not reach the table.
  if (g.endMs) q.bind(18, g.winner);
  else q.bind(18, nullptr);
  q.bind(19, paid1).bind(20, paid2);
  if (paid1) q.bind(21, "Cash");
  else q.bind(21, nullptr);
  if (paid2) q.bind(22, "Card");
  else q.bind(22, nullptr);
  // A side that has paid is shown as paid at the moment the game ended; an unpaid side gets NULL.
  optInt(23, paid1 ? g.endMs : std::nullopt);
  optInt(24, paid2 ? g.endMs : std::nullopt);
  q.bind(25, status).bind(26, s.userIds["admin"]);
  q.run();
  // Must be read straight after the session insert, because the item inserts below would change
  // it. Items point to their session by this number, not by its text id.
  const int64_t seq = s.db.lastInsertRowid();
  int k = 0;
  for (const auto& [drink, side] : g.items) {
    ++k;
    // Price times percent, rounded, then divided by 100 gives the tax in whole cents: 120 * 10 =
    // 1200, so 12. Quantity is fixed at 1, hence unit and total price are the same.
    const double tax = std::round(drink->price * taxPct) / 100;
    s.db.query("INSERT INTO gaming_session_items(id, session_seq, product_id, product_name, player_side, quantity, "
               "unit_price, total_price, tax_amount, created_ms) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)",
               resources::newId(g.startMs + 1000 + k), seq, drink->id, drink->name, side, drink->price, drink->price,
               tax, g.startMs + k * 10 * kMinute)
        .run();
  }
}

}  // namespace

void seedDemo(SeedContext& s) {
  // Keeps the club's data out of demo businesses of any other type.
  if (s.businessType != kClubType) return;
  // The floor manager signs in with the demo password: the owner's hash is copied, as the password is not kept.
  const std::string floorId =
      seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Farah Floor", kFloorEmail, "", crypto::randomToken(16),
                       "staff", {"manage_gaming_sessions", "manage_gaming_stations", "manage_gaming_tickets", "manage_customers"}, true);
  // Overwrites the hash of the random password from createUser; userIds must already hold "admin".
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], floorId)
      .run();
  s.userIds["floor"] = floorId;
  s.svc.log(std::string("demo account: floor manager ") + kFloorEmail + " (the demo password)");

  const std::string t1 = insertTable(s, "Table 1", 1, "Available", "Tournament cloth");
  const std::string t2 = insertTable(s, "Table 2", 2, "Available", nullptr);
  // Inserted as "Occupied" to match the running game on it below, since insertGame does not change
  // tables.
  const std::string t3 = insertTable(s, "Table 3", 3, "Occupied", nullptr);
  insertTable(s, "Table 4", 4, "Maintenance", "Cushion repair");

  const TypeSeed frame = insertType(s, 1, "Single Frame", "per_game", 500, "One frame, loser pays", true);
  const TypeSeed hourly = insertType(s, 2, "Hourly Practice", "per_hour", 600, "", true);
  const TypeSeed century = insertType(s, 3, "Century Challenge", "per_minute", 12, "Seasonal", false);
  (void)century;

  const Player ali = insertPlayer(s, "Ali Raza", "+12025550401");
  const Player bilal = insertPlayer(s, "Bilal Khan", "+12025550402");
  const Player omar = insertPlayer(s, "Omar Sheikh", "+12025550403");
  const Player zain = insertPlayer(s, "Zain Malik", "+12025550404");
  const Player hamza = insertPlayer(s, "Hamza Iqbal", "+12025550405");
  const Player usman = insertPlayer(s, "Usman Tariq", "+12025550406");

  // One value feeds both the tax record and the item rows, so the stored taxes agree with the
  // drinks' own rate.
  const double taxPct = 10;
  const std::string taxId =
      s.insert(products::kTaxes, s.mainBranchId, {{"name", "Sales Tax"}, {"percentage", taxPct}, {"isActive", true}})["id"]
          .get<std::string>();
  const Drink water = insertDrink(s, 1, "Mineral Water", "DRK-001", 80, taxId);
  const Drink cola = insertDrink(s, 2, "Cola", "DRK-002", 120, taxId);
  const Drink tea = insertDrink(s, 3, "Green Tea", "DRK-003", 150, taxId);

  const int64_t now = s.now;
  // Past games end on earlier days, so that "today" only holds what happens after seeding.
  insertGame(s, 1, {t1, "Table 1", &frame, omar, usman, now - 3 * kDay, now - 3 * kDay + 35 * kMinute, "player1", 2,
                    {{&cola, "player2"}, {&water, "player1"}}},
             taxPct);
  // 95 minutes at 600 an hour come to 950. Player 2 won, so player 1 owes the fee and the tea with
  // its tax: 950 + 165 = 1115.
  insertGame(s, 2, {t2, "Table 2", &hourly, omar, zain, now - 2 * kDay, now - 2 * kDay + 95 * kMinute, "player2", 2,
                    {{&tea, "player1"}}},
             taxPct);
  // Only player 1 has paid, 132 for a cola. Player 2 lost and still owes 500 + 132 = 632, so the
  // game is "Completed".
  insertGame(s, 3, {t2, "Table 2", &frame, hamza, usman, now - kDay, now - kDay + 40 * kMinute, "player1", 1,
                    {{&cola, "player2"}, {&cola, "player1"}}},
             taxPct);
  // Without an end time the game is "Active" and its winner text is ignored.
  insertGame(s, 4, {t3, "Table 3", &hourly, zain, hamza, now, std::nullopt, "", 0, {{&water, "player1"}}}, taxPct);
  seedTickets(s, floorId, {ali.id, bilal.id, omar.id});
}

}  // namespace tolvaro::gaming
