// Salary advances, fines, expense claims and claim categories; the HR overview (dashboard figures,
// attendance trend, upcoming events, organisation chart), departments and annual reviews.
#include <map>
#include <set>
#include <tuple>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/reports/zone.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// HrMoneyFixture gives this password to each employee it makes, so a test signs one in with
// srv.login(email, kEmployeePassword). The one-argument login is for the demo accounts and the
// owners made by registerBusiness.
const std::string kEmployeePassword = "long-enough-1";

// An e-mail without a user gives an empty string and no failure, so a misspelt address shows up
// later, as a query or insert for a business with an empty id.
std::string businessOf(TestServer& srv, const std::string& email) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT business_id FROM users WHERE email = ?", email);
  return s.step() ? s.text(0) : "";
}

// The table name is joined into the SQL because a placeholder can stand for a value but not for a
// table; callers pass literals. The count covers the whole table, demo data and other businesses
// included, so a test either empties the table first or compares with a count taken earlier. -1
// can't be mistaken for an empty table.
int64_t rows(TestServer& srv, const std::string& table) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM " + table);
  return s.step() ? s.i64(0) : -1;
}

// Writes to the database without passing through an endpoint, for states a test needs ready-made,
// such as an existing payslip. No validation of the endpoints applies, and callers join ids into
// the text between single quotes, so those values must contain no quote.
void exec(TestServer& srv, const std::string& sql) {
  auto db = srv.app->services().db.acquire();
  db->exec(sql);
}

// The time comes from the server's own clock, not the machine's, so after srv.clock.advance() the
// next call gives the new day. A BusinessTime fetched earlier keeps the old one.
hr::BusinessTime timeOf(TestServer& srv, const std::string& ownerEmail) {
  auto db = srv.app->services().db.acquire();
  return hr::businessTime(*db, businessOf(srv, ownerEmail), srv.clock.nowMs());
}

// `today` is a day number, so an offset is a plain count of days, negative for the past, and month
// and year ends need no care: -1 on the first of a month gives the last day of the month before.
std::string day(const hr::BusinessTime& bt, int64_t offset) { return reports::dayText(bt.today + offset); }

// A business of its own with employees made through the staff endpoint; their ids by e-mail.
struct HrMoneyFixture {
  // Held by reference: the TestServer has to be declared before the fixture and outlive it.
  TestServer& srv;
  // The token that registerBusiness returns. It is sent as the bearer of the fixture's requests
  // unless create() is given another one.
  std::string owner;
  std::string ownerEmail;

  HrMoneyFixture(TestServer& s, const std::string& name, const std::string& email)
      : srv(s), owner(s.registerBusiness(name, email)), ownerEmail(email) {}

  // Codes decide what the employee may do beyond an ordinary member of staff; with the default
  // empty list, the managers' endpoints tested below answer 403.
  std::string employee(const std::string& name, const std::string& email, json codes = json::array()) {
    Resp r = srv.post(kApi + "/admin/staff",
                      {{"fullName", name}, {"email", email}, {"password", kEmployeePassword}, {"role", "staff"},
                       {"permissionCodes", codes}},
                      owner);
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and so
    // compile only in void functions. The raw answer is printed to show why the server refused.
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Sets HR details (department, shift, dates, reporting line) that the staff endpoint isn't given
  // in employee(). Several tests call it only after creating the department or manager whose id
  // they pass.
  void profile(const std::string& id, const json& fields) {
    Resp r = srv.patch(kApi + "/admin/hrms/staff/" + id, fields, owner);
    EXPECT_EQ(r.status, 200) << r.raw;
  }
  // For endpoints that answer 201 with the new record's id under "data". `path` comes without the
  // API prefix, and an empty token means the owner; a test passes an employee's token to file
  // something in that employee's name.
  std::string create(const std::string& path, const json& body, const std::string& token = {}) {
    Resp r = srv.post(kApi + path, body, token.empty() ? owner : token);
    EXPECT_EQ(r.status, 201) << path << " " << r.raw;
    return r.body["data"].value("id", "");
  }
};

// Returns the whole body and not just "data", because the claims test also reads the total, the
// status counts and the approved amount that stand beside the list.
json listOf(TestServer& srv, const std::string& path, const std::string& token) {
  Resp r = srv.get(kApi + path, token);
  EXPECT_EQ(r.status, 200) << path << " " << r.raw;
  return r.body;
}

// The data of a list answer, as a value of its own (safe to loop over).
json dataOf(TestServer& srv, const std::string& path, const std::string& token) { return listOf(srv, path, token)["data"]; }

}  // namespace

