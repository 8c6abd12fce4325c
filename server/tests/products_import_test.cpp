// The catalogue's spreadsheet import: mapping of names to records, row errors, access, and its undo.
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Posts product rows to the import endpoint of a fresh TestServer in each test, then reads the
// outcome back through the product, category, supplier and import-batch routes. templateRow gives
// one complete row, importRows sends a list of them, and productTotal, named and findBySku turn
// what was stored into counts and records. The server starts with demo data, so totals are
// compared with a count taken beforehand rather than with fixed numbers. Access, row limits and
// the undo of a batch are checked over the same HTTP path.
json templateRow() {
  return {{"name", "Sample Product"}, {"sku", "SKU-001"},         {"barcode", "1234567890123"},
          {"category", "Electronics > Phones"}, {"price", 29.99}, {"minSellingPrice", 25.0},
          {"cost", 15.0},           {"stock", 100},               {"lowStockThreshold", 10},
          {"supplier", "Supplier Name"}, {"manufacturer", "Brand Co."}, {"condition", "New"},
          {"description", "Product description"}, {"physicalLocation", "Shelf A1"}, {"warrantyDays", 365},
          {"imageUrl", "https://example.test/sample.png"}, {"isTaxExcluded", true}};
}

// The filename key is left out when the argument is empty, so most of the imports here also show
// that the endpoint works without one.
Resp importRows(TestServer& srv, const std::string& token, const json& rows, const std::string& filename = "") {
  json body = {{"rows", rows}};
  if (!filename.empty()) body["filename"] = filename;
  return srv.post("/api/v1/admin/products/import", body, token);
}

// Requests a page of one record and reads the total beside it, so the cost does not grow with the
// catalogue. The query is appended as it stands and must begin with an ampersand, as in
// "&category=Phones". A missing total gives -1, which cannot pass for a real count.
int64_t productTotal(TestServer& srv, const std::string& token, const std::string& query = "") {
  Resp r = srv.get("/api/v1/admin/products?limit=1" + query, token);
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body.value("total", int64_t{-1});
}

// The reference records of a list whose name is `name` in any letter case.
std::vector<json> named(TestServer& srv, const std::string& token, const std::string& path, const std::string& name) {
  Resp r = srv.get("/api/v1" + path, token);
  EXPECT_EQ(r.status, 200) << r.raw;
  std::vector<json> out;
  std::string want = name;
  // std::tolower is undefined for negative values, which a plain char may hold for bytes outside
  // ASCII, hence the cast to unsigned char first.
  for (auto& ch : want) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const auto& rec : r.body["data"]) {
    std::string n = rec.value("name", "");
    for (auto& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (n == want) out.push_back(rec);
  }
  return out;
}

// The search may return more than the wanted product, so only an exact SKU is accepted. A miss
// among the first 50 hits gives a JSON null, which callers test with is_null or is_object. The SKU
// goes into the URL unescaped and has to be made of URL-safe characters.
json findBySku(TestServer& srv, const std::string& token, const std::string& sku) {
  Resp r = srv.get("/api/v1/admin/products?limit=50&search=" + sku, token);
  for (const auto& p : r.body["data"])
    if (p.value("sku", "") == sku) return p;
  return nullptr;
}

}  // namespace

