// Platform settings, the Android app's link and the legal texts (see settings.hpp).
#include "features/platform/settings.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "http/consent.hpp"
#include "http/validate.hpp"

namespace tolvaro::platform {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

// The rule selects the check in checkValue and also decides in putSettings whether a value is
// trimmed: Switch, Minutes and Link are, while mail and announcement texts are kept as sent.
enum class Rule { Switch, Minutes, Link, Subject, Body, Text };

// value is the built-in value that applies until a row is stored. It is text for every setting,
// switches and numbers included.
struct Setting {
  const char* name;
  const char* value;
  const char* description;
  Rule rule;
};

// This table decides which names putSettings accepts and in which order settingsList answers.
// Built-in values do not pass through checkValue, so a new entry must meet its own rule as
// written.
const Setting kSettings[] = {
    {"signup_email_subject", "Welcome to Tolvaro!", "Subject line for the welcome signup email.", Rule::Subject},
    {"signup_email_body", "Thank you for signing up.", "Body content for the welcome signup email.", Rule::Body},
    {"blocked_email_subject", "Your account has been suspended", "Subject line for blocked account emails.",
     Rule::Subject},
    {"blocked_email_body",
     "Your business account has been suspended. Please contact support if you believe this is a mistake.",
     "Body content for blocked account notifications.", Rule::Body},
    {"maintenance_mode", "false", "Toggle global maintenance mode for all businesses.", Rule::Switch},
    {"announcement_enabled", "false", "Enable or disable platform announcement banner.", Rule::Switch},
    {"announcement_text", "", "Global announcement text shown to all users when enabled.", Rule::Text},
    {"notifications_enabled", "true", "Enable or disable push notifications system-wide.", Rule::Switch},
    {"token_lifetime_minutes", "10080",
     "Session token lifetime in minutes. All active tokens older than this value are rejected on the next request, "
     "forcing re-login.",
     Rule::Minutes},
    {"apk_download_url", "", "Download URL for the Android mobile APK. Empty means no APK is available yet.",
     Rule::Link},
};

// 365 * 24 * 60 = 525600. The message in checkValue spells the number out, and minutesOf allows
// six digits because of it, so all three change together.
constexpr int64_t kMaxLifetimeMinutes = 525600;  // a year
constexpr size_t kMaxSubject = 200;
constexpr size_t kMaxMailBody = 20000;
constexpr size_t kMaxLegalText = 200000;

// The pointer leads into the static table and so stays valid; nullptr means the name is not a
// setting.
const Setting* findSetting(const std::string& name) {
  for (const auto& s : kSettings)
    if (name == s.name) return &s;
  return nullptr;
}

// nullopt means no row was ever stored, which is different from a stored empty value.
// apkDownloadUrl depends on that difference.
std::optional<std::string> storedValue(store::Connection& db, const std::string& name) {
  auto s = db.query("SELECT value FROM platform_settings WHERE name = ?", name);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

// Inserts the first time and overwrites later, so there is one row for each name. The value is not
// checked here; putSettings does that before calling.
void storeValue(store::Connection& db, const std::string& name, const std::string& value, int64_t nowMs) {
  db.query("INSERT INTO platform_settings(name, value, updated_at) VALUES (?, ?, ?) "
           "ON CONFLICT(name) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
           name, value, isoTime(nowMs))
      .run();
}

// Whole minutes from 1 to a year, as digits only.
std::optional<int64_t> minutesOf(const std::string& v) {
  // Six digits are enough for the maximum and keep stoll far from overflow. The digit test refuses
  // signs, spaces and fractions, such as "+60" or "1.5".
  if (v.empty() || v.size() > 6 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int64_t n = std::stoll(v);
  // "0" and "999999" pass the digit test and are stopped here; leading zeros are harmless, as
  // "0060" gives 60.
  if (n < 1 || n > kMaxLifetimeMinutes) return std::nullopt;
  return n;
}

// Returns quietly when the value fits and ends the request through fail when it does not, so
// putSettings needs no result from it.
void checkValue(const Setting& s, const std::string& v) {
  const std::string name = s.name;
  switch (s.rule) {
    case Rule::Switch:
      if (v != "true" && v != "false") fail(422, name + " must be \"true\" or \"false\"");
      break;
    case Rule::Minutes:
      if (!minutesOf(v)) fail(422, name + " must be a whole number of minutes from 1 to 525600");
      break;
    case Rule::Link:
      // Empty is allowed because it means there is no APK to offer.
      if (!v.empty() && !http::isWebLink(v)) fail(422, name + " must be empty or an http(s) address");
      http::checkLength(name, v);
      break;
    case Rule::Subject:
      // A mail subject is a single header line, so a line break inside it is refused.
      if (v.find_first_of("\r\n") != std::string::npos) fail(422, name + " must be one line");
      http::checkLength(name, v, kMaxSubject);
      break;
    case Rule::Body: http::checkLength(name, v, kMaxMailBody); break;
    case Rule::Text: http::checkLength(name, v); break;
  }
}

// The loop runs over kSettings, not over the rows, so a setting without a row still appears with
// its built-in value and a row whose name is not in the table is left out.
json settingsList(store::Connection& db) {
  std::map<std::string, std::string> stored;
  {
    auto s = db.query("SELECT name, value FROM platform_settings");
    while (s.step()) stored[s.text(0)] = s.text(1);
  }
  json out = json::array();
  for (const auto& s : kSettings) {
    auto it = stored.find(s.name);
    out.push_back({{"id", s.name},
                   {"settingName", s.name},
                   {"value", it == stored.end() ? std::string(s.value) : it->second},
                   {"description", s.description}});
  }
  return out;
}

http::Reply getSettings(Ctx& ctx) { return http::ok(settingsList(ctx.db)); }

// Works in two passes: the whole list is checked first, then stored in one transaction. If the
// third item is bad, the first two are not saved either. When a name comes twice, both are written
// in order and the later value stays.
http::Reply putSettings(Ctx& ctx) {
  const json& b = ctx.body();
  const json* list = &b;
  // The list may come bare or under "settings"; the pointer lets both forms share the code below
  // without copying the body.
  if (b.is_object() && b.contains("settings")) list = &b["settings"];
  if (!list->is_array()) fail(400, "Send the settings as a list of {settingName, value}");
  std::vector<std::pair<std::string, std::string>> changes;
  for (const auto& item : *list) {
    if (!item.is_object()) fail(400, "Each setting must be an object {settingName, value}");
    const std::string name = http::needString(item, "settingName");
    const Setting* s = findSetting(name);
    if (!s) fail(422, "Unknown setting: " + name);
    auto it = item.find("value");
    // A missing or null value is a 422, but one of another type is a 400: the boolean true is
    // refused where the text "true" is accepted.
    if (it == item.end() || it->is_null()) fail(422, name + ": value is required");
    if (!it->is_string()) fail(400, name + ": value must be text");
    std::string value = it->get<std::string>();
    // Trimmed before the check, so " 60 " is accepted and stored as "60".
    if (s->rule == Rule::Minutes || s->rule == Rule::Link || s->rule == Rule::Switch) value = http::trim(value);
    checkValue(*s, value);
    changes.emplace_back(name, value);
  }
  store::Transaction tx(ctx.db);
  for (const auto& [name, value] : changes) storeValue(ctx.db, name, value, ctx.now());
  json saved = settingsList(ctx.db);
  tx.commit();
  return http::ok(saved, "Settings saved");
}

// The upload key of a link to one of our own uploads, when it is one.
std::optional<std::string> ownUploadKey(const std::string& link) {
  const std::string marker = "/api/v1/uploads/";
  const size_t at = link.find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::string key = link.substr(at + marker.size());
  // The key becomes part of a file path in uploadApk and removeApk, so text after the marker that
  // is not shaped like an upload key counts as no key.
  if (!http::isUploadKey(key)) return std::nullopt;
  return key;
}

// The order matters: the new file is stored first, then the database points to it, and the old
// file goes last. If the database work fails, the old link still has its file.
http::Reply uploadApk(Ctx& ctx) {
  if (!ctx.file) fail(400, "Send the file as multipart form data in the field \"file\"");
  http::ReceivedFile& file = *ctx.file;
  http::checkLength("filename", file.filename);
  std::string name = file.filename;
  // Only this lowered copy is used for the extension test; the uploads row keeps the name as sent.
  // tolower needs the cast because a negative char would be undefined behaviour.
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // At least one character must stand before the extension: "a.apk" has five and passes, ".apk"
  // has four and does not.
  if (name.size() < 5 || name.compare(name.size() - 4, 4, ".apk") != 0) fail(422, "Only .apk files can be uploaded");
  if (file.size == 0) fail(422, "The file is empty");

  // The stored name is random and not built from the sent one, so two uploads of the same filename
  // do not overwrite each other.
  const std::string key = crypto::randomHex(16) + ".apk";
  const std::filesystem::path target = std::filesystem::path(ctx.svc.settings.uploadsDir) / key;
  const size_t size = file.size;
  if (!file.moveTo(target)) fail(500, "Could not store the file");
  const std::string url = ctx.svc.publicUrl + "/api/v1/uploads/" + key;
  std::optional<std::string> replaced;
  try {
    store::Transaction tx(ctx.db);
    // The APK this one replaces goes, row and file, as a removal would take it.
    replaced = ownUploadKey(settingValue(ctx.db, "apk_download_url"));
    // The old link had to be read before storeValue overwrites it below. business_id IS NULL
    // limits the delete to platform uploads, leaving rows that belong to a business.
    if (replaced) ctx.db.query("DELETE FROM uploads WHERE key = ? AND business_id IS NULL", *replaced).run();
    ctx.db
        .query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at) "
               "VALUES (?, NULL, ?, ?, 'application/vnd.android.package-archive', ?, ?)",
               key, ctx.user().userId, file.filename, static_cast<int64_t>(size), isoTime(ctx.now()))
        .run();
    storeValue(ctx.db, "apk_download_url", url, ctx.now());
    tx.commit();
  } catch (...) {
    // A rollback undoes the rows but not the moved file, so it is removed here. The error_code
    // form does not throw on a failed removal, which lets the original exception go on to the
    // caller.
    std::error_code ec;
    std::filesystem::remove(target, ec);
    throw;
  }
  // Runs after the commit, when nothing in the settings points to the old file any more. A failed
  // removal is ignored, since the upload itself has succeeded.
  if (replaced) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(ctx.svc.settings.uploadsDir) / *replaced, ec);
  }
  return http::ok(json{{"url", url}, {"key", key}}, "APK uploaded");
}

