// Rent invoices: the billing periods of a lease by cycle and due day, a run that bills each period once
// (also when two runs meet), the nightly run by the business's clock, renewals and terminations, paying
// in full only, the list's filters, the walls between businesses, the currency lock and the demo rent.
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "app/timer.hpp"
#include "features/realestate/rent_invoices.hpp"
#include "features/reports/zone.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

using realestate::billingPeriods;
using realestate::BillingTerm;

constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kHourMs = 3'600'000;

// Milliseconds of a UTC time.
int64_t utcMs(int y, int m, int d, int hour = 0, int minute = 0) {
  return reports::daysFromCivil(y, m, d) * kDayMs + hour * kHourMs + minute * 60'000LL;
}

// The test server's clock moved forward to the UTC time.
void moveTo(TestServer& srv, int64_t ms) {
  ASSERT_GE(ms, srv.clock.nowMs());
  srv.clock.advance(ms - srv.clock.nowMs());
}

struct Agency {
  TestServer& srv;
  std::string token;
  std::string email;

  // The clock moved forward to the UTC time, signed in afresh (a month on, the old session has expired).
  void at(int64_t ms) {
    moveTo(srv, ms);
    token = srv.login(email);
  }

  Resp get(const std::string& path) { return srv.get(kRealEstateApi + path, token); }
  Resp post(const std::string& path, const json& body) { return srv.post(kRealEstateApi + path, body, token); }
  Resp patch(const std::string& path, const json& body, httplib::Headers h = {}) {
    return srv.patch(kRealEstateApi + path, body, token, std::move(h));
  }

