/*
 * Both send overloads build a JSON object and pass it to append, which writes it as one line under
 * the object's mutex; a log line follows. With an empty path no file is written, but the mail is
 * still logged.
 */
#include "standins/outbox.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace tolvaro {

namespace {

void append(const std::string& path, std::mutex& mutex, const nlohmann::json& line) {
  // Invalid UTF-8 is replaced, where the default would throw. Line breaks inside a text are
  // escaped, so each mail stays on one line.
  std::string out = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(mutex);
  if (!path.empty()) {
    std::ofstream f(path, std::ios::app);
    f << out << '\n';
  }
}

}  // namespace

void Outbox::send(const Mail& mail) {
  append(path_, mutex_,
         {{"from", mail.from}, {"to", mail.to}, {"cc", mail.cc}, {"bcc", mail.bcc}, {"subject", mail.subject},
          {"text", mail.text}, {"html", mail.html}, {"sentAt", mail.sentAt}});
  if (log_) log_("outbox: from=" + mail.from + " to=" + mail.to + " subject=\"" + mail.subject + "\"");
}

void Outbox::send(const std::string& to, const std::string& subject, const std::string& text,
                  const std::string& code, const std::string& sentAt) {
  append(path_, mutex_, {{"to", to}, {"subject", subject}, {"text", text}, {"code", code}, {"sentAt", sentAt}});
  // The log names the mail, never its one-time code: that is read from the outbox file.
  if (log_) log_("outbox: to=" + to + " subject=\"" + subject + "\"" + (path_.empty() ? "" : " in " + path_));
}

}  // namespace tolvaro
