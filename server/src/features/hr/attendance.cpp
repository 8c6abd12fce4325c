// Attendance administration:
//   GET    /admin/attendance/staff?from=&to=   the records of the range, with "absent-..." rows for active
//                                             employees without a record on a working day
//   GET    /admin/attendance/staff?date=       the day's records and a row per approved leave (isLeave)
//   POST   /admin/attendance/manual            {userId, date, clockIn, clockOut?, notes?}: times "HH:MM" on
//                                             the date (a clock-out earlier than the clock-in on the next
//                                             day) or ISO instants
//   PATCH  /admin/attendance/{id}              clockIn, clockOut, notes, status (a manager's override)
//   DELETE /admin/attendance/{id}
//   GET    /admin/attendance-policy, PATCH     the business's policy (defaults until saved)
//   POST   /admin/medical/leaves               {userId, startDate, endDate, reason}: approved paid leave
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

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

// Counted with both end days included: 1 January to 31 December of a leap year is exactly 366 and
// passes. It bounds both the range list and a desk leave.
constexpr int kMaxRangeDays = 366;

struct AttendanceEmployee {
  std::string id, name, email;
  bool active = true;
  // Empty when the profile has no joining date or an unreadable one; listRange then sets no lower
  // limit on the employee's absent days other than the start of the range.
  std::optional<int64_t> joiningDay;
  EmployeeShift shift;
};

// Every employee of the business with the shift they work; the branch hours are read once per branch.
std::unordered_map<std::string, AttendanceEmployee> attendanceEmployeesOf(store::Connection& db, const std::string& businessId,
                                                                          std::vector<std::string>* order = nullptr) {
  // Keyed by user id for lookups, which loses the order of the query. A caller that needs the
  // employees by name passes `order`, filled with the ids in query order.
  std::unordered_map<std::string, AttendanceEmployee> out;
  std::map<std::string, Shift> branchShifts;
  // The LEFT JOIN keeps employees without a staff profile. Admins are left out, so a record of an
  // admin finds no entry here and callers must handle a missing employee. A user without a branch
  // takes the business id as the branch key.
  auto s = db.query(
      "SELECT u.id, u.name, u.email, u.active, p.joining_date, p.shift_start_time, p.shift_end_time,"
      " COALESCE(u.branch_id, u.business_id) FROM users u LEFT JOIN staff_profiles p ON p.user_id = u.id"
      " WHERE u.business_id = ? AND u.role <> 'admin' ORDER BY u.name COLLATE NOCASE, u.id",
      businessId);
  while (s.step()) {
    AttendanceEmployee e{s.text(0), s.text(1), s.text(2), s.i64(3) != 0, std::nullopt, {}};
    // Only the first ten characters are read, so a joining date stored with a time part still
    // counts as its day.
    if (!s.isNull(4)) e.joiningDay = dayNumber(s.text(4).substr(0, 10));
    const std::string branch = s.text(7);
    auto it = branchShifts.find(branch);
    if (it == branchShifts.end()) it = branchShifts.emplace(branch, defaultShift(db, businessId, branch)).first;
    // Each end of the shift falls back on its own. With a profile start of 10:00, no profile end
    // and branch hours of 09:00 to 18:00, the employee works 10:00 to 18:00. A profile text that
    // is no clock time counts as missing.
    e.shift.start = !s.isNull(5) && http::isClockTime(s.text(5)) ? s.text(5) : it->second.start;
    e.shift.end = !s.isNull(6) && http::isClockTime(s.text(6)) ? s.text(6) : it->second.end;
    // Has to run before the next line, which moves the employee, and its id with it, into the map.
    if (order) order->push_back(e.id);
    out.emplace(e.id, std::move(e));
  }
  return out;
}

// No end means the break is still running.
struct Break {
  std::string id, start;
  std::optional<std::string> end;
};

// The fields stand in the order of kRecordColumns, because readRecord fills them by position.
// `status` holds only the manager's override; the status shown to clients is worked out in
// recordJson.
struct StoredRecord {
  std::string id, userId, date;
  std::optional<std::string> clockIn, clockOut, status, leaveStatus, notes;
};

// Rounds to two decimals: 7.6666 becomes 7.67.
double round2(double v) { return std::round(v * 100) / 100; }

