// The vendor's side of the marketplace and its riders: the profile and listing rules, the one status
// machine with who may drive each move, stock given back on cancelling, riders seeing and moving only
// their own orders, and refusals that change nothing.
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// These accounts come with the seeded demo data. kVolt signs in for Volt Parts Wholesale, the
// vendor of most tests, kRider delivers for it, kCourier rides for another vendor, and kBuyer
// belongs to a business that buys but does not sell.
const std::string kVolt = "parts@demo.tolvaro.test";
const std::string kRider = "rider@demo.tolvaro.test";
const std::string kCourier = "courier@demo.tolvaro.test";
const std::string kBuyer = "owner@demo.tolvaro.test";

// Each test builds its own Selling and with it its own server. Members are initialised in the
// order they are declared, so srv must stay above the two tokens, whose initialisers sign in
// through it.
struct Selling {
  TestServer srv;
  std::string volt = srv.login(kVolt);
  std::string buyer = srv.login(kBuyer);

  // Reads the first column of the first row as text. "null" stands for an SQL NULL and the empty
  // string for no row at all, a difference the tests rely on. An empty arg means that nothing is
  // bound, so an empty string cannot be passed as a parameter.
  std::string scalar(const std::string& sql, const std::string& arg = "") {
    auto db = srv.app->services().db.acquire();
    auto s = arg.empty() ? db->query(sql) : db->query(sql, arg);
    return s.step() ? (s.isNull(0) ? "null" : s.text(0)) : "";
  }
  // Writes straight to the database, past the rules of the API, so that a test can put an order
  // into a state its callers could not reach. The statement needs exactly two placeholders, filled
  // in the order a, b.
  void exec(const std::string& sql, const std::string& a, const std::string& b) {
    auto db = srv.app->services().db.acquire();
    db->query(sql, a, b).run();
  }
  std::string voltId() { return scalar("SELECT id FROM businesses WHERE name = 'Volt Parts Wholesale'"); }
  std::string listingId(const std::string& name) {
    return scalar("SELECT id FROM vendor_listings WHERE product_name = ?", name);
  }
  std::string statusOf(const std::string& id) { return scalar("SELECT status FROM wholesale_orders WHERE id = ?", id); }
  // The answer is text: "450" for a number, "null" when the listing has no stock figure, and empty
  // once its row is gone.
  std::string stockOf(const std::string& id) { return scalar("SELECT stock FROM vendor_listings WHERE id = ?", id); }

  // The buyer's order of one line from Volt; answers its id.
  std::string order(const std::string& listing, int qty) {
    Resp r = srv.post(kVendorApi + "/orders",
                      {{"vendorBusinessId", voltId()}, {"lines", json::array({{{"listingId", listing}, {"qty", qty}}})}},
                      buyer);
    // An ASSERT can only leave a function that returns void, so a refused order is recorded here
    // and the helper carries on.
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // A new employee of Volt with the codes; answers a signed-in token.
  std::string employee(const std::string& email, const json& codes) {
    Resp r = srv.post("/api/v1/admin/staff",
                      {{"fullName", "Test " + email}, {"email", email}, {"password", kPassword}, {"permissionCodes", codes}},
                      volt);
    EXPECT_EQ(r.status, 201) << r.raw;
    return srv.login(email);
  }
  // The caller's token is a parameter so that the same request can be tried as the vendor, as the
  // buyer or as staff with fewer permissions.
  Resp setStatus(const std::string& id, const std::string& status, const std::string& token) {
    return srv.patch(kVendorApi + "/orders/" + id + "/status", {{"status", status}}, token);
  }
  Resp assign(const std::string& id, const std::string& rider, const std::string& token) {
    return srv.patch(kVendorApi + "/orders/" + id + "/assign", {{"riderId", rider}}, token);
  }
  // The token decides whose upload this is. The tests use that to offer a picture belonging to
  // someone else.
  std::string proof(const std::string& token) {
    return srv.upload(token, "proof.png", "\x89PNG fake", "image/png").value("url", "");
  }
  Resp pickUp(const std::string& id, const std::string& token) {
    return srv.patch(kVendorApi + "/rider/orders/" + id + "/pickup", json::object(), token);
  }
  // The body is sent as given, so a test can leave fields out or fill them with wrong values.
  Resp deliver(const std::string& id, const std::string& token, json body) {
    return srv.patch(kVendorApi + "/rider/orders/" + id + "/deliver", body, token);
  }
  // The name goes into the address unchanged, so the caller must encode it, as in
  // "Laptop%20Battery". The buyer's token is used because a delivery stocks the buyer, and what is
  // counted is the entries in the answer, not their quantities.
  int64_t pendingProducts(const std::string& name) {
    Resp r = srv.get("/api/v1/admin/products?status=pending&search=" + name, buyer);
    EXPECT_EQ(r.status, 200) << r.raw;
    return static_cast<int64_t>(r.body["data"].size());
  }
};

}  // namespace

