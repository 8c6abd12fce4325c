/*
 * Serves create, read, update and delete endpoints for collections of JSON documents that share
 * the records table. Engine::add checks a collection's description, keeps it and registers its
 * routes; the handlers then work out the owner, clean the body with prepareDoc and go through
 * find, insert, replace and the remove methods, whose statements all carry the owner's conditions.
 * Ids, branches and times live in columns: they are stripped from the JSON before a write and put
 * back on reading. Listing builds SQL text and bound values side by side, so their order must
 * agree, and filtered totals are cached until the change counter of the owner's records moves.
 */
#include "resources/engine.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "app/services.hpp"
#include "core/crypto.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::resources {

using http::Ctx;
using http::fail;
using http::Reply;

namespace {

using BindValue = std::variant<std::string, int64_t, double>;

// Erased from bodies and again before storing, so a client can't set them and the JSON holds no
// copy that could disagree with the columns.
const char* kReserved[] = {"id", "businessId", "branchId", "createdAt", "updatedAt"};

bool validFieldName(const std::string& f) { return http::isFieldPath(f); }

// SQL expression for a document field; meta fields map to their columns. JSON paths are bound.
std::string fieldExpr(const std::string& field, std::vector<BindValue>& binds) {
  // Columns add no bound value, while any other field adds its path: "customer.city" becomes
  // json_extract(data, ?) with "$.customer.city". Call this just when the expression's turn in the
  // statement comes, because parameters are matched by position.
  if (field == "createdAt") return "created_at";
  if (field == "updatedAt") return "updated_at";
  if (field == "branchId") return "branch_id";
  if (field == "id") return "id";
  binds.emplace_back("$." + field);
  return "json_extract(data, ?)";
}

void bindAll(store::Stmt& s, const std::vector<BindValue>& binds) {
  int i = 0;
  for (const auto& b : binds) {
    ++i;
    // Each value is bound with its own type. SQLite does not treat the text '5' and the number 5
    // from a document as equal, so turning everything into text would make number filters find
    // nothing.
    std::visit([&](const auto& v) { s.bind(i, v); }, b);
  }
}

// Empty and "all" in any letter case mean no filter, so a page can send "All" from a selection
// list unchanged.
bool ignoredValue(const std::string& v) {
  if (v.empty()) return true;
  std::string lower = v;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  return lower == "all";
}

const char* typeName(FieldType t) {
  switch (t) {
    case FieldType::String:
    case FieldType::LongString: return "text";
    case FieldType::Number: return "a number";
    case FieldType::Boolean: return "true or false";
    case FieldType::Array: return "a list";
    case FieldType::Object: return "an object";
    default: return "a value";
  }
}

bool hasType(const json& v, FieldType t) {
  switch (t) {
    case FieldType::String:
    case FieldType::LongString: return v.is_string();
    case FieldType::Number: return v.is_number();
    case FieldType::Boolean: return v.is_boolean();
    case FieldType::Array: return v.is_array();
    case FieldType::Object: return v.is_object();
    // Field types without a case of their own accept any value.
    default: return true;
  }
}

// Every text inside a value, keys included, at most `max` characters; `field` names it in the message.
void checkTexts(const std::string& field, const json& v, size_t max) {
  if (v.is_string()) {
    http::checkLength(field, v.get_ref<const std::string&>(), max);
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      // Keys are held to the ordinary limit whatever `max` is, also inside a long-text field.
      http::checkLength(field, it.key(), http::kMaxText);
      checkTexts(field, it.value(), max);
    }
  } else if (v.is_array()) {
    for (const auto& item : v) checkTexts(field, item, max);
  }
}

bool plainName(const std::string& name) {
  return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// The collection's name as an SQL literal. A bound name would make SQLite compile the statement again at
// every run: the partial indexes on records (WHERE collection = 'tickets') are weighed against the value.
// Names are the server's own constants, checked here.
std::string collectionLiteral(const std::string& name) {
  // A name that passes holds no quote, so it can stand in the SQL text without escaping. Failing
  // is a programming error, hence logic_error and not an HTTP answer.
  if (!plainName(name)) throw std::logic_error("collection names are lower-case letters, digits and underscores: " + name);
  return "'" + name + "'";
}

// The stored document with its column values written over it. Because SQLite returns finished JSON
// text, list can pass rows on without parsing them.
const std::string kSelectDoc =
    "json_set(data, '$.id', id, '$.branchId', branch_id, '$.createdAt', created_at, '$.updatedAt', updated_at)";

}  // namespace

