// Demo seed of the platform's other tenants: a dozen businesses of several types that signed up over the
// last months, each with a few kept sales, one blocked and one with branches. Seeded once, beside the
// retail demo, and only with the demo's history (Settings::seedPastSales).
#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/platform/businesses.hpp"
#include "features/platform/common.hpp"
#include "seed/seed.hpp"

namespace tolvaro::platform {

namespace {

using nlohmann::json;

struct Tenant {
  const char* type;
  const char* name;
  const char* owner;
  const char* email;
  const char* country;
  int daysAgo;      // when it signed up
  double sale;      // the amount of each of its demo sales, in its currency
  bool blocked;
  int branches;     // branches besides the main one
};

const Tenant kTenants[] = {
    {"Restaurant", "Harbor Bistro", "Hana Harbor", "bistro@demo.tolvaro.test", "United Kingdom", 12, 42.5, false, 0},
    {"Medical Clinic", "Riverside Clinic", "Rafael Rivers", "clinic@demo.tolvaro.test", "Canada", 25, 120, false, 0},
    {"Pharmacy", "Green Cross Pharmacy", "Grace Green", "pharmacy@demo.tolvaro.test", "Pakistan", 41, 3500, false, 2},
    {"Snooker Club", "Cue Masters", "Cole Masters", "cuemasters@demo.tolvaro.test", "India", 58, 900, false, 0},
    {"Gaming Arcade", "Pixel Arcade", "Pia Pixel", "arcade@demo.tolvaro.test", "United States", 77, 35, true, 0},
    {"Mobile Repair Shop", "FixIt Mobile", "Finn Fixer", "repair@demo.tolvaro.test", "Australia", 96, 80, false, 0},
    {"Wholesale Vendor", "Bulk Goods Co", "Bella Bulk", "bulkgoods@demo.tolvaro.test", "Singapore", 118, 640, false, 0},
    {"HR Services", "PeopleFirst HR", "Paula People", "hr@demo.tolvaro.test", "United States", 140, 0, false, 0},
    {"Finance & Projects", "Summit Projects", "Sam Summit", "projects@demo.tolvaro.test", "United Kingdom", 165, 1500, false, 0},
    {"Factory", "Northwind Factory", "Nora North", "factory@demo.tolvaro.test", "Saudi Arabia", 190, 2200, false, 0},
    {"Real Estate Agency", "Keystone Realty", "Kim Keystone", "keystone@demo.tolvaro.test", "United States", 215, 2500, false, 0},
};

}  // namespace

void registerDemoBusinesses(Registry& reg) {
  reg.seed([](SeedContext& s) {
    if (s.businessType != "Retail Store" || !s.svc.settings.seedPastSales) return;
    std::string passwordHash;
    {
      auto q = s.db.query("SELECT password_hash FROM users WHERE id = ?", s.platformUserId);
      if (!q.step()) return;
      passwordHash = q.text(0);
    }
    int number = 0;
    for (const Tenant& t : kTenants) {
      {
        auto q = s.db.query("SELECT 1 FROM users WHERE email = ?", t.email);
        if (q.step()) continue;
      }
      seed::BusinessSeed seed{t.type, t.name, t.owner, t.email, "demo-owner-password", t.country, "+12025550300", "", ""};
      seed.currency = accounts::currencyForCountry(t.country);
      seed::SeededBusiness made = seed::seedBusiness(s.db, s.svc, seed);
      if (!made.error.empty()) continue;
      const int64_t joined = s.now - t.daysAgo * kDay;
      const std::string at = isoTime(joined);
      s.db.query("UPDATE businesses SET created_at = ?, status = ? WHERE id = ?", at, t.blocked ? "Blocked" : "Active",
                 made.businessId)
          .run();
      s.db.query("UPDATE branches SET created_at = ? WHERE business_id = ?", at, made.businessId).run();
      // The owner signs in with the demo password (the operator's hash is copied).
      s.db.query("UPDATE users SET created_at = ?, password_hash = ? WHERE id = ?", at, passwordHash, made.ownerId).run();
      // The factory has not gone live on the marketplace yet; its legal numbers wait in its settings.
      if (std::string(t.type) == "Factory") {
        json settings = {{"registrationNumber", "CR-1010457821"}, {"taxId", "300512874600003"}, {"nationalId", "1087345291"}};
        s.engine.insert(s.db, "businessSettings", {made.businessId, made.mainBranchId}, std::move(settings), joined);
      }
      std::vector<std::string> branches = {made.mainBranchId};
      for (int i = 1; i <= t.branches; ++i) {
        const std::string id = resources::newId(joined + i);
        s.db.query("INSERT INTO branches(id, business_id, name, is_main, country, phone, created_at) "
                   "VALUES (?, ?, ?, 0, ?, '', ?)",
                   id, made.businessId, std::string(t.name) + " Branch " + std::to_string(i), t.country,
                   isoTime(joined + i * kDay))
            .run();
        branches.push_back(id);
      }
      if (t.sale <= 0) continue;
      // A sale every ten days or so since it joined, the last one refunded.
      int made_sales = 0;
      for (int64_t day = t.daysAgo - 1; day >= 0; day -= 9) {
        const std::string& branch = branches[static_cast<size_t>(made_sales) % branches.size()];
        const int64_t when = s.now - day * kDay;
        const double total = t.sale * (1 + (made_sales % 3) * 0.5);
        json order = {{"orderNumber", "INV-" + std::to_string(1000 + ++number)},
                      {"placedAt", isoTime(when)},
                      {"status", day < 9 ? "Refunded" : "Completed"},
                      {"paymentMethod", "cash"},
                      {"currency", seed.currency},
                      {"lines", json::array()},
                      {"subtotal", total},
                      {"totalAmount", total},
                      {"amountPaid", total},
                      {"balanceDue", 0}};
        s.engine.insert(s.db, "orders", {made.businessId, branch}, std::move(order), when);
        ++made_sales;
      }
    }
    s.svc.log("demo tenants: " + std::to_string(std::size(kTenants)) + " more businesses (owners sign in with the demo password)");
  });
}

}  // namespace tolvaro::platform
