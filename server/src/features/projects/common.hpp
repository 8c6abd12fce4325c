// Helpers of the project handlers and demo data: blank values, optional text columns, a day.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "http/validate.hpp"
#include "store/db.hpp"

namespace tolvaro::projects {

// A day in milliseconds, for the demo data.
inline constexpr int64_t kDay = 86'400'000;

// Null, or text that is empty once trimmed.
inline bool blank(const nlohmann::json& v) {
  return v.is_null() || (v.is_string() && http::trim(v.get<std::string>()).empty());
}

// A text column, null for NULL.
inline nlohmann::json orNull(const store::Stmt& s, int col) {
  return s.isNull(col) ? nlohmann::json(nullptr) : nlohmann::json(s.text(col));
}

}  // namespace tolvaro::projects
