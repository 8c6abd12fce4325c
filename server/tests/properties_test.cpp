// Properties, their units and the property options of an agency: the unit a single-unit property gets,
// references per business, filters, the unit lookup, option names, the refusals that store nothing and
// the walls between businesses.
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Login of a user in the demo agency, which starts with two listings already stored. Tests that
// sign in with it must allow for those rows in numbers and totals, while tests that register a
// business of their own start from an empty one.
const std::string kAgent = "agent@demo.tolvaro.test";

// Gives a body the server accepts, so a test states only what differs. The merge replaces whole
// top-level keys: house({{"city", ""}}) changes the city and keeps the rest. A null in extra is
// sent as an explicit null and does not remove the key. The fields from purpose to furnishing,
// apart from currency, are read back from the unit in the first test.
json house(json extra = json::object()) {
  json body = {{"title", "Cedar Cottage"},     {"propertyType", "House"},   {"isMultiUnit", false},
               {"addressLine1", "3 Cedar Way"}, {"city", "Portland"},         {"country", "United States"},
               {"purpose", "For Sale"},         {"listPrice", 320000.5},      {"currency", "USD"},
               {"bedrooms", 3},                 {"bathrooms", 1.5},           {"areaSqFt", 1400},
               {"furnishing", "Furnished"}};
  body.update(extra);
  return body;
}

// Leaves out the listing fields and propertyType and carries a state, which house() does not.
// Tests that need a unit under it must add one themselves.
json building(json extra = json::object()) {
  json body = {{"title", "Riverside Lofts"}, {"isMultiUnit", true}, {"addressLine1", "90 River St"},
               {"city", "Austin"},           {"state", "TX"},        {"country", "United States"}};
  body.update(extra);
  return body;
}

// One signed-in caller. It keeps a reference to the server, so the TestServer must outlive it.
// Several of these can share one server and its database and differ only by token, which is how
// the tests look at the same rows from two businesses.
struct Agency {
  TestServer& srv;
  std::string token;

  Resp post(const std::string& path, const json& body) { return srv.post(kRealEstateApi + path, body, token); }
  Resp get(const std::string& path) { return srv.get(kRealEstateApi + path, token); }
  Resp patch(const std::string& path, const json& body) { return srv.patch(kRealEstateApi + path, body, token); }
  Resp del(const std::string& path) { return srv.del(kRealEstateApi + path, token); }

