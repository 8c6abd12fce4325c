// Demo data of the medical area, for the demo clinic only: its receptionist, patients (one with a PDF
// record and an X-ray image stored as uploads), a paid invoice, one paid by three instalments of which
// the first is paid, a draft with tax, and prescriptions written at the desk (no doctor).
#include <cstdlib>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "seed/demo_files.hpp"
#include "seed/seed.hpp"

namespace tolvaro::medical {

namespace {

const char* const kReceptionEmail = "reception@demo.tolvaro.test";
// One day in milliseconds, the unit of s.now. The LL suffix makes the product 64-bit from its
// first step.
constexpr int64_t kDay = 24LL * 3600 * 1000;

// The receptionist signs in with the demo password: the owner's hash is copied, as the password is not kept.
void seedReceptionist(SeedContext& s) {
  // The random password just fills the required argument; the UPDATE below replaces its hash. The
  // owner must already be listed under "admin" in userIds, because the hash is copied from that
  // user.
  const std::string id = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Riley Reception", kReceptionEmail,
                                          "", crypto::randomToken(16), "staff", {kAccessCode, "view_orders"}, true);
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], id)
      .run();
  s.userIds["receptionist"] = id;
  s.svc.log(std::string("demo account: receptionist ") + kReceptionEmail + " (the demo password)");
}

// A grey 96 × 96 picture of a bone-like bar on a dark ground.
std::string xrayPng() {
  const int w = 96, h = 96;
  return seed::greyPng(w, h, [](int x, int y) {
    // Offsets from the centre, (48, 48), so that the shape comes out symmetrical around it.
    const int dx = x - w / 2, dy = y - h / 2;
    // A faint diagonal gradient from 20 in the top left corner to 43 in the bottom right one,
    // where x + y is 190.
    int v = 20 + (x + y) / 8;
    // The shaft widens away from the middle: its limit is 10 at dy 0 and 16 at dy 40. It also
    // darkens towards its edges, from 200 at the centre line to 164 at dx 9.
    if (std::abs(dx) < 10 + std::abs(dy) / 6) v = 200 - std::abs(dx) * 4;
    if (std::abs(dy) > 40 && std::abs(dx) < 18) v = 215;
    return v;
  });
}

// n shifts the creation time by a few milliseconds, which gives the patients distinct times in the
// order they are added.
std::string patient(SeedContext& s, int n, PatientFields p) {
  return insertPatient(s.db, s.businessId, p, s.now + n);
}

// A prescription written daysAgo days before the seed, with a next visit nextInDays after it (none for 0).
void prescription(SeedContext& s, const std::string& patientId, int64_t daysAgo, int64_t nextInDays,
                  PrescriptionFields f) {
  const int64_t at = s.now - daysAgo * kDay;
  f.prescribedDate = isoDate(at);
  // The interval runs from the day of writing, not from today: written 10 days ago with 90 days to
  // go, the next visit is 80 days ahead.
  if (nextInDays > 0) f.nextVisitDate = isoDate(at + nextInDays * kDay);
  insertPrescription(s.db, s.businessId, patientId, f, std::nullopt, at);
}

}  // namespace

