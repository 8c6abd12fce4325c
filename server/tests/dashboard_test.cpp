// The owner dashboard's server side: the period summary over known sales, the ticket and staff lists,
// and the demo seed's past sales.
#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

// Drives a test server over its HTTP routes and checks the report's figures against sales the
// tests ring up themselves, or against the seeded orders. DashboardShop carries the server and the
// current token through a test, and its helpers return the ids that later steps need. Expected
// figures depend on the order of sales and clock moves, so one sale or step more shifts what a
// period holds. Where the demo business is used, figures are read before and after a change,
// because it starts with data of its own.
const auto withPastSales = [](Settings& s) { s.seedPastSales = true; };

namespace {

// One day in milliseconds, 24 * 60 * 60 * 1000. The type must stay 64-bit: the 340-day step below
// is 29,376,000,000 ms, far beyond a 32-bit int.
constexpr int64_t kDay = 86'400'000;

// Test-only: stores a repair ticket document in the caller's branch, as the tickets pages will.
void ticketRoutes(Registry& reg) {
  // The handler runs after this function has returned, so it captures the engine itself and not a
  // local; the engine must outlive the route.
  resources::Engine& engine = reg.engine;
  reg.route("POST", "/test/tickets", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    const auto& u = ctx.user();
    // A caller with no active branch stores under the business id in the branch's place, so the
    // scope is not left empty.
    return http::created(engine.insert(ctx.db, "tickets", {u.businessId, u.branchId.empty() ? u.businessId : u.branchId},
                                       ctx.object(), ctx.now()));
  });
}

// Holds the server by reference and must not outlive it. The helpers check with EXPECT, so a
// failed request is reported and the test runs on with an empty id.
struct DashboardShop {
  TestServer& srv;
  std::string token;

