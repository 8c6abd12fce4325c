// Payroll: the pay of a month worked out from attendance, leave and the money records; runs, slips,
// their edits and the undoing of a run; bad input; the demo business's paid run.
#include <map>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/reports/zone.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Sets up small businesses with known attendance, leave, fines, advances and orders, asks for
// payroll over HTTP and compares each figure with one worked out by hand. Shop registers a
// business and holds its owner's token; MonthFixture builds on it with one employee's full
// December. Attendance and leave are written straight into the tables, while staff, fines and
// advances go through the API. Previews are used to check figures without leaving a payslip; runs
// store slips that settle advances, fines and claims, and that block other slips for the same days
// until they are deleted.
const std::string kEmployeePassword = "long-enough-1";

// Returns -1 when the query gives no row, so an empty result cannot be mistaken for a count of 0.
int64_t count(TestServer& srv, const std::string& sql) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query(sql);
  return s.step() ? s.i64(0) : -1;
}

// No row and a NULL value both come back as an empty string. Queries that need to recognise NULL
// replace it with COALESCE, as the checks for '-' below do.
std::string text(TestServer& srv, const std::string& sql) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query(sql);
  return s.step() && !s.isNull(0) ? s.text(0) : "";
}

// Writes past the API and its checks, so the caller has to supply rows that fit together, such as
// the right business_id.
void exec(TestServer& srv, const std::string& sql) {
  auto db = srv.app->services().db.acquire();
  db->exec(sql);
}

std::string sq(const std::string& v) { return "'" + v + "'"; }

// December 2026 (the test clock stands in January 2027): Saturday the 5th, Sunday the 6th, Monday the 7th.
int64_t december(int day) { return reports::daysFromCivil(2026, 12, day); }

// A registered business with what is needed to act for it. It refers to the TestServer and does
// not own it, so the server has to be declared first and live longer.
struct Shop {
  TestServer& srv;
  std::string owner, businessId;
  // Turns a day and minutes after midnight into an instant in this business's own time, so that
  // "09:20" in a test is 09:20 for payroll as well.
  hr::BusinessTime bt;
  // Numbers the attendance rows, giving ids "rec-1", "rec-2" and so on that are unique within one
  // Shop.
  int seq = 0;

  Shop(TestServer& s, const std::string& name, const std::string& email) : srv(s), owner(s.registerBusiness(name, email)) {
    // Registration hands back the owner's token only, so the id needed for direct inserts is
    // looked up through the owner's e-mail address.
    businessId = text(srv, "SELECT business_id FROM users WHERE email = " + sq(email));
    auto db = srv.app->services().db.acquire();
    bt = hr::businessTime(*db, businessId, srv.clock.nowMs());
  }

  // Takes two requests: the first creates the login, the second adds the pay and shift details to
  // it. Without codes the employee has no permissions. The checks are EXPECTs because an ASSERT
  // cannot be used in a function that returns a value.
  std::string employee(const std::string& name, const std::string& email, const json& profile, json codes = json::array()) {
    Resp r = srv.post(kApi + "/admin/staff",
                      {{"fullName", name}, {"email", email}, {"password", kEmployeePassword}, {"role", "staff"},
                       {"permissionCodes", codes}},
                      owner);
    EXPECT_EQ(r.status, 201) << r.raw;
    const std::string id = r.body["data"].value("id", "");
    Resp p = srv.patch(kApi + "/admin/hrms/staff/" + id, profile, owner);
    EXPECT_EQ(p.status, 200) << p.raw;
    return id;
  }

  std::string at(int64_t day, int minutes) const { return isoTime(bt.at(day, minutes)); }

  // A worked day: in at `in` minutes after midnight, out at 18:00, with a break of `breakMinutes`.
  void worked(const std::string& user, int64_t day, int in, int breakMinutes = 0) {
    // The date column takes the day as text, while clock-in and clock-out are instants made by
    // at(). The clock-out is fixed at 18:00, the end of the shift in kProfile, so no day ends
    // early.
    const std::string id = "rec-" + std::to_string(++seq);
    exec(srv, "INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, clock_out, created_at, updated_at)"
              " VALUES (" + sq(id) + ", " + sq(businessId) + ", " + sq(user) + ", " +
                  sq(reports::dayText(day)) + ", " + sq(at(day, in)) + ", " + sq(at(day, 18 * 60)) + ", 'x', 'x')");
    // A break starts at 13:00, so 90 minutes run to 14:30. With 0 no row is written, which leaves
    // a day without any break on record.
    if (breakMinutes > 0)
      exec(srv, "INSERT INTO attendance_breaks(id, record_id, break_start, break_end) VALUES ('b" + id + "', " + sq(id) +
                    ", " + sq(at(day, 13 * 60)) + ", " + sq(at(day, 13 * 60 + breakMinutes)) + ")");
  }

  Resp post(const std::string& path, const json& body) { return srv.post(kApi + path, body, owner); }
};

// The figures in kDecember rest on these values: 30 minutes of lateness are forgiven per month,
// clocking in after 13:00 makes a half day, and a break may last 60 minutes. Changing one of them
// means working the expected amounts out again.
const json kPolicy = {{"lateGraceMinutes", 30},          {"lateDeductionMultiplier", 1.5},
                      {"halfDayShiftCutoffTime", "13:00"}, {"sandwichLeaveEnabled", true},
                      {"dailyBreakMinutesAllowed", 60},  {"weeklyOffDays", {"Sunday"}}};

// The shift from 09:00 to 18:00 has 540 minutes, which is the divisor for the price of a minute.
// Tests that do not want the incentive of 600 to absorb deductions erase it from a copy.
const json kProfile = {{"baseSalary", 26000},      {"workingDaysPerWeek", 6},
                       {"shiftStartTime", "09:00"}, {"shiftEndTime", "18:00"},
                       {"joiningDate", "2025-01-06"}, {"attendanceAdherenceIncentiveAmount", 600}};

// One employee's December: late 20, 15 and 10 minutes, a half day, absent on the Saturday and Monday around
// a Sunday, 30 break minutes over, a day of paid and one of unpaid leave; a fine of 200, an advance of 3,000
// repaid 1,000 a month and an approved claim of 150.
struct MonthFixture {
  Shop& shop;
  std::string ann, advance, fine, claim;

