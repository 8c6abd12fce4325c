// /admin/email-accounts: a business's mailboxes, connected by the provider's consent (the server's own
// consent page here) or by SMTP details checked through the mail transport. Passwords and tokens are
// sealed before they are stored and never answered.
#include <algorithm>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/outreach/outreach.hpp"
#include "features/rows.hpp"
#include "http/consent.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::outreach {

using http::Access;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace {

// Stored with the consent state by authUrl and read back from it in consentAnswer, as the page
// that the browser returns to.
const char* const kReturnTo = "/admin/email-accounts";
// Shared by the list and the single read; accountOf relies on this order. secret_sealed is left
// out on purpose, so that no answer built from these columns can carry it.
const char* const kColumns = "id, email_address, display_name, provider, is_active, is_default, last_error, signature_html";

// An empty json() is answered as null, so a missing error or signature differs from an empty text.
json accountOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"emailAddress", s.text(1)},
          {"displayName", s.text(2)},
          {"provider", s.text(3)},
          {"isActive", s.i64(4) != 0},
          {"isDefault", s.i64(5) != 0},
          {"lastError", s.isNull(6) ? json() : json(s.text(6))},
          {"signatureHtml", s.isNull(7) ? json() : json(s.text(7))}};
}

// Filters by business as well as id, so an account of another business is a 404 like one that does
// not exist. The changing handlers end with it to answer with what is really stored.
json readAccount(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(std::string("SELECT ").append(kColumns).append(" FROM email_accounts WHERE id = ? AND business_id = ?"), id,
                           businessId),
                  accountOf, "Email account not found");
}

// An address that can also name its mailbox: letters, digits and ._%+- around one "@".
bool isMailboxAddress(const std::string& a) {
  if (a.size() > 254 || !http::isEmail(a)) return false;
  // The parameter is an unsigned char because std::isalnum is undefined for negative values, which
  // a plain char can hold for bytes outside ASCII.
  return std::all_of(a.begin(), a.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '@';
  });
}

// What connect() stores, filled in one of two ways. connectSmtp sets the servers and the user
// name; consentAnswer sets just address, provider and secret and leaves the rest at its defaults.
// The secret must already be sealed when it is put in here.
struct Connection {
  std::string address, provider, displayName;
  MailServer smtp, imap;
  bool smtpSecure = false;
  std::string smtpUsername;
  std::string sealedSecret;
};

// Stores the mailbox, or reconnects the business's one with that address (any case). The first account
// of a business, or one connected while none is the default, becomes the default. Answers {id, created}.
std::pair<std::string, bool> connect(store::Connection& db, const std::string& businessId, const Connection& c,
                                     int64_t nowMs) {
  // The lookup, the write and the choice of default form one transaction. Otherwise two
  // connections at the same moment could both find no account, or no default, and both act on it.
  store::Transaction tx(db);
  std::string id;
  {
    auto s = db.query("SELECT id FROM email_accounts WHERE business_id = ? AND email_address = ?", businessId, c.address);
    if (s.step()) id = s.text(0);
  }
  // An empty id means that no row was found. The flag is returned so that connectSmtp can answer a
  // new account differently from a reconnected one.
  const bool created = id.empty();
  if (created) {
    id = resources::newId(nowMs);
    db.query("INSERT INTO email_accounts(id, business_id, email_address, display_name, provider, smtp_host, smtp_port, "
             "smtp_secure, smtp_username, imap_host, imap_port, secret_sealed, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, businessId, c.address, c.displayName, c.provider, c.smtp.host, c.smtp.port, c.smtpSecure,
             c.smtpUsername, c.imap.host, c.imap.port, c.sealedSecret, isoTime(nowMs))
        .run();
  } else {
    // A reconnect replaces servers and secret, switches the account on again and clears the last
    // error. A blank display name keeps the stored one, which matters for the consent path, where
    // no name is asked for; that is why the name is bound twice. The signature is not in the list
    // and so survives.
    db.query("UPDATE email_accounts SET display_name = CASE WHEN ? <> '' THEN ? ELSE display_name END, provider = ?, "
             "smtp_host = ?, smtp_port = ?, smtp_secure = ?, smtp_username = ?, imap_host = ?, imap_port = ?, "
             "secret_sealed = ?, is_active = 1, last_error = NULL WHERE id = ? AND business_id = ?",
             c.displayName, c.displayName, c.provider, c.smtp.host, c.smtp.port, c.smtpSecure, c.smtpUsername,
             c.imap.host, c.imap.port, c.sealedSecret, id, businessId)
        .run();
  }
  // Runs after both branches, so a reconnected account can become the default too. When the
  // business already has a default, NOT EXISTS is false and nothing changes. After the default
  // account was disconnected, the next one to connect takes its place.
  db.query("UPDATE email_accounts SET is_default = 1 WHERE id = ? AND NOT EXISTS "
           "(SELECT 1 FROM email_accounts WHERE business_id = ? AND is_default = 1)",
           id, businessId)
      .run();
  tx.commit();
  return {id, created};
}

