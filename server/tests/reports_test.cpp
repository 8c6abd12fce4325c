// The reports: the local-day period rule and its time zones, and the exact answers of every report over
// one small shop (both tax kinds, a charge, a total override, a later payment, refunds with and without
// stock, a cost changed after its sale, a line stored before unit costs were, sales of another branch and
// of another business).
#include <cmath>

#include "core/clock.hpp"
#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

using reports::TimeZone;

namespace {

constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = 24 * kHour;

int64_t at(const std::string& iso) { return reports::parseIsoMs(iso); }

// Test-only: a branch of the caller's business, and an order document stored as it is given (as records
// made before a field existed).
void fixtureRoutes(Registry& reg) {
  resources::Engine& engine = reg.engine;
  reg.route("POST", "/test/branches", {http::Access::Business, {}}, [](http::Ctx& ctx) {
    const std::string id = resources::newId(ctx.now());
    ctx.db
        .query("INSERT INTO branches(id, business_id, name, is_main, country, phone, created_at) VALUES (?, ?, ?, 0, '', '', ?)",
               id, ctx.user().businessId, "Branch Two", isoTime(ctx.now()))
        .run();
    return http::created({{"id", id}});
  });
  reg.route("POST", "/test/orders", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    const auto& u = ctx.user();
    return http::created(
        engine.insert(ctx.db, "orders", {u.businessId, u.branchId.empty() ? u.businessId : u.branchId}, ctx.object(), ctx.now()));
  });
}

struct Shop {
  TestServer& srv;
  std::string email;
  std::string token;
  httplib::Headers headers = {};

  std::string create(const std::string& path, const json& body) {
    Resp r = srv.post("/api/v1" + path, body, token, headers);
    EXPECT_EQ(r.status, 201) << path << " " << r.raw;
    return r.body["data"].value("id", "");
  }
  json sell(const std::vector<json>& items, const std::string& method, const json& extra = json::object()) {
    json body = {{"items", json(items)}, {"paymentMethod", method}};
    body.update(extra);
    Resp r = srv.post("/api/v1/admin/pos/checkout", body, token, headers);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  void refund(const json& order, bool restock) {
    Resp r = srv.patch("/api/v1/admin/orders/" + order["id"].get<std::string>() + "/refund",
                       {{"restoreStock", restock}, {"reason", "back"}}, token, headers);
    EXPECT_EQ(r.status, 200) << r.raw;
  }
  Resp get(const std::string& path) { return srv.get("/api/v1" + path, token, headers); }
  json report(const std::string& path) {
    Resp r = get(path);
    EXPECT_EQ(r.status, 200) << path << " " << r.raw;
    return r.body["data"];
  }
  // Moves the clock on and signs in again (tokens expire meanwhile).
  void later(int64_t ms) {
    srv.clock.advance(ms);
    token = srv.login(email);
  }
};

json item(const std::string& id, double qty, double price) { return {{"productId", id}, {"quantity", qty}, {"unitPrice", price}}; }

// The page's own computation of the five cards over a list of invoices: gross and collected over the
// sales that are not refunds, net over all, outstanding a running sum over the sales still kept.
struct Cards {
  size_t count = 0;
  double gross = 0, net = 0, collected = 0, outstanding = 0;
};
Cards cardsOf(const json& invoices) {
  Cards c;
  for (const auto& inv : invoices) {
    ++c.count;
    const double total = inv["totalAmount"].get<double>(), paid = inv["amountPaid"].get<double>();
    if (inv["status"] != "Cancelled") c.net += total;
    if (inv["type"] == "refund" || inv["status"] == "Cancelled") continue;
    c.gross += total;
    c.collected += paid;
    if (inv["status"] != "Refunded") c.outstanding = std::max(0.0, c.outstanding + total - paid);
  }
  return c;
}

}  // namespace