// The setting is stored as empty and its row is not deleted. Deleting it would make apkDownloadUrl
// return the server's fallback link again.
http::Reply removeApk(Ctx& ctx) {
  const std::string current = settingValue(ctx.db, "apk_download_url");
  const auto key = ownUploadKey(current);
  store::Transaction tx(ctx.db);
  storeValue(ctx.db, "apk_download_url", "", ctx.now());
  if (key) ctx.db.query("DELETE FROM uploads WHERE key = ? AND business_id IS NULL", *key).run();
  tx.commit();
  // A link that leads elsewhere has no key, so only the setting is emptied and no file is touched.
  if (key) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(ctx.svc.settings.uploadsDir) / *key, ec);
  }
  return http::ok(json{{"url", ""}}, "APK removed");
}

// ------------------------------------------------------------------------------------------- legal

const char* legalTitle(const std::string& type) {
  // This list doubles as the test for a known type, with nullptr for the rest. A new type also has
  // to join the loop in registerPlatformSettings to get its landing page.
  if (type == "terms") return "Terms of Service";
  if (type == "privacy") return "Privacy Policy";
  if (type == "refund") return "Refund Policy";
  return nullptr;
}

// A known type that was never saved is no error: it answers empty content and a null updatedAt.
// Only an unknown type is a 404.
json legalDoc(store::Connection& db, const std::string& type) {
  if (!legalTitle(type)) fail(404, "Unknown legal page: " + type);
  auto s = db.query("SELECT content, updated_at FROM legal_pages WHERE type = ?", type);
  if (!s.step()) return {{"content", ""}, {"updatedAt", nullptr}};
  return {{"content", s.text(0)}, {"updatedAt", s.text(1)}};
}

