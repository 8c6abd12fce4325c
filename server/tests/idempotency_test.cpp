// Idempotency-Key on the money-moving requests: a sale, a payment or a refund sent again with its key is
// recorded once and answered alike, in sequence and in parallel; a reused key with another request, a key
// of another business, requests without a key, malformed keys and keys past their 24 hours.
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "http/idempotency.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The whole path, because Shop::send hands it to the server unchanged, while the SignedIn helpers
// such as create are called with paths that begin at /admin.
const std::string kCheckout = "/api/v1/admin/pos/checkout";

// One signed-in user of a business, with the readings the tests compare before and after a
// request. Shop adds no data members, so Shop{srv, token} fills the SignedIn base directly, and
// two Shops can share one TestServer, each with its own token.
struct Shop : SignedIn {
  double stock(const std::string& id) { return product(id)["stock"].get<double>(); }
  // Takes the total from the pagination block instead of counting the listed orders, so the figure
  // does not depend on the page size. Tests compare it with a count taken earlier, because the
  // demo business may already hold orders.
  int orderCount() { return srv.get("/api/v1/admin/orders", token).body["pagination"]["total"].get<int>(); }
  // Counts the entries of one kind, such as "refund" or "installment", in the unified order list.
  // The type is joined into the URL unescaped, so pass a plain word.
  int rows(const std::string& type) {
    return srv.get("/api/v1/admin/orders/unified?type=" + type, token).body["total"].get<int>();
  }
  // The request sent as these exact bytes, with the key when one is given.
  Resp send(const std::string& method, const std::string& path, const std::string& body,
            const std::optional<std::string>& key) {
    httplib::Headers h;
    // std::nullopt sends no header at all, whereas an empty string is still a given key and adds
    // the header with an empty value. The malformed-key test relies on this difference.
    if (key) h.emplace("Idempotency-Key", *key);
    return srv.send(method, path, body, token, h);
  }
};

// Builds a one-line cash sale at 10 a unit, so sale(p, 2) is worth 20. Equal arguments give
// byte-identical text, which lets a test repeat a request simply by calling this again.
std::string sale(const std::string& productId, double qty, const std::string& customerId = {}) {
  // The outer braces after "items" make the array, the next pair its single object, and the
  // innermost ones the name and value pairs.
  json body = {{"items", {{{"productId", productId}, {"quantity", qty}, {"unitPrice", 10}}}},
               {"paymentMethod", "Cash"}};
  // Without a customer the field is left out altogether, not sent as an empty id.
  if (!customerId.empty()) body["customerId"] = customerId;
  return body.dump();
}

// Tells a stored answer from a newly made one. Status and body cannot do that, since a repeat
// returns the same bytes as the first answer; any header value other than "true" counts as fresh.
bool replayed(const Resp& r) { return r.header("Idempotent-Replayed") == "true"; }

}  // namespace

TEST(Idempotency, ASaleSentAgainWithItsKeyIsRecordedOnceInSequenceAndInParallel) {
  TestServer srv;
  Shop shop{srv, srv.login(kOwner)};
  const std::string p = shop.create("/admin/products", {{"name", "Once"}, {"price", 10}, {"stock", 20}});
  const std::string cust = shop.create("/admin/customers", {{"name", "Retry Buyer"}});
  // The baseline is taken after the product and customer exist and before the first sale, so later
  // checks count just this test's sales.
  const int before = shop.orderCount();

  const std::string body = sale(p, 2, cust);
  Resp first = shop.send("POST", kCheckout, body, "0d6f3c1e-5b1a-4c2e-9f3a-7e2b8c4d1a01");
  // ASSERT stops the test here, because what follows reads the order out of this answer and would
  // only add misleading failures.
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_FALSE(replayed(first));
  Resp again = shop.send("POST", kCheckout, body, "0d6f3c1e-5b1a-4c2e-9f3a-7e2b8c4d1a01");
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.raw, first.raw);
  EXPECT_TRUE(replayed(again));
  EXPECT_EQ(shop.orderCount(), before + 1);
  EXPECT_DOUBLE_EQ(shop.stock(p), 18);
  EXPECT_EQ(shop.customer(cust)["totalOrders"], 1);

  // Several tills' worth of the same click arriving together.
  constexpr int kParallel = 6;
  // Sized before the threads start and not resized while they run, so each thread can write its
  // own element without a lock.
  std::vector<Resp> answers(kParallel);
  // The latch holds every thread until all six have arrived, so the requests overlap. Its count
  // must equal the number of threads: with a larger one they would wait forever and join would
  // hang.
  std::latch start(kParallel);
  std::vector<std::thread> threads;
  for (int i = 0; i < kParallel; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      answers[i] = shop.send("POST", kCheckout, body, "parallel-key-1");
    });
  }
  for (auto& t : threads) t.join();
  // Any of the six may be the one that records the sale, so the test counts answers without the
  // replay header and expects exactly one, whichever thread it belongs to.
  int fresh = 0;
  for (const auto& a : answers) {
    EXPECT_EQ(a.status, 201) << a.raw;
    EXPECT_EQ(a.raw, answers[0].raw);
    fresh += replayed(a) ? 0 : 1;
  }
  EXPECT_EQ(fresh, 1);
  // A new key makes a new sale even though the body is the same as before.
  EXPECT_NE(answers[0].body["data"]["id"], first.body["data"]["id"]);
  EXPECT_EQ(shop.orderCount(), before + 2);
  // Six requests took 2 units once: 20 - 2 for the first key, then 18 - 2 for the parallel one.
  EXPECT_DOUBLE_EQ(shop.stock(p), 16);
  json buyer = shop.customer(cust);
  EXPECT_EQ(buyer["totalOrders"], 2);
  // Two recorded sales of 2 units at 10 each come to 40; a repeat counted twice would show here as
  // well as in the stock.
  EXPECT_DOUBLE_EQ(buyer["totalSpent"].get<double>(), 40);
}

