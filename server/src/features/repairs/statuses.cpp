// /admin/ticket-statuses: the business's own ticket statuses. Names are unique in the business (in any
// case), at most one is the default, a rename moves the tickets in that status along, and a status that
// tickets are in cannot be deleted.
#include <algorithm>
#include <cmath>

#include "features/repairs/repairs.hpp"
#include "http/validate.hpp"

namespace tolvaro::repairs {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;
using resources::Owner;

constexpr size_t kMaxStatusName = 100;

// Yields the caller's business id and ends the request with 403 when there is none, so the
// handlers below can use the result as a filter without testing it for empty.
std::string businessOf(const Ctx& ctx) {
  if (ctx.user().businessId.empty()) fail(403, "A business account is required");
  return ctx.user().businessId;
}

// Works byte by byte, and the unsigned char parameter matters because tolower is undefined for
// negative values. In the default C locale only A to Z are folded, so "É" and "é" still count as
// different names.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

struct Stored {
  std::string id;
  json doc;
};

// Merges the row's id and timestamps into each document, so the list can send it as it is. A
// missing sortOrder counts as 0, and ties fall back to creation time and then seq, which keeps the
// order stable.
std::vector<Stored> storedStatuses(store::Connection& db, const std::string& businessId) {
  auto s = db.query(
      "SELECT id, json_set(data, '$.id', id, '$.createdAt', created_at, '$.updatedAt', updated_at) FROM records"
      " WHERE collection = ? AND business_id = ?"
      " ORDER BY COALESCE(json_extract(data, '$.sortOrder'), 0), created_at, seq",
      kStatuses, businessId);
  std::vector<Stored> out;
  while (s.step()) out.push_back({s.text(0), json::parse(s.text(1))});
  return out;
}

// The fields of a create (all) or a change (those sent), checked.
json readStatus(const json& b, bool creating) {
  json doc = json::object();
  // A change without a name leaves the stored one alone, while a create must have one. The empty
  // test comes after trimming, so a name of spaces is refused too.
  if (creating || b.contains("name")) {
    std::string name = http::trim(http::needString(b, "name"));
    if (name.empty()) fail(422, "name is required");
    http::checkLength("name", name, kMaxStatusName);
    doc["name"] = name;
  }
  // Three cases are kept apart: a missing color changes nothing, null or blank text clears it, and
  // anything else must be a hex colour.
  if (auto it = b.find("color"); it != b.end()) {
    if (it->is_null()) {
      doc["color"] = nullptr;
    } else {
      std::string color = http::trim(http::textValue(*it, "color"));
      if (color.empty()) {
        doc["color"] = nullptr;
      } else {
        if (!http::isHexColour(color)) fail(422, "color must be a hex colour such as #3B82F6");
        doc["color"] = color;
      }
    }
  }
  if (b.contains("isDefault") || creating) doc["isDefault"] = http::optBool(b, "isDefault", false);
  if (auto it = b.find("sortOrder"); it != b.end() && !it->is_null()) {
    double n = http::amountValue(*it, "sortOrder", {.negativeAllowed = true});
    // Comparing with floor refuses fractions such as 2.5 but lets -3 through. The 1e9 bound keeps
    // the cast to int64_t below well within range.
    if (n != std::floor(n) || std::fabs(n) > 1e9) fail(422, "sortOrder must be a whole number");
    doc["sortOrder"] = static_cast<int64_t>(n);
  } else if (creating) {
    doc["sortOrder"] = 0;
  }
  return doc;
}

// exceptId is the status being renamed, which must not clash with itself: changing "new" to "New"
// is allowed. A create passes "" because its record does not exist yet.
void requireUniqueName(const std::vector<Stored>& all, const std::string& name, const std::string& exceptId) {
  for (const auto& s : all) {
    if (s.id != exceptId && lower(s.doc.value("name", "")) == lower(name)) {
      fail(409, "A status named " + name + " already exists");
    }
  }
}

// Takes the default mark off every other status of the business.
void clearOtherDefaults(store::Connection& db, const std::string& businessId, const std::string& keepId) {
  // SQLite's json_extract returns 1 for a JSON true, hence the comparison. The json('false') call
  // writes a real boolean; a bare 'false' would be stored as text.
  db.query("UPDATE records SET data = json_set(data, '$.isDefault', json('false')) WHERE collection = ?"
           " AND business_id = ? AND id <> ? AND json_extract(data, '$.isDefault') = 1",
           kStatuses, businessId, keepId)
      .run();
}

// Counts by the exact stored name, since a ticket holds its status as text and not as an id.
int64_t ticketsIn(store::Connection& db, const std::string& businessId, const std::string& name) {
  auto s = db.query("SELECT COUNT(*) FROM records WHERE collection = 'tickets' AND business_id = ?"
                    " AND json_extract(data, '$.status') = ?",
                    businessId, name);
  return s.step() ? s.i64(0) : 0;
}

Reply list(Ctx& ctx) {
  json out = json::array();
  for (auto& s : storedStatuses(ctx.db, businessOf(ctx))) out.push_back(std::move(s.doc));
  return http::ok(out);
}

Reply create(Ctx& ctx, resources::Engine& engine) {
  const std::string biz = businessOf(ctx);
  json doc = readStatus(ctx.object(), true);
  // The transaction starts before the name check so that the check, the insert and the clearing of
  // the old default stand or fall together. A fail() in between leaves without reaching commit.
  store::Transaction tx(ctx.db);
  requireUniqueName(storedStatuses(ctx.db, biz), doc["name"], "");
  // Insert gets doc without a move because isDefault is read from it on the next line. The saved
  // copy supplies the new id, which clearOtherDefaults needs in order to spare this record.
  json saved = engine.insert(ctx.db, kStatuses, {biz, biz}, doc, ctx.now());
  if (doc["isDefault"].get<bool>()) clearOtherDefaults(ctx.db, biz, saved["id"]);
  tx.commit();
  return http::created(saved, "Status added");
}

Reply update(Ctx& ctx, resources::Engine& engine) {
  const std::string biz = businessOf(ctx);
  const std::string& id = ctx.param("id");
  json changes = readStatus(ctx.object(), false);
  store::Transaction tx(ctx.db);
  const Owner owner{biz, ""};
  auto before = engine.find(ctx.db, kStatuses, owner, id);
  if (!before) fail(404, "Status not found");
  const std::string oldName = before->value("name", "");
  json doc = *before;
  // These fields describe the record rather than belong to its content, so they are dropped before
  // the merged document is written back.
  for (const char* k : {"id", "branchId", "createdAt", "updatedAt"}) doc.erase(k);
  for (auto& [k, v] : changes.items()) doc[k] = v;
  const std::string newName = doc.value("name", "");
  // A PATCH that repeats the current name skips both the uniqueness check and the ticket update.
  // On a real rename the tickets move in the same transaction as the status, so no ticket is left
  // with a name that no longer exists.
  if (newName != oldName) {
    requireUniqueName(storedStatuses(ctx.db, biz), newName, id);
    // The tickets in this status keep it under its new name.
    ctx.db
        .query("UPDATE records SET data = json_set(data, '$.status', ?) WHERE collection = 'tickets'"
               " AND business_id = ? AND json_extract(data, '$.status') = ?",
               newName, biz, oldName)
        .run();
  }
  engine.replace(ctx.db, kStatuses, owner, id, doc, ctx.now());
  // Marking a status as default unmarks the others, but sending isDefault false promotes no other
  // one. A business can thus have no default, and readTicket then falls back to "New".
  if (doc.value("isDefault", false)) clearOtherDefaults(ctx.db, biz, id);
  auto saved = engine.find(ctx.db, kStatuses, owner, id);
  tx.commit();
  return http::ok(*saved, "Status updated");
}

Reply remove(Ctx& ctx, resources::Engine& engine) {
  const std::string biz = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  auto before = engine.find(ctx.db, kStatuses, {biz, ""}, id);
  if (!before) fail(404, "Status not found");
  const std::string name = before->value("name", "");
  // The count is taken inside the transaction that deletes, so its answer still holds when the
  // record goes. Two tickets in New give "Cannot delete New: 2 tickets are in this status".
  if (int64_t n = ticketsIn(ctx.db, biz, name); n > 0) {
    fail(409, "Cannot delete " + name + ": " + std::to_string(n) + (n == 1 ? " ticket is" : " tickets are") +
                  " in this status");
  }
  ctx.removed = *before;
  engine.remove(ctx.db, kStatuses, {biz, ""}, id);
  tx.commit();
  return http::ok(nullptr, "Status deleted");
}

}  // namespace

