// The sale screen's checkout: totals, taxes, charges, status, stock, customer figures, the stored order,
// refusals that change nothing, and the code lookup.
#include "features/pos/checkout.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Test-only route listing the stored orders of the caller's business, as the invoices list will.
void orderRoutes(Registry& reg) {
  // The handler captures this by reference, so the registry's engine must live as long as the
  // route does.
  resources::Engine& engine = reg.engine;
  reg.route("GET", "/test/orders", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    (void)engine;
    // Sorting by seq gives the orders in the sequence they were stored, which lets tests address
    // them by position, such as stored[1] for the second sale.
    auto s = ctx.db.query("SELECT id FROM records WHERE collection = ? AND business_id = ? ORDER BY seq",
                          pos::kOrdersCollection, ctx.user().businessId);
    json out = json::array();
    // The ids are collected first, so the statement has been stepped to its end before engine.find
    // uses the same database for each document.
    std::vector<std::string> ids;
    while (s.step()) ids.push_back(s.text(0));
    for (const auto& id : ids) {
      // An id whose document cannot be found is left out without an error, so a test that counts
      // orders is counting readable documents.
      if (auto doc = engine.find(ctx.db, pos::kOrdersCollection, {ctx.user().businessId, ""}, id)) out.push_back(*doc);
    }
    return http::ok(out);
  });
}

// Pairs a server with one user's token, so every call made through it acts as that user. Tests
// hold several at once to play the cashier, the owner or another business. The unnamed namespace
// keeps this type apart from the different Shop in the catalogue tests, as both sit in
// tolvaro::test.
struct Shop : SignedIn {
  json orders() { return srv.get("/api/v1/test/orders", token).body["data"]; }
  // Hands back the whole response without checking it, since many tests expect a refusal.
  Resp checkout(const json& body) { return srv.post("/api/v1/admin/pos/checkout", body, token); }
};

}  // namespace