// The steps build on one another: import two rows, import them again, undo the batch, then import
// a third time. Moving one changes the totals that the later steps expect.
TEST(ProductImport, TemplateRowsLandOnceWithTheirCategoryPathAndTheUndoTakesExactlyThem) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  const int64_t before = productTotal(srv, token);
  const int64_t phonesBefore = productTotal(srv, token, "&category=Phones");

  json second = templateRow();
  second["name"] = "Second Sample";
  second["sku"] = "SKU-002";
  second["barcode"] = "1234567890124";
  // A fractional quantity, expected back below as 12.7 and not cut to 12.
  second["stock"] = 12.7;
  second["supplier"] = "SUPPLIER NAME";      // the same supplier in other capitals
  second["category"] = "electronics>phones";  // the same path, other spacing and case
  json rows = {templateRow(), second};
  Resp r = importRows(srv, token, rows, "catalogue.xlsx");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["success"], 2);
  EXPECT_TRUE(r.body["errors"].empty()) << r.raw;
  EXPECT_EQ(productTotal(srv, token), before + 2);
  EXPECT_EQ(productTotal(srv, token, "&category=Phones"), phonesBefore + 2);

  // One "Electronics" at the root, one "Phones" under it; one supplier, one maker.
  auto electronics = named(srv, token, "/admin/categories", "Electronics");
  // Stops the test here on a wrong count, because electronics[0] is read below.
  ASSERT_EQ(electronics.size(), 1u);
  // named finds a "Phones" anywhere in the category tree, so the parent id is compared too. Had
  // the second row's "electronics>phones" made its own branch, the counts of one here or above
  // would fail.
  auto childrenOf = [&](const std::string& parent) {
    std::vector<json> out;
    for (const auto& c : named(srv, token, "/admin/categories", "Phones"))
      if (c.value("parentId", "") == parent) out.push_back(c);
    return out;
  };
  auto phones = childrenOf(electronics[0].value("id", ""));
  ASSERT_EQ(phones.size(), 1u);
  EXPECT_EQ(named(srv, token, "/admin/suppliers", "Supplier Name").size(), 1u);
  EXPECT_EQ(named(srv, token, "/admin/manufacturers", "Brand Co.").size(), 1u);

  json p = findBySku(srv, token, "SKU-002");
  ASSERT_TRUE(p.is_object());
  EXPECT_DOUBLE_EQ(p["stock"].get<double>(), 12.7);
  EXPECT_EQ(p.value("categoryId", ""), phones[0].value("id", ""));
  // The row said "SUPPLIER NAME", yet the product shows the spelling of the shared supplier
  // record.
  EXPECT_EQ(p["supplierRef"].value("name", ""), "Supplier Name");
  EXPECT_EQ(p.value("condition", ""), "New");
  // Neither row gives a status, so this is the value an import fills in.
  EXPECT_EQ(p.value("status", ""), "active");
  EXPECT_EQ(p["isTaxExcluded"], true);

  // The same file again: every row is a held SKU, nothing new anywhere.
  Resp again = importRows(srv, token, rows);
  // An import in which no row is stored still answers 200; the refusals are found only in the
  // errors list.
  ASSERT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["success"], 0);
  ASSERT_EQ(again.body["errors"].size(), 2u);
  // These rows carry no "row" key, so the number is the index plus 2: index 0 is reported as 2 and
  // index 1 as 3.
  EXPECT_EQ(again.body["errors"][0]["row"], 2);
  EXPECT_EQ(again.body["errors"][1]["row"], 3);
  EXPECT_EQ(productTotal(srv, token), before + 2);
  EXPECT_EQ(childrenOf(electronics[0].value("id", "")).size(), 1u);
  EXPECT_EQ(named(srv, token, "/admin/categories", "Electronics").size(), 1u);

  // A product added by hand after the import stays when the import is undone.
  SignedIn owner{srv, token};
  std::string kept = owner.create("/admin/products", {{"name", "Hand Made"}, {"sku", "HAND-1"}, {"price", 3}});
  Resp history = srv.get("/api/v1/admin/import-batches?module=products", token);
  // Two imports have run but one batch is listed: the repeat stored nothing and left no batch. The
  // row count and filename below belong to the first.
  ASSERT_EQ(history.body["data"].size(), 1u) << history.raw;
  EXPECT_EQ(history.body["data"][0]["rowCount"], 2);
  EXPECT_EQ(history.body["data"][0]["filename"], "catalogue.xlsx");
  std::string batch = history.body["data"][0]["id"];

  // One imported product was deleted meanwhile: the undo removes the one still present.
  std::string firstId = findBySku(srv, token, "SKU-001")["id"];
  ASSERT_EQ(srv.del("/api/v1/admin/products/" + firstId, token).status, 200);
  Resp undo = srv.del("/api/v1/admin/import-batches/" + batch, token);
  ASSERT_EQ(undo.status, 200) << undo.raw;
  // Counts the products actually removed, not the batch's rowCount of 2, since SKU-001 was already
  // gone.
  EXPECT_EQ(undo.body["data"]["removed"], 1);
  // Two imported and one made by hand give before + 3; the single delete and the undo take one
  // each, leaving before + 1.
  EXPECT_EQ(productTotal(srv, token), before + 1);  // the hand-made one
  EXPECT_EQ(productTotal(srv, token, "&category=Phones"), phonesBefore);
  EXPECT_TRUE(findBySku(srv, token, "SKU-002").is_null());
  EXPECT_EQ(srv.get("/api/v1/admin/products/" + kept, token).status, 200);
  // An undone batch leaves the history, so it is no longer offered for a second undo.
  EXPECT_EQ(srv.get("/api/v1/admin/import-batches?module=products", token).body["data"].size(), 0u);

  // Undone rows are off the catalogue: importing them again stores them afresh.
  Resp third = importRows(srv, token, rows);
  // SKU-001 was deleted singly and SKU-002 by the undo; both SKUs are free again, so neither row
  // is refused as a duplicate.
  EXPECT_EQ(third.body["success"], 2) << third.raw;
}

