// The server's own consent pages, which stand in for a provider's sign-in: a single-use state bound to
// the business, the user and the purpose that asked (and the page's origin the window goes back to), the
// page itself, and the redirect back into the app with the outcome in its query.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "http/api.hpp"
#include "store/db.hpp"

namespace tolvaro::http {

inline constexpr int64_t kConsentStateTtlMs = 10 * 60 * 1000;

std::string escapeHtml(const std::string& s);

// A path of the app: "/admin/products", "/admin/projects/12"; never another site.
bool isAppPath(const std::string& p);

// "http(s)://host[:port]" of the asking page, from its Origin (else Referer) header; "" when neither holds one.
std::string askingOrigin(const Ctx& ctx);

// Stores a fresh state for the caller of ctx in `businessId`, valid kConsentStateTtlMs, and answers it.
// `purpose` names what is being connected ("sheets", "mail:gmail"); expired states are swept.
std::string issueConsentState(Ctx& ctx, const std::string& purpose, const std::string& businessId,
                              const std::string& returnTo);

struct ConsentState {
  std::string businessId, userId, purpose, returnTo, origin;
  int64_t expiresAt = 0;
  bool used = false;
};

// The state of that purpose; nullopt when unknown (or issued for another purpose).
std::optional<ConsentState> findConsentState(store::Connection& db, const std::string& state, const std::string& purpose);
// Marks the state used; false when it was used already.
bool spendConsentState(store::Connection& db, const std::string& state);

// A small HTML page that runs no script and may post its form only to this server (and `returnOrigin`).
Reply consentPage(int status, const std::string& title, const std::string& body, const std::string& returnOrigin = {});
// The page shown for a state that is unknown, used or expired.
Reply invalidStatePage();
// 303 to origin + returnTo with the query added.
Reply redirectBack(const std::string& origin, const std::string& returnTo, const std::string& query);

}  // namespace tolvaro::http
