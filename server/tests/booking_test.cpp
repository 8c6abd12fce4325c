// The clinic's desk: doctors' hours and free slots in the clinic's zone, appointments that never book a
// doctor twice (also under two simultaneous requests), names that follow a rename, the doctor's portal
// sign-in and the walls around it, the patient picker without a limit, and refusals that store nothing.
#include <thread>

#include "features/reports/zone.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kClinicOwner = "medical@demo.tolvaro.test";
const std::string kReception = "reception@demo.tolvaro.test";
// A working day for weekdays(), and the day after Chicago's change to summer time, which the
// free-slot test depends on.
const std::string kMonday = "2026-03-09";

// One caller at the clinic: each request goes out under the same token, so two desks on one server
// act as two different users. It holds the server by reference and must not outlive it.
struct BookingDesk {
  TestServer& srv;
  std::string token;

  Resp post(const std::string& path, const json& body) { return srv.post(kMedicalApi + path, body, token); }
  Resp get(const std::string& path) { return srv.get(kMedicalApi + path, token); }
  Resp patch(const std::string& path, const json& body) { return srv.patch(kMedicalApi + path, body, token); }
  Resp del(const std::string& path) { return srv.del(kMedicalApi + path, token); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
  // the test goes on, with an empty string where the answer has no id.
  std::string create(const std::string& path, const json& body) {
    Resp r = post(path, body);
    EXPECT_EQ(r.status, 201) << path << " " << r.raw;
    return r.body["data"].value("id", "");
  }
  // Finds the appointment by scanning the list, up to 200 entries. A missing id gives JSON null;
  // indexing that yields null again, so a caller's comparison fails instead of crashing.
  json appointment(const std::string& id) {
    Resp r = get("/appointments?limit=200");
    for (const auto& a : r.body["data"])
      if (a["id"] == id) return a;
    return nullptr;
  }
};

// The table name is joined into the text because a placeholder cannot stand for one, so pass
// literals only. It counts rows of all businesses and statuses; -1 means no row came back, which
// no real count can equal.
int64_t count(TestServer& srv, const std::string& table) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM " + table);
  return s.step() ? s.i64(0) : -1;
}

// The clock moves by a difference, so the target is turned into one. From the starting time in
// January 2027 to March 2026 that difference is negative.
void setClock(TestServer& srv, const std::string& iso) {
  srv.clock.advance(reports::parseIsoMs(iso) - srv.clock.nowMs());
}

// Holds exactly the fields that the availability answer has without a date, so that the two can be
// compared whole.
json weekdays(const std::string& start, const std::string& end) {
  return {{"workingDays", {"Mon", "Tue", "Wed", "Thu", "Fri"}}, {"workStartTime", start}, {"workEndTime", end}};
}

// The demo clinic (America/Chicago) with a doctor working Mon–Fri 09:00–12:00 and, on Monday 2026-03-09,
// a 30-minute consultation at 09:00, a 45-minute one at 10:00 and a cancelled follow-up at 11:30.
struct Fixture {
  // Members are initialised in the order they are declared: the desk needs the server, and the
  // patient and doctor are created through the desk. Reordering these lines would use members
  // before they exist.
  TestServer& srv;
  BookingDesk desk{srv, srv.login(kReception)};
  std::string patient = desk.create("/patients", {{"name", "Maya Ortiz"}, {"phone", "+12025550100"}});
  std::string doctor = desk.create("/doctors", {{"name", "Ines Faro"}, {"schedule", weekdays("09:00", "12:00")}});
  std::string nine, ten, cancelled;

