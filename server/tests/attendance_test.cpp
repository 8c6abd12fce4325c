// Attendance: the day's status rule, the range with its absent rows, manual records and their edits,
// the policy, the front desk's leave and the fingerprint devices with their simulated machines.
#include <filesystem>
#include <fstream>

#include "features/hr/attendance.hpp"
#include "features/hr/devices.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Dates in these tests come from this value, which follows the test server's own clock and the
// owner's business, so they agree with what the server takes as today. Each test reads it once and
// derives its days from it.
hr::BusinessTime timeOf(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT business_id FROM users WHERE email = ?", kOwner);
  s.step();
  return hr::businessTime(*db, s.text(0), srv.clock.nowMs());
}

// The offset counts days from the business's today: -1 is yesterday, 2 is the day after tomorrow.
std::string day(const hr::BusinessTime& bt, int64_t offset) { return reports::dayText(bt.today + offset); }

// Both ends of the range are included. A failed request is recorded here with the raw answer, and
// the caller carries on.
json range(TestServer& srv, const std::string& token, const std::string& from, const std::string& to) {
  Resp r = srv.get(kApi + "/admin/attendance/staff?from=" + from + "&to=" + to, token);
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body["data"];
}

// The matching rows are copied out, so the result outlives a temporary answer passed in directly.
std::vector<json> rowsOf(const json& rows, const std::string& user) {
  std::vector<json> out;
  for (const auto& r : rows)
    if (r["userId"] == user) out.push_back(r);
  return out;
}

// Counts the records of all businesses together, so a test can compare before and after to show
// that refused requests stored nothing. -1 stands for a count that returned no row.
int64_t recordCount(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM attendance_records");
  return s.step() ? s.i64(0) : -1;
}

// The simulated machine is a JSON file named after its "ip:port" address. The stream is a
// temporary, so the file is flushed and closed before the next request reads it. Writing to the
// same address again replaces the whole machine.
void writeMachine(TestServer& srv, const std::string& address, const json& machine) {
  std::filesystem::create_directories(srv.dir / "devices");
  std::ofstream(srv.dir / "devices" / (address + ".json")) << machine.dump();
}

}  // namespace

// Runs the status rule on bare facts, with no server or database, against a table that sits on
// both sides of each cut-off.
TEST(DayStatus, CutOffsClockInAndLeave) {
  struct Case {
    // The count runs on past 1440 for the next morning: 00:30 after the date is 24 * 60 + 30 =
    // 1470. An empty value means no clock-in at all, which differs from 0, a clock-in at midnight.
    std::optional<int64_t> in;  // minutes after the date's midnight
    std::string shift;
    std::optional<std::string> leave, override;
    std::string status;
    int64_t late;
  };
  // Lateness is counted from the shift's start and reported just for the status Late: 12:59
  // against 09:00 is 779 - 540 = 239 minutes, while 13:00 turns into Half Day with 0. Short Leave
  // brings the cut-off forward to 11:00. For the 22:00 shift 13:00 lies before the start, so it
  // moves to the next day, minute 37 * 60 = 2220, and 00:30 is still Late by 1470 - 1320 = 150.
  const Case cases[] = {
      {8 * 60 + 55, "09:00", {}, {}, "Present", 0},
      {9 * 60, "09:00", {}, {}, "Present", 0},  // at the start is on time
      {9 * 60 + 20, "09:00", {}, {}, "Late", 20},
      {12 * 60 + 59, "09:00", {}, {}, "Late", 239},
      {13 * 60, "09:00", {}, {}, "Half Day", 0},  // at the cut-off
      {{}, "09:00", {}, {}, "Absent", 0},
      {{}, "09:00", "Paid Leave", {}, "Paid Leave", 0},
      {{}, "09:00", "Unpaid Leave", {}, "Unpaid Leave", 0},
      {10 * 60 + 59, "09:00", "Short Leave", {}, "Short Leave", 0},
      {11 * 60, "09:00", "Short Leave", {}, "Half Day", 0},
      {14 * 60, "09:00", {}, "Present", "Present", 0},  // the override wins
      {{}, "09:00", "Paid Leave", "Absent", "Absent", 0},
      // a night shift: the cut-offs fall on the next morning, a clock-in after midnight is late
      {21 * 60 + 50, "22:00", {}, {}, "Present", 0},
      {22 * 60 + 10, "22:00", {}, {}, "Late", 10},
      {24 * 60 + 30, "22:00", {}, {}, "Late", 150},
      {37 * 60, "22:00", {}, {}, "Half Day", 0},
  };
  for (const auto& c : cases) {
    // A fresh object for each case keeps facts from leaking between cases. The cut-off times are
    // not set here, so the expected values rest on the defaults.
    hr::DayFacts f;
    f.clockInMinute = c.in;
    f.shiftStart = c.shift;
    f.leaveStatus = c.leave;
    f.override = c.override;
    const hr::DayStatus got = hr::dayStatus(f);
    // -1 marks a missing clock-in in the failure text, since 0 would read as midnight.
    EXPECT_EQ(got.status, c.status) << "in " << c.in.value_or(-1) << " shift " << c.shift;
    EXPECT_EQ(got.lateMinutes, c.late) << "in " << c.in.value_or(-1) << " shift " << c.shift;
  }
  // A leave's title decides its day status. The first four titles keep their own name, while the
  // other two, which match none of those, count as Paid Leave.
  const std::pair<const char*, const char*> titles[] = {
      {"Half Day", "Half Day"}, {"Short Leave", "Short Leave"}, {"Unpaid Leave", "Unpaid Leave"},
      {"Sick Leave", "Sick Leave"}, {"Annual Leave", "Paid Leave"}, {"Eid Holiday", "Paid Leave"}};
  for (auto [title, status] : titles) EXPECT_EQ(hr::leaveStatusFor(title), status) << title;
}

