// The restaurant area's registration, its shared rules, and the dining room's tables and menu.
#include "features/restaurant/restaurant.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/clock.hpp"
#include "features/restaurant/common.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

// Tables and menu routes are added here, while seedDemo is handed to the registry as a function
// rather than called.
void registerRestaurant(Registry& reg) {
  restaurant::registerTables(reg);
  restaurant::registerMenu(reg);
  restaurant::registerOrders(reg);
  reg.seed(restaurant::seedDemo);
}

namespace restaurant {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The category filter in listMenu matches the stored text exactly once canonical has run, so
// changing an entry leaves rows stored under the old spelling out of its results. The message in
// readItem repeats these names and must change with them.
const std::vector<std::string> kCategories = {"Appetizer", "Main Course", "Dessert", "Beverage"};
// canMove compares against these spellings literally, so a status renamed here must be renamed
// there and in the demo orders too.
const std::vector<std::string> kOrderStatuses = {"Pending", "Preparing", "Ready", "Served", "Cancelled"};

// Trims and lower-cases the input, scans the list and returns the entry itself, not the typed
// text: " main COURSE " gives "Main Course". Blank input matches nothing, since no list in use
// here holds a blank entry.
std::string canonical(const std::vector<std::string>& known, const std::string& text) {
  const std::string wanted = lower(http::trim(text));
  for (const auto& k : known) {
    if (lower(k) == wanted) return k;
  }
  return {};
}

// Both arguments must already be in the stored spelling, as the comparison is exact. An order may
// skip Preparing (Pending to Ready) but reaches Served only from Ready. Nothing leaves Served or
// Cancelled, nothing returns to Pending, and a move to the same status is refused.
bool canMove(const std::string& from, const std::string& to) {
  if (to == "Cancelled") return from == "Pending" || from == "Preparing" || from == "Ready";
  if (to == "Preparing") return from == "Pending";
  if (to == "Ready") return from == "Pending" || from == "Preparing";
  if (to == "Served") return from == "Ready";
  return false;
}

std::optional<double> priceOf(const std::string& text) {
  const std::string t = http::trim(text);
  if (t.empty()) return std::nullopt;
  // Digits with at most one point; no sign, exponent, hexadecimal or "inf" that strtod would take.
  int points = 0, digits = 0;
  for (char c : t) {
    if (c == '.') ++points;
    else if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
    else return std::nullopt;
  }
  // A lone "." has a point but no digit and is refused here, while ".5" and "5." pass and read as
  // 0.5 and 5.
  if (points > 1 || digits == 0) return std::nullopt;
  double v = std::strtod(t.c_str(), nullptr);
  // A long enough run of digits passes the character check yet overflows strtod to infinity, so
  // the result is tested as well as the text.
  if (!std::isfinite(v) || v > http::kMaxAmount) return std::nullopt;
  return v;
}

namespace {

// The branch's row of `table` with the id, as `of` reads `columns`; 404 with `notFound` when there is none.
json needRow(store::Connection& db, const Scope& sc, const std::string& table, const char* columns, RowOf of,
             const std::string& id, const std::string& notFound) {
  // Only the id and the scope are bound. The table and columns are joined into the SQL as they
  // stand, so they must come from constants in the code and not from a request. An id of another
  // branch gives the same 404 as an unknown one.
  return rowOr404(db.query(std::string("SELECT ") + columns + " FROM " + table +
                               " WHERE id = ? AND business_id = ? AND branch_id = ?",
                           id, sc.businessId, sc.branchId),
                  of, notFound);
}

using NeedRow = json (*)(store::Connection&, const Scope&, const std::string&);

// Deletes the branch's row of `table` that the path's id names, found by `need` (its 404 when there is none),
// keeping the name that `label` (SQL over the row) reads in ctx.removed.
Reply removeRow(Ctx& ctx, NeedRow need, const std::string& table, const std::string& label,
                const std::string& deleted) {
  Scope sc = scopeOf(ctx);
  store::Transaction tx(ctx.db);
  // The lookup checks the branch and throws its 404 before anything is deleted, which is why the
  // DELETE below can filter on id and business alone.
  json row = need(ctx.db, sc, ctx.param("id"));
  // RETURNING reads the label from the row being deleted, since afterwards there is nothing left
  // to read. keepRemovedLabels steps the statement and so carries out the delete, which must
  // happen before the commit.
  keepRemovedLabels(ctx,
                    ctx.db.query("DELETE FROM " + table + " WHERE id = ? AND business_id = ? RETURNING " + label,
                                 row["id"].get<std::string>(), sc.businessId),
                    {"name"});
  tx.commit();
  return http::ok(json{{"id", row["id"]}}, deleted);
}

// ------------------------------------------------------------------------------------------- tables

const std::vector<std::string> kTableStatuses = {"available", "occupied", "reserved"};

// Takes a JSON number or its text, the text going through priceOf: 4, "4" and " 4.0 " all give 4,
// while "-4" and 2.5 end in 422. A missing or null field is 422 too, but a value of another type,
// such as true, is 400.
int64_t wholeFromOne(const json& body, const char* key, const char* label) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) fail(422, std::string(label) + " is required");
  double v = 0;
  if (it->is_number()) {
    v = it->get<double>();
  } else if (it->is_string()) {
    auto p = priceOf(it->get<std::string>());
    if (!p) fail(422, std::string(label) + " must be a whole number from 1");
    v = *p;
  } else {
    fail(400, std::string(key) + " must be a number");
  }
  // The range is checked before the cast below, because converting a double that int64_t cannot
  // hold is undefined. The comparison with floor refuses fractions.
  if (!std::isfinite(v) || v < 1 || v > 1e9 || std::floor(v) != v) {
    fail(422, std::string(label) + " must be a whole number from 1");
  }
  return static_cast<int64_t>(v);
}