  // The type named as the reason sets the length, so the doctor is held 09:00–09:30 and
  // 10:00–10:45. The follow-up is booked and then cancelled, leaving a row that occupies no time
  // but still turns up in lists and counts.
  explicit Fixture(TestServer& s) : srv(s) {
    nine = book("09:00", "Regular Consultation");
    ten = book("10:00", "Specialist Consultation");
    cancelled = book("11:30", "Follow-up");
    EXPECT_EQ(desk.patch("/appointments/" + cancelled, {{"status", "Cancelled"}}).status, 200);
  }
  // Returns the answer unchecked, so refusals can be tested. An empty doctorId stands for the
  // fixture's doctor, while "none" leaves the key out of the body altogether.
  Resp tryBook(const std::string& time, const std::string& reason = "", const std::string& date = kMonday,
               const std::string& doctorId = "") {
    json body = {{"patientId", patient}, {"appointmentDate", date}, {"appointmentTime", time}, {"reason", reason},
                 {"status", "Scheduled"}};
    const std::string d = doctorId.empty() ? doctor : doctorId;
    if (d != "none") body["doctorId"] = d;
    return desk.post("/appointments", body);
  }
  // For bookings that have to succeed: it checks for 201 and passes on the new id.
  std::string book(const std::string& time, const std::string& reason = "") {
    Resp r = tryBook(time, reason);
    EXPECT_EQ(r.status, 201) << time << " " << r.raw;
    return r.body["data"].value("id", "");
  }
};

}  // namespace

TEST(Booking, ADoctorIsNeverBookedTwiceAndOnlyHeldSlotsCount) {
  TestServer srv;
  Fixture f(srv);
  const std::string other = f.desk.create("/doctors", {{"name", "Omar Reyes"}});
  struct Case {
    std::string time, reason, date, doctor;
    int status;
  };
  // Slots include their start but not their end, and an empty reason means 30 minutes. So 08:45
  // runs to 09:15 and clashes, while a 15-minute follow-up at 08:45 ends at 09:00 and fits.
  // Likewise 09:30 ends just as the 10:00 appointment starts, and 10:45 starts just as it ends.
  // The remaining rows are free for other reasons: a Saturday, another doctor, no doctor, or no
  // time.
  const Case cases[] = {
      {"09:00", "", kMonday, "", 409},
      {"09:15", "Follow-up", kMonday, "", 409},
      {"08:45", "", kMonday, "", 409},
      {"10:30", "Regular Consultation", kMonday, "", 409},
      {"08:45", "Follow-up", kMonday, "", 201},
      {"09:30", "", kMonday, "", 201},
      {"10:45", "", kMonday, "", 201},
      {"11:30", "", kMonday, "", 201},  // the cancelled follow-up holds nothing
      {"13:00", "", kMonday, "", 201},  // working hours never refuse a booking
      {"09:00", "", "2026-03-14", "", 201},
      {"09:00", "", kMonday, other, 201},
      {"09:00", "", kMonday, "none", 201},
      {"", "", kMonday, "", 201},
  };
  for (const auto& c : cases) {
    const int64_t before = count(srv, "medical_appointments");
    Resp r = f.tryBook(c.time, c.reason, c.date, c.doctor);
    ASSERT_EQ(r.status, c.status) << c.time << " " << c.reason << " " << c.date << " " << r.raw;
    if (r.status == 201) {
      EXPECT_EQ(r.body["data"]["status"], "Scheduled");
      EXPECT_EQ(r.body["data"]["duration"], c.reason == "Follow-up" ? 15 : 30);
      // Each row is tried alone: a cancelled appointment frees its slot again.
      ASSERT_EQ(f.desk.patch("/appointments/" + r.body["data"]["id"].get<std::string>(), {{"status", "Cancelled"}}).status,
                200);
    } else {
      // A refused booking must not leave a row behind.
      EXPECT_EQ(count(srv, "medical_appointments"), before);
    }
  }
  // The message gives the times of the appointment in the way, 10:00 to 10:45, and not those of
  // the request, 10:30 to 11:00.
  Resp clash = f.tryBook("10:30");
  EXPECT_EQ(clash.body["message"], "Dr. Ines Faro already has an appointment from 10:00 to 10:45 on 2026-03-09");
  // Bringing the cancelled follow-up back asks for its slot again; 11:30 was taken above and freed.
  const std::string noon = f.book("11:30");
  // The follow-up would need 11:30–11:45, which now lies inside the new 11:30–12:00 booking.
  // Restoring a status is therefore checked like a new booking.
  EXPECT_EQ(f.desk.patch("/appointments/" + f.cancelled, {{"status", "Scheduled"}}).status, 409);
  // Changing the notes alone must not trip over the appointment's own slot.
  EXPECT_EQ(f.desk.patch("/appointments/" + noon, {{"notes", "Bring the inhaler"}}).status, 200);
}