// Reads a port from the body. Missing and null count the same: an error if the port is required,
// otherwise 0 for "not given", which cannot be mistaken for a real port as those start at 1. Text
// such as "587" is refused with 400, a fraction such as 587.5 with 422.
int portOf(const json& b, const char* key, bool required) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) {
    if (required) fail(422, std::string(key) + " is required");
    return 0;
  }
  if (!it->is_number()) fail(400, std::string(key) + " must be a number");
  double v = it->get<double>();
  if (v != static_cast<double>(static_cast<int64_t>(v)) || v < 1 || v > 65535) {
    fail(422, std::string(key) + " must be a whole number from 1 to 65535");
  }
  return static_cast<int>(v);
}

// Disconnected accounts are listed as well, since their rows are kept. Ordering by rowid puts them
// in the order they were added.
Reply listAccounts(Ctx& ctx) {
  return http::ok(rowsOf(ctx.db.query(std::string("SELECT ")
                                          .append(kColumns)
                                          .append(" FROM email_accounts WHERE business_id = ? ORDER BY rowid"),
                                      businessOf(ctx)),
                         accountOf));
}

// Connects a mailbox by server details. All fields are checked first, then the servers through the
// transport, and the secret is sealed and stored last, so a failed check leaves the database as it
// was.
Reply connectSmtp(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  Connection c;
  c.provider = "smtp";
  c.address = http::trim(http::needString(b, "emailAddress"));
  if (!isMailboxAddress(c.address)) fail(422, "emailAddress must be an e-mail address");
  c.displayName = http::trim(http::optString(b, "displayName").value_or(""));
  c.smtp.host = http::trim(http::needString(b, "smtpHost"));
  c.smtp.port = portOf(b, "smtpPort", true);
  c.smtpSecure = http::optBool(b, "smtpSecure", false);
  // The user name is optional here and stored as "" when it is not given.
  c.smtpUsername = http::trim(http::optString(b, "smtpUsername").value_or(""));
  c.imap.host = http::trim(http::optString(b, "imapHost").value_or(""));
  c.imap.port = portOf(b, "imapPort", false);
  // The password is taken as typed: blanks around it may belong to it.
  auto pw = b.find("smtpPassword");
  if (pw == b.end() || pw->is_null()) fail(422, "smtpPassword is required");
  const std::string& password = http::textValue(*pw, "smtpPassword", 500);
  // Trimming is just for the test: a password of nothing but blanks is refused, yet one with
  // blanks around it is kept whole.
  if (http::trim(password).empty()) fail(422, "smtpPassword is required");
  auto transport = transportOf(ctx.svc);
  std::optional<MailServer> imap;
  // Receiving mail is optional, so without a host there is no IMAP server to check. Port 993, the
  // usual one for IMAP over TLS, fills in for a missing port in this copy, while c.imap keeps the
  // 0.
  if (!c.imap.host.empty()) imap = MailServer{c.imap.host, c.imap.port ? c.imap.port : 993};
  // The transport answers with an error text, which is passed on to the user, or with nothing when
  // the check succeeded.
  if (auto err = transport->check(c.smtp, imap)) fail(422, *err);
  c.sealedSecret = ctx.svc.secrets.seal(password);
  auto [id, created] = connect(ctx.db, businessId, c, ctx.now());
  json data = readAccount(ctx.db, businessId, id);
  // The same request can create an account or renew one with the same address, and the answer
  // tells the two apart.
  return created ? http::created(data, "Email account connected") : http::ok(data, "Email account connected");
}

