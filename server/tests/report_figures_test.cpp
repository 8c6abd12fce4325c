// The sale figures behind the reports: over a few hundred writes made through the API (two branches in two
// time zones, sales around local midnight, part payments on later days, refunds with and without stock,
// cancellations, repair tickets, costs changed after their sales, a line stored without its cost, deleted
// orders), every report answer for every period equals what the document-reading computation answers
// (reports_reference.hpp); so it does after a zone change and after the migration fills the figures of a
// database written without them. Parallel checkouts and refunds leave the daily sums equal to the rows.
#include <sqlite3.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "core/clock.hpp"
#include "features/reports/sales_data.hpp"
#include "features/reports/zone.hpp"
#include "resources/doc_values.hpp"
#include "reports_reference.hpp"
#include "store/migrations.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
const std::vector<std::string> kPeriods = {"7d", "30d", "90d", "1y", "all"};

// Test-only: a second branch of the caller's business; an order stored as given (as records made before
// a field existed); a sale cancelled by a later writer.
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
    return http::created(engine.insert(ctx.db, "orders", resources::requestOwner(ctx), ctx.object(), ctx.now()));
  });
  reg.route("POST", "/test/orders/{id}/cancel", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    const resources::Owner owner = resources::requestOwner(ctx);
    store::Transaction tx(ctx.db);
    auto order = engine.find(ctx.db, "orders", owner, ctx.param("id"));
    if (!order) http::fail(404, "Invoice not found");
    (*order)["status"] = "Cancelled";
    engine.replace(ctx.db, "orders", owner, ctx.param("id"), *order, ctx.now());
    tx.commit();
    return http::ok(*order);
  });
}

struct Till {
  TestServer& srv;
  std::string email;
  std::string token;
  std::string branchId;  // empty: the main business

  httplib::Headers headers() const {
    return branchId.empty() ? httplib::Headers{} : httplib::Headers{{"X-Branch-Id", branchId}};
  }
  Resp post(const std::string& path, const json& body) { return srv.post("/api/v1" + path, body, token, headers()); }
  Resp patch(const std::string& path, const json& body) { return srv.patch("/api/v1" + path, body, token, headers()); }
  std::string create(const std::string& path, const json& body) {
    Resp r = post(path, body);
    EXPECT_EQ(r.status, 201) << path << " " << r.raw;
    return r.body["data"].value("id", "");
  }
  json report(const std::string& path) {
    Resp r = srv.get("/api/v1" + path, token, headers());
    EXPECT_EQ(r.status, 200) << path << " " << r.raw;
    return r.body["data"];
  }
};

std::string businessIdOf(TestServer& srv, const std::string& name) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM businesses WHERE name = ?", name);
  return s.step() ? s.text(0) : std::string();
}

// The answers match; where they do not, what differs.
void expectSame(const json& got, const json& want, const std::string& what) {
  EXPECT_TRUE(got == want) << what << ": " << json::diff(want, got).dump();
}

// Every report answer of the till's branch for every period equals the reference's.
void expectReportsAgree(Till& till, const std::string& businessId, const std::vector<std::string>& products,
                        const std::string& when) {
  auto db = till.srv.app->services().db.acquire();
  const resources::Owner owner{businessId, till.branchId.empty() ? businessId : till.branchId};
  for (const auto& key : kPeriods) {
    const reports::Period period = reports::periodFor(*db, owner, key, till.srv.clock.nowMs());
    const std::string q = "?period=" + key;
    const std::string at = when + ", branch " + owner.branchId + ", period " + key;
    expectSame(till.report("/admin/reports/sales" + q), reference::sales(*db, owner, period), at + ", sales");
    expectSame(till.report("/admin/reports/finance" + q), reference::finance(*db, owner, period), at + ", finance");
    expectSame(till.report("/admin/reports/tax-summary" + q), reference::taxSummary(*db, owner, period), at + ", taxes");
    expectSame(till.report("/admin/reports/summary" + q), reference::summary(*db, owner, period), at + ", summary");
    for (const auto& id : products) {
      json got = till.report("/admin/reports/inventory/product-detail" + q + "&productId=" + id);
      json want = reference::productDetail(*db, owner, period, id);
      got.erase("product");
      want.erase("product");
      expectSame(got, want, at + ", product " + id);
    }
  }
}

