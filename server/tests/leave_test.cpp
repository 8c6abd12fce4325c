// Leave: the days a request consumes, the quota and probation refusals, approval writing the days'
// status, the scope of the list and the quotas themselves.
#include "features/hr/attendance.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Takes the time from srv.clock rather than the machine's clock, so the dates built from it agree
// with what the running server takes as today.
hr::BusinessTime timeOf(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT business_id FROM users WHERE email = ?", kOwner);
  s.step();
  return hr::businessTime(*db, s.text(0), srv.clock.nowMs());
}

// bt.today counts days from 1 January 1970, a Thursday, which is why the tests below find the
// weekday with (day + 4) % 7: 0 is Sunday, 6 is Saturday.
std::string day(const hr::BusinessTime& bt, int64_t offset) { return reports::dayText(bt.today + offset); }

// The array is copied into a vector so the loop owns what it walks and does not lean on the
// response's lifetime. An unknown title gives a null json.
json quotaByTitle(TestServer& srv, const std::string& token, const std::string& title) {
  for (const auto& q : srv.get(kApi + "/admin/leave-quotas", token).body["data"].get<std::vector<json>>())
    if (q["title"] == title) return q;
  return nullptr;
}

int64_t leaveCount(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM leave_requests");
  return s.step() ? s.i64(0) : -1;
}

json request(const json& quota, const std::string& start, const std::string& end, json extra = json::object()) {
  json b = {{"leaveType", quota["title"]}, {"quotaId", quota["id"]}, {"startDate", start}, {"endDate", end},
            {"reason", "Trip"}, {"durationType", "full_day"}};
  // update() replaces keys that exist and adds the rest: {"durationType", "half_day"} overrides
  // the full day above, while {"hours", 3} or {"staffId", ...} is added. Merged the other way
  // round, the defaults would win.
  b.update(extra);
  return b;
}

}  // namespace

