// Demo data of the medical area, for the demo clinic only: its receptionist, patients (one with a PDF
// record and an X-ray image stored as uploads), a paid invoice, one paid by three instalments of which
// the first is paid, a draft with tax, and prescriptions written at the desk (no doctor).
#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/medical/medical.hpp"
#include "seed/demo_files.hpp"
#include "seed/seed.hpp"

namespace tolvaro::medical {

namespace {

const char* const kReceptionEmail = "reception@demo.tolvaro.test";
constexpr int64_t kDay = 24LL * 3600 * 1000;

// The receptionist signs in with the demo password: the owner's hash is copied, as the password is not kept.
void seedReceptionist(SeedContext& s) {
  const std::string id = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Riley Reception", kReceptionEmail,
                                          "", crypto::randomToken(16), "staff", {kAccessCode, "view_orders"}, true);
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], id)
      .run();
  s.userIds["receptionist"] = id;
  s.svc.log(std::string("demo account: receptionist ") + kReceptionEmail + " (the demo password)");
}

void append32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

uint32_t crc32(const std::string& data) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (unsigned char ch : data) c = table[(c ^ ch) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void chunk(std::string& png, const char* type, const std::string& data) {
  append32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  append32(png, crc32(body));
}

// A grey 96 × 96 picture of a bone-like bar on a dark ground, as a PNG with stored (uncompressed) blocks.
std::string xrayPng() {
  const int w = 96, h = 96;
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 2, dy = y - h / 2;
      int v = 20 + (x + y) / 8;
      if (std::abs(dx) < 10 + std::abs(dy) / 6) v = 200 - std::abs(dx) * 4;
      if (std::abs(dy) > 40 && std::abs(dx) < 18) v = 215;
      raw += static_cast<char>(std::clamp(v, 0, 255));
    }
  }
  std::string z = "\x78\x01";
  for (size_t at = 0; at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xff);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xff);
    z += static_cast<char>((~n >> 8) & 0xff);
    z += raw.substr(at, n);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  append32(z, (b << 16) | a);
  std::string ihdr;
  append32(ihdr, w);
  append32(ihdr, h);
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

std::string patient(SeedContext& s, int n, PatientFields p) {
  return insertPatient(s.db, s.businessId, p, s.now + n);
}

nlohmann::json medication(const char* name, const char* dosage, const char* frequency, const char* duration,
                          const char* instructions) {
  return {{"name", name}, {"dosage", dosage}, {"frequency", frequency}, {"duration", duration},
          {"instructions", instructions}};
}

// A prescription written daysAgo days before the seed, with a next visit nextInDays after it (none for 0).
void prescription(SeedContext& s, const std::string& patientId, int64_t daysAgo, int64_t nextInDays,
                  PrescriptionFields f) {
  const int64_t at = s.now - daysAgo * kDay;
  f.prescribedDate = isoDate(at);
  if (nextInDays > 0) f.nextVisitDate = isoDate(at + nextInDays * kDay);
  insertPrescription(s.db, s.businessId, patientId, f, std::nullopt, at);
}

}  // namespace

void seedDemo(SeedContext& s) {
  if (s.businessType != kClinicType) return;
  seedReceptionist(s);

  const std::string report = seed::storeDemoUpload(s, "blood-panel-report.pdf", "pdf", "application/pdf",
                                         seed::onePagePdf({"Demo Clinic - Laboratory report", "Patient: Amina Qureshi",
                                                    "Haemoglobin 13.4 g/dL (normal)", "Fasting glucose 5.1 mmol/L"}));
  const std::string xray = seed::storeDemoUpload(s, "chest-xray.png", "png", "image/png", xrayPng());

  const std::string amina = patient(s, 1, {"Amina Qureshi", "1988-04-12", "Female", "B+", "+12025550141",
                                           "amina.qureshi@example.com", "Mild asthma", {report}, {xray}});
  const std::string daniel = patient(s, 2, {"Daniel Okafor", "1975-09-30", "Male", "O-", "+12025550142",
                                            "daniel.okafor@example.com", "Type 2 diabetes", {}, {}});
  patient(s, 3, {"Lena Fischer", "2001-01-22", "Female", std::nullopt, "+12025550143", "", "", {}, {}});

  auto invoice = [&](int n, const std::string& pid, const std::string& name, std::vector<InvoiceLine> lines,
                     const std::string& status, double rate, const std::string& notes) {
    return insertInvoice(s.db, s.businessId, s.mainBranchId, {pid, name, std::move(lines), notes, status, rate},
                         s.now - (10 - n) * kDay);
  };
  invoice(1, daniel, "Daniel Okafor", {{"General consultation", 60}, {"HbA1c blood test", 35}}, "Paid", 0,
          "Paid in cash at the desk.");
  const std::string plan = invoice(2, amina, "Amina Qureshi",
                                   {{"Specialist consultation", 120}, {"Chest X-ray", 180}, {"Spirometry", 60}},
                                   "Draft", 0, "Paid in three monthly instalments.");
  savePlan(s.db, plan,
           {{1, 120, isoDate(s.now - 8 * kDay)}, {2, 120, isoDate(s.now + 22 * kDay)}, {3, 120, isoDate(s.now + 52 * kDay)}},
           s.now - 8 * kDay);
  std::string first;
  {
    auto q = s.db.query("SELECT id FROM medical_installments WHERE invoice_id = ? AND installment_number = 1", plan);
    if (q.step()) first = q.text(0);
  }
  payInstallment(s.db, plan, first, s.now - 8 * kDay);
  invoice(3, amina, "Amina Qureshi", {{"Follow-up visit", 50}, {"Inhaler refill", 24.5}}, "Draft", 7.5, "");

  prescription(s, amina, 2, 14,
               {"Asthma flare after a chest infection",
                {medication("Salbutamol inhaler", "100mcg, 2 puffs", "Every 4-6 hours as needed", "14 days",
                            "Use a spacer; rinse the mouth afterwards"),
                 medication("Prednisolone", "40mg", "Once daily", "5 days", "Take in the morning with food")},
                "Peak flow twice a day; come back sooner if the inhaler is needed more than every 4 hours.",
                "", std::nullopt});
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
