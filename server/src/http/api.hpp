// The request context, replies and routing of the API.
//
// A handler is `Reply(Ctx&)`. It reads path parameters (ctx.param), query values (ctx.query), the JSON
// body (ctx.object()), the signed-in caller (ctx.caller) and the database connection of the request
// (ctx.db); it answers with ok()/created()/... or stops with fail(status, message), which becomes
// {message} with that status. The route's Guard has already checked the token, the branch header and
// the permission codes before the handler runs.
#pragma once
#include <httplib.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/attempts.hpp"
#include "http/request_body.hpp"
#include "store/db.hpp"

namespace tolvaro {
struct Services;
}

namespace tolvaro::http {

using nlohmann::json;

// A failure answered as {message} with the status; thrown by fail().
struct ApiError {
  int status;
  std::string message;
  int64_t retryAfterSeconds = 0;  // a 429's wait, sent as Retry-After and retryAfter
};
[[noreturn]] inline void fail(int status, std::string message) { throw ApiError{status, std::move(message)}; }

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers = {};
  // When set, the body is written by this instead, chunk by chunk while the connection stays open (an
  // event stream). It runs after the handler has returned, without the request's database connection.
  httplib::ContentProviderWithoutLength stream = {};
  // When set, sent instead of body exactly as it stands (bytes already in the coding that the headers
  // name, shared with a cache): never compressed again on the way out.
  std::shared_ptr<const std::string> sharedBody = {};
};

// JSON text, invalid UTF-8 replaced rather than thrown.
std::string dumpJson(const json& j);
// {data, message}; message left out when empty.
Reply ok(const json& data, const std::string& message = {});
Reply created(const json& data, const std::string& message = {});
// {message} only.
Reply message(int status, const std::string& text);
Reply jsonReply(int status, const json& body);

// Who may call a route.
enum class Access {
  Public,    // no token needed
  Signed,    // any signed-in user
  Business,  // a user working inside a business (its owner, its employees, or a platform user acting as it);
             // never a project client's portal sign-in
  Platform,  // the platform's own staff ("super-admin", "support-staff")
  ProjectClient,  // only a project client's portal sign-in (role "project-client" with its client id)
};
struct Guard {
  Access access = Access::Signed;
  // Any one of these codes admits; empty means the access kind alone decides.
  std::vector<std::string> anyOf;
  // A module code the caller's business must hold (its type's codes), whoever the caller is; empty: none.
  std::string module = {};
  // Largest JSON body this route takes; 0: the server's setting.
  size_t maxBodyBytes = 0;
  // False for writes that change no record (sign-in flows, channels, pushes, uploads, previews): the
  // activity log leaves them out.
  bool changesRecords = true;
  // A route that takes one file (a multipart form, field "file") instead of JSON, and the cap of the
  // settings that bounds it; the file reaches the handler as ctx.file, already on disk.
  enum class File { None, Upload, Apk } file = File::None;
};

// The signed-in user behind a request.
struct Caller {
  std::string userId, name, email, role;
  std::string businessId;      // empty for platform users
  std::string branchId;        // branch the request works in; the main business when no X-Branch-Id came
  std::string impersonatorId;  // platform user acting as this business, when set
  std::string clientId;        // role "project-client": the business's client record the sign-in belongs to
  std::vector<std::string> codes;

  bool isPlatform() const { return role == "super-admin" || role == "support-staff"; }
  bool isOwner() const { return role == "admin"; }
  bool isProjectClient() const { return role == "project-client"; }
  // Owners hold every business code and the super-admin every platform code; everyone else holds
  // exactly the codes in their list.
  bool holds(std::string_view code) const;
  bool holdsAny(const std::vector<std::string>& list) const;
};

class Ctx {
public:
  Ctx(const httplib::Request& r, Services& s, store::Connection& c) : req(r), svc(s), db(c) {}

  const httplib::Request& req;
  Services& svc;
  store::Connection& db;
  std::map<std::string, std::string> params;
  std::optional<Caller> caller;
  // A DELETE handler puts the removed record's descriptive fields here ({name}, {title}, ...) for the
  // activity log.
  nlohmann::json removed = nlohmann::json::object();
  // The received file of a route that takes one (Guard::file); a handler that keeps it moves its path.
  std::optional<ReceivedFile> file;
  // The client's address, as attempt limits count it.
  const std::string& address() const { return req.remote_addr; }

  const std::string& param(const std::string& name) const;
  // The query value, or "" when absent; 400 when it holds a NUL character.
  std::string query(const std::string& name) const;
  // The parsed JSON body (400 when it is not JSON); an empty body reads as {}.
  const json& body();
  // The body, which must be a JSON object (400 otherwise).
  const json& object();
  // The caller; routes with a non-public guard always have one.
  const Caller& user() const;
  int64_t now() const;

private:
  std::optional<json> body_;
};

// Attempt limits (Settings::limits). refuseWhenBlocked answers 429 "<lead> Please try again in …" with
// Retry-After once the key has used the rule's tries; countAttempt counts one.
void refuseWhenBlocked(Ctx& ctx, const std::string& key, const AttemptRule& rule,
                       const std::string& lead = "Too many attempts.");
void countAttempt(Ctx& ctx, const std::string& key, const AttemptRule& rule);
// Both at once, for tries that count whatever their outcome (form posts).
void spendAttempt(Ctx& ctx, const std::string& key, const AttemptRule& rule,
                  const std::string& lead = "Too many requests.");
// "15 minutes", "1 minute", "40 seconds": the wait, rounded up.
std::string waitText(int64_t ms);

using Handler = std::function<Reply(Ctx&)>;

struct Route {
  std::string method;
  std::string pattern;
  Guard guard;
  Handler handler;
  std::vector<std::string> segments;  // "{name}" marks a parameter
};

// Matches "METHOD /a/{id}/b" patterns. Where several patterns fit, the one with literal segments
// further left wins, so "/x/bulk" is taken before "/x/{id}" whatever the order of registration.
class Router {
public:
  void add(const std::string& method, const std::string& pattern, Guard guard, Handler handler);

  struct Match {
    const Route* route = nullptr;
    std::map<std::string, std::string> params;
    std::vector<std::string> allowedMethods;  // methods of patterns that fit the path (for 405)
  };
  Match find(const std::string& method, const std::string& path) const;
  // A route of any method whose pattern fits the path (the one find would prefer), or null.
  const Route* shapeOf(const std::string& path) const;
  size_t size() const { return routes_.size(); }
  // Every registered route, in order of registration.
  const std::vector<Route>& routes() const { return routes_; }

private:
  const Route* best(const std::vector<std::string>& segs, const std::string* method,
                    std::vector<std::string>* allowed) const;
  std::vector<Route> routes_;
};

std::vector<std::string> splitPath(std::string_view path);

// Field readers for JSON bodies: wrong type -> 400 "<key> must be ...", missing or blank -> 422
// "<key> is required", longer than kMaxText characters (http/validate.hpp) -> 422 "<key> must be at most
// 2000 characters".
std::string needString(const json& o, const char* key);
std::optional<std::string> optString(const json& o, const char* key);
bool optBool(const json& o, const char* key, bool fallback);

}  // namespace tolvaro::http
