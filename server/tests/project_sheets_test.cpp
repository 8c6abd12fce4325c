// A project's sheet connections: several tabs at once, each synchronised once per row, the kinds of each
// category, the timer, closed and deleted projects, and the refusals.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/imports/sheets.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kStudio = "studio@demo.tolvaro.test";
const std::string kConnections = "/admin/google-sheets/connections";

struct Studio {
  TestServer srv;
  SignedIn owner{srv, srv.login(kStudio)};
  std::string book;

  // The owner's sheet account linked as the consent page would link it.
  Studio() {
    auto db = srv.app->services().db.acquire();
    db->query("INSERT INTO sheet_links(business_id, email, linked_by, linked_at) "
              "SELECT business_id, email, id, '2026-01-01T00:00:00Z' FROM users WHERE email = ?",
              kStudio)
        .run();
    book = spreadsheet("Northwind Orders");
  }
  std::string spreadsheet(const std::string& name) {
    for (const auto& s : owner.data("/admin/google-sheets/spreadsheets"))
      if (s["name"] == name) return s["id"];
    ADD_FAILURE() << "no spreadsheet " << name;
    return {};
  }
  std::filesystem::path tab(const std::string& spreadsheet, const std::string& name) {
    return srv.dir / "sheets" / kStudio / spreadsheet / (name + ".csv");
  }
  void append(const std::filesystem::path& file, const std::string& line) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << "\n";
  }
  std::string project(const std::string& name, const std::string& category) {
    return owner.create("/admin/projects", {{"name", name}, {"category", category}});
  }
  json pl(const std::string& id) { return owner.data("/admin/projects/" + id + "/pl"); }
  Resp connect(const std::string& project, const json& tabs, const json& mapping, const std::string& sheet = "") {
    return owner.post(kConnections, {{"projectId", project},
                                     {"spreadsheetId", sheet.empty() ? book : sheet},
                                     {"sheetNames", tabs},
                                     {"columnMapping", mapping}});
  }
  Resp sync(const std::string& connection) { return owner.post(kConnections + "/" + connection + "/sync", json::object()); }
  int timer() { return imports::syncDueSheetConnections(srv.app->services(), srv.app->registry().engine); }
};

// The Northwind Orders headers: Date, Order #, Order Number, Customer, Tracking Number, Payout, QTY,
// Unit Cost, Tax, Status.
const json kSalesMapping = {{"incomeDate", "A"}, {"customerOrderNumber", "B"}, {"orderNumber", "C"},
                            {"customerName", "D"}, {"trackingNumber", "E"}, {"amount", "F"}, {"quantity", "G"},
                            {"itemCost", "H"}, {"taxAmount", "I"}, {"status", "J"}};

json byOrder(const json& incomes, const std::string& customerOrder) {
  for (const auto& i : incomes)
    if (i.value("customerOrderNumber", "") == customerOrder) return i;
  return json();
}

}  // namespace

