// Online store connections over local store files in the test server's own stores folder: allowed
// platforms and targets, credential checks and sealing, consent, and syncs that import each order once.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_server.hpp"

using namespace tolvaro;
using namespace tolvaro::test;

namespace {

const std::string kStudio = "studio@demo.tolvaro.test";
const std::string kArcade = "play@demo.tolvaro.test";
const std::string kApp = "http://127.0.0.1:5173";
const std::string kWebShop = "demo-webshop.example.com";

// A file that cannot be opened gives an empty string, not an error. A search in that text then
// finds nothing, so a check that some text is absent needs the right file name, while readStore
// fails loudly because empty text is not valid JSON.
std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Maps a connection to its file: platform folder, then the host with ".json" added, so kWebShop
// under woocommerce is woocommerce/demo-webshop.example.com.json. The tests change a store behind
// the server's back by rewriting or removing this file.
std::filesystem::path storeFile(TestServer& srv, const std::string& platform, const std::string& host) {
  return std::filesystem::path(srv.app->services().settings.storesDir) / platform / (host + ".json");
}

json readStore(TestServer& srv, const std::string& platform, const std::string& host) {
  return json::parse(fileText(storeFile(srv, platform, host)));
}

// Replaces the whole file, so callers pass a complete store, usually one from readStore with a
// change made to it. The folder is created first because ofstream does not create one, and the
// temporary stream is closed at the end of its statement, so the next request reads the finished
// text.
void writeStore(TestServer& srv, const std::string& platform, const std::string& host, const json& store) {
  std::filesystem::create_directories(storeFile(srv, platform, host).parent_path());
  std::ofstream(storeFile(srv, platform, host)) << store.dump();
}

// The credentials the seeded web shop accepts, with its address.
json webShopBody(TestServer& srv) {
  json set = readStore(srv, "woocommerce", kWebShop)["credentials"][0];
  // The path after the host is there on purpose: the connect test expects the saved address to
  // come back without it.
  set["storeUrl"] = "https://" + kWebShop + "/shop";
  return set;
}

// The query is bound to kOwner, so the user in me supplies the server and not the branch. A user
// with no branch of their own falls back to the business id, which then stands as the branch id. A
// missing SKU gives -1, which no real stock should equal.
double productStock(SignedIn& me, const std::string& sku) {
  auto db = me.srv.app->services().db.acquire();
  auto s = db->query("SELECT stock FROM products p JOIN users u ON u.business_id = p.business_id AND p.branch_id = "
                     "COALESCE(u.branch_id, u.business_id) WHERE u.email = ? AND p.sku = ?",
                     kOwner, sku);
  return s.step() ? s.dbl(0) : -1;
}

// Picks out imported sales by their payment method label. One request for up to 100 orders is
// made, so the counts hold as long as the owner's list keeps the imported sales within that page.
json webOrders(SignedIn& me) {
  json out = json::array();
  for (const auto& o : me.data("/admin/orders?limit=100"))
    if (o.value("paymentMethod", "") == "WooCommerce") out.push_back(o);
  return out;
}

// Takes the text between "key=" and the next "&", or up to the end when the key is last. The value
// stays percent-encoded, which suits state because it is sent back unchanged. A missing key gives
// an empty string.
std::string queryValue(const std::string& url, const std::string& key) {
  size_t at = url.find(key + "=");
  if (at == std::string::npos) return {};
  size_t end = url.find('&', at);
  return url.substr(at + key.size() + 1, end == std::string::npos ? std::string::npos : end - at - key.size() - 1);
}

// First half of the consent flow: asks for the consent address as a signed-in user and returns the
// state in it, for answerConsent to send back. The shop goes into the query as it is, so callers
// encode it themselves. The checks are EXPECT because ASSERT needs a function that returns void.
std::string askConsent(TestServer& srv, const std::string& token, const std::string& platform, const std::string& shop = "") {
  Resp r = srv.get("/api/v1/admin/ecommerce/" + platform + "/auth-url?shop=" + shop, token, {{"Origin", kApp}});
  EXPECT_EQ(r.status, 200) << r.raw;
  const std::string url = r.body.value("url", "");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check. It includes the port because each test server has its own.
  EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(srv.port) + "/api/v1/ecommerce/" + platform + "/consent?state=", 0), 0u)
      << url;
  return queryValue(url, "state");
}

