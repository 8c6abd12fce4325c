// The clinic's record pages and figures: reminders kept at the desk's wall time, visits with vitals,
// insurance policies, a patient's delete taking their records, the pickers open to each page's code,
// the dashboard counted in the clinic's zone, and refusals that store nothing.
#include <map>
#include <set>

#include "features/reports/zone.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// A Clinic pairs a server with one caller's token, so several of them over the same TestServer act
// as different users or businesses; it holds only a reference, and the server must outlive it.
// Tests register a business, create patients and doctors through the API and feed the returned ids
// into later paths and bodies. Results are read back through the API, and rowCount() looks at the
// tables themselves where a record must vanish or must not be stored. setClock() moves the
// server's time for the figures that depend on the day.
struct Clinic {
  TestServer& srv;
  std::string token;

  // Paths are relative to kMedicalApi. Requests to staff or business settings lie outside it and
  // go through srv with the token.
  Resp post(const std::string& path, const json& body) { return srv.post(kMedicalApi + path, body, token); }
  Resp get(const std::string& path) { return srv.get(kMedicalApi + path, token); }
  Resp patch(const std::string& path, const json& body) { return srv.patch(kMedicalApi + path, body, token); }
  Resp del(const std::string& path) { return srv.del(kMedicalApi + path, token); }
  // Expects 201 but does not stop the test on another status; the path and raw reply in the
  // message show which setup step failed.
  json create(const std::string& path, const json& body) {
    Resp r = post(path, body);
    EXPECT_EQ(r.status, 201) << path << " " << r.raw;
    return r.body["data"];
  }
  std::string id(const std::string& path, const json& body) { return create(path, body).value("id", ""); }
  json data(const std::string& path) {
    Resp r = get(path);
    EXPECT_EQ(r.status, 200) << path << " " << r.raw;
    return r.body["data"];
  }
};

// A placeholder cannot stand for a table name in SQL, so it is joined into the text and callers
// pass fixed names. The count spans every business, including the seeded demo clinic, so tests
// compare it with an earlier count instead of a fixed number.
int64_t rowCount(TestServer& srv, const std::string& table) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM " + table);
  return s.step() ? s.i64(0) : -1;
}

// The clock is moved by a difference, so the distance from its present time to the target is
// worked out first. Going from 04:30 to 06:00 advances it by 5,400,000 ms.
void setClock(TestServer& srv, const std::string& iso) {
  srv.clock.advance(reports::parseIsoMs(iso) - srv.clock.nowMs());
}

// An employee of the owner's business with the codes; their token.
std::string employee(TestServer& srv, const std::string& owner, const std::string& email, json codes) {
  Resp r = srv.post("/api/v1/admin/staff",
                    {{"fullName", email.substr(0, email.find('@'))}, {"email", email}, {"password", kPassword},
                     {"role", "staff"}, {"permissionCodes", codes}},
                    owner);
  EXPECT_EQ(r.status, 201) << r.raw;
  return srv.login(email);
}

// Anything that is not a string becomes "null", so the result keeps the length and order of the
// list and can be compared with the expected order.
std::vector<std::string> field(const json& list, const char* key) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item[key].is_string() ? item[key].get<std::string>() : "null");
  return out;
}

}  // namespace

