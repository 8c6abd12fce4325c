// The platform area: the operator's team and role definitions, business types and categories.
//   roles.cpp           GET /super-admin/permissions, /super-admin/roles
//   team.cpp            /support/staff: the platform's support team
//   business_types.cpp  /super-admin/business-types, /super-admin/business-categories and the public lists
//   businesses.cpp      /super-admin/businesses: the tenants, their branches, figures, staff and extra codes
//   operator_dashboard.cpp  /super-admin/dashboard, /user/send-reset-link
//   activity.cpp        /activity-log, /super-admin/error-logs: the logs the server writes
//   settings.cpp        /super-admin/platform-settings, the legal texts and the landing site's pages
//   vendors.cpp         /super-admin/vendors: vendor profiles and their suspension
//   demo_requests.cpp   /public/demo-requests, /super-admin/demo-requests
//   platform_documents.cpp  /super-admin/documents: platform-wide PDFs
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::platform {

// Gives every category text the business types carry a (default) category record, and stores the system
// role definitions that are missing, the staff roles with the given codes. Runs at every start, inside
// the caller's transaction; a category or role the operator changed is left as it is.
void seedReference(store::Connection& db, int64_t nowMs,
                   const std::map<std::string, std::vector<std::string>>& staffRoleCodes);

void registerRoles(Registry& reg);
void registerTeam(Registry& reg);
void registerBusinessTypes(Registry& reg);
void registerVendors(Registry& reg);
void registerDemoRequests(Registry& reg);
void registerPlatformDocuments(Registry& reg);
void registerOperatorDemo(Registry& reg);  // demo requests and platform PDFs

// Helpers shared by the area's handlers.
// A trimmed, required name: 422 "Name is required" when blank.
std::string readName(const nlohmann::json& body, bool required);
// A list of texts under key (400 when not a list of texts), duplicates dropped, order kept; nullopt when
// the key is absent.
std::optional<std::vector<std::string>> readTextList(const nlohmann::json& body, const char* key);
// Business codes only: 422 naming the first unknown or platform code.
void checkBusinessCodes(const std::vector<std::string>& codes, const char* what);
// The permission record of a code {id, code, name, description, category}; a code the catalogue does not
// know is its own name.
nlohmann::json permissionRecordJson(const std::string& code);

}  // namespace tolvaro::platform
