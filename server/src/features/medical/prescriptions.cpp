// A patient's prescriptions:
//   GET/POST /admin/medical/patients/{id}/prescriptions, PATCH/DELETE /admin/medical/prescriptions/{rxId},
// and the doctor portal's twins over the doctor's scope (doctor_portal.cpp).
//
// The list is newest prescribed date first. A save carries the whole record (diagnosis, medications,
// notes, prescribedDate, nextVisitDate); a PATCH replaces those five and keeps the patient and the
// doctor. The doctor is never taken from the body: the clinic's routes write none, the portal's the
// signed-in doctor, and a record written by a doctor keeps copies of the doctor's name and specialization
// so that it still names them once the doctor is gone (a rename reaches them). Medications keep their five texts only; one without a name is kept as entered.
#include "core/clock.hpp"
#include "features/medical/medical.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// A longer list is refused whole, never cut short.
constexpr size_t kMaxMedications = 50;
// The only keys medicationsOf copies; a further text of a medication is dropped until its key is
// added here.
const char* const kMedicationKeys[] = {"name", "dosage", "frequency", "duration", "instructions"};

// A text of the body, trimmed; "" when absent or null.
std::string textOf(const json& b, const char* key, size_t max = http::kMaxText) {
  // Absent, null and blank all come out as "", so callers need a single empty() test for a missing
  // field.
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return "";
  return http::trim(http::textValue(*it, key, max));
}

// "YYYY-MM-DD" alone, or 422.
std::string checkedDate(const std::string& v, const char* key) {
  // The length test refuses a text that goes on after the date, such as "2030-01-05T09:00".
  auto date = http::leadingDate(v);
  if (!date || v.size() != 10) fail(422, std::string(key) + " must be a date as YYYY-MM-DD");
  return *date;
}

// Absent or null gives an empty list, so a prescription may be saved without medications.
json medicationsOf(const json& b) {
  json out = json::array();
  auto it = b.find("medications");
  if (it == b.end() || it->is_null()) return out;
  if (!it->is_array()) fail(400, "medications must be a list of objects");
  // Checked before anything is read: find on a JSON value that is not an object reports nothing
  // found, so a bare text in the list would otherwise turn into a medication of five empty texts.
  for (const auto& item : *it)
    if (!item.is_object()) fail(400, "medications must be a list of objects");
  if (it->size() > kMaxMedications) {
    fail(422, "A prescription may list at most " + std::to_string(kMaxMedications) + " medications");
  }
  for (const auto& item : *it) {
    json m = json::object();
    // Each of the five keys is written, "" where the entry lacks it: {"name": "A", "colour":
    // "red"} keeps the name, gets four empty texts and loses the colour.
    for (const char* key : kMedicationKeys) m[key] = textOf(item, key);
    out.push_back(std::move(m));
  }
  return out;
}

// Shared by create and update, so both demand a diagnosis and a prescribed date, and an update
// that leaves out the notes or the medications empties them. The first failing check decides the
// message.
PrescriptionFields prescriptionFieldsOf(const json& b) {
  PrescriptionFields f;
  f.diagnosis = textOf(b, "diagnosis");
  if (f.diagnosis.empty()) fail(422, "Diagnosis is required");
  f.medications = medicationsOf(b);
  f.notes = textOf(b, "notes", http::kMaxLongText);
  const std::string prescribed = textOf(b, "prescribedDate");
  if (prescribed.empty()) fail(422, "prescribedDate is required");
  f.prescribedDate = checkedDate(prescribed, "prescribedDate");
  const std::string next = textOf(b, "nextVisitDate");
  // No next visit stays nullopt, which also clears an earlier date on update.
  if (!next.empty()) {
    f.nextVisitDate = checkedDate(next, "nextVisitDate");
    // Both are YYYY-MM-DD, so the text order is the date order. The same day is allowed: only
    // "2030-03-01" against a prescribed "2030-03-02" and the like is refused.
    if (*f.nextVisitDate < f.prescribedDate) fail(422, "nextVisitDate must not be before prescribedDate");
  }
  return f;
}

// prescriptionOf reads these by position, 0 to 11; keep the two in step.
const std::string kPrescriptionColumns =
    "id, patient_id, diagnosis, medications, notes, prescribed_date, next_visit_date, doctor_id, doctor_name, "
    "doctor_specialization, created_at, updated_at";

