// Attempt limits: counts of tries (failed sign-ins, wrong codes, form posts) per key in fixed windows on
// the server's clock. Once a key has used its tries, further ones are refused until its window ends.
// Counts live in memory only: a restart forgets them, and the number of keys held is bounded.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tolvaro {

struct AttemptRule {
  int limit = 0;  // tries a window allows; 0 or less: no limit
  int64_t windowMs = 0;
};

class AttemptLimiter {
public:
  // Milliseconds until the key may try again, when its tries are used up; nullopt while it may try.
  std::optional<int64_t> blockedFor(const std::string& key, const AttemptRule& rule, int64_t nowMs);
  // Counts one try.
  void count(const std::string& key, const AttemptRule& rule, int64_t nowMs);
  // Forgets the key's tries (a sign-in that succeeded).
  void clear(const std::string& key);

  // Most keys held; past it, windows that have ended are dropped first, then the oldest.
  static constexpr size_t kMaxKeys = 100000;

private:
  struct Window {
    int64_t startMs = 0;
    int64_t windowMs = 0;
    int tries = 0;
  };
  void makeRoom(int64_t nowMs);

  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace tolvaro
