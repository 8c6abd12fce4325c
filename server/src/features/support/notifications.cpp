// /notifications: the caller's own notifications, newest first. Nobody reaches another user's entries,
// whatever id is sent; an unknown or foreign id is a 404.
#include "features/support/notifications.hpp"

#include <chrono>

#include "core/clock.hpp"
#include "features/registry.hpp"
#include "http/validate.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace support {

std::string notifyUser(store::Connection& db, const std::string& userId, const std::string& title,
                       const std::string& message, const std::string& type, int64_t nowMs) {
  // The same time goes into the id and into inserted_at, so it has to be settled before either is
  // made.
  if (nowMs == 0) nowMs = SystemClock().nowMs();
  std::string id = resources::newId(nowMs);
  db.query("INSERT INTO notifications(id, user_id, title, message, notification_type, is_read, inserted_at) "
           "VALUES (?, ?, ?, ?, ?, 0, ?)",
           id, userId, title, message, type.empty() ? std::string("general") : type, nowMs)
      .run();
  // Callers use the id to refer to the stored row: permissionsChanged puts it into the push
  // message, and the seed below marks that row as read.
  return id;
}

}  // namespace support

namespace {

constexpr int64_t kMaxLimit = 100;

// Both the list and the unread-count route take their number from here, so the two cannot disagree
// about what counts as unread.
int64_t unreadOf(store::Connection& db, const std::string& userId) {
  auto s = db.query("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0", userId);
  return s.step() ? s.i64(0) : 0;
}

http::Reply listNotifications(Ctx& ctx) {
  const std::string& me = ctx.user().userId;
  const http::Paging paging = http::readPaging(ctx, 20, kMaxLimit);

  json rows = json::array();
  {
    // Entries stored in the same millisecond share inserted_at, so rowid breaks the tie. Without
    // it their order could differ between two page requests, and an entry could show up twice or
    // not at all.
    auto s = ctx.db.query("SELECT id, title, message, notification_type, is_read, inserted_at FROM notifications "
                          "WHERE user_id = ? ORDER BY inserted_at DESC, rowid DESC LIMIT ? OFFSET ?",
                          me, paging.limit, paging.offset);
    while (s.step()) {
      rows.push_back({{"id", s.text(0)},
                      {"title", s.text(1)},
                      {"message", s.text(2)},
                      {"notificationType", s.text(3)},
                      {"isRead", s.i64(4) != 0},
                      {"insertedDate", isoTime(s.i64(5))}});
    }
  }
  // Counts everything the user has, not just this page: with 45 entries and a limit of 20, the
  // first page holds 20 rows and total is 45.
  int64_t total = 0;
  {
    auto s = ctx.db.query("SELECT COUNT(*) FROM notifications WHERE user_id = ?", me);
    if (s.step()) total = s.i64(0);
  }
  return http::ok({{"data", rows}, {"total", total}, {"unreadCount", unreadOf(ctx.db, me)}});
}

http::Reply unreadCount(Ctx& ctx) { return http::ok({{"count", unreadOf(ctx.db, ctx.user().userId)}}); }

http::Reply markRead(Ctx& ctx) {
  const std::string& id = ctx.param("id");
  bool found = false;
  {
    // Existence is asked apart from the read mark, so marking an entry that is already read
    // succeeds again instead of giving a 404.
    auto s = ctx.db.query("SELECT 1 FROM notifications WHERE id = ? AND user_id = ?", id, ctx.user().userId);
    found = s.step();
  }
  if (!found) fail(404, "Notification not found");
  ctx.db.query("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?", id, ctx.user().userId).run();
  return http::ok({{"id", id}, {"isRead", true}}, "Notification marked as read");
}

http::Reply markAllRead(Ctx& ctx) {
  // Entries already read are left out of the update, so the number answered covers only those that
  // changed; a second call straight after gives 0.
  int changed =
      ctx.db.query("UPDATE notifications SET is_read = 1 WHERE user_id = ? AND is_read = 0", ctx.user().userId).run();
  return http::ok({{"updated", changed}}, "All notifications marked as read");
}

}  // namespace

void registerNotifications(Registry& reg) {
  http::Guard signedIn{Access::Signed, {}};
  reg.route("GET", "/notifications", signedIn, listNotifications);
  reg.route("GET", "/notifications/unread-count", signedIn, unreadCount);
  reg.route("PATCH", "/notifications/read-all", signedIn, markAllRead);
  reg.route("PATCH", "/notifications/{id}/read", signedIn, markRead);

  // A few entries in the demo owner's and cashier's bells, the newest unread.
  reg.seed([](SeedContext& s) {
    if (s.businessType != "Retail Store") return;  // retail demo data only
    const int64_t hour = 3'600'000;
    struct Entry {
      const char* role;
      // Milliseconds before the seed's own time: hour / 6 is 600,000 ms, so the low stock entry is
      // ten minutes old.
      int64_t ago;
      const char* title;
      const char* message;
      const char* type;
      bool read;
    };
    const Entry entries[] = {
        {"admin", 30 * hour, "Welcome to Tolvaro", "Your business is set up. Add products and staff to get started.",
         "general", true},
        {"admin", 5 * hour, "Second Branch opened", "Second Branch is ready: switch to it from the sidebar.",
         "branch", false},
        {"admin", hour / 6, "Low stock", "Three products are below their reorder level.", "stock", false},
        {"cashier", 2 * hour, "Shift reminder", "Your shift starts at 09:00 tomorrow.", "general", false},
    };
    for (const auto& e : entries) {
      auto who = s.userIds.find(e.role);
      // A role without a seeded user is passed over, and the entries of the other roles are still
      // stored.
      if (who == s.userIds.end()) continue;
      std::string id = support::notifyUser(s.db, who->second, e.title, e.message, e.type, s.now - e.ago);
      // notifyUser stores entries as unread, so a read one needs this second step.
      if (e.read) s.db.query("UPDATE notifications SET is_read = 1 WHERE id = ?", id).run();
    }
  });
}

}  // namespace tolvaro
