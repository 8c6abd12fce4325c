// The workplace area: internal job postings, their applications, and staff tasks.
#include "features/workplace/workplace.hpp"

#include <algorithm>

#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace workplace {

using http::fail;
using nlohmann::json;

// The reference points into the caller held by ctx, so it must not outlive ctx or a replacement of
// its caller.
const std::string& businessOf(const http::Ctx& ctx) {
  if (ctx.user().businessId.empty()) fail(403, "A business account is required");
  return ctx.user().businessId;
}

std::string optionalText(const json& body, const std::string& key, size_t max) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key, max));
}

// The length comparison refuses text that merely starts with a date: "2025-03-01T09:00" has 16
// characters, its date only 10, so it gets 422.
std::optional<std::string> optionalDate(const json& body, const std::string& key) {
  const std::string text = optionalText(body, key, http::kMaxText);
  if (text.empty()) return std::nullopt;
  auto date = http::leadingDate(text);
  if (!date || date->size() != text.size()) fail(422, key + " must be a date (YYYY-MM-DD)");
  return date;
}

bool oneOf(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The instant is turned into a day number in the business's zone before it is formatted. At 23:30
// UTC, a zone two hours ahead already has the next day's date.
std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  const auto zone = reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
  return reports::dayText(zone->localDay(nowMs));
}

}  // namespace workplace

// The seeding function is handed to the registry here, not called.
void registerWorkplace(Registry& reg) {
  workplace::registerJobs(reg);
  workplace::registerTasks(reg);
  reg.seed(workplace::seedDemo);
}

}  // namespace tolvaro