  // Posts and hands back the stored record. The check is an EXPECT because a gtest ASSERT returns
  // without a value and will not compile in a function that returns json, so the calling test runs
  // on after a failure here.
  json create(const json& body) {
    Resp r = post("/properties", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  json detail(const std::string& id) {
    Resp r = get("/properties/" + id);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
  // The titles of a list query, in any order.
  std::set<std::string> titles(const std::string& query) {
    Resp r = get("/properties?" + query);
    EXPECT_EQ(r.status, 200) << query << ": " << r.raw;
    std::set<std::string> out;
    for (const auto& p : r.body["data"]) out.insert(p["title"].get<std::string>());
    // The total counts matches over all pages, while the set holds one page with equal titles
    // merged. The check therefore holds only when matching titles are distinct and fit on a single
    // page, so give test listings different titles.
    EXPECT_EQ(r.body["total"], out.size()) << query;
    return out;
  }
  // Reads the table directly, so it counts the rows of every business, including those the API
  // would hide from this token. The table name is joined into the SQL because a name cannot be a
  // bound parameter; pass literals only. Returns -1 when the query yields no row.
  int64_t count(const std::string& table) {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT COUNT(*) FROM " + table);
    return s.step() ? s.i64(0) : -1;
  }
  // Customers live under the admin API and not the real estate one, so this bypasses post() and
  // its path prefix. The returned id is what tests send as ownerId.
  std::string customer(const std::string& name) {
    Resp r = srv.post("/api/v1/admin/customers", {{"name", name}, {"phone", "+12025550177"}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
};

}  // namespace

TEST(Properties, ASingleUnitPropertyGetsItsUnitABuildingNoneUntilAddedAndReferencesArePerBusiness) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  Agency other{srv, srv.registerBusiness("Second Agency", "second@agency.test")};

  // Amenities are trimmed and blank entries dropped, so three sent values come back as two.
  json single = agent.create(house({{"amenities", {" Parking ", "", "Pool"}}, {"yearBuilt", 1987}}));
  EXPECT_EQ(single["referenceNumber"], "PRP-00003");  // after the two demo listings
  EXPECT_EQ(single["status"], "Active");
  EXPECT_EQ(single["totalUnits"], 1);
  EXPECT_EQ(single["amenities"], json({"Parking", "Pool"}));
  EXPECT_EQ(single["yearBuilt"], 1987);
  ASSERT_EQ(single["units"].size(), 1u);
  json unit = single["units"][0];
  // The body carried no unit number, and the server makes none up: the automatic unit has null
  // there, while price, rooms and furnishing were copied to it from the property body.
  EXPECT_TRUE(unit["unitNumber"].is_null());
  EXPECT_EQ(unit["purpose"], "For Sale");
  EXPECT_DOUBLE_EQ(unit["listPrice"].get<double>(), 320000.5);
  EXPECT_EQ(unit["bedrooms"], 3);
  EXPECT_DOUBLE_EQ(unit["bathrooms"].get<double>(), 1.5);
  EXPECT_EQ(unit["furnishing"], "Furnished");
  EXPECT_EQ(unit["status"], "Available");

  // Listing fields sent with a building make no unit.
  json lofts = agent.create(building({{"purpose", "For Rent"}, {"listPrice", 900}}));
  EXPECT_EQ(lofts["referenceNumber"], "PRP-00004");
  EXPECT_EQ(lofts["totalUnits"], 0);
  EXPECT_TRUE(lofts["units"].empty());
  const std::string id = lofts["id"];

  // A price sent as numeric text is accepted and comes back as a number; text that is no number is
  // refused, as the bad input test shows.
  Resp a = agent.post("/properties/" + id + "/units", {{"unitNumber", "101"}, {"purpose", "For Rent"},
                                                       {"listPrice", "1250.75"}, {"bedrooms", 2}});
  ASSERT_EQ(a.status, 201) << a.raw;
  EXPECT_EQ(a.body["data"]["status"], "Available");
  EXPECT_EQ(a.body["data"]["currency"], "USD");  // the business currency when none is sent
  EXPECT_DOUBLE_EQ(a.body["data"]["listPrice"].get<double>(), 1250.75);
  ASSERT_EQ(agent.post("/properties/" + id + "/units", {{"unitNumber", "102"}, {"currency", "EUR"}}).status, 201);
  // Unit numbers are unique within a property. The total of 2 read afterwards shows that the
  // refused unit was not stored.
  Resp dup = agent.post("/properties/" + id + "/units", {{"unitNumber", "101"}});
  EXPECT_EQ(dup.status, 409) << dup.raw;
  json read = agent.detail(id);
  EXPECT_EQ(read["totalUnits"], 2);
  ASSERT_EQ(read["units"].size(), 2u);
  EXPECT_EQ(read["units"][0]["unitNumber"], "101");
  EXPECT_EQ(read["units"][1]["currency"], "EUR");

  // The other business numbers from 1 and sees none of the agency's records.
  json theirs = other.create(house());
  EXPECT_EQ(theirs["referenceNumber"], "PRP-00001");
  EXPECT_EQ(other.titles(""), std::set<std::string>{"Cedar Cottage"});
  // Another business's id gets 404, the same answer as a deleted one, so the reply does not reveal
  // that the record exists. Read, change, add and delete each need this check.
  EXPECT_EQ(other.get("/properties/" + id).status, 404);
  EXPECT_EQ(other.patch("/properties/" + id, {{"title", "Taken"}}).status, 404);
  EXPECT_EQ(other.post("/properties/" + id + "/units", {{"unitNumber", "9"}}).status, 404);
  EXPECT_EQ(other.del("/properties/" + id).status, 404);
  // An empty search matches every unit the caller may see. The agency's units 101 and 102 exist by
  // now, so the single hit shows the lookup is limited to the caller's business.
  Resp lookup = other.get("/unit-lookup?search=");
  ASSERT_EQ(lookup.status, 200);
  ASSERT_EQ(lookup.body["data"].size(), 1u);
  EXPECT_EQ(lookup.body["data"][0]["label"], "Cedar Cottage");
  EXPECT_EQ(agent.detail(id)["title"], "Riverside Lofts");
}

TEST(Properties, FiltersAndSearchNarrowTheListAndPagingCountsThemAll) {
  TestServer srv;
  Agency o{srv, srv.registerBusiness("Filter Agency", "filters@agency.test")};
  // Creation order matters: it gives Beta House the number PRP-00002 and makes Alpha Villa the
  // oldest, which the search and paging checks rely on. The only percent sign is in Beta House's
  // second address line, and the two spellings of Lisbon test that case is ignored.
  o.create(house({{"title", "Alpha Villa"}, {"propertyType", "Villa"}, {"city", "Lisbon"}, {"addressLine1", "1 Sol Rua"}}));
  o.create(house({{"title", "Beta House"}, {"propertyType", "House"}, {"city", "Porto"}, {"addressLine2", "Block 50%"}}));
  json gamma = o.create(building({{"title", "Gamma Tower"}, {"propertyType", "Apartment"}, {"city", "lisbon"}}));
  ASSERT_EQ(o.patch("/properties/" + gamma["id"].get<std::string>(), {{"status", "Archived"}}).status, 200);

  struct Case {
    std::string query;
    std::set<std::string> titles;
  };
  // Queries are URL-encoded: %20 is a space and %25 a percent sign. Unescaped in a LIKE pattern,
  // the search for a lone percent sign would match all three listings instead of one. The value
  // "all" acts as no filter, city matches on part of the name, and archived listings stay in the
  // list unless status excludes them.
  const Case cases[] = {
      {"", {"Alpha Villa", "Beta House", "Gamma Tower"}},
      {"propertyType=Villa", {"Alpha Villa"}},
      {"propertyType=all", {"Alpha Villa", "Beta House", "Gamma Tower"}},
      {"city=LISBON", {"Alpha Villa", "Gamma Tower"}},
      {"city=port", {"Beta House"}},
      {"status=Archived", {"Gamma Tower"}},
      {"status=Active&city=lisbon", {"Alpha Villa"}},
      {"search=gamma", {"Gamma Tower"}},
      {"search=PRP-00002", {"Beta House"}},
      {"search=sol%20rua", {"Alpha Villa"}},
      {"search=50%25", {"Beta House"}},  // a literal %, not a wildcard
      {"search=%25", {"Beta House"}},
      {"search=nowhere", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(o.titles(c.query), c.titles) << c.query;

  // With three listings and two to a page, Gamma Tower and Beta House fill page 1 and Alpha Villa
  // is left for page 2. The total stays 3, not the one row returned.
  Resp page = o.get("/properties?page=2&limit=2");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body["total"], 3);
  ASSERT_EQ(page.body["data"].size(), 1u);
  EXPECT_EQ(page.body["data"][0]["title"], "Alpha Villa");  // newest first
}

TEST(Properties, TheUnitLookupMatchesTitlesAndUnitNumbersLabelsThemAndLeavesArchivedOut) {
  TestServer srv;
  Agency o{srv, srv.registerBusiness("Lookup Agency", "lookup@agency.test")};
  json tower = o.create(building({{"title", "Oak Tower"}}));
  const std::string towerId = tower["id"];
  for (const char* n : {"101", "102", "A1"}) o.post("/properties/" + towerId + "/units", {{"unitNumber", n}, {"purpose", "For Rent"}});
  o.post("/properties/" + towerId + "/units", json::object());  // no number
  o.create(house({{"title", "Pine House"}}));
  // This title matches both "oak" and "barn", so its absence from both results below can only come
  // from its archived status.
  json archived = o.create(house({{"title", "Oak Barn"}}));
  o.patch("/properties/" + archived["id"].get<std::string>(), {{"status", "Archived"}});

  // Keeps the order of the reply, unlike titles(), so the checks below also pin the sorting.
  auto labels = [&o](const std::string& search) {
    Resp r = o.get("/unit-lookup?search=" + search);
    EXPECT_EQ(r.status, 200) << r.raw;
    std::vector<std::string> out;
    for (const auto& e : r.body["data"]) out.push_back(e["label"]);
    return out;
  };
  using L = std::vector<std::string>;
  // Numbered units come first and the one without a number last, its label ending at "Unit". The
  // outer parentheses are needed because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(labels("oak"), (L{"Oak Tower · Unit 101", "Oak Tower · Unit 102", "Oak Tower · Unit A1", "Oak Tower · Unit"}));
  EXPECT_EQ(labels("a1"), L{"Oak Tower · Unit A1"});
  // Part of a unit number is enough: "10" is found in 101 and 102 but not in A1.
  EXPECT_EQ(labels("10"), (L{"Oak Tower · Unit 101", "Oak Tower · Unit 102"}));
  EXPECT_EQ(labels("PINE"), L{"Pine House"});
  EXPECT_EQ(labels("barn"), L{});

  Resp r = o.get("/unit-lookup?search=101");
  ASSERT_EQ(r.body["data"].size(), 1u);
  EXPECT_EQ(r.body["data"][0]["purpose"], "For Rent");
  EXPECT_EQ(r.body["data"][0]["status"], "Available");
  EXPECT_FALSE(r.body["data"][0]["id"].get<std::string>().empty());

  // Adds B0 to B24 to the four units already there, so 29 match "oak" and the reply stops at 20.
  for (int i = 0; i < 25; ++i) o.post("/properties/" + towerId + "/units", {{"unitNumber", std::string("B").append(std::to_string(i))}});
  EXPECT_EQ(labels("oak").size(), 20u);
}

TEST(Properties, PatchChangesAndClearsWhatItCarriesAndNeverTheKindOfProperty) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  const std::string landlord = agent.customer("Lena Landlord");
  json made = agent.create(building({{"postalCode", "73301"}, {"description", "Lofts"}, {"amenities", {"Gym"}},
                                     {"yearBuilt", 2001}, {"ownerId", landlord}}));
  const std::string id = made["id"];
  // The owner is sent as ownerId but read back as an object with id and name, or as null when
  // there is none.
  EXPECT_EQ(made["owner"], json({{"id", landlord}, {"name", "Lena Landlord"}}));

  // Null and an empty string both clear an optional field, and null amenities become an empty
  // list. Sending isMultiUnit with its present value is accepted; only a change is refused.
  Resp cleared = agent.patch("/properties/" + id, {{"title", " Riverside Lofts II "}, {"state", nullptr}, {"postalCode", ""},
                                                   {"description", nullptr}, {"ownerId", nullptr}, {"amenities", nullptr},
                                                   {"propertyType", nullptr}, {"isMultiUnit", true}});
  ASSERT_EQ(cleared.status, 200) << cleared.raw;
  json p = agent.detail(id);
  EXPECT_EQ(p["title"], "Riverside Lofts II");
  for (const char* key : {"state", "postalCode", "description", "owner", "propertyType"}) EXPECT_TRUE(p[key].is_null()) << key;
  EXPECT_TRUE(p["amenities"].empty());
  EXPECT_EQ(p["yearBuilt"], 2001);  // not sent, kept
  EXPECT_EQ(p["city"], "Austin");

  Resp flip = agent.patch("/properties/" + id, {{"isMultiUnit", false}});
  EXPECT_EQ(flip.status, 422) << flip.raw;
  EXPECT_TRUE(agent.detail(id)["isMultiUnit"].get<bool>());
  json single = agent.create(house());
  // The unit count is guarded from this side too: a single-unit property already has its one unit,
  // so a second is refused and the total stays 1.
  EXPECT_EQ(agent.post("/properties/" + single["id"].get<std::string>() + "/units", {{"unitNumber", "2"}}).status, 422);
  EXPECT_EQ(agent.detail(single["id"])["totalUnits"], 1);
}

TEST(Properties, BadInputIsRefusedWithNothingStored) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  Agency other{srv, srv.registerBusiness("Rival Agency", "rival@agency.test")};
  // A real customer, but of another business. Using its id as owner must fail with 404, as the
  // record is out of the caller's reach.
  const std::string theirCustomer = other.customer("Not Yours");

  struct Case {
    std::string what;
    json body;
    int status;
  };
  // Each body is a valid house with one field spoiled, so the refusal can only come from that
  // field. A missing country needs erase(), since an override can set null but not drop the key.
  // Bathrooms move in steps of 0.5, so 1.5 passes and 1.25 does not. A wrong shape for amenities
  // gives 400, where bad values give 422.
  const Case cases[] = {
      {"blank title", house({{"title", "  "}}), 422},
      {"no address line 1", house({{"addressLine1", nullptr}}), 422},
      {"blank city", house({{"city", ""}}), 422},
      {"no country", [] { json b = house(); b.erase("country"); return b; }(), 422},
      {"negative price", house({{"listPrice", -1}}), 422},
      {"text price", house({{"listPrice", "cheap"}}), 422},
      {"negative bedrooms", house({{"bedrooms", -2}}), 422},
      {"half a bedroom", house({{"bedrooms", 2.5}}), 422},
      {"bathrooms off the half steps", house({{"bathrooms", 1.25}}), 422},
      {"text bathrooms", house({{"bathrooms", "two"}}), 422},
      {"negative area", house({{"areaSqFt", -10}}), 422},
      {"boolean area", house({{"areaSqFt", true}}), 422},
      {"unknown currency", house({{"currency", "XYZ"}}), 422},
      {"another business's customer as owner", house({{"ownerId", theirCustomer}}), 404},
      {"amenities not a list", house({{"amenities", "Pool"}}), 400},
  };
  // Taken after the setup and before the first bad request. Both tables are compared, so a
  // property stored without its unit, or a unit left behind by a failed request, would show up.
  const int64_t properties = agent.count("re_properties"), units = agent.count("re_property_units");
  for (const auto& c : cases) {
    Resp r = agent.post("/properties", c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
    EXPECT_FALSE(r.body.value("message", "").empty()) << c.what;
  }
  EXPECT_EQ(agent.count("re_properties"), properties);
  EXPECT_EQ(agent.count("re_property_units"), units);

  const std::string id = agent.create(building())["id"];
  const Case unitCases[] = {
      {"negative price", {{"listPrice", -5}}, 422},
      {"fraction of a bedroom", {{"bedrooms", 1.5}}, 422},
      {"unknown currency", {{"currency", "ABC"}}, 422},
  };
  for (const auto& c : unitCases)
    EXPECT_EQ(agent.post("/properties/" + id + "/units", c.body).status, c.status) << c.what;
  // Rules for creation hold for changes too: a required field such as city cannot be cleared with
  // null, unlike the optional ones.
  const Case patchCases[] = {
      {"blank title", {{"title", ""}}, 422},
      {"cleared city", {{"city", nullptr}}, 422},
      {"unknown status", {{"status", "Sold"}}, 422},
      {"another business's customer", {{"ownerId", theirCustomer}}, 404},
  };
  for (const auto& c : patchCases)
    EXPECT_EQ(agent.patch("/properties/" + id, c.body).status, c.status) << c.what;
  // Reads the building once after all refused requests. Its first title, Active status, missing
  // owner and empty unit list show that none of them left a partial change.
  json kept = agent.detail(id);
  EXPECT_EQ(kept["title"], "Riverside Lofts");
  EXPECT_EQ(kept["status"], "Active");
  EXPECT_TRUE(kept["owner"].is_null());
  EXPECT_TRUE(kept["units"].empty());
}

TEST(Properties, DeleteTakesTheUnitsAlongUnlessOneIsLeased) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  const std::string id = agent.create(building())["id"];
  agent.post("/properties/" + id + "/units", {{"unitNumber", "1"}});
  agent.post("/properties/" + id + "/units", {{"unitNumber", "2"}});
  // The demo agency's own units are in this count, so the check after the delete compares against
  // the difference of two and not against zero.
  const int64_t units = agent.count("re_property_units");

  Resp gone = agent.del("/properties/" + id);
  ASSERT_EQ(gone.status, 200) << gone.raw;
  EXPECT_EQ(gone.body["data"]["id"], id);
  EXPECT_EQ(agent.get("/properties/" + id).status, 404);
  EXPECT_EQ(agent.count("re_property_units"), units - 2);
  EXPECT_EQ(agent.del("/properties/" + id).status, 404);

  const std::string leased = agent.create(building({{"title", "Leased Court"}}))["id"];
  const std::string unitId = agent.post("/properties/" + leased + "/units", {{"unitNumber", "7"}}).body["data"]["id"];
  {
    auto db = srv.app->services().db.acquire();
    // Writes the status straight into the table, so no lease record is involved and the refusal
    // below rests on the unit's status alone. The block drops the database handle before the next
    // request.
    db->query("UPDATE re_property_units SET status = 'Leased' WHERE id = ?", unitId).run();
  }
  EXPECT_EQ(agent.del("/properties/" + leased).status, 409);
  // The refused delete must leave everything in place; had the units been removed before the
  // check, this would read 0.
  EXPECT_EQ(agent.detail(leased)["totalUnits"], 1);
}

TEST(PropertyOptions, NamesAreUniqueWithinAListAndDeletingOneLeavesPropertiesAsTheyAre) {
  TestServer srv;
  Agency o{srv, srv.registerBusiness("Options Agency", "options@agency.test")};
  Agency other{srv, srv.registerBusiness("Other Options", "other-options@agency.test")};

  Resp made = o.post("/property-options", {{"listType", "property_type"}, {"name", " Townhouse "}});
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["data"]["name"], "Townhouse");
  const std::string id = made.body["data"]["id"];
  // Names are compared after trimming and without regard to case. The same name is free again in
  // another list or another business, as the next two requests show.
  EXPECT_EQ(o.post("/property-options", {{"listType", "property_type"}, {"name", "TOWNHOUSE"}}).status, 409);
  EXPECT_EQ(o.post("/property-options", {{"listType", "purpose"}, {"name", "Townhouse"}}).status, 201);
  EXPECT_EQ(other.post("/property-options", {{"listType", "property_type"}, {"name", "Townhouse"}}).status, 201);
  const std::string loft = o.post("/property-options", {{"listType", "property_type"}, {"name", "Loft"}}).body["data"]["id"];
  // A rename follows the same rule as a new name but leaves the option itself out of the
  // comparison, so Loft cannot become "townhouse" while Townhouse can change its own case.
  EXPECT_EQ(o.patch("/property-options/" + loft, {{"name", "townhouse"}}).status, 409);
  EXPECT_EQ(o.patch("/property-options/" + id, {{"name", "townhouse"}}).status, 200);  // its own name, new case

  struct Case {
    std::string what;
    json body;
    int status;
  };
  const Case bad[] = {
      {"unknown list", {{"listType", "colour"}, {"name", "Red"}}, 422},
      {"no list", {{"name", "Red"}}, 422},
      {"blank name", {{"listType", "furnishing"}, {"name", "  "}}, 422},
  };
  for (const auto& c : bad) EXPECT_EQ(o.post("/property-options", c.body).status, c.status) << c.what;
  EXPECT_EQ(o.get("/property-options?listType=colour").status, 422);
  // A new business starts with no furnishing options, so an empty list here shows that the blank
  // name was not stored.
  EXPECT_EQ(o.get("/property-options?listType=furnishing").body["data"].size(), 0u);

  Resp list = o.get("/property-options?listType=property_type");
  ASSERT_EQ(list.body["data"].size(), 2u);
  // Townhouse was created first and stands before Loft, so the list is not alphabetical. It
  // carries the name as last renamed.
  EXPECT_EQ(list.body["data"][0], json({{"id", id}, {"listType", "property_type"}, {"name", "townhouse"}}));

  const std::string prop = o.create(house({{"propertyType", "townhouse"}}))["id"];
  EXPECT_EQ(other.del("/property-options/" + id).status, 404);
  EXPECT_EQ(other.patch("/property-options/" + id, {{"name", "Mine"}}).status, 404);
  Resp gone = o.del("/property-options/" + id);
  ASSERT_EQ(gone.status, 200);
  EXPECT_EQ(gone.body["data"], json({{"id", id}, {"listType", "property_type"}}));
  EXPECT_EQ(o.get("/property-options?listType=property_type").body["data"].size(), 1u);
  // The property still shows its type after the option is gone, so removing an option neither
  // clears nor blocks the properties that use it.
  EXPECT_EQ(o.detail(prop)["propertyType"], "townhouse");
  EXPECT_EQ(o.del("/property-options/" + id).status, 404);
}

TEST(Properties, TheDemoAgencyHasItsListingsAndOptionsAndOnlyAgencyCodesAdmit) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  Resp list = agent.get("/properties");
  ASSERT_EQ(list.status, 200) << list.raw;
  ASSERT_EQ(list.body["total"], 2);
  json building, single;
  // The conditional picks which variable receives the row. The demo must hold one listing of each
  // kind; with two of the same kind the other variable would stay null and the unit totals below
  // would fail.
  for (const auto& p : list.body["data"]) (p["isMultiUnit"].get<bool>() ? building : single) = p;
  EXPECT_EQ(building["totalUnits"], 3);
  EXPECT_EQ(single["totalUnits"], 1);
  EXPECT_EQ(agent.detail(single["id"])["units"][0]["purpose"], "For Sale");
  for (const json* p : {&building, &single}) EXPECT_FALSE((*p)["owner"].is_null()) << (*p)["title"];
  for (const char* listType : {"property_type", "purpose", "furnishing"})
    EXPECT_FALSE(agent.get(std::string("/property-options?listType=") + listType).body["data"].empty()) << listType;

  // The agency holds none of the retail demo's records; its owner signs in to the agency.
  Resp customers = srv.get("/api/v1/admin/customers?limit=200", agent.token);
  ASSERT_EQ(customers.status, 200) << customers.raw;
  std::set<std::string> names;
  for (const auto& c : customers.body["data"]) names.insert(c["name"].get<std::string>());
  EXPECT_TRUE(names.count(building["owner"]["name"].get<std::string>()));
  EXPECT_FALSE(names.count("Ayesha Khan"));
  std::string owner = srv.login(kRealtyOwner);
  EXPECT_EQ(srv.get("/api/v1/user/profile", owner).body["data"]["businessName"], "Demo Realty");
  EXPECT_EQ(srv.get("/api/v1/admin/products", owner).body["total"], 0);
  // A different user of the same business sees the same two listings as the agent, so records
  // belong to the business and not to the user who signs in.
  EXPECT_EQ(Agency({srv, owner}).get("/properties").body["total"], 2);

  // The retail business sees none of the agency's listings; its cashier is refused.
  Agency retailOwner{srv, srv.login("owner@demo.tolvaro.test")};
  // The retail owner is let in and finds nothing, while the cashier below gets 403 on listings,
  // options and the lookup alike. The two cases are separate: one limits rows by business, the
  // other limits access by user.
  EXPECT_EQ(retailOwner.get("/properties").body["total"], 0);
  EXPECT_EQ(retailOwner.get("/properties/" + building["id"].get<std::string>()).status, 404);
  Agency cashier{srv, srv.login("cashier@demo.tolvaro.test")};
  EXPECT_EQ(cashier.get("/properties").status, 403);
  EXPECT_EQ(cashier.get("/property-options?listType=purpose").status, 403);
  EXPECT_EQ(cashier.get("/unit-lookup?search=").status, 403);

  // The agent picks and adds owners through the customer picker.
  EXPECT_FALSE(agent.customer("Inline Owner").empty());
}

}  // namespace tolvaro::test
