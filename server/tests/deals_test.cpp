// The deal board and viewings of an agency: default columns made once, column rules, renumbering on a
// move, one commission entry per won deal at the agent's profile rate and its removal, payroll's
// commission total, a lease made once from a won letting, "No-Show", the agent's reminder, the refusals
// that change nothing and the walls between businesses.
#include "features/hr/attendance.hpp"
#include "features/realestate/deals.hpp"
#include "features/realestate/leases.hpp"
#include "features/reports/zone.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Works the deal board and the viewings through HTTP, then reads the tables directly where a reply
// alone can't prove what was stored or left alone. DealBoard wraps a signed-in user and asks the
// server afresh on each call, so its answers follow the latest move. Every test starts a server of
// its own; expected reference numbers and totals build on the demo data and shift if that data or
// the order of steps changes. Time passes only when a test advances the clock, and a jump of
// several days is followed by a new login.
const std::string kRealty = "realty@demo.tolvaro.test";
const std::string kAgentEmail = "agent@demo.tolvaro.test";
const std::string kColumns = "/admin/real-estate/deal-columns";
const std::string kDeals = "/admin/real-estate/deals";
const std::string kViewings = "/admin/real-estate/viewings";
constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kDayMs = 86'400'000;

// Reads the first column of the first row, so it serves for amounts as well as counts. No row
// gives -1, which keeps "no entry" apart from an amount of 0.
int64_t countOf(TestServer& srv, const std::string& sql) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query(sql);
  return s.step() ? s.i64(0) : -1;
}

// Both a missing row and a NULL give "", so a test that expects some text fails on either.
std::string text(TestServer& srv, const std::string& sql) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query(sql);
  return s.step() && !s.isNull(0) ? s.text(0) : "";
}

// Puts quotes around the value as it stands; callers pass ids and fixed addresses, which hold no
// quote character.
std::string sq(const std::string& v) { return "'" + v + "'"; }

struct DealBoard {
  SignedIn me;