TEST(ProductImport, BadRowsAreListedByTheirSheetRowAndTheRestImport) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  // A barcode the demo catalogue holds.
  Resp list = srv.get("/api/v1/admin/products?limit=1&search=Pearl", token);
  const std::string heldBarcode = list.body["data"][0].value("barcode", "");
  const std::string heldSku = list.body["data"][0].value("sku", "");
  // Without a real barcode here, the "Held Barcode" row below would not test a duplicate at all.
  ASSERT_FALSE(heldBarcode.empty());

  // One row to send and the message expected for it. The order of the table matters: a case's
  // index decides its sheet row, and "First Of Two" has to come before "Second Of Two" so that the
  // SKU is taken by a row of the same request.
  struct Case {
    json row;
    std::string error;  // "" stores the row
  };
  const std::vector<Case> cases = {
      {json::array({"not", "a", "record"}), "Row is not a record"},
      {{{"name", "Plain Row"}, {"price", "4.50"}, {"stock", "3.1234"}}, ""},
      {{{"name", "   "}, {"sku", "NO-NAME"}}, "Name is required"},
      {{{"sku", "ONLY-SKU"}}, "Name is required"},
      {{{"name", "Bad Price"}, {"price", "abc"}}, "Price must be a number"},
      {{{"name", "Negative Cost"}, {"cost", -2}}, "Cost must not be negative"},
      {{{"name", "Half Day"}, {"warrantyDays", 1.5}}, "WarrantyDays must be a whole number of days"},
      {{{"name", "Held Barcode"}, {"barcode", heldBarcode}}, "Barcode \"" + heldBarcode + "\" already exists"},
      {{{"name", "Held Sku"}, {"sku", heldSku}}, "SKU \"" + heldSku + "\" already exists"},
      {{{"name", "First Of Two"}, {"sku", "TWIN-1"}}, ""},
      {{{"name", "Second Of Two"}, {"sku", "TWIN-1"}}, "SKU \"TWIN-1\" already exists"},
      {{{"name", "Odd Status"}, {"status", "archived"}}, "Status must be active, pending or inactive"},
      {{{"name", "Tax Text"}, {"isTaxExcluded", "yes"}}, "isTaxExcluded must be true or false"},
  };
  json rows = json::array();
  for (size_t i = 0; i < cases.size(); ++i) {
    json row = cases[i].row;
    // The offset of 5 differs from the fallback of index plus 2, so a server that ignored the key
    // would be caught: the blank name at index 2 must be reported as row 7, not 4.
    if (row.is_object()) row["row"] = static_cast<int>(i) + 5;  // the sheet rows, blank lines above them
    rows.push_back(row);
  }
  const int64_t before = productTotal(srv, token);
  Resp r = importRows(srv, token, rows);
  ASSERT_EQ(r.status, 200) << r.raw;
  std::map<int, std::string> errors;
  for (const auto& e : r.body["errors"]) errors[e["row"].get<int>()] = e["message"];
  int stored = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    // The array row carries no number of its own: its index in the request + 2.
    int row = cases[i].row.is_object() ? static_cast<int>(i) + 5 : static_cast<int>(i) + 2;
    if (cases[i].error.empty()) {
      ++stored;
      EXPECT_FALSE(errors.count(row)) << "row " << row << ": " << errors[row];
    } else {
      // A row missing from the errors reads as an empty message through operator[], so an import
      // that wrongly accepted it fails this comparison.
      EXPECT_EQ(errors[row], cases[i].error) << "row " << row;
    }
  }
  // Only "Plain Row" and "First Of Two" expect no error, so stored is 2 and the eleven refusals
  // around them must not hold them back.
  EXPECT_EQ(r.body["success"], stored);
  EXPECT_EQ(productTotal(srv, token), before + stored);
  json plain = srv.get("/api/v1/admin/products?limit=5&search=Plain%20Row", token).body["data"][0];
  // The price was sent as the text "4.50", so numeric text is accepted as a number.
  EXPECT_DOUBLE_EQ(plain["price"].get<double>(), 4.5);
  EXPECT_DOUBLE_EQ(plain["stock"].get<double>(), 3.123);  // three decimals kept
}

