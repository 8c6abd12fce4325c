/*
 * Keeps one fixed window per key in a map, with one mutex around each access. blockedFor() only
 * reads, so a try counts against a key only through count(). Both judge the window's end by the
 * rule passed in, while makeRoom() uses the length stored with the window.
 */
#include "core/attempts.hpp"

#include <algorithm>
#include <vector>

namespace tolvaro {

std::optional<int64_t> AttemptLimiter::blockedFor(const std::string& key, const AttemptRule& rule, int64_t nowMs) {
  if (rule.limit <= 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto it = windows_.find(key);
  if (it == windows_.end()) return std::nullopt;
  const int64_t ends = it->second.startMs + rule.windowMs;
  // With limit 5 and a 900000 ms window begun at 0, the fifth try blocks: at 600000 the answer is
  // 300000, at 900000 nullopt.
  if (ends <= nowMs || it->second.tries < rule.limit) return std::nullopt;
  return ends - nowMs;
}

void AttemptLimiter::count(const std::string& key, const AttemptRule& rule, int64_t nowMs) {
  if (rule.limit <= 0) return;
  std::lock_guard lock(mutex_);
  auto it = windows_.find(key);
  if (it == windows_.end()) {
    if (windows_.size() >= kMaxKeys) makeRoom(nowMs);
    windows_.emplace(key, Window{nowMs, rule.windowMs, 1});
    return;
  }
  Window& w = it->second;
  // Restarts at zero because the increment below adds this try.
  if (w.startMs + rule.windowMs <= nowMs) w = Window{nowMs, rule.windowMs, 0};
  ++w.tries;
}

void AttemptLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  windows_.erase(key);
}

// Under mutex_. Windows that have ended go; when that frees too little, the older half goes too.
void AttemptLimiter::makeRoom(int64_t nowMs) {
  std::erase_if(windows_, [&](const auto& entry) { return entry.second.startMs + entry.second.windowMs <= nowMs; });
  if (windows_.size() < kMaxKeys * 3 / 4) return;
  std::vector<int64_t> starts;
  starts.reserve(windows_.size());
  for (const auto& [key, w] : windows_) starts.push_back(w.startMs);
  // The median start, found without sorting the whole list.
  auto middle = starts.begin() + static_cast<std::ptrdiff_t>(starts.size() / 2);
  std::nth_element(starts.begin(), middle, starts.end());
  const int64_t cut = *middle;
  std::erase_if(windows_, [&](const auto& entry) { return entry.second.startMs < cut; });
}

}  // namespace tolvaro
