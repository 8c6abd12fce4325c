// Sheet connections over the local spreadsheet folders: the consent link, connections, sync and its timer.
#include <fstream>

#include "features/imports/sheet_provider.hpp"
#include "features/imports/sheets.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Sent as the Origin in askConsent and expected at the front of the redirects that the consent
// answers give.
const std::string kApp = "http://127.0.0.1:5173";

// Takes the first "key=" in the address and returns the text up to the next '&', or to the end,
// without decoding it. In "consent?state=ab&x=1" the key is at 8 and the '&' at 16, so the value
// starts at 14 and is 16 - 8 - 5 - 1 = 2 long: "ab". A longer key with the same ending would match
// too if it came first.
std::string queryValue(const std::string& url, const std::string& key) {
  size_t at = url.find(key + "=");
  if (at == std::string::npos) return {};
  size_t end = url.find('&', at);
  return url.substr(at + key.size() + 1, end == std::string::npos ? std::string::npos : end - at - key.size() - 1);
}

// Asks for a consent address from the app's origin; answers its state.
std::string askConsent(TestServer& srv, const std::string& token, const std::string& returnTo = "/admin/products") {
  // returnTo goes into the query as it is, so callers pass a path that needs no escaping.
  Resp r = srv.get("/api/v1/admin/google-sheets/auth-url?returnTo=" + returnTo, token, {{"Origin", kApp}});
  // EXPECT and not ASSERT, since a GoogleTest ASSERT can only stand in a function that returns
  // void.
  EXPECT_EQ(r.status, 200) << r.raw;
  std::string url = r.body["data"].value("url", "");
  EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(srv.port) + "/api/v1/google-sheets/consent?state=", 0), 0u)
      << url;
  return queryValue(url, "state");
}

// Posts the page's form, not JSON. The state is the one field that ties the answer to the business
// that asked, and the values are joined unescaped, so they must not hold '&' or '%'.
Resp answerConsent(TestServer& srv, const std::string& state, const std::string& decision,
                   const std::string& account = kOwner) {
  std::string form = "state=" + state + "&account=" + account + "&decision=" + decision;
  return srv.send("POST", "/api/v1/google-sheets/consent", form, {}, {}, "application/x-www-form-urlencoded");
}

// An ASSERT in here leaves only this helper, not the test that called it; after a failed link the
// test runs on and its later checks fail as well.
void link(TestServer& srv, const std::string& token) {
  Resp r = answerConsent(srv, askConsent(srv, token), "allow");
  ASSERT_EQ(r.status, 303) << r.raw;
  ASSERT_EQ(r.header("Location"), kApp + "/admin/products?googleConnected=1");
}

json status(TestServer& srv, const std::string& token) {
  return srv.get("/api/v1/admin/google-sheets/status", token).body["data"];
}

// The spreadsheet of the linked account with this name, and the id of its tab with this title.
std::string spreadsheetId(TestServer& srv, const std::string& token, const std::string& name) {
  Resp r = srv.get("/api/v1/admin/google-sheets/spreadsheets", token);
  EXPECT_EQ(r.status, 200) << r.raw;
  for (const auto& s : r.body["data"])
    if (s["name"] == name) return s["id"];
  // An unknown name gives an empty id. A caller that does not check for it sends that id on in its
  // next request.
  return {};
}

// Gives the letters A to O to the fifteen fields in the order of the array: name A, sku B, barcode
// C, category D, price E, minSellingPrice F, cost G, stock H and so on. The CSV lines written in
// these tests follow that order, so a field put in the middle shifts the columns of those after
// it.
json productsMapping() {
  json m = json::object();
  const char* fields[] = {"name", "sku", "barcode", "category", "price", "minSellingPrice", "cost", "stock",
                          "lowStockThreshold", "supplier", "manufacturer", "condition", "description",
                          "physicalLocation", "warrantyDays"};
  char letter = 'A';
  for (const char* f : fields) m[f] = std::string(1, letter++);
  return m;
}

// The folders under the server's directory are account, then spreadsheet, then one CSV file for
// each tab. This takes the spreadsheet's name, not the id that spreadsheetId returns.
std::filesystem::path tabFile(TestServer& srv, const std::string& spreadsheet, const std::string& tab) {
  return srv.dir / "sheets" / kOwner / spreadsheet / (tab + ".csv");
}