// Second half of the consent flow, posted as a browser form. No token is sent, so the state alone
// ties the answer to the user who asked. The values are joined without encoding and must not
// contain "&" or spaces.
Resp answerConsent(TestServer& srv, const std::string& platform, const std::string& state, const std::string& decision,
                   const std::string& store) {
  return srv.send("POST", "/api/v1/ecommerce/" + platform + "/consent",
                  "state=" + state + "&store=" + store + "&decision=" + decision, {}, {},
                  "application/x-www-form-urlencoded");
}

}  // namespace

TEST(Ecommerce, AllowedPlatformsAndTargetsFollowTheBusinessCodes) {
  TestServer srv;
  SignedIn owner{srv, srv.login(kOwner)};
  // Allowed means the business holds the code, not that the platform is ready for use: amazon is
  // in this list, yet its consent address is refused at the end of this test as not configured.
  EXPECT_EQ(owner.data("/admin/ecommerce/allowed-platforms"), json::array({"shopify", "woocommerce", "amazon"}));
  EXPECT_EQ(owner.data("/admin/ecommerce/sync-targets"), json::array({"pos_orders"}));
  EXPECT_EQ(owner.data("/admin/ecommerce"), json::array());

  SignedIn studio{srv, srv.login(kStudio)};
  EXPECT_EQ(studio.data("/admin/ecommerce/allowed-platforms"), json::array({"squarespace"}));
  EXPECT_EQ(studio.data("/admin/ecommerce/sync-targets"), json::array({"project_income"}));
  json studioStores = studio.data("/admin/ecommerce");
  // The studio starts with one connection already made and tied to a project.
  // ProjectIncomeSyncAddsOneEntryPerOrder depends on that same connection.
  ASSERT_EQ(studioStores.size(), 1u);
  EXPECT_EQ(studioStores[0]["syncTarget"], "project_income");
  EXPECT_TRUE(studioStores[0]["projectId"].is_string());

  // No code, no platform: the arcade owner passes the page's guard but may connect nothing.
  SignedIn arcade{srv, srv.login(kArcade)};
  EXPECT_EQ(arcade.data("/admin/ecommerce/allowed-platforms"), json::array());
  // The credentials are ones the store accepts, so the 403 can come only from the missing code and
  // not from a failed check.
  EXPECT_EQ(arcade.post("/admin/ecommerce/woocommerce/connect", webShopBody(srv)).status, 403);
  EXPECT_EQ(arcade.get("/admin/ecommerce/shopify/auth-url?shop=").status, 403);
  // A cashier holds no e-commerce code.
  SignedIn cashier{srv, srv.login(kCashier)};
  EXPECT_EQ(cashier.get("/admin/ecommerce").status, 403);

  // An unknown platform is answered as bad input, 422, rather than as a missing permission, 403.
  EXPECT_EQ(owner.post("/admin/ecommerce/nosuchstore/connect", json::object()).status, 422);
  Resp amazon = owner.get("/admin/ecommerce/amazon/auth-url?shop=");
  EXPECT_EQ(amazon.status, 422);
  EXPECT_EQ(amazon.body["message"], "Amazon is not configured");
}