std::string newId(int64_t nowMs) {
  // Random at both ends: pages show an id's first 8 characters and store ids its last 8, which must
  // tell records apart even when they were made in the same second.
  char middle[9];
  // The low 32 bits of the time in seconds as eight hex digits, plus the closing zero:
  // 1700000000000 ms gives "6553f100". With random text in front, ids do not sort by time.
  std::snprintf(middle, sizeof middle, "%08llx", static_cast<unsigned long long>(nowMs / 1000) & 0xffffffffULL);
  return crypto::randomHex(4) + middle + crypto::randomHex(4);
}

const Collection* Engine::collection(const std::string& name) const {
  for (const auto& c : collections_) {
    if (c->name == name) return c.get();
  }
  return nullptr;
}

Owner Engine::ownerFor(const Ctx& ctx, const Collection& c) const {
  // Platform records are stored under an empty business and branch.
  if (c.scope == Scope::Platform) return {"", ""};
  const http::Caller& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  // A caller without a branch works in the main branch, whose id is the business's own id.
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

void Engine::add(http::Router& router, Collection spec) {
  // All checks come before the collection is kept and before its first route is added, so a bad
  // description leaves nothing half registered.
  if (spec.name.empty() || spec.path.empty() || collection(spec.name)) {
    throw std::logic_error("collection needs a unique name and a path: " + spec.name);
  }
  // Called for its check alone; otherwise a bad name would first fail when someone lists the
  // collection.
  collectionLiteral(spec.name);
  for (const auto& f : spec.searchFields)
    if (!validFieldName(f)) throw std::logic_error("bad search field " + f);
  for (auto& f : spec.filters) {
    // A filter that names no field reads the document field called like its query parameter.
    if (f.field.empty()) f.field = f.param;
    if (!validFieldName(f.field)) throw std::logic_error("bad filter field " + f.field);
  }
  for (const auto& f : spec.sortFields)
    if (!validFieldName(f)) throw std::logic_error("bad sort field " + f);
  collections_.push_back(std::make_unique<Collection>(std::move(spec)));
  // The handlers below hold this reference for good. It stays valid while the vector grows because
  // each collection has its own allocation; storing collections by value would leave the
  // references dangling. The engine, captured as well, must outlive the router.
  const Collection& c = *collections_.back();

  http::Access access = c.scope == Scope::Platform ? http::Access::Platform : http::Access::Business;
  http::Guard read{access, c.readCodes};
  http::Guard write{access, c.writeCodes};
  const std::string& p = c.path;
  router.add("GET", "/api/v1" + p, read, [this, &c](Ctx& ctx) { return list(ctx, c); });
  router.add("POST", "/api/v1" + p, write, [this, &c](Ctx& ctx) { return create(ctx, c); });
  // Added ahead of "/{id}", since "bulk" would fit that pattern too.
  router.add("DELETE", "/api/v1" + p + "/bulk", write, [this, &c](Ctx& ctx) { return bulkDelete(ctx, c); });
  router.add("GET", "/api/v1" + p + "/{id}", read, [this, &c](Ctx& ctx) { return get(ctx, c); });
  router.add("PATCH", "/api/v1" + p + "/{id}", write, [this, &c](Ctx& ctx) { return patch(ctx, c); });
  router.add("PUT", "/api/v1" + p + "/{id}", write, [this, &c](Ctx& ctx) { return put(ctx, c); });
  router.add("DELETE", "/api/v1" + p + "/{id}", write, [this, &c](Ctx& ctx) { return del(ctx, c); });
  for (const auto& a : c.statusActions) {
    std::string value = a.value;
    router.add("PATCH", "/api/v1" + p + "/{id}/" + a.subPath, write,
               [this, &c, value](Ctx& ctx) { return setStatus(ctx, c, value); });
  }
  // Only a collection that lists its statuses takes one from the body; the fixed actions above
  // bring their value with the route.
  if (!c.statusValues.empty()) {
    router.add("PATCH", "/api/v1" + p + "/{id}/status", write, [this, &c](Ctx& ctx) {
      const json& b = ctx.object();
      std::string s = http::needString(b, c.statusField == "status" ? "status" : c.statusField.c_str());
      if (std::find(c.statusValues.begin(), c.statusValues.end(), s) == c.statusValues.end()) {
        fail(422, "Unknown status: " + s);
      }
      return setStatus(ctx, c, s);
    });
  }
}

Reply Engine::list(Ctx& ctx, const Collection& c) {
  Owner owner = ownerFor(ctx, c);
  const http::Paging paging = http::readPaging(ctx, c.defaultLimit, c.maxLimit);
  const int64_t limit = paging.limit;

  // Begins at FROM so that the count and the row query can each put their own SELECT in front and
  // share the conditions and values.
  std::string where = " FROM records WHERE collection = " + collectionLiteral(c.name) + " AND business_id = ?";
  std::vector<BindValue> binds = {owner.businessId};
  if (c.scope == Scope::Branch) {
    where += " AND branch_id = ?";
    binds.emplace_back(owner.branchId);
  }
  for (const auto& f : c.filters) {
    std::string v = ctx.query(f.param);
    if (ignoredValue(v)) continue;
    // The field's path must be bound before the value it is compared with, as its placeholder
    // comes first in the text.
    std::string expr = fieldExpr(f.field, binds);
    switch (f.kind) {
      case Filter::Equals:
        where += " AND " + expr + " = ?";
        binds.emplace_back(v);
        break;
      case Filter::Number: {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        // The whole text must parse, so "12abc" is answered with 400 and not read as 12.
        if (*end != '\0' || !std::isfinite(d)) fail(400, f.param + " must be a number");
        where += " AND " + expr + " = ?";
        binds.emplace_back(d);
        break;
      }
      case Filter::Boolean:
        if (v != "true" && v != "false") fail(400, f.param + " must be true or false");
        where += " AND " + expr + " = ?";
        // json_extract returns JSON true and false as 1 and 0.
        binds.emplace_back(int64_t(v == "true" ? 1 : 0));
        break;
      // Both bounds compare as text, which suits ISO dates because their text order is their time
      // order.
      case Filter::Min:
        where += " AND " + expr + " >= ?";
        binds.emplace_back(v);
        break;
      case Filter::Max:
        // Compares as many characters as the bound has, so "2026-12-15" includes that whole day.
        where += " AND substr(" + expr + ", 1, ?) <= ?";
        // The bound "2026-12-15" has 10 characters, so "2026-12-15T18:30" is cut to its first 10
        // and passes; compared whole, it would be greater and drop out.
        binds.emplace_back(int64_t(v.size()));
        binds.emplace_back(v);
        break;
    }
  }
  std::string search = ctx.query("search");
  // For a search of spaces only, find_first_not_of gives npos and everything is erased, so no
  // condition is added.
  search.erase(0, search.find_first_not_of(' '));
  while (!search.empty() && search.back() == ' ') search.pop_back();
  if (!search.empty() && !c.searchFields.empty()) {
    where += " AND (";
    // The alternatives stand in brackets: AND binds tighter than OR, and without them the owner's
    // conditions would hold for the first field only.
    for (size_t i = 0; i < c.searchFields.size(); ++i) {
      if (i) where += " OR ";
      where += "CAST(" + fieldExpr(c.searchFields[i], binds) + " AS TEXT) LIKE ? ESCAPE '\\'";
      binds.emplace_back(store::likePattern(search));
    }
    where += ")";
  }

  // The owner takes one value, or two with a branch; any further value comes from a filter or the
  // search.
  const bool filtered = binds.size() > (c.scope == Scope::Branch ? 2u : 1u);
  std::string bindKey;
  // The separator and the type letter keep different requests apart in the count cache: the text
  // "5" becomes "s5", the number starts with "n".
  for (const auto& b : binds) {
    bindKey += '\x1f';
    std::visit([&](const auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) bindKey += "s" + v;
      else bindKey += "n" + std::to_string(v);
    }, b);
  }
  const int64_t total = countOf(ctx.db, c, owner, filtered, where, bindKey, [&](store::Stmt& s) { bindAll(s, binds); });

  std::string sortBy = ctx.query("sortBy");
  // An unknown sort field falls back to the creation time instead of failing the request.
  if (sortBy.empty() || (sortBy != "createdAt" &&
                         std::find(c.sortFields.begin(), c.sortFields.end(), sortBy) == c.sortFields.end())) {
    sortBy = "createdAt";
  }
  std::string order = ctx.query("sortOrder");
  std::string dir = (order == "asc" || order == "ASC") ? "ASC" : "DESC";
  // A copy, because the sort path, limit and offset belong to the row query alone; the count
  // statement has no placeholders for them.
  std::vector<BindValue> rowBinds = binds;
  std::string orderExpr = fieldExpr(sortBy, rowBinds);
  // The second key, seq, puts rows with equal sort values in a fixed order, so that none is
  // repeated or skipped between pages.
  std::string sql = "SELECT " + kSelectDoc + where + " ORDER BY " + orderExpr + " " + dir + ", seq " + dir +
                    " LIMIT ? OFFSET ?";
  rowBinds.emplace_back(limit);
  rowBinds.emplace_back(paging.offset);

  std::string body = "{\"data\":[";
  {
    auto s = ctx.db.prepare(sql);
    bindAll(s, rowBinds);
    bool first = true;
    while (s.step()) {
      if (!first) body += ',';
      first = false;
      body += s.text(0);
    }
  }
  body += "],";
  if (c.shape == ListShape::Counted) {
    body += "\"total\":" + std::to_string(total) + "}";
  } else {
    // Rounds up: 41 records at 20 a page give (41 + 19) / 20 = 3 pages, and no records give 0.
    int64_t pages = (total + limit - 1) / limit;
    body += "\"pagination\":{\"page\":" + std::to_string(paging.page) + ",\"limit\":" + std::to_string(limit) +
            ",\"total\":" + std::to_string(total) + ",\"totalPages\":" + std::to_string(pages) + "}}";
  }
  return Reply{200, std::move(body)};
}