// Binary mode keeps the line end a bare "\n" on Windows too. The file must already end with a line
// break, or the new row runs on from the last one.
void appendLine(const std::filesystem::path& file, const std::string& line) {
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line << "\n";
}

// One product is enough in the page, because the count comes from "total". A reply without it
// gives -1, which cannot be taken for an empty shop.
int64_t productTotal(TestServer& srv, const std::string& token) {
  return srv.get("/api/v1/admin/products?limit=1", token).body.value("total", int64_t{-1});
}

// Returns the first hit of the search, or a null json when there is none; the tests use that null
// to show a row was not taken. The search text must arrive percent-encoded, as in "Lumera%20A3".
json product(TestServer& srv, const std::string& token, const std::string& search) {
  Resp r = srv.get("/api/v1/admin/products?limit=5&search=" + search, token);
  return r.body["data"].empty() ? json() : r.body["data"][0];
}

}  // namespace

// The checks share one server, one session and one clock, so their order matters: each refusal is
// followed by a status that is still unlinked, and the link is made only near the end. An answer
// spends its state, so each further try asks for a new one.
TEST(Sheets, ConsentLinksOnlyThroughAFreshStateOfTheAskingBusiness) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  EXPECT_EQ(status(srv, token)["connected"], false);

  // The page: escaped account names, not framable, offers Allow and Deny.
  std::string state = askConsent(srv, token);
  Resp page = srv.get("/api/v1/google-sheets/consent?state=" + state);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.header("X-Frame-Options"), "DENY");
  EXPECT_NE(page.header("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_NE(page.raw.find("value=\"" + kOwner + "\""), std::string::npos);
  EXPECT_NE(page.raw.find(">Allow<"), std::string::npos);
  EXPECT_NE(page.raw.find(">Deny<"), std::string::npos);

  // Deny: back with access_denied, nothing linked; the state is spent.
  Resp denied = answerConsent(srv, state, "deny");
  ASSERT_EQ(denied.status, 303);
  EXPECT_EQ(denied.header("Location"), kApp + "/admin/products?googleError=access_denied");
  EXPECT_EQ(status(srv, token)["connected"], false);
  // The state was spent by Deny, yet the answer still goes back to the app with an error, so the
  // server has to remember the return path of a used state. Opening the page with it gives a plain
  // 400.
  Resp replayed = answerConsent(srv, state, "allow");
  EXPECT_EQ(replayed.header("Location"), kApp + "/admin/products?googleError=invalid_state");
  EXPECT_EQ(status(srv, token)["connected"], false);
  EXPECT_EQ(srv.get("/api/v1/google-sheets/consent?state=" + state).status, 400);

  // A forged state, an expired one, an account that is not on offer: nothing linked.
  EXPECT_EQ(answerConsent(srv, "forged-state", "allow").status, 400);
  std::string late = askConsent(srv, token);
  // Eleven minutes on the test clock, 660000 ms, take the state past its lifetime. The login has
  // to outlast them, since the same token is used below.
  srv.clock.advance(11 * 60 * 1000);
  EXPECT_EQ(answerConsent(srv, late, "allow").header("Location"), kApp + "/admin/products?googleError=expired_state");
  EXPECT_EQ(answerConsent(srv, askConsent(srv, token), "allow", "someone@else.test").header("Location"),
            kApp + "/admin/products?googleError=unknown_account");
  EXPECT_EQ(status(srv, token)["connected"], false);

  // Return paths must be paths of the app.
  for (const char* bad : {"https://evil.test/x", "//evil.test/x", "/admin/%0d%0aSet-Cookie", "admin/products", ""}) {
    // The list holds another host, an address that starts with "//" and so keeps the scheme but
    // changes the host, an encoded CR LF that would begin a new header line in the redirect, a
    // path without its leading slash, and nothing at all.
    Resp r = srv.get(std::string("/api/v1/admin/google-sheets/auth-url?returnTo=") + bad, token);
    EXPECT_EQ(r.status, 422) << bad;
  }

  // Allow links the business (one link, its e-mail); another business sees none; disconnect unlinks.
  std::string customersState = askConsent(srv, token, "/admin/customers");
  // This state was asked for with a path other than askConsent's default, so the Location shows
  // that the path travels with the state.
  Resp ok = answerConsent(srv, customersState, "allow");
  EXPECT_EQ(ok.header("Location"), kApp + "/admin/customers?googleConnected=1");
  json linked = status(srv, token);
  EXPECT_EQ(linked["connected"], true);
  EXPECT_EQ(linked["email"], kOwner);
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  EXPECT_EQ(status(srv, other)["connected"], false);
  EXPECT_EQ(srv.get("/api/v1/admin/google-sheets/spreadsheets", other).status, 409);
  EXPECT_EQ(srv.del("/api/v1/admin/google-sheets/disconnect", token).status, 200);
  EXPECT_EQ(status(srv, token)["connected"], false);

  // Who may ask: the cashier may not.
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  // The path is a valid one, so the 403 comes from who is asking and not from the check of return
  // paths.
  EXPECT_EQ(srv.get("/api/v1/admin/google-sheets/auth-url?returnTo=/admin/customers", cashier).status, 403);
}