// Two advances are made, one per repayment mode, then a table of refused requests is sent; the row
// count and the edited instalment are read again at the end to show that the refusals stored
// nothing.
TEST(SalaryAdvances, CreateEditAndTheRefusalsThatChangeNothing) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.userId("cashier@demo.tolvaro.test");
  // The demo business starts with advances of its own, which would upset the exact counts of 2
  // below.
  exec(srv, "DELETE FROM salary_advances");

  // An instalment sent with a one-time advance is accepted and dropped when creating. Setting one
  // later by PATCH is refused instead, as the table below checks.
  const std::string once = SignedIn{srv, owner}.create(
      "/admin/salary-advances",
      {{"employeeId", cashier}, {"amount", 300}, {"advanceDate", "2027-01-05"}, {"repaymentMode", "one_time"},
       {"installmentAmount", 50}});
  // Leaves out advanceDate to test the default, and pads the note with blanks to test trimming.
  const std::string split = SignedIn{srv, owner}.create(
      "/admin/salary-advances", {{"employeeId", cashier}, {"amount", 600}, {"repaymentMode", "installments"},
                                 {"installmentAmount", 100}, {"notes", "  new laptop "}});
  json list = listOf(srv, "/admin/salary-advances?employeeId=" + cashier, owner)["data"];
  ASSERT_EQ(list.size(), 2u);
  // The rows are told apart by id, so the test doesn't depend on the order of the list.
  for (const auto& a : list) {
    EXPECT_EQ(a["status"], "Active");
    // Nothing has been repaid yet, so the balance is the full 300 or 600.
    EXPECT_EQ(a["pendingBalance"], a["amount"]);
    EXPECT_EQ(a["employee"]["name"], "Casey Cashier");
    if (a["id"] == once) {
      EXPECT_TRUE(a["installmentAmount"].is_null()) << "a one-time advance keeps no instalment";
      EXPECT_EQ(a["advanceDate"], "2027-01-05");
    } else {
      EXPECT_EQ(a["installmentAmount"], 100);
      EXPECT_EQ(a["notes"], "new laptop");
      EXPECT_EQ(a["advanceDate"], day(timeOf(srv, kOwner), 0)) << "the business's date when none is sent";
    }
  }

  // An explicit null clears the note. The instalment of 150 is within the advance's amount of 600.
  Resp edited = srv.patch(kApi + "/admin/salary-advances/" + split, {{"installmentAmount", 150}, {"status", "Cleared"}, {"notes", nullptr}}, owner);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["installmentAmount"], 150);
  EXPECT_EQ(edited.body["data"]["status"], "Cleared");
  EXPECT_TRUE(edited.body["data"]["notes"].is_null());

  // A second business, used in two ways: its owner's id must not be accepted as an employee here,
  // and its token must not reach this business's advances.
  const std::string other = srv.registerBusiness("Elsewhere", "elsewhere@x.test");
  const std::string stranger = srv.userId("elsewhere@x.test");
  struct Bad {
    std::string method, path;
    json body;
    int status;
  };
  // Text that is no number gets 400, while a readable value that breaks a rule gets 422. The
  // instalments of 101 and 601 are each one above the amount, the latter checked against the 600
  // already stored. The 20 for the one-time advance is well under its 300, so there it is the
  // repayment mode that causes the refusal. The owner is a user of the business but not an
  // employee who can take an advance, and 30 February does not exist.
  const Bad bad[] = {
      {"POST", "", {{"employeeId", cashier}, {"amount", 0}}, 422},
      {"POST", "", {{"employeeId", cashier}, {"amount", -5}}, 422},
      {"POST", "", {{"employeeId", cashier}, {"amount", "ten"}}, 400},
      {"POST", "", {{"employeeId", cashier}, {"amount", 100}, {"repaymentMode", "installments"}}, 422},
      {"POST", "", {{"employeeId", cashier}, {"amount", 100}, {"repaymentMode", "installments"}, {"installmentAmount", 101}}, 422},
      {"POST", "", {{"employeeId", cashier}, {"amount", 100}, {"repaymentMode", "weekly"}}, 422},
      {"POST", "", {{"employeeId", stranger}, {"amount", 100}}, 422},
      {"POST", "", {{"employeeId", srv.userId(kOwner)}, {"amount", 100}}, 422},
      {"POST", "", {{"employeeId", cashier}, {"amount", 100}, {"advanceDate", "2027-02-30"}}, 422},
      {"PATCH", "/" + split, {{"installmentAmount", 601}}, 422},
      {"PATCH", "/" + once, {{"installmentAmount", 20}}, 422},
      {"PATCH", "/" + split, {{"status", "Paid"}}, 422},
  };
  // The method is part of each row, so creations and edits share one loop; the body is printed
  // because several rows have the same method and status.
  for (const auto& b : bad) {
    Resp r = srv.send(b.method, kApi + "/admin/salary-advances" + b.path, b.body.dump(), owner);
    EXPECT_EQ(r.status, b.status) << b.method << " " << b.body.dump() << " " << r.raw;
  }
  // Still the two made at the start: no refused POST left a row behind.
  EXPECT_EQ(rows(srv, "salary_advances"), 2);
  // Another business's owner gets 404 and not 403, the same answer as for an id that doesn't
  // exist. The staff member on the next line belongs to the business but lacks the permission,
  // hence 403.
  EXPECT_EQ(srv.patch(kApi + "/admin/salary-advances/" + split, {{"status", "Active"}}, other).status, 404);
  EXPECT_EQ(srv.get(kApi + "/admin/salary-advances", srv.login("staff@demo.tolvaro.test")).status, 403);
  json after = listOf(srv, "/admin/salary-advances", owner)["data"];
  for (const auto& a : after)
    if (a["id"] == split) {
      EXPECT_EQ(a["installmentAmount"], 150) << "refused edits left it as it was";
    }
}

