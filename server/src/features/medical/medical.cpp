// The medical area: patients with their files, medical invoices and instalments, prescriptions, and the
// demo clinic.
#include "features/medical/medical.hpp"

namespace tolvaro {

void registerMedical(Registry& reg) {
  medical::registerPatients(reg);
  medical::registerPrescriptions(reg);
  medical::registerInvoices(reg);
  reg.seed(medical::seedDemo);
  medical::registerDoctors(reg);
  medical::registerAppointmentTypes(reg);
  medical::registerAppointments(reg);
  reg.seed(medical::seedBooking);
  medical::registerDoctorPortal(reg);
  medical::registerReminders(reg);
  medical::registerVisits(reg);
  medical::registerInsurance(reg);
  medical::registerDashboard(reg);
  reg.seed(medical::seedRecords);
}

}  // namespace tolvaro