  // A stock of 500 is far above what the tests sell (15 Pens at most), so no checkout runs short.
  std::string product(const std::string& name, double price) {
    Resp r = srv.post("/api/v1/admin/products", {{"name", name}, {"price", price}, {"stock", 500}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  std::string sell(const std::vector<json>& items) {
    Resp r = srv.post("/api/v1/admin/pos/checkout", {{"items", json(items)}, {"paymentMethod", "Cash"}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Moves the clock on by whole days and signs in again (tokens expire meanwhile).
  void later(int days, const std::string& email) {
    // The clock moves first: a token issued before the jump would already be old when the next
    // request uses it.
    srv.clock.advance(days * kDay);
    token = srv.login(email);
  }
  json summary(const std::string& period) {
    Resp r = srv.get("/api/v1/admin/reports/summary?period=" + period, token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
};

// The unit price comes from the caller and not from the product: a Quill listed at 4 is sold once
// at 4.5, and the report must show 4.5.
json line(const std::string& id, double qty, double price) {
  return {{"productId", id}, {"quantity", qty}, {"unitPrice", price}};
}

// Gives -1 for a date that is not in the list, so a missing day can't pass for a day without
// sales.
double revenueOn(const json& days, const std::string& date) {
  for (const auto& d : days)
    if (d["date"] == date) return d["revenue"].get<double>();
  return -1;
}

double sum(const json& days) {
  double t = 0;
  for (const auto& d : days) t += d["revenue"].get<double>();
  return t;
}

}  // namespace

TEST(DashboardSummary, CountsEachSaleOnlyInThePeriodsThatHoldIt) {
  // The shop is newly registered, so the demo's seeded sales are present on the server but must
  // not show up in its figures.
  TestServer srv(withPastSales, ticketRoutes);
  DashboardShop shop{srv, srv.registerBusiness("Period Shop", "period@shop.test")};
  std::string p = shop.product("Pen", 10), q = shop.product("Quill", 4);

  // Sales at 400, 60, 20, 6 and 2 days before the day of the report, and one today that is refunded.
  const int64_t start = srv.clock.nowMs();
  const std::string dayA = isoDate(start);
  // Ages follow from adding up the steps still to come: D is 2 days old at the end, E 2 + 4 = 6, C
  // 6 + 14 = 20, B 20 + 40 = 60 and A 60 + 340 = 400.
  shop.sell({line(p, 1, 10)});  // A: 10
  shop.later(340, "period@shop.test");
  shop.sell({line(q, 2, 4)});  // B: 8
  shop.later(40, "period@shop.test");
  shop.sell({line(p, 3, 10)});  // C: 30
  shop.later(14, "period@shop.test");
  const std::string dayE = isoDate(srv.clock.nowMs());
  shop.sell({line(q, 1, 4.5)});  // E: 4.5, six days before: the first day of "7d"
  shop.later(4, "period@shop.test");
  const std::string dayD = isoDate(srv.clock.nowMs());
  shop.sell({line(q, 5, 4), line(p, 1, 10)});  // D: 30
  shop.later(2, "period@shop.test");
  // Worth 100 if it counted, which would turn the 7-day revenue of 34.5 into 134.5.
  std::string refunded = shop.sell({line(p, 10, 10)});
  ASSERT_EQ(srv.patch("/api/v1/admin/orders/" + refunded + "/refund", {{"restoreStock", true}, {"reason", "x"}}, shop.token).status,
            200);
  // Only the open ticket's advance of 15 may reach ticketRevenue; the cancelled one's 99 must stay
  // out.
  ASSERT_EQ(srv.post("/api/v1/test/tickets", {{"status", "New"}, {"advancePayment", 15}}, shop.token).status, 201);
  ASSERT_EQ(srv.post("/api/v1/test/tickets", {{"status", "Cancelled"}, {"advancePayment", 99}}, shop.token).status, 201);
  const std::string today = isoDate(srv.clock.nowMs());

  struct Case {
    std::string period;
    int days;  // entries of revenueByDay
    int orders;
    double revenue;
  };
  // Each longer period adds the older sales: 4.5 + 30 = 34.5, then C makes 64.5 and B 72.5. A year
  // still misses A at 400 days, and "all" adds its 10 for 82.5. The 401 entries are 400 days back
  // plus today.
  for (const Case& c : std::vector<Case>{{"7d", 7, 2, 34.5},
                                         {"30d", 30, 3, 64.5},
                                         {"90d", 90, 4, 72.5},
                                         {"1y", 365, 4, 72.5},
                                         {"all", 401, 5, 82.5}}) {
    SCOPED_TRACE(c.period);
    json s = shop.summary(c.period);
    EXPECT_EQ(s["totalOrders"], c.orders);
    EXPECT_DOUBLE_EQ(s["totalRevenue"].get<double>(), c.revenue);
    EXPECT_DOUBLE_EQ(s["ticketRevenue"].get<double>(), 15);
    // Fatal on purpose: back() on an empty list is undefined, so the size must hold before the
    // lines below run.
    ASSERT_EQ(s["revenueByDay"].size(), static_cast<size_t>(c.days));
    EXPECT_EQ(s["revenueByDay"].back()["date"], today);
    EXPECT_DOUBLE_EQ(s["revenueByDay"].back()["revenue"].get<double>(), 0);  // the refund counts for nothing
    EXPECT_DOUBLE_EQ(revenueOn(s["revenueByDay"], dayD), 30);
    EXPECT_DOUBLE_EQ(revenueOn(s["revenueByDay"], dayE), 4.5);
    // The days must add up to the total, so a sale can't be in one figure and missing from the
    // other.
    EXPECT_DOUBLE_EQ(sum(s["revenueByDay"]), c.revenue);
  }
  EXPECT_EQ(shop.summary("all")["revenueByDay"][0]["date"], dayA);

  // Top products by quantity, then revenue: in 7 days Quill 6 (24.5) before Pen 1; over all time Quill
  // 8 units (32.5) before Pen 5 (50).
  json top7 = shop.summary("7d")["topProducts"];
  ASSERT_EQ(top7.size(), 2u);
  EXPECT_EQ(top7[0]["name"], "Quill");
  EXPECT_DOUBLE_EQ(top7[0]["qty"].get<double>(), 6);
  EXPECT_DOUBLE_EQ(top7[0]["revenue"].get<double>(), 24.5);
  EXPECT_EQ(top7[1]["id"], p);
  EXPECT_DOUBLE_EQ(top7[1]["qty"].get<double>(), 1);
  // Shows that quantity outranks revenue: Pen earned 50 against Quill's 32.5 and still comes
  // second.
  json topAll = shop.summary("all")["topProducts"];
  ASSERT_EQ(topAll.size(), 2u);
  EXPECT_EQ(topAll[0]["name"], "Quill");
  EXPECT_DOUBLE_EQ(topAll[0]["qty"].get<double>(), 8);
  EXPECT_EQ(topAll[1]["name"], "Pen");
  EXPECT_DOUBLE_EQ(topAll[1]["qty"].get<double>(), 5);  // the refunded 10 left out
  EXPECT_DOUBLE_EQ(topAll[1]["revenue"].get<double>(), 50);

  // The summary sees only the caller's business; unknown periods and callers without the codes are refused.
  json demo = DashboardShop{srv, srv.login(kOwner)}.summary("all");
  EXPECT_EQ(srv.get("/api/v1/admin/reports/summary?period=2w", shop.token).status, 400);
  // The period is a valid one here, so the 403 comes from the caller's rights and not from the
  // query.
  EXPECT_EQ(srv.get("/api/v1/admin/reports/summary?period=7d", srv.login("staff@demo.tolvaro.test")).status, 403);
  for (const auto& t : demo["topProducts"]) {
    EXPECT_NE(t["id"], p);
    EXPECT_NE(t["id"], q);
  }
}

// Sells in the second branch only, then checks that its figures rise by exactly that sale and that
// the main branch's do not move.
TEST(DashboardSummary, ScopesToTheActiveBranch) {
  TestServer srv(withPastSales);
  DashboardShop main{srv, srv.login(kOwner)};
  json before = main.summary("7d");
  std::string second;
  Resp branches = srv.get("/api/v1/admin/branches", main.token);
  // Keeps the last id listed; the test needs that to be a branch other than the one the owner
  // works in without the header.
  for (const auto& b : branches.body["data"]["branches"]) second = b.value("id", "");
  ASSERT_FALSE(second.empty());
  // Requests sent with this header act in the second branch, and those without it in the owner's
  // usual one. The item is created and sold under the same header.
  httplib::Headers h{{"X-Branch-Id", second}};
  // The demo's second branch has a few past sales of its own: the new one adds to them.
  json branchBefore = srv.get("/api/v1/admin/reports/summary?period=7d", main.token, h).body["data"];
  Resp made = srv.post("/api/v1/admin/products", {{"name", "Branch Item"}, {"price", 7}, {"stock", 9}}, main.token, h);
  ASSERT_EQ(made.status, 201) << made.raw;
  Resp sale = srv.post("/api/v1/admin/pos/checkout",
                       {{"items", json::array({line(made.body["data"]["id"], 2, 7)})}, {"paymentMethod", "Card"}}, main.token, h);
  ASSERT_EQ(sale.status, 201) << sale.raw;
  Resp there = srv.get("/api/v1/admin/reports/summary?period=7d", main.token, h);
  // One order more, and 2 * 7 = 14 more revenue.
  EXPECT_EQ(there.body["data"]["totalOrders"], branchBefore["totalOrders"].get<int>() + 1);
  EXPECT_DOUBLE_EQ(there.body["data"]["totalRevenue"].get<double>(), branchBefore["totalRevenue"].get<double>() + 14);
  // Compares the whole summary, days and top products included, not just the totals.
  EXPECT_EQ(main.summary("7d"), before);
}

TEST(DashboardLists, TicketsCountByStatusAndStaffListsTheEmployees) {
  TestServer srv(withPastSales, ticketRoutes);
  std::string owner = srv.login(kOwner);
  // The demo desk starts with tickets of its own; the counts move by the ones added here.
  Resp before = srv.get("/api/v1/admin/tickets?limit=1&status=New", owner);
  ASSERT_EQ(before.status, 200) << before.raw;
  const int newBefore = before.body["total"];
  const int allBefore = srv.get("/api/v1/admin/tickets?status=all", owner).body["total"];
  // Two of the three are New, so that count rises by 2 while the count over all statuses rises by
  // 3.
  for (const char* s : {"New", "New", "Completed"}) srv.post("/api/v1/test/tickets", {{"status", s}}, owner);
  Resp news = srv.get("/api/v1/admin/tickets?limit=1&status=New", owner);
  EXPECT_EQ(news.body["total"], newBefore + 2);
  // The total counts the matching tickets, while the limit of 1 cuts only the rows returned.
  EXPECT_EQ(news.body["data"].size(), 1u);
  EXPECT_EQ(srv.get("/api/v1/admin/tickets?status=all", owner).body["total"], allBefore + 3);
  EXPECT_EQ(srv.get("/api/v1/admin/tickets?limit=0", owner).status, 400);
  EXPECT_EQ(srv.get("/api/v1/admin/tickets", srv.login("cashier@demo.tolvaro.test")).status, 403);
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  EXPECT_EQ(srv.get("/api/v1/admin/tickets", other).body["total"], 0);

  Resp staff = srv.get("/api/v1/admin/staff", owner);
  ASSERT_EQ(staff.status, 200) << staff.raw;
  // A set, so the order in which the server lists the staff does not matter.
  std::set<std::string> names;
  for (const auto& m : staff.body["data"]) {
    names.insert(m["fullName"]);
    EXPECT_TRUE(m["isActive"].get<bool>());
    EXPECT_NE(m["role"], "admin");
  }
  EXPECT_EQ(names, (std::set<std::string>{"Morgan Manager", "Casey Cashier", "Taylor Technician", "Sam Staff"}));
  EXPECT_EQ(srv.get("/api/v1/admin/staff", other).body["data"], json::array());
  EXPECT_EQ(srv.get("/api/v1/admin/staff", srv.login("cashier@demo.tolvaro.test")).status, 403);
}

TEST(DemoSales, WeeksOfPastSalesAgreeWithOrdersStockAndCustomers) {
  TestServer srv(withPastSales);
  DashboardShop shop{srv, srv.login(kOwner)};
  json all = shop.summary("all");
  EXPECT_GE(all["totalOrders"].get<int>(), 60);
  EXPECT_GE(all["revenueByDay"].size(), 40u);
  int daysWithSales = 0;
  json month = shop.summary("30d");
  // The comparison adds 1 for a day with revenue and 0 for one without.
  for (const auto& d : month["revenueByDay"]) daysWithSales += d["revenue"].get<double>() > 0;
  EXPECT_GE(daysWithSales, 25);

  // The orders list holds them, numbered in sale order, newest first.
  Resp orders = srv.get("/api/v1/admin/orders?page=1&limit=2000", shop.token);
  ASSERT_EQ(orders.status, 200) << orders.raw;
  double total = 0, toCustomers = 0;
  int kept = 0;
  std::map<std::string, double> sold;
  // "~" sorts after digits and letters, so the first order passes both comparisons. Numbers must
  // strictly fall, which also rules out duplicates; times may be equal.
  std::string prevNumber = "~", prevAt = "~";
  for (const auto& o : orders.body["data"]) {
    // A refunded sale counts neither in the figures nor for its customer.
    if (o["status"] != "Refunded") {
      ++kept;
      total += o["totalAmount"].get<double>();
      if (o.contains("customerId")) toCustomers += o["totalAmount"].get<double>();
    }
    // Lines of refunded sales are added too, so their products also go through the stock check
    // below.
    for (const auto& l : o["lines"]) sold[l["productId"]] += l["quantity"].get<double>();
    EXPECT_LT(o["orderNumber"].get<std::string>(), prevNumber);
    EXPECT_LE(o["placedAt"].get<std::string>(), prevAt);
    prevNumber = o["orderNumber"];
    prevAt = o["placedAt"];
  }
  EXPECT_EQ(kept, all["totalOrders"]);
  // The tolerance of a cent absorbs the rounding of adding many doubles in a different order.
  EXPECT_NEAR(total, all["totalRevenue"].get<double>(), 0.01);
  double spent = 0;
  Resp customers = srv.get("/api/v1/admin/customers?limit=2000", shop.token);
  for (const auto& c : customers.body["data"]) spent += c.value("totalSpent", 0.0);
  EXPECT_NEAR(spent, toCustomers, 0.01);
  // Without this, the match above would also pass with nothing spent on both sides.
  EXPECT_GT(toCustomers, 0);

  // No sale took a product to its low-stock threshold.
  for (const auto& [id, qty] : sold) {
    json p = srv.get("/api/v1/admin/products/" + id, shop.token).body["data"];
    // A product without a numeric threshold is held to 0, so it must still have stock left.
    double threshold = p["lowStockThreshold"].is_number() ? p["lowStockThreshold"].get<double>() : 0;
    EXPECT_GT(p["stock"].get<double>(), threshold) << p["name"];
  }
}

}  // namespace tolvaro::test
