// Doctors' hours and the slots their appointments hold: shared by the doctors' availability answer and
// the booking check of appointments.
//
// An appointment with a doctor and a time holds [time, time + duration) on its date unless it is
// "Cancelled" or "No-Show". Times are "HH:MM" clock times of the clinic's zone.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/db.hpp"

namespace tolvaro::medical {

inline const std::vector<std::string> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
inline const std::vector<std::string> kAppointmentStatuses = {"Scheduled", "Confirmed", "Completed", "Cancelled",
                                                              "No-Show"};
constexpr int64_t kDefaultDuration = 30;
constexpr int64_t kMaxDuration = 1440;

// The weekday of a day number (days since 1970) as "Mon"…"Sun".
const std::string& weekdayOf(int64_t day);
// "HH:MM" of minutes after midnight (wrapping past 24:00).
std::string clockText(int64_t minutes);
// Whether an appointment of this status holds its slot.
bool holdsSlot(const std::string& status);

struct Slot {
  std::string id;
  int64_t start = 0, end = 0;  // minutes after midnight; end excluded
};

// The slots held on the date by the doctor's appointments, but the one with `exceptId`, by start.
std::vector<Slot> heldSlots(store::Connection& db, const std::string& businessId, const std::string& doctorId,
                            const std::string& date, const std::string& exceptId = {});
// The first held slot that [start, start + duration) overlaps.
std::optional<Slot> overlapping(const std::vector<Slot>& held, int64_t start, int64_t duration);

struct Schedule {
  std::vector<std::string> workingDays;
  std::optional<std::string> start, end;
};

// The starts every `duration` minutes from the schedule's start while start + duration <= end, on a
// working day, clear of the held slots and not before `earliest` (minutes after midnight of the date;
// a date before today has nothing left, today's starts from the current minute).
std::vector<std::string> freeSlots(const Schedule& schedule, const std::string& weekday, const std::vector<Slot>& held,
                                   int64_t duration, int64_t earliest);

// The doctor's availability as stored ({workingDays, workStartTime, workEndTime}); with a date also
// isWorkingDay, booked [{time, endTime}] and freeSlots of `duration` minutes, measured against now in the
// clinic's zone.
nlohmann::json availability(store::Connection& db, const std::string& businessId, const std::string& doctorId,
                            const Schedule& schedule, const std::optional<std::string>& date, int64_t duration,
                            int64_t nowMs);

// An appointment as the lists answer it: kAppointmentColumns (15 of them) read from kAppointmentFrom,
// which joins the appointments "a" with the type "t" their reason names.
extern const char* const kAppointmentColumns;
extern const char* const kAppointmentFrom;
nlohmann::json appointmentOf(const store::Stmt& s);

}  // namespace tolvaro::medical
