// The wholesale marketplace from the buyer's side: which listings are offered, how an order is priced and
// what it takes off the vendor's stock, the refusals that change nothing, and delivery stocking the
// buyer's catalogue once.
#include "features/marketplace/marketplace.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Endpoint tests each build a Market, which starts a server with the seeded demo data and signs in
// the demo owner as the buyer. Requests go through the server's HTTP API, while ids, stock and
// order counts are read straight from the database, because the API does not offer inactive or
// suspended listings. Tests that expect a refusal note the order count first and compare it
// afterwards, so a refusal that still stored something would show. Pricing and delivery are also
// exercised by calling the marketplace functions directly.
const std::string kVoltOwner = "parts@demo.tolvaro.test";

struct Market {
  TestServer srv;
  // Members are initialised in declaration order, so srv has to stay above owner: the login needs
  // a running server.
  std::string owner = srv.login(kOwner);

  // The query is appended as it stands, so it must bring its own "?" and be URL-ready. A wrong
  // status is recorded but does not stop the test.
  json listings(const std::string& token, const std::string& query = "") {
    Resp r = srv.get(kVendorApi + "/marketplace" + query, token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
  // Searches only what the demo owner is offered, so the name of an inactive listing fails here;
  // listingId() is the way to reach those. ADD_FAILURE is used because googletest's ASSERT macros
  // need a function returning void.
  json listing(const std::string& name) {
    for (const auto& l : listings(owner))
      if (l["productName"] == name) return l;
    ADD_FAILURE() << "no listing " << name;
    return json::object();
  }
  // Binds one argument and returns the first column of the first row as text. An empty result
  // means no row or an empty value. The database handle is a local and is given up on return,
  // before the caller's next request.
  std::string scalar(const std::string& sql, const std::string& arg) {
    auto db = srv.app->services().db.acquire();
    auto s = db->query(sql, arg);
    return s.step() ? s.text(0) : "";
  }
  // A listing by name whatever its state (inactive and suspended ones are not listed).
  std::string listingId(const std::string& name) {
    // Takes the first row without an ORDER BY, so a product name used here must be unique among
    // the seeded listings.
    return scalar("SELECT id FROM vendor_listings WHERE product_name = ?", name);
  }
  // A listing without a count gives "none", which keeps it apart from a name that matches no row
  // and gives "". Callers that do arithmetic pass the text to std::stoi, so they need a listing
  // that does keep a count.
  std::string stockOf(const std::string& name) {
    return scalar("SELECT COALESCE(stock, 'none') FROM vendor_listings WHERE product_name = ?", name);
  }
  std::string vendorId(const std::string& name) { return scalar("SELECT id FROM businesses WHERE name = ?", name); }
  // Counts the orders of every buyer on the platform, so it also catches an order stored under the
  // wrong business.
  int64_t orderCount() {
    auto db = srv.app->services().db.acquire();
    auto c = db->query("SELECT COUNT(*) FROM wholesale_orders");
    return c.step() ? c.i64(0) : -1;
  }
  // The vendor is given by name and turned into its id here. extra is a private copy whose vendor
  // and lines are overwritten; passing {} makes it null, and the first keyed assignment turns that
  // into an object. An empty token stands for the demo owner.
  Resp order(const std::string& vendor, const json& lines, json extra = json::object(), const std::string& token = "") {
    extra["vendorBusinessId"] = vendorId(vendor);
    extra["lines"] = lines;
    return srv.post(kVendorApi + "/orders", extra, token.empty() ? owner : token);
  }
};

std::vector<std::string> names(const json& list) {
  std::vector<std::string> out;
  for (const auto& l : list) out.push_back(l["productName"]);
  return out;
}

bool has(const std::vector<std::string>& v, const std::string& x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

TEST(MarketplaceTiers, UnitPriceFollowsTheHighestTierReachedRoundedHalfUp) {
  // The higher tier is written first on purpose of the check: at 50 pieces both tiers are reached
  // and 12 % must win, so taking the last match in list order would give 5 %.
  const json tiers = json::parse(R"([{"minQty": 50, "discountPct": 12}, {"minQty": 10, "discountPct": 5}])");
  const json fromOne = json::parse(R"([{"minQty": 1, "discountPct": 3}])");
  struct Case {
    double base;
    json tiers;
    int64_t qty;
    double pct;
    int64_t cents;
  };
  // The quantities sit on each side of a threshold: 9 pays full price, 10 and 49 get 5 %, 50 gets
  // 12 %. 19.99 less 5 % is 18.9905, which becomes 1899 cents. 10.10 less 5 % is 959.5 cents and
  // must become 960. An empty tier list leaves the base price at any quantity.
  const Case cases[] = {
      {19.99, tiers, 9, 0, 1999},   {19.99, tiers, 10, 5, 1899}, {19.99, tiers, 49, 5, 1899},
      {19.99, tiers, 50, 12, 1759}, {65.00, fromOne, 1, 3, 6305}, {10.10, json::parse(R"([{"minQty": 1, "discountPct": 5}])"), 1, 5, 960},
      {0.10, json::parse(R"([{"minQty": 1, "discountPct": 5}])"), 1, 5, 10},  // 9.5 cents: the half goes up
      {8.50, json::array(), 1000, 0, 850},
  };
  for (const auto& c : cases) {
    const double pct = marketplace::tierDiscount(c.tiers, c.qty);
    EXPECT_EQ(pct, c.pct) << c.base << " x " << c.qty;
    EXPECT_EQ(marketplace::tierUnitCents(c.base, pct), c.cents) << c.base << " x " << c.qty;
  }
}

TEST(Marketplace, OffersActiveListingsOfApprovedVendorsOnlyAndNeverTheCallersOwn) {
  Market m;
  const json all = m.listings(m.owner);
  const auto shown = names(all);
  EXPECT_TRUE(has(shown, "Phone Battery 3000mAh"));
  EXPECT_TRUE(has(shown, "Nitrile Gloves (box of 100)"));
  EXPECT_FALSE(has(shown, "Battery Adhesive Strips")) << "inactive listing";
  EXPECT_FALSE(has(shown, "Cheap Phone Battery")) << "suspended vendor";
  // The two absent names above prove little about the other listings, so each one offered is
  // checked for its active flag and for a category expected among the approved vendors.
  for (const auto& l : all) {
    EXPECT_EQ(l["isActive"], true);
    EXPECT_TRUE(l["vendorCategory"] == "Retail" || l["vendorCategory"] == "Healthcare") << l.dump();
  }
  const json battery = m.listing("Phone Battery 3000mAh");
  EXPECT_EQ(battery["vendorBusiness"]["name"], "Volt Parts Wholesale");
  EXPECT_EQ(battery["moq"], 10);
  EXPECT_EQ(battery["priceTiers"].size(), 2u);
  EXPECT_EQ(battery["meta"]["Chemistry"], "Li-ion");

  // The filter is sent in lower case and the stored category is capitalised, so matching has to
  // ignore case. This loop would also pass on an empty list; the next check, which needs the
  // gloves to be there, rules that out.
  for (const auto& l : m.listings(m.owner, "?businessType=healthcare")) EXPECT_EQ(l["vendorCategory"], "Healthcare");
  EXPECT_TRUE(has(names(m.listings(m.owner, "?businessType=Healthcare")), "Nitrile Gloves (box of 100)"));

  // A vendor browsing sees the others' listings, never its own.
  const auto seenByVolt = names(m.listings(m.srv.login(kVoltOwner)));
  EXPECT_FALSE(has(seenByVolt, "Phone Battery 3000mAh"));
  EXPECT_TRUE(has(seenByVolt, "Charging Port Flex Cable"));
}

TEST(Marketplace, WithoutBuyerAccessEveryEndpointIsRefused) {
  Market m;
  const std::string cashier = m.srv.login(kCashier);
  EXPECT_EQ(m.srv.get(kVendorApi + "/marketplace", cashier).status, 403);
  EXPECT_EQ(m.srv.get(kVendorApi + "/orders/mine", cashier).status, 403);
  const int64_t before = m.orderCount();
  // Vendor and listing both exist, so the 403 comes from the caller's lack of access and not from
  // an unknown id.
  const json line = json::array({{{"listingId", m.listingId("Charging Port Flex Cable")}, {"qty", 20}}});
  EXPECT_EQ(m.order("ScreenCo Supply", line, {}, cashier).status, 403);
  // Market::order() posts only to /orders, so the second way of placing an order is called by hand
  // to check that it has the same guard.
  EXPECT_EQ(m.srv.post(kVendorApi + "/wholesale-orders", {{"vendorBusinessId", m.vendorId("ScreenCo Supply")}, {"lines", line}}, cashier).status, 403);
  EXPECT_EQ(m.orderCount(), before);
}

TEST(Marketplace, AnOrderIsPricedByTierTakesTheStockAndListsNewestFirst) {
  Market m;
  const std::string oled = m.listingId("6.1-inch OLED Screen Assembly");
  const std::string port = m.listingId("Charging Port Flex Cable");
  const std::string oledStock = m.stockOf("6.1-inch OLED Screen Assembly");
  const std::string portStock = m.stockOf("Charging Port Flex Cable");
  // Ten screens reach the 5 % tier and a hundred cables the 12 % tier, so each line is priced by
  // its own quantity. The total is 10 x 39.90 + 100 x 2.86 = 399.00 + 286.00 = 685.00.
  Resp r = m.order("ScreenCo Supply", json::array({{{"listingId", oled}, {"qty", 10}}, {{"listingId", port}, {"qty", 100}}}),
                   {{"notes", "Back door please"}, {"contactName", "Dee"}, {"contactPhone", "+12025550123"}, {"deliveryAddress", "1 Main St"}});
  ASSERT_EQ(r.status, 201) << r.raw;
  const json o = r.body["data"];
  EXPECT_EQ(o["status"], "pending");
  EXPECT_EQ(o["orderNumber"], "WO-00008") << "one platform sequence after the seven seeded orders";
  ASSERT_EQ(o["lines"].size(), 2u);
  EXPECT_EQ(o["lines"][0]["unitPrice"], 39.90);  // 42.00 less 5 %
  EXPECT_EQ(o["lines"][0]["discountPct"], 5);
  EXPECT_EQ(o["lines"][0]["subtotal"], 399.00);
  EXPECT_EQ(o["lines"][1]["unitPrice"], 2.86);  // 3.25 less 12 % = 2.86
  EXPECT_EQ(o["lines"][1]["subtotal"], 286.00);
  EXPECT_EQ(o["total"], 685.00) << "the lines' subtotals; the delivery charge is kept, not added";
  EXPECT_EQ(o["deliveryCharge"], 8.00);
  EXPECT_EQ(o["notes"], "Back door please");
  EXPECT_EQ(m.stockOf("6.1-inch OLED Screen Assembly"), std::to_string(std::stoi(oledStock) - 10));
  EXPECT_EQ(m.stockOf("Charging Port Flex Cable"), std::to_string(std::stoi(portStock) - 100));

  // A listing that keeps no stock takes any quantity and stays without a count.
  Resp tools = m.order("Volt Parts Wholesale", json::array({{{"listingId", m.listingId("Precision Screwdriver Set")}, {"qty", 10000}}}));
  ASSERT_EQ(tools.status, 201) << tools.raw;
  // The unit price is rounded to the cent before it is multiplied: 12.99 less 8 % is 11.9508, so
  // 10,000 pieces cost 119,500.00 and not 119,508.00.
  EXPECT_EQ(tools.body["data"]["total"], 10000 * 11.95);  // 12.99 less 8 % = 11.95
  EXPECT_EQ(m.stockOf("Precision Screwdriver Set"), "none");

  Resp mine = m.srv.get(kVendorApi + "/orders/mine", m.owner);
  ASSERT_EQ(mine.status, 200) << mine.raw;
  const json list = mine.body["data"];
  // Two orders were placed here and six of the seeded ones are the owner's. The seventh seeded
  // order belongs to another buyer and must not appear.
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[0]["orderNumber"], "WO-00009");
  EXPECT_EQ(list[1]["orderNumber"], "WO-00008");
  // Compared as a whole object, so a further vendor field in the buyer's view would fail this
  // line.
  EXPECT_EQ(list[1]["vendorBusiness"], (json{{"name", "ScreenCo Supply"}, {"email", "screens@demo.tolvaro.test"}}));
  EXPECT_EQ(list[1]["lines"][1]["productName"], "Charging Port Flex Cable");
  // The set folds repeats together. Both new orders are pending, so the other five statuses have
  // to come from the seeded orders.
  std::set<std::string> statuses;
  for (const auto& x : list) statuses.insert(x["status"].get<std::string>());
  EXPECT_EQ(statuses, (std::set<std::string>{"pending", "confirmed", "shipped", "out_for_delivery", "delivered", "cancelled"}));

  // The vendor sees none of it as a buyer.
  EXPECT_EQ(m.srv.get(kVendorApi + "/orders/mine", m.srv.login(kVoltOwner)).body["data"].size(), 0u);
}

TEST(Marketplace, RefusedOrdersNameTheProductAndChangeNothing) {
  Market m;
  const std::string battery = m.listingId("Phone Battery 3000mAh");
  const std::string heatGun = m.listingId("Heat Gun Station");
  const std::string stocks[] = {"Phone Battery 3000mAh", "Heat Gun Station", "Charging Port Flex Cable", "Cheap Phone Battery"};
  std::vector<std::string> before;
  for (const auto& n : stocks) before.push_back(m.stockOf(n));
  const int64_t orders = m.orderCount();
  // Read from the database so that the stock case can ask for exactly one piece more than there
  // is, whatever the seed holds.
  const std::string heatStock = m.stockOf("Heat Gun Station");

  // token comes last so that rows may leave it out; it is then empty and order() uses the demo
  // owner. says is a part of the message, not the whole text.
  struct Case {
    std::string what, vendor;
    json lines;
    json extra;
    int status;
    std::string says;
    std::string token;
  };
  const std::string volt = m.srv.login(kVoltOwner);
  // The statuses follow a pattern: 400 for a value of the wrong JSON type, 422 for an order that
  // breaks a rule, 409 when the state of the stock, listing or vendor stands in the way. In the
  // row with another vendor's product the valid vendor's cable comes first, so its stock must
  // still be untouched when the second line is refused. The repeated battery meets the minimum of
  // 10 on each line, which leaves the repetition as the reason.
  const Case cases[] = {
      {"below the MOQ", "Volt Parts Wholesale", json::array({{{"listingId", battery}, {"qty", 9}}}), {}, 422, "Phone Battery 3000mAh: the minimum order is 10 piece"},
      {"not whole", "Volt Parts Wholesale", json::array({{{"listingId", battery}, {"qty", 10.5}}}), {}, 422, "Phone Battery 3000mAh"},
      {"above the stock", "ScreenCo Supply", json::array({{{"listingId", heatGun}, {"qty", std::stoi(heatStock) + 1}}}), {}, 409, "Heat Gun Station: only " + heatStock},
      {"inactive", "Volt Parts Wholesale", json::array({{{"listingId", m.listingId("Battery Adhesive Strips")}, {"qty", 50}}}), {}, 409, "Battery Adhesive Strips"},
      {"another vendor's", "ScreenCo Supply", json::array({{{"listingId", m.listingId("Charging Port Flex Cable")}, {"qty", 20}}, {{"listingId", battery}, {"qty", 10}}}), {}, 422, "Phone Battery 3000mAh is not sold"},
      {"named twice", "Volt Parts Wholesale", json::array({{{"listingId", battery}, {"qty", 10}}, {{"listingId", battery}, {"qty", 10}}}), {}, 422, "Phone Battery 3000mAh is named more than once"},
      {"suspended vendor", "Shady Spares", json::array({{{"listingId", m.listingId("Cheap Phone Battery")}, {"qty", 10}}}), {}, 409, "Shady Spares"},
      {"own business", "Volt Parts Wholesale", json::array({{{"listingId", battery}, {"qty", 10}}}), {}, 422, "own business", volt},
      {"invalid phone", "Volt Parts Wholesale", json::array({{{"listingId", battery}, {"qty", 10}}}), {{"contactPhone", "12345"}}, 422, "phone"},
      {"no lines", "Volt Parts Wholesale", json::array(), {}, 422, "at least one line"},
      {"text quantity", "Volt Parts Wholesale", json::array({{{"listingId", battery}, {"qty", "10"}}}), {}, 400, "qty"},
  };
  for (const auto& c : cases) {
    Resp r = m.order(c.vendor, c.lines, c.extra, c.token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
    EXPECT_NE(r.body.value("message", "").find(c.says), std::string::npos) << c.what << ": " << r.raw;
  }
  // Checked once after the whole table, so a difference here does not tell which row caused it.
  EXPECT_EQ(m.orderCount(), orders);
  for (size_t i = 0; i < std::size(stocks); ++i) EXPECT_EQ(m.stockOf(stocks[i]), before[i]) << stocks[i];
}

TEST(Marketplace, QuickOrderTakesTheContactFromTheUserAndTheBusiness) {
  Market m;
  // Phone and address are read from the business settings and compared with the order, so the test
  // does not depend on the seeded values.
  Resp settings = m.srv.get("/api/v1/admin/settings", m.owner);
  ASSERT_EQ(settings.status, 200);
  // A contactName is sent on purpose: the reply must carry the signed-in user's name, which shows
  // that this endpoint does not take the contact from the body.
  Resp r = m.srv.post(kVendorApi + "/wholesale-orders",
                      {{"vendorBusinessId", m.vendorId("Volt Parts Wholesale")},
                       {"lines", json::array({{{"listingId", m.listingId("Phone Battery 3000mAh")}, {"qty", 20}}})},
                       {"contactName", "Someone Else"}},
                      m.owner);
  ASSERT_EQ(r.status, 201) << r.raw;
  const json o = r.body["data"];
  EXPECT_EQ(o["contactName"], "Demo Owner");
  EXPECT_EQ(o["contactPhone"], settings.body["data"]["phone"]);
  EXPECT_EQ(o["deliveryAddress"], settings.body["data"]["address"]);
  // The half cent is rounded per piece, so twenty cost 161.60; rounding only the total would give
  // 161.50.
  EXPECT_EQ(o["total"], 20 * 8.08);  // 8.50 less 5 % = 8.075, the half cent up
}

TEST(Marketplace, DeliveryStocksTheBuyersPendingProductsOnce) {
  Market m;
  // The seeded delivered order already did: its lines are pending products of the demo's main branch.
  Resp pending = m.srv.get("/api/v1/admin/products?status=pending&search=Phone%20Battery%203000mAh", m.owner);
  ASSERT_EQ(pending.status, 200) << pending.raw;
  ASSERT_EQ(pending.body["data"].size(), 1u) << pending.raw;
  // The product takes over the quantity ordered, and its cost is the discounted unit price and not
  // the vendor's base price.
  EXPECT_EQ(pending.body["data"][0]["stock"], 50);
  EXPECT_EQ(pending.body["data"][0]["cost"], 7.65);  // 8.50 less 10 %
  Resp own = m.srv.get("/api/v1/admin/products?status=active&search=battery&limit=1", m.owner);
  ASSERT_EQ(own.status, 200) << own.raw;
  EXPECT_EQ(own.body["data"].size(), 0u) << "the sale screen's search finds no battery of its own";

  Resp r = m.order("ScreenCo Supply", json::array({{{"listingId", m.listingId("Power Button Flex Cable")}, {"qty", 30}}}));
  ASSERT_EQ(r.status, 201) << r.raw;
  const std::string id = r.body["data"]["id"];
  auto count = [&] {
    return m.srv.get("/api/v1/admin/products?status=pending&search=Power%20Button%20Flex", m.owner).body["data"].size();
  };
  // Placing the order alone must not create a product; that happens on delivery.
  EXPECT_EQ(count(), 0u);
  {
    auto db = m.srv.app->services().db.acquire();
    // Both calls return true, so true means the order was found and is delivered, not that this
    // call changed something. An unknown id gives false. The braces around the block give up the
    // database handle before count() goes through the server again.
    EXPECT_TRUE(marketplace::markDelivered(*db, id, 1'800'000'100'000));
    EXPECT_TRUE(marketplace::markDelivered(*db, id, 1'800'000'200'000));
    EXPECT_FALSE(marketplace::markDelivered(*db, "no-such-order", 1'800'000'200'000));
  }
  EXPECT_EQ(count(), 1u) << "delivered twice, stocked once";
  Resp mine = m.srv.get(kVendorApi + "/orders/mine", m.owner);
  EXPECT_EQ(mine.body["data"][0]["status"], "delivered");
}

}  // namespace tolvaro::test
