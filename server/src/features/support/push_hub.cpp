/*
 * Hands messages from publishing threads to the threads that wait on open streams. publish copies
 * an event into the queue of each stream the user has, and nextEvent sleeps until its own queue
 * has one, then takes the oldest. One mutex guards the stream map and the queues. The map holds
 * plain pointers, so a subscription removes itself when destroyed, and the hub must outlive it.
 */
#include "features/support/push_hub.hpp"

#include <chrono>

namespace tolvaro::support {

PushHub::Subscription::~Subscription() {
  std::lock_guard lock(hub_.mutex_);
  auto [from, to] = hub_.streams_.equal_range(userId_);
  for (auto it = from; it != to; ++it) {
    if (it->second == this) {
      hub_.streams_.erase(it);
      break;
    }
  }
}

std::string PushHub::Subscription::next(int ms) { return nextEvent(ms).data; }

PushHub::Event PushHub::Subscription::nextEvent(int ms) {
  std::unique_lock lock(hub_.mutex_);
  hub_.arrived_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !queue_.empty(); });
  if (queue_.empty()) return {};
  Event event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

std::shared_ptr<PushHub::Subscription> PushHub::subscribe(const std::string& userId, size_t maxStreams) {
  std::lock_guard lock(mutex_);
  if (streams_.size() >= maxStreams) return nullptr;
  std::shared_ptr<Subscription> sub(new Subscription(*this, userId));
  streams_.emplace(userId, sub.get());
  return sub;
}

size_t PushHub::publish(const std::string& userId, const std::string& data, const std::string& kind) {
  size_t taken = 0;
  {
    std::lock_guard lock(mutex_);
    auto [from, to] = streams_.equal_range(userId);
    for (auto it = from; it != to; ++it) {
      auto& queue = it->second->queue_;
      if (queue.size() >= kQueueLimit) queue.pop_front();
      queue.push_back(Event{kind, data});
      ++taken;
    }
  }
  // The streams share one condition variable; waking a single waiter could pick another user's
  // stream and leave this message lying until a timeout.
  if (taken) arrived_.notify_all();
  return taken;
}

std::vector<std::string> PushHub::openUsers() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> users;
  for (const auto& [userId, sub] : streams_) {
    if (users.empty() || users.back() != userId) users.push_back(userId);
  }
  return users;
}

size_t PushHub::openStreams() const {
  std::lock_guard lock(mutex_);
  return streams_.size();
}

}  // namespace tolvaro::support
