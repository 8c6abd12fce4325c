// Demo data of the clinic's desk, for the demo clinic only: its time zone, three doctors (one with a sign-in
// to the doctor portal under the demo password), three appointment types and appointments of today, the
// past days and next week.
#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/hr/attendance.hpp"
#include "features/medical/medical.hpp"
#include "features/reports/zone.hpp"
#include "seed/seed.hpp"

namespace tolvaro::medical {

namespace {

// Fills the demo clinic's appointment desk with rows that depend on each other, so the order of
// the steps matters. The time zone comes first, since it decides which day is today; then come the
// doctors, the portal account that is linked to one of them, the types, and last the appointments,
// which need the ids of doctors and patients. Rows are written with plain SQL and don't pass
// through the checks of the request handlers, so the tables below have to keep those rules
// themselves.
const char* const kDoctorEmail = "doctor@demo.tolvaro.test";

// Filled by position. days is the JSON text of a list, stored as it stands, and start and end may
// be nullptr for a doctor without working hours.
struct DoctorSeed {
  const char* name;
  const char* specialization;
  const char* phone;
  const char* email;
  const char* license;
  const char* days;
  const char* start;
  const char* end;
  bool active;
};

std::string insertDoctor(SeedContext& s, int n, const DoctorSeed& d) {
  // n moves the time given to newId, so each doctor's id is made from a different millisecond;
  // created_at keeps the plain time of the seed.
  const std::string id = resources::newId(s.now + n);
  const std::string at = isoTime(s.now);
  // Turns nullptr into an empty optional, so missing hours are stored as NULL and not as empty
  // text.
  auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
  s.db.query("INSERT INTO medical_doctors(id, business_id, name, specialization, phone, email, license_number, "
             "is_active, working_days, work_start_time, work_end_time, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, s.businessId, d.name, d.specialization, d.phone, d.email, d.license, d.active ? 1 : 0, d.days,
             opt(d.start), opt(d.end), at, at)
      .run();
  return id;
}

// Gives empty text when the clinic has no patient of that name. The patients must therefore be
// seeded before this runs, or their appointments are skipped.
std::string patientId(SeedContext& s, const char* name) {
  auto q = s.db.query("SELECT id FROM medical_patients WHERE business_id = ? AND name = ?", s.businessId, name);
  return q.step() ? q.text(0) : std::string();
}

}  // namespace

void seedBooking(SeedContext& s) {
  // Other kinds of business get none of this data.
  if (s.businessType != kClinicType) return;
  // Must be in place before businessTime is asked for today below, because the appointment dates
  // are counted from that day.
  s.insert("businessSettings", s.mainBranchId, {{"timezone", "America/Chicago"}});

  const std::string priya = insertDoctor(s, 1, {"Priya Raman", "General Physician", "+13125550181", kDoctorEmail,
                                                "LIC-20418", R"(["Mon","Tue","Wed","Thu","Fri"])", "09:00", "17:00", true});
  const std::string tomas = insertDoctor(s, 2, {"Tomas Lindqvist", "Dermatologist", "+13125550182",
                                                "tomas.lindqvist@demo.tolvaro.test", "LIC-31877",
                                                R"(["Tue","Thu"])", "10:00", "14:00", true});
  // Inactive, with no working days and no hours, so there is also a doctor for whom freeSlots
  // gives nothing. The id is not kept, as no appointment uses it.
  insertDoctor(s, 3, {"Hana Sato", "Paediatrician", "", "", "", "[]", nullptr, nullptr, false});

  // Priya Raman signs in to the doctor portal with the demo password (the owner's hash is copied).
  const std::string user = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Priya Raman", kDoctorEmail, "",
                                            crypto::randomToken(16), "doctor", {}, true);
  // Replaces the hash of the random password the account was created with. The admin must already
  // be in s.userIds, since the subquery takes the hash from that user.
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], user)
      .run();
  // Ties the account to the doctor's row; it can run only now, when both ids exist.
  s.db.query("UPDATE medical_doctors SET user_id = ? WHERE id = ?", user, priya).run();
  s.userIds["doctor"] = user;
  s.svc.log(std::string("demo account: doctor ") + kDoctorEmail + " (the demo password)");

  struct TypeSeed {
    const char* name;
    int duration;
    const char* color;
  };
  // The reasons of the appointments below must repeat these names, as the lists find a type by
  // comparing the two texts.
  const TypeSeed types[] = {{"Regular Consultation", 30, "#3b82f6"},
                            {"Follow-up", 15, "#10b981"},
                            {"Specialist Consultation", 45, "#8b5cf6"}};
  // Shared by the types and the appointments: the three types use 1 to 3 and the appointments
  // carry on from 4, so each of these ids is made from its own millisecond.
  int n = 0;
  for (const auto& t : types) {
    s.db.query("INSERT INTO medical_appointment_types(id, business_id, name, duration, color, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               resources::newId(s.now + ++n), s.businessId, t.name, t.duration, t.color, isoTime(s.now), isoTime(s.now))
        .run();
  }

  const std::string amina = patientId(s, "Amina Qureshi");
  const std::string daniel = patientId(s, "Daniel Okafor");
  const std::string lena = patientId(s, "Lena Fischer");
  // The day number in the clinic's zone, which can differ from the UTC day around midnight.
  const int64_t today = hr::businessTime(s.db, s.businessId, s.now).today;
  struct Booked {
    // A reference to one of the strings above, which must outlive the array; the same goes for the
    // doctor pointer, where nullptr means no doctor is assigned.
    const std::string& patient;
    const char* patientName;
    const std::string* doctor;
    const char* doctorName;
    int64_t day;  // from today
    const char* time;
    const char* reason;
    int duration;
    const char* status;
    const char* notes;
  };
  // No slot check runs on these rows, so the times must be kept apart by hand. The first doctor's
  // three for today take 540 to 570, 600 to 615 and 690 to 720 and don't overlap. Each duration
  // repeats that of the type named as the reason, because nothing looks it up here. The rows go in
  // whatever weekday today is, even one on which the doctor doesn't work.
  const Booked booked[] = {
      {daniel, "Daniel Okafor", &priya, "Priya Raman", 0, "09:00", "Regular Consultation", 30, "Completed", "HbA1c review"},
      {amina, "Amina Qureshi", &priya, "Priya Raman", 0, "10:00", "Follow-up", 15, "Scheduled", "Asthma follow-up"},
      {lena, "Lena Fischer", &priya, "Priya Raman", 0, "11:30", "Regular Consultation", 30, "Scheduled", ""},
      {amina, "Amina Qureshi", &tomas, "Tomas Lindqvist", 0, "12:00", "Specialist Consultation", 45, "Scheduled",
       "Skin rash on the forearm"},
      {daniel, "Daniel Okafor", nullptr, "", 0, "15:00", "Regular Consultation", 30, "Scheduled", "Walk-in, any doctor"},
      {lena, "Lena Fischer", &priya, "Priya Raman", -3, "09:30", "Regular Consultation", 30, "Completed", ""},
      {daniel, "Daniel Okafor", &tomas, "Tomas Lindqvist", -5, "10:00", "Specialist Consultation", 45, "Cancelled",
       "Cancelled by the patient"},
      {amina, "Amina Qureshi", &priya, "Priya Raman", -8, "14:00", "Follow-up", 15, "No-Show", ""},
      {daniel, "Daniel Okafor", &priya, "Priya Raman", 7, "14:00", "Follow-up", 15, "Scheduled", ""},
      {lena, "Lena Fischer", &tomas, "Tomas Lindqvist", 8, "11:00", "Specialist Consultation", 45, "Scheduled", ""},
  };
  for (const auto& b : booked) {
    // A patient who was not found is passed over, so an appointment can't be stored with an empty
    // patient id.
    if (b.patient.empty()) continue;
    // Each appointment is stamped one millisecond after the one before, so created_at follows the
    // order of the table.
    const std::string at = isoTime(s.now + ++n);
    // The offset becomes a date by adding it to today's day number: -3 is three days ago and 7 the
    // same weekday next week.
    s.db.query("INSERT INTO medical_appointments(id, business_id, patient_id, patient_name, doctor_id, doctor_name, "
               "appointment_date, appointment_time, duration, reason, notes, status, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               resources::newId(s.now + n), s.businessId, b.patient, b.patientName,
               b.doctor ? std::optional(*b.doctor) : std::nullopt, b.doctorName, reports::dayText(today + b.day), b.time,
               b.duration, b.reason, b.notes, b.status, at, at)
        .run();
  }
}

}  // namespace tolvaro::medical
