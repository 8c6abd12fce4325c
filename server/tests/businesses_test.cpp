// The operator's businesses: the list and its filters, branches, creating, editing, blocking and deleting a
// business, its extra codes, the owner's reset link, and the dashboard's figures with revenue kept for the
// super-admin.
#include <sqlite3.h>

#include <cmath>
#include <set>

#include "standins/rates.hpp"
#include "store/migrations.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Times are in milliseconds, the unit in which the tests move the server's clock: 3'600'000 is one
// hour.
constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = 24 * kHour;
const std::string kBase = "/api/v1/super-admin/businesses";

// A running server with the operator signed in, and the requests the tests repeat. The order of
// the fields matters: "op" is filled by a login on "srv", so "srv" has to be built first.
struct Ops {
  TestServer srv;
  std::string op = srv.login(kOperator);

  // Finds a business type by its exact name. The limit of 200 is there to get the types in one
  // page. A missing type fails the test and gives an empty object, so the caller still goes on.
  json typeNamed(const std::string& name) {
    const json types = srv.get("/api/v1/super-admin/business-types?limit=200", op).body["data"];
    for (const auto& t : types)
      if (t["name"] == name) return t;
    ADD_FAILURE() << "no type " << name;
    return json::object();
  }
  // Creates a Canadian retail shop that is active, with the owner named after it: "Alpha Books"
  // gets "Alpha Books Owner", which the search test relies on.
  json newBusiness(const std::string& name, const std::string& email, const json& extra = json::object()) {
    json body = {{"name", name},         {"ownerName", name + " Owner"}, {"email", email},
                 {"phone", "+12025550142"}, {"password", kPassword},     {"businessTypeId", typeNamed("Retail Store")["id"]},
                 {"country", "Canada"},  {"status", "Active"}};
    // Keys in "extra" replace the defaults above, so {"status", "Blocked"} makes a shop that is
    // blocked from the start.
    body.update(extra);
    Resp r = srv.post(kBase, body, op);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Gets the id by signing in as the demo owner, so it works only while that sign-in does. Tests
  // that block the business or change the owner's email take the id beforehand.
  std::string demoId() { return srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}}).body["data"]["user"]["businessId"]; }
  // An empty token means the operator's; a support member's token shows the same detail as that
  // member sees it.
  json detail(const std::string& id, const std::string& token = {}) {
    Resp r = srv.get(kBase + "/" + id, token.empty() ? op : token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
  // Makes a support member holding exactly these codes and gives back a signed-in token for it.
  std::string member(const std::string& email, const json& codes) {
    Resp r = srv.post("/api/v1/support/staff",
                      {{"name", "Member"}, {"email", email}, {"password", kPassword}, {"permissions", codes}}, op);
    EXPECT_EQ(r.status, 201) << r.raw;
    return srv.login(email);
  }
};

// A shop that sells one product at a given price through the checkout.
struct Till {
  // Built as Till{srv, email}; the fields after these fill themselves in order, first the login
  // and then the product made with its token. It refers to the server and doesn't own it, so it
  // must not outlive it.
  TestServer& srv;
  std::string email;
  std::string token = srv.login(email);
  std::string product = create();

  // Runs once while the Till is built, so having a Till already means one product in the shop.
  // Stock of 1000 keeps the sales from running out.
  std::string create() {
    Resp r = srv.post("/api/v1/admin/products", {{"name", "Thing"}, {"price", 1}, {"cost", 0}, {"stock", 1000}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // The unit price sent here overrides the product's own price of 1, so sell(12) makes an order of
  // 12. The order is given back so that it can be passed to refund().
  json sell(double price) {
    Resp r = srv.post("/api/v1/admin/pos/checkout",
                      {{"items", {{{"productId", product}, {"quantity", 1}, {"unitPrice", price}}}}, {"paymentMethod", "Cash"}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Refunds the whole order from sell(), which takes its amount out of the revenue figures checked
  // below.
  void refund(const json& order) {
    Resp r = srv.patch("/api/v1/admin/orders/" + order["id"].get<std::string>() + "/refund", {{"restoreStock", true}}, token);
    EXPECT_EQ(r.status, 200) << r.raw;
  }
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
std::vector<std::string> names(const json& list) {
  std::vector<std::string> out;
  for (const auto& b : list) out.push_back(b["name"]);
  return out;
}

bool holds(const json& list, const std::string& v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The token of a reset link in the newest mail to the address.
std::string linkToken(TestServer& srv, const std::string& email) {
  // Each matching mail overwrites the last find, so the latest link wins. It stays empty if no
  // mail to the address carries a link.
  std::string token;
  for (const auto& m : srv.outbox()) {
    if (m["to"] != email) continue;
    const std::string text = m["text"];
    auto at = text.find("&token=");
    if (at == std::string::npos) continue;
    // The token starts after the 7 characters of "&token=" and ends before the next space. With
    // the marker at 10 and the space at 20 it is 20 - 10 - 7 = 3 characters long. If no space
    // follows, substr stops at the end of the text.
    token = text.substr(at + 7, text.find(' ', at) - at - 7);
  }
  return token;
}

}  // namespace

TEST(Businesses, ListSearchesFiltersPagesAndListsBranches) {
  Ops o;
  // The demo businesses, newest first; the retail demo ("Demo Business") among them.
  const std::vector<std::string> demos = names(o.srv.get(kBase + "?limit=200", o.op).body["data"]);
  // These lists are taken before the test adds its own shops, so each expected result below is the
  // new shops followed by what was there already.
  const std::vector<std::string> retail = names(o.srv.get(kBase + "?limit=200&type=Retail%20Store", o.op).body["data"]);
  ASSERT_TRUE(holds(json(retail), "Demo Business"));
  const std::vector<std::string> restaurants = names(o.srv.get(kBase + "?limit=200&type=Restaurant", o.op).body["data"]);
  // Takes the first list by value and appends to that copy, which leaves the demo lists unchanged
  // for the next case.
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  o.newBusiness("Alpha Books", "alpha@shops.test");
  // Differs from the other two in both type and status, so each of those filters has something to
  // tell apart.
  o.newBusiness("Beta Bakes", "beta@shops.test", {{"businessTypeId", o.typeNamed("Restaurant")["id"]}, {"status", "Blocked"}});
  const json gamma = o.newBusiness("Gamma Games", "gamma@shops.test");
  const std::string storeId = gamma["storeId"];
  // rfind with position 0 can only match at the start, so this checks that the id begins with
  // "ST-".
  ASSERT_EQ(storeId.rfind("ST-", 0), 0u);

  struct Case {
    std::string query;
    std::vector<std::string> names;
  };
  // Search ignores case and looks at the name, owner, email and store id, the last with or without
  // its "ST-". "%25" arrives as a plain percent sign and must find nothing, where a wildcard would
  // find everything. The type filter ignores case too.
  const Case cases[] = {
      {"", plus({"Gamma Games", "Beta Bakes", "Alpha Books"}, demos)},
      {"search=bakes", {"Beta Bakes"}},
      {"search=Alpha%20Books%20Owner", {"Alpha Books"}},
      {"search=GAMMA%40SHOPS", {"Gamma Games"}},
      {"search=" + storeId.substr(3), {"Gamma Games"}},
      {"search=" + storeId, {"Gamma Games"}},
      {"search=%25", {}},
      {"type=restaurant", plus({"Beta Bakes"}, restaurants)},
      {"status=Active&type=Retail%20Store", plus({"Gamma Games", "Alpha Books"}, retail)},
      {"status=Blocked", {"Beta Bakes"}},
  };
  for (const auto& c : cases) {
    Resp r = o.srv.get(kBase + "?limit=200&" + c.query, o.op);
    ASSERT_EQ(r.status, 200) << c.query << r.raw;
    EXPECT_EQ(names(r.body["data"]), c.names) << c.query;
    // The total counts all matches and not just a page; with room for 200 rows the two are the
    // same here.
    EXPECT_EQ(r.body["pagination"]["total"], c.names.size()) << c.query;
  }
  Resp page = o.srv.get(kBase + "?page=2&limit=2", o.op);
  const int64_t total = 3 + static_cast<int64_t>(demos.size());
  // Newest first, page one holds Gamma and Beta, so page two opens with Alpha and goes on to the
  // newest demo business.
  EXPECT_EQ(names(page.body["data"]), plus({"Alpha Books"}, {demos.front()}));
  // Adding one before halving rounds the page count up: 5 businesses at 2 a page make 3 pages.
  EXPECT_EQ(page.body["pagination"], (json{{"page", 2}, {"limit", 2}, {"total", total}, {"totalPages", (total + 1) / 2}}));
  // With no limit given a page holds 10, so of 12 businesses the second page would show 2.
  EXPECT_EQ(o.srv.get(kBase + "?page=2", o.op).body["data"].size(), total > 10 ? total - 10 : 0) << "10 a page at first";
  // An unknown status is refused, not answered with an empty list.
  EXPECT_EQ(o.srv.get(kBase + "?status=Closed", o.op).status, 422);

  // The demo business's second branch: listed under its parent, and its id opens the branch.
  const std::string demo = o.demoId();
  Resp branches = o.srv.get(kBase + "?parentId=" + demo, o.op);
  ASSERT_EQ(branches.body["data"].size(), 1u) << branches.raw;
  // The branch row names its parent and shows the owner and type of the parent business.
  const json branch = branches.body["data"][0];
  EXPECT_EQ(branch["name"], "Second Branch");
  EXPECT_EQ(branch["parentName"], "Demo Business");
  EXPECT_EQ(branch["owner"], "Demo Owner");
  EXPECT_EQ(branch["type"], "Retail Store");
  const json seen = o.detail(branch["id"]);
  EXPECT_EQ(seen["name"], "Second Branch");
  EXPECT_EQ(seen["parentName"], "Demo Business");
  // Its staff are the branch's own employees; the business's are everyone.
  std::set<std::string> roles;
  // Asked with the branch's id and not the business's. The roles go into a set, so their order and
  // repeats don't matter, but an extra role such as the owner's would fail the check.
  const json staff = o.srv.get(kBase + "/" + branch["id"].get<std::string>() + "/staff", o.op).body["data"];
  for (const auto& s : staff) roles.insert(s["role"]);
  EXPECT_EQ(roles, (std::set<std::string>{"technician", "staff"}));
  EXPECT_EQ(o.srv.get(kBase + "/" + demo + "/stats", o.op).body["data"]["staffCount"], 5);
  EXPECT_EQ(o.detail(demo)["branches"].size(), 1u);
}

TEST(Businesses, CreateRefusesBadInputAndMakesAnOwnerWhoSignsIn) {
  Ops o;
  const json retail = o.typeNamed("Retail Store");
  const json restaurant = o.typeNamed("Restaurant");
  const int64_t before = o.srv.get(kBase, o.op).body["pagination"]["total"];
  // A body that would be accepted as it stands. Each case below changes one field of it, so a
  // refusal can only come from that field.
  const json good = {{"name", "Shop"},     {"ownerName", "Ona"},         {"email", "ona@shops.test"}, {"phone", "+12025550142"},
                     {"password", kPassword}, {"businessTypeId", retail["id"]}, {"country", "Pakistan"}};
  struct Case {
    json change;
    int status;
    std::string message;
  };
  // A null counts as missing and gets the "is required" message. Unknown values are named in the
  // message, so a bad add-on type reads "nope2" and not "nope". An email in use by any account,
  // here a cashier's, gives 409, and a wrong JSON type gives 400.
  const Case cases[] = {
      {{{"name", "  "}}, 422, "Business name is required"},
      {{{"ownerName", nullptr}}, 422, "Owner name is required"},
      {{{"email", "ona@shops"}}, 422, "A valid email is required"},
      {{{"phone", "12345"}}, 422, "A valid phone number is required"},
      {{{"password", nullptr}}, 422, "Password is required"},
      {{{"password", "short"}}, 422, "Password must be at least 8 characters long"},
      {{{"businessTypeId", "nope"}}, 422, "Unknown business type: nope"},
      {{{"addonTypeIds", {"nope2"}}}, 422, "Unknown business type: nope2"},
      {{{"country", "Atlantis"}}, 422, "Unknown country: Atlantis"},
      {{{"status", "Closed"}}, 422, "Unknown status: Closed"},
      {{{"email", kCashier}}, 409, "An account with this email already exists"},
      {{{"name", 5}}, 400, "name must be text"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so one case's bad field doesn't carry over into the next.
    json body = good;
    body.update(c.change);
    Resp r = o.srv.post(kBase, body, o.op);
    EXPECT_EQ(r.status, c.status) << c.change << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.change;
  }
  EXPECT_EQ(o.srv.get(kBase, o.op).body["pagination"]["total"], before) << "no refused body made a business";

  json body = good;
  // The main type is also listed among the add-ons here; the answer must drop it and keep only the
  // restaurant type.
  body["addonTypeIds"] = {restaurant["id"], retail["id"]};
  Resp r = o.srv.post(kBase, body, o.op);
  ASSERT_EQ(r.status, 201) << r.raw;
  const json made = r.body["data"];
  // The body names no currency: it follows from the country, Pakistan.
  EXPECT_EQ(made["currency"], "PKR");
  EXPECT_EQ(made["addonTypeIds"], json({restaurant["id"]}));
  EXPECT_EQ(made["extraPermissionCodes"], json::array());
  // This code comes from the add-on type, which shows that the codes of the main type and the
  // add-ons are joined. The extra codes stay empty, as they hold only what was granted by hand.
  EXPECT_TRUE(holds(made["businessTypePermissionCodes"], "access_restaurant"));
  // The owner is a verified administrator: the password signs in at once, with the types' codes.
  json profile = o.srv.get("/api/v1/user/profile", o.srv.login("ona@shops.test")).body["data"];
  EXPECT_EQ(profile["role"], "admin");
  EXPECT_EQ(profile["businessName"], "Shop");
  EXPECT_TRUE(holds(profile["businessPermissionCodes"], "access_restaurant"));

  // Every route that takes a business id must answer 404 for an unknown one.
  for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "/missing"}, {"PATCH", "/missing"}, {"DELETE", "/missing"}, {"GET", "/missing/stats"},
           {"GET", "/missing/staff"}, {"PATCH", "/missing/extra-permissions"}}) {
    // The PATCH body is a valid empty list of codes, so the extra-permissions route reaches the
    // lookup of the business and doesn't stop at a missing field.
    Resp m = o.srv.send(method, kBase + path, method == "PATCH" ? R"({"permissionCodes":[]})" : "", o.op);
    EXPECT_EQ(m.status, 404) << method << path << m.raw;
  }
}

TEST(Businesses, BlockingLocksOutOwnerAndStaffButNotTheActingOperator) {
  Ops o;
  // The id and both tokens are taken before the block: the id needs the owner's sign-in, and the
  // tokens show what the block does to sessions already open.
  const std::string demo = o.demoId();
  const std::string cashier = o.srv.login(kCashier);
  Resp acting = o.srv.post(kBase + "/" + demo + "/impersonate", json::object(), o.op);
  ASSERT_EQ(acting.status, 200) << acting.raw;
  const std::string actingToken = acting.body["data"]["accessToken"];

  Resp blocked = o.srv.patch(kBase + "/" + demo, {{"status", "Blocked"}}, o.op);
  ASSERT_EQ(blocked.status, 200) << blocked.raw;
  EXPECT_EQ(blocked.body["data"]["status"], "Blocked");

  // The password is right, so the 403 and its message come from the block and not from the
  // credentials.
  Resp signIn = o.srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}});
  EXPECT_EQ(signIn.status, 403);
  EXPECT_EQ(signIn.body["message"], "This business has been blocked. Please contact support.");
  // The cashier's open session ends as well: its token is refused on the next request, without
  // waiting for it to run out.
  EXPECT_EQ(o.srv.get("/api/v1/user/profile", cashier).status, 401);
  Resp stillActing = o.srv.get("/api/v1/user/profile", actingToken);
  EXPECT_EQ(stillActing.status, 200) << stillActing.raw;
  EXPECT_EQ(stillActing.body["data"]["isImpersonating"], true);
  // A new acting session can still be opened for a blocked business.
  EXPECT_EQ(o.srv.post(kBase + "/" + demo + "/impersonate", json::object(), o.op).status, 200);

  // Lifting the block lets the owner and staff sign in again; the checks use new sign-ins, not the
  // tokens from before.
  ASSERT_EQ(o.srv.patch(kBase + "/" + demo, {{"status", "Active"}}, o.op).status, 200);
  EXPECT_FALSE(o.srv.login(kOwner).empty());
  EXPECT_EQ(o.srv.get("/api/v1/user/profile", o.srv.login(kCashier)).status, 200);
}

TEST(Businesses, EditsDetailsTypesAndExtraCodesThatReachTheProfile) {
  Ops o;
  const std::string demo = o.demoId();
  // This one token is used to the end of the test, so each change below must reach a session that
  // is already open.
  const std::string owner = o.srv.login(kOwner);
  const json restaurant = o.typeNamed("Restaurant");

  struct Case {
    json body;
    int status;
    std::string message;
  };
  // A code that exists but belongs to the operator's side gets a different message from one that
  // doesn't exist. A text in place of a list is a wrong type, 400, while leaving the list out is
  // 422.
  const Case refused[] = {
      {{{"permissionCodes", {"sa_dashboard"}}}, 422, "Not a business permission: sa_dashboard"},
      {{{"permissionCodes", {"made_up"}}}, 422, "Unknown permission: made_up"},
      {{{"permissionCodes", "access_restaurant"}}, 400, "permissionCodes must be a list"},
      {json::object(), 422, "permissionCodes is required"},
  };
  for (const auto& c : refused) {
    Resp r = o.srv.patch(kBase + "/" + demo + "/extra-permissions", c.body, o.op);
    EXPECT_EQ(r.status, c.status) << c.body << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message);
  }

  Resp granted = o.srv.patch(kBase + "/" + demo + "/extra-permissions", {{"permissionCodes", {"access_restaurant"}}}, o.op);
  ASSERT_EQ(granted.status, 200) << granted.raw;
  EXPECT_EQ(granted.body["data"]["extraPermissionCodes"], json({"access_restaurant"}));
  // The granted code is listed apart from those of the type; only the owner's profile below shows
  // both joined.
  EXPECT_FALSE(holds(granted.body["data"]["businessTypePermissionCodes"], "access_restaurant"));
  EXPECT_TRUE(holds(o.srv.get("/api/v1/user/profile", owner).body["data"]["businessPermissionCodes"], "access_restaurant"));
  bool told = false;
  const json notes = o.srv.get("/api/v1/notifications", owner).body["data"]["data"];
  // A notice without a type counts as an empty one, so it is passed over.
  for (const auto& n : notes) told = told || n.value("notificationType", "") == "permission_update";
  EXPECT_TRUE(told) << "the owner's window is told to re-read its codes";

  // A change of type brings its vertical and codes; the extra code stays when the type no longer has it.
  Resp edited = o.srv.patch(kBase + "/" + demo,
                            {{"name", "Demo Diner"}, {"ownerName", "Dee Owner"}, {"email", "DEE@diner.test"}, {"phone", "+12025550188"},
                             {"businessTypeId", restaurant["id"]}, {"addonTypeIds", json::array()}, {"country", "India"}},
                            o.op);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  const json d = edited.body["data"];
  EXPECT_EQ(d["name"], "Demo Diner");
  EXPECT_EQ(d["owner"], "Dee Owner");
  EXPECT_EQ(d["email"], "dee@diner.test");
  EXPECT_EQ(d["type"], "Restaurant");
  EXPECT_EQ(d["country"], "India");
  // The owner's own account took the new email, and the token from before the change still works.
  json profile = o.srv.get("/api/v1/user/profile", owner).body["data"];
  EXPECT_EQ(profile["primaryDashboard"], "restaurant");
  EXPECT_EQ(profile["email"], "dee@diner.test");
  // Back to the retail type, which doesn't bring the restaurant code, so finding it in the profile
  // proves that the extra grant outlived both changes of type.
  ASSERT_EQ(o.srv.patch(kBase + "/" + demo, {{"businessTypeId", o.typeNamed("Retail Store")["id"]}}, o.op).status, 200);
  EXPECT_TRUE(holds(o.srv.get("/api/v1/user/profile", owner).body["data"]["businessPermissionCodes"], "access_restaurant"));
  // Emptying the extra codes takes the code away again.
  o.srv.patch(kBase + "/" + demo + "/extra-permissions", {{"permissionCodes", json::array()}}, o.op);
  // Neither the type nor a grant supplies the code now, so it must be gone from the profile.
  EXPECT_FALSE(holds(o.srv.get("/api/v1/user/profile", owner).body["data"]["businessPermissionCodes"], "access_restaurant"));

  // An edit checks its values as creating does: an email in use is a conflict, and an unknown
  // country or type is refused.
  EXPECT_EQ(o.srv.patch(kBase + "/" + demo, {{"email", kCashier}}, o.op).status, 409);
  EXPECT_EQ(o.srv.patch(kBase + "/" + demo, {{"country", "Narnia"}}, o.op).status, 422);
  EXPECT_EQ(o.srv.patch(kBase + "/" + demo, {{"businessTypeId", "nope"}}, o.op).status, 422);
}

TEST(Businesses, DeleteLeavesNoRowOfTheBusinessAnywhere) {
  Ops o;
  const json made = o.newBusiness("Doomed", "doomed@shops.test");
  const std::string id = made["id"];
  {
    // Building the Till adds a product; with the sale and the customer below, the business has
    // rows of several kinds to be deleted.
    Till till{o.srv, "doomed@shops.test"};
    till.sell(12);
    Resp c = o.srv.post("/api/v1/admin/customers", {{"name", "Cat"}, {"phone", "+12025550177"}}, till.token);
    EXPECT_EQ(c.status, 201) << c.raw;
    // The one member of staff is the owner, and the one product is the Till's. The whole object is
    // compared, so these counts show that there was something to delete.
    EXPECT_EQ(o.srv.get(kBase + "/" + id + "/stats", o.op).body["data"],
              (json{{"productsCount", 1}, {"staffCount", 1}, {"customersCount", 1}, {"ordersCount", 1}}));
  }
  Resp gone = o.srv.del(kBase + "/" + id, o.op);
  ASSERT_EQ(gone.status, 200) << gone.raw;
  EXPECT_EQ(o.srv.get(kBase + "/" + id, o.op).status, 404);

  sqlite3* db = nullptr;
  // Looks into the database file itself, as a deleted business answers 404 whether or not rows of
  // it remain.
  ASSERT_EQ(sqlite3_open((o.srv.dir / "test.sqlite").string().c_str(), &db), SQLITE_OK);
  std::vector<std::string> tables;
  {
    sqlite3_stmt* s = nullptr;
    // Asks the schema for each table with a business_id column, so a table added later is checked
    // without a change here.
    sqlite3_prepare_v2(db,
                       "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM "
                       "pragma_table_info(m.name) c WHERE c.name = 'business_id')",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  // Guards the loop below: with an empty list of tables it would check nothing and still pass.
  EXPECT_GT(tables.size(), 5u);
  // Counts the rows for the deleted id. A query that fails gives -1 and not 0, so it can't pass
  // for an empty table.
  auto count = [&](const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
    sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  };
  // A table name can't be bound as a parameter, so it is quoted and put into the text; the id is
  // bound.
  for (const auto& table : tables) EXPECT_EQ(count("SELECT COUNT(*) FROM \"" + table + "\" WHERE business_id = ?"), 0) << table;
  // The business's own row is keyed by "id" and not "business_id", so the loop above doesn't cover
  // it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM businesses WHERE id = ?"), 0);
  sqlite3_close(db);
  // The other businesses keep everything.
  EXPECT_EQ(o.srv.get(kBase + "/" + o.demoId() + "/stats", o.op).body["data"]["staffCount"], 5);
}

TEST(Businesses, ResetLinkWorksOnceAndForAnHour) {
  Ops o;
  const std::string reset = "/api/v1/user/reset-password";
  struct Case {
    std::string email;
    int status;
  };
  // The cashier has an account but owns no business, and gets the same 404 as an unknown address.
  // Only a malformed address is told apart, with 422.
  for (const auto& c : {Case{kCashier, 404}, Case{"nobody@shops.test", 404}, Case{"not-an-email", 422}}) {
    EXPECT_EQ(o.srv.post("/api/v1/user/send-reset-link", {{"email", c.email}}, o.op).status, c.status) << c.email;
  }
  ASSERT_EQ(o.srv.post("/api/v1/user/send-reset-link", {{"email", kOwner}}, o.op).status, 200);
  const std::string token = linkToken(o.srv, kOwner);
  ASSERT_GT(token.size(), 20u);
  EXPECT_EQ(o.srv.post(reset, {{"email", kCashier}, {"otp", token}, {"newPassword", "Fresh-pass-1"}}).status, 400)
      << "the link is the owner's only";
  // The failed try with the cashier's email must not use the link up: the owner's first use of it
  // still succeeds.
  EXPECT_EQ(o.srv.post(reset, {{"email", kOwner}, {"otp", token}, {"newPassword", "Fresh-pass-1"}}).status, 200);
  EXPECT_FALSE(o.srv.login(kOwner, "Fresh-pass-1").empty());
  // The same token a second time is refused, though its hour isn't over.
  EXPECT_EQ(o.srv.post(reset, {{"email", kOwner}, {"otp", token}, {"newPassword", "Other-pass-2"}}).status, 400);

  ASSERT_EQ(o.srv.post("/api/v1/user/send-reset-link", {{"email", kOwner}}, o.op).status, 200);
  const std::string late = linkToken(o.srv, kOwner);
  // Makes sure the second mail was read. With the used token the refusal below would say nothing
  // about the time limit.
  ASSERT_NE(late, token);
  // Moves exactly one hour, so the link must already be refused once the full hour has gone by.
  o.srv.clock.advance(kHour);
  EXPECT_EQ(o.srv.post(reset, {{"email", kOwner}, {"otp", late}, {"newPassword", "Other-pass-2"}}).status, 400);
  // A support member needs "sa_manage_businesses" to send one.
  EXPECT_EQ(o.srv.post("/api/v1/user/send-reset-link", {{"email", kOwner}}, o.member("dash@p.test", {"sa_dashboard"})).status, 403);
}

TEST(Businesses, DashboardCountsKeptSalesByUtcMonthInUsd) {
  Ops o;
  const std::vector<std::string> demos = names(o.srv.get(kBase + "?limit=200", o.op).body["data"]);
  // The two added are Karachi Shop and March Shop, both made further down.
  const auto all = static_cast<int64_t>(demos.size()) + 2;
  // 2027-01-15 08:00 UTC.
  Till demo{o.srv, kOwner};
  demo.sell(100);
  // Sold and refunded at once: the 40 must appear in no figure below.
  demo.refund(demo.sell(40));
  const std::string karachi = o.srv.registerBusiness("Karachi Shop", "karachi@shops.test");
  Till pk{o.srv, "karachi@shops.test"};
  // This amount is in the shop's own currency, Pakistani rupees, so the dashboard has to convert
  // it before adding it up.
  pk.sell(2800);
  o.srv.clock.advance(20 * kDay);  // 2027-02-04
  // Signs in anew after the clock has jumped, so the sale doesn't depend on how long the old token
  // lasts.
  demo.token = o.srv.login(kOwner);
  demo.sell(60.5);
  o.srv.clock.advance(400 * kDay);  // 2028-03-10
  demo.token = o.srv.login(kOwner);
  demo.sell(25);
  // Replaces the token that the Ops helpers use, so newBusiness() and detail() go on working after
  // the jump of more than a year.
  o.op = o.srv.login(kOperator);
  // The only business made in March 2028, which is why newThisMonth is 1 below.
  o.newBusiness("March Shop", "march@shops.test");

  // Uses the rates function and not a fixed number, so the expected figure follows the rate.
  const double pkUsd = *rates::toUsd(2800, "PKR");
  // Allows a little over a cent, which leaves room for amounts rounded to cents.
  auto near = [](const json& v, double want) { return std::fabs(v.get<double>() - want) < 0.011; };
  Resp y2027 = o.srv.get("/api/v1/super-admin/dashboard?year=2027", o.op);
  ASSERT_EQ(y2027.status, 200) << y2027.raw;
  const json d = y2027.body["data"];
  EXPECT_EQ(d["totalBusinesses"], all);
  EXPECT_EQ(d["newThisMonth"], 1);
  // This total covers all years: the 25 sold in 2028 counts even though the year asked for is
  // 2027.
  EXPECT_TRUE(near(d["businessRevenue"], 100 + 60.5 + 25 + pkUsd)) << d["businessRevenue"];
  ASSERT_EQ(d["monthlyBusinessRevenue"].size(), 12u);
  // The months count from 0, so January holds the 100 and the converted rupee sale, and February
  // the 60.5.
  EXPECT_TRUE(near(d["monthlyBusinessRevenue"][0], 100 + pkUsd)) << d["monthlyBusinessRevenue"];
  EXPECT_TRUE(near(d["monthlyBusinessRevenue"][1], 60.5));
  // Index 2 is March 2027 and must be zero: the 25 was sold in March of the next year.
  for (int m = 2; m < 12; ++m) EXPECT_EQ(d["monthlyBusinessRevenue"][m], 0) << m;
  std::vector<std::string> recent = {"March Shop", "Karachi Shop"};
  // The five newest businesses: the two new shops and up to three demo ones, or fewer if there
  // aren't that many.
  for (size_t i = 0; i < demos.size() && recent.size() < 5; ++i) recent.push_back(demos[i]);
  EXPECT_EQ(names(d["recentBusinesses"]), recent);
  // With no year given the dashboard takes the current one from the server's clock, 2028 by now.
  const json y2028 = o.srv.get("/api/v1/super-admin/dashboard", o.op).body["data"];
  EXPECT_EQ(y2028["year"], 2028);
  EXPECT_TRUE(near(y2028["monthlyBusinessRevenue"][2], 25));
  EXPECT_EQ(o.srv.get("/api/v1/super-admin/dashboard?year=20x7", o.op).status, 400);

  // The list and detail carry the same revenue per business and branch.
  Resp list = o.srv.get(kBase + "?search=karachi", o.op);
  EXPECT_TRUE(near(list.body["data"][0]["revenue"], pkUsd));
  // All of the demo's kept sales: 100 + 60.5 + 25 = 185.5, without the refunded 40.
  EXPECT_TRUE(near(o.detail(o.demoId())["revenue"], 185.5));
  // The sales were made in the main business, so its branch shows 0. That is a real figure, unlike
  // the null a support member gets below.
  EXPECT_EQ(o.srv.get(kBase + "?parentId=" + o.demoId(), o.op).body["data"][0]["revenue"], 0);

  // A support member holding both codes gets no revenue anywhere.
  const std::string support = o.member("both@p.test", {"sa_dashboard", "sa_manage_businesses"});
  const json seen = o.srv.get("/api/v1/super-admin/dashboard?year=2027", support).body["data"];
  // The counts stay visible to support; only the money is held back, as null.
  EXPECT_EQ(seen["totalBusinesses"], all);
  EXPECT_TRUE(seen["businessRevenue"].is_null());
  EXPECT_TRUE(seen["monthlyBusinessRevenue"].is_null());
  const json hidden = o.srv.get(kBase + "?limit=200", support).body["data"];
  // Checked before the loop, so that the test for null runs over every business and not over an
  // empty list.
  ASSERT_EQ(hidden.size(), static_cast<size_t>(all));
  for (const auto& b : hidden) EXPECT_TRUE(b["revenue"].is_null()) << b["name"];
  EXPECT_TRUE(o.detail(o.demoId(), support)["revenue"].is_null());
  EXPECT_TRUE(o.srv.get(kBase + "?parentId=" + o.demoId(), support).body["data"][0]["revenue"].is_null());
  // Managing businesses doesn't open the dashboard: without "sa_dashboard" it is refused
  // altogether.
  EXPECT_EQ(o.srv.get("/api/v1/super-admin/dashboard", o.member("none@p.test", {"sa_manage_businesses"})).status, 403);
  (void)karachi;
}

TEST(Businesses, TheDetailCountsTheOrdersItsRevenueSumsAsTheOwnersDashboardDoes) {
  Ops o;
  // A shop in the United States sells in dollars, so the revenue is the plain sum of its sales
  // with no rate in between.
  const std::string id = o.newBusiness("Counted Shop", "counted@shops.test", {{"country", "United States"}})["id"];
  Till till{o.srv, "counted@shops.test"};
  till.sell(12);
  till.sell(8.5);
  // The refunded 30 must drop out of the count as well as the sum, which leaves 2 orders and 12 +
  // 8.5 = 20.5.
  till.refund(till.sell(30));
  const json stats = o.srv.get(kBase + "/" + id + "/stats", o.op).body["data"];
  EXPECT_EQ(stats["ordersCount"], 2);
  EXPECT_NEAR(o.detail(id)["revenue"].get<double>(), 20.5, 0.001);
  Resp own = o.srv.get("/api/v1/admin/reports/summary?period=all", till.token);
  ASSERT_EQ(own.status, 200) << own.raw;
  // The operator's count and the owner's own report must agree; a change to which orders count in
  // one has to be made in the other.
  EXPECT_EQ(own.body["data"]["totalOrders"], stats["ordersCount"]);
  EXPECT_NEAR(own.body["data"]["totalRevenue"].get<double>(), 20.5, 0.001);
}

TEST(Businesses, MigrationKeepsCodesBeyondTheTypesAsExtraAndTotalsPastSales) {
  // The process id keeps runs at the same time apart; the remove below clears a file left by an
  // earlier run that had the same id.
  const auto path = std::filesystem::temp_directory_path() / ("tolvaro-mig-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(path);
  {
    store::Connection c(path.string());
    // Only the migrations before 12 run at first, so the rows below are stored in the older
    // schema. The full list then runs over real data, as it would on an existing database.
    std::vector<store::Migration> before;
    for (const auto& m : store::allMigrations())
      if (m.version < 12) before.push_back(m);
    store::migrate(c, before);
    // Business b1 has two codes from its type, one from its add-on and "manage_projects" from
    // neither. Order o2 is already refunded, and o3 names no currency, so its total has to take
    // the GBP of its business.
    c.exec(R"sql(
      INSERT INTO business_types(id, name, permission_codes, created_at) VALUES ('t1', 'Shop', '["pos_sales","view_orders"]', 'x'),
        ('t2', 'Cafe', '["access_restaurant"]', 'x');
      INSERT INTO businesses(id, name, business_type_id, permission_codes, addon_type_ids, currency, created_at)
        VALUES ('b1', 'One', 't1', '["pos_sales","view_orders","access_restaurant","manage_projects"]', '["t2"]', 'USD', 'x'),
               ('b2', 'Two', 't1', '["pos_sales"]', '[]', 'GBP', 'x');
      INSERT INTO records(collection, business_id, branch_id, id, data, created_at, updated_at) VALUES
        ('orders', 'b1', 'b1', 'o1', '{"status":"Completed","totalAmount":10,"currency":"USD"}', '2026-03-02T10:00:00.000Z', 'x'),
        ('orders', 'b1', 'b1', 'o2', '{"status":"Refunded","totalAmount":99,"currency":"USD"}', '2026-03-05T10:00:00.000Z', 'x'),
        ('orders', 'b2', 'b2', 'o3', '{"status":"Partially Paid","totalAmount":7.5}', '2026-04-01T00:00:00.000Z', 'x');
    )sql");
    store::migrate(c, store::allMigrations());
    // Gives an empty text when the business is missing, which differs from "[]", the value for no
    // extra codes.
    auto extra = [&](const std::string& id) {
      auto s = c.query("SELECT extra_permission_codes FROM businesses WHERE id = ?", id);
      return s.step() ? s.text(0) : std::string();
    };
    // What remains of b1's four codes after taking away those of t1 and t2.
    EXPECT_EQ(extra("b1"), R"(["manage_projects"])");
    EXPECT_EQ(extra("b2"), "[]");
    std::vector<std::string> totals;
    // Joins the columns of a row into one text, so currency, month and amount are compared
    // together. The month is the start of the order's creation time.
    auto s = c.query("SELECT business_id || ' ' || currency || ' ' || month || ' ' || amount FROM sales_totals ORDER BY 1");
    while (s.step()) totals.push_back(s.text(0));
    // The refunded 99 is left out, and the partially paid order counts with its full total of 7.5.
    EXPECT_EQ(totals, (std::vector<std::string>{"b1 USD 2026-03 10.0", "b2 GBP 2026-04 7.5"}));
    // Later changes of an order move its amount: a refund takes it out, a changed total replaces it.
    c.exec(R"sql(UPDATE records SET data = json_set(data, '$.status', 'Refunded') WHERE id = 'o1';
                 UPDATE records SET data = json_set(data, '$.totalAmount', 9) WHERE id = 'o3';
                 DELETE FROM records WHERE id = 'o2';)sql");
    // The changes above are plain SQL with no server running, so the database itself has to keep
    // the totals in step.
    totals.clear();
    auto t = c.query("SELECT business_id || ' ' || amount FROM sales_totals ORDER BY 1");
    while (t.step()) totals.push_back(t.text(0));
    // The refund brings b1 down to 0.0 but its row stays. The total of b2 goes from 7.5 to 9.0 and
    // not to 16.5, and deleting the refunded o2 takes nothing off a second time.
    EXPECT_EQ(totals, (std::vector<std::string>{"b1 0.0", "b2 9.0"}));
    totals.clear();
    // The same sums over all businesses, by currency and month; they must follow the later changes
    // too.
    auto p = c.query("SELECT currency || ' ' || month || ' ' || amount FROM platform_sales_totals ORDER BY 1");
    while (p.step()) totals.push_back(p.text(0));
    EXPECT_EQ(totals, (std::vector<std::string>{"GBP 2026-04 9.0", "USD 2026-03 0.0"}));
  }
  // Runs after the inner block has closed the connection, so the file is no longer in use when it
  // is removed.
  std::filesystem::remove(path);
}

}  // namespace tolvaro::test
