// How the server reaches mailboxes. Everything goes through MailTransport: the provider's consent (a
// token for an address), checking a server's connection, sending, and fetching new mail.
//
// LocalMailbox is the stand-in used here. Nothing leaves the machine:
//   - a host ending ".invalid" cannot be reached;
//   - a recipient at a ".invalid" domain is refused;
//   - a file "offline" in a mailbox's folder makes its server stop answering;
//   - each sent mail is a line of the outbox (standins/outbox.hpp);
//   - incoming mail is a JSON file {from, fromName, subject, text or html, date} put into
//     "<mailboxes>/<address>/inbox/"; fetching takes each in once and moves it to "fetched/" (a file that
//     cannot be read goes to "rejected/" and is logged by name).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standins/outbox.hpp"

namespace tolvaro {

struct MailServer {
  std::string host;
  int port = 0;
};

// What a send logs in with: the mailbox, its outgoing server, and its password or token.
struct MailLogin {
  std::string address, provider;
  MailServer smtp;
  std::string secret;
};

struct OutgoingMail {
  std::string to;
  std::vector<std::string> cc, bcc;
  std::string subject, text, html;
  std::string sentAt;  // ISO time
};

struct SendResult {
  enum class Kind { Sent, RecipientRefused, AccountFailed };
  Kind kind = Kind::Sent;
  std::string error;  // why, for the two failures
};

struct IncomingMail {
  std::string from, fromName, subject;
  std::string text, html;  // either may be empty
  std::string date;        // as the file gave it; may be empty
};

class MailTransport {
public:
  virtual ~MailTransport() = default;
  // The token the provider hands over once the owner of `address` allows access.
  virtual std::string grant(const std::string& provider, const std::string& address) = 0;
  // nullopt when the servers answer; else the reason ("Could not connect to host:port").
  virtual std::optional<std::string> check(const MailServer& smtp, const std::optional<MailServer>& imap) = 0;
  virtual SendResult send(const MailLogin& login, const OutgoingMail& mail) = 0;
  // Hands each new mail of the mailbox to `take`; a mail `take` accepts (true) is not handed over again.
  // Answers the number accepted.
  virtual int fetch(const std::string& address, const std::function<bool(const IncomingMail&)>& take) = 0;
};

class LocalMailbox final : public MailTransport {
public:
  using LogFn = std::function<void(const std::string&)>;
  LocalMailbox(std::string root, Outbox& outbox, LogFn log) : root_(std::move(root)), outbox_(outbox), log_(std::move(log)) {}

  std::string grant(const std::string& provider, const std::string& address) override;
  std::optional<std::string> check(const MailServer& smtp, const std::optional<MailServer>& imap) override;
  SendResult send(const MailLogin& login, const OutgoingMail& mail) override;
  int fetch(const std::string& address, const std::function<bool(const IncomingMail&)>& take) override;

  // The folder of a mailbox ("" for an address that cannot name one).
  std::string folderOf(const std::string& address) const;

private:
  std::string root_;
  Outbox& outbox_;
  LogFn log_;
};

// Whether the address's domain ends ".invalid" (any case).
bool atInvalidDomain(const std::string& address);

}  // namespace tolvaro
