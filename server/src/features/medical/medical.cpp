// The medical area: patients with their files, medical invoices and instalments, and the demo clinic.
#include "features/medical/medical.hpp"

namespace tolvaro {

void registerMedical(Registry& reg) {
  medical::registerPatients(reg);
  medical::registerInvoices(reg);
  reg.seed(medical::seedDemo);
}

}  // namespace tolvaro