int64_t Engine::countOf(store::Connection& db, const Collection& c, const Owner& owner, bool filtered,
                        const std::string& where, const std::string& bindKey,
                        const std::function<void(store::Stmt&)>& bind) {
  int64_t all = 0;
  int64_t changes = 0;
  {
    // Branch collections read their branch's row, others sum over the whole business. SUM over no
    // rows is NULL, which COALESCE turns into 0.
    auto kept = c.scope == Scope::Branch
                    ? db.query("SELECT COALESCE(SUM(n), 0), COALESCE(SUM(changes), 0) FROM record_counts "
                               "WHERE collection = ? AND business_id = ? AND branch_id = ?",
                               c.name, owner.businessId, owner.branchId)
                    : db.query("SELECT COALESCE(SUM(n), 0), COALESCE(SUM(changes), 0) FROM record_counts "
                               "WHERE collection = ? AND business_id = ?",
                               c.name, owner.businessId);
    if (kept.step()) {
      all = kept.i64(0);
      changes = kept.i64(1);
    }
  }
  // Without filters the kept sum is already the answer and no records are counted.
  if (!filtered) return all;
  // Inside an open transaction the changes seen may yet be rolled back: count without keeping.
  const bool keep = !db.inTransaction();
  // The text carries the collection and the filters used, the values carry the business, branch
  // and what was asked for, so owners never share a total.
  const std::string key = where + bindKey;
  auto count = [&] {
    auto s = db.prepare("SELECT COUNT(*)" + where);
    bind(s);
    return s.step() ? s.i64(0) : int64_t(0);
  };
  if (!keep) return count();
  // One request counts each version; the others asking for it meanwhile wait for its answer (a total of
  // -1 marks a count under way), or count themselves should it take long.
  static std::condition_variable_any counted;
  std::unique_lock lock(countsMutex_);
  for (int waits = 0;; ++waits) {
    auto it = counts_.find(key);
    // A different change number means that records were written since, so the entry is no longer
    // good.
    if (it == counts_.end() || it->second.changes != changes) break;
    if (it->second.total >= 0) return it->second.total;
    // Twenty waits of 25 ms make half a second at most; a notification for another key also uses
    // up a wait.
    if (waits == 20) break;
    counted.wait_for(lock, std::chrono::milliseconds(25));
  }
  // Emptying the whole map bounds its memory. Marks of counts under way go too; their waiters then
  // find no entry and count for themselves.
  if (counts_.size() >= 4096) counts_.clear();
  // The mark is set before the lock is released, so later requests see it while the slow count
  // runs without blocking other keys.
  counts_[key] = {changes, -1};
  lock.unlock();
  int64_t total = 0;
  try {
    total = count();
  } catch (...) {
    lock.lock();
    // Removes only an unfinished mark, so that waiters stop waiting for a count that failed; a
    // total finished by another request stays.
    if (auto it = counts_.find(key); it != counts_.end() && it->second.total < 0) counts_.erase(it);
    counted.notify_all();
    throw;
  }
  lock.lock();
  // A count of an older version never replaces a newer one.
  if (auto it = counts_.find(key); it == counts_.end() || it->second.changes <= changes) counts_[key] = {changes, total};
  counted.notify_all();
  return total;
}