  json columns() { return me.data(kColumns); }
  // Names are matched exactly, case included. ADD_FAILURE is used because a fatal assertion can't
  // stand in a function that returns a value; the test goes on with an empty id.
  std::string column(const std::string& name) {
    for (const auto& c : columns())
      if (c["name"] == name) return c["id"];
    ADD_FAILURE() << "no column " << name;
    return "";
  }
  json deals(const std::string& query = "") { return me.data(kDeals + query); }
  // Returns the whole document, so a test can keep a copy and show later that a refused request
  // changed nothing. A deal that is not on the board gives null.
  json deal(const std::string& id) {
    for (const auto& d : deals())
      if (d["id"] == id) return d;
    return nullptr;
  }
  json create(const json& body) {
    Resp r = me.post(kDeals, body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Takes further fields such as lostReason in extra; columnId and order are set last and win over
  // the same keys there. The reply is returned unchecked, because many callers expect a refusal.
  Resp move(const std::string& id, const std::string& column, int64_t order, const json& extra = json::object()) {
    json body = extra;
    body["columnId"] = column;
    body["order"] = order;
    return me.patch(kDeals + "/" + id + "/move", body);
  }
  // The ids of a column's deals in board order.
  std::vector<std::string> order(const std::string& column) {
    // Sorting by number shows up gaps and duplicates: orders 0, 2 fail at the second deal, where 1
    // is due, and 0, 0 fail there too.
    std::vector<std::pair<int64_t, std::string>> in;
    for (const auto& d : deals("?columnId=" + column)) in.emplace_back(d["order"], d["id"]);
    std::sort(in.begin(), in.end());
    std::vector<std::string> ids;
    for (size_t i = 0; i < in.size(); ++i) {
      EXPECT_EQ(in[i].first, static_cast<int64_t>(i)) << "numbered from 0";
      ids.push_back(in[i].second);
    }
    return ids;
  }
  // Takes the first hit, so the search text must single out the wanted unit in the data at hand.
  std::string unit(const std::string& search) {
    json found = me.data("/admin/real-estate/unit-lookup?search=" + search);
    EXPECT_FALSE(found.empty()) << search;
    return found.empty() ? "" : found[0]["id"].get<std::string>();
  }
};

std::string businessOf(TestServer& srv, const std::string& email) {
  return text(srv, "SELECT business_id FROM users WHERE email = " + sq(email));
}

// Today in the demo agency's time zone, "YYYY-MM-DD".
std::string localDateOf(TestServer& srv, const std::string& email = kRealty) {
  // The server judges dates by the business's own zone. A date taken from UTC could be a day off
  // around midnight, and the date checks would then fail at some clock times.
  auto db = srv.app->services().db.acquire();
  return realestate::localToday(*db, businessOf(srv, email), srv.clock.nowMs());
}

std::string agentId(TestServer& srv) { return text(srv, "SELECT id FROM users WHERE email = " + sq(kAgentEmail)); }

}  // namespace

// Uses a newly registered business because the demo agency already has a board; here the first
// read has to create the five columns.
TEST(Deals, DefaultColumnsAreMadeOnceAndColumnsFollowTheirRules) {
  TestServer srv;
  DealBoard b{{srv, srv.registerBusiness("Other Shop", "other@shop.test")}};
  const std::string business = text(srv, "SELECT business_id FROM users WHERE email = 'other@shop.test'");

  json first = b.columns();
  ASSERT_EQ(first.size(), 5u);
  std::vector<std::string> names;
  for (const auto& c : first) names.push_back(c["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"New", "Viewing", "Negotiation", "Won", "Lost"}));
  EXPECT_EQ(first[3]["isWonStage"], true);
  EXPECT_EQ(first[4]["isLostStage"], true);
  EXPECT_EQ(first[0]["isWonStage"], false);
  // Comparing whole documents includes the ids, so columns that were deleted and made anew would
  // fail as well.
  EXPECT_EQ(b.columns(), first) << "the second read makes none";
  // Limited to this business, since the table also holds the demo agency's columns.
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_deal_columns WHERE business_id = " + sq(business)), 5);

  // The name is stored trimmed, so the clash and blank checks below have to work on the trimmed
  // text.
  Resp added = b.me.post(kColumns, {{"name", "  Site Visit "}});
  ASSERT_EQ(added.status, 201) << added.raw;
  EXPECT_EQ(added.body["data"]["name"], "Site Visit");
  EXPECT_EQ(b.columns().back()["name"], "Site Visit");
  struct Bad {
    json body;
    int status;
  };
  // Clashes ignore case and give 409, even against a default name such as "Won". Names that are
  // blank, missing or 101 characters long give 422.
  const Bad bad[] = {{{{"name", "SITE visit"}}, 409},
                     {{{"name", "won"}}, 409},
                     {{{"name", "  "}}, 422},
                     {json::object(), 422},
                     {{{"name", std::string(101, 'x')}}, 422}};
  for (const auto& c : bad) EXPECT_EQ(b.me.post(kColumns, c.body).status, c.status) << c.body.dump();
  EXPECT_EQ(b.columns().size(), 6u);

  // Won and lost columns stay; a plain one goes only while empty.
  EXPECT_EQ(b.me.del(kColumns + "/" + b.column("Won")).status, 409);
  EXPECT_EQ(b.me.del(kColumns + "/" + b.column("Lost")).status, 409);
  // Called on the spot so that unit can be const. Only the property is posted; the unit is then
  // found through the lookup by the property's title.
  const std::string unit = [&] {
    Resp p = b.me.post("/admin/real-estate/properties", {{"title", "Birch House"}, {"addressLine1", "1 Birch Road"},
                                                         {"city", "Lahore"}, {"country", "Pakistan"}});
    EXPECT_EQ(p.status, 201) << p.raw;
    return b.unit("Birch");
  }();
  // Puts one deal into "Site Visit", which is what makes the delete below fail.
  b.create({{"unitId", unit}, {"dealValue", 100}, {"columnId", b.column("Site Visit")}});
  Resp full = b.me.del(kColumns + "/" + b.column("Site Visit"));
  EXPECT_EQ(full.status, 409);
  EXPECT_EQ(b.columns().size(), 6u);
  // "Viewing" is a default column too, but it holds no deal and is neither won nor lost, so it may
  // go: 6 - 1 = 5.
  EXPECT_EQ(b.me.del(kColumns + "/" + b.column("Viewing")).status, 200);
  EXPECT_EQ(b.columns().size(), 5u);
}

TEST(Deals, MovesRenumberBothColumnsAndAWinLogsOneEntryAtTheProfileRate) {
  TestServer srv;
  DealBoard b{{srv, srv.login(kRealty)}};
  const std::string agent = agentId(srv);
  const std::string house = b.unit("Maple");
  const std::string fresh = b.column("Site Visit");
  const std::string won = b.column("Won");
  const std::string lost = b.column("Lost");

  // The value is sent as text and accepted. No dealType is given, so the deal becomes a sale.
  json d1 = b.create({{"unitId", house}, {"dealValue", "450000"}, {"agentId", agent}, {"columnId", fresh}});
  EXPECT_EQ(d1["referenceNumber"], "DL-00007");  // the demo board has six
  EXPECT_EQ(d1["status"], "Open");
  EXPECT_EQ(d1["dealType"], "sale");
  EXPECT_EQ(d1["unit"]["property"]["title"], "Maple Grove House");
  EXPECT_EQ(d1["agent"]["fullName"], "Avery Agent");
  // This deal and the next have no agent; the second one is won further down to show that no
  // commission follows.
  json d2 = b.create({{"unitId", house}, {"dealValue", 10}, {"columnId", fresh}});
  json d3 = b.create({{"unitId", house}, {"dealValue", 20}, {"columnId", fresh}});
  const std::string id1 = d1["id"], id2 = d2["id"], id3 = d3["id"];
  EXPECT_EQ(b.order(fresh), (std::vector<std::string>{id1, id2, id3}));
  // Without a column: the end of the first plain one.
  json plain = b.create({{"unitId", house}, {"dealValue", 5}});
  EXPECT_EQ(plain["columnId"], b.column("New"));

  // Moving inside one column shifts the others down: id1, id2, id3 becomes id3, id1, id2.
  ASSERT_EQ(b.move(id3, fresh, 0).status, 200);
  EXPECT_EQ(b.order(fresh), (std::vector<std::string>{id3, id1, id2}));

  // Counted before the move: numbering starts at 0, so a deal added at the end gets the old count
  // as its order.
  const size_t wonBefore = b.order(won).size();
  Resp win = b.move(id1, won, 999);  // clamped to the end
  ASSERT_EQ(win.status, 200) << win.raw;
  EXPECT_EQ(win.body["data"]["status"], "Won");
  EXPECT_TRUE(win.body["data"]["wonAt"].is_string());
  EXPECT_EQ(win.body["data"]["order"], static_cast<int64_t>(wonBefore));
  // The column that lost a deal is numbered again without a gap, which order() checks as it reads.
  EXPECT_EQ(b.order(fresh), (std::vector<std::string>{id3, id2}));
  // Amounts are stored in cents: 2 % of 450,000.00 is 9,000.00, so 900,000.
  const std::string entry = "SELECT amount_cents FROM re_deal_commissions WHERE deal_id = " + sq(id1);
  EXPECT_EQ(countOf(srv, entry), 900000) << "2 % of 450,000.00";
  // Dropped on its own column again: still one entry.
  ASSERT_EQ(b.move(id1, won, 0).status, 200);
  EXPECT_EQ(b.order(won).front(), id1);
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_deal_commissions WHERE deal_id = " + sq(id1)), 1);
  EXPECT_EQ(countOf(srv, entry), 900000);

  // Out of won removes the entry; into lost keeps the reason until it leaves.
  Resp back = b.move(id1, fresh, 1);
  ASSERT_EQ(back.status, 200) << back.raw;
  EXPECT_EQ(back.body["data"]["status"], "Open");
  EXPECT_TRUE(back.body["data"]["wonAt"].is_null());
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_deal_commissions WHERE deal_id = " + sq(id1)), 0);
  EXPECT_EQ(b.order(fresh), (std::vector<std::string>{id3, id1, id2}));
  // The reason is stored trimmed, and the move back to an open column below clears it again.
  Resp lose = b.move(id1, lost, 0, {{"lostReason", " Went with another agency "}});
  ASSERT_EQ(lose.status, 200) << lose.raw;
  EXPECT_EQ(lose.body["data"]["status"], "Lost");
  EXPECT_EQ(lose.body["data"]["lostReason"], "Went with another agency");
  Resp revived = b.move(id1, fresh, 0);
  EXPECT_EQ(revived.body["data"]["status"], "Open");
  EXPECT_TRUE(revived.body["data"]["lostReason"].is_null());

  // Bad moves change nothing.
  const json before = b.deal(id1);
  struct Bad {
    json body;
    int status;
  };
  // The order must be a whole JSON number from 0 up; "1" as text is refused, though a deal's value
  // may be text. A well-formed request naming an unknown column gives 404 instead of 422.
  const Bad bad[] = {{{{"columnId", won}, {"order", -1}}, 422},
                     {{{"columnId", won}, {"order", 1.5}}, 422},
                     {{{"columnId", won}, {"order", "1"}}, 422},
                     {{{"order", 0}}, 422},
                     {{{"columnId", lost}, {"order", 0}, {"lostReason", std::string(1001, 'r')}}, 422},
                     {{{"columnId", "nope"}, {"order", 0}}, 404}};
  for (const auto& c : bad) EXPECT_EQ(b.me.patch(kDeals + "/" + id1 + "/move", c.body).status, c.status) << c.body.dump();
  EXPECT_EQ(b.deal(id1), before);

  // Other rates: a flat rate per deal, and no entry without an agent.
  Resp profile = b.me.patch("/admin/hrms/staff/" + agent,
                            {{"salesKpiCommissionType", "flat_per_unit"}, {"salesKpiCommissionFlatRate", 250}});
  ASSERT_EQ(profile.status, 200) << profile.raw;
  json flat = b.create({{"unitId", house}, {"dealValue", 99999}, {"agentId", agent}, {"columnId", won}});
  EXPECT_EQ(flat["status"], "Won") << "created into won counts as a move there";
  EXPECT_EQ(countOf(srv, "SELECT amount_cents FROM re_deal_commissions WHERE deal_id = " + sq(flat["id"])), 25000);
  ASSERT_EQ(b.move(id2, won, 0).status, 200);
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_deal_commissions WHERE deal_id = " + sq(id2)), 0);

  // Bad deals store nothing.
  const int64_t deals = countOf(srv, "SELECT COUNT(*) FROM re_deals");
  // Each body has one thing wrong. "2027-02-30" has the right form but is no real day, and a
  // letting's type is "lease", so "rent" is refused.
  const json badDeals[] = {{{"dealValue", 1}},
                           {{"unitId", house}},
                           {{"unitId", house}, {"dealValue", -1}},
                           {{"unitId", house}, {"dealValue", "ten"}},
                           {{"unitId", house}, {"dealValue", 1}, {"dealType", "rent"}},
                           {{"unitId", house}, {"dealValue", 1}, {"currency", "XYZ"}},
                           {{"unitId", house}, {"dealValue", 1}, {"expectedCloseDate", "2027-02-30"}}};
  for (const auto& body : badDeals) EXPECT_EQ(b.me.post(kDeals, body).status, 422) << body.dump();
  // Counts rows over all businesses, so a refused deal stored anywhere would show.
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_deals"), deals);
}

// Follows a commission from the won deal into payroll, then checks that the deal can't leave the
// won column once a slip has been made from it.
TEST(Deals, PayrollAddsTheAgentsEntriesAndASlipKeepsTheWin) {
  TestServer srv;
  DealBoard b{{srv, srv.login(kRealty)}};
  const std::string agent = agentId(srv);
  json d = b.create({{"unitId", b.unit("Maple")}, {"dealValue", 100000}, {"agentId", agent}, {"columnId", b.column("New")}});
  ASSERT_EQ(b.move(d["id"], b.column("Won"), 0).status, 200);

  const std::string today = localDateOf(srv);
  // The win happens now, so the period must be the current month in the agency's zone. For
  // "2027-03-01" the text at 5 gives month 3 and the text at 0 gives year 2027.
  const json period = {{"month", std::stoi(today.substr(5, 2))}, {"year", std::stoi(today.substr(0, 4))}, {"employeeId", agent}};
  Resp preview = b.me.post("/admin/payroll/preview", period);
  ASSERT_EQ(preview.status, 200) << preview.raw;
  // 9,000 + 42 + 2,000 = 11,042, in whole currency units and not in cents.
  EXPECT_EQ(preview.body["data"]["commissionTotal"], 11042.0) << "the seeded 9,000.00 and 42.00, and 2 % of 100,000.00";

  // The run has to add up to the same total as the preview for the same period.
  Resp slip = b.me.post("/admin/payroll/run", period);
  ASSERT_EQ(slip.status, 201) << slip.raw;
  EXPECT_EQ(slip.body["data"]["commissionTotal"], 11042.0);
  // The slip already includes this commission, and leaving the won column would remove the entry
  // behind it. The move is therefore refused, and both the status and the entry stay.
  Resp out = b.move(d["id"], b.column("New"), 0);
  EXPECT_EQ(out.status, 409) << out.raw;
  EXPECT_EQ(b.deal(d["id"])["status"], "Won");
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_deal_commissions WHERE deal_id = " + sq(d["id"])), 1);
}

TEST(Deals, AWonLettingBecomesOneLeaseAndClashesChangeNothing) {
  TestServer srv;
  DealBoard b{{srv, srv.login(kRealty)}};
  // Relies on the demo holding a won letting that has no lease yet; the check below makes sure of
  // that before the test builds on it.
  json letting = b.deals("?dealType=lease&status=Won")[0];
  ASSERT_TRUE(letting["leaseId"].is_null());
  const std::string path = kDeals + "/" + letting["id"].get<std::string>() + "/create-lease";
  const std::string start = localDateOf(srv);
  // A term of 365 days with both ends counted: a start on 2027-01-17 ends on 2028-01-16. The day
  // number is dereferenced at once, so the start must be a valid date.
  const std::string end = reports::dayText(*hr::dayNumber(start) + 364);

  // The end must come after the start, so equal dates fail. The others have day and month in the
  // wrong form, a negative rent and a billing cycle that is not offered.
  const json bad[] = {{{"startDate", start}, {"endDate", start}, {"rentAmount", 2100}},
                      {{"startDate", "17/01/2027"}, {"endDate", end}, {"rentAmount", 2100}},
                      {{"startDate", start}, {"endDate", end}, {"rentAmount", -5}},
                      {{"startDate", start}, {"endDate", end}, {"rentAmount", 2100}, {"billingCycle", "Weekly"}}};
  for (const auto& body : bad) EXPECT_EQ(b.me.post(path, body).status, 422) << body.dump();

  // Base for the counts below: of all the requests from here on, only the first may add a lease.
  const int64_t leases = countOf(srv, "SELECT COUNT(*) FROM re_leases");
  Resp made = b.me.post(path, {{"startDate", start}, {"endDate", end}, {"rentAmount", "2100"}, {"billingCycle", "Quarterly"}});
  ASSERT_EQ(made.status, 201) << made.raw;
  const json lease = made.body["data"]["lease"];
  EXPECT_EQ(lease["referenceNumber"], "LSE-00004");
  EXPECT_EQ(made.body["data"]["deal"]["leaseId"], lease["id"]);
  // Joins five columns into one text for a single comparison. A NULL in any of them makes the
  // whole text NULL, which reads back as "" and fails. Tenant and agent must come from the deal,
  // and the due day is 1 because the request names none.
  const std::string leaseRow = "SELECT status || ' ' || tenant_id || ' ' || agent_id || ' ' || due_day_of_month || ' ' || "
                               "billing_cycle FROM re_leases WHERE id = " + sq(lease["id"]);
  EXPECT_EQ(text(srv, leaseRow), "Active " + letting["customerId"].get<std::string>() + " " +
                                     letting["agentId"].get<std::string>() + " 1 Quarterly");
  // The lease also changes the unit: its status has to follow in the same request.
  EXPECT_EQ(text(srv, "SELECT status FROM re_property_units WHERE id = " + sq(letting["unitId"])), "Leased");
  bool listed = false;
  for (const auto& l : b.me.data("/admin/real-estate/leases")) listed = listed || l["id"] == lease["id"];
  EXPECT_TRUE(listed);

  // Twice: one lease; a won deal with a lease stays won.
  EXPECT_EQ(b.me.post(path, {{"startDate", start}, {"endDate", end}, {"rentAmount", 2100}}).status, 409);
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_leases"), leases + 1);
  // Leaving the won column would part the lease from the deal it was made from, so the move is
  // refused.
  EXPECT_EQ(b.move(letting["id"], b.column("New"), 0).status, 409);
  EXPECT_EQ(b.deal(letting["id"])["status"], "Won");

  // A letting of a unit already let on those dates, and a sale: refused, the deal unchanged.
  const std::string unit101 = b.unit("101");
  // Created straight into the won column, so the request below gets past the check for a won deal
  // and meets the clash of dates.
  json clash = b.create({{"dealType", "lease"}, {"unitId", unit101}, {"dealValue", 1850}, {"columnId", b.column("Won")}});
  const std::string clashPath = kDeals + "/" + clash["id"].get<std::string>() + "/create-lease";
  Resp refused = b.me.post(clashPath, {{"startDate", start}, {"endDate", end}, {"rentAmount", 1850}});
  EXPECT_EQ(refused.status, 409);
  // rfind with position 0 matches only at the start, so the message may go on with details of the
  // other lease.
  EXPECT_EQ(refused.body["message"].get<std::string>().rfind("This unit is already leased for those dates", 0), 0u)
      << refused.raw;
  EXPECT_EQ(b.deal(clash["id"]), clash);
  // Here the dates and the rent are fine; the refusals come from the deal itself, first a won sale
  // and then a letting that is still open.
  json sale = b.deals("?dealType=sale&status=Won")[0];
  EXPECT_EQ(b.me.post(kDeals + "/" + sale["id"].get<std::string>() + "/create-lease",
                      {{"startDate", start}, {"endDate", end}, {"rentAmount", 1}})
                .status,
            409);
  json open = b.deals("?dealType=lease&status=Open")[0];
  EXPECT_EQ(b.me.post(kDeals + "/" + open["id"].get<std::string>() + "/create-lease",
                      {{"startDate", start}, {"endDate", end}, {"rentAmount", 1}})
                .status,
            409);
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_leases"), leases + 1);
}

// Takes viewings from booking to their end: input that must be refused, the list's filters and
// order, marking the outcome once, and the automatic "No-Show".
TEST(Viewings, ScheduleListMarkAndNoShow) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealty)};
  const std::string lead = me.data("/admin/real-estate/leads?limit=200")[0]["id"];
  const std::string customer = me.data("/admin/customers?limit=1")[0]["id"];
  const std::string today = localDateOf(srv);
  // Goes through day numbers, so an offset carries over the end of a month or year correctly.
  auto day = [&](int64_t offset) { return reports::dayText(*hr::dayNumber(today) + offset); };

