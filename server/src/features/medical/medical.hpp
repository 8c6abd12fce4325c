// Shared pieces of the medical area: a clinic's patients with their files, their medical invoices with
// instalment plans, their prescriptions, and the demo clinic.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/money.hpp"
#include "features/registry.hpp"
#include "http/api.hpp"

namespace tolvaro::medical {

// The business type whose demo business this area seeds.
inline constexpr const char* kClinicType = "Medical Clinic";
// Every route of the area asks for it.
inline constexpr const char* kAccessCode = "access_medical";

struct PatientFields {
  std::string name;
  std::optional<std::string> dateOfBirth, gender, bloodType;
  std::string phone, email, medicalHistory;
  std::vector<std::string> documents, images;  // upload keys or http(s) links
};

using money::InvoiceLine;
using money::InvoiceTotals;
using money::totalsOf;

// The caller's business, or 403 for a caller without one.
const std::string& businessOf(const http::Ctx& ctx);

// Stores a patient; returns its id. Call inside a transaction.
std::string insertPatient(store::Connection& db, const std::string& businessId, const PatientFields& p, int64_t nowMs);

struct InvoiceFields {
  std::string patientId, patientName;
  std::vector<InvoiceLine> lines;
  std::string notes, status = "Draft";
  double taxRate = 0;
};
// Stores an invoice in the branch with the next number of the business ("MED-00001") and the business
// currency; returns its id. Call inside a transaction.
std::string insertInvoice(store::Connection& db, const std::string& businessId, const std::string& branchId,
                          const InvoiceFields& f, int64_t nowMs);

struct PlanRow {
  int64_t number = 0;
  double amount = 0;
  std::string dueDate;
};
// Replaces the invoice's pending instalments by the plan, keeping every paid one as it is (a plan row
// whose number a paid instalment holds is skipped); the invoice gets installmentsEnabled and becomes
// "Partially Paid" ("Paid" when every instalment is). Call inside a transaction.
void savePlan(store::Connection& db, const std::string& businessId, const std::string& invoiceId,
              const std::vector<PlanRow>& plan, int64_t nowMs);
// Marks a pending instalment paid at nowMs; the invoice becomes "Paid" when all are. Answers whether all
// are paid. Call inside a transaction.
bool payInstallment(store::Connection& db, const std::string& businessId, const std::string& invoiceId,
                    const std::string& installmentId, int64_t nowMs);

struct PrescriptionFields {
  std::string diagnosis;
  nlohmann::json medications = nlohmann::json::array();  // [{name, dosage, frequency, duration, instructions}]
  std::string notes;
  std::string prescribedDate;                // YYYY-MM-DD
  std::optional<std::string> nextVisitDate;  // YYYY-MM-DD
};
// The doctor a prescription names; its name and specialization are kept as written.
struct PrescribingDoctor {
  std::string id, name, specialization;
};
// Stores a prescription of the patient; returns its id. Call inside a transaction.
std::string insertPrescription(store::Connection& db, const std::string& businessId, const std::string& patientId,
                               const PrescriptionFields& f, const std::optional<PrescribingDoctor>& doctor,
                               int64_t nowMs);

// Whom a prescription route serves: the clinic (every patient and prescription of the business), or one
// doctor (the patients with an appointment with them; only their own prescriptions change; what they
// write names them).
struct PrescriptionScope {
  std::string businessId;
  std::optional<PrescribingDoctor> doctor;
};
// The prescription handlers over a scope; the patient is the route's "id", the prescription its
// "rxId".
http::Reply listPrescriptions(http::Ctx& ctx, const PrescriptionScope& scope);
http::Reply createPrescription(http::Ctx& ctx, const PrescriptionScope& scope);
http::Reply updatePrescription(http::Ctx& ctx, const PrescriptionScope& scope);
http::Reply deletePrescription(http::Ctx& ctx, const PrescriptionScope& scope);

// Route groups of the area, each in its own file.
void registerPatients(Registry& reg);       // patients.cpp: /admin/medical/patients
void registerPrescriptions(Registry& reg);  // prescriptions.cpp: a patient's prescriptions
void registerInvoices(Registry& reg);       // invoices.cpp: /admin/medical/invoices and their instalments
void seedDemo(SeedContext& s);              // seed.cpp: the demo clinic's receptionist, patients, invoices and
                                            // prescriptions
void registerDoctors(Registry& reg);           // doctors.cpp: /admin/medical/doctors, their hours and sign-in
void registerAppointmentTypes(Registry& reg);  // appointment_types.cpp: /admin/medical/appointment-types
void registerAppointments(Registry& reg);      // appointments.cpp: /admin/medical/appointments
void seedBooking(SeedContext& s);              // booking_seed.cpp: the demo clinic's doctors and appointments
void registerDoctorPortal(Registry& reg);      // doctor_portal.cpp: /doctor, the signed-in doctor's own
void seedDoctorPortal(SeedContext& s);         // doctor_portal_seed.cpp: the demo doctor's prescriptions and days
void registerReminders(Registry& reg);         // reminders.cpp: /admin/medical/reminders
void registerVisits(Registry& reg);            // visits.cpp: a patient's visits
void registerInsurance(Registry& reg);         // insurance.cpp: /admin/medical/insurance
void registerDashboard(Registry& reg);         // dashboard.cpp: /admin/medical/dashboard
void seedRecords(SeedContext& s);              // records_seed.cpp: the demo clinic's reminders, visits and policies

}  // namespace tolvaro::medical