// A fine to be taken from salary waits as Pending and can be edited; a manual one is Applied from
// the start and is closed to edits. Both are made through the endpoint, so the starting status is
// the server's choice.
TEST(Fines, StatusByDeductionMethodAndChangesOnlyWhilePending) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.userId("cashier@demo.tolvaro.test");
  SignedIn as{srv, owner};
  const std::string salary = as.create("/admin/fines", {{"employeeId", cashier}, {"amount", 20}, {"reason", " Late till "}, {"deductionMethod", "salary"}});
  const std::string manual = as.create("/admin/fines", {{"employeeId", cashier}, {"amount", 10}, {"reason", "Lost key"}, {"deductionMethod", "manual"}});
  // The cashier may have fines from the demo data too, so the two made here are looked up by id
  // rather than by position or count.
  std::map<std::string, json> byId;
  for (const auto& f : dataOf(srv, "/admin/fines?employeeId=" + cashier, owner)) byId[f["id"]] = f;
  EXPECT_EQ(byId[salary]["status"], "Pending");
  EXPECT_EQ(byId[salary]["reason"], "Late till");
  EXPECT_EQ(byId[manual]["status"], "Applied");

  Resp changed = srv.patch(kApi + "/admin/fines/" + salary, {{"amount", 30}, {"reason", "Late till twice"}}, owner);
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_EQ(changed.body["data"]["amount"], 30);
  // The same amount was just accepted for the pending fine, so the 409 comes from the status and
  // not from the value.
  EXPECT_EQ(srv.patch(kApi + "/admin/fines/" + manual, {{"amount", 30}}, owner).status, 409);
  // Taken as a baseline because the demo data brings fines of its own; only the difference
  // matters.
  const int64_t before = rows(srv, "fines");
  struct Bad {
    json body;
    int status;
  };
  // A reason of blanks counts as empty once trimmed, and "payroll" is neither of the two deduction
  // methods, "salary" and "manual".
  const Bad bad[] = {
      {{{"employeeId", cashier}, {"amount", 0}, {"reason", "x"}}, 422},
      {{{"employeeId", cashier}, {"amount", 5}, {"reason", "   "}}, 422},
      {{{"employeeId", cashier}, {"amount", 5}, {"reason", "x"}, {"deductionMethod", "payroll"}}, 422},
      {{{"employeeId", "nobody"}, {"amount", 5}, {"reason", "x"}}, 422},
  };
  for (const auto& b : bad) EXPECT_EQ(srv.post(kApi + "/admin/fines", b.body, owner).status, b.status) << b.body.dump();
  EXPECT_EQ(srv.patch(kApi + "/admin/fines/" + salary, {{"amount", -1}}, owner).status, 422);
  EXPECT_EQ(rows(srv, "fines"), before);
  // 30 from the accepted edit, not the -1 that was refused after it.
  for (const auto& f : dataOf(srv, "/admin/fines", owner))
    if (f["id"] == salary) {
      EXPECT_EQ(f["amount"], 30);
    }
}

// A payslip is tied to its sources in two ways: an advance through a row in advance_repayments, a
// fine through its own payslip_id. The test sets up both, checks that each blocks deletion, then
// removes the slip and deletes again.
TEST(MoneyRecords, OnesAPayslipTookFromAreNotDeleted) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string cashier = srv.userId("cashier@demo.tolvaro.test");
  const std::string business = businessOf(srv, kOwner);
  SignedIn as{srv, owner};
  const std::string advance = as.create("/admin/salary-advances", {{"employeeId", cashier}, {"amount", 200}, {"repaymentMode", "one_time"}});
  const std::string fine = as.create("/admin/fines", {{"employeeId", cashier}, {"amount", 20}, {"reason", "Late"}});
  // The control: a fine of the same employee that no payslip names, which must stay deletable
  // while the other is refused.
  const std::string free = as.create("/admin/fines", {{"employeeId", cashier}, {"amount", 5}, {"reason", "Late again"}});
  // The slip is inserted by hand, so the test needs no payroll run and knows the slip's id in
  // advance.
  exec(srv, "INSERT INTO payslips(id, business_id, user_id, month, year, net_pay, status, created_at) VALUES ('slip-1', '" +
                business + "', '" + cashier + "', 1, 2027, 2000, 'Pending', 'x')");
  exec(srv, "INSERT INTO advance_repayments(payslip_id, advance_id, amount) VALUES ('slip-1', '" + advance + "', 200)");
  exec(srv, "UPDATE fines SET status = 'Applied', payslip_id = 'slip-1' WHERE id = '" + fine + "'");

  Resp a = srv.del(kApi + "/admin/salary-advances/" + advance, owner);
  EXPECT_EQ(a.status, 409);
  EXPECT_EQ(a.body["message"], "This salary advance is on a payslip; mark it Cleared instead");
  EXPECT_EQ(srv.del(kApi + "/admin/fines/" + fine, owner).status, 409);
  EXPECT_EQ(srv.del(kApi + "/admin/fines/" + free, owner).status, 200);
  // The refused deletion must not have removed the repayment row on its way to the 409.
  EXPECT_EQ(rows(srv, "advance_repayments"), 1);

  // Once the run's slip is gone, nothing names them any more.
  exec(srv, "DELETE FROM payslips WHERE id = 'slip-1'");
  // Only the payslip row was deleted by the test; neither the repayment row nor the fine's
  // payslip_id was touched. What these leave behind must therefore not block deletion any more.
  EXPECT_EQ(srv.del(kApi + "/admin/salary-advances/" + advance, owner).status, 200);
  EXPECT_EQ(srv.del(kApi + "/admin/fines/" + fine, owner).status, 200);
  // A second deletion finds nothing and says so with 404 instead of repeating the 200.
  EXPECT_EQ(srv.del(kApi + "/admin/fines/" + fine, owner).status, 404);
}

