// The one sending function, the threads messages are kept in, and taking in new mail.
#include <algorithm>
#include <cstdio>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/outreach/outreach.hpp"
#include "features/rows.hpp"
#include "http/consent.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::outreach {

using http::fail;
using nlohmann::json;

namespace {

std::string lower(std::string s) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The first `max` characters of UTF-8 text.
std::string firstChars(const std::string& s, size_t max) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut falls before
    // the first byte of a character and never inside one. With max 2, "aéb" is cut after three
    // bytes, giving "aé".
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == max) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

// White space runs as one blank, trimmed.
std::string squeeze(const std::string& s) {
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      // A blank is only noted here and written before the next visible character. Leading blanks
      // are dropped because out is still empty, trailing ones because nothing follows them.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// The readable text of HTML: tags and the insides of script and style dropped, the common entities read.
std::string textOfHtml(const std::string& html) {
  std::string out;
  size_t i = 0;
  auto startsAt = [&](size_t at, const char* word) {
    size_t n = std::char_traits<char>::length(word);
    return lower(html.substr(at, n)) == word;
  };
  while (i < html.size()) {
    if (html[i] == '<') {
      for (const char* hidden : {"<script", "<style"}) {
        if (startsAt(i, hidden)) {
          // hidden + 1 skips the "<", so "<script" gives "</script" to look for.
          std::string close = std::string("</") + (hidden + 1);
          // Lowering changes no byte positions, so the place found also holds in html. i then
          // stands on the closing tag, which the tag code below skips like any other. Without a
          // closing tag the rest of the text is dropped.
          size_t end = lower(html).find(close, i);
          i = end == std::string::npos ? html.size() : end;
          break;
        }
      }
      size_t end = html.find('>', i);
      // A "<" that is never closed ends the text; what follows it is left out.
      if (end == std::string::npos) break;
      // Each tag leaves a blank, so "<p>a</p><p>b</p>" does not run together as "ab". snippetOf
      // later squeezes the extra blanks.
      out += ' ';
      i = end + 1;
      continue;
    }
    if (html[i] == '&') {
      static const std::pair<const char*, const char*> entities[] = {
          {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
      bool read = false;
      for (const auto& [name, ch] : entities) {
        if (startsAt(i, name)) {
          out += ch;
          // Moving past the whole entity keeps its result from being read again: "&amp;lt;"
          // becomes "&lt;", not "<".
          i += std::char_traits<char>::length(name);
          read = true;
          break;
        }
      }
      if (read) continue;
    }
    // An "&" that starts none of the listed entities is copied as it stands.
    out += html[i++];
  }
  return out;
}

// Squeezing comes before cutting, so runs of white space do not use up the kSnippetChars
// characters.
std::string snippetOf(const std::string& text) { return firstChars(squeeze(text), kSnippetChars); }

// Days from 1970-01-01 to a calendar date. Years are counted from March, which puts the leap day
// last, and grouped in eras of 400 years or 146097 days. For 1970-01-01, y becomes 1969, era 4,
// yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 gives 0.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// "YYYY-MM-DDTHH:MM[:SS[.fff]](Z|+HH:MM|-HH:MM)" as milliseconds; nullopt for anything else.
std::optional<int64_t> parseIsoTime(const std::string& s) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, n = 0;
  // %n reports how many characters were read, and the full form takes 16. "2024-1-05T10:00" stops
  // at 15 and is rejected, which also keeps the fixed index 16 below right.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &y, &mo, &d, &h, &mi, &n) != 5 || n != 16) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || y < 1970) return std::nullopt;
  size_t i = 16;
  double sec = 0;
  if (i < s.size() && s[i] == ':') {
    int used = 0;
    // Values from 60 up to 61 are let through, so a leap second written as 60 is still read.
    if (std::sscanf(s.c_str() + i + 1, "%lf%n", &sec, &used) != 1 || sec < 0 || sec >= 61) return std::nullopt;
    i += 1 + used;
  }
  int64_t offsetMin = 0;
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    int oh = 0, om = 0, used = 0;
    if (std::sscanf(s.c_str() + i + 1, "%2d:%2d%n", &oh, &om, &used) != 2 || used != 5) return std::nullopt;
    // The sign covers hours and minutes together: -05:30 gives -330.
    offsetMin = (oh * 60 + om) * (s[i] == '+' ? 1 : -1);
    i += 6;
  } else {
    // A time without a zone is refused, since its place in UTC is unknown.
    return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  // The offset is subtracted to reach UTC. 1970-01-02T01:00+02:00 has days 1, so 1500 minutes less
  // 120 is 1380, or 82,800,000 milliseconds.
  return ((days * 24 + h) * 60 + mi - offsetMin) * 60'000 + static_cast<int64_t>(sec * 1000);
}

}  // namespace

json messageOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"direction", s.text(1)},
          {"counterpartName", s.text(2)},
          {"counterpartEmail", s.text(3)},
          {"occurredAt", s.text(4)},
          {"subject", s.text(5)},
          {"bodyHtml", s.text(6)}};
}