json prescriptionOf(const store::Stmt& s) {
  // Parsed without throwing; a column that holds no array is answered as an empty list.
  json medications = json::parse(s.text(3), nullptr, false);
  // The doctor's id alone decides whether a doctor is answered. Name and specialization are the
  // copies in this row, not looked up, so no doctor record has to exist.
  json doctor = s.isNull(7) ? json(nullptr)
                            : json{{"id", s.text(7)}, {"name", s.text(8)}, {"specialization", s.text(9)}};
  return {{"id", s.text(0)},
          {"patientId", s.text(1)},
          {"diagnosis", s.text(2)},
          {"medications", medications.is_array() ? medications : json::array()},
          {"notes", s.text(4)},
          {"prescribedDate", s.text(5)},
          {"nextVisitDate", s.isNull(6) ? json(nullptr) : json(s.text(6))},
          {"doctor", doctor},
          {"createdAt", s.text(10)},
          {"updatedAt", s.text(11)}};
}

// Bound to the business, so an id of another business is simply not found. It also serves to read
// back a row just written.
json requirePrescription(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT " + kPrescriptionColumns + " FROM medical_prescriptions WHERE business_id = ? AND id = ?", businessId,
                    id);
  if (!s.step()) fail(404, "Prescription not found");
  return prescriptionOf(s);
}

// 404 unless the patient is the business's and, for a doctor, has an appointment with them.
void requirePrescriptionPatient(store::Connection& db, const PrescriptionScope& scope, const std::string& id) {
  // nullopt for the clinic. It is bound twice below: as NULL it makes "? IS NULL" true and
  // switches the appointment test off, while a doctor's id leaves the EXISTS to decide.
  const std::optional<std::string> doctorId = scope.doctor ? std::optional(scope.doctor->id) : std::nullopt;
  // One appointment with the doctor is enough, whatever its date or state. A doctor without one
  // gets the same 404 as for an unknown patient.
  auto s = db.query("SELECT 1 FROM medical_patients p WHERE p.business_id = ? AND p.id = ? AND (? IS NULL OR EXISTS "
                    "(SELECT 1 FROM medical_appointments a WHERE a.business_id = p.business_id AND a.doctor_id = ? "
                    "AND a.patient_id = p.id))",
                    scope.businessId, id, doctorId, doctorId);
  if (!s.step()) fail(404, "Patient not found");
}

// The prescription of the business; for a doctor, 403 unless they wrote it.
json requireChangeable(store::Connection& db, const PrescriptionScope& scope, const std::string& id) {
  // The 404 comes first, so the 403 is only ever given for a prescription that exists in the
  // business.
  json rx = requirePrescription(db, scope.businessId, id);
  // A prescription the clinic wrote names no doctor, so no doctor can change it; the clinic's
  // scope has no doctor and skips the test.
  if (scope.doctor && (rx["doctor"].is_null() || rx["doctor"]["id"] != scope.doctor->id)) {
    fail(403, "Only the prescribing doctor can change this prescription");
  }
  return rx;
}

}  // namespace

// ----------------------------------------------------------------------------------------- handlers

Reply listPrescriptions(Ctx& ctx, const PrescriptionScope& scope) {
  const std::string& patientId = ctx.param("id");
  // Tells an unknown patient, 404, from one without prescriptions, an empty list. The query below
  // does not filter by doctor, so a doctor who passes here also sees what others prescribed to the
  // patient.
  requirePrescriptionPatient(ctx.db, scope, patientId);
  // seq breaks ties: of two prescriptions with the same date, the one stored later comes first.
  auto s = ctx.db.query("SELECT " + kPrescriptionColumns +
                            " FROM medical_prescriptions WHERE business_id = ? AND patient_id = ? "
                            "ORDER BY prescribed_date DESC, seq DESC",
                        scope.businessId, patientId);
  json out = json::array();
  while (s.step()) out.push_back(prescriptionOf(s));
  return http::ok(out);
}

// The body is checked before the transaction opens, the patient inside it, together with the
// insert. The doctor written comes from the scope.
Reply createPrescription(Ctx& ctx, const PrescriptionScope& scope) {
  const std::string& patientId = ctx.param("id");
  const PrescriptionFields f = prescriptionFieldsOf(ctx.object());
  store::Transaction tx(ctx.db);
  requirePrescriptionPatient(ctx.db, scope, patientId);
  const std::string id = insertPrescription(ctx.db, scope.businessId, patientId, f, scope.doctor, ctx.now());
  json saved = requirePrescription(ctx.db, scope.businessId, id);
  tx.commit();
  return http::created(saved, "Prescription added");
}

