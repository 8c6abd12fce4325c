// Reference data: the category tree, manufacturers and their devices, supplier bulk delete, field rules,
// access codes and the wall between businesses.
#include <algorithm>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Exercises the admin lists of categories, taxes, charges, manufacturers with their devices,
// device conditions and suppliers through the HTTP API. Each test starts its own server with demo
// records, signs in, sends changes and reads the lists back to see what was really stored. The id
// that idOf takes from a create response goes into the paths and bodies of later requests, while
// byId and names turn a list into something to look up or compare. Tests with many inputs run a
// table through one loop. A failed create is reported by idOf without stopping the test, which
// then goes on with whatever id the body holds, or an empty one.
std::string idOf(const Resp& r) {
  EXPECT_TRUE(r.status == 200 || r.status == 201) << r.raw;
  return r.body["data"].value("id", "");
}

// The listed records by id.
std::map<std::string, json> byId(const Resp& r) {
  std::map<std::string, json> out;
  for (const auto& row : r.body["data"]) out[row["id"]] = row;
  return out;
}

// Keeps the server's order, so comparing the result with a vector checks the sorting as well as
// the content.
std::vector<std::string> names(const Resp& r) {
  std::vector<std::string> out;
  for (const auto& row : r.body["data"]) out.push_back(row["name"]);
  return out;
}

// A root may come without the key or with a null in it. The contains test must run first, because
// reading a missing key of a const json object is undefined.
bool isRoot(const json& row) { return !row.contains("parentId") || row["parentId"].is_null(); }

}  // namespace

TEST(ReferenceData, CategoryTreeKeepsParentsValidAndUnparentsChildrenOfADeletedCategory) {
  TestServer srv;
  std::string t = srv.login("owner@demo.tolvaro.test");
  // Three levels, top > mid > leaf, are the least that allow a loop through a grandchild and the
  // removal of a node with both a parent and a child.
  std::string top = idOf(srv.post(kAdminApi + "/categories", {{"name", " Tools "}, {"description", ""}}, t));
  std::string mid = idOf(srv.post(kAdminApi + "/categories", {{"name", "Hand tools"}, {"parentId", top}}, t));
  std::string leaf = idOf(srv.post(kAdminApi + "/categories", {{"name", "Hammers"}, {"parentId", mid}}, t));

  auto rows = byId(srv.get(kAdminApi + "/categories", t));
  EXPECT_EQ(rows[top]["name"], "Tools");
  EXPECT_FALSE(rows[top].contains("description")) << "blank text is not stored";
  EXPECT_EQ(rows[mid]["parentId"], top);
  EXPECT_EQ(rows[leaf]["parentId"], mid);

  struct Move {
    const char* what;
    std::string id;
    json parent;
    int status;
  };
  // The first three moves would close a loop: going up from leaf leads to mid and then top, so
  // leaf cannot become the parent of either. A parent that does not exist is refused with 422 like
  // a loop, but a number in place of an id is a type error and gives 400.
  const std::vector<Move> refused = {
      {"under itself", top, top, 422},
      {"under its grandchild", top, leaf, 422},
      {"under its child", mid, leaf, 422},
      {"under a missing category", mid, "000000000000000000000000", 422},
      {"parent of the wrong type", mid, 42, 400},
  };
  for (const auto& m : refused) {
    Resp r = srv.patch(kAdminApi + "/categories/" + m.id, {{"parentId", m.parent}}, t);
    EXPECT_EQ(r.status, m.status) << m.what << ": " << r.raw;
  }
  // The refused moves of top must have left it without a parent; value() yields null when the key
  // is absent.
  EXPECT_EQ(byId(srv.get(kAdminApi + "/categories", t))[top].value("parentId", json()).is_null(), true);

  // A sub-category sent with a null parent becomes a root; moved back under its parent it hangs there again.
  Resp rooted = srv.patch(kAdminApi + "/categories/" + leaf, {{"name", "Hammers"}, {"parentId", nullptr}}, t);
  ASSERT_EQ(rooted.status, 200) << rooted.raw;
  EXPECT_TRUE(isRoot(byId(srv.get(kAdminApi + "/categories", t))[leaf]));
  // Puts leaf back under mid, so that the deletion below has a child to detach.
  ASSERT_EQ(srv.patch(kAdminApi + "/categories/" + leaf, {{"parentId", mid}}, t).status, 200);

  // Deleting the middle node: its child becomes a root, the rest of the tree stays as it was.
  Resp gone = srv.del(kAdminApi + "/categories/" + mid, t);
  ASSERT_EQ(gone.status, 200) << gone.raw;
  EXPECT_EQ(gone.body["message"], "Category deleted");
  rows = byId(srv.get(kAdminApi + "/categories", t));
  // This uses count() because [] would insert an empty row for a missing id.
  EXPECT_EQ(rows.count(mid), 0u);
  EXPECT_TRUE(isRoot(rows[leaf]));
  EXPECT_TRUE(isRoot(rows[top]));
  // A second delete finds nothing and says so with 404 instead of repeating the success.
  EXPECT_EQ(srv.del(kAdminApi + "/categories/" + mid, t).status, 404);
}

