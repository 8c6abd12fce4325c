// Maintenance requests and the real-estate dashboard: logging with its refusals, assigning and resolving by
// status, "Closed" seven days after resolution, the list's filters, the dashboard's figures on the manual
// clock, the demo requests and the walls between businesses.
#include "core/clock.hpp"
#include "features/realestate/leases.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kRealEstatePath = "/admin/real-estate";
const std::string kRequests = kRealEstatePath + "/maintenance-requests";
const std::string kRealty = "realty@demo.tolvaro.test";
const std::string kAgent = "agent@demo.tolvaro.test";
constexpr int64_t kDayMs = 86'400'000;

// An aggregate with a base, so it is built with two pairs of braces: the inner {srv, token} fills
// SignedIn. A constructor added here would break the Agency me{{...}} form used below. The helpers
// check with EXPECT because they return values, which ASSERT does not allow.
struct Agency : SignedIn {
  // A single-unit property's unit id.
  std::string unit(const std::string& title) {
    Resp r = post(kRealEstatePath + "/properties", {{"title", title},
                                         {"addressLine1", "3 Cedar Way"},
                                         {"city", "Portland"},
                                         {"country", "United States"},
                                         {"purpose", "For Rent"},
                                         {"listPrice", 1500}});
    EXPECT_EQ(r.status, 201) << r.raw;
    // The body above names no unit, so the server makes one for the property; its id is read from
    // the property's detail with a second call.
    return data(kRealEstatePath + "/properties/" + r.body["data"].value("id", ""))["units"][0].value("id", "");
  }
  std::string customer(const std::string& name) { return create("/admin/customers", {{"name", name}, {"phone", "+12025550177"}}); }
  json request(const json& body) {
    Resp r = post(kRequests, body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // query must begin with &, as it follows ?limit=200. That limit keeps the tests' few requests on
  // one page, and the whole body is returned so that total can be read beside data.
  json listed(const std::string& query = "") {
    Resp r = get(kRequests + "?limit=200" + query);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body;
  }
};

// Keeps the order of the list, so one comparison checks both which requests came back and how they
// were sorted.
std::vector<std::string> titles(const json& list) {
  std::vector<std::string> out;
  for (const auto& m : list["data"]) out.push_back(m["title"]);
  return out;
}

}  // namespace

// The demo agency has requests of its own on the same server, yet a new business starts at
// MR-00001: the numbers run per business.
TEST(Maintenance, ALoggedRequestIsNumberedOpenAndNamesItsUnitTenantAndAssignee) {
  TestServer srv;
  Agency me{{srv, srv.registerBusiness("Coast Agency", "owner@coast.test")}};
  const std::string unit = me.unit("Cedar Cottage");
  const std::string tenant = me.customer("Tara Tenant");
  const std::string owner = me.me();
  json first = me.request({{"title", "  Leaking kitchen faucet "}, {"unitId", unit}, {"tenantId", tenant},
                           {"category", "Plumbing"}, {"priority", "Urgent"}, {"assignedToId", owner},
                           {"description", "Under the sink"}});
  EXPECT_EQ(first["referenceNumber"], "MR-00001");
  // Naming an assignee while logging does not start the work; the status moves to In Progress
  // through /assign.
  EXPECT_EQ(first["status"], "Open");
  EXPECT_EQ(first["title"], "Leaking kitchen faucet");
  EXPECT_EQ(first["unit"]["property"]["title"], "Cedar Cottage");
  EXPECT_EQ(first["tenant"]["name"], "Tara Tenant");
  EXPECT_EQ(first["assignedTo"]["id"], owner);
  EXPECT_EQ(first["assignedTo"]["fullName"], "Coast Agency Owner");

  // An empty string, a null and a left-out key all mean none, here for the unit, the tenant and
  // the assignee. Category and priority fall back to Other and Medium.
  json plain = me.request({{"title", "Squeaky door"}, {"unitId", ""}, {"tenantId", nullptr}});
  EXPECT_EQ(plain["referenceNumber"], "MR-00002");
  EXPECT_EQ(plain["category"], "Other");
  EXPECT_EQ(plain["priority"], "Medium");
  EXPECT_TRUE(plain["unit"].is_null());
  EXPECT_TRUE(plain["tenant"].is_null());
  EXPECT_TRUE(plain["assignedTo"].is_null());
}

TEST(Maintenance, BadInputIsRefusedAndChangesNothing) {
  TestServer srv;
  Agency me{{srv, srv.registerBusiness("Coast Agency", "owner@coast.test")}};
  Agency other{{srv, srv.registerBusiness("Second Agency", "second@agency.test")}};
  // These ids exist but belong to the second business. They must give 404, as an unknown id would,
  // so the caller does not learn that the record is there.
  const std::string theirUnit = other.unit("Their House");
  const std::string theirCustomer = other.customer("Their Tenant");
  const std::string theirStaff = other.me();
  const struct {
    json body;
    int status;
  } cases[] = {
      {{{"title", "  "}}, 422},
      {{{"description", "No title"}}, 422},
      {{{"title", "Fix"}, {"category", "Roofing"}}, 422},
      {{{"title", "Fix"}, {"priority", "Critical"}}, 422},
      {{{"title", "Fix"}, {"unitId", theirUnit}}, 404},
      {{{"title", "Fix"}, {"tenantId", theirCustomer}}, 404},
      {{{"title", "Fix"}, {"assignedToId", theirStaff}}, 404},
      {{{"title", 42}}, 400},
  };
  for (const auto& c : cases) EXPECT_EQ(me.post(kRequests, c.body).status, c.status) << c.body.dump();
  EXPECT_EQ(me.listed()["total"], 0);

  json open = me.request({{"title", "Broken window"}});
  const std::string path = kRequests + "/" + open["id"].get<std::string>();
  // One character over 2000. If the status were changed before this refusal, the check for Open
  // below would fail.
  EXPECT_EQ(me.patch(path + "/resolve", {{"resolutionNotes", std::string(2001, 'x')}}).status, 422);
  EXPECT_EQ(me.patch(path + "/assign", json::object()).status, 422);
  EXPECT_EQ(me.patch(path + "/assign", {{"assignedToId", theirStaff}}).status, 404);
  EXPECT_EQ(me.get(kRequests + "?status=Pending").status, 422);
  json again = me.listed()["data"][0];
  EXPECT_EQ(again["status"], "Open");
  EXPECT_TRUE(again["assignedTo"].is_null());

  // Another business neither sees nor touches it.
  EXPECT_EQ(other.listed()["total"], 0);
  // The staff id is valid for this caller, so the 404 can come from the request alone.
  EXPECT_EQ(other.patch(path + "/assign", {{"assignedToId", theirStaff}}).status, 404);
  EXPECT_EQ(other.patch(path + "/resolve", json::object()).status, 404);
  EXPECT_EQ(me.listed()["data"][0]["status"], "Open");
}

// The path is Open, In Progress, Resolved, Closed. Both /assign and /resolve work in the first
// two; once a request is resolved, both give 409.
TEST(Maintenance, AssignAndResolveFollowTheStatusAndResolvedClosesAfterSevenDays) {
  TestServer srv;
  Agency me{{srv, srv.registerBusiness("Coast Agency", "owner@coast.test")}};
  const std::string owner = me.me();
  json r = me.request({{"title", "Broken heater"}});
  const std::string path = kRequests + "/" + r["id"].get<std::string>();

  json assigned = me.patch(path + "/assign", {{"assignedToId", owner}}).body["data"];
  EXPECT_EQ(assigned["status"], "In Progress");
  EXPECT_EQ(assigned["assignedTo"]["id"], owner);
  // The same person again while in progress.
  Resp again = me.patch(path + "/assign", {{"assignedToId", owner}});
  EXPECT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["data"]["status"], "In Progress");

