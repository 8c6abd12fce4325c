// The doctor portal: two doctors of one clinic and one of another each see and change only their own
// appointments, patients and prescriptions; the doors of "/doctor" and "/admin" by role; outcomes that free
// the slot; the clock under the doctor's guard; filters and bad input that change nothing; the demo doctor.
#include <map>

#include "seed/seed.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Staff calls go under this prefix and a doctor's own calls under the next, so the path of a
// request shows which of the two doors a check is about.
const std::string kAdmin = "/api/v1/admin/medical";
const std::string kDoctor = "/api/v1/doctor";
const std::string kClinicOwner = "medical@demo.tolvaro.test";
const std::string kReception = "reception@demo.tolvaro.test";
// The test clock is 2027-01-15T08:00Z, 02:00 of the 15th in the demo clinic's Chicago.
const std::string kToday = "2027-01-15";

// Binds one token to the server. The server is held by reference and must outlive the caller. The
// token is a copy taken at sign-in and is not renewed, which is how a later revocation shows up as
// a refused request.
struct Caller {
  TestServer& srv;
  std::string token;

  Resp get(const std::string& path) { return srv.get(path, token); }
  Resp post(const std::string& path, const json& body) { return srv.post(path, body, token); }
  Resp patch(const std::string& path, const json& body) { return srv.patch(path, body, token); }
  Resp del(const std::string& path) { return srv.del(path, token); }
  // A status other than 201 is recorded but does not end the test, because ASSERT can only return
  // from a void function. If "data" is an object without an id the result is an empty string, and
  // later paths are then built from that.
  std::string create(const std::string& path, const json& body) {
    Resp r = post(path, body);
    EXPECT_EQ(r.status, 201) << path << " " << r.raw;
    return r.body["data"].value("id", "");
  }
};

// The argument is spliced into the SQL as it stands, so a caller may add a WHERE clause after the
// table name, as the clock test does. Pass fixed test text only. The -1 for a missing row cannot
// be mistaken for a real count.
int64_t count(TestServer& srv, const std::string& table) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM " + table);
  return s.step() ? s.i64(0) : -1;
}

// Keeps the order of the answer, so comparing the result with a list checks the sorting as well as
// the members. A null value iterates as empty and gives an empty list.
std::vector<std::string> idsOf(const json& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r["id"]);
  return out;
}

// A second clinic through sign-up; returns its owner's token.
std::string registerClinic(TestServer& srv, const std::string& name, const std::string& email) {
  // Sign-up takes two calls, and the second needs the code that the test server holds for this
  // email. The session token comes with the second answer, so no separate login follows.
  Resp r = srv.post("/api/v1/user/register", {{"businessName", name},
                                               {"ownerName", name + " Owner"},
                                               {"email", email},
                                               {"phone", "+12025550199"},
                                               {"password", kPassword},
                                               {"businessType", "Medical Clinic"},
                                               {"country", "Pakistan"}});
  EXPECT_EQ(r.status, 201) << r.raw;
  Resp v = srv.post("/api/v1/user/verify-otp", {{"email", email}, {"otp", srv.lastCode(email)}, {"flow", "signup"}});
  EXPECT_EQ(v.status, 200) << v.raw;
  return v.body["data"].value("accessToken", "");
}

// A doctor of the owner's clinic with a portal sign-in; returns {doctor id, token}.
std::pair<std::string, std::string> signedInDoctor(Caller& owner, const std::string& name, const std::string& email) {
  // The record and the sign-in are separate things: the record must exist first, since its id is
  // in the path that grants portal access, and the login works only with the password set by that
  // grant. Bookings use the id, portal requests the token.
  const std::string id = owner.create(kAdmin + "/doctors", {{"name", name}, {"specialization", "Cardiologist"},
                                                            {"email", email}});
  Resp granted = owner.post(kAdmin + "/doctors/" + id + "/portal-access", {{"email", email}, {"password", "portal-pass-1"}});
  EXPECT_EQ(granted.status, 200) << granted.raw;
  return {id, owner.srv.login(email, "portal-pass-1")};
}

