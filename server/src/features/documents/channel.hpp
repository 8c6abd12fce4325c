// The document channel: Firestore-like documents kept in SQLite for the web app's local Firebase back end.
//
// Documents live at slash-separated paths ("guest_conversations/abc", "guest_conversations/abc/messages/m1")
// inside a scope (the business id for business-wide collections, "" for platform-wide ones). A feature
// states who may read and write each top-level collection with registerRules(); the REST endpoints of the
// channel (documents.cpp) apply them, and each stored change goes as a "document" event to every open push
// stream whose identity may read the document.
//
//   documents::registerRules({.collection = "widgets", .scope = ..., .canRead = ..., .checkWrite = ...});
//   documents::put(s.svc, s.db, s.businessId, "widgets/w1", {{"name", "First"}});   // in a seed hook
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "http/api.hpp"
#include "store/db.hpp"

namespace tolvaro {
struct Services;
}

namespace tolvaro::documents {

struct Identity {
  std::string uid;  // the user's id, or the anonymous visitor's id
  bool anonymous = false;
  std::string role, businessId;              // of the signed-in user (empty for a visitor)
  std::vector<std::string> permissionCodes;  // of the signed-in user
  bool superAdmin = false;
};

struct Document {
  std::string path;  // without leading slash
  nlohmann::json data;
};

enum class Op { Create, Update, Delete };

// Reads other documents of the same scope while a rule decides (e.g. a message's conversation).
class Reader {
public:
  virtual ~Reader() = default;
  virtual std::optional<nlohmann::json> get(const std::string& path) = 0;
  // The database connection of the call, for rules that check records outside the documents (users of
  // a business); null where there is none.
  virtual store::Connection* db() { return nullptr; }
};

struct Rules {
  std::string collection;  // a top-level collection name: "guest_conversations"
  // The scope the identity's documents of this collection are kept in: the business id for
  // business-wide collections, "" for platform-wide ones; nullopt refuses every call (403).
  std::function<std::optional<std::string>(const Identity&)> scope;
  // May the identity read this stored document? Also decides which open streams a change goes to.
  std::function<bool(Reader&, const Identity&, const Document&)> canRead;
  // A write about to be stored: `before` is null on create, `after` null on delete. `after` holds the
  // merged result (server times resolved); the rule may overwrite its fields (sender fields). Throw
  // http::ApiError 403/404/422 to refuse: nothing is stored or pushed.
  std::function<void(Reader&, const Identity&, Op, const Document* before, Document* after)> checkWrite;
};

// At start-up, from a feature's register function. A later registration of the same collection
// replaces the earlier one.
void registerRules(Rules rules);

// Server-side access for REST endpoints and seeds (no rules applied; changes are pushed to readers).
std::optional<nlohmann::json> get(store::Connection& db, const std::string& scope, const std::string& path);
// The documents directly in the collection, by id.
std::vector<Document> list(store::Connection& db, const std::string& scope, const std::string& collectionPath);
// Stores the document whole (server-time and array ops in `data` are resolved as a set would).
void put(Services& svc, store::Connection& db, const std::string& scope, const std::string& path, nlohmann::json data);
void remove(Services& svc, store::Connection& db, const std::string& scope, const std::string& path,
            const std::vector<std::string>& subcollections = {});
std::string newId();

// The identity a request presents: the signed-in session (Authorization) or an "X-Firebase-Identity"
// token the server issued; nullopt when neither is valid.
std::optional<Identity> presentedIdentity(http::Ctx& ctx);

// An open push stream of the identity: changes it may read are sent to it from now on, as "document"
// events with the data {path, collection, document: {id, path, data} or null}, or {collection, cleared:
// true} when a collection's documents were deleted with their parent.
void listening(Services& svc, const Identity& identity);

// The identity behind a token the server issued (see "/local-firebase/identity"), or nullopt.
std::optional<Identity> identityOfToken(store::Connection& db, int64_t nowMs, const std::string& token);

}  // namespace tolvaro::documents