TEST(LeaveDays, WorkingDaysHalfDaysAndHoursOfTheShift) {
  const int64_t third = reports::daysFromCivil(2027, 3, 3);  // a Wednesday
  // sunday stays as constructed, so the cases below also pin the default policy to Sunday off.
  hr::AttendancePolicy sunday, weekend, none;
  weekend.weeklyOffDays = {"Friday", "Saturday"};
  none.weeklyOffDays = {};
  // last is a day number and belongs to the leave, with third as the common first day. hours
  // matters for custom_hours and is 0 elsewhere; shift is the length of the working day in
  // minutes.
  struct Case {
    std::string type;
    int64_t last;
    double hours;
    int shift;
    const hr::AttendancePolicy* policy;
    double days;
  };
  // Wednesday to Friday is 3 days; Wednesday to Sunday spans 5 and loses the Sunday, giving 4;
  // Wednesday to Tuesday spans 7 and gives 6, 5 or 7 by policy. Three hours of a 540-minute shift
  // are 180 / 540 = 0.333, rounded to 0.33; four hours of 480 minutes are 0.5.
  const Case cases[] = {
      {"full_day", third, 0, 540, &sunday, 1},         {"full_day", third + 2, 0, 540, &sunday, 3},
      {"full_day", third + 4, 0, 540, &sunday, 4},     // Wednesday to Sunday
      {"full_day", third + 6, 0, 540, &sunday, 6},     // to Tuesday
      {"full_day", third + 6, 0, 540, &weekend, 5},    // Friday and Saturday off
      {"full_day", third + 6, 0, 540, &none, 7},       {"half_day", third, 0, 540, &sunday, 0.5},
      {"custom_hours", third, 3, 540, &sunday, 0.33},  {"custom_hours", third, 4, 480, &sunday, 0.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(hr::leaveDays(c.type, third, c.last, c.hours, c.shift, *c.policy), c.days) << c.type << " " << c.last - third;
  // third + 4 is the Sunday and third + 3 the Saturday. One working day in the range is enough for
  // false, and with no weekly days off even the Sunday is a working day.
  EXPECT_TRUE(hr::onlyDaysOff(sunday, third + 4, third + 4));
  EXPECT_FALSE(hr::onlyDaysOff(sunday, third + 3, third + 4));
  EXPECT_TRUE(hr::onlyDaysOff(weekend, third + 2, third + 3));
  EXPECT_FALSE(hr::onlyDaysOff(none, third + 4, third + 4));
}

// The steps share one server and one running balance: the three accepted requests bring the quota
// to 5.83 of 12 days, and the refusals and the usage at the end are worked out from that. A
// request added here changes those numbers.
TEST(Leave, ApplyCountsDaysAndRefusesWhatTheQuotaOrTheRulesDoNotAllow) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.login(kCashier);
  const hr::BusinessTime bt = timeOf(srv);
  const json annual = quotaByTitle(srv, owner, "Annual Leave");  // 12 days; the cashier has 2 pending
  ASSERT_FALSE(annual.is_null());
  // Day 51 must be a Sunday, which makes today a Friday (51 is seven weeks and two days). Day 20
  // is then a Thursday, 31 a Monday, 50 a Saturday and 60 a Tuesday; from another start day the
  // expected counts would not hold.
  ASSERT_EQ((bt.today + 51 + 4) % 7, 0) << "the days below are counted from a Friday";

  Resp three = srv.post(kApi + "/admin/leave", request(annual, day(bt, 20), day(bt, 22)), cashier);
  ASSERT_EQ(three.status, 201) << three.raw;
  EXPECT_EQ(three.body["data"]["status"], "Pending");
  EXPECT_EQ(three.body["data"]["daysConsumed"], 3.0);
  // 3 hours of the cashier's 9-hour shift; a half day sends no hours and ends on its start.
  Resp hours = srv.post(kApi + "/admin/leave", request(annual, day(bt, 29), "", {{"durationType", "custom_hours"}, {"hours", 3}}), cashier);
  ASSERT_EQ(hours.status, 201) << hours.raw;
  EXPECT_EQ(hours.body["data"]["daysConsumed"], 0.33);
  Resp half = srv.post(kApi + "/admin/leave", request(annual, day(bt, 31), day(bt, 40), {{"durationType", "half_day"}}), cashier);
  ASSERT_EQ(half.status, 201) << half.raw;
  EXPECT_EQ(half.body["data"]["endDate"], day(bt, 31));
  EXPECT_EQ(half.body["data"]["daysConsumed"], 0.5);

  const int64_t before = leaveCount(srv);
  // words is a fragment the message must contain, so a refusal with the right status but for
  // another reason is still caught.
  struct Bad {
    json body;
    int status;
    std::string words;
  };
  const Bad bad[] = {
      // 2 + 3 + 0.33 + 0.5 used; 7 more (eight days with a Sunday) would pass 12
      {request(annual, day(bt, 50), day(bt, 57)), 422, "Not enough \"Annual Leave\" leave"},
      {request(annual, day(bt, 51), day(bt, 51)), 422, "These dates are days off: no leave is needed"},
      {request(annual, day(bt, 51), "", {{"durationType", "half_day"}}), 422, "These dates are days off"},
      {request(annual, day(bt, 21), day(bt, 21)), 409, "already have leave"},
      {request(annual, day(bt, 60), day(bt, 59)), 422, "End date cannot be before start date"},
      {request(annual, day(bt, 60), "", {{"durationType", "custom_hours"}, {"hours", 0}}), 422, "hours"},
      {request(annual, day(bt, 60), "", {{"durationType", "custom_hours"}, {"hours", -2}}), 422, "hours"},
      {request({{"title", "Moon Leave"}, {"id", "nope"}}, day(bt, 60), day(bt, 60)), 422, "Unknown leave type"},
      {request(annual, day(bt, 60), day(bt, 60), {{"durationType", "weekly"}}), 422, "durationType"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports all wrong cases. The default
  // "" in value() makes a reply without a message fail the search instead of throwing.
  for (const auto& b : bad) {
    Resp r = srv.post(kApi + "/admin/leave", b.body, cashier);
    EXPECT_EQ(r.status, b.status) << b.body.dump() << " " << r.raw;
    EXPECT_NE(r.body.value("message", "").find(b.words), std::string::npos) << r.raw;
  }
  EXPECT_EQ(leaveCount(srv), before);

  // The store assistant is on probation; the owner is no employee.
  Resp probation = srv.post(kApi + "/admin/leave", request(annual, day(bt, 60), day(bt, 60)), srv.login("staff@demo.tolvaro.test"));
  EXPECT_EQ(probation.status, 403);
  EXPECT_EQ(probation.body["message"], "Employees on probation cannot apply for leave");
  EXPECT_EQ(srv.post(kApi + "/admin/leave", request(annual, day(bt, 60), day(bt, 60)), owner).status, 403);
  EXPECT_EQ(leaveCount(srv), before);
  // ... and the quotas offered to them say so beforehand.
  Resp blocked = srv.get(kApi + "/admin/leave-quotas/my-usage", srv.login("staff@demo.tolvaro.test"));
  ASSERT_EQ(blocked.status, 200) << blocked.raw;
  // Without this an empty list would pass, since the loop below would check nothing.
  ASSERT_FALSE(blocked.body["data"].empty());
  for (const auto& u : blocked.body["data"]) {
    EXPECT_EQ(u["remainingDays"], 0) << u.dump();
    EXPECT_EQ(u["isFull"], true) << u.dump();
    EXPECT_EQ(u.value("unavailableReason", ""), "Employees on probation cannot apply for leave");
  }

  Resp usage = srv.get(kApi + "/admin/leave-quotas/my-usage", cashier);
  ASSERT_EQ(usage.status, 200) << usage.raw;
  for (const auto& u : usage.body["data"]) {
    if (u["title"] != "Annual Leave") continue;
    // Pending days count as used before anyone approves them: 2 seeded + 3 + 0.33 + 0.5 = 5.83,
    // which leaves 12 - 5.83 = 6.17.
    EXPECT_DOUBLE_EQ(u["usedDays"].get<double>(), 5.83);
    EXPECT_DOUBLE_EQ(u["remainingDays"].get<double>(), 6.17);
    EXPECT_EQ(u["isFull"], false);
  }
}

TEST(Leave, ApprovalWritesTheStatusOntoTheDaysOnce) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.login(kCashier);
  const std::string cashierId = srv.userId(kCashier);
  const hr::BusinessTime bt = timeOf(srv);
  const json annual = quotaByTitle(srv, owner, "Annual Leave");
  // Yesterday and today, one clocked-in already: the leave's status lands on both days.
  ASSERT_EQ(srv.post(kApi + "/admin/attendance/manual", {{"userId", cashierId}, {"date", day(bt, -1)}, {"clockIn", "10:00"}}, owner).status, 201);
  Resp applied = srv.post(kApi + "/admin/leave", request(annual, day(bt, -1), day(bt, 0)), cashier);
  ASSERT_EQ(applied.status, 201) << applied.raw;
  const std::string id = applied.body["data"]["id"];

  // Asks the server again on each call, so one helper gives the state before and after the
  // approval. A day without a row is missing from the map.
  auto statuses = [&] {
    std::map<std::string, std::string> out;
    Resp r = srv.get(kApi + "/admin/attendance/staff?from=" + day(bt, -1) + "&to=" + day(bt, 0), owner);
    for (const auto& row : r.body["data"])
      if (row["userId"] == cashierId) out[row["date"]] = row["status"];
    return out;
  };
  // operator[] gives "" for a day missing from the map, the answer expected when today is a
  // Sunday. On a working day the cashier reads "Absent" although the leave is pending: applying
  // alone changes nothing on the day.
  EXPECT_EQ(statuses()[day(bt, 0)], (bt.today + 4) % 7 == 0 ? "" : "Absent");

  // The employee cannot approve their own; the owner can, once.
  EXPECT_EQ(srv.patch(kApi + "/admin/leave/" + id + "/approve", {{"adminNotes", "ok"}}, cashier).status, 403);
  Resp approved = srv.patch(kApi + "/admin/leave/" + id + "/approve", {{"adminNotes", "Enjoy"}}, owner);
  ASSERT_EQ(approved.status, 200) << approved.raw;
  EXPECT_EQ(approved.body["data"]["status"], "Approved");
  EXPECT_EQ(approved.body["data"]["adminNotes"], "Enjoy");
  const auto after = statuses();
  EXPECT_EQ(after.at(day(bt, 0)), "Paid Leave");
  EXPECT_EQ(after.at(day(bt, -1)), "Present");  // a day clocked in on time keeps the clock's status
  EXPECT_EQ(srv.patch(kApi + "/admin/leave/" + id + "/approve", json::object(), owner).status, 409);
  EXPECT_EQ(srv.patch(kApi + "/admin/leave/" + id + "/reject", json::object(), owner).status, 409);

  // A manager's leave for an employee is approved at once; a "Half Day" quota gives its own status.
  const json half = quotaByTitle(srv, owner, "Half Day");
  Resp added = srv.post(kApi + "/admin/leave/add-for-staff",
                        {{"staffId", srv.userId("manager@demo.tolvaro.test")}, {"leaveType", "Half Day"}, {"quotaId", half["id"]},
                         {"startDate", day(bt, -1)}, {"endDate", day(bt, -1)}, {"durationType", "half_day"}},
                        owner);
  ASSERT_EQ(added.status, 201) << added.raw;
  EXPECT_EQ(added.body["data"]["status"], "Approved");
  Resp rows = srv.get(kApi + "/admin/attendance/staff?from=" + day(bt, -1) + "&to=" + day(bt, -1), owner);
  bool halfDay = false;
  for (const auto& row : rows.body["data"])
    halfDay |= row["userId"] == srv.userId("manager@demo.tolvaro.test") && row["status"] == "Half Day";
  EXPECT_TRUE(halfDay) << rows.raw;
}

// Follows one balance through two policies, and checks that the employee's request, the manager's
// entry and the medical desk come to the same days for the same rules.
TEST(Leave, ThePolicysDaysOffAreNotTakenFromTheQuotaHoweverTheLeaveIsEntered) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.login(kCashier);
  const std::string cashierId = srv.userId(kCashier);
  const hr::BusinessTime bt = timeOf(srv);
  const json annual = quotaByTitle(srv, owner, "Annual Leave");
  // Walks from day 60 to the next Saturday, at most six steps. If today is a Friday, day 60 is a
  // Tuesday and the loop stops at 64; the Sunday is then 65 and the Monday 66.
  int64_t saturday = 60;
  while ((bt.today + saturday + 4) % 7 != 6) ++saturday;
  // -1 marks a missing quota. A baseline of -1 would still fail the later checks, which expect it
  // to have grown by 2.
  auto usedAnnual = [&] {
    const Resp usage = srv.get(kApi + "/admin/leave-quotas/my-usage", cashier);
    for (const auto& u : usage.body["data"])
      if (u["title"] == "Annual Leave") return u["usedDays"].get<double>();
    return -1.0;
  };
  // Reads the figure back from the owner's list, so the check is on the stored leave and not on
  // the reply that created it. The limit of 100 keeps it from falling off a short page.
  auto consumed = [&](const std::string& id) {
    const Resp list = srv.get(kApi + "/admin/leave?limit=100", owner);
    for (const auto& l : list.body["data"])
      if (l["id"] == id) return l["daysConsumed"].get<double>();
    return -1.0;
  };
  Resp quotas = srv.get(kApi + "/admin/leave-quotas", cashier);
  EXPECT_EQ(quotas.body["weeklyOffDays"], json({"Sunday"}));
  const double before = usedAnnual();

  // Applied for Saturday to Monday and approved: two days, as payroll has Sunday off.
  Resp applied = srv.post(kApi + "/admin/leave", request(annual, day(bt, saturday), day(bt, saturday + 2)), cashier);
  ASSERT_EQ(applied.status, 201) << applied.raw;
  EXPECT_EQ(applied.body["data"]["daysConsumed"], 2.0);
  Resp approved = srv.patch(kApi + "/admin/leave/" + applied.body["data"]["id"].get<std::string>() + "/approve", json::object(), owner);
  ASSERT_EQ(approved.status, 200) << approved.raw;
  EXPECT_EQ(approved.body["data"]["daysConsumed"], 2.0);
  // Up by 2 and not by 4: the days were already counted while the request was pending, and
  // approving must not count them a second time.
  EXPECT_DOUBLE_EQ(usedAnnual(), before + 2);

  // With Friday and Saturday off instead: Thursday to Sunday is two days, added by a manager or at the desk.
  ASSERT_EQ(srv.patch(kApi + "/admin/attendance-policy", {{"weeklyOffDays", {"Friday", "Saturday"}}}, owner).status, 200);
  EXPECT_EQ(srv.get(kApi + "/admin/leave-quotas", cashier).body["weeklyOffDays"], json({"Friday", "Saturday"}));
  // With the Saturday at 64 this is 69. The range up to Sunday, 72, has four days, of which the
  // Friday and Saturday are now off.
  const int64_t thursday = saturday + 5;
  Resp added = srv.post(kApi + "/admin/leave/add-for-staff",
                        request(annual, day(bt, thursday), day(bt, thursday + 3), {{"staffId", cashierId}}), owner);
  ASSERT_EQ(added.status, 201) << added.raw;
  EXPECT_EQ(added.body["data"]["daysConsumed"], 2.0);
  // The approved Saturday to Monday is worth two days under either policy (Saturday and Monday
  // before, Sunday and Monday now), so it adds 2 here whichever policy it is counted by.
  EXPECT_DOUBLE_EQ(usedAnnual(), before + 4);
  const std::string manager = srv.userId("manager@demo.tolvaro.test");
  Resp desk = srv.post(kApi + "/admin/medical/leaves",
                       {{"userId", manager}, {"startDate", day(bt, thursday)}, {"endDate", day(bt, thursday + 3)}}, owner);
  ASSERT_EQ(desk.status, 201) << desk.raw;
  EXPECT_EQ(consumed(desk.body["data"]["id"]), 2.0);

  // Leave on days off only asks for nothing and is refused wherever it is entered.
  const int64_t count = leaveCount(srv);
  // These are the Friday and Saturday of the following week, clear of the cashier's leave entered
  // above, so the refusal cannot come from overlapping dates.
  const json friday = request(annual, day(bt, thursday + 8), day(bt, thursday + 9));
  Resp own = srv.post(kApi + "/admin/leave", friday, cashier);
  EXPECT_EQ(own.status, 422) << own.raw;
  EXPECT_EQ(own.body.value("message", ""), "These dates are days off: no leave is needed");
  EXPECT_EQ(srv.post(kApi + "/admin/leave/add-for-staff", request(annual, day(bt, thursday + 8), day(bt, thursday + 8),
                                                                   {{"staffId", cashierId}, {"durationType", "half_day"}}),
                     owner)
                .status,
            422);
  EXPECT_EQ(srv.post(kApi + "/admin/medical/leaves", {{"userId", manager}, {"startDate", day(bt, thursday + 9)}}, owner).status, 422);
  EXPECT_EQ(leaveCount(srv), count);
}

TEST(Leave, AFullQuotaIsRefusedAgainOnApproval) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.login(kCashier);
  const hr::BusinessTime bt = timeOf(srv);
  // The title is stored without the blanks around it, and "study" then clashes with "Study": case
  // makes no difference. A quota of 1.5 days is refused, and a cashier may not create one.
  Resp q = srv.post(kApi + "/admin/leave-quotas", {{"title", "  Study  "}, {"totalDays", 2}}, owner);
  ASSERT_EQ(q.status, 201) << q.raw;
  EXPECT_EQ(q.body["data"]["title"], "Study");
  EXPECT_EQ(srv.post(kApi + "/admin/leave-quotas", {{"title", "study"}, {"totalDays", 5}}, owner).status, 409);
  EXPECT_EQ(srv.post(kApi + "/admin/leave-quotas", {{"title", "Gap"}, {"totalDays", 1.5}}, owner).status, 422);
  EXPECT_EQ(srv.post(kApi + "/admin/leave-quotas", {{"title", "Gap"}, {"totalDays", 3}}, cashier).status, 403);
  const json study = q.body["data"];

  // Counted from a Friday, days 5 and 6 are a Wednesday and a Thursday, so the request takes both
  // days of the quota. With a Sunday among them, one day would be left and the next request would
  // fit.
  Resp a = srv.post(kApi + "/admin/leave", request(study, day(bt, 5), day(bt, 6)), cashier);
  ASSERT_EQ(a.status, 201) << a.raw;
  Resp full = srv.post(kApi + "/admin/leave", request(study, day(bt, 8), day(bt, 8)), cashier);
  EXPECT_EQ(full.status, 422) << full.raw;
  for (const auto& u : srv.get(kApi + "/admin/leave-quotas/my-usage", cashier).body["data"].get<std::vector<json>>())
    if (u["title"] == "Study") {
      EXPECT_EQ(u["isFull"], true);
    }

  // Cut the quota after applying: approval checks it again and writes nothing.
  ASSERT_EQ(srv.patch(kApi + "/admin/leave-quotas/" + study["id"].get<std::string>(), {{"totalDays", 1}}, owner).status, 200);
  Resp refused = srv.patch(kApi + "/admin/leave/" + a.body["data"]["id"].get<std::string>() + "/approve", json::object(), owner);
  // The pending request holds 2 days and the quota now has 1.
  EXPECT_EQ(refused.status, 422) << refused.raw;
  Resp still = srv.get(kApi + "/admin/leave?status=Pending", owner);
  bool pending = false;
  for (const auto& l : still.body["data"]) pending |= l["id"] == a.body["data"]["id"];
  EXPECT_TRUE(pending);
  // Rejecting takes no days, so it must go through although the quota is too small for the
  // request.
  Resp rejected = srv.patch(kApi + "/admin/leave/" + a.body["data"]["id"].get<std::string>() + "/reject", {{"adminNotes", "No"}}, owner);
  EXPECT_EQ(rejected.status, 200);
  EXPECT_EQ(rejected.body["data"]["status"], "Rejected");
}