// Tries the pairs of current and wanted status for five callers on a single order. The two callers
// on the vendor's route try all 36 pairs each, and the three on the rider's routes 12 each, 108
// requests in all. Expected answers come from the two move tables, so a new status or move has to
// be entered there.
TEST(VendorOrders, TheStatusMachineMovesOnlyWhatItsCallerMayMove) {
  Selling s;
  const std::string rider = s.srv.login(kRider);
  const std::string otherRider = s.employee("rider2@volt.test", {"rider_access"});
  const std::string id = s.order(s.listingId("Precision Screwdriver Set"), 3);
  // The rider is written in directly because the order is still pending, and the assign request
  // answers 409 for a pending order.
  s.exec("UPDATE wholesale_orders SET assigned_user_id = ? WHERE id = ?", s.srv.userId(kRider), id);
  const std::string photo = s.proof(rider);
  // The buyer gets a picture of its own, so that its refusal comes from the order and not from a
  // proof uploaded by someone else.
  const std::string buyerPhoto = s.proof(s.buyer);
  const std::vector<std::string> statuses = {"pending", "confirmed", "shipped", "out_for_delivery", "delivered", "cancelled"};
  // The vendor may cancel only until the order is shipped, and cannot mark it as out for delivery
  // or delivered.
  const std::set<std::pair<std::string, std::string>> vendorMoves = {
      {"pending", "confirmed"}, {"confirmed", "shipped"}, {"pending", "cancelled"}, {"confirmed", "cancelled"}};
  // A rider may pick up a confirmed order directly; the shipped step in between is optional.
  const std::set<std::pair<std::string, std::string>> riderMoves = {
      {"confirmed", "out_for_delivery"}, {"shipped", "out_for_delivery"}, {"out_for_delivery", "delivered"}};
  // The rider's two moves have endpoints of their own; the vendor names the status.
  auto riderCall = [&](const std::string& to, const std::string& token) {
    const std::string& own = token == s.buyer ? buyerPhoto : photo;
    return to == "out_for_delivery" ? s.pickUp(id, token)
                                    : s.deliver(id, token, {{"paymentMethod", "cod"}, {"proofImageUrl", own}});
  };
  struct Caller {
    std::string name, token;
    bool rider;
    int refused;  // the answer to a move it may not make
  };
  // The refusals differ on purpose. The vendor and the assigned rider may see the order, so a
  // wrong move is a conflict. A rider without the order is told it does not exist, and a business
  // that does not sell is turned away by permission.
  const Caller callers[] = {{"vendor", s.volt, false, 409},
                            {"assigned rider", rider, true, 409},
                            {"another rider", otherRider, true, 404},
                            {"buyer as vendor", s.buyer, false, 403},
                            {"buyer as rider", s.buyer, true, 404}};
  for (const auto& c : callers) {
    for (const auto& from : statuses) {
      for (const auto& to : statuses) {
        // The rider routes lead to these two statuses only, so the other targets cannot even be
        // asked for.
        if (c.rider && to != "out_for_delivery" && to != "delivered") continue;
        // The status is set anew before every attempt, because an allowed move in the round before
        // has changed it.
        s.exec("UPDATE wholesale_orders SET status = ? WHERE id = ?", from, id);
        Resp r = c.rider ? riderCall(to, c.token) : s.setStatus(id, to, c.token);
        const bool own = c.name == "vendor" || c.name == "assigned rider";
        // Being in the table is not enough, the caller must also be one of the two entitled ones.
        // For the vendor, confirmed to shipped is listed and gives 200; shipped to cancelled is
        // not and gives 409, and so does asking for the status the order already has.
        const bool allowed = own && (c.rider ? riderMoves : vendorMoves).count({from, to}) > 0;
        const std::string what = c.name + " " + from + " -> " + to;
        EXPECT_EQ(r.status, allowed ? 200 : (own ? 409 : c.refused)) << what << ": " << r.raw;
        // Read from the database, not from the answer, so a refusal that had still written
        // something would be noticed.
        EXPECT_EQ(s.statusOf(id), allowed ? to : from) << what;
        if (allowed) {
          EXPECT_EQ(r.body["data"]["status"], to) << what;
        }
      }
    }
  }
  // A status outside the known set is a bad value and gets 422, unlike a known one that does not
  // fit the order's state.
  EXPECT_EQ(s.setStatus(id, "lost", s.volt).status, 422);
  EXPECT_EQ(s.setStatus(id, "", s.volt).status, 422);
  EXPECT_EQ(s.setStatus("no-such-order", "confirmed", s.volt).status, 404);
}

