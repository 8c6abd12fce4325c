// The supply area's shared rules and its registration.
#include "features/supply/supply.hpp"

#include "features/reports/period.hpp"
#include "standins/rates.hpp"

namespace tolvaro {

namespace supply {

// The match is exact, so "Factory" or an empty role ends in 422. The reference returned is to one
// of the header's constants and stays valid for the whole run.
const std::string& roleCode(const std::string& role) {
  if (role == "pharmacy") return kPharmacyCode;
  if (role == "factory") return kFactoryCode;
  http::fail(422, "role must be \"pharmacy\" or \"factory\"");
}

// json_each turns the stored array into rows, so a code must equal a whole entry; an unknown
// business yields no row and so false.
bool businessHolds(store::Connection& db, const std::string& businessId, const std::string& code) {
  auto s = db.query("SELECT 1 FROM businesses b, json_each(b.permission_codes) c WHERE b.id = ? AND c.value = ?",
                    businessId, code);
  return s.step();
}

bool mayActAs(store::Connection& db, const http::Caller& caller, const std::string& role) {
  const std::string& code = roleCode(role);
  // The caller's own codes are tested first, so a user without the code costs no query.
  return caller.holds(code) && businessHolds(db, caller.businessId, code);
}

bool connected(store::Connection& db, const std::string& pharmacyId, const std::string& factoryId) {
  auto s = db.query("SELECT 1 FROM supply_connections WHERE pharmacy_business_id = ? AND factory_business_id = ? "
                    "AND status = 'APPROVED'",
                    pharmacyId, factoryId);
  return s.step();
}

std::string currencyCode(const std::string& stored) { return rates::perUsd(stored) ? stored : "USD"; }

std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  // Near midnight two businesses in different zones can get different dates for one instant.
  const auto zone = reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
  return reports::dayText(zone->localDay(nowMs));
}

}  // namespace supply

void registerSupply(Registry& reg) {
  supply::registerMedicines(reg);
  supply::registerOrders(reg);
  supply::registerConnections(reg);
  reg.seed(supply::seedDemo);
}

}  // namespace tolvaro
