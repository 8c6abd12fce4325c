// The repairs area: repair tickets, their statuses and the demo repair desk.
#include "features/repairs/repairs.hpp"

namespace tolvaro {

void registerRepairs(Registry& reg) {
  repairs::registerTicketRoutes(reg);
  repairs::registerStatusRoutes(reg);
  reg.seed(repairs::seedRepairs);
}

}  // namespace tolvaro
