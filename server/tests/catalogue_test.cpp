// The product catalogue: list filters alone and together, field rules of inline changes, branches named by
// X-Branch-Id, the wall between businesses, the stock functions the checkout uses, and the demo catalogue.
#include <set>

#include "features/products/catalogue.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Both the list and the single-product URLs are built on this path: tests append "/" plus an id,
// "/bulk", or "?" plus a query.
const std::string kProducts = "/api/v1/admin/products";

// Takes the id from a create or read answer. It returns a value, so it cannot use ASSERT (gtest
// allows that only in void functions). A bad status is therefore recorded as a failure and the
// test carries on, with "" if the data has no id.
std::string idOf(const Resp& r) {
  EXPECT_TRUE(r.status == 200 || r.status == 201) << r.raw;
  return r.body["data"].value("id", "");
}

// Gathers names without their order, so callers can compare a list answer with an unordered
// expectation. A set also folds duplicates: a row returned twice would not show here, which is why
// the filter test compares the total with the expected size as well.
std::set<std::string> names(const Resp& r) {
  std::set<std::string> out;
  for (const auto& row : r.body["data"]) out.insert(row["name"].get<std::string>());
  return out;
}

// A business of its own with two categories, a supplier and a tax, and six products covering each filter.
struct Shop {
  // Held by reference, so the TestServer must be declared before the Shop in each test and outlive
  // it.
  TestServer& srv;
  std::string token, phones, cases, supplier, tax;
  // Maps product name to the id the server gave it. The names in one shop must differ, because a
  // second product of the same name would overwrite the first entry.
  std::map<std::string, std::string> ids;

  // Registers the business first, because the token it returns signs the four creations that
  // follow. Each Shop uses the same category and supplier names, so two shops on one server also
  // show that equal names in different businesses stay apart.
  Shop(TestServer& s, const std::string& name, const std::string& email) : srv(s) {
    token = srv.registerBusiness(name, email);
    phones = idOf(srv.post("/api/v1/admin/categories", {{"name", "Phones"}}, token));
    cases = idOf(srv.post("/api/v1/admin/categories", {{"name", "Cases"}}, token));
    supplier = idOf(srv.post("/api/v1/admin/suppliers", {{"name", "Acme Supply"}}, token));
    tax = idOf(srv.post("/api/v1/admin/taxes", {{"name", "GST"}, {"percentage", 5}}, token));
  }
  // The ASSERT leaves only this function, not the calling test. After a refused creation the name
  // is missing from ids, and a later lookup with ids[...] would quietly yield an empty id.
  void add(const json& body) {
    Resp r = srv.post(kProducts, body, token);
    ASSERT_EQ(r.status, 201) << r.raw;
    ids[body["name"]] = r.body["data"]["id"];
  }
  // The query is appended as it stands, so callers must percent-encode it themselves, as in
  // "supplier=Acme%20Supply".
  Resp list(const std::string& query) { return srv.get(kProducts + "?" + query, token); }
};