// The demo clinic with doctors Ines (patient Maya, two appointments, one prescription) and Omar (patient
// Noah, one appointment, one prescription), and Lakeside Clinic with doctor Vera, her patient and
// appointment and prescription.
struct Clinics {
  // Members are initialised from top to bottom in the order they are declared, and later ones use
  // earlier ones: tokens, then doctors, patients, bookings and prescriptions. Moving a member
  // above something it uses would read an object that does not exist yet.
  TestServer& srv;
  Caller owner{srv, srv.login(kClinicOwner)};
  Caller desk{srv, srv.login(kReception)};
  std::pair<std::string, std::string> ines = signedInDoctor(owner, "Ines Faro", "ines@clinic.test");
  std::pair<std::string, std::string> omar = signedInDoctor(owner, "Omar Reyes", "omar@clinic.test");
  Caller asInes{srv, ines.second}, asOmar{srv, omar.second};
  std::string maya = desk.create(kAdmin + "/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550111"}});
  std::string noah = desk.create(kAdmin + "/patients", {{"name", "Noah Berg"}, {"phone", "+12025550112"}});
  // Ines and Omar both get a booking at 09:00 on the same day and both succeed, so a slot belongs
  // to one doctor and not to the clinic as a whole.
  std::string inesNine = book(desk, maya, ines.first, kToday, "09:00");
  // Five days before the test clock's day, which gives the date filters a row on the early side of
  // today.
  std::string inesEarlier = book(desk, maya, ines.first, "2027-01-10", "14:00");
  std::string omarNine = book(desk, noah, omar.first, kToday, "09:00");
  // Has to come after the bookings. An appointment is what makes someone a doctor's patient here,
  // and prescribing for anyone else answers 404.
  std::string inesRx = prescribe(asInes, maya);
  std::string omarRx = prescribe(asOmar, noah);

  // The second clinic repeats the same shape with its own owner, who also does the desk's work of
  // adding the patient and booking.
  Caller lakeOwner{srv, registerClinic(srv, "Lakeside Clinic", "owner@lakeside.test")};
  std::pair<std::string, std::string> vera = signedInDoctor(lakeOwner, "Vera Lind", "vera@lakeside.test");
  Caller asVera{srv, vera.second};
  std::string lakePatient = lakeOwner.create(kAdmin + "/patients", {{"name", "Lake Patient"}, {"phone", "+12025550113"}});
  std::string veraAppointment = book(lakeOwner, lakePatient, vera.first, kToday, "09:00");
  std::string veraRx = prescribe(asVera, lakePatient);

  explicit Clinics(TestServer& s) : srv(s) {}

  // Goes through the clinic's door, so the caller has to be clinic staff and not a doctor with a
  // portal token.
  static std::string book(Caller& by, const std::string& patient, const std::string& doctor, const std::string& date,
                          const std::string& time) {
    return by.create(kAdmin + "/appointments",
                     {{"patientId", patient}, {"doctorId", doctor}, {"appointmentDate", date}, {"appointmentTime", time},
                      {"reason", "Checkup"}});
  }
  // The body names no doctor: the server takes the prescriber from the token of the caller.
  static std::string prescribe(Caller& doctor, const std::string& patient) {
    return doctor.create(kDoctor + "/patients/" + patient + "/prescriptions",
                         {{"diagnosis", "Hypertension"}, {"prescribedDate", kToday}});
  }
};

// A valid body, so that a refusal of it comes from ownership and not from validation. Its
// diagnosis differs from the fixture's "Hypertension", which makes an edit that slipped through
// visible.
const json kRxBody = {{"diagnosis", "Changed"}, {"prescribedDate", kToday}};

}  // namespace

