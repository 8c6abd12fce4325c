// The document channel's REST endpoints and the identities of the local Firebase stand-in.
//
//   POST /documents/get    {path}                                   -> {document: {id, path, data} | null}
//   POST /documents/query  {collection, where?, orderBy?, limit?}   -> {documents: [...]}
//   POST /documents/write  {op: "add" | "set" | "update" | "delete", path, data?, merge?, subcollections?}
//                                                                   -> {id, path}
//   POST /local-firebase/anonymous {token?}   -> {uid, token, anonymous: true}   (a kept token is renewed)
//   POST /local-firebase/identity {customToken} -> {uid, token, anonymous: false}
//
// Every document call presents an identity (documents::presentedIdentity) and goes through the rules of
// its top-level collection; a collection without rules refuses everything.
#include <sodium.h>

#include "app/services.hpp"
#include "core/crypto.hpp"
#include "features/documents/channel.hpp"
#include "features/documents/model.hpp"
#include "features/platform/settings.hpp"
#include "features/registry.hpp"

namespace tolvaro {

using http::Ctx;
using http::fail;
using nlohmann::json;

namespace documents {
namespace {

// The LL keeps the product in 64 bits: 365 days come to 31,536,000,000 ms, more than a 32-bit int
// holds.
constexpr int64_t kAnonymousLifetimeMs = 365LL * 24 * 3600 * 1000;

// Holds its own copies of the path and rules, so a handler can use them after target() returns.
// The scope is the one the rules gave for this caller.
struct Target {
  Path path;
  Rules rules;
  std::string scope;
};

Identity caller(Ctx& ctx) {
  auto identity = presentedIdentity(ctx);
  if (!identity) fail(401, "Authentication required");
  return *identity;
}

// Turns the path in body[key] into what the call may touch, or throws: 422 for a missing or
// malformed path or the wrong kind, then 403 when the top-level collection has no rules or its
// scope function refuses the caller. With document = true, "guest_conversations/abc" passes and
// "guest_conversations" does not; with false it is the other way round.
Target target(const Identity& identity, const json& body, const char* key, bool document) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) fail(422, std::string(key) + " is required");
  auto path = parsePath(it->get<std::string>());
  if (!path) fail(422, "Invalid path");
  if (path->document != document) fail(422, document ? "Not a document path" : "Not a collection path");
  auto rules = rulesFor(path->segments.front());
  if (!rules) fail(403, "Not allowed");
  auto scope = rules->scope(identity);
  if (!scope) fail(403, "Not allowed");
  return {std::move(*path), std::move(*rules), std::move(*scope)};
}

json snapshot(const std::string& path, const json& data) {
  return {{"id", lastSegment(path)}, {"path", path}, {"data", data}};
}

const json& objectData(const json& body) {
  auto it = body.find("data");
  if (it == body.end() || !it->is_object()) fail(422, "data must be an object");
  return *it;
}

http::Reply getDocument(Ctx& ctx) {
  Identity identity = caller(ctx);
  Target t = target(identity, ctx.object(), "path", true);
  auto data = get(ctx.db, t.scope, t.path.path);
  if (!data) return http::ok({{"document", nullptr}});
  ScopedReader reader(ctx.db, t.scope);
  if (!t.rules.canRead(reader, identity, Document{t.path.path, *data})) fail(403, "Not allowed");
  return http::ok({{"document", snapshot(t.path.path, *data)}});
}

http::Reply queryDocuments(Ctx& ctx) {
  Identity identity = caller(ctx);
  const json& body = ctx.object();
  Target t = target(identity, body, "collection", false);
  Query query = parseQuery(body);
  ScopedReader reader(ctx.db, t.scope);
  std::vector<Document> readable;
  // Unreadable documents are left out instead of failing the query, and this happens before
  // runQuery applies the limit: with limit 2 and five matches of which the first is unreadable,
  // the caller still gets two.
  for (auto& doc : list(ctx.db, t.scope, t.path.path)) {
    if (t.rules.canRead(reader, identity, doc)) readable.push_back(std::move(doc));
  }
  json out = json::array();
  for (const auto& doc : runQuery(std::move(readable), query)) out.push_back(snapshot(doc.path, doc.data));
  return http::ok({{"documents", out}});
}

std::vector<std::string> subcollectionsOf(const json& body) {
  std::vector<std::string> out;
  auto it = body.find("subcollections");
  if (it == body.end() || it->is_null()) return out;
  if (!it->is_array()) fail(422, "subcollections must be a list of names");
  for (const auto& v : *it) {
    if (!v.is_string()) fail(422, "subcollections must be a list of names");
    auto name = v.get<std::string>();
    // parsePath also trims an outer slash, so "messages/" becomes "messages". Demanding one
    // segment refuses "messages/m1", which keeps each name a direct child of the deleted document.
    auto parsed = parsePath(name);
    if (!parsed || parsed->segments.size() != 1) fail(422, "Invalid subcollection name");
    out.push_back(parsed->path);
  }
  return out;
}

// Takes the four ops through the same steps: read the stored document, work out the result, ask
// checkWrite, store or erase, commit, then publish. Only the delete of an absent document ends
// early.
http::Reply writeDocument(Ctx& ctx) {
  Identity identity = caller(ctx);
  const json& body = ctx.object();
  const std::string op = body.value("op", "");
  if (op != "add" && op != "set" && op != "update" && op != "delete") {
    fail(422, "op must be \"add\", \"set\", \"update\" or \"delete\"");
  }
  Target t = target(identity, body, "path", op != "add");
  std::string path = op == "add" ? t.path.path + "/" + newId() : t.path.path;
  std::vector<std::string> subcollections = op == "delete" ? subcollectionsOf(body) : std::vector<std::string>{};
  const int64_t now = ctx.now();

  Change change{t.scope, path, std::nullopt, std::nullopt, {}};
  {
    // The read of the old document, the rule's decision and the write share one transaction, so
    // the rule judges the same state that is replaced. A throw from fail or from a rule leaves the
    // block before commit().
    store::Transaction tx(ctx.db);
    change.before = get(ctx.db, t.scope, path);
    Op kind = Op::Delete;
    if (op == "add" || op == "set") {
      // Only a set honours merge. A set on an existing document counts as an update for the rule,
      // even when it replaces the document whole.
      change.after = resolveSet(change.before ? &*change.before : nullptr, objectData(body),
                                op == "set" && http::optBool(body, "merge", false), now);
      kind = change.before ? Op::Update : Op::Create;
    } else if (op == "update") {
      if (!change.before) fail(404, "Document not found");
      change.after = resolveUpdate(*change.before, objectData(body), now);
      kind = Op::Update;
    } else if (!change.before) {
      // Deleting what is not there succeeds without asking the rule or publishing, so a repeated
      // delete gets the same answer.
      return http::ok({{"id", lastSegment(path)}, {"path", path}});
    }

    // The rule works on copies. What it changes in after is taken over below, while change.before
    // stays as it was read for publish.
    std::optional<Document> before, after;
    if (change.before) before = Document{path, *change.before};
    if (change.after) after = Document{path, *change.after};
    ScopedReader reader(ctx.db, t.scope);
    t.rules.checkWrite(reader, identity, kind, before ? &*before : nullptr, after ? &*after : nullptr);

    if (after) {
      if (!after->data.is_object()) fail(422, "data must be an object");
      change.after = after->data;
      store(ctx.db, t.scope, path, after->data, now);
    } else {
      // Only the subcollections named in the request are cleared: deleting
      // "guest_conversations/abc" with ["messages"] erases "guest_conversations/abc/messages" and
      // then the document.
      for (const auto& sub : subcollections) {
        eraseCollection(ctx.db, t.scope, path + "/" + sub);
        change.cleared.push_back(path + "/" + sub);
      }
      erase(ctx.db, t.scope, path);
    }
    tx.commit();
  }
  // Publishing waits for the commit, so streams are not told of a change that failed to store.
  publish(ctx.svc, ctx.db, change);
  return http::ok({{"id", lastSegment(path)}, {"path", path}});
}

std::string base64Url(const std::string& bytes) {
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // The encoded length counts the closing NUL that libsodium writes: 3 bytes need 4 characters
  // plus 1. The resize below cuts the string at that NUL.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    variant);
  out.resize(out.find('\0'));
  return out;
}

// A token in the custom tokens' shape (header.payload.random); only its hash is kept, and the server
// accepts it by that hash alone, never by what the payload says.
std::string issueIdentity(Ctx& ctx, const std::string& uid, bool anonymous, int64_t lifetimeMs) {
  // The payload counts in seconds, as JWT times do, while the expires_at column holds
  // milliseconds.
  int64_t issued = ctx.now() / 1000;
  std::string header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
  std::string payload = base64Url(http::dumpJson(
      {{"uid", uid}, {"anonymous", anonymous}, {"iat", issued}, {"exp", issued + lifetimeMs / 1000}}));
  std::string token = header + "." + payload + "." + crypto::randomToken(32);
  ctx.db.query("DELETE FROM document_identities WHERE expires_at <= ?", ctx.now()).run();
  ctx.db
      .query("INSERT INTO document_identities(hash, uid, anonymous, expires_at) VALUES (?, ?, ?, ?)",
             crypto::sha256Hex(token), uid, anonymous, ctx.now() + lifetimeMs)
      .run();
  return token;
}

// A visitor whose anonymous token is still accepted keeps both uid and token, and only the expiry
// moves to a year from now. A token that is not accepted, or one of a signed-in user, leads to a
// new visitor identity instead of an error.
http::Reply anonymousIdentity(Ctx& ctx) {
  const json& body = ctx.object();
  if (auto kept = http::optString(body, "token"); kept && !kept->empty()) {
    auto identity = identityOfToken(ctx.db, ctx.now(), *kept);
    if (identity && identity->anonymous) {
      ctx.db
          .query("UPDATE document_identities SET expires_at = ? WHERE hash = ?", ctx.now() + kAnonymousLifetimeMs,
                 crypto::sha256Hex(*kept))
          .run();
      return http::ok({{"uid", identity->uid}, {"token", *kept}, {"anonymous", true}});
    }
  }
  std::string uid = "anon_" + newId();
  std::string token = issueIdentity(ctx, uid, true, kAnonymousLifetimeMs);
  return http::ok({{"uid", uid}, {"token", token}, {"anonymous", true}});
}

// Exchanges a custom token for a channel identity. The join demands an unexpired token of an
// existing, active user, and a miss on any of these gives the same 400.
http::Reply userIdentity(Ctx& ctx) {
  std::string customToken = http::needString(ctx.object(), "customToken");
  std::string uid;
  {
    auto s = ctx.db.query(
        "SELECT u.id FROM firebase_tokens f JOIN users u ON u.id = f.user_id "
        "WHERE f.hash = ? AND f.expires_at > ? AND u.active <> 0",
        crypto::sha256Hex(customToken), ctx.now());
    if (!s.step()) fail(400, "Invalid or expired custom token");
    uid = s.text(0);
  }
  std::string token = issueIdentity(ctx, uid, false, platform::tokenLifetimeMs(ctx.db));
  return http::ok({{"uid", uid}, {"token", token}, {"anonymous", false}});
}

}  // namespace
}  // namespace documents

// The guard is public because the document handlers check the caller themselves through caller(),
// which also admits anonymous visitors, and the identity routes may be called before an identity
// exists.
void registerDocuments(Registry& reg) {
  const http::Guard open{http::Access::Public, {}};
  reg.route("POST", "/documents/get", open, documents::getDocument);
  reg.route("POST", "/documents/query", open, documents::queryDocuments);
  reg.route("POST", "/documents/write", open, documents::writeDocument);
  reg.route("POST", "/local-firebase/anonymous", open, documents::anonymousIdentity);
  reg.route("POST", "/local-firebase/identity", open, documents::userIdentity);
}

}  // namespace tolvaro