std::optional<json> Engine::find(store::Connection& db, const std::string& collection, const Owner& owner,
                                 const std::string& id) {
  // A name that add would refuse is bound as a value here, where collectionLiteral would throw.
  if (!plainName(collection)) {
    auto s = db.query("SELECT " + kSelectDoc +
                          " FROM records WHERE collection = ? AND business_id = ? AND id = ? AND (? = '' OR branch_id = ?)",
                      collection, owner.businessId, id, owner.branchId, owner.branchId);
    if (!s.step()) return std::nullopt;
    return json::parse(s.text(0));
  }
  std::string sql = "SELECT " + kSelectDoc + " FROM records WHERE collection = " + collectionLiteral(collection) +
                    " AND business_id = ? AND id = ? AND (? = '' OR branch_id = ?)";
  // An empty branch id switches the branch condition off and finds the record in any branch of the
  // business, which is why the id is bound twice. replace and the remove methods follow the same
  // rule.
  auto s = db.query(sql, owner.businessId, id, owner.branchId, owner.branchId);
  if (!s.step()) return std::nullopt;
  return json::parse(s.text(0));
}

json Engine::insert(store::Connection& db, const std::string& collection, const Owner& owner, json doc,
                    int64_t nowMs) {
  std::string id = newId(nowMs);
  std::string at = isoTime(nowMs);
  // Stripped for storing and set again below from the values just written, so the caller gets the
  // same fields that find would return.
  for (const char* k : kReserved) doc.erase(k);
  db.query("INSERT INTO records(collection, business_id, branch_id, id, data, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           collection, owner.businessId, owner.branchId, id, http::dumpJson(doc), at, at)
      .run();
  doc["id"] = id;
  doc["branchId"] = owner.branchId;
  doc["createdAt"] = at;
  doc["updatedAt"] = at;
  return doc;
}

bool Engine::replace(store::Connection& db, const std::string& collection, const Owner& owner,
                     const std::string& id, const json& doc, int64_t nowMs) {
  json clean = doc;
  for (const char* k : kReserved) clean.erase(k);
  // Writes the document whole: a field absent from it is lost, so callers merge first if they mean
  // to keep it. False when no row matched; the creation time is left alone.
  return db.query("UPDATE records SET data = ?, updated_at = ? WHERE collection = ? AND business_id = ? AND id = ? "
                  "AND (? = '' OR branch_id = ?)",
                  http::dumpJson(clean), isoTime(nowMs), collection, owner.businessId, id, owner.branchId,
                  owner.branchId)
             .run() > 0;
}

bool Engine::remove(store::Connection& db, const std::string& collection, const Owner& owner,
                    const std::string& id) {
  return db.query("DELETE FROM records WHERE collection = ? AND business_id = ? AND id = ? AND (? = '' OR branch_id = ?)",
                  collection, owner.businessId, id, owner.branchId, owner.branchId)
             .run() > 0;
}

bool Engine::removeWithLabel(Ctx& ctx, const std::string& collection, const Owner& owner, const std::string& id) {
  // RETURNING hands back the document in the same statement that deletes it, so no separate read
  // is needed.
  auto s = ctx.db.query("DELETE FROM records WHERE collection = ? AND business_id = ? AND id = ? "
                        "AND (? = '' OR branch_id = ?) RETURNING data",
                        collection, owner.businessId, id, owner.branchId, owner.branchId);
  if (!s.step()) return false;
  // Parsing without exceptions: a document that can't be read gives no removed record, but the
  // deletion still counts as done.
  json doc = json::parse(s.text(0), nullptr, false);
  while (s.step()) {
  }
  if (doc.is_object()) ctx.removed = std::move(doc);
  return true;
}

json Engine::prepareDoc(Ctx& ctx, const Collection& c, const json& body, bool requireAll) const {
  json doc = body;
  for (const char* k : kReserved) doc.erase(k);
  // The running number is the server's to give, so one sent by the client is dropped.
  if (c.number) doc.erase(c.number->field);
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    http::checkLength("A field name", it.key());
    // Fields the collection doesn't describe are kept as sent, under the ordinary text limit.
    auto f = std::find_if(c.fields.begin(), c.fields.end(), [&](const Field& x) { return x.name == it.key(); });
    bool longForm = f != c.fields.end() && f->type == FieldType::LongString;
    checkTexts(it.key(), it.value(), longForm ? http::kMaxLongText : http::kMaxText);
  }
  for (const auto& f : c.fields) {
    auto it = doc.find(f.name);
    // Null and "" count as missing and skip the type check, so a form can send an empty text for a
    // number field. With requireAll they fail a required field.
    bool missing = it == doc.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty());
    if (missing) {
      if (f.required && requireAll) fail(422, f.name + " is required");
      continue;
    }
    if (!hasType(*it, f.type)) fail(400, f.name + " must be " + typeName(f.type));
  }
  (void)ctx;
  return doc;
}