TEST(VendorOrders, CancellingGivesTheStockBackOnceAndDeletedListingsKeepTheLines) {
  Selling s;
  Resp made = s.srv.post(kVendorApi + "/listings", {{"productName", "Fixture Cable"}, {"basePrice", 2.5}, {"stock", 500}}, s.volt);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string listing = made.body["data"]["id"];
  const std::string id = s.order(listing, 50);
  // 500 in stock less the 50 ordered. The stock is taken when the order is placed, while it is
  // still pending.
  EXPECT_EQ(s.stockOf(listing), "450");
  EXPECT_EQ(s.setStatus(id, "cancelled", s.volt).status, 200);
  EXPECT_EQ(s.stockOf(listing), "500");
  // Stock returned twice would read 550 afterwards; the conflict and the unchanged 500 together
  // rule that out.
  EXPECT_EQ(s.setStatus(id, "cancelled", s.volt).status, 409);
  EXPECT_EQ(s.stockOf(listing), "500");

  // A listing deleted after the order: the cancel still works and the order keeps its line.
  const std::string second = s.order(listing, 20);
  ASSERT_EQ(s.srv.del(kVendorApi + "/listings/" + listing, s.volt).status, 200);
  EXPECT_EQ(s.setStatus(second, "confirmed", s.volt).status, 200);
  Resp cancelled = s.setStatus(second, "cancelled", s.volt);
  ASSERT_EQ(cancelled.status, 200) << cancelled.raw;
  // The listing row is gone by now, so the name must come from the order's own line.
  EXPECT_EQ(cancelled.body["data"]["lines"][0]["productName"], "Fixture Cable");
  // Empty means that no row was found: giving the stock back has not brought the deleted listing
  // back.
  EXPECT_EQ(s.stockOf(listing), "");

  // The seeded cancelled order went through the same rule: ScreenCo's flex cables are all back.
  EXPECT_EQ(s.stockOf(s.listingId("Charging Port Flex Cable")), "1000");
}