TEST(DoctorPortal, EachDoctorSeesAndChangesOnlyTheirOwn) {
  TestServer srv;
  Clinics c(srv);

  struct Own {
    Caller& doctor;
    std::vector<std::string> appointments, patients;
  };
  // The lists are in the order of the answer. Ines's appointment on the 15th therefore stands
  // before the one on the 10th.
  const Own own[] = {{c.asInes, {c.inesNine, c.inesEarlier}, {c.maya}},
                     {c.asOmar, {c.omarNine}, {c.noah}},
                     {c.asVera, {c.veraAppointment}, {c.lakePatient}}};
  for (const auto& o : own) {
    EXPECT_EQ(idsOf(o.doctor.get(kDoctor + "/appointments").body["data"]), o.appointments);
    EXPECT_EQ(idsOf(o.doctor.get(kDoctor + "/patients").body["data"]), o.patients);
  }

  // What Ines may not touch, from her own clinic (Omar's) and from another (Vera's).
  struct Theirs {
    // The status is the one Ines should get for the prescription: 403 for a colleague's in her own
    // clinic, 404 for one from another clinic, whose existence is not revealed.
    std::string appointment, patient, rx;
    int rxStatus;
  };
  const Theirs theirs[] = {{c.omarNine, c.noah, c.omarRx, 403}, {c.veraAppointment, c.lakePatient, c.veraRx, 404}};
  // Taken before the refused calls and compared after them, to catch a row added or removed. An
  // edit leaves the counts alone, so the stored diagnosis is read back separately.
  const int64_t appointments = count(srv, "medical_appointments"), rxs = count(srv, "medical_prescriptions");
  // Three pairings are run: Ines against Omar's things, Ines against Vera's, and Vera against
  // Omar's.
  for (Caller* doctor : {&c.asInes, &c.asVera}) {
    for (const auto& t : theirs) {
      const bool vera = doctor == &c.asVera;
      if (vera && t.patient == c.lakePatient) continue;  // her own
      // Seen by Vera, Omar's prescription lies in another clinic, so the 403 of that row becomes a
      // 404.
      const int rxStatus = vera ? 404 : t.rxStatus;
      // Appointments and patients of a colleague answer 404 even inside one clinic; the 403 is
      // kept for prescriptions.
      EXPECT_EQ(doctor->patch(kDoctor + "/appointments/" + t.appointment + "/status", {{"status", "Completed"}}).status, 404);
      EXPECT_EQ(doctor->get(kDoctor + "/patients/" + t.patient + "/prescriptions").status, 404);
      EXPECT_EQ(doctor->post(kDoctor + "/patients/" + t.patient + "/prescriptions", kRxBody).status, 404);
      Resp patched = doctor->patch(kDoctor + "/prescriptions/" + t.rx, kRxBody);
      EXPECT_EQ(patched.status, rxStatus) << patched.raw;
      if (rxStatus == 403) {
        EXPECT_EQ(patched.body["message"], "Only the prescribing doctor can change this prescription");
      }
      EXPECT_EQ(doctor->del(kDoctor + "/prescriptions/" + t.rx).status, rxStatus);
    }
  }
  // Bodies are checked as the clinic's are.
  for (const json& bad : {json{{"prescribedDate", kToday}}, json{{"diagnosis", "Gout"}, {"prescribedDate", "15/01/2027"}}})
    EXPECT_EQ(c.asInes.post(kDoctor + "/patients/" + c.maya + "/prescriptions", bad).status, 422) << bad;
  // The prescription is her own, so the empty diagnosis is the reason for the refusal.
  EXPECT_EQ(c.asInes.patch(kDoctor + "/prescriptions/" + c.inesRx, {{"diagnosis", ""}, {"prescribedDate", kToday}}).status, 422);
  // Vera meets Ines's ids from the other clinic.
  EXPECT_EQ(c.asVera.patch(kDoctor + "/appointments/" + c.inesNine + "/status", {{"status", "Completed"}}).status, 404);
  EXPECT_EQ(c.asVera.get(kDoctor + "/patients/" + c.maya + "/prescriptions").status, 404);
  EXPECT_EQ(count(srv, "medical_appointments"), appointments);
  EXPECT_EQ(count(srv, "medical_prescriptions"), rxs);
  // Read through the desk, since Omar's patient must still have the diagnosis he wrote and not the
  // "Changed" that was sent.
  EXPECT_EQ(c.desk.get(kAdmin + "/patients/" + c.noah + "/prescriptions").body["data"][0]["diagnosis"], "Hypertension");

  // A patient Omar meets too: Ines lists every prescription, each naming its doctor, and changes her own.
  Clinics::book(c.desk, c.maya, c.omar.first, "2027-01-20", "10:00");
  // Possible only because of the booking just above, which makes Maya Omar's patient too.
  const std::string omarForMaya = Clinics::prescribe(c.asOmar, c.maya);
  json list = c.asInes.get(kDoctor + "/patients/" + c.maya + "/prescriptions").body["data"];
  ASSERT_EQ(list.size(), 2u);
  // Keyed by id, so the comparison does not depend on the order in which the prescriptions are
  // listed.
  std::map<std::string, std::string> names;
  for (const auto& rx : list) names[rx["id"]] = rx["doctor"]["name"];
  EXPECT_EQ(names, (std::map<std::string, std::string>{{c.inesRx, "Ines Faro"}, {omarForMaya, "Omar Reyes"}}));
  // Sharing the patient lets Ines read Omar's prescription but not change it.
  EXPECT_EQ(c.asInes.patch(kDoctor + "/prescriptions/" + omarForMaya, kRxBody).status, 403);
  EXPECT_EQ(c.asInes.patch(kDoctor + "/prescriptions/" + c.inesRx, kRxBody).status, 200);
  // One the clinic wrote is no doctor's own.
  const std::string clinicRx =
      c.desk.create(kAdmin + "/patients/" + c.maya + "/prescriptions", {{"diagnosis", "Desk"}, {"prescribedDate", kToday}});
  EXPECT_EQ(c.asInes.del(kDoctor + "/prescriptions/" + clinicRx).status, 403);

  // What she writes names her as she is then; a rename reaches the copies.
  json written = c.asInes.post(kDoctor + "/patients/" + c.maya + "/prescriptions",
                               {{"diagnosis", "Angina"}, {"prescribedDate", kToday}, {"doctor", {{"id", "forged"}}}})
                     .body["data"];
  // The forged doctor id in the request is ignored. Comparing the whole object also shows that no
  // other field came along.
  EXPECT_EQ(written["doctor"], json({{"id", c.ines.first}, {"name", "Ines Faro"}, {"specialization", "Cardiologist"}}));
  ASSERT_EQ(c.owner.patch(kAdmin + "/doctors/" + c.ines.first, {{"name", "Ines Faro-Lund"}}).status, 200);
  const json renamed = c.desk.get(kAdmin + "/patients/" + c.maya + "/prescriptions").body["data"];
  // Rows are picked by id before the name is read. Both of Ines's prescriptions, the fixture's and
  // the new one, must carry the new name, while Omar's must keep his.
  for (const auto& rx : renamed) {
    if (rx["id"] == written["id"] || rx["id"] == c.inesRx) {
      EXPECT_EQ(rx["doctor"]["name"], "Ines Faro-Lund");
    }
    if (rx["id"] == omarForMaya) {
      EXPECT_EQ(rx["doctor"]["name"], "Omar Reyes");
    }
  }
  EXPECT_EQ(c.asInes.get(kDoctor + "/me").body["data"],
            json({{"id", c.ines.first}, {"name", "Ines Faro-Lund"}, {"specialization", "Cardiologist"}}));
  // Deleting still works after the rename, so ownership does not hang on the name.
  EXPECT_EQ(c.asInes.del(kDoctor + "/prescriptions/" + written["id"].get<std::string>()).status, 200);
}

