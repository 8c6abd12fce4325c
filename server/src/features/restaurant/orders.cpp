// Kitchen orders of a branch and the restaurant dashboard.
//
// An order names its dishes; the server prices each from the branch's available menu items (by name, any
// case, trimmed), keeps the name and price as they were then, and sets total = Σ quantity × price. Orders
// are numbered per business. Status: Pending → Preparing → Ready → Served, Pending → Ready as well, and
// Cancelled from any open one (Pending, Preparing, Ready); any other move is refused with 409.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/clock.hpp"
#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "features/restaurant/common.hpp"
#include "features/restaurant/restaurant.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::restaurant {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// createOrder's error message spells this limit out, so change both together.
constexpr size_t kMaxItems = 200;
constexpr size_t kRecentOrders = 5;

// Rounds to the nearest cent, halves away from zero.
double cents(double v) { return std::round(v * 100) / 100; }

// orderRow reads these columns by position; a change in their order must be made there too.
const char* kOrderColumns = "id, order_number, table_id, table_number, items, notes, status, total, created_at";

// Stored items that do not parse or are not a list become an empty list, so one damaged row does
// not fail a whole listing.
json orderRow(const store::Stmt& s) {
  json items = json::parse(s.text(4), nullptr, false);
  if (!items.is_array()) items = json::array();
  return {{"id", s.text(0)},
          {"orderNumber", s.text(1)},
          {"tableId", s.isNull(2) ? json(nullptr) : json(s.text(2))},
          {"table", s.isNull(3) ? json(nullptr) : json{{"tableNumber", s.i64(3)}}},
          {"items", items},
          {"notes", s.text(5)},
          {"status", s.text(6)},
          {"total", s.dbl(7)},
          {"createdAt", s.text(8)}};
}

// An order of another business or branch gives the same 404 as one that does not exist.
// createOrder and moveOrder also use this to answer with the row as stored.
json needOrder(store::Connection& db, const Scope& sc, const std::string& id) {
  auto s = db.query(std::string("SELECT ")
                        .append(kOrderColumns)
                        .append(" FROM restaurant_orders WHERE id = ? AND business_id = ? AND branch_id = ?"),
                    id, sc.businessId, sc.branchId);
  if (!s.step()) fail(404, "Order not found");
  return orderRow(s);
}

// A value that is not a number is a 400; a number that cannot be a quantity is a 422. 2.0 passes
// as 2, while 2.5 and 0 are refused. The upper bound comes before the cast, so the value always
// fits.
int64_t wholeQuantity(const json& v, const std::string& name) {
  if (!v.is_number()) fail(400, "quantity must be a number");
  const double q = v.get<double>();
  if (!std::isfinite(q) || std::floor(q) != q) fail(422, "Quantity of \"" + name + "\" must be a whole number");
  if (q < 1) fail(422, "Quantity of \"" + name + "\" must be at least 1");
  if (q > 1e6) fail(422, "Quantity of \"" + name + "\" must be at most 1000000");
  return static_cast<int64_t>(q);
}

// priceText is the price as it is copied into an order's items; price is the number the total is
// computed from.
struct Dish {
  std::string name, priceText;
  double price = 0;
  bool available = false;
};

// The branch's menu by lower-case name; an available dish wins over an unavailable one of the same name.
std::map<std::string, Dish> menuOf(store::Connection& db, const Scope& sc) {
  std::map<std::string, Dish> out;
  // The rows come in no set order, so between dishes of the same name and availability, whichever
  // is read first stays.
  auto s = db.query("SELECT name, price_text, price, is_available FROM restaurant_menu_items "
                    "WHERE business_id = ? AND branch_id = ?",
                    sc.businessId, sc.branchId);
  while (s.step()) {
    Dish d{s.text(0), s.text(1), s.dbl(2), s.i64(3) != 0};
    auto [it, added] = out.emplace(lower(d.name), d);
    if (!added && d.available && !it->second.available) it->second = d;
  }
  return out;
}