  // A single-unit property's unit id.
  std::string unit(const std::string& title) {
    Resp r = post("/properties", {{"title", title},         {"addressLine1", "3 Cedar Way"}, {"city", "Portland"},
                                  {"country", "United States"}, {"purpose", "For Rent"},  {"listPrice", 1500}});
    EXPECT_EQ(r.status, 201) << r.raw;
    propertyId = r.body["data"].value("id", "");
    return get("/properties/" + propertyId).body["data"]["units"][0].value("id", "");
  }
  std::string customer(const std::string& name) {
    Resp r = srv.post("/api/v1/admin/customers", {{"name", name}, {"phone", "+12025550177"}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  json lease(const json& body) {
    Resp r = post("/leases", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // The fixture lease on a new property: 1,850.00 a month from the 10th of March, due on the 5th.
  // In US dollars unless told otherwise ("" is the business currency).
  json fixture(const std::string& title = "Cedar Cottage", const std::string& tenant = "Tara Tenant",
               const std::string& currency = "USD") {
    json body = {{"unitId", unit(title)},   {"tenantId", customer(tenant)}, {"startDate", "2027-03-10"},
                 {"endDate", "2028-03-09"}, {"rentAmount", 1850},           {"billingCycle", "Monthly"},
                 {"dueDayOfMonth", 5}};
    if (!currency.empty()) body["currency"] = currency;
    return lease(body);
  }
  int generate() {
    Resp r = post("/rent-invoices/generate-now", json::object());
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"].value("generated", -1);
  }
  std::vector<json> invoices(const std::string& query = "") {
    Resp r = get("/rent-invoices?limit=200" + query);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"].get<std::vector<json>>();
  }
  std::string propertyId;
};

// Registers a business of its own, on UTC, so that only this test's leases are billed in it.
Agency agencyOf(TestServer& srv, const std::string& name, const std::string& email, const std::string& zone = "UTC") {
  Agency a{srv, srv.registerBusiness(name, email), email};
  EXPECT_EQ(srv.patch("/api/v1/admin/settings", {{"timezone", zone}}, a.token).status, 200);
  return a;
}

std::vector<std::string> field(const std::vector<json>& rows, const char* key) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r[key].get<std::string>());
  return out;
}

}  // namespace

TEST(RentBillingPeriods, CyclesCountFromTheStartMonthAndClippedPeriodsBillTheirDays) {
  BillingTerm monthly{"2026-03-10", "2027-03-09", "Monthly", 5, 185000};
  auto periods = billingPeriods(monthly);
  ASSERT_EQ(periods.size(), 13u);
  const struct {
    size_t index;
    const char *start, *end, *due, *issueFrom;
    int64_t cents;
  } cases[] = {
      {0, "2026-03-10", "2026-03-31", "2026-03-10", "2026-03-03", 131290},  // 22 of 31 days
      {1, "2026-04-01", "2026-04-30", "2026-04-05", "2026-03-29", 185000},
      {10, "2027-01-01", "2027-01-31", "2027-01-05", "2026-12-29", 185000},
      {12, "2027-03-01", "2027-03-09", "2027-03-05", "2027-02-26", 53710},  // 9 of 31 days, halves up
  };
  for (const auto& c : cases) {
    const auto& p = periods[c.index];
    EXPECT_EQ(p.start, c.start) << c.index;
    EXPECT_EQ(p.end, c.end) << c.index;
    EXPECT_EQ(p.dueDate, c.due) << c.index;
    EXPECT_EQ(p.issueFrom, c.issueFrom) << c.index;
    EXPECT_EQ(p.amountCents, c.cents) << c.index;
  }
  for (size_t i = 1; i < periods.size(); ++i)  // no gap, no overlap
    EXPECT_EQ(reports::daysFromCivil(std::stoi(periods[i].start.substr(0, 4)), std::stoi(periods[i].start.substr(5, 2)),
                                     std::stoi(periods[i].start.substr(8, 2))),
              reports::daysFromCivil(std::stoi(periods[i - 1].end.substr(0, 4)), std::stoi(periods[i - 1].end.substr(5, 2)),
                                     std::stoi(periods[i - 1].end.substr(8, 2))) + 1);

  auto quarterly = billingPeriods({"2026-03-10", "2027-03-09", "Quarterly", 5, 540000});
  ASSERT_EQ(quarterly.size(), 5u);
  EXPECT_EQ(quarterly[0].end, "2026-05-31");
  EXPECT_EQ(quarterly[0].amountCents, 487174);  // 83 of 92 days
  EXPECT_EQ(quarterly[1].start, "2026-06-01");
  EXPECT_EQ(quarterly[1].end, "2026-08-31");
  EXPECT_EQ(quarterly[1].amountCents, 540000);
  EXPECT_EQ(quarterly[3].end, "2027-02-28");
  EXPECT_EQ(quarterly[4].start, "2027-03-01");
  EXPECT_EQ(quarterly[4].amountCents, 52826);  // 9 of 92 days (March to May 2027)

  auto annual = billingPeriods({"2026-03-10", "2027-03-09", "Annually", 28, 2000000});
  ASSERT_EQ(annual.size(), 2u);
  EXPECT_EQ(annual[0].end, "2027-02-28");
  EXPECT_EQ(annual[0].dueDate, "2026-03-28");
  EXPECT_EQ(annual[0].issueFrom, "2026-03-10");  // not before the period starts
  EXPECT_EQ(annual[1].start, "2027-03-01");

  // A lease from the first of a month bills whole months; the due day never comes before the start.
  auto whole = billingPeriods({"2026-02-01", "2026-03-31", "Monthly", 28, 100000});
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[0].amountCents, 100000);
  EXPECT_EQ(whole[0].dueDate, "2026-02-28");
  EXPECT_EQ(whole[0].issueFrom, "2026-02-01");
  EXPECT_EQ(whole[1].issueFrom, "2026-03-01");
}

TEST(RentInvoices, ARunBillsWhatIsIssuedOnceCopiesTheLeaseAndTurnsPastDueOverdue) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  json lease = a.fixture();
  a.at(utcMs(2027, 3, 29, 9));
  EXPECT_EQ(a.generate(), 2);  // March, and April from the 29th
  EXPECT_EQ(a.generate(), 0);

