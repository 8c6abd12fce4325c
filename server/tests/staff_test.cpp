// Staff, HR profiles, custom roles, departments and medical schedules: accounts that sign in, the rule
// that nobody grants what they do not hold, the derived pay rates and the refusals that change nothing.
#include "features/hr/pay_rates.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kManager = "manager@demo.tolvaro.test";

// Looks the business up through its owner's account. Without a match it returns an empty string,
// which then makes the comparisons in the calling test fail.
std::string businessId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT business_id FROM users WHERE email = ?", kOwner);
  return s.step() ? s.text(0) : "";
}

std::string secondBranchId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  // The business is part of the condition because a branch name alone need not be unique.
  // businessId() takes a database handle of its own while this one is still held, so two are in
  // use for a moment.
  auto s = db->query("SELECT id FROM branches WHERE name = 'Second Branch' AND business_id = ?", businessId(srv));
  return s.step() ? s.text(0) : "";
}

json staffList(TestServer& srv, const std::string& token) {
  Resp r = srv.get(kApi + "/admin/staff", token);
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body["data"];
}

// Returns null json when nobody matches, so tests use is_null() both for "removed" and for "still
// there". The comparison is exact, so the email has to be given in the spelling the server lists.
json memberByEmail(TestServer& srv, const std::string& token, const std::string& email) {
  for (const auto& m : staffList(srv, token))
    if (m["email"] == email) return m;
  return nullptr;
}

// A valid request that a test bends with extra. update() replaces whole values: a permissionCodes
// list in extra takes the place of the default one and is not added to it, and a null is sent as
// null, it does not remove the key.
json newEmployee(const std::string& email, json extra = json::object()) {
  json body = {{"fullName", "New Person"}, {"email", email}, {"password", "long-enough-1"}, {"role", "staff"},
               {"permissionCodes", {"view_products"}}};
  body.update(extra);
  return body;
}

// For employees whose creation has to work; returns the new id. The headers let a test choose the
// branch, and without them the request carries none.
std::string create(TestServer& srv, const std::string& token, const json& body, httplib::Headers h = {}) {
  Resp r = srv.post(kApi + "/admin/staff", body, token, std::move(h));
  EXPECT_EQ(r.status, 201) << r.raw;
  return r.body["data"].value("id", "");
}

// Counts within the page the endpoint gives when no page or limit is asked for, which is enough
// for the one or two notifications these tests cause.
size_t notificationsOfType(TestServer& srv, const std::string& token, const std::string& type) {
  Resp r = srv.get(kApi + "/notifications", token);
  EXPECT_EQ(r.status, 200) << r.raw;
  size_t n = 0;
  for (const auto& item : r.body["data"]["data"])
    if (item["notificationType"] == type) ++n;
  return n;
}

}  // namespace

// The daily rate divides the monthly salary by the average working days in a month, days × 52 /
// 12. For six days that is 26, so 26,000 gives 1000 a day. For five it is 21.67, which is why the
// third row has such an uneven salary: it also comes to 1000. The minute rate divides the daily
// rate by the length of the shift.
TEST(PayRates, DailyFromTheMonthsWorkingDaysAndMinuteFromTheShift) {
  struct Case {
    double salary;
    int days;
    std::string start, end;
    double daily;
    int minutes;
  };
  // An end that is not later than the start falls on the next day: 22:00 to 06:00 is 8 hours or
  // 480 minutes, and equal times give 1440, not 0. That also keeps the minute rate from dividing
  // by zero.
  const Case cases[] = {
      {26000, 6, "09:00", "18:00", 1000, 540},
      {26000, 6, "22:00", "06:00", 1000, 480},  // past midnight
      {21666.666666666668, 5, "08:30", "17:00", 1000, 510},
      {0, 6, "09:00", "18:00", 0, 540},
      {5200, 7, "09:00", "09:00", 5200 / (7 * 52.0 / 12.0), 1440},  // same start and end: a whole day
  };
  for (const auto& c : cases) {
    hr::PayRates r = hr::payRates(c.salary, c.days, c.start, c.end);
    // The rates are not rounded to cents, so they are compared within a tiny tolerance.
    EXPECT_NEAR(r.dailyRate, c.daily, 1e-9) << c.start << "-" << c.end;
    EXPECT_EQ(r.shiftMinutes, c.minutes) << c.start << "-" << c.end;
    EXPECT_NEAR(r.minuteRate, c.daily / c.minutes, 1e-12);
  }
}