  const int64_t stored = countOf(srv, "SELECT COUNT(*) FROM re_viewings");
  struct Bad {
    json body;
    const char* why;
  };
  // Each case breaks one rule, and its reason is printed if the server accepts it. Exactly one of
  // lead and customer is needed, and 0 and 481 minutes fall outside the allowed length.
  const Bad bad[] = {
      {{{"scheduledDate", today}}, "neither lead nor customer"},
      {{{"leadId", lead}, {"customerId", customer}, {"scheduledDate", today}}, "both"},
      {{{"leadId", lead}}, "no date"},
      {{{"leadId", lead}, {"scheduledDate", "2027-1-5"}}, "not YYYY-MM-DD"},
      {{{"leadId", lead}, {"scheduledDate", today}, {"scheduledTime", "25:00"}}, "not a time"},
      {{{"leadId", lead}, {"scheduledDate", today}, {"scheduledTime", "9:30"}}, "not HH:MM"},
      {{{"leadId", lead}, {"scheduledDate", today}, {"durationMinutes", 0}}, "too short"},
      {{{"leadId", lead}, {"scheduledDate", today}, {"durationMinutes", 481}}, "too long"},
      {{{"leadId", lead}, {"scheduledDate", today}, {"durationMinutes", 1.5}}, "not whole"},
  };
  for (const auto& c : bad) EXPECT_EQ(me.post(kViewings, c.body).status, 422) << c.why;
  // The form is right but the lead does not exist, so this is 404 and not 422.
  EXPECT_EQ(me.post(kViewings, {{"leadId", "nope"}, {"scheduledDate", today}}).status, 404);
  EXPECT_EQ(countOf(srv, "SELECT COUNT(*) FROM re_viewings"), stored);