// The tests rely on these exact rows and on their order, since paging expects the last one added
// to come first. Low stock means stock at or below the threshold: Nova Phone Used (2 against 3),
// Leather Case (0 against none) and Screen Guard (1.5 against 2) are low. The other three are not.
// Changing a row means rechecking the expected sets and totals in the tests that call this.
void fillShop(Shop& shop) {
  shop.add({{"name", "Nova Phone"}, {"sku", "PH-001"}, {"categoryId", shop.phones}, {"category", "Phones"},
            {"supplierId", shop.supplier}, {"condition", "New"}, {"price", 300}, {"stock", 10},
            {"lowStockThreshold", 3}, {"taxId", shop.tax}, {"isTaxExcluded", true}});
  shop.add({{"name", "Nova Phone Used"}, {"sku", "PH-002"}, {"categoryId", shop.phones}, {"condition", "Used"},
            {"price", 150}, {"stock", 2}, {"lowStockThreshold", 3}});
  shop.add({{"name", "Leather Case"}, {"sku", "CS-100"}, {"categoryId", shop.cases}, {"supplierId", shop.supplier},
            {"condition", "New"}, {"price", 20}, {"stock", 0}});  // no threshold: 0 counts as low
  shop.add({{"name", "Clear Case"}, {"sku", "CS-101"}, {"category", "Cases"}, {"supplier", "Street Vendor"},
            {"price", 5}, {"stock", 40}, {"lowStockThreshold", 5}, {"status", "inactive"}});
  shop.add({{"name", "Screen Guard"}, {"sku", "SG-7"}, {"price", 3}, {"stock", 1.5}, {"lowStockThreshold", 2},
            {"status", "pending"}});
  shop.add({{"name", "Wall Charger"}, {"sku", "XPH-9"}, {"price", 12}, {"stock", 8}, {"lowStockThreshold", 2}});
}

}  // namespace

TEST(Catalogue, EachFilterAloneAndTogetherSelectsTheRightProducts) {
  TestServer srv;
  Shop shop(srv, "Filter Shop", "filters@shop.test");
  fillShop(shop);

  // One query string with the full set of names it must return; the size of the set doubles as the
  // expected total.
  struct Case {
    std::string query;
    std::set<std::string> expected;
  };
  // An empty value or "all" switches a filter off, and so does lowStock=false, which returns all
  // six rows rather than only the well-stocked ones. Given filters must all hold: category=Cases
  // finds two products, and adding status=active drops the inactive Clear Case. The searches for a
  // quoted word and for "100%" check that quote and percent characters are taken as plain text:
  // they must answer 200 with no rows, not an error or a match on everything.
  const std::vector<Case> cases = {
      {"", {"Nova Phone", "Nova Phone Used", "Leather Case", "Clear Case", "Screen Guard", "Wall Charger"}},
      {"category=all&status=all&condition=all&supplier=", {"Nova Phone", "Nova Phone Used", "Leather Case",
                                                           "Clear Case", "Screen Guard", "Wall Charger"}},
      {"category=Phones", {"Nova Phone", "Nova Phone Used"}},  // by the joined category's name
      {"category=Cases", {"Leather Case", "Clear Case"}},      // joined and plain text alike
      {"status=active", {"Nova Phone", "Nova Phone Used", "Leather Case", "Wall Charger"}},
      {"status=pending", {"Screen Guard"}},
      {"status=inactive", {"Clear Case"}},
      {"supplier=Acme%20Supply", {"Nova Phone", "Leather Case"}},
      {"supplier=Street%20Vendor", {"Clear Case"}},
      {"condition=Used", {"Nova Phone Used"}},
      {"lowStock=true", {"Nova Phone Used", "Leather Case", "Screen Guard"}},
      {"lowStock=false", {"Nova Phone", "Nova Phone Used", "Leather Case", "Clear Case", "Screen Guard",
                          "Wall Charger"}},
      {"search=nova", {"Nova Phone", "Nova Phone Used"}},           // name, any case
      {"search=cs-10", {"Leather Case", "Clear Case"}},             // SKU
      {"search=PH", {"Nova Phone", "Nova Phone Used", "Wall Charger"}},  // short text: SKU substring
      {"search=phones", {"Nova Phone", "Nova Phone Used"}},         // category
      {"search=%22quoted%22", {}},
      {"search=100%25", {}},
      {"category=Phones&lowStock=true", {"Nova Phone Used"}},
      {"category=Cases&status=active&supplier=Acme%20Supply&condition=New&lowStock=true", {"Leather Case"}},
      {"search=case&status=inactive", {"Clear Case"}},
      {"search=nova&condition=New&category=Phones", {"Nova Phone"}},
      {"category=Laptops", {}},
      {"category=Cases&status=active", {"Leather Case"}},
      {"category=Cases&status=all", {"Leather Case", "Clear Case"}},
  };
  // The status is asserted before the body is read, as an error answer has no rows to compare. The
  // query is printed with each failure, since all the cases share the same lines.
  for (const auto& c : cases) {
    Resp r = shop.list(c.query);
    ASSERT_EQ(r.status, 200) << c.query << ": " << r.raw;
    EXPECT_EQ(names(r), c.expected) << c.query;
    EXPECT_EQ(r.body["total"], c.expected.size()) << c.query;
  }

  // Paging: newest first, total of all matches on every page.
  Resp first = shop.list("page=1&limit=4");
  Resp second = shop.list("page=2&limit=4");
  // Six products at four a page leave two for the second page. The sizes are asserted first
  // because the next lines index into the rows.
  ASSERT_EQ(first.body["data"].size(), 4u);
  ASSERT_EQ(second.body["data"].size(), 2u);
  // Wall Charger was added last, so it opens page one. Nova Phone was added first, so it is the
  // second and last row of page two.
  EXPECT_EQ(first.body["data"][0]["name"], "Wall Charger");
  EXPECT_EQ(second.body["data"][1]["name"], "Nova Phone");
  EXPECT_EQ(second.body["total"], 6);

  // Malformed paging or flag values are refused with 400 instead of being replaced by a default,
  // so a caller's mistake shows up.
  for (const char* bad : {"page=0", "limit=-1", "page=x", "lowStock=yes"}) {
    EXPECT_EQ(shop.list(bad).status, 400) << bad;
  }
}

