// Snooker sessions: a game on a table between two customers, the products each side takes, the close
// that fixes the time and the fee, and one payment per side. Start and end come from the server's clock
// and are stored, so a restarted till or server finds the game where it was; every answer carries
// `serverTime` so that a page can count the elapsed time on this clock rather than its own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "core/clock.hpp"
#include "features/gaming/common.hpp"
#include "features/gaming/gaming.hpp"
#include "features/reports/period.hpp"
#include "features/pos/customers.hpp"
#include "features/products/catalogue.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"

namespace tolvaro::gaming {

// Runs a snooker game from start to payment. start stores the game with copies of the type's name,
// method and rate and marks the table "Occupied"; addItem and removeItem change its items while it
// is "Active"; close fixes end, minutes, fee and winner and frees the table; checkout then settles
// one side at a time until the status is "Paid". Handlers read a game through load into a Session,
// which works out who owes what, and answer with toJson. The billing, floor and removal functions
// outside the unnamed namespaces are shared with the rest of the gaming code.
int64_t billedMinutes(int64_t startMs, int64_t endMs) {
  if (endMs <= startMs) return 0;
  // The division drops the milliseconds first, so a game shorter than one second has 0 seconds and
  // is billed 0 minutes.
  const int64_t seconds = (endMs - startMs) / 1000;
  // Adding 59 before the whole-number division rounds up: 60 gives 119 / 60 = 1, and 61 gives 120
  // / 60 = 2.
  return (seconds + 59) / 60;
}

// An unknown method falls through every branch and costs 0. Minutes do not matter for "per_game".
// For 50 minutes at 400 an hour, 50 / 60 * 400 is rounded to 333.33.
double gameFee(const std::optional<std::string>& billingMethod, double rate, int64_t minutes) {
  double fee = 0;
  if (!billingMethod) return 0;
  if (*billingMethod == "per_hour") fee = static_cast<double>(minutes) / 60.0 * rate;
  else if (*billingMethod == "per_minute") fee = static_cast<double>(minutes) * rate;
  else if (*billingMethod == "per_game") fee = rate;
  return std::round(fee * 100) / 100;
}

std::optional<std::string> optText(const store::Stmt& s, int col) {
  // Keeps NULL apart from an empty text, which is returned as a value.
  if (s.isNull(col)) return std::nullopt;
  return s.text(col);
}

nlohmann::json textOrNull(const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); }

// The counts come from the status column, not from `running`, so a table in maintenance is listed
// but counted in neither number.
Floor loungeFloor(store::Connection& db, const std::string& businessId, const std::string& branchId, const char* lounge,
                  const std::map<std::string, nlohmann::json>& running) {
  using nlohmann::json;
  Floor floor;
  // "table_number IS NULL" is 0 for a numbered table and 1 for one without a number, which puts
  // the unnumbered ones last.
  auto s = db.query("SELECT id, name, table_number, status, notes FROM gaming_tables WHERE business_id = ? AND "
                    "branch_id = ? AND lounge = ? ORDER BY table_number IS NULL, table_number, name, created_at",
                    businessId, branchId, lounge);
  while (s.step()) {
    const std::string id = s.text(0), status = s.text(3);
    floor.available += status == "Available";
    floor.occupied += status == "Occupied";
    // A table without an entry in the map gets a null activeSession, whatever its status says.
    auto r = running.find(id);
    floor.tables.push_back({{"id", id},
                            {"name", s.text(1)},
                            {"tableNumber", s.isNull(2) ? json(nullptr) : json(s.i64(2))},
                            {"status", status},
                            {"notes", textOrNull(optText(s, 4))},
                            {"activeSession", r == running.end() ? json(nullptr) : r->second}});
  }
  return floor;
}

namespace {

// "1,250.00" of 1250.
std::string groupedRupees(double amount) {
  // Rounding to whole cents comes before the split, so that 1249.999 becomes 125000 cents and
  // prints as 1,250.00. The amount must not be negative.
  const int64_t cents = std::llround(amount * 100);
  const std::string digits = std::to_string(cents / 100);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in "1250" that is
    // before the 2, with three left, giving "1,250".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02lld", static_cast<long long>(cents % 100));
  return out + "." + frac;
}

}  // namespace