json jsonOrNull(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// A user who is not in the employee map is still identified by id, with null name and email, so
// the row keeps its shape.
json userJson(const AttendanceEmployee* e, const std::string& userId) {
  if (!e) return {{"id", userId}, {"name", nullptr}, {"email", nullptr}};
  return {{"id", e->id}, {"name", e->name}, {"email", e->email}};
}

// The answer of one record: the stored times with the status and figures the day's facts give.
json recordJson(const StoredRecord& r, const AttendanceEmployee* e, const std::vector<Break>& breaks, const AttendancePolicy& policy,
                const BusinessTime& bt, const std::optional<std::string>& approvedLeave, int64_t nowMs) {
  const int64_t day = dayNumber(r.date).value_or(bt.today);
  // Used for a user outside the employee map, who has no known shift; the figures below still need
  // one.
  const EmployeeShift shift = e ? e->shift : EmployeeShift{"09:00", "18:00"};
  // -1 stands for no time. An unreadable text also parses to a negative value, so every use below
  // tests for >= 0 and treats both cases alike.
  const int64_t in = r.clockIn ? reports::parseIsoMs(*r.clockIn) : -1;
  const int64_t out = r.clockOut ? reports::parseIsoMs(*r.clockOut) : -1;

  double breakMinutes = 0;
  bool onBreak = false;
  json breakList = json::array();
  for (const auto& b : breaks) {
    const int64_t start = reports::parseIsoMs(b.start);
    // A running break is measured up to now: started at 13:00 and read at 13:20, it adds 20
    // minutes, and the total grows with each request until the break ends.
    const int64_t end = b.end ? reports::parseIsoMs(*b.end) : nowMs;
    if (!b.end) onBreak = true;
    // A break with an unreadable start, or an end not after its start, adds no minutes but is
    // still listed.
    if (start >= 0 && end > start) breakMinutes += (end - start) / 60000.0;
    breakList.push_back({{"id", b.id}, {"breakStart", b.start}, {"breakEnd", jsonOrNull(b.end)}});
  }

  DayFacts facts;
  // Set only when there is a clock-in. The lateClockIn line below dereferences it under the same
  // condition, so the two conditions must stay the same.
  if (in >= 0) facts.clockInMinute = bt.minutesInto(day, in);
  facts.shiftStart = shift.start;
  facts.halfDayCutoff = policy.halfDayShiftCutoffTime;
  facts.shortLeaveCutoff = policy.shortLeaveCutoffTime;
  // A leave status stored on the record wins over the one derived from approved leave requests.
  facts.leaveStatus = r.leaveStatus ? r.leaveStatus : approvedLeave;
  // The override goes in as one of the facts, and dayStatus settles the final status. The answer
  // carries both `status` and `statusOverride`, so a client can tell a set status from a derived
  // one.
  facts.override = r.status;
  const DayStatus status = dayStatus(facts);

  const int startMinute = clockMinutes(shift.start);
  const int scheduled = shiftMinutes(shift.start, shift.end);
  // Null means the figure can't be given, which differs from false: without a clock-in,
  // lateClockIn is null, not "on time".
  json hoursWorked = nullptr, lateClockIn = nullptr, earlyClockOut = nullptr;
  // A plain comparison with the start of the shift, with no grace period: a clock-in at 09:01 for
  // a 09:00 shift gives true.
  if (in >= 0) lateClockIn = *facts.clockInMinute > startMinute;
  // From 09:00 to 17:30 is 510 minutes; less 45 minutes of breaks that leaves 465, or 7.75 hours.
  // The max keeps breaks longer than the shift from giving negative hours, and a clock-out before
  // the clock-in leaves null.
  if (in >= 0 && out >= in) hoursWorked = round2(std::max(0.0, (out - in) / 60000.0 - breakMinutes) / 60.0);
  // The end is taken as start plus length, not as a clock time, so it can lie past midnight. A
  // shift from 22:00 that lasts 480 minutes ends at minute 1320 + 480 = 1800 of the record's day,
  // and a clock-out at 05:00 the next morning, minute 1740, is early.
  if (out >= 0) earlyClockOut = bt.minutesInto(day, out) < startMinute + scheduled;

  return {{"id", r.id},
          {"userId", r.userId},
          {"user", userJson(e, r.userId)},
          {"date", r.date},
          {"clockIn", jsonOrNull(r.clockIn)},
          {"clockOut", jsonOrNull(r.clockOut)},
          {"status", status.status},
          {"statusOverride", jsonOrNull(r.status)},
          {"lateMinutes", status.lateMinutes},
          {"notes", jsonOrNull(r.notes)},
          {"breaks", breakList},
          {"isOnBreak", onBreak},
          {"totalBreakMinutes", std::lround(breakMinutes)},
          {"breakMinutesAllowed", policy.dailyBreakMinutesAllowed},
          {"hoursWorked", hoursWorked},
          {"scheduledHours", round2(scheduled / 60.0)},
          {"lateClockIn", lateClockIn},
          {"earlyClockOut", earlyClockOut},
          {"isLeave", false}};
}

// Callers append their own WHERE. readRecord reads these columns by position, so a new column
// belongs at the end or needs the indexes there changed too.
const std::string kRecordColumns =
    "SELECT id, user_id, date, clock_in, clock_out, status, leave_status, notes FROM attendance_records";

StoredRecord readRecord(const store::Stmt& s) {
  // Keeps a database null apart from an empty text, which matters for the fields where null means
  // "not set".
  auto opt = [&s](int col) { return s.isNull(col) ? std::nullopt : std::optional<std::string>(s.text(col)); };
  return {s.text(0), s.text(1), s.text(2), opt(3), opt(4), opt(5), opt(6), opt(7)};
}

// Approved leave of the business overlapping [from, to]: the status of each (employee, day).
struct ApprovedLeave {
  std::string id, userId, title, reason;
  // Day numbers, both included. They are the leave's own limits, not cut to the queried range;
  // callers that walk the days must do that themselves.
  int64_t first, last;
};
std::vector<ApprovedLeave> approvedLeave(store::Connection& db, const std::string& businessId, const std::string& from,
                                         const std::string& to) {
  std::vector<ApprovedLeave> out;
  // Two spans overlap when each starts no later than the other ends, which is why `to` is bound
  // before `from`. For a range of the 12th to the 20th, a leave from the 10th to the 14th matches:
  // 10 <= 20 and 14 >= 12. The title comes from the quota if there is one, else from the leave
  // type.
  auto s = db.query(
      "SELECT l.id, l.user_id, COALESCE(q.title, l.leave_type), l.reason, l.start_date, l.end_date"
      " FROM leave_requests l LEFT JOIN leave_quotas q ON q.id = l.quota_id"
      " WHERE l.business_id = ? AND l.status = 'Approved' AND l.start_date <= ? AND l.end_date >= ?",
      businessId, to, from);
  while (s.step()) {
    auto first = dayNumber(s.text(4)), last = dayNumber(s.text(5));
    // A leave with an unreadable start or end date is left out, since it can't be placed on any
    // day.
    if (first && last) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3), *first, *last});
  }
  return out;
}