TEST(DeviceAddress, OnlyPrivateAndLoopbackIpv4) {
  const std::pair<const char*, bool> cases[] = {
      {"192.168.1.201", true}, {"10.0.0.5", true},       {"172.16.0.1", true},   {"172.31.255.255", true},
      {"127.0.0.1", true},     {"172.32.0.1", false},    {"8.8.8.8", false},     {"169.254.169.254", false},
      {"192.169.0.1", false},  {"010.0.0.1", false},     {"10.0.0", false},      {"10.0.0.256", false},
      {"10.0.0.1 ", false},    {"localhost", false},     {"::1", false},         {"10.0.0.1.5", false},
  };
  for (auto [ip, ok] : cases) EXPECT_EQ(hr::isPrivateIpv4(ip), ok) << ip;
}

// Absent rows are made up when the range is read, not stored. The test compares employees who
// differ in joining date, active state and stored records to show who gets such rows and for which
// days.
TEST(Attendance, RangeAddsAbsentRowsForActiveEmployeesOnWorkingDaysOnly) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const hr::BusinessTime bt = timeOf(srv);
  const std::string manager = srv.userId("manager@demo.tolvaro.test");
  const std::string cashier = srv.userId("cashier@demo.tolvaro.test");
  const std::string technician = srv.userId("technician@demo.tolvaro.test");
  const std::string assistant = srv.userId("staff@demo.tolvaro.test");
  // The cashier joined yesterday; the technician left (inactive).
  ASSERT_EQ(srv.patch(kApi + "/admin/hrms/staff/" + cashier, {{"joiningDate", day(bt, -1)}}, owner).status, 200);

  // From a week ago to two days ahead: nothing after today, nothing on Sundays (the default weekly off).
  const json rows = range(srv, owner, day(bt, -7), day(bt, 2));
  // bt.today counts days from 1970-01-01, a Thursday, so adding 4 makes Sunday 0 modulo 7; day 3,
  // the first Sunday, gives (3 + 4) % 7 = 0. The eight days from -7 to 0 hold one Sunday, or two
  // when today is one, so the result is 7 or 6.
  int workingDays = 0;
  for (int64_t d = -7; d <= 0; ++d) workingDays += (bt.today + d + 4) % 7 != 0;
  const auto managerRows = rowsOf(rows, manager);
  // The manager has no stored records in this range, so each working day must give exactly one
  // made-up row.
  EXPECT_EQ(static_cast<int>(managerRows.size()), workingDays);
  for (const auto& r : managerRows) {
    // rfind with position 0 looks at the start of the text alone, so this is a prefix test. The
    // prefix tells a made-up row from a stored one.
    EXPECT_EQ(r["id"].get<std::string>().rfind("absent-", 0), 0u) << r.dump();
    EXPECT_EQ(r["status"], "Absent");
    // Year-month-day text with leading zeros sorts like the dates themselves, so a plain text
    // comparison is enough.
    EXPECT_LE(r["date"].get<std::string>(), day(bt, 0));
  }
  // Days before the joining date must give no rows. Sets make the comparison independent of row
  // order, and the expected set shrinks to one day when yesterday or today is a Sunday.
  std::set<std::string> cashierDays;
  for (const auto& r : rowsOf(rows, cashier)) cashierDays.insert(r["date"].get<std::string>());
  std::set<std::string> expected;
  for (int64_t d = -1; d <= 0; ++d)
    if ((bt.today + d + 4) % 7 != 0) expected.insert(day(bt, d));
  EXPECT_EQ(cashierDays, expected);

  // The technician's approved sick day is a stored record with the leave's status.
  bool sick = false;
  // Being inactive stops the made-up absences but does not hide stored records, so the sick day is
  // still looked for here.
  for (const auto& r : rowsOf(rows, technician))
    if (r["date"] == day(bt, -2) && (bt.today - 2 + 4) % 7 != 0) {
      sick = true;
      EXPECT_EQ(r["status"], "Sick Leave");
      EXPECT_NE(r["id"].get<std::string>().rfind("absent-", 0), 0u);
    }
  // If two days ago was a Sunday the loop checks nothing, so that case passes here and the test
  // holds on whatever weekday it runs.
  EXPECT_TRUE(sick || (bt.today - 2 + 4) % 7 == 0);

  // The assistant's seeded days carry figures: breaks excluded from the hours, one late day.
  int late = 0, worked = 0;
  for (const auto& r : rowsOf(rows, assistant)) {
    // Rows without a clock-in are absences or leave and have no span to measure.
    if (r["clockIn"].is_null()) continue;
    ++worked;
    late += r["status"] == "Late";
    // Milliseconds become hours here and the break minutes are taken off below: nine hours on site
    // with a 60-minute break must be reported as 8 hours.
    const double span = (reports::parseIsoMs(r["clockOut"]) - reports::parseIsoMs(r["clockIn"])) / 3'600'000.0;
    EXPECT_NEAR(r["hoursWorked"].get<double>(), span - r["totalBreakMinutes"].get<double>() / 60, 0.01) << r.dump();
    EXPECT_GT(r["totalBreakMinutes"].get<int>(), 0);
  }
  EXPECT_EQ(worked, 3);
  EXPECT_EQ(late, 1);

  // Deactivating the manager removes the absences that were listed a moment ago, past days
  // included, because they are worked out anew on each read.
  ASSERT_EQ(srv.patch(kApi + "/admin/staff/" + manager, {{"isActive", false}}, owner).status, 200);
  EXPECT_TRUE(rowsOf(range(srv, owner, day(bt, -7), day(bt, 0)), manager).empty());

  // A range that ends before it starts and a month 13 are both refused. The cashier's request that
  // follows has a valid range, so its 403 can come from missing rights alone.
  EXPECT_EQ(srv.get(kApi + "/admin/attendance/staff?from=" + day(bt, 0) + "&to=" + day(bt, -1), owner).status, 422);
  EXPECT_EQ(srv.get(kApi + "/admin/attendance/staff?from=2026-13-01&to=" + day(bt, 0), owner).status, 422);
  EXPECT_EQ(srv.get(kApi + "/admin/attendance/staff?from=" + day(bt, 0) + "&to=" + day(bt, 0),
                    srv.login("cashier@demo.tolvaro.test"))
                .status,
            403);
}