TEST(Booking, APatchIsCheckedAgainstTheOthersButNotItselfAndKeepsTheOutcome) {
  TestServer srv;
  Fixture f(srv);
  Resp onto = f.desk.patch("/appointments/" + f.nine, {{"appointmentTime", "10:00"}});
  EXPECT_EQ(onto.status, 409) << onto.raw;
  // Read back through the list to show that the refused move changed nothing.
  EXPECT_EQ(f.desk.appointment(f.nine)["appointmentTime"], "09:00");
  // Over its own slot only: 09:15–09:45 leaves the 10:00 appointment clear.
  EXPECT_EQ(f.desk.patch("/appointments/" + f.nine, {{"appointmentTime", "09:15"}}).status, 200);
  // 09:00–09:30 overlaps the 09:15–09:45 it holds at this point, so this passes only if the
  // appointment is left out of its own check. Naming the same doctor again makes no difference.
  EXPECT_EQ(f.desk.patch("/appointments/" + f.nine, {{"appointmentTime", "09:00"}, {"doctorId", f.doctor}}).status, 200);

  // An edit that sends no status keeps "Completed"; a longer type moves the end and is checked too.
  ASSERT_EQ(f.desk.patch("/appointments/" + f.nine, {{"status", "Completed"}}).status, 200);
  // Sends the fields a full edit form would, without a status. Filling in the "Scheduled" of a new
  // booking here would undo the completed visit.
  Resp edit = f.desk.patch("/appointments/" + f.nine, {{"patientId", f.patient},
                                                        {"doctorId", f.doctor},
                                                        {"appointmentDate", kMonday},
                                                        {"appointmentTime", "09:00"},
                                                        {"reason", "Regular Consultation"}});
  ASSERT_EQ(edit.status, 200) << edit.raw;
  EXPECT_EQ(edit.body["data"]["status"], "Completed");
  // With its present 30 minutes a 09:30 start would end at 10:00 and fit. The 409 shows that the
  // new type's 45 minutes are used in the check, and the duration read back shows that no part of
  // the refused patch was stored.
  Resp longer = f.desk.patch("/appointments/" + f.nine, {{"reason", "Specialist Consultation"}, {"appointmentTime", "09:30"}});
  EXPECT_EQ(longer.status, 409) << longer.raw;  // 09:30–10:15 meets the 10:00 appointment
  EXPECT_EQ(f.desk.appointment(f.nine)["duration"], 30);
  // No doctor, no slot: the move is accepted, and the doctor is gone from the answer.
  Resp free = f.desk.patch("/appointments/" + f.nine, {{"doctorId", nullptr}, {"appointmentTime", "10:00"}});
  ASSERT_EQ(free.status, 200) << free.raw;
  EXPECT_TRUE(free.body["data"]["doctor"].is_null());
}

TEST(Booking, TwoSimultaneousBookingsOfOneSlotGiveOneAppointment) {
  TestServer srv;
  Fixture f(srv);
  for (int round = 0; round < 3; ++round) {
    // These three half hours are free in the fixture and do not overlap, so a booking from one
    // round cannot affect the next.
    const std::string time = std::vector<std::string>{"09:30", "11:00", "11:30"}[round];
    int statuses[2] = {0, 0};
    // Each thread writes its own array element and the results are read after both joins, so no
    // lock is needed. tryBook builds its body locally and merely reads the fixture.
    std::thread a([&] { statuses[0] = f.tryBook(time).status; });
    std::thread b([&] { statuses[1] = f.tryBook(time).status; });
    a.join();
    b.join();
    // Either thread may win, so the smaller and larger status are compared: one 201 and one 409 in
    // whichever order.
    EXPECT_EQ(std::min(statuses[0], statuses[1]), 201) << time;
    EXPECT_EQ(std::max(statuses[0], statuses[1]), 409) << time;
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT COUNT(*) FROM medical_appointments WHERE doctor_id = ? AND appointment_time = ?", f.doctor, time);
    ASSERT_TRUE(s.step());
    // The query does not filter by status, so at 11:30 it also finds the fixture's cancelled
    // follow-up.
    EXPECT_EQ(s.i64(0), time == "11:30" ? 2 : 1);  // and the cancelled one
  }
}

