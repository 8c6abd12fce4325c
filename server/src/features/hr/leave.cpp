// Leave and leave quotas:
//   GET    /admin/leave?status=&page=&limit=   the owner sees every request, others their own; statusCounts
//                                             over the same scope
//   POST   /admin/leave                        an employee applies (pending) against a quota
//   POST   /admin/leave/add-for-staff          a manager adds leave for an employee, approved at once
//   PATCH  /admin/leave/{id}/approve, /reject  {adminNotes}; approval writes the status onto the days
//   GET    /admin/leave-quotas                 {data, weeklyOffDays}: the quotas and the days off
//   POST   /admin/leave-quotas, PATCH /{id}, DELETE /{id}
//   GET    /admin/leave-quotas/my-usage        the caller's use of each quota this year
//
// Days consumed: full days count the days that are not the attendance policy's days off (as payroll
// does), a half day 0.5, hours over the employee's shift hours. Leave on days off only is refused.
// A quota counts the approved and pending leave of the year the leave starts in.
#include <algorithm>
#include <cmath>
#include <set>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/hr/hr.hpp"
#include "features/hr/pay_rates.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

namespace hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Bounds both the inclusive span of one request and a quota's totalDays; 366 leaves room for a
// whole leap year. The refusal messages spell the number out, so they change with it.
constexpr int kMaxLeaveDays = 366;
constexpr size_t kMaxTitle = 100;