// Four claims by two employees are brought to known states: 12.5 and 40 approved, 20 rejected, 7
// pending. The same list is then read by different people with different filters, to separate what
// depends on the reader from what depends on the filter.
TEST(Claims, ScopeCountsAndApprovedAmountForOwnerAndEmployee) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Claim Shop", "claims-owner@x.test");
  fx.employee("Ann Able", "ann@x.test");
  fx.employee("Ben Bold", "ben@x.test");
  const std::string ann = srv.login("ann@x.test", kEmployeePassword);
  const std::string ben = srv.login("ben@x.test", kEmployeePassword);
  const std::string a1 = fx.create("/admin/claims", {{"title", "Taxi"}, {"amount", 12.5}, {"receiptUrl", "https://r.example/1"}}, ann);
  // The amount is sent as text here: numeric text is accepted as a number.
  const std::string a2 = fx.create("/admin/claims", {{"title", "Lunch"}, {"amount", "20"}, {"description", "client"}}, ann);
  // A receipt may be a web link, as in the first claim, or the path of a file uploaded to this
  // server, as here.
  const std::string a3 = fx.create("/admin/claims", {{"title", "Cable"}, {"amount", 7}, {"receiptUrl", "/api/v1/uploads/0123456789abcdef0123456789abcdef.png"}}, ann);
  const std::string b1 = fx.create("/admin/claims", {{"title", "Train"}, {"amount", 40}}, ben);

  ASSERT_EQ(srv.patch(kApi + "/admin/claims/" + a1 + "/approve", {{"adminNotes", "ok"}}, fx.owner).status, 200);
  ASSERT_EQ(srv.patch(kApi + "/admin/claims/" + b1 + "/approve", json::object(), fx.owner).status, 200);
  ASSERT_EQ(srv.patch(kApi + "/admin/claims/" + a2 + "/reject", {{"adminNotes", "no receipt"}}, fx.owner).status, 200);
  // A decision is final: a rejected claim can't be approved afterwards, and the 409 keeps the
  // rejected count at 1 for the table below.
  EXPECT_EQ(srv.patch(kApi + "/admin/claims/" + a2 + "/approve", json::object(), fx.owner).status, 409);
  // An employee can't approve a claim of their own. The claim also has to stay Pending, as the
  // counts below rely on it.
  EXPECT_EQ(srv.patch(kApi + "/admin/claims/" + a3 + "/approve", json::object(), ann).status, 403);

  // `listed` is the number of rows on the page and `total` the number matching the reader and the
  // filter. The three counts and the approved amount depend on the reader alone, whatever the
  // status filter or page.
  struct Case {
    std::string who, token, query;
    size_t listed;
    int64_t total, pending, approved, rejected;
    double approvedAmount;
  };
  // For the owner the approved amount is 12.5 + 40 = 52.5, also on page 2, where a limit of 3
  // leaves 4 - 3 = 1 row. Ann asking for pending claims gets one row and a total of 1, yet still
  // sees her approved 12.5. "all" filters nothing.
  const Case cases[] = {
      {"owner", fx.owner, "", 4, 4, 1, 2, 1, 52.5},
      {"owner, approved", fx.owner, "?status=Approved", 2, 2, 1, 2, 1, 52.5},
      {"owner, page 2 of 3", fx.owner, "?limit=3&page=2", 1, 4, 1, 2, 1, 52.5},
      {"ann", ann, "?status=all", 3, 3, 1, 1, 1, 12.5},
      {"ann, pending", ann, "?status=Pending", 1, 1, 1, 1, 1, 12.5},
      {"ben", ben, "", 1, 1, 0, 1, 0, 40},
  };
  for (const auto& c : cases) {
    json body = listOf(srv, "/admin/claims" + c.query, c.token);
    EXPECT_EQ(body["data"].size(), c.listed) << c.who;
    EXPECT_EQ(body["total"], c.total) << c.who;
    // Compares the whole object, so a missing status or an additional one fails as well as a wrong
    // count.
    EXPECT_EQ(body["statusCounts"], json({{"Pending", c.pending}, {"Approved", c.approved}, {"Rejected", c.rejected}})) << c.who;
    EXPECT_DOUBLE_EQ(body["approvedAmount"].get<double>(), c.approvedAmount) << c.who;
  }
  json mine = listOf(srv, "/admin/claims?status=Rejected", ann)["data"];
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["adminNotes"], "no receipt");
  EXPECT_EQ(mine[0]["user"]["name"], "Ann Able");

  const int64_t before = rows(srv, "expense_claims");
  // The third row starts with the same prefix as the upload accepted above, so checking the prefix
  // alone would let it through; the rest of the path has to look like an uploaded file's name.
  const json bad[] = {
      {{"title", "x"}, {"amount", -1}},
      {{"title", "x"}, {"amount", 1}, {"receiptUrl", "javascript:alert(1)"}},
      {{"title", "x"}, {"amount", 1}, {"receiptUrl", "/api/v1/uploads/../../etc/passwd"}},
      {{"title", "  "}, {"amount", 1}},
  };
  for (const auto& b : bad) EXPECT_EQ(srv.post(kApi + "/admin/claims", b, ann).status, 422) << b.dump();
  EXPECT_EQ(rows(srv, "expense_claims"), before);
  // An unknown status in the query is an error, not an empty list, and gets 400 where a bad value
  // in a body gets 422.
  EXPECT_EQ(srv.get(kApi + "/admin/claims?status=Lost", fx.owner).status, 400);
}

// The owner manages the categories; an employee without codes can list them, as when filing a
// claim, but not add one.
TEST(ClaimCategories, AddListAndDelete) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Category Shop", "cat-owner@x.test");
  fx.employee("Cal Cook", "cal@x.test");
  const std::string cal = srv.login("cal@x.test", kEmployeePassword);
  Resp added = srv.post(kApi + "/admin/claim-categories", {{"name", "Meal"}, {"description", "Lunch"}, {"amount", 15}}, fx.owner);
  ASSERT_EQ(added.status, 201) << added.raw;
  EXPECT_EQ(added.body["data"]["amount"], 15);
  // Sent without an amount, which is then stored as 0, as checked below.
  fx.create("/admin/claim-categories", {{"name", "Fuel"}});
  json list = listOf(srv, "/admin/claim-categories", cal)["data"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["name"], "Fuel") << "added last, listed last";
  EXPECT_EQ(list[1]["amount"], 0);
  EXPECT_EQ(srv.post(kApi + "/admin/claim-categories", {{"name", "Taxi"}, {"amount", -2}}, fx.owner).status, 422);
  EXPECT_EQ(srv.post(kApi + "/admin/claim-categories", {{"name", "Taxi"}}, cal).status, 403);
  EXPECT_EQ(srv.del(kApi + "/admin/claim-categories/" + added.body["data"]["id"].get<std::string>(), fx.owner).status, 200);
  EXPECT_EQ(listOf(srv, "/admin/claim-categories", fx.owner)["data"].size(), 1u);
}