// Matching a name must reuse the demo record and leave its spelling alone; a second record
// differing only in case would make the counts at the end 2.
TEST(ProductImport, NamesMatchExistingRecordsInAnyCase) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  auto supplier = named(srv, token, "/admin/suppliers", "Prime Parts Wholesale");
  auto chargers = named(srv, token, "/admin/categories", "Chargers");
  ASSERT_EQ(supplier.size(), 1u);
  ASSERT_EQ(chargers.size(), 1u);
  Resp r = importRows(srv, token,
                      {{{"name", "Cased Names"}, {"sku", "CASE-1"}, {"supplier", "prime PARTS wholesale"},
                        {"category", "CHARGERS"}, {"condition", "refurbished"}}});
  ASSERT_EQ(r.body["success"], 1) << r.raw;
  json p = findBySku(srv, token, "CASE-1");
  EXPECT_EQ(p.value("supplierId", ""), supplier[0].value("id", ""));
  EXPECT_EQ(p.value("categoryId", ""), chargers[0].value("id", ""));
  // The product takes the spelling of the condition record, not the lower-case text in the row.
  EXPECT_EQ(p.value("condition", ""), "Refurbished");
  EXPECT_EQ(named(srv, token, "/admin/suppliers", "Prime Parts Wholesale").size(), 1u);
  EXPECT_EQ(named(srv, token, "/admin/device-conditions", "Refurbished").size(), 1u);
}

TEST(ProductImport, AccessAndSizeLimits) {
  TestServer srv;
  const std::string owner = srv.login(kOwner);
  const std::string manager = srv.login("manager@demo.tolvaro.test");  // manage_products, no bulk operations
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  // The outer braces make a list holding one record, the shape the endpoint expects in "rows".
  const json one = {{{"name", "Refused"}}};
  EXPECT_EQ(importRows(srv, cashier, one).status, 403);
  EXPECT_EQ(importRows(srv, manager, one).status, 403);
  // The wrong type for "rows" is a malformed request and answers 400, while a proper but empty
  // list answers 422.
  EXPECT_EQ(srv.post("/api/v1/admin/products/import", {{"rows", "x"}}, owner).status, 400);
  EXPECT_EQ(importRows(srv, owner, json::array()).status, 422);

  // One row over the limit is refused whole; the limit itself imports.
  auto bulk = [](int n) {
    // Each row gets its own name and SKU, so duplicates cannot lower the success count.
    json rows = json::array();
    for (int i = 0; i < n; ++i) rows.push_back({{"name", "Bulk " + std::to_string(i)}, {"sku", "BULK-" + std::to_string(i)}});
    return rows;
  };
  const int64_t before = productTotal(srv, owner);
  EXPECT_EQ(importRows(srv, owner, bulk(10001)).status, 413);
  EXPECT_EQ(productTotal(srv, owner), before);

  // Lowering the limit to 40 lets both sides of the boundary be tried cheaply: 41 rows store
  // nothing, 40 rows are all stored.
  TestServer small([](Settings& s) { s.maxImportRows = 40; });
  const std::string smallOwner = small.login(kOwner);
  const int64_t smallBefore = productTotal(small, smallOwner);
  EXPECT_EQ(importRows(small, smallOwner, bulk(41)).status, 413);
  EXPECT_EQ(productTotal(small, smallOwner), smallBefore);
  Resp r = importRows(small, smallOwner, bulk(40));
  ASSERT_EQ(r.status, 200) << r.raw.substr(0, 300);
  EXPECT_EQ(r.body["success"], 40);
  EXPECT_EQ(productTotal(small, smallOwner), smallBefore + 40);
}

// Sends 10000 rows with the limit set to 9999, so the request is one row too many whatever its
// size in bytes.
TEST(ProductImport, TenThousandRowsFitOneBody) {
  // Refused by their count, not by the size of the body: the body limit lets them through.
  TestServer srv([](Settings& s) { s.maxImportRows = 9999; });
  const std::string owner = srv.login(kOwner);
  json rows = json::array();
  for (int i = 0; i < 10000; ++i) {
    rows.push_back({{"name", "Bulk product with a longer name " + std::to_string(i)},
                    {"sku", "BULK-" + std::to_string(i)},
                    {"category", "Accessories > Chargers"},
                    {"price", "12.50"},
                    {"stock", "7"}});
  }
  Resp r = importRows(srv, owner, rows);
  EXPECT_EQ(r.status, 413) << r.raw.substr(0, 300);
  // Status 413 alone could also mean an oversized body. The configured limit in the answer shows
  // that the rows were parsed and counted.
  EXPECT_NE(r.raw.find("9999"), std::string::npos) << r.raw;
}

}  // namespace tolvaro::test