TEST(MedicalRecords, TheDashboardCountsTheClinicsOwnDay) {
  TestServer srv;
  Clinic owner{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  // The zone is set before any figure is read. In UTC the clock below is already on the tenth, so
  // a dashboard counting UTC days would give different numbers.
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"timezone", "America/Chicago"}}, owner.token).status, 200);
  setClock(srv, "2026-03-10T04:30:00.000Z");  // 23:30 on 9 March in Chicago

  std::vector<std::string> patients;
  for (const char* name : {"Maya Ortiz", "Jon Berg", "Ada Vos"}) patients.push_back(owner.id("/patients", {{"name", name}, {"phone", "+12025550100"}}));
  const std::string ines = owner.id("/doctors", {{"name", "Ines Faro"}, {"email", "ines@lakeside.test"}});
  owner.id("/doctors", {{"name", "Omar Reyes"}});
  const std::string gone = owner.id("/doctors", {{"name", "Hana Sato"}});
  // Three doctors were created and one is switched off here, which is why the dashboard is
  // expected to report two.
  ASSERT_EQ(owner.patch("/doctors/" + gone, {{"isActive", false}}).status, 200);

  // An appointment is created without a status and starts as Scheduled, so only the other statuses
  // need a second request.
  auto book = [&](const std::string& date, const std::string& time, const std::string& status) {
    const std::string id =
        owner.id("/appointments", {{"patientId", patients[0]}, {"appointmentDate", date}, {"appointmentTime", time}});
    if (status != "Scheduled") {
      EXPECT_EQ(owner.patch("/appointments/" + id, {{"status", status}}).status, 200);
    }
  };
  // Of these five, three fall on 9 March, and today's figure counts them whatever their status.
  // Pending counts Scheduled ones from today on: the ninth and the tenth, but not the eighth,
  // which has passed. The times of the ninth are booked out of order so that the list's sorting by
  // time can be seen.
  book("2026-03-08", "09:00", "Scheduled");
  book("2026-03-09", "11:00", "Cancelled");
  book("2026-03-09", "09:00", "Scheduled");
  book("2026-03-10", "09:00", "Scheduled");
  book("2026-03-09", "10:00", "Completed");

  const std::string desk = employee(srv, owner.token, "desk@lakeside.test", {"access_medical"});
  ASSERT_EQ(owner.post("/doctors/" + ines + "/portal-access", {{"email", "ines@lakeside.test"}, {"password", "portal-pass-1"}})
                .status,
            200);
  employee(srv, owner.token, "left@lakeside.test", json::array());
  const std::string left = srv.userId("left@lakeside.test");
  ASSERT_EQ(srv.patch("/api/v1/admin/staff/" + left, {{"isActive", false}}, owner.token).status, 200);

  const json expected = {{"todayAppointments", 3}, {"pendingAppointments", 2}, {"totalDoctors", 2},
                         {"totalPatients", 3},     {"totalStaff", 2}};
  // The owner and an employee with only access_medical must get the same figures. The whole object
  // is compared, so an extra or missing figure fails too.
  for (const std::string& token : {owner.token, desk}) {
    Clinic caller{srv, token};
    EXPECT_EQ(caller.data("/dashboard"), expected);
  }
  EXPECT_EQ(field(owner.data("/appointments?date=2026-03-09"), "appointmentTime"),
            (std::vector<std::string>{"09:00", "10:00", "11:00"}));

  // Past midnight in Chicago the tenth is today.
  setClock(srv, "2026-03-10T06:00:00.000Z");
  const json next = owner.data("/dashboard");
  EXPECT_EQ(next["todayAppointments"], 1);
  // With the day over, the Scheduled appointment of the ninth is no longer pending, which leaves
  // the one on the tenth.
  EXPECT_EQ(next["pendingAppointments"], 1);

  // Created after the figures were compared, so this account cannot shift the staff count. Its
  // code opens the reminders page but not the dashboard.
  const std::string stranger = employee(srv, owner.token, "stock@lakeside.test", {"access_medical_reminders"});
  EXPECT_EQ(srv.get(kMedicalApi + "/dashboard", stranger).status, 403);
}

