/*
 * Formats times as UTC text and implements the two ways to sleep until a clock time. SystemClock
 * waits on real time, and ManualClock waits for advance() to move its counter; both can be ended
 * by a stop token.
 */
#include "core/clock.hpp"

#include <cstdio>
#include <ctime>

namespace tolvaro {

std::string isoTime(int64_t ms) {
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

// The date is the first ten characters: 0 gives "1970-01-01".
std::string isoDate(int64_t ms) { return isoTime(ms).substr(0, 10); }

bool SystemClock::sleepUntil(int64_t ms, std::stop_token stop) const {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
  // Woken early only by a stop; a clock set back while asleep is read again.
  while (nowMs() < ms) {
    if (stop.stop_requested()) return false;
    wake.wait_until(lock, stop, at, [] { return false; });
  }
  return !stop.stop_requested();
}

void ManualClock::advance(int64_t ms) {
  {
    // The lock keeps the change from falling between a sleeper's check and its wait, where the
    // notification would be lost.
    std::lock_guard lock(mutex_);
    now_ += ms;
  }
  moved_.notify_all();
}

bool ManualClock::sleepUntil(int64_t ms, std::stop_token stop) const {
  std::unique_lock lock(mutex_);
  return moved_.wait(lock, stop, [&] { return now_.load() >= ms; });
}

}  // namespace tolvaro