TEST(ReportZones, OffsetsFollowTheZoneFilesAndTheirRules) {
  auto ny = TimeZone::load("America/New_York");
  auto karachi = TimeZone::load("Asia/Karachi");
  auto sydney = TimeZone::load("Australia/Sydney");
  auto utc = TimeZone::load("UTC");
  auto bogus = TimeZone::load("../etc/passwd");
  struct Case {
    std::shared_ptr<const TimeZone> zone;
    std::string instant;
    int64_t hours;
  };
  for (const Case& c : std::vector<Case>{
           {ny, "2027-01-15T08:00:00.000Z", -5},
           {ny, "2027-07-01T12:00:00.000Z", -4},
           {ny, "2027-03-14T06:59:59.000Z", -5},  // summer time starts at 02:00 local, 07:00 UTC
           {ny, "2027-03-14T07:00:00.000Z", -4},
           {ny, "2027-11-07T05:59:59.000Z", -4},  // and ends at 02:00 summer time, 06:00 UTC
           {ny, "2027-11-07T06:00:00.000Z", -5},
           {ny, "2100-07-01T12:00:00.000Z", -4},  // beyond the file's transitions: its rule
           {karachi, "2027-07-01T12:00:00.000Z", 5},
           {sydney, "2027-01-15T00:00:00.000Z", 11},
           {sydney, "2027-07-15T00:00:00.000Z", 10},
           {utc, "2027-07-01T12:00:00.000Z", 0},
           {bogus, "2027-07-01T12:00:00.000Z", 0},
       }) {
    SCOPED_TRACE(c.instant);
    EXPECT_EQ(c.zone->offsetAt(at(c.instant) / 1000), c.hours * 3600);
  }

  struct RuleCase {
    std::string text;
    bool ok;
    std::string instant;
    int64_t hours;
  };
  for (const RuleCase& c : std::vector<RuleCase>{
           {"EST5EDT,M3.2.0,M11.1.0", true, "2031-03-09T07:00:00.000Z", -4},
           {"EST5EDT,M3.2.0,M11.1.0", true, "2031-03-09T06:59:00.000Z", -5},
           {"AEST-10AEDT,M10.1.0,M4.1.0/3", true, "2031-01-10T00:00:00.000Z", 11},
           {"AEST-10AEDT,M10.1.0,M4.1.0/3", true, "2031-06-10T00:00:00.000Z", 10},
           {"<+0530>-5:30", true, "2031-06-10T00:00:00.000Z", 0},  // checked in seconds below
           {"5EST", false, "", 0},
           {"EST5EDT,M13.1.0,M11.1.0", false, "", 0},
       }) {
    SCOPED_TRACE(c.text);
    TimeZone::Rule rule;
    ASSERT_EQ(TimeZone::parseRule(c.text, rule), c.ok);
    if (!c.ok) continue;
    if (c.text.front() == '<') EXPECT_EQ(rule.offsetAt(at(c.instant) / 1000), 5 * 3600 + 1800);
    else EXPECT_EQ(rule.offsetAt(at(c.instant) / 1000), c.hours * 3600);
  }
  TimeZone damaged;
  EXPECT_FALSE(damaged.parse("TZif2 not really a zone file"));
}