// The bar keeps pairs apart that would otherwise run together: user "u1" on day 23 and user "u12"
// on day 3 would both give "u123".
std::string dayKey(const std::string& userId, int64_t day) { return userId + "|" + std::to_string(day); }

std::unordered_map<std::string, std::vector<Break>> breaksOf(store::Connection& db, const std::string& businessId,
                                                             const std::string& from, const std::string& to) {
  // Breaks grouped by record id, each group in order of start. They are chosen by the date of
  // their record, not by their own time, so a break taken after midnight stays with the shift it
  // belongs to. A record without breaks has no entry.
  std::unordered_map<std::string, std::vector<Break>> out;
  auto s = db.query(
      "SELECT b.record_id, b.id, b.break_start, b.break_end FROM attendance_breaks b"
      " JOIN attendance_records r ON r.id = b.record_id WHERE r.business_id = ? AND r.date BETWEEN ? AND ?"
      " ORDER BY b.break_start",
      businessId, from, to);
  while (s.step()) out[s.text(0)].push_back({s.text(1), s.text(2), s.isNull(3) ? std::nullopt : std::optional(s.text(3))});
  return out;
}

std::string readQueryDate(const std::string& v, const char* key) {
  // Callers dereference dayNumber of the returned text without a further check, so a date has to
  // pass through here first.
  if (!dayNumber(v)) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return v;
}

Reply listRange(Ctx& ctx, const std::string& businessId, const std::string& from, const std::string& to) {
  // Both texts were checked by readQueryDate in listStaffAttendance, so the day numbers exist. The
  // rows come from two passes: the stored records first, then a made-up row for each active
  // employee's working day that the first pass did not cover.
  const int64_t first = *dayNumber(from), last = *dayNumber(to);
  if (first > last) fail(422, "from cannot be after to");
  if (last - first + 1 > kMaxRangeDays) fail(422, "The range can span at most 366 days");
  const AttendancePolicy policy = loadPolicy(ctx.db, businessId);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  std::vector<std::string> order;
  // Must outlive `rows`, which point into this map for the name used in sorting.
  const auto employees = attendanceEmployeesOf(ctx.db, businessId, &order);
  auto breaks = breaksOf(ctx.db, businessId, from, to);

  std::unordered_map<std::string, std::string> leaveByDay;
  // Spreads each leave over its days, cut to the range: a leave from the 28th to the 3rd in a
  // range starting on the 1st fills only the 1st to the 3rd. Where two leaves cover the same day,
  // the later one read wins.
  for (const auto& l : approvedLeave(ctx.db, businessId, from, to))
    for (int64_t d = std::max(l.first, first); d <= std::min(l.last, last); ++d)
      leaveByDay[dayKey(l.userId, d)] = leaveStatusFor(l.title);
  auto leaveOn = [&leaveByDay](const std::string& userId, int64_t day) -> std::optional<std::string> {
    auto it = leaveByDay.find(dayKey(userId, day));
    return it == leaveByDay.end() ? std::nullopt : std::optional(it->second);
  };

  // Each row is written out as it is made: a month of a large staff would otherwise sit in memory as one
  // tree of small objects.
  struct Row {
    int64_t day;
    const AttendanceEmployee* e;
    std::string text;
  };
  std::vector<Row> rows;
  // The employee days that have a stored record; the second pass skips them, so no day gets both a
  // record and an absent row.
  std::unordered_set<std::string> seen;
  const std::vector<Break> none;
  // The order of this query doesn't matter, as all rows are sorted at the end.
  auto s = ctx.db.query(kRecordColumns + " WHERE business_id = ? AND date BETWEEN ? AND ?", businessId, from, to);
  while (s.step()) {
    StoredRecord r = readRecord(s);
    const int64_t day = dayNumber(r.date).value_or(first);
    auto e = employees.find(r.userId);
    // Null for a record whose user is not in the employee map; the record is still listed.
    const AttendanceEmployee* emp = e == employees.end() ? nullptr : &e->second;
    auto b = breaks.find(r.id);
    seen.insert(dayKey(r.userId, day));
    rows.push_back({day, emp,
                    http::dumpJson(recordJson(r, emp, b == breaks.end() ? none : b->second, policy, bt,
                                              leaveOn(r.userId, day), ctx.now()))});
  }
  for (const auto& id : order) {
    const AttendanceEmployee& e = employees.at(id);
    // Former employees keep the records they have but get no absent rows.
    if (!e.active) continue;
    // Stops at today in the business's time zone, so a range reaching into the future reports no
    // absences for days still to come.
    for (int64_t day = first; day <= std::min(last, bt.today); ++day) {
      // No absence is made up for a weekly day off, a day before the employee joined, or a day
      // already listed by the first pass.
      if (policy.isOffDay(day) || (e.joiningDay && day < *e.joiningDay) || seen.count(dayKey(id, day))) continue;
      const std::string date = reports::dayText(day);
      // With no clock-in given, the status rests on the leave alone. A day of approved leave
      // therefore also comes out as an "absent-" row, with the leave passed to dayStatus.
      const DayStatus status = dayStatus({.leaveStatus = leaveOn(id, day)});
      const int scheduled = shiftMinutes(e.shift.start, e.shift.end);
      // The id is put together from the employee and the date, such as "absent-u7-2024-03-05", and
      // no stored record goes with it. The keys match those of recordJson, so a key added there is
      // needed here too.
      rows.push_back({day, &e,
                      http::dumpJson(json{{"id", "absent-" + id + "-" + date},
                       {"userId", id},
                       {"user", userJson(&e, id)},
                       {"date", date},
                       {"clockIn", nullptr},
                       {"clockOut", nullptr},
                       {"status", status.status},
                       {"statusOverride", nullptr},
                       {"lateMinutes", 0},
                       {"notes", nullptr},
                       {"breaks", json::array()},
                       {"isOnBreak", false},
                       {"totalBreakMinutes", 0},
                       {"breakMinutesAllowed", policy.dailyBreakMinutesAllowed},
                       {"hoursWorked", nullptr},
                       {"scheduledHours", round2(scheduled / 60.0)},
                       {"lateClockIn", nullptr},
                       {"earlyClockOut", nullptr},
                       {"isLeave", false}})});
    }
  }
  // Newest day first; within a day by name.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // The name is compared only within a day. Rows without a known employee compare as an empty
    // name and come first, and the stable sort keeps rows of equal names in the order they were
    // added.
    if (a.day != b.day) return a.day > b.day;
    static const std::string none;
    return (a.e ? a.e->name : none) < (b.e ? b.e->name : none);
  });
  // Each row is already finished JSON, so the envelope is joined as text; parsing the rows back
  // into one tree would undo the saving. An empty range gives {"data":[]}.
  std::string text = "{\"data\":[";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) text += ',';
    text += rows[i].text;
  }
  text += "]}";
  return http::Reply{200, std::move(text)};
}

