// Property viewings of an agency:
//   GET/POST /admin/real-estate/viewings, PATCH /admin/real-estate/viewings/{id}/complete.
//
// A viewing is for a lead or a customer (one of the two), on a date of the business's time zone and
// optionally at a time there. It is "Scheduled" until marked "Completed" or "Cancelled"; one still
// scheduled two days after its date is stored "No-Show" before the business's viewings are read. Its
// agent is told 30 minutes before its start, once (remindViewings, from the server's minute timer).
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/realestate/deals.hpp"
#include "features/realestate/leases.hpp"
#include "features/realestate/realestate.hpp"
#include "features/reports/zone.hpp"
#include "features/support/notifications.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::realestate {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Limit on the feedback text after trimming.
constexpr size_t kMaxFeedback = 1000;
// Longest viewing in minutes, which is eight hours; the error text in createViewing repeats the
// number.
constexpr int64_t kMaxDuration = 480;
const std::vector<std::string> kViewingStatuses = {"Scheduled", "Completed", "Cancelled", "No-Show"};

// Reads an optional date filter. An absent or blank parameter comes back as an empty string, which
// listViewings takes as no limit on that side.
std::string queryDate(const Ctx& ctx, const char* key) {
  const std::string v = http::trim(ctx.query(key));
  if (v.empty()) return v;
  // The date found at the start must be the whole text, so 2025-03-01 passes while
  // 2025-03-01T10:00 is answered with 422.
  auto date = http::leadingDate(v);
  if (!date || *date != v) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return v;
}

// The start as an instant, in the business's zone; nullopt without a time.
std::optional<int64_t> startOf(store::Connection& db, const std::string& businessId, const std::string& date,
                               const std::optional<std::string>& time) {
  // Without a time there is no start instant, and such a viewing is never picked for a reminder.
  if (!time) return std::nullopt;
  const auto day = hr::dayNumber(date);
  if (!day) return std::nullopt;
  const hr::BusinessTime bt = hr::businessTime(db, businessId, 0);
  // Minutes after midnight: "14:30" gives 14 * 60 + 30 = 870. The fixed positions need a HH:MM
  // text, which createViewing checks beforehand; std::stoi throws on text without digits.
  return bt.at(*day, std::stoi(time->substr(0, 2)) * 60 + std::stoi(time->substr(3, 2)));
}

}  // namespace

// Stores "No-Show" on viewings still scheduled two days after their date.
void markNoShows(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  const auto day = hr::dayNumber(localToday(db, businessId, nowMs));
  // With a local date of 2025-03-10 the cutoff is 2025-03-08, and that day is included, so a
  // viewing of the 8th turns into a no-show on the 10th.
  const std::string cutoff = reports::dayText(*day - 2);
  // Looks for one matching row first, so that a read with nothing to mark returns before a
  // transaction is opened.
  if (!db.query("SELECT 1 FROM re_viewings WHERE business_id = ? AND status = 'Scheduled' AND scheduled_date <= ? LIMIT 1",
                businessId, cutoff)
           .step())
    return;
  // This function has its own transaction, which is why completeViewing calls it before starting
  // another.
  store::Transaction tx(db);
  db.query("UPDATE re_viewings SET status = 'No-Show', updated_at = ? WHERE business_id = ? AND status = 'Scheduled' "
           "AND scheduled_date <= ?",
           isoTime(nowMs), businessId, cutoff)
      .run();
  tx.commit();
}