// The figure tables, row by row, as text.
std::vector<std::string> figureTables(store::Connection& db) {
  std::vector<std::string> rows;
  for (const char* table : {"sale_figures", "sale_figure_lines", "sale_figure_taxes", "sale_days", "sale_tax_days",
                            "sale_product_days"}) {
    std::string columns;
    {
      auto s = db.query("SELECT name FROM pragma_table_info(?)", std::string(table));
      while (s.step()) columns += (columns.empty() ? "" : ", ") + s.text(0);
    }
    auto s = db.prepare("SELECT json_array(" + columns + ") FROM " + table + " ORDER BY " + columns);
    while (s.step()) rows.push_back(std::string(table) + " " + s.text(0));
  }
  return rows;
}

// Each day's sums equal the sums of that day's rows, and every order and refund has its row.
void expectDaysAddUp(store::Connection& db) {
  auto s = db.query(
      "SELECT (SELECT COUNT(*) FROM records WHERE collection IN ('orders', 'order_refunds', 'tickets')), "
      "(SELECT COUNT(*) FROM sale_figures), (SELECT TOTAL(n) FROM sale_days), "
      "(SELECT TOTAL(total) FROM sale_figures WHERE type = 'sale'), (SELECT TOTAL(total) FROM sale_days WHERE type = 'sale'), "
      "(SELECT TOTAL(quantity) FROM sale_figure_lines WHERE kept), (SELECT TOTAL(units) FROM sale_product_days)");
  ASSERT_TRUE(s.step());
  EXPECT_GT(s.i64(0), 0);
  EXPECT_EQ(s.i64(1), s.i64(0));
  EXPECT_EQ(s.dbl(2), static_cast<double>(s.i64(0)));
  EXPECT_NEAR(s.dbl(3), s.dbl(4), 1e-6);
  EXPECT_NEAR(s.dbl(5), s.dbl(6), 1e-9);
  // Rebuilt from the documents, every table comes out as the triggers kept it.
  const auto kept = figureTables(db);
  {
    store::Transaction tx(db);
    reports::rebuildSaleFigures(db);
    tx.commit();
  }
  EXPECT_EQ(figureTables(db), kept);
}

// A shop's months of business, written through the API; the reports read the figures, the reference
// reads the documents. Costs are whole cents: a cost of goods summed from finer costs can land on a half
// cent, which the two computations, adding in different orders, may round apart.
class ReportFigures : public ::testing::Test {
protected:
  ReportFigures() : srv({}, fixtureRoutes) {}

  void SetUp() override {
    businessId = businessIdOf(srv, "Demo Business");
    ASSERT_FALSE(businessId.empty());
    {
      auto db = srv.app->services().db.acquire();
      auto s = db->query("SELECT id FROM branches WHERE business_id = ? AND is_main = 0 ORDER BY id LIMIT 1", businessId);
      ASSERT_TRUE(s.step());
      second.branchId = s.text(0);
    }
    signIn();
    ASSERT_EQ(main.patch("/admin/settings", {{"timezone", "America/New_York"}}).status, 200);
    ASSERT_EQ(second.patch("/admin/settings", {{"timezone", "Asia/Tokyo"}}).status, 200);
    const std::string vat = main.create("/admin/taxes", {{"name", "VAT"}, {"percentage", 10}, {"isActive", true}});
    const std::string levy = main.create("/admin/taxes", {{"name", "Levy"}, {"percentage", 5}, {"isActive", true}});
    for (Till* till : {&main, &second}) {
      auto& list = till == &main ? mainProducts : secondProducts;
      list.push_back(till->create("/admin/products", {{"name", "Plain " + till->branchId}, {"price", 12.5}, {"cost", 7.25},
                                                      {"stock", 100000}}));
      list.push_back(till->create("/admin/products", {{"name", "Taxed"}, {"price", 40}, {"cost", 22.4}, {"stock", 100000},
                                                      {"taxId", vat}, {"isTaxExcluded", true}}));
      list.push_back(till->create("/admin/products", {{"name", "Inclusive"}, {"price", 33}, {"cost", 10.1},
                                                      {"stock", 100000}, {"taxId", levy}, {"isTaxExcluded", false}}));
      list.push_back(till->create("/admin/products", {{"name", "Bulk"}, {"price", 2.99}, {"cost", 1.33}, {"stock", 100000}}));
    }
    customer = main.create("/admin/customers", {{"name", "Cora Customer"}, {"phone", "+12025550141"}});
  }

