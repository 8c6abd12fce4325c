// Where the server's e-mail goes: no mail leaves this machine, so every message is appended to the
// outbox file as one JSON line {to, subject, text, code, sentAt} and printed to the log. Mail sent from a
// business's own mailbox (standins/mailbox.hpp) adds {from, cc, bcc, html}.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tolvaro {

class Outbox {
public:
  using LogFn = std::function<void(const std::string&)>;
  Outbox(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {}
  // code may be empty for messages that carry none.
  void send(const std::string& to, const std::string& subject, const std::string& text, const std::string& code,
            const std::string& sentAt);

  struct Mail {
    std::string from, to;
    std::vector<std::string> cc, bcc;
    std::string subject, text, html, sentAt;
  };
  void send(const Mail& mail);

private:
  std::string path_;
  LogFn log_;
  std::mutex mutex_;
};

}  // namespace tolvaro