TEST(Ecommerce, CredentialsAreCheckedSealedAndNeverShown) {
  // The server must not be quiet here, so that what it prints while handling requests ends up in
  // the captured text that is searched for credentials below.
  TestServer srv([](Settings& s) { s.quiet = false; });
  testing::internal::CaptureStdout();
  SignedIn owner{srv, srv.login(kOwner)};
  const json good = webShopBody(srv);
  const std::string secret = good["apiSecret"];

  // Each change is merged over a good body, so one field at a time is wrong. Values of the wrong
  // type give 400, while text that breaks a rule or is refused by the store gives 422.
  struct Case {
    json change;
    int status;
    std::string message;
  } cases[] = {
      {{{"apiSecret", "cs_wrong"}}, 422, "Credentials were rejected by the store"},
      {{{"storeUrl", "https://other-shop.example.com"}}, 422, "Credentials were rejected by the store"},
      {{{"storeUrl", "ftp://" + kWebShop}}, 422, "storeUrl must be an http or https address with a host"},
      {{{"storeUrl", "https://user@" + kWebShop}}, 422, "storeUrl must be an http or https address with a host"},
      {{{"storeUrl", "https://../etc"}}, 422, "storeUrl must be an http or https address with a host"},
      {{{"apiKey", "  "}}, 422, "apiKey is required"},
      {{{"apiSecret", 12}}, 400, "apiSecret must be text"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case; merging into one shared body would carry the previous wrong
    // field into the next case.
    json body = good;
    body.update(c.change);
    Resp r = owner.post("/admin/ecommerce/woocommerce/connect", body);
    EXPECT_EQ(r.status, c.status) << c.change.dump();
    EXPECT_EQ(r.body["message"], c.message) << c.change.dump();
    EXPECT_EQ(r.raw.find(secret), std::string::npos);
  }
  // The JSON stops inside the secret's own string. Parser errors tend to quote the text read last,
  // so this is the reply where the secret could most easily slip out.
  Resp malformed = srv.send("POST", "/api/v1/admin/ecommerce/woocommerce/connect", "{\"apiSecret\": \"" + secret, owner.token);
  EXPECT_EQ(malformed.status, 400);
  EXPECT_EQ(malformed.raw.find(secret), std::string::npos);
  EXPECT_EQ(owner.data("/admin/ecommerce"), json::array());  // nothing stored

  Resp ok = owner.post("/admin/ecommerce/woocommerce/connect", good);
  ASSERT_EQ(ok.status, 200) << ok.raw;
  EXPECT_EQ(ok.body["data"]["platform"], "woocommerce");
  EXPECT_EQ(ok.body["data"]["storeUrl"], "https://" + kWebShop);
  EXPECT_TRUE(ok.body["data"]["syncTarget"].is_null());
  // Choosing a target and syncing come before the capture ends, so the log searched below covers
  // the use of the stored credentials as well as their saving.
  ASSERT_EQ(owner.patch("/admin/ecommerce/woocommerce/sync-target", {{"syncTarget", "pos_orders"}}).status, 200);
  ASSERT_EQ(owner.patch("/admin/ecommerce/woocommerce/sync", json::object()).status, 200);
  const std::string log = testing::internal::GetCapturedStdout();

  // The -wal file is read along with the database because SQLite in that mode keeps recent writes
  // there until a checkpoint, so a value could be missing from the main file and still be on disk.
  for (const std::string& text : {ok.raw, owner.get("/admin/ecommerce").raw, log, fileText(srv.dir / "test.sqlite"),
                                  fileText(srv.dir / "test.sqlite-wal")}) {
    EXPECT_EQ(text.find(secret), std::string::npos);
    EXPECT_EQ(text.find(good["apiKey"].get<std::string>()), std::string::npos);
  }

  ASSERT_EQ(owner.del("/admin/ecommerce/woocommerce/disconnect").status, 200);
  auto db = srv.app->services().db.acquire();
  // Counts rows across all businesses, so it also relies on no other business having a woocommerce
  // connection. The row itself must be gone, not just hidden from the list, and a second
  // disconnect then finds nothing and gives 404.
  auto s = db->query("SELECT COUNT(*) FROM ecommerce_connections WHERE platform = 'woocommerce'");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 0);
  EXPECT_EQ(owner.del("/admin/ecommerce/woocommerce/disconnect").status, 404);
}