  void signIn() {
    main.token = srv.login(kOwner);
    second.token = main.token;
    signedAt = srv.clock.nowMs();
  }

  // Moves the clock on, signing in again once a week of it has passed (well within a token's life).
  void later(int64_t ms) {
    srv.clock.advance(ms);
    if (srv.clock.nowMs() - signedAt > 7 * kDay) signIn();
  }

  // The next local midnight of the till's zone, less `before`.
  int64_t toMidnight(const std::string& zone, int64_t before) {
    auto tz = reports::TimeZone::load(zone);
    const int64_t now = srv.clock.nowMs();
    const int64_t wait = tz->startOfDay(tz->localDay(now) + 1) - before - now;
    return wait > 0 ? wait : tz->startOfDay(tz->localDay(now) + 2) - before - now;
  }

  json sell(Till& till, std::mt19937& rng, bool part) {
    const auto& products = &till == &main ? mainProducts : secondProducts;
    json items = json::array();
    const int lines = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < lines; ++i) {
      const std::string& id = products[rng() % products.size()];
      const double prices[] = {12.5, 40, 33, 2.99, 19.99};
      items.push_back({{"productId", id}, {"quantity", 1 + static_cast<int>(rng() % 3)}, {"unitPrice", prices[rng() % 5]}});
    }
    const char* methods[] = {"Cash", "Card", "Digital Wallet"};
    json body = {{"items", items}, {"paymentMethod", methods[rng() % 3]}};
    if (part) body["amountPaid"] = 1 + static_cast<int>(rng() % 2);
    if (&till == &main && rng() % 3 == 0) body["customerId"] = customer;
    if (rng() % 8 == 0) body["miscCharges"] = {{{"name", "Service"}, {"amount", 2.5}, {"type", "fixed"}}};
    if (rng() % 20 == 0) body["totalOverride"] = 15;
    Resp r = till.post("/admin/pos/checkout", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    json order = r.body["data"];
    order["till"] = &till == &main ? 0 : 1;
    orders.push_back(order);
    return order;
  }

  Till& tillOf(const json& order) { return order["till"] == 0 ? main : second; }

  // The platform acting as the business removes an order of the main branch.
  void remove(const std::string& id) {
    Resp acting = srv.post("/api/v1/super-admin/businesses/" + businessId + "/impersonate", json::object(),
                           srv.login(kOperator));
    ASSERT_EQ(acting.status, 200) << acting.raw;
    Resp r = srv.del("/api/v1/admin/orders/" + id, acting.body["data"].value("accessToken", ""));
    EXPECT_EQ(r.status, 200) << r.raw;
  }

