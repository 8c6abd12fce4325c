// Held slots, free slots and the availability answer of a doctor.
#include "features/medical/booking.hpp"

#include <algorithm>
#include <cstdio>

#include "features/hr/attendance.hpp"
#include "features/reports/zone.hpp"

namespace tolvaro::medical {

using nlohmann::json;

// Works out which times of a doctor's day are taken and which can still be booked, counting in
// minutes after midnight and turning them into text only for output. heldSlots reads the taken
// ranges, overlapping compares one wanted range with them, and freeSlots runs that test on each
// step of the working hours. availability joins these into one answer, while the booking check
// uses the first two directly. The weekday index is brought back to 0 to 6 even for days before
// 1970, whose numbers are negative.
const std::string& weekdayOf(int64_t day) {
  // 1970-01-01 was a Thursday, index 3 of Mon…Sun.
  return kDays[static_cast<size_t>(((day + 3) % 7 + 7) % 7)];
}

// The second modulo keeps negative input in range: 1455 gives "00:15" and -30 gives "23:30".
std::string clockText(int64_t minutes) {
  const int64_t m = ((minutes % 1440) + 1440) % 1440;
  char out[8];
  std::snprintf(out, sizeof out, "%02d:%02d", static_cast<int>(m / 60), static_cast<int>(m % 60));
  return out;
}

// The SQL in heldSlots repeats this rule, so a change to one must be made in the other.
// "Completed" still holds its time.
bool holdsSlot(const std::string& status) { return status != "Cancelled" && status != "No-Show"; }

std::vector<Slot> heldSlots(store::Connection& db, const std::string& businessId, const std::string& doctorId,
                            const std::string& date, const std::string& exceptId) {
  // Appointments without a time are left out, as they have no start to compare.
  auto s = db.query(
      "SELECT id, appointment_time, duration FROM medical_appointments WHERE business_id = ? AND doctor_id = ?"
      " AND appointment_date = ? AND appointment_time <> '' AND status NOT IN ('Cancelled', 'No-Show') AND id <> ?",
      businessId, doctorId, date, exceptId);
  std::vector<Slot> out;
  while (s.step()) {
    const int64_t start = hr::clockMinutes(s.text(1));
    // The end is not wrapped at midnight: 23:45 with 30 minutes gives 1425 to 1455, which keeps
    // end above start for the overlap test.
    out.push_back({s.text(0), start, start + s.i64(2)});
  }
  std::sort(out.begin(), out.end(), [](const Slot& a, const Slot& b) { return a.start < b.start; });
  return out;
}

std::optional<Slot> overlapping(const std::vector<Slot>& held, int64_t start, int64_t duration) {
  // Both ends are compared strictly, so neighbours may touch: against a held 600 to 630, a start
  // at 630 is free and one at 615 is not.
  for (const auto& slot : held)
    if (slot.start < start + duration && start < slot.end) return slot;
  return std::nullopt;
}

std::vector<std::string> freeSlots(const Schedule& schedule, const std::string& weekday, const std::vector<Slot>& held,
                                   int64_t duration, int64_t earliest) {
  std::vector<std::string> out;
  // Without both hours there is no range to divide, and a duration of zero would keep the loop
  // below from moving on.
  if (!schedule.start || !schedule.end || duration <= 0) return out;
  if (std::find(schedule.workingDays.begin(), schedule.workingDays.end(), weekday) == schedule.workingDays.end()) return out;
  const int64_t end = hr::clockMinutes(*schedule.end);
  // The steps count from the start of work and don't shift after a held slot. From 09:00 to 17:00
  // in steps of 30 the last start is 16:30; a held 10:00 to 10:15 removes 10:00, and the next one
  // offered is 10:30.
  for (int64_t at = hr::clockMinutes(*schedule.start); at + duration <= end; at += duration) {
    if (at >= earliest && !overlapping(held, at, duration)) out.push_back(clockText(at));
  }
  return out;
}

json availability(store::Connection& db, const std::string& businessId, const std::string& doctorId,
                  const Schedule& schedule, const std::optional<std::string>& date, int64_t duration, int64_t nowMs) {
  auto timeOrNull = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  json out = {{"workingDays", schedule.workingDays},
              {"workStartTime", timeOrNull(schedule.start)},
              {"workEndTime", timeOrNull(schedule.end)}};
  if (!date) return out;
  // Dereferenced without a test, so the caller must pass a date that dayNumber accepts.
  const int64_t day = *hr::dayNumber(*date);
  const std::string& weekday = weekdayOf(day);
  const std::vector<Slot> held = heldSlots(db, businessId, doctorId, *date);
  const hr::BusinessTime bt = hr::businessTime(db, businessId, nowMs);
  // Minutes of the date from which a slot may start: none on a past day, the current minute today.
  int64_t earliest = 0;
  // 2880 lies beyond every minute of a day, so freeSlots finds no start on a past date. A future
  // date keeps 0 and is not limited.
  if (day < bt.today) earliest = 2 * 1440;
  else if (day == bt.today) earliest = bt.minutesInto(day, nowMs - 1) + 1;
  json booked = json::array();
  for (const auto& slot : held) booked.push_back({{"time", clockText(slot.start)}, {"endTime", clockText(slot.end)}});
  out["isWorkingDay"] =
      std::find(schedule.workingDays.begin(), schedule.workingDays.end(), weekday) != schedule.workingDays.end();
  out["booked"] = booked;
  out["freeSlots"] = freeSlots(schedule, weekday, held, duration, earliest);
  return out;
}

}  // namespace tolvaro::medical