// The caller works out `unpaid` and holds the transaction, so the refusal, the stock, the table
// and the delete all rest on the same state of the session.
void removeSession(store::Connection& db, const resources::Owner& owner, const SessionRemoval& x, int64_t nowMs) {
  // Half a cent is the limit, so a tiny remainder from floating-point sums does not count as a
  // debt.
  if (x.unpaid >= 0.005) {
    http::fail(409, "This session has an unpaid bill of Rs. " + groupedRupees(x.unpaid) +
                        ": collect the payment before deleting it");
  }
  if (x.status == "Active") {
    // The items are collected first and the query goes out of scope before changeStock writes.
    // This must happen before the session row is deleted, because the query looks the session up.
    std::vector<std::pair<std::string, double>> taken;
    {
      // Lines without a product id have no stock to give back, so they are left out.
      auto s = db.query("SELECT product_id, quantity FROM gaming_session_items WHERE session_seq = ? "
                        "AND session_seq IN (SELECT seq FROM gaming_sessions WHERE business_id = ?) "
                        "AND product_id IS NOT NULL AND product_id <> '' ORDER BY seq",
                        x.seq, owner.businessId);
      while (s.step()) taken.emplace_back(s.text(0), s.dbl(1));
    }
    // Back on the shelf; a product deleted since is left alone.
    for (const auto& [product, quantity] : taken) products::changeStock(db, owner, product, quantity, nowMs);
    // Only an "Occupied" table is freed; one that was given another status in the meantime keeps
    // it.
    db.query("UPDATE gaming_tables SET status = 'Available', updated_at = ? WHERE id = ? AND status = 'Occupied' "
             "AND business_id = ?",
             isoTime(nowMs), x.tableId, owner.businessId)
        .run();
  }
  db.query("DELETE FROM gaming_sessions WHERE seq = ? AND business_id = ?", x.seq, owner.businessId).run();
}

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Both lounges share their tables, so load, start and dashboard filter by this value; without it
// arcade records would show up here.
constexpr const char* kLounge = "snooker";

// totalPrice is the line without its tax, so a line costs totalPrice + taxAmount. For a product
// with the tax inside its price, unitPrice still includes that tax.
struct Item {
  std::string id, productId, productName, side;
  double quantity = 0, unitPrice = 0, totalPrice = 0, taxAmount = 0;
};

// One stored game in memory. End, duration, fee and winner are empty until the close, and an empty
// player1Id marks a quick start. Type name, method and rate are the copies taken at the start, so
// a later change to the game type does not alter this game's bill.
struct Session {
  int64_t seq = 0;
  std::string id, tableId, tableName;
  std::optional<std::string> typeId, typeName, billingMethod, notes, winner, method1, method2;
  double rate = 0;
  std::string player1Id, player1Name, player2Id, player2Name;
  int64_t startMs = 0;
  std::optional<int64_t> endMs, duration, paid1Ms, paid2Ms;
  std::optional<double> fee;
  bool paid1 = false, paid2 = false;
  std::string status;
  std::vector<Item> items;

  // The fee as billed at the close, or for a running game the fee of the time played so far.
  double feeAt(int64_t nowMs) const {
    // The stored fee wins over a new calculation, so a closed game's bill stays as it was fixed.
    if (fee) return *fee;
    return gameFee(billingMethod, rate, billedMinutes(startMs, endMs.value_or(nowMs)));
  }
  // What a side owes: its products and their tax, and the fee unless it won.
  double owed(const std::string& side, double gameFeeValue) const {
    double sum = 0;
    for (const auto& i : items)
      if (i.side == side) sum += i.totalPrice + i.taxAmount;
    // The loser pays the fee. With a fee of 500, player 1 as winner and one line of 120 + 12 on
    // each side, player 1 owes 132 and player 2 owes 632. While there is no winner the test holds
    // for both sides, so close sets the winner before it asks.
    if (winner != side) sum += gameFeeValue;
    return cents(sum);
  }
};

// sessionRow reads these columns by position, 0 to 24; add or move a column in both places
// together.
const char* kSessionColumns =
    "seq, id, table_id, table_name, session_type_id, game_type_name, billing_method, rate, player1_id, "
    "player1_name, player2_id, player2_name, notes, start_ms, end_ms, duration_minutes, session_fee, winner, "
    "player1_paid, player2_paid, player1_method, player2_method, player1_paid_ms, player2_paid_ms, status";