TEST(Idempotency, AKeyReusedForAnotherRequestIsRefusedAndStoresNothing) {
  TestServer srv;
  Shop shop{srv, srv.login(kOwner)};
  const std::string p = shop.create("/admin/products", {{"name", "Guarded"}, {"price", 10}, {"stock", 20}});
  const int before = shop.orderCount();
  const std::string key = "reused-key";
  Resp first = shop.send("POST", kCheckout, sale(p, 1), key);
  ASSERT_EQ(first.status, 201) << first.raw;
  const std::string orderId = first.body["data"]["id"];

  struct Case {
    const char* name;
    std::string method, path, body;
  };
  // Each case changes one side of the request: the first keeps the endpoint and alters the cart,
  // the second goes to a different endpoint. The refund names the real order just made, so its
  // refusal cannot come from a missing order.
  const Case cases[] = {
      {"another cart", "POST", kCheckout, sale(p, 3)},
      {"another endpoint", "PATCH", "/api/v1/admin/orders/" + orderId + "/refund", R"({"restoreStock":true})"},
  };
  for (const auto& c : cases) {
    Resp r = shop.send(c.method, c.path, c.body, key);
    EXPECT_EQ(r.status, 422) << c.name << ": " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), "This Idempotency-Key was already used for a different request") << c.name;
  }
  EXPECT_EQ(shop.orderCount(), before + 1);
  // Only the first sale of 1 unit counts. The cart of 3 would have left 16, and the refund with
  // restoreStock would have brought back 20.
  EXPECT_DOUBLE_EQ(shop.stock(p), 19);
  EXPECT_EQ(shop.rows("refund"), 0);
  // The key still answers its own request, however its JSON is spaced.
  Resp again = shop.send("POST", kCheckout, json::parse(sale(p, 1)).dump(2), key);
  EXPECT_EQ(again.raw, first.raw);
  EXPECT_TRUE(replayed(again));

  // A refused request keeps no key: the same key then serves a request that goes through.
  const std::string fresh = "first-try-refused";
  // The product id does not exist, so the sale fails with 404 before the key is used again for a
  // valid one.
  EXPECT_EQ(shop.send("POST", kCheckout, sale("ffffffffffffffffffffffff", 1), fresh).status, 404);
  Resp later = shop.send("POST", kCheckout, sale(p, 4), fresh);
  EXPECT_EQ(later.status, 201) << later.raw;
  EXPECT_FALSE(replayed(later));
  // 19 left after the first sale, minus the 4 sold under the reused key.
  EXPECT_DOUBLE_EQ(shop.stock(p), 15);
}

