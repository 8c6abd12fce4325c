// The gaming area: both lounges' set-up records, snooker sessions and the demo snooker club.
#include "features/gaming/gaming.hpp"

namespace tolvaro {

void registerGaming(Registry& reg) {
  gaming::registerSetup(reg, gaming::kSnooker);
  gaming::registerSetup(reg, gaming::kArcade);
  gaming::registerSessions(reg);
  reg.seed(gaming::seedDemo);
}

}  // namespace tolvaro