// Each figure gets records that must count and others that must not: an inactive employee, a day
// without a clock-in, an approved leave, an unpaid payslip. A filter that is lost then changes a
// number.
TEST(HrmsDashboard, FiguresOfAKnownBusiness) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Figures Shop", "fig-owner@x.test");
  const std::string business = businessOf(srv, "fig-owner@x.test");
  const std::string ann = fx.employee("Ann Able", "fig-ann@x.test");
  // This code opens the dashboard without giving access to pay, which the second half of the test
  // needs.
  const std::string ben = fx.employee("Ben Bold", "fig-ben@x.test", {"manage_leave"});
  const std::string cat = fx.employee("Cat Calm", "fig-cat@x.test");
  const std::string gone = fx.employee("Dee Gone", "fig-dee@x.test");
  const std::string sales = fx.create("/admin/departments", {{"name", "Sales"}});
  fx.create("/admin/departments", {{"name", "Empty"}});
  fx.profile(ann, {{"departmentId", sales}});
  fx.profile(ben, {{"departmentId", sales}});
  fx.profile(gone, {{"departmentId", sales}});
  // Deactivated only after joining the department, so that the department still has three members
  // on record, of whom two are active.
  ASSERT_EQ(srv.patch(kApi + "/admin/staff/" + gone, {{"isActive", false}}, fx.owner).status, 200);

  const hr::BusinessTime bt = timeOf(srv, "fig-owner@x.test");
  // Clocked in an hour ago today (two of them), yesterday (one), and a day of leave without a clock-in.
  const std::string hourAgo = isoTime(srv.clock.nowMs() - 3'600'000);
  // Numbers the attendance rows, giving the ids a1 to a5.
  int n = 0;
  // Only the rows of ann and ben count for today. The inactive employee is left out, as is the day
  // without a clock-in. Cat's other row has the same clock-in time but yesterday's date, so it is
  // the date column that decides the day.
  for (const auto& [who, date, in] : {std::tuple{ann, day(bt, 0), std::optional(hourAgo)}, std::tuple{ben, day(bt, 0), std::optional(hourAgo)},
                                      std::tuple{cat, day(bt, -1), std::optional(hourAgo)}, std::tuple{gone, day(bt, 0), std::optional(hourAgo)},
                                      std::tuple{cat, day(bt, 0), std::optional<std::string>()}})
    exec(srv, "INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, created_at, updated_at) VALUES ('a" +
                  std::to_string(++n) + "', '" + business + "', '" + who + "', '" + date + "', " +
                  (in ? "'" + *in + "'" : std::string("NULL")) + ", 'x', 'x')");
  // One pending and one approved request: only the first counts, although its dates lie years
  // ahead.
  exec(srv, "INSERT INTO leave_requests(id, business_id, user_id, leave_type, start_date, end_date, duration_type,"
            " days_consumed, status, created_at, updated_at) VALUES"
            " ('l1', '" + business + "', '" + ann + "', 'Annual', '2030-01-01', '2030-01-01', 'full_day', 1, 'Pending', 'x', 'x'),"
            " ('l2', '" + business + "', '" + cat + "', 'Annual', '2030-02-01', '2030-02-01', 'full_day', 1, 'Approved', 'x', 'x')");
  fx.create("/admin/claims", {{"title", "Taxi"}, {"amount", 5}}, srv.login("fig-cat@x.test", kEmployeePassword));
  // Paid and Cleared slips count as paid, 1000.25 + 500 = 1500.25; the Pending 700 stays out.
  exec(srv, "INSERT INTO payslips(id, business_id, user_id, month, year, net_pay, status, created_at) VALUES"
            " ('p1', '" + business + "', '" + ann + "', 1, 2027, 1000.25, 'Paid', 'x'),"
            " ('p2', '" + business + "', '" + ben + "', 1, 2027, 500, 'Cleared', 'x'),"
            " ('p3', '" + business + "', '" + cat + "', 1, 2027, 700, 'Pending', 'x')");

  json stats = listOf(srv, "/admin/hrms/dashboard", fx.owner)["data"];
  // Four employees were made and one is inactive. The owner is not counted as staff.
  EXPECT_EQ(stats["totalStaff"], 3);
  EXPECT_EQ(stats["todayAttendance"], 2);
  EXPECT_EQ(stats["pendingLeaves"], 1);
  EXPECT_EQ(stats["pendingClaims"], 1);
  EXPECT_EQ(stats["salaryDataIncluded"], true);
  EXPECT_DOUBLE_EQ(stats["totalPaidSalaries"].get<double>(), 1500.25);
  ASSERT_EQ(stats["departments"].size(), 2u);
  // "Sales" was created first but comes second, so the order is not that of creation. A department
  // without members is listed too, with 0.
  EXPECT_EQ(stats["departments"][0]["name"], "Empty");
  EXPECT_EQ(stats["departments"][0]["headcount"], 0);
  EXPECT_EQ(stats["departments"][1]["headcount"], 2) << "the inactive member is not counted";

  // A holder of an HR code without "manage_payroll" gets no salary figure.
  json limited = listOf(srv, "/admin/hrms/dashboard", srv.login("fig-ben@x.test", kEmployeePassword))["data"];
  // The flag lets a reader tell a withheld figure from a real total of 0.
  EXPECT_EQ(limited["salaryDataIncluded"], false);
  EXPECT_EQ(limited["totalPaidSalaries"], 0);
  EXPECT_EQ(limited["totalStaff"], 3);
  // Belonging to the business is not enough: ann holds no HR code.
  EXPECT_EQ(srv.get(kApi + "/admin/hrms/dashboard", srv.login("fig-ann@x.test", kEmployeePassword)).status, 403);
}

