// Shared pieces of the hr area's handlers: employees as these endpoints see them, and the rule for
// granting permission codes.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::hr {

// The caller's business: 403 for an account of none.
inline const std::string& businessOf(const http::Ctx& ctx) {
  if (ctx.user().businessId.empty()) http::fail(403, "A business account is required");
  return ctx.user().businessId;
}

// The account roles an employee may have; the owner ("admin") is never one of them.
inline const std::vector<std::string> kEmployeeRoles = {"staff", "cashier", "manager", "technician"};

// 404 "Employee not found" unless the id is an employee (any user but the owner) of the business.
void requireEmployee(store::Connection& db, const std::string& businessId, const std::string& id);

// A list of permission codes from the body at `key`: 400 when it is not a list of texts, 422 for a text
// that is not a code or for more than 500 codes. Duplicates are dropped, the order kept.
std::vector<std::string> readCodes(const nlohmann::json& value, const std::string& key);

// 403 for the first code of `wanted` that is neither in `kept` (already on the record) nor held by the
// caller: nobody hands out a code they do not hold themselves.
void checkGrant(const http::Caller& caller, const std::vector<std::string>& wanted,
                const std::vector<std::string>& kept);

// 422 "customRoleId: ..." unless the id names a custom role of the business.
void requireCustomRole(store::Connection& db, const std::string& businessId, const std::string& id);

// Route groups of the area, each in its own file.
void registerStaff(Registry& reg);        // staff.cpp: /admin/staff
void registerProfiles(Registry& reg);     // profiles.cpp: /admin/hrms/staff/{id}
void registerRoles(Registry& reg);        // roles.cpp: /admin/custom-roles, /admin/departments
void registerSchedules(Registry& reg);    // schedules.cpp: /admin/medical/staff/{id}/schedule
void seedDemo(SeedContext& s);            // seed.cpp

}  // namespace tolvaro::hr