Session sessionRow(const store::Stmt& s) {
  Session x;
  x.seq = s.i64(0);
  x.id = s.text(1);
  x.tableId = s.text(2);
  x.tableName = s.text(3);
  x.typeId = optText(s, 4);
  x.typeName = optText(s, 5);
  x.billingMethod = optText(s, 6);
  x.rate = s.dbl(7);
  x.player1Id = s.text(8);
  x.player1Name = s.text(9);
  x.player2Id = s.text(10);
  x.player2Name = s.text(11);
  x.notes = optText(s, 12);
  x.startMs = s.i64(13);
  // A NULL has to leave these fields empty: feeAt takes a present fee as final, so reading NULL as
  // 0 would make a running game free.
  if (!s.isNull(14)) x.endMs = s.i64(14);
  if (!s.isNull(15)) x.duration = s.i64(15);
  if (!s.isNull(16)) x.fee = s.dbl(16);
  x.winner = optText(s, 17);
  x.paid1 = s.i64(18) != 0;
  x.paid2 = s.i64(19) != 0;
  x.method1 = optText(s, 20);
  x.method2 = optText(s, 21);
  if (!s.isNull(22)) x.paid1Ms = s.i64(22);
  if (!s.isNull(23)) x.paid2Ms = s.i64(23);
  x.status = s.text(24);
  return x;
}

// session_seq comes first so that load can match an item to its session; itemRow therefore starts
// at column 1.
const char* kItemColumns =
    "i.session_seq, i.id, i.product_id, i.product_name, i.player_side, i.quantity, i.unit_price, i.total_price, "
    "i.tax_amount";

Item itemRow(const store::Stmt& s) {
  return {s.text(1), s.text(2), s.text(3), s.text(4), s.dbl(5), s.dbl(6), s.dbl(7), s.dbl(8)};
}

// The sessions of the branch, newest first (or the one with `id`), with their items: two queries whatever
// the number of sessions.
std::vector<Session> load(store::Connection& db, const Scope& sc, const std::string& id = {},
                          const std::string& status = {}) {
  std::vector<Session> out;
  // Maps a session's seq to its index in the list. An index stays valid when the vector grows,
  // while a pointer to an element might not.
  std::map<int64_t, size_t> bySeq;
  {
    // An empty id or status switches its filter off, which is why each of them is bound twice.
    std::string sql = std::string("SELECT ") + kSessionColumns +
                      " FROM gaming_sessions WHERE business_id = ? AND branch_id = ? AND lounge = ? AND (? = '' OR "
                      "id = ?) AND (? = '' OR status = ?) ORDER BY start_ms DESC, seq DESC";
    auto s = db.query(sql, sc.businessId, sc.branchId, kLounge, id, id, status, status);
    while (s.step()) {
      bySeq[s.i64(0)] = out.size();
      out.push_back(sessionRow(s));
    }
  }
  if (out.empty()) return out;
  // Repeats the filters of the first query through the join, so items are fetched only for the
  // sessions asked for.
  std::string sql = std::string("SELECT ") + kItemColumns +
                    " FROM gaming_session_items i JOIN gaming_sessions s ON s.seq = i.session_seq "
                    "WHERE s.business_id = ? AND s.branch_id = ? AND s.lounge = ? AND (? = '' OR s.id = ?) "
                    "AND (? = '' OR s.status = ?) ORDER BY i.seq";
  auto s = db.query(sql, sc.businessId, sc.branchId, kLounge, id, id, status, status);
  while (s.step()) {
    auto it = bySeq.find(s.i64(0));
    // An item whose session is not in the list is skipped. The order by i.seq keeps each session's
    // items in the order they were stored.
    if (it != bySeq.end()) out[it->second].items.push_back(itemRow(s));
  }
  return out;
}

// A session of another business, branch or lounge answers 404 just like an unknown id. The id must
// not be empty, since load takes that as every session.
Session need(store::Connection& db, const Scope& sc, const std::string& id) {
  auto list = load(db, sc, id);
  if (list.empty()) fail(404, "Session not found");
  return std::move(list.front());
}