// Follows one record through creation, edits and deletion. The order matters: later steps reuse
// the first record's id and count on day -3 still being free after the refusals.
TEST(Attendance, ManualRecordsAcrossMidnightAndTheirRefusals) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const hr::BusinessTime bt = timeOf(srv);
  const std::string manager = srv.userId("manager@demo.tolvaro.test");
  // This is two days before today, so the clock-out on the following morning is already in the
  // past when the record is sent.
  const std::string yesterday = day(bt, -2);
  const int64_t before = recordCount(srv);

  // "HH:MM" on the date; a clock-out earlier than the clock-in is on the next morning.
  Resp r = srv.post(kApi + "/admin/attendance/manual",
                    {{"userId", manager}, {"date", yesterday}, {"clockIn", "22:00"}, {"clockOut", "06:30"}, {"notes", nullptr}}, owner);
  ASSERT_EQ(r.status, 201) << r.raw;
  const json rec = r.body["data"];
  EXPECT_EQ(rec["date"], yesterday);
  EXPECT_EQ(reports::parseIsoMs(rec["clockIn"]), bt.at(bt.today - 2, 22 * 60));
  EXPECT_EQ(reports::parseIsoMs(rec["clockOut"]), bt.at(bt.today - 1, 6 * 60 + 30));
  // 22:00 to 06:30 is 8.5 hours, with no break taken off a manual record.
  EXPECT_DOUBLE_EQ(rec["hoursWorked"].get<double>(), 8.5);
  EXPECT_EQ(rec["status"], "Half Day");  // 22:00 is past the 13:00 cut-off of a 09:00 shift
  const std::string id = rec["id"];

  // Refusals write nothing.
  const std::string other = srv.registerBusiness("Other Shop", "other@x.test");
  struct Bad {
    json body;
    int status;
  };
  // Apart from the duplicate, the future day and the later hour, the rows use day -3, which has no
  // record yet, so a 409 cannot hide the reason being tested. Unlike "HH:MM", ISO times carry
  // their own date and never roll to the next morning: in at minute 600 (10:00) and out at minute
  // 500 (08:20) is an error. The 23:00 row needs the server's clock to be earlier than that.
  const Bad bad[] = {
      {{{"userId", manager}, {"date", yesterday}, {"clockIn", "09:00"}}, 409},  // a second for the day
      {{{"userId", manager}, {"date", day(bt, 1)}, {"clockIn", "09:00"}}, 422},  // a future day
      {{{"userId", manager}, {"date", day(bt, 0)}, {"clockIn", "23:00"}}, 422},  // later today
      {{{"userId", manager}, {"date", day(bt, -3)}, {"clockIn", "lunch"}}, 422},
      {{{"userId", manager}, {"date", day(bt, -3)}, {"clockIn", isoTime(bt.at(bt.today - 3, 600))},
        {"clockOut", isoTime(bt.at(bt.today - 3, 500))}}, 422},  // ISO clock-out before the clock-in
      {{{"userId", srv.userId("other@x.test")}, {"date", day(bt, -3)}, {"clockIn", "09:00"}}, 404},
      {{{"userId", manager}, {"date", day(bt, -3)}}, 422},
  };
  for (const auto& b : bad) {
    Resp x = srv.post(kApi + "/admin/attendance/manual", b.body, owner);
    EXPECT_EQ(x.status, b.status) << b.body.dump() << " " << x.raw;
    EXPECT_TRUE(x.body.contains("message")) << x.raw;
  }
  // The one extra record is the night shift created above; each refused request must have left the
  // count alone.
  EXPECT_EQ(recordCount(srv), before + 1);
  // The other business's owner gets 404 for this manager, just as the first owner does for the
  // other business's user in the table.
  EXPECT_EQ(srv.post(kApi + "/admin/attendance/manual", {{"userId", manager}, {"date", day(bt, -3)}, {"clockIn", "09:00"}}, other).status, 404);

  // The check-in desk's ISO shape; then edits: a clock-out before the clock-in is refused and changes nothing.
  Resp iso = srv.post(kApi + "/admin/attendance/manual",
                      {{"userId", manager}, {"date", day(bt, -3)}, {"clockIn", isoTime(bt.at(bt.today - 3, 9 * 60 + 15))}}, owner);
  ASSERT_EQ(iso.status, 201) << iso.raw;
  // 09:15 against the 09:00 shift is Late by 15 minutes. A record without a clock-out is accepted
  // and stays open.
  EXPECT_EQ(iso.body["data"]["status"], "Late");
  EXPECT_EQ(iso.body["data"]["lateMinutes"], 15);
  EXPECT_TRUE(iso.body["data"]["clockOut"].is_null());

  // Both times name the same date, so 06:00 comes before 22:00 and is refused here, although
  // "06:00" after "22:00" would be taken as the next morning.
  Resp refused = srv.patch(kApi + "/admin/attendance/" + id, {{"clockIn", isoTime(bt.at(bt.today - 2, 22 * 60))},
                                                              {"clockOut", isoTime(bt.at(bt.today - 2, 6 * 60))}}, owner);
  EXPECT_EQ(refused.status, 422) << refused.raw;
  // A status sent by hand overrides the computed one: 08:50 would give Present, yet Paid Leave
  // must come back.
  Resp edited = srv.patch(kApi + "/admin/attendance/" + id,
                          {{"clockIn", isoTime(bt.at(bt.today - 2, 8 * 60 + 50))}, {"clockOut", isoTime(bt.at(bt.today - 2, 17 * 60))},
                           {"notes", "Fixed by hand"}, {"status", "Paid Leave"}}, owner);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["status"], "Paid Leave");
  EXPECT_EQ(edited.body["data"]["notes"], "Fixed by hand");
  // A null clears a field, whereas a key left out keeps its value. Clearing the status drops the
  // override, so the rule runs again on the kept 08:50 clock-in and gives Present.
  Resp cleared = srv.patch(kApi + "/admin/attendance/" + id, {{"status", nullptr}, {"clockOut", nullptr}}, owner);
  ASSERT_EQ(cleared.status, 200) << cleared.raw;
  EXPECT_EQ(cleared.body["data"]["status"], "Present");
  EXPECT_TRUE(cleared.body["data"]["clockOut"].is_null());
  EXPECT_EQ(srv.patch(kApi + "/admin/attendance/" + id, {{"status", "Holiday"}}, owner).status, 422);

  // The other business tries while the record still exists, otherwise its 404 would prove nothing.
  // It gets the same answer as the owner's second delete of a record that is gone.
  EXPECT_EQ(srv.del(kApi + "/admin/attendance/" + id, other).status, 404);
  EXPECT_EQ(srv.del(kApi + "/admin/attendance/" + id, owner).status, 200);
  EXPECT_EQ(srv.del(kApi + "/admin/attendance/" + id, owner).status, 404);
}

