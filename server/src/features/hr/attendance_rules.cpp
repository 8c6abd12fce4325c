// The attendance rules shared by the attendance, leave and device handlers (attendance.hpp).
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/reports/period.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

using nlohmann::json;

// Turns clock-ins, policies and leave into day statuses, leave lengths and attendance rows. Days
// travel as whole numbers since 1970, and ranges of them include both ends. businessTime supplies
// the zone with which minutesInto turns an instant into the minute dayStatus expects, and
// leaveStatusFor gives the status text that writeLeaveDays stores. The policy is read from the
// table on each loadPolicy call and kept nowhere else.
int clockMinutes(const std::string& hhmm) { return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2)); }

bool AttendancePolicy::isOffDay(int64_t day) const {
  // Day 0 was a Thursday, index 4 in kWeekdays, hence the shift by 4. The second modulo keeps days
  // before 1970 in range: day -5 gives -1, then 6, a Saturday.
  const std::string& name = kWeekdays[static_cast<size_t>(((day + 4) % 7 + 7) % 7)];
  return std::find(weeklyOffDays.begin(), weeklyOffDays.end(), name) != weeklyOffDays.end();
}

json AttendancePolicy::toJson() const {
  return {{"lateGraceMinutes", lateGraceMinutes},
          {"lateDeductionMultiplier", lateDeductionMultiplier},
          {"halfDayShiftCutoffTime", halfDayShiftCutoffTime},
          {"shortLeaveCutoffTime", shortLeaveCutoffTime},
          {"sandwichLeaveEnabled", sandwichLeaveEnabled},
          {"dailyBreakMinutesAllowed", dailyBreakMinutesAllowed},
          {"weeklyOffDays", weeklyOffDays}};
}

AttendancePolicy loadPolicy(store::Connection& db, const std::string& businessId) {
  AttendancePolicy p;
  auto s = db.query(
      "SELECT late_grace_minutes, late_deduction_multiplier, half_day_cutoff, short_leave_cutoff, sandwich_leave,"
      " daily_break_minutes, weekly_off_days FROM attendance_policies WHERE business_id = ?",
      businessId);
  if (!s.step()) return p;
  p.lateGraceMinutes = static_cast<int>(s.i64(0));
  p.lateDeductionMultiplier = s.dbl(1);
  p.halfDayShiftCutoffTime = s.text(2);
  p.shortLeaveCutoffTime = s.text(3);
  p.sandwichLeaveEnabled = s.i64(4) != 0;
  p.dailyBreakMinutesAllowed = static_cast<int>(s.i64(5));
  // The default Sunday has to go first, or it would stay a day off beside the stored ones. A
  // stored empty list therefore means no days off, and so does text that is not a JSON array,
  // since parsing here does not throw.
  p.weeklyOffDays.clear();
  json days = json::parse(s.text(6), nullptr, false);
  if (days.is_array())
    for (const auto& d : days)
      if (d.is_string()) p.weeklyOffDays.push_back(d.get<std::string>());
  return p;
}

// Only an exact title keeps its own name; "Annual Leave", like any other title, becomes "Paid
// Leave".
std::string leaveStatusFor(const std::string& quotaTitle) {
  for (const char* special : {"Half Day", "Short Leave", "Unpaid Leave", "Sick Leave"})
    if (quotaTitle == special) return special;
  return "Paid Leave";
}

// The order of the tests is the rule: each return settles the day before the later ones are looked
// at. Lateness counts from the shift start itself, so 09:01 on a 09:00 shift is "Late" with 1
// minute.
DayStatus dayStatus(const DayFacts& f) {
  if (f.override) return {*f.override, 0};
  if (!f.clockInMinute) return {f.leaveStatus.value_or("Absent"), 0};
  const int64_t in = *f.clockInMinute;
  const int64_t start = clockMinutes(f.shiftStart);
  // A cut-off reads on the shift's own day: one earlier than the start comes after midnight.
  auto cutoff = [start](const std::string& hhmm) {
    int64_t m = clockMinutes(hhmm);
    // For a 22:00 shift (1320) a 02:00 cut-off becomes 120 + 1440 = 1560, so a clock-in at 01:30
    // the next morning, minute 1530, is "Late" by 210 rather than "Half Day".
    return m < start ? m + 24 * 60 : m;
  };
  // An absent leave status compares unequal to both texts. Paid, unpaid and sick leave match
  // neither, so an employee who clocks in on such a day is judged by the ordinary rules below.
  if (f.leaveStatus == "Short Leave") return {in < cutoff(f.shortLeaveCutoff) ? "Short Leave" : "Half Day", 0};
  if (f.leaveStatus == "Half Day") return {"Half Day", 0};
  if (in >= cutoff(f.halfDayCutoff)) return {"Half Day", 0};
  if (in > start) return {"Late", in - start};
  return {"Present", 0};
}