TEST(DoctorPortal, OnlyADoctorEntersTheDoctorsDoorAndTheClinicsStaysShut) {
  TestServer srv;
  Clinics c(srv);
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  {
    // The portal-access route starts from a doctor record, so a sign-in with the doctor role but
    // no record has to be created directly. It gets the receptionist's business and branch. The
    // braces give the connection back before the requests that follow.
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT business_id, branch_id FROM users WHERE email = ?", kReception);
    ASSERT_TRUE(s.step());
    seed::createUser(*db, srv.app->services(), s.text(0), s.text(1), "Dr. Nobody", "nobody@clinic.test", "", kPassword,
                     "doctor", {}, true);
  }
  const std::string unlinked = srv.login("nobody@clinic.test");

  struct Case {
    std::string who, token, path;
    int status;
  };
  const Case cases[] = {
      {"owner", c.owner.token, kDoctor + "/me", 403},
      {"receptionist", c.desk.token, kDoctor + "/me", 403},
      {"receptionist", c.desk.token, kDoctor + "/appointments", 403},
      {"retail cashier", cashier, kDoctor + "/patients", 403},
      {"doctor without a record", unlinked, kDoctor + "/me", 403},
      {"platform", srv.login("operator@demo.tolvaro.test"), kDoctor + "/me", 403},
      {"doctor", c.ines.second, kDoctor + "/me", 200},
      // The doctor's empty code list opens nothing that asks for a code.
      {"doctor", c.ines.second, kAdmin + "/patients", 403},
      {"doctor", c.ines.second, kAdmin + "/appointments", 403},
      {"doctor", c.ines.second, kAdmin + "/doctors", 403},
      {"doctor", c.ines.second, "/api/v1/admin/staff", 403},
      {"doctor", c.ines.second, "/api/v1/admin/attendance/staff?date=" + kToday, 403},
      // What every member of the business reads, the doctor too (the prints need them).
      {"doctor", c.ines.second, "/api/v1/admin/settings", 200},
      {"doctor", c.ines.second, "/api/v1/admin/invoice-template", 200},
  };
  // These are all GET requests, so no case prepares or spoils the next one, and the rows can be
  // reordered freely.
  for (const auto& k : cases) {
    Resp r = srv.get(k.path, k.token);
    EXPECT_EQ(r.status, k.status) << k.who << " " << k.path << " " << r.raw;
  }
  // Without a token the answer is 401, whereas a known user with the wrong role gets 403.
  EXPECT_EQ(srv.get(kDoctor + "/me").status, 401);

  // An inactive doctor record closes the portal; revoked sign-in is signed out.
  ASSERT_EQ(c.owner.patch(kAdmin + "/doctors/" + c.omar.first, {{"isActive", false}}).status, 200);
  // Omar's sign-in still stands and only his record is closed, hence 403. Removing portal access
  // ends the sign-in itself, so the token Ines already holds answers 401.
  EXPECT_EQ(c.asOmar.get(kDoctor + "/me").status, 403);
  ASSERT_EQ(c.owner.del(kAdmin + "/doctors/" + c.ines.first + "/portal-access").status, 200);
  EXPECT_EQ(c.asInes.get(kDoctor + "/me").status, 401);
  EXPECT_EQ(c.asInes.post(kDoctor + "/attendance/clock-in", {{"clientDate", kToday}}).status, 401);
}