TEST(ReferenceData, DeletingAManufacturerRemovesOnlyItsDevices) {
  TestServer srv;
  std::string t = srv.login("owner@demo.tolvaro.test");
  std::string a = idOf(srv.post(kAdminApi + "/manufacturers", {{"name", "Acme"}, {"phone", "+12025550177"}}, t));
  std::string b = idOf(srv.post(kAdminApi + "/manufacturers", {{"name", "Borealis"}}, t));
  std::string a1 =
      idOf(srv.post(kAdminApi + "/manufacturers/" + a + "/devices", {{"name", "A1"}, {"model", "M-1"}, {"deviceType", ""}}, t));
  idOf(srv.post(kAdminApi + "/manufacturers/" + a + "/devices", {{"name", "A2"}}, t));
  std::string b1 = idOf(srv.post(kAdminApi + "/manufacturers/" + b + "/devices", {{"name", "B1"}}, t));

  Resp devices = srv.get(kAdminApi + "/manufacturers/" + a + "/devices", t);
  ASSERT_EQ(devices.status, 200) << devices.raw;
  EXPECT_EQ(names(devices), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(devices.body["data"][0]["manufacturerId"], a);
  EXPECT_FALSE(devices.body["data"][0].contains("deviceType"));

  // One allowed and one fixed field are sent together: the model changes, and the foreign
  // manufacturerId is ignored without refusing the request.
  Resp edited = srv.patch(kAdminApi + "/manufacturers/devices/" + a1, {{"model", "M-2"}, {"manufacturerId", b}}, t);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["model"], "M-2");
  EXPECT_EQ(edited.body["data"]["manufacturerId"], a) << "a device stays with its manufacturer";

  ASSERT_EQ(srv.del(kAdminApi + "/manufacturers/" + a, t).status, 200);
  // A deleted manufacturer answers 404 here, not an empty device list.
  EXPECT_EQ(srv.get(kAdminApi + "/manufacturers/" + a + "/devices", t).status, 404);
  // Addressing the device by its own id shows that it went too, and did not merely drop out of its
  // manufacturer's list.
  EXPECT_EQ(srv.patch(kAdminApi + "/manufacturers/devices/" + a1, {{"name", "x"}}, t).status, 404);
  Resp left = srv.get(kAdminApi + "/manufacturers/" + b + "/devices", t);
  EXPECT_EQ(names(left), (std::vector<std::string>{"B1"}));
  // The other manufacturer's device can still be reached through the same kind of path, so the 404
  // above comes from the deleted record.
  EXPECT_EQ(srv.del(kAdminApi + "/manufacturers/devices/" + b1, t).status, 200);
  EXPECT_EQ(srv.post(kAdminApi + "/manufacturers/" + a + "/devices", {{"name", "A3"}}, t).status, 404);
}

