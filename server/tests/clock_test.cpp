// The employee's own clock under the manual clock: a day with breaks and its refusals, a night shift
// closed the next morning, the device's date checked against the business's, the demo's two weeks of
// history, and the orders list limited to business days.
#include <array>

#include "features/hr/attendance.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kManager = "manager@demo.tolvaro.test";
constexpr int64_t kMinute = 60'000;

// Works out the business's local time from the demo owner's business and the manual clock. The
// result is a snapshot: after the clock moves to another day it has to be taken again, which is
// why moveTo and the tests below call it afresh.
hr::BusinessTime timeOf(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT business_id FROM users WHERE email = ?", kOwner);
  s.step();
  return hr::businessTime(*db, s.text(0), srv.clock.nowMs());
}

std::string dayText(const hr::BusinessTime& bt, int64_t offset) { return reports::dayText(bt.today + offset); }

// Moves the manual clock forward to `minutes` after local midnight of the day `offset` days from today.
void moveTo(TestServer& srv, int64_t offset, int64_t minutes) {
  // The offset counts from the day the clock shows now, not from the start of the test. After a
  // move to 22:00, moveTo(srv, 1, 360) lands on 06:00 of the following day, eight hours on.
  const hr::BusinessTime bt = timeOf(srv);
  const int64_t target = bt.at(bt.today + offset, minutes);
  // The clock may only go forward. A fatal assertion in a helper returns from the helper alone, so
  // on failure the calling test carries on with the clock where it was.
  ASSERT_GT(target, srv.clock.nowMs());
  srv.clock.advance(target - srv.clock.nowMs());
}

// One employee's session. The server is held by reference and must outlive this object; the token
// is a plain member, so a test can replace it after a new login.
struct Clock {
  TestServer& srv;
  std::string token;