TEST(VendorOrders, DeliveryRecordsTheProofAndStocksTheBuyerOnce) {
  Selling s;
  const std::string rider = s.srv.login(kRider);
  const std::string id = s.order(s.listingId("Laptop Battery 6-cell"), 5);
  // The order of these steps is fixed: only a confirmed order can be given a rider, and delivery
  // must start from out_for_delivery, which the pick-up sets.
  ASSERT_EQ(s.setStatus(id, "confirmed", s.volt).status, 200);
  ASSERT_EQ(s.assign(id, s.srv.userId(kRider), s.volt).status, 200);
  ASSERT_EQ(s.pickUp(id, rider).status, 200);
  // A baseline is taken because the buyer may already have pending products that match the search.
  const int64_t before = s.pendingProducts("Laptop%20Battery");
  const std::string photo = s.proof(rider);
  const std::string foreign = s.proof(s.buyer);
  // A second picture of the rider's own, used as the payment screenshot, so that the two links in
  // the answer can be told apart.
  const std::string screen = s.proof(rider);

  struct Bad {
    const char* what;
    json body;
  };
  // Each body has one fault. The screenshot row, for instance, has a proper delivery photo, so
  // only the buyer's upload in paymentProofUrl can cause the refusal.
  const Bad bad[] = {
      {"no proof", {{"paymentMethod", "cod"}}},
      {"the buyer's upload", {{"paymentMethod", "cod"}, {"proofImageUrl", foreign}}},
      {"not an upload", {{"paymentMethod", "cod"}, {"proofImageUrl", "https://example.com/p.png"}}},
      {"foreign screenshot", {{"paymentMethod", "bank_transfer"}, {"proofImageUrl", photo}, {"paymentProofUrl", foreign}}},
      {"unknown method", {{"paymentMethod", "card"}, {"proofImageUrl", photo}}},
  };
  for (const auto& b : bad) {
    Resp r = s.deliver(id, rider, b.body);
    EXPECT_EQ(r.status, 422) << b.what << ": " << r.raw;
    // The order must still be out for delivery after each refusal, or the correct delivery further
    // down could not go through.
    EXPECT_EQ(s.statusOf(id), "out_for_delivery") << b.what;
  }
  EXPECT_EQ(s.pendingProducts("Laptop%20Battery"), before);

  Resp r = s.deliver(id, rider,
                     {{"paymentMethod", "bank_transfer"}, {"paymentNote", "TXN123"}, {"proofImageUrl", photo}, {"paymentProofUrl", screen}});
  ASSERT_EQ(r.status, 200) << r.raw;
  const json o = r.body["data"];
  EXPECT_EQ(o["status"], "delivered");
  EXPECT_EQ(o["paymentMethod"], "bank_transfer");
  EXPECT_EQ(o["paymentNote"], "TXN123");
  // The delivery's pictures are private: the answers carry signed links to the same uploads.
  EXPECT_EQ(withoutSignature(o["proofImageUrl"]), photo) << "the upload's link is kept";
  EXPECT_EQ(withoutSignature(o["paymentProofUrl"]), screen);
  EXPECT_TRUE(isSignedLink(o["paymentProofUrl"]));
  // Five batteries were ordered but the count rises by one: the line becomes a single pending
  // product.
  EXPECT_EQ(s.pendingProducts("Laptop%20Battery"), before + 1);
  // The body is valid and the rider is the right one, so only the delivered status can refuse this
  // repeat.
  EXPECT_EQ(s.deliver(id, rider, {{"paymentMethod", "cod"}, {"proofImageUrl", photo}}).status, 409);
  EXPECT_EQ(s.pendingProducts("Laptop%20Battery"), before + 1) << "stocked once";

  // The vendor sees the delivery record in its incoming list; the buyer sees the order delivered.
  Resp incoming = s.srv.get(kVendorApi + "/orders/incoming", s.volt);
  ASSERT_EQ(incoming.status, 200);
  // The newest order is expected at the top, ahead of the orders Volt already had.
  EXPECT_EQ(incoming.body["data"][0]["id"], id);
  EXPECT_EQ(withoutSignature(incoming.body["data"][0]["proofImageUrl"]), photo);
  EXPECT_EQ(s.srv.get(kVendorApi + "/orders/mine", s.buyer).body["data"][0]["status"], "delivered");
}