TEST(Staff, ACreatedEmployeeSignsInInTheBranchOfTheRequestAndIsListed) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  const std::string second = secondBranchId(srv);
  // The main branch carries the same id as its business, so this value serves as the branch header
  // and as the expected branchId below.
  const std::string main = businessId(srv);

  // Created while "Second Branch" is active, the header decides where the employee works.
  std::string inSecond = create(srv, owner, newEmployee("second@x.test", {{"phoneNumber", "+12025550177"}}),
                                {{"X-Branch-Id", second}});
  std::string inMain = create(srv, owner, newEmployee("main@x.test"), {{"X-Branch-Id", main}});
  // The list is read without a branch header and still shows the employee of the second branch.
  json listed = memberByEmail(srv, owner, "second@x.test");
  EXPECT_EQ(listed["id"], inSecond);
  EXPECT_EQ(listed["branchId"], second);
  EXPECT_EQ(listed["phoneNumber"], "+12025550177");
  EXPECT_EQ(listed["permissionCodes"], json({"view_products"}));
  EXPECT_EQ(listed["isActive"], true);
  EXPECT_TRUE(listed["customRoleId"].is_null());
  EXPECT_EQ(memberByEmail(srv, owner, "main@x.test")["branchId"], main);
  EXPECT_FALSE(inMain.empty());

  // The account signs in with the password it was given, and holds just its codes.
  std::string theirs = srv.login("second@x.test", "long-enough-1");
  ASSERT_FALSE(theirs.empty());
  // The new account holds view_products alone, so it is signed in but refused: 403, not 401.
  EXPECT_EQ(srv.get(kApi + "/admin/staff", theirs).status, 403);

  // The owner is never one of the staff.
  for (const auto& m : staffList(srv, owner)) EXPECT_NE(m["role"], "admin");
}

TEST(Staff, RefusedInputChangesNothing) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  // Counted before the table runs and compared after it, so a request that was refused but still
  // left an employee behind would show.
  const size_t before = staffList(srv, owner).size();
  struct Case {
    json body;
    int status;
    std::string text;  // part of the message
  };
  // The second cashier case differs just in capitals, so emails are compared without regard to
  // case. "seven77" is one character short of the limit of eight. A role template that does not
  // exist is a bad field in the request (422), not a missing page (404).
  const Case cases[] = {
      {newEmployee("short@x.test", {{"password", "seven77"}}), 422, "Password must be at least 8 characters"},
      {newEmployee("nopass@x.test", {{"password", nullptr}}), 422, "Password must be at least 8 characters"},
      {newEmployee(kCashier), 409, "already exists"},
      {newEmployee("CASHIER@demo.tolvaro.test"), 409, "already exists"},
      {newEmployee("blank@x.test", {{"fullName", "  "}}), 422, "fullName"},
      {newEmployee("notmail"), 422, "email"},
      {newEmployee("phone@x.test", {{"phoneNumber", "12345"}}), 422, "phoneNumber"},
      {newEmployee("role@x.test", {{"role", "admin"}}), 422, "role"},
      {newEmployee("role2@x.test", {{"role", "owner"}}), 422, "role"},
      {newEmployee("code@x.test", {{"permissionCodes", {"Not A Code"}}}), 422, "permission code"},
      {newEmployee("tmpl@x.test", {{"customRoleId", "ffffffffffffffffffffffff"}}), 422, "customRoleId"},
  };
  for (const auto& c : cases) {
    Resp r = srv.post(kApi + "/admin/staff", c.body, owner);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << " " << r.raw;
    // Looks for a part of the message: enough to tell which field was refused, without fixing the
    // full wording.
    EXPECT_NE(r.body.value("message", "").find(c.text), std::string::npos) << r.raw;
  }
  EXPECT_EQ(staffList(srv, owner).size(), before);
}