json toJson(const Session& x, int64_t nowMs) {
  // For a running game this is the fee up to nowMs, so the same session can show a higher fee and
  // total on a later read.
  const double fee = x.feeAt(nowMs);
  json items = json::array();
  // The total covers the whole game, both sides' items with tax and the fee once, whoever won. A
  // fee of 500 with lines of 132 and 88 gives 720.
  double total = fee;
  for (const auto& i : x.items) {
    total += i.totalPrice + i.taxAmount;
    items.push_back({{"id", i.id},
                     {"itemType", "product"},
                     {"productId", i.productId},
                     {"productName", i.productName},
                     {"playerSide", i.side},
                     {"quantity", i.quantity},
                     {"unitPrice", i.unitPrice},
                     {"totalPrice", i.totalPrice},
                     {"taxAmount", i.taxAmount}});
  }
  auto time = [](const std::optional<int64_t>& ms) { return ms ? json(isoTime(*ms)) : json(nullptr); };
  // A quick-started game has no players, only the name typed for it (kept in player1_name).
  const bool players = !x.player1Id.empty();
  auto orNull = [&](const std::string& v) { return players ? json(v) : json(nullptr); };
  // For a quick start the four player fields are null and the typed name goes out as customerName;
  // for a game between customers it is the other way round.
  return {{"id", x.id},
          {"tableId", x.tableId},
          {"table", {{"id", x.tableId}, {"name", x.tableName}}},
          {"sessionTypeId", textOrNull(x.typeId)},
          {"gameTypeName", textOrNull(x.typeName)},
          {"billingMethod", textOrNull(x.billingMethod)},
          {"rate", x.rate},
          {"player1Id", orNull(x.player1Id)},
          {"player1Name", orNull(x.player1Name)},
          {"player2Id", orNull(x.player2Id)},
          {"player2Name", orNull(x.player2Name)},
          {"customerName", players || x.player1Name.empty() ? json(nullptr) : json(x.player1Name)},
          {"notes", textOrNull(x.notes)},
          {"startTime", isoTime(x.startMs)},
          {"endTime", time(x.endMs)},
          {"durationMinutes", x.duration ? json(*x.duration) : json(nullptr)},
          {"sessionFee", fee},
          {"winner", textOrNull(x.winner)},
          {"player1Paid", x.paid1},
          {"player2Paid", x.paid2},
          {"player1PaymentMethod", textOrNull(x.method1)},
          {"player2PaymentMethod", textOrNull(x.method2)},
          {"player1PaidAt", time(x.paid1Ms)},
          {"player2PaidAt", time(x.paid2Ms)},
          {"items", items},
          {"totalAmount", cents(total)},
          {"status", x.status}};
}

// ------------------------------------------------------------------------------------------- reads

Reply list(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  std::string status = ctx.query("status");
  // "all" means the same as no status at all. Any other text is compared as it stands, so an
  // unknown status gives an empty list.
  if (status == "all") status.clear();
  // Read once, so that the fees of all running games and serverTime refer to the same moment.
  const int64_t now = ctx.now();
  json rows = json::array();
  for (const auto& x : load(ctx.db, sc, {}, status)) rows.push_back(toJson(x, now));
  json body = {{"data", rows}, {"total", rows.size()}, {"serverTime", now}};
  return http::jsonReply(200, body);
}

Reply detail(Ctx& ctx) {
  const int64_t now = ctx.now();
  return answer(200, toJson(need(ctx.db, scopeOf(ctx), ctx.param("id")), now), now);
}

// ------------------------------------------------------------------------------------------- start

std::optional<std::string> idField(const json& b, const char* key, const char* what, bool required) {
  // Null, a blank text and a missing key all count as no value. Callers that pass `required` as
  // true dereference the result at once, which works because fail does not return.
  auto it = b.find(key);
  if (it == b.end() || it->is_null() || (it->is_string() && http::trim(it->get<std::string>()).empty())) {
    if (required) fail(422, std::string(what) + " is required");
    return std::nullopt;
  }
  // A whole number is accepted as an id and turned into its decimal text.
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return http::trim(http::textValue(*it, key));
}

std::string customerName(Ctx& ctx, resources::Engine& engine, const Scope& sc, const std::string& id) {
  // The owner is passed with the business only and an empty branch, so the lookup is not tied to
  // the caller's branch.
  auto c = engine.find(ctx.db, pos::kCustomersCollection, {sc.businessId, ""}, id);
  if (!c) fail(404, "Customer not found");
  return c->value("name", "");
}