TEST(VendorOrders, RidersSeeAndCountOnlyTheirOwnAndAssigningNeedsARider) {
  Selling s;
  const std::string rider = s.srv.login(kRider);
  const std::string courier = s.srv.login(kCourier);
  struct Counts {
    std::string token;
    json want;
  };
  // The seed: Volt's confirmed order waits for its rider, who delivered another; ScreenCo's courier has a
  // shipped order and one out for delivery.
  const Counts counts[] = {
      {rider, {{"assigned", 1}, {"outForDelivery", 0}, {"delivered", 1}, {"total", 2}}},
      {courier, {{"assigned", 1}, {"outForDelivery", 1}, {"delivered", 0}, {"total", 2}}},
  };
  for (const auto& c : counts) {
    Resp d = s.srv.get(kVendorApi + "/rider/dashboard", c.token);
    // The whole object is compared, so a counter that is missing or extra fails just like a wrong
    // number.
    ASSERT_EQ(d.status, 200) << d.raw;
    EXPECT_EQ(d.body["data"], c.want);
  }
  Resp mine = s.srv.get(kVendorApi + "/rider/deliveries", rider);
  ASSERT_EQ(mine.status, 200);
  // The list comes with the waiting order first and the delivered one second, and the checks below
  // index it that way.
  ASSERT_EQ(mine.body["data"].size(), 2u);
  for (const auto& o : mine.body["data"]) {
    EXPECT_EQ(o["vendorBusiness"]["name"], "Volt Parts Wholesale");
    EXPECT_EQ(o["assignedUser"]["fullName"], "Ravi Rider");
  }
  const json delivered = mine.body["data"][1];
  EXPECT_EQ(delivered["status"], "delivered");
  EXPECT_EQ(delivered["paymentMethod"], "cod");
  EXPECT_EQ(delivered["paymentNote"], "421.47");  // 50 batteries less 10 % and 3 screwdriver sets
  EXPECT_NE(delivered["proofImageUrl"].get<std::string>().find("/api/v1/uploads/"), std::string::npos);

  // The courier cannot move Volt's waiting order; Volt's rider can.
  const std::string waiting = mine.body["data"][0]["id"];
  // The courier is a genuine rider, so the request gets past the permission check and fails on the
  // order itself, with the same answer as for an unknown id.
  EXPECT_EQ(s.pickUp(waiting, courier).status, 404);
  EXPECT_EQ(s.statusOf(waiting), "confirmed");
  // Without the rider permission the route itself is closed, hence 403 and not an empty list.
  EXPECT_EQ(s.srv.get(kVendorApi + "/rider/deliveries", s.srv.login("cashier@demo.tolvaro.test")).status, 403);

  // Assigning: the delivery permission, the order's status and a real rider.
  const std::string clerk = s.employee("clerk@volt.test", {"access_vendor_seller"});
  const std::string riderId = s.srv.userId(kRider);
  EXPECT_EQ(s.assign(waiting, riderId, clerk).status, 403);
  const std::string fresh = s.order(s.listingId("Precision Screwdriver Set"), 3);
  EXPECT_EQ(s.assign(fresh, riderId, s.volt).status, 409) << "still pending";
  // Confirmed first, so that the refusals that follow are about the person and not about the
  // order's status.
  ASSERT_EQ(s.setStatus(fresh, "confirmed", s.volt).status, 200);
  const std::string notRider = s.srv.userId("clerk@volt.test");
  // Four ways of not being a rider of Volt: an employee without rider access, a rider of another
  // vendor, the vendor's own account and an id that does not exist.
  for (const std::string& who : {notRider, s.srv.userId(kCourier), s.srv.userId(kVolt), std::string("nobody")}) {
    EXPECT_EQ(s.assign(fresh, who, s.volt).status, 422) << who;
  }
  // "null" is how scalar reports an SQL NULL, so none of the refused attempts left a rider behind.
  EXPECT_EQ(s.scalar("SELECT assigned_user_id FROM wholesale_orders WHERE id = ?", fresh), "null");
  EXPECT_EQ(s.assign(fresh, riderId, s.srv.login(kBuyer)).status, 403) << "the buyer sells nothing";
  Resp ok = s.assign(fresh, riderId, s.volt);
  ASSERT_EQ(ok.status, 200) << ok.raw;
  EXPECT_EQ(ok.body["data"]["assignedUser"]["fullName"], "Ravi Rider");
  const std::string second = s.employee("rider3@volt.test", {"rider_access"});
  EXPECT_EQ(s.assign(fresh, s.srv.userId("rider3@volt.test"), s.volt).status, 200) << "reassigned before pick-up";
  // The pick-up by the new rider proves that the reassignment took effect. From here on the order
  // is out for delivery and its rider is fixed.
  ASSERT_EQ(s.pickUp(fresh, second).status, 200);
  EXPECT_EQ(s.assign(fresh, riderId, s.volt).status, 409) << "picked up";

  // The riders' list of the orders page: staff readable with the delivery permission.
  const std::string dispatcher = s.employee("dispatch@volt.test", {"access_vendor_seller", "handle_deliveries"});
  EXPECT_EQ(s.srv.get("/api/v1/admin/staff?limit=200", dispatcher).status, 200);
}

