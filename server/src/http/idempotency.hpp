// Idempotency-Key: a money-moving request (a sale, a payment, a refund) sent twice is recorded once.
//
// idempotentWrite(ctx, write) runs `write` inside one writing transaction and commits it when `write`
// answers. With an `Idempotency-Key` header, the key is checked per business inside that transaction: a
// key used in the last 24 hours for the same method, path and JSON body answers that first status and body
// without running `write` again; a key used for another request gets 422. Only a successful (2xx) answer
// is kept, with the records it answers; a refused request stores nothing. Without the header the request
// runs as if the helper were not there. An empty key, one over 255 characters or one holding control
// characters gets 400 (httplib drops a header field without a value, so an empty key arrives as none).
#pragma once
#include <cstdint>
#include <functional>

#include "http/api.hpp"

namespace tolvaro::http {

inline constexpr int64_t kIdempotencyLifetimeMs = 24LL * 3600 * 1000;
inline constexpr size_t kMaxIdempotencyKey = 255;

Reply idempotentWrite(Ctx& ctx, const std::function<Reply()>& write);

}  // namespace tolvaro::http