TEST(ReportPeriods, DaysAreTheBusinesssLocalDaysWithTheirSummerTime) {
  struct Case {
    std::string zone, key, now;
    std::string sale;
    int day;  // index of the period's day holding the sale, -1 outside
    std::string date;  // the sale's local date
  };
  for (const Case& c : std::vector<Case>{
           // New York in winter (UTC-5): the last day runs to 05:00 UTC the next morning.
           {"America/New_York", "7d", "2027-01-20T04:50:00.000Z", "2027-01-20T04:30:00.000Z", 6, "2027-01-19"},
           {"America/New_York", "7d", "2027-01-20T04:50:00.000Z", "2027-01-20T05:30:00.000Z", -1, "2027-01-20"},
           {"America/New_York", "7d", "2027-01-20T04:50:00.000Z", "2027-01-13T05:30:00.000Z", 0, "2027-01-13"},
           {"America/New_York", "7d", "2027-01-20T04:50:00.000Z", "2027-01-13T04:30:00.000Z", -1, "2027-01-12"},
           // Karachi (UTC+5): 23:30 local is 18:30 UTC the same day, 00:30 the day after is 19:30 UTC.
           {"Asia/Karachi", "30d", "2027-01-19T18:50:00.000Z", "2027-01-19T18:30:00.000Z", 29, "2027-01-19"},
           {"Asia/Karachi", "30d", "2027-01-19T18:50:00.000Z", "2027-01-19T19:30:00.000Z", -1, "2027-01-20"},
           {"Asia/Karachi", "30d", "2027-01-19T18:50:00.000Z", "2026-12-20T19:30:00.000Z", 0, "2026-12-21"},
           {"Asia/Karachi", "30d", "2027-01-19T18:50:00.000Z", "2026-12-20T18:30:00.000Z", -1, "2026-12-20"},
           // A week over the March change (14 March): 23:30 local on the 16th is 03:30 UTC in summer time.
           {"America/New_York", "7d", "2027-03-17T03:50:00.000Z", "2027-03-17T03:30:00.000Z", 6, "2027-03-16"},
           {"America/New_York", "7d", "2027-03-17T03:50:00.000Z", "2027-03-17T04:30:00.000Z", -1, "2027-03-17"},
           {"America/New_York", "7d", "2027-03-17T03:50:00.000Z", "2027-03-14T06:30:00.000Z", 4, "2027-03-14"},
           {"America/New_York", "7d", "2027-03-17T03:50:00.000Z", "2027-03-10T05:30:00.000Z", 0, "2027-03-10"},
           {"America/New_York", "7d", "2027-03-17T03:50:00.000Z", "2027-03-10T04:30:00.000Z", -1, "2027-03-09"},
       }) {
    SCOPED_TRACE(c.zone + " " + c.now + " " + c.sale);
    auto p = reports::makePeriod(TimeZone::load(c.zone), c.key, at(c.now), -1);
    EXPECT_EQ(p.dayCount(), static_cast<size_t>(reports::periodDays(c.key)));
    EXPECT_EQ(p.dayIndex(isoTime(at(c.sale))), c.day);
    EXPECT_EQ(p.localDate(isoTime(at(c.sale))), c.date);
  }

  // The March week: seven days, the 14th 23 hours long; the previous week ends where this one starts.
  auto march = reports::makePeriod(TimeZone::load("America/New_York"), "7d", at("2027-03-17T03:50:00.000Z"), -1);
  ASSERT_EQ(march.dayCount(), 7u);
  EXPECT_EQ(march.date(0), "2027-03-10");
  EXPECT_EQ(march.date(6), "2027-03-16");
  EXPECT_EQ(march.dayStarts[4], "2027-03-14T05:00:00.000Z");
  EXPECT_EQ(march.dayStarts[5], "2027-03-15T04:00:00.000Z");
  EXPECT_EQ(march.prevFrom, "2027-03-03T05:00:00.000Z");
  EXPECT_EQ(march.prevTo, march.from);

  // "all" starts on the local day of the first record and takes everything before its end.
  auto all = reports::makePeriod(TimeZone::load("Asia/Karachi"), "all", at("2027-01-19T18:50:00.000Z"),
                                 at("2027-01-16T20:00:00.000Z"));
  EXPECT_EQ(all.dayCount(), 3u);
  EXPECT_EQ(all.date(0), "2027-01-17");
  EXPECT_FALSE(all.hasPrevious());
  EXPECT_EQ(all.dayIndex("2020-01-01T00:00:00.000Z"), 0);
  EXPECT_THROW(reports::periodDays("2w"), http::ApiError);
}