std::string Engine::nextNumber(store::Connection& db, const Collection& c, const Owner& owner) {
  return nextRecordNumber(db, c.name, owner.businessId, c.number->prefix, c.number->width);
}

Reply Engine::get(Ctx& ctx, const Collection& c) {
  Owner owner = ownerFor(ctx, c);
  // Outside branch collections the branch is cleared so that a record is found from every branch
  // of the business. create skips this step and so stores the branch the record was made in.
  if (c.scope != Scope::Branch) owner.branchId.clear();
  auto doc = find(ctx.db, c.name, owner, ctx.param("id"));
  if (!doc) fail(404, c.label + " not found");
  return http::ok(*doc);
}

Reply Engine::create(Ctx& ctx, const Collection& c) {
  Owner owner = ownerFor(ctx, c);
  json doc = prepareDoc(ctx, c, ctx.object(), true);
  // The hook runs before the transaction and before the number is given, so it can't see the
  // number; the null pointer tells it that there is no earlier version.
  if (c.beforeWrite) c.beforeWrite(ctx, doc, nullptr);
  store::Transaction tx(ctx.db);
  // Drawn in the insert's transaction, so the raised counter and the record that uses it are
  // committed together.
  if (c.number) doc[c.number->field] = nextNumber(ctx.db, c, owner);
  json saved = insert(ctx.db, c.name, owner, std::move(doc), ctx.now());
  tx.commit();
  return http::created(saved, c.label + " created");
}