  explicit MonthFixture(Shop& s) : shop(s) {
    TestServer& srv = shop.srv;
    EXPECT_EQ(srv.patch(kApi + "/admin/attendance-policy", kPolicy, shop.owner).status, 200);
    ann = shop.employee("Ann Able", "pay-ann@x.test", kProfile);
    // Minutes after midnight by day of the month: 09:20, 09:15, 09:10 and 13:30. The first three
    // add up to 45 late minutes; the fourth lies after the 13:00 cutoff and counts as half a day,
    // not as further lateness.
    const std::map<int, int> lateIn = {{1, 9 * 60 + 20}, {2, 9 * 60 + 15}, {3, 9 * 60 + 10}, {4, 13 * 60 + 30}};
    for (int d = 1; d <= 31; ++d) {
      const int64_t day = december(d);
      // Day numbers count from 1 January 1970, a Thursday, so adding 4 makes Sundays divisible by
      // 7. For 6 December 2026 the number is 20793, and 20797 is 7 * 2971. The other tests use the
      // same expression to leave Sundays out.
      if (d == 5 || d == 7 || d == 9 || d == 10 || ((day + 4) % 7) == 0) continue;  // absent, leave, Sundays
      // Days not in the map start at 08:55, five minutes early, so they add no lateness. The 8th
      // has a break of 90 minutes, 30 more than the policy allows.
      shop.worked(ann, day, lateIn.count(d) ? lateIn.at(d) : 8 * 60 + 55, d == 8 ? 90 : 0);
    }
    const std::string b = sq(shop.businessId), u = sq(ann);
    exec(srv, "INSERT INTO leave_quotas(id, business_id, title, total_days, created_at) VALUES ('q-annual', " + b +
                  ", 'Annual', 12, 'x')");
    // The two leave days are recorded in different ways. Paid leave is an approved request against
    // a quota, with no attendance row; the unpaid day below is an attendance row whose
    // leave_status says so. Payroll must excuse the first and charge for the second.
    exec(srv, "INSERT INTO leave_requests(id, business_id, user_id, quota_id, leave_type, start_date, end_date,"
              " duration_type, days_consumed, status, created_at, updated_at) VALUES ('l-paid', " + b + ", " + u +
                  ", 'q-annual', 'Annual', '2026-12-09', '2026-12-09', 'full_day', 1, 'Approved', 'x', 'x')");
    exec(srv, "INSERT INTO attendance_records(id, business_id, user_id, date, leave_status, source, created_at, updated_at)"
              " VALUES ('rec-unpaid', " + b + ", " + u + ", '2026-12-10', 'Unpaid Leave', 'leave', 'x', 'x')");

    // The advance dates from November, before the month being paid, so the test also shows that an
    // older open balance is still collected. The 1,000 a month leaves 2,000 owed after one slip.
    Resp a = srv.post(kApi + "/admin/salary-advances",
                      {{"employeeId", ann}, {"amount", 3000}, {"advanceDate", "2026-11-20"},
                       {"repaymentMode", "installments"}, {"installmentAmount", 1000}},
                      shop.owner);
    EXPECT_EQ(a.status, 201) << a.raw;
    advance = a.body["data"].value("id", "");
    // The deduction method "salary" is what makes a slip take this fine, and its date falls within
    // December.
    Resp f = srv.post(kApi + "/admin/fines",
                      {{"employeeId", ann}, {"amount", 200}, {"fineDate", "2026-12-15"}, {"reason", "Late stock count"},
                       {"deductionMethod", "salary"}},
                      shop.owner);
    EXPECT_EQ(f.status, 201) << f.raw;
    fine = f.body["data"].value("id", "");
    claim = "claim-taxi";
    exec(srv, "INSERT INTO expense_claims(id, business_id, user_id, title, amount, status, created_at, updated_at) VALUES (" +
                  sq(claim) + ", " + b + ", " + u + ", 'Taxi', 150, 'Approved', '2026-12-12T10:00:00.000Z', 'x')");
  }

  // Leaves transportDeduction out altogether when no amount is given, so that both forms of the
  // request, with and without the field, are used.
  json request(std::optional<double> transport = std::nullopt) const {
    json r = {{"periodType", "monthly"}, {"month", 12}, {"year", 2026}, {"employeeId", ann}};
    if (transport) r["transportDeduction"] = *transport;
    return r;
  }
};

// The tolerance is well below one cent, so amounts have to be rounded to cents as expected.
// Checking for a number first turns a missing field into a readable failure instead of an
// exception. A failed ASSERT leaves this helper only; the calling test goes on.
void expectFigures(const json& slip, const std::vector<std::pair<const char*, double>>& expected) {
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(slip.contains(key) && slip[key].is_number()) << key << " in " << slip.dump();
    EXPECT_NEAR(slip[key].get<double>(), value, 0.001) << key;
  }
}

const std::vector<std::pair<const char*, double>> kDecember = {
    {"workingDays", 27},
    {"baseSalary", 26000},
    // A day is worth 26000 / 27 working days, a minute that over the 540 of the shift.
    {"lateDeduction", 120.37},      // 45 minutes over a grace of 30: all of them x 1.5
    {"halfDayDeduction", 4333.33},  // two absent days, the Sunday between them, unpaid leave, half a day
    {"breakDeduction", 53.50},      // 30 minutes
    {"attendanceIncentiveAmount", 600},
    {"attendanceIncentiveDeductionAttributed", 600},
    {"attendanceIncentiveBasicSalarySpillover", 3907.20},
    {"claimsTotal", 150},
    {"commissionTotal", 0},
    {"fineDeduction", 200},
    {"advanceDeduction", 1000},
    {"transportDeduction", 40},
    {"deductions", 5747.20},
    {"netPay", 21002.80},
    {"advancePendingBalance", 2000},
};

}  // namespace

