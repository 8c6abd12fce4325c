// Attendance of the hr area: the business's policy, the rule that gives a day its status and figures,
// the business's local days, and the writing of approved leave onto the days it covers.
//
// Times are stored as ISO UTC instants; a record's date is the employee's working day in the business's
// time zone (the main business's "timezone" setting, read from the system's zone files).
#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/registry.hpp"
#include "features/reports/zone.hpp"
#include "store/db.hpp"

namespace tolvaro::hr {

inline const std::vector<std::string> kAttendanceStatuses = {"Present",     "Late",       "Absent",       "Half Day",
                                                             "Short Leave", "Paid Leave", "Unpaid Leave", "Sick Leave"};
inline const std::vector<std::string> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                   "Thursday", "Friday", "Saturday"};

// One per business; a business that never saved one works with these defaults.
struct AttendancePolicy {
  int lateGraceMinutes = 30;
  double lateDeductionMultiplier = 1.0;
  std::string halfDayShiftCutoffTime = "13:00";
  std::string shortLeaveCutoffTime = "11:00";
  bool sandwichLeaveEnabled = false;
  int dailyBreakMinutesAllowed = 60;
  std::vector<std::string> weeklyOffDays = {"Sunday"};

  bool isOffDay(int64_t day) const;  // day: days since 1970
  nlohmann::json toJson() const;
};
AttendancePolicy loadPolicy(store::Connection& db, const std::string& businessId);

// Minutes after midnight of "HH:MM" (which must be a clock time).
int clockMinutes(const std::string& hhmm);

// The attendance status an approved leave of that quota title gives its days.
std::string leaveStatusFor(const std::string& quotaTitle);

// What decides a day's status. Minutes are counted from the local midnight that starts the record's date,
// so a clock-in after midnight of a night shift is 24 x 60 and more.
struct DayFacts {
  std::optional<int64_t> clockInMinute;
  std::string shiftStart = "09:00";
  std::string halfDayCutoff = "13:00";
  std::string shortLeaveCutoff = "11:00";
  std::optional<std::string> leaveStatus;  // the approved leave covering the day, by its quota title
  std::optional<std::string> override;     // a status a manager set
};
struct DayStatus {
  std::string status;
  int64_t lateMinutes = 0;
};
// The override wins. Without a clock-in: the leave's status, else "Absent". With one: on a "Short Leave"
// day "Short Leave" before its cut-off, else "Half Day"; on a "Half Day" leave "Half Day"; otherwise at
// or after the half-day cut-off "Half Day", after the shift start "Late" (minutes kept), else "Present".
// A cut-off earlier in the day than the shift start falls on the following day (night shifts).
DayStatus dayStatus(const DayFacts& f);

// The business's zone and local days.
struct BusinessTime {
  std::shared_ptr<const reports::TimeZone> zone;
  int64_t today = 0;  // local day of now

  // The UTC milliseconds of minute `minutes` after the local midnight of `day`.
  int64_t at(int64_t day, int64_t minutes) const;
  int64_t dayOf(int64_t utcMs) const { return zone->localDay(utcMs); }
  // Minutes from the local midnight of `day` to the instant.
  int64_t minutesInto(int64_t day, int64_t utcMs) const;
};
BusinessTime businessTime(store::Connection& db, const std::string& businessId, int64_t nowMs);

// Day number of "YYYY-MM-DD"; nullopt when it is not a calendar date.
std::optional<int64_t> dayNumber(const std::string& date);

// The shift an employee works ("HH:MM" each): their profile's, else their branch's hours.
struct EmployeeShift {
  std::string start, end;
};

// Writes the approved leave onto each day from start to end: a record of the day without a clock-in is
// created where none exists, and every record of those days carries the leave's status. Part of the
// caller's transaction.
void writeLeaveDays(store::Connection& db, const std::string& businessId, const std::string& userId,
                    const std::string& leaveId, const std::string& status, int64_t firstDay, int64_t lastDay,
                    int64_t nowMs);

// Whether the employee has pending or approved leave on any day of [start, end].
bool hasOverlappingLeave(store::Connection& db, const std::string& userId, const std::string& start,
                         const std::string& end, const std::string& exceptId = {});

// Days a leave consumes: "full_day" the days from first to last that are not the policy's days off;
// "half_day" 0.5; "custom_hours" the hours over the shift's hours, to two decimals.
double leaveDays(const std::string& durationType, int64_t firstDay, int64_t lastDay, double hours, int shiftMinutes,
                 const AttendancePolicy& policy);

// Whether every day from first to last is one of the policy's days off.
bool onlyDaysOff(const AttendancePolicy& policy, int64_t firstDay, int64_t lastDay);

// A private (10/8, 172.16/12, 192.168/16) or loopback (127/8) IPv4 address in dotted decimal.
bool isPrivateIpv4(const std::string& ip);

// An employee's own records with a clock-in, as the attendance pages show them, newest day first: those
// dated from `from` to `to`, or every one when both are empty.
nlohmann::json employeeRecords(store::Connection& db, const std::string& businessId, const std::string& userId,
                               const std::string& from, const std::string& to, int64_t nowMs);

// Route groups and seed of attendance, leave and fingerprint devices.
void registerAttendance(Registry& reg);  // attendance.cpp: /admin/attendance*, /admin/attendance-policy, /admin/medical/leaves
void registerLeave(Registry& reg);       // leave.cpp: /admin/leave*, /admin/leave-quotas*
void registerDevices(Registry& reg);     // devices.cpp: /admin/fingerprint-devices*
void seedAttendance(SeedContext& s);     // attendance_seed.cpp
void registerClock(Registry& reg);       // clock.cpp: /admin/attendance/history, current, clock-in/out, breaks
void seedClockHistory(SeedContext& s);   // clock_seed.cpp

// The clock's own handlers, for the caller's records; other portals register them under their guards.
http::Reply clockHistory(http::Ctx& ctx);  // every own record, newest day first (?from=&to= for a range)
http::Reply clockIn(http::Ctx& ctx);       // {clientDate}
http::Reply clockOut(http::Ctx& ctx);      // {clientDate}

}  // namespace tolvaro::hr
