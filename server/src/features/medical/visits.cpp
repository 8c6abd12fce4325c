// A patient's visits:
//   GET/POST /admin/medical/patients/{id}/visits, PATCH/DELETE /admin/medical/visits/{id}.
//
// The list is latest visit first. A save carries the whole form; a PATCH replaces it and keeps the
// patient. The doctor's name is copied onto the visit: it follows a rename and outlives the doctor, and
// a PATCH naming the same doctor keeps the copy even once the doctor is gone.
#include "core/clock.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "features/rows.hpp"

namespace tolvaro::medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The checked form of a visit, used by both create and update. It has no patient, because that
// comes from the path on create and stays as stored on update.
struct VisitFields {
  std::string visitDate;
  std::string doctorId;  // "" for none
  std::optional<double> weight, temperature;
  std::string bloodPressure, diagnosis, treatment, prescription, notes;
  std::optional<std::string> nextVisitDate;
};

// Reads the whole form and stops at the first field that is wrong. It uses no database, so whether
// the doctor exists is left to the callers, which check it inside their transaction.
VisitFields visitFieldsOf(const json& b) {
  VisitFields f;
  const auto date = fields::date(fields::text(b, "visitDate"), "visitDate");
  // fields::date answers with no value for a blank date, which is fine for the next visit but not
  // for the visit itself.
  if (!date) fail(422, "Visit date is required");
  f.visitDate = *date;
  f.doctorId = fields::text(b, "doctorId");
  f.weight = fields::measure(b, "weight", true);
  f.temperature = fields::measure(b, "temperature", true);
  f.bloodPressure = fields::text(b, "bloodPressure");
  f.diagnosis = fields::text(b, "diagnosis", http::kMaxLongText);
  f.treatment = fields::text(b, "treatment", http::kMaxLongText);
  f.prescription = fields::text(b, "prescription", http::kMaxLongText);
  f.notes = fields::text(b, "notes", http::kMaxLongText);
  f.nextVisitDate = fields::date(fields::text(b, "nextVisitDate"), "nextVisitDate");
  // Dates as YYYY-MM-DD compare correctly as text. A next visit on the same day is accepted; one
  // day earlier is refused.
  if (f.nextVisitDate && *f.nextVisitDate < f.visitDate) fail(422, "nextVisitDate must not be before visitDate");
  return f;
}

// visitOf reads these columns by position, so a new column belongs at the end or the indexes there
// must move.
const char* const kVisitSelect =
    "SELECT id, patient_id, visit_date, doctor_id, doctor_name, weight, blood_pressure, temperature, diagnosis, "
    "treatment, prescription, notes, next_visit_date, created_at, updated_at FROM medical_visits";

// Whether there is a doctor depends on doctor_id alone, and the name is the copy kept in the
// visit. There is no join to the doctors, so a visit can still be shown with its doctor after that
// doctor is gone.
json visitOf(const store::Stmt& s) {
  const bool withDoctor = !s.isNull(3);
  return {{"id", s.text(0)},
          {"patientId", s.text(1)},
          {"visitDate", s.text(2)},
          {"doctorId", withDoctor ? json(s.text(3)) : json(nullptr)},
          {"doctor", withDoctor ? json{{"id", s.text(3)}, {"name", s.text(4)}} : json(nullptr)},
          {"weight", numberOrNull(s, 5)},
          {"bloodPressure", s.text(6)},
          {"temperature", numberOrNull(s, 7)},
          {"diagnosis", s.text(8)},
          {"treatment", s.text(9)},
          {"prescription", s.text(10)},
          {"notes", s.text(11)},
          {"nextVisitDate", s.isNull(12) ? json(nullptr) : json(s.text(12))},
          {"createdAt", s.text(13)},
          {"updatedAt", s.text(14)}};
}

// Finds a visit within the business or answers 404. Updates use it twice, first for the state
// before the change and then for the saved result.
json requireVisit(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(std::string(kVisitSelect).append(" WHERE business_id = ? AND id = ?"), businessId, id), visitOf,
                  "Visit not found");
}

