// The outreach area: a business's own mailboxes (accounts, signatures, OAuth and SMTP connections),
// e-mail templates, the one sending function every e-mail of a business goes through, the inbox of
// threads per counterpart address, and bulk e-mail.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/registry.hpp"
#include "standins/mailbox.hpp"

namespace tolvaro::outreach {

inline constexpr const char* kManageAccounts = "manage_email_accounts";
inline constexpr const char* kManageLeads = "manage_re_leads";
// Most addresses of one Cc or Bcc list, and most recipients of one bulk send.
inline constexpr size_t kMaxCopies = 20;
inline constexpr size_t kMaxBulkRecipients = 10;
inline constexpr size_t kSnippetChars = 140;

// The caller's business id (403 for a caller without one).
const std::string& businessOf(const http::Ctx& ctx);

// The transport the server reaches mailboxes through (the local mailbox stand-in).
std::unique_ptr<MailTransport> transportOf(Services& svc);

// One e-mail from one of the business's accounts. subject and body are text; every "{{key}}" of
// `values` is replaced in both.
struct MailRequest {
  std::string accountId;
  std::string to, toName;
  std::string subject, body;
  std::map<std::string, std::string> values;
  std::vector<std::string> cc, bcc;  // addresses (see copyList)
};

// Sends a mail and keeps it as an outbound message of the recipient's thread; answers that message
// (EmailMessage). Fails (http::fail) with 404 for an account of another business, 409 "This e-mail
// account is not connected" for an inactive or disconnected one, 422 when the recipient refuses it, and
// 502 with the reason when the account's server fails (kept as the account's lastError; the next
// success clears it).
nlohmann::json sendMail(store::Connection& db, Services& svc, MailTransport& transport, const std::string& businessId,
                        const MailRequest& req, int64_t nowMs);

// A Cc or Bcc value (absent, null, or text of addresses split at commas, blanks dropped): 422 unless each
// is an address and there are at most kMaxCopies.
std::vector<std::string> copyList(const nlohmann::json& body, const char* key);

// The name of the business's lead with the address, when a leads area has told where to look.
using LeadNameFn = std::function<std::optional<std::string>(store::Connection&, const std::string& businessId,
                                                             const std::string& email)>;
void setLeadNames(LeadNameFn fn);
std::optional<std::string> leadNameOf(store::Connection& db, const std::string& businessId, const std::string& email);

// Called with each outbound message as it is stored (inside its transaction), when a leads area has asked:
// a mail to a lead's address is a contact.
using MailSentFn = std::function<void(store::Connection&, const std::string& businessId, const std::string& threadKey,
                                      const std::string& occurredAt)>;
void setMailSentHook(MailSentFn fn);
void tellMailSent(store::Connection& db, const std::string& businessId, const std::string& threadKey,
                  const std::string& occurredAt);

// Bulk e-mail from one account: per recipient ({to, cc?} with its name) {{name}} and {{websiteLink}} are
// replaced in subject and body. Answers [{to, status "sent"|"failed", error}] in the recipients' order: a
// bad or refused address fails alone, an account failure fails the rest. 404/409 as sendMail, before
// anything is sent.
nlohmann::json sendBulk(store::Connection& db, Services& svc, MailTransport& transport, const std::string& businessId,
                        const std::string& accountId, const std::string& subject, const std::string& bodyTemplate,
                        const std::string& websiteLink,
                        const std::vector<std::pair<std::string, nlohmann::json>>& recipients, int64_t nowMs);

// Stores a message ("outbound", or incoming) in the thread of `email` and keeps the thread's summary
// (lastSnippet from `text`); answers it as EmailMessage. Call inside a transaction.
nlohmann::json storeMessage(store::Connection& db, const std::string& businessId, const std::string& accountId,
                            const std::string& direction, const std::string& email, const std::string& name,
                            const std::string& subject, const std::string& bodyHtml, const std::string& text,
                            const std::string& occurredAt, int64_t nowMs);

// The thread key of an address: the address in lower case.
std::string threadKeyOf(const std::string& email);

// Takes in the new mail of the business's active, connected accounts; answers how many were stored.
int takeInMail(store::Connection& db, Services& svc, MailTransport& transport, const std::string& businessId,
               int64_t nowMs);

// Text with "{{key}}" replaced by the values, then HTML-escaped with line breaks as <br>.
std::string bodyHtmlOf(const std::string& text);
std::string fillPlaceholders(std::string text, const std::map<std::string, std::string>& values);

// A stored email message as answered, from the columns id, direction, counterpart_name, counterpart_email,
// occurred_at, subject and body_html in that order (mail.cpp).
nlohmann::json messageOf(const store::Stmt& s);

// Route groups, each in its own file.
void registerAccounts(Registry& reg);   // accounts.cpp: /admin/email-accounts and their consent page
void registerTemplates(Registry& reg);  // templates.cpp: /admin/email-templates
void registerInbox(Registry& reg);      // inbox.cpp: /admin/email-inbox, /admin/bulk-email
void seedDemo(SeedContext& s);          // seed.cpp: the demo agency's mailboxes, templates and a conversation
// whatsapp.cpp: /whatsapp conversations, messages, send and the platform's webhook.
void registerWhatsApp(Registry& reg);
// whatsapp.cpp: the demo outreach business's number and two conversations.
void seedWhatsApp(SeedContext& s);

// A demo mailbox of the business being seeded, its secret a random sealed token (seed.cpp); returns its id.
// An empty smtpHost or imapHost leaves that server unset.
std::string seedAccount(SeedContext& s, const char* address, const char* name, const char* provider, bool active,
                        bool isDefault, const char* smtpHost, const char* imapHost, const char* signature);

}  // namespace tolvaro::outreach