  // No duration is sent, so the default of 30 minutes applies.
  Resp made = me.post(kViewings, {{"leadId", lead}, {"scheduledDate", day(3)}, {"scheduledTime", "09:30"}, {"notes", "Bring keys"}});
  ASSERT_EQ(made.status, 201) << made.raw;
  const json v = made.body["data"];
  EXPECT_EQ(v["status"], "Scheduled");
  EXPECT_EQ(v["durationMinutes"], 30);
  EXPECT_TRUE(v["lead"]["name"].is_string());
  // The same slot again is not refused.
  Resp late = me.post(kViewings, {{"customerId", customer}, {"scheduledDate", day(3)}, {"scheduledTime", "18:00"}});
  ASSERT_EQ(late.status, 201) << late.raw;
  Resp same = me.post(kViewings, {{"customerId", customer}, {"scheduledDate", day(3)}, {"scheduledTime", "09:30"}});
  EXPECT_EQ(same.status, 201);

  // Both ends of the range count: with the same day for each, the three viewings of that day are
  // found.
  Resp listed = me.get(kViewings + "?dateFrom=" + day(3) + "&dateTo=" + day(3));
  ASSERT_EQ(listed.status, 200);
  EXPECT_EQ(listed.body["total"], 3);
  EXPECT_EQ(listed.body["data"][0]["id"], late.body["data"]["id"]) << "latest time first";
  EXPECT_EQ(me.get(kViewings + "?dateFrom=" + day(4)).body["total"], 0);
  EXPECT_EQ(me.get(kViewings + "?dateTo=nope").status, 422);
  EXPECT_EQ(me.get(kViewings + "?status=Completed").body["total"], 1) << "the seeded one";
  // The limit cuts the rows of the page; more viewings than two exist by now.
  EXPECT_EQ(me.get(kViewings + "?limit=2").body["data"].size(), 2u);