// Changes the active flag, the signature or both. Everything is validated before the first UPDATE,
// so a bad signature does not leave the active flag changed.
Reply updateAccount(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  bool connected = false;
  {
    // Reads whether a secret is stored, without fetching the secret itself. No row at all means
    // that the account is not one of this business.
    auto s = ctx.db.query("SELECT secret_sealed IS NOT NULL FROM email_accounts WHERE id = ? AND business_id = ?", id,
                          businessId);
    if (!s.step()) fail(404, "Email account not found");
    connected = s.i64(0) != 0;
  }
  const bool hasActive = b.contains("isActive"), hasSignature = b.contains("signatureHtml");
  // The presence of a key matters, not its value, because a null signature is a real request to
  // clear it.
  if (!hasActive && !hasSignature) fail(422, "Send isActive or signatureHtml");
  std::optional<bool> active;
  if (hasActive) {
    if (!b["isActive"].is_boolean()) fail(400, "isActive must be true or false");
    active = b["isActive"].get<bool>();
    // A disconnected account has no secret to sign in with, so switching it on is a conflict until
    // it is connected again. Switching it off needs no such test.
    if (*active && !connected) fail(409, "Connect this mailbox again");
  }
  std::optional<std::string> signature;
  if (hasSignature && !b["signatureHtml"].is_null()) {
    signature = http::textValue(b["signatureHtml"], "signatureHtml", http::kMaxLongText);
    // A blank signature is stored as NULL, the same as when null is sent, so there is one form of
    // "no signature".
    if (http::trim(*signature).empty()) signature.reset();
  }
  store::Transaction tx(ctx.db);
  if (active) ctx.db.query("UPDATE email_accounts SET is_active = ? WHERE id = ? AND business_id = ?", *active, id,
                           businessId)
      .run();
  // Tests hasSignature and not the value: an empty optional has to reach the UPDATE, as that is
  // what clears the column.
  if (hasSignature) ctx.db.query("UPDATE email_accounts SET signature_html = ? WHERE id = ? AND business_id = ?",
                                 signature, id, businessId)
      .run();
  tx.commit();
  return http::ok(readAccount(ctx.db, businessId, id), "Email account updated");
}

// Keeps the row and wipes the secret. Name and signature stay for a later reconnect through
// connect(), which finds the row by its address. Dropping is_default leaves the business without a
// default if this was the one.
Reply disconnect(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  auto s = ctx.db.query("UPDATE email_accounts SET is_active = 0, is_default = 0, secret_sealed = NULL "
                        "WHERE id = ? AND business_id = ? RETURNING email_address",
                        id, businessId);
  if (!s.step()) fail(404, "Email account not found");
  // The address comes from the row returned by the UPDATE, so it has to be taken before the next
  // step moves on.
  ctx.removed = {{"email", s.text(0)}};
  // Steps to the end so that the UPDATE is finished; with RETURNING the first step stops at the
  // returned row.
  while (s.step()) {
  }
  return http::ok(json{{"id", id}}, "Account disconnected");
}