namespace {

// viewingOf reads these columns by position, so both must change together. The left joins keep a
// viewing in the result when it has no unit, lead, customer or agent, or when the joined row is
// gone.
const std::string kViewingSelect =
    "SELECT v.id, v.unit_id, u.unit_number, p.title, v.lead_id, l.name, v.customer_id, json_extract(c.data, '$.name'), "
    "v.agent_id, a.name, v.scheduled_date, v.scheduled_time, v.duration_minutes, v.notes, v.status, v.feedback, "
    "v.created_at, v.updated_at "
    "FROM re_viewings v LEFT JOIN re_property_units u ON u.id = v.unit_id "
    "LEFT JOIN re_properties p ON p.id = u.property_id "
    "LEFT JOIN re_leads l ON l.id = v.lead_id AND l.business_id = v.business_id "
    "LEFT JOIN records c ON c.collection = 'customers' AND c.business_id = v.business_id AND c.id = v.customer_id "
    "LEFT JOIN users a ON a.id = v.agent_id AND a.business_id = v.business_id";

// Turns one row of kViewingSelect into the JSON sent to clients, with null for what is absent.
json viewingOf(const store::Stmt& s) {
  json unit = nullptr;
  if (!s.isNull(1))
    unit = {{"id", s.text(1)},
            {"unitNumber", textOrNull(s, 2)},
            {"property", s.isNull(3) ? json(nullptr) : json{{"title", s.text(3)}}}};
  return {
      {"id", s.text(0)},
      {"unitId", textOrNull(s, 1)},
      {"unit", unit},
      {"leadId", textOrNull(s, 4)},
      {"lead", s.isNull(5) ? json(nullptr) : json{{"id", s.text(4)}, {"name", s.text(5)}}},
      {"customerId", textOrNull(s, 6)},
      {"customer", s.isNull(7) ? json(nullptr) : json{{"id", s.text(6)}, {"name", s.text(7)}}},
      {"agentId", textOrNull(s, 8)},
      {"agent", s.isNull(9) ? json(nullptr) : json{{"id", s.text(8)}, {"fullName", s.text(9)}}},
      {"scheduledDate", s.text(10)},
      {"scheduledTime", textOrNull(s, 11)},
      {"durationMinutes", s.i64(12)},
      {"notes", textOrNull(s, 13)},
      {"status", s.text(14)},
      {"feedback", textOrNull(s, 15)},
      {"createdAt", s.text(16)},
      {"updatedAt", s.text(17)},
  };
}

// An id that belongs to another business gets the same 404 as an unknown one. The handlers also
// use this after a write, to answer with the stored row and its joined names.
json requireViewing(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kViewingSelect + " WHERE v.business_id = ? AND v.id = ?", businessId, id);
  if (!s.step()) fail(404, "Viewing not found");
  return viewingOf(s);
}

// Tells the viewing's agent of its start, once; false when it was told before or is no longer scheduled.
bool remind(store::Connection& db, const std::string& id, int64_t nowMs) {
  // This update claims the reminder: it sets reminded_at only while that is still NULL, so a
  // second call for the same viewing changes no row and stops here. Cancelled viewings and those
  // without an agent or a time drop out in the same way.
  if (db.query("UPDATE re_viewings SET reminded_at = ? WHERE id = ? AND reminded_at IS NULL AND status = 'Scheduled' "
               "AND agent_id IS NOT NULL AND scheduled_time IS NOT NULL",
               isoTime(nowMs), id)
          .run() == 0)
    return false;
  auto s = db.query("SELECT v.agent_id, v.scheduled_time, v.scheduled_date, p.title, l.name, json_extract(c.data, '$.name') "
                    "FROM re_viewings v LEFT JOIN re_property_units u ON u.id = v.unit_id "
                    "LEFT JOIN re_properties p ON p.id = u.property_id "
                    "LEFT JOIN re_leads l ON l.id = v.lead_id AND l.business_id = v.business_id "
                    "LEFT JOIN records c ON c.collection = 'customers' AND c.business_id = v.business_id "
                    "AND c.id = v.customer_id WHERE v.id = ?",
                    id);
  if (!s.step()) return false;
  const std::string time = s.text(1);
  const std::string property = s.isNull(3) ? "a property" : s.text(3);
  // The lead's name comes first, then the customer's; with neither, the message leaves out the
  // "with" part.
  const std::string who = !s.isNull(4) ? s.text(4) : !s.isNull(5) ? s.text(5) : "";
  // Reads, for example, "The viewing starts at 14:30 on 2025-03-10, with Lena Brooks."
  std::string message = "The viewing starts at " + time + " on " + s.text(2);
  if (!who.empty()) message += ", with " + who;
  support::notifyUser(db, s.text(0), "Viewing at " + time + ": " + property, message + ".", "viewing", nowMs);
  return true;
}

