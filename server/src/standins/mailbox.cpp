/*
 * Plays a mail provider with folders and files under one root directory. An address is first
 * mapped to its folder by folderOf. To send, that folder is checked for the offline marker and the
 * mail is then passed to the outbox; to fetch, JSON files are read from its inbox, offered to the
 * caller's callback and moved on. Connection checks and sending share the .invalid test for hosts,
 * and sending also applies it to recipients.
 */
#include "standins/mailbox.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/crypto.hpp"

namespace tolvaro {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The tail includes its dot, so "mail.INVALID" matches while "notinvalid", whose last eight
// characters are "tinvalid", does not.
bool endsInvalid(const std::string& host) {
  const std::string h = lower(host);
  const std::string tail = ".invalid";
  return h == "invalid" || (h.size() > tail.size() && h.compare(h.size() - tail.size(), tail.size(), tail) == 0);
}

// One fetch of a mailbox at a time, so that no file is taken in twice.
std::mutex& fetchMutex() {
  static std::mutex m;
  return m;
}

// Parsing runs without exceptions: broken JSON, or the empty text of a file that did not open,
// gives a value that is no object and so nullopt.
std::optional<IncomingMail> readMail(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // A missing or null key counts as empty text, but a value of another type, such as a number,
  // makes the whole file unreadable.
  auto text = [&](const char* key) -> std::optional<std::string> {
    if (!j.contains(key) || j[key].is_null()) return std::string();
    if (!j[key].is_string()) return std::nullopt;
    return j[key].get<std::string>();
  };
  auto from = text("from"), fromName = text("fromName"), subject = text("subject"), body = text("text"),
       html = text("html"), date = text("date");
  if (!from || !fromName || !subject || !body || !html || !date) return std::nullopt;
  if (from->empty() || (body->empty() && html->empty())) return std::nullopt;
  return IncomingMail{*from, *fromName, *subject, *body, *html, *date};
}

}  // namespace

bool atInvalidDomain(const std::string& address) {
  size_t at = address.rfind('@');
  return at != std::string::npos && endsInvalid(address.substr(at + 1));
}

std::string LocalMailbox::folderOf(const std::string& address) const {
  // The result becomes a single path component: no slash or backslash passes the loop below, and
  // refusing a leading dot rules out "..".
  if (address.empty() || address.size() > 254 || address.front() == '.') return {};
  for (unsigned char c : address) {
    if (!(std::isalnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '@')) return {};
  }
  return (fs::path(root_) / lower(address)).string();
}

std::string LocalMailbox::grant(const std::string&, const std::string&) { return crypto::randomToken(32); }

std::optional<std::string> LocalMailbox::check(const MailServer& smtp, const std::optional<MailServer>& imap) {
  for (const MailServer* s : {&smtp, imap ? &*imap : nullptr}) {
    if (s && endsInvalid(s->host)) return "Could not connect to " + s->host + ":" + std::to_string(s->port);
  }
  return std::nullopt;
}

// Every check comes before the outbox write, so one refused cc or bcc address means that nobody
// gets the mail. Account problems are reported ahead of recipient problems.
SendResult LocalMailbox::send(const MailLogin& login, const OutgoingMail& mail) {
  using Kind = SendResult::Kind;
  if (login.secret.empty()) return {Kind::AccountFailed, "The mailbox refused the stored credentials"};
  if (login.provider == "smtp" && endsInvalid(login.smtp.host)) {
    return {Kind::AccountFailed, "Could not connect to " + login.smtp.host + ":" + std::to_string(login.smtp.port)};
  }
  const std::string folder = folderOf(login.address);
  std::error_code ec;
  if (folder.empty() || fs::exists(fs::path(folder) / "offline", ec)) {
    return {Kind::AccountFailed, "The mail server did not answer"};
  }
  std::vector<const std::string*> all = {&mail.to};
  for (const auto& a : mail.cc) all.push_back(&a);
  for (const auto& a : mail.bcc) all.push_back(&a);
  for (const std::string* a : all) {
    if (atInvalidDomain(*a)) return {Kind::RecipientRefused, "Recipient address rejected: " + *a};
  }
  outbox_.send(Outbox::Mail{login.address, mail.to, mail.cc, mail.bcc, mail.subject, mail.text, mail.html, mail.sentAt});
  return {};
}

// The lock is held while `take` runs and is not recursive, so `take` must not call fetch itself.
int LocalMailbox::fetch(const std::string& address, const std::function<bool(const IncomingMail&)>& take) {
  const std::string folder = folderOf(address);
  if (folder.empty()) return 0;
  const fs::path inbox = fs::path(folder) / "inbox";
  std::lock_guard lock(fetchMutex());
  std::error_code ec;
  if (!fs::is_directory(inbox, ec)) return 0;
  // Paths are collected first because the files are renamed later, and a directory should not
  // change while it is being iterated.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(inbox, ec)) {
    if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
  }
  // File names decide the order, compared as text: "10.json" is offered before "9.json".
  std::sort(files.begin(), files.end());
  int taken = 0;
  auto moveTo = [&](const fs::path& file, const char* where) {
    fs::create_directories(fs::path(folder) / where, ec);
    fs::rename(file, fs::path(folder) / where / file.filename(), ec);
  };
  for (const auto& file : files) {
    auto mail = readMail(file);
    if (!mail) {
      moveTo(file, "rejected");
      if (log_) log_("mailbox " + address + ": could not read " + file.filename().string() + ", moved to rejected/");
      continue;
    }
    // A declined mail stays in the inbox, is not counted and is offered again by the next fetch.
    if (!take(*mail)) continue;
    moveTo(file, "fetched");
    ++taken;
  }
  return taken;
}

}  // namespace tolvaro