TEST(ProjectSheets, SalesTabsSyncEachRowOnceAndKeepTheirHistory) {
  Studio f;
  const std::string shop = f.project("Sheet Shop", "ecommerce");
  const size_t batchesBefore = f.owner.data("/admin/import-batches?module=sales").size();

  Resp saved = f.connect(shop, {"June", "July"}, kSalesMapping);
  ASSERT_EQ(saved.status, 201) << saved.raw;
  ASSERT_EQ(saved.body["data"].size(), 2u);
  std::map<std::string, std::string> ids;
  for (const auto& c : saved.body["data"]) {
    ids[c["sheetName"]] = c["id"];
    EXPECT_EQ(c["projectId"], shop);
    EXPECT_EQ(c["imported"], c["sheetName"] == "June" ? 3 : 2) << c.dump();
    EXPECT_EQ(c["lastSyncAt"], isoTime(f.srv.clock.nowMs()));
  }

  // June's two title rows and its header row are passed over; statuses, dates and costs read.
  const json incomes = f.pl(shop)["incomes"];
  ASSERT_EQ(incomes.size(), 5u);
  const std::string thisYear = isoTime(f.srv.clock.nowMs()).substr(0, 4);
  const json received = byOrder(incomes, "CO-5101");
  EXPECT_EQ(received["status"], "Received");
  EXPECT_EQ(received["receivedAmount"], 180);
  EXPECT_EQ(received["orderNumber"], "MP-88101");
  EXPECT_EQ(received["title"], "Sale – Hanna Berg");
  EXPECT_EQ(received["quantity"], 2);
  EXPECT_EQ(received["itemCost"], 45);
  EXPECT_FALSE(received.contains("itemCostType"));  // per unit
  EXPECT_TRUE(received["amountInUSD"].is_number());
  EXPECT_FALSE(received.value("currency", "").empty());
  const json partial = byOrder(incomes, "CO-5102");
  EXPECT_EQ(partial["status"], "Partially Received");
  EXPECT_EQ(partial["receivedAmount"], 0);
  EXPECT_EQ(partial["incomeDate"].get<std::string>().substr(5), "06-12");
  const json pending = byOrder(incomes, "CO-5103");
  EXPECT_EQ(pending["status"], "Pending");
  EXPECT_EQ(pending["incomeDate"], thisYear + "-06-24");
  EXPECT_EQ(f.owner.data("/admin/import-batches?module=sales").size(), batchesBefore + 2);

  // Nothing new: nothing imported; an appended row: one.
  for (const auto& [tab, id] : ids) EXPECT_EQ(f.sync(id).body["data"]["count"], 0) << tab;
  f.append(f.tab("Northwind Orders", "July"), thisYear + "-07-20,CO-5203,MP-88203,Ana Silva,,75,1,30,0,Received");
  EXPECT_EQ(f.sync(ids["July"]).body["data"]["count"], 1);
  EXPECT_EQ(f.sync(ids["July"]).body["data"]["count"], 0);

  // Saving the same tabs again keeps the connections and their history.
  Resp again = f.connect(shop, {"June", "July"}, kSalesMapping);
  ASSERT_EQ(again.status, 201) << again.raw;
  for (const auto& c : again.body["data"]) {
    EXPECT_EQ(c["id"], ids[c["sheetName"]]);
    EXPECT_FALSE(c.contains("imported"));
  }
  EXPECT_EQ(f.pl(shop)["incomes"].size(), 6u);
  EXPECT_EQ(f.owner.data("/admin/google-sheets/connections/" + shop).size(), 2u);

  // Keeping only July: June's connection goes.
  Resp july = f.connect(shop, {"July"}, kSalesMapping);
  ASSERT_EQ(july.status, 201) << july.raw;
  ASSERT_EQ(july.body["data"].size(), 1u);
  EXPECT_EQ(july.body["data"][0]["id"], ids["July"]);
  EXPECT_EQ(f.sync(ids["June"]).status, 404);
  EXPECT_EQ(f.pl(shop)["incomes"].size(), 6u);

  // The timer takes project connections once they are due.
  f.append(f.tab("Northwind Orders", "July"), thisYear + "-07-21,CO-5204,MP-88204,Ana Silva,,60,1,20,0,Received");
  f.srv.clock.advance(imports::kSheetSyncEveryMs);
  f.timer();
  EXPECT_EQ(f.pl(shop)["incomes"].size(), 7u);

  // A closed project is not synchronised, neither now nor by the timer.
  ASSERT_EQ(f.owner.patch("/admin/projects/" + shop, {{"status", "Completed"}}).status, 200);
  f.append(f.tab("Northwind Orders", "July"), thisYear + "-07-22,CO-5205,MP-88205,Ana Silva,,50,1,20,0,Received");
  Resp closed = f.sync(ids["July"]);
  EXPECT_EQ(closed.status, 409);
  EXPECT_EQ(closed.body.value("message", ""), "Project is closed");
  f.srv.clock.advance(imports::kSheetSyncEveryMs);
  f.timer();
  EXPECT_EQ(f.pl(shop)["incomes"].size(), 7u);

  // A deleted project loses its connections.
  ASSERT_EQ(f.owner.del("/admin/projects/" + shop).status, 200);
  EXPECT_EQ(f.sync(ids["July"]).status, 404);
  auto db = f.srv.app->services().db.acquire();
  auto left = db->query("SELECT count(*) FROM sheet_connections WHERE project_id = ?", shop);
  ASSERT_TRUE(left.step());
  EXPECT_EQ(left.i64(0), 0);
}

