// Bulk work on a project's sales: the sheet date reading (the table the web app shares), the
// all-or-nothing import with its employee links and import batch, the undo, the duplicate check, the bulk
// delete, their codes, limits and closed projects.
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "features/imports/sheet_provider.hpp"
#include "features/projects/sheet_dates.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Covers a project's sales from reading a sheet date to the bulk import, its undo, the duplicate
// check and the bulk delete. Dates are checked by direct calls against a JSON table; the other
// tests go mainly over HTTP. Shop creates two projects so that a request on one can be shown to
// leave the other alone. An import leaves its sales and an import batch, and the undo needs the id
// of that batch, so the batch list is read after importing. The last test checks the seeded studio
// store and reads its sheets straight from disk.
TEST(ProjectSales, SheetDatesReadAsTheSharedTableSays) {
  // The table is found from the place of this source file, so the source tree must be there when
  // the test runs, and moving either file breaks the path.
  const auto table = std::filesystem::path(__FILE__).parent_path() / "../../web/features/projects/sheetDates.cases.json";
  std::ifstream in(table);
  ASSERT_TRUE(in) << table;
  const json cases = json::parse(in);
  // With an empty table the loop below would check nothing and still pass.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases)
    EXPECT_EQ(projects::readSheetDate(c["cell"], c["defaultYear"]), c["date"].get<std::string>()) << c.dump();
  EXPECT_EQ(projects::yearOf("2025-06-12"), 2025);
  // A text without a year gives 0 instead of an error.
  EXPECT_EQ(projects::yearOf(""), 0);
}

struct Shop {
  TestServer srv;
  // Logs in through srv, which therefore has to be declared above it.
  SignedIn owner{srv, srv.login("owner@demo.tolvaro.test")};
  std::string project, other, p;

  Shop() {
    project = owner.create("/admin/projects", {{"name", "Web Shop"}, {"category", "ecommerce"}});
    other = owner.create("/admin/projects", {{"name", "Other Shop"}, {"category", "ecommerce"}});
    // Set last, because it needs the id the server gave the project. The tests append the rest of
    // the route to it.
    p = "/admin/projects/" + project;
  }

