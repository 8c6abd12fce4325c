/*
 * Runs the periodic jobs on one background thread. start() launches a loop that sleeps on the
 * server's clock, calls runRound() and then raises the count that rounds() and waitForRounds()
 * read under the same mutex. Each job has its own try block, so a std::exception from one is
 * logged and the next still runs.
 */
#include "app/timer.hpp"

#include <exception>
#include <string>

#include "features/imports/sheets.hpp"
#include "features/realestate/deals.hpp"
#include "features/realestate/rent_invoices.hpp"

namespace tolvaro {

void MinuteTimer::start() {
  if (thread_.joinable()) return;
  // Read before the thread exists, so a clock moved right after start() returns still counts
  // towards the first minute.
  const int64_t first = svc_.clock.nowMs() + kEveryMs;
  thread_ = std::jthread([this, first](std::stop_token stop) {
    int64_t next = first;
    while (svc_.clock.sleepUntil(next, stop)) {
      // The next round is a minute after this one began, however far the clock has jumped.
      next = svc_.clock.nowMs() + kEveryMs;
      runRound();
      {
        std::lock_guard lock(mutex_);
        ++rounds_;
      }
      finished_.notify_all();
    }
  });
}

void MinuteTimer::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  // Afterwards the thread is no longer joinable: a second stop() returns at once.
  thread_.join();
}

void MinuteTimer::runRound() {
  const int64_t now = svc_.clock.nowMs();
  try {
    imports::syncDueSheetConnections(svc_, engine_);
  } catch (const std::exception& e) {
    svc_.log(std::string("sheet sync: ") + e.what());
  }
  try {
    realestate::runNightlyRentBilling(svc_, now);
  } catch (const std::exception& e) {
    svc_.log(std::string("rent billing: ") + e.what());
  }
  try {
    realestate::remindViewings(svc_, now);
  } catch (const std::exception& e) {
    svc_.log(std::string("viewing reminders: ") + e.what());
  }
}

uint64_t MinuteTimer::rounds() const {
  std::lock_guard lock(mutex_);
  return rounds_;
}

bool MinuteTimer::waitForRounds(uint64_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, limit, [&] { return rounds_ >= count; });
}

}  // namespace tolvaro