TEST(Reports, EveryReportAgreesWithTheStoredSales) {
  TestServer srv({}, fixtureRoutes);
  Shop shop{srv, "reports@shop.test", srv.registerBusiness("Report Shop", "reports@shop.test")};
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"timezone", "America/New_York"}}, shop.token).status, 200);
  const std::string ten = shop.create("/admin/taxes", {{"name", "Ten"}, {"percentage", 10}, {"isActive", true}});
  const std::string excl = shop.create("/admin/products", {{"name", "Excl"}, {"sku", "EX-1"}, {"price", 100}, {"cost", 60},
                                                           {"stock", 10}, {"taxId", ten}, {"isTaxExcluded", true},
                                                           {"category", "Gadgets"}});
  const std::string incl = shop.create("/admin/products", {{"name", "Incl"}, {"sku", "IN-1"}, {"price", 110}, {"cost", 50},
                                                           {"stock", 10}, {"taxId", ten}, {"isTaxExcluded", false}});
  const std::string plain = shop.create("/admin/products", {{"name", "Plain"}, {"sku", "PL-1"}, {"price", 20}, {"cost", 8},
                                                            {"stock", 3}, {"lowStockThreshold", 5}});
  shop.create("/admin/products", {{"name", "Idle"}, {"sku", "ID-1"}, {"price", 5}, {"cost", 2}, {"stock", 0}});
  const std::string ana = shop.create("/admin/customers", {{"name", "Ana Buyer"}, {"phone", "+12025550111"}});
  const std::string ben = shop.create("/admin/customers", {{"name", "Ben Buyer"}, {"phone", "+12025550112"}});

  // 2027-01-15 03:00 New York: one sale, in the week before the report's week.
  json s0 = shop.sell({item(plain, 1, 20)}, "Cash");
  // 2027-01-24 10:00 New York, the report's day.
  shop.later(9 * kDay + 7 * kHour);
  json s1 = shop.sell({item(excl, 2, 100)}, "Card",
                      {{"customerId", ana}, {"miscCharges", {{{"name", "Service"}, {"amount", 5}, {"type", "fixed"}}}}, {"amountPaid", 100}});
  json s2 = shop.sell({item(incl, 1, 110)}, "Cash", {{"customerId", ben}, {"totalOverride", 100}});
  json s3 = shop.sell({item(plain, 1, 20)}, "Cash", {{"customerId", ana}});
  json s4 = shop.sell({item(incl, 1, 110)}, "Digital Wallet", {{"amountPaid", 50}});
  ASSERT_EQ(shop.srv.patch("/api/v1/admin/orders/" + s1["id"].get<std::string>() + "/payment", {{"amountPaid", 180}}, shop.token).status, 200);
  shop.refund(s3, true);
  shop.refund(s4, false);
  // A line stored before unit costs were (its cost is the product's current one), with a total kept as
  // text and a tax amount that is not a number.
  shop.create(
      "/test/orders", {{"orderNumber", "ORD-OLD"}, {"placedAt", isoTime(srv.clock.nowMs())}, {"status", "Completed"},
                       {"paymentMethod", "Cash"}, {"totalAmount", "20"}, {"amountPaid", 20}, {"balanceDue", 0},
                       {"taxes", {{{"name", "Odd"}, {"amount", "n/a"}}}},
                       {"lines", {{{"productId", plain}, {"product", {{"name", "Plain"}}}, {"quantity", 1}, {"unitPrice", 20},
                                   {"lineTotal", 20}, {"tax", nullptr}}}}});
  // Costs change after the sales: the stored cost stays for the line that has one.
  ASSERT_EQ(srv.patch("/api/v1/admin/products/" + excl, {{"cost", 70}}, shop.token).status, 200);
  ASSERT_EQ(srv.patch("/api/v1/admin/products/" + plain, {{"cost", 9}}, shop.token).status, 200);
  // Sales of another branch of the business, and of another business.
  Shop branch{srv, shop.email, shop.token, {{"X-Branch-Id", shop.create("/test/branches", json::object())}}};
  const std::string there = branch.create("/admin/products", {{"name", "Branch Item"}, {"price", 30}, {"cost", 1}, {"stock", 5}});
  branch.sell({item(there, 1, 30)}, "Cash");
  Shop other{srv, "other@shop.test", srv.registerBusiness("Other Shop", "other@shop.test")};
  const std::string elsewhere = other.create("/admin/products", {{"name", "Elsewhere"}, {"price", 40}, {"cost", 1}, {"stock", 5}});
  other.sell({item(elsewhere, 1, 40)}, "Cash");
  shop.later(kHour);
  branch.token = shop.token;

  // Sales: seven invoices, each family's figures, trends against the week of s0.
  json sales = shop.report("/admin/reports/sales?period=7d");
  ASSERT_EQ(sales["invoices"].size(), 7u);
  EXPECT_EQ(sales["totalInvoices"], 7);
  EXPECT_DOUBLE_EQ(sales["grossRevenue"].get<double>(), 475);
  EXPECT_DOUBLE_EQ(sales["totalRefunded"].get<double>(), 70);
  EXPECT_DOUBLE_EQ(sales["netRevenue"].get<double>(), 405);
  EXPECT_DOUBLE_EQ(sales["totalPaid"].get<double>(), 370);
  EXPECT_DOUBLE_EQ(sales["outstanding"].get<double>(), 45);
  EXPECT_DOUBLE_EQ(sales["revenueTrend"].get<double>(), 2275);
  EXPECT_DOUBLE_EQ(sales["collectedTrend"].get<double>(), 1750);
  EXPECT_TRUE(sales["outstandingTrend"].is_null());
  EXPECT_EQ(sales["typeBreakdown"], json::parse(R"([{"type":"sale","label":"Sales Invoices","count":5,"amount":475.0},
                                                    {"type":"refund","label":"Refunds","count":2,"amount":70.0}])"));
  EXPECT_EQ(sales["paymentBreakdown"], json::parse(R"([{"method":"Card","amount":180.0},{"method":"Cash","amount":140.0},
                                                       {"method":"Digital Wallet","amount":50.0}])"));
  EXPECT_EQ(sales["statusBreakdown"], json::parse(R"([{"status":"Completed","count":2},{"status":"Refunded","count":2},
                                                      {"status":"Partially Paid","count":1}])"));
  std::map<std::string, json> byNumber;
  for (const auto& inv : sales["invoices"]) byNumber[inv["orderNumber"].get<std::string>() + "/" + inv["type"].get<std::string>()] = inv;
  const json& first = byNumber[s1["orderNumber"].get<std::string>() + "/sale"];
  EXPECT_EQ(first["customerName"], "Ana Buyer");
  EXPECT_EQ(first["status"], "Partially Paid");
  EXPECT_EQ(first["paymentMethod"], "Card");
  EXPECT_DOUBLE_EQ(first["totalAmount"].get<double>(), 225);
  EXPECT_DOUBLE_EQ(first["amountPaid"].get<double>(), 180);
  EXPECT_DOUBLE_EQ(first["taxAmount"].get<double>(), 20);
  EXPECT_DOUBLE_EQ(byNumber[s2["orderNumber"].get<std::string>() + "/sale"]["taxAmount"].get<double>(), 10);  // included
  EXPECT_DOUBLE_EQ(byNumber["ORD-OLD/sale"]["taxAmount"].get<double>(), 0);
  const json& back = byNumber[s4["orderNumber"].get<std::string>() + "/refund"];
  EXPECT_DOUBLE_EQ(back["totalAmount"].get<double>(), -50);
  EXPECT_EQ(back["status"], "Refunded");
  EXPECT_EQ(byNumber[s4["orderNumber"].get<std::string>() + "/sale"]["status"], "Refunded");
  // The page's computation over every invoice gives the server's cards.
  Cards cards = cardsOf(sales["invoices"]);
  EXPECT_EQ(cards.count, sales["totalInvoices"].get<size_t>());
  EXPECT_DOUBLE_EQ(cards.gross, sales["grossRevenue"].get<double>());
  EXPECT_DOUBLE_EQ(cards.net, sales["netRevenue"].get<double>());
  EXPECT_DOUBLE_EQ(cards.collected, sales["totalPaid"].get<double>());
  EXPECT_DOUBLE_EQ(cards.outstanding, sales["outstanding"].get<double>());
  // Every sale and refund of the week is on the invoices list.
  Resp unified = shop.get("/admin/orders/unified?limit=100");
  size_t listed = 0;
  for (const auto& row : unified.body["data"]) listed += row["type"] == "sales" || row["type"] == "refund";
  EXPECT_EQ(listed, 8u);  // the six sales with s0, which only "all" holds, and the two refunds
  EXPECT_EQ(shop.report("/admin/reports/sales?period=all")["invoices"].size(), listed);

  // Finance: kept sales only, every tax off the gross, COGS at the stored cost (60 for Excl) or the
  // current one (9 for the old line).
  json fin = shop.report("/admin/reports/finance?period=7d");
  EXPECT_DOUBLE_EQ(fin["grossRevenue"].get<double>(), 345);
  EXPECT_DOUBLE_EQ(fin["totalTaxes"].get<double>(), 30);
  EXPECT_DOUBLE_EQ(fin["netRevenue"].get<double>(), 315);
  EXPECT_DOUBLE_EQ(fin["totalCOGS"].get<double>(), 179);
  EXPECT_DOUBLE_EQ(fin["grossProfit"].get<double>(), 136);
  EXPECT_DOUBLE_EQ(fin["profitMargin"].get<double>(), 43.2);
  EXPECT_DOUBLE_EQ(fin["profitTrend"].get<double>(), 1033.3);  // against 12 (20 − the 8 it cost)
  EXPECT_DOUBLE_EQ(fin["marginTrend"].get<double>(), -28);     // 43.2 against 60
  EXPECT_EQ(fin["projectIncomeUSD"], 0);
  EXPECT_EQ(fin["period"], "7d");
  ASSERT_EQ(fin["revenueByDay"].size(), 7u);
  EXPECT_EQ(fin["revenueByDay"][6], json({{"date", "2027-01-24"}, {"revenue", 345.0}}));
  EXPECT_EQ(fin["topProductsByProfit"], json::parse(
      "[{\"id\":\"" + excl + "\",\"name\":\"Excl\",\"unitsSold\":2.0,\"revenue\":200.0,\"cogs\":120.0,\"profit\":80.0,\"margin\":40.0},"
      "{\"id\":\"" + incl + "\",\"name\":\"Incl\",\"unitsSold\":1.0,\"revenue\":100.0,\"cogs\":50.0,\"profit\":50.0,\"margin\":50.0},"
      "{\"id\":\"" + plain + "\",\"name\":\"Plain\",\"unitsSold\":1.0,\"revenue\":20.0,\"cogs\":9.0,\"profit\":11.0,\"margin\":55.0}]"));
  json summary = shop.report("/admin/reports/summary?period=7d");
  EXPECT_DOUBLE_EQ(summary["totalRevenue"].get<double>(), fin["grossRevenue"].get<double>());
  EXPECT_EQ(summary["totalOrders"], 3);
  EXPECT_EQ(summary["revenueByDay"], fin["revenueByDay"]);

  // Taxes of the kept sales, by name (both kinds of "Ten") and by local month.
  json tax = shop.report("/admin/reports/tax-summary?period=7d");
  EXPECT_DOUBLE_EQ(tax["totalTaxCollected"].get<double>(), 30);
  EXPECT_DOUBLE_EQ(tax["taxableRevenue"].get<double>(), 325);
  EXPECT_DOUBLE_EQ(tax["effectiveRate"].get<double>(), 9.23);
  EXPECT_EQ(tax["byTaxName"], json::parse(R"([{"name":"Ten","count":2,"total":30.0}])"));
  EXPECT_EQ(tax["byMonth"], json::parse(R"([{"month":"2027-01","total":30.0}])"));

  // Inventory: values over the stock left (a refund without stock keeps Incl at 8), low and out of stock
  // as the catalogue's filter counts them.
  json inv = shop.report("/admin/reports/inventory");
  EXPECT_EQ(inv["totalProducts"], 4);
  EXPECT_DOUBLE_EQ(inv["totalStockValue"].get<double>(), 8 * 70 + 8 * 50 + 2 * 9);
  EXPECT_DOUBLE_EQ(inv["totalRetailValue"].get<double>(), 8 * 100 + 8 * 110 + 2 * 20);
  EXPECT_EQ(inv["lowStockCount"], 2);
  EXPECT_EQ(inv["outOfStockCount"], 1);
  EXPECT_EQ(inv["lowStockCount"], shop.get("/admin/products?page=1&limit=5&lowStock=true").body["total"]);
  std::vector<std::string> lowNames;
  for (const auto& p : inv["lowStockItems"]) lowNames.push_back(p["name"]);
  EXPECT_EQ(lowNames, (std::vector<std::string>{"Idle", "Plain"}));
  EXPECT_EQ(inv["products"][0], json({{"id", excl}, {"name", "Excl"}, {"sku", "EX-1"}, {"stock", 8.0}, {"price", 100.0},
                                      {"cost", 70.0}, {"lowStockThreshold", nullptr}}));

  // One product's sales in the period.
  json detail = shop.report("/admin/reports/inventory/product-detail?productId=" + excl + "&period=7d");
  EXPECT_EQ(detail["product"], json({{"name", "Excl"}, {"sku", "EX-1"}, {"stock", 8.0}, {"price", 100.0}, {"cost", 70.0},
                                     {"category", "Gadgets"}}));
  EXPECT_EQ(detail["summary"], json({{"totalUnitsSold", 2.0}, {"totalRevenue", 200.0}, {"totalCOGS", 120.0},
                                     {"grossProfit", 80.0}, {"margin", 40.0}}));
  EXPECT_EQ(detail["salesByDay"], json::parse(R"([{"date":"2027-01-24","revenue":200.0,"unitsSold":2.0}])"));
  ASSERT_EQ(detail["recentSales"].size(), 1u);
  EXPECT_EQ(detail["recentSales"][0]["orderNumber"], s1["orderNumber"]);
  EXPECT_EQ(detail["recentSales"][0]["customerName"], "Ana Buyer");
  EXPECT_DOUBLE_EQ(detail["recentSales"][0]["unitPrice"].get<double>(), 100);
  EXPECT_EQ(detail["period"], "7d");
  json plainDetail = shop.report("/admin/reports/inventory/product-detail?productId=" + plain + "&period=all");
  EXPECT_DOUBLE_EQ(plainDetail["summary"]["totalUnitsSold"].get<double>(), 2);  // s0 and the old line; s3 refunded
  EXPECT_DOUBLE_EQ(plainDetail["summary"]["totalCOGS"].get<double>(), 8 + 9);

  // Project entries do not exist yet: their shapes, empty.
  json projects = shop.report("/admin/reports/project-sales?period=7d");
  EXPECT_EQ(projects["totalEntries"], 0);
  EXPECT_TRUE(projects["salesTrend"].is_null());
  EXPECT_EQ(projects["byProject"], json::array());
  EXPECT_EQ(shop.report("/admin/reports/ar-aging")["rows"], json::array());

  // The other branch sees only its own sale; the other business only its own.
  json branchSales = branch.report("/admin/reports/sales?period=7d");
  ASSERT_EQ(branchSales["invoices"].size(), 1u);
  EXPECT_DOUBLE_EQ(branchSales["grossRevenue"].get<double>(), 30);
  EXPECT_DOUBLE_EQ(other.report("/admin/reports/finance?period=7d")["grossRevenue"].get<double>(), 40);

  // Refusals: an unknown period, a product of another branch or business, no product.
  Resp bad = shop.get("/admin/reports/sales?period=2w");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body["message"], "period must be one of 7d, 30d, 90d, 1y, all");
  EXPECT_EQ(shop.get("/admin/reports/inventory/product-detail?productId=" + there + "&period=7d").status, 404);
  EXPECT_EQ(shop.get("/admin/reports/inventory/product-detail?productId=" + elsewhere + "&period=7d").status, 404);
  EXPECT_EQ(shop.get("/admin/reports/inventory/product-detail?period=7d").status, 422);
}