  json resolved = me.patch(path + "/resolve", {{"resolutionNotes", " New fuse fitted "}}).body["data"];
  EXPECT_EQ(resolved["status"], "Resolved");
  EXPECT_EQ(resolved["resolutionNotes"], "New fuse fitted");
  EXPECT_FALSE(resolved["resolvedAt"].is_null());
  EXPECT_EQ(me.patch(path + "/assign", {{"assignedToId", owner}}).status, 409);
  EXPECT_EQ(me.patch(path + "/resolve", json::object()).status, 409);

  // An open request resolves without notes.
  json direct = me.request({{"title", "Dripping tap"}});
  Resp quick = me.patch(kRequests + "/" + direct["id"].get<std::string>() + "/resolve", json::object());
  EXPECT_EQ(quick.status, 200) << quick.raw;
  EXPECT_TRUE(quick.body["data"]["resolutionNotes"].is_null());

  // 7 * 86,400,000 - 1 = 604,799,999 ms, the last millisecond in which both requests still read
  // Resolved. One more makes seven days exactly, which already counts as Closed. The test touches
  // neither request in between: the clock alone makes the difference.
  srv.clock.advance(7 * kDayMs - 1);
  me.token = srv.login("owner@coast.test");
  EXPECT_EQ(me.listed("&status=Resolved")["total"], 2);
  srv.clock.advance(1);
  EXPECT_EQ(me.listed("&status=Resolved")["total"], 0);
  EXPECT_EQ(me.listed("&status=Closed")["total"], 2);
  EXPECT_EQ(me.patch(path + "/resolve", json::object()).status, 409);
}