TEST(DoctorPortal, AppointmentsAreFilteredOrderedAndTheirOutcomesFreeTheSlot) {
  TestServer srv;
  Clinics c(srv);
  // Booked as 11:00, then 08:00, with the fixture's 09:00 before both, so a list in order of
  // creation would fail the checks below.
  const std::string eleven = Clinics::book(c.desk, c.maya, c.ines.first, kToday, "11:00");
  const std::string eight = Clinics::book(c.desk, c.noah, c.ines.first, kToday, "08:00");
  const std::string later = Clinics::book(c.desk, c.maya, c.ines.first, "2027-01-22", "10:00");
  // Changed after the bookings were made. The appointment row further down must show this number
  // and not the one from booking time.
  ASSERT_EQ(c.desk.patch(kAdmin + "/patients/" + c.maya, {{"phone", "+12025550999"}}).status, 200);

  auto ids = [&](const std::string& query) {
    Resp r = c.asInes.get(kDoctor + "/appointments" + query);
    EXPECT_EQ(r.status, 200) << query << " " << r.raw;
    return idsOf(r.body["data"]);
  };
  // Days run from newest to oldest, but times within a day run from earliest to latest: the 22nd,
  // then 08:00, 09:00 and 11:00 on the 15th, then the 10th.
  EXPECT_EQ(ids(""), (std::vector<std::string>{later, eight, c.inesNine, eleven, c.inesEarlier}));
  EXPECT_EQ(ids("?date=" + kToday), (std::vector<std::string>{eight, c.inesNine, eleven}));
  EXPECT_EQ(ids("?from=" + kToday), (std::vector<std::string>{later, eight, c.inesNine, eleven}));
  // Both bounds include their own day: the 15th is kept with "from" set to it above and with "to"
  // set to it here.
  EXPECT_EQ(ids("?to=" + kToday), (std::vector<std::string>{eight, c.inesNine, eleven, c.inesEarlier}));
  EXPECT_EQ(ids("?from=2027-01-11&to=2027-01-21"), (std::vector<std::string>{eight, c.inesNine, eleven}));
  EXPECT_EQ(ids("?status=Cancelled"), std::vector<std::string>{});

  // Index 1 is the 09:00 appointment, since the 08:00 one comes first.
  json row = c.asInes.get(kDoctor + "/appointments?date=" + kToday).body["data"][1];
  EXPECT_EQ(row["patient"], json({{"id", c.maya}, {"name", "Maya Ortiz"}, {"phone", "+12025550999"}}));
  EXPECT_EQ(row["reason"], "Checkup");
  EXPECT_EQ(row["appointmentTime"], "09:00");

  // A bad filter is refused and not ignored. February 30 has the right shape but is no date, and
  // the reversed range consists of two valid dates.
  for (const std::string& bad :
       {std::string("?date=2027-1-15"), std::string("?date=2027-02-30"), std::string("?from=2027-01-20&to=2027-01-10"),
        std::string("?from=soon"), std::string("?status=Finished")}) {
    EXPECT_EQ(c.asInes.get(kDoctor + "/appointments" + bad).status, 422) << bad;
  }

  // Outcomes: only the three, never the current one again.
  const std::string status = kDoctor + "/appointments/" + c.inesNine + "/status";
  // Sent while the appointment is still Scheduled. Names are matched by case, so "completed" is
  // refused.
  for (const json& bad : {json{{"status", "Scheduled"}}, json{{"status", "completed"}}, json::object()})
    EXPECT_EQ(c.asInes.patch(status, bad).status, 422) << bad;
  Resp done = c.asInes.patch(status, {{"status", "Completed"}});
  ASSERT_EQ(done.status, 200) << done.raw;
  EXPECT_EQ(done.body["data"]["status"], "Completed");
  Resp again = c.asInes.patch(status, {{"status", "Completed"}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["message"], "The appointment is already Completed");
  EXPECT_EQ(ids("?status=Completed"), std::vector<std::string>{c.inesNine});

  // Cancelled and No-Show free the slot for the desk; taking it back needs it still free.
  const json booking = {{"patientId", c.noah}, {"doctorId", c.ines.first}, {"appointmentDate", kToday},
                        {"appointmentTime", "11:00"}};
  // The same body is sent twice: refused while the 11:00 appointment holds the slot, accepted once
  // its outcome has freed it.
  EXPECT_EQ(c.desk.post(kAdmin + "/appointments", booking).status, 409);
  ASSERT_EQ(c.asInes.patch(kDoctor + "/appointments/" + eleven + "/status", {{"status", "No-Show"}}).status, 200);
  // One outcome may replace another, and the slot stays free in both.
  ASSERT_EQ(c.asInes.patch(kDoctor + "/appointments/" + eleven + "/status", {{"status", "Cancelled"}}).status, 200);
  EXPECT_EQ(c.desk.post(kAdmin + "/appointments", booking).status, 201);
  // Completed would claim the slot again, which Noah's new booking now holds. The refusal must
  // leave the old status, as the last check confirms.
  Resp back = c.asInes.patch(kDoctor + "/appointments/" + eleven + "/status", {{"status", "Completed"}});
  EXPECT_EQ(back.status, 409) << back.raw;
  EXPECT_EQ(c.asInes.get(kDoctor + "/appointments?status=Cancelled").body["data"][0]["id"], eleven);
}

TEST(DoctorPortal, TheDoctorsClockIsTheClocksOwnAndTheClinicSeesTheDays) {
  TestServer srv;
  Clinics c(srv);
  const std::string clock = kDoctor + "/attendance";
  EXPECT_EQ(c.asInes.get(clock).body["data"], json::array());

  struct Bad {
    json body;
    int status;
  };
  // A missing or malformed date is 400. A well-formed date three days from the 15th, in either
  // direction, is 422.
  for (const Bad& b : {Bad{{{"clientDate", "15/01/2027"}}, 400}, Bad{json::object(), 400},
                       Bad{{{"clientDate", "2027-01-18"}}, 422}, Bad{{{"clientDate", "2027-01-12"}}, 422}}) {
    EXPECT_EQ(c.asInes.post(clock + "/clock-in", b.body).status, b.status) << b.body;
  }
  Resp out = c.asInes.post(clock + "/clock-out", {{"clientDate", kToday}});
  EXPECT_EQ(out.status, 409);
  EXPECT_EQ(out.body["message"], "You are not clocked in");
  // Limited to today because seeded attendance exists for earlier days. Neither the bad dates nor
  // the early clock-out may leave a record.
  EXPECT_EQ(count(srv, "attendance_records WHERE date = '" + kToday + "'"), 0);

  ASSERT_EQ(c.asInes.post(clock + "/clock-in", {{"clientDate", kToday}}).status, 201);
  Resp twice = c.asInes.post(clock + "/clock-in", {{"clientDate", kToday}});
  EXPECT_EQ(twice.status, 409);
  EXPECT_EQ(twice.body["message"], "Already clocked in today");
  // Eight hours take the clock from 08:00Z to 16:00Z, which is 02:00 to 10:00 in Chicago, so the
  // client's date is still the 15th.
  srv.clock.advance(8 * 3600 * 1000);
  ASSERT_EQ(c.asInes.post(clock + "/clock-out", {{"clientDate", kToday}}).status, 200);
  EXPECT_EQ(c.asInes.post(clock + "/clock-out", {{"clientDate", kToday}}).body["message"], "Already clocked out today");

  json days = c.asInes.get(clock).body["data"];
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0]["date"], kToday);
  EXPECT_EQ(days[0]["clockIn"], "2027-01-15T08:00:00.000Z");
  EXPECT_EQ(days[0]["clockOut"], "2027-01-15T16:00:00.000Z");
  EXPECT_EQ(c.asOmar.get(clock).body["data"], json::array());

  // The clinic's day lists her as anyone.
  bool seen = false;
  const json day = c.owner.get("/api/v1/admin/attendance/staff?date=" + kToday).body["data"];
  // Matches her user id, not the doctor record's id, and the same clock-out instant that her own
  // list showed.
  for (const auto& r : day)
    seen = seen || (r["userId"] == srv.userId("ines@clinic.test") && r["clockOut"] == days[0]["clockOut"]);
  EXPECT_TRUE(seen);
}

