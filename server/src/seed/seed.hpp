// Start-up data: the platform's reference data (business types) and the demo platform.
#pragma once
#include <optional>
#include <string>

#include "app/services.hpp"
#include "features/registry.hpp"

namespace tolvaro::seed {

// Business types offered at sign-up, written when there are none yet; then the categories and system
// role definitions the platform area keeps (platform::seedReference).
void seedReferenceData(store::Connection& db, Services& svc);

// A business to create: its type by name (one of the seeded business types), its details and its owner.
struct BusinessSeed {
  std::string type;
  std::string name;
  std::string ownerName, ownerEmail, password;
  std::string country, phone;              // of the business and its main branch
  std::string secondBranch, secondPhone;   // a second branch when its name is set
  std::string currency = "USD";
};

// What seedBusiness made; `error` is set (and nothing made) when the type is unknown.
struct SeededBusiness {
  std::string error;
  std::string businessId;  // also the id of its main branch
  std::string mainBranchId, secondBranchId, ownerId;
  std::string type, category, dashboard;
};

// Creates the business with the type's category, primary dashboard and permission codes, its main branch
// (and second branch) and its verified owner ("admin"). Call it inside the caller's transaction.
SeededBusiness seedBusiness(store::Connection& db, Services& svc, const BusinessSeed& seed);

// On an empty database: a super-admin and each demo business of the table in seed.cpp ("Demo Business",
// a retail store with a main and a second branch, its owner and one employee of each business role), then
// every area's seed hook for each of them. Prints the accounts and the password once. The password comes
// from the settings, else it is generated. An error text on failure.
std::optional<std::string> seedDemo(store::Connection& db, Services& svc, Registry& reg);

// Creates a user; returns its id. Shared with the sign-up endpoint.
std::string createUser(store::Connection& db, Services& svc, const std::string& businessId,
                       const std::string& branchId, const std::string& name, const std::string& email,
                       const std::string& phone, const std::string& password, const std::string& role,
                       const std::vector<std::string>& codes, bool verified);

}  // namespace tolvaro::seed