  // The action is the last part of the path. The date is taken as JSON rather than text so that
  // numbers and null can be sent too.
  Resp act(const std::string& action, const json& clientDate) {
    return srv.post(kApi + "/admin/attendance/" + action, {{"clientDate", clientDate}}, token);
  }
  Resp current(const std::string& clientDate) {
    return srv.get(kApi + "/admin/attendance/current?clientDate=" + clientDate, token);
  }
  // The query is appended as it stands and has to bring its own "?". A failed request is reported
  // but does not stop the test.
  json history(const std::string& query = {}) {
    Resp r = srv.get(kApi + "/admin/attendance/history" + query, token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
};

// Rows of attendance and breaks, and how many of each are closed: a refusal must leave all four alone.
std::array<int64_t, 4> stored(TestServer& srv) {
  // COUNT of a column skips nulls, so the second and fourth figures count just the rows whose
  // clock_out or break_end is set. There is no filter by user or business: a refused request that
  // touched somebody else's rows would show as well.
  auto db = srv.app->services().db.acquire();
  auto s = db->query(
      "SELECT (SELECT COUNT(*) FROM attendance_records), (SELECT COUNT(clock_out) FROM attendance_records),"
      " (SELECT COUNT(*) FROM attendance_breaks), (SELECT COUNT(break_end) FROM attendance_breaks)");
  s.step();
  return {s.i64(0), s.i64(1), s.i64(2), s.i64(3)};
}

void expectRefused(TestServer& srv, Clock& c, const std::string& action, const json& date, int status,
                   const std::string& message) {
  // Counting before and after the request catches both a row added and a row closed by an action
  // that answered with an error.
  const auto before = stored(srv);
  Resp r = c.act(action, date);
  EXPECT_EQ(r.status, status) << action << " " << date.dump() << " " << r.raw;
  EXPECT_EQ(r.body.value("message", ""), message) << action << " " << date.dump();
  EXPECT_EQ(stored(srv), before) << action << " changed records";
}

}  // namespace

TEST(Clock, ADayInWithBreaksOutAndItsRefusals) {
  TestServer srv;
  // Going to the next day keeps the target ahead of the clock whatever hour the test server starts
  // at.
  moveTo(srv, 1, 9 * 60 + 10);  // a morning, 09:10 in the business's zone
  Clock c{srv, srv.login(kStaff)};
  // Taken after the move, so offset 0 is the working day itself. The test ends 75 minutes later,
  // at 10:25, so this date stays right throughout.
  const hr::BusinessTime bt = timeOf(srv);
  const std::string today = dayText(bt, 0);

  Resp none = c.current(today);
  ASSERT_EQ(none.status, 200) << none.raw;
  // Having no open record is a normal answer, 200 with null data, not a 404.
  EXPECT_TRUE(none.body["data"].is_null());
  expectRefused(srv, c, "clock-out", today, 409, "You are not clocked in");
  expectRefused(srv, c, "break-start", today, 409, "You are not clocked in");

  Resp in = c.act("clock-in", today);
  ASSERT_EQ(in.status, 201) << in.raw;
  EXPECT_EQ(in.body["data"]["date"], today);
  // The manual clock stands still between advances, so the times can be compared to the
  // millisecond.
  EXPECT_EQ(reports::parseIsoMs(in.body["data"]["clockIn"]), srv.clock.nowMs());  // the server's time
  EXPECT_TRUE(in.body["data"]["clockOut"].is_null());
  EXPECT_EQ(in.body["data"]["status"], "Late");
  expectRefused(srv, c, "clock-in", today, 409, "Already clocked in today");
  expectRefused(srv, c, "break-end", today, 409, "You are not on a break");

  // 40 and then 25 minutes of break use up the hour the policy allows.
  ASSERT_EQ(c.act("break-start", today).status, 200);
  EXPECT_TRUE(c.current(today).body["data"]["isOnBreak"]);
  expectRefused(srv, c, "break-start", today, 409, "You are already on a break");
  // The allowance is checked when a break starts. At 40 of 60 minutes used the second break may
  // begin, and its 25 minutes are counted in full although they bring the total to 65. The next
  // start is then refused.
  srv.clock.advance(40 * kMinute);
  Resp ended = c.act("break-end", today);
  ASSERT_EQ(ended.status, 200) << ended.raw;
  EXPECT_FALSE(ended.body["data"]["isOnBreak"]);
  EXPECT_EQ(ended.body["data"]["totalBreakMinutes"], 40);
  ASSERT_EQ(c.act("break-start", today).status, 200);
  srv.clock.advance(25 * kMinute);
  ASSERT_EQ(c.act("break-end", today).status, 200);
  expectRefused(srv, c, "break-start", today, 409, "Daily break allowance used up");

  // With a larger allowance a third break runs until the clock-out ends it.
  const std::string owner = srv.login(kOwner);
  // The new allowance applies to the day already in progress: 65 minutes are used, which is under
  // 90, so the break refused above can now start.
  ASSERT_EQ(srv.patch(kApi + "/admin/attendance-policy", {{"dailyBreakMinutesAllowed", 90}}, owner).status, 200);
  ASSERT_EQ(c.act("break-start", today).status, 200);
  srv.clock.advance(10 * kMinute);
  // Clocking out with a break open closes both at the same moment. The three breaks come to 40 +
  // 25 + 10 = 75 minutes, and none may be left without an end.
  Resp out = c.act("clock-out", today);
  ASSERT_EQ(out.status, 200) << out.raw;
  const json rec = out.body["data"];
  EXPECT_EQ(reports::parseIsoMs(rec["clockOut"]), srv.clock.nowMs());
  EXPECT_FALSE(rec["isOnBreak"]);
  EXPECT_EQ(rec["breaks"].size(), 3u);
  for (const auto& b : rec["breaks"]) EXPECT_FALSE(b["breakEnd"].is_null()) << rec.dump();
  EXPECT_EQ(rec["totalBreakMinutes"], 75);
  EXPECT_DOUBLE_EQ(rec["hoursWorked"].get<double>(), 0.0);  // 75 minutes in, all of them on break
  // A closed day cannot be reopened. Clock-in still gives the "clocked in" message, since the
  // day's record exists whether or not it is closed.
  expectRefused(srv, c, "clock-out", today, 409, "Already clocked out today");
  expectRefused(srv, c, "break-start", today, 409, "Already clocked out today");
  expectRefused(srv, c, "clock-in", today, 409, "Already clocked in today");

  // Own records only, newest first; the owner finds the day among the business's.
  const json mine = c.history();
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine[0]["id"], rec["id"]);
  // Dates in YYYY-MM-DD form sort as text in calendar order. The strict comparison also rules out
  // two records for one day.
  for (size_t i = 1; i < mine.size(); ++i) EXPECT_GT(mine[i - 1]["date"], mine[i]["date"]);
  for (const auto& r : mine) EXPECT_EQ(r["userId"], rec["userId"]);
  Clock manager{srv, srv.login(kManager)};
  for (const auto& r : manager.history()) EXPECT_NE(r["userId"], rec["userId"]);
  Resp desk = srv.get(kApi + "/admin/attendance/staff?date=" + today, owner);
  bool listed = false;
  // The list covers the whole business, so the loop looks for one matching row. Comparing clockOut
  // as well shows that the owner sees the closed record, not an earlier state.
  for (const auto& r : desk.body["data"]) listed |= r["id"] == rec["id"] && r["clockOut"] == rec["clockOut"];
  EXPECT_TRUE(listed) << desk.raw;
}