// tableRow reads these columns by position, so a column added or moved here needs its indexes
// changed to match.
const char* kTableColumns = "id, table_number, capacity, status, created_at, updated_at";

json tableRow(const store::Stmt& s) {
  return {{"id", s.text(0)},      {"tableNumber", s.i64(1)}, {"capacity", s.i64(2)},
          {"status", s.text(3)},  {"createdAt", s.text(4)},  {"updatedAt", s.text(5)}};
}

json needTable(store::Connection& db, const Scope& sc, const std::string& id) {
  return needRow(db, sc, "restaurant_tables", kTableColumns, tableRow, id, "Table not found");
}

// Called inside the caller's transaction, before the write. updateTable passes the table's own id
// as exceptId, so a table saved with its number unchanged does not clash with itself.
void refuseTakenNumber(store::Connection& db, const Scope& sc, int64_t number, const std::string& exceptId) {
  auto s = db.query("SELECT 1 FROM restaurant_tables WHERE business_id = ? AND branch_id = ? AND table_number = ? "
                    "AND id <> ?",
                    sc.businessId, sc.branchId, number, exceptId);
  if (s.step()) fail(409, "Table " + std::to_string(number) + " already exists");
}

struct TableFields {
  int64_t number = 0, capacity = 0;
  std::string status;
};

// The whole record: the page always sends number, seats and status together.
TableFields readTable(const json& b) {
  TableFields f;
  f.number = wholeFromOne(b, "tableNumber", "Table number");
  f.capacity = wholeFromOne(b, "capacity", "Number of seats");
  // An absent or null status means available on an update as well, so saving an occupied table
  // without a status marks it available.
  f.status = "available";
  if (auto it = b.find("status"); it != b.end() && !it->is_null()) {
    f.status = canonical(kTableStatuses, http::textValue(*it, "status"));
    if (f.status.empty()) fail(422, "Status must be available, occupied or reserved");
  }
  return f;
}

Reply listTables(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  auto s = ctx.db.query(std::string("SELECT ") + kTableColumns +
                            " FROM restaurant_tables WHERE business_id = ? AND branch_id = ? ORDER BY table_number",
                        sc.businessId, sc.branchId);
  const json rows = rowsOf(std::move(s), tableRow);
  // The total is the length of the list because tables are not paged; listMenu is paged and has to
  // count separately.
  return http::jsonReply(200, {{"data", rows}, {"total", rows.size()}});
}