TEST(ReferenceData, AnotherBusinessCanNeitherSeeNorTouchTheRecords) {
  TestServer srv;
  std::string owner = srv.login("owner@demo.tolvaro.test");
  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  ASSERT_FALSE(other.empty());

  // Holds the first demo record of each list by list name, for the attempts below and the final
  // check that all of them are still there.
  std::map<std::string, std::string> demoId;
  for (const char* list : {"categories", "taxes", "misc-charges", "manufacturers", "device-conditions", "suppliers"}) {
    Resp mine = srv.get(kAdminApi + "/" + list, owner);
    ASSERT_EQ(mine.status, 200) << list << ": " << mine.raw;
    // Must stop the test when a list is empty, since the next line reads element 0.
    ASSERT_FALSE(mine.body["data"].empty()) << list << " has demo records";
    demoId[list] = mine.body["data"][0]["id"];

    Resp theirs = srv.get(kAdminApi + "/" + list, other);
    // Reading a list is allowed and merely comes back empty; only requests that name a foreign
    // record get 404, as if it did not exist.
    ASSERT_EQ(theirs.status, 200) << list;
    EXPECT_TRUE(theirs.body["data"].empty()) << list << ": " << theirs.raw;
    EXPECT_EQ(srv.patch(kAdminApi + "/" + std::string(list) + "/" + demoId[list], {{"name", "Taken"}}, other).status, 404)
        << list;
    EXPECT_EQ(srv.del(kAdminApi + "/" + std::string(list) + "/" + demoId[list], other).status, 404) << list;
  }
  std::string maker = demoId["manufacturers"];
  // Remembered before the attempts and compared at the end: a planted device would raise the
  // number and a deleted one would lower it.
  size_t devices = srv.get(kAdminApi + "/manufacturers/" + maker + "/devices", owner).body["data"].size();
  ASSERT_GT(devices, 0u);
  std::string device = srv.get(kAdminApi + "/manufacturers/" + maker + "/devices", owner).body["data"][0]["id"];
  EXPECT_EQ(srv.get(kAdminApi + "/manufacturers/" + maker + "/devices", other).status, 404);
  EXPECT_EQ(srv.post(kAdminApi + "/manufacturers/" + maker + "/devices", {{"name", "Planted"}}, other).status, 404);
  EXPECT_EQ(srv.patch(kAdminApi + "/manufacturers/devices/" + device, {{"name", "Taken"}}, other).status, 404);
  EXPECT_EQ(srv.del(kAdminApi + "/manufacturers/devices/" + device, other).status, 404);
  // When none of the named suppliers belongs to the caller, the bulk delete is 404. An unknown id
  // beside the caller's own suppliers is only skipped, as the bulk delete test shows.
  EXPECT_EQ(srv.del(kAdminApi + "/suppliers/bulk", other, {{"ids", {demoId["suppliers"]}}}).status, 404);

  // Their own category cannot hang under ours, nor ours under theirs.
  std::string theirs = idOf(srv.post(kAdminApi + "/categories", {{"name", "Theirs"}}, other));
  // A foreign parent gets the same 422 as a missing one, so the answer does not reveal that the
  // category exists.
  EXPECT_EQ(srv.post(kAdminApi + "/categories", {{"name", "Sneaky"}, {"parentId", demoId["categories"]}}, other).status, 422);
  EXPECT_EQ(srv.patch(kAdminApi + "/categories/" + demoId["categories"], {{"parentId", theirs}}, owner).status, 422);

  for (const auto& [list, id] : demoId) {
    EXPECT_EQ(byId(srv.get(kAdminApi + "/" + list, owner)).count(id), 1u) << list << " record still there";
  }
  EXPECT_EQ(srv.get(kAdminApi + "/manufacturers/" + maker + "/devices", owner).body["data"].size(), devices);
}