// Goes through the whole life of a slip: preview, run, refused repeats, deletion and a second run.
// The records are checked in the database after each step, because the slip's own figures would
// not show whether a fine or an advance was really settled.
TEST(Payroll, AMonthOfAttendanceAndMoneyRecordsGivesEveryFigure) {
  TestServer srv;
  Shop shop(srv, "Pay Shop", "pay-owner@x.test");
  MonthFixture fx(shop);

  Resp preview = shop.post("/admin/payroll/preview", fx.request(40));
  ASSERT_EQ(preview.status, 200) << preview.raw;
  const json& p = preview.body["data"];
  expectFigures(p, kDecember);
  EXPECT_EQ(p["periodStart"], "2026-12-01");
  EXPECT_EQ(p["periodEnd"], "2026-12-31");
  EXPECT_EQ(p["employee"]["name"], "Ann Able");
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payslips WHERE business_id = " + sq(shop.businessId)), 0) << "a preview writes nothing";
  EXPECT_EQ(text(srv, "SELECT status FROM fines WHERE id = " + sq(fx.fine)), "Pending");

  Resp run = shop.post("/admin/payroll/run", fx.request(40));
  ASSERT_EQ(run.status, 201) << run.raw;
  const json& slip = run.body["data"];
  // Uses the same expected list as the preview, so what was shown beforehand and what is stored
  // cannot drift apart.
  expectFigures(slip, kDecember);
  EXPECT_EQ(slip["status"], "Pending");
  EXPECT_TRUE(slip["runId"].is_string()) << "a monthly slip belongs to its month's run";
  const std::string slipId = slip["id"];
  // SQLite writes a real number with its decimal point when joining it to text, hence "2000.0".
  // The advance stays Active because part of it is still owed.
  EXPECT_EQ(text(srv, "SELECT pending_balance || ' ' || status FROM salary_advances WHERE id = " + sq(fx.advance)),
            "2000.0 Active");
  EXPECT_EQ(text(srv, "SELECT status || ' ' || payslip_id FROM fines WHERE id = " + sq(fx.fine)), "Applied " + slipId);
  // The claim carries the slip's id once it is paid out, and the fine above does the same. That
  // link is what the deletion has to undo.
  EXPECT_EQ(text(srv, "SELECT payslip_id FROM expense_claims WHERE id = " + sq(fx.claim)), slipId);

  // The same month again pays nothing twice, alone or in a bulk run.
  Resp again = shop.post("/admin/payroll/run", fx.request());
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["message"], "Ann Able already has a payslip for December 2026, which covers days of December 2026");
  // Seven days from 28 December end on 3 January. Four of them are already covered by the monthly
  // slip, and that overlap is enough to refuse the week as a whole.
  Resp week = shop.post("/admin/payroll/run", {{"periodType", "weekly"}, {"periodStart", "2026-12-28"}, {"employeeId", fx.ann}});
  EXPECT_EQ(week.status, 409) << "a week reaching into January still covers December's last days";
  Resp bulk = shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}});
  EXPECT_EQ(bulk.status, 409);
  EXPECT_EQ(bulk.body["message"], "Every active employee already has a payslip for December 2026");
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payslips WHERE business_id = " + sq(shop.businessId)), 1);

  // Deleting the run gives back what its slips took.
  const std::string runId = slip["runId"];
  Resp del = srv.del(kApi + "/admin/payroll/runs/" + runId, shop.owner);
  ASSERT_EQ(del.status, 200) << del.raw;
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payslips WHERE business_id = " + sq(shop.businessId)), 0);
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payroll_runs WHERE business_id = " + sq(shop.businessId)), 0);
  EXPECT_EQ(text(srv, "SELECT pending_balance || ' ' || status FROM salary_advances WHERE id = " + sq(fx.advance)),
            "3000.0 Active");
  // The fine must be Pending and also free of its slip id; otherwise it would point to a deleted
  // slip, or be missed by the next run.
  EXPECT_EQ(text(srv, "SELECT status || ' ' || COALESCE(payslip_id, '-') FROM fines WHERE id = " + sq(fx.fine)), "Pending -");
  EXPECT_EQ(text(srv, "SELECT COALESCE(payslip_id, '-') FROM expense_claims WHERE id = " + sq(fx.claim)), "-");

  // ... so that the month can be paid again, with the same figures (no transport this time).
  Resp rerun = shop.post("/admin/payroll/run", fx.request());
  ASSERT_EQ(rerun.status, 201) << rerun.raw;
  // Without the transport of 40, net pay rises from 21002.80 to 21042.80. The fine is taken again,
  // which proves that the deletion had released it.
  EXPECT_NEAR(rerun.body["data"]["netPay"].get<double>(), 21042.80, 0.001);
  EXPECT_NEAR(rerun.body["data"]["fineDeduction"].get<double>(), 200, 0.001);
}

// Two advances compete for one month's pay. The incentive is erased and all working days are
// attended, so base pay less transport is what is available for repayment.
TEST(Payroll, AdvanceRepaymentNeverTakesNetPayBelowZeroAndAOneTimeAdvanceClears) {
  TestServer srv;
  Shop shop(srv, "Cap Shop", "cap-owner@x.test");
  json profile = kProfile;
  profile.erase("attendanceAdherenceIncentiveAmount");
  const std::string ben = shop.employee("Ben Bold", "cap-ben@x.test", profile);
  for (int d = 1; d <= 31; ++d)
    if ((december(d) + 4) % 7 != 0) shop.worked(ben, december(d), 8 * 60 + 50);
  // The instalment amount is sent only when one is given, since the advances used here are to be
  // repaid in one go.
  auto advance = [&](double amount, const char* mode, std::optional<double> each, const char* date) {
    json body = {{"employeeId", ben}, {"amount", amount}, {"advanceDate", date}, {"repaymentMode", mode}};
    if (each) body["installmentAmount"] = *each;
    Resp r = shop.post("/admin/salary-advances", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  };
  // The smaller advance is also the earlier one. It is cleared first with 500, which leaves 24,500
  // of the 25,000 for the other, and 30,000 - 24,500 gives the 5,500 still owed.
  const std::string small = advance(500, "one_time", std::nullopt, "2026-12-01");
  const std::string large = advance(30000, "one_time", std::nullopt, "2026-12-02");

  Resp run = shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}, {"employeeId", ben}, {"transportDeduction", 1000}});
  ASSERT_EQ(run.status, 201) << run.raw;
  // 26,000 less 1,000 transport leaves 25,000: the first advance whole, the second what still fits.
  expectFigures(run.body["data"], {{"advanceDeduction", 25000}, {"netPay", 0}, {"advancePendingBalance", 5500}, {"deductions", 26000}});
  EXPECT_EQ(text(srv, "SELECT pending_balance || ' ' || status FROM salary_advances WHERE id = " + sq(small)), "0.0 Cleared");
  EXPECT_EQ(text(srv, "SELECT pending_balance || ' ' || status FROM salary_advances WHERE id = " + sq(large)), "5500.0 Active");

  // The run's delete makes the cleared advance owed again.
  ASSERT_EQ(srv.del(kApi + "/admin/payroll/runs/" + run.body["data"]["runId"].get<std::string>(), shop.owner).status, 200);
  EXPECT_EQ(text(srv, "SELECT pending_balance || ' ' || status FROM salary_advances WHERE id = " + sq(small)), "500.0 Active");
  EXPECT_EQ(text(srv, "SELECT pending_balance || ' ' || status FROM salary_advances WHERE id = " + sq(large)), "30000.0 Active");
}