TEST(Maintenance, TheListFiltersSearchesAndPagesNewestFirst) {
  TestServer srv;
  Agency me{{srv, srv.registerBusiness("Coast Agency", "owner@coast.test")}};
  const std::string tenant = me.customer("Walter Wheeler");
  me.request({{"title", "Leaking faucet"}, {"priority", "Urgent"}});
  me.request({{"title", "Broken lock"}, {"tenantId", tenant}});
  json third = me.request({{"title", "Mould in bathroom"}, {"priority", "Urgent"}});
  me.patch(kRequests + "/" + third["id"].get<std::string>() + "/assign", {{"assignedToId", me.me()}});

  // The clock is not advanced between the three requests, and the one logged later must still come
  // first.
  EXPECT_EQ(titles(me.listed()), (std::vector<std::string>{"Mould in bathroom", "Broken lock", "Leaking faucet"}));
  // Filters given together must all match. The search finds a title, a reference number whatever
  // its case, and a tenant's name, which is how "wheel" leads to the lock. %20 and %25 are an
  // encoded space and percent sign; 100% occurs in none of the three requests.
  const struct {
    std::string query;
    std::vector<std::string> titles;
  } cases[] = {
      {"&priority=Urgent", {"Mould in bathroom", "Leaking faucet"}},
      {"&status=Open", {"Broken lock", "Leaking faucet"}},
      {"&status=In%20Progress&priority=Urgent", {"Mould in bathroom"}},
      {"&search=faucet", {"Leaking faucet"}},
      {"&search=mr-00002", {"Broken lock"}},
      {"&search=wheel", {"Broken lock"}},
      {"&search=100%25", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(titles(me.listed(c.query)), c.titles) << c.query;
  Resp page = me.get(kRequests + "?page=2&limit=2");
  // total counts all matches, not the page: three requests at two a page leave the oldest alone on
  // page 2.
  EXPECT_EQ(page.body["total"], 3);
  EXPECT_EQ(titles(page.body), (std::vector<std::string>{"Leaking faucet"}));
}

TEST(Maintenance, TheDemoAgencyHasItsRequestsAndItsAgentHandlesThem) {
  TestServer srv;
  Agency owner{{srv, srv.login(kRealty)}};
  json list = owner.listed();
  // Keyed by status, so four entries mean four different statuses; with the total of 4 that the
  // agent gets below, that is one request in each.
  std::map<std::string, json> byStatus;
  for (const auto& m : list["data"]) byStatus[m["status"]] = m;
  // ASSERT, because operator[] below would quietly add a null entry for a missing status.
  // References into a std::map stay valid when other keys are looked up or added, so urgent can be
  // kept.
  ASSERT_EQ(byStatus.size(), 4u) << list.dump();
  const json& urgent = byStatus["Open"];
  EXPECT_EQ(urgent["priority"], "Urgent");
  EXPECT_EQ(urgent["category"], "Plumbing");
  EXPECT_EQ(urgent["unit"]["unitNumber"], "101");
  EXPECT_EQ(urgent["tenant"]["name"], "Omar Haddad");
  EXPECT_EQ(byStatus["In Progress"]["assignedTo"]["id"], srv.userId(kAgent));

  Agency agent{{srv, srv.login(kAgent)}};
  EXPECT_EQ(agent.listed()["total"], 4);

  // The form's pickers open to a holder of the maintenance code alone.
  ASSERT_EQ(owner.post("/admin/staff", {{"fullName", "Max Maintenance"}, {"email", "max@realty.test"}, {"password", kPassword},
                                       {"permissionCodes", json::array({"manage_re_maintenance"})}})
                .status,
            201);
  Agency max{{srv, srv.login("max@realty.test")}};
  for (const std::string& path : std::vector<std::string>{"/admin/staff", "/admin/real-estate/unit-lookup?search=101",
                                                          "/admin/customers?page=1&limit=200", kRequests})
    EXPECT_EQ(max.get(path).status, 200) << path;
  // The code opens the lookups the form needs and no more of their surroundings: the unit lookup
  // answers, the leases do not.
  EXPECT_EQ(max.get("/admin/real-estate/leases").status, 403);
}

// ------------------------------------------------------------------------------------------ dashboard

namespace {

std::string businessOf(TestServer& srv, const std::string& email) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT business_id FROM users WHERE email = ?", email);
  return s.step() ? s.text(0) : "";
}

// The business's local day `days` from now.
std::string dayFrom(TestServer& srv, const std::string& businessId, int64_t days) {
  auto db = srv.app->services().db.acquire();
  // The days are added to the instant, and the date is taken from the result for this business, so
  // it is a day of the business's own calendar. Negative days give the past.
  return realestate::localToday(*db, businessId, srv.clock.nowMs() + days * kDayMs);
}

// Writes the row past the rent endpoints, so a test can combine a due date, currency and status
// freely, such as a Pending invoice whose date has gone by. Amounts are in cents: 185000 is
// 1,850.00.
void invoice(TestServer& srv, const std::string& businessId, const std::string& leaseId, const std::string& due,
             int64_t cents, const std::string& currency, const std::string& status) {
  auto db = srv.app->services().db.acquire();
  const std::string n = std::to_string(db->query("SELECT COUNT(*) + 1 FROM re_rent_invoices").step()
                                           ? db->query("SELECT COUNT(*) + 1 FROM re_rent_invoices").i64(0)
                                           : 1);
  // period_start gets the due date with "#" and the number added, while period_end and due_date
  // get the plain due date; the bindings must stay in the order of the columns. lease_reference is
  // fixed text and does not follow leaseId.
  db->query("INSERT INTO re_rent_invoices(id, business_id, lease_id, lease_reference, invoice_number, number_seq, "
            "period_start, period_end, due_date, amount_cents, currency, status, created_at, updated_at) "
            "VALUES (?, ?, ?, 'LSE-00001', ?, ?, ?, ?, ?, ?, ?, ?, '2027-01-01T00:00:00.000Z', "
            "'2027-01-01T00:00:00.000Z')",
            "inv-" + n, businessId, leaseId, "RI-" + n, static_cast<int64_t>(std::stoll(n)), due + "#" + n, due, due, cents, currency, status)
      .run();
}

// value is in whole units of the currency, unlike the cents of invoice(). wonDaysAgo matters for a
// Won deal and is ignored for the others.
void deal(TestServer& srv, const std::string& businessId, const std::string& status, double value,
          const std::string& currency, int64_t wonDaysAgo = 0) {
  auto db = srv.app->services().db.acquire();
  const std::string n = std::to_string(db->query("SELECT COUNT(*) + 1 FROM re_deals").step()
                                           ? db->query("SELECT COUNT(*) + 1 FROM re_deals").i64(0)
                                           : 1);
  // The deal below points at this column by its id. ?1 is bound once and used twice, and OR IGNORE
  // lets a second deal of the same business reuse the column that the first one made.
  db->query("INSERT OR IGNORE INTO re_deal_columns(id, business_id, name, name_key, position, created_at) "
            "VALUES ('col-' || ?1, ?1, 'Offer', 'offer', 1, '2027-01-01T00:00:00.000Z')",
            businessId)
      .run();
  // A deal that is not Won binds nullopt, so its won_at is stored as null.
  const std::optional<std::string> wonAt =
      status == "Won" ? std::optional(isoTime(srv.clock.nowMs() - wonDaysAgo * kDayMs)) : std::nullopt;
  db->query("INSERT INTO re_deals(id, business_id, reference_number, unit_id, deal_value, currency, column_id, "
            "position, status, won_at, created_at, updated_at) VALUES (?, ?, ?, 'unit', ?, ?, 'col-' || ?, ?, ?, ?, "
            "'2027-01-01T00:00:00.000Z', '2027-01-01T00:00:00.000Z')",
            "deal-" + n, businessId, "DL-" + n, value, currency, businessId, static_cast<int64_t>(std::stoll(n)), status, wonAt)
      .run();
}

// Eight random bytes make an id of 16 hex digits, so these rows need no counter.
void viewing(TestServer& srv, const std::string& businessId, const std::string& date, const std::string& status) {
  auto db = srv.app->services().db.acquire();
  db->query("INSERT INTO re_viewings(id, business_id, scheduled_date, status, created_at, updated_at) "
            "VALUES (lower(hex(randomblob(8))), ?, ?, ?, '2027-01-01T00:00:00.000Z', '2027-01-01T00:00:00.000Z')",
            businessId, date, status)
      .run();
}

}  // namespace

// Most figures have a neighbour that must stay out: a day too late, the wrong status, the wrong
// month. The rows have to be in place before the dashboard is read, since that read also stores
// Expired and Overdue.
TEST(RealEstateDashboard, CountsAndConvertsAfterTheOnReadUpdates) {
  TestServer srv;
  Agency me{{srv, srv.registerBusiness("Coast Agency", "owner@coast.test")}};
  Agency other{{srv, srv.registerBusiness("Second Agency", "second@agency.test")}};
  const std::string businessId = businessOf(srv, "owner@coast.test");
  const std::string tenant = me.customer("Tara Tenant");
  // rent is the amount for one billing cycle, not for a month, so the dashboard has to convert it.
  struct LeaseRow {
    const char* title;
    double rent;
    const char* cycle;
    int64_t from, to;  // days from today
  };
  // Pine Flat's lease ended yesterday: the read stores it "Expired" and frees its unit.
  const LeaseRow rows[] = {{"Cedar Cottage", 1850, "Monthly", -30, 300},
                           {"Birch House", 3000, "Quarterly", -30, 300},
                           {"Oak Villa", 24000, "Annually", -30, 300},
                           {"Pine Flat", 999, "Monthly", -300, -1}};
  std::vector<std::string> leaseIds;
  for (const auto& row : rows) {
    Resp r = me.post(kRealEstatePath + "/leases", {{"unitId", me.unit(row.title)}, {"tenantId", tenant},
                                        {"startDate", dayFrom(srv, businessId, row.from)},
                                        {"endDate", dayFrom(srv, businessId, row.to)},
                                        {"rentAmount", row.rent}, {"billingCycle", row.cycle},
                                        {"currency", "USD"}});
    ASSERT_EQ(r.status, 201) << r.raw;
    leaseIds.push_back(r.body["data"]["id"]);
  }
  // A fifth property without a lease, so its unit stays Available.
  me.unit("Elm Plot");
  for (const char* name : {"Lost lead", "Qualified lead", "Fresh lead"}) me.post(kRealEstatePath + "/leads", {{"name", name}});
  for (const auto& l : me.data(kRealEstatePath + "/leads"))
    if (l["name"] != "Fresh lead")
      me.patch(kRealEstatePath + "/leads/" + l["id"].get<std::string>(),
               {{"stage", l["name"] == "Lost lead" ? "Lost" : "Qualified"}});

  const std::string& lease = leaseIds[0];
  // Due soon takes in both today and the seventh day: these two Pending invoices count, while the
  // one due on day 8 and the paid one do not.
  invoice(srv, businessId, lease, dayFrom(srv, businessId, 0), 185000, "USD", "Pending");
  invoice(srv, businessId, lease, dayFrom(srv, businessId, 7), 185000, "USD", "Pending");
  invoice(srv, businessId, lease, dayFrom(srv, businessId, 8), 185000, "USD", "Pending");
  invoice(srv, businessId, lease, dayFrom(srv, businessId, 3), 185000, "USD", "Paid");
  // Due yesterday: stored "Overdue" by the read; 862.00 EUR are 1,000.00 US dollars.
  invoice(srv, businessId, lease, dayFrom(srv, businessId, -1), 86200, "EUR", "Pending");
  // 50050 cents are 500.50, which with the 1,000.00 above gives the overdue 1,500.50.
  invoice(srv, businessId, lease, dayFrom(srv, businessId, -40), 50050, "USD", "Overdue");

  deal(srv, businessId, "Open", 250000, "USD");
  deal(srv, businessId, "Open", 862, "EUR");  // 1,000.00 US dollars
  // Won today: at 0.862 EUR to the dollar, 1724 / 0.862 = 2,000.00.
  deal(srv, businessId, "Won", 1724, "EUR");
  // Forty days is longer than any month, so this deal is outside the current month whatever day
  // the clock stands on.
  deal(srv, businessId, "Won", 99999, "USD", 40);  // last month
  deal(srv, businessId, "Lost", 5000, "USD");
  // The same window as for rent: today and day 7 are in, day 8 and yesterday are out. The
  // completed viewing tomorrow is out by its status.
  for (int64_t day : {0, 7, 8, -1}) viewing(srv, businessId, dayFrom(srv, businessId, day), "Scheduled");
  viewing(srv, businessId, dayFrom(srv, businessId, 1), "Completed");

  me.post(kRequests, {{"title", "Burst pipe"}, {"priority", "Urgent"}});
  // In Progress still counts as open, so this one and the burst pipe make 2. The resolved leak is
  // urgent too but no longer counts, which leaves urgent at 1.
  json working = me.post(kRequests, {{"title", "Loose tile"}}).body["data"];
  me.patch(kRequests + "/" + working["id"].get<std::string>() + "/assign", {{"assignedToId", me.me()}});
  json done = me.post(kRequests, {{"title", "Old leak"}, {"priority", "Urgent"}}).body["data"];
  me.patch(kRequests + "/" + done["id"].get<std::string>() + "/resolve", json::object());

  json d = me.data(kRealEstatePath + "/dashboard");
  EXPECT_EQ(d["properties"]["total"], 5);
  EXPECT_EQ(d["properties"]["totalUnits"], 5);
  EXPECT_EQ(d["properties"]["unitsByStatus"]["Leased"], 3);
  // Pine Flat, freed when its lease ran out, and Elm Plot.
  EXPECT_EQ(d["properties"]["unitsByStatus"]["Available"], 2);
  // The qualified lead and the untouched one; a lost lead is no longer active.
  EXPECT_EQ(d["leads"]["active"], 2);
  EXPECT_EQ(d["leases"]["active"]["count"], 3);
  // Per month this is 1850 + 3000 / 3 + 24000 / 12 = 1850 + 1000 + 2000 = 4850. The expired
  // lease's 999 is left out.
  EXPECT_DOUBLE_EQ(d["leases"]["active"]["monthlyValueUSD"].get<double>(), 4850.00);
  EXPECT_EQ(d["rent"]["dueSoonCount"], 2);
  EXPECT_EQ(d["rent"]["overdue"]["count"], 2);
  EXPECT_DOUBLE_EQ(d["rent"]["overdue"]["amountUSD"].get<double>(), 1500.50);
  EXPECT_EQ(d["maintenance"]["open"], 2);
  EXPECT_EQ(d["maintenance"]["urgent"], 1);
  EXPECT_EQ(d["deals"]["open"]["count"], 2);
  EXPECT_DOUBLE_EQ(d["deals"]["open"]["valueUSD"].get<double>(), 251000.00);
  EXPECT_EQ(d["deals"]["wonThisMonth"]["count"], 1);
  EXPECT_DOUBLE_EQ(d["deals"]["wonThisMonth"]["valueUSD"].get<double>(), 2000.00);
  EXPECT_EQ(d["viewings"]["upcoming"], 2);

  // A business with nothing has zeros and no unit statuses.
  json empty = other.data(kRealEstatePath + "/dashboard");
  EXPECT_EQ(empty["properties"]["totalUnits"], 0);
  EXPECT_TRUE(empty["properties"]["unitsByStatus"].empty());
  EXPECT_EQ(empty["leases"]["active"]["monthlyValueUSD"], 0);
  EXPECT_EQ(empty["rent"]["overdue"]["count"], 0);
  EXPECT_EQ(empty["deals"]["open"]["count"], 0);
  EXPECT_EQ(empty["viewings"]["upcoming"], 0);
}

TEST(RealEstateDashboard, IsOpenToEachAreaCodeAndNoOther) {
  TestServer srv;
  SignedIn owner{srv, srv.login(kRealty)};
  const struct {
    const char* code;
    int status;
  } cases[] = {{"manage_re_maintenance", 200}, {"manage_re_rent", 200}, {"manage_re_viewings", 200},
               {"manage_customers", 403}};
  int n = 0;
  // Each case signs in a new staff member who was given one code, so the answer depends on that
  // code; the counter keeps their e-mails apart.
  for (const auto& c : cases) {
    const std::string email = "staff" + std::to_string(++n) + "@realty.test";
    Resp r = owner.post("/admin/staff", {{"fullName", "Staff " + std::to_string(n)}, {"email", email},
                                         {"password", kPassword}, {"permissionCodes", json::array({c.code})}});
    ASSERT_EQ(r.status, 201) << r.raw;
    SignedIn staff{srv, srv.login(email)};
    EXPECT_EQ(staff.get(kRealEstatePath + "/dashboard").status, c.status) << c.code;
  }
}

}  // namespace tolvaro::test