TEST(Clock, ANightShiftClosesTheNextMorningAndTheDayAfterOpensItsOwn) {
  TestServer srv;
  moveTo(srv, 1, 22 * 60);
  Clock c{srv, srv.login(kManager)};
  const std::string night = dayText(timeOf(srv), 0);
  ASSERT_EQ(c.act("clock-in", night).status, 201);

  moveTo(srv, 1, 6 * 60);  // 06:00 the next morning, the device already on the new date
  // A fresh login after the eight hour jump keeps the test independent of how long a token lasts.
  c.token = srv.login(kManager);
  const std::string morning = dayText(timeOf(srv), 0);
  Resp open = c.current(morning);
  ASSERT_EQ(open.status, 200) << open.raw;
  // The device asks with the new date, yet the open record of the evening before is returned,
  // under the date on which it began.
  EXPECT_EQ(open.body["data"]["date"], night);
  ASSERT_EQ(c.act("break-start", morning).status, 200);
  srv.clock.advance(30 * kMinute);
  ASSERT_EQ(c.act("break-end", morning).status, 200);
  Resp out = c.act("clock-out", morning);
  ASSERT_EQ(out.status, 200) << out.raw;
  // The hours run from 22:00 to 06:30, and the record keeps the evening's date although the
  // request carried the morning's.
  EXPECT_EQ(out.body["data"]["date"], night);
  EXPECT_DOUBLE_EQ(out.body["data"]["hoursWorked"].get<double>(), 8.0);  // 8.5 h less the break
  EXPECT_TRUE(c.current(morning).body["data"].is_null());

  // The closed night leaves the new day free; a shift two days back is not reached.
  ASSERT_EQ(c.act("clock-in", morning).status, 201);
  Resp today = c.current(morning);
  EXPECT_EQ(today.body["data"]["date"], morning);
  const json days = c.history("?from=" + night + "&to=" + morning);
  // Both ends of the range are included. A range of one day therefore gives one record, and a
  // reversed range is refused with 422.
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0]["date"], morning);
  EXPECT_EQ(days[1]["date"], night);
  EXPECT_EQ(c.history("?from=" + morning + "&to=" + morning).size(), 1u);
  EXPECT_EQ(srv.get(kApi + "/admin/attendance/history?from=" + morning + "&to=" + night, c.token).status, 422);
}

TEST(Clock, TheDevicesDateMustBeWithinADayOfTheBusinesss) {
  TestServer srv;
  Clock c{srv, srv.login(kCashier)};
  const hr::BusinessTime bt = timeOf(srv);
  // The two statuses mark different refusals: 400 for a value that is not a calendar date in text
  // form, 422 for a real date too far from the business's.
  struct Case {
    json date;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {dayText(bt, -2), 422, "Your device's date (" + dayText(bt, -2) + ") does not match today's date"},
      {dayText(bt, 2), 422, "Your device's date (" + dayText(bt, 2) + ") does not match today's date"},
      {"2026-13-01", 400, "clientDate must be a date (YYYY-MM-DD)"},
      {"yesterday", 400, "clientDate must be a date (YYYY-MM-DD)"},
      {20261215, 400, "clientDate must be a date (YYYY-MM-DD)"},
      {nullptr, 400, "clientDate must be a date (YYYY-MM-DD)"},
  };
  // The cashier has not clocked in, so a clock-out with a good date would be refused for that
  // reason. Getting the date's message instead shows that the date is checked first.
  for (const auto& k : cases)
    for (const char* action : {"clock-in", "clock-out", "break-start", "break-end"})
      expectRefused(srv, c, action, k.date, k.status, k.message);
  EXPECT_EQ(c.current(dayText(bt, -2)).status, 422);
  EXPECT_EQ(c.current("").status, 400);
  EXPECT_EQ(srv.post(kApi + "/admin/attendance/clock-in", json::object(), c.token).status, 400);
  // The date here is valid, so the missing token is the one reason for the refusal.
  EXPECT_EQ(srv.get(kApi + "/admin/attendance/current?clientDate=" + dayText(bt, 0)).status, 401);

  // A device a day ahead of the business (another zone) still clocks in, on its own date.
  Resp ahead = c.act("clock-in", dayText(bt, 1));
  ASSERT_EQ(ahead.status, 201) << ahead.raw;
  EXPECT_EQ(ahead.body["data"]["date"], dayText(bt, 1));
}