TEST(Catalogue, AnswersJoinTheReferencedRecordsOfTheBusiness) {
  TestServer srv;
  Shop shop(srv, "Join Shop", "joins@shop.test");
  fillShop(shop);
  Resp r = shop.list("search=PH-001");
  ASSERT_EQ(r.body["data"].size(), 1u) << r.raw;
  const json& p = r.body["data"][0];
  // Comparing whole objects also fixes which fields are exposed: categoryRef carries the id and
  // the name, while supplierRef carries the name alone. An extra field in either would fail here.
  EXPECT_EQ(p["categoryRef"], (json{{"id", shop.phones}, {"name", "Phones"}}));
  EXPECT_EQ(p["supplierRef"], (json{{"name", "Acme Supply"}}));
  EXPECT_EQ(p["taxRef"]["name"], "GST");
  EXPECT_EQ(p["taxRef"]["percentage"], 5);
  EXPECT_EQ(p["status"], "active");
  // The product was created without an X-Branch-Id header, yet it must still be stored with a
  // branch.
  EXPECT_FALSE(p["branchId"].get<std::string>().empty());

  // A product named by category id alone keeps the category's name as its own.
  Resp used = srv.get(kProducts + "/" + shop.ids["Nova Phone Used"], shop.token);
  EXPECT_EQ(used.body["data"]["category"], "Phones");

  // References must be records of the business.
  for (const char* field : {"categoryId", "supplierId", "taxId", "manufacturerId"}) {
    // Each pass sends one reference only, so a field whose check is missing cannot hide behind
    // another field's refusal. The id names no record in this business.
    Resp bad = srv.post(kProducts, {{"name", "Ghost"}, {field, "000000000000000000000000"}}, shop.token);
    EXPECT_EQ(bad.status, 422) << field << ": " << bad.raw;
  }
  // None of the four refused creations may leave a product behind.
  EXPECT_EQ(shop.list("search=ghost").body["total"], 0);

  // Renamed records: the products naming them by id are found by the new name only.
  ASSERT_EQ(srv.patch("/api/v1/admin/categories/" + shop.phones, {{"name", "Mobiles"}}, shop.token).status, 200);
  // Suppliers are renamed as well as categories, because each has its own filter and both must
  // follow the record. The search for "mobiles" further down checks the text search too, which has
  // to be refreshed when a category changes its name.
  ASSERT_EQ(srv.patch("/api/v1/admin/suppliers/" + shop.supplier, {{"name", "Acme Trading"}}, shop.token).status, 200);
  EXPECT_EQ(names(shop.list("category=Mobiles")), (std::set<std::string>{"Nova Phone", "Nova Phone Used"}));
  EXPECT_EQ(shop.list("category=Mobiles").body["total"], 2);
  EXPECT_EQ(shop.list("category=Phones").body["total"], 0);
  EXPECT_EQ(names(shop.list("search=mobiles")), (std::set<std::string>{"Nova Phone", "Nova Phone Used"}));
  EXPECT_EQ(names(shop.list("supplier=Acme%20Trading")), (std::set<std::string>{"Nova Phone", "Leather Case"}));
  EXPECT_EQ(shop.list("supplier=Acme%20Supply").body["total"], 0);
  // Another business's product under a category of the same name is left alone.
  Shop other(srv, "Other Join Shop", "other-joins@shop.test");
  other.add({{"name", "Their Phone"}, {"categoryId", other.phones}});
  EXPECT_EQ(other.list("category=Phones").body["total"], 1);
}