TEST(Booking, FreeSlotsFollowTheHoursTheHeldSlotsAndTheClinicsClock) {
  TestServer srv;
  Fixture f(srv);
  const std::string path = "/doctors/" + f.doctor + "/availability";

  // Without a date the answer is just the doctor's hours, with no slots worked out.
  json plain = f.desk.get(path).body["data"];
  EXPECT_EQ(plain, json(weekdays("09:00", "12:00")));

  // The day before the one asked about, so none of Monday's slots has passed yet.
  setClock(srv, "2026-03-08T18:00:00.000Z");  // Sunday
  json monday = f.desk.get(path + "?date=" + kMonday).body["data"];
  EXPECT_EQ(monday["isWorkingDay"], true);
  // Half-hour steps from 09:00 give six candidates. 09:00 and 10:00 are held, and 10:30 runs into
  // the appointment that lasts until 10:45. 11:30 stays free despite the cancelled follow-up, and
  // ends exactly at closing time.
  EXPECT_EQ(monday["freeSlots"], json({"09:30", "11:00", "11:30"}));
  EXPECT_EQ(monday["booked"], json::parse(R"([{"time":"09:00","endTime":"09:30"},{"time":"10:00","endTime":"10:45"}])"));

  setClock(srv, "2026-03-09T15:10:00.000Z");  // 10:10 in Chicago, summer time since the day before
  // With 15-minute steps, everything before 10:10 has passed, and 10:15 and 10:30 are still held
  // until 10:45. Reading the clock in winter time would make it 09:10 and wrongly offer 09:30 and
  // 09:45. The last slot, 11:45, ends at 12:00.
  EXPECT_EQ(f.desk.get(path + "?date=" + kMonday + "&duration=15").body["data"]["freeSlots"],
            json({"10:45", "11:00", "11:15", "11:30", "11:45"}));
  EXPECT_EQ(f.desk.get(path + "?date=2026-03-06").body["data"]["freeSlots"], json::array());  // a past Friday

  json saturday = f.desk.get(path + "?date=2026-03-14").body["data"];
  EXPECT_EQ(saturday["isWorkingDay"], false);
  EXPECT_EQ(saturday["freeSlots"], json::array());

  // A day that does not exist, a date in the wrong order, a length of zero, one minute more than
  // the 1,440 of a day, and a number with trailing text.
  for (const std::string q : {"?date=2026-02-30", "?date=09-03-2026", "?date=2026-03-10&duration=0",
                              "?date=2026-03-10&duration=1441", "?date=2026-03-10&duration=15m"})
    EXPECT_EQ(f.desk.get(path + q).status, 422) << q;
}