TEST(MedicalRecords, RemindersKeepTheDeskWallTimeAndTheirPatient) {
  TestServer srv;
  Clinic owner{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  const std::string maya = owner.id("/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550100"}});

  // The title is padded to show that it is trimmed, and type and status are left out to show their
  // defaults. The date has no zone and must come back character for character, not converted to
  // UTC.
  const json saved = owner.create("/reminders", {{"title", "  Call Maya "},
                                                 {"reminderDate", "2026-03-09T14:30"},
                                                 {"patientId", maya},
                                                 {"message", "Bring the results"}});
  EXPECT_EQ(saved["title"], "Call Maya");
  EXPECT_EQ(saved["reminderDate"], "2026-03-09T14:30");
  EXPECT_EQ(saved["type"], "appointment");
  EXPECT_EQ(saved["status"], "pending");
  EXPECT_EQ(saved["patient"], (json{{"id", maya}, {"name", "Maya Ortiz"}}));
  const std::string id = saved["id"];

  // An empty string and, in the next reminder, null both mean no patient, and the reply gives null
  // for the id and the patient alike.
  const json early = owner.create("/reminders", {{"title", "Order vaccines"}, {"type", "other"},
                                                 {"reminderDate", "2026-03-01T08:00"}, {"patientId", ""}});
  EXPECT_EQ(early["patient"], nullptr);
  EXPECT_EQ(early["patientId"], nullptr);
  owner.create("/reminders", {{"title", "Refill"}, {"type", "medication"}, {"status", "sent"},
                              {"reminderDate", "2026-03-05T12:00"}, {"patientId", nullptr}});
  // Sorted by reminder date and not by creation: the first one created is due last, on 9 March.
  EXPECT_EQ(field(owner.data("/reminders"), "title"), (std::vector<std::string>{"Order vaccines", "Refill", "Call Maya"}));

  // Only the status is sent; the date and the patient must stay as they were.
  const json marked = owner.patch("/reminders/" + id, {{"status", "sent"}}).body["data"];
  EXPECT_EQ(marked["status"], "sent");
  EXPECT_EQ(marked["reminderDate"], "2026-03-09T14:30");
  EXPECT_EQ(marked["patient"]["name"], "Maya Ortiz");
  EXPECT_EQ(field(owner.data("/reminders?status=sent"), "title"), (std::vector<std::string>{"Refill", "Call Maya"}));
  // A known status that no reminder has gives an empty list, while an unknown one in the filter is
  // a 400. The same unknown status in a body is a 422.
  EXPECT_EQ(owner.data("/reminders?status=dismissed").size(), 0u);
  EXPECT_EQ(owner.get("/reminders?status=done").status, 400);

  // The whole form: unlinking the patient with "".
  const json edited = owner.patch("/reminders/" + id, {{"title", "Call Maya again"}, {"type", "follow-up"},
                                                       {"reminderDate", "2026-03-10T09:05"}, {"message", ""},
                                                       {"patientId", ""}, {"status", "pending"}})
                          .body["data"];
  EXPECT_EQ(edited["type"], "follow-up");
  EXPECT_EQ(edited["reminderDate"], "2026-03-10T09:05");
  EXPECT_EQ(edited["patient"], nullptr);

  ASSERT_EQ(owner.del("/reminders/" + id).status, 200);
  // A second delete finds nothing and answers 404, so the endpoint does not report success for a
  // reminder already gone.
  EXPECT_EQ(owner.del("/reminders/" + id).status, 404);
  EXPECT_EQ(owner.data("/reminders").size(), 2u);
}

TEST(MedicalRecords, VisitsKeepVitalsAndTheirDoctorsName) {
  TestServer srv;
  Clinic owner{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  const std::string maya = owner.id("/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550100"}});
  const std::string ines = owner.id("/doctors", {{"name", "Ines Faro"}});

  const json full = owner.create("/patients/" + maya + "/visits",
                                 {{"visitDate", "2026-01-10"}, {"doctorId", ines}, {"weight", 82.5},
                                  {"bloodPressure", "120/80"}, {"temperature", 37.2}, {"diagnosis", "Flu"},
                                  {"nextVisitDate", "2026-01-24"}});
  EXPECT_EQ(full["weight"], 82.5);
  EXPECT_EQ(full["temperature"], 37.2);
  EXPECT_EQ(full["doctor"], (json{{"id", ines}, {"name", "Ines Faro"}}));
  EXPECT_EQ(full["nextVisitDate"], "2026-01-24");
  // Null is accepted for an optional field and means the same as leaving it out. 38.05 checks that
  // the second decimal is kept.
  const json bare = owner.create("/patients/" + maya + "/visits",
                                 {{"visitDate", "2026-02-01"}, {"doctorId", nullptr}, {"weight", nullptr},
                                  {"temperature", 38.05}, {"nextVisitDate", nullptr}});
  EXPECT_EQ(bare["weight"], nullptr);
  EXPECT_EQ(bare["temperature"], 38.05);
  EXPECT_EQ(bare["doctor"], nullptr);
  EXPECT_EQ(bare["nextVisitDate"], nullptr);
  // Visits are listed by visit date with the newest first, the reverse of the order for reminders.
  EXPECT_EQ(field(owner.data("/patients/" + maya + "/visits"), "visitDate"),
            (std::vector<std::string>{"2026-02-01", "2026-01-10"}));

  // The doctor's name follows a rename, outlives the doctor and survives an edit naming the same doctor.
  ASSERT_EQ(owner.patch("/doctors/" + ines, {{"name", "Ines Faro-Lind"}}).status, 200);
  // The order matters: the rename must reach the visit while the doctor still exists, and the
  // delete must then leave the new name behind.
  ASSERT_EQ(owner.del("/doctors/" + ines).status, 200);
  const std::string visit = full["id"];
  // The doctor is gone by now, yet the id is accepted because this visit already names it. An id
  // that is unknown, as in the last request, gets 404. Unlike a reminder's PATCH, this one clears
  // the fields it is not sent, so the earlier 37.2 becomes null.
  Resp edited = owner.patch("/visits/" + visit, {{"visitDate", "2026-01-11"}, {"doctorId", ines}, {"weight", 81.9}});
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["doctor"]["name"], "Ines Faro-Lind");
  EXPECT_EQ(edited.body["data"]["temperature"], nullptr);  // the whole form replaces the visit
  EXPECT_EQ(owner.patch("/visits/" + visit, {{"visitDate", "2026-01-11"}, {"doctorId", "nobody"}}).status, 404);

  ASSERT_EQ(owner.del("/visits/" + visit).status, 200);
  EXPECT_EQ(owner.data("/patients/" + maya + "/visits").size(), 1u);
}