TEST(Catalogue, InlineChangesAcceptSoundValuesAndRefuseOthers) {
  TestServer srv;
  Shop shop(srv, "Edit Shop", "edits@shop.test");
  fillShop(shop);
  const std::string url = kProducts + "/" + shop.ids["Wall Charger"];

  // One PATCH body and the status it must get.
  struct Change {
    json body;
    int status;
  };
  // The rows run in order against one product, so accepted values build up and the last accepted
  // one for each field is what remains. A value of the wrong type gets 400, such as "abc" for a
  // cost or 1.5 for whole warranty days. A value of the right type that breaks a rule gets 422,
  // such as a negative price, an empty name or an unknown status.
  const std::vector<Change> changes = {
      {{{"price", 14.25}}, 200},
      {{{"cost", 0}}, 200},
      {{{"stock", 2.5}}, 200},
      {{{"price", "19.5"}}, 200},  // numeric text reads as the number
      {{{"price", -1}}, 422},
      {{{"stock", -0.5}}, 422},
      {{{"cost", "abc"}}, 400},
      {{{"price", true}}, 400},
      {{{"name", ""}}, 422},
      {{{"status", "archived"}}, 422},
      {{{"warrantyDays", 1.5}}, 400},
      {{{"genericName", json::array({1})}}, 400},
      {{{"categoryId", shop.phones}}, 200},
  };
  for (const auto& c : changes) {
    Resp r = srv.patch(url, c.body, shop.token);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << ": " << r.raw;
  }
  // Read back after all the changes. Price went 300-free from 12 to 14.25 to 19.5, and the refused
  // -1 and true that followed must not have touched it.
  Resp now = srv.get(url, shop.token);
  const json& p = now.body["data"];
  EXPECT_EQ(p["price"], 19.5);
  EXPECT_EQ(p["cost"], 0);
  EXPECT_EQ(p["stock"], 2.5);
  EXPECT_EQ(p["status"], "active");
  EXPECT_EQ(p["categoryRef"]["name"], "Phones");
  // Only categoryId was sent, and Wall Charger had no category before, so the plain category text
  // must have been filled in from the record.
  EXPECT_EQ(p["category"], "Phones");
  EXPECT_EQ(p["name"], "Wall Charger");

  // The changed stock and category move the product between filters.
  EXPECT_TRUE(names(shop.list("lowStock=false&category=Phones")).count("Wall Charger"));
  EXPECT_FALSE(names(shop.list("lowStock=true")).count("Wall Charger"));  // 2.5 > threshold 2
  // Stock 2 equals the threshold of 2, which tests the boundary: equal counts as low, while the
  // 2.5 just before did not.
  ASSERT_EQ(srv.patch(url, {{"stock", 2}}, shop.token).status, 200);
  EXPECT_TRUE(names(shop.list("lowStock=true")).count("Wall Charger"));

  // The totals follow a product moved to another category and status.
  EXPECT_EQ(shop.list("category=Phones").body["total"], 3);
  // Moving a product between categories must leave the overall count at six.
  EXPECT_EQ(shop.list("").body["total"], 6);
  // Wall Charger joins Clear Case as inactive, giving 2. In Phones, the two Nova products stay
  // active and Wall Charger is the one inactive product. A count kept per filter has to move in
  // all of these at once.
  ASSERT_EQ(srv.patch(url, {{"status", "inactive"}}, shop.token).status, 200);
  EXPECT_EQ(shop.list("status=inactive").body["total"], 2);
  EXPECT_EQ(shop.list("status=active&category=Phones").body["total"], 2);
  EXPECT_EQ(shop.list("status=inactive&category=Phones").body["total"], 1);

  // Business-type fields travel at the top level; null clears a field.
  ASSERT_EQ(srv.patch(url, {{"genericName", "Paracetamol"}, {"prescriptionRequired", true}, {"sku", nullptr}},
                      shop.token)
                .status,
            200);
  Resp extra = srv.get(url, shop.token);
  EXPECT_EQ(extra.body["data"]["genericName"], "Paracetamol");
  EXPECT_EQ(extra.body["data"]["prescriptionRequired"], true);
  // Clearing with null removes the key from the answer altogether; it is not returned as null.
  EXPECT_FALSE(extra.body["data"].contains("sku"));
  EXPECT_EQ(shop.list("search=XPH-9").body["total"], 0) << "the cleared SKU left the search";
}