// Works from what others depend on to what depends on it: uploads come before the patients that
// list them, patients before their invoices and prescriptions, and the invoice before its payment
// plan.
void seedDemo(SeedContext& s) {
  if (s.businessType != kClinicType) return;
  seedReceptionist(s);

  // Both files are stored first because a patient record takes the values returned here. They are
  // medical documents, hence the private kind of upload.
  const std::string report = seed::storeDemoUpload(s, "blood-panel-report.pdf", "pdf", "application/pdf",
                                         seed::onePagePdf({"Demo Clinic - Laboratory report", "Patient: Amina Qureshi",
                                                    "Haemoglobin 13.4 g/dL (normal)", "Fasting glucose 5.1 mmol/L"}),
                                         seed::Upload::Private);
  const std::string xray =
      seed::storeDemoUpload(s, "chest-xray.png", "png", "image/png", xrayPng(), seed::Upload::Private);

  const std::string amina = patient(s, 1, {"Amina Qureshi", "1988-04-12", "Female", "B+", "+12025550141",
                                           "amina.qureshi@example.com", "Mild asthma", {report}, {xray}});
  const std::string daniel = patient(s, 2, {"Daniel Okafor", "1975-09-30", "Male", "O-", "+12025550142",
                                            "daniel.okafor@example.com", "Type 2 diabetes", {}, {}});
  patient(s, 3, {"Lena Fischer", "2001-01-22", "Female", std::nullopt, "+12025550143", "", "", {}, {}});

  // n places the invoice in time, at 10 - n days before the seed: invoice 1 is 9 days old, invoice
  // 2 is 8 and invoice 3 is 7.
  auto invoice = [&](int n, const std::string& pid, const std::string& name, std::vector<InvoiceLine> lines,
                     const std::string& status, double rate, const std::string& notes) {
    return insertInvoice(s.db, s.businessId, s.mainBranchId, {pid, name, std::move(lines), notes, status, rate},
                         s.now - (10 - n) * kDay);
  };
  invoice(1, daniel, "Daniel Okafor", {{"General consultation", 60}, {"HbA1c blood test", 35}}, "Paid", 0,
          "Paid in cash at the desk.");
  // The three lines come to 120 + 180 + 60 = 360, which the plan below splits into three parts of
  // 120. A change to a price here needs the same change there.
  const std::string plan = invoice(2, amina, "Amina Qureshi",
                                   {{"Specialist consultation", 120}, {"Chest X-ray", 180}, {"Spirometry", 60}},
                                   "Draft", 0, "Paid in three monthly instalments.");
  // The first part is due on the day of the invoice, 8 days ago, and the others follow 30 days
  // apart, at 22 and 52 days from now.
  savePlan(s.db, s.businessId, plan,
           {{1, 120, isoDate(s.now - 8 * kDay)}, {2, 120, isoDate(s.now + 22 * kDay)}, {3, 120, isoDate(s.now + 52 * kDay)}},
           s.now - 8 * kDay);
  // Paying needs the instalment's own id, so it is read back by invoice and number. The inner
  // block ends the query before payInstallment starts to write.
  std::string first;
  {
    auto q = s.db.query("SELECT id FROM medical_installments WHERE invoice_id = ? AND installment_number = 1", plan);
    if (q.step()) first = q.text(0);
  }
  payInstallment(s.db, s.businessId, plan, first, s.now - 8 * kDay);
  // The one invoice here with a tax rate: 7.5 on lines that add up to 74.5.
  invoice(3, amina, "Amina Qureshi", {{"Follow-up visit", 50}, {"Inhaler refill", 24.5}}, "Draft", 7.5, "");

  prescription(s, amina, 2, 14,
               {"Asthma flare after a chest infection",
                {medication("Salbutamol inhaler", "100mcg, 2 puffs", "Every 4-6 hours as needed", "14 days",
                            "Use a spacer; rinse the mouth afterwards"),
                 medication("Prednisolone", "40mg", "Once daily", "5 days", "Take in the morning with food")},
                "Peak flow twice a day; come back sooner if the inhaler is needed more than every 4 hours.",
                "", std::nullopt});
  // An interval of 0 leaves the next visit empty, so this older prescription has no date to come
  // back.
  prescription(s, amina, 120, 0,
               {"Seasonal allergic rhinitis",
                {medication("Cetirizine", "10mg", "Once daily", "30 days", "May cause drowsiness")},
                "",
                "", std::nullopt});
  prescription(s, daniel, 10, 90,
               {"Type 2 diabetes review",
                {medication("Metformin", "500mg", "Twice daily", "90 days", "Take with meals")},
                "HbA1c to be repeated before the next visit.",
                "", std::nullopt});
}

}  // namespace tolvaro::medical