Reply listDay(Ctx& ctx, const std::string& businessId, const std::string& date) {
  const int64_t day = *dayNumber(date);
  const AttendancePolicy policy = loadPolicy(ctx.db, businessId);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  const auto employees = attendanceEmployeesOf(ctx.db, businessId);
  auto breaks = breaksOf(ctx.db, businessId, date, date);
  // With the same date at both ends, the overlap test finds the leaves that cover this one day.
  const auto leave = approvedLeave(ctx.db, businessId, date, date);
  const std::vector<Break> none;
  json out = json::array();
  // A day that only carries an approved leave is shown by its leave row below.
  auto s = ctx.db.query(kRecordColumns + " WHERE business_id = ? AND date = ? AND NOT (source = 'leave' AND clock_in IS NULL)"
                                         " ORDER BY clock_in",
                        businessId, date);
  // First the stored records, then the leaves. Someone who clocked in while on leave appears
  // twice, once with times and once with isLeave true. Unlike the range list, this one has no rows
  // for employees who are merely absent.
  while (s.step()) {
    StoredRecord r = readRecord(s);
    auto e = employees.find(r.userId);
    const AttendanceEmployee* emp = e == employees.end() ? nullptr : &e->second;
    std::optional<std::string> onLeave;
    for (const auto& l : leave)
      if (l.userId == r.userId) onLeave = leaveStatusFor(l.title);
    auto b = breaks.find(r.id);
    out.push_back(recordJson(r, emp, b == breaks.end() ? none : b->second, policy, bt, onLeave, ctx.now()));
  }
  for (const auto& l : leave) {
    auto e = employees.find(l.userId);
    const AttendanceEmployee* emp = e == employees.end() ? nullptr : &e->second;
    // The id is built from the leave and the date and names no attendance record; leaveId carries
    // the id of the leave request itself. scheduledHours is null here, whereas an absent row of
    // the range list gives the shift's hours.
    out.push_back({{"id", "leave-" + l.id + "-" + date},
                   {"leaveId", l.id},
                   {"userId", l.userId},
                   {"user", userJson(emp, l.userId)},
                   {"date", date},
                   {"clockIn", nullptr},
                   {"clockOut", nullptr},
                   {"status", leaveStatusFor(l.title)},
                   {"notes", l.reason.empty() ? json(nullptr) : json(l.reason)},
                   {"breaks", json::array()},
                   {"isOnBreak", false},
                   {"totalBreakMinutes", 0},
                   {"breakMinutesAllowed", policy.dailyBreakMinutesAllowed},
                   {"hoursWorked", nullptr},
                   {"scheduledHours", nullptr},
                   {"lateClockIn", nullptr},
                   {"earlyClockOut", nullptr},
                   {"isLeave", true}});
  }
  (void)day;
  return http::ok(out);
}