TEST(Checkout, RecordsTotalsTaxesChargesStockAndCustomerFiguresInOneOrder) {
  TestServer srv({}, orderRoutes);
  Shop shop{srv, srv.login(kOwner)};
  std::string tenPct = shop.create("/admin/taxes", {{"name", "Ten"}, {"percentage", 10}, {"isActive", true}});
  // 100 with 10% on top, stock 5; 110 with 10% inside, stock 0 (oversold below).
  std::string a = shop.create("/admin/products", {{"name", "Excl Item"}, {"price", 100}, {"stock", 5},
                                                  {"taxId", tenPct}, {"isTaxExcluded", true}, {"warrantyDays", 30}});
  // Shares the tax of the first product, but with the tax inside the price: 110 / 1.1 = 100, so 10
  // of it is tax. Stock 0 makes the sale of one unit an oversell.
  std::string b = shop.create("/admin/products",
                              {{"name", "Incl Item"}, {"price", 110}, {"stock", 0}, {"taxId", tenPct}, {"isTaxExcluded", false}});
  std::string c = shop.create("/admin/products", {{"name", "Plain Item"}, {"price", 2.5}, {"stock", 10}});
  std::string cust = shop.create("/admin/customers", {{"name", "Pat Buyer"}, {"phone", "+12025550111"}});

  // The first product appears in two lines, 2 and then 1, which must stay separate in the order
  // (four lines) but add up for stock and tax. The half unit of the third product checks
  // fractional quantities.
  Resp r = shop.checkout({{"items", {{{"productId", a}, {"quantity", 2}, {"unitPrice", 100}},
                                     {{"productId", b}, {"quantity", 1}, {"unitPrice", 110}},
                                     {{"productId", c}, {"quantity", 0.5}, {"unitPrice", 2.5}},
                                     {{"productId", a}, {"quantity", 1}, {"unitPrice", 100}}}},
                          {"paymentMethod", "Card"},
                          {"customerId", cust},
                          {"miscCharges", {{{"name", "Service Fee"}, {"amount", 10}, {"type", "percentage"}},
                                           {{"name", "Labour"}, {"amount", 5}, {"type", "fixed"}}}},
                          {"amountPaid", 100}});
  ASSERT_EQ(r.status, 201) << r.raw;
  json o = r.body["data"];
  // subtotal 300 + 110 + 1.25 = 411.25; excluded tax 30; charges 41.125 + 5; included tax 10 not added.
  EXPECT_DOUBLE_EQ(o["subtotal"].get<double>(), 411.25);
  EXPECT_DOUBLE_EQ(o["taxAmount"].get<double>(), 30);
  // 411.25 + 30 + 46.125 = 487.375, which rounds up to 487.38. The percentage charge of 41.125 is
  // not rounded on its own; only the sum is. The balance is then taken from the rounded total:
  // 487.38 - 100 = 387.38.
  EXPECT_DOUBLE_EQ(o["totalAmount"].get<double>(), 487.38);  // 487.375 to cents
  EXPECT_DOUBLE_EQ(o["amountPaid"].get<double>(), 100);
  EXPECT_DOUBLE_EQ(o["balanceDue"].get<double>(), 387.38);
  EXPECT_EQ(o["status"], "Partially Paid");
  EXPECT_EQ(o["paymentMethod"], "Card");
  EXPECT_EQ(o["orderNumber"], "ORD-00001");
  EXPECT_EQ(o["currency"], "USD");
  EXPECT_EQ(o["customer"]["name"], "Pat Buyer");
  EXPECT_EQ(o["createdBy"]["name"], "Demo Owner");
  ASSERT_EQ(o["lines"].size(), 4u);
  EXPECT_EQ(o["lines"][0]["product"]["name"], "Excl Item");
  EXPECT_EQ(o["lines"][0]["warrantyDays"], 30);
  EXPECT_DOUBLE_EQ(o["lines"][2]["quantity"].get<double>(), 0.5);
  // The tax breakdown is stored as text holding JSON, so it must be parsed before it can be
  // indexed; the charges are stored the same way.
  json taxes = json::parse(o["taxesJson"].get<std::string>());
  // One tax gives two entries here, because amounts added on top and amounts inside the price are
  // kept apart.
  ASSERT_EQ(taxes.size(), 2u);
  EXPECT_EQ(taxes[0]["type"], "excluded");
  EXPECT_DOUBLE_EQ(taxes[0]["amount"].get<double>(), 30);
  EXPECT_EQ(taxes[1]["type"], "included");
  EXPECT_DOUBLE_EQ(taxes[1]["amount"].get<double>(), 10);
  EXPECT_EQ(json::parse(o["miscChargesJson"].get<std::string>()).size(), 2u);

  // Stock after the sale: 5 - (2 + 1) = 2, 0 - 1 = -1 and 10 - 0.5 = 9.5. The first figure would
  // be wrong if only one of the two lines for that product were taken off.
  EXPECT_DOUBLE_EQ(shop.product(a)["stock"].get<double>(), 2);
  EXPECT_DOUBLE_EQ(shop.product(b)["stock"].get<double>(), -1);
  EXPECT_DOUBLE_EQ(shop.product(c)["stock"].get<double>(), 9.5);
  json buyer = shop.customer(cust);
  EXPECT_EQ(buyer["totalOrders"], 1);
  // The customer's spending grows by the full order total, not by the 100 paid so far.
  EXPECT_DOUBLE_EQ(buyer["totalSpent"].get<double>(), 487.38);

  json stored = shop.orders();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["id"], o["id"]);
  EXPECT_EQ(stored[0]["lines"].size(), 4u);
}