Reply listVisits(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& patientId = ctx.param("id");
  // Without this check an unknown patient would look like one who has no visits; with it the
  // answer is 404. The name it returns is not used.
  fields::patientName(ctx.db, businessId, patientId);
  // Visits on the same date are ordered by seq, the later entry first, so the order stays the same
  // from one call to the next.
  return http::ok(rowsOf(ctx.db.query(std::string(kVisitSelect)
                                          .append(" WHERE business_id = ? AND patient_id = ? ORDER BY visit_date DESC, seq DESC"),
                                      businessId, patientId),
                         visitOf));
}

// Takes the patient from the path and the rest from the body. The form is checked before the
// transaction opens; patient and doctor are looked up inside it, next to the insert that relies on
// them.
Reply createVisit(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& patientId = ctx.param("id");
  const VisitFields f = visitFieldsOf(ctx.object());
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  store::Transaction tx(ctx.db);
  fields::patientName(ctx.db, businessId, patientId);
  // Without a doctor the id stays empty and is stored as NULL, while the name is stored as "".
  // visitOf tells the two cases apart by that NULL.
  std::optional<std::string> doctorId;
  std::string doctorName;
  if (!f.doctorId.empty()) {
    doctorName = fields::doctorName(ctx.db, businessId, f.doctorId);
    doctorId = f.doctorId;
  }
  ctx.db
      .query("INSERT INTO medical_visits(id, business_id, patient_id, visit_date, doctor_id, doctor_name, weight, "
             "blood_pressure, temperature, diagnosis, treatment, prescription, notes, next_visit_date, created_at, "
             "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, businessId, patientId, f.visitDate, doctorId, doctorName, f.weight, f.bloodPressure, f.temperature,
             f.diagnosis, f.treatment, f.prescription, f.notes, f.nextVisitDate, at, at)
      .run();
  json saved = requireVisit(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Visit recorded");
}

// Replaces every form field, so a body without "notes" or "weight" clears them instead of keeping
// the old values. patient_id is not in the UPDATE, which is why a visit stays with its patient.
Reply updateVisit(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const VisitFields f = visitFieldsOf(ctx.object());
  store::Transaction tx(ctx.db);
  // Gives the 404 for an unknown visit and also holds the stored doctor's name, so it must be read
  // before the UPDATE overwrites it.
  const json before = requireVisit(ctx.db, businessId, id);
  std::optional<std::string> doctorId;
  std::string doctorName;
  if (!f.doctorId.empty()) {
    doctorId = f.doctorId;
    // An unchanged doctor keeps the stored name and is not looked up, so a visit can be edited
    // after its doctor was removed. A different doctor must exist now. If the visit had no doctor,
    // doctorId is null, which equals no text, so the name inside the null "doctor" is not reached.
    doctorName = before["doctorId"] == f.doctorId ? before["doctor"]["name"].get<std::string>()
                                                  : fields::doctorName(ctx.db, businessId, f.doctorId);
  }
  ctx.db
      .query("UPDATE medical_visits SET visit_date = ?, doctor_id = ?, doctor_name = ?, weight = ?, blood_pressure = ?, "
             "temperature = ?, diagnosis = ?, treatment = ?, prescription = ?, notes = ?, next_visit_date = ?, "
             "updated_at = ? WHERE business_id = ? AND id = ?",
             f.visitDate, doctorId, doctorName, f.weight, f.bloodPressure, f.temperature, f.diagnosis, f.treatment,
             f.prescription, f.notes, f.nextVisitDate, isoTime(ctx.now()), businessId, id)
      .run();
  json saved = requireVisit(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Visit updated");
}

Reply deleteVisit(Ctx& ctx) {
  // Named by the patient it belongs to.
  return deleteOwnRow(ctx, "medical_visits", businessOf(ctx), ctx.param("id"), "Visit not found", "Visit deleted",
                      {{"name", "(SELECT p.name FROM medical_patients p WHERE p.id = medical_visits.patient_id)"}});
}

}  // namespace

void registerVisits(Registry& reg) {
  // One guard covers all four routes. Note that {id} is a patient in the first two paths and a
  // visit in the last two.
  const http::Guard guard{http::Access::Business, {kTrackingCode}};
  reg.route("GET", "/admin/medical/patients/{id}/visits", guard, listVisits);
  reg.route("POST", "/admin/medical/patients/{id}/visits", guard, createVisit);
  reg.route("PATCH", "/admin/medical/visits/{id}", guard, updateVisit);
  reg.route("DELETE", "/admin/medical/visits/{id}", guard, deleteVisit);
}

}  // namespace tolvaro::medical