TEST(Leave, TheOwnerSeesEveryRequestOthersTheirOwn) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.login(kCashier);
  const std::string manager = srv.login("manager@demo.tolvaro.test");

  Resp all = srv.get(kApi + "/admin/leave", owner);
  ASSERT_EQ(all.status, 200) << all.raw;
  EXPECT_EQ(all.body["total"], 2);  // the seeded pending and approved requests
  EXPECT_EQ(all.body["statusCounts"], json({{"Pending", 1}, {"Approved", 1}, {"Rejected", 0}}));
  EXPECT_EQ(srv.get(kApi + "/admin/leave?status=Approved", owner).body["total"], 1);
  EXPECT_EQ(srv.get(kApi + "/admin/leave?status=Approved&limit=1&page=2", owner).body["data"].size(), 0u);

  Resp own = srv.get(kApi + "/admin/leave", cashier);
  EXPECT_EQ(own.body["total"], 1);
  EXPECT_EQ(own.body["data"][0]["user"]["name"], "Casey Cashier");
  EXPECT_EQ(own.body["data"][0]["user"]["department"], "Sales");
  // The counts follow the caller's scope just as the list does: the approved request in the
  // owner's counts belongs to someone else and is 0 here.
  EXPECT_EQ(own.body["statusCounts"], json({{"Pending", 1}, {"Approved", 0}, {"Rejected", 0}}));
  // A manager holding manage_leave still sees only their own here.
  EXPECT_EQ(srv.get(kApi + "/admin/leave", manager).body["total"], 0);
  EXPECT_EQ(srv.get(kApi + "/admin/leave?status=Maybe", owner).status, 400);
}

}  // namespace tolvaro::test