  auto rows = a.invoices();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(field(rows, "invoiceNumber"), (std::vector<std::string>{"RE-RI-0002", "RE-RI-0001"}));
  EXPECT_EQ(field(rows, "status"), (std::vector<std::string>{"Pending", "Overdue"}));
  EXPECT_EQ(field(rows, "dueDate"), (std::vector<std::string>{"2027-04-05", "2027-03-10"}));
  EXPECT_EQ(rows[1]["periodStart"], "2027-03-10");
  EXPECT_EQ(rows[1]["periodEnd"], "2027-03-31");
  EXPECT_EQ(rows[1]["amount"], 1312.9);
  EXPECT_EQ(rows[0]["amount"], 1850.0);
  EXPECT_EQ(rows[0]["currency"], "USD");
  EXPECT_EQ(rows[0]["lease"]["unit"]["property"]["title"], "Cedar Cottage");
  EXPECT_EQ(rows[0]["lease"]["tenant"]["name"], "Tara Tenant");
  EXPECT_EQ(rows[0]["lease"]["referenceNumber"], lease["referenceNumber"]);
  EXPECT_TRUE(rows[0]["paidAt"].is_null());

  // A renamed property leaves issued invoices as they were; the next one carries the new title.
  ASSERT_EQ(a.patch("/properties/" + a.propertyId, {{"title", "Birch Cottage"}}).status, 200);
  a.at(utcMs(2027, 4, 28, 9));
  EXPECT_EQ(a.generate(), 1);
  rows = a.invoices();
  EXPECT_EQ(rows[0]["lease"]["unit"]["property"]["title"], "Birch Cottage");
  EXPECT_EQ(rows[1]["lease"]["unit"]["property"]["title"], "Cedar Cottage");
  // The April invoice turned overdue the day after its due date, when the list was read.
  EXPECT_EQ(field(rows, "status"), (std::vector<std::string>{"Pending", "Overdue", "Overdue"}));
}

TEST(RentInvoices, RunsAtOnceCreateEachInvoiceOnceWithNumbersWithoutGaps) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  a.fixture("Cedar Cottage", "Tara Tenant");
  a.fixture("Elm Flat", "Eli Tenant");
  a.at(utcMs(2027, 9, 1, 9));  // March to September of both leases: 14 invoices
  std::atomic<int> generated{0};
  std::vector<std::thread> runs;
  for (int i = 0; i < 4; ++i)
    runs.emplace_back([&] {
      Resp r = srv.post(kRealEstateApi + "/rent-invoices/generate-now", json::object(), a.token);
      if (r.status == 200) generated += r.body["data"].value("generated", 0);
    });
  runs.emplace_back([&] { realestate::runNightlyRentBilling(srv.app->services(), srv.clock.nowMs()); });
  for (auto& t : runs) t.join();

  auto rows = a.invoices();
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_LE(generated.load(), 14);
  std::set<std::string> numbers, periods;
  for (const auto& r : rows) {
    numbers.insert(r["invoiceNumber"].get<std::string>());
    periods.insert(r["lease"]["id"].get<std::string>() + r["periodStart"].get<std::string>());
  }
  EXPECT_EQ(periods.size(), 14u);
  std::set<std::string> expected;
  for (int n = 1; n <= 14; ++n) {
    char buf[24];  // room for any int, so the number is never cut
    std::snprintf(buf, sizeof buf, "RE-RI-%04d", n);
    expected.insert(buf);
  }
  EXPECT_EQ(numbers, expected);
}

TEST(RentInvoices, TheNightlyRunBillsOncePerLocalDayFromOneInTheMorning) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test", "Asia/Karachi");  // UTC+5 all year
  a.fixture("Cedar Cottage", "Tara Tenant");
  Services& svc = srv.app->services();
  auto count = [&] { return a.invoices().size(); };

  realestate::runNightlyRentBilling(svc, utcMs(2027, 3, 27, 19, 59));  // 00:59 on the 28th there
  EXPECT_EQ(count(), 0u);
  realestate::runNightlyRentBilling(svc, utcMs(2027, 3, 27, 20, 0));  // 01:00
  EXPECT_EQ(count(), 1u);  // March; April is issued from the 29th
  realestate::runNightlyRentBilling(svc, utcMs(2027, 3, 28, 19, 59));  // 00:59 on the 29th
  EXPECT_EQ(count(), 1u);
  realestate::runNightlyRentBilling(svc, utcMs(2027, 3, 28, 20, 0));  // 01:00 on the 29th
  EXPECT_EQ(count(), 2u);

  // A lease issued later that day waits for the next night.
  a.fixture("Elm Flat", "Eli Tenant");
  realestate::runNightlyRentBilling(svc, utcMs(2027, 3, 29, 8, 0));  // 13:00 on the 29th
  EXPECT_EQ(count(), 2u);
  realestate::runNightlyRentBilling(svc, utcMs(2027, 3, 29, 18, 59));  // 23:59
  EXPECT_EQ(count(), 2u);
  realestate::runNightlyRentBilling(svc, utcMs(2027, 3, 30, 3, 0));  // 08:00 on the 30th: catches up at once
  EXPECT_EQ(count(), 4u);
  {
    auto db = svc.db.acquire();
    auto s = db->query("SELECT last_run_day FROM re_rent_billing_days b JOIN users u ON u.business_id = b.business_id "
                       "WHERE u.email = ?",
                       "owner@coast.test");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "2027-03-30");
  }
}