TEST(ReferenceData, SupplierBulkDeleteRemovesTheNamedSuppliers) {
  TestServer srv;
  std::string t = srv.login("owner@demo.tolvaro.test");
  std::string a = idOf(srv.post(kAdminApi + "/suppliers", {{"name", "Alpha"}, {"email", "a@alpha.test"}}, t));
  std::string b = idOf(srv.post(kAdminApi + "/suppliers", {{"name", "Beta"}}, t));
  // Taken after both creates, so the list must later be exactly two shorter.
  size_t before = srv.get(kAdminApi + "/suppliers", t).body["data"].size();

  // Three ids are sent and the last matches no supplier: it is passed over, and the count in the
  // answer is 2, not 3.
  Resp r = srv.del(kAdminApi + "/suppliers/bulk", t, {{"ids", {a, b, "000000000000000000000000"}}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["deleted"], 2);
  EXPECT_EQ(r.body["message"], "2 suppliers deleted");
  auto rows = byId(srv.get(kAdminApi + "/suppliers", t));
  EXPECT_EQ(rows.size(), before - 2);
  EXPECT_EQ(rows.count(a) + rows.count(b), 0u);

  // Covers a missing list, an empty one, a string in its place and numbers inside it. Either
  // refusal status will do, but an empty list must not pass as a successful delete of nothing.
  for (const json& bad : {json::object(), json{{"ids", json::array()}}, json{{"ids", "x"}}, json{{"ids", {1, 2}}}}) {
    Resp refused = srv.del(kAdminApi + "/suppliers/bulk", t, bad);
    EXPECT_TRUE(refused.status == 400 || refused.status == 422) << bad.dump() << ": " << refused.raw;
  }
}

TEST(ReferenceData, FieldsAreCheckedAndCleaned) {
  TestServer srv;
  std::string t = srv.login("owner@demo.tolvaro.test");
  struct Case {
    const char* what;
    std::string list;
    json body;
    int status;
    std::string field;  // checked on success
    json stored;
  };
  // A value that cannot be read as its type gives 400; a readable one that breaks a rule, or a
  // missing required one, gives 422. The text "7.5" is accepted and stored as the number 7.5,
  // while 101 is just past the limit of 100. A name of spaces only is trimmed to nothing and so
  // counts as missing.
  const std::vector<Case> cases = {
      {"tax rate as decimal text", "taxes", {{"name", "GST"}, {"percentage", "7.5"}}, 201, "percentage", 7.5},
      {"new tax starts active", "taxes", {{"name", "GST"}, {"percentage", 7.5}}, 201, "isActive", true},
      {"tax above 100", "taxes", {{"name", "GST"}, {"percentage", 101}}, 422, "", nullptr},
      {"tax rate unreadable", "taxes", {{"name", "GST"}, {"percentage", "abc"}}, 400, "", nullptr},
      {"tax without rate", "taxes", {{"name", "GST"}}, 422, "", nullptr},
      {"charge type defaults to fixed", "misc-charges", {{"name", "Fee"}, {"amount", 5}}, 201, "type", "fixed"},
      {"percentage charge", "misc-charges", {{"name", "Fee"}, {"amount", 10}, {"type", "percentage"}}, 201, "type",
       "percentage"},
      {"unknown charge type", "misc-charges", {{"name", "Fee"}, {"amount", 5}, {"type", "weekly"}}, 422, "", nullptr},
      {"negative charge", "misc-charges", {{"name", "Fee"}, {"amount", -1}}, 422, "", nullptr},
      {"blank name", "device-conditions", {{"name", "   "}}, 422, "", nullptr},
      {"name trimmed", "device-conditions", {{"name", "  Mint "}}, 201, "name", "Mint"},
      {"name of the wrong type", "suppliers", {{"name", 7}}, 400, "", nullptr},
      {"unknown field dropped", "suppliers", {{"name", "S"}, {"rating", 5}}, 201, "rating", nullptr},
  };
  for (const auto& c : cases) {
    Resp r = srv.post(kAdminApi + "/" + c.list, c.body, t);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
    // An empty field name means that only the status is checked.
    if (c.status == 201 && !c.field.empty()) {
      // A missing key reads as null here, which is how the dropped "rating" field matches its
      // expected null.
      EXPECT_EQ(r.body["data"].value(c.field, json()), c.stored) << c.what;
    }
  }

  // The active pill sends only the flag; the rest of the tax stays.
  std::string tax = idOf(srv.post(kAdminApi + "/taxes", {{"name", "Eco"}, {"percentage", 2.5}}, t));
  Resp off = srv.patch(kAdminApi + "/taxes/" + tax, {{"isActive", false}}, t);
  ASSERT_EQ(off.status, 200) << off.raw;
  EXPECT_EQ(off.body["data"]["isActive"], false);
  EXPECT_EQ(off.body["data"]["percentage"], 2.5);
  // Leaving the name out keeps it, as the patch above did, but an explicit null would clear a
  // required field and is refused.
  EXPECT_EQ(srv.patch(kAdminApi + "/taxes/" + tax, {{"name", nullptr}}, t).status, 422);
}

TEST(ReferenceData, SearchNarrowsTheListsThatOfferIt) {
  TestServer srv;
  std::string t = srv.login("owner@demo.tolvaro.test");
  // The percent sign in the name is there for the wildcard cases below.
  srv.post(kAdminApi + "/suppliers", {{"name", "Gamma 100% Parts"}, {"email", "desk@gamma.test"}}, t);
  struct Case {
    std::string path;
    std::vector<std::string> names;
  };
  // The searches are URL-encoded: %2B is a plus sign, which unencoded would be read as a space,
  // and %25 is a percent sign. "1_0" must find nothing: as an SQL LIKE pattern its underscore
  // would stand for any character and match the "100" in the name. "GAMMA.TEST" matches the e-mail
  // in another case, and "spare" finds a condition whose name does not contain it, so more than
  // the name is searched.
  const std::vector<Case> cases = {
      {"/manufacturers?search=lum", {"Lumera Mobile"}},
      {"/manufacturers?search=%2B12025550141", {"Kestrel Devices"}},
      {"/device-conditions?search=spare", {"For Parts"}},
      {"/suppliers?search=GAMMA.TEST", {"Gamma 100% Parts"}},
      {"/suppliers?search=100%25", {"Gamma 100% Parts"}},
      {"/suppliers?search=1_0", {}},
      {"/suppliers?search=nobody", {}},
  };
  for (const auto& c : cases) {
    Resp r = srv.get(kAdminApi + c.path, t);
    ASSERT_EQ(r.status, 200) << c.path << ": " << r.raw;
    EXPECT_EQ(names(r), c.names) << c.path;
  }
  // Two encoded spaces count as no search. The 3 are the supplier added above and two from the
  // demo data.
  EXPECT_EQ(srv.get(kAdminApi + "/suppliers?search=%20%20", t).body["data"].size(), 3u) << "blank search lists all";
}

TEST(ReferenceData, CodesDecideWhoReadsAndWhoChanges) {
  TestServer srv;
  std::string cashier = srv.login("cashier@demo.tolvaro.test");        // pos_sales, view_products, ...
  std::string technician = srv.login("technician@demo.tolvaro.test");  // create_tickets, manage_conditions
  std::string staff = srv.login("staff@demo.tolvaro.test");            // view_products only of these
  struct Case {
    const char* who;
    std::string token, method, path;
    json body;
    int status;
  };
  // A signed-in user without the code gets 403 and a caller without a token 401. The technician's
  // bulk delete names a made-up supplier and must still give 403, not 404, so access is decided
  // before the ids are looked up.
  const std::vector<Case> cases = {
      {"cashier reads taxes for the sale screen", cashier, "GET", "/taxes", nullptr, 200},
      {"cashier reads charges", cashier, "GET", "/misc-charges", nullptr, 200},
      {"cashier may not add a charge", cashier, "POST", "/misc-charges", {{"name", "X"}, {"amount", 1}}, 403},
      {"cashier may not read suppliers", cashier, "GET", "/suppliers", nullptr, 403},
      {"technician adds a tax from the ticket wizard", technician, "POST", "/taxes",
       {{"name", "T"}, {"percentage", 3}}, 201},
      {"technician may not delete suppliers", technician, "DELETE", "/suppliers/bulk", {{"ids", {"x"}}}, 403},
      {"technician manages conditions", technician, "POST", "/device-conditions", {{"name", "Scratched"}}, 201},
      {"staff reads categories", staff, "GET", "/categories", nullptr, 200},
      {"staff may not add categories", staff, "POST", "/categories", {{"name", "X"}}, 403},
      {"staff may not read charges", staff, "GET", "/misc-charges", nullptr, 403},
      {"no token", "", "GET", "/categories", nullptr, 401},
  };
  for (const auto& c : cases) {
    // A null body is sent as empty text, since dump() would send the word "null".
    Resp r = srv.send(c.method, kAdminApi + c.path, c.body.is_null() ? std::string() : c.body.dump(), c.token);
    EXPECT_EQ(r.status, c.status) << c.who << ": " << r.raw;
  }
  // Adding a tax on the spot does not let them change or remove taxes.
  Resp taxes = srv.get(kAdminApi + "/taxes", technician);
  // Uses the id of an existing tax, so the 403s below can only be about access and not about a
  // missing record.
  std::string id = taxes.body["data"][0]["id"];
  EXPECT_EQ(srv.patch(kAdminApi + "/taxes/" + id, {{"isActive", false}}, technician).status, 403);
  EXPECT_EQ(srv.del(kAdminApi + "/taxes/" + id, technician).status, 403);
}

TEST(ReferenceData, DemoSeedFillsEveryList) {
  TestServer srv;
  std::string t = srv.login("owner@demo.tolvaro.test");
  Resp cats = srv.get(kAdminApi + "/categories", t);
  auto rows = byId(cats);
  int roots = 0;
  for (const auto& [id, row] : rows) roots += isRoot(row) ? 1 : 0;
  EXPECT_GE(roots, 2);
  // More rows than roots means that at least one category has a parent.
  EXPECT_GT(rows.size(), static_cast<size_t>(roots)) << "some sub-categories";

  Resp taxes = srv.get(kAdminApi + "/taxes", t);
  int active = 0;
  for (const auto& row : taxes.body["data"]) active += row["isActive"].get<bool>() ? 1 : 0;
  EXPECT_GE(active, 2);
  Resp charges = srv.get(kAdminApi + "/misc-charges", t);
  std::set<std::string> types;
  for (const auto& row : charges.body["data"]) types.insert(row["type"].get<std::string>());
  // Comparing the whole set requires both charge types to occur and allows no third.
  EXPECT_EQ(types, (std::set<std::string>{"fixed", "percentage"}));
  EXPECT_EQ(srv.get(kAdminApi + "/manufacturers", t).body["total"], 2);
  EXPECT_GE(srv.get(kAdminApi + "/suppliers", t).body["total"].get<int>(), 2);
}

}  // namespace tolvaro::test
