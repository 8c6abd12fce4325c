// The owner's analytics and the branches side by side: a shop in America/New_York with two branches, sales
// at 23:30 and 00:30 local around the month window's first day and around a month's end, a refunded and a
// cancelled sale, and a second business whose figures never show.
#include "core/clock.hpp"
#include "features/reports/zone.hpp"
#include "resources/doc_values.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kEmail = "analytics@shop.test";

void cancelRoute(Registry& reg) {
  resources::Engine& engine = reg.engine;
  reg.route("POST", "/test/orders/{id}/cancel", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    const resources::Owner owner = resources::requestOwner(ctx);
    auto order = engine.find(ctx.db, "orders", owner, ctx.param("id"));
    if (!order) http::fail(404, "Invoice not found");
    (*order)["status"] = "Cancelled";
    engine.replace(ctx.db, "orders", owner, ctx.param("id"), *order, ctx.now());
    return http::ok(*order);
  });
}

int64_t at(const std::string& iso) { return reports::parseIsoMs(iso); }

struct Shop {
  TestServer& srv;
  std::string email;
  std::string token;

  httplib::Headers in(const std::string& branch) const {
    return branch.empty() ? httplib::Headers{} : httplib::Headers{{"X-Branch-Id", branch}};
  }
  // Moves the clock to the instant and signs in again (a sign-in lives a week).
  void moveTo(const std::string& iso) {
    const int64_t ms = at(iso);
    ASSERT_GE(ms, srv.clock.nowMs()) << iso;
    srv.clock.advance(ms - srv.clock.nowMs());
    token = srv.login(email);
  }
  std::string product(const std::string& branch, const std::string& name, double price, const std::string& category) {
    json body = {{"name", name}, {"price", price}, {"stock", 1000}};
    if (!category.empty()) body["category"] = category;
    Resp r = srv.post(kApi + "/admin/products", body, token, in(branch));
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  std::string sell(const std::string& branch, const std::vector<std::pair<std::string, double>>& lines, double price) {
    json items = json::array();
    for (const auto& [id, qty] : lines) items.push_back({{"productId", id}, {"quantity", qty}, {"unitPrice", price}});
    Resp r = srv.post(kApi + "/admin/pos/checkout", {{"items", items}, {"paymentMethod", "Cash"}}, token, in(branch));
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  json get(const std::string& path, const std::string& branch = {}) {
    Resp r = srv.get(kApi + path, token, in(branch));
    EXPECT_EQ(r.status, 200) << path << " " << r.raw;
    return r.body["data"];
  }
};

double num(const json& v) { return v.is_null() ? -1e9 : v.get<double>(); }

class Analytics : public ::testing::Test {
protected:
  Analytics() : srv({}, cancelRoute), shop{srv, kEmail, srv.registerBusiness("Analytics Shop", kEmail)} {}

  void SetUp() override {
    ASSERT_EQ(srv.patch(kApi + "/admin/settings", {{"timezone", "America/New_York"}}, shop.token).status, 200);
    for (const char* name : {"North", "South"}) {
      Resp r = srv.post(kApi + "/admin/branches", {{"name", name}}, shop.token);
      ASSERT_EQ(r.status, 201) << r.raw;
      branches.push_back(r.body["data"].value("id", ""));
    }
    pen = shop.product("", "Pen", 1, "Stationery");
    ink = shop.product("", "Ink", 1, "");
    northPen = shop.product(branches[0], "Pen", 1, "Stationery");
    southPen = shop.product(branches[1], "Pen", 1, "Stationery");

    // Before either window (January), then in the 30 days before the window.
    shop.moveTo("2027-01-20T15:00:00Z");
    shop.sell("", {{pen, 10}}, 1);
    shop.moveTo("2027-02-10T15:00:00Z");
    shop.sell("", {{pen, 20}}, 1);
    ASSERT_EQ(srv.post(kApi + "/admin/customers", {{"name", "Early"}, {"phone", "+12025550101"}}, shop.token).status, 201);
    // 23:30 on the last day of February and 00:30 on the first of March, local time.
    shop.moveTo("2027-03-01T04:30:00Z");
    shop.sell("", {{pen, 40}}, 1);
    shop.moveTo("2027-03-01T05:30:00Z");
    shop.sell("", {{pen, 80}}, 1);
    // Around the window's first day, 2 March local: 23:30 the day before, then 00:30.
    shop.moveTo("2027-03-02T04:30:00Z");
    shop.sell("", {{pen, 1}}, 1);
    shop.sell(branches[0], {{northPen, 7}}, 1);
    shop.moveTo("2027-03-02T05:30:00Z");
    shop.sell("", {{ink, 2}}, 1);
    shop.sell(branches[0], {{northPen, 5}}, 1);
    // In the window: a refunded and a cancelled sale, new customers, and the sales that count.
    shop.moveTo("2027-03-20T15:00:00Z");
    std::string refunded = shop.sell("", {{pen, 200}}, 1);
    ASSERT_EQ(srv.patch(kApi + "/admin/orders/" + refunded + "/refund", {{"restoreStock", true}, {"reason", "x"}}, shop.token).status,
              200);
    std::string cancelled = shop.sell("", {{pen, 300}}, 1);
    ASSERT_EQ(srv.post(kApi + "/test/orders/" + cancelled + "/cancel", json::object(), shop.token).status, 200);
    for (const char* name : {"Ann", "Bea"}) {
      ASSERT_EQ(srv.post(kApi + "/admin/customers", {{"name", name}, {"phone", "+12025550102"}}, shop.token).status, 201)
          << name;
    }
    shop.moveTo("2027-03-25T15:00:00Z");
    shop.sell("", {{pen, 3}, {ink, 4}}, 25);  // 175
    shop.sell(branches[1], {{southPen, 9}}, 1);
    shop.sell(branches[1], {{southPen, 11}}, 1);
    // The report's day: 31 March, local.
    shop.moveTo("2027-03-31T20:00:00Z");
  }

  TestServer srv;
  Shop shop;
  std::vector<std::string> branches;
  std::string pen, ink, northPen, southPen;
};

TEST_F(Analytics, TheMonthCountsAsTheSummaryAndComparesWithTheThirtyDaysBefore) {
  json a = shop.get("/admin/reports/analytics");  // month by default
  json s = shop.get("/admin/reports/summary?period=30d");
  EXPECT_EQ(a["revenue"], s["totalRevenue"]);
  EXPECT_EQ(a["orders"], s["totalOrders"]);
  // 00:30 on 2 March (2) and the sale of the 25th (175); the 30 days before hold 20 + 40 + 80 + 1.
  EXPECT_DOUBLE_EQ(a["revenue"].get<double>(), 177);
  EXPECT_EQ(a["orders"], 2);
  EXPECT_DOUBLE_EQ(num(a["revenueChange"]), 25.5);  // 177 against 141
  EXPECT_DOUBLE_EQ(num(a["ordersChange"]), -50);    // 2 against 4
  EXPECT_DOUBLE_EQ(a["productsSold"].get<double>(), 9);
  EXPECT_DOUBLE_EQ(num(a["productsChange"]), -93.6);  // 9 against 141
  EXPECT_EQ(a["newCustomers"], 2);
  EXPECT_DOUBLE_EQ(num(a["customersChange"]), 100);

  // Six local months, this one last; 23:30 on 28 February counts in February.
  json months = a["revenueByMonth"];
  ASSERT_EQ(months.size(), 6u);
  const std::vector<std::pair<std::string, double>> want = {{"Oct", 0}, {"Nov", 0}, {"Dec", 0},
                                                            {"Jan", 10}, {"Feb", 60}, {"Mar", 258}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(months[i]["label"], want[i].first) << i;
    EXPECT_DOUBLE_EQ(months[i]["value"].get<double>(), want[i].second) << want[i].first;
  }

  // Ink sold 6 units, Pen 3: by units first; categories by total, a product of none "Uncategorised".
  json top = a["topProducts"];
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0], json({{"name", "Ink"}, {"sold", 6.0}, {"revenue", 102.0}}));
  EXPECT_EQ(top[1], json({{"name", "Pen"}, {"sold", 3.0}, {"revenue", 75.0}}));
  EXPECT_EQ(a["salesByCategory"], json::parse(R"([{"name":"Uncategorised","total":102.0},{"name":"Stationery","total":75.0}])"));
}