// A row is the same row whatever columns are mapped: a tab remapped twice while it stays connected takes
// no row again, and a cell edited outside the mapped ones does not make a row new.
TEST(ProjectSheets, ARemappedTabCountsEachRowsIncomeOnce) {
  Studio f;
  const std::string shop = f.project("Remapped Shop", "ecommerce");
  auto income = [&] {
    double sum = 0;
    const json incomes = f.pl(shop)["incomes"];
    for (const auto& i : incomes) sum += i["amount"].get<double>();
    return std::make_pair(incomes.size(), sum);
  };
  const json firstMapping = {{"incomeDate", "A"}, {"customerOrderNumber", "B"}, {"amount", "F"}};
  Resp saved = f.connect(shop, {"July"}, firstMapping);
  ASSERT_EQ(saved.status, 201) << saved.raw;
  const std::string id = saved.body["data"][0]["id"];
  EXPECT_EQ(saved.body["data"][0]["imported"], 2);
  EXPECT_EQ(income(), std::make_pair(size_t(2), 460.0));

  // Tax, cost and status mapped as well; then the tracking and order numbers dropped and the customer moved.
  json fuller = kSalesMapping;
  json other = kSalesMapping;
  other.erase("trackingNumber");
  other.erase("orderNumber");
  other["customerName"] = "C";
  for (const json& mapping : {fuller, other}) {
    Resp again = f.connect(shop, {"July"}, mapping);
    ASSERT_EQ(again.status, 201) << again.raw;
    ASSERT_EQ(again.body["data"][0]["id"], id);
    EXPECT_EQ(f.sync(id).body["data"]["count"], 0) << mapping.dump();
    EXPECT_EQ(income(), std::make_pair(size_t(2), 460.0)) << mapping.dump();
  }

  // A tracking number (unmapped now) written into the sheet leaves the row known; a new row comes in once.
  const auto file = f.tab("Northwind Orders", "July");
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto at = text.find("TRK-6202");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 8, "TRK-9999");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  const std::string year = isoTime(f.srv.clock.nowMs()).substr(0, 4);
  f.append(file, year + "-07-23,CO-5206,MP-88206,Ana Silva,TRK-6206,40,1,20,0,Received");
  EXPECT_EQ(f.sync(id).body["data"]["count"], 1);
  EXPECT_EQ(f.sync(id).body["data"]["count"], 0);
  EXPECT_EQ(income(), std::make_pair(size_t(3), 500.0));
}

