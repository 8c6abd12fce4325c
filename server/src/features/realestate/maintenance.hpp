// Maintenance requests of the agency (maintenance.cpp) and the area's dashboard (dashboard.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::realestate {

inline constexpr const char* kManageMaintenance = "manage_re_maintenance";
inline const char* const kMaintenanceCounter = "re_maintenance";
inline const std::vector<std::string> kMaintenanceCategories = {"Plumbing",  "Electrical", "HVAC",
                                                                "Appliance", "Structural", "Other"};
inline const std::vector<std::string> kMaintenancePriorities = {"Low", "Medium", "High", "Urgent"};
inline const std::vector<std::string> kMaintenanceStatuses = {"Open", "In Progress", "Resolved", "Closed"};
// How long a resolved request stays "Resolved" before it is stored "Closed".
inline constexpr int64_t kCloseAfterMs = 7LL * 24 * 3600 * 1000;

// Stores "Closed" on the business's requests resolved kCloseAfterMs or more before `nowMs`.
void closeResolvedRequests(store::Connection& db, const std::string& businessId, int64_t nowMs);

// /admin/real-estate/maintenance-requests and its assign and resolve.
void registerMaintenance(Registry& reg);
// GET /admin/real-estate/dashboard.
void registerDashboard(Registry& reg);
// The demo agency's requests and its agent's maintenance code (maintenance_seed.cpp).
void seedMaintenance(SeedContext& s);

}  // namespace tolvaro::realestate