// Differences in case or outer blanks do not split a conversation. Whatever reads or writes
// thread_key depends on this one form.
std::string threadKeyOf(const std::string& email) { return lower(http::trim(email)); }

std::string fillPlaceholders(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    const std::string mark = "{{" + key + "}}";
    // The search goes on behind the inserted value, so a value that contains its own mark cannot
    // loop forever. Marks without an entry in values stay in the text.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

std::string bodyHtmlOf(const std::string& text) {
  // Escaping has to come before the breaks are added, or the <br> tags would be escaped as well.
  std::string escaped = http::escapeHtml(text);
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\r') {
      // A CR LF pair counts as one line end: "a\r\nb" becomes "a<br>b".
      if (i + 1 < escaped.size() && escaped[i + 1] == '\n') ++i;
      out += "<br>";
    } else if (escaped[i] == '\n') {
      out += "<br>";
    } else {
      out += escaped[i];
    }
  }
  return out;
}

// Splits a comma-separated field into checked addresses. A missing or null field and empty pieces
// give nothing, so a doubled or trailing comma does no harm; one malformed address throws a 422
// for the whole list.
std::vector<std::string> copyList(const json& body, const char* key) {
  std::vector<std::string> out;
  if (!body.contains(key) || body[key].is_null()) return out;
  const std::string& text = http::textValue(body[key], key, 20000);
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string a = http::trim(std::string_view(text).substr(start, comma - start));
    if (!a.empty()) {
      if (!http::isEmail(a) || a.size() > 254) fail(422, std::string(key) + " holds something that is not an e-mail address: " + a);
      out.push_back(a);
    }
    start = comma + 1;
  }
  // Counted after empty pieces are dropped; an address written twice counts twice.
  if (out.size() > kMaxCopies) fail(422, std::string(key) + " may name at most " + std::to_string(kMaxCopies) + " addresses");
  return out;
}