TEST(Staff, ACodeOrRoleChangeLeavesAPermissionUpdateForTheEmployee) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  // This token is used to the end of the test. A change of codes or role does not end the
  // employee's sign-in, unlike a deactivation or a new password.
  std::string cashier = srv.login(kCashier);
  const std::string id = srv.userId(kCashier);
  // The employee's present role, codes and template are sent back below, so that just the name
  // differs in the first save.
  json me = memberByEmail(srv, owner, kCashier);
  const std::string path = kApi + "/admin/staff/" + id;

  // The same codes and role again: nothing to announce.
  json same = {{"fullName", "Casey Renamed"}, {"role", me["role"]}, {"permissionCodes", me["permissionCodes"]},
               {"customRoleId", me["customRoleId"]}, {"isActive", true}};
  ASSERT_EQ(srv.patch(path, same, owner).status, 200);
  // The update is decided by comparing old and new values, not by which keys the request contains:
  // all of them were sent, and the rename alone announces nothing.
  EXPECT_EQ(notificationsOfType(srv, cashier, "permission_update"), 0u);
  EXPECT_EQ(memberByEmail(srv, owner, kCashier)["fullName"], "Casey Renamed");

  json codes = same;
  codes["permissionCodes"] = {"pos_sales", "view_reports"};
  Resp changed = srv.patch(path, codes, owner);
  ASSERT_EQ(changed.status, 200) << changed.raw;
  // The list sent replaces the old one completely.
  EXPECT_EQ(changed.body["data"]["permissionCodes"], json({"pos_sales", "view_reports"}));
  EXPECT_EQ(notificationsOfType(srv, cashier, "permission_update"), 1u);

  // Built on the codes just saved, so the role is the single difference and accounts for the
  // second notification by itself.
  json role = codes;
  role["role"] = "manager";
  ASSERT_EQ(srv.patch(path, role, owner).status, 200);
  EXPECT_EQ(notificationsOfType(srv, cashier, "permission_update"), 2u);
}

TEST(Staff, AManagerCannotGrantWhatTheyLackNorReachTheOwner) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string manager = srv.login(kManager);
  // The cashier is the employee the manager is allowed to edit. The same path is used with the
  // owner's token further down to set up a case.
  const std::string cashierPath = kApi + "/admin/staff/" + srv.userId(kCashier);

  // create, update and a role save: each refuses a code the manager does not hold
  Resp made = srv.post(kApi + "/admin/staff", newEmployee("pay@x.test", {{"permissionCodes", {"manage_payroll"}}}), manager);
  EXPECT_EQ(made.status, 403) << made.raw;
  // The message names the code that was refused, so the manager can see which one to leave out.
  EXPECT_NE(made.body.value("message", "").find("manage_payroll"), std::string::npos);
  Resp changed = srv.patch(cashierPath, {{"permissionCodes", {"pos_sales", "manage_payroll"}}}, manager);
  EXPECT_EQ(changed.status, 403) << changed.raw;
  Resp role = srv.post(kApi + "/admin/custom-roles", {{"name", "Payroll"}, {"permissionCodes", {"manage_payroll"}}}, manager);
  EXPECT_EQ(role.status, 403) << role.raw;

  // no admins, and the owner's account is not found
  EXPECT_EQ(srv.patch(cashierPath, {{"role", "admin"}}, manager).status, 422);
  const std::string ownerId = srv.userId(kOwner);
  // The owner's account answers 404 to the manager on each of these paths, as if it were not a
  // staff member at all. This fits the staff list, which never contains it.
  EXPECT_EQ(srv.patch(kApi + "/admin/staff/" + ownerId + "/reset-password", {{"password", "taken-over-1"}}, manager).status, 404);
  EXPECT_EQ(srv.patch(kApi + "/admin/staff/" + ownerId, {{"isActive", false}}, manager).status, 404);
  EXPECT_EQ(srv.del(kApi + "/admin/staff/" + ownerId, manager).status, 404);
  EXPECT_EQ(srv.get(kApi + "/admin/hrms/staff/" + ownerId, manager).status, 404);
  EXPECT_FALSE(srv.login(kOwner).empty());  // still signs in with the old password

  // an employee holding a code the manager lacks cannot have their password reset by them
  ASSERT_EQ(srv.patch(cashierPath, {{"permissionCodes", {"pos_sales", "manage_payroll"}}}, owner).status, 200);
  // Knowing the new password would let the manager sign in as the cashier and use manage_payroll.
  // So a reset is measured against the codes the employee holds, like a grant.
  EXPECT_EQ(srv.patch(cashierPath + "/reset-password", {{"password", "taken-over-1"}}, manager).status, 403);

  // codes already on the employee stay when the manager saves them back
  Resp kept = srv.patch(cashierPath, {{"permissionCodes", {"manage_payroll", "view_orders"}}}, manager);
  EXPECT_EQ(kept.status, 200) << kept.raw;
  // The rule looks at what is added: manage_payroll was there before and may stay, and view_orders
  // is new but held by the manager. pos_sales was left out of the request and is gone.
  EXPECT_EQ(kept.body["data"]["permissionCodes"], json({"manage_payroll", "view_orders"}));
}