  // A few hundred writes over about a year and a half.
  void business(int writes, std::mt19937& rng) {
    for (int n = 0; n < writes; ++n) {
      const int pick = static_cast<int>(rng() % 100);
      if (pick < 8) {
        // Around local midnight of either zone: a sale just before, one just after.
        Till& till = rng() % 2 ? main : second;
        later(toMidnight(till.branchId.empty() ? "America/New_York" : "Asia/Tokyo", kMinute));
        sell(till, rng, false);
        later(2 * kMinute);
        sell(till, rng, rng() % 2 == 0);
        continue;
      }
      later(rng() % 3 == 0 ? static_cast<int64_t>(rng() % (60 * kHour)) : static_cast<int64_t>(rng() % (3 * kHour)));
      if (n == writes / 3) later(150 * kDay);  // a quiet season
      if (pick < 60) {
        sell(rng() % 3 ? main : second, rng, rng() % 4 == 0);
      } else if (pick < 72) {
        // A later payment on a part-paid sale: part of the rest, or all of it.
        for (auto& o : orders) {
          if (o["status"] != "Partially Paid" || o.value("deleted", false)) continue;
          const double total = o["totalAmount"], paid = o["amountPaid"];
          const double next = rng() % 2 ? total : std::round((paid + (total - paid) / 2) * 100) / 100;
          Resp r = tillOf(o).patch("/admin/orders/" + o["id"].get<std::string>() + "/payment", {{"amountPaid", next}});
          EXPECT_EQ(r.status, 200) << r.raw;
          const json till = o["till"];
          o = r.body["data"];
          o["till"] = till;
          break;
        }
      } else if (orders.empty()) {
        sell(main, rng, false);
      } else if (pick < 82) {
        json& o = orders[rng() % orders.size()];
        const std::string status = o["status"];
        if (status == "Refunded" || status == "Cancelled" || o.value("deleted", false)) continue;
        Resp r = tillOf(o).patch("/admin/orders/" + o["id"].get<std::string>() + "/refund",
                                 {{"restoreStock", rng() % 2 == 0}, {"reason", "returned"}});
        EXPECT_EQ(r.status, 200) << r.raw;
        o["status"] = "Refunded";
      } else if (pick < 86) {
        json& o = orders[rng() % orders.size()];
        if (o["status"] == "Refunded" || o["status"] == "Cancelled" || o.value("deleted", false)) continue;
        Resp r = tillOf(o).post("/test/orders/" + o["id"].get<std::string>() + "/cancel", json::object());
        EXPECT_EQ(r.status, 200) << r.raw;
        o["status"] = "Cancelled";
      } else if (pick < 91) {
        Till& till = rng() % 2 ? main : second;
        Resp r = till.post("/admin/tickets", {{"customerName", "Rita Repair"}, {"issue", "Cracked screen"},
                                              {"priority", "Normal"}, {"isTaxExcluded", false}, {"estimatedCost", 80},
                                              {"advancePayment", 5 + static_cast<int>(rng() % 20)}});
        EXPECT_EQ(r.status, 201) << r.raw;
      } else if (pick < 95) {
        // A cost changed after its sales: the lines keep the cost stored at the sale.
        Till& till = rng() % 2 ? main : second;
        const auto& products = &till == &main ? mainProducts : secondProducts;
        Resp r = till.patch("/admin/products/" + products[rng() % products.size()],
                            {{"cost", 1 + static_cast<int>(rng() % 30) + 0.75}});
        EXPECT_EQ(r.status, 200) << r.raw;
      } else if (pick < 98) {
        for (auto& o : orders) {
          if (o["till"] != 0 || o.value("deleted", false) || rng() % 4) continue;
          remove(o["id"]);
          o["deleted"] = true;
          break;
        }
      } else {
        // A sale stored before lines carried their cost: it is costed at the product's current cost.
        main.create("/test/orders",
                    {{"orderNumber", "ORD-OLD-" + std::to_string(n)}, {"placedAt", isoTime(srv.clock.nowMs())},
                     {"status", "Completed"}, {"paymentMethod", "Cash"}, {"totalAmount", 12.5}, {"amountPaid", 12.5},
                     {"balanceDue", 0}, {"taxes", json::array()},
                     {"lines", {{{"productId", mainProducts[0]}, {"product", {{"name", "Plain"}}}, {"quantity", 1},
                                 {"unitPrice", 12.5}, {"lineTotal", 12.5}, {"tax", nullptr}}}}});
      }
    }
    // Orders that were deleted must not be paid or refunded later.
    std::erase_if(orders, [](const json& o) { return o.value("deleted", false); });
  }

  void expectAllAgree(const std::string& when) {
    expectReportsAgree(main, businessId, mainProducts, when);
    expectReportsAgree(second, businessId, secondProducts, when);
  }

  TestServer srv;
  std::string businessId, customer;
  Till main{srv, kOwner, "", ""};
  Till second{srv, kOwner, "", ""};
  std::vector<std::string> mainProducts, secondProducts;
  std::vector<json> orders;
  int64_t signedAt = 0;
};