// Checks of the request body come first; whatever depends on stored records is checked inside the
// write, where it still holds when the row is inserted.
Reply start(Ctx& ctx, resources::Engine& engine) {
  Scope sc = scopeOf(ctx);
  const json& b = ctx.object();
  const std::string tableId = *idField(b, "tableId", "Table", true);
  const std::optional<std::string> typeId = idField(b, "sessionTypeId", "Game type", false);
  // Without either player the game is a quick start for a name (or nobody); one player alone is refused.
  const std::optional<std::string> p1 = idField(b, "player1Id", "Player 1", false);
  const std::optional<std::string> p2 = idField(b, "player2Id", "Player 2", false);
  if (p1 || p2) {
    if (!p1) fail(422, "Player 1 is required");
    if (!p2) fail(422, "Player 2 is required");
    // The two ids must differ, since the winner decides which of the two customers pays the fee.
    if (*p1 == *p2) fail(422, "Player 1 and Player 2 must be different");
  }
  std::optional<std::string> walkIn;
  // The walk-in name is read only when there are no players; next to two customers it is ignored.
  // A blank one is dropped.
  if (auto it = b.find("customerName"); !p1 && it != b.end() && !it->is_null()) {
    std::string t = http::trim(http::textValue(*it, "customerName"));
    if (!t.empty()) walkIn = t;
  }
  std::optional<std::string> notes;
  if (auto it = b.find("notes"); it != b.end() && !it->is_null()) {
    std::string t = http::trim(http::textValue(*it, "notes", http::kMaxLongText));
    if (!t.empty()) notes = t;
  }
  return http::idempotentWrite(ctx, [&] {
    const int64_t now = ctx.now();
    std::string tableName, tableStatus;
    {
      // A table of another branch or lounge is not found, even when its id is right.
      auto s = ctx.db.query("SELECT name, status FROM gaming_tables WHERE id = ? AND business_id = ? AND branch_id = ? "
                            "AND lounge = ?",
                            tableId, sc.businessId, sc.branchId, kLounge);
      if (!s.step()) fail(404, "Table not found");
      tableName = s.text(0);
      tableStatus = s.text(1);
      // Steps the query to its end so that no read is left open when the writes below run; the
      // game type query further down does the same.
      while (s.step()) {
      }
    }
    // A quick start stores its typed name in player1_name with player1_id left NULL, which is how
    // toJson and dashboard recognise it.
    std::optional<std::string> name1 = walkIn, name2;
    if (p1) {
      name1 = customerName(ctx, engine, sc, *p1);
      name2 = customerName(ctx, engine, sc, *p2);
    }
    std::optional<std::string> typeName, method;
    // Without a game type the method stays empty and the rate 0, so the game itself costs nothing
    // and only its items are charged.
    double rate = 0;
    if (typeId) {
      auto s = ctx.db.query("SELECT name, billing_method, rate, is_active FROM gaming_session_types WHERE id = ? AND "
                            "business_id = ? AND lounge = ?",
                            *typeId, sc.businessId, kLounge);
      if (!s.step()) fail(404, "Game type not found");
      if (s.i64(3) == 0) fail(422, "Game type " + s.text(0) + " is not active");
      // Name, method and rate are copied into the session row; close bills from these copies and
      // does not look at the type again.
      typeName = s.text(0);
      method = s.text(1);
      rate = s.dbl(2);
      while (s.step()) {
      }
    }
    if (tableStatus != "Available") fail(409, tableName + " is not available");
    const std::string id = resources::newId(now);
    auto s = ctx.db.query("INSERT INTO gaming_sessions(id, business_id, branch_id, lounge, table_id, table_name, "
                          "session_type_id, game_type_name, billing_method, rate, player1_id, player1_name, "
                          "player2_id, player2_name, notes, start_ms, status, created_by) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Active', ?)",
                          id, sc.businessId, sc.branchId, kLounge, tableId, tableName, typeId, typeName, method, rate,
                          p1, name1, p2, name2, notes, now, ctx.user().userId);
    s.run();
    // The status check above and this update run in one writing transaction: two tills cannot both win.
    ctx.db.query("UPDATE gaming_tables SET status = 'Occupied', updated_at = ? WHERE id = ? AND business_id = ?",
                 isoTime(now), tableId, sc.businessId)
        .run();
    // The session is read back from the database, so the answer shows what was stored.
    return answer(201, toJson(need(ctx.db, sc, id), now), now, "Session started");
  });
}

// ------------------------------------------------------------------------------------------- items

std::string side(const std::string& v, const char* what) {
  // Returns the value so that a caller can check and assign in one expression. `what` names the
  // field in the message, as the winner goes through the same check.
  if (v != "player1" && v != "player2") fail(422, std::string(what) + " must be player1 or player2");
  return v;
}

// Call it inside the write transaction: the status it has checked must still hold when the caller
// changes items or closes the game.
Session needActive(store::Connection& db, const Scope& sc, const std::string& id) {
  Session x = need(db, sc, id);
  if (x.status != "Active") fail(409, "This session is no longer active");
  return x;
}

// Reads a number that may be stored as text. "120" gives 120, while a missing key, an empty text,
// "12abc" and "inf" all give 0.
double numberOf(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    const std::string t = it->get<std::string>();
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    // The whole text must have been consumed: `end` still at the start means no digits, and
    // anything left after the number rejects it.
    if (end != t.c_str() && *end == '\0' && std::isfinite(d)) return d;
  }
  return 0;
}