TEST(ProjectSheets, EachCategorySyncsItsOwnKind) {
  Studio f;
  std::filesystem::create_directories(f.srv.dir / "sheets" / kStudio / "Team Stats");
  std::ofstream(f.tab("Team Stats", "Week")) << "Date,Calls,Amount,Currency,Agent,Status,Keywords\n"
                                               "2026-06-01,40,120,EUR,Parker Manager,paid,pos software\n"
                                               "2026-06-02,12.5,80,XXX,,someday,\n"
                                               "not a date,3,10,,,,\n"
                                               "2026-06-03,5,,,,,\n";
  const std::string sheet = f.spreadsheet("Team Stats");

  const std::string calls = f.project("Call Desk", "call_center");
  Resp c = f.connect(calls, {"Week"},
                     {{"incomeDate", "A"}, {"calls", "B"}, {"amount", "C"}, {"currency", "D"}, {"employeeName", "E"}},
                     sheet);
  ASSERT_EQ(c.status, 201) << c.raw;
  EXPECT_EQ(c.body["data"][0]["imported"], 3);  // no amount is needed; the row without a date is not
  json entries = f.pl(calls)["callCenterEntries"];
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(f.pl(calls)["incomes"].empty());
  EXPECT_EQ(entries[0]["entryDate"], "2026-06-01");
  EXPECT_EQ(entries[0]["calls"], 40);
  EXPECT_EQ(entries[0]["currency"], "EUR");
  EXPECT_LT(entries[0]["amountInUSD"].get<double>(), 120.0 * 2);
  EXPECT_EQ(entries[0]["employee"], json({{"fullName", "Parker Manager"}}));
  EXPECT_FALSE(entries[1].contains("calls"));          // 12.5 calls is no count
  EXPECT_NE(entries[1]["currency"], "XXX");            // an unknown currency: the business's
  EXPECT_EQ(f.owner.data("/admin/import-batches?module=sales").size(), 1u);  // the seeded one only

  const std::string seo = f.project("Search Work", "seo");
  Resp u = f.connect(seo, {"Week"},
                     {{"incomeDate", "A"}, {"amount", "C"}, {"status", "F"}, {"extra", {{"keywords", "G"}}}}, sheet);
  ASSERT_EQ(u.status, 201) << u.raw;
  EXPECT_EQ(u.body["data"][0]["imported"], 2);  // the universal kind needs its amount
  entries = f.pl(seo)["categoryEntries"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["status"], "Paid");
  EXPECT_EQ(entries[0]["extraFields"], json({{"keywords", "pos software"}}));
  EXPECT_EQ(entries[0]["title"], "Entry – 2026-06-01");
  EXPECT_EQ(entries[1]["status"], "Recorded");
  EXPECT_EQ(u.body["data"][0]["columnMapping"]["extra"], json({{"keywords", "G"}}));

  // A category without an entry table takes the sales fields and syncs sales.
  const std::string build = f.project("Site Build", "web_development");
  Resp w = f.connect(build, {"July"}, kSalesMapping);
  ASSERT_EQ(w.status, 201) << w.raw;
  EXPECT_EQ(w.body["data"][0]["imported"], 2);
  EXPECT_EQ(f.pl(build)["incomes"].size(), 2u);
}

