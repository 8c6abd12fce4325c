// Tables (snooker) or stations (arcade) of a branch, and the session types of a business that price the
// lounge's sessions. A table's status moves to "Occupied" and back with its sessions (sessions.cpp); here
// it may be set by hand, except while a session runs on it.
#include <cmath>
#include <cstdlib>

#include "core/clock.hpp"
#include "features/gaming/common.hpp"
#include "features/gaming/gaming.hpp"
#include "http/validate.hpp"

namespace tolvaro::gaming {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// A missing key, a null and a name that is blank after trimming give the same 422, so what comes
// back is trimmed and never empty. The code relies on fail not returning, as the iterator is
// dereferenced right after the check.
std::string requiredName(const json& body) {
  auto it = body.find("name");
  if (it == body.end() || it->is_null()) fail(422, "Name is required");
  std::string name = http::trim(http::textValue(*it, "name"));
  if (name.empty()) fail(422, "Name is required");
  return name;
}

// ------------------------------------------------------------------------------------------- tables

const char* const kTableStatuses[] = {"Available", "Occupied", "Maintenance"};

// Parsed body of a create or update request. The outer optional says whether the key was sent, and
// for number and notes the inner one holds the value, empty meaning null. Updates need that
// difference to tell "leave as stored" from "clear".
struct TableFields {
  std::optional<std::string> name;
  std::optional<std::optional<int64_t>> number;  // set: null or a number
  std::optional<std::string> status;
  std::optional<std::optional<std::string>> notes;
};

// With creating set, name is mandatory and status gets a default, so both are filled on return and
// createTable may dereference them unchecked. Otherwise an absent key leaves its field unset and
// updateTable keeps the stored value.
TableFields readTable(const json& b, bool creating) {
  TableFields f;
  if (creating || b.contains("name")) f.name = requiredName(b);
  if (auto it = b.find("tableNumber"); it != b.end()) {
    if (it->is_null()) {
      // Sets the outer optional to an empty inner one. Assigning std::nullopt here would reset the
      // outer one instead, and a null sent to clear the number would look like a key that was
      // never sent.
      f.number = std::optional<int64_t>();
    } else {
      // A non-number becomes 0, so get is not called on a wrong type. Reading as double lets 7 and
      // 7.0 through as 7, while 2.5 fails the floor test. The range check up to 1e9 also keeps the
      // later cast to int64_t exact.
      double v = it->is_number() ? it->get<double>() : 0;
      if (!it->is_number() || !std::isfinite(v) || v < 1 || v > 1e9 || std::floor(v) != v) {
        fail(422, "Table number must be a whole number from 1");
      }
      f.number = static_cast<int64_t>(v);
    }
  }
  // A null status counts as not sent: a new table then becomes Available and an existing one keeps
  // its status.
  if (auto it = b.find("status"); it != b.end() && !it->is_null()) {
    const std::string& s = http::textValue(*it, "status");
    bool known = false;
    for (const char* k : kTableStatuses) known = known || s == k;
    if (!known) fail(422, "Status must be Available, Occupied or Maintenance");
    f.status = s;
  } else if (creating) {
    f.status = "Available";
  }
  // Null and text that is blank after trimming both end as a set outer optional with nothing
  // inside, which stores NULL. Only an absent key leaves the old notes alone.
  if (auto it = b.find("notes"); it != b.end()) {
    std::optional<std::string> notes;
    if (!it->is_null()) {
      std::string t = http::trim(http::textValue(*it, "notes", http::kMaxLongText));
      if (!t.empty()) notes = t;
    }
    f.notes = notes;
  }
  return f;
}

// tableRow reads these columns by position, so a change in their order or number must be made
// there too.
const char* kTableColumns = "id, name, table_number, status, notes, created_at, updated_at";

json tableRow(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"tableNumber", s.isNull(2) ? json(nullptr) : json(s.i64(2))},
          {"status", s.text(3)},
          {"notes", s.isNull(4) ? json(nullptr) : json(s.text(4))},
          {"createdAt", s.text(5)},
          {"updatedAt", s.text(6)}};
}

