// The employee's own clock, for any user of a business; each acts on the caller's records only, and the
// server stamps every time:
//   GET  /admin/attendance/history[?from=&to=]   own records, newest day first (the range when both given)
//   GET  /admin/attendance/current?clientDate=   the record of that day, else a shift of the day before
//                                                that is still open (a night shift), else null
//   POST /admin/attendance/clock-in     {clientDate}   one a day
//   POST /admin/attendance/clock-out    {clientDate}   closes the open shift of that day or the day before,
//                                                      and a break still running
//   POST /admin/attendance/break-start  {clientDate}   not while one runs, nor once the allowance is used
//   POST /admin/attendance/break-end    {clientDate}
// clientDate is the device's calendar date; it must be within one day of the business's own date.
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/hr/hr.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// 400 unless "YYYY-MM-DD"; 422 when more than a day away from the business's date.
std::string checkClientDate(const std::string& text, const BusinessTime& bt) {
  const std::string date = http::trim(text);
  const auto day = dayNumber(date);
  if (!day) fail(400, "clientDate must be a date (YYYY-MM-DD)");
  if (std::llabs(*day - bt.today) > 1) fail(422, "Your device's date (" + date + ") does not match today's date");
  return date;
}

std::string bodyClientDate(Ctx& ctx, const BusinessTime& bt) {
  const json& b = ctx.object();
  auto it = b.find("clientDate");
  if (it == b.end() || !it->is_string()) fail(400, "clientDate must be a date (YYYY-MM-DD)");
  return checkClientDate(it->get<std::string>(), bt);
}

struct ClockDay {
  std::string id, date;
  bool clockedIn = false, clockedOut = false;
};

std::optional<ClockDay> recordOf(store::Connection& db, const std::string& userId, const std::string& date) {
  auto s = db.query("SELECT id, clock_in IS NOT NULL, clock_out IS NOT NULL FROM attendance_records"
                    " WHERE user_id = ? AND date = ?",
                    userId, date);
  if (!s.step()) return std::nullopt;
  return ClockDay{s.text(0), date, s.i64(1) != 0, s.i64(2) != 0};
}

// The shift still open on the day or, for a night shift, the day before.
std::optional<ClockDay> openShift(store::Connection& db, const std::string& userId, int64_t day) {
  for (int64_t d : {day, day - 1}) {
    auto r = recordOf(db, userId, reports::dayText(d));
    if (r && r->clockedIn && !r->clockedOut) return r;
  }
  return std::nullopt;
}

json recordAnswer(Ctx& ctx, const std::string& businessId, const std::string& date) {
  json rows = employeeRecords(ctx.db, businessId, ctx.user().userId, date, date, ctx.now());
  return rows.empty() ? json(nullptr) : rows.front();
}

// Runs `act` on the caller's open shift of the body's day inside one transaction and answers the record.
template <typename Act>
Reply onOpenShift(Ctx& ctx, const std::string& message, Act act) {
  const std::string& businessId = businessOf(ctx);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  const std::string date = bodyClientDate(ctx, bt);
  const std::string& userId = ctx.user().userId;
  store::Transaction tx(ctx.db);
  auto shift = openShift(ctx.db, userId, *dayNumber(date));
  if (!shift) {
    auto today = recordOf(ctx.db, userId, date);
    fail(409, today && today->clockedOut ? "Already clocked out today" : "You are not clocked in");
  }
  act(*shift, isoTime(ctx.now()));
  json saved = recordAnswer(ctx, businessId, shift->date);
  tx.commit();
  return http::ok(saved, message);
}

std::optional<std::string> runningBreak(store::Connection& db, const std::string& recordId) {
  auto s = db.query("SELECT id FROM attendance_breaks WHERE record_id = ? AND break_end IS NULL", recordId);
  return s.step() ? std::optional(s.text(0)) : std::nullopt;
}