TEST(Booking, NamesFollowRenamesAndADeletedDoctorOrTypeLeavesTheAppointments) {
  TestServer srv;
  Fixture f(srv);
  const std::string type = f.desk.create("/appointment-types", {{"name", "Dental Check"}, {"duration", 20}, {"color", "#AA0011"}});
  // The type is found whatever the case of the reason, and the answer shows the type's own
  // spelling. The colour comes back in lower case.
  const std::string dental = f.book("11:00", "dental check");
  json booked = f.desk.appointment(dental);
  EXPECT_EQ(booked["duration"], 20);
  EXPECT_EQ(booked["appointmentType"], json({{"name", "Dental Check"}, {"color", "#aa0011"}}));

  ASSERT_EQ(f.desk.patch("/doctors/" + f.doctor, {{"name", "Ines Faro-Lind"}}).status, 200);
  ASSERT_EQ(f.desk.patch("/patients/" + f.patient, {{"name", "Maya Ortiz-Byrne"}}).status, 200);
  ASSERT_EQ(f.desk.patch("/appointment-types/" + type, {{"name", "Dental Review"}}).status, 200);
  // Read again after the three renames: an existing appointment shows the current names, not those
  // from the time of booking.
  booked = f.desk.appointment(dental);
  EXPECT_EQ(booked["doctor"]["name"], "Ines Faro-Lind");
  EXPECT_EQ(booked["patient"]["name"], "Maya Ortiz-Byrne");
  EXPECT_EQ(booked["reason"], "Dental Review");
  // All four of the doctor's appointments match, the cancelled one included, by the new name and
  // regardless of case.
  EXPECT_EQ(f.desk.get("/appointments?search=faro-lind").body["total"], 4);
  EXPECT_EQ(f.desk.get("/appointments?search=ortiz-byrne&limit=2").body["data"].size(), 2u);

  // Deleting the type drops the link but leaves the appointment its last name and its 20 minutes,
  // so the length of the held slot does not change.
  ASSERT_EQ(f.desk.del("/appointment-types/" + type).status, 200);
  booked = f.desk.appointment(dental);
  EXPECT_EQ(booked["reason"], "Dental Review");
  EXPECT_EQ(booked["duration"], 20);
  EXPECT_TRUE(booked["appointmentType"].is_null());

  // The day's list by time; without a date the latest first.
  json day = f.desk.get("/appointments?date=" + kMonday).body["data"];
  std::vector<std::string> times;
  for (const auto& a : day) times.push_back(a["appointmentTime"]);
  // The 11:30 entry is the cancelled follow-up; the day's list does not hide it.
  EXPECT_EQ(times, (std::vector<std::string>{"09:00", "10:00", "11:00", "11:30"}));

  // Upcoming "Scheduled" appointments from the clinic's today on keep the doctor.
  setClock(srv, "2026-03-09T05:30:00.000Z");  // still Monday 00:30 in Chicago
  Resp refused = f.desk.del("/doctors/" + f.doctor);
  EXPECT_EQ(refused.status, 409) << refused.raw;
  for (const auto& id : {f.nine, f.ten, dental})
    ASSERT_EQ(f.desk.patch("/appointments/" + id, {{"status", "Cancelled"}}).status, 200);
  ASSERT_EQ(f.desk.del("/doctors/" + f.doctor).status, 200);
  // The deleted doctor's name still shows on old appointments, although the doctor itself now
  // answers 404.
  EXPECT_EQ(f.desk.appointment(dental)["doctor"]["name"], "Ines Faro-Lind");
  EXPECT_EQ(f.desk.del("/doctors/" + f.doctor).status, 404);
}

