// The real-estate area: properties and units, property options, leases and their signatures, and the demo
// agency's data.
#include "features/realestate/leases.hpp"
#include "features/realestate/realestate.hpp"

namespace tolvaro {

void registerRealEstate(Registry& reg) {
  realestate::registerProperties(reg);
  realestate::registerOptions(reg);
  realestate::registerLeases(reg);
  reg.seed(realestate::seedDemo);
}

}  // namespace tolvaro
