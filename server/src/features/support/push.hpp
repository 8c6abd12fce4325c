// Push messages to signed-in users, as Firebase Cloud Messaging would deliver them:
// {notification: {title, body}, data: {type, notificationId}}. Here they go to the user's open push
// streams (GET /api/v1/push/stream); a user without an open window simply gets none.
//
//   #include "features/support/push.hpp"
//   support::permissionsChanged(ctx, employeeId);   // after a role or permission-code change is stored
#pragma once
#include <string>

#include "http/api.hpp"

namespace tolvaro {
struct Services;
}

namespace tolvaro::support {

// Sends a push message to every open stream of the user; gives how many streams took it.
size_t pushToUser(Services& svc, const std::string& userId, const std::string& title, const std::string& body,
                  const std::string& type, const std::string& notificationId = {});

// The user's role or permission codes changed: stores a "permission_update" notification for the user
// and pushes it, so that an open window re-reads the profile at once. Call it once the change is stored
// (after the commit, when inside a transaction).
void permissionsChanged(http::Ctx& ctx, const std::string& userId);

}  // namespace tolvaro::support
