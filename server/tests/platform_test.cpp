// The platform area: the support team, role definitions, permission records, business types and
// categories, and how a type's change reaches the businesses holding it.
#include <algorithm>
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// A list that is null has nothing to iterate and gives false. A negative check therefore also
// passes when the list is absent, so pair it with a positive check on the same list.
bool contains(const json& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The unnamed namespace keeps this type apart from the Platform in the test of the logs; two
// different types of one name in tolvaro::test would break the one-definition rule. As there, srv
// must be declared before op, which signs in through it.
struct Platform {
  TestServer srv;
  std::string op = srv.login(kOperator);

  // Creates a support member holding the codes and returns its id.
  std::string member(const std::string& email, const json& codes) {
    Resp r = srv.post("/api/v1/support/staff",
                      {{"name", "Member " + email}, {"email", email}, {"password", kPassword}, {"permissions", codes}}, op);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Asks the server on each call, so a test sees the type as it stands after its last change. The
  // limit of 200 is there to get the types on one page. A miss is recorded as a failure and gives
  // an empty object.
  json type(const std::string& name) {
    Resp r = srv.get("/api/v1/super-admin/business-types?limit=200", op);
    for (const auto& t : r.body["data"])
      if (t["name"] == name) return t;
    ADD_FAILURE() << "no business type " << name;
    return json::object();
  }
  // Works like type(), with the same limit and the same result on a miss. The name must match in
  // full, so "Electronics" does not find "Electronics & Gadgets".
  json category(const std::string& name) {
    Resp r = srv.get("/api/v1/super-admin/business-categories?limit=200", op);
    for (const auto& c : r.body["data"])
      if (c["name"] == name) return c;
    ADD_FAILURE() << "no category " << name;
    return json::object();
  }
  // Read anew each time, so a token from before a change still shows the codes the user holds now.
  json profile(const std::string& token) { return srv.get("/api/v1/user/profile", token).body["data"]; }
  // Finds the id by the current name first; after a rename the new name has to be passed. An
  // unknown name throws here, because the empty object has no id to convert.
  Resp patchType(const std::string& name, const json& body) {
    return srv.patch("/api/v1/super-admin/business-types/" + type(name)["id"].get<std::string>(), body, op);
  }
  // Collects the ids of a type's permission records. They are the codes themselves, such as
  // "manage_customers", so the list can go back to the server as permissionIds.
  std::vector<std::string> codesOf(const json& t) {
    std::vector<std::string> out;
    for (const auto& p : t["permissions"]) out.push_back(p["id"]);
    return out;
  }
};

}  // namespace

// The records offered for types and roles must hold the codes a business can have and none of
// those that belong to the support team.
TEST(Platform, PermissionRecordsAreTheBusinessCodesOnly) {
  Platform p;
  Resp r = p.srv.get("/api/v1/super-admin/permissions", p.op);
  ASSERT_EQ(r.status, 200);
  std::set<std::string> ids, codes;
  for (const auto& rec : r.body["data"]) {
    ids.insert(rec["id"].get<std::string>());
    codes.insert(rec["code"].get<std::string>());
    EXPECT_FALSE(rec["name"].get<std::string>().empty()) << rec;
    EXPECT_FALSE(rec["category"].get<std::string>().empty()) << rec;
  }
  // A set drops duplicates, so equal sizes mean that no id occurs twice.
  EXPECT_EQ(ids.size(), r.body["data"].size());
  for (const char* code : {"pos_sales", "internal_chat_groups", "manage_gaming_stations", "manage_gaming_sessions",
                           "device_attendance", "access_whatsapp"})
    EXPECT_TRUE(codes.count(code)) << code;
  for (const char* code : {"sa_dashboard", "sa_manage_team", "chat_support", "view_customers", "allow_impersonation"})
    EXPECT_FALSE(codes.count(code)) << code;
}

// Walks the server's own route table instead of a written list, so a route added later under the
// two prefixes is tested with no change here.
TEST(Platform, AMemberWithoutCodesIsRefusedEveryOperatorRequest) {
  Platform p;
  p.member("empty@platform.test", json::array());
  p.member("types@platform.test", {"sa_manage_business_types"});
  const std::string empty = p.srv.login("empty@platform.test");
  const std::string types = p.srv.login("types@platform.test");
  int checked = 0;
  for (const auto& route : p.srv.app->registry().router.routes()) {
    // rfind with position 0 tests whether the pattern begins with the prefix.
    bool operatorRoute = route.pattern.rfind("/api/v1/super-admin", 0) == 0 || route.pattern.rfind("/api/v1/support/staff", 0) == 0;
    // Public routes ask for no token, so a missing permission cannot refuse them.
    if (!operatorRoute || route.guard.access == http::Access::Public) continue;
    std::string path = route.pattern;
    // Fills each placeholder, so "/api/v1/support/staff/{id}/permissions" becomes
    // "/api/v1/support/staff/x1/permissions". Each round removes one pair of braces, which ends
    // the loop. The id need not exist: a 403 instead of a 404 shows that the permission is checked
    // before the record is looked up.
    for (size_t at; (at = path.find('{')) != std::string::npos;) path.replace(at, path.find('}', at) - at + 1, "x1");
    // Methods that carry a body get an empty object, so that a refusal cannot come from a body
    // that fails to parse.
    Resp r = p.srv.send(route.method, path, route.method == "GET" || route.method == "DELETE" ? "" : "{}", empty);
    EXPECT_EQ(r.status, 403) << route.method << " " << route.pattern << ": " << r.raw;
    ++checked;
  }
  // If the prefixes ever changed, the loop would skip all routes and pass; this catches that.
  EXPECT_GT(checked, 0);
  // A member holding one code opens what that code guards and nothing else.
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/business-types", types).status, 200);
  // The list of permission records opens with this code as well, as whoever edits a type has to
  // choose from it.
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/permissions", types).status, 200);
  EXPECT_EQ(p.srv.get("/api/v1/support/staff", types).status, 403);
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/roles", types).status, 403);
  EXPECT_EQ(p.srv.post("/api/v1/super-admin/business-categories", {{"name", "Toys"}}, types).status, 403);
  // A business owner is no platform user, whatever codes the business holds.
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/business-types", p.srv.login(kOwner)).status, 403);
}

// Follows a team member from creation through a change of details, password and codes to deletion,
// with the refused requests in between.
TEST(Platform, TeamMembersAreSupportStaffWithPlatformCodes) {
  Platform p;
  // The demo support member exists and signs in with the demo password.
  json support = p.profile(p.srv.login("support@demo.tolvaro.test"));
  EXPECT_EQ(support["role"], "support-staff");
  EXPECT_EQ(support["permissionCodes"],
            (json{"chat_support", "view_customers", "manage_support_tickets", "sa_dashboard"}));

  const std::string id = p.member("agent@platform.test", {"chat_support", "sa_manage_team"});
  Resp list = p.srv.get("/api/v1/support/staff", p.op);
  std::set<std::string> emails;
  for (const auto& m : list.body["data"]) emails.insert(m["email"].get<std::string>());
  // The operator made this request and is absent from the list: the super-admin does not count as
  // a team member.
  EXPECT_EQ(emails, (std::set<std::string>{"support@demo.tolvaro.test", "agent@platform.test"}));

  struct Case {
    json body;
    int status;
    std::string message;
  };
  // "short7!" has 7 characters, one too few. Emails are compared without regard to case, a name of
  // blanks counts as missing, and a code meant for businesses is not accepted for the team.
  const std::vector<Case> refused = {
      {{{"name", "A"}, {"email", "a@platform.test"}, {"password", "short7!"}, {"permissions", json::array()}}, 422,
       "Password must be at least 8 characters long"},
      {{{"name", "A"}, {"email", "AGENT@platform.test"}, {"password", kPassword}}, 409,
       "An account with this email already exists"},
      {{{"name", "A"}, {"email", "a@platform.test"}, {"password", kPassword}, {"permissions", {"pos_sales"}}}, 422,
       "Not a platform permission: pos_sales"},
      {{{"name", " "}, {"email", "a@platform.test"}, {"password", kPassword}}, 422, "Name is required"},
  };
  for (const auto& c : refused) {
    Resp r = p.srv.post("/api/v1/support/staff", c.body, p.op);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.body;
  }
  // The demo member and the agent: none of the refused requests left a record behind.
  EXPECT_EQ(p.srv.get("/api/v1/support/staff", p.op).body["data"].size(), 2u);

  // A member with the team code grants only codes it holds.
  const std::string agent = p.srv.login("agent@platform.test");
  // The agent holds chat_support but not sa_manage_settings. One code too many refuses the whole
  // request; the same request without that code goes through below. Otherwise a member could gain
  // rights by creating an account that has them.
  Resp grant = p.srv.post("/api/v1/support/staff",
                          {{"name", "B"}, {"email", "b@platform.test"}, {"password", kPassword},
                           {"permissions", {"chat_support", "sa_manage_settings"}}},
                          agent);
  EXPECT_EQ(grant.status, 403);
  EXPECT_EQ(grant.body["message"], "You cannot grant a permission you do not hold: sa_manage_settings");
  EXPECT_EQ(p.srv.post("/api/v1/support/staff",
                       {{"name", "B"}, {"email", "b@platform.test"}, {"password", kPassword}, {"permissions", {"chat_support"}}},
                       agent)
                .status,
            201);

  // The super-admin is neither listed nor changed here.
  const std::string operatorId = p.profile(p.op)["id"];
  // The answer is 404 and not 403: for these routes the super-admin does not exist, even when
  // asking about itself.
  EXPECT_EQ(p.srv.patch("/api/v1/support/staff/" + operatorId, {{"name", "X"}}, p.op).status, 404);
  EXPECT_EQ(p.srv.patch("/api/v1/support/staff/" + operatorId + "/permissions", {{"permissions", json::array()}}, p.op).status,
            404);
  EXPECT_EQ(p.srv.del("/api/v1/support/staff/" + operatorId, p.op).status, 404);

  // Details without a password keep it; a new password replaces it.
  ASSERT_EQ(p.srv.patch("/api/v1/support/staff/" + id, {{"name", "Agent Smith"}, {"email", "agent@platform.test"}}, p.op).status,
            200);
  // The sign-in uses the old password, so it also proves that a patch without one left it alone.
  EXPECT_EQ(p.profile(p.srv.login("agent@platform.test"))["name"], "Agent Smith");
  ASSERT_EQ(p.srv.patch("/api/v1/support/staff/" + id, {{"password", "New-pass-22"}}, p.op).status, 200);
  EXPECT_EQ(p.srv.post("/api/v1/user/login", {{"email", "agent@platform.test"}, {"password", kPassword}}).status, 400);
  // This token was issued before the new password was set; the change ends the sessions that were
  // open.
  EXPECT_EQ(p.srv.get("/api/v1/user/profile", agent).status, 401);
  p.srv.login("agent@platform.test", "New-pass-22");

  // A change of codes is stored and announced to the member.
  Resp codes = p.srv.patch("/api/v1/support/staff/" + id + "/permissions", {{"permissions", {"view_customers"}}}, p.op);
  ASSERT_EQ(codes.status, 200) << codes.raw;
  EXPECT_EQ(codes.body["data"]["permissions"], (json{"view_customers"}));
  {
    // Reads the table directly. The inner block destroys the statement and then the connection
    // handle before the next request is sent.
    auto db = p.srv.app->services().db.acquire();
    auto s = db->query("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND notification_type = 'permission_update'", id);
    ASSERT_TRUE(s.step());
    // Exactly one: the earlier changes of name and password must not send a notice of this type.
    EXPECT_EQ(s.i64(0), 1);
  }
  EXPECT_EQ(p.srv.del("/api/v1/support/staff/" + id, p.op).status, 200);
  // The password is the right one, yet the answer has the same status as a wrong password: a
  // deleted member cannot sign in.
  EXPECT_EQ(p.srv.post("/api/v1/user/login", {{"email", "agent@platform.test"}, {"password", "New-pass-22"}}).status, 400);
}

// Built-in roles can be read but not changed; roles made by the operator can be, as long as they
// carry business codes.
TEST(Platform, SystemRolesAreReadOnlyAndRolesCarryBusinessCodesOnly) {
  Platform p;
  Resp list = p.srv.get("/api/v1/super-admin/roles", p.op);
  ASSERT_EQ(list.status, 200);
  std::vector<std::string> ids;
  for (const auto& r : list.body["data"]) ids.push_back(r["id"]);
  // Compared as a vector because the order counts: the cashier role is read by its index 3 below.
  EXPECT_EQ(ids, (std::vector<std::string>{"super-admin", "admin", "manager", "cashier", "technician"}));
  // The cashier role carries what the demo cashier holds.
  const json cashier = list.body["data"][3];
  // Ties the role definition to the demo account, down to the order of the codes. Changing one
  // without the other fails here.
  EXPECT_EQ(cashier["permissions"], p.profile(p.srv.login("cashier@demo.tolvaro.test"))["permissionCodes"]);

  for (const auto& id : ids) {
    EXPECT_EQ(p.srv.patch("/api/v1/super-admin/roles/" + id, {{"permissions", {"pos_sales"}}}, p.op).status, 403) << id;
    EXPECT_EQ(p.srv.del("/api/v1/super-admin/roles/" + id, p.op).status, 403) << id;
  }
  // Reads the role again, since a 403 alone would not show that nothing was written.
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/roles", p.op).body["data"][3], cashier);

  struct Case {
    json body;
    int status;
    std::string message;
  };
  // Role names must differ in more than case. A platform code and an unknown code are both refused
  // but with different messages, and the valid pos_sales next to a bad code does not save the
  // request.
  const std::vector<Case> refused = {
      {{{"name", ""}}, 422, "Name is required"},
      {{{"name", "MANAGER"}}, 409, "A role named \"MANAGER\" already exists"},
      {{{"name", "Supervisor"}, {"permissions", {"pos_sales", "sa_dashboard"}}}, 422, "Not a business permission: sa_dashboard"},
      {{{"name", "Supervisor"}, {"permissions", {"make_coffee"}}}, 422, "Unknown permission: make_coffee"},
  };
  for (const auto& c : refused) {
    Resp r = p.srv.post("/api/v1/super-admin/roles", c.body, p.op);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.body;
  }
  Resp made = p.srv.post("/api/v1/super-admin/roles",
                         {{"name", "Supervisor"}, {"description", "Floor lead"}, {"permissions", {"pos_sales"}}}, p.op);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string id = made.body["data"]["id"];
  Resp changed = p.srv.patch("/api/v1/super-admin/roles/" + id, {{"permissions", {"view_orders", "device_attendance"}}}, p.op);
  // The patch replaces the list and does not add to it: pos_sales is gone.
  EXPECT_EQ(changed.body["data"]["permissions"], (json{"view_orders", "device_attendance"}));
  // Finds the built-in super-admin and the new Supervisor, so the search matches part of a name
  // and ignores case.
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/roles?search=super", p.op).body["data"].size(), 2u);
  EXPECT_EQ(p.srv.del("/api/v1/super-admin/roles/" + id, p.op).status, 200);
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/roles", p.op).body["data"].size(), 5u);
}

TEST(Platform, TypesArePagedSearchedAndFiltered) {
  Platform p;
  Resp all = p.srv.get("/api/v1/super-admin/business-types?limit=200", p.op);
  const int64_t total = all.body["pagination"]["total"];
  // With more than 10 types, the second page of 5 is full and is not the last one.
  ASSERT_GT(total, 10);
  Resp page = p.srv.get("/api/v1/super-admin/business-types?page=2&limit=5", p.op);
  // Division rounded up for pages of 5: a total of 23 would give 27 / 5 = 5 pages.
  EXPECT_EQ(page.body["pagination"],
            (json{{"page", 2}, {"limit", 5}, {"total", total}, {"totalPages", (total + 4) / 5}}));
  ASSERT_EQ(page.body["data"].size(), 5u);
  // Page 2 starts after the first five, at index 5 of the full list. Both requests must sort alike
  // for this to hold.
  EXPECT_EQ(page.body["data"][0]["name"], all.body["data"][5]["name"]);
  Resp last = p.srv.get("/api/v1/super-admin/business-types?page=" + std::to_string((total + 4) / 5) + "&limit=5", p.op);
  // Rows left for the last page: a total of 23 would give 23 - 5 × 4 = 3. Taking total - 1 keeps
  // an exact multiple right, as 20 gives 20 - 5 × 3 = 5 and not 0.
  EXPECT_EQ(last.body["data"].size(), static_cast<size_t>(total - 5 * ((total - 1) / 5)));

  Resp found = p.srv.get("/api/v1/super-admin/business-types?search=ARCADE", p.op);
  ASSERT_EQ(found.body["data"].size(), 1u);
  EXPECT_EQ(found.body["data"][0]["name"], "Gaming Arcade");
  EXPECT_EQ(found.body["data"][0]["category"]["name"], "Entertainment");

  ASSERT_EQ(p.patchType("Gaming Arcade", {{"active", false}}).status, 200);
  // One inactive type means that all the others were active before, which the next count relies
  // on.
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/business-types?active=false", p.op).body["pagination"]["total"], 1);
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/business-types?active=true", p.op).body["pagination"]["total"], total - 1);
  // Sign-up no longer offers it, nor takes it.
  Resp offered = p.srv.get("/api/v1/user/business-types");
  for (const auto& t : offered.body["data"]) {
    EXPECT_NE(t["name"], "Gaming Arcade");
    EXPECT_TRUE(t["category"].is_null() || t["category"]["name"].is_string()) << t;
  }
  EXPECT_EQ(offered.body["data"].size(), static_cast<size_t>(total - 1));
  Resp signup = p.srv.post("/api/v1/user/register", {{"businessName", "Pixels"}, {"ownerName", "Pix Owner"},
                                                     {"email", "pix@owner.test"}, {"phone", "+12025550177"},
                                                     {"password", kPassword}, {"businessType", "Gaming Arcade"},
                                                     {"country", "Canada"}});
  // Leaving the type out of the public list is not enough: a client can still send its name, so
  // the registration has to check too.
  EXPECT_EQ(signup.status, 422);
}

// A business holds its own copy of the codes. A change of the type has to add and remove codes
// there without touching those the business got in another way.
TEST(Platform, ATypeChangeReachesEveryBusinessHoldingIt) {
  Platform p;
  // The token is taken before the changes and used to the end, so the effect must show without a
  // new sign-in.
  const std::string owner = p.srv.login(kOwner);
  const json retail = p.type("Retail Store");
  std::vector<std::string> codes = p.codesOf(retail);
  // The code must be there first: erasing at end() is undefined, and its removal would prove
  // nothing.
  ASSERT_TRUE(std::find(codes.begin(), codes.end(), "manage_customers") != codes.end());
  // A code the business holds apart from its type stays through the change.
  {
    // Written straight to the database to give this one business a code that its type does not
    // grant. In SQLite the path '$[#]' appends to the end of the JSON array.
    auto db = p.srv.app->services().db.acquire();
    db->query("UPDATE businesses SET permission_codes = json_insert(permission_codes, '$[#]', 'access_restaurant') "
              "WHERE name = 'Demo Business'")
        .run();
  }
  codes.erase(std::find(codes.begin(), codes.end(), "manage_customers"));
  codes.push_back("access_medical");
  // The list sent is the type's full new set: it lacks manage_customers and gains access_medical.
  Resp r = p.patchType("Retail Store", {{"permissionIds", codes}, {"primaryDashboard", "hrms"}});
  ASSERT_EQ(r.status, 200) << r.raw;
  json u = p.profile(owner);
  EXPECT_TRUE(contains(u["businessPermissionCodes"], "access_medical"));
  EXPECT_FALSE(contains(u["businessPermissionCodes"], "manage_customers"));
  // The code outside the type is still there, so the change was applied as a difference and not as
  // an overwrite.
  EXPECT_TRUE(contains(u["businessPermissionCodes"], "access_restaurant"));
  EXPECT_EQ(u["primaryDashboard"], "hrms");

  // "Standard POS" and no category can be set again.
  const json made = p.srv.post("/api/v1/super-admin/business-categories", {{"name", "Corner Shops"}}, p.op).body["data"];
  ASSERT_EQ(p.patchType("Retail Store", {{"categoryId", made["id"]}}).status, 200);
  EXPECT_EQ(p.profile(owner)["businessCategory"], "Corner Shops");
  // An empty string resets the dashboard and null removes the category. The type then shows a null
  // category, while the profile shows an empty text.
  Resp cleared = p.patchType("Retail Store", {{"primaryDashboard", ""}, {"categoryId", nullptr}});
  ASSERT_EQ(cleared.status, 200);
  EXPECT_EQ(cleared.body["data"]["primaryDashboard"], "");
  EXPECT_TRUE(cleared.body["data"]["category"].is_null());
  EXPECT_EQ(p.profile(owner)["primaryDashboard"], "");
  EXPECT_EQ(p.profile(owner)["businessCategory"], "");
}

// The codes of several types add up. A code leaves the business just when no type it holds grants
// it any more, whichever type dropped it first.
TEST(Platform, AnAdditionalTypeKeepsTheCodesItGrants) {
  Platform p;
  const json hr = p.type("HR Services");
  // Retail Store is the main type and HR Services the additional one, so the two can be changed
  // one after the other. Registration alone gives no token; the mailed code has to be confirmed
  // first.
  Resp reg = p.srv.post("/api/v1/user/register", {{"businessName", "Shop Two"}, {"ownerName", "Two Owner"},
                                                  {"email", "two@owner.test"}, {"phone", "+12025550178"},
                                                  {"password", kPassword}, {"businessType", "Retail Store"},
                                                  {"additionalBusinessTypeIds", {hr["id"]}}, {"country", "Canada"}});
  ASSERT_EQ(reg.status, 201) << reg.raw;
  Resp v = p.srv.post("/api/v1/user/verify-otp",
                      {{"email", "two@owner.test"}, {"otp", p.srv.lastCode("two@owner.test")}, {"flow", "signup"}});
  const std::string owner = v.body["data"].value("accessToken", "");
  // HR Services drops manage_staff (Retail Store still grants it) and manage_trainings (Retail Store grants
  // it too), and gains manage_transport.
  std::vector<std::string> codes;
  for (const auto& c : p.codesOf(hr))
    if (c != "manage_staff" && c != "manage_trainings") codes.push_back(c);
  codes.push_back("manage_transport");
  ASSERT_EQ(p.patchType("HR Services", {{"permissionIds", codes}}).status, 200);
  json held = p.profile(owner)["businessPermissionCodes"];
  // HR Services no longer grants this code, but Retail Store does, so it stays.
  EXPECT_TRUE(contains(held, "manage_staff"));
  EXPECT_TRUE(contains(held, "manage_transport"));
  // The retail type drops one of its own codes that HR Services never granted.
  std::vector<std::string> retail;
  for (const auto& c : p.codesOf(p.type("Retail Store")))
    if (c != "manage_staff") retail.push_back(c);
  ASSERT_EQ(p.patchType("Retail Store", {{"permissionIds", retail}}).status, 200);
  // HR Services gave the code up earlier, so Retail Store was the last to grant it, and now it
  // goes.
  EXPECT_FALSE(contains(p.profile(owner)["businessPermissionCodes"], "manage_staff"));
  // Deleting the additional type is refused while the business holds it.
  Resp del = p.srv.del("/api/v1/super-admin/business-types/" + hr["id"].get<std::string>(), p.op);
  // Holding a type as an additional one counts as use, just like the main type.
  EXPECT_EQ(del.status, 409);
  EXPECT_EQ(del.body["message"], "This business type is used by 1 business and cannot be deleted");
}

TEST(Platform, TypeAndCategoryRefusalsStoreNothing) {
  Platform p;
  // The number of types before the refusals, compared again below.
  const size_t types = p.srv.get("/api/v1/super-admin/business-types?limit=200", p.op).body["data"].size();
  struct Case {
    json body;
    int status;
    std::string message;
  };
  // Names clash regardless of case and blanks do not count as a name. Each unknown reference
  // (permission, category or dashboard) is refused with the value that caused it.
  const std::vector<Case> refused = {
      {{{"name", "  "}}, 422, "Name is required"},
      {{{"name", "retail STORE"}}, 409, "A business type named \"retail STORE\" already exists"},
      {{{"name", "Bakery"}, {"permissionIds", {"pos_sales", "bake_bread"}}}, 422, "Unknown permission id: bake_bread"},
      {{{"name", "Bakery"}, {"permissionIds", {"sa_manage_team"}}}, 422, "Not a business permission: sa_manage_team"},
      {{{"name", "Bakery"}, {"categoryId", "nope"}}, 422, "Unknown category id: nope"},
      {{{"name", "Bakery"}, {"primaryDashboard", "bakery"}}, 422, "Unknown primary dashboard: bakery"},
  };
  for (const auto& c : refused) {
    Resp r = p.srv.post("/api/v1/super-admin/business-types", c.body, p.op);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.body;
  }
  // A valid name comes with a code that is not allowed; the rename must not be stored on its own.
  Resp change = p.patchType("Restaurant", {{"name", "Bakery"}, {"permissionIds", {"sa_dashboard"}}});
  EXPECT_EQ(change.status, 422);
  EXPECT_EQ(p.type("Restaurant")["name"], "Restaurant");
  EXPECT_EQ(p.srv.get("/api/v1/super-admin/business-types?limit=200", p.op).body["data"].size(), types);

  // Used types and categories are kept, and the answer says how many use them.
  Resp usedType = p.srv.del("/api/v1/super-admin/business-types/" + p.type("Retail Store")["id"].get<std::string>(), p.op);
  EXPECT_EQ(usedType.status, 409);
  EXPECT_EQ(usedType.body["message"], "This business type is used by 1 business and cannot be deleted");
  const json health = p.category("Healthcare");
  EXPECT_EQ(health["isDefault"], true);
  Resp rename = p.srv.patch("/api/v1/super-admin/business-categories/" + health["id"].get<std::string>(),
                            {{"name", "Health"}}, p.op);
  // The count covers types, not businesses. A default category in use keeps its name, while the
  // next test renames one that the operator made, also in use.
  EXPECT_EQ(rename.status, 409);
  EXPECT_EQ(rename.body["message"], "This default category is used by 2 business types and cannot be renamed");
  Resp usedCategory = p.srv.del("/api/v1/super-admin/business-categories/" + health["id"].get<std::string>(), p.op);
  EXPECT_EQ(usedCategory.status, 409);
  EXPECT_EQ(usedCategory.body["message"], "This category is used by 2 business types and cannot be deleted");
  EXPECT_EQ(p.srv.post("/api/v1/super-admin/business-categories", {{"name", ""}}, p.op).body["message"], "Name is required");
  // Category names, like type names, clash regardless of case: "Retail" exists already.
  EXPECT_EQ(p.srv.post("/api/v1/super-admin/business-categories", {{"name", "RETAIL"}}, p.op).status, 409);
  // Neither the refused rename nor the refused deletion has touched the types in the category.
  EXPECT_EQ(p.type("Pharmacy")["category"]["name"], "Healthcare");
}

TEST(Platform, ACategoryRenameReachesTypesAndBusinesses) {
  Platform p;
  const std::string owner = p.srv.login(kOwner);
  // An operator's own category may be renamed while used; the texts follow.
  const json made = p.srv.post("/api/v1/super-admin/business-categories",
                               {{"name", " Gadgets "}, {"description", "Phones and more"}}, p.op).body["data"];
  // Blanks around the name are cut off before it is stored.
  EXPECT_EQ(made["name"], "Gadgets");
  EXPECT_EQ(made["isDefault"], false);
  // Moves the demo owner's type into the new category, so that the rename has a type and a
  // business to reach.
  ASSERT_EQ(p.patchType("Retail Store", {{"categoryId", made["id"]}}).status, 200);
  Resp renamed = p.srv.patch("/api/v1/super-admin/business-categories/" + made["id"].get<std::string>(),
                             {{"name", "Electronics & Gadgets"}}, p.op);
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(p.type("Retail Store")["category"]["name"], "Electronics & Gadgets");
  // The category's name reaches the business through its type; nothing was sent to the business
  // itself.
  EXPECT_EQ(p.profile(owner)["businessCategory"], "Electronics & Gadgets");

  // The public list holds the defaults started from the types' names and the new one.
  std::set<std::string> names;
  Resp offered = p.srv.get("/api/v1/user/business-categories");
  for (const auto& c : offered.body["data"]) names.insert(c["name"].get<std::string>());
  for (const char* name : {"Retail", "Healthcare", "Entertainment", "Electronics & Gadgets"})
    EXPECT_TRUE(names.count(name)) << name;
  // An unused default category may go.
  ASSERT_EQ(p.patchType("Mobile Repair Shop", {{"categoryId", made["id"]}}).status, 200);
  const json electronics = p.category("Electronics");
  // Moving Mobile Repair Shop out left Electronics without types. The deletion below depends on
  // this count being 0; being a default category does not prevent it.
  EXPECT_EQ(electronics["typeCount"], 0);
  EXPECT_EQ(p.srv.del("/api/v1/super-admin/business-categories/" + electronics["id"].get<std::string>(), p.op).status, 200);
}

}  // namespace tolvaro::test