// Rounds to two decimals, then strips the zeros that std::to_string pads to six places: 2.5 goes
// "2.500000" to "2.5". The decimal point stops the stripping, so 10 becomes "10." and then "10",
// not "1".
std::string fmtDays(double d) {
  std::string s = std::to_string(std::round(d * 100) / 100);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// One leave_quotas row, without its business: the queries that load or change it have to filter by
// business_id themselves.
struct Quota {
  std::string id, title;
  int totalDays = 0;
};

// The title is used when the id is empty; a given id wins and the title is then ignored. Both
// lookups are tied to the business, so another business's quota id reads as not found.
std::optional<Quota> findQuota(store::Connection& db, const std::string& businessId, const std::string& id,
                               const std::string& title) {
  auto s = id.empty() ? db.query("SELECT id, title, total_days FROM leave_quotas WHERE business_id = ? AND title = ?",
                                 businessId, title)
                      : db.query("SELECT id, title, total_days FROM leave_quotas WHERE business_id = ? AND id = ?",
                                 businessId, id);
  if (!s.step()) return std::nullopt;
  return Quota{s.text(0), s.text(1), static_cast<int>(s.i64(2))};
}

// Days of the quota the employee has taken or asked for in the year, leaving out one request.
double quotaUsed(store::Connection& db, const std::string& userId, const std::string& quotaId, const std::string& year,
                 const std::string& statuses, const std::string& exceptId = {}) {
  // `statuses` is a comma-joined list such as "Pending,Approved", and instr keeps a row whose
  // status occurs in it. The first four characters of start_date give the year, so leave from 30
  // December 2024 to 3 January 2025 counts wholly in 2024. An empty exceptId leaves no request
  // out.
  auto s = db.query("SELECT COALESCE(SUM(days_consumed), 0) FROM leave_requests WHERE user_id = ? AND quota_id = ?"
                    " AND substr(start_date, 1, 4) = ? AND id <> ? AND instr(?, status) > 0",
                    userId, quotaId, year, exceptId, statuses);
  return s.step() ? s.dbl(0) : 0;
}

// Refuses with 422 when the days asked for, added to those in the given statuses, pass the quota's
// total. Using up exactly what is left is allowed: 8 used and 2 more of 10 passes, while 2.5 more
// reports "2 of 10 days left".
void checkQuota(store::Connection& db, const Quota& q, const std::string& userId, const std::string& year, double days,
                const std::string& statuses, const std::string& exceptId = {}) {
  const double used = quotaUsed(db, userId, q.id, year, statuses, exceptId);
  // Days taken by the hour are fractions, and their floating-point sum can land a hair above the
  // total; the tolerance keeps that from refusing an exact fit.
  if (used + days > q.totalDays + 1e-9) {
    // updateQuota can lower a total below what is already used, so the difference may be negative
    // and is shown as 0.
    const double left = std::max(0.0, q.totalDays - used);
    fail(422, "Not enough \"" + q.title + "\" leave: " + fmtDays(left) + " of " + std::to_string(q.totalDays) +
                  " days left in " + year + ", " + fmtDays(days) + " requested");
  }
}

// The checked form of a request body, shared by applyLeave and addForStaff. start and end are the
// texts to store, first and last the same dates as day numbers for arithmetic. quota may be empty
// when a manager adds the leave, and the policy is kept so that the days-off check and the day
// count use the same one.
struct LeaveBody {
  std::optional<Quota> quota;
  std::string leaveType, start, end, durationType, reason;
  int64_t first = 0, last = 0;
  std::optional<double> hours;
  AttendancePolicy policy;
};

// Missing and blank are treated alike: 422 when required, otherwise empty text. Any text it
// returns that is not empty can be read by dayNumber, which readLeave relies on.
std::string readLeaveDate(const json& b, const char* key, bool required) {
  auto v = http::optString(b, key);
  std::string t = v ? http::trim(*v) : std::string();
  if (t.empty()) {
    if (required) fail(422, std::string(key) + " is required");
    return t;
  }
  if (!dayNumber(t)) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return t;
}

// Turns the body into a LeaveBody or fails with the first problem found. It does not look at the
// employee, so probation, overlap and quota balance are left to the callers, which check them
// inside their transaction.
LeaveBody readLeave(Ctx& ctx, const json& b, bool quotaRequired) {
  LeaveBody l;
  const std::string& businessId = ctx.user().businessId;
  l.durationType = http::trim(http::optString(b, "durationType").value_or("full_day"));
  if (l.durationType.empty()) l.durationType = "full_day";
  if (l.durationType != "full_day" && l.durationType != "half_day" && l.durationType != "custom_hours")
    fail(422, "durationType must be one of full_day, half_day, custom_hours");
  l.start = readLeaveDate(b, "startDate", true);
  // Half days and hours belong to a single date, so any endDate sent with them is ignored and the
  // leave ends on its start date.
  l.end = l.durationType == "full_day" ? readLeaveDate(b, "endDate", true) : l.start;
  // readLeaveDate has refused text that dayNumber cannot read, so both optionals hold a value
  // here.
  l.first = *dayNumber(l.start);
  l.last = *dayNumber(l.end);
  if (l.last < l.first) fail(422, "End date cannot be before start date");
  // Both ends count, hence the + 1: day numbers 100 to 465 make 366 days and pass, 100 to 466 make
  // 367 and are refused.
  if (l.last - l.first + 1 > kMaxLeaveDays) fail(422, "A leave can span at most 366 days");
  l.policy = loadPolicy(ctx.db, businessId);
  if (onlyDaysOff(l.policy, l.first, l.last)) fail(422, "These dates are days off: no leave is needed");
  // Negative hours are let through at this point because the duration type decides below what to
  // do with them: custom_hours refuses them, the other types drop them.
  if (auto it = b.find("hours"); it != b.end() && !it->is_null()) {
    const double h = http::amountValue(*it, "hours", {.negativeAllowed = true, .fromText = true});
    l.hours = h;
  }
  // Hours are essential for custom_hours, so bad values are refused. A full day discards them, and
  // a half day keeps them if they lie above 0 and up to 24: 4 is stored, 30 is silently dropped.
  if (l.durationType == "custom_hours") {
    if (!l.hours || *l.hours <= 0) fail(422, "Enter how many hours: hours must be more than 0");
    if (*l.hours > 24) fail(422, "hours must be at most 24");
  } else if (l.durationType == "full_day") {
    l.hours.reset();
  } else if (l.hours && (*l.hours <= 0 || *l.hours > 24)) {
    l.hours.reset();
  }
  const std::string quotaId = http::trim(http::optString(b, "quotaId").value_or(""));
  const std::string leaveType = http::trim(http::optString(b, "leaveType").value_or(""));
  // A leaveType sent next to a quotaId plays no part in the lookup; it is tried as a quota title
  // when no id came.
  if (!quotaId.empty() || !leaveType.empty()) l.quota = findQuota(ctx.db, businessId, quotaId, quotaId.empty() ? leaveType : "");
  // An id that matches nothing fails for both callers. An unmatched title fails where a quota is
  // required; otherwise it stays as a free label and the leave counts against no quota.
  if (!quotaId.empty() && !l.quota) fail(422, "Unknown leave type");
  if (quotaRequired && !l.quota) fail(422, leaveType.empty() ? "Please select a leave type" : "Unknown leave type");
  // The quota's own title replaces whatever label the client sent. Without a quota the label is
  // the client's text, or "Leave" when that is blank.
  l.leaveType = l.quota ? l.quota->title : (leaveType.empty() ? "Leave" : leaveType);
  // Checked after the label is settled, because a free label comes straight from the body and has
  // not been through readTitle.
  http::checkLength("leaveType", l.leaveType, kMaxTitle);
  if (auto it = b.find("reason"); it != b.end() && !it->is_null())
    l.reason = http::trim(http::textValue(*it, "reason", http::kMaxLongText));
  return l;
}

// leaveJson reads these columns by position, so a new one belongs at the end. The left joins keep
// requests whose employee has no profile or department, or whose quota is gone. Callers append
// their own WHERE.
const std::string kLeaveSelect =
    "SELECT l.id, u.name, d.name, p.employee_id, l.leave_type, l.quota_id, q.title, l.start_date, l.end_date,"
    " l.duration_type, l.hours, l.days_consumed, l.reason, l.status, l.admin_notes, l.user_id, l.created_at"
    " FROM leave_requests l JOIN users u ON u.id = l.user_id"
    " LEFT JOIN staff_profiles p ON p.user_id = l.user_id LEFT JOIN departments d ON d.id = p.department_id"
    " LEFT JOIN leave_quotas q ON q.id = l.quota_id";

// Expects a row of kLeaveSelect. The indexes follow that query, not the order of the output:
// user_id is column 15 although it comes second here. quota is null when the join found no title,
// even if quotaId still holds an id.
json leaveJson(const store::Stmt& s) {
  auto opt = [&s](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
  return {{"id", s.text(0)},
          {"userId", s.text(15)},
          {"user", {{"name", s.text(1)}, {"department", opt(2)}, {"employeeId", opt(3)}}},
          {"leaveType", s.text(4)},
          {"quotaId", opt(5)},
          {"quota", s.isNull(6) ? json(nullptr) : json{{"title", s.text(6)}}},
          {"startDate", s.text(7)},
          {"endDate", s.text(8)},
          {"durationType", s.text(9)},
          {"hours", s.isNull(10) ? json(nullptr) : json(s.dbl(10))},
          {"daysConsumed", s.dbl(11)},
          {"reason", s.text(12)},
          {"status", s.text(13)},
          {"adminNotes", opt(14)},
          {"createdAt", s.text(16)}};
}

// Used after a write, within the same transaction, so that the reply carries the joined names as
// well as the stored row.
json leaveById(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kLeaveSelect + " WHERE l.id = ? AND l.business_id = ?", id, businessId);
  if (!s.step()) fail(404, "Leave request not found");
  return leaveJson(s);
}

// Answers with one page of requests plus two kinds of count. statusCounts ignores the status
// filter, while total follows it: with 3 pending, 5 approved and 1 rejected, status=Approved gives
// a total of 5 and no filter gives 9.
Reply listLeave(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Caller& me = ctx.user();
  std::string status = ctx.query("status");
  if (status == "all") status.clear();
  if (!status.empty() && status != "Pending" && status != "Approved" && status != "Rejected")
    fail(400, "status must be one of Pending, Approved, Rejected, all");
  const http::Paging paging = http::readPaging(ctx, 10, 100);
  // The owner reviews everyone's requests; everyone else sees their own.
  const std::string scope = me.isOwner() ? std::string() : me.userId;
  // An empty scope makes the first half of the OR true and so switches the user filter off; this
  // is why scope is bound twice. The status filter in the page query works the same way.
  std::string where = " WHERE l.business_id = ? AND (? = '' OR l.user_id = ?)";

  // Grouping returns no row for a status without requests, so the zeros keep all three keys in the
  // reply.
  json counts = {{"Pending", 0}, {"Approved", 0}, {"Rejected", 0}};
  int64_t all = 0;
  {
    auto s = ctx.db.query("SELECT l.status, COUNT(*) FROM leave_requests l" + where + " GROUP BY l.status", businessId,
                          scope, scope);
    while (s.step()) {
      counts[s.text(0)] = s.i64(1);
      if (status.empty() || s.text(0) == status) all += s.i64(1);
    }
  }
  json rows = json::array();
  // Requests created at the same instant are ordered by id, so that they do not swap places
  // between pages.
  auto s = ctx.db.query(kLeaveSelect + where + " AND (? = '' OR l.status = ?) ORDER BY l.created_at DESC, l.id DESC LIMIT ? OFFSET ?",
                        businessId, scope, scope, status, status, paging.limit, paging.offset);
  while (s.step()) rows.push_back(leaveJson(s));
  return http::jsonReply(200, {{"data", rows}, {"total", all}, {"statusCounts", counts}});
}

// Opens no transaction and checks nothing: callers do both first. reviewed_by is the caller when
// the leave is approved at once and NULL while it is pending. Hours are bound as text, 4.5 as
// "4.500000", and leaveJson reads them back as a number.
std::string insertLeave(Ctx& ctx, const LeaveBody& l, const std::string& userId, const std::string& status, double days) {
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO leave_requests(id, business_id, user_id, quota_id, leave_type, start_date, end_date,"
               " duration_type, hours, days_consumed, reason, status, reviewed_by, created_at, updated_at)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               id, ctx.user().businessId, userId, l.quota ? std::optional(l.quota->id) : std::nullopt, l.leaveType, l.start,
               l.end, l.durationType, l.hours ? std::optional(std::to_string(*l.hours)) : std::nullopt, days, l.reason,
               status, status == "Approved" ? std::optional(ctx.user().userId) : std::nullopt, at, at)
      .run();
  return id;
}

// An employee without pay rates is taken to work a nine-hour shift, 540 minutes, so 4.5 hours of
// leave then come to half a day.
int employeeShiftMinutes(store::Connection& db, const std::string& businessId, const std::string& userId) {
  auto rates = employeePayRates(db, businessId, userId);
  return rates ? rates->shiftMinutes : 9 * 60;
}

// Shared by the refusal in applyLeave and the unavailableReason in myUsage, so both give the same
// wording.
const char* kProbationRefusal = "Employees on probation cannot apply for leave";

// A missing profile or an unset employee type counts as not on probation, which matches the check
// in applyLeave.
bool onProbation(store::Connection& db, const std::string& userId) {
  auto s = db.query("SELECT employee_type FROM staff_profiles WHERE user_id = ?", userId);
  return s.step() && !s.isNull(0) && s.text(0) == "probation";
}

// The overlap check, the quota check and the insert share one transaction. Moving a check out of
// it would leave a gap in which a second request could take the same dates or days.
Reply applyLeave(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Caller& me = ctx.user();
  const json& b = ctx.object();
  LeaveBody l = readLeave(ctx, b, true);

  store::Transaction tx(ctx.db);
  // One query confirms that the caller is an employee of this business and fetches the type for
  // the probation check. The left join lets employees without a profile apply.
  auto who = ctx.db.query("SELECT p.employee_type FROM users u LEFT JOIN staff_profiles p ON p.user_id = u.id"
                          " WHERE u.id = ? AND u.business_id = ? AND u.role <> 'admin'",
                          me.userId, businessId);
  if (!who.step()) fail(403, "Only employees apply for leave");
  if (!who.isNull(0) && who.text(0) == "probation") fail(403, kProbationRefusal);
  const double days = leaveDays(l.durationType, l.first, l.last, l.hours.value_or(0),
                                employeeShiftMinutes(ctx.db, businessId, me.userId), l.policy);
  if (hasOverlappingLeave(ctx.db, me.userId, l.start, l.end)) fail(409, "You already have leave on these dates");
  // The quota is present because readLeave was told to require it. Pending days count too, so that
  // open requests cannot together exceed the total: with 6 approved and 3 pending of 10, asking
  // for 2 more is refused.
  checkQuota(ctx.db, *l.quota, me.userId, l.start.substr(0, 4), days, "Pending,Approved");
  const std::string id = insertLeave(ctx, l, me.userId, "Pending", days);
  json saved = leaveById(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Leave request submitted");
}

// Differs from applyLeave in three ways: the quota is optional, probation does not block it, and
// the leave skips the pending state.
Reply addForStaff(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string staffId = http::needString(b, "staffId");
  LeaveBody l = readLeave(ctx, b, false);

  store::Transaction tx(ctx.db);
  // The id comes from the body, so it has to be checked against the business before anything is
  // counted or stored for it.
  requireEmployee(ctx.db, businessId, staffId);
  const double days = leaveDays(l.durationType, l.first, l.last, l.hours.value_or(0),
                                employeeShiftMinutes(ctx.db, businessId, staffId), l.policy);
  if (hasOverlappingLeave(ctx.db, staffId, l.start, l.end)) fail(409, "This employee already has leave on these dates");
  if (l.quota) checkQuota(ctx.db, *l.quota, staffId, l.start.substr(0, 4), days, "Pending,Approved");
  const std::string id = insertLeave(ctx, l, staffId, "Approved", days);
  // No later approval will happen for this leave, so its days are written now. This follows the
  // insert because it needs the new request's id.
  writeLeaveDays(ctx.db, businessId, staffId, id, leaveStatusFor(l.leaveType), l.first, l.last, ctx.now());
  json saved = leaveById(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Leave added for staff member");
}

// Missing, null and blank notes all give nullopt, so the column becomes NULL and the reply shows
// null, not empty text.
std::optional<std::string> notesOf(Ctx& ctx) {
  const json& b = ctx.object();
  auto it = b.find("adminNotes");
  if (it == b.end() || it->is_null()) return std::nullopt;
  std::string v = http::trim(http::textValue(*it, "adminNotes", http::kMaxLongText));
  return v.empty() ? std::nullopt : std::optional(v);
}

// Serves both approve and reject. Rejecting skips the quota check and leaves the attendance days
// alone, since a pending request has not written any.
Reply reviewLeave(Ctx& ctx, bool approve) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const auto notes = notesOf(ctx);
  store::Transaction tx(ctx.db);
  // Prefers the quota's present title over the label stored with the request, so after a rename
  // the status put on the days follows the new title.
  auto s = ctx.db.query("SELECT l.user_id, l.status, l.quota_id, COALESCE(q.title, l.leave_type), l.start_date, l.end_date,"
                        " l.days_consumed FROM leave_requests l LEFT JOIN leave_quotas q ON q.id = l.quota_id"
                        " WHERE l.id = ? AND l.business_id = ?",
                        id, businessId);
  if (!s.step()) fail(404, "Leave request not found");
  const std::string userId = s.text(0), status = s.text(1), title = s.text(3), start = s.text(4), end = s.text(5);
  const std::optional<std::string> quotaId = s.isNull(2) ? std::nullopt : std::optional(s.text(2));
  const double days = s.dbl(6);
  // A decision is final here: a second approval would write the days again, and a late rejection
  // would leave the days of the approval in place.
  if (status != "Pending") fail(409, std::string("Only pending requests can be ") + (approve ? "approved" : "rejected") +
                                         "; this one is " + status);
  if (userId == ctx.user().userId) fail(403, "You cannot review your own leave request");
  // Checked again because the total may have been lowered or other leave approved since the
  // application. Only approved leave counts here: with 7 of 10 approved, a request for 2 passes
  // even if another 3 are pending. If the quota no longer exists the check is skipped.
  if (approve && quotaId) {
    if (auto q = findQuota(ctx.db, businessId, *quotaId, "")) checkQuota(ctx.db, *q, userId, start.substr(0, 4), days, "Approved", id);
  }
  ctx.db
      .query(
          "UPDATE leave_requests SET status = ?, admin_notes = ?, reviewed_by = ?, updated_at = ? WHERE id = ? AND "
          "business_id = ?",
          approve ? "Approved" : "Rejected", notes, ctx.user().userId, isoTime(ctx.now()), id, businessId)
      .run();
  // insertLeave stores dates that readLeaveDate accepted, and the dereferences rely on that;
  // another writer of this table must keep to the same format.
  if (approve) writeLeaveDays(ctx.db, businessId, userId, id, leaveStatusFor(title), *dayNumber(start), *dayNumber(end), ctx.now());
  json saved = leaveById(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, approve ? "Leave approved" : "Leave rejected");
}

// ------------------------------------------------------------------------------------------ quotas

json quotaJson(const Quota& q) { return {{"id", q.id}, {"title", q.title}, {"totalDays", q.totalDays}}; }

// Whole numbers written as decimals pass, so 12.0 is read as 12, while 12.5 and 0 are refused. The
// range is checked before the cast, so the value fits an int.
int readTotalDays(const json& v) {
  if (!v.is_number()) fail(400, "totalDays must be a number");
  const double d = v.get<double>();
  if (d != std::floor(d) || d < 1 || d > kMaxLeaveDays) fail(422, "totalDays must be a whole number from 1 to 366");
  return static_cast<int>(d);
}

std::string readTitle(const json& b) {
  std::string title = http::trim(http::needString(b, "title"));
  http::checkLength("title", title, kMaxTitle);
  return title;
}

// The quotas, with the policy's days off that a full-day leave does not count.
Reply listQuotas(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  json out = json::array();
  auto s = ctx.db.query("SELECT id, title, total_days FROM leave_quotas WHERE business_id = ? ORDER BY created_at, id",
                        businessId);
  while (s.step()) out.push_back(quotaJson({s.text(0), s.text(1), static_cast<int>(s.i64(2))}));
  return http::jsonReply(200, {{"data", out}, {"weeklyOffDays", loadPolicy(ctx.db, businessId).weeklyOffDays}});
}

// Titles must be unique within a business because findQuota can look a quota up by title alone.
// The quota's own id is left out so that an update may keep its title; a newly made id matches no
// row.
void checkTitleFree(store::Connection& db, const std::string& businessId, const std::string& title, const std::string& id) {
  if (db.query("SELECT 1 FROM leave_quotas WHERE business_id = ? AND title = ? AND id <> ?", businessId, title, id).step())
    fail(409, "A leave quota titled \"" + title + "\" already exists");
}

Reply createQuota(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  Quota q{resources::newId(ctx.now()), readTitle(b), 0};
  auto it = b.find("totalDays");
  if (it == b.end() || it->is_null()) fail(422, "totalDays is required");
  q.totalDays = readTotalDays(*it);
  store::Transaction tx(ctx.db);
  checkTitleFree(ctx.db, businessId, q.title, q.id);
  ctx.db.query("INSERT INTO leave_quotas(id, business_id, title, total_days, created_at) VALUES (?, ?, ?, ?, ?)", q.id,
               businessId, q.title, q.totalDays, isoTime(ctx.now()))
      .run();
  tx.commit();
  return http::created(quotaJson(q), "Leave quota added");
}

// Starts from the stored row and overwrites what the body brings, so the UPDATE can set both
// columns and still keep fields that were not sent. Existing requests keep the leave_type text
// they were stored with.
Reply updateQuota(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  auto q = findQuota(ctx.db, businessId, ctx.param("id"), "");
  if (!q) fail(404, "Leave quota not found");
  if (b.contains("title")) q->title = readTitle(b);
  if (auto it = b.find("totalDays"); it != b.end() && !it->is_null()) q->totalDays = readTotalDays(*it);
  checkTitleFree(ctx.db, businessId, q->title, q->id);
  ctx.db.query("UPDATE leave_quotas SET title = ?, total_days = ? WHERE id = ? AND business_id = ?", q->title,
               q->totalDays, q->id, businessId)
      .run();
  tx.commit();
  return http::ok(quotaJson(*q), "Leave quota updated");
}

Reply deleteQuota(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  // RETURNING hands the deleted title to keepRemovedLabels; a false result is taken to mean that
  // no such quota was there.
  if (!keepRemovedLabels(ctx,
                         ctx.db.query("DELETE FROM leave_quotas WHERE id = ? AND business_id = ? RETURNING title",
                                      ctx.param("id"), businessOf(ctx)),
                         {"title"}))
    fail(404, "Leave quota not found");
  tx.commit();
  return http::ok(nullptr, "Leave quota deleted");
}

Reply myUsage(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  // The year comes from the business's current day, so around New Year it can differ from the
  // server's.
  const std::string year = reports::dayText(bt.today).substr(0, 4);
  json out = json::array();
  // The subquery keeps quotas without any leave in the list, with 0 used. Its statuses and year
  // rule repeat those applyLeave passes to quotaUsed; change them together, or the balance shown
  // will not match what can be applied for.
  auto s = ctx.db.query(
      "SELECT q.id, q.title, q.total_days, (SELECT COALESCE(SUM(l.days_consumed), 0) FROM leave_requests l"
      " WHERE l.quota_id = q.id AND l.user_id = ? AND l.status IN ('Pending', 'Approved') AND substr(l.start_date, 1, 4) = ?)"
      " FROM leave_quotas q WHERE q.business_id = ? ORDER BY q.created_at, q.id",
      ctx.user().userId, year, businessId);
  // The same rule as applying: nothing is left to take while on probation.
  const bool probation = onProbation(ctx.db, ctx.user().userId);
  while (s.step()) {
    // Rounding to two decimals hides floating-point residue: 9.3333 used of 10 shows as 9.33 with
    // 0.67 remaining. Probation changes the remaining days and isFull, but usedDays stays true to
    // the records.
    const double total = static_cast<double>(s.i64(2)), used = std::round(s.dbl(3) * 100) / 100;
    json q = {{"id", s.text(0)},
              {"title", s.text(1)},
              {"totalDays", s.i64(2)},
              {"usedDays", used},
              {"remainingDays", probation ? 0.0 : std::max(0.0, std::round((total - used) * 100) / 100)},
              {"isFull", probation || used >= total}};
    if (probation) q["unavailableReason"] = kProbationRefusal;
    out.push_back(std::move(q));
  }
  return http::ok(out);
}

}  // namespace

// The member guard names no permission, so the handlers narrow access themselves: listLeave by its
// scope, applyLeave by role. Approve and reject differ just in the flag passed to reviewLeave.
void registerLeave(Registry& reg) {
  const http::Guard member{http::Access::Business, {}};
  const http::Guard manage{http::Access::Business, {"manage_leave"}};
  const http::Guard quotas{http::Access::Business, {"manage_leave", "system_settings"}};
  reg.route("GET", "/admin/leave", member, listLeave);
  reg.route("POST", "/admin/leave", member, applyLeave);
  reg.route("POST", "/admin/leave/add-for-staff", manage, addForStaff);
  reg.route("PATCH", "/admin/leave/{id}/approve", manage, [](Ctx& ctx) { return reviewLeave(ctx, true); });
  reg.route("PATCH", "/admin/leave/{id}/reject", manage, [](Ctx& ctx) { return reviewLeave(ctx, false); });
  reg.route("GET", "/admin/leave-quotas", member, listQuotas);
  reg.route("GET", "/admin/leave-quotas/my-usage", member, myUsage);
  reg.route("POST", "/admin/leave-quotas", quotas, createQuota);
  reg.route("PATCH", "/admin/leave-quotas/{id}", quotas, updateQuota);
  reg.route("DELETE", "/admin/leave-quotas/{id}", quotas, deleteQuota);
}

}  // namespace hr

}  // namespace tolvaro