TEST(VendorProfile, LiveAtOnceValidatedNeverSelfCategorisedAndFrozenWhenSuspended) {
  Selling s;
  const std::string volt = s.voltId();
  {
    // The block gives the database handle back before the requests below are sent.
    auto db = s.srv.app->services().db.acquire();
    // The seeded profile has to go, so that the first valid post counts as a creation and the
    // refused ones have nothing to fall back on.
    db->query("DELETE FROM vendor_profiles WHERE business_id = ?", volt).run();
  }
  EXPECT_TRUE(s.srv.get(kVendorApi + "/profile", s.volt).body["data"].is_null());
  EXPECT_EQ(s.srv.post(kVendorApi + "/listings", {{"productName", "X"}, {"basePrice", 1}}, s.volt).status, 409)
      << "no profile, no listings";
  const std::string scan = s.srv.upload(s.volt, "id.pdf", "%PDF-1.4", "application/pdf").value("key", "");
  // A valid scan, but uploaded by the buyer's business; used to show that a profile accepts only
  // the vendor's own files.
  const std::string foreign = s.srv.upload(s.buyer, "id.pdf", "%PDF-1.4", "application/pdf").value("key", "");
  // The base body that each bad case changes in one place. It also carries two traps for the
  // success case: a category that is not the vendor's own, and a registration number with spaces
  // around it that must be trimmed.
  const json good = {{"businessDescription", "Parts"},
                     {"vendorCategory", "Healthcare"},
                     {"phone", "+12025550401"},
                     {"website", "https://volt.example.com"},
                     {"registrationNumber", " VPW-1 "},
                     {"taxId", "84-1"},
                     {"ownerNationalId", scan},
                     {"meta", {{"ISO Certification Number", "ISO 9001:2015"}}}};
  json tooMuchMeta = json::object();
  // 21 entries, k0 to k20, each harmless alone, so only their number can be the reason for
  // refusing them.
  for (int i = 0; i < 21; ++i) tooMuchMeta[std::string("k").append(std::to_string(i))] = "v";
  struct Bad {
    const char* what;
    const char* key;
    json value;
  };
  // A JSON null stands in for a missing field in the tax id row.
  const Bad bad[] = {
      {"blank registration", "registrationNumber", "  "},
      {"missing tax id", "taxId", nullptr},
      {"another business's scan", "ownerNationalId", foreign},
      {"invalid phone", "phone", "12345"},
      {"website not http", "website", "ftp://volt.example.com"},
      {"too much meta", "meta", tooMuchMeta},
      {"meta not text", "meta", {{"Grade", 5}}},
  };
  for (const auto& b : bad) {
    // Starting from a fresh copy keeps one case's fault out of the next.
    json body = good;
    body[b.key] = b.value;
    Resp r = s.srv.post(kVendorApi + "/profile", body, s.volt);
    EXPECT_EQ(r.status, 422) << b.what << ": " << r.raw;
  }
  EXPECT_TRUE(s.srv.get(kVendorApi + "/profile", s.volt).body["data"].is_null()) << "nothing stored";

  Resp r = s.srv.post(kVendorApi + "/profile", good, s.volt);
  ASSERT_EQ(r.status, 201) << r.raw;
  const json p = r.body["data"];
  EXPECT_EQ(p["status"], "active");
  EXPECT_EQ(p["vendorCategory"], "Retail") << "the platform's category, not the posted one";
  EXPECT_EQ(p["registrationNumber"], "VPW-1");
  EXPECT_EQ(p["ownerNationalId"], scan);
  EXPECT_EQ(p["meta"]["ISO Certification Number"], "ISO 9001:2015");
  // The posted category must not reach the business record either, where the platform keeps its
  // own value.
  EXPECT_EQ(s.scalar("SELECT business_category FROM businesses WHERE id = ?", volt), "Retail");
  json update = good;
  update["businessDescription"] = "Parts and tools";
  // Posting again replaces the stored profile and answers 200, where the creation answered 201.
  Resp again = s.srv.post(kVendorApi + "/profile", update, s.volt);
  ASSERT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["data"]["businessDescription"], "Parts and tools");

  // The legal numbers stay with the vendor: a buyer's listings and orders never carry them.
  const std::string listings = s.srv.get(kVendorApi + "/marketplace", s.buyer).raw;
  const std::string orders = s.srv.get(kVendorApi + "/orders/mine", s.buyer).raw;
  // The raw text of both answers is searched, so a leak under whatever key or depth would be
  // found.
  for (const std::string& secret : {std::string("VPW-1"), scan, std::string("ISO 9001")}) {
    EXPECT_EQ(listings.find(secret), std::string::npos) << secret;
    EXPECT_EQ(orders.find(secret), std::string::npos) << secret;
  }

  // A suspended vendor changes neither its profile nor its listings.
  const std::string spares = s.srv.login("spares@demo.tolvaro.test");
  const std::string before = s.srv.get(kVendorApi + "/profile", spares).raw;
  // The scan "c" is not an upload, yet 409 is expected and not 422: the suspension is answered
  // ahead of the field checks.
  EXPECT_EQ(s.srv.post(kVendorApi + "/profile", {{"registrationNumber", "a"}, {"taxId", "b"}, {"ownerNationalId", "c"}}, spares).status, 409);
  EXPECT_EQ(s.srv.get(kVendorApi + "/profile", spares).raw, before);
  const std::string cheap = s.listingId("Cheap Phone Battery");
  EXPECT_EQ(s.srv.patch(kVendorApi + "/listings/" + cheap, {{"isActive", false}}, spares).status, 409);
  // Still active in the database, so the refused switch was not applied.
  EXPECT_EQ(s.scalar("SELECT is_active FROM vendor_listings WHERE id = ?", cheap), "1");
  EXPECT_EQ(s.srv.get(kVendorApi + "/profile", s.buyer).status, 403) << "a business that does not sell";
}