// Stores a message in its thread and keeps the thread's summary; answers the message.
json storeMessage(store::Connection& db, const std::string& businessId, const std::string& accountId,
                  const std::string& direction, const std::string& email, const std::string& name,
                  const std::string& subject, const std::string& bodyHtml, const std::string& text,
                  const std::string& occurredAt, int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  const std::string key = threadKeyOf(email);
  // Every direction other than "outbound" counts as incoming: it starts unread and adds one to the
  // thread's count.
  const bool incoming = direction != "outbound";
  // This and the thread update below belong together, but no transaction is opened here; the
  // callers wrap the call in their own.
  db.query("INSERT INTO email_messages(id, business_id, account_id, thread_key, direction, counterpart_name, "
           "counterpart_email, subject, body_html, occurred_at, is_read) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, businessId, accountId, key, direction, name, email, subject, bodyHtml, occurredAt, !incoming)
      .run();
  // Creates the thread or updates its summary. Mail can arrive out of order, so an older message
  // leaves the subject, snippet and time alone but still adds to unread_count. Times are compared
  // as text, which relies on callers passing isoTime's format. An empty name does not overwrite a
  // known one.
  db.query("INSERT INTO email_threads(business_id, thread_key, counterpart_name, counterpart_email, last_subject, "
           "last_snippet, occurred_at, unread_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
           "ON CONFLICT(business_id, thread_key) DO UPDATE SET "
           "counterpart_name = CASE WHEN excluded.counterpart_name <> '' THEN excluded.counterpart_name "
           "ELSE counterpart_name END, "
           "last_subject = CASE WHEN excluded.occurred_at >= occurred_at THEN excluded.last_subject ELSE last_subject END, "
           "last_snippet = CASE WHEN excluded.occurred_at >= occurred_at THEN excluded.last_snippet ELSE last_snippet END, "
           "occurred_at = MAX(occurred_at, excluded.occurred_at), "
           "unread_count = unread_count + excluded.unread_count",
           businessId, key, name, email, subject, snippetOf(text), occurredAt, incoming ? 1 : 0)
      .run();
  // The hook runs on the same connection before the caller commits, so it sees the new message and
  // its writes join that transaction.
  if (!incoming) tellMailSent(db, businessId, key, occurredAt);
  return rowOr404(db.query("SELECT id, direction, counterpart_name, counterpart_email, occurred_at, subject, body_html "
                           "FROM email_messages WHERE id = ?",
                           id),
                  messageOf, "Message not found");
}

// ------------------------------------------------------------------------------------------ sending

namespace {

// Sends through one account for the length of a request. The account row is read once, the secret
// is opened at the first send, and both serve all further mails of a batch. It keeps references to
// the connection, services and transport, which must outlive it.
class Sender {
public:
  Sender(store::Connection& db, Services& svc, MailTransport& transport, const std::string& businessId,
         const std::string& accountId)
      : db_(db), svc_(svc), transport_(transport), businessId_(businessId), accountId_(accountId) {
    auto s = db.query("SELECT email_address, provider, is_active, secret_sealed, smtp_host, smtp_port, signature_html "
                      "FROM email_accounts WHERE id = ? AND business_id = ?",
                      accountId, businessId);
    if (!s.step()) fail(404, "Email account not found");
    // Column 2 is is_active and column 3 the sealed secret; without both the account exists but
    // cannot send, hence 409 and not 404.
    if (s.i64(2) == 0 || s.isNull(3)) fail(409, "This e-mail account is not connected");
    login_.address = s.text(0);
    login_.provider = s.text(1);
    sealed_ = s.text(3);
    login_.smtp = {s.text(4), static_cast<int>(s.i64(5))};
    if (!s.isNull(6)) signature_ = s.text(6);
  }

  // Sends one mail; on success `message` holds the stored outbound message.
  SendResult send(const MailRequest& req, int64_t nowMs, json& message) {
    const std::string subject = fillPlaceholders(req.subject, req.values);
    // Placeholders are filled before bodyHtmlOf, so inserted names are escaped along with the rest
    // of the body.
    const std::string text = fillPlaceholders(req.body, req.values);
    std::string html = bodyHtmlOf(text);
    // The signature is already HTML and is therefore joined after the escaping; the plain text
    // part goes without it.
    if (!signature_.empty()) html += "<br><br>" + signature_;
    if (login_.secret.empty()) {
      auto opened = svc_.secrets.open(sealed_);
      if (!opened) return fail502("The stored credentials of this account could not be read");
      login_.secret = std::move(*opened);
    }
    // One time serves both the mail and its stored copy.
    const std::string at = isoTime(nowMs);
    SendResult r = transport_.send(login_, OutgoingMail{req.to, req.cc, req.bcc, subject, text, html, at});
    if (r.kind == SendResult::Kind::AccountFailed) return fail502(r.error);
    // A refused recipient says nothing against the account, so last_error stays as it is and
    // nothing is stored.
    if (r.kind == SendResult::Kind::RecipientRefused) return r;
    // The first success clears last_error; later ones skip the write until fail502 has set it
    // again.
    if (failed_ || !cleared_) {
      db_.query("UPDATE email_accounts SET last_error = NULL WHERE id = ? AND business_id = ?", accountId_, businessId_)
          .run();
      cleared_ = true;
      failed_ = false;
    }
    // Stored only once the transport reports success, so a failed mail never shows up in the
    // conversation.
    store::Transaction tx(db_);
    message = storeMessage(db_, businessId_, accountId_, "outbound", req.to, req.toName, subject, html, text, at, nowMs);
    tx.commit();
    return r;
  }

private:
  // Does not throw, despite its name: it records the reason on the account and returns
  // AccountFailed. sendMail turns that into a 502, sendBulk into failed entries.
  SendResult fail502(const std::string& reason) {
    db_.query("UPDATE email_accounts SET last_error = ? WHERE id = ? AND business_id = ?",
              reason, accountId_, businessId_)
        .run();
    failed_ = true;
    return {SendResult::Kind::AccountFailed, reason};
  }

  store::Connection& db_;
  Services& svc_;
  MailTransport& transport_;
  std::string businessId_, accountId_;
  MailLogin login_;
  std::string sealed_, signature_;
  bool failed_ = false, cleared_ = false;
};

// Used for single mails; sendBulk makes its own checks. The length limits apply to the text before
// placeholders are filled.
void checkRequest(const MailRequest& req) {
  if (!http::isEmail(req.to) || req.to.size() > 254) fail(422, "The recipient is not an e-mail address");
  if (http::trim(req.subject).empty()) fail(422, "subject is required");
  if (http::trim(req.body).empty()) fail(422, "body is required");
  http::checkLength("subject", req.subject, 500);
  http::checkLength("body", req.body, http::kMaxLongText);
}

}  // namespace

json sendMail(store::Connection& db, Services& svc, MailTransport& transport, const std::string& businessId,
              const MailRequest& req, int64_t nowMs) {
  // Built before the request is checked, so an unknown or unconnected account is reported ahead of
  // a faulty subject or body.
  Sender sender(db, svc, transport, businessId, req.accountId);
  checkRequest(req);
  json message;
  SendResult r = sender.send(req, nowMs, message);
  if (r.kind == SendResult::Kind::AccountFailed) fail(502, r.error);
  if (r.kind == SendResult::Kind::RecipientRefused) fail(422, r.error);
  return message;
}

// ---------------------------------------------------------------------------------------- bulk

json sendBulk(store::Connection& db, Services& svc, MailTransport& transport, const std::string& businessId,
              const std::string& accountId, const std::string& subject, const std::string& bodyTemplate,
              const std::string& websiteLink, const std::vector<std::pair<std::string, json>>& recipients,
              int64_t nowMs) {
  // Throws for an unknown or unconnected account, which ends the whole batch before any mail is
  // sent.
  Sender sender(db, svc, transport, businessId, accountId);
  json results = json::array();
  std::string accountFailure;
  for (const auto& [name, r] : recipients) {
    const std::string to = r.value("to", "");
    auto failed = [&](const std::string& error) {
      results.push_back({{"to", to}, {"status", "failed"}, {"error", error}});
    };
    // Once the account itself has failed, the rest are marked with the same error and not tried.
    // If the third of five hits this, the results hold two sent and three failed.
    if (!accountFailure.empty()) {
      failed(accountFailure);
      continue;
    }
    MailRequest req;
    req.accountId = accountId;
    req.to = to;
    req.toName = name;
    req.subject = subject;
    req.body = bodyTemplate;
    req.values = {{"name", name}, {"websiteLink", websiteLink}};
    if (!http::isEmail(to) || to.size() > 254) {
      failed("Not an e-mail address");
      continue;
    }
    try {
      // copyList throws on a malformed address; the catch turns that into a failure of this
      // recipient alone.
      req.cc = copyList(r, "cc");
    } catch (const http::ApiError& e) {
      failed(e.message);
      continue;
    }
    json message;
    SendResult sent = sender.send(req, nowMs, message);
    if (sent.kind == SendResult::Kind::Sent) {
      results.push_back({{"to", to}, {"status", "sent"}, {"error", ""}});
    } else {
      // Only an account failure stops the batch; after a refused recipient the next one is still
      // tried.
      if (sent.kind == SendResult::Kind::AccountFailed) accountFailure = sent.error;
      failed(sent.error);
    }
  }
  return results;
}

// ------------------------------------------------------------------------------------- taking in

int takeInMail(store::Connection& db, Services& svc, MailTransport& transport, const std::string& businessId,
               int64_t nowMs) {
  std::vector<std::pair<std::string, std::string>> accounts;
  {
    // The accounts are copied out first, so this statement is gone before the loop below starts
    // writing on the same connection.
    auto s = db.query("SELECT id, email_address FROM email_accounts WHERE business_id = ? AND is_active = 1 "
                      "AND secret_sealed IS NOT NULL ORDER BY rowid",
                      businessId);
    while (s.step()) accounts.emplace_back(s.text(0), s.text(1));
  }
  int taken = 0;
  for (const auto& [id, address] : accounts) {
    taken += transport.fetch(address, [&](const IncomingMail& m) {
      std::string from = http::trim(m.from);
      // Without a sender address there is no thread to file the mail under, so it is logged and
      // passed over, and the callback still returns true.
      if (!http::isEmail(from) || from.size() > 254) {
        svc.log("mailbox " + address + ": a mail without a sender address was left out");
        return true;
      }
      auto when = parseIsoTime(m.date);
      // Times are rewritten in isoTime's form so they compare correctly as text with the others in
      // the thread. A date that cannot be read falls back to the time of taking in.
      const std::string at = isoTime(when ? *when : nowMs);
      const std::string html = m.html.empty() ? bodyHtmlOf(m.text) : m.html;
      // This text only feeds the thread's snippet; the message itself keeps the HTML.
      const std::string text = m.text.empty() ? textOfHtml(m.html) : m.text;
      // One transaction per mail: message and thread summary appear together, and mails already
      // stored remain if a later one fails.
      store::Transaction tx(db);
      storeMessage(db, businessId, id, "inbound", from, http::trim(m.fromName), m.subject, html, text, at, nowMs);
      tx.commit();
      return true;
    });
  }
  return taken;
}

}  // namespace tolvaro::outreach