TEST(Sheets, ConnectionsRefuseUnknownSheetsAndBadMappings) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  // A body with a spreadsheet id that does not exist. It gets 409 while nothing is linked, so the
  // link is checked before the spreadsheet; once linked, an unknown id gives 422.
  json body = {{"module", "products"}, {"spreadsheetId", "nope"}, {"spreadsheetName", "x"}, {"sheetName", ""},
               {"columnMapping", productsMapping()}};
  // No link yet.
  EXPECT_EQ(srv.post("/api/v1/admin/google-sheets/connections", body, token).status, 409);
  link(srv, token);
  const std::string sheet = spreadsheetId(srv, token, "Product Catalogue");
  // Stops the test here, because with an empty id the cases below would get their 422 for the
  // wrong reason.
  ASSERT_FALSE(sheet.empty());
  Resp tabs = srv.get("/api/v1/admin/google-sheets/spreadsheets/" + sheet + "/tabs", token);
  ASSERT_EQ(tabs.body["data"].size(), 2u) << tabs.raw;
  EXPECT_EQ(tabs.body["data"][0]["title"], "Catalogue");
  EXPECT_EQ(tabs.body["data"][1]["title"], "Discontinued");
  EXPECT_EQ(srv.get("/api/v1/admin/google-sheets/spreadsheets/unknown/tabs", token).status, 422);
  Resp preview = srv.get("/api/v1/admin/google-sheets/spreadsheets/" + sheet + "/preview?tab=Discontinued", token);
  ASSERT_EQ(preview.status, 200);
  EXPECT_EQ(preview.body["data"][0][0], "Name");
  EXPECT_EQ(preview.body["data"].size(), 2u);
  // "%2F" decodes to a slash, so the tab asked for is "../../x", a path that leads out of the
  // spreadsheet's folder. It must be refused like an unknown tab and not be opened.
  EXPECT_EQ(srv.get("/api/v1/admin/google-sheets/spreadsheets/" + sheet + "/preview?tab=..%2F..%2Fx", token).status, 422);

  // Each case names the top-level keys it replaces in the body; the keys it leaves out keep the
  // values set above.
  struct Case {
    const char* what;
    json change;
  };
  // Each of these mappings is the full one with a single entry spoiled, so a 422 can only come
  // from that entry.
  json noName = productsMapping();
  noName.erase("name");
  json twoLetters = productsMapping();
  twoLetters["sku"] = "AA";
  json small = productsMapping();
  small["sku"] = "b";
  json unknownField = productsMapping();
  unknownField["colour"] = "Q";
  const std::vector<Case> cases = {
      {"unknown spreadsheet", {{"spreadsheetId", "0000000000000000"}}},
      {"unknown tab", {{"spreadsheetId", sheet}, {"sheetName", "Nope"}}},
      {"no Name", {{"spreadsheetId", sheet}, {"columnMapping", noName}}},
      {"two letters", {{"spreadsheetId", sheet}, {"columnMapping", twoLetters}}},
      {"lower case", {{"spreadsheetId", sheet}, {"columnMapping", small}}},
      {"unknown field", {{"spreadsheetId", sheet}, {"columnMapping", unknownField}}},
      {"unknown module", {{"spreadsheetId", sheet}, {"module", "orders"}}},
  };
  const int64_t before = productTotal(srv, token);
  for (const auto& c : cases) {
    json b = body;
    // Replaces whole values and does not merge them. That is why the cases after the first bring
    // the real sheet id with them: they would otherwise keep "nope" and be refused for the
    // spreadsheet.
    for (auto it = c.change.begin(); it != c.change.end(); ++it) b[it.key()] = it.value();
    EXPECT_EQ(srv.post("/api/v1/admin/google-sheets/connections", b, token).status, 422) << c.what;
  }
  // A refused request must leave neither a saved connection nor products behind.
  EXPECT_TRUE(srv.get("/api/v1/admin/google-sheets/module-connections/products", token).body["data"].is_null());
  EXPECT_EQ(productTotal(srv, token), before);
}