// The server's own minute timer bills on the server's clock: moved by the test, it runs a round a minute,
// and the nightly run issues nothing before 01:00 local time and the day's invoices once from then on.
TEST(RentInvoices, TheMinuteTimerBillsNightlyOnTheServersClock) {
  TestServer srv([](Settings& s) { s.timers = true; });
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test", "Asia/Karachi");  // UTC+5 all year
  a.fixture("Cedar Cottage", "Tara Tenant");
  MinuteTimer& timer = srv.app->timer();
  // Moves the clock and waits for the round that move starts.
  auto round = [&](int64_t ms) {
    const uint64_t before = timer.rounds();
    a.at(ms);
    ASSERT_TRUE(timer.waitForRounds(before + 1, std::chrono::seconds(30))) << isoTime(ms);
  };
  round(utcMs(2027, 3, 27, 19, 59));  // 00:59 on the 28th there
  EXPECT_EQ(a.invoices().size(), 0u);
  round(utcMs(2027, 3, 27, 20, 0));  // 01:00
  EXPECT_EQ(a.invoices().size(), 1u);  // March
  a.fixture("Elm Flat", "Eli Tenant");
  round(utcMs(2027, 3, 27, 20, 1));  // the same night: billed already
  EXPECT_EQ(a.invoices().size(), 1u);
  round(utcMs(2027, 3, 28, 20, 0));  // 01:00 on the 29th: the second lease's March, and April of both
  EXPECT_EQ(a.invoices().size(), 4u);
  EXPECT_EQ(timer.rounds(), 4u);  // one round per move, however far it went
}

TEST(RentInvoices, ARenewalIsBilledToTheOldEndAndFromTheNewStartWithoutGapOrOverlap) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  json old = a.lease({{"unitId", a.unit("Cedar Cottage")}, {"tenantId", a.customer("Tara Tenant")},
                      {"startDate", "2027-01-01"}, {"endDate", "2027-03-09"}, {"rentAmount", 1000},
                      {"dueDayOfMonth", 1}});
  Resp renewed = a.post("/leases/" + old["id"].get<std::string>() + "/renew", {{"endDate", "2027-06-30"}});
  ASSERT_EQ(renewed.status, 201) << renewed.raw;
  a.at(utcMs(2027, 6, 30, 9));
  EXPECT_EQ(a.generate(), 7);

  auto rows = a.invoices();
  std::sort(rows.begin(), rows.end(), [](const json& x, const json& y) { return x["periodStart"] < y["periodStart"]; });
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.front()["periodStart"], "2027-01-01");
  EXPECT_EQ(rows.back()["periodEnd"], "2027-06-30");
  auto dayOf = [](const json& v) {
    const std::string t = v.get<std::string>();
    return reports::daysFromCivil(std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2)));
  };
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(dayOf(rows[i]["periodStart"]), dayOf(rows[i - 1]["periodEnd"]) + 1);
  EXPECT_EQ(rows[2]["lease"]["id"], old["id"]);
  EXPECT_EQ(rows[2]["periodEnd"], "2027-03-09");
  EXPECT_EQ(rows[2]["amount"], 290.32);  // 9 of 31 days
  EXPECT_EQ(rows[3]["lease"]["id"], renewed.body["data"]["id"]);
  EXPECT_EQ(rows[3]["amount"], 709.68);  // the other 22
}