TEST_F(Analytics, WeekAndYearHaveTheirOwnWindowsAndMonths) {
  json week = shop.get("/admin/reports/analytics?period=week");
  json s7 = shop.get("/admin/reports/summary?period=7d");
  EXPECT_EQ(week["revenue"], s7["totalRevenue"]);
  EXPECT_EQ(week["orders"], s7["totalOrders"]);
  EXPECT_DOUBLE_EQ(week["revenue"].get<double>(), 175);
  EXPECT_TRUE(week["revenueChange"].is_null());  // nothing the week before
  EXPECT_EQ(week["revenueByMonth"].size(), 6u);

  json year = shop.get("/admin/reports/analytics?period=year");
  json s1y = shop.get("/admin/reports/summary?period=1y");
  EXPECT_EQ(year["revenue"], s1y["totalRevenue"]);
  EXPECT_DOUBLE_EQ(year["revenue"].get<double>(), 328);
  ASSERT_EQ(year["revenueByMonth"].size(), 12u);
  EXPECT_EQ(year["revenueByMonth"][0]["label"], "Apr");
  EXPECT_EQ(year["revenueByMonth"][11]["label"], "Mar");

  Resp bad = srv.get(kApi + "/admin/reports/analytics?period=quarter", shop.token);
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body.value("message", ""), "period must be week, month or year");
}