TEST_F(ReportFigures, EveryReportAnswersAsTheDocumentsDoForEveryPeriod) {
  std::mt19937 rng(52);
  business(130, rng);
  expectAllAgree("midway");
  business(130, rng);
  expectAllAgree("at the end");
  {
    auto db = srv.app->services().db.acquire();
    expectDaysAddUp(*db);
  }
}

TEST_F(ReportFigures, AZoneChangeDatesTheFiguresAgain) {
  std::mt19937 rng(7);
  business(100, rng);
  // The main business moves east: its sales (and the second branch's, which keeps its own zone) are
  // dated anew in the transaction that saves the setting.
  ASSERT_EQ(main.patch("/admin/settings", {{"timezone", "Asia/Kolkata"}}).status, 200);
  expectAllAgree("after the main business's zone change");
  ASSERT_EQ(second.patch("/admin/settings", {{"timezone", "America/Los_Angeles"}}).status, 200);
  expectAllAgree("after the branch's zone change");
  auto db = srv.app->services().db.acquire();
  expectDaysAddUp(*db);
}

TEST_F(ReportFigures, TheMigrationFillsTheFiguresOfADatabaseWrittenWithoutThem) {
  std::mt19937 rng(11);
  business(80, rng);
  {
    auto db = srv.app->services().db.acquire();
    const auto kept = figureTables(*db);
    // The database as it was before the figures: their tables, views and triggers gone.
    std::vector<std::pair<std::string, std::string>> objects;
    {
      auto s = db->query("SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view', 'trigger') AND "
                         "(name LIKE 'sale\\_%' ESCAPE '\\')");
      while (s.step()) objects.emplace_back(s.text(0), s.text(1));
    }
    ASSERT_GE(objects.size(), 10u);
    store::Transaction tx(*db);
    for (const auto& [type, name] : objects) {
      if (type != "table") db->exec("DROP " + std::string(type == "view" ? "VIEW" : "TRIGGER") + " IF EXISTS " + name);
    }
    for (const auto& [type, name] : objects) {
      if (type == "table") db->exec("DROP TABLE " + name);
    }
    db->query("DELETE FROM schema_migrations WHERE version IN (29, 59)").run();
    tx.commit();
    EXPECT_EQ(store::migrate(*db, store::allMigrations()), 2);  // the figures, then their plain SQL views
    EXPECT_EQ(figureTables(*db), kept);
  }
  expectAllAgree("after the migration");
  // The triggers the migration made keep the figures from then on.
  business(30, rng);
  expectAllAgree("after writes that followed the migration");
}

TEST(ReportFigureSums, ParallelCheckoutsAndRefundsLeaveTheDaysEqualToTheRows) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  SignedIn owner{srv, token};
  const std::string product = owner.create("/admin/products", {{"name", "Busy Item"}, {"price", 9.99}, {"cost", 4.2}, {"stock", 100000}});
  auto checkout = [&](double qty) {
    return srv.post("/api/v1/admin/pos/checkout",
                    {{"items", {{{"productId", product}, {"quantity", qty}, {"unitPrice", 9.99}}}}, {"paymentMethod", "Cash"}}, token);
  };
  std::vector<std::string> sold;
  for (int i = 0; i < 10; ++i) {
    Resp r = checkout(1);
    ASSERT_EQ(r.status, 201) << r.raw;
    sold.push_back(r.body["data"]["id"]);
  }
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < 40; ++i) {
    threads.emplace_back([&, i] {
      if (checkout(1 + i % 3).status != 201) ++failures;
    });
    if (i % 4 == 0) {
      threads.emplace_back([&, i] {
        Resp r = srv.patch("/api/v1/admin/orders/" + sold[i / 4] + "/refund", {{"restoreStock", i % 8 == 0}}, token);
        if (r.status != 200) ++failures;
      });
    }
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  auto db = srv.app->services().db.acquire();
  {
    auto s = db->query("SELECT TOTAL(n) FROM sale_days WHERE type = 'sale' AND status = 'Refunded'");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.dbl(0), 10);
  }
  expectDaysAddUp(*db);
}