TEST(RentInvoices, TerminatingCancelsTheUnpaidPeriodsAfterItsDayAndBillsNoMore) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  json lease = a.fixture();
  a.at(utcMs(2027, 4, 30, 9));
  EXPECT_EQ(a.generate(), 3);  // March, April and May (issued from 04-28)
  const std::string march = a.invoices("&search=RE-RI-0001").at(0)["id"];
  ASSERT_EQ(a.patch("/rent-invoices/" + march + "/mark-paid", json::object()).status, 200);

  ASSERT_EQ(a.post("/leases/" + lease["id"].get<std::string>() + "/terminate", {{"reason", "Moved"}}).status, 200);
  auto rows = a.invoices();
  EXPECT_EQ(field(rows, "periodStart"), (std::vector<std::string>{"2027-05-01", "2027-04-01", "2027-03-10"}));
  EXPECT_EQ(field(rows, "status"), (std::vector<std::string>{"Cancelled", "Overdue", "Paid"}));
  EXPECT_EQ(a.patch("/rent-invoices/" + rows[0]["id"].get<std::string>() + "/mark-paid", json::object()).status, 409);

  a.at(utcMs(2027, 7, 1, 9));
  EXPECT_EQ(a.generate(), 0);
  EXPECT_EQ(a.invoices().size(), 3u);
}

// The period holding the termination day bills its days up to that day, as the last period of a term does:
// an unpaid invoice already issued for it is cut down, and one issued after the termination is cut from
// the start; a paid one stands as it was paid.
TEST(RentInvoices, TerminatingMidPeriodBillsTheDaysUpToTheTerminationDay) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  const json billed = a.fixture("Cedar Cottage", "Tara Tenant");
  const json settled = a.fixture("Oak House", "Omar Tenant");
  a.at(utcMs(2027, 3, 30, 9));
  ASSERT_EQ(a.generate(), 4);  // March and April of each
  const json unbilled = a.fixture("Elm Flat", "Eli Tenant");  // signed late: nothing issued yet
  for (const auto& r : a.invoices()) {
    if (r["lease"]["id"] == settled["id"] && r["periodStart"] == "2027-04-01") {
      ASSERT_EQ(a.patch("/rent-invoices/" + r["id"].get<std::string>() + "/mark-paid", json::object()).status, 200);
    }
  }

  a.at(utcMs(2027, 4, 10, 9));
  for (const json* lease : {&billed, &unbilled, &settled})
    ASSERT_EQ(a.post("/leases/" + (*lease)["id"].get<std::string>() + "/terminate", {{"reason", "Moved"}}).status, 200);
  EXPECT_EQ(a.generate(), 2);  // the unbilled lease's March and its ten days of April
  a.at(utcMs(2027, 6, 1, 9));
  EXPECT_EQ(a.generate(), 0);

  std::map<std::string, std::vector<json>> byLease;
  for (const auto& r : a.invoices()) byLease[r["lease"]["id"]].push_back(r);
  for (const json* lease : {&billed, &unbilled, &settled}) {
    auto& rows = byLease[(*lease)["id"]];
    std::sort(rows.begin(), rows.end(), [](const json& x, const json& y) { return x["periodStart"] < y["periodStart"]; });
    ASSERT_EQ(rows.size(), 2u) << (*lease)["referenceNumber"];
    EXPECT_EQ(rows[0]["amount"], 1312.9);  // 22 of 31 days of March
  }
  for (const json* lease : {&billed, &unbilled}) {
    const json& april = byLease[(*lease)["id"]][1];
    EXPECT_EQ(april["periodEnd"], "2027-04-10") << april.dump();
    EXPECT_EQ(april["amount"], 616.67) << april.dump();  // 10 of 30 days, halves up
    EXPECT_EQ(april["status"], "Overdue") << april.dump();
  }
  const json& paid = byLease[settled["id"]][1];
  EXPECT_EQ(paid["periodEnd"], "2027-04-30");
  EXPECT_EQ(paid["amount"], 1850.0);
  EXPECT_EQ(paid["status"], "Paid");
}