// Follows one connection through its life, with each part building on the rows, batches and clock
// left by the one before. The product total goes from before to before + 3 with the save and to
// before + 5 with the first sync that finds something.
TEST(Sheets, SyncTakesOnlyNewRowsAndTheTimerRunsEveryFifteenMinutes) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  link(srv, token);
  const std::string sheet = spreadsheetId(srv, token, "Product Catalogue");
  const int64_t before = productTotal(srv, token);

  Resp saved = srv.post("/api/v1/admin/google-sheets/connections",
                        {{"module", "products"}, {"spreadsheetId", sheet}, {"spreadsheetName", "Product Catalogue"},
                         {"sheetName", ""}, {"columnMapping", productsMapping()}},
                        token);
  // Saving the connection runs its first import in the same request, so the reply already carries
  // the count.
  ASSERT_EQ(saved.status, 201) << saved.raw;
  const std::string id = saved.body["data"]["id"];
  EXPECT_EQ(saved.body["data"]["imported"], 3);  // the first tab's three rows
  // The test clock moves only through advance(), so the times can be compared exactly. Saving
  // counts as a sync here, and the next one falls due from this time.
  EXPECT_EQ(saved.body["data"]["lastSyncAt"], isoTime(srv.clock.nowMs()));
  EXPECT_EQ(productTotal(srv, token), before + 3);

  // Status from column P, a SKU made for the row without one, fractions of stock kept.
  EXPECT_EQ(product(srv, token, "SHT-0002")["status"], "pending");
  EXPECT_DOUBLE_EQ(product(srv, token, "SHT-0002")["stock"].get<double>(), 12.5);
  // Found by its name, because the SKU was made by the server and the test knows only its "GS-"
  // beginning.
  json blank = product(srv, token, "Lumera%20A3%20Lite%20Back");
  ASSERT_TRUE(blank.is_object());
  EXPECT_EQ(blank.value("sku", "").rfind("GS-", 0), 0u) << blank.dump();
  EXPECT_EQ(blank["status"], "active");

  json conn = srv.get("/api/v1/admin/google-sheets/module-connections/products", token).body["data"];
  EXPECT_EQ(conn["id"], id);
  EXPECT_EQ(conn["spreadsheetName"], "Product Catalogue");

  // Nothing new: nothing imported, no batch.
  Resp none = srv.post("/api/v1/admin/google-sheets/connections/" + id + "/sync", json::object(), token);
  ASSERT_EQ(none.status, 200) << none.raw;
  EXPECT_EQ(none.body["data"]["count"], 0);
  // The one batch is from the save; a sync that takes no row adds none.
  EXPECT_EQ(srv.get("/api/v1/admin/import-batches?module=products", token).body["data"].size(), 1u);

  // Two appended rows (one quoted with a comma inside, one without SKU), and one whose barcode is held.
  const auto file = tabFile(srv, "Product Catalogue", "Catalogue");
  // By the mapping's letters the quoted name is A, SHT-0100 is B, the barcode C is empty,
  // Accessories is D, 5.5 is the price in E, F and G are empty and 7 is the stock in H. If the
  // comma inside the quotes split the cell, each later value would land one column too far.
  appendLine(file, "\"Cable, braided red\",SHT-0100,,Accessories,5.5,,,7");
  appendLine(file, "Screen Wipes,,,Accessories,2,,,30");
  // Borrows the barcode of a product already in the shop, so the next line has a new SKU but a
  // barcode that is taken. That row is left out, hence the count of 2 for three appended lines.
  std::string held = srv.get("/api/v1/admin/products?limit=1&search=Pearl", token).body["data"][0]["barcode"];
  appendLine(file, "Held Barcode Row,SHT-0101," + held + ",,1,,,1");
  Resp two = srv.post("/api/v1/admin/google-sheets/connections/" + id + "/sync", json::object(), token);
  EXPECT_EQ(two.body["data"]["count"], 2) << two.raw;
  EXPECT_EQ(productTotal(srv, token), before + 5);
  json braided = product(srv, token, "SHT-0100");
  EXPECT_EQ(braided["name"], "Cable, braided red");
  EXPECT_DOUBLE_EQ(braided["price"].get<double>(), 5.5);
  EXPECT_DOUBLE_EQ(braided["stock"].get<double>(), 7);

  // The row without a SKU is remembered by its values: syncing again takes it no second time.
  EXPECT_EQ(srv.post("/api/v1/admin/google-sheets/connections/" + id + "/sync", json::object(), token)
                .body["data"]["count"],
            0);

  // The timer: a connection synced just now waits; 15 minutes later the new row comes in.
  appendLine(file, "Timer Row,SHT-0200,,,3,,,2");
  // The timer's work is called directly, so the test does not wait for real time. The manual sync
  // above ran at this same clock time, so the connection is not due although a new row is waiting.
  EXPECT_EQ(imports::syncDueSheetConnections(srv.app->services(), srv.app->registry().engine), 0);
  EXPECT_TRUE(product(srv, token, "SHT-0200").is_null());
  // Moves the clock by exactly the interval, so a connection is due once the full time has passed
  // and not only after it.
  srv.clock.advance(imports::kSheetSyncEveryMs);
  EXPECT_EQ(imports::syncDueSheetConnections(srv.app->services(), srv.app->registry().engine), 1);
  EXPECT_EQ(product(srv, token, "SHT-0200")["name"], "Timer Row");
  conn = srv.get("/api/v1/admin/google-sheets/module-connections/products", token).body["data"];
  EXPECT_EQ(conn["lastSyncAt"], isoTime(srv.clock.nowMs()));

  // Undoing a sync's batch removes its products; the timer does not bring them back.
  Resp history = srv.get("/api/v1/admin/import-batches?module=products", token);
  // The three batches are the save, the sync of two rows and the timer's run; the syncs that took
  // nothing left none. The newest comes first, so entry 0 with its single row is the timer's.
  ASSERT_EQ(history.body["data"].size(), 3u) << history.raw;
  EXPECT_EQ(history.body["data"][0]["rowCount"], 1);
  EXPECT_EQ(srv.del("/api/v1/admin/import-batches/" + history.body["data"][0]["id"].get<std::string>(), token).status, 200);
  EXPECT_TRUE(product(srv, token, "SHT-0200").is_null());
  // Makes the connection due again; without this step the timer would skip it and the missing
  // product would prove nothing. The row is still in the file and its product is gone, so what has
  // been taken must be remembered apart from the products.
  srv.clock.advance(imports::kSheetSyncEveryMs);
  imports::syncDueSheetConnections(srv.app->services(), srv.app->registry().engine);
  EXPECT_TRUE(product(srv, token, "SHT-0200").is_null());

  // Without the account link a sync fails and imports nothing.
  appendLine(file, "After Unlink,SHT-0300,,,3,,,2");
  // Unlinking keeps the saved connection: the sync answers 409 and not 404, and the connection can
  // still be deleted further down.
  ASSERT_EQ(srv.del("/api/v1/admin/google-sheets/disconnect", token).status, 200);
  EXPECT_EQ(srv.post("/api/v1/admin/google-sheets/connections/" + id + "/sync", json::object(), token).status, 409);
  EXPECT_TRUE(product(srv, token, "SHT-0300").is_null());

  // The connection belongs to its business.
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  // The other business gets 404, as if the id did not exist. It has no account link either, so the
  // owner of the connection is checked before the link, which would give 409.
  EXPECT_EQ(srv.post("/api/v1/admin/google-sheets/connections/" + id + "/sync", json::object(), other).status, 404);
  EXPECT_EQ(srv.del("/api/v1/admin/google-sheets/connections/" + id, other).status, 404);
  EXPECT_EQ(srv.del("/api/v1/admin/google-sheets/connections/" + id, token).status, 200);
  EXPECT_TRUE(srv.get("/api/v1/admin/google-sheets/module-connections/products", token).body["data"].is_null());
}