// The shape of the request is checked before idempotentWrite; whatever depends on stored data
// (menu, table, next number) is read inside it, next to the insert. The closure uses the locals by
// reference.
Reply createOrder(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  const json& b = ctx.object();
  auto itemsIt = b.find("items");
  if (itemsIt == b.end() || itemsIt->is_null()) fail(422, "Add at least one item");
  if (!itemsIt->is_array()) fail(400, "items must be a list");
  if (itemsIt->empty()) fail(422, "Add at least one item");
  if (itemsIt->size() > kMaxItems) fail(422, "An order holds at most 200 items");
  std::string notes;
  if (auto it = b.find("notes"); it != b.end() && !it->is_null()) {
    notes = http::trim(http::textValue(*it, "notes", http::kMaxLongText));
  }
  std::optional<std::string> tableId;
  if (auto it = b.find("tableId"); it != b.end() && !it->is_null()) {
    std::string t = http::trim(http::textValue(*it, "tableId"));
    if (!t.empty()) tableId = t;
  }

  return http::idempotentWrite(ctx, [&] {
    const auto menu = menuOf(ctx.db, sc);
    json items = json::array();
    double total = 0;
    for (const json& item : *itemsIt) {
      if (!item.is_object()) fail(400, "each item must be an object");
      auto n = item.find("name");
      if (n == item.end() || n->is_null()) fail(422, "Each item needs a dish name");
      const std::string name = http::trim(http::textValue(*n, "name"));
      if (name.empty()) fail(422, "Each item needs a dish name");
      auto q = item.find("quantity");
      // A missing or null quantity means one.
      const int64_t quantity = q == item.end() || q->is_null() ? 1 : wholeQuantity(*q, name);
      auto dish = menu.find(lower(name));
      if (dish == menu.end()) fail(422, "\"" + name + "\" is not on the menu");
      if (!dish->second.available) fail(422, "\"" + dish->second.name + "\" is not available");
      // Summed unrounded and rounded once after the loop: 2 × 12.50 + 1 × 3.25 gives 28.25.
      total += static_cast<double>(quantity) * dish->second.price;
      // The menu's spelling is stored, not the caller's: " SOUP " is kept as "Soup" when the menu
      // says so. Later changes to the menu leave the order untouched.
      items.push_back({{"quantity", quantity}, {"name", dish->second.name}, {"price", dish->second.priceText}});
    }
    total = cents(total);
    if (total > http::kMaxAmount) fail(422, "The order's total is too large");

    // The table's number is copied into the order beside its id, so listing orders needs no join.
    // The table must belong to the same branch; without a tableId both columns stay null.
    std::optional<int64_t> tableNumber;
    if (tableId) {
      auto s = ctx.db.query("SELECT table_number FROM restaurant_tables WHERE id = ? AND business_id = ? AND branch_id = ?",
                            *tableId, sc.businessId, sc.branchId);
      if (!s.step()) fail(422, "Table not found");
      tableNumber = s.i64(0);
    }
    int64_t number = 1;
    {
      // One sequence for all branches of the business, starting at 1. The number is free only as
      // long as no other insert for the business comes between this read and the INSERT below.
      auto s = ctx.db.query("SELECT COALESCE(MAX(number), 0) + 1 FROM restaurant_orders WHERE business_id = ?",
                            sc.businessId);
      if (s.step()) number = s.i64(0);
    }
    char orderNumber[32];
    // Padded to four digits but not cut: 7 gives ORD-0007 and 12345 gives ORD-12345.
    std::snprintf(orderNumber, sizeof orderNumber, "ORD-%04lld", static_cast<long long>(number));
    // One reading of the clock serves the id, created_ms and created_at, so they cannot disagree.
    const int64_t now = ctx.now();
    const std::string id = resources::newId(now);
    // The six arguments fill the first six placeholders and the rest are bound by number below.
    // 'Pending' is a literal and takes no placeholder, which is why total is 10 and not 11.
    auto ins = ctx.db.query(
        "INSERT INTO restaurant_orders(id, business_id, branch_id, number, order_number, table_id, table_number, "
        "items, notes, status, total, created_ms, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Pending', ?, ?, ?)",
        id, sc.businessId, sc.branchId, number, std::string(orderNumber), tableId);
    if (tableNumber) ins.bind(7, *tableNumber);
    else ins.bind(7, nullptr);
    ins.bind(8, items.dump()).bind(9, notes).bind(10, total).bind(11, now).bind(12, isoTime(now));
    ins.run();
    return http::created(needOrder(ctx.db, sc, id), "Order created");
  });
}

// A missing or blank status lists every order; any other must be one that canonical recognises,
// else the request is refused rather than answered with an empty list.
Reply listOrders(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  std::string status = ctx.query("status");
  if (!http::trim(status).empty()) {
    status = canonical(kOrderStatuses, status);
    if (status.empty()) fail(422, "Unknown status");
  } else {
    // A status of spaces only must become "", the value the query takes as no filter.
    status.clear();
  }
  // Numbered placeholders let the status be bound once and used twice. seq orders those created in
  // the same millisecond.
  auto s = ctx.db.query(std::string("SELECT ") + kOrderColumns +
                            " FROM restaurant_orders WHERE business_id = ?1 AND branch_id = ?2 "
                            "AND (?3 = '' OR status = ?3) ORDER BY created_ms DESC, seq DESC",
                        sc.businessId, sc.branchId, status);
  json rows = json::array();
  while (s.step()) rows.push_back(orderRow(s));
  // There is no paging, so total is the number of rows returned.
  return http::jsonReply(200, {{"data", rows}, {"total", rows.size()}});
}