TEST(RentInvoices, MarkPaidTakesTheFullAmountOnceAndRefusalsChangeNothing) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  a.fixture();
  a.at(utcMs(2027, 3, 29, 9));
  ASSERT_EQ(a.generate(), 2);
  auto rows = a.invoices();
  const std::string april = rows[0]["id"], march = rows[1]["id"];
  const std::string path = "/rent-invoices/" + march + "/mark-paid";

  const struct {
    json body;
    int status;
    std::string message;
  } refusals[] = {
      {{{"paidAmount", 0}}, 422, "The full amount of 1,312.90 USD is due"},
      {{{"paidAmount", "1312.89"}}, 422, "The full amount of 1,312.90 USD is due"},
      {{{"paidAmount", 13129}}, 422, "Paid Amount must not be more than the 1,312.90 USD due"},
      {{{"paidAmount", "1312.91"}}, 422, "Paid Amount must not be more than the 1,312.90 USD due"},
      {{{"paidAmount", -5}}, 422, "paidAmount must not be negative"},
      {{{"paidAmount", "lots"}}, 422, "paidAmount must be a number"},
      {{{"paidAmount", true}}, 422, "paidAmount must be a number"},
      {{{"paymentMethod", std::string(101, 'x')}}, 422, "paymentMethod must be at most 100 characters"},
  };
  for (const auto& c : refusals) {
    Resp r = a.patch(path, c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << " " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.body.dump();
  }
  EXPECT_EQ(a.invoices("&status=Overdue").size(), 1u);

  Resp paid = a.patch(path, {{"paymentMethod", "Bank Transfer"}});
  ASSERT_EQ(paid.status, 200) << paid.raw;
  EXPECT_EQ(paid.body["data"]["status"], "Paid");
  EXPECT_EQ(paid.body["data"]["paidAmount"], 1312.9);
  EXPECT_EQ(paid.body["data"]["paymentMethod"], "Bank Transfer");
  EXPECT_EQ(paid.body["data"]["paidAt"], isoTime(srv.clock.nowMs()));
  Resp again = a.patch(path, {{"paymentMethod", "Cash"}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(a.invoices("&status=Paid").at(0)["paymentMethod"], "Bank Transfer");

  // The amount due sent as text is taken; the same key replays the first answer instead of paying twice.
  const httplib::Headers key = {{"Idempotency-Key", "rent-april-1"}};
  const json exact = {{"paidAmount", "1850.00"}};
  Resp first = a.patch("/rent-invoices/" + april + "/mark-paid", exact, key);
  ASSERT_EQ(first.status, 200) << first.raw;
  EXPECT_EQ(first.body["data"]["paidAmount"], 1850.0);
  srv.clock.advance(60'000);
  Resp replay = a.patch("/rent-invoices/" + april + "/mark-paid", exact, key);
  EXPECT_EQ(replay.status, 200);
  EXPECT_EQ(replay.header("Idempotent-Replayed"), "true");
  EXPECT_EQ(replay.body["data"]["paidAt"], first.body["data"]["paidAt"]);
}

TEST(RentInvoices, FiltersSearchAndBadInputAndOtherBusinessesInvoicesAreNotFound) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  a.fixture("Cedar Cottage", "Tara Tenant");
  a.fixture("Elm Flat", "Eli Tenant");
  a.at(utcMs(2027, 5, 2, 9));
  ASSERT_EQ(a.generate(), 6);  // March, April and May of each

  const struct {
    std::string query;
    size_t count;
  } cases[] = {
      {"", 6},
      {"&status=Overdue", 4},
      {"&status=Pending", 2},
      {"&status=Paid", 0},
      {"&dateFrom=2027-04-05&dateTo=2027-04-05", 2},
      {"&dateFrom=2027-04-06", 2},
      {"&dateTo=2027-03-10", 2},
      {"&search=elm", 3},
      {"&search=tara", 3},
      {"&search=RE-RI-0003", 1},
      {"&search=%25", 0},
      {"&status=Overdue&search=Eli&dateTo=2027-03-31", 1},
  };
  for (const auto& c : cases) {
    Resp r = a.get("/rent-invoices?limit=200" + c.query);
    ASSERT_EQ(r.status, 200) << c.query << r.raw;
    EXPECT_EQ(r.body["data"].size(), c.count) << c.query;
    EXPECT_EQ(r.body["total"], c.count) << c.query;
  }
  Resp page = a.get("/rent-invoices?page=2&limit=4");
  EXPECT_EQ(page.body["data"].size(), 2u);
  EXPECT_EQ(page.body["total"], 6);
  // Newest due date first, then the higher number.
  auto rows = a.invoices();
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_GE(rows[i - 1]["dueDate"].get<std::string>(), rows[i]["dueDate"].get<std::string>());
    if (rows[i - 1]["dueDate"] == rows[i]["dueDate"]) {
      
        EXPECT_GT(rows[i - 1]["invoiceNumber"].get<std::string>(), rows[i]["invoiceNumber"].get<std::string>());
    }
  }

  for (const std::string bad : {"status=Bogus", "dateFrom=2027-13-01", "dateTo=05/01/2027", "dateFrom=2027-05-02&dateTo=2027-05-01"})
    EXPECT_EQ(a.get("/rent-invoices?" + bad).status, 400) << bad;

  Agency other = agencyOf(srv, "Second Agency", "second@agency.test");
  EXPECT_EQ(other.invoices().size(), 0u);
  EXPECT_EQ(other.patch("/rent-invoices/" + rows[0]["id"].get<std::string>() + "/mark-paid", json::object()).status, 404);
  EXPECT_EQ(a.invoices("&status=Paid").size(), 0u);
  // A cashier of the demo shop has no rent access.
  EXPECT_EQ(srv.get(kRealEstateApi + "/rent-invoices", srv.login("cashier@demo.tolvaro.test")).status, 403);
}

TEST(RentInvoices, TheFirstInvoiceLocksTheCurrency) {
  TestServer srv;
  Agency a = agencyOf(srv, "Coast Agency", "owner@coast.test");
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"currency", "EUR"}}, a.token).status, 200);
  a.fixture("Cedar Cottage", "Tara Tenant", "");
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"currency", "GBP"}}, a.token).status, 200);  // no invoice yet
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"currency", "EUR"}}, a.token).status, 200);
  a.at(utcMs(2027, 3, 29, 9));
  ASSERT_EQ(a.generate(), 2);
  EXPECT_EQ(a.invoices().at(0)["currency"], "EUR");
  Resp locked = srv.patch("/api/v1/admin/settings", {{"currency", "USD"}}, a.token);
  EXPECT_EQ(locked.status, 409) << locked.raw;
  EXPECT_EQ(srv.get("/api/v1/admin/settings", a.token).body["data"]["hasTransactions"], true);
}