// The file starts with a heading and two customers, rows 1 to 3, so the four lines appended later
// become rows 4 to 7.
TEST(Sheets, CustomersSyncByTheirOwnRules) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  link(srv, token);
  const std::string sheet = spreadsheetId(srv, token, "Customer List");
  json mapping = {{"name", "A"}, {"phone", "B"}, {"email", "C"}, {"address", "D"},
                  {"notes", "E"}, {"joinedDate", "F"}, {"customerId", "G"}};
  Resp saved = srv.post("/api/v1/admin/google-sheets/connections",
                        {{"module", "customers"}, {"spreadsheetId", sheet}, {"spreadsheetName", "Customer List"},
                         {"sheetName", "Customers"}, {"columnMapping", mapping}},
                        token);
  ASSERT_EQ(saved.status, 201) << saved.raw;
  EXPECT_EQ(saved.body["data"]["imported"], 2);
  Resp found = srv.get("/api/v1/admin/customers?search=Sheetwell", token);
  ASSERT_EQ(found.body["data"].size(), 1u);
  EXPECT_EQ(found.body["data"][0]["joinedDate"], "2025-03-02");
  EXPECT_EQ(found.body["data"][0]["customerId"], "GS-C-001");

  // A known e-mail is no new customer; a nameless row is left; a new one comes in.
  const auto file = srv.dir / "sheets" / kOwner / "Customer List" / "Customers.csv";
  // The address is in capitals, so the comparison with known customers has to ignore case.
  appendLine(file, "Hana Again,,HANA.SHEETWELL@example.test,,,,");
  appendLine(file, ",+14155550199,nameless@example.test,,,,");
  // The seven columns put "not a date" under joinedDate. It neither keeps the row out nor appears
  // among the errors, unlike a phone that lost its digits.
  appendLine(file, "Ines New,+14155550193,,,,not a date,");
  appendLine(file, "Lost Digits,4.41556E+11,,,,,");
  Resp r = srv.post("/api/v1/admin/google-sheets/connections/" + saved.body["data"]["id"].get<std::string>() + "/sync",
                    json::object(), token);
  // Of the four new lines only Ines is taken. The known e-mail and the nameless row are passed
  // over in silence; the phone in exponent form is the one that is reported.
  EXPECT_EQ(r.body["data"]["count"], 1) << r.raw;
  EXPECT_EQ(r.body["data"]["errors"],
            json({"Row 7: Phone \"4.41556E+11\" lost its digits to exponent form; format the column as text and type it again"}));
  EXPECT_EQ(srv.get("/api/v1/admin/customers?search=Lost%20Digits", token).body["data"].size(), 0u);
  // "Hana Again" would match this search as well, so a single hit shows that the row was not
  // taken.
  EXPECT_EQ(srv.get("/api/v1/admin/customers?search=Hana", token).body["data"].size(), 1u);
  EXPECT_EQ(srv.get("/api/v1/admin/customers?search=Ines", token).body["data"].size(), 1u);

  // The customers page reads its connection with its own code; the cashier holds it, not the products one.
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  EXPECT_EQ(srv.get("/api/v1/admin/google-sheets/module-connections/customers", cashier).status, 200);
  EXPECT_EQ(srv.get("/api/v1/admin/google-sheets/module-connections/products", cashier).status, 403);
  // Being allowed to read the connection does not extend to starting a sync.
  EXPECT_EQ(srv.post("/api/v1/admin/google-sheets/connections/" + saved.body["data"]["id"].get<std::string>() + "/sync",
                     json::object(), cashier)
                .status,
            403);
}

