// Demo seed of the marketplace: vendors selling what the retail demo lacks (repair parts and tools), one
// healthcare vendor, a suspended vendor and an inactive listing that the buyer never sees, two vendors'
// riders, and the retail demo's past wholesale orders in every status, moved there by the status machine
// (the cancelled one's stock is back, the delivered one stocked its pending products and has its proof).
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/marketplace/marketplace.hpp"
#include "features/registry.hpp"
#include "seed/demo_files.hpp"
#include "seed/seed.hpp"

namespace tolvaro {

namespace marketplace {

namespace {

using nlohmann::json;

// Fills the retail demo with wholesale vendors, their listings and riders, and a history of
// orders. seedMarketplace stores the table from vendors() first and notes the new ids by position,
// because the past orders name vendors and listings by index. Those orders then go through
// placeOrder and moveOrder like real ones, with times in the past, so prices, stock and statuses
// come from the same rules. The last order is placed for the clinic demo, if that exists.
constexpr int64_t kDay = 24LL * 3600 * 1000;

// Filled by position in vendors(), so the order of the fields matters and new ones belong at the
// end with a default. A listing can stop after its stock and take the rest from the defaults.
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
  // None is stored as NULL, and placeOrder then passes the listing over when it looks for the
  // highest charge.
  std::optional<double> deliveryCharge = std::nullopt;
  const char* paymentMethods = "both";
};

// Goes field by field into the vendor_profiles row. The pointers are to string literals, so
// nothing here needs freeing.
struct DemoProfile {
  const char* description;
  const char* phone;
  const char* address;
  const char* website;
  const char* registration;
  const char* taxId;
  const char* ownerId;
};

// One vendor business with its owner account, its listings and, if it has one, its rider. The
// category is what the businessType filter of the marketplace list compares with.
struct Vendor {
  const char* specialisation;  // the category the platform assigned it; the buyers' drawer matches on it
  const char* name;
  const char* owner;
  const char* email;
  const char* country;
  const char* profileStatus;
  std::vector<Listing> listings;
  // Blank texts and not null pointers, since seedMarketplace binds every field; the suspended
  // vendor relies on this.
  DemoProfile profile = {"", "", "", "", "", "", ""};
  // A null riderEmail means no rider account is made, so the two rider fields are given together
  // or not at all.
  const char* riderName = nullptr;  // the vendor's own rider, when it delivers itself
  const char* riderEmail = nullptr;
};

// The positions count: the past orders refer to vendors 0 and 1 and the clinic's order to vendor
// 2, each with listing indexes. Add new vendors and listings at the end, or those orders will name
// other goods.
std::vector<Vendor> vendors() {
  // Turns pairs into the form tierDiscount reads: {20, 5} becomes minQty 20 with discountPct 5.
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
       },
       {"Phone and laptop batteries and repair tools in bulk. Orders ship within two working days.", "+12025550401",
        "48 Industrial Way, Newark, NJ 07105, United States", "https://voltparts.example.com", "VPW-2019-004512",
        "84-2290417", "P-55120984"},
       "Ravi Rider", "rider@demo.tolvaro.test"},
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
       },
       {"Screens, flex cables and repair stations for phone shops, tested before dispatch.", "+14165550402",
        "300 Front Street West, Toronto, ON M5V 3A2, Canada", "https://screenco.example.com", "ON-1029384",
        "812345678RT0001", "CA-HG102938"},
       "Cora Courier", "courier@demo.tolvaro.test"},
      {"Healthcare", "MediSupply Traders", "Mina Medi", "medsupply@demo.tolvaro.test", "United States", "active",
       {
           {"Nitrile Gloves (box of 100)", "Powder-free examination gloves, size M.", 6.80, 10, "box", "Consumables",
            tiers({{50, 10}}), {{"Size", "M"}, {"Powder", "Free"}}, 400},
           {"CR2032 Coin Battery for meters", "Lithium coin cell for glucose meters and thermometers.", 0.90, 50,
            "piece", "Batteries", tiers({{200, 15}}), {{"Voltage", "3 V"}}, 5000},
       },
       {"Clinic and pharmacy consumables: gloves, meter batteries and more, delivered by courier.", "+12025550403",
        "9 Harbor Road, Baltimore, MD 21230, United States", "https://medisupply.example.com", "MST-2021-118",
        "52-7781203", "P-77120431"}},
      {"Retail", "Shady Spares", "Sid Shade", "spares@demo.tolvaro.test", "United States", "suspended",
       {
           {"Cheap Phone Battery", "Unbranded cells.", 2.00, 10, "piece", "Batteries", json::array(), json::object(),
            300},
       }},
  };
}