TEST(RentInvoices, TheDemoAgencyHasItsRentBilledAndTheOlderInvoicesPaid) {
  TestServer srv;
  Agency agent{srv, srv.login("agent@demo.tolvaro.test"), "agent@demo.tolvaro.test"};
  auto rows = agent.invoices();
  ASSERT_FALSE(rows.empty());
  std::set<std::string> leases;
  const std::string monthAgo = isoDate(srv.clock.nowMs() - 31 * kDayMs);
  for (const auto& r : rows) {
    leases.insert(r["lease"]["id"].get<std::string>());
    const std::string due = r["dueDate"];
    if (due < monthAgo) {
      EXPECT_EQ(r["status"], "Paid") << due;
      EXPECT_EQ(r["paymentMethod"], "Bank Transfer");
      EXPECT_EQ(r["paidAt"].get<std::string>().substr(0, 10), due);
    } else {
      EXPECT_NE(r["status"], "Paid") << due;
    }
  }
  EXPECT_EQ(leases.size(), 3u);
  // The active lease is due on the 28th; nothing more is due today.
  Resp active = agent.get("/leases?status=Active");
  EXPECT_EQ(active.body["data"][0]["dueDayOfMonth"], 28);
  EXPECT_EQ(agent.generate(), 0);
}

}  // namespace tolvaro::test