// Tests the lower limit of pay from several sides, first with a preview for each employee and then
// with one bulk run for everybody. The incentive is removed so that deductions fall on basic pay
// directly.
TEST(Payroll, AbsenceCutsAtMostTheWorkingDaysOffLeaveAndNothingTakesPayBelowZero) {
  TestServer srv;
  Shop shop(srv, "Absent Shop", "absent-owner@x.test");
  ASSERT_EQ(srv.patch(kApi + "/admin/attendance-policy", kPolicy, shop.owner).status, 200);
  json profile = kProfile;
  profile.erase("attendanceAdherenceIncentiveAmount");
  exec(srv, "INSERT INTO leave_quotas(id, business_id, title, total_days, created_at) VALUES ('q-annual', " +
                sq(shop.businessId) + ", 'Annual', 12, 'x')");

  // December: 27 working days (Sundays off), a day worth 26000 / 27; the sandwich rule would add the
  // Sundays between absent days on top.
  struct Case {
    const char* name;
    std::vector<int> notWorked;  // every other working day is worked on time
    const char* leaveFrom;       // approved paid leave through the 4th
    double fine, halfDay, fineTaken, netPay;
    bool absentAll;
  };
  // Holds all 31 dates. Sundays may be in the list without harm, as the loop below does not enter
  // work on them anyway.
  const std::vector<int> all = [] {
    std::vector<int> d;
    for (int i = 1; i <= 31; ++i) d.push_back(i);
    return d;
  }();
  // With nothing recorded, 27 working days and the 4 Sundays would make 31 days at 962.96, more
  // than the salary, so the cut stops at 26000. Four days of paid leave lower the limit to 23
  // days, or 22148.15. A fine is taken whole or not at all: 30000 does not fit into 26000, so
  // nothing is taken, unlike an advance, which is repaid in part.
  const Case cases[] = {
      {"Nothing Recorded", all, nullptr, 0, 26000, 0, 0, true},
      {"Leave Then Nothing", all, "2026-12-01", 0, 22148.15, 0, 3851.85, true},  // 23 of 27 days
      {"Two Around Sunday", {5, 7}, nullptr, 0, 2888.89, 0, 23111.11, false},      // Sat, Sun, Mon
      {"Fined Past The Pay", {}, nullptr, 30000, 0, 0, 26000, false},  // the fine waits for a later slip
      {"Fined After Absence", all, nullptr, 500, 26000, 0, 0, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The running number keeps the e-mail addresses apart, as all five employees are created in
    // the same business.
    const std::string id = shop.employee(c.name, "absent-" + std::to_string(++n) + "@x.test", profile);
    for (int d = 1; d <= 31; ++d)
      if ((december(d) + 4) % 7 != 0 && std::find(c.notWorked.begin(), c.notWorked.end(), d) == c.notWorked.end())
        shop.worked(id, december(d), 8 * 60 + 55);
    if (c.leaveFrom)
      exec(srv, "INSERT INTO leave_requests(id, business_id, user_id, quota_id, leave_type, start_date, end_date,"
                " duration_type, days_consumed, status, created_at, updated_at) VALUES ('l-" + id + "', " +
                    sq(shop.businessId) + ", " + sq(id) + ", 'q-annual', 'Annual', " + sq(c.leaveFrom) +
                    ", '2026-12-04', 'full_day', 4, 'Approved', 'x', 'x')");
    if (c.fine > 0) {
      
        ASSERT_EQ(shop.post("/admin/fines", {{"employeeId", id}, {"amount", c.fine}, {"fineDate", "2026-12-15"},
                                             {"reason", "Broken till"}, {"deductionMethod", "salary"}})
                      .status,
                  201);
    }
    Resp r = shop.post("/admin/payroll/preview", {{"month", 12}, {"year", 2026}, {"employeeId", id}});
    ASSERT_EQ(r.status, 200) << r.raw;
    // The figures are compared inside a helper, so without this trace a failure would not say
    // which case it belongs to.
    SCOPED_TRACE(c.name);
    // No case here adds anything to basic pay, so the deductions must be exactly what is missing
    // from 26000.
    expectFigures(r.body["data"], {{"workingDays", 27}, {"halfDayDeduction", c.halfDay}, {"fineDeduction", c.fineTaken},
                                   {"netPay", c.netPay}, {"deductions", 26000 - c.netPay}});
  }
  Resp bulk = shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}});
  ASSERT_EQ(bulk.status, 201) << bulk.raw;
  std::vector<std::string> named;
  for (const auto& e : bulk.body["data"]["absentAllPeriod"]) named.push_back(e["name"]);
  // The names come in alphabetical order, not in the order of creation. Somebody on paid leave for
  // four days and absent for the rest is listed too, so leave does not count as having been
  // present.
  EXPECT_EQ(named, (std::vector<std::string>{"Fined After Absence", "Leave Then Nothing", "Nothing Recorded"}));
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM fines WHERE status = 'Pending' AND business_id = " + sq(shop.businessId)), 2)
      << "neither fine was taken, so both stay owed";
}