Reply setDefault(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  {
    // SQL gives 1 when the account is both active and holding a secret, otherwise 0. A missing row
    // is told apart first, so the answer is 404 for an unknown account and 409 for one that cannot
    // be used.
    auto s = ctx.db.query("SELECT is_active = 1 AND secret_sealed IS NOT NULL FROM email_accounts "
                          "WHERE id = ? AND business_id = ?",
                          id, businessId);
    if (!s.step()) fail(404, "Email account not found");
    if (s.i64(0) == 0) fail(409, "Only an active account can be the default");
  }
  // One statement over all accounts of the business: the comparison yields 1 for the chosen row
  // and 0 for the others. The old default is cleared in the same step, so there are not two at
  // once.
  ctx.db.query("UPDATE email_accounts SET is_default = (id = ?) WHERE business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(readAccount(ctx.db, businessId, id), "Default account set");
}

// ---------------------------------------------------------------------------------------- consent

std::string purposeOf(const std::string& provider) { return "mail:" + provider; }

// First step of connecting by consent. The signed-in user gets a link to the page below; the state
// in it stands for the user, the business and the return page, since the consent routes themselves
// are public.
Reply authUrl(Ctx& ctx, const std::string& provider) {
  const std::string& businessId = businessOf(ctx);
  std::string state = http::issueConsentState(ctx, purposeOf(provider), businessId, kReturnTo);
  return http::ok(json{{"url", ctx.svc.publicUrl + "/api/v1/email-accounts/" + provider + "/consent?state=" + state}});
}

// Every provider other than "gmail" is called Outlook, which fits the two in registerAccounts; a
// third one needs its own case here.
std::string providerLabel(const std::string& provider) { return provider == "gmail" ? "Gmail" : "Outlook"; }

// Shows the form and does not spend the state, so reloading the page works until an answer is
// sent. Unknown, used and expired states all get the same page.
Reply consentPage(Ctx& ctx, const std::string& provider) {
  const std::string state = ctx.query("state");
  auto row = http::findConsentState(ctx.db, state, purposeOf(provider));
  if (!row || row->used || row->expiresAt < ctx.now()) return http::invalidStatePage();
  const std::string title = "Connect a " + providerLabel(provider) + " mailbox";
  // The state came in with the query string, so it is escaped before it goes into the HTML. It
  // travels on in a hidden field, because the answer has to present it again.
  std::string body = "<h1>" + http::escapeHtml(title) + "</h1>" +
                     "<p>Tolvaro POS asks to send and read mail from your mailbox.</p>"
                     "<form method=\"post\" action=\"/api/v1/email-accounts/" + provider + "/consent\">"
                     "<input type=\"hidden\" name=\"state\" value=\"" + http::escapeHtml(state) + "\">"
                     "<label>Mailbox address<input type=\"email\" name=\"address\" autocomplete=\"email\"></label>"
                     "<p><button type=\"submit\" name=\"decision\" value=\"allow\">Allow</button>"
                     "<button type=\"submit\" name=\"decision\" value=\"deny\">Deny</button></p></form>";
  return http::consentPage(200, title, body, row->origin);
}

// Handles the submitted form. Without a matching state there is no known page to return to, so an
// error page is shown; from then on every outcome is a redirect that carries a result code.
Reply consentAnswer(Ctx& ctx, const std::string& provider) {
  const std::string state = ctx.req.get_param_value("state");
  auto row = http::findConsentState(ctx.db, state, purposeOf(provider));
  if (!row) return http::invalidStatePage();
  auto back = [&](const std::string& query) { return http::redirectBack(row->origin, row->returnTo, query); };
  // Single use: whatever the answer, the state is spent.
  if (!http::spendConsentState(ctx.db, state)) return back("error=invalid_state");
  if (row->expiresAt < ctx.now()) return back("error=expired_state");
  if (ctx.req.get_param_value("decision") != "allow") return back("error=access_denied");
  const std::string address = http::trim(ctx.req.get_param_value("address"));
  if (!isMailboxAddress(address)) return back("error=invalid_address");
  // The asking user must still work in that business.
  auto s = ctx.db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ? AND active = 1", row->userId, row->businessId);
  // Time can pass between the link and the answer, and this public route has no session, so user
  // and business are taken from the stored state and checked afresh.
  if (!s.step()) return back("error=access_denied");
  auto transport = transportOf(ctx.svc);
  Connection c;
  c.address = address;
  c.provider = provider;
  // What the transport grants is sealed at once, so connect() and the database receive the sealed
  // form.
  c.sealedSecret = ctx.svc.secrets.seal(transport->grant(provider, address));
  connect(ctx.db, row->businessId, c, ctx.now());
  return back("connected=" + provider);
}

}  // namespace

// Reading the list is open to those who manage leads as well, while each change needs the right to
// manage accounts. The consent page and its answer are public, as the browser reaches them by link
// and form; the state does the checking there.
void registerAccounts(Registry& reg) {
  const std::vector<std::string> readers = {kManageAccounts, kManageLeads};
  const std::vector<std::string> manage = {kManageAccounts};
  reg.route("GET", "/admin/email-accounts", {Access::Business, readers}, listAccounts);
  reg.route("POST", "/admin/email-accounts/smtp", {Access::Business, manage}, connectSmtp);
  reg.route("PATCH", "/admin/email-accounts/{id}", {Access::Business, manage}, updateAccount);
  reg.route("DELETE", "/admin/email-accounts/{id}", {Access::Business, manage}, disconnect);
  reg.route("POST", "/admin/email-accounts/{id}/set-default", {Access::Business, manage}, setDefault);
  // The loop variable is gone once the routes are called, so each handler captures its own copy of
  // the provider. A reference would dangle.
  for (std::string provider : {"gmail", "outlook"}) {
    reg.route("GET", "/admin/email-accounts/" + provider + "/auth-url", {Access::Business, manage},
              [provider](Ctx& ctx) { return authUrl(ctx, provider); });
    reg.route("GET", "/email-accounts/" + provider + "/consent", {Access::Public},
              [provider](Ctx& ctx) { return consentPage(ctx, provider); });
    reg.route("POST", "/email-accounts/" + provider + "/consent", {Access::Public},
              [provider](Ctx& ctx) { return consentAnswer(ctx, provider); });
  }
}

}  // namespace tolvaro::outreach
