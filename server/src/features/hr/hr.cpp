// The hr area: employees, their HR profiles and schedules, custom roles and departments; attendance, leave
// and fingerprint devices.
#include "features/hr/attendance.hpp"
#include "features/hr/hr.hpp"
#include "features/hr/money.hpp"
#include "features/hr/payroll.hpp"
#include "features/hr/self_service.hpp"

namespace tolvaro {

void registerHr(Registry& reg) {
  hr::registerStaff(reg);
  hr::registerProfiles(reg);
  hr::registerRoles(reg);
  hr::registerSchedules(reg);
  hr::registerAttendance(reg);
  hr::registerLeave(reg);
  hr::registerDevices(reg);
  reg.seed(hr::seedDemo);
  reg.seed(hr::seedAttendance);  // after the profiles it reads
  hr::registerMoneyAndOverview(reg);  // advances, fines, claims, reviews, HR overview (and their seed)
  hr::registerClock(reg);        // its seed after the attendance seed's days
  hr::registerPayroll(reg);      // its seed after the money records and attendance
  hr::registerSelfService(reg);  // own payslips, announcements, HR documents, trainings (and their seed)
}

}  // namespace tolvaro