TEST(Staff, DeactivatingOrRemovingAnEmployeeEndsTheirSignIn) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string cashier = srv.login(kCashier);
  const std::string id = srv.userId(kCashier);
  // Shows that the token works before the deactivation, so the 401 after it is caused by that.
  ASSERT_EQ(srv.get(kApi + "/notifications", cashier).status, 200);

  ASSERT_EQ(srv.patch(kApi + "/admin/staff/" + id, {{"isActive", false}}, owner).status, 200);
  // The running sign-in ends at once with 401. A new one with the right password is refused with
  // 403, so the account is known but closed.
  EXPECT_EQ(srv.get(kApi + "/notifications", cashier).status, 401);
  EXPECT_EQ(srv.post(kApi + "/user/login", {{"email", kCashier}, {"password", kPassword}}).status, 403);

  ASSERT_EQ(srv.patch(kApi + "/admin/staff/" + id, {{"isActive", true}}, owner).status, 200);
  // After the account is active again the test signs in anew and does not count on the old token
  // coming back.
  std::string again = srv.login(kCashier);
  ASSERT_EQ(srv.get(kApi + "/notifications", again).status, 200);

  // A reset password works at once and ends the sessions of the old one.
  ASSERT_EQ(srv.patch(kApi + "/admin/staff/" + id + "/reset-password", {{"password", "1234567"}}, owner).status, 422);
  // One save has two effects: the token taken just before stops working, and the new password is
  // good for the next sign-in. The seven-character one above was refused and changed neither.
  ASSERT_EQ(srv.patch(kApi + "/admin/staff/" + id + "/reset-password", {{"password", "brand-new-8"}}, owner).status, 200);
  EXPECT_EQ(srv.get(kApi + "/notifications", again).status, 401);
  std::string fresh = srv.login(kCashier, "brand-new-8");
  ASSERT_FALSE(fresh.empty());

  ASSERT_EQ(srv.del(kApi + "/admin/staff/" + id, owner).status, 200);
  EXPECT_EQ(srv.get(kApi + "/notifications", fresh).status, 401);
  // Removal takes the employee off the list and ends the sign-in, and a second removal finds
  // nothing.
  EXPECT_TRUE(memberByEmail(srv, owner, kCashier).is_null());
  EXPECT_EQ(srv.del(kApi + "/admin/staff/" + id, owner).status, 404);
}