  const std::string complete = kViewings + "/" + v["id"].get<std::string>() + "/complete";
  EXPECT_EQ(me.patch(complete, {{"status", "Done"}}).status, 422);
  EXPECT_EQ(me.patch(complete, {{"status", "Completed"}, {"feedback", std::string(1001, 'f')}}).status, 422);
  // The feedback is stored trimmed. A viewing can be marked only once, so the later change to
  // "Cancelled" gives 409.
  Resp done = me.patch(complete, {{"status", "Completed"}, {"feedback", " Liked the view "}});
  ASSERT_EQ(done.status, 200) << done.raw;
  EXPECT_EQ(done.body["data"]["status"], "Completed");
  EXPECT_EQ(done.body["data"]["feedback"], "Liked the view");
  EXPECT_EQ(me.patch(complete, {{"status", "Cancelled"}}).status, 409);
  EXPECT_EQ(me.data(kViewings + "?status=Completed").size(), 2u);

  // Still scheduled two days after its date: "No-Show"; one day after: not yet.
  const std::string later = late.body["data"]["id"];
  // The viewing was booked for day 3. Four days on it is one day past and stays "Scheduled"; the
  // further day below makes it two days past.
  srv.clock.advance(4 * kDayMs);
  me.token = srv.login(kRealty);
  // Reads the stored status directly, so the check is on what was saved and not on what a reply
  // shows.
  auto statusOf = [&](const std::string& id) { return text(srv, "SELECT status FROM re_viewings WHERE id = " + sq(id)); };
  me.data(kViewings);
  EXPECT_EQ(statusOf(later), "Scheduled");
  srv.clock.advance(kDayMs);
  // The list is requested before the row is read, which gives the server the chance to mark
  // overdue viewings.
  me.data(kViewings);
  EXPECT_EQ(statusOf(later), "No-Show");
  // The completed viewing has the same date, but only those still scheduled are marked.
  EXPECT_EQ(statusOf(v["id"]), "Completed");
  // "No-Show" is final as well: the outcome can't be set afterwards.
  EXPECT_EQ(me.patch(kViewings + "/" + later + "/complete", {{"status", "Completed"}}).status, 409);
}