TEST(Booking, ADoctorsSignInOpensOnlyTheDoctorsOwnDoorAndIsManagedOnlyHere) {
  TestServer srv;
  BookingDesk owner{srv, srv.login(kClinicOwner)};
  BookingDesk desk{srv, srv.login(kReception)};
  const std::string tomas = owner.create("/doctors", {{"name", "Tomas Berg"}, {"email", "tomas.berg@clinic.test"}});
  const std::string noMail = owner.create("/doctors", {{"name", "Ada Vos"}});
  const std::string body = json{{"email", "tomas.berg@clinic.test"}, {"password", "portal-pass-1"}}.dump();

  // Reception can use the clinic's endpoints but may not open a sign-in for a doctor; the owner
  // can.
  EXPECT_EQ(desk.post("/doctors/" + tomas + "/portal-access", json::parse(body)).status, 403);
  EXPECT_EQ(owner.post("/doctors/" + tomas + "/portal-access", {{"email", "tomas.berg@clinic.test"}, {"password", "short"}}).status, 422);
  EXPECT_EQ(owner.post("/doctors/" + noMail + "/portal-access", {{"email", ""}, {"password", "portal-pass-1"}}).status, 422);
  // The address already belongs to another user. After all four refusals, the empty id below shows
  // that no account was made for the doctor.
  EXPECT_EQ(owner.post("/doctors/" + noMail + "/portal-access", {{"email", kReception}, {"password", "portal-pass-1"}}).status, 409);
  EXPECT_EQ(srv.userId("tomas.berg@clinic.test"), "");

  Resp granted = owner.post("/doctors/" + tomas + "/portal-access", json::parse(body));
  ASSERT_EQ(granted.status, 200) << granted.raw;
  // The answer must not repeat the password that was sent.
  EXPECT_EQ(granted.raw.find("portal-pass-1"), std::string::npos);
  // Access that is already open is a conflict and not a silent password change.
  EXPECT_EQ(owner.post("/doctors/" + tomas + "/portal-access", json::parse(body)).status, 409);
  EXPECT_EQ(desk.get("/doctors/" + tomas + "/portal-status").body["data"],
            json({{"hasPortalAccess", true}, {"email", "tomas.berg@clinic.test"}}));

  const std::string token = srv.login("tomas.berg@clinic.test", "portal-pass-1");
  Resp profile = srv.get("/api/v1/user/profile", token);
  EXPECT_EQ(profile.body["data"]["role"], "doctor");
  // The role carries no permission codes, so the clinic and staff endpoints refuse a token that is
  // otherwise valid for the profile.
  EXPECT_EQ(profile.body["data"]["permissionCodes"], json::array());
  EXPECT_EQ(srv.get(kMedicalApi + "/patients", token).status, 403);
  EXPECT_EQ(srv.get("/api/v1/admin/staff", token).status, 403);

  // The staff endpoints leave the doctor's account alone, for the owner too.
  const std::string userId = srv.userId("tomas.berg@clinic.test");
  const std::string staff = "/api/v1/admin/staff/" + userId;
  const std::string ownerToken = owner.token;
  // All five requests are sent while this list is being built, before the first answer is checked.
  // The profile request after the loop shows that the session survived them all.
  for (const auto& r : {srv.patch(staff + "/reset-password", {{"password", "another-pass-2"}}, ownerToken),
                        srv.patch(staff, {{"permissionCodes", {"access_medical"}}}, ownerToken),
                        srv.patch(staff + "/permissions", {{"permissionCodes", {"access_medical"}}}, ownerToken),
                        srv.del(staff, ownerToken), srv.del("/api/v1/admin/staff/bulk", ownerToken, {{"ids", {userId}}})}) {
    EXPECT_EQ(r.status, 403) << r.raw;
    EXPECT_EQ(r.body["message"], "A doctor's sign-in is managed on the Doctors page");
  }
  EXPECT_EQ(srv.get("/api/v1/user/profile", token).status, 200);

  ASSERT_EQ(owner.del("/doctors/" + tomas + "/portal-access").status, 200);
  // Withdrawing access ends the token already issued, not just future logins. The login below uses
  // the right password and gets 403, unlike the 400 for wrong credentials.
  EXPECT_EQ(srv.get("/api/v1/user/profile", token).status, 401);
  EXPECT_EQ(srv.post("/api/v1/user/login", {{"email", "tomas.berg@clinic.test"}, {"password", "portal-pass-1"}}).status, 403);
  EXPECT_EQ(owner.del("/doctors/" + tomas + "/portal-access").status, 404);
  EXPECT_EQ(desk.get("/doctors/" + tomas + "/portal-status").body["data"]["hasPortalAccess"], false);

  // Granted again: the same account comes back with the new password.
  ASSERT_EQ(owner.post("/doctors/" + tomas + "/portal-access", {{"email", "tomas.berg@clinic.test"}, {"password", "portal-pass-3"}}).status,
            200);
  // The id is unchanged, so the account was reopened and not created anew beside the old one.
  EXPECT_EQ(srv.userId("tomas.berg@clinic.test"), userId);
  const std::string again = srv.login("tomas.berg@clinic.test", "portal-pass-3");
  // A rename reaches the sign-in; deleting the doctor closes it.
  ASSERT_EQ(owner.patch("/doctors/" + tomas, {{"name", "Tomas Berg-Holm"}}).status, 200);
  // The token was issued before the rename, so the name must come from the current record and not
  // from the sign-in.
  EXPECT_EQ(srv.get("/api/v1/user/profile", again).body["data"]["name"], "Tomas Berg-Holm");
  ASSERT_EQ(owner.del("/doctors/" + tomas).status, 200);
  EXPECT_EQ(srv.get("/api/v1/user/profile", again).status, 401);
  EXPECT_EQ(srv.userId("tomas.berg@clinic.test"), userId);  // kept, with what it recorded
}

