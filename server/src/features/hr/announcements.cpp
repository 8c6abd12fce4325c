// Announcements of a business:
//   GET    /admin/announcements        every user of the business; newest first
//   POST   /admin/announcements {title, content}   "manage_announcements"; posted by the caller
//   DELETE /admin/announcements/{id}   "manage_announcements"
#include "core/clock.hpp"
#include "features/hr/self_service.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The text ends in the business_id condition, so callers append " AND ..." or " ORDER BY ..." and
// bind the business id first. The LEFT JOIN keeps announcements whose posted_by matches no user.
const std::string kAnnouncementSelect =
    "SELECT a.id, a.title, a.content, a.created_at, u.id, u.name FROM announcements a"
    " LEFT JOIN users u ON u.id = a.posted_by WHERE a.business_id = ?";

// Reads columns by position, so the order here and in kAnnouncementSelect must change together. A
// null column 4 means the join found no user, and postedBy is then null rather than an object of
// empty fields.
json announcementOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"title", s.text(1)},
          {"content", s.text(2)},
          {"createdAt", s.text(3)},
          {"postedBy", s.isNull(4) ? json(nullptr) : json{{"id", s.text(4)}, {"name", s.text(5)}}}};
}

Reply listAnnouncements(Ctx& ctx) {
  // The rowid breaks ties, so of two announcements with the same created_at the later inserted one
  // comes first.
  auto s = ctx.db.query(kAnnouncementSelect + " ORDER BY a.created_at DESC, a.rowid DESC", selfServiceBusinessOf(ctx));
  return http::ok(rowsOf(std::move(s), announcementOf));
}

Reply createAnnouncement(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const json& b = ctx.object();
  const std::string title = requiredText(b, "title", http::kMaxText);
  const std::string content = requiredText(b, "content", http::kMaxLongText);
  const std::string id = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO announcements(id, business_id, title, content, posted_by, created_at) VALUES (?, ?, ?, ?, ?, ?)",
               id, businessId, title, content, ctx.user().userId, isoTime(ctx.now()))
      .run();
  // Reads the row back through the shared select, so the reply has the same shape as the list,
  // with the poster's name from the join. The step must come before announcementOf, which reads
  // the current row.
  auto s = ctx.db.query(kAnnouncementSelect + " AND a.id = ?", businessId, id);
  s.step();
  return http::created(announcementOf(s), "Announcement posted");
}

// Passes the caller's business id along with the id from the path.
Reply removeAnnouncement(Ctx& ctx) {
  return deleteOwnRow(ctx, "announcements", selfServiceBusinessOf(ctx), ctx.param("id"), "Announcement not found",
                      "Announcement deleted", {{"title", "title"}});
}

}  // namespace

void registerAnnouncements(Registry& reg) {
  const http::Guard anyone{http::Access::Business, {}};
  const http::Guard manage{http::Access::Business, {"manage_announcements"}};
  reg.route("GET", "/admin/announcements", anyone, listAnnouncements);
  reg.route("POST", "/admin/announcements", manage, createAnnouncement);
  reg.route("DELETE", "/admin/announcements/{id}", manage, removeAnnouncement);
}

}  // namespace tolvaro::hr
