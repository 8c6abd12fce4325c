// Demo data of the clinic's record pages, for the demo clinic only: reminders (one per status, one without
// a patient), visits with vitals over months, and insurance policies (active, expired, inactive).
#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/medical/medical.hpp"
#include "features/reports/zone.hpp"
#include "seed/seed.hpp"

namespace tolvaro::medical {

namespace {

// Finds a row of this business by its name and gives back its id, or "" when there is no such row.
// The table name is joined into the SQL because a placeholder can stand for a value but not for an
// identifier, so callers must pass a fixed text, as the ones below do.
std::string idNamed(SeedContext& s, const char* table, const char* name) {
  auto q = s.db.query(std::string("SELECT id FROM ") + table + " WHERE business_id = ? AND name = ?", s.businessId, name);
  return q.step() ? q.text(0) : std::string();
}

// Turns "" into an SQL NULL, so that a row without a link stores no id instead of an empty one.
std::optional<std::string> orNull(const std::string& v) {
  return v.empty() ? std::nullopt : std::optional<std::string>(v);
}

}  // namespace

// Finds its patients and doctor by name, so it has to run after they have been inserted; seedDemo
// is what adds the patients. For another type of business it returns before it reads or writes
// anything.
void seedRecords(SeedContext& s) {
  if (s.businessType != kClinicType) return;
  // A day number in the business's own calendar. Adding a whole number to it moves by that many
  // days, which is how day() builds past and future dates.
  const int64_t today = hr::businessTime(s.db, s.businessId, s.now).today;
  auto day = [&](int64_t offset) { return reports::dayText(today + offset); };
  const std::string daniel = idNamed(s, "medical_patients", "Daniel Okafor");
  const std::string amina = idNamed(s, "medical_patients", "Amina Qureshi");
  const std::string lena = idNamed(s, "medical_patients", "Lena Fischer");
  const std::string priya = idNamed(s, "medical_doctors", "Priya Raman");
  int n = 0;
  // Each call gives a time one millisecond later than the last. The counter runs on through all
  // three loops (reminders get 1 to 4, visits 5 to 8, policies 9 to 11), so no two rows share a
  // creation time.
  auto stamp = [&] { return s.now + (++n); };

  struct Reminder {
    const char* title;
    const char* type;
    std::string when, message;
    std::string patientId;
    const char* status;
  };
  // Dates are relative to the day of seeding, so the demo keeps both past and upcoming entries
  // whenever it is run. The first reminder is due on day 6 for an appointment on day 7.
  const Reminder reminders[] = {
      {"Follow-up with Dr. Raman next week", "appointment", day(6) + "T10:00",
       "Remind Daniel of his follow-up at 14:00 on " + day(7) + ".", daniel, "pending"},
      {"Follow-up after chest infection", "follow-up", day(-3) + "T10:30", "Asked how the inhaler is working.", amina,
       "sent"},
      {"Cetirizine refill", "medication", day(-20) + "T16:00", "Patient said the course is finished.", lena,
       "dismissed"},
      {"Restock flu vaccines", "other", day(2) + "T08:00", "Order before the season starts.", "", "pending"},
  };
  for (const auto& r : reminders) {
    const int64_t at = stamp();
    s.db.query("INSERT INTO medical_reminders(id, business_id, title, type, reminder_date, message, patient_id, status, "
               "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               resources::newId(at), s.businessId, r.title, r.type, r.when, r.message, orNull(r.patientId), r.status,
               isoTime(at), isoTime(at))
        .run();
  }

  struct Visit {
    std::string patientId;
    int64_t daysAgo;
    bool withPriya;
    // Empty means not measured and is stored as NULL, whereas an unknown blood pressure is stored
    // as "".
    std::optional<double> weight;
    const char* bloodPressure;
    std::optional<double> temperature;
    const char* diagnosis;
    const char* treatment;
    const char* prescription;
    // Counted from the visit, not from today; 0 means no next visit.
    int64_t nextInDays;
  };
  const Visit visits[] = {
      {daniel, 180, false, 91.4, "148/94", std::nullopt, "Type 2 diabetes, raised blood pressure",
       "Diet and exercise plan", "Metformin 500mg twice daily", 90},
      {daniel, 90, true, 88.0, "138/88", 36.8, "Type 2 diabetes review", "Kept on Metformin; walking 30 min a day",
       "Metformin 500mg twice daily", 90},
      {daniel, 10, false, 85.2, "130/84", std::nullopt, "Type 2 diabetes, improving", "HbA1c repeated", "", 90},
      {amina, 2, false, std::nullopt, "", 38.1, "Chest infection", "Rest and fluids", "", 0},
  };
  for (const auto& v : visits) {
    const int64_t at = stamp();
    const std::string date = day(-v.daysAgo);
    // Moves the interval from the visit to today's scale: a visit 180 days ago with the next in 90
    // gives day(-90), the date of the second visit below it in the table. The visit of 10 days ago
    // gives day(80), still ahead.
    const std::optional<std::string> next = v.nextInDays ? std::optional(day(v.nextInDays - v.daysAgo)) : std::nullopt;
    s.db.query("INSERT INTO medical_visits(id, business_id, patient_id, visit_date, doctor_id, doctor_name, weight, "
               "blood_pressure, temperature, diagnosis, treatment, prescription, notes, next_visit_date, created_at, "
               "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               resources::newId(at), s.businessId, v.patientId, date,
               v.withPriya ? orNull(priya) : std::nullopt, v.withPriya ? "Priya Raman" : "", v.weight,
               v.bloodPressure, v.temperature, v.diagnosis, v.treatment, v.prescription, "", next, isoTime(at),
               isoTime(at))
        .run();
  }

  struct Policy {
    std::string patientId;
    // group and coverage may be nullptr for unknown; the other texts are set in every row below.
    const char *provider, *number, *group, *holder, *relationship, *coverage;
    std::string effective, expiration;
    std::optional<double> copay, deductible;
    bool active;
  };
  // Expiry and the active flag are separate facts. The second policy ran out 35 days ago but is
  // still flagged active, which gives the pages an expired policy that nobody switched off.
  const Policy policies[] = {
      {daniel, "Blue Harbor Health", "BHH-448120", "GRP-7731", "Daniel Okafor", "self", "family", day(-300), day(65),
       25.0, 500.0, true},
      {amina, "Northwind Mutual", "NWM-220931", nullptr, "Amina Qureshi", "self", "individual", day(-400), day(-35),
       15.0, 250.0, true},
      {lena, "Cedar Life Insurance", "CLI-009812", nullptr, "Marta Fischer", "parent", nullptr, day(-700), day(-300),
       std::nullopt, std::nullopt, false},
  };
  for (const auto& p : policies) {
    const int64_t at = stamp();
    // The null test has to come first, because building a std::string from a null pointer is
    // undefined behaviour.
    auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    s.db.query("INSERT INTO medical_insurance(id, business_id, patient_id, provider_name, policy_number, group_number, "
               "policy_holder_name, relationship, coverage_type, effective_date, expiration_date, copay_amount, "
               "deductible_amount, notes, is_active, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               resources::newId(at), s.businessId, p.patientId, p.provider, p.number, opt(p.group), p.holder,
               p.relationship, opt(p.coverage), p.effective, p.expiration, p.copay, p.deductible, nullptr,
               p.active, isoTime(at), isoTime(at))
        .run();
  }
}

}  // namespace tolvaro::medical