TEST(Ecommerce, PosOrdersSyncImportsEachOrderOnceAndSetsTheStoreStock) {
  TestServer srv;
  SignedIn owner{srv, srv.login(kOwner)};
  ASSERT_EQ(owner.post("/admin/ecommerce/woocommerce/connect", webShopBody(srv)).status, 200);
  // Connecting does not choose a target, and syncing without one is a conflict, 409, rather than a
  // default.
  Resp early = owner.patch("/admin/ecommerce/woocommerce/sync", json::object());
  EXPECT_EQ(early.status, 409);
  EXPECT_EQ(owner.patch("/admin/ecommerce/woocommerce/sync-target", {{"syncTarget", "everywhere"}}).status, 422);
  // The target exists but is not open to this business, so the answer is 403 although project "x"
  // does not exist either. The permission is settled before the project is looked up; the studio,
  // which may use the target, gets 404 for an unknown project.
  EXPECT_EQ(owner.patch("/admin/ecommerce/woocommerce/sync-target", {{"syncTarget", "project_income"}, {"projectId", "x"}}).status,
            403);
  ASSERT_EQ(owner.patch("/admin/ecommerce/woocommerce/sync-target", {{"syncTarget", "pos_orders"}}).status, 200);

  const double charger = productStock(owner, "ACC-CHG-0001");
  const double cable = productStock(owner, "ACC-GEN-0001");
  // Both runs expect the same figures, measured from the stock before the first. If the second run
  // imported the orders again, the charger would be down 4 instead of 2 and there would be four
  // sales.
  for (int run = 0; run < 2; ++run) {
    Resp r = owner.patch("/admin/ecommerce/woocommerce/sync", json::object());
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(r.body["data"]["lastSyncAt"].is_string());
    // One order that cannot be matched does not fail the sync: the other two are imported and the
    // reply is still 200. The message returns on the second run because the order is still
    // waiting.
    EXPECT_EQ(r.body["data"]["lastSyncError"], "Order #1003: unknown SKU WEB-GIFT-CARD");
    EXPECT_EQ(webOrders(owner).size(), 2u) << "run " << run;
    EXPECT_EQ(productStock(owner, "ACC-CHG-0001"), charger - 2);
    EXPECT_EQ(productStock(owner, "ACC-GEN-0001"), cable - 1);
  }
  // The store's stock of the SKUs we hold is ours now; the one we do not hold is left alone.
  const json remote = readStore(srv, "woocommerce", kWebShop);
  for (const auto& p : remote["products"]) {
    if (p["sku"] == "WEB-GIFT-CARD") EXPECT_EQ(p["stock"], 40);
    else EXPECT_EQ(p["stock"].get<double>(), productStock(owner, p["sku"])) << p["sku"];
  }
  json sale = webOrders(owner)[0];
  EXPECT_EQ(sale["status"], "Completed");

  // A new order comes in: one more sale, even after a disconnect and a reconnect.
  json store = readStore(srv, "woocommerce", kWebShop);
  store["orders"].push_back({{"id", "1004"}, {"number", "#1004"}, {"createdAt", "2027-01-15T10:00:00Z"}, {"currency", "USD"},
                             {"customer", "New Buyer"}, {"lines", {{{"sku", "ACC-CHG-0001"}, {"quantity", 1}, {"price", 9.99}}}},
                             {"total", 9.99}});
  writeStore(srv, "woocommerce", kWebShop, store);
  ASSERT_EQ(owner.del("/admin/ecommerce/woocommerce/disconnect").status, 200);
  ASSERT_EQ(owner.post("/admin/ecommerce/woocommerce/connect", webShopBody(srv)).status, 200);
  ASSERT_EQ(owner.patch("/admin/ecommerce/woocommerce/sync-target", {{"syncTarget", "pos_orders"}}).status, 200);
  ASSERT_EQ(owner.patch("/admin/ecommerce/woocommerce/sync", json::object()).status, 200);
  // Two earlier sales plus #1004 make 3. If the record of imported orders went away with the
  // connection, reconnecting would import the first two again and give 5.
  EXPECT_EQ(webOrders(owner).size(), 3u);
  EXPECT_EQ(productStock(owner, "ACC-CHG-0001"), charger - 3);

  // Orders in another currency are named and left waiting.
  store["orders"].push_back({{"id", "1005"}, {"number", "#1005"}, {"currency", "EUR"}, {"customer", "Euro Buyer"},
                             {"lines", {{{"sku", "ACC-CHG-0001"}, {"quantity", 1}, {"price", 9.99}}}}, {"total", 9.99}});
  // This writes back the copy made before #1004 was synced, including its older stock figures. No
  // later check in this test reads the store's stock.
  writeStore(srv, "woocommerce", kWebShop, store);
  Resp euro = owner.patch("/admin/ecommerce/woocommerce/sync", json::object());
  // Searched for rather than compared whole, since #1003 is still in the store with its unknown
  // SKU and may be named in the same text.
  EXPECT_NE(euro.body["data"]["lastSyncError"].get<std::string>().find("Order #1005: currency EUR is not USD"), std::string::npos);
  EXPECT_EQ(webOrders(owner).size(), 3u);

  // A store that is gone fails the sync and says so.
  std::filesystem::remove(storeFile(srv, "woocommerce", kWebShop));
  Resp gone = owner.patch("/admin/ecommerce/woocommerce/sync", json::object());
  EXPECT_EQ(gone.status, 422);
  // The failure is kept on the connection as well as returned, so the list shows the same message
  // the caller of the sync got.
  EXPECT_EQ(owner.data("/admin/ecommerce")[0]["lastSyncError"], gone.body["message"]);
}

