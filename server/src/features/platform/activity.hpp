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

// Records an API answer of 400 or more. `stackTrace` is the exception text of a 500, else empty.
void recordFailure(Services& svc, store::Connection& db, const httplib::Request& req,
                   const std::optional<http::Caller>& caller, int status, const std::string& message,
                   const std::string& stackTrace);

// Values under keys naming a password, token, secret or otp (any case, any depth) replaced by "••••".
nlohmann::json masked(const nlohmann::json& value);

void registerActivity(Registry& reg);
// Demo seed: legal texts, a week of the retail demo's activity, two failed requests.
void registerDemoLogs(Registry& reg);

}  // namespace tolvaro::platform
