// The hr area: employees, their HR profiles and schedules, custom roles and departments.
#include "features/hr/hr.hpp"

namespace tolvaro {

void registerHr(Registry& reg) {
  hr::registerStaff(reg);
  hr::registerProfiles(reg);
  hr::registerRoles(reg);
  hr::registerSchedules(reg);
  reg.seed(hr::seedDemo);
}

}  // namespace tolvaro