Reply addItem(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  const json& b = ctx.object();
  const std::string productId = *idField(b, "productId", "Product", true);
  double quantity = 1;
  if (auto it = b.find("quantity"); it != b.end() && !it->is_null()) {
    if (!it->is_number()) fail(422, "Quantity must be a whole number of 1 or more");
    quantity = it->get<double>();
    // Accepts 2.0 but refuses 1.5, 0 and anything above a million.
    if (!std::isfinite(quantity) || quantity < 1 || std::floor(quantity) != quantity || quantity > 1e6) {
      fail(422, "Quantity must be a whole number of 1 or more");
    }
  }
  auto sideIt = b.find("playerSide");
  if (sideIt == b.end() || !sideIt->is_string()) fail(422, "playerSide must be player1 or player2");
  const std::string playerSide = side(sideIt->get<std::string>(), "playerSide");
  return http::idempotentWrite(ctx, [&] {
    const int64_t now = ctx.now();
    Session x = needActive(ctx.db, sc, ctx.param("id"));
    const resources::Owner owner{sc.businessId, sc.branchId};
    auto product = products::findProduct(ctx.db, owner, productId);
    if (!product) fail(404, "Product not found");
    // Priced and taxed from the product record, as the sale screen's checkout does: a tax on top adds to
    // the line; a tax inside the price is split out of it, so that the line still costs the price.
    const double price = numberOf(*product, "price");
    // Only the record decides the price; the request has no say in it beyond the quantity.
    const double gross = price * quantity;
    double net = gross, tax = 0;
    // A product without a taxRef object is sold untaxed: net stays equal to gross and tax stays 0.
    if (auto ref = product->find("taxRef"); ref != product->end() && ref->is_object()) {
      const double pct = numberOf(*ref, "percentage");
      if (product->value("isTaxExcluded", false)) {
        // Tax on top: two at 120 give a gross of 240, and 10 percent adds 24, so the line costs
        // 264.
        tax = cents(gross * pct / 100);
      } else {
        tax = cents(gross * pct / (100 + pct));
        // Net is what is left after the rounded tax, so both parts add up to the gross again: a
        // price of 100 with 10 percent inside gives 9.09 tax and 90.91 net.
        net = gross - tax;
      }
    }
    // A negative quantity takes stock. removeItem, and removeSession for a running game, later
    // return the same amount.
    if (!products::changeStock(ctx.db, owner, productId, -quantity, now)) fail(404, "Product not found");
    ctx.db
        .query("INSERT INTO gaming_session_items(id, session_seq, product_id, product_name, player_side, quantity, "
               "unit_price, total_price, tax_amount, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               resources::newId(now), x.seq, productId, product->value("name", ""), playerSide, quantity, price,
               cents(net), tax, now)
        .run();
    return answer(201, toJson(need(ctx.db, sc, x.id), now), now, "Product added");
  });
}

// Only a running game can lose an item, because close has already worked the items into what each
// side owes.
Reply removeItem(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  store::Transaction tx(ctx.db);
  const int64_t now = ctx.now();
  Session x = needActive(ctx.db, sc, ctx.param("id"));
  // Searching only this session's items means that an item id from another session ends in a 404.
  auto it = std::find_if(x.items.begin(), x.items.end(), [&](const Item& i) { return i.id == ctx.param("itemId"); });
  if (it == x.items.end()) fail(404, "Item not found");
  ctx.removed = {{"name", it->productName}};
  // The iterator points into the copy in memory, so product id and quantity can still be read
  // after the row is gone.
  ctx.db.query("DELETE FROM gaming_session_items WHERE id = ? AND session_seq = "
               "(SELECT seq FROM gaming_sessions WHERE seq = ? AND business_id = ?)",
               it->id, x.seq, sc.businessId)
      .run();
  // Back on the shelf; a product deleted since is left alone.
  products::changeStock(ctx.db, {sc.businessId, sc.branchId}, it->productId, it->quantity, now);
  json data = toJson(need(ctx.db, sc, x.id), now);
  tx.commit();
  return answer(200, data, now, "Product removed");
}

// ------------------------------------------------------------------------------------- close, payment