TEST(Checkout, StatusAndPaymentFollowTheAmountsAndTheOverride) {
  TestServer srv({}, orderRoutes);
  Shop shop{srv, srv.login(kCashier)};
  // The sales are made as the cashier, while the owner creates the product and reads back orders
  // and stock. Both belong to the same business, so they see the same records.
  Shop owner{srv, srv.login(kOwner)};
  std::string p = owner.create("/admin/products", {{"name", "Fifty"}, {"price", 50}, {"stock", 100}});
  // Two units at 50, so every case starts from a computed total of 100.
  json line = {{{"productId", p}, {"quantity", 2}, {"unitPrice", 50}}};
  // The extra fields laid over a plain card sale, and the result they must give. In rows that
  // expect a refusal the amounts and the state are fillers that are never compared.
  struct Case {
    const char* name;
    json extra;
    int status;
    double total, paid, balance;
    const char* state;
  };
  // Without amountPaid the sale counts as paid in full. Cash received above the total becomes
  // change, so 120 for 100 still records 100 as paid. An override replaces the total, and the
  // limit for a partial payment moves with it: 90 is refused against an override of 80, though it
  // is below the computed 100.
  const Case cases[] = {
      {"full card payment", json::object(), 201, 100, 100, 0, "Completed"},
      {"cash with change", {{"paymentMethod", "Cash"}, {"amountReceived", 120}}, 201, 100, 100, 0, "Completed"},
      {"partial equal to the total", {{"amountPaid", 100}}, 201, 100, 100, 0, "Completed"},
      {"partial part", {{"amountPaid", 40}}, 201, 100, 40, 60, "Partially Paid"},
      {"override recorded", {{"totalOverride", 90}}, 201, 90, 90, 0, "Completed"},
      {"override with partial", {{"totalOverride", 90}, {"amountPaid", 30}}, 201, 90, 30, 60, "Partially Paid"},
      {"partial above the total", {{"amountPaid", 100.5}}, 422, 0, 0, 0, ""},
      {"partial above the override", {{"totalOverride", 80}, {"amountPaid", 90}}, 422, 0, 0, 0, ""},
      {"partial of zero", {{"amountPaid", 0}}, 422, 0, 0, 0, ""},
      {"unknown method", {{"paymentMethod", "Cheque"}}, 422, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    json body = {{"items", line}, {"paymentMethod", "Card"}};
    // Merging adds new keys and replaces existing ones, so the cash case turns "Card" into "Cash"
    // while the items stay as they are.
    body.merge_patch(c.extra);
    Resp r = shop.checkout(body);
    ASSERT_EQ(r.status, c.status) << c.name << ": " << r.raw;
    if (c.status != 201) continue;
    json o = r.body["data"];
    EXPECT_DOUBLE_EQ(o["totalAmount"].get<double>(), c.total) << c.name;
    EXPECT_DOUBLE_EQ(o["amountPaid"].get<double>(), c.paid) << c.name;
    EXPECT_DOUBLE_EQ(o["balanceDue"].get<double>(), c.balance) << c.name;
    EXPECT_EQ(o["status"], c.state) << c.name;
    // The total worked out from the lines is kept even when an override changes what is charged,
    // so a discounted order still shows its 100.
    EXPECT_DOUBLE_EQ(o["computedTotal"].get<double>(), 100) << c.name;
  }
  json stored = owner.orders();
  // Six of the ten cases are accepted. They come first in the table, so positions in this list
  // match positions in the table.
  ASSERT_EQ(stored.size(), 6u);
  // The second case is the cash sale: 120 received - 100 due = 20 change.
  EXPECT_DOUBLE_EQ(stored[1]["changeDue"].get<double>(), 20);
  EXPECT_EQ(stored[5]["orderNumber"], "ORD-00006");
  // Six sales of two units take 12 from 100. The four refused ones must have taken nothing.
  EXPECT_DOUBLE_EQ(owner.product(p)["stock"].get<double>(), 88);
}

TEST(Checkout, ARefusedCheckoutChangesNothing) {
  TestServer srv({}, orderRoutes);
  Shop shop{srv, srv.login(kOwner)};
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  Shop foreign{srv, other};
  std::string theirs = foreign.create("/admin/products", {{"name", "Foreign"}, {"price", 5}, {"stock", 9}});
  std::string ok = shop.create("/admin/products", {{"name", "Good"}, {"price", 10}, {"stock", 4}});
  std::string guarded =
      shop.create("/admin/products", {{"name", "Guarded"}, {"price", 100}, {"minSellingPrice", 80}, {"stock", 4}});
  std::string cust = shop.create("/admin/customers", {{"name", "Kept Same"}});
  std::string theirCustomer = foreign.create("/admin/customers", {{"name", "Not Yours"}});

  // Puts a valid line ahead of the one under test. A checkout that changed stock line by line
  // without undoing it would already have reduced the first product when the second line fails,
  // and the checks after the loop would show it.
  auto sale = [&](const json& second, const std::string& customer) {
    json body = {{"items", {{{"productId", ok}, {"quantity", 1}, {"unitPrice", 10}}, second}},
                 {"paymentMethod", "Card"},
                 {"customerId", customer}};
    return shop.checkout(body);
  };
  // The second line and the customer to use, with the exact status and message expected.
  struct Case {
    const char* name;
    json second;
    std::string customer;
    int status;
    std::string message;
  };
  // Messages are compared in full, as the cashier reads them: lines count from 1 and prices show
  // two decimals, so 80 appears as "80.00". Foreign products and customers get the same "not
  // found" as unknown ones. Numeric text is refused as a price here, although an inline product
  // change accepts it.
  const Case cases[] = {
      {"below the minimum price", {{"productId", guarded}, {"quantity", 1}, {"unitPrice", 79.99}}, cust, 422,
       "The price of Guarded (79.99) is below its minimum selling price of 80.00"},
      {"unknown product", {{"productId", "ffffffffffffffffffffffff"}, {"quantity", 1}, {"unitPrice", 1}}, cust, 404,
       "Product not found: ffffffffffffffffffffffff"},
      {"another business's product", {{"productId", theirs}, {"quantity", 1}, {"unitPrice", 5}}, cust, 404,
       "Product not found: " + theirs},
      {"another business's customer", {{"productId", guarded}, {"quantity", 1}, {"unitPrice", 90}}, theirCustomer, 404,
       "Customer not found"},
      {"zero quantity", {{"productId", guarded}, {"quantity", 0}, {"unitPrice", 90}}, cust, 422,
       "Line 2: quantity must be above 0"},
      {"price as text", {{"productId", guarded}, {"quantity", 1}, {"unitPrice", "90"}}, cust, 400,
       "Line 2: unitPrice must be a number"},
  };
  for (const auto& c : cases) {
    Resp r = sale(c.second, c.customer);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.name;
  }
  EXPECT_EQ(shop.checkout({{"items", json::array()}, {"paymentMethod", "Card"}}).status, 422);
  // Sent as raw text, because a body built from a json value could never be malformed.
  EXPECT_EQ(srv.send("POST", "/api/v1/admin/pos/checkout", "{not json", shop.token).status, 400);

  // Checked once after all the refusals, so a leak from any one of them shows: stock on both
  // sides, the customers' order counts and the list of orders are as they were before.
  EXPECT_DOUBLE_EQ(shop.product(ok)["stock"].get<double>(), 4);
  EXPECT_DOUBLE_EQ(shop.product(guarded)["stock"].get<double>(), 4);
  EXPECT_DOUBLE_EQ(foreign.product(theirs)["stock"].get<double>(), 9);
  EXPECT_EQ(shop.customer(cust)["totalOrders"], 0);
  EXPECT_EQ(foreign.customer(theirCustomer)["totalOrders"], 0);
  EXPECT_TRUE(shop.orders().empty());

  // The minimum itself is accepted, and the first order still gets the first number.
  Resp fine = sale({{"productId", guarded}, {"quantity", 1}, {"unitPrice", 80}}, cust);
  ASSERT_EQ(fine.status, 201) << fine.raw;
  // The refused attempts must not have used up order numbers, so the first accepted sale is still
  // number one.
  EXPECT_EQ(fine.body["data"]["orderNumber"], "ORD-00001");
  EXPECT_EQ(shop.customer(cust)["totalOrders"], 1);
}

TEST(Checkout, NeedsThePosCodeAndLookupFindsOnlyOwnActiveProducts) {
  TestServer srv({}, orderRoutes);
  Shop shop{srv, srv.login(kOwner)};
  std::string p = shop.create("/admin/products", {{"name", "Scan Me"}, {"price", 3}, {"sku", "SCN-1"},
                                                  {"barcode", "9990001112223"}, {"stock", 1}});
  // Its barcode differs from the first product's only in the last digit, so a 404 for it can only
  // come from the inactive status.
  shop.create("/admin/products", {{"name", "Hidden"}, {"price", 3}, {"barcode", "9990001112224"}, {"status", "inactive"}});
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  Shop foreign{srv, other};
  foreign.create("/admin/products", {{"name", "Theirs"}, {"price", 1}, {"barcode", "9990001112225"}});

  std::string staff = srv.login(kStaff);
  // The staff user lacks the code for the sale screen. The request is otherwise valid, so the 403
  // can only be about permission, and the lookup is closed to them in the same way.
  EXPECT_EQ(srv.post("/api/v1/admin/pos/checkout",
                     {{"items", {{{"productId", p}, {"quantity", 1}, {"unitPrice", 3}}}}, {"paymentMethod", "Card"}}, staff)
                .status,
            403);
  EXPECT_EQ(srv.get("/api/v1/admin/pos/products/lookup?code=SCN-1", staff).status, 403);

  std::string cashier = srv.login(kCashier);
  struct Case {
    const char* code;
    int status;
    const char* name;
  };
  // A code matches the whole barcode or the whole SKU, after spaces around it are removed. The
  // barcode without its last digit finds nothing, and neither does the SKU in lower case. The
  // remaining two belong to the inactive product and to the other business.
  const Case cases[] = {{"9990001112223", 200, "Scan Me"}, {"SCN-1", 200, "Scan Me"},  {"%20SCN-1%20", 200, "Scan Me"},
                        {"999000111222", 404, ""},          {"9990001112224", 404, ""}, {"9990001112225", 404, ""},
                        {"scn-1", 404, ""}};
  for (const auto& c : cases) {
    Resp r = srv.get(std::string("/api/v1/admin/pos/products/lookup?code=") + c.code, cashier);
    EXPECT_EQ(r.status, c.status) << c.code << ": " << r.raw;
    // A refused lookup carries no product, so the name is compared only when one was found.
    if (c.status == 200) {
      EXPECT_EQ(r.body["data"]["name"], c.name) << c.code;
    }
  }
  EXPECT_EQ(srv.get("/api/v1/admin/pos/products/lookup?code=999000111222", cashier).body["message"],
            "No product found for barcode: 999000111222");
}

}  // namespace tolvaro::test