TEST(DoctorPortal, TheDemoDoctorHasHerDayPatientsPrescriptionsAndClockDays) {
  TestServer srv;
  // Works on the seeded demo data alone, without the fixture used by the other tests.
  Caller priya{srv, srv.login("doctor@demo.tolvaro.test")};
  EXPECT_EQ(priya.get(kDoctor + "/me").body["data"]["name"], "Priya Raman");
  EXPECT_EQ(priya.get(kDoctor + "/me").body["data"]["specialization"], "General Physician");

  json today = priya.get(kDoctor + "/appointments?date=" + kToday).body["data"];
  ASSERT_EQ(today.size(), 3u);
  EXPECT_EQ(today[0]["appointmentTime"], "09:00");
  EXPECT_EQ(today[0]["status"], "Completed");

  json patients = priya.get(kDoctor + "/patients").body["data"];
  std::vector<std::string> names;
  for (const auto& p : patients) names.push_back(p["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Amina Qureshi", "Daniel Okafor", "Lena Fischer"}));
  EXPECT_TRUE(patients[0]["allergies"].is_null());
  for (size_t i = 0; i < 2; ++i) {
    int hers = 0;
    const json rxs = priya.get(kDoctor + "/patients/" + patients[i]["id"].get<std::string>() + "/prescriptions").body["data"];
    // The object check comes first so that a prescription without a doctor is skipped and its name
    // is not looked up. Each match adds one.
    for (const auto& rx : rxs)
      hers += rx["doctor"].is_object() && rx["doctor"]["name"] == "Priya Raman";
    EXPECT_EQ(hers, 1) << names[i];
  }

  json days = priya.get(kDoctor + "/attendance").body["data"];
  ASSERT_GE(days.size(), 10u);
  EXPECT_EQ(days[0]["date"], "2027-01-14");
  // Dates in this form sort as text in calendar order, so a string comparison is enough. The list
  // runs from newest to oldest.
  EXPECT_LT(days.back()["date"].get<std::string>(), "2027-01-02");
  // The seeded days end on the 14th, which leaves today open for a first clock-in.
  EXPECT_EQ(priya.post(kDoctor + "/attendance/clock-in", {{"clientDate", kToday}}).status, 201);
}

}  // namespace tolvaro::test