Reply listStaffAttendance(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string date = ctx.query("date");
  // A date takes precedence: when it is sent, from and to are ignored.
  if (!date.empty()) return listDay(ctx, businessId, readQueryDate(date, "date"));
  const std::string from = ctx.query("from"), to = ctx.query("to");
  if (from.empty() || to.empty()) fail(422, "Send from and to, or date");
  return listRange(ctx, businessId, readQueryDate(from, "from"), readQueryDate(to, "to"));
}

// Builds the answer for one record after a write. It queries on the same connection, so inside the
// caller's open transaction it sees the new values. The record must belong to the business,
// otherwise the answer is 404.
json readRecordJson(Ctx& ctx, const std::string& businessId, const std::string& id) {
  auto s = ctx.db.query(kRecordColumns + " WHERE id = ? AND business_id = ?", id, businessId);
  if (!s.step()) fail(404, "Attendance record not found");
  StoredRecord r = readRecord(s);
  const AttendancePolicy policy = loadPolicy(ctx.db, businessId);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  auto employees = attendanceEmployeesOf(ctx.db, businessId);
  // The record's own date serves as both ends of the range, which limits breaks and leaves to that
  // one day.
  auto breaks = breaksOf(ctx.db, businessId, r.date, r.date);
  auto e = employees.find(r.userId);
  std::optional<std::string> onLeave;
  for (const auto& l : approvedLeave(ctx.db, businessId, r.date, r.date))
    if (l.userId == r.userId) onLeave = leaveStatusFor(l.title);
  // The lookup with [] adds an empty list when the record has no breaks, which is why this map is
  // not const.
  return recordJson(r, e == employees.end() ? nullptr : &e->second, breaks[r.id], policy, bt, onLeave, ctx.now());
}

// A clock time of a body: "HH:MM" on `day` in the business's zone, or an ISO instant. nullopt for null or
// an empty text. `plainTime` tells which form it was.
std::optional<int64_t> readClock(const json& b, const char* key, const BusinessTime& bt, int64_t day, bool* plainTime = nullptr) {
  auto it = b.find(key);
  // A missing key and a null give the same result here. A caller that must tell them apart, as
  // updateRecord does, checks for the key first.
  if (it == b.end() || it->is_null()) return std::nullopt;
  const std::string v = http::trim(http::textValue(*it, key));
  if (v.empty()) return std::nullopt;
  // Written only when there is a text to judge; for a missing, null or empty value the caller's
  // starting value stands.
  if (plainTime) *plainTime = http::isClockTime(v);
  if (http::isClockTime(v)) return bt.at(day, clockMinutes(v));
  const int64_t ms = reports::parseIsoMs(v);
  if (ms < 0) fail(422, std::string(key) + " must be a time of day (HH:MM) or an ISO timestamp");
  return ms;
}

// Works on the final pair of times. A null time passes every check but the first, so a record with
// no times or with just a clock-in is valid, and a clock-out equal to the clock-in is accepted.
void checkTimes(std::optional<int64_t> in, std::optional<int64_t> out, int64_t nowMs) {
  if (out && !in) fail(422, "A clock-out needs a clock-in");
  if (in && *in > nowMs) fail(422, "clockIn cannot be in the future");
  if (out && *out > nowMs) fail(422, "clockOut cannot be in the future");
  if (in && out && *out < *in) fail(422, "clockOut cannot be before clockIn");
}

std::optional<std::string> readNotes(const json& b) {
  // A missing key, null and blank text all give nullopt, which is stored as null.
  auto it = b.find("notes");
  if (it == b.end() || it->is_null()) return std::nullopt;
  std::string v = http::trim(http::textValue(*it, "notes", http::kMaxLongText));
  return v.empty() ? std::nullopt : std::optional(v);
}

Reply addManual(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string userId = http::needString(b, "userId");
  const std::string date = readQueryDate(http::trim(http::needString(b, "date")), "date");
  const int64_t day = *dayNumber(date);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  // Today is taken in the business's time zone, not the server's.
  if (day > bt.today) fail(422, "date cannot be in the future");
  // The key is looked up before it is indexed because [] on a const json object requires the key
  // to exist.
  if (b.find("clockIn") == b.end() || b["clockIn"].is_null()) fail(422, "clockIn is required");
  auto in = readClock(b, "clockIn", bt, day);
  // Catches a blank text, which passes the check above but reads as no time. The lines below
  // dereference `in` without a further check.
  if (!in) fail(422, "clockIn is required");
  bool plainOut = false;
  // Notes which form was sent, since only a plain "HH:MM" may be moved to the next day; an ISO
  // instant already names its day and is kept as it is.
  auto out = readClock(b, "clockOut", bt, day, &plainOut);
  // "HH:MM" at or before the clock-in ends a shift that ran past midnight.
  if (out && plainOut && *out <= *in) *out = bt.at(day + 1, bt.minutesInto(day, *out));
  // Has to follow the step above. A shift from 22:00 to 06:00 first reads as ending 16 hours
  // before it starts and would be refused; moved to the next day it lasts 8 hours. The move can
  // also put the end in the future, which is refused here.
  checkTimes(in, out, ctx.now());
  const auto notes = readNotes(b);

  // The employee check, the duplicate check and the insert share one transaction, so they stand or
  // fall together.
  store::Transaction tx(ctx.db);
  requireEmployee(ctx.db, businessId, userId);
  // An employee has at most one record per date. The check covers records of every source, so a
  // row written for a leave day also blocks a manual one.
  if (ctx.db.query("SELECT 1 FROM attendance_records WHERE user_id = ? AND date = ?", userId, date).step())
    fail(409, "This employee already has an attendance record for " + date);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // No status is written, so recordJson derives it from the times and the leave. The source
  // 'manual' also keeps the row clear of the filter in listDay that hides leave-only records.
  ctx.db.query("INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, clock_out, notes, source,"
               " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'manual', ?, ?)",
               id, businessId, userId, date, isoTime(*in), out ? std::optional(isoTime(*out)) : std::nullopt, notes, at, at)
      .run();
  // Read before the commit, so a failure while building the answer is met before the record
  // becomes final.
  json saved = readRecordJson(ctx, businessId, id);
  tx.commit();
  return http::created(saved, "Attendance record added");
}

