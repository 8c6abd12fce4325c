// The server's minute timer: once a minute of the server's clock it synchronises the sheet connections
// that are due, runs the nightly rent billing and reminds agents of their viewings. It sleeps on the
// server's Clock, so a test that moves a ManualClock on drives it as the system clock drives the server.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "app/services.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

class MinuteTimer {
public:
  static constexpr int64_t kEveryMs = 60'000;

  MinuteTimer(Services& svc, resources::Engine& engine) : svc_(svc), engine_(engine) {}
  ~MinuteTimer() { stop(); }
  MinuteTimer(const MinuteTimer&) = delete;
  MinuteTimer& operator=(const MinuteTimer&) = delete;

  // From now on a round a minute after the clock's time now, then a minute after each round began.
  void start();
  // Ends the thread once the round under way (if any) is done.
  void stop();
  // One round at the clock's time: what the thread runs each minute.
  void runRound();
  // Rounds the thread has finished.
  uint64_t rounds() const;
  // Waits until `count` rounds are finished, at most `limit` of real time; false when they are not.
  bool waitForRounds(uint64_t count, std::chrono::milliseconds limit) const;

private:
  Services& svc_;
  resources::Engine& engine_;
  std::jthread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable finished_;
  uint64_t rounds_ = 0;
};

}  // namespace tolvaro