TEST(Attendance, PolicyDefaultsChecksAndReadOnlyKeys) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  Resp got = srv.get(kApi + "/admin/attendance-policy", owner);
  ASSERT_EQ(got.status, 200) << got.raw;
  json policy = got.body["data"];
  EXPECT_EQ(policy["halfDayShiftCutoffTime"], "13:00");
  EXPECT_EQ(policy["weeklyOffDays"], json({"Sunday"}));

  // A wrong JSON type, such as text for a number or 1 for a boolean, answers 400. A value of the
  // right type that breaks a rule answers 422, as do a fraction of a minute and an unknown key.
  const std::pair<json, int> bad[] = {
      {{{"lateGraceMinutes", -1}}, 422},          {{{"lateGraceMinutes", 2.5}}, 422},
      {{{"lateDeductionMultiplier", "x"}}, 400},  {{{"halfDayShiftCutoffTime", "25:00"}}, 422},
      {{{"sandwichLeaveEnabled", 1}}, 400},       {{{"weeklyOffDays", {"Caturday"}}}, 422},
      {{{"dailyBreakMinutesAllowed", 2000}}, 422}, {{{"surprise", 1}}, 422},
  };
  for (const auto& [body, status] : bad) EXPECT_EQ(srv.patch(kApi + "/admin/attendance-policy", body, owner).status, status) << body.dump();
  // Comparing the whole policy shows that none of the refused changes was stored, even in part.
  EXPECT_EQ(srv.get(kApi + "/admin/attendance-policy", owner).body["data"], policy);

  // The full policy is sent back as the change. Its id and updatedAt must be tolerated even though
  // an unknown key is refused, or a client could not return what it had read.
  policy["lateGraceMinutes"] = 45;
  policy["weeklyOffDays"] = {"Friday", "Saturday", "Friday"};
  policy["id"] = "whatever";  // what a client echoes back from an earlier answer
  policy["updatedAt"] = "2020-01-01";
  Resp saved = srv.patch(kApi + "/admin/attendance-policy", policy, owner);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_EQ(saved.body["data"]["lateGraceMinutes"], 45);
  // The repeated Friday is dropped and the order of first appearance is kept.
  EXPECT_EQ(saved.body["data"]["weeklyOffDays"], json({"Friday", "Saturday"}));
  EXPECT_EQ(srv.get(kApi + "/admin/attendance-policy", owner).body["data"], saved.body["data"]);
}

