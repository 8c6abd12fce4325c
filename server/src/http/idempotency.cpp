#include "http/idempotency.hpp"

#include <optional>
#include <string>

#include "core/crypto.hpp"

namespace tolvaro::http {

namespace {

constexpr const char* kHeader = "Idempotency-Key";

std::optional<std::string> keyOf(const Ctx& ctx) {
  if (!ctx.req.has_header(kHeader)) return std::nullopt;
  std::string key = ctx.req.get_header_value(kHeader);
  if (key.empty()) fail(400, "Idempotency-Key must not be empty");
  if (key.size() > kMaxIdempotencyKey) {
    fail(400, "Idempotency-Key may have at most " + std::to_string(kMaxIdempotencyKey) + " characters");
  }
  for (unsigned char ch : key) {
    if (ch < 0x20 || ch == 0x7f) fail(400, "Idempotency-Key must not hold control characters");
  }
  return key;
}

}  // namespace

Reply idempotentWrite(Ctx& ctx, const std::function<Reply()>& write) {
  const std::optional<std::string> key = keyOf(ctx);
  // The writers of the process queue for this transaction one at a time, so a second request with the
  // same key finds the first one's row once that one has committed.
  store::Transaction tx(ctx.db);
  if (!key) {
    Reply r = write();
    tx.commit();
    return r;
  }

  const std::string& businessId = ctx.user().businessId;
  // The body as parsed, so that spacing and the order of keys do not make another request.
  const std::string hash = crypto::sha256Hex(ctx.req.method + "\n" + ctx.req.path + "\n" + dumpJson(ctx.body()));
  const int64_t now = ctx.now();
  const int64_t oldest = now - kIdempotencyLifetimeMs;
  {
    auto s = ctx.db.query("SELECT request_hash, status, body FROM idempotency_keys WHERE business_id = ? AND key = ? "
                          "AND created_at > ?",
                          businessId, *key, oldest);
    if (s.step()) {
      if (s.text(0) != hash) fail(422, "This Idempotency-Key was already used for a different request");
      Reply stored{static_cast<int>(s.i64(1)), s.text(2)};
      stored.headers.emplace_back("Idempotent-Replayed", "true");
      return stored;  // the transaction rolls back: nothing was written
    }
  }

  Reply r = write();
  if (r.status >= 200 && r.status < 300 && !r.stream) {
    // Expired keys of every business go here, this one's among them, so the key can be stored afresh.
    ctx.db.query("DELETE FROM idempotency_keys WHERE created_at <= ?", oldest).run();
    ctx.db
        .query("INSERT INTO idempotency_keys(business_id, key, request_hash, status, body, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               businessId, *key, hash, r.status, r.body, now)
        .run();
  }
  tx.commit();
  return r;
}

}  // namespace tolvaro::http
