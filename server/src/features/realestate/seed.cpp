// Demo data of the real-estate area, for the demo agency only: its agent, the option lists, landlords
// among the customers, a building with three units and a single-unit house for sale.
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/pos/customers.hpp"
#include "features/realestate/realestate.hpp"
#include "seed/seed.hpp"

namespace tolvaro::realestate {

namespace {

using nlohmann::json;

const char* const kAgentEmail = "agent@demo.tolvaro.test";

// The agent signs in with the demo password: the owner's hash is copied, as the password is not kept.
void seedAgent(SeedContext& s) {
  const std::string id = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Avery Agent", kAgentEmail, "",
                                          crypto::randomToken(16), "staff",
                                          {"manage_re_properties", "manage_re_leases"}, true);
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], id)
      .run();
  s.userIds["agent"] = id;
  s.svc.log(std::string("demo account: agent ") + kAgentEmail + " (the demo password)");
}

std::string landlord(SeedContext& s, const char* name, const char* phone, const char* email, const char* address) {
  json doc = {{"name", name},          {"phone", phone},     {"email", email},       {"address", address},
              {"notes", "Landlord"},   {"customerId", ""},   {"totalOrders", 0},     {"totalTickets", 0},
              {"totalSpent", 0},       {"totalSpentUSD", 0}, {"joinedDate", isoTime(s.now)}};
  return s.insert(pos::kCustomersCollection, s.mainBranchId, std::move(doc))["id"].get<std::string>();
}

}  // namespace

void seedDemo(SeedContext& s) {
  if (s.businessType != kAgencyType) return;
  seedAgent(s);

  const std::pair<const char*, std::vector<const char*>> lists[] = {
      {"property_type", {"Apartment", "House", "Villa", "Office", "Shop", "Plot"}},
      {"purpose", {"For Rent", "For Sale"}},
      {"furnishing", {"Unfurnished", "Semi-Furnished", "Furnished"}},
  };
  for (const auto& [listType, names] : lists)
    for (const char* name : names) insertOption(s.db, s.businessId, listType, name, s.now);

  const std::string nadia = landlord(s, "Nadia Rahman", "+12025550181", "nadia.rahman@example.com",
                                     "18 Harbor Road, Baltimore");
  const std::string george = landlord(s, "George Whitfield", "+12025550182", "george.whitfield@example.com",
                                      "7 Elm Street, Arlington");

  PropertyFields building;
  building.title = "Harbor View Residences";
  building.propertyType = "Apartment";
  building.isMultiUnit = true;
  building.addressLine1 = "250 Harbor View Drive";
  building.city = "Baltimore";
  building.state = "MD";
  building.country = "United States";
  building.postalCode = "21230";
  building.description = "A six-storey residential building on the waterfront.";
  building.amenities = {"Parking", "Gym", "Elevator"};
  building.yearBuilt = 2012;
  building.ownerId = nadia;
  const std::string buildingId = insertProperty(s.db, s.businessId, building, std::nullopt, s.now);
  const UnitFields units[] = {
      {"101", "For Rent", 1850, "USD", 2, 1, 950, "Unfurnished"},
      {"102", "For Rent", 2100, "USD", 2, 2, 1100, "Semi-Furnished"},
      {"201", "For Rent", 2600, "USD", 3, 2, 1350, "Furnished"},
  };
  for (const auto& u : units) insertUnit(s.db, s.businessId, buildingId, u, s.now);

  PropertyFields house;
  house.title = "Maple Grove House";
  house.propertyType = "House";
  house.addressLine1 = "14 Maple Grove Lane";
  house.city = "Arlington";
  house.state = "VA";
  house.country = "United States";
  house.postalCode = "22201";
  house.description = "A detached family house with a garden.";
  house.amenities = {"Garden", "Garage"};
  house.yearBuilt = 1998;
  house.ownerId = george;
  insertProperty(s.db, s.businessId, house, UnitFields{std::nullopt, "For Sale", 450000, "USD", 4, 2.5, 2400, "Unfurnished"},
                 s.now);
}

}  // namespace tolvaro::realestate