TEST(Idempotency, WithoutAKeyEachRequestCountsAndMalformedKeysAreRefused) {
  TestServer srv;
  Shop shop{srv, srv.login(kOwner)};
  const std::string p = shop.create("/admin/products", {{"name", "Plain"}, {"price", 10}, {"stock", 20}});
  const int before = shop.orderCount();
  Resp a = shop.send("POST", kCheckout, sale(p, 1), std::nullopt);
  Resp b = shop.send("POST", kCheckout, sale(p, 1), std::nullopt);
  ASSERT_EQ(a.status, 201) << a.raw;
  ASSERT_EQ(b.status, 201) << b.raw;
  EXPECT_NE(a.body["data"]["id"], b.body["data"]["id"]);
  EXPECT_EQ(shop.orderCount(), before + 2);

  struct Case {
    const char* name;
    std::string key;
    int status;
  };
  // The lengths 256 and 255 sit on either side of the limit. The control-character literal is
  // split in two because a hex escape takes in every hex digit that follows, and d, e and f are
  // hex digits.
  const Case cases[] = {
      {"over 255 characters", std::string(http::kMaxIdempotencyKey + 1, 'k'), 400},
      {"a control character", "abc\x01" "def", 400},
      {"exactly 255 characters", std::string(http::kMaxIdempotencyKey, 'k'), 201},
      // httplib drops a header field without a value before any handler sees it: a request without a key.
      {"empty", "", 201},
  };
  for (const auto& c : cases) {
    Resp r = shop.send("POST", kCheckout, sale(p, 1), c.key);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.raw;
    if (c.status == 400) {
      // The message must name the header, so that this 400 is not mistaken for a complaint about
      // the body.
      EXPECT_NE(r.body.value("message", "").find("Idempotency-Key"), std::string::npos) << c.name;
    }
  }
  // A second empty key must make another sale. Were the empty string stored as a key, this would
  // come back as a replay of the last case.
  Resp emptyAgain = shop.send("POST", kCheckout, sale(p, 1), "");
  EXPECT_EQ(emptyAgain.status, 201) << emptyAgain.raw;
  EXPECT_FALSE(replayed(emptyAgain));
  // Two sales without a key, two accepted cases and this last one make five; the two refused with
  // 400 add nothing. Stock agrees: 20 - 5 = 15.
  EXPECT_EQ(shop.orderCount(), before + 5);
  EXPECT_DOUBLE_EQ(shop.stock(p), 15);

  // The page may send the header across origins.
  Resp preflight = srv.send("OPTIONS", kCheckout);
  EXPECT_NE(preflight.header("Access-Control-Allow-Headers").find("Idempotency-Key"), std::string::npos)
      << preflight.header("Access-Control-Allow-Headers");
}

TEST(Idempotency, AnotherBusinessUsingTheSameKeyGetsItsOwnSale) {
  TestServer srv;
  Shop demo{srv, srv.login(kOwner)};
  Shop other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  const std::string mine = demo.create("/admin/products", {{"name", "Mine"}, {"price", 10}, {"stock", 5}});
  const std::string theirs = other.create("/admin/products", {{"name", "Theirs"}, {"price", 10}, {"stock", 5}});
  // Only the demo shop needs a baseline; the newly registered business starts with no orders, so
  // its count is checked directly below.
  const int demoBefore = demo.orderCount();
  const std::string key = "shared-key-7";

  Resp a = demo.send("POST", kCheckout, sale(mine, 1), key);
  Resp b = other.send("POST", kCheckout, sale(theirs, 1), key);
  ASSERT_EQ(a.status, 201) << a.raw;
  ASSERT_EQ(b.status, 201) << b.raw;
  EXPECT_FALSE(replayed(b));
  EXPECT_NE(a.body["data"]["id"], b.body["data"]["id"]);
  // Even the very same body is a request of its own in the other business.
  Resp c = other.send("POST", kCheckout, sale(mine, 1), "shared-key-8");
  Resp d = demo.send("POST", kCheckout, sale(mine, 1), "shared-key-8");
  EXPECT_EQ(c.status, 404) << c.raw;  // not its product
  EXPECT_EQ(d.status, 201) << d.raw;
  EXPECT_FALSE(replayed(d));
  EXPECT_EQ(demo.orderCount(), demoBefore + 2);
  EXPECT_EQ(other.orderCount(), 1);
  // The demo shop sold one unit under each key, 5 - 2 = 3. The other shop sold one, and its
  // attempt on a foreign product took nothing from either stock.
  EXPECT_DOUBLE_EQ(demo.stock(mine), 3);
  EXPECT_DOUBLE_EQ(other.stock(theirs), 4);
}

