// Helpers of the shell handlers.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace tolvaro::shell {

// null for "", else the text.
inline nlohmann::json textOrNull(const std::string& v) { return v.empty() ? nlohmann::json(nullptr) : nlohmann::json(v); }

}  // namespace tolvaro::shell