// Business, branch and lounge are part of the match, so an id belonging to another of them gives
// the same empty result as an unknown id.
std::optional<json> findTable(store::Connection& db, const Scope& sc, const Lounge& l, const std::string& id) {
  auto s = db.query(std::string("SELECT ") + kTableColumns +
                        " FROM gaming_tables WHERE id = ? AND business_id = ? AND branch_id = ? AND lounge = ?",
                    id, sc.businessId, sc.branchId, l.key);
  if (!s.step()) return std::nullopt;
  // The row is copied out before stepping on, because the column reads apply to the statement's
  // current row. The loop below then runs the statement to its end and ignores whatever it
  // returns.
  json row = tableRow(s);
  while (s.step()) {
  }
  return row;
}

// Turns an empty lookup into a 404 worded with the lounge's own noun. Callers can use the result
// without checking it, and they pass its id on to their UPDATE or DELETE.
json needTable(store::Connection& db, const Scope& sc, const Lounge& l, const std::string& id) {
  auto t = findTable(db, sc, l, id);
  if (!t) fail(404, std::string(l.tableNoun) + " not found");
  return *t;
}

Reply listTables(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  // "table_number IS NULL" sorts as 0 or 1, which puts unnumbered tables last: numbers 2, null, 1
  // are listed as 1, 2, null. Name and then creation time settle equal numbers.
  auto s = ctx.db.query(std::string("SELECT ") + kTableColumns +
                            " FROM gaming_tables WHERE business_id = ? AND branch_id = ? AND lounge = ? "
                            "ORDER BY table_number IS NULL, table_number, name, created_at",
                        sc.businessId, sc.branchId, l.key);
  json rows = json::array();
  while (s.step()) rows.push_back(tableRow(s));
  return http::jsonReply(200, {{"data", rows}, {"total", rows.size()}});
}