TEST(Staff, BulkDeleteRemovesOnlyTheBusinessesEmployeesAndNeverTheCaller) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string other = srv.registerBusiness("Other Shop", "other@x.test");
  std::string theirs = create(srv, other, newEmployee("theirs@x.test"));
  std::string a = create(srv, owner, newEmployee("a@x.test"));
  std::string b = create(srv, owner, newEmployee("b@x.test"));

  // Four ids, of which two may go: the employee of the other business and the caller's own id are
  // skipped without an error, so the request still answers 200 with a count of 2.
  Resp r = srv.del(kApi + "/admin/staff/bulk", owner, {{"ids", {a, b, theirs, srv.userId(kOwner)}}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["deleted"], 2);
  EXPECT_FALSE(memberByEmail(srv, other, "theirs@x.test").is_null());
  EXPECT_TRUE(memberByEmail(srv, owner, "a@x.test").is_null());

  std::string manager = srv.login(kManager);
  // With nobody but the caller in the list the request is refused, where the mixed list above
  // merely skipped the caller.
  EXPECT_EQ(srv.del(kApi + "/admin/staff/bulk", manager, {{"ids", {srv.userId(kManager)}}}).status, 422);
  // ids has to be an array. Anything of another type is a malformed request, 400, as opposed to
  // the 422 for a list that cannot be acted on.
  EXPECT_EQ(srv.del(kApi + "/admin/staff/bulk", owner, {{"ids", "x"}}).status, 400);
  EXPECT_FALSE(memberByEmail(srv, owner, kManager).is_null());
}

