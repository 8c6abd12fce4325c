// Demo seed of the marketplace: vendors selling what the retail demo lacks (repair parts and tools), one
// healthcare vendor, a suspended vendor and an inactive listing that the buyer never sees, and the retail
// demo's past wholesale orders in every status, the delivered one stocking its pending products.
#include <nlohmann/json.hpp>
#include <vector>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/marketplace/marketplace.hpp"
#include "features/registry.hpp"
#include "seed/seed.hpp"

namespace tolvaro {

namespace marketplace {

namespace {

using nlohmann::json;

constexpr int64_t kDay = 24LL * 3600 * 1000;

struct Listing {
  const char* name;
  const char* description;
  double price;
  int moq;
  const char* unit;
  const char* category;
  json tiers;
  json meta;
  std::optional<int> stock;  // none: the vendor keeps no count
  bool active = true;
  std::optional<double> deliveryCharge = std::nullopt;
  const char* paymentMethods = "both";
};

struct Vendor {
  const char* specialisation;  // the category the platform assigned it; the buyers' drawer matches on it
  const char* name;
  const char* owner;
  const char* email;
  const char* country;
  const char* profileStatus;
  std::vector<Listing> listings;
};

std::vector<Vendor> vendors() {
  auto tiers = [](std::initializer_list<std::pair<int, double>> list) {
    json out = json::array();
    for (auto [min, pct] : list) out.push_back({{"minQty", min}, {"discountPct", pct}});
    return out;
  };
  return {
      {"Retail", "Volt Parts Wholesale", "Vera Volt", "parts@demo.tolvaro.test", "United States", "active",
       {
           {"Phone Battery 3000mAh", "Replacement Li-ion cell for mid-range phones, with adhesive.", 8.50, 10, "piece",
            "Batteries", tiers({{20, 5}, {50, 10}}), {{"Capacity", "3000 mAh"}, {"Chemistry", "Li-ion"}, {"Warranty", "6 months"}},
            500, true, 4.00},
           {"Laptop Battery 6-cell", "Six-cell pack for 14 and 15 inch laptops.", 24.00, 5, "piece", "Batteries",
            tiers({{10, 4}}), {{"Capacity", "4400 mAh"}, {"Voltage", "11.1 V"}}, 120, true, 6.50},
           {"Precision Screwdriver Set", "32 bits in a magnetic case, for phones and laptops.", 12.99, 3, "set", "Tools",
            tiers({{10, 8}}), {{"Bits", "32"}}, std::nullopt},
           {"Battery Adhesive Strips", "Pull tabs for battery fitting.", 0.40, 50, "strip", "Batteries", json::array(),
            json::object(), 2000, false},
       }},
      {"Retail", "ScreenCo Supply", "Sean Screen", "screens@demo.tolvaro.test", "Canada", "active",
       {
           {"6.1-inch OLED Screen Assembly", "Display with digitiser and frame.", 42.00, 5, "piece", "Screens",
            tiers({{10, 5}, {25, 10}}), {{"Size", "6.1 in"}, {"Panel", "OLED"}, {"Grade", "A"}}, 80, true, 8.00},
           {"Charging Port Flex Cable", "USB-C port on its flex, with microphone.", 3.25, 20, "piece", "Flex Cables",
            tiers({{50, 6}, {100, 12}}), {{"Connector", "USB-C"}}, 1000},
           {"Power Button Flex Cable", "Power and volume keys flex.", 2.10, 20, "piece", "Flex Cables", json::array(),
            json::object(), 600},
           {"Heat Gun Station", "Adjustable 100-500 °C, for screen and battery removal.", 65.00, 1, "piece", "Tools",
            tiers({{1, 3}, {5, 8}}), {{"Power", "858 W"}}, 25},
       }},
      {"Healthcare", "MediSupply Traders", "Mina Medi", "medsupply@demo.tolvaro.test", "United States", "active",
       {
           {"Nitrile Gloves (box of 100)", "Powder-free examination gloves, size M.", 6.80, 10, "box", "Consumables",
            tiers({{50, 10}}), {{"Size", "M"}, {"Powder", "Free"}}, 400},
           {"CR2032 Coin Battery for meters", "Lithium coin cell for glucose meters and thermometers.", 0.90, 50,
            "piece", "Batteries", tiers({{200, 15}}), {{"Voltage", "3 V"}}, 5000},
       }},
      {"Retail", "Shady Spares", "Sid Shade", "spares@demo.tolvaro.test", "United States", "suspended",
       {
           {"Cheap Phone Battery", "Unbranded cells.", 2.00, 10, "piece", "Batteries", json::array(), json::object(),
            300},
       }},
  };
}

void seedMarketplace(SeedContext& s) {
  if (s.businessType != "Retail Store") return;
  std::string passwordHash;
  {
    auto q = s.db.query("SELECT password_hash FROM users WHERE id = ?", s.platformUserId);
    if (!q.step()) return;
    passwordHash = q.text(0);
  }
  std::vector<std::vector<std::string>> listingIds;
  std::vector<std::string> vendorIds;
  int64_t at = s.now - 200 * kDay;
  for (const Vendor& v : vendors()) {
    seed::BusinessSeed seed{"Wholesale Vendor", v.name, v.owner, v.email, "demo-owner-password", v.country, "+12025550400", "", ""};
    // Listings carry no currency: the vendors trade in the demo's own (USD, the default).
    seed::SeededBusiness made = seed::seedBusiness(s.db, s.svc, seed);
    if (!made.error.empty()) return;
    s.db.query("UPDATE users SET password_hash = ? WHERE id = ?", passwordHash, made.ownerId).run();
    s.db.query("UPDATE businesses SET business_category = ? WHERE id = ?", v.specialisation, made.businessId).run();
    s.db.query("INSERT INTO vendor_profiles(business_id, status, created_at) VALUES (?, ?, ?)", made.businessId,
               v.profileStatus, isoTime(at))
        .run();
    vendorIds.push_back(made.businessId);
    auto& ids = listingIds.emplace_back();
    for (const Listing& l : v.listings) {
      const std::string id = resources::newId(at++);
      auto ins = s.db.prepare(
          "INSERT INTO vendor_listings(id, vendor_business_id, product_name, description, base_price, moq, unit, "
          "category, is_active, meta, price_tiers, delivery_charge, delivery_payment_methods, stock, created_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      ins.bindAll(id, made.businessId, l.name, l.description, l.price, l.moq, l.unit, l.category, l.active ? 1 : 0,
                  l.meta.dump(), l.tiers.dump());
      if (l.deliveryCharge) ins.bind(12, *l.deliveryCharge);
      else ins.bind(12, nullptr);
      ins.bind(13, l.paymentMethods);
      if (l.stock) ins.bind(14, *l.stock);
      else ins.bind(14, nullptr);
      ins.bind(15, isoTime(at));
      ins.run();
      ids.push_back(id);
    }
  }

  // The retail demo's past orders, oldest first, one in each status.
  struct Past {
    int daysAgo;
    size_t vendor;
    std::vector<std::pair<size_t, int64_t>> lines;  // listing index, quantity
    const char* status;
  };
  const Past past[] = {
      {40, 0, {{0, 50}, {2, 3}}, "delivered"},
      {30, 1, {{1, 100}}, "cancelled"},
      {12, 1, {{0, 10}, {2, 20}}, "shipped"},
      {8, 0, {{1, 5}}, "confirmed"},
      {5, 1, {{3, 1}}, "out_for_delivery"},
      {2, 0, {{0, 20}}, "pending"},
  };
  const std::string ownerId = s.userIds.count("admin") ? s.userIds.at("admin") : std::string();
  std::string address;
  {
    auto q = s.db.query("SELECT json_extract(data, '$.address') FROM records WHERE collection = 'businessSettings' "
                        "AND business_id = ? AND branch_id = ? ORDER BY seq LIMIT 1",
                        s.businessId, s.businessId);
    if (q.step() && !q.isNull(0)) address = q.text(0);
  }
  for (const Past& p : past) {
    OrderRequest r;
    r.vendorId = vendorIds[p.vendor];
    for (auto [index, qty] : p.lines) r.lines.push_back({listingIds[p.vendor][index], qty});
    r.contactName = "Demo Owner";
    r.contactPhone = "+12025550100";
    r.deliveryAddress = address;
    const int64_t when = s.now - p.daysAgo * kDay;
    json order = placeOrder(s.db, {s.businessId, s.mainBranchId, ownerId}, r, when);
    const std::string id = order["id"];
    if (std::string(p.status) == "delivered") markDelivered(s.db, id, when + 3 * kDay);
    else s.db.query("UPDATE wholesale_orders SET status = ? WHERE id = ?", p.status, id).run();
  }
  s.svc.log("marketplace: vendors parts@, screens@, medsupply@ and the suspended spares@ (demo password)");
}

}  // namespace

}  // namespace marketplace

void registerMarketplaceSeed(Registry& reg) { reg.seed(marketplace::seedMarketplace); }

}  // namespace tolvaro
