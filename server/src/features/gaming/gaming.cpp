// The gaming area: both lounges' set-up records, snooker and arcade sessions, the demo snooker club and arcade.
#include "features/gaming/gaming.hpp"

namespace tolvaro {

void registerGaming(Registry& reg) {
  gaming::registerSetup(reg, gaming::kSnooker);
  gaming::registerSetup(reg, gaming::kArcade);
  gaming::registerSessions(reg);
  gaming::registerArcadeSessions(reg);
  gaming::registerTickets(reg);
  reg.seed(gaming::seedDemo);
  reg.seed(gaming::seedArcadeDemo);
}

}  // namespace tolvaro