TEST(Catalogue, ProductsBelongToTheirBranchAndAForeignBranchIsRefused) {
  TestServer srv;
  std::string owner = srv.login("owner@demo.tolvaro.test");
  json branches = srv.get("/api/v1/admin/branches", owner).body["data"];
  std::string second;
  // Keeps the last branch that is not the main one; which one it is does not matter to the test.
  // The check after the loop stops the test if the demo business has none, as an empty header
  // value would prove nothing.
  for (const auto& b : branches.value("branches", json::array()))
    if (!b.value("isMain", false)) second = b["id"];
  ASSERT_FALSE(second.empty()) << branches.dump();

  // The branch comes from the header, not from the body, and the answer must name it as the
  // product's branch.
  Resp made = srv.post(kProducts, {{"name", "Branch Only Gadget"}, {"price", 9}}, owner, {{"X-Branch-Id", second}});
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["data"]["branchId"], second);
  const std::string id = made.body["data"]["id"];
  // Lists are bound to a branch as well. The same search finds the product with the header and, on
  // the next line, finds nothing without it.
  EXPECT_EQ(srv.get(kProducts + "?search=Branch%20Only", owner, {{"X-Branch-Id", second}}).body["total"], 1);
  EXPECT_EQ(srv.get(kProducts + "?search=Branch%20Only", owner).body["total"], 0) << "not in the main branch";

  // A branch of another business: refused, and nothing is stored anywhere.
  Shop other(srv, "Other Shop", "other@shop.test");
  // Its main business is a branch too.
  std::string foreignBranch = srv.get("/api/v1/admin/branches", other.token).body["data"]["main"].value("id", "");
  ASSERT_FALSE(foreignBranch.empty());
  // The branch id is a real one, so the refusal rests on who owns it and not on the id being
  // unknown. The two searches after it look in both businesses for a product stored in spite of
  // the 403.
  Resp refused = srv.post(kProducts, {{"name", "Smuggled"}, {"price", 1}}, owner, {{"X-Branch-Id", foreignBranch}});
  EXPECT_EQ(refused.status, 403) << refused.raw;
  EXPECT_EQ(srv.get(kProducts + "?search=Smuggled", owner).body["total"], 0);
  EXPECT_EQ(other.list("search=Smuggled").body["total"], 0);
}