TEST(VendorListings, RulesRefuseBadListingsAndOnlyTheOwnerChangesThem) {
  Selling s;
  const std::string image = s.srv.upload(s.volt, "p.png", "\x89PNG", "image/png").value("key", "");
  const std::string foreign = s.srv.upload(s.buyer, "p.png", "\x89PNG", "image/png").value("key", "");
  // Valid as it stands, but with values the server has to settle: an empty unit becomes "piece",
  // the tiers arrive with 12 before 5 and come back sorted, and a null stock stays null instead of
  // turning into 0.
  const json good = {{"productName", "Solder Wire"},
                     {"basePrice", 80},
                     {"moq", 2},
                     {"unit", ""},
                     {"imageUrl", image},
                     {"priceTiers", json::array({{{"minQty", 12}, {"discountPct", 12.5}}, {{"minQty", 5}, {"discountPct", 5}}})},
                     {"deliveryCharge", nullptr},
                     {"deliveryPaymentMethods", "cod"},
                     {"stock", nullptr},
                     {"meta", {{"Gauge", "0.8 mm"}}}};
  json manyTiers = json::array();
  // The quantities run from 1 to 21 without a repeat, so the refusal can only be about the number
  // of tiers.
  for (int i = 1; i <= 21; ++i) manyTiers.push_back({{"minQty", i}, {"discountPct", 1}});
  struct Bad {
    const char* what;
    const char* key;
    json value;
    int status;
  };
  // Each row replaces one field of the good body. The price sent as text is the only 400, because
  // its type is wrong; the others have a readable value that breaks a rule.
  const Bad bad[] = {
      {"blank name", "productName", " ", 422},
      {"zero price", "basePrice", 0, 422},
      {"moq 0", "moq", 0, 422},
      {"moq not whole", "moq", 1.5, 422},
      {"21 tiers", "priceTiers", manyTiers, 422},
      {"same tier twice", "priceTiers", json::array({{{"minQty", 5}, {"discountPct", 1}}, {{"minQty", 5}, {"discountPct", 2}}}), 422},
      {"discount above 100", "priceTiers", json::array({{{"minQty", 5}, {"discountPct", 101}}}), 422},
      {"tier from 0", "priceTiers", json::array({{{"minQty", 0}, {"discountPct", 1}}}), 422},
      {"negative delivery", "deliveryCharge", -1, 422},
      {"unknown payment", "deliveryPaymentMethods", "card", 422},
      {"negative stock", "stock", -1, 422},
      {"another business's image", "imageUrl", foreign, 422},
      {"price as text", "basePrice", "80", 400},
  };
  const std::string count = "SELECT COUNT(*) FROM vendor_listings";
  const std::string before = s.scalar(count);
  for (const auto& b : bad) {
    json body = good;
    body[b.key] = b.value;
    Resp r = s.srv.post(kVendorApi + "/listings", body, s.volt);
    EXPECT_EQ(r.status, b.status) << b.what << ": " << r.raw;
  }
  // One count after the loop covers all the refusals, since a single stored row would shift it.
  EXPECT_EQ(s.scalar(count), before);

  Resp r = s.srv.post(kVendorApi + "/listings", good, s.volt);
  ASSERT_EQ(r.status, 201) << r.raw;
  const json l = r.body["data"];
  EXPECT_EQ(l["unit"], "piece");
  EXPECT_EQ(l["isActive"], true);
  EXPECT_EQ(l["priceTiers"][0]["minQty"], 5) << "tiers kept from the lowest";
  EXPECT_TRUE(l["stock"].is_null());
  // The listing was sent with an upload key, while the answer holds a link that contains that key.
  EXPECT_NE(l["imageUrl"].get<std::string>().find("/api/v1/uploads/" + image), std::string::npos);
  const std::string id = l["id"];

  // The switch changes the one field; another vendor's listing is not found.
  Resp off = s.srv.patch(kVendorApi + "/listings/" + id, {{"isActive", false}}, s.volt);
  ASSERT_EQ(off.status, 200) << off.raw;
  EXPECT_EQ(off.body["data"]["isActive"], false);
  EXPECT_EQ(off.body["data"]["basePrice"], 80);
  EXPECT_EQ(off.body["data"]["priceTiers"].size(), 2u);
  // A change goes through the same price rule as a new listing.
  EXPECT_EQ(s.srv.patch(kVendorApi + "/listings/" + id, {{"basePrice", -3}}, s.volt).status, 422);
  const std::string screenco = s.srv.login("screens@demo.tolvaro.test");
  // The other vendor gets 404, as if the listing did not exist.
  EXPECT_EQ(s.srv.patch(kVendorApi + "/listings/" + id, {{"isActive", true}}, screenco).status, 404);
  EXPECT_EQ(s.srv.del(kVendorApi + "/listings/" + id, screenco).status, 404);
  // The owner's switch-off is still in place, so the other vendor's attempt to turn the listing on
  // again wrote nothing.
  EXPECT_EQ(s.scalar("SELECT is_active FROM vendor_listings WHERE id = ?", id), "0");
  const json mine = s.srv.get(kVendorApi + "/listings", s.volt).body["data"];
  // The vendor's own list keeps inactive listings, with the new one at the end.
  EXPECT_EQ(mine.back()["id"], id);
  EXPECT_EQ(mine.size(), 5u) << "the seeded four, the inactive one included, and the new one";
}