// Builds a few days of attendance around the edges of the 14-day window and checks both single
// days and the sums over all days; the sums catch a record counted twice or on a wrong day.
TEST(HrmsDashboard, AttendanceTrendCountsEachRecordOnceByItsStatus) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Trend Shop", "trend-owner@x.test");
  const std::string ann = fx.employee("Ann Able", "tr-ann@x.test");
  const std::string ben = fx.employee("Ben Bold", "tr-ben@x.test");
  const std::string cat = fx.employee("Cat Calm", "tr-cat@x.test");
  // Whether a clock-in is on time, late or a half day is judged against the shift, so all three
  // get the same hours.
  for (const auto& id : {ann, ben, cat}) fx.profile(id, {{"shiftStartTime", "09:00"}, {"shiftEndTime", "17:00"}});
  const hr::BusinessTime bt = timeOf(srv, "trend-owner@x.test");
  struct Rec {
    std::string user;
    int offset;
    const char* in;
  };
  // The window runs from 13 days ago to today, 14 days in all. The record at -14 would be a
  // Present, so letting it in would raise that sum from 2 to 3.
  const Rec recs[] = {
      {ann, -1, "08:55"},   // Present
      {ben, -1, "09:40"},   // Late
      {cat, -1, "13:30"},   // Half Day (after the 13:00 cut-off)
      {ann, -13, "10:00"},  // Late, on the first day of the window
      {ann, -14, "09:00"},  // outside the 14 days
      {ben, -5, "09:20"},   // Late, overridden to Present below
  };
  std::string overridden;
  for (const auto& r : recs) {
    std::string id = fx.create("/admin/attendance/manual", {{"userId", r.user}, {"date", day(bt, r.offset)}, {"clockIn", r.in}});
    // Picks out the record to override by its offset; -5 must stay unique in the table.
    if (r.offset == -5) overridden = id;
  }
  ASSERT_EQ(srv.patch(kApi + "/admin/attendance/" + overridden, {{"status", "Present"}}, fx.owner).status, 200);
  // Puts a leave inside the window, on a day with no other record, so that wrongly counting it
  // would show in that day's zeros.
  ASSERT_EQ(srv.post(kApi + "/admin/medical/leaves", {{"userId", cat}, {"startDate", day(bt, -3)}, {"endDate", day(bt, -3)}, {"reason", "flu"}}, fx.owner).status, 201);

  json trend = listOf(srv, "/admin/hrms/attendance-trend", fx.owner)["data"];
  // Days without a record are part of the answer, with zeros, so the length is fixed.
  ASSERT_EQ(trend.size(), 14u);
  EXPECT_EQ(trend.front()["date"], day(bt, -13));
  EXPECT_EQ(trend.back()["date"], day(bt, 0));
  std::map<std::string, json> byDate;
  int present = 0, late = 0, half = 0;
  for (const auto& d : trend) {
    byDate[d["date"]] = d;
    present += d["present"].get<int>();
    late += d["late"].get<int>();
    half += d["halfDay"].get<int>();
  }
  EXPECT_EQ(byDate[day(bt, -1)], json({{"date", day(bt, -1)}, {"present", 1}, {"late", 1}, {"halfDay", 1}}));
  EXPECT_EQ(byDate[day(bt, -13)]["late"], 1);
  EXPECT_EQ(byDate[day(bt, -5)]["present"], 1) << "a manager's override decides";
  EXPECT_EQ(byDate[day(bt, -3)], json({{"date", day(bt, -3)}, {"present", 0}, {"late", 0}, {"halfDay", 0}})) << "leave is none of the three";
  // Present is ann at -1 and ben's override at -5; late is ben at -1 and ann at -13. Had the
  // override been ignored, the sums would be 1 and 3.
  EXPECT_EQ(present, 2);
  EXPECT_EQ(late, 2);
  EXPECT_EQ(half, 1);
}

// The server's clock is moved to three chosen dates, and the full list of events is compared each
// time. Dan's birthday in June is far from all three and must not appear.
TEST(HrmsDashboard, UpcomingEventsAcrossTheYearsEndAndOnTheTwentyNinthOfFebruary) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Events Shop", "ev-owner@x.test");
  const std::string ann = fx.employee("Ann Able", "ev-ann@x.test");
  const std::string ben = fx.employee("Ben Bold", "ev-ben@x.test");
  const std::string cat = fx.employee("Cat Calm", "ev-cat@x.test");
  const std::string dan = fx.employee("Dan Dune", "ev-dan@x.test");
  fx.profile(ann, {{"dateOfBirth", "1990-01-05"}, {"joiningDate", "2020-12-20"}});
  fx.profile(ben, {{"dateOfBirth", "2000-02-29"}, {"joiningDate", "2027-12-25"}});  // joined this year: no anniversary
  fx.profile(cat, {{"dateOfBirth", "1985-12-31"}, {"joiningDate", "2024-02-29"}});
  fx.profile(dan, {{"dateOfBirth", "1999-06-01"}});

  struct Case {
    std::string today;
    json events;  // {type, name, years?, daysUntil}, nearest first
  };
  // From 10 February it is 18 days to the 28th in 2027 and 19 to the 29th in 2028. From 20
  // December, 31 December is 11 days off and 5 January 16, across the year's end. An event on the
  // day itself is listed with 0. Years are counted to the coming anniversary: 2020 to 2027 gives
  // 7. Birthdays carry no years at all.
  const Case cases[] = {
      // 2027 is not a leap year: the 29th falls on the 28th.
      {"2027-02-10",
       json::parse(R"([{"type":"birthday","name":"Ben Bold","daysUntil":18},
                       {"type":"anniversary","name":"Cat Calm","years":3,"daysUntil":18}])")},
      {"2027-12-20",
       json::parse(R"([{"type":"anniversary","name":"Ann Able","years":7,"daysUntil":0},
                       {"type":"birthday","name":"Cat Calm","daysUntil":11},
                       {"type":"birthday","name":"Ann Able","daysUntil":16}])")},
      {"2028-02-10",
       json::parse(R"([{"type":"birthday","name":"Ben Bold","daysUntil":19},
                       {"type":"anniversary","name":"Cat Calm","years":4,"daysUntil":19}])")},
  };
  for (const auto& c : cases) {
    const hr::BusinessTime bt = timeOf(srv, "ev-owner@x.test");
    const int64_t target = *hr::dayNumber(c.today);
    // The clock is only moved forward, so the cases must stand in order of date and the server
    // must start no later than the first of them. This stops the test if either changes.
    ASSERT_GE(target, bt.today);
    srv.clock.advance((target - bt.today) * 86'400'000);
    // Confirms that adding whole days in milliseconds landed on the intended date in the
    // business's time zone, before anything is concluded from the events.
    ASSERT_EQ(day(timeOf(srv, "ev-owner@x.test"), 0), c.today);
    // Signed in afresh: a token of months ago has run out.
    json got = listOf(srv, "/admin/attendance/upcoming-events", srv.login("ev-owner@x.test"))["data"];
    // The id is different for each created user and can't be written into the expected list; the
    // rest is compared exactly, order included.
    for (auto& e : got) e.erase("userId");
    EXPECT_EQ(got, c.events) << c.today;
  }
}