TEST(Catalogue, AnotherBusinessCannotSeeOrChangeProducts) {
  TestServer srv;
  Shop mine(srv, "Mine Shop", "mine@shop.test");
  fillShop(mine);
  // This shop is left without products, so any total above 0 in its lists could only come from the
  // other business.
  Shop theirs(srv, "Their Shop", "theirs@shop.test");
  const std::string id = mine.ids["Nova Phone"];

  EXPECT_EQ(theirs.list("").body["total"], 0);
  EXPECT_EQ(theirs.list("search=nova").body["total"], 0);
  // Reading, changing and deleting a foreign product all answer 404, the same as for a product
  // that has been deleted, so the answer does not reveal that the id exists elsewhere.
  EXPECT_EQ(srv.get(kProducts + "/" + id, theirs.token).status, 404);
  EXPECT_EQ(srv.patch(kProducts + "/" + id, {{"price", 1}}, theirs.token).status, 404);
  EXPECT_EQ(srv.del(kProducts + "/" + id, theirs.token).status, 404);
  // A bulk delete in which no id belongs to the caller is a 404. A list that is only partly valid
  // succeeds and counts what it removed, as the delete test shows.
  EXPECT_EQ(srv.del(kProducts + "/bulk", theirs.token, {{"ids", {id, mine.ids["Leather Case"]}}}).status, 404);
  // Their own category id cannot be pinned on to name ours.
  EXPECT_EQ(srv.post(kProducts, {{"name", "Probe"}, {"categoryId", mine.phones}}, theirs.token).status, 422);

  // Read again with the owner's token once all the attempts are over: the price is still 300 and
  // all six products remain.
  Resp still = srv.get(kProducts + "/" + id, mine.token);
  ASSERT_EQ(still.status, 200);
  EXPECT_EQ(still.body["data"]["price"], 300);
  EXPECT_EQ(mine.list("").body["total"], 6);
}

TEST(Catalogue, DeleteAndBulkDeleteRemoveOnlyTheNamedProducts) {
  TestServer srv;
  Shop shop(srv, "Delete Shop", "delete@shop.test");
  fillShop(shop);
  Resp one = srv.del(kProducts + "/" + shop.ids["Clear Case"], shop.token);
  ASSERT_EQ(one.status, 200) << one.raw;
  EXPECT_EQ(srv.del(kProducts + "/" + shop.ids["Clear Case"], shop.token).status, 404);

  // Clear Case is already gone when this list is sent. Its id is skipped instead of failing the
  // request, so three ids give a deleted count of 2.
  Resp bulk = srv.del(kProducts + "/bulk", shop.token,
                      {{"ids", {shop.ids["Nova Phone"], shop.ids["Leather Case"], shop.ids["Clear Case"]}}});
  ASSERT_EQ(bulk.status, 200) << bulk.raw;
  EXPECT_EQ(bulk.body["data"]["deleted"], 2);
  EXPECT_EQ(bulk.body["message"], "2 products deleted");
  EXPECT_EQ(names(shop.list("")), (std::set<std::string>{"Nova Phone Used", "Screen Guard", "Wall Charger"}));
  // The search, the overall count and the filtered counts are checked one by one, because a delete
  // that missed any of them would leave stale figures although the row itself is gone. Clear Case
  // was the only inactive product, so that total falls to 0.
  EXPECT_EQ(shop.list("search=nova").body["total"], 1) << "the search index forgot the deleted rows";
  EXPECT_EQ(shop.list("").body["total"], 3) << "the kept counts forgot the deleted rows";
  EXPECT_EQ(shop.list("category=Phones").body["total"], 1);
  EXPECT_EQ(shop.list("status=inactive").body["total"], 0);

  // An empty array has the right type but names nothing, hence 422. A plain string, or an array of
  // numbers, has the wrong type, hence 400.
  EXPECT_EQ(srv.del(kProducts + "/bulk", shop.token, {{"ids", json::array()}}).status, 422);
  EXPECT_EQ(srv.del(kProducts + "/bulk", shop.token, {{"ids", "all"}}).status, 400);
  EXPECT_EQ(srv.del(kProducts + "/bulk", shop.token, {{"ids", {1, 2}}}).status, 400);
}