// The body is checked in full before anything is written, and the reply is read back from the
// database, so it has the same shape as a listed row.
Reply createTable(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  TableFields f = readTable(ctx.object(), true);
  const int64_t now = ctx.now();
  // One clock reading serves the id and both timestamps, so created_at equals updated_at on a new
  // row.
  const std::string id = resources::newId(now), at = isoTime(now);
  // The call fills the first five placeholders. Numbers 6 to 10 are bound below by position, so
  // adding a column means renumbering them.
  auto s = ctx.db.query("INSERT INTO gaming_tables(id, business_id, branch_id, lounge, name, table_number, status, "
                        "notes, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        id, sc.businessId, sc.branchId, l.key, *f.name);
  // Both levels must be set to bind a number; a key that was absent and one sent as null both
  // store NULL.
  if (f.number && *f.number) s.bind(6, **f.number);
  else s.bind(6, nullptr);
  s.bind(7, *f.status).bind(8, f.notes ? *f.notes : std::nullopt).bind(9, at).bind(10, at);
  s.run();
  return http::created(needTable(ctx.db, sc, l, id), std::string(l.tableNoun) + " created");
}

// Partial update: sent fields are laid over the stored row and all editable columns are written.
// Reading the old row, the session check, the write and the read-back share one transaction, and
// the body is parsed before it opens.
Reply updateTable(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  TableFields f = readTable(ctx.object(), false);
  store::Transaction tx(ctx.db);
  json t = needTable(ctx.db, sc, l, ctx.param("id"));
  // Only a real change of status is refused during play. With an active session on an Occupied
  // table, sending Available gives 409, while sending Occupied again or just a new name goes
  // through.
  if (f.status && *f.status != t["status"].get<std::string>() && tableInPlay(ctx.db, sc.businessId, t["id"])) {
    fail(409, "End or delete its session first");
  }
  std::string name = f.name ? *f.name : t["name"].get<std::string>();
  std::string status = f.status ? *f.status : t["status"].get<std::string>();
  // Matching on id and business is enough here, since needTable has already confirmed the branch
  // and lounge of this id.
  auto s = ctx.db.query("UPDATE gaming_tables SET name = ?, table_number = ?, status = ?, notes = ?, updated_at = ? "
                        "WHERE id = ? AND business_id = ?");
  s.bind(1, name);
  // With 4 stored, a body without tableNumber keeps 4, null clears it and 7 replaces it.
  std::optional<int64_t> number = f.number ? *f.number
                                           : (t["tableNumber"].is_null() ? std::optional<int64_t>()
                                                                         : t["tableNumber"].get<int64_t>());
  if (number) s.bind(2, *number);
  else s.bind(2, nullptr);
  // Same three cases as the number: absent keeps the stored notes, null or blank clears them, text
  // replaces them.
  std::optional<std::string> notes =
      f.notes ? *f.notes : (t["notes"].is_null() ? std::optional<std::string>() : t["notes"].get<std::string>());
  s.bind(3, status).bind(4, notes).bind(5, isoTime(ctx.now())).bind(6, t["id"].get<std::string>()).bind(7, sc.businessId);
  s.run();
  json saved = needTable(ctx.db, sc, l, t["id"]);
  tx.commit();
  return http::ok(saved, std::string(l.tableNoun) + " updated");
}

// The session check and the delete share a transaction, and a table with an active session is
// refused with 409 whatever its status column says.
Reply deleteTable(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  store::Transaction tx(ctx.db);
  json t = needTable(ctx.db, sc, l, ctx.param("id"));
  if (tableInPlay(ctx.db, sc.businessId, t["id"])) fail(409, "End or delete its session first");
  // Taken before the DELETE, as the row can't be read afterwards.
  ctx.removed = t;
  ctx.db.query("DELETE FROM gaming_tables WHERE id = ? AND business_id = ?", t["id"].get<std::string>(), sc.businessId)
      .run();
  tx.commit();
  return http::ok(json{{"id", t["id"]}}, std::string(l.tableNoun) + " deleted");
}

// ------------------------------------------------------------------------------------ session types

struct TypeFields {
  // One level of optional is enough for session types, because none of these fields can be set to
  // null; a cleared description is an empty string.
  std::optional<std::string> name, billingMethod, description;
  std::optional<double> rate;
  std::optional<bool> isActive;
};

// Accepts a JSON number or a string holding one, and returns a finite value from 0 to
// http::kMaxAmount, both ends included. Null, booleans, arrays and objects are refused.
double readRate(const json& v) {
  double rate = 0;
  if (v.is_number()) {
    rate = v.get<double>();
  } else if (v.is_string()) {
    std::string t = http::trim(v.get<std::string>());
    char* end = nullptr;
    rate = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it can't use, so "12.5" ends on the terminator and
    // passes, while "12abc" stops at "a" and fails. Empty text needs its own test, because strtod
    // would return 0 with end already on the terminator.
    if (t.empty() || *end != '\0') fail(422, "Rate must be a number");
  } else {
    fail(422, "Rate must be a number");
  }
  // strtod also parses "nan" and "inf", and turns "1e999" into infinity. NaN would slip past both
  // comparisons below, so it has to be stopped here.
  if (!std::isfinite(rate)) fail(422, "Rate must be a number");
  if (rate < 0) fail(422, "Rate must not be negative");
  if (rate > http::kMaxAmount) fail(422, "Rate must be at most 1000000000000");
  return rate;
}

// When creating, name, billingMethod and rate are filled on return, which createType depends on.
// Null is treated differently by field: for billingMethod and isActive it means not sent, for
// description it means empty, and for name and rate it is an error.
TypeFields readType(const json& b, bool creating) {
  TypeFields f;
  if (creating || b.contains("name")) f.name = requiredName(b);
  if (auto it = b.find("billingMethod"); it != b.end() && !it->is_null()) {
    const std::string& m = http::textValue(*it, "billingMethod");
    if (m != "per_hour" && m != "per_minute" && m != "per_game") {
      fail(422, "Billing method must be per_hour, per_minute or per_game");
    }
    f.billingMethod = m;
  } else if (creating) {
    f.billingMethod = "per_hour";
  }
  // A null rate reaches readRate and is rejected there, so an update can change a rate but not
  // remove it.
  if (auto it = b.find("rate"); it != b.end()) f.rate = readRate(*it);
  else if (creating) fail(422, "Rate is required");
  if (auto it = b.find("description"); it != b.end()) {
    f.description = it->is_null() ? std::string() : http::trim(http::textValue(*it, "description", http::kMaxLongText));
  }
  if (auto it = b.find("isActive"); it != b.end() && !it->is_null()) {
    if (!it->is_boolean()) fail(400, "isActive must be true or false");
    f.isActive = it->get<bool>();
  }
  return f;
}

// The order is fixed by the positions typeRow reads.
const char* kTypeColumns = "id, name, billing_method, rate, description, is_active, created_at, updated_at";

json typeRow(const store::Stmt& s) {
  return {{"id", s.text(0)},          {"name", s.text(1)},
          {"billingMethod", s.text(2)}, {"rate", s.dbl(3)},
          {"description", s.text(4)},   {"isActive", s.i64(5) != 0},
          {"createdAt", s.text(6)},     {"updatedAt", s.text(7)}};
}

// There is no branch in the match, so all branches of a business share its session types within a
// lounge.
std::optional<json> findType(store::Connection& db, const std::string& businessId, const Lounge& l,
                             const std::string& id) {
  auto s = db.query(std::string("SELECT ") + kTypeColumns +
                        " FROM gaming_session_types WHERE id = ? AND business_id = ? AND lounge = ?",
                    id, businessId, l.key);
  if (!s.step()) return std::nullopt;
  json row = typeRow(s);
  while (s.step()) {
  }
  return row;
}

json needType(store::Connection& db, const std::string& businessId, const Lounge& l, const std::string& id) {
  auto t = findType(db, businessId, l, id);
  if (!t) fail(404, "Session type not found");
  return *t;
}

// Inactive types are listed too, with isActive telling them apart. The id breaks ties between
// equal creation times and keeps the order stable.
Reply listTypes(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  auto s = ctx.db.query(std::string("SELECT ") + kTypeColumns +
                            " FROM gaming_session_types WHERE business_id = ? AND lounge = ? ORDER BY created_at, id",
                        sc.businessId, l.key);
  json rows = json::array();
  while (s.step()) rows.push_back(typeRow(s));
  return http::jsonReply(200, {{"data", rows}, {"total", rows.size()}});
}

// The three dereferenced fields were guaranteed by readType with creating set. A description left
// out is stored as an empty string, and a type is active unless the body says otherwise.
Reply createType(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  TypeFields f = readType(ctx.object(), true);
  const int64_t now = ctx.now();
  const std::string id = resources::newId(now), at = isoTime(now);
  ctx.db
      .query("INSERT INTO gaming_session_types(id, business_id, lounge, name, billing_method, rate, description, "
             "is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, sc.businessId, l.key, *f.name, *f.billingMethod, *f.rate, f.description.value_or(""),
             f.isActive.value_or(true), at, at)
      .run();
  return http::created(needType(ctx.db, sc.businessId, l, id), "Session type created");
}

// Each value_or falls back to the row read just before, inside the same transaction, so a body
// with only a rate rewrites the other columns with their stored values.
Reply updateType(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  TypeFields f = readType(ctx.object(), false);
  store::Transaction tx(ctx.db);
  json t = needType(ctx.db, sc.businessId, l, ctx.param("id"));
  ctx.db
      .query("UPDATE gaming_session_types SET name = ?, billing_method = ?, rate = ?, description = ?, is_active = ?, "
             "updated_at = ? WHERE id = ? AND business_id = ?",
             f.name.value_or(t["name"].get<std::string>()),
             f.billingMethod.value_or(t["billingMethod"].get<std::string>()), f.rate.value_or(t["rate"].get<double>()),
             f.description.value_or(t["description"].get<std::string>()), f.isActive.value_or(t["isActive"].get<bool>()),
             isoTime(ctx.now()), t["id"].get<std::string>(), sc.businessId)
      .run();
  json saved = needType(ctx.db, sc.businessId, l, t["id"]);
  tx.commit();
  return http::ok(saved, "Session type updated");
}

Reply deleteType(Ctx& ctx, const Lounge& l) {
  Scope sc = scopeOf(ctx);
  json t = needType(ctx.db, sc.businessId, l, ctx.param("id"));
  ctx.removed = t;
  ctx.db.query("DELETE FROM gaming_session_types WHERE id = ? AND business_id = ?", t["id"].get<std::string>(),
               sc.businessId)
      .run();
  return http::ok(json{{"id", t["id"]}}, "Session type deleted");
}

}  // namespace