// A leave entered at the desk needs no approval step: it takes effect at once on the day list and
// counts as approved in the leave list.
TEST(Attendance, DeskLeaveIsApprovedPaidLeaveListedAsALeaveRow) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const hr::BusinessTime bt = timeOf(srv);
  const std::string manager = srv.userId("manager@demo.tolvaro.test");
  Resp r = srv.post(kApi + "/admin/medical/leaves",
                    {{"userId", manager}, {"startDate", day(bt, -1)}, {"endDate", day(bt, 0)}, {"reason", "Sick Leave"}}, owner);
  ASSERT_EQ(r.status, 201) << r.raw;
  // Today is already covered by the leave created above, so an overlap of a single day is enough
  // for a 409. An end before the start is a 422.
  EXPECT_EQ(srv.post(kApi + "/admin/medical/leaves", {{"userId", manager}, {"startDate", day(bt, 0)}, {"endDate", day(bt, 0)}}, owner).status, 409);
  EXPECT_EQ(srv.post(kApi + "/admin/medical/leaves", {{"userId", manager}, {"startDate", day(bt, 3)}, {"endDate", day(bt, 2)}}, owner).status, 422);

  // A clock record of the same day stays a clock record; the leave is its own row.
  const std::string cashier = srv.userId("cashier@demo.tolvaro.test");
  ASSERT_EQ(srv.post(kApi + "/admin/attendance/manual", {{"userId", cashier}, {"date", day(bt, -1)}, {"clockIn", "10:00"}, {"clockOut", "19:00"}}, owner).status, 201);
  // Asking for one date, in place of from and to, gives the desk's view, where leave rows and
  // clock rows are told apart by isLeave.
  Resp desk = srv.get(kApi + "/admin/attendance/staff?date=" + day(bt, -1), owner);
  ASSERT_EQ(desk.status, 200) << desk.raw;
  int leaveRows = 0;
  bool cashierRow = false;
  for (const auto& row : desk.body["data"]) {
    if (row["isLeave"] == true) {
      ++leaveRows;
      EXPECT_EQ(row["userId"], manager);
      // The leave was entered with the reason "Sick Leave", but the row's status is Paid Leave all
      // the same.
      EXPECT_EQ(row["status"], "Paid Leave");
    } else {
      EXPECT_NE(row["userId"], manager);  // the leave's own day record is not a clock row
      EXPECT_FALSE(row["clockIn"].is_null());
      cashierRow |= row["userId"] == cashier;
    }
  }
  EXPECT_EQ(leaveRows, 1);
  EXPECT_TRUE(cashierRow);

  // The leave is listed with the business's leave.
  Resp list = srv.get(kApi + "/admin/leave?status=Approved", owner);
  bool listed = false;
  // Both the first and the last day count, so yesterday to today consumes 2 days.
  for (const auto& l : list.body["data"]) listed |= l["id"] == r.body["data"]["id"] && l["daysConsumed"] == 2.0;
  EXPECT_TRUE(listed) << list.raw;
}