TEST(Booking, ThePatientPickerGetsEveryPatientWithoutALimit) {
  TestServer srv;
  // A newly registered business starts without patients, so the counts below can be exact.
  BookingDesk other{srv, srv.registerBusiness("Lakeside Clinic", "owner@lakeside.test")};
  for (int i = 0; i < 25; ++i) other.create("/patients", {{"name", "Patient " + std::to_string(i)}, {"phone", "+12025550100"}});
  Resp all = other.get("/patients");
  // 25 is more than the page size used below, so a hidden default of 20 would show up here.
  EXPECT_EQ(all.body["data"].size(), 25u);
  EXPECT_EQ(all.body["total"], 25);
  Resp page = other.get("/patients?limit=20");
  EXPECT_EQ(page.body["data"].size(), 20u);
  EXPECT_EQ(page.body["total"], 25);
  // The second page holds what is left: 25 - 20 = 5.
  EXPECT_EQ(other.get("/patients?page=2&limit=20").body["data"].size(), 5u);
}

TEST(Booking, BadInputIsRefusedAndStoresNothing) {
  TestServer srv;
  Fixture f(srv);
  BookingDesk other{srv, srv.registerBusiness("Hillside Clinic", "owner@hillside.test")};
  const std::string stranger = other.create("/doctors", {{"name", "Eli Stone"}});
  const std::string strangerType = other.create("/appointment-types", {{"name", "Walk-in"}});

  // An empty id creates a doctor; otherwise the body patches that one. Hours that start and end at
  // the same time are refused, so the end must be later. The patch sends just an end of 08:00,
  // which is invalid only against the stored 09:00 start, so the merged schedule has to be
  // checked.
  const std::vector<std::pair<std::string, json>> doctors = {
      {"", {{"name", "  "}}},
      {"", {{"name", "Dr. A"}, {"phone", "12345"}}},
      {"", {{"name", "Dr. A"}, {"email", "not-mail"}}},
      {"", {{"name", "Dr. A"}, {"schedule", {{"workingDays", {"Mon", "Funday"}}}}}},
      {"", {{"name", "Dr. A"}, {"schedule", {{"workStartTime", "9am"}}}}},
      {"", {{"name", "Dr. A"}, {"schedule", {{"workStartTime", "12:00"}, {"workEndTime", "12:00"}}}}},
      {f.doctor, {{"schedule", {{"workEndTime", "08:00"}}}}},
      {f.doctor, {{"name", ""}}},
  };
  for (const auto& [id, body] : doctors) {
    Resp r = id.empty() ? f.desk.post("/doctors", body) : f.desk.patch("/doctors/" + id, body);
    EXPECT_EQ(r.status, 422) << body.dump() << " " << r.raw;
  }
  // None of the refused patches may have touched the stored hours.
  EXPECT_EQ(f.desk.get("/doctors/" + f.doctor + "/availability").body["data"], json(weekdays("09:00", "12:00")));
  // Days come back in week order without repeats. The start time was not sent and is kept, so a
  // schedule patch merges instead of replacing.
  Resp days = f.desk.patch("/doctors/" + f.doctor, {{"schedule", {{"workingDays", {"Fri", "Mon", "Fri"}}}}});
  EXPECT_EQ(days.body["data"]["schedule"]["workingDays"], json({"Mon", "Fri"}));
  EXPECT_EQ(days.body["data"]["schedule"]["workStartTime"], "09:00");

  // A duration has to be a whole number from 1 to 1,440, and a colour needs six hex digits, so the
  // short form and colour names fail.
  for (const json& body : {json{{"name", ""}}, json{{"name", "X"}, {"duration", 0}}, json{{"name", "X"}, {"duration", 1441}},
                           json{{"name", "X"}, {"duration", 2.5}}, json{{"name", "X"}, {"color", "#abc"}},
                           json{{"name", "X"}, {"color", "blue"}}})
    EXPECT_EQ(f.desk.post("/appointment-types", body).status, 422) << body.dump();
  // Names must be unique regardless of case, both when a type is created and, below, when it is
  // renamed.
  EXPECT_EQ(f.desk.post("/appointment-types", {{"name", "follow-UP"}}).status, 409);
  json made = f.desk.post("/appointment-types", {{"name", "Vaccination"}}).body["data"];
  EXPECT_EQ(made["duration"], 30);
  EXPECT_EQ(made["color"], "#3b82f6");
  EXPECT_EQ(f.desk.patch("/appointment-types/" + made["id"].get<std::string>(), {{"name", "REGULAR consultation"}}).status, 409);

  const int64_t before = count(srv, "medical_appointments");
  // In order: no patient, a day that does not exist, no date, an impossible hour and an unknown
  // status.
  const std::vector<json> bookings = {
      {{"appointmentDate", kMonday}},
      {{"patientId", f.patient}, {"appointmentDate", "2026-02-30"}},
      {{"patientId", f.patient}},
      {{"patientId", f.patient}, {"appointmentDate", kMonday}, {"appointmentTime", "25:00"}},
      {{"patientId", f.patient}, {"appointmentDate", kMonday}, {"status", "Pending"}},
  };
  for (const auto& body : bookings) EXPECT_EQ(f.desk.post("/appointments", body).status, 422) << body.dump();
  EXPECT_EQ(f.desk.patch("/appointments/" + f.nine, {{"status", "Done"}}).status, 422);
  // The hour needs two digits, so "9:00" is refused, not padded.
  EXPECT_EQ(f.desk.patch("/appointments/" + f.nine, {{"appointmentTime", "9:00"}}).status, 422);
  // Another clinic's doctor is answered as not found, without revealing that the record exists.
  EXPECT_EQ(f.desk.post("/appointments", {{"patientId", f.patient}, {"appointmentDate", kMonday}, {"doctorId", stranger}}).status, 404);
  EXPECT_EQ(count(srv, "medical_appointments"), before);
  EXPECT_EQ(f.desk.appointment(f.nine)["status"], "Scheduled");

  // Another business's records are not found; a caller without "access_medical" is refused.
  EXPECT_EQ(f.desk.patch("/doctors/" + stranger, {{"name", "Mine"}}).status, 404);
  EXPECT_EQ(f.desk.get("/doctors/" + stranger + "/availability").status, 404);
  EXPECT_EQ(f.desk.del("/appointment-types/" + strangerType).status, 404);
  // The wall holds the other way round as well: the new clinic cannot reach the demo clinic's
  // appointment.
  EXPECT_EQ(other.patch("/appointments/" + f.nine, {{"notes", "x"}}).status, 404);
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  EXPECT_EQ(srv.get(kMedicalApi + "/doctors", cashier).status, 403);
  EXPECT_EQ(srv.get(kMedicalApi + "/appointments", cashier).status, 403);
}

