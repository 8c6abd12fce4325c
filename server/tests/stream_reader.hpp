// Holds GET /api/v1/push/stream open on a thread of its own and collects what arrives.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace tolvaro::test {

class EventStream {
public:
  EventStream(int port, httplib::Headers headers) {
    thread_ = std::thread([this, port, headers] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(30, 0);
      auto r = c.Get(
          "/api/v1/push/stream", headers,
          [this](const httplib::Response& res) {
            std::lock_guard lock(mutex_);
            status_ = res.status;
            changed_.notify_all();
            return true;
          },
          [this](const char* data, size_t n) {
            std::lock_guard lock(mutex_);
            raw_.append(data, n);
            changed_.notify_all();
            return true;
          });
      std::lock_guard lock(mutex_);
      if (!r && status_ == 0) status_ = -1;
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~EventStream() {
    if (thread_.joinable()) thread_.join();
  }

  // Waits until the stream answered and greeted; its status.
  int open() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10),
                      [&] { return ended_ || (status_ != 0 && raw_.find(": connected") != std::string::npos); });
    return status_;
  }
  // Waits until `count` events of the kind have arrived; true when they did.
  bool waitForEvents(const std::string& kind, size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return eventsLocked(kind).size() >= count; });
  }
  // Waits until the text has arrived; true when it did.
  bool waitFor(const std::string& text) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return raw_.find(text) != std::string::npos; });
  }
  // Waits until the server has ended the stream; true when it did.
  bool waitEnded() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ended_; });
  }
  // The data of every event of the kind so far, parsed.
  std::vector<nlohmann::json> events(const std::string& kind) {
    std::lock_guard lock(mutex_);
    return eventsLocked(kind);
  }

private:
  std::vector<nlohmann::json> eventsLocked(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    const std::string head = "event: " + kind + "\ndata: ";
    size_t at = 0;
    while ((at = raw_.find(head, at)) != std::string::npos) {
      at += head.size();
      size_t end = raw_.find('\n', at);
      if (end == std::string::npos) break;
      out.push_back(nlohmann::json::parse(raw_.substr(at, end - at), nullptr, false));
    }
    return out;
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string raw_;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace tolvaro::test
