// The activity log (every create, update and delete of a signed-in caller, and every sign-in) and the
// error log (every failed API answer). Both are written by the server itself: App::handle calls
// recordRequest and recordFailure; accounts::signInAnswer calls recordSignIn; the demo seed writes
// through recordActivity.
//   GET /activity-log                page, limit, search, action, entityType, businessName, businessId,
//                                    from, to -> {data: {data, pagination}}
//   GET /super-admin/error-logs      search, businessName, storeId, businessTypeId, statusGroup,
//                                    statusCode, method, startDate, endDate, page, limit -> {data, pagination}
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "features/registry.hpp"

namespace tolvaro::platform {

struct ActivityEntry {
  int64_t atMs = 0;
  std::string action;  // "CREATE", "UPDATE", "DELETE"
  std::string entityType, entityId;
  nlohmann::json details = nlohmann::json::object();  // name, title, fullName, email; updates
  std::string userId, userName, userRole;
  std::string impersonatorId, impersonatorName;
  std::string businessId, branchId, businessName;
};

// Stores one entry.
void recordActivity(store::Connection& db, const ActivityEntry& entry);

// An entry performed by the caller: user, acting operator and business filled in, names copied.
ActivityEntry entryBy(store::Connection& db, const http::Caller& caller, int64_t atMs);

// After a handler answered: records a 2xx POST, PUT, PATCH or DELETE of a signed-in caller on a route
// that changes records. A record without a name is labelled by its number (orderNumber, invoiceNumber,
// ...); a request without an id in its path that lists "ids" in its body writes one entry per id (only
// those the handler listed in ctx.removed["records"], id -> {name|title...}, when it did). Failures to
// record are logged, never answered.
void recordRequest(http::Ctx& ctx, const http::Route& route, const http::Reply& reply);

// Records CREATE "session" for the user's new token.
void recordSignIn(http::Ctx& ctx, const std::string& userId, const std::string& impersonatorId);

// Records an API answer of 400 or more. `stackTrace` is the exception text of a 500, else empty; `route`
// the route whose pattern fits the path (of any method), or null. The path is stored masked; a failure
// without a caller is stored whole only as the first of its kind in the hour (Settings::logs), the
// others add to its repeat count.
void recordFailure(Services& svc, store::Connection& db, const httplib::Request& req,
                   const std::optional<http::Caller>& caller, int status, const std::string& message,
                   const std::string& stackTrace, const http::Route* route);

// Removes what Settings::logs no longer keeps, on the first log write of each hour and every few hundred
// writes.
void pruneLogs(Services& svc, store::Connection& db, int64_t nowMs);

// The one list of credential-like keys: any key holding password, secret, token, otp, passcode, API or
// private key, card number, CVV or credential, a word pin, pwd, pass, key or sig, and the keys state,
// authorization and cookie (any case, any separators).
bool credentialKey(std::string_view key);

// Values under credential-like keys (any depth) replaced by "••••".
nlohmann::json masked(const nlohmann::json& value);

// The path with every segment that carries a credential replaced by "••••": where a route fits, the
// segments its pattern names by a credential-like key ({token}, {key}); elsewhere segments that look
// like tokens (32 or more letters and digits).
std::string maskedPath(const std::string& path, const http::Route* route);

void registerActivity(Registry& reg);
// Demo seed: legal texts, a week of the retail demo's activity, two failed requests.
void registerDemoLogs(Registry& reg);

}  // namespace tolvaro::platform
