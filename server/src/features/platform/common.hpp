// Helpers of the platform handlers and demo data: list membership, the accounts' email rule (the password
// rule is accounts::checkNewPassword), optional text as answered, and time units.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "http/api.hpp"
#include "store/db.hpp"

namespace tolvaro::platform {

inline constexpr int64_t kHour = 3600LL * 1000;
inline constexpr int64_t kDay = 24LL * 3600 * 1000;

inline bool has(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// 409 when an account other than `exceptId` has this email.
inline void checkEmailFree(store::Connection& db, const std::string& email, const std::string& exceptId) {
  auto s = db.query("SELECT 1 FROM users WHERE email = ? AND id <> ?", email, exceptId);
  if (s.step()) http::fail(409, "An account with this email already exists");
}

// null for "", else the text.
inline nlohmann::json textOrNull(const std::string& v) { return v.empty() ? nlohmann::json(nullptr) : nlohmann::json(v); }

}  // namespace tolvaro::platform
