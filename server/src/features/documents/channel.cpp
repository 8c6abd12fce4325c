// Storage, field values, queries, rules and change delivery of the document channel.
#include "features/documents/channel.hpp"

#include <sodium.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/crypto.hpp"
#include "features/documents/model.hpp"

namespace tolvaro::documents {

using nlohmann::json;

namespace {

// Guards rulesTable(), whose table is built on first use, so rules may be registered while other
// statics are still being set up.
std::mutex rulesMutex;
std::map<std::string, Rules>& rulesTable() {
  static std::map<std::string, Rules> table;
  return table;
}

// Identities of open push streams, per push service (a process may run several servers in tests).
std::mutex listenersMutex;
// Holds one identity per uid within a push service, so the streams of one user share the latest.
// Hold listenersMutex for as long as the returned reference is in use.
std::map<const support::PushHub*, std::map<std::string, Identity>>& listenerTable() {
  static std::map<const support::PushHub*, std::map<std::string, Identity>> table;
  return table;
}

json snapshotJson(const std::string& path, const json& data) {
  return {{"id", lastSegment(path)}, {"path", path}, {"data", data}};
}

}  // namespace

// Keeps the reader to its one scope. A bad path or a collection path reads as absent, where put
// and remove throw.
std::optional<json> ScopedReader::get(const std::string& path) {
  auto parsed = parsePath(path);
  if (!parsed || !parsed->document) return std::nullopt;
  return documents::get(db_, scope_, parsed->path);
}

void registerRules(Rules rules) {
  std::lock_guard lock(rulesMutex);
  std::string name = rules.collection;
  rulesTable()[name] = std::move(rules);
}

// Returns a copy, so the caller runs the rule callbacks after the lock is released.
std::optional<Rules> rulesFor(const std::string& collection) {
  std::lock_guard lock(rulesMutex);
  auto it = rulesTable().find(collection);
  if (it == rulesTable().end()) return std::nullopt;
  return it->second;
}

std::optional<json> get(store::Connection& db, const std::string& scope, const std::string& path) {
  auto s = db.query("SELECT data FROM documents WHERE scope = ? AND path = ?", scope, path);
  if (!s.step()) return std::nullopt;
  return json::parse(s.text(0), nullptr, false);
}

// Finds direct children only, since store files each document under its parent path: listing a/x/b
// gives a/x/b/y but not a/x/b/y/c/z.
std::vector<Document> list(store::Connection& db, const std::string& scope, const std::string& collectionPath) {
  std::vector<Document> out;
  auto s = db.query("SELECT path, data FROM documents WHERE scope = ? AND collection = ? ORDER BY id", scope,
                    collectionPath);
  while (s.step()) out.push_back({s.text(0), json::parse(s.text(1), nullptr, false)});
  return out;
}

// Writes without telling listeners; put adds that. The conflict branch leaves created_at alone:
// stored at 100 and again at 250, a document has created_at 100 and updated_at 250.
void store(store::Connection& db, const std::string& scope, const std::string& path, const json& data, int64_t now) {
  db.query(
        "INSERT INTO documents(scope, path, collection, id, data, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(scope, path) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at",
        scope, path, parentOf(path), lastSegment(path), http::dumpJson(data), now, now)
      .run();
}

void erase(store::Connection& db, const std::string& scope, const std::string& path) {
  db.query("DELETE FROM documents WHERE scope = ? AND path = ?", scope, path).run();
}

void eraseCollection(store::Connection& db, const std::string& scope, const std::string& collectionPath) {
  db.query("DELETE FROM documents WHERE scope = ? AND collection = ?", scope, collectionPath).run();
}

// Resolves the new data against the old, stores it and then publishes both. No transaction is
// opened here, so grouping it with other writes is up to the caller.
void put(Services& svc, store::Connection& db, const std::string& scope, const std::string& path, json data) {
  auto parsed = parsePath(path);
  if (!parsed || !parsed->document) throw std::invalid_argument("not a document path: " + path);
  int64_t now = svc.clock.nowMs();
  auto before = get(db, scope, parsed->path);
  json after = resolveSet(before ? &*before : nullptr, data, false, now);
  store(db, scope, parsed->path, after, now);
  Change change{scope, parsed->path, before, after, {}};
  publish(svc, db, change);
}

// Clears only the subcollections the caller names, one level deep. If the document did not exist,
// publish finds nothing readable and sends no event, not even for the cleared collections.
void remove(Services& svc, store::Connection& db, const std::string& scope, const std::string& path,
            const std::vector<std::string>& subcollections) {
  auto parsed = parsePath(path);
  if (!parsed || !parsed->document) throw std::invalid_argument("not a document path: " + path);
  auto before = get(db, scope, parsed->path);
  Change change{scope, parsed->path, before, std::nullopt, {}};
  for (const auto& sub : subcollections) {
    std::string collection = parsed->path + "/" + sub;
    eraseCollection(db, scope, collection);
    change.cleared.push_back(collection);
  }
  erase(db, scope, parsed->path);
  publish(svc, db, change);
}

std::string newId() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string id(20, 'A');
  // sizeof counts the closing zero byte, so 63 - 1 gives 62 and the index runs evenly from 0 to
  // 61. Twenty such characters carry about 119 random bits.
  for (auto& c : id) c = alphabet[randombytes_uniform(sizeof(alphabet) - 1)];
  return id;
}

