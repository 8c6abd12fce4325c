#include "standins/outbox.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace tolvaro {

void Outbox::send(const std::string& to, const std::string& subject, const std::string& text,
                  const std::string& code, const std::string& sentAt) {
  nlohmann::json line = {{"to", to}, {"subject", subject}, {"text", text}, {"code", code}, {"sentAt", sentAt}};
  std::string out = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  {
    std::lock_guard lock(mutex_);
    if (!path_.empty()) {
      std::ofstream f(path_, std::ios::app);
      f << out << '\n';
    }
  }
  // The log names the mail, never its one-time code: that is read from the outbox file.
  if (log_) log_("outbox: to=" + to + " subject=\"" + subject + "\"" + (path_.empty() ? "" : " in " + path_));
}

}  // namespace tolvaro