Reply close(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  const json& b = ctx.object();
  auto w = b.find("winner");
  if (w == b.end() || !w->is_string()) fail(422, "winner must be player1 or player2");
  const std::string winner = side(w->get<std::string>(), "winner");
  store::Transaction tx(ctx.db);
  const int64_t now = ctx.now();
  Session x = needActive(ctx.db, sc, ctx.param("id"));
  x.endMs = now;
  // Set on the copy in memory before `owed` is called below, so that the winner is not charged the
  // fee.
  x.winner = winner;
  const int64_t minutes = billedMinutes(x.startMs, now);
  const double fee = gameFee(x.billingMethod, x.rate, minutes);
  // A side that owes nothing is settled at once: there is nothing to collect from it.
  const bool paid1 = x.owed("player1", fee) < 0.005, paid2 = x.owed("player2", fee) < 0.005;
  // A side with nothing to pay gets the closing time as its payment time but no payment method. A
  // winner who took no products is the usual case.
  auto paidAt = [&](bool paid) { return paid ? std::optional<int64_t>(now) : std::nullopt; };
  auto s = ctx.db.query("UPDATE gaming_sessions SET end_ms = ?, duration_minutes = ?, session_fee = ?, winner = ?, "
                        "player1_paid = ?, player2_paid = ?, player1_paid_ms = ?, player2_paid_ms = ?, status = ? "
                        "WHERE seq = ? AND business_id = ?");
  // Fills parameters 1 to 6. The two payment times follow singly as 7 and 8, because either may be
  // NULL.
  s.bindAll(now, minutes, fee, winner, paid1, paid2);
  if (auto t = paidAt(paid1)) s.bind(7, *t);
  else s.bind(7, nullptr);
  if (auto t = paidAt(paid2)) s.bind(8, *t);
  else s.bind(8, nullptr);
  // When neither side owes anything, for example a game without a type and without items, it goes
  // straight to "Paid"; otherwise checkout has to finish it.
  s.bind(9, paid1 && paid2 ? "Paid" : "Completed").bind(10, x.seq).bind(11, sc.businessId);
  s.run();
  ctx.db
      .query(
          "UPDATE gaming_tables SET status = 'Available', updated_at = ? WHERE id = ? AND status = 'Occupied' AND "
          "business_id = ?",
          isoTime(now), x.tableId, sc.businessId)
      .run();
  json data = toJson(need(ctx.db, sc, x.id), now);
  tx.commit();
  return answer(200, data, now, "Session closed");
}

// checkout compares these exactly, including upper and lower case. Its error message spells out
// the same list, so change both together.
const char* const kPaymentMethods[] = {"Cash", "Card", "JazzCash", "EasyPaisa", "Bank Transfer"};

Reply checkout(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  const std::string which = side(ctx.param("side"), "side");
  const json& b = ctx.object();
  auto m = b.find("paymentMethod");
  // A missing or non-text method becomes an empty text, which matches no entry and is refused
  // below.
  std::string method = m != b.end() && m->is_string() ? m->get<std::string>() : std::string();
  if (std::none_of(std::begin(kPaymentMethods), std::end(kPaymentMethods), [&](const char* k) { return method == k; })) {
    fail(422, "Payment method must be Cash, Card, JazzCash, EasyPaisa or Bank Transfer");
  }
  return http::idempotentWrite(ctx, [&] {
    const int64_t now = ctx.now();
    Session x = need(ctx.db, sc, ctx.param("id"));
    // Only close sets the fee and the winner, so before it there is no final amount to collect.
    if (x.status == "Active") fail(409, "Close the session before collecting payment");
    const bool first = which == "player1";
    // Checked inside the write, so a side cannot be collected from twice. This also stops payment
    // from a side that close settled because it owed nothing.
    if (first ? x.paid1 : x.paid2) {
      const std::string& name = first ? x.player1Name : x.player2Name;
      // A quick start has no second name, and its first is only a label for the game, so the
      // message says "Player 1" or "Player 2" instead.
      fail(409, (x.player1Id.empty() || name.empty() ? std::string(first ? "Player 1" : "Player 2") : name) +
                    " has already paid");
    }
    const bool otherPaid = first ? x.paid2 : x.paid1;
    // The side picks the column names, and these cannot be bound as parameters, hence two complete
    // statements.
    const std::string sql = first ? "UPDATE gaming_sessions SET player1_paid = 1, player1_method = ?, player1_paid_ms = ?, "
                                    "status = ? WHERE seq = ? AND business_id = ?"
                                  : "UPDATE gaming_sessions SET player2_paid = 1, player2_method = ?, player2_paid_ms = ?, "
                                    "status = ? WHERE seq = ? AND business_id = ?";
    // The game becomes "Paid" with the second payment, in whichever order the sides pay; after the
    // first it stays "Completed".
    ctx.db.query(sql, method, now, otherPaid ? "Paid" : "Completed", x.seq, sc.businessId).run();
    return answer(200, toJson(need(ctx.db, sc, x.id), now), now, "Payment collected");
  });
}