Reply Engine::patch(Ctx& ctx, const Collection& c) {
  Owner owner = ownerFor(ctx, c);
  if (c.scope != Scope::Branch) owner.branchId.clear();
  json changes = prepareDoc(ctx, c, ctx.object(), false);
  store::Transaction tx(ctx.db);
  // Read inside the transaction, so the changes are merged into the same version that is then
  // replaced.
  auto before = find(ctx.db, c.name, owner, ctx.param("id"));
  if (!before) fail(404, c.label + " not found");
  json doc = *before;
  // A merge patch: null removes a field, objects are merged key by key, and a list replaces the
  // old list whole.
  doc.merge_patch(changes);
  for (const auto& f : c.fields) {
    // Checked after the merge, as {"name": null} would otherwise remove a required field; fields
    // the request leaves out are judged by their stored value.
    if (f.required && (!doc.contains(f.name) || doc[f.name].is_null())) fail(422, f.name + " is required");
  }
  if (c.beforeWrite) c.beforeWrite(ctx, doc, &*before);
  replace(ctx.db, c.name, owner, ctx.param("id"), doc, ctx.now());
  // Read again so that the answer shows the new update time and the document as stored.
  auto saved = find(ctx.db, c.name, owner, ctx.param("id"));
  tx.commit();
  return http::ok(*saved, c.label + " updated");
}