// Names are compared without regard to case, and deleting a department releases its members
// instead of being refused or removing them.
TEST(Departments, EditDeleteAndUniqueNames) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Dept Shop", "dept-owner@x.test");
  const std::string ann = fx.employee("Ann Able", "dp-ann@x.test");
  const std::string ops = fx.create("/admin/departments", {{"name", "Operations"}, {"description", "Floor and stock"}});
  const std::string sales = fx.create("/admin/departments", {{"name", "Sales"}});
  fx.profile(ann, {{"departmentId", ops}});

  // An empty description is stored as null, so readers meet a single form of "none".
  Resp renamed = srv.patch(kApi + "/admin/departments/" + ops, {{"name", "Ops"}, {"description", ""}}, fx.owner);
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_TRUE(renamed.body["data"]["description"].is_null());
  struct Bad {
    std::string method, path;
    json body;
    int status;
  };
  // "ops" collides with the name given just above, and "SALES" with "Sales", each differing only
  // in case. The unknown id is sent with a valid, unused name, so that the 404 can only come from
  // the id.
  const Bad bad[] = {
      {"PATCH", "/" + sales, {{"name", "ops"}}, 409},
      {"PATCH", "/" + sales, {{"name", "  "}}, 422},
      {"POST", "", {{"name", "SALES"}}, 409},
      {"POST", "", {{"name", ""}}, 422},
      {"PATCH", "/nope", {{"name", "New"}}, 404},
  };
  for (const auto& b : bad)
    EXPECT_EQ(srv.send(b.method, kApi + "/admin/departments" + b.path, b.body.dump(), fx.owner).status, b.status) << b.body.dump();
  json list = listOf(srv, "/admin/departments", fx.owner)["data"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], "Ops");
  EXPECT_EQ(list[1]["name"], "Sales");

  ASSERT_EQ(srv.del(kApi + "/admin/departments/" + ops, fx.owner).status, 200);
  // Ann was a member until the deletion. Both views of her are read, the profile and the
  // organisation chart, since each shows the department in its own form.
  json profile = listOf(srv, "/admin/hrms/staff/" + ann, fx.owner)["data"];
  EXPECT_TRUE(profile["departmentId"].is_null());
  // Index 0 is ann, the only employee; the owner has no node in the chart.
  json node = listOf(srv, "/admin/hrms/org-chart", fx.owner)["data"][0];
  EXPECT_TRUE(node["department"].is_null());
}

// Three employees are made and one is deactivated, so two nodes remain, and the owner is not among
// them.
TEST(OrgChart, ActiveEmployeesWithTheirReportingLine) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Chart Shop", "chart-owner@x.test");
  const std::string boss = fx.employee("Alma Boss", "ch-boss@x.test");
  const std::string lead = fx.employee("Bo Lead", "ch-lead@x.test");
  const std::string gone = fx.employee("Cy Gone", "ch-gone@x.test");
  const std::string eng = fx.create("/admin/departments", {{"name", "Engineering"}});
  fx.profile(boss, {{"designation", "Director"}, {"employeeId", "E1"}, {"joiningDate", "2020-01-01"}, {"departmentId", eng}});
  fx.profile(lead, {{"reportsToId", boss}});
  ASSERT_EQ(srv.patch(kApi + "/admin/staff/" + gone, {{"isActive", false}}, fx.owner).status, 200);
  json nodes = listOf(srv, "/admin/hrms/org-chart", fx.owner)["data"];
  ASSERT_EQ(nodes.size(), 2u);
  // Positions are used from here on: Alma comes before Bo both by name and by creation.
  EXPECT_EQ(nodes[0]["id"], boss);
  EXPECT_EQ(nodes[0]["fullName"], "Alma Boss");
  EXPECT_EQ(nodes[0]["designation"], "Director");
  EXPECT_EQ(nodes[0]["employeeId"], "E1");
  // The whole object is compared: the chart gives a department's name only, without its id.
  EXPECT_EQ(nodes[0]["department"], json({{"name", "Engineering"}}));
  EXPECT_EQ(nodes[0]["joiningDate"], "2020-01-01");
  EXPECT_TRUE(nodes[0]["reportsToId"].is_null());
  EXPECT_EQ(nodes[1]["reportsToId"], boss);
  // Being in the chart doesn't allow an employee to read it.
  EXPECT_EQ(srv.get(kApi + "/admin/hrms/org-chart", srv.login("ch-lead@x.test", kEmployeePassword)).status, 403);
}