TEST(Catalogue, OnlyHoldersOfTheCatalogueCodesReachIt) {
  TestServer srv;
  std::string cashier = srv.login("cashier@demo.tolvaro.test");  // pos_sales, view_products
  std::string staff = srv.login("staff@demo.tolvaro.test");      // view_products only
  std::string technician = srv.login("technician@demo.tolvaro.test");
  EXPECT_EQ(srv.get(kProducts + "?limit=200&status=active", cashier).status, 200);
  // The cashier may list products, as the line before shows, but not create them, so viewing and
  // changing need different codes.
  EXPECT_EQ(srv.post(kProducts, {{"name", "Nope"}}, cashier).status, 403);
  // No product has the id "x", yet the answer is 403 and not 404: the permission is checked before
  // the product is looked up. The technician's bulk delete below relies on the same order.
  EXPECT_EQ(srv.patch(kProducts + "/x", {{"price", 1}}, staff).status, 403);
  EXPECT_EQ(srv.del(kProducts + "/bulk", technician, {{"ids", {"x"}}}).status, 403);
  // Without a token the answer is 401, kept apart from the 403 for a signed-in user who lacks the
  // code.
  EXPECT_EQ(srv.get(kProducts).status, 401);
}

TEST(Catalogue, StockChangesStayInsideTheBusinessAndTheTransaction) {
  // Routes standing in for the checkout: find, then take stock off inside one transaction that may fail.
  auto extra = [](Registry& reg) {
    reg.route("POST", "/test/sell", {http::Access::Business, {}}, [](http::Ctx& ctx) {
      const json& b = ctx.object();
      // The business is taken from the signed-in user and never from the request body, so a caller
      // cannot name someone else's.
      resources::Owner owner{ctx.user().businessId, ""};
      // Opened before the first stock change, so that all lines succeed or fail together. Each
      // http::fail below leaves the handler before commit, and the changes made so far are dropped
      // with the transaction.
      store::Transaction tx(ctx.db);
      json changes = json::array();
      for (const auto& line : b["lines"]) {
        auto p = products::findProduct(ctx.db, owner, line["id"]);
        if (!p) http::fail(404, "Product not found");
        // changeStock takes a difference, not a new level, so a sold quantity is passed as a
        // negative number. Its result holds the stock before and after, and an empty result means
        // the product is not in this business.
        auto c = products::changeStock(ctx.db, owner, line["id"], -line["qty"].get<double>(), ctx.now());
        if (!c) http::fail(404, "Product not found");
        changes.push_back({{"name", (*p)["name"]}, {"before", c->before}, {"after", c->after}});
      }
      // Placed after every line has changed its stock and just before commit, the latest point at
      // which a failure must still undo everything.
      if (b.value("fail", false)) http::fail(409, "Payment failed");
      tx.commit();
      return http::ok(changes);
    });
  };
  TestServer srv({}, extra);
  Shop mine(srv, "Stock Shop", "stock@shop.test");
  fillShop(mine);
  Shop theirs(srv, "Stock Rival", "rival@shop.test");
  const std::string phone = mine.ids["Nova Phone"], charger = mine.ids["Wall Charger"];

  // Two lines in one sale: 10 - 9 = 1 for the phone and 8 - 0.5 = 7.5 for the charger, so
  // fractions of a unit must survive.
  Resp sold = srv.post("/api/v1/test/sell", {{"lines", {{{"id", phone}, {"qty", 9}}, {{"id", charger}, {"qty", 0.5}}}}},
                       mine.token);
  ASSERT_EQ(sold.status, 200) << sold.raw;
  EXPECT_EQ(sold.body["data"][0], (json{{"name", "Nova Phone"}, {"before", 10.0}, {"after", 1.0}}));
  EXPECT_EQ(sold.body["data"][1]["after"], 7.5);
  EXPECT_EQ(srv.get(kProducts + "/" + phone, mine.token).body["data"]["stock"], 1);
  // Stock 1 is now below the threshold of 3. The lowStock filter must see the new figure, not only
  // the product's own page.
  EXPECT_TRUE(names(mine.list("lowStock=true")).count("Nova Phone")) << "the indexed stock moved with the document";

  // A failed sale leaves every stock as it was; another business's products are not found.
  EXPECT_EQ(srv.post("/api/v1/test/sell", {{"lines", {{{"id", phone}, {"qty", 5}}}}, {"fail", true}}, mine.token).status,
            409);
  EXPECT_EQ(srv.get(kProducts + "/" + phone, mine.token).body["data"]["stock"], 1);
  EXPECT_EQ(srv.post("/api/v1/test/sell", {{"lines", {{{"id", phone}, {"qty", 1}}}}}, theirs.token).status, 404);
  EXPECT_EQ(srv.get(kProducts + "/" + phone, mine.token).body["data"]["stock"], 1);
  // Overselling takes the stock below zero.
  ASSERT_EQ(srv.post("/api/v1/test/sell", {{"lines", {{{"id", phone}, {"qty", 3}}}}}, mine.token).status, 200);
  // 1 - 3 = -2. A sale may push stock below zero, although an inline change to a negative stock is
  // refused with 422.
  EXPECT_EQ(srv.get(kProducts + "/" + phone, mine.token).body["data"]["stock"], -2);
}