TEST(HrProfile, SavesDerivesRatesAndRefusesBadValuesWithoutChangingAnything) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string id = create(srv, owner, newEmployee("prof@x.test"));
  const std::string path = kApi + "/admin/hrms/staff/" + id;

  // Without a profile: six days, the business's opening hours (09:00 to 21:00 in the demo).
  Resp blank = srv.get(path, owner);
  ASSERT_EQ(blank.status, 200) << blank.raw;
  EXPECT_EQ(blank.body["data"]["workingDaysPerWeek"], 6);
  EXPECT_TRUE(blank.body["data"]["baseSalary"].is_null());
  EXPECT_EQ(blank.body["data"]["dailyRate"], 0);

  // A department and a manager of the same business, so that the profile can point to both. Their
  // counterparts from another business are refused below.
  Resp dept = srv.post(kApi + "/admin/departments", {{"name", "Night Shift"}}, owner);
  ASSERT_EQ(dept.status, 201) << dept.raw;
  const std::string deptId = dept.body["data"]["id"];
  const std::string managerId = srv.userId(kManager);
  // Saves every kind of field at once, with a full timestamp as joining date, of which just the
  // day is kept.
  Resp saved = srv.patch(path,
                         {{"baseSalary", 26000}, {"workingDaysPerWeek", 6}, {"departmentId", deptId},
                          {"reportsToId", managerId}, {"employeeId", "EMP-900"}, {"joiningDate", "2024-05-01T00:00:00Z"},
                          {"employeeType", "full_time"}, {"salesKpiTargetType", "amount"}, {"salesKpiCommissionPercent", 6}},
                         owner);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  json p = saved.body["data"];
  EXPECT_EQ(p["department"]["id"], deptId);
  EXPECT_EQ(p["department"]["name"], "Night Shift");
  EXPECT_EQ(p["reportsTo"]["fullName"], "Morgan Manager");
  EXPECT_EQ(p["joiningDate"], "2024-05-01");
  // 26,000 / (6 × 52 / 12) = 26,000 / 26 = 1000.
  EXPECT_DOUBLE_EQ(p["dailyRate"].get<double>(), 1000);
  EXPECT_NEAR(p["minuteRate"].get<double>(), 1000.0 / 720, 1e-9);  // the business's 09:00-21:00
  // The employee number belongs to the profile but shows in the staff list too.
  EXPECT_EQ(memberByEmail(srv, owner, "prof@x.test")["employeeId"], "EMP-900");

  // Three keys and nothing else. A null clears its field, while a key that is left out keeps its
  // value. The shift now runs 8 hours past midnight, so the minute rate goes from 1000 / 720 to
  // 1000 / 480.
  Resp night = srv.patch(path, {{"shiftStartTime", "22:00"}, {"shiftEndTime", "06:00"}, {"salesKpiCommissionPercent", nullptr}}, owner);
  ASSERT_EQ(night.status, 200) << night.raw;
  EXPECT_NEAR(night.body["data"]["minuteRate"].get<double>(), 1000.0 / 480, 1e-9);
  EXPECT_TRUE(night.body["data"]["salesKpiCommissionPercent"].is_null());
  EXPECT_EQ(night.body["data"]["employeeId"], "EMP-900");  // keys left out stay

  // A department and an employee that do exist, but in another business. An id check that forgot
  // the business would accept them.
  std::string other = srv.registerBusiness("Other Shop", "other@x.test");
  Resp foreignDept = srv.post(kApi + "/admin/departments", {{"name", "Theirs"}}, other);
  std::string foreignEmployee = create(srv, other, newEmployee("theirs@x.test"));
  // Each body breaks one rule. The last pairs a valid salary of 1 with a bad target type: if
  // fields were saved one after another, the salary would have changed before the refusal, and the
  // comparison at the end would find it.
  const json bad[] = {
      {{"workingDaysPerWeek", 0}},         {{"workingDaysPerWeek", 8}},
      {{"workingDaysPerWeek", 5.5}},       {{"baseSalary", -1}},
      {{"salesKpiTargetValue", -5}},       {{"salesKpiCommissionPercent", 100.5}},
      {{"salesKpiCommissionPercent", -1}}, {{"shiftStartTime", "24:00"}},
      {{"shiftEndTime", "9:00"}},          {{"dateOfBirth", "12/01/1990"}},
      {{"employeeType", "contractor"}},    {{"gender", "x"}},
      {{"reportsToId", id}},               {{"reportsToId", srv.userId(kOwner)}},
      {{"reportsToId", foreignEmployee}},  {{"departmentId", foreignDept.body["data"]["id"]}},
      {{"baseSalary", 1}, {"salesKpiTargetType", "weekly"}},
  };
  for (const auto& body : bad) {
    Resp r = srv.patch(path, body, owner);
    EXPECT_EQ(r.status, 422) << body.dump() << " " << r.raw;
  }
  // A loop through the manager: the manager cannot report to someone who reports to them.
  EXPECT_EQ(srv.patch(kApi + "/admin/hrms/staff/" + managerId, {{"reportsToId", id}}, owner).status, 422);
  // Compared with the answer to the last accepted save. The two rates are taken out on both sides
  // because they are derived from the other fields, which are compared in full.
  json after = srv.get(path, owner).body["data"];
  after.erase("dailyRate");
  after.erase("minuteRate");
  json expected = night.body["data"];
  expected.erase("dailyRate");
  expected.erase("minuteRate");
  EXPECT_EQ(after, expected);
}

TEST(HrProfile, GatedBlocksNeedTheirCodes) {
  TestServer srv;
  std::string manager = srv.login(kManager);  // manage_staff, no transport, commission or department codes
  const std::string path = kApi + "/admin/hrms/staff/" + srv.userId(kCashier);
  // The salary needs no further code than the manager has, and it is accepted as text with
  // decimals.
  EXPECT_EQ(srv.patch(path, {{"designation", "Lead Cashier"}, {"baseSalary", "2700.50"}}, manager).status, 200);
  // One body for each guarded block, with a single key in it, so that every refusal has one
  // possible cause. Sending departmentId as null counts as well: clearing a guarded field needs
  // the same code as setting it.
  for (const json& body : {json{{"usesCompanyTransport", true}}, json{{"salesKpiTargetValue", 10}},
                           json{{"attendanceAdherenceIncentiveAmount", 5}}, json{{"departmentId", nullptr}}}) {
    EXPECT_EQ(srv.patch(path, body, manager).status, 403) << body.dump();
  }
  json p = srv.get(path, manager).body["data"];
  EXPECT_EQ(p["designation"], "Lead Cashier");
  EXPECT_DOUBLE_EQ(p["baseSalary"].get<double>(), 2700.5);
  // The refused patches left the profile alone, while the two fields saved before them are still
  // there.
  EXPECT_EQ(p["usesCompanyTransport"], false);
}