TEST(Ecommerce, ProjectIncomeSyncAddsOneEntryPerOrder) {
  TestServer srv;
  SignedIn studio{srv, srv.login(kStudio)};
  const std::string projectId = studio.data("/admin/ecommerce")[0]["projectId"];
  // Reads the incomes from the project's own profit and loss answer, so an entry booked to another
  // project would not be counted. The payment method label separates store entries from incomes
  // entered otherwise.
  auto storeIncomes = [&] {
    json out = json::array();
    const json pl = studio.data("/admin/projects/" + projectId + "/pl");
    for (const auto& e : pl["incomes"])
      if (e.value("paymentMethod", "") == "Squarespace") out.push_back(e);
    return out;
  };
  for (int run = 0; run < 2; ++run) {
    Resp r = studio.patch("/admin/ecommerce/squarespace/sync", json::object());
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(r.body["data"]["lastSyncError"].is_null());
    json incomes = storeIncomes();
    ASSERT_EQ(incomes.size(), 2u);
    double total = 0;
    for (const auto& e : incomes) total += e["amount"].get<double>();
    // The two orders add up to 540 after each run; entries added twice would already fail the size
    // check above.
    EXPECT_DOUBLE_EQ(total, 540);
    EXPECT_EQ(incomes[0]["status"], "Paid");
  }

  // Targets: a project is needed, it must be the business's and open; POS orders are not this business's.
  EXPECT_EQ(studio.patch("/admin/ecommerce/squarespace/sync-target", {{"syncTarget", "project_income"}}).status, 422);
  EXPECT_EQ(studio.patch("/admin/ecommerce/squarespace/sync-target", {{"syncTarget", "project_income"}, {"projectId", "nope"}})
                .status,
            404);
  EXPECT_EQ(studio.patch("/admin/ecommerce/squarespace/sync-target", {{"syncTarget", "pos_orders"}}).status, 403);
  // Closing the project changes two later answers: it can no longer be chosen as a target, and the
  // existing connection that points to it can no longer sync. Both are 409, so this step has to
  // follow the successful syncs.
  ASSERT_EQ(studio.patch("/admin/projects/" + projectId, {{"status", "Completed"}}).status, 200);
  EXPECT_EQ(studio.patch("/admin/ecommerce/squarespace/sync-target", {{"syncTarget", "project_income"}, {"projectId", projectId}})
                .status,
            409);
  EXPECT_EQ(studio.patch("/admin/ecommerce/squarespace/sync", json::object()).status, 409);
  // The refused changes and the refused sync leave the connection on its old project.
  EXPECT_EQ(studio.data("/admin/ecommerce")[0]["projectId"], projectId);
}

TEST(Ecommerce, ConsentAllowDenyAndReusedState) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  SignedIn owner{srv, token};
  EXPECT_EQ(owner.get("/admin/ecommerce/shopify/auth-url?shop=https%3A%2F%2F..%2Fetc").status, 422);
  EXPECT_EQ(owner.get("/admin/ecommerce/woocommerce/auth-url?shop=").status, 422);

  const std::string state = askConsent(srv, token, "shopify", "demo-boutique.myshopify.com");
  // Opening the page does not use up the state, nor does the wrong-platform request after it: the
  // allow answer further down still succeeds with the same state.
  Resp page = srv.get("/api/v1/ecommerce/shopify/consent?state=" + state + "&shop=demo-boutique.myshopify.com");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.raw.find("value=\"demo-boutique.myshopify.com\""), std::string::npos);
  EXPECT_EQ(srv.get("/api/v1/ecommerce/wix/consent?state=" + state).status, 400);  // bound to its platform

  Resp allow = answerConsent(srv, "shopify", state, "allow", "demo-boutique.myshopify.com");
  ASSERT_EQ(allow.status, 303) << allow.raw;
  EXPECT_EQ(allow.header("Location"), kApp + "/admin/ecommerce-integrations?connected=shopify");
  // The same answer sent again gets an error redirect, because the first one used up the state.
  // The connection made by the first answer is unaffected, as the list shows next.
  EXPECT_EQ(answerConsent(srv, "shopify", state, "allow", "demo-boutique.myshopify.com").header("Location"),
            kApp + "/admin/ecommerce-integrations?error=invalid_state");
  json conn = owner.data("/admin/ecommerce");
  ASSERT_EQ(conn.size(), 1u);
  EXPECT_EQ(conn[0]["storeUrl"], "https://demo-boutique.myshopify.com");

  // The grant opens the store: its order becomes a sale.
  ASSERT_EQ(owner.patch("/admin/ecommerce/shopify/sync-target", {{"syncTarget", "pos_orders"}}).status, 200);
  Resp synced = owner.patch("/admin/ecommerce/shopify/sync", json::object());
  ASSERT_EQ(synced.status, 200) << synced.raw;
  EXPECT_TRUE(synced.body["data"]["lastSyncError"].is_null());
  int shopifySales = 0;
  for (const auto& o : owner.data("/admin/orders?limit=100")) shopifySales += o.value("paymentMethod", "") == "Shopify";
  EXPECT_EQ(shopifySales, 1);

  // Refusals also come back as redirects to the app, with the reason in the error parameter. The
  // last case waits 11 minutes, 660,000 ms, by which time an unused state has expired.
  struct Case {
    std::string decision, store, error;
    int64_t waitMs;
  } cases[] = {
      {"deny", "demo-boutique.myshopify.com", "access_denied", 0},
      {"allow", "elsewhere.example.com", "unknown_store", 0},
      {"allow", "demo-boutique.myshopify.com", "invalid_state", 11 * 60 * 1000},
  };
  for (const auto& c : cases) {
    // Each case needs its own state, since an answered one cannot be used again. No shop is given
    // here, so the store comes from the answer alone.
    const std::string s = askConsent(srv, token, "shopify");
    // Moves the test clock instead of sleeping. The move is not undone, so a case added after the
    // last one would run eleven minutes later.
    srv.clock.advance(c.waitMs);
    EXPECT_EQ(answerConsent(srv, "shopify", s, c.decision, c.store).header("Location"),
              kApp + "/admin/ecommerce-integrations?error=" + c.error);
  }
}

