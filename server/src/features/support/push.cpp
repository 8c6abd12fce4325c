// The push stream of the local Firebase stand-in, the Firebase custom token of the signed-in user and
// the change of an employee's permission codes, which is announced by a "permission_update" push.
//
// GET /push/stream is a server-sent event stream: "event: push" with one JSON message per event (and
// "event: document" for the document channel's changes, see features/documents/channel.hpp), a
// comment line every 15 seconds so that a gone client is noticed, and an end after 5 minutes (the client
// reconnects at once, with its token checked again). Each open stream holds one server thread; at most a
// quarter of the threads serve streams, further requests get 503 and retry later.
#include "features/support/push.hpp"


#include <algorithm>
#include <chrono>

#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/crypto.hpp"
#include "features/documents/channel.hpp"
#include "features/platform/settings.hpp"
#include "features/registry.hpp"
#include "features/support/notifications.hpp"
#include "http/validate.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace support {

size_t pushToUser(Services& svc, const std::string& userId, const std::string& title, const std::string& body,
                  const std::string& type, const std::string& notificationId) {
  // With push switched off platform-wide only the menu's permission refresh goes out.
  if (type != "permission_update") {
    auto lease = svc.db.acquire();
    if (!platform::notificationsEnabled(*lease)) return 0;
  }
  json data = {{"type", type.empty() ? std::string("general") : type}};
  if (!notificationId.empty()) data["notificationId"] = notificationId;
  json message = {{"notification", {{"title", title}, {"body", body}}}, {"data", data}};
  return svc.push.publish(userId, http::dumpJson(message));
}

void permissionsChanged(Ctx& ctx, const std::string& userId) {
  const std::string title = "Permissions updated";
  const std::string body = "Your access permissions have changed. Your menu now shows what you can open.";
  std::string id = notifyUser(ctx.db, userId, title, body, "permission_update", ctx.now());
  pushToUser(ctx.svc, userId, title, body, "permission_update", id);
}

}  // namespace support

namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kKeepAlive = std::chrono::seconds(15);
constexpr auto kLifetime = std::chrono::minutes(5);
// How long one call of the stream's writer waits for a message; the server checks between calls
// whether it is stopping, so this bounds how long a stop waits for open streams.
constexpr int kSliceMs = 200;

size_t maxStreams(const Services& svc) { return static_cast<size_t>(std::max(1, svc.settings.threads / 4)); }

struct StreamState {
  std::shared_ptr<support::PushHub::Subscription> sub;
  Steady::time_point opened = Steady::now();
  Steady::time_point lastWrite = opened;
  bool greeted = false;
};

bool writeText(httplib::DataSink& sink, const std::string& text) { return sink.write(text.data(), text.size()); }

// Open to a signed-in session and to a visitor presenting a channel identity token; besides push
// messages it carries the document channel's changes the identity may read.
http::Reply stream(Ctx& ctx) {
  auto identity = documents::presentedIdentity(ctx);
  if (!identity) fail(401, "Authentication required");
  auto sub = ctx.svc.push.subscribe(identity->uid, maxStreams(ctx.svc));
  if (!sub) fail(503, "Too many open push streams, try again later");
  documents::listening(ctx.svc, *identity);
  auto state = std::make_shared<StreamState>();
  state->sub = std::move(sub);

  http::Reply r;
  r.contentType = "text/event-stream";
  r.headers = {{"Cache-Control", "no-store"}, {"X-Accel-Buffering", "no"}};
  r.stream = [state](size_t, httplib::DataSink& sink) -> bool {
    auto now = Steady::now();
    if (!state->greeted) {
      state->greeted = true;
      state->lastWrite = now;
      return writeText(sink, "retry: 3000\n: connected\n\n");
    }
    if (now - state->opened >= kLifetime) {
      sink.done();
      return true;
    }
    auto event = state->sub->nextEvent(kSliceMs);
    if (!event.kind.empty()) {
      state->lastWrite = Steady::now();
      return writeText(sink, "event: " + event.kind + "\ndata: " + event.data + "\n\n");
    }
    if (now - state->lastWrite >= kKeepAlive) {
      state->lastWrite = now;
      return writeText(sink, ": keep-alive\n\n");
    }
    return true;
  };
  return r;
}

http::Reply firebaseToken(Ctx& ctx) {
  return http::ok({{"firebaseToken", accounts::issueFirebaseToken(ctx, ctx.user().userId)}});
}

std::vector<std::string> readCodes(const json& body) {
  auto it = body.find("permissionCodes");
  if (it == body.end() || !it->is_array()) fail(400, "permissionCodes must be a list");
  std::vector<std::string> codes;
  for (const auto& v : *it) {
    if (!v.is_string()) fail(400, "permissionCodes must be a list of codes");
    std::string code = v.get<std::string>();
    if (!http::isPlainName(code, true)) fail(422, "Invalid permission code: " + code.substr(0, 64));
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  if (codes.size() > 500) fail(422, "Too many permission codes");
  return codes;
}

// An employee's permission codes, set by the owner or a holder of "manage_staff". Nobody grants a code
// they do not hold themselves; owners and platform users are not employees and cannot be changed here.
http::Reply setEmployeeCodes(Ctx& ctx) {
  const http::Caller& me = ctx.user();
  const std::string& id = ctx.param("id");
  std::vector<std::string> codes = readCodes(ctx.object());
  std::string before;
  {
    auto s = ctx.db.query("SELECT permission_codes, role FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'",
                          id, me.businessId);
    if (!s.step()) fail(404, "Employee not found");
    if (s.text(1) == "doctor") fail(403, "A doctor's sign-in is managed on the Doctors page");
    before = s.text(0);
  }
  std::vector<std::string> had = accounts::parseCodes(before);
  for (const auto& code : codes) {
    bool added = std::find(had.begin(), had.end(), code) == had.end();
    if (added && !me.holds(code)) fail(403, "You cannot grant a permission you do not hold: " + code);
  }
  std::string after = json(codes).dump();
  if (had != codes) {
    ctx.db.query("UPDATE users SET permission_codes = ? WHERE id = ? AND business_id = ?", after, id, me.businessId)
        .run();
    support::permissionsChanged(ctx, id);
  }
  return http::ok({{"id", id}, {"permissionCodes", codes}}, "Permissions updated");
}

}  // namespace

void registerPush(Registry& reg) {
  const http::Guard signedIn{Access::Signed, {}};
  reg.route("GET", "/push/stream", {Access::Public, {}}, stream);
  reg.route("GET", "/user/firebase-token", signedIn, firebaseToken);
  reg.route("PATCH", "/admin/staff/{id}/permissions", {Access::Business, {"manage_staff"}}, setEmployeeCodes);
}

}  // namespace tolvaro
