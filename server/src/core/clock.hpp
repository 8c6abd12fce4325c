// Time source of the server. Everything that expires (tokens, one-time codes, resend locks) reads the
// time through a Clock, and the minute timer sleeps on it, so tests can move it forward instead of waiting.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>

namespace tolvaro {

class Clock {
public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 UTC.
  virtual int64_t nowMs() const = 0;
  // Waits until the clock reads `ms` or later: true then, false when `stop` was asked first.
  virtual bool sleepUntil(int64_t ms, std::stop_token stop) const = 0;
};

class SystemClock final : public Clock {
public:
  int64_t nowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  bool sleepUntil(int64_t ms, std::stop_token stop) const override;
};

// A clock that stands still until told to move; a sleeper wakes when a move reaches its time.
class ManualClock final : public Clock {
public:
  explicit ManualClock(int64_t startMs) : now_(startMs) {}
  int64_t nowMs() const override { return now_.load(); }
  void advance(int64_t ms);
  bool sleepUntil(int64_t ms, std::stop_token stop) const override;

private:
  std::atomic<int64_t> now_;
  mutable std::mutex mutex_;
  mutable std::condition_variable_any moved_;
};

// "2026-12-15T06:19:40.123Z"
std::string isoTime(int64_t ms);
// "2026-12-15"
std::string isoDate(int64_t ms);

}  // namespace tolvaro