  // Creates the member as the owner and returns a session of the new member. Name and email are
  // separate so that two members can share a name.
  SignedIn employee(const std::string& name, const std::string& email, const std::vector<std::string>& codes) {
    Resp r = srv.post(kApi + "/admin/staff", {{"fullName", name}, {"email", email}, {"password", kPassword},
                                              {"role", "staff"}, {"permissionCodes", codes}},
                      owner.token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return SignedIn{srv, srv.login(email)};
  }
  json incomes(const std::string& id) {
    return owner.data("/admin/projects/" + id + "/pl?groupBy=monthly")["incomes"];
  }
  // Returns the project's whole row of the list, so one reading gives income, expense and profit
  // together. An unknown id fails the test and returns null.
  json totals(const std::string& id) {
    for (const auto& row : owner.data("/admin/projects"))
      if (row["id"] == id) return row;
    ADD_FAILURE() << "no project " << id;
    return {};
  }
  // Takes the first batch of the list, so it suits tests that have made a single import. With no
  // batch it fails the test and returns "".
  std::string batchId() {
    json batches = owner.data("/admin/import-batches?module=sales");
    EXPECT_FALSE(batches.empty());
    return batches.empty() ? "" : batches[0].value("id", "");
  }
};

// A paid sale in USD that is accepted as it stands. Keys in extra overwrite the defaults, so
// {"amount", "lots"} replaces the number and makes the sale a bad one.
json sale(const std::string& title, double amount, json extra = json::object()) {
  json s = {{"title", title}, {"amount", amount}, {"currency", "USD"}, {"incomeDate", "2026-06-01"}, {"status", "Paid"}};
  s.update(extra);
  return s;
}

TEST(ProjectSales, ImportIsAllOrNothingAndTheUndoRestoresTheListTotals) {
  Shop f;
  const json before = f.totals(f.project);

  // The second entry is refused: nothing of the list is stored.
  Resp bad = f.owner.post(f.p + "/incomes/bulk", {{"entries", {sale("A", 1), sale("B", 2, {{"amount", "lots"}})}}});
  EXPECT_EQ(bad.status, 422) << bad.raw;
  // The message names the field as Total Payout (Sale Amount), not by its key amount.
  EXPECT_EQ(bad.body.value("message", ""), "Entry 2: Total Payout (Sale Amount) must be a number");
  Resp notObject = f.owner.post(f.p + "/incomes/bulk", {{"entries", {sale("A", 1), 7}}});
  EXPECT_EQ(notObject.body.value("message", ""), "Entry 2: must be an object");
  EXPECT_TRUE(f.incomes(f.project).empty());
  // A refused import must not leave an empty batch in the list either.
  EXPECT_TRUE(f.owner.data("/admin/import-batches?module=sales").empty());

  // The template's sample row: payout 500, 10 units at 40 each.
  const json row = sale("Sale – Product A", 500, {{"quantity", 10}, {"itemCost", 40}, {"taxAmount", 0},
                                                  {"receivedAmount", 500}, {"orderNumber", "ORD-001"}});
  Resp r = f.owner.post(f.p + "/incomes/bulk", {{"entries", {row, sale("Second", 100)}}});
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(r.body["data"]["imported"], 2);
  const json after = f.totals(f.project);
  // Income rises by 500 + 100 = 600. The cost is 10 units at 40 = 400, as the second sale has
  // none, which leaves a profit of 200.
  EXPECT_DOUBLE_EQ(after["totalIncome"].get<double>() - before["totalIncome"].get<double>(), 600);
  EXPECT_DOUBLE_EQ(after["totalExpense"].get<double>() - before["totalExpense"].get<double>(), 400);
  EXPECT_DOUBLE_EQ(after["profit"].get<double>() - before["profit"].get<double>(), 200);

  json batches = f.owner.data("/admin/import-batches?module=sales");
  ASSERT_EQ(batches.size(), 1u);
  // The request carries no file name, so the batch is named after the project.
  EXPECT_EQ(batches[0]["filename"], "Web Shop — sales import");
  EXPECT_EQ(batches[0]["rowCount"], 2);

  // A sale added by hand after the import, and one of the imported ones already deleted, stay as they are.
  f.owner.create(f.p + "/incomes", sale("By hand", 7));
  // The three sales share one date, so index 1 relies on the list keeping the order in which they
  // were stored.
  const std::string second = f.incomes(f.project)[1]["id"];
  ASSERT_EQ(f.owner.del(f.p + "/incomes/" + second).status, 200);
  Resp undo = f.owner.del("/admin/import-batches/" + f.batchId());
  ASSERT_EQ(undo.status, 200) << undo.raw;
  // Of the two imported sales one was already deleted, so the undo removes and counts just the
  // other.
  EXPECT_EQ(undo.body["data"]["removed"], 1);
  const json left = f.incomes(f.project);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["title"], "By hand");
  // Both imported amounts, 500 and 100, are out of the total again and the 7 of the sale added by
  // hand remains.
  EXPECT_DOUBLE_EQ(f.totals(f.project)["totalIncome"].get<double>() - before["totalIncome"].get<double>(), 7);
  // Undone entries stay on file.
  auto db = f.srv.app->services().db.acquire();
  // Reads the table itself, because the routes no longer show an undone sale. The row is still
  // there under a changed kind. The sale deleted on its own before the undo is not in this count.
  auto s = db->query("SELECT COUNT(*) FROM project_entries WHERE project_id = ? AND kind = 'deleted:income'", f.project);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 1);
}