// A tool that knows only SQL (the sqlite3 shell, a restore or repair script: a connection of its own with
// none of the server's functions) adds, changes and removes sales; the reports still answer as the
// documents do and every day still adds up.
TEST(ReportFigureSums, SalesWrittenByAPlainSqlConnectionStillAddUp) {
  TestServer srv;
  Till till{srv, kOwner, srv.login(kOwner), ""};
  ASSERT_EQ(till.patch("/admin/settings", {{"timezone", "Asia/Kolkata"}}).status, 200);
  const std::string businessId = businessIdOf(srv, "Demo Business");
  const std::string product =
      till.create("/admin/products", {{"name", "Shelf Item"}, {"price", 12.5}, {"cost", 7.25}, {"stock", 1000}});
  std::vector<std::string> sold;
  for (int qty : {1, 2, 3}) {
    Resp r = till.post("/admin/pos/checkout", {{"items", {{{"productId", product}, {"quantity", qty}, {"unitPrice", 12.5}}}},
                                               {"paymentMethod", "Cash"}, {"amountPaid", qty == 2 ? 5 : 12.5 * qty}});
    ASSERT_EQ(r.status, 201) << r.raw;
    sold.push_back(r.body["data"]["id"]);
    srv.clock.advance(5 * kHour);
  }

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(srv.app->services().settings.dbPath.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(raw, 10'000);
  const std::string copyOf = sold[0], payOff = sold[1], drop = sold[2];
  const std::string statements[] = {
      // A sale restored from a backup: a copy of the first one, a day later and at 20 (a text amount paid).
      "INSERT INTO records(collection, business_id, branch_id, id, data, created_at, updated_at) "
      "SELECT collection, business_id, branch_id, 'restored-1', json_set(data, '$.id', 'restored-1', "
      "'$.orderNumber', 'ORD-RESTORED-1', '$.totalAmount', 20, '$.amountPaid', '20.00', "
      "'$.lines[0].quantity', 2, '$.lines[0].lineTotal', 20, '$.lines[0].unitPrice', 10), "
      "'2026-01-16T20:30:00.000Z', '2026-01-16T20:30:00.000Z' FROM records WHERE collection = 'orders' AND id = '" +
          copyOf + "'",
      // The part-paid sale settled by a repair script.
      "UPDATE records SET data = json_set(data, '$.amountPaid', json_extract(data, '$.totalAmount'), "
      "'$.balanceDue', 0, '$.status', 'Completed') WHERE collection = 'orders' AND id = '" + payOff + "'",
      "DELETE FROM records WHERE collection = 'orders' AND id = '" + drop + "'",
  };
  for (const auto& sql : statements) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
  }
  sqlite3_close(raw);

  expectReportsAgree(till, businessId, {product}, "after the plain SQL writes");
  const json sales = till.report("/admin/reports/sales?period=all");
  std::set<std::string> numbers;
  for (const auto& inv : sales["invoices"]) numbers.insert(inv.value("orderNumber", ""));
  EXPECT_TRUE(numbers.count("ORD-RESTORED-1")) << sales.dump();
  auto db = srv.app->services().db.acquire();
  expectDaysAddUp(*db);
}

// The offsets plain SQL dates sales by are the zone files' offsets: at every change and a second before
// it, and at instants spread over 1970 to 2099, for every zone a business may choose.
TEST(ReportFigureSums, TheStoredZoneOffsetsAreTheZoneFilesOffsets) {
  TestServer srv;
  auto db = srv.app->services().db.acquire();
  auto stored = [&](const std::string& zone, int64_t t) {
    auto s = db->query("SELECT offset_s FROM zone_offsets WHERE zone = ? AND from_s <= ? ORDER BY from_s DESC LIMIT 1",
                       zone, t);
    return s.step() ? s.i64(0) : int64_t(0);
  };
  std::mt19937_64 rng(5);
  for (const auto& zone : reports::kBusinessTimeZones) {
    const auto tz = reports::TimeZone::load(zone);
    std::vector<int64_t> changes;
    {
      auto s = db->query("SELECT from_s FROM zone_offsets WHERE zone = ? ORDER BY from_s", zone);
      while (s.step()) changes.push_back(s.i64(0));
    }
    if (zone != "UTC") {
      EXPECT_FALSE(changes.empty()) << zone;
    }
    for (int64_t t : changes) {
      if (t < 0) continue;
      EXPECT_EQ(stored(zone, t), tz->offsetAt(t)) << zone << " at " << t;
      EXPECT_EQ(stored(zone, t - 1), tz->offsetAt(t - 1)) << zone << " before " << t;
    }
    for (int i = 0; i < 500; ++i) {
      const int64_t t = static_cast<int64_t>(rng() % 4'102'444'800ULL);
      EXPECT_EQ(stored(zone, t), tz->offsetAt(t)) << zone << " at " << t;
    }
  }
}

// Writing a sale sums its own day again, not the branch's history: the work of one more order is the
// same beside 200 stored orders as beside 2,000 (on other days).
TEST(ReportFigureSums, OneMoreSaleCostsTheSameWhateverTheHistory) {
  TestServer srv;
  auto db = srv.app->services().db.acquire();
  std::string businessId;
  {
    auto s = db->query("SELECT id FROM businesses WHERE name = 'Demo Business'");
    ASSERT_TRUE(s.step());
    businessId = s.text(0);
  }
  int stored = 0;
  auto doc = [](int n, const std::string& product) {
    const json line = {{"id", "l" + std::to_string(n)}, {"productId", product}, {"product", {{"id", product}, {"name", product}}},
                       {"quantity", 1}, {"unitPrice", 10}, {"lineTotal", 10}, {"unitCost", 4}};
    return json{{"orderNumber", "ORD-H" + std::to_string(n)}, {"status", "Completed"}, {"paymentMethod", "Cash"},
                {"lines", json::array({line})}, {"totalAmount", 10}, {"amountPaid", 10}, {"balanceDue", 0}}
        .dump();
  };
  auto insert = [&](const std::string& at, const std::string& product) {
    auto s = db->query("INSERT INTO records(collection, business_id, branch_id, id, data, created_at, updated_at) "
                       "VALUES ('orders', ?, ?, ?, ?, ?, ?)",
                       businessId, businessId, "history-" + std::to_string(stored), doc(stored, product), at, at);
    s.vmSteps(true);
    s.run();
    ++stored;
    return s.vmSteps();
  };
  // History: orders of five products spread over the year before; each measured sale lands on a day of
  // its own.
  auto history = [&](int until) {
    constexpr int64_t kFirstDay = 1735732800000;  // 2025-01-01T12:00:00Z
    while (stored < until) insert(isoTime(kFirstDay + (stored % 300) * 86'400'000LL), std::string("p").append(std::to_string(stored % 5)));
  };
  history(200);
  const int small = insert("2026-06-10T12:00:00.000Z", "p1");
  history(2000);
  const int big = insert("2026-06-11T12:00:00.000Z", "p1");
  EXPECT_GT(small, 0);
  EXPECT_LT(big, small * 1.2) << "steps beside 200 orders: " << small << ", beside 2,000: " << big;
}

// The invoice list is written straight from the figures; its numbers read as every other answer's do.
TEST(ReportFigureSums, TheInvoiceListWritesNumbersAsTheOtherAnswersDo) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  SignedIn owner{srv, token};
  const std::string product = owner.create("/admin/products", {{"name", "Grand Piano"}, {"price", 100000}, {"stock", 3}});
  Resp sold = srv.post("/api/v1/admin/pos/checkout",
                       {{"items", {{{"productId", product}, {"quantity", 1}, {"unitPrice", 100000}}}}, {"paymentMethod", "Card"}},
                       token);
  ASSERT_EQ(sold.status, 201) << sold.raw;
  Resp report = srv.get("/api/v1/admin/reports/sales?period=7d", token);
  ASSERT_EQ(report.status, 200) << report.raw;
  EXPECT_NE(report.raw.find("\"totalAmount\":100000.0"), std::string::npos) << report.raw;
  EXPECT_NE(report.raw.find("\"amountPaid\":100000.0"), std::string::npos) << report.raw;
  EXPECT_EQ(report.raw.find("e+"), std::string::npos) << report.raw;
}

}  // namespace

}  // namespace tolvaro::test