TEST(VendorDashboard, SellerCountsAndTheBuyersFiguresForABuyerOnly) {
  Selling s;
  Resp r = s.srv.get(kVendorApi + "/dashboard", s.volt);
  ASSERT_EQ(r.status, 200) << r.raw;
  const json d = r.body["data"];
  // Volt's seeded orders: delivered, confirmed, pending.
  EXPECT_EQ(d["total"], 3);
  EXPECT_EQ(d["pending"], 1);
  EXPECT_EQ(d["confirmed"], 1);
  EXPECT_EQ(d["delivered"], 1);
  EXPECT_EQ(d["outForDelivery"], 0);
  // The same sum as the payment note of Volt's delivered order in the riders' test, so the pending
  // and confirmed orders add nothing to the revenue.
  EXPECT_EQ(d["revenue"], 421.47);
  ASSERT_TRUE(d["buyerStats"].is_object()) << "the owner also buys";
  // A business allowed to buy gets the figures even before its first order, as a zero and an empty
  // list.
  EXPECT_EQ(d["buyerStats"]["total"], 0);
  EXPECT_EQ(d["buyerStats"]["recentOrders"], json::array());

  // Selling is the only permission this clerk has, so the dashboard opens but holds no buying
  // side.
  const std::string clerk = s.employee("clerk@volt.test", {"access_vendor_seller"});
  Resp c = s.srv.get(kVendorApi + "/dashboard", clerk);
  ASSERT_EQ(c.status, 200) << c.raw;
  // Null and not zeros, which keeps "may not buy" apart from "has not bought yet".
  EXPECT_TRUE(c.body["data"]["buyerStats"].is_null());
}

}  // namespace tolvaro::test