TEST(Clock, TheDemoHasTwoWeeksOfHistoryWithLateAndHalfDays) {
  TestServer srv([](Settings& s) { s.seedPastSales = true; });
  const hr::BusinessTime bt = timeOf(srv);
  for (const auto& email : {kStaff, kManager, kCashier}) {
    Clock c{srv, srv.login(email)};
    const json days = c.history();
    std::map<std::string, int> statuses;
    int withBreaks = 0;
    for (const auto& r : days) {
      // The window runs from 14 days ago up to yesterday. Today is left out, so a demo user can
      // still clock in.
      EXPECT_GE(r["date"], dayText(bt, -14)) << email;
      EXPECT_LT(r["date"], dayText(bt, 0)) << email;
      EXPECT_FALSE(r["clockOut"].is_null()) << r.dump();
      ++statuses[r["status"]];
      // The comparison adds 1 for a day with break time and 0 otherwise. The check below uses
      // whole division, so 11 days would need at least 5 with breaks.
      withBreaks += r["totalBreakMinutes"].get<int>() > 0;
    }
    EXPECT_GE(days.size(), 10u) << email;
    EXPECT_GE(statuses["Late"], 1) << email;
    EXPECT_GE(statuses["Half Day"], 1) << email;
    EXPECT_GE(statuses["Present"], 1) << email;
    EXPECT_GE(withBreaks, static_cast<int>(days.size()) / 2) << email;
  }
  // The technician, whose approved sick day the attendance seed writes, keeps only that.
  Clock technician{srv, srv.login("technician@demo.tolvaro.test")};
  EXPECT_TRUE(technician.history().empty());
}

TEST(Clock, OrdersListedForBusinessDays) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  Resp made = srv.post(kApi + "/admin/products", {{"name", "Pen"}, {"price", 2}, {"stock", 50}}, owner);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string product = made.body["data"]["id"];
  // The assertion leaves only the lambda, so a failed sale would also show up in the totals
  // checked later.
  auto sell = [&](const std::string& token) {
    Resp r = srv.post(kApi + "/admin/pos/checkout",
                      {{"items", {{{"productId", product}, {"quantity", 1}, {"unitPrice", 2}}}}, {"paymentMethod", "Cash"}},
                      token);
    ASSERT_EQ(r.status, 201) << r.raw;
  };
  // One sale late in the evening, two just after the next local midnight.
  moveTo(srv, 1, 23 * 60 + 50);
  const std::string evening = dayText(timeOf(srv), 0);
  std::string token = srv.login(kOwner);
  sell(token);
  // 23:50 plus 20 minutes is 00:10, so the two later sales belong to the next local date.
  srv.clock.advance(20 * kMinute);
  const std::string next = dayText(timeOf(srv), 0);
  ASSERT_NE(next, evening);
  sell(token);
  sell(token);

  const std::string cashier = srv.login(kCashier);
  struct Case {
    std::string query;
    int total;
  };
  const Case cases[] = {
      {"?from=" + evening + "&to=" + evening, 1},
      {"?from=" + next + "&to=" + next, 2},
      {"?from=" + evening + "&to=" + next, 3},
      {"?from=" + next, 2},
      {"?to=" + evening, 1},
      {"", 3},
  };
  for (const auto& k : cases) {
    // An empty query still needs the "?" before the paging values, while the others need an "&"
    // between. The limit of 5 is above the largest total, 3, so one page holds every match and its
    // size must equal the total.
    Resp r = srv.get(kApi + "/admin/orders" + (k.query.empty() ? "?" : k.query + "&") + "page=1&limit=5", cashier);
    ASSERT_EQ(r.status, 200) << k.query << " " << r.raw;
    EXPECT_EQ(r.body["pagination"]["total"], k.total) << k.query;
    EXPECT_EQ(r.body["data"].size(), static_cast<size_t>(k.total)) << k.query;
  }
  EXPECT_EQ(srv.get(kApi + "/admin/orders?from=tomorrow", cashier).status, 422);
  // The text has the right shape but names a day that does not exist, and is refused like a word.
  EXPECT_EQ(srv.get(kApi + "/admin/orders?to=2026-02-30", cashier).status, 422);
}

}  // namespace tolvaro::test