// A tab saved by a spreadsheet of decimal commas (semicolons between the cells), with grouped prices, a
// barcode in exponent form, a barcode no label can draw and a price that is no number.
TEST(Sheets, ProductsSyncReadsTheSheetsDecimalsAndNamesWhatItCannotRead) {
  // One cell that cannot be read refuses its own row and no other: the save still answers 201,
  // takes the two good rows and names the remaining three.
  TestServer srv;
  const std::string token = srv.login(kOwner);
  link(srv, token);
  const auto dir = srv.dir / "sheets" / kOwner / "Preisliste";
  // A folder made after the account was linked is listed as a spreadsheet without any further
  // step.
  std::filesystem::create_directories(dir);
  {
    // The braces close the stream, so the text is on disk before the server reads it.
    std::ofstream out(dir / "Artikel.csv", std::ios::binary);
    out << "\xEF\xBB\xBFName;SKU;Barcode;Category;Price;MinSellingPrice;Cost;Stock\r\n"
        << "Kaffee;DE-1;4006381333931;;3,50;2,25;1,20;1234,5\r\n"
        << "Tee;DE-2;;;1.234,50;;0,99;2\r\n"
        << "Kakao;DE-3;4.00638E+12;;2;;;1\r\n"
        << "Caf\xC3\xA9;DE-4;CAF\xC3\x89-01;;2;;;1\r\n"
        << "Milch;DE-5;;;abc;;;1\r\n";
  }
  const std::string sheet = spreadsheetId(srv, token, "Preisliste");
  Resp saved = srv.post("/api/v1/admin/google-sheets/connections",
                        {{"module", "products"}, {"spreadsheetId", sheet}, {"spreadsheetName", "Preisliste"},
                         {"sheetName", "Artikel"}, {"columnMapping", productsMapping()}},
                        token);
  ASSERT_EQ(saved.status, 201) << saved.raw;
  EXPECT_EQ(saved.body["data"]["imported"], 2) << saved.raw;
  // Rows are counted from the heading as 1, so Kakao, the third product, is row 4. The errors come
  // in the order of the sheet, one for each refused row.
  EXPECT_EQ(saved.body["data"]["errors"],
            json({"Row 4: Barcode \"4.00638E+12\" lost its digits to exponent form; format the column as text and type it again",
                  "Row 5: Barcode \"CAF\xC3\x89-01\" holds \"\xC3\x89\", which a barcode cannot carry; use letters without "
                  "accents, digits and the signs of a keyboard",
                  "Row 6: Price \"abc\" is not a number"}));
  json kaffee = product(srv, token, "DE-1");
  EXPECT_DOUBLE_EQ(kaffee["price"].get<double>(), 3.5);
  EXPECT_DOUBLE_EQ(kaffee["minSellingPrice"].get<double>(), 2.25);
  EXPECT_DOUBLE_EQ(kaffee["cost"].get<double>(), 1.2);
  EXPECT_DOUBLE_EQ(kaffee["stock"].get<double>(), 1234.5);
  EXPECT_EQ(kaffee["barcode"], "4006381333931");
  EXPECT_DOUBLE_EQ(product(srv, token, "DE-2")["price"].get<double>(), 1234.5);
  for (const char* refused : {"DE-3", "DE-4", "DE-5"}) EXPECT_TRUE(product(srv, token, refused).is_null()) << refused;

  // The mended row comes in at the next sync; the others are still named.
  {
    // Opened to append, so the first Milch line with "abc" stays and the good one follows as row
    // 7. That is why three errors are still expected below.
    std::ofstream out(dir / "Artikel.csv", std::ios::binary | std::ios::app);
    out << "Milch;DE-5;;;1,10;;;1\r\n";
  }
  Resp again = srv.post("/api/v1/admin/google-sheets/connections/" + saved.body["data"]["id"].get<std::string>() + "/sync",
                        json::object(), token);
  ASSERT_EQ(again.status, 200) << again.raw;
  // DE-1 and DE-2 are known by now and not taken again. A refused row does not mark its SKU as
  // taken, so DE-5 can still come in from the later line.
  EXPECT_EQ(again.body["data"]["count"], 1);
  EXPECT_EQ(again.body["data"]["errors"].size(), 3u);
  EXPECT_DOUBLE_EQ(product(srv, token, "DE-5")["price"].get<double>(), 1.1);
}