Reply moveOrder(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  const json& b = ctx.object();
  auto it = b.find("status");
  if (it == b.end() || it->is_null()) fail(422, "status is required");
  const std::string to = canonical(kOrderStatuses, http::textValue(*it, "status"));
  if (to.empty()) fail(422, "Unknown status");
  // Opened before the order is read, so that the status canMove checks and the update belong to
  // one transaction. A refusal leaves before the commit.
  store::Transaction tx(ctx.db);
  json order = needOrder(ctx.db, sc, ctx.param("id"));
  const std::string from = order["status"];
  if (!canMove(from, to)) fail(409, "An order that is " + from + " cannot become " + to);
  ctx.db.query("UPDATE restaurant_orders SET status = ? WHERE id = ? AND business_id = ?", to,
               order["id"].get<std::string>(), sc.businessId)
      .run();
  // Read again rather than patched, so the answer shows what was stored.
  json saved = needOrder(ctx.db, sc, order["id"]);
  tx.commit();
  return http::ok(saved, "Order " + lower(to));
}

// The SQL must have exactly two placeholders, the business first and the branch second.
int64_t countOf(store::Connection& db, const std::string& sql, const Scope& sc) {
  auto s = db.query(sql, sc.businessId, sc.branchId);
  return s.step() ? s.i64(0) : 0;
}

// Each figure reads through an index: the open orders by status, today's by creation time.
Reply dashboard(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  const int64_t tables = countOf(ctx.db, "SELECT COUNT(*) FROM restaurant_tables WHERE business_id = ? AND branch_id = ?", sc);
  const int64_t occupied = countOf(
      ctx.db, "SELECT COUNT(*) FROM restaurant_tables WHERE business_id = ? AND branch_id = ? AND status = 'occupied'", sc);
  // Available as the tables page counts them: a reserved table is not.
  const int64_t available = countOf(
      ctx.db, "SELECT COUNT(*) FROM restaurant_tables WHERE business_id = ? AND branch_id = ? AND status = 'available'", sc);
  const int64_t menuItems =
      countOf(ctx.db, "SELECT COUNT(*) FROM restaurant_menu_items WHERE business_id = ? AND branch_id = ?", sc);
  // Reported as pendingOrders, though it counts Preparing and Ready orders as well as Pending
  // ones.
  const int64_t active = countOf(ctx.db,
                                 "SELECT COUNT(*) FROM restaurant_orders WHERE business_id = ? AND branch_id = ? "
                                 "AND status IN ('Pending', 'Preparing', 'Ready')",
                                 sc);
  json recent = json::array();
  {
    // The same statuses as the count above, so the list shows the newest of the orders counted
    // there and leaves out Served and Cancelled ones.
    auto s = ctx.db.query(std::string("SELECT ") + kOrderColumns +
                              " FROM restaurant_orders WHERE business_id = ? AND branch_id = ? "
                              "AND status IN ('Pending', 'Preparing', 'Ready') ORDER BY created_ms DESC, seq DESC LIMIT ?",
                          sc.businessId, sc.branchId, static_cast<int64_t>(kRecentOrders));
    while (s.step()) recent.push_back(orderRow(s));
  }
  // "Today" is the branch's local day, not the UTC one: at 02:00 UTC a branch five hours behind is
  // still on the day before.
  const auto zone = reports::TimeZone::load(reports::branchTimezone(ctx.db, {sc.businessId, sc.branchId}));
  const int64_t today = zone->localDay(ctx.now());
  double revenue = 0;
  {
    // From local midnight up to, but not including, the next one. An order counts from its
    // creation, so open ones are in the sum; SUM over no rows is null, which COALESCE turns into
    // 0.
    auto s = ctx.db.query("SELECT COALESCE(SUM(total), 0) FROM restaurant_orders WHERE business_id = ? AND branch_id = ? "
                          "AND created_ms >= ? AND created_ms < ? AND status <> 'Cancelled'",
                          sc.businessId, sc.branchId, zone->startOfDay(today), zone->startOfDay(today + 1));
    if (s.step()) revenue = cents(s.dbl(0));
  }
  return http::ok({{"tables", tables},
                   {"occupiedTables", occupied},
                   {"availableTables", available},
                   {"pendingOrders", active},
                   {"menuItems", menuItems},
                   {"recentOrders", recent},
                   {"todayRevenue", revenue}});
}

}  // namespace

// All four share the module's guard. The {id} in the PATCH path is what moveOrder reads with
// ctx.param("id"), so the two names must match.
void registerOrders(Registry& reg) {
  reg.route("GET", "/admin/restaurant/orders", kGuard, listOrders);
  reg.route("POST", "/admin/restaurant/orders", kGuard, createOrder);
  reg.route("PATCH", "/admin/restaurant/orders/{id}/status", kGuard, moveOrder);
  reg.route("GET", "/admin/restaurant/dashboard", kGuard, dashboard);
}

}  // namespace tolvaro::restaurant
