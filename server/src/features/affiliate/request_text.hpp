// Reading optional text fields of a request body, for the affiliate handlers.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "http/validate.hpp"

namespace tolvaro::affiliate {

// The trimmed text at `key`; "" when it is absent or null.
inline std::string optText(const nlohmann::json& b, const char* key, size_t max = http::kMaxText) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key, max));
}

}  // namespace tolvaro::affiliate