TEST(CustomRoles, ListCreateUpdateDeleteKeepingCodesAlreadyOnTheRole) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string manager = srv.login(kManager);

  // The name is trimmed and an empty description becomes null, as the checks below show.
  Resp made = srv.post(kApi + "/admin/custom-roles",
                       {{"name", "  Payroll Clerk "}, {"description", ""}, {"permissionCodes", {"manage_payroll", "pos_sales"}}},
                       owner);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string id = made.body["data"]["id"];
  EXPECT_EQ(made.body["data"]["name"], "Payroll Clerk");
  EXPECT_TRUE(made.body["data"]["description"].is_null());
  // Role names are unique without regard to case: "payroll clerk" clashes with the trimmed
  // "Payroll Clerk".
  EXPECT_EQ(srv.post(kApi + "/admin/custom-roles", {{"name", "payroll clerk"}}, owner).status, 409);
  EXPECT_EQ(srv.post(kApi + "/admin/custom-roles", {{"name", " "}}, owner).status, 422);

  // The manager lacks manage_payroll: saving the role with it kept works, adding one they lack does not.
  const std::string path = kApi + "/admin/custom-roles/" + id;
  Resp kept = srv.patch(path, {{"name", "Payroll Clerk"}, {"permissionCodes", {"pos_sales", "manage_payroll", "view_orders"}}}, manager);
  ASSERT_EQ(kept.status, 200) << kept.raw;
  // The codes come back in the order they were sent. view_orders is new on the role and allowed,
  // because the manager holds it.
  EXPECT_EQ(kept.body["data"]["permissionCodes"], json({"pos_sales", "manage_payroll", "view_orders"}));
  // system_settings is neither on the role yet nor held by the manager, so the whole save is
  // refused.
  EXPECT_EQ(srv.patch(path, {{"permissionCodes", {"manage_payroll", "system_settings"}}}, manager).status, 403);

  // Giving an employee the role through the staff form copies its codes; deleting the role keeps them.
  const std::string cashierPath = kApi + "/admin/staff/" + srv.userId(kCashier);
  // The request carries the codes next to the role id. What the employee may do is kept in their
  // own list, and the role id records where it came from.
  ASSERT_EQ(srv.patch(cashierPath, {{"customRoleId", id}, {"permissionCodes", kept.body["data"]["permissionCodes"]}}, owner).status, 200);
  // ...which the manager may not do: the codes are new on the cashier.
  std::string technicianPath = kApi + "/admin/staff/" + srv.userId("technician@demo.tolvaro.test");
  // The manager could keep manage_payroll on the role, but here it would be new on the technician,
  // so it counts as a grant.
  EXPECT_EQ(srv.patch(technicianPath, {{"customRoleId", id}, {"permissionCodes", kept.body["data"]["permissionCodes"]}}, manager).status,
            403);
  // Deleting the role clears the link on the cashier and leaves the copied codes, so nobody loses
  // access because a template was tidied away.
  ASSERT_EQ(srv.del(path, owner).status, 200);
  json cashier = memberByEmail(srv, owner, kCashier);
  EXPECT_TRUE(cashier["customRoleId"].is_null());
  EXPECT_EQ(cashier["permissionCodes"], json({"pos_sales", "manage_payroll", "view_orders"}));
  EXPECT_EQ(srv.del(path, owner).status, 404);

  // Another business sees none of them.
  std::string other = srv.registerBusiness("Other Shop", "other@x.test");
  Resp theirs = srv.get(kApi + "/admin/custom-roles", other);
  ASSERT_EQ(theirs.status, 200);
  // A new business starts without any roles, so an empty list also shows that the demo's seeded
  // ones stay out.
  EXPECT_TRUE(theirs.body["data"].empty());
}

