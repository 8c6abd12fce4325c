// Helpers of the lounge handlers and seeds: the reply with the server's time, cents rounding, the
// caller's business and branch, and the seeds' time units.
#pragma once
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "http/api.hpp"

namespace tolvaro::gaming {

inline constexpr int64_t kMinute = 60'000;
inline constexpr int64_t kDay = 24 * 60 * kMinute;

// A reply of `data` with the server's clock, and the message when there is one.
inline http::Reply answer(int status, nlohmann::json data, int64_t nowMs, const std::string& message = {}) {
  nlohmann::json body = {{"data", std::move(data)}, {"serverTime", nowMs}};
  if (!message.empty()) body["message"] = message;
  return http::jsonReply(status, body);
}

inline double cents(double v) { return std::round(v * 100) / 100; }

// The caller's business and branch (the business itself when the caller has none).
struct Scope {
  std::string businessId, branchId;
};

inline Scope scopeOf(const http::Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) http::fail(403, "A business account is required");
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

}  // namespace tolvaro::gaming
