// Notifications of each user: the bell's list, its unread count and the read marks.
//
// Any area tells a user something with notifyUser, inside its own request (or seed):
//
//   #include "features/support/notifications.hpp"
//   support::notifyUser(ctx.db, userId, "Leave approved", "Your leave from 3 March was approved.",
//                       "leave", ctx.now());
#pragma once
#include <cstdint>
#include <string>

#include "store/db.hpp"

namespace tolvaro::support {

// Stores an unread notification for the user and returns its id. `type` is free text ("general" when
// empty); nowMs 0 means the system clock.
std::string notifyUser(store::Connection& db, const std::string& userId, const std::string& title,
                       const std::string& message, const std::string& type = "general", int64_t nowMs = 0);

}  // namespace tolvaro::support