TEST(MedicalRecords, PoliciesDefaultSensiblyAndFilterByPatient) {
  TestServer srv;
  Clinic owner{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  const std::string maya = owner.id("/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550100"}});
  const std::string jon = owner.id("/patients", {{"name", "Jon Berg"}, {"phone", "+12025550100"}});
  // The smallest policy that is accepted. The later bodies start as copies of it and overwrite or
  // add fields through update().
  const json basic = {{"patientId", maya}, {"providerName", "Blue Harbor"}, {"policyNumber", "BH-1"},
                      {"policyHolderName", "Maya Ortiz"}};
  const json first = owner.create("/insurance", basic);
  EXPECT_EQ(first["relationship"], "self");
  EXPECT_EQ(first["isActive"], true);
  EXPECT_EQ(first["coverageType"], nullptr);
  EXPECT_EQ(first["copayAmount"], nullptr);
  EXPECT_EQ(first["patient"]["name"], "Maya Ortiz");

  json family = basic;
  // These values sit at the edges: a policy may start and end on the same day, a deductible of 0
  // stays 0 and does not turn into null, and an empty group number is stored as null. isActive is
  // sent as false to show that the default of true gives way.
  family.update({{"patientId", jon}, {"policyNumber", "BH-2"}, {"relationship", "child"}, {"coverageType", "family"},
                 {"effectiveDate", "2026-01-01"}, {"expirationDate", "2026-01-01"}, {"copayAmount", 25},
                 {"deductibleAmount", 0}, {"isActive", false}, {"groupNumber", ""}});
  const json second = owner.create("/insurance", family);
  EXPECT_EQ(second["copayAmount"], 25.0);
  EXPECT_EQ(second["deductibleAmount"], 0.0);
  EXPECT_EQ(second["isActive"], false);
  EXPECT_EQ(second["groupNumber"], nullptr);

  // The policy created last comes first.
  EXPECT_EQ(field(owner.data("/insurance"), "policyNumber"), (std::vector<std::string>{"BH-2", "BH-1"}));
  EXPECT_EQ(field(owner.data("/insurance?patientId=" + maya), "policyNumber"), (std::vector<std::string>{"BH-1"}));

  json moved = basic;
  // The edit names another patient, so the policy moves to them and the reply must show the new
  // patient's name.
  moved.update({{"patientId", jon}, {"copayAmount", 12.5}});
  Resp updated = owner.patch("/insurance/" + first["id"].get<std::string>(), moved);
  ASSERT_EQ(updated.status, 200) << updated.raw;
  EXPECT_EQ(updated.body["data"]["patient"]["name"], "Jon Berg");
  EXPECT_EQ(updated.body["data"]["copayAmount"], 12.5);
}

