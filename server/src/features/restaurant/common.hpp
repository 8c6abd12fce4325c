// Helpers of the restaurant handlers: the module's guard, the caller's business and branch, lower case.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>

#include "features/restaurant/restaurant.hpp"
#include "http/api.hpp"

namespace tolvaro::restaurant {

inline const http::Guard kGuard{http::Access::Business, {kModule}, kModule};

struct Scope {
  std::string businessId, branchId;
};

// The caller's business and branch (the business itself when the caller has none).
inline Scope scopeOf(const http::Ctx& ctx) {
  const auto& u = ctx.user();
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

inline std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace tolvaro::restaurant