http::Reply getLegal(Ctx& ctx) { return http::ok(legalDoc(ctx.db, ctx.param("type"))); }

// Text made of spaces alone is trimmed to nothing and counts as no announcement, even while the
// banner is switched on.
http::Reply announcement(Ctx& ctx) {
  const std::string text = http::trim(settingValue(ctx.db, "announcement_text"));
  const bool shown = settingValue(ctx.db, "announcement_enabled") == "true" && !text.empty();
  return http::ok(json{{"text", shown ? json(text) : json(nullptr)}});
}

http::Reply putLegal(Ctx& ctx) {
  const std::string type = ctx.param("type");
  // legalDoc makes the same check, but only after the write below; without this one an unknown
  // type would be stored before the 404.
  if (!legalTitle(type)) fail(404, "Unknown legal page: " + type);
  const json& b = ctx.object();
  auto it = b.find("content");
  if (it == b.end() || it->is_null()) fail(422, "content is required");
  const std::string& content = http::textValue(*it, "content", kMaxLegalText);
  ctx.db
      .query("INSERT INTO legal_pages(type, content, updated_at) VALUES (?, ?, ?) "
             "ON CONFLICT(type) DO UPDATE SET content = excluded.content, updated_at = excluded.updated_at",
             type, content, isoTime(ctx.now()))
      .run();
  return http::ok(legalDoc(ctx.db, type), std::string(legalTitle(type)) + " saved");
}

