// Demo data of the doctor portal, for the demo clinic only: prescriptions Priya Raman wrote for two of her
// patients, and her clock days of the two weeks up to yesterday (off days left out).
#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "resources/engine.hpp"

namespace tolvaro::medical {

namespace {

using nlohmann::json;

// The first column of the first match, "" when there is none. The SQL must take the business as
// its first parameter and the value as its second.
std::string idWhere(SeedContext& s, const char* sql, const std::string& value) {
  auto q = s.db.query(sql, s.businessId, value);
  return q.step() ? q.text(0) : std::string();
}

}  // namespace

void seedDoctorPortal(SeedContext& s) {
  // Another type of business, a missing doctor user or a missing doctor record each end the
  // seeding here, before anything is written.
  if (s.businessType != kClinicType) return;
  auto user = s.userIds.find("doctor");
  if (user == s.userIds.end()) return;
  PrescribingDoctor priya;
  {
    auto q = s.db.query("SELECT id, name, specialization FROM medical_doctors WHERE business_id = ? AND user_id = ?",
                        s.businessId, user->second);
    if (!q.step()) return;
    priya = {q.text(0), q.text(1), q.text(2)};
  }
  const hr::BusinessTime bt = hr::businessTime(s.db, s.businessId, s.now);
  const char* byName = "SELECT id FROM medical_patients WHERE business_id = ? AND name = ?";
  const std::string amina = idWhere(s, byName, "Amina Qureshi");
  const std::string daniel = idWhere(s, byName, "Daniel Okafor");

  // patient refers to the id strings above, which must outlive the table.
  struct Written {
    const std::string& patient;
    int64_t day;  // from today
    int64_t nextVisit;  // days after it; 0 for none
    PrescriptionFields f;
  };
  const Written written[] = {
      {daniel, 0, 30,
       {"Type 2 diabetes, HbA1c above target",
        {medication("Metformin", "1000mg", "Twice daily", "30 days", "Take with meals"),
         medication("Atorvastatin", "20mg", "Once daily at night", "30 days", "")},
        "Dose raised after today's HbA1c review; keep the food diary.", "", std::nullopt}},
      {amina, -20, 0,
       {"Upper respiratory tract infection",
        {medication("Amoxicillin", "500mg", "Three times daily", "7 days", "Finish the course")},
        "Rest and fluids.", "", std::nullopt}},
  };
  int n = 0;
  for (const auto& w : written) {
    // A patient not found by name has an empty id; the prescription is skipped and the other is
    // still written.
    if (w.patient.empty()) continue;
    PrescriptionFields f = w.f;
    f.prescribedDate = reports::dayText(bt.today + w.day);
    // Both offsets count in days: day 0 with nextVisit 30 falls thirty days from today, while
    // nextVisit 0 leaves the entry's own value.
    if (w.nextVisit > 0) f.nextVisitDate = reports::dayText(bt.today + w.day + w.nextVisit);
    // 9 * 60 + 30 = 570 minutes is half past nine. The growing n keeps the times of the
    // prescriptions apart.
    insertPrescription(s.db, s.businessId, w.patient, f, priya, bt.at(bt.today + w.day, 9 * 60 + 30) + ++n);
  }

  // On time most days, a few minutes late now and then, home around five.
  const hr::AttendancePolicy policy = hr::loadPolicy(s.db, s.businessId);
  const std::string at = isoTime(s.now);
  int worked = 0;
  // Fourteen days, from today - 14 to yesterday; today stays without a record.
  for (int64_t day = bt.today - 14; day < bt.today; ++day) {
    if (policy.isOffDay(day)) continue;
    // Arrival runs through 08:52, 08:57, 09:02 and 09:07, leaving through 17:00, 17:10 and 17:20.
    // With cycles of four and three, a pair repeats after twelve worked days.
    const int in = 8 * 60 + 52 + (worked % 4) * 5, out = 17 * 60 + (worked % 3) * 10;
    // Counted on worked days alone, so an off day does not shift the pattern; it also varies the
    // time given to newId.
    ++worked;
    // A record the user already has for that date is kept as it is.
    s.db.query("INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, clock_out, source, "
               "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'clock', ?, ?) ON CONFLICT(user_id, date) DO NOTHING",
               resources::newId(s.now + worked), s.businessId, user->second, reports::dayText(day),
               isoTime(bt.at(day, in)), isoTime(bt.at(day, out)), at, at)
        .run();
  }
}

}  // namespace tolvaro::medical