Reply remove(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  store::Transaction tx(ctx.db);
  const int64_t now = ctx.now();
  Session x = need(ctx.db, sc, ctx.param("id"));
  ctx.removed = {{"name", x.tableName}};
  double unpaid = 0;
  // Only a closed game can have a bill. If the loser still owes 632 and the winner has paid, 632
  // is passed on and the delete is refused; for a running game the amount stays 0 and its items go
  // back to stock.
  if (x.status == "Completed") {
    const double fee = x.feeAt(now);
    if (!x.paid1) unpaid += x.owed("player1", fee);
    if (!x.paid2) unpaid += x.owed("player2", fee);
  }
  removeSession(ctx.db, {sc.businessId, sc.branchId}, {x.seq, x.status, x.tableId, unpaid}, now);
  tx.commit();
  return answer(200, json{{"id", x.id}}, now, "Session deleted");
}

// The floor at a glance: running games, free and busy tables, and today's takings (the paid games that
// ended today in the branch's time zone).
Reply dashboard(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  const int64_t now = ctx.now();
  const resources::Owner owner{sc.businessId, sc.branchId};
  auto zone = reports::TimeZone::load(reports::branchTimezone(ctx.db, owner));
  const int64_t today = zone->localDay(now);
  // The day ends where the next one starts, not 24 hours later, as a day with a clock change is
  // shorter or longer. The end itself is excluded, so a game cannot fall into two days.
  const int64_t from = zone->startOfDay(today), to = zone->startOfDay(today + 1);
  double revenue = 0;
  {
    // Counts the whole bill of a game by the time it ended, not by when it was paid. A game with
    // one side still open adds nothing yet, and one that ended yesterday and is settled today
    // belongs to yesterday. TOTAL gives 0 when there are no items.
    auto s = ctx.db.query(
        "SELECT COALESCE(s.session_fee, 0) + COALESCE((SELECT TOTAL(i.total_price) + TOTAL(i.tax_amount) "
        "FROM gaming_session_items i WHERE i.session_seq = s.seq), 0) "
        "FROM gaming_sessions s WHERE s.business_id = ? AND s.branch_id = ? AND s.lounge = ? AND s.status = 'Paid' "
        "AND s.end_ms >= ? AND s.end_ms < ?",
        sc.businessId, sc.branchId, kLounge, from, to);
    while (s.step()) revenue += cents(s.dbl(0));
  }
  std::map<std::string, json> running;
  {
    auto s = ctx.db.query("SELECT table_id, player1_id, player1_name, player2_name, start_ms FROM gaming_sessions "
                          "WHERE business_id = ? AND branch_id = ? AND lounge = ? AND status = 'Active'",
                          sc.businessId, sc.branchId, kLounge);
    while (s.step()) {
      // A NULL player1_id means a quick start, shown by its typed name or as null if it has none;
      // a game between customers reads like "Ali Raza vs Bilal Khan".
      json name = s.isNull(1) ? (s.isNull(2) ? json(nullptr) : json(s.text(2))) : json(s.text(2) + " vs " + s.text(3));
      running[s.text(0)] = {{"customerName", name}, {"startTime", isoTime(s.i64(4))}};
    }
  }
  Floor floor = loungeFloor(ctx.db, sc.businessId, sc.branchId, kLounge, running);
  // Running games are counted from the session rows, the table numbers from the tables' own
  // status.
  json stats = {{"activeSessions", running.size()},
                {"availableTables", floor.available},
                {"occupiedTables", floor.occupied},
                {"todayRevenue", cents(revenue)}};
  return answer(200, {{"stats", stats}, {"tables", std::move(floor.tables)}}, now);
}

}  // namespace

void registerSessions(Registry& reg) {
  using http::Access;
  // All the routes below share this guard, so one permission covers reading, playing, collecting
  // and deleting.
  const http::Guard guard{Access::Business, {"manage_gaming_sessions"}};
  const std::string base = "/admin/snooker/sessions";
  reg.route("GET", base, guard, list);
  resources::Engine& engine = reg.engine;
  // start alone needs the engine, to look up the customers. The lambda keeps a reference to it, so
  // the registry's engine must outlive the route.
  reg.route("POST", base + "/start", guard, [&engine](Ctx& ctx) { return start(ctx, engine); });
  reg.route("GET", base + "/{id}", guard, detail);
  reg.route("DELETE", base + "/{id}", guard, remove);
  reg.route("POST", base + "/{id}/items", guard, addItem);
  reg.route("DELETE", base + "/{id}/items/{itemId}", guard, removeItem);
  reg.route("POST", base + "/{id}/close", guard, close);
  reg.route("POST", base + "/{id}/checkout/{side}", guard, checkout);
  reg.route("GET", "/admin/snooker/dashboard", guard, dashboard);
}

}  // namespace tolvaro::gaming