// The owner of a new business acts as the agent too, so the reminders can be counted under one
// user id.
TEST(Viewings, TheAgentIsRemindedThirtyMinutesBeforeOnce) {
  TestServer srv;
  SignedIn owner{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  const std::string me = owner.me();
  const std::string customer = owner.create("/admin/customers", {{"name", "Vera Visitor"}, {"phone", "+12025550170"}});
  Resp p = owner.post("/admin/real-estate/properties", {{"title", "Birch House"}, {"addressLine1", "1 Birch Road"},
                                                       {"city", "Lahore"}, {"country", "Pakistan"}});
  ASSERT_EQ(p.status, 201) << p.raw;
  const std::string unit = owner.data("/admin/real-estate/unit-lookup?search=Birch")[0]["id"];

  // The local date and "HH:MM" of an instant, in the business's zone.
  auto local = [&](int64_t ms) {
    auto db = srv.app->services().db.acquire();
    const hr::BusinessTime bt = hr::businessTime(*db, businessOf(srv, "other@shop.test"), ms);
    // Minutes since local midnight, split into hours and minutes: 575 gives "09:35".
    const int64_t minutes = bt.minutesInto(bt.today, ms);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", int(minutes / 60), int(minutes % 60));
    // The pair copies the time into a string, so the local buffer may go when the lambda returns.
    return std::pair<std::string, std::string>{reports::dayText(bt.today), time};
  };
  // Date and time come from the same instant, so a viewing booked across local midnight gets the
  // next day's date. The time is returned even when it is not sent.
  auto schedule = [&](int64_t inMinutes, bool withAgent, bool withTime) {
    const auto [date, time] = local(srv.clock.nowMs() + inMinutes * kMinuteMs);
    json body = {{"customerId", customer}, {"unitId", unit}, {"scheduledDate", date}};
    if (withAgent) body["agentId"] = me;
    if (withTime) body["scheduledTime"] = time;
    Resp r = owner.post(kViewings, body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return time;
  };
  auto reminders = [&] {
    return countOf(srv, "SELECT COUNT(*) FROM notifications WHERE notification_type = 'viewing' AND user_id = " + sq(me));
  };
  auto& svc = srv.app->services();

  const std::string at = schedule(60, true, true);
  // This viewing has no agent and the next has no time. Both are due sooner than the first, so a
  // reminder for either would show in the counts below.
  schedule(45, false, true);
  schedule(45, true, false);
  EXPECT_EQ(realestate::remindViewings(svc, srv.clock.nowMs()), 0);
  // Booking drops the seconds, so the viewing can start up to just under a minute early. After 29
  // minutes more than 30 are still left, and one minute later 30 at most.
  srv.clock.advance(29 * kMinuteMs);
  EXPECT_EQ(realestate::remindViewings(svc, srv.clock.nowMs()), 0);
  EXPECT_EQ(reminders(), 0);
  srv.clock.advance(kMinuteMs);  // 30 minutes before
  // The call returns how many reminders it sent; only the viewing with both an agent and a time
  // counts.
  EXPECT_EQ(realestate::remindViewings(svc, srv.clock.nowMs()), 1);
  EXPECT_EQ(text(srv, "SELECT title FROM notifications WHERE notification_type = 'viewing' AND user_id = " + sq(me)),
            "Viewing at " + at + ": Birch House");
  srv.clock.advance(kMinuteMs);
  // The viewing is still inside the window, so this 0 shows that a reminder already sent is
  // remembered.
  EXPECT_EQ(realestate::remindViewings(svc, srv.clock.nowMs()), 0);
  EXPECT_EQ(reminders(), 1);

  // Booked inside the window: told at once, and not again.
  schedule(10, true, true);
  EXPECT_EQ(reminders(), 2);
  EXPECT_EQ(realestate::remindViewings(svc, srv.clock.nowMs()), 0);
}

// Tries the agency's ids from another business, and a foreign column from the agency's side. A
// foreign record gets the 404 of an unknown one.
TEST(Deals, AnotherBusinessReachesNoneOfTheAgencysRecords) {
  TestServer srv;
  DealBoard agency{{srv, srv.login(kRealty)}};
  DealBoard other{{srv, srv.registerBusiness("Other Shop", "other@shop.test")}};
  // Kept whole and compared at the end, to show that none of the refused requests left a mark on
  // the deal.
  const json deal = agency.deals()[0];
  const std::string dealId = deal["id"];
  const std::string viewing = agency.me.data(kViewings)[0]["id"];

  EXPECT_TRUE(other.deals().empty());
  // Reading the board gives the other shop its own five default columns, without the agency's
  // "Site Visit".
  EXPECT_EQ(other.columns().size(), 5u);
  EXPECT_TRUE(other.me.data(kViewings).empty());
  EXPECT_EQ(other.move(dealId, other.column("Won"), 0).status, 404);
  EXPECT_EQ(agency.move(dealId, other.column("Won"), 0).status, 404) << "a column of another business";
  // The body is a valid one, so the 404 can only come from the deal belonging to someone else.
  EXPECT_EQ(other.me.post(kDeals + "/" + dealId + "/create-lease",
                          {{"startDate", "2027-03-01"}, {"endDate", "2028-02-28"}, {"rentAmount", 1}})
                .status,
            404);
  EXPECT_EQ(other.me.del(kColumns + "/" + agency.column("Site Visit")).status, 404);
  // The references inside a body are checked too: another business's unit here, and its customer
  // in the last request.
  EXPECT_EQ(other.me.post(kDeals, {{"unitId", deal["unitId"]}, {"dealValue", 1}}).status, 404);
  EXPECT_EQ(other.me.patch(kViewings + "/" + viewing + "/complete", {{"status", "Cancelled"}}).status, 404);
  EXPECT_EQ(other.me.post(kViewings, {{"customerId", deal["customerId"]}, {"scheduledDate", "2027-03-01"}}).status, 404);
  EXPECT_EQ(agency.deal(dealId), deal);
}

TEST(Deals, TheAgentReadsTheBoardStaffAndLeads) {
  TestServer srv;
  SignedIn agent{srv, srv.login(kAgentEmail)};
  // The literals are wrapped in std::string because a braced list in a range-for needs elements of
  // one type.
  for (const std::string& path : {kColumns, kDeals, kViewings, std::string("/admin/staff"),
                                  std::string("/admin/real-estate/leads?limit=200")})
    EXPECT_EQ(agent.get(path).status, 200) << path;
}

}  // namespace tolvaro::test
