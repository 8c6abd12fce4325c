// The local push service: open push streams of signed-in users and the messages sent to them.
//
// It stands in for Firebase Cloud Messaging when no Firebase project is configured: the web app's local
// Firebase back end holds GET /api/v1/push/stream open and shows what arrives as a foreground message.
// Every open stream holds one thread of the HTTP server, so their number is bounded (see push.cpp).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tolvaro::support {

class PushHub {
public:
  // A message of a stream: the event's kind ("push" for push messages) and its data text.
  struct Event {
    std::string kind;
    std::string data;
  };
  // One open stream: the messages for it, oldest first.
  class Subscription {
  public:
    ~Subscription();
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Waits up to `ms` for a message and takes it; empty when none came in time.
    std::string next(int ms);
    // Waits up to `ms` for a message of any kind and takes it; an empty kind when none came in time.
    Event nextEvent(int ms);
    const std::string& userId() const { return userId_; }

  private:
    friend class PushHub;
    Subscription(PushHub& hub, std::string userId) : hub_(hub), userId_(std::move(userId)) {}
    PushHub& hub_;
    std::string userId_;
    std::deque<Event> queue_;  // guarded by hub_.mutex_
  };

  PushHub() = default;
  PushHub(const PushHub&) = delete;
  PushHub& operator=(const PushHub&) = delete;

  // A new stream for the user, or null when `maxStreams` are open already.
  std::shared_ptr<Subscription> subscribe(const std::string& userId, size_t maxStreams);
  // Queues the text for every open stream of the user; gives how many streams took it.
  size_t publish(const std::string& userId, const std::string& data, const std::string& kind = "push");
  size_t openStreams() const;
  // The users (or visitors) with at least one open stream.
  std::vector<std::string> openUsers() const;

private:
  static constexpr size_t kQueueLimit = 100;  // a stream that does not read loses its oldest messages
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::multimap<std::string, Subscription*> streams_;
};

}  // namespace tolvaro::support
