// Start-up data: the platform's reference data (business types) and the demo platform.
#pragma once
#include <optional>
#include <string>

#include "app/services.hpp"
#include "features/registry.hpp"

namespace tolvaro::seed {

// Business types offered at sign-up; written when there are none yet.
void seedReferenceData(store::Connection& db, Services& svc);

// On an empty database: a super-admin, "Demo Business" with a main and a second branch, its owner and one
// employee of each business role, then every area's seed hook. Prints the accounts and the password once.
// The password comes from the settings, else it is generated. An error text on failure.
std::optional<std::string> seedDemo(store::Connection& db, Services& svc, Registry& reg);

// Creates a user; returns its id. Shared with the sign-up endpoint.
std::string createUser(store::Connection& db, Services& svc, const std::string& businessId,
                       const std::string& branchId, const std::string& name, const std::string& email,
                       const std::string& phone, const std::string& password, const std::string& role,
                       const std::vector<std::string>& codes, bool verified);

}  // namespace tolvaro::seed