// Judges by the session rows and not by the table's status: a table set to Occupied by hand, with
// no Active session, is not in play and can still be changed or deleted.
bool tableInPlay(store::Connection& db, const std::string& businessId, const std::string& tableId) {
  auto s = db.query("SELECT 1 FROM gaming_sessions WHERE table_id = ? AND status = 'Active' AND business_id = ? LIMIT 1",
                    tableId, businessId);
  bool found = s.step();
  while (s.step()) {
  }
  return found;
}

void registerSetup(Registry& reg, const Lounge& l) {
  using http::Access;
  // Reading routes list the session permission as well; the writing routes name only
  // manage_gaming_stations.
  const std::vector<std::string> read = {"manage_gaming_stations", "manage_gaming_sessions"};
  const std::vector<std::string> write = {"manage_gaming_stations"};
  const std::string tables = std::string("/admin/") + l.key + "/" + l.tablesPath;
  const std::string types = std::string("/admin/") + l.key + "/session-types";
  // The handlers keep this pointer and use it on every request, so the Lounge passed in must
  // outlive the registry's routes. A temporary would leave them dangling.
  const Lounge* lp = &l;
  reg.route("GET", tables, {Access::Business, read}, [lp](Ctx& c) { return listTables(c, *lp); });
  reg.route("POST", tables, {Access::Business, write}, [lp](Ctx& c) { return createTable(c, *lp); });
  // The "{id}" part of the path is what the handlers fetch with param("id"); the name must match
  // in both places.
  reg.route("GET", tables + "/{id}", {Access::Business, read},
            [lp](Ctx& c) { return http::ok(needTable(c.db, scopeOf(c), *lp, c.param("id"))); });
  reg.route("PATCH", tables + "/{id}", {Access::Business, write}, [lp](Ctx& c) { return updateTable(c, *lp); });
  reg.route("DELETE", tables + "/{id}", {Access::Business, write}, [lp](Ctx& c) { return deleteTable(c, *lp); });
  reg.route("GET", types, {Access::Business, read}, [lp](Ctx& c) { return listTypes(c, *lp); });
  reg.route("POST", types, {Access::Business, write}, [lp](Ctx& c) { return createType(c, *lp); });
  reg.route("GET", types + "/{id}", {Access::Business, read},
            [lp](Ctx& c) { return http::ok(needType(c.db, scopeOf(c).businessId, *lp, c.param("id"))); });
  reg.route("PATCH", types + "/{id}", {Access::Business, write}, [lp](Ctx& c) { return updateType(c, *lp); });
  reg.route("DELETE", types + "/{id}", {Access::Business, write}, [lp](Ctx& c) { return deleteType(c, *lp); });
}

}  // namespace tolvaro::gaming