Reply createTable(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  // The body is checked before the transaction opens, so a bad request ends before any write has
  // begun.
  TableFields f = readTable(ctx.object());
  store::Transaction tx(ctx.db);
  refuseTakenNumber(ctx.db, sc, f.number, "");
  const int64_t now = ctx.now();
  // One clock reading supplies the id and both timestamps, so a new row has created_at equal to
  // updated_at.
  const std::string id = resources::newId(now), at = isoTime(now);
  ctx.db
      .query("INSERT INTO restaurant_tables(id, business_id, branch_id, table_number, capacity, status, created_at, "
             "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             id, sc.businessId, sc.branchId, f.number, f.capacity, f.status, at, at)
      .run();
  json saved = needTable(ctx.db, sc, id);
  tx.commit();
  return http::created(saved, "Table added");
}

Reply updateTable(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  TableFields f = readTable(ctx.object());
  store::Transaction tx(ctx.db);
  // An unknown id ends in 404 before the number is checked, so 409 is answered only for a table
  // that exists in this branch.
  json t = needTable(ctx.db, sc, ctx.param("id"));
  const std::string id = t["id"];
  refuseTakenNumber(ctx.db, sc, f.number, id);
  ctx.db
      .query("UPDATE restaurant_tables SET table_number = ?, capacity = ?, status = ?, updated_at = ? "
             "WHERE id = ? AND business_id = ?",
             f.number, f.capacity, f.status, isoTime(ctx.now()), id, sc.businessId)
      .run();
  json saved = needTable(ctx.db, sc, id);
  tx.commit();
  return http::ok(saved, "Table updated");
}

// Orders keep the table's number, so the history still reads after the table goes.
Reply deleteTable(Ctx& ctx) {
  // The label is built in SQL from the number: table 7 is kept as "Table 7".
  return removeRow(ctx, needTable, "restaurant_tables", "'Table ' || table_number", "Table deleted");
}

// --------------------------------------------------------------------------------------------- menu

const char* kMenuColumns = "id, name, description, category, price_text, is_available, created_at, updated_at";

// The price goes out as the text in price_text, so "4.50" keeps its final zero, which a numeric
// column would lose.
json menuRow(const store::Stmt& s) {
  return {{"id", s.text(0)},       {"name", s.text(1)},           {"description", s.text(2)},
          {"category", s.text(3)}, {"price", s.text(4)},          {"isAvailable", s.i64(5) != 0},
          {"createdAt", s.text(6)}, {"updatedAt", s.text(7)}};
}

json needItem(store::Connection& db, const Scope& sc, const std::string& id) {
  return needRow(db, sc, "restaurant_menu_items", kMenuColumns, menuRow, id, "Menu item not found");
}

// An unset field means the request gave no value for it: updateItem then keeps the stored one.
// price and priceText are set together or not at all.
struct MenuFields {
  std::optional<std::string> name, description, category, priceText;
  std::optional<double> price;
  std::optional<bool> isAvailable;
};

// When creating, name, category and price are required. On an update they may be absent, but one
// sent as null is refused rather than taken as unchanged.
MenuFields readItem(const json& b, bool creating) {
  MenuFields f;
  if (auto it = b.find("name"); it != b.end() && !it->is_null()) {
    f.name = http::trim(http::textValue(*it, "name"));
  }
  if ((creating || f.name || b.contains("name")) && (!f.name || f.name->empty())) fail(422, "Item name is required");
  if (auto it = b.find("description"); it != b.end()) {
    // Null clears the description, whereas leaving the key out of an update keeps the stored one.
    f.description = it->is_null() ? "" : http::trim(http::textValue(*it, "description", http::kMaxLongText));
  }
  if (auto it = b.find("category"); it != b.end() && !it->is_null()) {
    f.category = canonical(kCategories, http::textValue(*it, "category"));
    if (f.category->empty()) fail(422, "Category must be Appetizer, Main Course, Dessert or Beverage");
  } else if (creating || b.contains("category")) {
    fail(422, "Category is required");
  }
  if (auto it = b.find("price"); it != b.end() && !it->is_null()) {
    std::string text;
    // A price of 4.50 sent as a JSON number is dumped, and so stored, as "4.5"; only a price sent
    // as text keeps its zeros. A negative number dumps with its sign, which priceOf refuses.
    if (it->is_number()) text = it->dump();
    else text = http::textValue(*it, "price");
    f.price = priceOf(text);
    if (!f.price) fail(422, "Price must be a number from 0");
    f.priceText = http::trim(text);
  } else if (creating || b.contains("price")) {
    fail(422, "Price is required");
  }
  if (auto it = b.find("isAvailable"); it != b.end() && !it->is_null()) {
    if (!it->is_boolean()) fail(400, "isAvailable must be true or false");
    f.isAvailable = it->get<bool>();
  }
  return f;
}

Reply listMenu(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  http::Paging p = http::readPaging(ctx, 20, 100);
  std::string category = ctx.query("category");
  // An empty query and "all" both mean no filter: category is cleared, which switches off the last
  // condition of the SQL below. An unknown category is refused instead of giving an empty list.
  if (!category.empty() && http::trim(category) != "all") {
    category = canonical(kCategories, category);
    if (category.empty()) fail(422, "Unknown category");
  } else {
    category.clear();
  }
  // Numbered parameters let the category be bound once and used twice. The count and the page
  // share this text, so the total counts the same rows that the pages run through.
  const std::string where = " FROM restaurant_menu_items WHERE business_id = ?1 AND branch_id = ?2 "
                            "AND (?3 = '' OR category = ?3)";
  int64_t total = 0;
  {
    auto s = ctx.db.query("SELECT COUNT(*)" + where, sc.businessId, sc.branchId, category);
    if (s.step()) total = s.i64(0);
  }
  auto s = ctx.db.query(std::string("SELECT ") + kMenuColumns + where +
                            " ORDER BY name COLLATE NOCASE, seq LIMIT ?4 OFFSET ?5",
                        sc.businessId, sc.branchId, category, p.limit, p.offset);
  const json rows = rowsOf(std::move(s), menuRow);
  return http::jsonReply(200, {{"data", rows}, {"total", total}});
}

Reply createItem(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  // With creating set, readItem returns only when name, category, price and priceText are all set,
  // so the insert can dereference them unchecked.
  MenuFields f = readItem(ctx.object(), true);
  const int64_t now = ctx.now();
  const std::string id = resources::newId(now), at = isoTime(now);
  store::Transaction tx(ctx.db);
  ctx.db
      .query("INSERT INTO restaurant_menu_items(id, business_id, branch_id, name, description, category, price, "
             "price_text, is_available, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, sc.businessId, sc.branchId, *f.name, f.description.value_or(""), *f.category, *f.price,
             *f.priceText, f.isAvailable.value_or(true), at, at)
      .run();
  json saved = needItem(ctx.db, sc, id);
  tx.commit();
  return http::created(saved, "Menu item added");
}

Reply updateItem(Ctx& ctx) {
  Scope sc = scopeOf(ctx);
  MenuFields f = readItem(ctx.object(), false);
  store::Transaction tx(ctx.db);
  json m = needItem(ctx.db, sc, ctx.param("id"));
  const std::string id = m["id"];
  // COALESCE(?, column) keeps the stored value where the parameter is null, so unset fields must
  // be bound as null. A body of {"price": "5.00"} changes price, price_text and updated_at and
  // nothing else.
  auto s = ctx.db.query(
      "UPDATE restaurant_menu_items SET name = COALESCE(?, name), description = COALESCE(?, description), "
      "category = COALESCE(?, category), price = COALESCE(?, price), price_text = COALESCE(?, price_text), "
      "is_available = COALESCE(?, is_available), updated_at = ? WHERE id = ? AND business_id = ?");
  s.bind(1, f.name).bind(2, f.description).bind(3, f.category);
  if (f.price) s.bind(4, *f.price);
  else s.bind(4, nullptr);
  s.bind(5, f.priceText);
  if (f.isAvailable) s.bind(6, *f.isAvailable);
  else s.bind(6, nullptr);
  s.bind(7, isoTime(ctx.now())).bind(8, id).bind(9, sc.businessId);
  s.run();
  json saved = needItem(ctx.db, sc, id);
  tx.commit();
  return http::ok(saved, "Menu item updated");
}

// Orders keep the name and price of each dish, so deleting one changes no order.
Reply deleteItem(Ctx& ctx) { return removeRow(ctx, needItem, "restaurant_menu_items", "name", "Menu item deleted"); }

}  // namespace

void registerTables(Registry& reg) {
  reg.route("GET", "/admin/restaurant/tables", kGuard, listTables);
  reg.route("POST", "/admin/restaurant/tables", kGuard, createTable);
  reg.route("PATCH", "/admin/restaurant/tables/{id}", kGuard, updateTable);
  reg.route("DELETE", "/admin/restaurant/tables/{id}", kGuard, deleteTable);
}

void registerMenu(Registry& reg) {
  reg.route("GET", "/admin/restaurant/menu", kGuard, listMenu);
  reg.route("POST", "/admin/restaurant/menu", kGuard, createItem);
  // This PATCH takes any part of an item, unlike the one for tables, which needs number and seats
  // each time.
  reg.route("PATCH", "/admin/restaurant/menu/{id}", kGuard, updateItem);
  reg.route("DELETE", "/admin/restaurant/menu/{id}", kGuard, deleteItem);
}

}  // namespace restaurant

}  // namespace tolvaro