Reply listViewings(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  // Both filters are checked before markNoShows, so a malformed date is refused without any row
  // being changed.
  const std::string from = queryDate(ctx, "dateFrom"), to = queryDate(ctx, "dateTo");
  // Done before the query, so that the status filter, the total and the page already see the new
  // no-shows.
  markNoShows(ctx.db, businessId, ctx.now());

  // Each condition adds one placeholder and one bind in the same order. The text and the binds are
  // used twice, for the count and for the page.
  std::string where = " WHERE v.business_id = ?";
  std::vector<std::string> binds = {businessId};
  // A missing status or "all" means no filter; an unknown status is not refused and simply matches
  // nothing.
  if (std::string status = http::trim(ctx.query("status")); !status.empty() && status != "all") {
    where += " AND v.status = ?";
    binds.push_back(status);
  }
  // Both ends of the range are inclusive, and YYYY-MM-DD dates sort correctly as text.
  if (!from.empty()) {
    where += " AND v.scheduled_date >= ?";
    binds.push_back(from);
  }
  if (!to.empty()) {
    where += " AND v.scheduled_date <= ?";
    binds.push_back(to);
  }
  // The count has no joins, so the conditions above may refer to columns of v alone.
  const int64_t total = countRows(ctx.db, "SELECT COUNT(*) FROM re_viewings v" + where, binds);
  // Within a day, viewings without a time come last, as NULL sorts lowest. The final seq settles
  // ties, which keeps the order the same from page to page.
  const json items =
      pageRows(ctx.db, kViewingSelect + where + " ORDER BY v.scheduled_date DESC, v.scheduled_time DESC, v.seq DESC",
               binds, paging, viewingOf);
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

// Checks the whole body and the records it refers to before anything is written, then answers with
// the stored viewing.
Reply createViewing(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const auto unitId = optText(b, "unitId");
  const auto leadId = optText(b, "leadId");
  const auto customerId = optText(b, "customerId");
  // The two flags are equal when both are given and when neither is, so one test refuses both
  // cases.
  if (leadId.has_value() == customerId.has_value()) fail(422, "Give a lead or a customer (one of the two)");
  const auto agentId = optText(b, "agentId");
  const auto date = optDate(b, "scheduledDate");
  if (!date) fail(422, "scheduledDate is required");
  const auto time = optText(b, "scheduledTime");
  if (time && !http::isClockTime(*time)) fail(422, "scheduledTime must be a time (HH:MM)");
  // Used when durationMinutes is missing or null.
  int64_t duration = 30;
  if (auto it = b.find("durationMinutes"); it != b.end() && !it->is_null()) {
    // The type is tested first, as get<double> throws on a non-number. 45 and 45.0 pass, 45.5 and
    // 0 do not, and the upper bound keeps the later cast to an integer within range.
    if (!it->is_number() || it->get<double>() != std::floor(it->get<double>()) || it->get<double>() < 1 ||
        it->get<double>() > kMaxDuration)
      fail(422, "durationMinutes must be a whole number from 1 to 480");
    duration = static_cast<int64_t>(it->get<double>());
  }
  const auto notes = optText(b, "notes", http::kMaxLongText);

  // The lookups include the business, so an id from another business counts as not found.
  if (unitId && !ctx.db.query("SELECT 1 FROM re_property_units WHERE business_id = ? AND id = ?", businessId, *unitId).step())
    fail(404, "Unit not found");
  if (leadId && !ctx.db.query("SELECT 1 FROM re_leads WHERE business_id = ? AND id = ?", businessId, *leadId).step())
    fail(404, "Lead not found");
  if (customerId) requireCustomer(ctx.db, businessId, *customerId);
  if (agentId && !ctx.db.query("SELECT 1 FROM users WHERE business_id = ? AND id = ?", businessId, *agentId).step())
    fail(404, "Employee not found");

  ViewingFields v;
  v.unitId = unitId;
  v.leadId = leadId;
  v.customerId = customerId;
  v.agentId = agentId;
  v.scheduledDate = *date;
  v.scheduledTime = time;
  v.durationMinutes = duration;
  v.notes = notes;
  // The insert, a reminder that may be sent at once and the read for the reply share this
  // transaction.
  store::Transaction tx(ctx.db);
  const std::string id = insertViewing(ctx.db, businessId, v, ctx.now());
  json saved = requireViewing(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Viewing scheduled");
}

// Closes a scheduled viewing as completed or cancelled, with optional feedback. "No-Show" cannot
// be set through this route; markNoShows does that.
Reply completeViewing(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const auto status = optText(b, "status");
  if (!status || (*status != "Completed" && *status != "Cancelled"))
    fail(422, "status must be Completed or Cancelled");
  // Stays empty when the feedback is missing, null or blank, and is then stored as NULL.
  std::optional<std::string> feedback;
  if (auto it = b.find("feedback"); it != b.end() && !it->is_null()) {
    // Trimmed before the check against kMaxFeedback, so surrounding spaces do not count towards
    // that limit.
    std::string text = http::trim(http::textValue(*it, "feedback", http::kMaxLongText));
    http::checkLength("feedback", text, kMaxFeedback);
    if (!text.empty()) feedback = text;
  }
  // A viewing that is two days past its date becomes a no-show here and is then refused below with
  // 409. The change is committed on its own, so it does not depend on how this request ends.
  markNoShows(ctx.db, businessId, ctx.now());
  store::Transaction tx(ctx.db);
  // Read inside the transaction, so that the status check and the update belong together.
  const json viewing = requireViewing(ctx.db, businessId, ctx.param("id"));
  if (viewing["status"] != "Scheduled")
    fail(409, "Only a scheduled viewing can be marked (this one is " + viewing["status"].get<std::string>() + ")");
  ctx.db
      .query("UPDATE re_viewings SET status = ?, feedback = ?, updated_at = ? WHERE id = ? AND business_id = ?",
             *status, feedback, isoTime(ctx.now()), viewing["id"].get<std::string>(), businessId)
      .run();
  json saved = requireViewing(ctx.db, businessId, viewing["id"]);
  tx.commit();
  return http::ok(saved, "Marked " + *status);
}

}  // namespace

// Stores the viewing as given: the caller must have checked the date, the time format and the ids,
// and opens the transaction if it needs one.
std::string insertViewing(store::Connection& db, const std::string& businessId, const ViewingFields& v,
                          int64_t nowMs) {
  // The instant is worked out once, at booking, and stored in starts_ms, which lets remindViewings
  // compare plain numbers across businesses in different time zones.
  const auto starts = startOf(db, businessId, v.scheduledDate, v.scheduledTime);
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  auto s = db.prepare("INSERT INTO re_viewings(id, business_id, unit_id, lead_id, customer_id, agent_id, "
                      "scheduled_date, scheduled_time, starts_ms, duration_minutes, notes, status, created_at, "
                      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Scheduled', ?, ?)");
  // Fills placeholders 1 to 8; the numbered binds below continue from 9. The status is a literal
  // in the SQL and takes no placeholder, so 12 and 13 are the two timestamps.
  s.bindAll(id, businessId, v.unitId, v.leadId, v.customerId, v.agentId, v.scheduledDate, v.scheduledTime);
  // A NULL starts_ms fails both comparisons in remindViewings, which keeps viewings without a time
  // out of it.
  if (starts) s.bind(9, *starts);
  else s.bind(9, nullptr);
  s.bind(10, v.durationMinutes);
  s.bind(11, v.notes);
  s.bind(12, at);
  s.bind(13, at);
  s.run();
  // Booked inside the reminder window: the agent is told at once.
  if (starts && nowMs < *starts && nowMs >= *starts - kViewingReminderMs) remind(db, id, nowMs);
  return id;
}

// Sends the reminders due at nowMs for all businesses and returns how many agents were told.
int remindViewings(Services& svc, int64_t nowMs) {
  // The ids are gathered first and the block gives its connection back before the loop below
  // acquires one for each reminder.
  std::vector<std::string> due;
  {
    auto db = svc.db.acquire();
    // The window excludes now and includes its far end: at 10:00 it covers starts after 10:00 up
    // to 10:30. A viewing that has already started is not announced late. insertViewing uses the
    // same bounds for its immediate reminder.
    auto s = db->query("SELECT id FROM re_viewings WHERE status = 'Scheduled' AND reminded_at IS NULL "
                       "AND agent_id IS NOT NULL AND starts_ms > ? AND starts_ms <= ?",
                       nowMs, nowMs + kViewingReminderMs);
    while (s.step()) due.push_back(s.text(0));
  }
  int told = 0;
  for (const auto& id : due) {
    auto db = svc.db.acquire();
    // One transaction for each viewing, so reminders already committed stay recorded if a later
    // one fails.
    store::Transaction tx(*db);
    // This can be false although the id was just selected, for instance when the viewing was
    // cancelled in between.
    if (remind(*db, id, nowMs)) ++told;
    tx.commit();
  }
  return told;
}

void registerViewings(Registry& reg) {
  // The three routes share one permission code, which the guard checks before a handler runs.
  const http::Guard manage{http::Access::Business, {"manage_re_viewings"}};
  reg.route("GET", "/admin/real-estate/viewings", manage, listViewings);
  reg.route("POST", "/admin/real-estate/viewings", manage, createViewing);
  reg.route("PATCH", "/admin/real-estate/viewings/{id}/complete", manage, completeViewing);
}

}  // namespace tolvaro::realestate