// Joining in the middle of the month separates two ways of paying. A monthly slip gives the whole
// salary even for part of a month, while the other periods pay for the working days they contain.
TEST(Payroll, PeriodsOtherThanAMonthPayTheDailyRateAndStandAlone) {
  TestServer srv;
  Shop shop(srv, "Week Shop", "week-owner@x.test");
  json profile = kProfile;
  profile["joiningDate"] = "2026-12-16";  // a Wednesday
  const std::string cy = shop.employee("Cy Cole", "week-cy@x.test", profile);
  for (int d = 16; d <= 31; ++d)
    if ((december(d) + 4) % 7 != 0) shop.worked(cy, december(d), 8 * 60 + 55);

  struct Case {
    json period;
    double workingDays, baseSalary, incentive;
  };
  // The daily rate comes to 1000, one twenty-sixth of the salary. The week from the 14th has four
  // paid days, 16 to 19; the custom period has six up to the 26th and four from the 28th. The
  // incentive belongs to the monthly slip only, and days before joining are not charged as
  // absence, so halfDayDeduction stays 0.
  const Case cases[] = {
      {{{"periodType", "monthly"}, {"month", 12}, {"year", 2026}}, 14, 26000, 600},  // from the joining date
      {{{"periodType", "weekly"}, {"periodStart", "2026-12-14"}}, 4, 4000, 0},       // Wed to Sat
      {{{"periodType", "daily"}, {"periodStart", "2026-12-21"}}, 1, 1000, 0},
      {{{"periodType", "daily"}, {"periodStart", "2026-12-20"}}, 0, 0, 0},           // a Sunday
      {{{"periodType", "custom"}, {"periodStart", "2026-12-21"}, {"periodEnd", "2026-12-31"}}, 10, 10000, 0},
  };
  for (const auto& c : cases) {
    json body = c.period;
    body["employeeId"] = cy;
    Resp r = shop.post("/admin/payroll/preview", body);
    ASSERT_EQ(r.status, 200) << body.dump() << r.raw;
    expectFigures(r.body["data"], {{"workingDays", c.workingDays}, {"baseSalary", c.baseSalary},
                                   {"attendanceIncentiveAmount", c.incentive}, {"halfDayDeduction", 0}});
  }

  Resp day = shop.post("/admin/payroll/run", {{"periodType", "daily"}, {"periodStart", "2026-12-21"}, {"employeeId", cy}});
  ASSERT_EQ(day.status, 201) << day.raw;
  // A slip for a period other than a month belongs to no run, and no run row is created for it. It
  // blocks the month all the same, because the check looks at the days covered.
  EXPECT_TRUE(day.body["data"]["runId"].is_null());
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payroll_runs WHERE business_id = " + sq(shop.businessId)), 0);
  Resp month = shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}, {"employeeId", cy}});
  EXPECT_EQ(month.status, 409);
  EXPECT_EQ(month.body["message"], "Cy Cole already has a payslip for 2026-12-21, which covers days of December 2026");
  // Another single day is accepted, since it does not overlap with the slip of the 21st.
  EXPECT_EQ(shop.post("/admin/payroll/run", {{"periodType", "daily"}, {"periodStart", "2026-12-22"}, {"employeeId", cy}}).status, 201);
}

// Gives each seller the same four orders, so the results differ only through the target and the
// kind of commission. Each still reaches 1200 and not a multiple of it, which shows that orders
// are credited to the employee in createdBy.
TEST(Payroll, SalesTargetsUnlockCommissionAndTheBonus) {
  TestServer srv;
  Shop shop(srv, "Kpi Shop", "kpi-owner@x.test");
  json profile = kProfile;
  profile.erase("attendanceAdherenceIncentiveAmount");
  struct Seller {
    const char* name;
    json kpi;
    double commission, bonus;
  };
  // Commission is paid on everything sold, not on the part above the target: 5% of 1200 is 60, and
  // 7 units at 2.5 are 17.5. A missed target gives neither commission nor bonus.
  const Seller sellers[] = {
      {"Amount Hit", {{"salesKpiTargetType", "amount"}, {"salesKpiTargetValue", 1000}, {"salesKpiCommissionType", "percent"},
                      {"salesKpiCommissionPercent", 5}, {"salesKpiIncentiveAmount", 250}}, 60, 250},
      {"Units Hit", {{"salesKpiTargetType", "count"}, {"salesKpiTargetValue", 6}, {"salesKpiCommissionType", "flat_per_unit"},
                     {"salesKpiCommissionFlatRate", 2.5}, {"salesKpiIncentiveAmount", 100}}, 17.5, 100},
      {"Amount Missed", {{"salesKpiTargetType", "amount"}, {"salesKpiTargetValue", 5000}, {"salesKpiCommissionType", "percent"},
                         {"salesKpiCommissionPercent", 5}, {"salesKpiIncentiveAmount", 250}}, 0, 0},
  };
  int n = 0;
  for (const auto& s : sellers) {
    json p = profile;
    p.update(s.kpi);
    const std::string id = shop.employee(s.name, "kpi-" + std::to_string(++n) + "@x.test", p);
    for (int d = 1; d <= 31; ++d)
      if ((december(d) + 4) % 7 != 0) shop.worked(id, december(d), 8 * 60 + 55);
    // Inserts through the engine with a chosen placedAt, so that orders can lie in other months. A
    // second line of quantity 1 is added to each order, which means that units have to be summed
    // over lines: 2 + 1 and 3 + 1 give the 7 expected below.
    auto order = [&](const char* status, double total, double qty, const std::string& placedAt) {
      auto db = srv.app->services().db.acquire();
      srv.app->registry().engine.insert(*db, "orders", {shop.businessId, shop.businessId},
                                        {{"status", status}, {"totalAmount", total}, {"placedAt", placedAt},
                                         {"createdBy", {{"id", id}, {"name", s.name}}},
                                         {"lines", {{{"quantity", qty}}, {{"quantity", 1}}}}},
                                        srv.clock.nowMs());
    };
    order("Completed", 700, 2, shop.at(december(3), 600));
    order("Completed", 500, 3, shop.at(december(20), 600));
    order("Partially Paid", 9000, 9, shop.at(december(21), 600));  // not completed
    // December has 31 days, so adding 31 to the first lands on 1 January, just outside the period.
    // This order and the partly paid one are large, so counting either by mistake would show
    // clearly.
    order("Completed", 9000, 9, shop.at(december(1) + 31, 600));    // January
    Resp r = shop.post("/admin/payroll/preview", {{"month", 12}, {"year", 2026}, {"employeeId", id}});
    ASSERT_EQ(r.status, 200) << r.raw;
    const json& slip = r.body["data"];
    expectFigures(slip, {{"salesKpiActualAmount", 1200}, {"salesKpiActualCount", 7},
                         {"salesKpiCommissionAmount", s.commission}, {"salesKpiIncentiveAmount", s.bonus},
                         {"netPay", 26000 + s.commission + s.bonus}});
    EXPECT_EQ(slip["salesKpiTargetAchieved"], s.commission > 0) << s.name;
  }
}

