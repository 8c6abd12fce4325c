// Demo data of the real-estate area, for the demo agency only: its agent, the option lists, landlords
// among the customers, a building with three units and a single-unit house for sale, and the building's
// leases (one active, one expired, one terminated) with their tenants and the rent billed on them.
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/pos/customers.hpp"
#include "features/realestate/leases.hpp"
#include "features/realestate/realestate.hpp"
#include "features/realestate/rent_invoices.hpp"
#include "features/reports/zone.hpp"
#include "seed/seed.hpp"

namespace tolvaro::realestate {

namespace {

using nlohmann::json;

// The sign-in address of the demo agent; it is both stored on the account and printed in the seed
// log.
const char* const kAgentEmail = "agent@demo.tolvaro.test";

// The agent signs in with the demo password: the owner's hash is copied, as the password is not kept.
void seedAgent(SeedContext& s) {
  // The account starts with a random token for its password, which the update below makes useless
  // by replacing the hash.
  const std::string id = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Avery Agent", kAgentEmail, "",
                                          crypto::randomToken(16), "staff",
                                          {"manage_re_properties", "manage_re_leases", "manage_re_rent",
                                           "manage_re_leads", "manage_re_deals", "manage_re_viewings"},
                                          true);
  // The owner must already be in userIds under "admin", because the subquery yields NULL for an id
  // that matches no user.
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], id)
      .run();
  // seedLeases reads this entry for the agent of its leases, so the agent has to be seeded before
  // them.
  s.userIds["agent"] = id;
  s.svc.log(std::string("demo account: agent ") + kAgentEmail + " (the demo password)");
}

// Stores one customer of the main branch and returns the new record's id, which leases and
// properties then refer to.
std::string customer(SeedContext& s, const char* name, const char* phone, const char* email, const char* address,
                     const char* notes) {
  // The sales figures start at zero, as these people have bought nothing; the joining date is the
  // moment of seeding.
  json doc = {{"name", name},          {"phone", phone},     {"email", email},       {"address", address},
              {"notes", notes},   {"customerId", ""},   {"totalOrders", 0},     {"totalTickets", 0},
              {"totalSpent", 0},       {"totalSpentUSD", 0}, {"joinedDate", isoTime(s.now)}};
  return s.insert(pos::kCustomersCollection, s.mainBranchId, std::move(doc))["id"].get<std::string>();
}

// A landlord is an ordinary customer record, told apart here by the text in its notes.
std::string landlord(SeedContext& s, const char* name, const char* phone, const char* email, const char* address) {
  return customer(s, name, phone, email, address, "Landlord");
}

// The building's leases, dated around today: unit 101 leased now, unit 102's lease ended last month, unit
// 201's was ended early.
void seedLeases(SeedContext& s, const std::vector<std::string>& unitIds) {
  // Whole days since the epoch in UTC: 1,700,000,000,000 ms gives day 19675, which is 2023-11-14.
  // The offsets below are added to this number.
  const int64_t today = s.now / 86'400'000;
  auto day = [today](int64_t offset) { return reports::dayText(today + offset); };
  const std::string omar = customer(s, "Omar Haddad", "+12025550191", "omar.haddad@example.com",
                                    "250 Harbor View Drive, Unit 101, Baltimore", "Tenant");
  const std::string lena = customer(s, "Lena Brooks", "+12025550192", "lena.brooks@example.com",
                                    "31 Pier Street, Baltimore", "Tenant");
  struct Row {
    // Position in unitIds, which follows the order the units were inserted in: 0 is unit 101, 1 is
    // 102 and 2 is 201.
    size_t unit;
    // A reference to the id strings above, which outlive the rows.
    const std::string& tenant;
    // Days relative to today, negative for the past. The active lease runs from 60 days ago to 304
    // days ahead, which is 365 days with both ends counted.
    int64_t from, to;
    double rent;
    const char* status;
  };
  // The terminated lease keeps an end date 165 days ahead; its early end is recorded by the update
  // after the loop.
  const Row rows[] = {
      {1, lena, -395, -31, 2050, "Expired"},
      {2, lena, -200, 165, 2600, "Terminated"},
      {0, omar, -60, 304, 1850, "Active"},
  };
  for (const auto& r : rows) {
    LeaseFields l;
    l.unitId = unitIds[r.unit];
    l.tenantId = r.tenant;
    l.agentId = s.userIds["agent"];
    l.startDate = day(r.from);
    l.endDate = day(r.to);
    l.rentAmount = r.rent;
    l.currency = "USD";
    // The deposit equals one rent amount, so unit 101 has 1850 for both.
    l.depositAmount = r.rent;
    l.status = r.status;
    // The two ended leases keep the default due day of LeaseFields.
    if (std::string(r.status) == "Active") l.dueDayOfMonth = 28;
    insertLease(s.db, s.businessId, l, s.now);
  }
  // The row is found by its status and not by id, so the reason and time would also land on
  // another terminated lease of this business if one were added to the rows above.
  s.db.query("UPDATE re_leases SET termination_reason = 'The tenant moved abroad', terminated_at = ? "
             "WHERE business_id = ? AND status = 'Terminated'",
             isoTime(s.now), s.businessId)
      .run();
}

// The rent billed so far: what fell due over 31 days ago was paid by bank transfer on its due date.
void seedRentInvoices(SeedContext& s) {
  // Billing comes first, since the update below can mark only invoices that already exist.
  billRentInTransaction(s.db, s.businessId, s.now);
  // The payment time is built from the due date, so 2025-01-28 becomes 2025-01-28T10:00:00.000Z.
  // The comparison is strict: an invoice due exactly 31 days ago keeps its status, and so do later
  // ones, which leaves recent rent open in the demo.
  s.db.query("UPDATE re_rent_invoices SET status = 'Paid', paid_amount_cents = amount_cents, "
             "paid_at = due_date || 'T10:00:00.000Z', payment_method = 'Bank Transfer' "
             "WHERE business_id = ? AND due_date < ? AND status IN ('Pending', 'Overdue')",
             s.businessId, reports::dayText(s.now / 86'400'000 - 31))
      .run();
}

}  // namespace

// The steps depend on each other: the agent and landlords supply ids to leases and properties,
// units must exist before their leases, and leases before the rent is billed.
void seedDemo(SeedContext& s) {
  if (s.businessType != kAgencyType) return;
  seedAgent(s);

  // The property types, purposes and furnishings used by the properties and units below are
  // spelled as in these lists.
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
  // The building's units are inserted separately, so insertProperty gets no unit for it; the house
  // further down passes its single unit in the same call.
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
  // These are filled by position, so a change to the field order of UnitFields has to be repeated
  // here.
  const UnitFields units[] = {
      {"101", "For Rent", 1850, "USD", 2, 1, 950, "Unfurnished"},
      {"102", "For Rent", 2100, "USD", 2, 2, 1100, "Semi-Furnished"},
      {"201", "For Rent", 2600, "USD", 3, 2, 1350, "Furnished"},
  };
  // Ids are collected in the order of the array above, on which the unit positions in seedLeases
  // rely.
  std::vector<std::string> unitIds;
  for (const auto& u : units) unitIds.push_back(insertUnit(s.db, s.businessId, buildingId, u, s.now));
  seedLeases(s, unitIds);
  seedRentInvoices(s);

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
  // The single unit of a house has no unit number, hence the leading nullopt.
  insertProperty(s.db, s.businessId, house, UnitFields{std::nullopt, "For Sale", 450000, "USD", 4, 2.5, 2400, "Unfurnished"},
                 s.now);
}

}  // namespace tolvaro::realestate