TEST(MedicalRecords, DeletingAPatientTakesVisitsAndPoliciesAndUnlinksReminders) {
  TestServer srv;
  Clinic owner{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  const std::string maya = owner.id("/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550100"}});
  const std::string jon = owner.id("/patients", {{"name", "Jon Berg"}, {"phone", "+12025550100"}});
  // Both patients get the same kinds of records, so the delete can be seen to take one patient's
  // and leave the other's.
  for (const auto& p : {maya, jon}) {
    owner.create("/patients/" + p + "/visits", {{"visitDate", "2026-01-10"}});
    owner.create("/insurance", {{"patientId", p}, {"providerName", "Blue Harbor"}, {"policyNumber", "BH-" + p},
                                {"policyHolderName", "Holder"}});
  }
  const std::string reminder =
      owner.id("/reminders", {{"title", "Call Maya"}, {"reminderDate", "2026-03-09T14:30"}, {"patientId", maya}});

  // Counted just before the delete, since the tables also hold the demo clinic's rows. Each count
  // must fall by exactly one.
  const int64_t visits = rowCount(srv, "medical_visits"), policies = rowCount(srv, "medical_insurance");
  ASSERT_EQ(owner.del("/patients/" + maya).status, 200);
  EXPECT_EQ(rowCount(srv, "medical_visits"), visits - 1);
  EXPECT_EQ(rowCount(srv, "medical_insurance"), policies - 1);
  EXPECT_EQ(owner.data("/patients/" + jon + "/visits").size(), 1u);
  // A reminder is the desk's own task, so it outlives the patient: the same id is still listed,
  // now with a null patient.
  const json reminders = owner.data("/reminders");
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0]["id"], reminder);
  EXPECT_EQ(reminders[0]["patient"], nullptr);
  EXPECT_EQ(owner.data("/insurance")[0]["patient"]["name"], "Jon Berg");
}

TEST(MedicalRecords, EachPageOpensToItsCodeAndThePickers) {
  TestServer srv;
  Clinic owner{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  const std::string maya = owner.id("/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550100"}});
  struct Case {
    const char* code;
    const char* page;
  };
  // {p} marks where the patient's id goes, because the id is known only at run time.
  const Case cases[] = {
      {"access_medical_reminders", "/reminders"},
      {"access_medical_patient_tracking", "/patients/{p}/visits"},
      {"access_medical_insurance", "/insurance"},
  };
  // Numbers the emails, so each round creates a new account: staff1, staff2, staff3.
  int n = 0;
  for (const auto& c : cases) {
    Clinic staff{srv, employee(srv, owner.token, "staff" + std::to_string(++n) + "@lakeside.test", {c.code})};
    EXPECT_EQ(staff.get("/patients").status, 200) << c.code;
    EXPECT_EQ(staff.get("/doctors").status, 200) << c.code;
    // The pickers are open for reading only: the same code that lists patients may not create one.
    EXPECT_EQ(staff.post("/patients", {{"name", "Nope"}}).status, 403) << c.code;
    EXPECT_EQ(staff.get("/dashboard").status, 403) << c.code;
    // Every code is tried on every page, which makes nine checks: three answer 200 and six 403. A
    // code that opened a neighbour's page would show up here.
    for (const auto& other : cases) {
      std::string path = other.page;
      // Replaces the three characters of "{p}"; paths without it are used as they are.
      if (auto at = path.find("{p}"); at != std::string::npos) path.replace(at, 3, maya);
      EXPECT_EQ(staff.get(path).status, std::string(other.code) == c.code ? 200 : 403) << c.code << " " << path;
    }
  }
  // The general clinic code does not include these two pages; they need their own codes.
  Clinic clinicDesk{srv, employee(srv, owner.token, "desk@lakeside.test", {"access_medical"})};
  EXPECT_EQ(clinicDesk.get("/reminders").status, 403);
  EXPECT_EQ(clinicDesk.get("/insurance").status, 403);
}

