// The seed: a business of any seeded type with its branches and owner (seedBusiness), and the demo built
// through it, unchanged: its business, branches, accounts, printed list, and seed hooks told which
// business they seed.
#include "seed/seed.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "features/platform/catalogue.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The columns of business_types that an owner's profile is expected to repeat.
struct Type {
  std::string name, category, dashboard;
};

// Reads the types from the table instead of listing them, so a type added to the seed is covered
// without touching the test. The fixed sort also settles which type comes first and gets the
// second branch.
std::vector<Type> seededTypes(TestServer& srv) {
  std::vector<Type> out;
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT name, category, primary_dashboard FROM business_types ORDER BY sort");
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2)});
  return out;
}

// Runs seedBusiness inside a transaction owned by the caller and commits whatever it did, even
// when it reports an error. A refused seed must therefore have written nothing itself; no rollback
// here would hide a leftover row.
seed::SeededBusiness create(TestServer& srv, const seed::BusinessSeed& spec) {
  auto db = srv.app->services().db.acquire();
  store::Transaction tx(*db);
  seed::SeededBusiness made = seed::seedBusiness(*db, srv.app->services(), spec);
  tx.commit();
  return made;
}

}  // namespace

TEST(Seed, ABusinessOfEverySeededTypeHasItsOwnerSignedInWithTheTypesProfile) {
  TestServer srv;
  const std::vector<Type> types = seededTypes(srv);
  // Without a lower bound an empty table would skip the loop, and the test would pass having
  // checked nothing.
  ASSERT_GE(types.size(), 10u);
  int n = 0;
  for (const auto& t : types) {
    // The counter gives each owner an email of their own and also marks the first round for the
    // checks on n below.
    const std::string email = "owner" + std::to_string(++n) + "@types.test";
    // The values go in by position and are all text, so a changed order of fields would still
    // compile and show up only in the checks below.
    seed::BusinessSeed spec{t.name, t.name + " Co", "Owner " + std::to_string(n), email, kPassword, "Pakistan",
                            "+923001110000"};
    // Only the first business gets a second branch; the others cover a seed without one.
    if (n == 1) spec.secondBranch = "Uptown";
    seed::SeededBusiness made = create(srv, spec);
    ASSERT_TRUE(made.error.empty()) << t.name << ": " << made.error;
    // The main branch shares its id with the business, a rule the branches answer must repeat
    // further down.
    EXPECT_EQ(made.mainBranchId, made.businessId) << t.name;
    EXPECT_EQ(made.type, t.name);

    std::string token = srv.login(email);
    Resp profile = srv.get("/api/v1/user/profile", token);
    ASSERT_EQ(profile.status, 200) << t.name << ": " << profile.raw;
    json u = profile.body["data"];
    EXPECT_EQ(u["id"], made.ownerId) << t.name;
    EXPECT_EQ(u["role"], "admin") << t.name;
    EXPECT_EQ(u["businessId"], made.businessId) << t.name;
    EXPECT_EQ(u["businessName"], t.name + " Co") << t.name;
    EXPECT_EQ(u["businessType"], t.name);
    // Category and dashboard are compared with the type's own row, so the profile must take them
    // from there.
    EXPECT_EQ(u["businessCategory"], t.category) << t.name;
    EXPECT_EQ(u["primaryDashboard"], t.dashboard) << t.name;
    EXPECT_FALSE(u["businessPermissionCodes"].empty()) << t.name;

    Resp branches = srv.get("/api/v1/admin/branches", token);
    ASSERT_EQ(branches.status, 200) << t.name << ": " << branches.raw;
    EXPECT_EQ(branches.body["data"]["main"]["id"], made.businessId) << t.name;
    // The main branch is answered apart from this list, so a business without a second branch has
    // an empty one.
    EXPECT_EQ(branches.body["data"]["branches"].size(), n == 1 ? 1u : 0u) << t.name;
    // secondBranchId is filled exactly when a second branch was asked for.
    EXPECT_EQ(made.secondBranchId.empty(), n != 1) << t.name;
  }

  // Only five values are given; country and phone keep their defaults. The type is unknown, so an
  // error text is expected and no ids.
  seed::SeededBusiness unknown = create(srv, {"No Such Type", "Nowhere", "Nobody", "nobody@types.test", kPassword});
  EXPECT_EQ(unknown.error, "the business type \"No Such Type\" is missing");
  EXPECT_TRUE(unknown.businessId.empty());
  auto db = srv.app->services().db.acquire();
  // Asks the database directly, because create commits even after an error and a half-made owner
  // would be stored.
  auto s = db->query("SELECT COUNT(*) FROM users WHERE email = 'nobody@types.test'");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 0);
}