TEST(Catalogue, DemoCatalogueFillsMoreThanTheSaleScreensFirstPage) {
  TestServer srv;
  std::string owner = srv.login("owner@demo.tolvaro.test");
  // The limit is far above the usual page size because the loop counts over the rows of this one
  // answer. Those counts match the server's totals only if every active product is on the page.
  Resp active = srv.get(kProducts + "?status=active&limit=2000", owner);
  ASSERT_EQ(active.status, 200);
  EXPECT_GE(active.body["total"].get<int>(), 300);
  int withBarcode = 0, withMinimum = 0, taxed = 0, low = 0;
  std::set<std::string> skus;
  for (const auto& p : active.body["data"]) {
    // Each comparison yields 0 or 1, so adding it counts the rows for which it holds.
    withBarcode += p.value("barcode", "").size() == 13;
    withMinimum += p.value("minSellingPrice", 0.0) > 0;
    taxed += p.contains("taxRef") && p.value("isTaxExcluded", false);
    // Repeats the server's low-stock rule by hand, with a missing threshold read as 0, so the
    // filter can be checked against an independent count below.
    low += p["stock"].get<double>() <= p.value("lowStockThreshold", 0.0);
    // A missing SKU is inserted as "", so two products without one would also make the set smaller
    // than the list and fail the uniqueness check.
    skus.insert(p.value("sku", ""));
    EXPECT_TRUE(p.contains("categoryRef")) << p.dump();
  }
  EXPECT_EQ(withBarcode, static_cast<int>(active.body["data"].size()));
  EXPECT_EQ(skus.size(), active.body["data"].size()) << "SKUs are unique";
  EXPECT_GT(withMinimum, 20);
  EXPECT_GT(taxed, 20);
  EXPECT_GT(low, 5);
  // With limit=1 a single row comes back, but the total still counts every match and must equal
  // the count made by hand.
  EXPECT_EQ(srv.get(kProducts + "?lowStock=true&status=active&limit=1", owner).body["total"], low);
  EXPECT_GT(srv.get(kProducts + "?status=pending", owner).body["total"].get<int>(), 0);
}

}  // namespace tolvaro::test