TEST(MedicalRecords, BadInputAndOtherBusinessesRecordsChangeNothing) {
  TestServer srv;
  Clinic owner{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  Clinic other{srv, srv.registerBusiness("Other Clinic", "owner@other.test")};
  const std::string maya = owner.id("/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550100"}});
  // The second business owns one record of each kind, created before the rows are counted, so the
  // cases can aim valid ids at the wrong owner.
  const std::string theirs = other.id("/patients", {{"name", "Their Patient"}, {"phone", "+12025550100"}});
  const std::string theirDoctor = other.id("/doctors", {{"name", "Their Doctor"}});
  const std::string theirReminder = other.id("/reminders", {{"title", "Theirs"}, {"reminderDate", "2026-03-09T14:30"}});
  const std::string theirVisit = other.id("/patients/" + theirs + "/visits", {{"visitDate", "2026-01-10"}});
  const std::string theirPolicy = other.id("/insurance", {{"patientId", theirs}, {"providerName", "P"},
                                                          {"policyNumber", "N"}, {"policyHolderName", "H"}});

  const json reminder = {{"title", "Call"}, {"reminderDate", "2026-03-09T14:30"}};
  const json visit = {{"visitDate", "2026-01-10"}};
  const json policy = {{"patientId", maya}, {"providerName", "P"}, {"policyNumber", "N"}, {"policyHolderName", "H"}};
  // Takes the body by value and changes the copy, so each row differs from an accepted body in the
  // fields it names and the refusal can be traced to them.
  auto with = [](json b, const json& change) {
    b.update(change);
    return b;
  };
  const std::string visits = "/patients/" + maya + "/visits";
  struct Case {
    std::string method, path;
    json body;
    int status;
  };
  // A 422 is for a value that breaks a rule, a 404 for an id that belongs to the other business,
  // so the caller cannot tell it from one that does not exist. Some rows are off by the smallest
  // step: 30 February, 24:00, a next visit on the ninth after a visit on the tenth, an expiry one
  // day before the start. A null body is for requests that send none.
  const Case cases[] = {
      {"POST", "/reminders", with(reminder, {{"title", "  "}}), 422},
      {"POST", "/reminders", with(reminder, {{"type", "call"}}), 422},
      {"POST", "/reminders", with(reminder, {{"status", "done"}}), 422},
      {"POST", "/reminders", with(reminder, {{"reminderDate", "2026-03-09T14:30:00.000Z"}}), 422},
      {"POST", "/reminders", with(reminder, {{"reminderDate", "2026-02-30T14:30"}}), 422},
      {"POST", "/reminders", with(reminder, {{"reminderDate", "2026-03-09T24:00"}}), 422},
      {"POST", "/reminders", with(reminder, {{"reminderDate", ""}}), 422},
      {"POST", "/reminders", with(reminder, {{"patientId", theirs}}), 404},
      {"PATCH", "/reminders/" + theirReminder, {{"status", "sent"}}, 404},
      {"DELETE", "/reminders/" + theirReminder, nullptr, 404},
      {"POST", visits, json::object(), 422},
      {"POST", visits, {{"visitDate", "10/01/2026"}}, 422},
      {"POST", visits, with(visit, {{"weight", 0}}), 422},
      {"POST", visits, with(visit, {{"temperature", -1}}), 422},
      {"POST", visits, with(visit, {{"weight", "heavy"}}), 422},
      {"POST", visits, with(visit, {{"nextVisitDate", "2026-01-09"}}), 422},
      {"POST", visits, with(visit, {{"doctorId", theirDoctor}}), 404},
      {"POST", "/patients/" + theirs + "/visits", visit, 404},
      {"GET", "/patients/" + theirs + "/visits", nullptr, 404},
      {"PATCH", "/visits/" + theirVisit, visit, 404},
      {"DELETE", "/visits/" + theirVisit, nullptr, 404},
      {"POST", "/insurance", with(policy, {{"patientId", ""}}), 422},
      {"POST", "/insurance", with(policy, {{"providerName", " "}}), 422},
      {"POST", "/insurance", with(policy, {{"policyNumber", nullptr}}), 422},
      {"POST", "/insurance", with(policy, {{"policyHolderName", ""}}), 422},
      {"POST", "/insurance", with(policy, {{"relationship", "cousin"}}), 422},
      {"POST", "/insurance", with(policy, {{"coverageType", "group"}}), 422},
      {"POST", "/insurance", with(policy, {{"effectiveDate", "2026-02-01"}, {"expirationDate", "2026-01-31"}}), 422},
      {"POST", "/insurance", with(policy, {{"copayAmount", -5}}), 422},
      {"POST", "/insurance", with(policy, {{"deductibleAmount", "lots"}}), 422},
      {"POST", "/insurance", with(policy, {{"copayAmount", 2e12}}), 422},
      {"POST", "/insurance", with(policy, {{"patientId", theirs}}), 404},
      {"GET", "/insurance?patientId=" + theirs, nullptr, 404},
      {"PATCH", "/insurance/" + theirPolicy, policy, 404},
      {"DELETE", "/insurance/" + theirPolicy, nullptr, 404},
  };
  const char* tables[] = {"medical_reminders", "medical_visits", "medical_insurance"};
  std::vector<int64_t> before;
  // Counted after the setup and before the first case, in the same order as tables, because the
  // check at the end pairs them by index.
  for (const char* t : tables) before.push_back(rowCount(srv, t));
  for (const auto& c : cases) {
    // Uses the general send() because the method varies by row; a null body goes out as an empty
    // string and not as the text "null".
    Resp r = owner.srv.send(c.method, kMedicalApi + c.path, c.body.is_null() ? std::string() : c.body.dump(), owner.token);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body.dump() << " " << r.raw;
    // A 422 must also carry a message that is not empty, so the user can be told what to correct.
    if (c.status == 422) {
      EXPECT_FALSE(r.body.value("message", "").empty()) << c.body.dump();
    }
  }
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(rowCount(srv, tables[i]), before[i]) << tables[i];
  // Row counts would not reveal an edited field, so the other clinic's reminder is checked to be
  // still pending after the refused PATCH.
  EXPECT_EQ(other.data("/reminders")[0]["status"], "pending");
  EXPECT_EQ(other.data("/patients/" + theirs + "/visits").size(), 1u);
}

}  // namespace tolvaro::test