TEST(ProjectSales, ImportedEmployeesLinkToTheOneStaffMemberSoNamed) {
  Shop f;
  const std::string ownerName = f.owner.data("/user/profile").value("name", "");
  // An empty name would leave the first sale without an employee to link.
  ASSERT_FALSE(ownerName.empty());
  f.employee("Robin Seller", "robin@x.test", {"manage_project_sales"});
  // The two names differ only in letter case. Matching ignores case, so both fit and neither is
  // chosen.
  f.employee("Sam Twin", "sam1@x.test", {});
  f.employee("sam twin", "sam2@x.test", {});
  std::string upper;
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes outside ASCII can have.
  for (char c : ownerName) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  Resp r = f.owner.post(f.p + "/incomes/bulk",
                        {{"entries",
                          {sale("Owner's", 1, {{"employeeName", " " + upper + " "}}),
                           sale("Robin's", 2, {{"employeeName", "robin seller"}}),
                           sale("Twins'", 3, {{"employeeName", "Sam Twin"}}), sale("Nobody's", 4, {{"employeeName", "Ghost"}}),
                           sale("Unnamed", 5, {{"customerName", "Walk-in"}})}}});
  ASSERT_EQ(r.status, 201) << r.raw;
  // Renaming the member renames the link.
  json staff = f.owner.data("/admin/staff");
  // Accepts the staff list both as a plain array and as an object with items. The chosen list is a
  // temporary that the range-for keeps alive until the loop ends.
  for (const auto& m : staff.is_array() ? staff : staff.value("items", json::array())) {
    if (m.value("email", "") == "robin@x.test") {
      Resp renamed = f.owner.patch("/admin/staff/" + m["id"].get<std::string>(), {{"fullName", "Robin Vendor"}});
      ASSERT_EQ(renamed.status, 200) << renamed.raw;
    }
  }
  const json list = f.incomes(f.project);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0]["employee"], json({{"fullName", ownerName}}));
  // The import said "robin seller" and the member was renamed afterwards, so the name shown comes
  // from the linked member and not from the imported text.
  EXPECT_EQ(list[1]["employee"], json({{"fullName", "Robin Vendor"}}));
  EXPECT_EQ(list[2]["employee"], json({{"fullName", "Sam Twin"}}));  // two so named: the text stays
  EXPECT_FALSE(list[2].contains("employeeId"));
  EXPECT_EQ(list[3]["employee"], json({{"fullName", "Ghost"}}));
  // Without an employeeName there is no employee at all; the customer's name is not used in its
  // place.
  EXPECT_TRUE(list[4]["employee"].is_null());
  EXPECT_EQ(list[4]["customerName"], "Walk-in");
}

TEST(ProjectSales, DuplicateCheckFindsTheEarliestSaleOfThisProjectOnly) {
  Shop f;
  // The sale with the later date is stored first, so picking the first one stored would give the
  // wrong title.
  f.owner.create(f.p + "/incomes", sale("Later", 1, {{"orderNumber", "ORD-7"}, {"incomeDate", "2026-06-09"}}));
  f.owner.create(f.p + "/incomes", sale("Earlier", 1, {{"orderNumber", "ord-7 "}, {"incomeDate", "2026-06-02"},
                                                        {"trackingNumber", "TRK-1"}}));
  f.owner.create("/admin/projects/" + f.other + "/incomes", sale("Elsewhere", 1, {{"trackingNumber", "TRK-9"}}));
  const std::string check = f.p + "/incomes/check-duplicate?";
  // The query is " Ord-7" with an encoded blank, while the sales hold "ORD-7" and "ord-7 ". All
  // three count as the same number once case and outer blanks are ignored.
  json hit = f.owner.data(check + "orderNumber=%20Ord-7");
  EXPECT_EQ(hit["isDuplicate"], true);
  EXPECT_EQ(hit["existing"]["title"], "Earlier");
  EXPECT_EQ(hit["existing"]["incomeDate"], "2026-06-02");
  EXPECT_EQ(f.owner.data(check + "trackingNumber=trk-1")["existing"]["title"], "Earlier");
  // TRK-9 exists only in the other project. The answer still has the key existing, set to null.
  json miss = f.owner.data(check + "trackingNumber=TRK-9");
  EXPECT_EQ(miss["isDuplicate"], false);
  EXPECT_TRUE(miss["existing"].is_null());
  // The check wants exactly one number: none, both at once and a blank one are each refused.
  for (const std::string q : {"", "orderNumber=ORD-7&trackingNumber=TRK-1", "orderNumber=%20"})
    EXPECT_EQ(f.owner.get(check + q).status, 422) << q;
}