// The owner writes one review with every field and one with the bare minimum for two employees;
// ann's own view must then show hers alone.
TEST(Reviews, ManagersWriteEveryoneReadsTheirOwn) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Review Shop", "rv-owner@x.test");
  const std::string ann = fx.employee("Ann Able", "rv-ann@x.test");
  const std::string ben = fx.employee("Ben Bold", "rv-ben@x.test");
  Resp made = srv.post(kApi + "/admin/reviews", {{"employeeId", ann}, {"reviewYear", 2026}, {"rating", 3.5}, {"comments", "Solid"}, {"goals", "Lead"}}, fx.owner);
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["data"]["status"], "submitted");
  // registerBusiness names the owner after the business, here "Review Shop" followed by "Owner".
  EXPECT_EQ(made.body["data"]["reviewedBy"]["name"], "Review Shop Owner");
  EXPECT_EQ(made.body["data"]["employee"]["name"], "Ann Able");
  const std::string id = made.body["data"]["id"];
  // The rating is optional. This review also gives the owner's list a second row that ann must not
  // see.
  fx.create("/admin/reviews", {{"employeeId", ben}, {"reviewYear", 2026}});

  const int64_t before = rows(srv, "performance_reviews");
  struct Bad {
    json rating;
    int status;
  };
  // Ratings go in half steps: 3.5 was accepted above. 0.5 and 5.5 are half steps outside the
  // range, 3.25 is inside it but not a half step, and 0 is refused rather than read as "no
  // rating". Text is the wrong type, hence 400.
  const Bad bad[] = {{0.5, 422}, {5.5, 422}, {3.25, 422}, {0, 422}, {"good", 400}};
  for (const auto& b : bad)
    EXPECT_EQ(srv.post(kApi + "/admin/reviews", {{"employeeId", ann}, {"reviewYear", 2026}, {"rating", b.rating}}, fx.owner).status, b.status)
        << b.rating.dump();
  // A year must be a whole number. 26.5 is still a number, so the answer is 422 and not the 400
  // given for text.
  EXPECT_EQ(srv.post(kApi + "/admin/reviews", {{"employeeId", ann}, {"reviewYear", 26.5}}, fx.owner).status, 422);
  EXPECT_EQ(rows(srv, "performance_reviews"), before);

  // Null is the way to take a rating back, since 0 is refused.
  Resp edited = srv.patch(kApi + "/admin/reviews/" + id, {{"rating", nullptr}, {"comments", "Better"}}, fx.owner);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_TRUE(edited.body["data"]["rating"].is_null());
  EXPECT_EQ(edited.body["data"]["comments"], "Better");
  EXPECT_EQ(srv.patch(kApi + "/admin/reviews/" + id, {{"rating", 6}}, fx.owner).status, 422);

  const std::string annToken = srv.login("rv-ann@x.test", kEmployeePassword);
  json own = listOf(srv, "/admin/reviews", annToken)["data"];
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0]["id"], id);
  EXPECT_EQ(listOf(srv, "/admin/reviews", fx.owner)["data"].size(), 2u);
  EXPECT_EQ(srv.post(kApi + "/admin/reviews", {{"employeeId", ann}, {"reviewYear", 2026}}, annToken).status, 403);
  // Tried before the owner's deletion, which only answers 200 if this refusal left the review in
  // place.
  EXPECT_EQ(srv.del(kApi + "/admin/reviews/" + id, annToken).status, 403);
  EXPECT_EQ(srv.del(kApi + "/admin/reviews/" + id, fx.owner).status, 200);
}

// The list of staff is needed to choose an employee for a payslip or a review, so either of those
// codes opens it. An HR code as such does not: manage_leave gets 403.
TEST(Reviews, TheEmployeePickersListIsOpenToPayrollAndReviewHolders) {
  TestServer srv;
  HrMoneyFixture fx(srv, "Picker Shop", "pk-owner@x.test");
  fx.employee("Pay Roll", "pk-pay@x.test", {"manage_payroll"});
  fx.employee("Rev Iew", "pk-rev@x.test", {"manage_reviews"});
  fx.employee("Leo Leave", "pk-leave@x.test", {"manage_leave"});
  for (const auto& [email, status] : {std::pair{"pk-pay@x.test", 200}, std::pair{"pk-rev@x.test", 200}, std::pair{"pk-leave@x.test", 403}}) {
    Resp r = srv.get(kApi + "/admin/staff", srv.login(email, kEmployeePassword));
    EXPECT_EQ(r.status, status) << email;
    if (status == 200) {
      // The three employees made above; the owner is not in the list.
      EXPECT_EQ(r.body["data"].size(), 3u) << email;
    }
  }
}

// Checks the demo data itself: each HR list of the retail business must have something to show, in
// each of its kinds.
TEST(HrMoneySeed, TheRetailDemoHasEveryKindOfRecord) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  json advances = listOf(srv, "/admin/salary-advances", owner)["data"];
  std::set<std::string> modes, methods;
  for (const auto& a : advances) modes.insert(a["repaymentMode"]);
  for (const auto& f : dataOf(srv, "/admin/fines", owner)) methods.insert(f["deductionMethod"]);
  // Equality of sets demands both modes and rules out a third, however many advances there are.
  EXPECT_EQ(modes, (std::set<std::string>{"one_time", "installments"}));
  EXPECT_EQ(methods, (std::set<std::string>{"salary", "manual"}));
  json claims = listOf(srv, "/admin/claims", owner);
  for (const char* s : {"Pending", "Approved", "Rejected"}) EXPECT_GT(claims["statusCounts"][s].get<int>(), 0) << s;
  EXPECT_FALSE(listOf(srv, "/admin/claim-categories", owner)["data"].empty());
  json reviews = listOf(srv, "/admin/reviews", owner)["data"];
  ASSERT_FALSE(reviews.empty());
  // The expected year is worked out from the server's clock, so the test doesn't go stale: while
  // the business's date lies in 2027, the reviews must be for 2026.
  const std::string thisYear = day(timeOf(srv, kOwner), 0).substr(0, 4);
  for (const auto& r : reviews) EXPECT_EQ(r["reviewYear"], std::stoi(thisYear) - 1);
  std::set<std::string> kinds;
  for (const auto& e : dataOf(srv, "/admin/attendance/upcoming-events", owner)) kinds.insert(e["type"]);
  // Upcoming events depend on today's date, so both kinds have to fall in the near future whenever
  // the test is run.
  EXPECT_EQ(kinds, (std::set<std::string>{"birthday", "anniversary"}));
  // Other demo businesses get none of it.
  json other = listOf(srv, "/admin/claims", srv.login("realty@demo.tolvaro.test"));
  // The total belongs to the signed-in business, so the retail shop's claims must not show up
  // here.
  EXPECT_EQ(other["total"], 0);
}

}  // namespace tolvaro::test