// What each kind of business may use: the codes of its type decide the owner's menu and pages.
TEST(Seed, EachSeededTypeHoldsTheCodesOfItsTradeAndNoOther) {
  TestServer srv;
  // Type name to its permission codes. The block below ends the life of the connection handle and
  // the statement once the map is filled.
  std::map<std::string, std::vector<std::string>> held;
  {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT name, permission_codes FROM business_types");
    while (s.step()) held[s.text(0)] = json::parse(s.text(1)).get<std::vector<std::string>>();
  }
  for (const auto& [type, codes] : held) {
    // Each code stored for a type must exist in the platform's catalogue, so a misspelt code in
    // the seed fails here.
    for (const auto& code : codes) EXPECT_NE(platform::findPermission(code), nullptr) << type << ": " << code;
  }
  // Holds and lacks are samples and not full lists: a code named in neither is not checked.
  struct Case {
    const char* type;
    std::vector<const char*> holds, lacks;
  };
  // The rows set neighbouring trades against each other. Retail Store and Pharmacy hold the vendor
  // buyer code and lack the seller one, while Wholesale Vendor and Factory hold the seller code.
  const std::vector<Case> cases = {
      {"Retail Store",
       {"pos_sales", "product_barcode", "product_cost", "stock_alerts", "manage_businesses", "access_multi_branch_view",
        "access_vendor_buyer"},
       {"access_vendor_seller", "access_medical", "manage_re_leases", "manage_gaming_sessions", "access_restaurant"}},
      {"Mobile Repair Shop", {"create_tickets", "device_condition", "product_warranty", "product_barcode"}, {"access_medical"}},
      {"Snooker Club",
       {"manage_gaming_sessions", "manage_gaming_stations", "pos_sales"},
       {"manage_re_leases", "manage_patients", "access_medical", "access_vendor_seller"}},
      {"Medical Clinic", {"access_medical", "manage_patients"}, {"manage_re_leases", "manage_gaming_sessions"}},
      {"Real Estate Agency", {"manage_re_leases", "manage_re_rent"}, {"access_medical", "access_vendor_seller"}},
      {"Wholesale Vendor", {"access_vendor_seller", "handle_deliveries"}, {"access_factory", "access_medical"}},
      {"Factory", {"access_factory", "access_vendor_seller"}, {"access_pharmacy", "access_medical"}},
      {"Pharmacy", {"access_pharmacy", "access_vendor_buyer", "product_barcode"}, {"access_factory", "access_vendor_seller"}},
      {"Finance & Projects", {"manage_projects", "manage_transport", "access_bulk_operations"}, {"pos_sales", "access_medical"}},
      {"Lead Management", {"manage_re_leads", "access_whatsapp"}, {"manage_re_properties", "pos_sales"}},
      {"HR Services", {"manage_payroll", "device_attendance"}, {"pos_sales", "manage_projects"}},
  };
  for (const auto& c : cases) {
    // Must come before the lookup: held[...] would add an empty list for a missing type, and every
    // check under lacks would then pass.
    ASSERT_TRUE(held.count(c.type)) << c.type;
    const auto& codes = held[c.type];
    // The comparison is between a std::string and a C string, so it goes by the text and not by
    // the pointer.
    auto has = [&](const char* code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    for (const char* code : c.holds) EXPECT_TRUE(has(code)) << c.type << " holds " << code;
    for (const char* code : c.lacks) EXPECT_FALSE(has(code)) << c.type << " lacks " << code;
  }
}

TEST(Seed, TheDemoIsTheRetailBusinessItWasAndItsHooksKnowWhichBusinessTheySeed) {
  // What the seed hook was told about one business, copied so that it can be compared with the
  // API's answers after seeding.
  struct Seen {
    std::string businessId, type, second, owner;
  };
  // Declared before the server, because the hook keeps a reference to it and fills it while the
  // server is being built.
  std::vector<Seen> seen;
  // The capture has to start before the server is constructed, since the account list is printed
  // during seeding. Quiet is switched off below for the same reason.
  testing::internal::CaptureStdout();
  TestServer srv([](Settings& s) { s.quiet = false; },
                 [&seen](Registry& reg) {
                   reg.seed([&seen](SeedContext& s) {
                     seen.push_back({s.businessId, s.businessType, s.secondBranchId, s.userIds["admin"]});
                   });
                 });
  const std::string out = testing::internal::GetCapturedStdout();
  // The lines are searched for as one run of text, so their order and column padding count too.
  // Nothing is said about what follows the club's line, so more accounts may come after it.
  EXPECT_NE(out.find("demo accounts (password: " + kPassword +
                     "):\n"
                     "  super-admin  operator@demo.tolvaro.test\n"
                     "  admin        owner@demo.tolvaro.test\n"
                     "  manager      manager@demo.tolvaro.test\n"
                     "  cashier      cashier@demo.tolvaro.test\n"
                     "  technician   technician@demo.tolvaro.test\n"
                     "  staff        staff@demo.tolvaro.test\n"
                     "  admin        realty@demo.tolvaro.test\n"
                     "  admin        club@demo.tolvaro.test"),
            std::string::npos)
      << out;

  std::string owner = srv.login("owner@demo.tolvaro.test");
  json u = srv.get("/api/v1/user/profile", owner).body["data"];
  EXPECT_EQ(u["name"], "Demo Owner");
  EXPECT_EQ(u["businessName"], "Demo Business");
  EXPECT_EQ(u["businessType"], "Retail Store");
  EXPECT_EQ(u["businessCategory"], "Retail");
  EXPECT_EQ(u["currency"], "USD");
  Resp branches = srv.get("/api/v1/admin/branches", owner);
  ASSERT_EQ(branches.status, 200) << branches.raw;
  json main = branches.body["data"]["main"];
  EXPECT_EQ(main["name"], "Demo Business");
  EXPECT_EQ(main["phone"], "+12025550100");
  ASSERT_EQ(branches.body["data"]["branches"].size(), 1u);
  json second = branches.body["data"]["branches"][0];
  EXPECT_EQ(second["name"], "Second Branch");
  EXPECT_EQ(second["phone"], "+12025550101");

  // ASSERT, because the entries are read by index below and a shorter list would be read past its
  // end.
  ASSERT_EQ(seen.size(), 8u);  // one a line of the demo businesses
  EXPECT_EQ(seen[0].businessId, u["businessId"]);
  EXPECT_EQ(seen[0].type, "Retail Store");
  // The second branch the hook was given is the one the owner sees in the branches answer.
  EXPECT_EQ(seen[0].second, second["id"]);
  // The id under "admin" in the hook's context is the owner's user id.
  EXPECT_EQ(seen[0].owner, u["id"]);

  // The demo agency: a business of its own with its own owner and branches, seeded after the retail demo.
  std::string agency = srv.login("realty@demo.tolvaro.test");
  json a = srv.get("/api/v1/user/profile", agency).body["data"];
  EXPECT_EQ(a["businessName"], "Demo Realty");
  EXPECT_EQ(a["businessType"], "Real Estate Agency");
  EXPECT_EQ(seen[1].businessId, a["businessId"]);
  // The hook ran for the agency under an id of its own, so records a hook files by this id do not
  // land in the retail demo.
  EXPECT_NE(seen[1].businessId, seen[0].businessId);
  EXPECT_EQ(seen[1].type, "Real Estate Agency");
  EXPECT_EQ(seen[1].owner, a["id"]);
  Resp agencyBranches = srv.get("/api/v1/admin/branches", agency);
  ASSERT_EQ(agencyBranches.status, 200) << agencyBranches.raw;
  EXPECT_EQ(agencyBranches.body["data"]["main"]["phone"], "+12025550110");
  ASSERT_EQ(agencyBranches.body["data"]["branches"].size(), 1u);
  // The hook's second branch is compared for the agency as well, so the value is set afresh for
  // each business and not carried over from the first.
  EXPECT_EQ(agencyBranches.body["data"]["branches"][0]["id"], seen[1].second);

  // The demo snooker club, seeded last.
  json club = srv.get("/api/v1/user/profile", srv.login("club@demo.tolvaro.test")).body["data"];
  EXPECT_EQ(club["businessName"], "Demo Snooker Club");
  EXPECT_EQ(club["businessType"], "Snooker Club");
  // The first three businesses are matched by position, so changing their order in the seed breaks
  // these checks. The later ones are searched for.
  EXPECT_EQ(seen[2].businessId, club["businessId"]);
  EXPECT_EQ(seen[2].type, "Snooker Club");

  // The demo clinic, its hook told its type.
  json clinic = srv.get("/api/v1/user/profile", srv.login("medical@demo.tolvaro.test")).body["data"];
  EXPECT_EQ(clinic["businessName"], "Demo Clinic");
  EXPECT_EQ(clinic["businessType"], "Medical Clinic");
  // Business id and type must meet in the same entry, and exactly once: 0 would mean the hook was
  // not run for the clinic, 2 that it was run twice.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [&](const Seen& s) { return s.businessId == clinic["businessId"] && s.type == "Medical Clinic"; }),
            1);

  // The demo studio, its hook told its type.
  json studio = srv.get("/api/v1/user/profile", srv.login("studio@demo.tolvaro.test")).body["data"];
  EXPECT_EQ(studio["businessName"], "Demo Projects Studio");
  // The studio's type is compared only here, against what the hook was told, and not in its
  // profile.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [&](const Seen& s) { return s.businessId == studio["businessId"] && s.type == "Finance & Projects"; }),
            1);

  // The demo arcade, its hook told its type.
  json arcade = srv.get("/api/v1/user/profile", srv.login("play@demo.tolvaro.test")).body["data"];
  EXPECT_EQ(arcade["businessName"], "Demo Arcade");
  // Found by business id and not by place, so the arcade may move within the seed's order.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [&](const Seen& s) { return s.businessId == arcade["businessId"] && s.type == "Gaming Arcade"; }),
            1);

  // The demo outreach business, its hook told its type.
  json outreach = srv.get("/api/v1/user/profile", srv.login("outreach@demo.tolvaro.test")).body["data"];
  EXPECT_EQ(outreach["businessName"], "Demo Outreach");
  // The outreach business is registered under the type "Lead Management"; its name does not give
  // the type away.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [&](const Seen& s) { return s.businessId == outreach["businessId"] && s.type == "Lead Management"; }),
            1);
}

}  // namespace tolvaro::test