TEST(ProjectSheets, BadInputCodesAndOtherBusinessesRefuseAndChangeNothing) {
  Studio f;
  const std::string shop = f.project("Sheet Shop", "ecommerce");
  json many = json::array();
  for (int i = 0; i < 51; ++i) many.push_back("June");
  json noAmount = kSalesMapping;
  noAmount.erase("amount");
  json wide = kSalesMapping;
  wide["amount"] = "AA";
  json unknown = kSalesMapping;
  unknown["keywords"] = "K";
  json extra = kSalesMapping;
  extra["extra"] = {{"keywords", "K"}};
  struct Case {
    json tabs, mapping;
    std::string sheet;
  };
  const Case cases[] = {
      {json::array(), kSalesMapping, ""},  {"June", kSalesMapping, ""},       {many, kSalesMapping, ""},
      {{"August"}, kSalesMapping, ""},     {{"June"}, kSalesMapping, "nope"}, {{"June"}, noAmount, ""},
      {{"June"}, wide, ""},                {{"June"}, unknown, ""},           {{"June"}, extra, ""},
  };
  for (const auto& c : cases) {
    Resp r = f.connect(shop, c.tabs, c.mapping, c.sheet);
    EXPECT_EQ(r.status, 422) << c.tabs.dump().substr(0, 40) << " " << c.mapping.dump() << " " << r.raw;
  }
  EXPECT_TRUE(f.owner.data("/admin/google-sheets/connections/" + shop).empty());
  EXPECT_TRUE(f.pl(shop)["incomes"].empty());

  // A project manager reads the connections and the account status but does not connect.
  Resp staff = f.srv.post("/api/v1/admin/staff",
                          {{"fullName", "Viewer"}, {"email", "viewer@x.test"}, {"password", kPassword},
                           {"role", "staff"}, {"permissionCodes", {"manage_projects", "manage_project_sales"}}},
                          f.owner.token);
  ASSERT_EQ(staff.status, 201) << staff.raw;
  SignedIn viewer{f.srv, f.srv.login("viewer@x.test")};
  EXPECT_EQ(viewer.get("/admin/google-sheets/status").status, 200);
  EXPECT_EQ(viewer.get("/admin/google-sheets/connections/" + shop).status, 200);
  EXPECT_EQ(viewer.post(kConnections, {{"projectId", shop}, {"spreadsheetId", f.book}, {"sheetNames", {"June"}},
                                       {"columnMapping", kSalesMapping}})
                .status,
            403);

  // Another business: its project and connections are not found.
  Resp made = f.connect(shop, {"June"}, kSalesMapping);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string id = made.body["data"][0]["id"];
  SignedIn stranger{f.srv, f.srv.login("owner@demo.tolvaro.test")};
  EXPECT_EQ(stranger.get("/admin/google-sheets/connections/" + shop).status, 404);
  EXPECT_EQ(stranger.post(kConnections + "/" + id + "/sync", json::object()).status, 404);
  EXPECT_EQ(stranger.del(kConnections + "/" + id).status, 404);
  EXPECT_EQ(f.owner.data("/admin/google-sheets/connections/" + shop).size(), 1u);
}

}  // namespace tolvaro::test

namespace tolvaro::test {

// A tab saved with semicolons and decimal commas: grouped payouts read whole, an unreadable one is named
// and its row waits until it is mended; the header row is passed over without a word.
TEST(ProjectSheets, SalesTabsReadTheSheetsDecimalsAndNameWhatTheyCannotRead) {
  Studio f;
  const std::string shop = f.project("Comma Shop", "ecommerce");
  const auto dir = f.srv.dir / "sheets" / kStudio / "Bestellungen";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "Juni.csv", std::ios::binary);
    out << "Datum;Bestellung;Nummer;Kunde;Sendung;Auszahlung;Menge;Kosten;Steuer;Status\n"
        << "2026-06-01;CO-1;MP-1;Hanna;T-1;1.234,50;2;12,5;0;paid\n"
        << "2026-06-02;CO-2;MP-2;Omar;T-2;abc;1;;;paid\n";
  }
  Resp saved = f.connect(shop, {"Juni"}, kSalesMapping, f.spreadsheet("Bestellungen"));
  ASSERT_EQ(saved.status, 201) << saved.raw;
  ASSERT_EQ(saved.body["data"].size(), 1u);
  const json conn = saved.body["data"][0];
  EXPECT_EQ(conn["imported"], 1) << conn.dump();
  EXPECT_EQ(conn["errors"], json({"Row 3: amount \"abc\" is not a number"}));
  const json sale = byOrder(f.pl(shop)["incomes"], "CO-1");
  EXPECT_DOUBLE_EQ(sale["amount"].get<double>(), 1234.5);
  EXPECT_DOUBLE_EQ(sale["itemCost"].get<double>(), 12.5);
  EXPECT_TRUE(byOrder(f.pl(shop)["incomes"], "CO-2").is_null());

  f.append(dir / "Juni.csv", "2026-06-02;CO-2;MP-2;Omar;T-2;99,90;1;;;paid");
  Resp again = f.sync(conn["id"]);
  ASSERT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["data"]["count"], 1);
  EXPECT_DOUBLE_EQ(byOrder(f.pl(shop)["incomes"], "CO-2")["amount"].get<double>(), 99.9);
}

}  // namespace tolvaro::test
