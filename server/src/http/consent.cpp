/*
 * Keeps the single-use states of a consent step and builds the pages and redirects around it.
 * issueConsentState stores the hash of a random token with who asked, for what and where to
 * return; findConsentState looks the token up again and spendConsentState uses it up. The
 * consent_states table is the only state these functions share. A lookup also returns used and
 * expired rows, so the caller has to check `used` and `expiresAt` itself, and let the result of
 * spending decide whether to go on.
 */
#include "http/consent.hpp"

#include <algorithm>
#include <cctype>

#include "core/crypto.hpp"

namespace tolvaro::http {

// Both kinds of quotes are replaced, so the result fits inside quoted attribute values as well as
// text. Escaping twice would show the entities, since "&lt;" would become "&amp;lt;".
std::string escapeHtml(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

namespace {

bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// "http(s)://host[:port]" of a value that is that, then nothing or "/" and a line; "" for anything else.
std::string originOf(const std::string& v) {
  // 8 and 7 are the lengths of the two prefixes, so i lands on the first character of the host; 0
  // means neither matched.
  size_t i = v.rfind("https://", 0) == 0 ? 8 : v.rfind("http://", 0) == 0 ? 7 : 0;
  if (i == 0) return {};
  const size_t hostStart = i;
  while (i < v.size() && (isAlnum(v[i]) || v[i] == '.' || v[i] == '-')) ++i;
  if (i == hostStart) return {};
  if (i < v.size() && v[i] == ':') {
    size_t digits = 0;
    while (i + 1 + digits < v.size() && std::isdigit(static_cast<unsigned char>(v[i + 1 + digits]))) ++digits;
    if (digits < 1 || digits > 5) return {};
    i += 1 + digits;
  }
  if (i < v.size() && v[i] != '/') return {};
  if (v.find_first_of("\r\n", i) != std::string::npos) return {};
  return v.substr(0, i);
}

}  // namespace

bool isAppPath(const std::string& p) {
  // "/" and at most 199 of A-Z a-z 0-9 . _ ~ - /
  const auto allowed = [](char c) { return isAlnum(c) || c == '.' || c == '_' || c == '~' || c == '-' || c == '/'; };
  // A browser reads "//other.example" as another host, hence the check for a double slash at the
  // start. Neither "?" nor "%" is in the allowed set, so a path with a query or escapes is
  // refused. The empty check has to come before p[0] and begin() + 1.
  return p.size() <= 200 && !p.empty() && p[0] == '/' && std::all_of(p.begin() + 1, p.end(), allowed) &&
         p.rfind("//", 0) != 0 && p.find("/../") == std::string::npos;
}

std::string askingOrigin(const Ctx& ctx) {
  for (const char* header : {"Origin", "Referer"}) {
    std::string v = ctx.req.get_header_value(header);
    // An overlong or unusable Origin, such as "null", does not end the search; Referer is tried
    // next.
    if (v.size() > 2000) continue;
    if (std::string origin = originOf(v); !origin.empty()) return origin;
  }
  return {};
}

std::string issueConsentState(Ctx& ctx, const std::string& purpose, const std::string& businessId,
                              const std::string& returnTo) {
  // Only the hash is stored, so the table does not reveal a usable token; the returned value is
  // the sole plain copy made here.
  std::string state = crypto::randomToken(32);
  ctx.db
      .query("INSERT INTO consent_states(state_hash, purpose, business_id, user_id, return_to, origin, expires_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             crypto::sha256Hex(state), purpose, businessId, ctx.user().userId, returnTo, askingOrigin(ctx),
             ctx.now() + kConsentStateTtlMs)
      .run();
  // Rows stay for one more lifetime after expiring: a state issued at minute 0 expires at 10 and
  // is swept by the first issue after minute 20. Until then a lookup still finds it and its expiry
  // can be seen.
  ctx.db.query("DELETE FROM consent_states WHERE expires_at < ?", ctx.now() - kConsentStateTtlMs).run();
  return state;
}

std::optional<ConsentState> findConsentState(store::Connection& db, const std::string& state, const std::string& purpose) {
  if (state.empty() || state.size() > 200) return std::nullopt;
  auto s = db.query("SELECT business_id, user_id, purpose, return_to, origin, expires_at, used FROM consent_states "
                    "WHERE state_hash = ? AND purpose = ?",
                    crypto::sha256Hex(state), purpose);
  if (!s.step()) return std::nullopt;
  // Filled by position, so the SELECT's columns must keep the order of ConsentState's fields.
  return ConsentState{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.i64(5), s.i64(6) != 0};
}

bool spendConsentState(store::Connection& db, const std::string& state) {
  // Test and mark are one statement, so of two requests with the same state only one changes the
  // row and gets true. An unknown state gives false too. Purpose and expiry are not looked at
  // here.
  return db.query("UPDATE consent_states SET used = 1 WHERE state_hash = ? AND used = 0", crypto::sha256Hex(state))
             .run() > 0;
}

// The title is escaped here but `body` goes in as HTML, so callers must pass their values through
// escapeHtml first. `returnOrigin` joins form-action because browsers may hold the redirect after
// a form post to that list as well.
Reply consentPage(int status, const std::string& title, const std::string& body, const std::string& returnOrigin) {
  Reply r;
  r.status = status;
  r.contentType = "text/html; charset=utf-8";
  r.headers = {{"X-Frame-Options", "DENY"},
               {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'" +
                                               (returnOrigin.empty() ? std::string() : " " + returnOrigin) +
                                               "; frame-ancestors 'none'"},
               {"Cache-Control", "no-store"},
               {"Referrer-Policy", "no-referrer"}};
  r.body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
           "</title><style>body{font-family:system-ui,sans-serif;max-width:28rem;margin:3rem auto;color:#111}"
           "label{display:block;padding:.5rem;border:1px solid #ddd;border-radius:.4rem;margin:.4rem 0}"
           "input[type=email]{display:block;width:100%;padding:.4rem;margin-top:.3rem;box-sizing:border-box}"
           "button{padding:.5rem 1.2rem;margin-right:.5rem}</style></head><body>" +
           body + "</body></html>";
  return r;
}

Reply invalidStatePage() {
  return consentPage(400, "Link expired",
                     "<h1>This link is no longer valid</h1><p>Start the connection again from the app.</p>");
}

Reply redirectBack(const std::string& origin, const std::string& returnTo, const std::string& query) {
  Reply r;
  r.status = 303;
  r.contentType = "text/plain";
  // 303 makes the browser fetch the target with GET even after a POST. "/admin/products" with
  // "ok=1" becomes "/admin/products?ok=1". The query is added as it is, so it must already be
  // encoded; an empty origin leaves a path on this server.
  r.headers = {{"Location", origin + returnTo + (returnTo.find('?') == std::string::npos ? "?" : "&") + query},
               {"Cache-Control", "no-store"}};
  return r;
}

}  // namespace tolvaro::http