TEST(Sheets, CsvCellsKeepQuotedCommasQuotesAndLineBreaks) {
  struct Case {
    std::string text;
    imports::SheetRows rows;
  };
  // Beyond quoted separators, the cases fix these rules: the last line needs no line break, a
  // doubled quote stands for one, blank lines make no row, a comma at the end leaves an empty last
  // cell, and a byte order mark is not part of the first name.
  const std::vector<Case> cases = {
      {"a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"\"red, large\",5\r\n", {{"red, large", "5"}}},
      {"\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
      {"\"two\nlines\",y\n\n\nz,\n", {{"two\nlines", "y"}, {"z", ""}}},
      {"\xEF\xBB\xBFName\n", {{"Name"}}},
      {"Name;Price\r\n\"Tea; green\";1,5\r\n", {{"Name", "Price"}, {"Tea; green", "1,5"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(imports::parseCsv(c.text), c.rows) << c.text;
  std::vector<std::string> cells = {"plain", "a, b", "q\"uote", "line\nbreak"};
  // Writing and reading must agree: csvLine has to quote the comma, the quote and the line break
  // for one row of four cells to come back. It is given its closing line break here.
  EXPECT_EQ(imports::parseCsv(imports::csvLine(cells) + "\n"), imports::SheetRows{cells});
}

}  // namespace tolvaro::test