TEST_F(Analytics, EachBranchCountsAsItsSummaryAndTheRowsAddUp) {
  json rows = shop.get("/admin/branches/consolidated");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["name"], "Analytics Shop");
  EXPECT_EQ(rows[1]["name"], "North");
  EXPECT_EQ(rows[2]["name"], "South");
  double revenue = 0, summed = 0;
  for (const auto& row : rows) {
    const std::string id = row["id"];
    json s = shop.get("/admin/reports/summary?period=30d", id == rows[0]["id"] ? std::string() : id);
    EXPECT_EQ(row["revenue"], s["totalRevenue"]) << row["name"];
    EXPECT_EQ(row["orders"], s["totalOrders"]) << row["name"];
    EXPECT_EQ(row["email"], kEmail);
    EXPECT_EQ(row["status"], "Active");
    revenue += row["revenue"].get<double>();
    summed += s["totalRevenue"].get<double>();
  }
  EXPECT_DOUBLE_EQ(revenue, summed);
  // North's 23:30 sale falls the day before the window; South's two count.
  EXPECT_DOUBLE_EQ(rows[1]["revenue"].get<double>(), 5);
  EXPECT_DOUBLE_EQ(rows[2]["revenue"].get<double>(), 20);
  EXPECT_EQ(rows[2]["orders"], 2);
  EXPECT_EQ(rows[0]["products"], 2);
  EXPECT_EQ(rows[1]["products"], 1);

  // An employee of North holding only the page's code sees North, with himself as its staff.
  Resp made = srv.post(kApi + "/admin/staff",
                       {{"fullName", "Nora North"}, {"email", "nora@shop.test"}, {"password", "long-enough-1"},
                        {"role", "staff"}, {"permissionCodes", {"access_multi_branch_view"}}},
                       shop.token, {{"X-Branch-Id", branches[0]}});
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string nora = srv.login("nora@shop.test", "long-enough-1");
  Resp hers = srv.get(kApi + "/admin/branches/consolidated", nora);
  ASSERT_EQ(hers.status, 200) << hers.raw;
  ASSERT_EQ(hers.body["data"].size(), 1u);
  EXPECT_EQ(hers.body["data"][0]["id"], branches[0]);
  EXPECT_EQ(hers.body["data"][0]["staff"], 1);
  EXPECT_EQ(srv.get(kApi + "/admin/reports/analytics", nora).status, 403);

  // Another business sees its own row alone, and may not name this one's branch.
  const std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  Resp theirs = srv.get(kApi + "/admin/branches/consolidated", other);
  ASSERT_EQ(theirs.status, 200);
  ASSERT_EQ(theirs.body["data"].size(), 1u);
  EXPECT_EQ(theirs.body["data"][0]["name"], "Other Shop");
  EXPECT_DOUBLE_EQ(theirs.body["data"][0]["revenue"].get<double>(), 0);
  EXPECT_EQ(srv.get(kApi + "/admin/branches/consolidated", other, {{"X-Branch-Id", branches[0]}}).status, 403);
  // With no sales: zeros and no changes.
  Resp none = srv.get(kApi + "/admin/reports/analytics", other);
  ASSERT_EQ(none.status, 200);
  EXPECT_EQ(none.body["data"]["orders"], 0);
  EXPECT_TRUE(none.body["data"]["revenueChange"].is_null());
  EXPECT_TRUE(none.body["data"]["topProducts"].empty());
}

}  // namespace

}  // namespace tolvaro::test