TEST(Reports, ABusinessWithoutSalesGetsZerosAndEmptyLists) {
  TestServer srv;
  std::string token = srv.registerBusiness("Empty Shop", "empty@shop.test");
  json sales = srv.get("/api/v1/admin/reports/sales?period=30d", token).body["data"];
  EXPECT_EQ(sales["invoices"], json::array());
  EXPECT_EQ(sales["totalInvoices"], 0);
  EXPECT_EQ(sales["grossRevenue"], 0.0);
  EXPECT_TRUE(sales["revenueTrend"].is_null());
  EXPECT_EQ(sales["typeBreakdown"], json::array());
  json fin = srv.get("/api/v1/admin/reports/finance?period=1y", token).body["data"];
  EXPECT_EQ(fin["profitMargin"], 0.0);
  EXPECT_TRUE(fin["profitTrend"].is_null());
  EXPECT_EQ(fin["revenueByDay"].size(), 365u);
  EXPECT_EQ(fin["topProductsByProfit"], json::array());
  json tax = srv.get("/api/v1/admin/reports/tax-summary?period=all", token).body["data"];
  EXPECT_EQ(tax["effectiveRate"], 0.0);
  EXPECT_EQ(tax["byTaxName"], json::array());
  json all = srv.get("/api/v1/admin/reports/summary?period=all", token).body["data"];
  EXPECT_EQ(all["revenueByDay"].size(), 1u);
}