TEST(Ecommerce, GoogleShoppingPublishesTheActiveCatalogueOnceConfigured) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  SignedIn owner{srv, token};
  // The platform's app entry and a merchant account; the retail demo may use it.
  writeStore(srv, "googleshopping", "merchant-42.example.com", {{"name", "Merchant 42"}, {"currency", "USD"}, {"products", json::array()}});
  // The file goes beside the merchant's file, in the folder that writeStore has just created, so
  // the two lines cannot be swapped.
  std::ofstream(storeFile(srv, "googleshopping", "merchant-42.example.com").parent_path() / "_app.json") << "{}";
  {
    auto db = srv.app->services().db.acquire();
    // The path '$[#]' appends to the end of the JSON array and keeps the codes already there. The
    // owner signed in earlier and the same token is used afterwards, so the new code has to take
    // effect without a new login.
    db->query("UPDATE businesses SET permission_codes = json_insert(permission_codes, '$[#]', 'ecommerce_googleshopping') "
              "WHERE id = (SELECT business_id FROM users WHERE email = ?)",
              kOwner)
        .run();
  }
  const std::string state = askConsent(srv, token, "googleshopping");
  ASSERT_EQ(answerConsent(srv, "googleshopping", state, "allow", "merchant-42.example.com").status, 303);
  // This platform receives the catalogue and brings in no orders, so an order target is refused
  // and the sync runs with none chosen, where WooCommerce would answer 409.
  EXPECT_EQ(owner.patch("/admin/ecommerce/googleshopping/sync-target", {{"syncTarget", "pos_orders"}}).status, 422);
  Resp r = owner.patch("/admin/ecommerce/googleshopping/sync", json::object());
  ASSERT_EQ(r.status, 200) << r.raw;
  json published = readStore(srv, "googleshopping", "merchant-42.example.com")["products"];
  int64_t active = 0;
  {
    auto db = srv.app->services().db.acquire();
    // Uses the same branch rule as productStock. Products without an SKU are left out of the
    // expected number because they are not published.
    auto s = db->query("SELECT COUNT(*) FROM products p JOIN users u ON u.business_id = p.business_id AND p.branch_id = "
                       "COALESCE(u.branch_id, u.business_id) WHERE u.email = ? AND p.status = 'active' AND p.sku <> ''",
                       kOwner);
    ASSERT_TRUE(s.step());
    active = s.i64(0);
  }
  // Keeps the next check from passing on two empty lists, and makes sure the catalogue is larger
  // than 100 products, so that a sync that stopped there would be noticed.
  EXPECT_GT(active, 100);
  EXPECT_EQ(static_cast<int64_t>(published.size()), active);
}