// Each employee stands for one reason to be included or left out: Ann and Ben are paid, Cat
// already has a slip, Dee is in training and Eve is inactive. The message counts Cat and Dee, but
// does not mention Eve.
TEST(Payroll, ABulkRunPassesOverThosePaidAndInTrainingAndSaysHowMany) {
  TestServer srv;
  Shop shop(srv, "Bulk Shop", "bulk-owner@x.test");
  json profile = kProfile;
  const std::string ann = shop.employee("Ann Able", "bulk-ann@x.test", profile);
  const std::string ben = shop.employee("Ben Bold", "bulk-ben@x.test", profile);
  const std::string cat = shop.employee("Cat Calm", "bulk-cat@x.test", profile);
  json trainee = profile;
  trainee["employeeType"] = "training_nesting";
  const std::string dee = shop.employee("Dee Dunn", "bulk-dee@x.test", trainee);
  const std::string eve = shop.employee("Eve Gone", "bulk-eve@x.test", profile);
  exec(srv, "UPDATE users SET active = 0 WHERE id = " + sq(eve));

  // Cat was paid for a week of December already.
  ASSERT_EQ(shop.post("/admin/payroll/run", {{"periodType", "weekly"}, {"periodStart", "2026-12-07"}, {"employeeId", cat}}).status, 201);
  Resp bulk = shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}});
  ASSERT_EQ(bulk.status, 201) << bulk.raw;
  EXPECT_EQ(bulk.body["message"],
            "Payroll processed for December 2026: 2 payslips generated, 1 employee already paid for the period passed over,"
            " 1 employee in Training & Nesting skipped; absent for the whole period: Ann Able, Ben Bold");
  // Neither has any attendance on record, so both are reported as absent. They still get slips;
  // the list is a notice and does not exclude them.
  EXPECT_EQ(bulk.body["data"]["absentAllPeriod"],
            json::parse(R"([{"id":")" + ann + R"(","name":"Ann Able"},{"id":")" + ben + R"(","name":"Ben Bold"}])"));
  const std::string runId = bulk.body["data"]["runId"];

  Resp runs = srv.get(kApi + "/admin/payroll/runs", shop.owner);
  ASSERT_EQ(runs.status, 200);
  // Cat's weekly slip made no run, so the list holds just the one for December.
  ASSERT_EQ(runs.body["data"].size(), 1u);
  EXPECT_EQ(runs.body["data"][0]["month"], 12);
  EXPECT_EQ(runs.body["data"][0]["year"], 2026);
  EXPECT_EQ(runs.body["data"][0]["processedBy"]["name"], "Bulk Shop Owner");

  // Collects the names in the order in which the server sends them, so comparing the result checks
  // the sorting as well as the selection.
  auto names = [&](const std::string& path) {
    std::vector<std::string> out;
    Resp r = srv.get(kApi + path, shop.owner);
    EXPECT_EQ(r.status, 200) << r.raw;
    for (const auto& s : r.body["data"]) out.push_back(s["employee"]["name"]);
    return out;
  };
  EXPECT_EQ(names("/admin/payroll/runs/" + runId + "/slips"), (std::vector<std::string>{"Ann Able", "Ben Bold"}));

  // One employee's monthly slip joins the month's run.
  exec(srv, "DELETE FROM payslips WHERE user_id = " + sq(cat));
  ASSERT_EQ(shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}, {"employeeId", cat}}).status, 201);
  EXPECT_EQ(names("/admin/payroll/runs/" + runId + "/slips"), (std::vector<std::string>{"Ann Able", "Ben Bold", "Cat Calm"}));
  // The late slip must be attached to the run that exists, not open a second one for the same
  // month.
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payroll_runs WHERE business_id = " + sq(shop.businessId)), 1);

  // Filters of the slip list.
  ASSERT_EQ(shop.post("/admin/payroll/run", {{"periodType", "daily"}, {"periodStart", "2027-01-04"}, {"employeeId", ann}}).status, 201);
  struct Filter {
    std::string query;
    std::vector<std::string> names;
  };
  // The dates select slips whose period overlaps the range: 15 to 20 December finds slips for the
  // whole month. Searching for "b" matches the names Able and Bold but not Cat Calm, even though
  // her e-mail address has a "b". The last query decodes to a plain percent sign, which must be
  // taken literally and not match everyone.
  const Filter filters[] = {
      {"", {"Ann Able", "Ann Able", "Ben Bold", "Cat Calm"}},
      {"?employeeId=" + ann, {"Ann Able", "Ann Able"}},
      {"?from=2027-01-01", {"Ann Able"}},
      {"?to=2026-12-31", {"Ann Able", "Ben Bold", "Cat Calm"}},
      {"?from=2026-12-15&to=2026-12-20&search=b", {"Ann Able", "Ben Bold"}},
      {"?search=%25", {}},
  };
  for (const auto& f : filters) EXPECT_EQ(names("/admin/payroll/slips" + f.query), f.names) << f.query;

  // Another business sees none of it.
  const std::string other = srv.registerBusiness("Other Shop", "bulk-other@x.test");
  Resp foreign = srv.get(kApi + "/admin/payroll/slips", other);
  EXPECT_EQ(foreign.body["data"].size(), 0u);
  EXPECT_EQ(srv.get(kApi + "/admin/payroll/runs/" + runId + "/slips", other).status, 404);
  EXPECT_EQ(srv.del(kApi + "/admin/payroll/runs/" + runId, other).status, 404);
  // Ann does exist, but not in the business that asks, so the answer is the 422 for an unknown
  // employee and not a 404 as for the run.
  EXPECT_EQ(srv.post(kApi + "/admin/payroll/preview", {{"month", 12}, {"year", 2026}, {"employeeId", ann}}, other).status, 422);
}