Reply breakStart(Ctx& ctx) {
  const AttendancePolicy policy = loadPolicy(ctx.db, businessOf(ctx));
  return onOpenShift(ctx, "Break started", [&ctx, &policy](const ClockDay& shift, const std::string& at) {
    if (runningBreak(ctx.db, shift.id)) fail(409, "You are already on a break");
    double used = 0;
    auto s = ctx.db.query("SELECT break_start, break_end FROM attendance_breaks WHERE record_id = ?", shift.id);
    while (s.step()) {
      const int64_t start = reports::parseIsoMs(s.text(0)), end = reports::parseIsoMs(s.text(1));
      if (start >= 0 && end > start) used += (end - start) / 60000.0;
    }
    if (used >= policy.dailyBreakMinutesAllowed) fail(409, "Daily break allowance used up");
    ctx.db.query("INSERT INTO attendance_breaks(id, record_id, break_start) VALUES (?, ?, ?)", resources::newId(ctx.now()),
                 shift.id, at)
        .run();
  });
}

Reply breakEnd(Ctx& ctx) {
  return onOpenShift(ctx, "Break ended", [&ctx](const ClockDay& shift, const std::string& at) {
    auto running = runningBreak(ctx.db, shift.id);
    if (!running) fail(409, "You are not on a break");
    ctx.db.query("UPDATE attendance_breaks SET break_end = ? WHERE id = ?", at, *running).run();
  });
}

Reply current(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  const std::string date = checkClientDate(ctx.query("clientDate"), bt);
  json today = recordAnswer(ctx, businessId, date);
  if (today.is_null())
    if (auto night = openShift(ctx.db, ctx.user().userId, *dayNumber(date))) today = recordAnswer(ctx, businessId, night->date);
  return http::ok(today);
}

}  // namespace

Reply clockIn(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  const std::string date = bodyClientDate(ctx, bt);
  const std::string& userId = ctx.user().userId;
  const std::string at = isoTime(ctx.now());
  store::Transaction tx(ctx.db);
  if (auto day = recordOf(ctx.db, userId, date)) {
    if (day->clockedIn) fail(409, "Already clocked in today");
    // A day an approved leave wrote: the employee came in after all.
    ctx.db.query("UPDATE attendance_records SET clock_in = ?, updated_at = ? WHERE id = ? AND business_id = ?", at, at,
                 day->id, businessId)
        .run();
  } else {
    ctx.db.query("INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, source, created_at, updated_at)"
                 " VALUES (?, ?, ?, ?, ?, 'clock', ?, ?)",
                 resources::newId(ctx.now()), businessId, userId, date, at, at, at)
        .run();
  }
  json saved = recordAnswer(ctx, businessId, date);
  tx.commit();
  return http::created(saved, "Clocked in");
}

Reply clockOut(Ctx& ctx) {
  return onOpenShift(ctx, "Clocked out", [&ctx](const ClockDay& shift, const std::string& at) {
    ctx.db.query("UPDATE attendance_breaks SET break_end = ? WHERE record_id = ? AND break_end IS NULL", at, shift.id).run();
    ctx.db.query("UPDATE attendance_records SET clock_out = ?, updated_at = ? WHERE id = ? AND business_id = ?", at, at,
                 shift.id, businessOf(ctx))
        .run();
  });
}

Reply clockHistory(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  std::string from = http::trim(ctx.query("from")), to = http::trim(ctx.query("to"));
  if (from.empty() || to.empty()) {
    from.clear();
    to.clear();
  } else {
    if (!dayNumber(from)) fail(422, "from must be a date (YYYY-MM-DD)");
    if (!dayNumber(to)) fail(422, "to must be a date (YYYY-MM-DD)");
    if (from > to) fail(422, "from cannot be after to");
  }
  return http::ok(employeeRecords(ctx.db, businessId, ctx.user().userId, from, to, ctx.now()));
}

void registerClock(Registry& reg) {
  const http::Guard member{http::Access::Business, {}};
  reg.route("GET", "/admin/attendance/history", member, clockHistory);
  reg.route("GET", "/admin/attendance/current", member, current);
  reg.route("POST", "/admin/attendance/clock-in", member, clockIn);
  reg.route("POST", "/admin/attendance/clock-out", member, clockOut);
  reg.route("POST", "/admin/attendance/break-start", member, breakStart);
  reg.route("POST", "/admin/attendance/break-end", member, breakEnd);
  reg.seed(seedClockHistory);
}

}  // namespace tolvaro::hr