Identity identityOf(const http::Caller& caller) {
  Identity id;
  id.uid = caller.userId;
  id.role = caller.role;
  id.businessId = caller.businessId;
  id.permissionCodes = caller.codes;
  id.superAdmin = caller.role == "super-admin";
  return id;
}

// A token expiring at 5000 is already refused at 5000. Unless the identity is anonymous, role,
// business and codes are read from users on each call, so a change or deactivation there applies
// at the next lookup.
std::optional<Identity> identityOfToken(store::Connection& db, int64_t nowMs, const std::string& token) {
  if (token.empty()) return std::nullopt;
  std::string uid;
  bool anonymous = false;
  {
    auto s = db.query("SELECT uid, anonymous FROM document_identities WHERE hash = ? AND expires_at > ?",
                      crypto::sha256Hex(token), nowMs);
    if (!s.step()) return std::nullopt;
    uid = s.text(0);
    anonymous = s.i64(1) != 0;
  }
  if (anonymous) return Identity{.uid = uid, .anonymous = true};
  auto s = db.query("SELECT role, COALESCE(business_id, ''), permission_codes, active FROM users WHERE id = ?", uid);
  if (!s.step() || s.i64(3) == 0) return std::nullopt;
  Identity id;
  id.uid = uid;
  id.role = s.text(0);
  id.businessId = s.text(1);
  id.permissionCodes = accounts::parseCodes(s.text(2));
  id.superAdmin = id.role == "super-admin";
  return id;
}

// Tries the signed-in caller, then a bearer token, then the identity header. A bearer token that
// is not valid does not end the search.
std::optional<Identity> presentedIdentity(http::Ctx& ctx) {
  if (ctx.caller) return identityOf(*ctx.caller);
  std::string auth = ctx.req.get_header_value("Authorization");
  if (auth.rfind("Bearer ", 0) == 0 && auth.size() > 7) {
    auto resolved = accounts::resolveToken(ctx.db, ctx.now(), auth.substr(7));
    if (resolved.state == accounts::TokenState::Valid) return identityOf(resolved.caller);
  }
  return identityOfToken(ctx.db, ctx.now(), ctx.req.get_header_value("X-Firebase-Identity"));
}

// Stores a snapshot: publish judges by this role and these codes until the same uid is registered
// again.
void listening(Services& svc, const Identity& identity) {
  std::lock_guard lock(listenersMutex);
  listenerTable()[&svc.push][identity.uid] = identity;
}

// Must run after the change is written. It copies the live listeners under the lock, then asks the
// rules and pushes without it.
void publish(Services& svc, store::Connection& db, const Change& change) {
  std::vector<Identity> listeners;
  {
    std::vector<std::string> open = svc.push.openUsers();
    std::set<std::string> openSet(open.begin(), open.end());
    std::lock_guard lock(listenersMutex);
    auto& table = listenerTable()[&svc.push];
    for (auto it = table.begin(); it != table.end();) {
      // Entries whose user has no open stream are dropped here, so the table does not keep growing
      // with past users.
      if (!openSet.count(it->first)) {
        it = table.erase(it);
      } else {
        listeners.push_back(it->second);
        ++it;
      }
    }
  }
  if (listeners.empty()) return;
  // Nested documents use the rules of their top collection; with none registered, nobody is told.
  auto rules = rulesFor(topCollection(change.path));
  if (!rules) return;
  ScopedReader reader(db, change.scope);
  const std::string collection = parentOf(change.path);
  for (const auto& identity : listeners) {
    std::optional<std::string> scope;
    try {
      scope = rules->scope(identity);
    } catch (const http::ApiError&) {
      // A refusal for one listener must not stop delivery to the others.
      continue;
    }
    if (!scope || *scope != change.scope) continue;
    auto readable = [&](const std::optional<json>& data) {
      if (!data) return false;
      try {
        return rules->canRead(reader, identity, Document{change.path, *data});
      } catch (const http::ApiError&) {
        return false;
      }
    };
    // Both answers are needed: readable before but not after sends a null document, so the client
    // can drop its copy; readable neither time sends nothing. Lookups through the reader see the
    // database after the change, even when judging the old data.
    bool readsAfter = readable(change.after);
    bool readsBefore = readable(change.before);
    if (!readsAfter && !readsBefore) continue;
    json event = {{"path", change.path},
                  {"collection", collection},
                  {"document", readsAfter ? snapshotJson(change.path, *change.after) : json(nullptr)}};
    svc.push.publish(identity.uid, http::dumpJson(event), "document");
    // Cleared collections go as separate events, after the parent's own and only to listeners who
    // passed its check.
    for (const auto& cleared : change.cleared) {
      svc.push.publish(identity.uid, http::dumpJson(json{{"collection", cleared}, {"cleared", true}}), "document");
    }
  }
}

}  // namespace tolvaro::documents