Reply updateRecord(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  // Filled inside a block of its own, so the SELECT statement is gone before the UPDATE runs on
  // the same connection.
  StoredRecord r;
  {
    auto s = ctx.db.query(kRecordColumns + " WHERE id = ? AND business_id = ?", id, businessId);
    if (!s.step()) fail(404, "Attendance record not found");
    r = readRecord(s);
  }
  const int64_t day = *dayNumber(r.date);
  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());

  // The stored times are the starting point: a key missing from the body keeps its value, while
  // null or a blank text clears it. The checks then run on the merged pair, so clearing clockIn
  // while a clock-out remains is refused.
  std::optional<int64_t> in = r.clockIn ? std::optional(reports::parseIsoMs(*r.clockIn)) : std::nullopt;
  std::optional<int64_t> out = r.clockOut ? std::optional(reports::parseIsoMs(*r.clockOut)) : std::nullopt;
  // A plain "HH:MM" is placed on the record's own date, whatever day the change is made.
  if (b.contains("clockIn")) in = readClock(b, "clockIn", bt, day);
  if (b.contains("clockOut")) out = readClock(b, "clockOut", bt, day);
  checkTimes(in, out, ctx.now());
  if (b.contains("notes")) r.notes = readNotes(b);
  if (auto it = b.find("status"); it != b.end()) {
    // Null and blank both mean "no override", which brings back the status derived from the day's
    // facts.
    const std::string v = it->is_null() ? std::string() : http::trim(http::textValue(*it, "status"));
    // The match is exact, including case: "Late" is accepted and "late" is not.
    if (!v.empty() && std::find(kAttendanceStatuses.begin(), kAttendanceStatuses.end(), v) == kAttendanceStatuses.end())
      fail(422, "status must be one of Present, Late, Absent, Half Day, Short Leave, Paid Leave, Unpaid Leave, Sick Leave");
    r.status = v.empty() ? std::nullopt : std::optional(v);
  }
  // Writes all four fields each time, including those the body did not name, which were loaded
  // from the row above in this same transaction.
  ctx.db
      .query(
          "UPDATE attendance_records SET clock_in = ?, clock_out = ?, notes = ?, status = ?, updated_at = ? WHERE id = "
          "? AND business_id = ?",
          in ? std::optional(isoTime(*in)) : std::nullopt, out ? std::optional(isoTime(*out)) : std::nullopt, r.notes,
          r.status, isoTime(ctx.now()), id, businessId)
      .run();
  json saved = readRecordJson(ctx, businessId, id);
  tx.commit();
  return http::ok(saved, "Record updated");
}

Reply deleteRecord(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // The labels are read from the record joined to its user, so they must be taken before the
  // DELETE removes the row.
  store::Transaction tx(ctx.db);
  // Named by the employee whose day it was.
  keepRemovedLabels(ctx,
                    ctx.db.query("SELECT u.name, u.email FROM attendance_records r JOIN users u ON u.id = r.user_id "
                                 "WHERE r.id = ? AND r.business_id = ?",
                                 ctx.param("id"), businessId),
                    {"name", "email"});
  // The count of deleted rows doubles as the existence check: an unknown id, or one of another
  // business, deletes nothing and gives 404.
  if (ctx.db.query("DELETE FROM attendance_records WHERE id = ? AND business_id = ?", ctx.param("id"), businessId).run() == 0)
    fail(404, "Attendance record not found");
  tx.commit();
  return http::ok(nullptr, "Record deleted");
}

// ------------------------------------------------------------------------------------------- policy

int wholeNumber(const json& v, const char* key, int max) {
  // A wrong JSON type gives 400 and a value out of range gives 422.
  if (!v.is_number()) fail(400, std::string(key) + " must be a number");
  const double d = v.get<double>();
  // Checked as a double, before the cast, because casting a value too large for int is undefined.
  // 5 and 5.0 both pass; 5.5 and -1 do not.
  if (d != std::floor(d) || d < 0 || d > max)
    fail(422, std::string(key) + " must be a whole number from 0 to " + std::to_string(max));
  return static_cast<int>(d);
}

