// The hr area's money records (salary advances, fines, expense claims and their categories) and its
// overview (dashboard figures, attendance trend, upcoming events, organisation chart, departments and
// annual reviews).
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "features/registry.hpp"
#include "features/rows.hpp"
#include "http/api.hpp"

namespace tolvaro::hr {

// The caller's business: 403 for platform users.
const std::string& moneyBusinessOf(const http::Ctx& ctx);

// The id of an employee (any user but the owner) of the business named by the body's `key`: 400 when
// it is not text, 422 when blank or not such an employee.
std::string requireStaffMember(http::Ctx& ctx, const std::string& businessId, const nlohmann::json& body,
                               const char* key);

// A positive amount of the body (400 for a non-number, 422 for 0 or less or beyond the bound).
double positiveAmount(const nlohmann::json& v, const std::string& key);
// The same of the body's `key`, which must be there (422 when missing).
double requiredPositiveAmount(const nlohmann::json& body, const std::string& key);

// The body's `key`, `first` or `second`; missing or null reads as `first`, anything else is 422.
std::string choiceOf(const nlohmann::json& body, const char* key, const std::string& first, const std::string& second);

// The date (YYYY-MM-DD) at the body's `key`; missing or null reads as `fallback`, a non-date is 422.
std::string dateOr(const nlohmann::json& body, const char* key, const std::string& fallback);

// Optional text of the body at `key`: null, missing or blank read as nullopt.
std::optional<std::string> optionalText(const nlohmann::json& body, const char* key, size_t max);

// Whether the payslip still exists (a dangling id counts as none).
bool payslipExists(store::Connection& db, const std::string& payslipId);

// One year, month and day apart from a day number (days since 1970).
struct CivilDate {
  int year, month, day;
};
CivilDate civilOf(int64_t day);
// YYYY-MM-DD of a civil date or a day number.
std::string dateText(const CivilDate& d);
std::string dateText(int64_t day);

void registerAdvances(Registry& reg);    // advances.cpp: /admin/salary-advances
void registerFines(Registry& reg);       // fines.cpp: /admin/fines
void registerClaims(Registry& reg);      // claims.cpp: /admin/claims, /admin/claim-categories
void registerReviews(Registry& reg);     // reviews.cpp: /admin/reviews
void registerHrms(Registry& reg);        // hrms.cpp: /admin/hrms/*, /admin/attendance/upcoming-events
void registerDepartments(Registry& reg); // departments.cpp: PATCH/DELETE /admin/departments/{id}
void seedMoney(SeedContext& s);          // money_seed.cpp

// Every route group above, in one call.
void registerMoneyAndOverview(Registry& reg);

}  // namespace tolvaro::hr
