// The invoices: the unified list (families, filters, search, paging, numbers stored as text), payments
// collected later (arithmetic, statuses, stale amounts), refunds (stock, statuses, the amount given back,
// the customer's figures) and removal (platform only).
#include <cstdio>
#include <map>

#include "features/pos/checkout.hpp"
#include "features/pos/orders.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Serves as the second till in the payment test and as one of the roles that may not delete
// invoices.
const std::string kManager = "manager@demo.tolvaro.test";

// Test-only route storing a sales order exactly as given (as an import of old records would).
void rawOrderRoute(Registry& reg) {
  // The handler runs after this function has returned, so it refers to the engine and not to the
  // registry parameter. The engine has to outlive the route.
  resources::Engine& engine = reg.engine;
  reg.route("POST", "/test/raw-order", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    const auto& u = ctx.user();
    // Inserts the request body straight into the orders collection without going through checkout.
    // That is how a test can store amounts as text, which sell below cannot do.
    return http::created(engine.insert(ctx.db, pos::kOrdersCollection, {u.businessId, u.businessId}, ctx.object(),
                                       ctx.now()));
  });
}

// One signed-in user on a server. The server is held by reference, so several Shops with different
// tokens can act on the same data, and srv must outlive them all.
struct Shop {
  TestServer& srv;
  std::string token;