Reply updatePolicy(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  // These keys are skipped rather than refused, so a client may send back a whole policy object
  // that contains them.
  static const std::set<std::string> readOnly = {"id", "businessId", "createdAt", "updatedAt"};
  store::Transaction tx(ctx.db);
  // Starts from the current policy, or the defaults if none was saved, and lays the sent fields
  // over it; fields not sent keep their value.
  AttendancePolicy p = loadPolicy(ctx.db, businessId);
  // Every field is checked before anything is written. A single bad or unknown key refuses the
  // whole request, and the valid fields before it are not saved either.
  for (const auto& [key, v] : b.items()) {
    if (readOnly.count(key)) continue;
    if (key == "lateGraceMinutes") p.lateGraceMinutes = wholeNumber(v, "lateGraceMinutes", 100000);
    else if (key == "dailyBreakMinutesAllowed") p.dailyBreakMinutesAllowed = wholeNumber(v, "dailyBreakMinutesAllowed", 1440);
    else if (key == "lateDeductionMultiplier") {
      if (!v.is_number()) fail(400, "lateDeductionMultiplier must be a number");
      const double m = v.get<double>();
      if (!std::isfinite(m) || m < 0 || m > 100) fail(422, "lateDeductionMultiplier must be from 0 to 100");
      p.lateDeductionMultiplier = m;
    } else if (key == "halfDayShiftCutoffTime" || key == "shortLeaveCutoffTime") {
      const std::string t = http::trim(http::textValue(v, key));
      if (!http::isClockTime(t)) fail(422, key + " must be a time of day (HH:MM)");
      (key == "halfDayShiftCutoffTime" ? p.halfDayShiftCutoffTime : p.shortLeaveCutoffTime) = t;
    } else if (key == "sandwichLeaveEnabled") {
      if (!v.is_boolean()) fail(400, "sandwichLeaveEnabled must be true or false");
      p.sandwichLeaveEnabled = v.get<bool>();
    } else if (key == "weeklyOffDays") {
      if (!v.is_array()) fail(400, "weeklyOffDays must be a list");
      std::vector<std::string> days;
      // Day names must match kWeekdays exactly. Repeats are dropped and the first place is kept:
      // Sunday, Friday, Sunday is stored as Sunday, Friday. An empty list is accepted and leaves
      // no weekly day off.
      for (const auto& d : v) {
        if (!d.is_string()) fail(400, "weeklyOffDays must be a list of day names");
        const std::string name = d.get<std::string>();
        if (std::find(kWeekdays.begin(), kWeekdays.end(), name) == kWeekdays.end())
          fail(422, "weeklyOffDays: each day must be one of Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday");
        if (std::find(days.begin(), days.end(), name) == days.end()) days.push_back(name);
      }
      // Replaces the stored list as a whole; the days sent are not added to the earlier ones.
      p.weeklyOffDays = days;
    } else {
      fail(422, "Unknown policy field: " + key);
    }
  }
  // One row per business: the first save inserts it and later ones overwrite every setting. Since
  // a full policy is written, the first save also fixes the defaults of the fields the caller did
  // not send. The days off are stored as a JSON list.
  ctx.db.query(
         "INSERT INTO attendance_policies(business_id, late_grace_minutes, late_deduction_multiplier, half_day_cutoff,"
         " short_leave_cutoff, sandwich_leave, daily_break_minutes, weekly_off_days, updated_at)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(business_id) DO UPDATE SET"
         " late_grace_minutes = excluded.late_grace_minutes, late_deduction_multiplier = excluded.late_deduction_multiplier,"
         " half_day_cutoff = excluded.half_day_cutoff, short_leave_cutoff = excluded.short_leave_cutoff,"
         " sandwich_leave = excluded.sandwich_leave, daily_break_minutes = excluded.daily_break_minutes,"
         " weekly_off_days = excluded.weekly_off_days, updated_at = excluded.updated_at",
         businessId, p.lateGraceMinutes, p.lateDeductionMultiplier, p.halfDayShiftCutoffTime, p.shortLeaveCutoffTime,
         p.sandwichLeaveEnabled, p.dailyBreakMinutesAllowed, json(p.weeklyOffDays).dump(), isoTime(ctx.now()))
      .run();
  tx.commit();
  return http::ok(p.toJson(), "Attendance policy updated");
}

// ------------------------------------------------------------------------------- front-desk leave