TEST(HrSeed, DemoEmployeesHaveProfilesReportingToTheManagerAndRolesMatchingTheirCodes) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  json roles = srv.get(kApi + "/admin/custom-roles", owner).body["data"];
  ASSERT_EQ(roles.size(), 2u);
  json staff = staffList(srv, owner);
  // Each seeded role has to have exactly one holder whose own codes equal the role's, in the same
  // order. A change to the seeded codes on one side alone fails here.
  for (const auto& role : roles) {
    size_t holders = 0;
    for (const auto& m : staff) {
      if (m["customRoleId"] != role["id"]) continue;
      ++holders;
      EXPECT_EQ(m["permissionCodes"], role["permissionCodes"]) << m["email"];
    }
    EXPECT_EQ(holders, 1u) << role["name"];
  }
  const std::string managerId = srv.userId(kManager);
  for (const auto& m : staff) {
    // The staff list carries just part of the profile, so each one is fetched for the salary, the
    // department and the superior.
    json p = srv.get(kApi + "/admin/hrms/staff/" + m["id"].get<std::string>(), owner).body["data"];
    EXPECT_FALSE(m["employeeId"].is_null()) << m["email"];
    EXPECT_GT(p["baseSalary"].get<double>(), 0) << m["email"];
    EXPECT_FALSE(p["department"].is_null()) << m["email"];
    // The manager heads the demo staff and cannot report to themselves.
    if (m["id"] != managerId) {
      EXPECT_EQ(p["reportsTo"]["id"], managerId) << m["email"];
    }
  }
  EXPECT_EQ(srv.get(kApi + "/admin/departments", owner).body["data"].size(), 3u);
}

TEST(MedicalSchedule, RoundTripsAndRefusesBadDaysAndTimes) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  const std::string path = kApi + "/admin/medical/staff/" + srv.userId(kCashier) + "/schedule";
  Resp none = srv.get(path, owner);
  ASSERT_EQ(none.status, 200);
  // An employee without a saved schedule gets a default, not a 404: no working days, and 09:00 to
  // 18:00.
  EXPECT_EQ(none.body["data"], json({{"workingDays", json::array()}, {"workStartTime", "09:00"}, {"workEndTime", "18:00"}}));

  // Sat is sent twice. The repeat is dropped and the days keep the order of their first
  // appearance, Sat before Mon. They are not sorted into the order of the week.
  json body = {{"workingDays", {"Sat", "Mon", "Sat"}}, {"workStartTime", "08:00"}, {"workEndTime", "16:30"}};
  ASSERT_EQ(srv.post(path, body, owner).status, 200);
  EXPECT_EQ(srv.get(path, owner).body["data"],
            json({{"workingDays", {"Sat", "Mon"}}, {"workStartTime", "08:00"}, {"workEndTime", "16:30"}}));

  // Each body has one fault: days have to be the three-letter names, and times have to be written
  // as HH:MM.
  for (const json& wrong : {json{{"workingDays", {"Monday"}}, {"workStartTime", "08:00"}, {"workEndTime", "16:30"}},
                            json{{"workingDays", {"Mon"}}, {"workStartTime", "8am"}, {"workEndTime", "16:30"}}}) {
    EXPECT_EQ(srv.post(path, wrong, owner).status, 422) << wrong.dump();
  }
  // The schedule saved first is still in place after both refusals.
  EXPECT_EQ(srv.get(path, owner).body["data"]["workStartTime"], "08:00");
  // The manager has no medical module.
  EXPECT_EQ(srv.post(path, body, srv.login(kManager)).status, 403);
}

}  // namespace tolvaro::test