TEST(Reports, ASaleLateInTheEveningStaysOnItsLocalDay) {
  TestServer srv;
  Shop shop{srv, "late@shop.test", srv.registerBusiness("Late Shop", "late@shop.test")};
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"timezone", "America/New_York"}}, shop.token).status, 200);
  const std::string p = shop.create("/admin/products", {{"name", "Pen"}, {"price", 10}, {"stock", 50}});
  // The clock starts at 2027-01-15 08:00 UTC (03:00 in New York); 21:00 there is 02:00 UTC on the 16th.
  shop.later(18 * kHour);
  shop.sell({item(p, 1, 10)}, "Cash");
  json evening = shop.report("/admin/reports/summary?period=7d");
  EXPECT_EQ(evening["revenueByDay"].back(), json({{"date", "2027-01-15"}, {"revenue", 10.0}}));
  shop.later(4 * kHour);  // 01:00 on the 16th in New York
  json night = shop.report("/admin/reports/summary?period=7d");
  EXPECT_EQ(night["revenueByDay"].back(), json({{"date", "2027-01-16"}, {"revenue", 0.0}}));
  EXPECT_EQ(night["revenueByDay"][5], json({{"date", "2027-01-15"}, {"revenue", 10.0}}));
  EXPECT_EQ(shop.report("/admin/reports/finance?period=7d")["revenueByDay"], night["revenueByDay"]);
}

TEST(Reports, EachReportNeedsItsCode) {
  TestServer srv;
  std::string owner = srv.login("owner@demo.tolvaro.test");
  std::string manager = srv.login("manager@demo.tolvaro.test");
  std::string cashier = srv.login("cashier@demo.tolvaro.test");
  struct Case {
    std::string path;
    int owner, manager, cashier;
  };
  for (const Case& c : std::vector<Case>{
           {"/admin/reports/sales?period=7d", 200, 200, 403},
           {"/admin/reports/inventory", 200, 200, 403},
           {"/admin/reports/finance?period=7d", 200, 403, 403},
           {"/admin/reports/tax-summary?period=7d", 200, 200, 403},
           {"/admin/reports/project-sales?period=7d", 200, 403, 403},
           {"/admin/reports/ar-aging", 200, 403, 403},
           {"/admin/reports/summary?period=7d", 200, 200, 200},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(srv.get("/api/v1" + c.path, owner).status, c.owner);
    EXPECT_EQ(srv.get("/api/v1" + c.path, manager).status, c.manager);
    EXPECT_EQ(srv.get("/api/v1" + c.path, cashier).status, c.cashier);
  }
}

}  // namespace tolvaro::test