Reply markDeskLeave(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string userId = http::needString(b, "userId");
  const std::string start = readQueryDate(http::trim(http::needString(b, "startDate")), "startDate");
  const auto endText = http::optString(b, "endDate");
  // A missing or blank end date makes it a leave of one day.
  const std::string end = endText && !http::trim(*endText).empty() ? readQueryDate(http::trim(*endText), "endDate") : start;
  const int64_t first = *dayNumber(start), last = *dayNumber(end);
  if (last < first) fail(422, "endDate cannot be before startDate");
  // Both end days count, so a leave from the 3rd to the 5th spans 3 days.
  if (last - first + 1 > kMaxRangeDays) fail(422, "A leave can span at most 366 days");
  const AttendancePolicy policy = loadPolicy(ctx.db, businessId);
  // Refused only when the whole span is days off; a leave that merely includes some goes through,
  // and the policy is passed to leaveDays for the count.
  if (onlyDaysOff(policy, first, last)) fail(422, "These dates are days off: no leave is needed");
  const auto reasonIt = b.find("reason");
  const std::string reason =
      reasonIt == b.end() || reasonIt->is_null() ? std::string() : http::trim(http::textValue(*reasonIt, "reason", http::kMaxLongText));

  store::Transaction tx(ctx.db);
  requireEmployee(ctx.db, businessId, userId);
  // Checked inside the transaction that inserts the leave, so the answer still holds when the row
  // is written.
  if (hasOverlappingLeave(ctx.db, userId, start, end)) fail(409, "This employee already has leave on these dates");
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // Stored as approved at once, with the caller as reviewer, so approvedLeave picks it up without
  // a further step. No quota_id is set; where it is null, approvedLeave takes the title from
  // leave_type, here 'Paid Leave'.
  ctx.db.query("INSERT INTO leave_requests(id, business_id, user_id, leave_type, start_date, end_date, duration_type,"
               " days_consumed, reason, status, reviewed_by, created_at, updated_at)"
               " VALUES (?, ?, ?, 'Paid Leave', ?, ?, 'full_day', ?, ?, 'Approved', ?, ?, ?)",
               id, businessId, userId, start, end, leaveDays("full_day", first, last, 0, 0, policy), reason,
               ctx.user().userId, at, at)
      .run();
  // Part of the same transaction, so the request and what is written for its days are saved
  // together or not at all.
  writeLeaveDays(ctx.db, businessId, userId, id, "Paid Leave", first, last, ctx.now());
  tx.commit();
  return http::created(json{{"id", id}, {"startDate", start}, {"endDate", end}, {"status", "Approved"}}, "Leave marked");
}

}  // namespace

// The history of one employee, built with the same recordJson as the admin lists, so the figures
// agree. It sits outside the unnamed namespace so that other features can call it, and takes the
// connection and time directly instead of a request.
json employeeRecords(store::Connection& db, const std::string& businessId, const std::string& userId,
                     const std::string& from, const std::string& to, int64_t nowMs) {
  // An empty end leaves the range open on that side. Dates are compared as text in year-month-day
  // order, so these two bounds take in every four-digit year.
  const std::string first = from.empty() ? "0000-01-01" : from, last = to.empty() ? "9999-12-31" : to;
  const AttendancePolicy policy = loadPolicy(db, businessId);
  const BusinessTime bt = businessTime(db, businessId, nowMs);
  const auto employees = attendanceEmployeesOf(db, businessId);
  auto e = employees.find(userId);
  const AttendanceEmployee* emp = e == employees.end() ? nullptr : &e->second;
  std::unordered_map<std::string, std::vector<Break>> breaks;
  {
    // Like breaksOf, but limited to one employee: the range may be unbounded, and the breaks of
    // the whole staff would be read for nothing.
    auto s = db.query(
        "SELECT b.record_id, b.id, b.break_start, b.break_end FROM attendance_breaks b"
        " JOIN attendance_records r ON r.id = b.record_id WHERE r.business_id = ? AND r.user_id = ?"
        " AND r.date BETWEEN ? AND ? ORDER BY b.break_start",
        businessId, userId, first, last);
    while (s.step()) breaks[s.text(0)].push_back({s.text(1), s.text(2), s.isNull(3) ? std::nullopt : std::optional(s.text(3))});
  }
  std::vector<ApprovedLeave> leave;
  // The query covers the whole business; only this employee's leaves are kept, so the loop over
  // the records has fewer to go through.
  for (auto& l : approvedLeave(db, businessId, first, last))
    if (l.userId == userId) leave.push_back(std::move(l));
  json out = json::array();
  // Only days with a clock-in are returned, newest first. Absences and days that only carry a
  // leave do not appear here.
  auto s = db.query(kRecordColumns + " WHERE business_id = ? AND user_id = ? AND date BETWEEN ? AND ?"
                                     " AND clock_in IS NOT NULL ORDER BY date DESC",
                    businessId, userId, first, last);
  while (s.step()) {
    StoredRecord r = readRecord(s);
    const int64_t day = dayNumber(r.date).value_or(bt.today);
    std::optional<std::string> onLeave;
    // The leaves span the whole range, so each is tested against the record's day, both ends
    // included. If several cover it, the last one read sets the status.
    for (const auto& l : leave)
      if (l.first <= day && day <= l.last) onLeave = leaveStatusFor(l.title);
    out.push_back(recordJson(r, emp, breaks[r.id], policy, bt, onLeave, nowMs));
  }
  return out;
}

void registerAttendance(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_attendance"}};
  // Reading and changing the policy share this guard, which names payroll and settings permissions
  // besides attendance; the records themselves and desk leave name only manage_attendance.
  const http::Guard policy{http::Access::Business, {"manage_attendance", "manage_payroll", "system_settings"}};
  reg.route("GET", "/admin/attendance/staff", manage, listStaffAttendance);
  reg.route("POST", "/admin/attendance/manual", manage, addManual);
  reg.route("PATCH", "/admin/attendance/{id}", manage, updateRecord);
  reg.route("DELETE", "/admin/attendance/{id}", manage, deleteRecord);
  reg.route("GET", "/admin/attendance-policy", policy,
            [](Ctx& ctx) { return http::ok(loadPolicy(ctx.db, businessOf(ctx)).toJson()); });
  reg.route("PATCH", "/admin/attendance-policy", policy, updatePolicy);
  reg.route("POST", "/admin/medical/leaves", manage, markDeskLeave);
}

}  // namespace hr

}  // namespace tolvaro