// The landing site's page of a legal text: the stored text as it stands, escaped, without any script.
http::Reply legalPage(Ctx& ctx, const std::string& type) {
  // Must come before the next line: it ends the request for an unknown type, for which legalTitle
  // returns nullptr, and a std::string cannot be built from that.
  const json doc = legalDoc(ctx.db, type);
  const std::string title = legalTitle(type);
  const std::string content = doc["content"].get<std::string>();
  std::string updated;
  // The first ten characters of the ISO time are its date, as in "2030-01-31".
  if (doc["updatedAt"].is_string()) updated = doc["updatedAt"].get<std::string>().substr(0, 10);
  // The title is one of legalTitle's fixed texts and the date comes from the server's clock, so
  // the content is what gets escaped. The pre-wrap style keeps the text's own line breaks.
  std::string body =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width, initial-scale=1\"><title>" +
      title + " - Tolvaro</title><style>body{font-family:system-ui,sans-serif;max-width:48rem;margin:2rem auto;"
              "padding:0 1rem;line-height:1.6;color:#1f2937}pre{white-space:pre-wrap;font-family:inherit}"
              "small{color:#6b7280}</style></head><body><h1>" +
      title + "</h1>" + (updated.empty() ? "" : "<p><small>Last updated: " + updated + "</small></p>") +
      (content.empty() ? "<p>This page has not been published yet.</p>" : "<pre>" + http::escapeHtml(content) + "</pre>") +
      "</body></html>";
  http::Reply r{200, std::move(body), "text/html; charset=utf-8"};
  // default-src 'none' blocks scripts and outside resources; the page's inline style block needs
  // the 'unsafe-inline' exception to apply at all. frame-ancestors keeps other sites from framing
  // the page.
  r.headers = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
               {"X-Content-Type-Options", "nosniff"}};
  return r;
}

}  // namespace

// Reads the database on each call, so a saved change takes effect at the next use. A stored value
// wins even when it is empty.
std::string settingValue(store::Connection& db, const std::string& name) {
  if (auto v = storedValue(db, name)) return *v;
  const Setting* s = findSetting(name);
  return s ? s->value : "";
}

int64_t tokenLifetimeMs(store::Connection& db) {
  auto minutes = minutesOf(settingValue(db, "token_lifetime_minutes"));
  // The fallback covers stored text that minutesOf rejects and repeats the built-in value in
  // kSettings: 10080 * 60 * 1000 = 604800000 ms, seven days.
  return minutes.value_or(10080) * 60 * 1000;
}

// Anything but exactly "false" counts as on, whereas maintenance_mode takes effect only at exactly
// "true".
bool notificationsEnabled(store::Connection& db) { return settingValue(db, "notifications_enabled") != "false"; }

void refuseDuringMaintenance(store::Connection& db, const std::string& role) {
  // These two roles return before the setting is read, so maintenance never holds them up here.
  if (role == "super-admin" || role == "support-staff") return;
  if (settingValue(db, "maintenance_mode") == "true") {
    fail(503, "The platform is under maintenance. Please try again later.");
  }
}

std::string apkDownloadUrl(store::Connection& db, const std::string& fallback) {
  // Uses storedValue because settingValue would answer the built-in value when there is no row,
  // and the fallback would never be reached.
  if (auto v = storedValue(db, "apk_download_url")) return *v;
  return fallback;
}

void sendWelcomeMail(Ctx& ctx, const std::string& email) {
  ctx.svc.outbox.send(email, settingValue(ctx.db, "signup_email_subject"), settingValue(ctx.db, "signup_email_body"),
                      "", isoTime(ctx.now()));
}

void sendBlockedMail(Ctx& ctx, const std::string& email) {
  ctx.svc.outbox.send(email, settingValue(ctx.db, "blocked_email_subject"), settingValue(ctx.db, "blocked_email_body"),
                      "", isoTime(ctx.now()));
}

void registerPlatformSettings(Registry& reg) {
  const http::Guard settings{Access::Platform, {"sa_manage_settings"}};
  reg.route("GET", "/super-admin/platform-settings", settings, getSettings);
  reg.route("PUT", "/super-admin/platform-settings", settings, putSettings);
  // A copy of the settings guard with the file kind added, so the upload route asks for the same
  // permission and the other routes take no APK.
  http::Guard apk = settings;
  apk.file = http::Guard::File::Apk;
  reg.route("POST", "/super-admin/platform-settings/upload-apk", apk, uploadApk);
  reg.route("DELETE", "/super-admin/platform-settings/apk", settings, removeApk);

  const http::Guard legal{Access::Platform, {"sa_manage_legal_pages"}};
  reg.route("GET", "/super-admin/legal/{type}", legal, getLegal);
  reg.route("PUT", "/super-admin/legal/{type}", legal, putLegal);
  reg.route("GET", "/public/legal/{type}", {Access::Public, {}}, getLegal);
  reg.route("GET", "/platform/announcement", {Access::Signed, {}}, announcement);
  for (const char* type : {"terms", "privacy", "refund"}) {
    const std::string t = type;
    // The handler runs long after this loop has ended, so it captures its own copy of the type.
    reg.router.add("GET", "/" + t, {Access::Public, {}}, [t](Ctx& ctx) { return legalPage(ctx, t); });
  }
}

}  // namespace tolvaro::platform