  std::string product(const std::string& name, double price, double stock) {
    Resp r = srv.post("/api/v1/admin/products", {{"name", name}, {"price", price}, {"stock", stock}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  double stock(const std::string& id) {
    return srv.get("/api/v1/admin/products/" + id, token).body["data"]["stock"].get<double>();
  }
  // A sale of `qty` × `price`; paid in full unless `paid` is given.
  json sell(const std::string& productId, double qty, double price, std::optional<double> paid = std::nullopt,
            const std::string& customerId = {}) {
    // The extra pair of braces around the item makes "items" an array holding one object; without
    // it the object itself would be sent.
    json body = {{"items", {{{"productId", productId}, {"quantity", qty}, {"unitPrice", price}}}},
                 {"paymentMethod", "Cash"}};
    // Tests whether a value was given, not whether it is above zero, so a paid amount of 0 is
    // still sent. With no value the field is left out.
    if (paid) body["amountPaid"] = *paid;
    if (!customerId.empty()) body["customerId"] = customerId;
    Resp r = srv.post("/api/v1/admin/pos/checkout", body, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // amountPaid is the new running total and not the sum handed over now: on an invoice with 40
  // paid, pay(id, 70) collects 30. It is json so that a test can also send a wrong type, such as
  // the text "100".
  Resp pay(const std::string& id, const json& amountPaid) {
    return srv.patch("/api/v1/admin/orders/" + id + "/payment", {{"amountPaid", amountPaid}}, token);
  }
  // An empty reason is left out of the body instead of being sent as an empty string.
  Resp refund(const std::string& id, bool restore, const std::string& reason = {}) {
    json body = {{"restoreStock", restore}};
    if (!reason.empty()) body["reason"] = reason;
    return srv.patch("/api/v1/admin/orders/" + id + "/refund", body, token);
  }
  json order(const std::string& id) { return srv.get("/api/v1/admin/orders/" + id, token).body["data"]; }
  // The query is appended as it stands, so the caller supplies the leading "?" and any escapes
  // such as %20.
  Resp unified(const std::string& query = {}) { return srv.get("/api/v1/admin/orders/unified" + query, token); }
};

// Throws if the value is text or null, so each comparison through it also checks that the API
// answered with a number.
double number(const json& v) { return v.get<double>(); }

}  // namespace

TEST(Orders, UnifiedListAssemblesEveryFamilyWithFiltersSearchAndPaging) {
  // The second argument adds the test route to this server. It is registered as /test/raw-order
  // and called below under the /api/v1 prefix.
  TestServer srv({}, rawOrderRoute);
  // A business of its own: the demo business is seeded with sales.
  Shop shop{srv, srv.registerBusiness("Lamp Shop", "lamps@shop.test")};
  std::string p = shop.product("Lamp", 25, 50);
  Resp c = srv.post("/api/v1/admin/customers", {{"name", "Nora Quinn"}}, shop.token);
  ASSERT_EQ(c.status, 201);
  std::string nora = c.body["data"]["id"];

  json full = shop.sell(p, 2, 25);                // 50, Completed
  // The clock is moved on after each step so that no two rows share a time; otherwise the
  // newest-first order checked below would be left to chance.
  srv.clock.advance(1000);
  json partial = shop.sell(p, 4, 25, 40, nora);   // 100, paid 40
  srv.clock.advance(1000);
  json refunded = shop.sell(p, 1, 25);            // 25, refunded below
  srv.clock.advance(1000);
  ASSERT_EQ(shop.pay(partial["id"], 70).status, 200);  // instalment of 30
  srv.clock.advance(1000);
  ASSERT_EQ(shop.refund(refunded["id"], true).status, 200);
  srv.clock.advance(1000);
  // An older record whose numbers were stored as text.
  Resp raw = srv.post("/api/v1/test/raw-order",
                      {{"orderNumber", "OLD-1"}, {"placedAt", "2020-01-01T10:00:00.000Z"}, {"status", "Pending"},
                       {"totalAmount", "12.50"}, {"amountPaid", "0"}, {"balanceDue", "12.50"}},
                      shop.token);
  ASSERT_EQ(raw.status, 201);

  Resp all = shop.unified("?page=1&limit=20");
  ASSERT_EQ(all.status, 200) << all.raw;
  // Three sales from the till and the imported record make four orders; the instalment and the
  // refund add a row each, which gives 6.
  EXPECT_EQ(all.body["total"], 6);
  ASSERT_EQ(all.body["data"].size(), 6u);
  // Newest first: the refund row, the instalment, then the sales by date, the old record last.
  json first = all.body["data"][0];
  EXPECT_EQ(first["type"], "refund");
  EXPECT_EQ(first["invoiceNumber"], refunded["orderNumber"]);
  EXPECT_EQ(first["status"], "Refunded");
  // Refund rows carry a negative total, here the 25 of the sale that was paid in full.
  EXPECT_DOUBLE_EQ(number(first["totalAmount"]), -25);
  json instalment = all.body["data"][1];
  EXPECT_EQ(instalment["type"], "installment");
  EXPECT_EQ(instalment["customerName"], "Nora Quinn");
  // The row shows what this payment added, 70 - 40 = 30, and not the running total. The customer's
  // name comes from the order it belongs to.
  EXPECT_DOUBLE_EQ(number(instalment["amountPaid"]), 30);
  EXPECT_EQ(instalment["status"], "Partially Paid");
  json old = all.body["data"][5];
  // The record was inserted after everything else, yet it sorts last because its placedAt lies in
  // 2020.
  EXPECT_EQ(old["invoiceNumber"], "OLD-1");
  EXPECT_EQ(old["customerName"], "Walk-in");
  // Checked with ASSERT before number is called, which would throw on the stored text "12.50".
  ASSERT_TRUE(old["totalAmount"].is_number()) << old;
  EXPECT_DOUBLE_EQ(number(old["totalAmount"]), 12.5);
  EXPECT_DOUBLE_EQ(number(old["amountPaid"]), 0);

  struct Case {
    std::string query;
    int total;
  };
  // The status counts add up to the six rows: 1 Paid, 2 Partially Paid (the sale and its
  // instalment), 2 Refunded (the sale and its refund row) and 1 Pending. "nora" finds the sale and
  // its instalment through the customer's name. The last query arrives as the text 100% and must
  // match nothing.
  for (const auto& k : std::vector<Case>{{"?type=sales", 4},
                                         {"?type=refund", 1},
                                         {"?type=installment", 1},
                                         {"?type=repair", 0},
                                         {"?type=all", 6},
                                         {"?status=Paid", 1},  // the sale settled at the till ("Completed")
                                         {"?status=Partially%20Paid", 2},
                                         {"?status=Refunded", 2},
                                         {"?status=Pending", 1},
                                         {"?status=Cancelled", 0},
                                         {"?type=sales&status=Refunded", 1},
                                         {"?search=nora", 2},
                                         {"?search=" + std::string(full["orderNumber"]), 1},
                                         {"?search=refund", 2},
                                         {"?search=100%25", 0}}) {
    Resp r = shop.unified(k.query);
    ASSERT_EQ(r.status, 200) << k.query << r.raw;
    EXPECT_EQ(r.body["total"], k.total) << k.query;
    // The total and the number of rows agree because each of these results fits on one page.
    EXPECT_EQ(r.body["data"].size(), static_cast<size_t>(k.total)) << k.query;
  }
  Resp paid = shop.unified("?status=Paid");
  EXPECT_EQ(paid.body["data"][0]["id"], full["id"]);

  // Paging: 6 rows by 4 → 4 and 2, totals unchanged; a page past the end is empty.
  Resp p1 = shop.unified("?page=1&limit=4");
  Resp p2 = shop.unified("?page=2&limit=4");
  Resp p3 = shop.unified("?page=3&limit=4");
  EXPECT_EQ(p1.body["data"].size(), 4u);
  EXPECT_EQ(p2.body["data"].size(), 2u);
  EXPECT_EQ(p3.body["data"].size(), 0u);
  for (const auto* r : {&p1, &p2, &p3}) EXPECT_EQ(r->body["total"], 6);
  EXPECT_EQ(p2.body["data"][1]["invoiceNumber"], "OLD-1");
  // Bad paging values are refused with 400 instead of being replaced by defaults.
  EXPECT_EQ(shop.unified("?page=0").status, 400);
  EXPECT_EQ(shop.unified("?limit=abc").status, 400);

  // The dashboard's list of sales orders.
  Resp orders = srv.get("/api/v1/admin/orders?page=1&limit=2", shop.token);
  // This list holds sales orders alone, so the instalment and the refund row are missing: 4 orders
  // at 2 a page make 2 pages.
  ASSERT_EQ(orders.status, 200);
  EXPECT_EQ(orders.body["data"].size(), 2u);
  EXPECT_EQ(orders.body["pagination"]["total"], 4);
  EXPECT_EQ(orders.body["pagination"]["totalPages"], 2);

  // Another business sees none of it, whatever id it names.
  std::string other = srv.login(kOwner);
  Resp theirs = srv.get("/api/v1/admin/orders/unified?search=Nora", other);
  EXPECT_EQ(theirs.body["total"], 0);
  // An id of another business is answered like one that does not exist, 404 and not 403, so the
  // answer does not reveal that the invoice is there.
  EXPECT_EQ(srv.get("/api/v1/admin/orders/" + std::string(full["id"]), other).status, 404);
  EXPECT_EQ(srv.patch("/api/v1/admin/orders/" + std::string(partial["id"]) + "/payment", {{"amountPaid", 100}}, other)
                .status,
            404);
}

TEST(Orders, PaymentsKeepBalanceAndStatusAndRefuseStaleAmounts) {
  TestServer srv;
  Shop owner{srv, srv.login(kOwner)};
  std::string p = owner.product("Chair", 50, 10);
  json o = owner.sell(p, 2, 50, 40);  // total 100, paid 40, balance 60
  std::string id = o["id"];
  // The owner, the cashier and the manager belong to the same demo business, so both tills can act
  // on the invoice the owner made.
  Shop tillA{srv, srv.login(kCashier)};
  Shop tillB{srv, srv.login(kManager)};

  // Both tills opened the invoice at 40 paid; A collects 30 first.
  Resp a = tillA.pay(id, 70);
  // Raising the amount paid from 40 to 70 collects 30 and leaves 100 - 70 = 30 open.
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_DOUBLE_EQ(number(a.body["data"]["amountPaid"]), 70);
  EXPECT_DOUBLE_EQ(number(a.body["data"]["balanceDue"]), 30);
  EXPECT_EQ(a.body["data"]["status"], "Partially Paid");
  // B, still at 40 paid, sends the same cumulative 70 (its own 30) and then a smaller one: both refused.
  for (double stale : {70.0, 55.0}) {
    Resp b = tillB.pay(id, stale);
    EXPECT_EQ(b.status, 409) << stale;
    EXPECT_NE(b.body.value("message", "").find("70.00"), std::string::npos) << b.raw;
  }
  // Three different refusals: one cent above the total is 422, an amount sent as text is 400, and
  // a missing amount is 422. The order is then read again to show that none of them, nor the stale
  // ones, moved its figures.
  EXPECT_EQ(tillB.pay(id, 100.01).status, 422);  // above the total
  EXPECT_EQ(tillB.pay(id, "100").status, 400);
  EXPECT_EQ(srv.patch("/api/v1/admin/orders/" + id + "/payment", json::object(), tillB.token).status, 422);
  json mid = owner.order(id);
  EXPECT_DOUBLE_EQ(number(mid["amountPaid"]), 70);
  EXPECT_DOUBLE_EQ(number(mid["balanceDue"]), 30);

  // The full total is above the recorded 70 and not above 100, so it is accepted and brings the
  // balance to 0.
  Resp settle = tillB.pay(id, 100);
  ASSERT_EQ(settle.status, 200) << settle.raw;
  EXPECT_DOUBLE_EQ(number(settle.body["data"]["balanceDue"]), 0);
  EXPECT_EQ(settle.body["data"]["status"], "Paid");
  EXPECT_EQ(tillA.pay(id, 100).status, 409);  // nothing left to collect

  // Each payment is an instalment row of its own amount, newest first.
  Resp rows = owner.unified("?type=installment&search=" + std::string(o["orderNumber"]));
  ASSERT_EQ(rows.body["total"], 2);
  // Both rows come to 30: 100 - 70 for the newer and 70 - 40 for the older. Each keeps the status
  // the invoice had after that payment, so the older one still says "Partially Paid" once the
  // invoice is settled.
  EXPECT_DOUBLE_EQ(number(rows.body["data"][0]["totalAmount"]), 30);
  EXPECT_EQ(rows.body["data"][0]["status"], "Paid");
  EXPECT_DOUBLE_EQ(number(rows.body["data"][1]["totalAmount"]), 30);
  EXPECT_EQ(rows.body["data"][1]["status"], "Partially Paid");

  // The detail carries lines, taxes and charges for printing.
  json d = owner.order(id);
  EXPECT_EQ(d["orderNumber"], o["orderNumber"]);
  ASSERT_EQ(d["lines"].size(), 1u);
  EXPECT_EQ(d["lines"][0]["product"]["name"], "Chair");
  // Taxes and charges arrive as strings, not as arrays or objects.
  EXPECT_TRUE(d["taxesJson"].is_string());
  EXPECT_TRUE(d["miscChargesJson"].is_string());
  EXPECT_EQ(srv.get("/api/v1/admin/orders/nope", owner.token).status, 404);
}

TEST(Orders, RefundSetsStatusWritesARowAndRestoresStockWhenAsked) {
  TestServer srv;
  Shop owner{srv, srv.registerBusiness("Kettle Shop", "kettles@shop.test")};
  std::string p = owner.product("Kettle", 20, 10);
  json kept = owner.sell(p, 3, 20);          // stock 7
  json partial = owner.sell(p, 2, 20, 15);   // stock 5, paid 15 of 40
  json pending = owner.sell(p, 1, 20);       // stock 4
  ASSERT_DOUBLE_EQ(owner.stock(p), 4);

  // This cashier belongs to the demo business, not to the Kettle Shop. The answer is still 403 and
  // not 404, so the permission is checked before the order is looked up.
  Shop cashier{srv, srv.login(kCashier)};  // without "process_refunds"
  EXPECT_EQ(cashier.refund(kept["id"], true).status, 403);

  Resp r = owner.refund(kept["id"], true, "Customer returned item");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["status"], "Refunded");
  EXPECT_DOUBLE_EQ(number(r.body["data"]["balanceDue"]), 0);
  EXPECT_EQ(r.body["data"]["refundReason"], "Customer returned item");
  // 4 left after the sales plus the 3 given back.
  EXPECT_DOUBLE_EQ(owner.stock(p), 7);

  Resp q = owner.refund(partial["id"], false);
  ASSERT_EQ(q.status, 200) << q.raw;
  EXPECT_DOUBLE_EQ(owner.stock(p), 7);  // left as it was

  // Refunded once only; a refunded invoice takes no payment.
  EXPECT_EQ(owner.refund(kept["id"], true).status, 409);
  // A second restore of the 3 pieces would have made it 10.
  EXPECT_DOUBLE_EQ(owner.stock(p), 7);
  // 40 is above the 15 paid and equal to the total, so as a payment it would be valid; the refund
  // is what blocks it.
  EXPECT_EQ(owner.pay(partial["id"], 40).status, 409);

  // The refund rows give back what was paid.
  Resp rows = owner.unified("?type=refund");
  ASSERT_EQ(rows.body["total"], 2);
  // Only 15 of the 40 had been paid on this sale, so 15 goes back. The other sale was paid in
  // full, 3 × 20 = 60.
  EXPECT_DOUBLE_EQ(number(rows.body["data"][0]["totalAmount"]), -15);
  EXPECT_DOUBLE_EQ(number(rows.body["data"][1]["totalAmount"]), -60);
  // The refunded orders stay in the list of sales with their new status, next to the two refund
  // rows. The third sale is not counted here.
  EXPECT_EQ(owner.unified("?type=sales&status=Refunded").body["total"], 2);
  (void)pending;
}

TEST(Orders, ARefundGivesBackWhatWasPaidAndTakesTheSaleOffItsCustomer) {
  TestServer srv;
  Shop owner{srv, srv.registerBusiness("Lamp Shop", "lamps@shop.test")};
  std::string p = owner.product("Lamp", 20, 100);
  Resp c = srv.post("/api/v1/admin/customers", {{"name", "Rita Return"}}, owner.token);
  ASSERT_EQ(c.status, 201) << c.raw;
  const std::string rita = c.body["data"]["id"];

  // paidAtSale left empty means paid in full, and collectedTo left empty means that no later
  // payment is made.
  struct Case {
    const char* name;
    double qty;
    std::optional<double> paidAtSale;
    std::optional<double> collectedTo;  // a later payment, as the new amount paid
    double refunded;
  };
  // In the third case 3 × 20 = 60 is sold, 10 is paid at the till and a payment then raises it to
  // 25. The refund must be 25: neither the 60 of the total nor the 10 of the till.
  const Case cases[] = {
      {"paid in full", 2, std::nullopt, std::nullopt, 40},
      {"part-paid", 2, 15, std::nullopt, 15},
      {"part-paid, then an instalment", 3, 10, 25, 25},
  };
  json kept = owner.sell(p, 1, 20, std::nullopt, rita);  // stays: 20 for one order
  for (const auto& k : cases) {
    json sale = owner.sell(p, k.qty, 20, k.paidAtSale, rita);
    if (k.collectedTo) {
      ASSERT_EQ(owner.pay(sale["id"], *k.collectedTo).status, 200) << k.name;
    }
    Resp r = owner.refund(sale["id"], false);
    ASSERT_EQ(r.status, 200) << k.name << ": " << r.raw;
    // One figure everywhere: the answer, its message, the order and the refund row.
    EXPECT_DOUBLE_EQ(number(r.body["data"]["refundAmount"]), k.refunded) << k.name;
    char text[64];
    // Two decimals are always written, so 40 reads "Refund of 40.00 processed".
    std::snprintf(text, sizeof text, "Refund of %.2f processed", k.refunded);
    EXPECT_EQ(r.body["message"], text) << k.name;
    EXPECT_DOUBLE_EQ(number(owner.order(sale["id"])["refundedAmount"]), k.refunded) << k.name;
    // Searching by order number keeps the refund rows of the earlier cases out of the answer, so
    // exactly one row is expected.
    Resp row = owner.unified("?type=refund&search=" + std::string(sale["orderNumber"]));
    ASSERT_EQ(row.body["total"], 1) << k.name;
    EXPECT_DOUBLE_EQ(number(row.body["data"][0]["totalAmount"]), -k.refunded) << k.name;
  }
  // Only the kept sale counts for the customer.
  json buyer = srv.get("/api/v1/admin/customers/" + rita, owner.token).body["data"];
  // All three refunded sales are gone from the count, including the part-paid ones; what remains
  // is the one sale of 20.
  EXPECT_EQ(buyer["totalOrders"], 1);
  EXPECT_DOUBLE_EQ(number(buyer["totalSpent"]), 20);

  // A refused refund leaves the figures alone.
  EXPECT_EQ(owner.refund(kept["id"], false).status, 200);
  // The first refund takes the customer from 1 order and 20 spent to 0 and 0. If the refused one
  // were taken off as well, the figures would fall to -1 and -20.
  EXPECT_EQ(owner.refund(kept["id"], false).status, 409);
  buyer = srv.get("/api/v1/admin/customers/" + rita, owner.token).body["data"];
  EXPECT_EQ(buyer["totalOrders"], 0);
  EXPECT_DOUBLE_EQ(number(buyer["totalSpent"]), 0);
}

TEST(Orders, DemoCustomersFiguresLeaveOutTheirRefundedSales) {
  // Switches on the seeding of past sales, which gives this test a history with refunds in it.
  TestServer srv([](Settings& s) { s.seedPastSales = true; });
  std::string token = srv.login(kOwner);
  Resp orders = srv.get("/api/v1/admin/orders?limit=200", token);
  ASSERT_EQ(orders.status, 200) << orders.raw;
  // Strictly below the limit: exactly 200 rows could mean that the page had been cut off, and the
  // sums below would then be too low.
  ASSERT_LT(orders.body["data"].size(), 200u);  // the whole history on one page
  struct Figures {
    int orders = 0;
    double spent = 0;
  };
  std::map<std::string, Figures> expected;
  int refundedToCustomers = 0, refunded = 0;
  for (const auto& o : orders.body["data"]) {
    const bool isRefunded = o["status"] == "Refunded";
    // Counted before orders without a customer are skipped, because the refund rows compared
    // further down include those too. The bool adds 0 or 1.
    refunded += isRefunded;
    if (!o.contains("customerId")) continue;
    // The first order of a customer creates an entry with zeros, and a refunded one adds nothing
    // to it. A customer whose sales were all refunded is therefore expected to have 0 orders and 0
    // spent.
    Figures& f = expected[o["customerId"]];
    if (isRefunded) {
      ++refundedToCustomers;
      continue;
    }
    ++f.orders;
    f.spent += number(o["totalAmount"]);
  }
  // Makes sure that the seeded data holds the case under test. Without a refunded sale that has a
  // customer, the comparison below would pass even if refunds were counted.
  EXPECT_GT(refundedToCustomers, 0);
  Resp rows = srv.get("/api/v1/admin/orders/unified?type=refund&limit=200", token);
  EXPECT_EQ(rows.body["total"], refunded);

  Resp customers = srv.get("/api/v1/admin/customers?limit=2000", token);
  ASSERT_EQ(customers.status, 200) << customers.raw;
  for (const auto& c : customers.body["data"]) {
    // A customer with no orders is not in the map yet; the lookup then adds an entry with zeros,
    // which is the expected figure.
    const Figures f = expected[c["id"]];
    EXPECT_EQ(c["totalOrders"], f.orders) << c["name"];
    // The sums are built from doubles, so a difference of up to half a cent is allowed.
    EXPECT_NEAR(number(c["totalSpent"]), f.spent, 0.005) << c["name"];
  }
}

TEST(Orders, OnlyThePlatformDeletesInvoices) {
  TestServer srv;
  Shop owner{srv, srv.login(kOwner)};
  // The demo business is seeded with sales, so the later counts are compared with this one and not
  // with fixed numbers.
  const int before = owner.unified().body["total"].get<int>();
  std::string p = owner.product("Mug", 5, 100);
  json a = owner.sell(p, 1, 5, 2);
  json b = owner.sell(p, 1, 5);
  json c = owner.sell(p, 1, 5);
  // Raises the amount paid from 2 to 5, which adds an instalment row of 3.
  ASSERT_EQ(owner.pay(a["id"], 5).status, 200);  // an instalment row that goes with its order
  const std::string one = "/api/v1/admin/orders/" + std::string(a["id"]);
  const json bulk = {{"ids", {b["id"], c["id"]}}};

  // The owner of the business is refused just like the staff, for a single invoice and for the
  // bulk route.
  for (const auto& who : {kOwner, kCashier, kManager}) {
    std::string token = srv.login(who);
    EXPECT_EQ(srv.del(one, token).status, 403) << who;
    EXPECT_EQ(srv.del("/api/v1/admin/orders/bulk", token, bulk).status, 403) << who;
  }
  // Three orders and one instalment row; the refused deletions removed nothing.
  EXPECT_EQ(owner.unified().body["total"], before + 4);

  // The id is read from the database because the operator's route below needs it. The inner block
  // ends the statement and the connection handle before the next requests are sent.
  std::string businessId;
  {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT id FROM businesses WHERE name = 'Demo Business'");
    ASSERT_TRUE(s.step());
    businessId = s.text(0);
  }
  // The operator receives a token for acting within the business. With it the same routes that
  // refused the owner are expected to succeed.
  Resp acting = srv.post("/api/v1/super-admin/businesses/" + businessId + "/impersonate", json::object(),
                         srv.login(kOperator));
  ASSERT_EQ(acting.status, 200) << acting.raw;
  std::string platform = acting.body["data"].value("accessToken", "");

  EXPECT_EQ(srv.del(one, platform).status, 200);
  EXPECT_EQ(srv.del(one, platform).status, 404);
  // An id that matches no order is passed over and does not fail the whole request, so 2 of the 3
  // are reported as deleted.
  Resp many = srv.del("/api/v1/admin/orders/bulk", platform, {{"ids", {b["id"], c["id"], "not-an-order"}}});
  ASSERT_EQ(many.status, 200) << many.raw;
  EXPECT_EQ(many.body["data"]["deleted"], 2);
  EXPECT_EQ(owner.unified().body["total"], before);  // the instalment row went with its order
  // "ids" has to be an array; a single string is refused.
  EXPECT_EQ(srv.del("/api/v1/admin/orders/bulk", platform, {{"ids", "x"}}).status, 400);
}

}  // namespace tolvaro::test