Reply Engine::put(Ctx& ctx, const Collection& c) {
  Owner owner = ownerFor(ctx, c);
  if (c.scope != Scope::Branch) owner.branchId.clear();
  json doc = prepareDoc(ctx, c, ctx.object(), true);
  store::Transaction tx(ctx.db);
  auto before = find(ctx.db, c.name, owner, ctx.param("id"));
  if (!before) fail(404, c.label + " not found");
  // prepareDoc dropped the number and put replaces everything, so the record's own number is
  // carried over here.
  if (c.number && before->contains(c.number->field)) doc[c.number->field] = (*before)[c.number->field];
  if (c.beforeWrite) c.beforeWrite(ctx, doc, &*before);
  replace(ctx.db, c.name, owner, ctx.param("id"), doc, ctx.now());
  auto saved = find(ctx.db, c.name, owner, ctx.param("id"));
  tx.commit();
  return http::ok(*saved, c.label + " saved");
}

Reply Engine::del(Ctx& ctx, const Collection& c) {
  Owner owner = ownerFor(ctx, c);
  if (c.scope != Scope::Branch) owner.branchId.clear();
  if (!removeWithLabel(ctx, c.name, owner, ctx.param("id"))) fail(404, c.label + " not found");
  return http::ok(json{{"id", ctx.param("id")}}, c.label + " deleted");
}

Reply Engine::bulkDelete(Ctx& ctx, const Collection& c) {
  Owner owner = ownerFor(ctx, c);
  if (c.scope != Scope::Branch) owner.branchId.clear();
  const json& b = ctx.object();
  auto it = b.find("ids");
  if (it == b.end() || !it->is_array()) fail(400, "ids must be a list");
  if (it->empty()) fail(422, "ids must name at least one record");
  if (it->size() > 5000) fail(400, "ids may name at most 5000 records");
  std::vector<std::string> ids;
  for (const auto& v : *it) {
    if (v.is_string()) ids.push_back(v.get<std::string>());
    else if (v.is_number_integer()) ids.push_back(std::to_string(v.get<int64_t>()));
    else fail(400, "ids must be a list of ids");
  }
  int deleted = 0;
  store::Transaction tx(ctx.db);
  // Unknown and repeated ids add nothing: three ids of which two are the same delete at most 2 of
  // 3 requested. They share one transaction, so an error midway commits none of the deletions.
  for (const auto& id : ids) deleted += remove(ctx.db, c.name, owner, id) ? 1 : 0;
  tx.commit();
  return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                  std::to_string(deleted) + " " + (deleted == 1 ? c.label : c.label + "s") + " deleted");
}

Reply Engine::setStatus(Ctx& ctx, const Collection& c, const std::string& value) {
  Owner owner = ownerFor(ctx, c);
  if (c.scope != Scope::Branch) owner.branchId.clear();
  // Other fields in the body are saved along with the status, such as a note sent with the change.
  json changes = prepareDoc(ctx, c, ctx.object(), false);
  store::Transaction tx(ctx.db);
  auto before = find(ctx.db, c.name, owner, ctx.param("id"));
  if (!before) fail(404, c.label + " not found");
  json doc = *before;
  doc.merge_patch(changes);
  // Set after the merge, so a status in the body can't override the one the route stands for.
  doc[c.statusField] = value;
  if (c.beforeWrite) c.beforeWrite(ctx, doc, &*before);
  replace(ctx.db, c.name, owner, ctx.param("id"), doc, ctx.now());
  auto saved = find(ctx.db, c.name, owner, ctx.param("id"));
  tx.commit();
  return http::ok(*saved, c.label + " " + value);
}

}  // namespace tolvaro::resources
