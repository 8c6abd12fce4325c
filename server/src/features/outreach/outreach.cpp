// The outreach area's registration, and what its route files share.
#include "features/outreach/outreach.hpp"

#include <mutex>

#include "app/services.hpp"

namespace tolvaro {

namespace outreach {

namespace {

std::mutex leadNamesMutex;
LeadNameFn leadNames;
std::mutex mailSentMutex;
MailSentFn mailSent;

}  // namespace

// Throws a 403 for a user without a business, so callers can use the id in their queries
// unchecked. The reference points into the context's user.
const std::string& businessOf(const http::Ctx& ctx) {
  const std::string& id = ctx.user().businessId;
  if (id.empty()) http::fail(403, "A business account is required");
  return id;
}

std::unique_ptr<MailTransport> transportOf(Services& svc) {
  // The log callback holds svc by reference, so svc must outlive the transport.
  return std::make_unique<LocalMailbox>(svc.settings.mailboxesDir, svc.outbox,
                                        [&svc](const std::string& line) { svc.log(line); });
}

void setLeadNames(LeadNameFn fn) {
  std::lock_guard lock(leadNamesMutex);
  leadNames = std::move(fn);
}

std::optional<std::string> leadNameOf(store::Connection& db, const std::string& businessId, const std::string& email) {
  LeadNameFn fn;
  {
    // The function is copied under the lock and called after it is released, so a slow lookup does
    // not hold up other threads and may itself call setLeadNames without a deadlock.
    std::lock_guard lock(leadNamesMutex);
    fn = leadNames;
  }
  // With no lookup set there is no lead name, and a reply falls back to the thread's name.
  return fn ? fn(db, businessId, email) : std::nullopt;
}

void setMailSentHook(MailSentFn fn) {
  std::lock_guard lock(mailSentMutex);
  mailSent = std::move(fn);
}

void tellMailSent(store::Connection& db, const std::string& businessId, const std::string& threadKey,
                  const std::string& occurredAt) {
  MailSentFn fn;
  {
    std::lock_guard lock(mailSentMutex);
    // Copied and called outside the lock, as in leadNameOf; without a hook nothing happens.
    fn = mailSent;
  }
  if (fn) fn(db, businessId, threadKey, occurredAt);
}

}  // namespace outreach

void registerOutreach(Registry& reg) {
  outreach::registerAccounts(reg);
  outreach::registerTemplates(reg);
  outreach::registerInbox(reg);
  outreach::registerWhatsApp(reg);
  reg.seed(outreach::seedDemo);
  reg.seed(outreach::seedWhatsApp);
}

}  // namespace tolvaro
