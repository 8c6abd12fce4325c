// The real-estate area: properties and units, property options, and the demo agency's data.
#include "features/realestate/realestate.hpp"

namespace tolvaro {

void registerRealEstate(Registry& reg) {
  realestate::registerProperties(reg);
  realestate::registerOptions(reg);
  reg.seed(realestate::seedDemo);
}

}  // namespace tolvaro