TEST(Idempotency, APaymentAndARefundRepeatedWithTheirKeysAreAppliedOnce) {
  TestServer srv;
  Shop shop{srv, srv.login(kOwner)};
  const std::string p = shop.create("/admin/products", {{"name", "Desk"}, {"price", 10}, {"stock", 10}});
  const std::string cust = shop.create("/admin/customers", {{"name", "Paying Later"}});
  json body = json::parse(sale(p, 5, cust));
  // Paying 20 of the 50 due leaves the order open for the later payment.
  body["amountPaid"] = 20;  // of 50
  Resp made = shop.send("POST", kCheckout, body.dump(), std::nullopt);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string order = "/api/v1/admin/orders/" + made.body["data"]["id"].get<std::string>();

  // The amount is the new total paid, not an addition: going from 20 to 35 collects 15, and the
  // order then shows 35, not 55.
  const std::string payment = R"({"amountPaid":35})";
  Resp paid = shop.send("PATCH", order + "/payment", payment, "pay-1");
  ASSERT_EQ(paid.status, 200) << paid.raw;
  Resp paidAgain = shop.send("PATCH", order + "/payment", payment, "pay-1");
  EXPECT_EQ(paidAgain.status, 200);
  EXPECT_EQ(paidAgain.raw, paid.raw);
  // One installment row although the payment was sent twice; the 20 taken at checkout is not
  // counted among them.
  EXPECT_EQ(shop.rows("installment"), 1);
  EXPECT_DOUBLE_EQ(paid.body["data"]["amountPaid"].get<double>(), 35);
  // Without its key the repeat is what it always was: a stale amount.
  EXPECT_EQ(shop.send("PATCH", order + "/payment", payment, std::nullopt).status, 409);

  const std::string refund = R"({"restoreStock":true})";
  std::vector<Resp> answers(4);
  std::latch start(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < answers.size(); ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // All four share one key, so whichever arrives first does the refund and the others must
      // return its exact answer.
      answers[i] = shop.send("PATCH", order + "/refund", refund, "refund-1");
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& a : answers) {
    EXPECT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.raw, answers[0].raw);
  }
  // The refund gives back the 35 actually paid, not the order's full 50.
  EXPECT_DOUBLE_EQ(answers[0].body["data"]["refundAmount"].get<double>(), 35);
  EXPECT_EQ(shop.rows("refund"), 1);
  EXPECT_DOUBLE_EQ(shop.stock(p), 10);  // back once
  json buyer = shop.customer(cust);
  // Refunding the buyer's single order takes it out of both customer totals, and four requests
  // must not push them below zero.
  EXPECT_EQ(buyer["totalOrders"], 0);
  EXPECT_DOUBLE_EQ(buyer["totalSpent"].get<double>(), 0);
}

TEST(Idempotency, AKeyPastItsDayIsTreatedAsNewAndItsRowPurged) {
  TestServer srv;
  Shop shop{srv, srv.login(kOwner)};
  const std::string p = shop.create("/admin/products", {{"name", "Daily"}, {"price", 10}, {"stock", 10}});
  const int before = shop.orderCount();
  const std::string body = sale(p, 1);
  Resp first = shop.send("POST", kCheckout, body, "day-key");
  ASSERT_EQ(first.status, 201) << first.raw;

  // One millisecond short of the lifetime the key still replays. The next step brings its age to
  // exactly the lifetime, where it no longer does, so a key is good while its age is less than the
  // limit.
  srv.clock.advance(http::kIdempotencyLifetimeMs - 1);
  Resp withinDay = shop.send("POST", kCheckout, body, "day-key");
  EXPECT_EQ(withinDay.raw, first.raw);
  EXPECT_TRUE(replayed(withinDay));

  srv.clock.advance(1);
  // The replay just before did not extend the key's life: age still counts from the first request.
  Resp nextDay = shop.send("POST", kCheckout, body, "day-key");
  ASSERT_EQ(nextDay.status, 201) << nextDay.raw;
  EXPECT_FALSE(replayed(nextDay));
  EXPECT_NE(nextDay.body["data"]["id"], first.body["data"]["id"]);
  EXPECT_EQ(shop.orderCount(), before + 2);
  EXPECT_DOUBLE_EQ(shop.stock(p), 8);

  // Read straight from the table, because the answers above cannot tell a deleted row from one
  // that is merely ignored.
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*), MIN(created_at) FROM idempotency_keys");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 1);  // the old row is gone, the new one kept
  // With one row left, MIN is that row's own time. It equals the present because the test clock
  // has not moved since the last sale.
  EXPECT_EQ(s.i64(1), srv.clock.nowMs());
}

}  // namespace tolvaro::test