Reply updatePrescription(Ctx& ctx, const PrescriptionScope& scope) {
  const std::string& id = ctx.param("rxId");
  const PrescriptionFields f = prescriptionFieldsOf(ctx.object());
  store::Transaction tx(ctx.db);
  // Only its refusals matter here; the returned record is dropped.
  requireChangeable(ctx.db, scope, id);
  // Patient and doctor columns are absent from the SET list, which is what keeps them through an
  // update, even when the clinic edits a doctor's prescription.
  ctx.db
      .query("UPDATE medical_prescriptions SET diagnosis = ?, medications = ?, notes = ?, prescribed_date = ?, "
             "next_visit_date = ?, updated_at = ? WHERE business_id = ? AND id = ?",
             f.diagnosis, f.medications.dump(), f.notes, f.prescribedDate, f.nextVisitDate, isoTime(ctx.now()),
             scope.businessId, id)
      .run();
  json saved = requirePrescription(ctx.db, scope.businessId, id);
  tx.commit();
  return http::ok(saved, "Prescription updated");
}

Reply deletePrescription(Ctx& ctx, const PrescriptionScope& scope) {
  const std::string& id = ctx.param("rxId");
  store::Transaction tx(ctx.db);
  // Has to run before the DELETE, whose condition tests the business and the id but not the
  // doctor.
  requireChangeable(ctx.db, scope, id);
  // Named by the patient it was written for.
  if (!keepRemovedLabels(ctx,
                         ctx.db.query("DELETE FROM medical_prescriptions WHERE business_id = ? AND id = ? RETURNING "
                                      "(SELECT p.name FROM medical_patients p "
                                      "WHERE p.id = medical_prescriptions.patient_id)",
                                      scope.businessId, id),
                         {"name"})) {
    fail(404, "Prescription not found");
  }
  tx.commit();
  return http::ok(json{{"id", id}}, "Prescription deleted");
}

// Checks neither the fields nor that the patient exists; createPrescription does both before
// calling it.
std::string insertPrescription(store::Connection& db, const std::string& businessId, const std::string& patientId,
                               const PrescriptionFields& f, const std::optional<PrescribingDoctor>& doctor,
                               int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  // Without a doctor the id is stored as NULL but the two texts as "", so only the id can tell
  // whether a doctor wrote the record.
  std::optional<std::string> doctorId;
  std::string doctorName, specialization;
  if (doctor) {
    doctorId = doctor->id;
    doctorName = doctor->name;
    specialization = doctor->specialization;
  }
  db.query("INSERT INTO medical_prescriptions(id, business_id, patient_id, diagnosis, medications, notes, "
           "prescribed_date, next_visit_date, doctor_id, doctor_name, doctor_specialization, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, businessId, patientId, f.diagnosis, f.medications.dump(), f.notes, f.prescribedDate, f.nextVisitDate,
           doctorId, doctorName, specialization, at, at)
      .run();
  return id;
}

void registerPrescriptions(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kAccessCode}};
  // Adapts a shared handler to a route: the returned function keeps the handler's pointer and
  // builds a new scope for each request. businessOf runs while that scope is built, so a caller
  // without a business gets the 403 before the handler starts. The empty doctor is what makes it
  // the clinic's scope.
  auto clinic = [](Reply (*handler)(Ctx&, const PrescriptionScope&)) {
    return [handler](Ctx& ctx) { return handler(ctx, PrescriptionScope{businessOf(ctx), std::nullopt}); };
  };
  // The names in braces are the ones the handlers ask for: "id" is the patient here, "rxId" the
  // prescription below.
  reg.route("GET", "/admin/medical/patients/{id}/prescriptions", guard, clinic(listPrescriptions));
  reg.route("POST", "/admin/medical/patients/{id}/prescriptions", guard, clinic(createPrescription));
  reg.route("PATCH", "/admin/medical/prescriptions/{rxId}", guard, clinic(updatePrescription));
  reg.route("DELETE", "/admin/medical/prescriptions/{rxId}", guard, clinic(deletePrescription));
}

}  // namespace medical

}  // namespace tolvaro