namespace tolvaro::test {

TEST(MedicalRecords, TheDemoClinicHasRemindersVisitsAndPolicies) {
  TestServer srv;
  Clinic owner{srv, srv.login("medical@demo.tolvaro.test")};
  const json reminders = owner.data("/reminders");
  // A multiset keeps repeats, so the comparison also fixes the number of reminders at four.
  // Joining status and type ties the two together for each reminder.
  std::multiset<std::string> statuses;
  int unlinked = 0;
  for (const auto& r : reminders) {
    statuses.insert(r["status"].get<std::string>() + "/" + r["type"].get<std::string>());
    if (r["patient"].is_null()) ++unlinked;
  }
  EXPECT_EQ(statuses, (std::multiset<std::string>{"pending/appointment", "sent/follow-up", "dismissed/medication",
                                                  "pending/other"}));
  EXPECT_EQ(unlinked, 1);

  std::map<std::string, std::string> ids;
  // Seeded ids are not written into the test, so they are looked up by patient name. A name
  // missing from the map would give an empty id and a path to no patient.
  for (const auto& p : owner.data("/patients")) ids[p["name"]] = p["id"];
  const json daniel = owner.data("/patients/" + ids["Daniel Okafor"] + "/visits");
  ASSERT_EQ(daniel.size(), 3u);
  int withPriya = 0;
  for (const auto& v : daniel) {
    EXPECT_TRUE(v["weight"].is_number());
    EXPECT_FALSE(v["bloodPressure"].get<std::string>().empty());
    // The null check has to come first: a visit may have no doctor, and then there is no name to
    // read.
    if (!v["doctor"].is_null() && v["doctor"]["name"] == "Priya Raman") ++withPriya;
  }
  EXPECT_EQ(withPriya, 1);
  const json amina = owner.data("/patients/" + ids["Amina Qureshi"] + "/visits");
  ASSERT_EQ(amina.size(), 1u);
  // The two missing vitals look different in the reply: a number that was not taken is null, a
  // blood pressure that was not taken is an empty string.
  EXPECT_EQ(amina[0]["weight"], nullptr);
  EXPECT_EQ(amina[0]["bloodPressure"], "");
  EXPECT_TRUE(amina[0]["temperature"].is_number());

  int active = 0, inactive = 0, family = 0, lapsed = 0;
  for (const auto& p : owner.data("/insurance")) {
    (p["isActive"] == true ? active : inactive) += 1;
    if (p["coverageType"] == "family") ++family;
    // Dates in year-month-day form sort as text, so the first ten characters of createdAt, such as
    // "2026-03-10", can be compared directly. The active check comes first, so the expiry date is
    // read only for active policies, and each of those must have one.
    if (p["isActive"] == true && p["expirationDate"].get<std::string>() < p["createdAt"].get<std::string>().substr(0, 10))
      ++lapsed;
  }
  EXPECT_EQ(active, 2);
  EXPECT_EQ(inactive, 1);
  EXPECT_EQ(family, 1);
  // One policy is still marked active although it expired before it was entered, so isActive is a
  // flag of its own and does not follow the expiry date.
  EXPECT_EQ(lapsed, 1);
}

}  // namespace tolvaro::test