// Takes one device through its whole life: registering, testing, mapping users, syncing, failing
// and deleting. The steps build on each other, because the counts of each sync depend on the
// mappings and punches before it.
TEST(FingerprintDevices, SyncOfAFixtureMachine) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const hr::BusinessTime bt = timeOf(srv);
  const std::string manager = srv.userId("manager@demo.tolvaro.test");
  const std::string cashier = srv.userId("cashier@demo.tolvaro.test");
  const std::string d1 = day(bt, -2), d2 = day(bt, -1);
  // Of the eight punch entries seven name a user. User ids appear both as a number and as text and
  // must match either way. User 3 stays unmapped at first, and the last two entries are damaged on
  // purpose.
  writeMachine(srv, "10.0.0.5:4370",
               {{"password", "1234"},
                {"users", {{{"userId", 1}, {"name", "Morgan"}}, {{"userId", "2"}, {"name", "Casey"}}, {{"userId", "3"}, {"name", "Taylor"}}}},
                {"punches",
                 {{{"userId", "1"}, {"time", d1 + " 08:58:00"}},
                  {{"userId", "1"}, {"time", d1 + " 13:01:10"}},
                  {{"userId", "1"}, {"time", d1 + " 18:02:00"}},
                  {{"userId", "2"}, {"time", d2 + " 10:05:00"}},
                  {{"userId", "3"}, {"time", d1 + " 09:00:00"}},
                  {{"userId", "3"}, {"time", d2 + " 09:00:00"}},
                  {{"userId", "2"}, {"time", "yesterday-ish"}},
                  {{"name", "no user"}}}}});

  // The address check comes before anything else; the password is never answered.
  EXPECT_EQ(srv.post(kApi + "/admin/fingerprint-devices", {{"ip", "8.8.8.8"}}, owner).status, 422);
  EXPECT_EQ(srv.post(kApi + "/admin/fingerprint-devices", {{"ip", "10.0.0.5"}, {"port", 70000}}, owner).status, 422);
  EXPECT_EQ(srv.post(kApi + "/admin/fingerprint-devices/test-connection/raw", {{"ip", "169.254.169.254"}, {"port", 80}}, owner).status, 422);
  // The spaces around the address are trimmed before the check, which by itself refuses them, and
  // the missing port becomes 4370. This is why the later request with the plain address and that
  // port is a duplicate.
  Resp made = srv.post(kApi + "/admin/fingerprint-devices", {{"ip", " 10.0.0.5 "}, {"adminPassword", "1234"}}, owner);
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["data"]["port"], 4370);
  // Searching the raw answer covers every field, whatever name the password might appear under.
  EXPECT_EQ(made.raw.find("1234"), std::string::npos);
  const std::string id = made.body["data"]["id"];
  const std::string base = kApi + "/admin/fingerprint-devices/" + id;
  EXPECT_EQ(srv.post(kApi + "/admin/fingerprint-devices", {{"ip", "10.0.0.5"}, {"port", 4370}}, owner).status, 409);

  struct Probe {
    json body;
    bool ok;
    std::string message;
  };
  const Probe probes[] = {
      {{{"ip", "10.0.0.5"}, {"port", 4370}, {"password", "wrong"}}, false, "The device refused the password"},
      {{{"ip", "10.0.0.5"}, {"port", 4370}, {"password", "1234"}}, true, "Connected to 10.0.0.5:4370"},
      {{{"ip", "10.0.0.6"}, {"port", 4370}}, false, "No device answered at 10.0.0.6:4370"},
  };
  for (const auto& p : probes) {
    Resp t = srv.post(kApi + "/admin/fingerprint-devices/test-connection/raw", p.body, owner);
    ASSERT_EQ(t.status, 200) << t.raw;
    EXPECT_EQ(t.body["data"]["ok"], p.ok) << p.body.dump();
    // Matching the start alone leaves room for further text after the expected message.
    EXPECT_EQ(t.body["data"]["message"].get<std::string>().rfind(p.message, 0), 0u) << t.raw;
  }
  Resp users = srv.get(base + "/users", owner);
  ASSERT_EQ(users.status, 200) << users.raw;
  EXPECT_EQ(users.body["data"].size(), 3u);

  ASSERT_EQ(srv.post(base + "/mappings", {{"machineUserId", 1}, {"staffId", manager}}, owner).status, 201);
  ASSERT_EQ(srv.post(base + "/mappings", {{"machineUserId", "2"}, {"staffId", cashier}}, owner).status, 201);
  // A machine user belongs to one employee, so a second mapping for user 2 is refused.
  EXPECT_EQ(srv.post(base + "/mappings", {{"machineUserId", "2"}, {"staffId", manager}}, owner).status, 409);

  Resp first = srv.post(base + "/sync", json::object(), owner);
  ASSERT_EQ(first.status, 200) << first.raw;
  const json result = first.body["data"];
  EXPECT_EQ(result["pulled"], 7);  // the entry without a user is not a punch
  // The four are the manager's three punches and the cashier's readable one. User 3's two are
  // unmapped and one has no readable time, which accounts for all 7 pulled.
  EXPECT_EQ(result["newPunches"], 4);
  // One record per employee and day: the manager on d1 and the cashier on d2.
  EXPECT_EQ(result["attendanceWritten"], 2);
  std::string errors = result["errors"].dump();
  EXPECT_NE(errors.find("Machine user #3 (Taylor) is not mapped"), std::string::npos) << errors;
  EXPECT_NE(errors.find("2 punches skipped"), std::string::npos) << errors;
  EXPECT_NE(errors.find("unreadable time"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Punch entry 8 is unreadable"), std::string::npos) << errors;

  // First punch of the day is the clock-in, the last the clock-out; a single punch only clocks in.
  const json rows = range(srv, owner, d1, d2);
  int found = 0;
  for (const auto& r : rows) {
    if (r["userId"] == manager && r["date"] == d1) {
      ++found;
      EXPECT_EQ(reports::parseIsoMs(r["clockIn"]), bt.at(bt.today - 2, 8 * 60 + 58));
      // The 13:01:10 punch in the middle does not show up in the times; the last one, 18:02, ends
      // the day.
      EXPECT_EQ(reports::parseIsoMs(r["clockOut"]), bt.at(bt.today - 2, 18 * 60 + 2));
    }
    if (r["userId"] == cashier && r["date"] == d2) {
      ++found;
      EXPECT_EQ(r["status"], "Late");  // 10:05 against the cashier's 10:00 shift
      EXPECT_TRUE(r["clockOut"].is_null());
    }
  }
  EXPECT_EQ(found, 2) << rows.dump();

  // The machine still holds the same punches, so a repeated sync must recognise them and write
  // nothing.
  Resp again = srv.post(base + "/sync", json::object(), owner);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["data"]["newPunches"], 0);
  EXPECT_EQ(again.body["data"]["attendanceWritten"], 0);
  // The list is taken as a vector by value because the answer is a temporary. The loop keeps that
  // vector alive, whereas a reference into the body would be left dangling before C++23.
  for (const auto& d : srv.get(kApi + "/admin/fingerprint-devices", owner).body["data"].get<std::vector<json>>())
    if (d["id"] == id) {
      EXPECT_FALSE(d["lastSyncAt"].is_null());
    }

  // The unmapped user's punches are taken once they are mapped.
  const std::string technician = srv.userId("technician@demo.tolvaro.test");
  ASSERT_EQ(srv.post(base + "/mappings", {{"machineUserId", "3"}, {"staffId", technician}}, owner).status, 201);
  // Punches skipped for want of a mapping are not marked as taken, so both of user 3's come in now
  // while the others stay known.
  EXPECT_EQ(srv.post(base + "/sync", json::object(), owner).body["data"]["newPunches"], 2);

  // A damaged file is a line in errors; a wrong stored password and an inactive device fail the sync.
  writeMachine(srv, "10.0.0.5:4370", json("not an object"));
  Resp damaged = srv.post(base + "/sync", json::object(), owner);
  ASSERT_EQ(damaged.status, 200) << damaged.raw;
  EXPECT_EQ(damaged.body["data"]["pulled"], 0);
  EXPECT_NE(damaged.body["data"]["errors"].dump().find("unreadable answer"), std::string::npos);
  // The stored password is still "1234", so the replaced machine now refuses it. That fails the
  // whole sync, unlike the damaged file, which still answers 200.
  writeMachine(srv, "10.0.0.5:4370", {{"password", "other"}, {"users", json::array()}, {"punches", json::array()}});
  Resp refused = srv.post(base + "/sync", json::object(), owner);
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.body["message"], "The device refused the password");
  EXPECT_EQ(srv.patch(base, {{"isActive", false}}, owner).status, 200);
  // The machine would still refuse the password, so a 409 in place of 422 shows that the inactive
  // state is what decides.
  EXPECT_EQ(srv.post(base + "/sync", json::object(), owner).status, 409);

  // Only holders of the device code (the owner) reach the machines.
  EXPECT_EQ(srv.get(kApi + "/admin/fingerprint-devices", srv.login("manager@demo.tolvaro.test")).status, 403);
  EXPECT_EQ(srv.del(base, owner).status, 200);
  // Once the device is deleted, its mappings answer 404 as well.
  EXPECT_EQ(srv.get(base + "/mappings", owner).status, 404);
}