int64_t BusinessTime::at(int64_t day, int64_t minutes) const {
  // Local wall time to UTC: start from the offset at that day's midnight and settle on the offset in
  // force at the result (twice is enough for any zone's single change in a day).
  const int64_t local = day * 86'400'000 + minutes * 60'000;
  // The first guess looks the offset up as if the local time were UTC, which can miss a change.
  // Going from UTC-5 to UTC-4 at 07:00Z, local 03:30 first gives 08:30Z; the loop then finds -4
  // there and settles on 07:30Z.
  int64_t utc = local - zone->offsetAt(local / 1000) * 1000;
  for (int i = 0; i < 2; ++i) utc = local - zone->offsetAt(utc / 1000) * 1000;
  return utc;
}

int64_t BusinessTime::minutesInto(int64_t day, int64_t utcMs) const {
  const int64_t local = utcMs + zone->offsetAt(utcMs / 1000) * 1000;
  const int64_t ms = local - day * 86'400'000;
  // Rounds down on both sides of midnight, where plain division would round toward zero: one
  // millisecond before midnight is minute -1, not 0.
  return ms >= 0 ? ms / 60'000 : -((-ms + 59'999) / 60'000);
}

BusinessTime businessTime(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  BusinessTime t;
  t.zone = reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
  t.today = t.zone->localDay(nowMs);
  return t;
}

std::optional<int64_t> dayNumber(const std::string& date) {
  auto d = http::leadingDate(date);
  // Comparing with the whole input refuses a date followed by anything else, such as a time. It
  // also fixes the positions the substr calls below rely on.
  if (!d || *d != date) return std::nullopt;
  return reports::daysFromCivil(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
}

void writeLeaveDays(store::Connection& db, const std::string& businessId, const std::string& userId,
                    const std::string& leaveId, const std::string& status, int64_t firstDay, int64_t lastDay,
                    int64_t nowMs) {
  const std::string at = isoTime(nowMs);
  for (int64_t day = firstDay; day <= lastDay; ++day) {
    // On a day that already has a record only the leave columns and updated_at change, so its
    // clock times and source survive. Days off inside the range get a record too, although
    // leaveDays does not count them.
    db.query("INSERT INTO attendance_records(id, business_id, user_id, date, leave_status, leave_id, source,"
             " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'leave', ?, ?)"
             " ON CONFLICT(user_id, date) DO UPDATE SET leave_status = excluded.leave_status,"
             " leave_id = excluded.leave_id, updated_at = excluded.updated_at",
             resources::newId(nowMs), businessId, userId, reports::dayText(day), status, leaveId, at, at)
        .run();
  }
}

bool hasOverlappingLeave(store::Connection& db, const std::string& userId, const std::string& start,
                         const std::string& end, const std::string& exceptId) {
  return db
      .query("SELECT 1 FROM leave_requests WHERE user_id = ? AND status IN ('Pending', 'Approved') AND id <> ?"
             " AND start_date <= ? AND end_date >= ? LIMIT 1",
             userId, exceptId, end, start)
      .step();
}

double leaveDays(const std::string& durationType, int64_t firstDay, int64_t lastDay, double hours, int shiftMinutes,
                 const AttendancePolicy& policy) {
  if (durationType == "half_day") return 0.5;
  // Three hours of a 480-minute shift are 180 / 480 = 0.375, rounded to 0.38. The lower bound of 1
  // prevents a division by zero.
  if (durationType == "custom_hours") return std::round(hours * 60.0 / std::max(1, shiftMinutes) * 100) / 100;
  int64_t working = 0;
  for (int64_t day = firstDay; day <= lastDay; ++day) working += policy.isOffDay(day) ? 0 : 1;
  return static_cast<double>(working);
}

bool onlyDaysOff(const AttendancePolicy& policy, int64_t firstDay, int64_t lastDay) {
  for (int64_t day = firstDay; day <= lastDay; ++day)
    if (!policy.isOffDay(day)) return false;
  // A range whose last day lies before its first also ends up here and counts as true.
  return true;
}

bool isPrivateIpv4(const std::string& ip) {
  int parts[4];
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= ip.size() || ip[pos] != '.') return false;
      ++pos;
    }
    size_t end = pos;
    while (end < ip.size() && end - pos < 4 && ip[end] >= '0' && ip[end] <= '9') ++end;
    const size_t len = end - pos;
    if (len == 0 || len > 3 || (len > 1 && ip[pos] == '0')) return false;  // no leading zeros (octal forms)
    std::from_chars(ip.data() + pos, ip.data() + end, parts[i]);
    if (parts[i] > 255) return false;
    pos = end;
  }
  // Text after the fourth number, such as a port, makes the address invalid.
  if (pos != ip.size()) return false;
  return parts[0] == 10 || parts[0] == 127 || (parts[0] == 172 && parts[1] >= 16 && parts[1] <= 31) ||
         (parts[0] == 192 && parts[1] == 168);
}

}  // namespace tolvaro::hr
