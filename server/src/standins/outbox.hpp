// Where the server's e-mail goes: no mail leaves this machine, so every message is appended to the
// outbox file as one JSON line {to, subject, text, code, sentAt} and printed to the log.
#pragma once
#include <functional>
#include <mutex>
#include <string>

namespace tolvaro {

class Outbox {
public:
  using LogFn = std::function<void(const std::string&)>;
  Outbox(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {}
  // code may be empty for messages that carry none.
  void send(const std::string& to, const std::string& subject, const std::string& text, const std::string& code,
            const std::string& sentAt);

private:
  std::string path_;
  LogFn log_;
  std::mutex mutex_;
};

}  // namespace tolvaro