// Checks that the demo data fits together: the seeded device, its machine file, its mappings and
// its punches must work with no setup by the test.
TEST(FingerprintDevices, SeededDeviceSyncsItsWeekOfPunches) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  Resp list = srv.get(kApi + "/admin/fingerprint-devices", owner);
  ASSERT_EQ(list.status, 200) << list.raw;
  ASSERT_EQ(list.body["data"].size(), 1u);
  const json device = list.body["data"][0];
  EXPECT_EQ(device["ip"], "192.168.1.201");
  EXPECT_EQ(device["port"], 4370);
  const std::string base = kApi + "/admin/fingerprint-devices/" + device["id"].get<std::string>();
  // This route takes an empty body and uses the stored address and password, unlike the raw one,
  // which is given them.
  EXPECT_EQ(srv.post(base + "/test-connection", json::object(), owner).body["data"]["ok"], true);
  EXPECT_EQ(srv.get(base + "/mappings", owner).body["data"].size(), 2u);
  Resp sync = srv.post(base + "/sync", json::object(), owner);
  ASSERT_EQ(sync.status, 200) << sync.raw;
  EXPECT_GT(sync.body["data"]["newPunches"].get<int>(), 0);
  // Each seeded day has two punches, one in and one out, so ten new punches would make five
  // records.
  EXPECT_EQ(sync.body["data"]["attendanceWritten"].get<int>(), sync.body["data"]["newPunches"].get<int>() / 2);
  EXPECT_EQ(sync.body["data"]["errors"].size(), 1u);  // the unmapped technician
}

}  // namespace tolvaro::test
