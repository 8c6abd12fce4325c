// Platform-wide settings and the legal texts, and where the server applies them.
//   GET  /super-admin/platform-settings             the ten settings {id, settingName, value, description}
//   PUT  /super-admin/platform-settings [settings]  stores the named ones (merged by name), answers the ten
//   POST /super-admin/platform-settings/upload-apk  multipart "file" (.apk): the new download link
//   DELETE /super-admin/platform-settings/apk       empties the link, removes our file
//   GET, PUT /super-admin/legal/{type}              {content, updatedAt}; type terms, privacy or refund
//   GET  /public/legal/{type}                       the same, signed out
//   GET  /terms, /privacy, /refund                  the landing site's pages: the text as plain HTML
//   GET  /platform/announcement                     any signed-in user: {text} of the announcement banner,
//                                                   null while it is switched off or empty
#pragma once
#include <cstdint>
#include <string>

#include "features/registry.hpp"

namespace tolvaro::platform {

// The stored value of a setting, else its built-in one ("" for a name that is not a setting).
std::string settingValue(store::Connection& db, const std::string& name);

// How long a sign-in token lives (token_lifetime_minutes).
int64_t tokenLifetimeMs(store::Connection& db);

// Whether push messages other than "permission_update" go out (notifications_enabled).
bool notificationsEnabled(store::Connection& db);

// 503 while maintenance_mode is "true", unless the role is a platform role.
void refuseDuringMaintenance(store::Connection& db, const std::string& role);

// The Android app's link: the stored setting once one was ever stored, else the server's --apk-url.
std::string apkDownloadUrl(store::Connection& db, const std::string& fallback);

// Mails the welcome (signup_email_*) or blocked (blocked_email_*) texts to the address.
void sendWelcomeMail(http::Ctx& ctx, const std::string& email);
void sendBlockedMail(http::Ctx& ctx, const std::string& email);

void registerPlatformSettings(Registry& reg);

}  // namespace tolvaro::platform