// Sends each bad body to preview and to run, so both must refuse it with the same status and
// message. The second business is there to supply an employee id that is real but foreign.
TEST(Payroll, RefusedRequestsNameTheirFaultAndWriteNothing) {
  TestServer srv;
  Shop shop(srv, "Bad Shop", "bad-owner@x.test");
  const std::string ann = shop.employee("Ann Able", "bad-ann@x.test", kProfile);
  json trainee = kProfile;
  trainee["employeeType"] = "training_nesting";
  const std::string dee = shop.employee("Dee Dunn", "bad-dee@x.test", trainee);
  Shop other(srv, "Far Shop", "far-owner@x.test");
  const std::string stranger = other.employee("Stan Far", "far-stan@x.test", kProfile);

  struct Case {
    json body;
    int status;
    std::string message;
  };
  // The status separates two kinds of fault: 400 for a value of the wrong type, such as month "12"
  // as text, and 422 for one of the right type that is out of range or makes no sense. Bodies
  // without a periodType are treated as monthly. 30 February has the right form, so it tests the
  // calendar and not just the pattern.
  const std::vector<Case> cases = {
      {{{"periodType", "monthly"}, {"year", 2026}, {"employeeId", ann}}, 422, "month is required for a monthly period"},
      {{{"periodType", "monthly"}, {"month", 12}, {"employeeId", ann}}, 422, "year is required for a monthly period"},
      {{{"periodType", "custom"}, {"periodStart", "2026-12-01"}, {"employeeId", ann}}, 422, "periodEnd is required for a custom period"},
      {{{"periodType", "weekly"}, {"employeeId", ann}}, 422, "periodStart is required for a weekly period"},
      {{{"periodType", "custom"}, {"periodStart", "2026-12-10"}, {"periodEnd", "2026-12-01"}, {"employeeId", ann}}, 422,
       "periodEnd cannot be before periodStart"},
      {{{"month", 13}, {"year", 2026}, {"employeeId", ann}}, 422, "month must be from 1 to 12"},
      {{{"month", 0}, {"year", 2026}, {"employeeId", ann}}, 422, "month must be from 1 to 12"},
      {{{"month", "12"}, {"year", 2026}, {"employeeId", ann}}, 400, "month must be a whole number"},
      {{{"periodType", "daily"}, {"periodStart", "2026-02-30"}, {"employeeId", ann}}, 422, "periodStart must be a date (YYYY-MM-DD)"},
      {{{"periodType", "yearly"}, {"month", 12}, {"year", 2026}, {"employeeId", ann}}, 422,
       "periodType must be monthly, weekly, daily or custom"},
      {{{"month", 12}, {"year", 2026}, {"employeeId", stranger}}, 422, "employeeId does not name an employee of this business"},
      {{{"month", 12}, {"year", 2026}, {"employeeId", ann}, {"transportDeduction", -5}}, 422,
       "transportDeduction must not be negative"},
      {{{"month", 12}, {"year", 2026}, {"employeeId", dee}}, 422,
       "Payroll can't be run for employees in Training & Nesting status."},
  };
  for (const char* path : {"/admin/payroll/preview", "/admin/payroll/run"})
    for (const auto& c : cases) {
      Resp r = shop.post(path, c.body);
      EXPECT_EQ(r.status, c.status) << path << " " << c.body.dump() << " " << r.raw;
      EXPECT_EQ(r.body.value("message", ""), c.message) << path << " " << c.body.dump();
    }
  EXPECT_EQ(shop.post("/admin/payroll/preview", {{"month", 12}, {"year", 2026}}).body["message"], "employeeId is required");
  // Only a monthly run may leave out the employee and so cover everybody; a week needs a name. A
  // transport amount belongs to one person, so it is refused for a bulk run.
  EXPECT_EQ(shop.post("/admin/payroll/run", {{"periodType", "weekly"}, {"periodStart", "2026-12-07"}}).status, 422);
  EXPECT_EQ(shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}, {"transportDeduction", 10}}).status, 422);
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payslips WHERE business_id = " + sq(shop.businessId)), 0);
  // Checks for run rows too, as a refused request might otherwise leave an empty run behind.
  EXPECT_EQ(count(srv, "SELECT COUNT(*) FROM payroll_runs WHERE business_id = " + sq(shop.businessId)), 0);

  // Payroll is for holders of "manage_payroll".
  shop.employee("Nora Nocode", "bad-nora@x.test", kProfile);
  // Nora was created without any permission codes, so her login is valid but holds no right to
  // payroll. That is why 403 is expected here.
  const std::string nora = srv.login("bad-nora@x.test", kEmployeePassword);
  EXPECT_EQ(srv.post(kApi + "/admin/payroll/preview", {{"month", 12}, {"year", 2026}, {"employeeId", ann}}, nora).status, 403);
  EXPECT_EQ(srv.get(kApi + "/admin/payroll/slips", nora).status, 403);
}

