// Shared pieces of the workplace area: internal jobs with their applications, and staff tasks.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::workplace {

// Any user of the business.
inline const http::Guard kAnyUser{http::Access::Business, {}};

// The caller's business id (403 for a caller without one).
const std::string& businessOf(const http::Ctx& ctx);

// Optional text at `key`: missing, null or blank reads as ""; 400 when not text, 422 when longer than max.
std::string optionalText(const nlohmann::json& body, const std::string& key, size_t max);

// An optional "YYYY-MM-DD" date at `key`: missing, null or blank reads as none; 422 otherwise when not a date.
std::optional<std::string> optionalDate(const nlohmann::json& body, const std::string& key);

// Whether the value is one of the list.
bool oneOf(const std::vector<std::string>& list, const std::string& v);

// Today's date in the business's own time zone.
std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs);

void registerJobs(Registry& reg);   // jobs.cpp: /admin/internal-jobs
void registerTasks(Registry& reg);  // tasks.cpp: /admin/tasks
void seedDemo(SeedContext& s);      // seed.cpp

}  // namespace tolvaro::workplace