// The fallback set for a business without statuses of its own. It is built once on first use, and
// callers get a reference to that shared list.
const std::vector<std::string>& builtInStatuses() {
  static const std::vector<std::string> names = {"New",       "In Progress", "Waiting for Parts",
                                                 "Completed", "Delivered",   "Cancelled"};
  return names;
}

// Gives the names a ticket may use, in list order. One stored status is enough to replace the
// built-in set entirely, and deleting the last one brings that set back. defaultName stays empty
// when nothing is marked; if several were marked, the first in list order would win.
StatusSet statusSet(store::Connection& db, const std::string& businessId) {
  StatusSet set;
  for (const auto& s : storedStatuses(db, businessId)) {
    set.names.push_back(s.doc.value("name", ""));
    if (s.doc.value("isDefault", false) && set.defaultName.empty()) set.defaultName = set.names.back();
  }
  if (set.names.empty()) {
    set.names = builtInStatuses();
    set.builtIn = true;
  }
  return set;
}

void registerStatusRoutes(Registry& reg) {
  using http::Access;
  // The handlers capture the registry's engine through this reference, not a copy, so that engine
  // must outlive the routes.
  resources::Engine& engine = reg.engine;
  // Reading also names update_tickets, because a caller who moves a ticket has to send one of
  // these status names.
  const http::Guard read{Access::Business, {"create_tickets", "update_tickets"}};
  const http::Guard write{Access::Business, {"create_tickets"}};
  reg.route("GET", "/admin/ticket-statuses", read, list);
  reg.route("POST", "/admin/ticket-statuses", write, [&engine](Ctx& ctx) { return create(ctx, engine); });
  reg.route("PATCH", "/admin/ticket-statuses/{id}", write, [&engine](Ctx& ctx) { return update(ctx, engine); });
  reg.route("DELETE", "/admin/ticket-statuses/{id}", write, [&engine](Ctx& ctx) { return remove(ctx, engine); });
}

}  // namespace tolvaro::repairs
