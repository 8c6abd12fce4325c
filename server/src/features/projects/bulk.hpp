// Bulk writes of a project's entries, shared by every entry kind's import and bulk delete, and the link of
// an entry's employeeName to a staff member.
//
// An import route is POST P/<kind>/bulk {entries} (P = /admin/projects/{id}); the router takes the literal
// "bulk" before "{entryId}". Its guard is importGuard(code) (bodies up to kImportBodyBytes), its handler
// calls requireBulkOperations, opens one transaction and stores the list with importEntries: 1 to
// kMaxImportEntries entries, each checked by the kind's rules, the first bad one refusing them all with
// 422 "Entry <n>: <reason>" (n from 1). A bulk delete is DELETE P/<kind>/bulk {ids} with deleteEntries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/projects/projects.hpp"
#include "http/api.hpp"

namespace tolvaro::projects {

inline constexpr size_t kMaxImportEntries = 10000;
inline constexpr size_t kImportBodyBytes = 8 * 1024 * 1024;
inline constexpr size_t kMaxDeleteIds = 1000;

// The id of the one staff member of the business (its owner included, project clients not) whose name is
// `name`, trimmed and ignoring case; none when nobody or more than one member is so named.
std::optional<std::string> staffIdByName(store::Connection& db, const std::string& businessId, const std::string& name);

// An entry's `employee` as the P&L answers it: {fullName} of its linked member (employeeId) as the member
// is named now, else {fullName: its employeeName}, else null.
nlohmann::json employeeJson(const nlohmann::json& entry, const StaffById& staff);

// The guard of an import route of the kind's code: bodies up to kImportBodyBytes.
http::Guard importGuard(const std::string& code);
// 403 unless the caller holds "access_bulk_operations".
void requireBulkOperations(const http::Caller& caller);

// Stores the body's "entries" as new entries of that kind in the business's project, in order, each by
// addEntry's rules (employeeName linked by staffIdByName). 404 another business's project, 409 "Project is
// closed", 422 when "entries" is not a list of 1 to kMaxImportEntries or an entry is refused ("Entry <n>:
// <reason>"). Runs inside the caller's transaction; answers the new entries' ids.
std::vector<std::string> importEntries(store::Connection& db, const std::string& businessId,
                                       const std::string& projectId, EntryKind kind, const nlohmann::json& body,
                                       int64_t nowMs);

// The body's "ids": 422 unless a list of 1 to kMaxDeleteIds texts.
std::vector<std::string> deleteIdList(const nlohmann::json& body);
// Removes those of the project's entries of that kind (ids of other projects or kinds are passed over);
// 404 another business's project, 409 "Project is closed". Answers how many went.
int deleteEntries(store::Connection& db, const std::string& businessId, const std::string& projectId,
                  EntryKind kind, const std::vector<std::string>& ids);

// The import history's storage key of imported project entries.
inline constexpr const char* kImportedEntries = "projectEntries";
// Undoes an import: the business's entries of these ids still present move out of their kind
// ("deleted:<kind>"), kept on file; 409 "Project is closed" when one belongs to a closed project (and
// nothing changes). Answers how many were removed.
int removeImportedEntries(store::Connection& db, const std::string& businessId,
                          const std::vector<std::string>& ids, int64_t nowMs);

void registerSalesImports(Registry& reg);  // sales_imports.cpp: P/incomes/bulk, P/incomes/check-duplicate
void seedSalesDemo(SeedContext& s);        // sales_seed.cpp: the studio store's sales work

}  // namespace tolvaro::projects