TEST(Booking, TheDemoClinicHasItsDoctorsTypesAndTodaysDay) {
  TestServer srv;
  // No fixture here, so the counts below are those of the demo data alone.
  BookingDesk desk{srv, srv.login(kReception)};
  json doctors = desk.get("/doctors").body["data"];
  ASSERT_EQ(doctors.size(), 3u);
  // Doctors are read by position, so these checks also depend on the order of the list. An
  // inactive doctor is still listed.
  EXPECT_EQ(doctors[0]["name"], "Hana Sato");
  EXPECT_EQ(doctors[0]["isActive"], false);
  EXPECT_EQ(doctors[1]["name"], "Priya Raman");
  EXPECT_EQ(doctors[1]["schedule"], json(weekdays("09:00", "17:00")));
  EXPECT_EQ(doctors[2]["schedule"]["workingDays"], json({"Tue", "Thu"}));
  EXPECT_EQ(desk.get("/doctors/" + doctors[1]["id"].get<std::string>() + "/portal-status").body["data"]["hasPortalAccess"], true);

  const std::string doctorToken = srv.login("doctor@demo.tolvaro.test");
  EXPECT_EQ(srv.get("/api/v1/user/profile", doctorToken).body["data"]["role"], "doctor");

  EXPECT_EQ(desk.get("/appointment-types").body["data"].size(), 3u);
  // 1.8e12 ms is 2027-01-15T08:00Z, 02:00 of the 15th in Chicago.
  json today = desk.get("/appointments?date=2027-01-15").body["data"];
  // The clock is left at its starting time, so these are the appointments of the demo clinic's
  // current day. The total of ten below includes five on other dates.
  ASSERT_EQ(today.size(), 5u);
  EXPECT_EQ(today[0]["appointmentTime"], "09:00");
  EXPECT_EQ(today[0]["status"], "Completed");
  EXPECT_EQ(desk.get("/appointments").body["total"], 10);
}

}  // namespace tolvaro::test