void seedMarketplace(SeedContext& s) {
  // For other kinds of business it does nothing, so the vendors are made for the retail demo
  // alone.
  if (s.businessType != "Retail Store") return;
  std::string passwordHash;
  {
    // The platform user's stored hash is put on every vendor owner and rider made below, so they
    // sign in with its password and not with the one handed to the seed helpers. Without that user
    // nothing is seeded.
    auto q = s.db.query("SELECT password_hash FROM users WHERE id = ?", s.platformUserId);
    if (!q.step()) return;
    passwordHash = q.text(0);
  }
  // These three run in step with vendors(): the same index gives a vendor's listing ids, its
  // business and its rider.
  std::vector<std::vector<std::string>> listingIds;
  std::vector<std::string> vendorIds;
  std::vector<std::string> riders;  // per vendor; "" without one
  // Starts 200 days back, well before the oldest order at 40 days, and moves on one millisecond
  // per listing.
  int64_t at = s.now - 200 * kDay;
  for (const Vendor& v : vendors()) {
    seed::BusinessSeed seed{"Wholesale Vendor", v.name, v.owner, v.email, "demo-owner-password", v.country, "+12025550400", "", ""};
    // Listings carry no currency: the vendors trade in the demo's own (USD, the default).
    seed::SeededBusiness made = seed::seedBusiness(s.db, s.svc, seed);
    // Gives up altogether, because the orders below count on every vendor being at its index.
    if (!made.error.empty()) return;
    s.db.query("UPDATE users SET password_hash = ? WHERE id = ?", passwordHash, made.ownerId).run();
    s.db.query("UPDATE businesses SET business_category = ? WHERE id = ?", v.specialisation, made.businessId).run();
    const DemoProfile& p = v.profile;
    s.db.query("INSERT INTO vendor_profiles(business_id, status, description, phone, address, website, "
               "registration_number, tax_id, owner_national_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               made.businessId, v.profileStatus, p.description, p.phone, p.address, p.website, p.registration, p.taxId,
               p.ownerId, isoTime(at))
        .run();
    // The string_view makes this compare the text; two char pointers would compare addresses.
    if (std::string_view(v.profileStatus) == "suspended") {
      s.db.query("UPDATE vendor_profiles SET suspension_reason = ? WHERE business_id = ?",
                 "Counterfeit batteries reported by three buyers; listings under review.", made.businessId)
          .run();
    }
    vendorIds.push_back(made.businessId);
    // Adds the entry even for a vendor without a rider, so the index stays in step; it is then
    // left empty.
    std::string& rider = riders.emplace_back();
    if (v.riderEmail) {
      rider = seed::createUser(s.db, s.svc, made.businessId, made.mainBranchId, v.riderName, v.riderEmail, "",
                               "demo-rider-password", "staff", {"rider_access"}, true);
      s.db.query("UPDATE users SET password_hash = ? WHERE id = ?", passwordHash, rider).run();
    }
    auto& ids = listingIds.emplace_back();
    for (const Listing& l : v.listings) {
      // A time of its own for each listing's id, rising in the order of the table.
      const std::string id = resources::newId(at++);
      auto ins = s.db.prepare(
          "INSERT INTO vendor_listings(id, vendor_business_id, product_name, description, base_price, moq, unit, "
          "category, is_active, meta, price_tiers, delivery_charge, delivery_payment_methods, stock, created_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      // Fills placeholders 1 to 11, with meta and tiers as JSON text. The charge, payment methods,
      // stock and time take 12 to 15 one by one, as two of them may be NULL.
      ins.bindAll(id, made.businessId, l.name, l.description, l.price, l.moq, l.unit, l.category, l.active ? 1 : 0,
                  l.meta.dump(), l.tiers.dump());
      if (l.deliveryCharge) ins.bind(12, *l.deliveryCharge);
      else ins.bind(12, nullptr);
      ins.bind(13, l.paymentMethods);
      // NULL means no count is kept: orders for such a listing are neither limited by stock nor
      // taken off it.
      if (l.stock) ins.bind(14, *l.stock);
      else ins.bind(14, nullptr);
      ins.bind(15, isoTime(at));
      ins.run();
      ids.push_back(id);
    }
  }

  // The retail demo's past orders, oldest first, one in each status, each moved there as its vendor and
  // rider would.
  struct Past {
    int daysAgo;
    size_t vendor;
    // The quantities must meet each listing's minimum and stock, since placeOrder throws on a
    // refusal.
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
  // Past orders are placed in the name of the retail demo's admin, or with no user id if it has
  // none.
  const std::string ownerId = s.userIds.count("admin") ? s.userIds.at("admin") : std::string();
  std::string address;
  {
    // The address from the main branch's settings, found the same way as in the quick order.
    auto q = s.db.query("SELECT json_extract(data, '$.address') FROM records WHERE collection = 'businessSettings' "
                        "AND business_id = ? AND branch_id = ? ORDER BY seq LIMIT 1",
                        s.businessId, s.businessId);
    if (q.step() && !q.isNull(0)) address = q.text(0);
  }
  // The full way to delivery. Each past order walks it from the start and stops at its own status.
  const std::vector<std::string> path = {"confirmed", "shipped", "out_for_delivery", "delivered"};
  for (const Past& p : past) {
    OrderRequest r;
    r.vendorId = vendorIds[p.vendor];
    for (auto [index, qty] : p.lines) r.lines.push_back({listingIds[p.vendor][index], qty});
    r.contactName = "Demo Owner";
    r.contactPhone = "+12025550100";
    r.deliveryAddress = address;
    const int64_t when = s.now - p.daysAgo * kDay;
    // Placed with the old time, so the id and created_at lie in the past. This also takes the
    // stock off the listings.
    json order = placeOrder(s.db, {s.businessId, s.mainBranchId, ownerId}, r, when);
    const std::string id = order["id"];
    const std::string status = p.status;
    const std::string& rider = riders[p.vendor];
    // Two movers for the same order: the vendor confirms, ships and cancels, the rider does the
    // rest.
    const Mover vendor{r.vendorId, "", false};
    const Mover riding{r.vendorId, rider, true};
    int64_t t = when;
    // Cancelled one day after it was placed. The 100 cables went off a stock of 1000 and come
    // back, so the listing ends at 1000 again.
    if (status == "cancelled") {
      moveOrder(s.db, vendor, id, "cancelled", {}, t + kDay);
      continue;
    }
    // The rider is assigned right after "confirmed", because a rider can move only an order
    // assigned to him and the next steps are his.
    for (const std::string& step : path) {
      // A new order is already pending, so it must not take even the first step.
      if (status == "pending") break;
      // Half a day per step, counted for a skipped step too. The delivered order is confirmed
      // after 0.5 days, goes out after 1.5 and arrives after 2, which is 38 days ago.
      t += kDay / 2;
      if (step == "shipped" && status != "shipped") continue;  // riders pick confirmed orders up directly
      // The steps of the rider; what he records goes along with the last one only.
      if (step == "out_for_delivery" || step == "delivered") {
        Delivery d;
        if (step == "delivered") {
          // A context that stands for the vendor's business, so that the photo is stored among the
          // vendor's uploads and not the buyer's.
          SeedContext own{s.db, s.svc, s.engine, t, r.vendorId, r.vendorId, "", s.platformUserId, {{"admin", rider}},
                          "Wholesale Vendor"};
          // The picture is generated: 120 by 90 points with grey values from 120 to 219, so no
          // image file is needed.
          const std::string key = seed::storeDemoUpload(
              own, "delivery-proof.png", "png", "image/png",
              seed::greyPng(120, 90, [](int x, int y) { return 120 + (x * y) % 100; }), seed::Upload::Private);
          char amount[32];
          // The order's total with two decimals, stored as the payment note: "421.47" for the one
          // order that gets this far.
          std::snprintf(amount, sizeof amount, "%.2f", order["total"].get<double>());
          d = {"cod", amount, s.svc.publicUrl + "/api/v1/uploads/" + key, ""};
        }
        moveOrder(s.db, riding, id, step, d, t);
      } else {
        // The vendor's steps, confirmed and shipped, carry no delivery record.
        moveOrder(s.db, vendor, id, step, {}, t);
      }
      // The vendor hands the order to its rider once it is confirmed.
      if (step == "confirmed" && !rider.empty())
        s.db.query("UPDATE wholesale_orders SET assigned_user_id = ? WHERE id = ?", rider, id).run();
      // Stops once the wanted status is reached; without this every order would go on to be
      // delivered.
      if (step == status) break;
    }
  }
  // The clinic's first order from the healthcare vendor, still waiting for it.
  {
    // If the clinic demo is not there, its order is simply left out.
    auto q = s.db.query("SELECT u.business_id, u.id, u.name FROM users u WHERE u.email = 'medical@demo.tolvaro.test'");
    if (q.step()) {
      const std::string clinic = q.text(0), clinicOwner = q.text(1), name = q.text(2);
      OrderRequest r;
      r.vendorId = vendorIds[2];
      // Twenty boxes meet the minimum of 10 but not the tier at 50, so the price stays at 6.80 and
      // the total is 136.00.
      r.lines = {{listingIds[2][0], 20}};
      r.contactName = name;
      r.notes = "Size M only, please.";
      // The clinic's id stands for its main branch as well. No move follows, so the order stays
      // pending.
      placeOrder(s.db, {clinic, clinic, clinicOwner}, r, s.now - kDay);
    }
  }
  s.svc.log("marketplace: vendors parts@, screens@, medsupply@ and the suspended spares@, riders rider@ (parts@) and "
            "courier@ (screens@) (demo password)");
}

}  // namespace

}  // namespace marketplace

// Only hands the function to the registry; nothing is written to the database at this point.
void registerMarketplaceSeed(Registry& reg) { reg.seed(marketplace::seedMarketplace); }

}  // namespace tolvaro