// Attendance is complete, so transport is the only deduction: 26000 + 600 - 100 gives 26500.
// Changing it to 250 must move both the deductions and the net pay, to 26350.
TEST(Payroll, EditingASlipRecomputesItsTotalsForATransportChange) {
  TestServer srv;
  Shop shop(srv, "Edit Shop", "edit-owner@x.test");
  const std::string ann = shop.employee("Ann Able", "edit-ann@x.test", kProfile);
  for (int d = 1; d <= 31; ++d)
    if ((december(d) + 4) % 7 != 0) shop.worked(ann, december(d), 8 * 60 + 55);
  Resp run = shop.post("/admin/payroll/run", {{"month", 12}, {"year", 2026}, {"employeeId", ann}, {"transportDeduction", 100}});
  ASSERT_EQ(run.status, 201) << run.raw;
  const std::string path = kApi + "/admin/payroll/slips/" + run.body["data"]["id"].get<std::string>();
  expectFigures(run.body["data"], {{"deductions", 100}, {"netPay", 26500}});

  // Also covers how fields are tidied on the way in: an empty clearance date is stored as none,
  // and spaces around the notes are removed.
  Resp edit = srv.patch(path,
                        {{"status", "Paid"}, {"salaryDate", "2027-01-01"}, {"clearanceDate", ""}, {"notes", " Bank transfer "},
                         {"transportDeduction", 250}},
                        shop.owner);
  ASSERT_EQ(edit.status, 200) << edit.raw;
  const json& slip = edit.body["data"];
  expectFigures(slip, {{"transportDeduction", 250}, {"deductions", 250}, {"netPay", 26350}});
  EXPECT_EQ(slip["status"], "Paid");
  EXPECT_EQ(slip["salaryDate"], "2027-01-01");
  EXPECT_TRUE(slip["clearanceDate"].is_null());
  EXPECT_EQ(slip["notes"], "Bank transfer");

  // Leaving the transport out keeps the figures.
  Resp status = srv.patch(path, {{"status", "Cleared"}, {"clearanceDate", "2027-01-05T10:00:00Z"}}, shop.owner);
  ASSERT_EQ(status.status, 200) << status.raw;
  expectFigures(status.body["data"], {{"netPay", 26350}});
  // A full timestamp is accepted for a date field, but only its day is kept.
  EXPECT_EQ(status.body["data"]["clearanceDate"], "2027-01-05");

  struct Case {
    json body;
    int status;
  };
  // Each body breaks one field. The number given as a status is a type error and gets 400, while
  // an unknown status text gets 422.
  for (const Case& c : {Case{{{"status", "Done"}}, 422}, Case{{{"transportDeduction", -1}}, 422},
                        Case{{{"salaryDate", "soon"}}, 422}, Case{{{"status", 5}}, 400}})
    EXPECT_EQ(srv.patch(path, c.body, shop.owner).status, c.status) << c.body.dump();

  // A payroll clerk without "manage_transport" edits the rest but not the transport.
  shop.employee("Pat Clerk", "edit-pat@x.test", kProfile, {"manage_payroll"});
  const std::string pat = srv.login("edit-pat@x.test", kEmployeePassword);
  // Permission is judged by the fields in the request: the same clerk is refused with
  // transportDeduction present and accepted with notes alone.
  EXPECT_EQ(srv.patch(path, {{"transportDeduction", 0}}, pat).status, 403);
  EXPECT_EQ(srv.patch(path, {{"notes", "Checked"}}, pat).status, 200);
  EXPECT_EQ(srv.patch(kApi + "/admin/payroll/slips/nope", {{"notes", "x"}}, shop.owner).status, 404);
  const std::string other = srv.registerBusiness("Edit Other", "edit-other@x.test");
  EXPECT_EQ(srv.patch(path, {{"notes", "x"}}, other).status, 404);
}

// Changing the currency works while there is only an employee with a salary on file, so a profile
// does not count as financial activity. The first slip, even for a single day, sets
// hasHRMSActivity, and from then on the currency is fixed.
TEST(Payroll, APayslipLocksTheCurrency) {
  TestServer srv;
  Shop shop(srv, "Lock Shop", "lock-owner@x.test");
  const std::string ann = shop.employee("Ann Able", "lock-ann@x.test", kProfile);
  ASSERT_EQ(srv.patch(kApi + "/admin/settings", {{"currency", "EUR"}}, shop.owner).status, 200);
  EXPECT_EQ(srv.get(kApi + "/admin/settings", shop.owner).body["data"]["hasHRMSActivity"], false);
  ASSERT_EQ(shop.post("/admin/payroll/run", {{"periodType", "daily"}, {"periodStart", "2026-12-01"}, {"employeeId", ann}}).status, 201);
  EXPECT_EQ(srv.get(kApi + "/admin/settings", shop.owner).body["data"]["hasHRMSActivity"], true);
  Resp locked = srv.patch(kApi + "/admin/settings", {{"currency", "USD"}}, shop.owner);
  EXPECT_EQ(locked.status, 409);
  EXPECT_EQ(locked.body["message"], "Currency is locked after the first HRMS financial record (claim or payroll) is created.");
}

// Checks the seeded data with the same rules as a real run. The month follows from the test clock:
// from January 2027 the month before last is November 2026, across the turn of the year.
TEST(Payroll, TheDemoBusinessHasAPaidRunOfTheMonthBeforeLast) {
  TestServer srv;
  const std::string owner = srv.login("owner@demo.tolvaro.test");
  Resp runs = srv.get(kApi + "/admin/payroll/runs", owner);
  ASSERT_EQ(runs.status, 200) << runs.raw;
  ASSERT_EQ(runs.body["data"].size(), 1u);
  // The test clock stands in January 2027.
  EXPECT_EQ(runs.body["data"][0]["month"], 11);
  EXPECT_EQ(runs.body["data"][0]["year"], 2026);
  Resp slips = srv.get(kApi + "/admin/payroll/runs/" + runs.body["data"][0]["id"].get<std::string>() + "/slips", owner);
  std::map<std::string, json> byEmail;
  for (const auto& s : slips.body["data"]) byEmail[s["employee"]["email"]] = s;
  for (const char* email : {"staff@demo.tolvaro.test", "cashier@demo.tolvaro.test"}) {
    // Asks for the key before using the brackets, because a std::map would add an empty entry for
    // a missing address and the checks after it would fail with less clear errors.
    ASSERT_TRUE(byEmail.count(email)) << email;
    const json& s = byEmail[email];
    EXPECT_EQ(s["status"], "Paid");
    EXPECT_EQ(s["salaryDate"], "2026-12-01");
    EXPECT_GT(s["netPay"].get<double>(), 0);
    // Recomputes net pay from the slip's own parts, so the seeded amounts can change without
    // touching the test. Sales commission is left out of the sum, so the equation fits slips that
    // have none.
    EXPECT_NEAR(s["netPay"].get<double>(), s["baseSalary"].get<double>() + s["claimsTotal"].get<double>() +
                                               s["attendanceIncentiveAmount"].get<double>() - s["deductions"].get<double>(),
                0.001);
  }
  // The seeded fine and advances are recent: still waiting for the next slip.
  Resp fines = srv.get(kApi + "/admin/fines", owner);
  // Looks only at fines that are to be taken from salary, since those are the ones a slip would
  // settle.
  for (const auto& f : fines.body["data"])
    if (f["deductionMethod"] == "salary") {
      EXPECT_EQ(f["status"], "Pending");
    }
}

}  // namespace tolvaro::test