TEST(ProjectSales, BulkDeleteTakesOnlyThisProjectsSales) {
  Shop f;
  const std::string a = f.owner.create(f.p + "/incomes", sale("A", 1));
  const std::string b = f.owner.create(f.p + "/incomes", sale("B", 2));
  f.owner.create(f.p + "/incomes", sale("C", 3));
  const std::string theirs = f.owner.create("/admin/projects/" + f.other + "/incomes", sale("Theirs", 4));
  const std::string expense =
      f.owner.create(f.p + "/expenses", {{"title", "Cost"}, {"amount", 5}, {"expenseDate", "2026-06-01"}});
  // Five ids, two hits: theirs is in the other project, expense is not a sale and "nope" does not
  // exist. They are passed over and do not stop a and b from being deleted.
  Resp r = f.owner.del(f.p + "/incomes/bulk", {{"ids", {a, b, theirs, expense, "nope"}}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["deleted"], 2);
  ASSERT_EQ(f.incomes(f.project).size(), 1u);
  EXPECT_EQ(f.incomes(f.project)[0]["title"], "C");
  EXPECT_EQ(f.incomes(f.other).size(), 1u);
  EXPECT_EQ(f.owner.data(f.p + "/pl")["expenses"].size(), 1u);
}

TEST(ProjectSales, LimitsCodesAndClosedProjectsRefuseAndChangeNothing) {
  Shop f;
  // Gives the test a sale and an import batch, both needed for the closed project at the end.
  f.owner.post(f.p + "/incomes/bulk", {{"entries", {sale("Kept", 1)}}});
  const std::string kept = f.incomes(f.project)[0]["id"];
  const std::string batch = f.batchId();

  json many = json::array();
  for (int i = 0; i < 10001; ++i) many.push_back(json{{"amount", 1}, {"incomeDate", "2026-06-01"}});
  json ids = json::array();
  // Makes the distinct ids x0 to x1000. A delete already refuses 1001 ids, while an import is
  // tested with 10001 entries.
  for (int i = 0; i < 1001; ++i) ids.push_back(std::string("x").append(std::to_string(i)));
  struct Case {
    std::string method, path;
    json body;
    int status;
  };
  const std::string bulk = f.p + "/incomes/bulk";
  // Only the status is checked here. The last case shows that ids must be texts: the numbers 1 and
  // 2 are refused, not converted.
  const Case cases[] = {
      {"POST", bulk, json::object(), 422},
      {"POST", bulk, {{"entries", "all"}}, 422},
      {"POST", bulk, {{"entries", json::array()}}, 422},
      {"POST", bulk, {{"entries", many}}, 422},
      {"DELETE", bulk, json::object(), 422},
      {"DELETE", bulk, {{"ids", json::array()}}, 422},
      {"DELETE", bulk, {{"ids", ids}}, 422},
      {"DELETE", bulk, {{"ids", {1, 2}}}, 422},
  };
  for (const auto& c : cases) {
    Resp r = f.srv.send(c.method, kApi + c.path, c.body.dump(), f.owner.token);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.body.dump().substr(0, 60) << " " << r.raw;
  }

  // Sales staff without bulk operations may delete in bulk but not import.
  SignedIn seller = f.employee("Seller", "seller@x.test", {"manage_project_sales", "manage_projects"});
  EXPECT_EQ(seller.post(bulk, {{"entries", {sale("No", 1)}}}).status, 403);
  // This member has the bulk code but not the sales code, the reverse of the seller, and is kept
  // from the duplicate check as well.
  SignedIn manager = f.employee("Manager", "manager@x.test", {"manage_projects", "access_bulk_operations"});
  EXPECT_EQ(manager.post(bulk, {{"entries", {sale("No", 1)}}}).status, 403);
  EXPECT_EQ(manager.get(f.p + "/incomes/check-duplicate?orderNumber=A").status, 403);

  // Another business's project is not found.
  SignedIn stranger{f.srv, f.srv.login("studio@demo.tolvaro.test")};
  EXPECT_EQ(stranger.post(bulk, {{"entries", {sale("No", 1)}}}).status, 404);
  // kept is a real id, so the 404 shows that the other business cannot reach an existing sale.
  EXPECT_EQ(stranger.del(bulk, {{"ids", {kept}}}).status, 404);
  EXPECT_EQ(stranger.get(f.p + "/incomes/check-duplicate?orderNumber=A").status, 404);

  // Closing comes last because the project takes no further writes after it.
  ASSERT_EQ(f.owner.patch(f.p, {{"status", "Completed"}}).status, 200);
  // The list is built before the loop starts, so all three requests are sent before the first
  // check. The undo has no project in its path and still has to be refused for the project its
  // batch belongs to.
  for (const Resp& r : {f.owner.post(bulk, {{"entries", {sale("Late", 1)}}}), f.owner.del(bulk, {{"ids", {kept}}}),
                        f.owner.del("/admin/import-batches/" + batch)}) {
    EXPECT_EQ(r.status, 409) << r.raw;
    EXPECT_EQ(r.body.value("message", ""), "Project is closed");
  }
  ASSERT_EQ(f.incomes(f.project).size(), 1u);
  EXPECT_EQ(f.owner.data("/admin/import-batches?module=sales").size(), 1u);
}

TEST(ProjectSales, TheStudioStoreSeedsItsSalesWorkAndTheOwnersOrdersSheet) {
  TestServer srv;
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};
  std::string store;
  for (const auto& p : owner.data("/admin/projects"))
    if (p["name"] == "Northwind Online Store") store = p["id"];
  ASSERT_FALSE(store.empty());
  const std::string p = "/admin/projects/" + store;
  const json incomes = owner.data(p + "/pl");
  // Each flag needs just one matching sale among the seeded ones, while the order number is
  // required of every sale.
  bool dispatched = false, perUnit = false, managed = false;
  for (const auto& i : incomes["incomes"]) {
    EXPECT_TRUE(i.contains("orderNumber")) << i.dump();
    dispatched = dispatched || i["status"] == "Dispatched";
    // The quantity must be above 1, since with a single unit a cost per unit and a cost for the
    // whole sale come to the same.
    perUnit = perUnit || (i.value("itemCostType", "") == "per_unit" && i.value("quantity", 1) > 1);
    managed = managed || i["employee"] == json({{"fullName", "Parker Manager"}});
  }
  EXPECT_TRUE(dispatched && perUnit && managed);
  EXPECT_EQ(owner.data(p + "/incomes/check-duplicate?trackingNumber=TRK-1009")["isDuplicate"], true);

  const json batches = owner.data("/admin/import-batches?module=sales");
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]["rowCount"], 3);
  // Counted before the undo, so that the check below shows that the seeded sales outside the batch
  // stay.
  const size_t before = incomes["incomes"].size();
  Resp undo = owner.del("/admin/import-batches/" + batches[0]["id"].get<std::string>());
  ASSERT_EQ(undo.status, 200) << undo.raw;
  EXPECT_EQ(undo.body["data"]["removed"], 3);
  EXPECT_EQ(owner.data(p + "/pl")["incomes"].size(), before - 3);

  // Opens the directory from the app's own settings, so it reads the files this server uses
  // without going through a route.
  imports::LocalSheetProvider sheets(srv.app->services().settings.sheetsDir);
  std::string book;
  for (const auto& f : sheets.spreadsheets("studio@demo.tolvaro.test"))
    if (f.name == "Northwind Orders") book = f.id;
  ASSERT_FALSE(book.empty());
  const auto june = sheets.rows("studio@demo.tolvaro.test", book, "June");
  // Checked with ASSERT because the lines below dereference june and index its rows.
  ASSERT_TRUE(june && june->size() == 6u);
  // Indexes start at 0, so the headers are in the third row. Two neighbouring columns have similar
  // names, and both must be there in this order.
  EXPECT_EQ((*june)[2][1], "Order #");
  EXPECT_EQ((*june)[2][2], "Order Number");
  ASSERT_TRUE(sheets.rows("studio@demo.tolvaro.test", book, "July"));
}

}  // namespace

}  // namespace tolvaro::test
