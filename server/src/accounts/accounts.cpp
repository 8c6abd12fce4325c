/*
 * Turns a user id into a signed-in session, and a presented access token back into a caller.
 * signInAnswer drives the first half: refusal check, user record, access token, sign-in record,
 * Firebase token. App::authenticate drives the second through resolveToken and turns each bad
 * state into a 401. The two halves meet in the tokens table, which endSessions prunes. Tokens and
 * reset links are looked up by their SHA-256, so writer and reader must hash the same text.
 */
#include "accounts/accounts.hpp"

#include <sodium.h>

#include "app/services.hpp"
#include "core/crypto.hpp"
#include "features/platform/activity.hpp"
#include "features/platform/settings.hpp"
#include "http/validate.hpp"

namespace tolvaro::accounts {

using nlohmann::json;

// Never throws: with exceptions off, broken JSON yields a discarded value that is no array, so the
// holder simply gets no codes. Entries that are not strings are skipped: ["a",3,"b"] gives a and
// b.
std::vector<std::string> parseCodes(const std::string& text) {
  std::vector<std::string> out;
  json j = json::parse(text, nullptr, false);
  if (!j.is_array()) return out;
  for (const auto& c : j) {
    if (c.is_string()) out.push_back(c.get<std::string>());
  }
  return out;
}

// The clock is read once, so expires_at is exactly one lifetime after created_at. An absent
// impersonator is stored as NULL, not as empty text, because endSessions picks the user's own
// sessions by IS NULL.
std::string issueToken(http::Ctx& ctx, const std::string& userId, const std::string& impersonatorId) {
  std::string token = crypto::randomToken(32);
  int64_t now = ctx.now();
  ctx.db
      .query("INSERT INTO tokens(hash, user_id, impersonator_id, expires_at, created_at) VALUES (?, ?, ?, ?, ?)",
             crypto::sha256Hex(token), userId,
             impersonatorId.empty() ? std::optional<std::string>() : std::optional<std::string>(impersonatorId),
             now + platform::tokenLifetimeMs(ctx.db), now)
      .run();
  return token;
}

// A token ends at the earlier of its stored expiry and its creation time plus today's lifetime.
// Issued under 60 minutes, it ends after 30 once the setting drops to 30, but still after 60 if
// the setting rises to 120.
Resolved resolveToken(store::Connection& db, int64_t nowMs, const std::string& token) {
  Resolved r;
  auto s = db.query(
      "SELECT u.id, u.name, u.email, u.role, COALESCE(u.business_id, ''), u.permission_codes, u.active, "
      "t.expires_at, COALESCE(t.impersonator_id, ''), t.created_at, "
      "COALESCE((SELECT c.id FROM project_clients c WHERE c.user_id = u.id AND u.role = 'project-client'), '') "
      "FROM tokens t JOIN users u ON u.id = t.user_id "
      "WHERE t.hash = ?",
      crypto::sha256Hex(token));
  // The inner join also drops a token whose user row is gone, so that reads as Unknown too.
  if (!s.step()) return r;
  // The lifetime setting counts at once, for tokens issued before it changed too.
  if (s.i64(7) <= nowMs || s.i64(9) + platform::tokenLifetimeMs(db) <= nowMs) {
    r.state = TokenState::Expired;
    return r;
  }
  // Read from the user row on each call, so disabling an account takes effect on sessions already
  // open.
  if (s.i64(6) == 0) {
    r.state = TokenState::Disabled;
    return r;
  }
  r.state = TokenState::Valid;
  r.caller.userId = s.text(0);
  r.caller.name = s.text(1);
  r.caller.email = s.text(2);
  r.caller.role = s.text(3);
  r.caller.businessId = s.text(4);
  r.caller.codes = parseCodes(s.text(5));
  r.caller.impersonatorId = s.text(8);
  r.caller.clientId = s.text(10);
  // Only the starting value: App::authenticate replaces it with X-Branch-Id once that branch
  // proves to belong to the business.
  r.caller.branchId = r.caller.businessId;
  return r;
}

json userRecord(store::Connection& db, const std::string& userId, bool impersonating) {
  auto s = db.query(
      "SELECT u.id, u.name, u.email, u.role, u.permission_codes, u.profile_img, u.phone, u.require_otp_on_login, "
      "COALESCE(u.business_id, ''), COALESCE(b.name, ''), COALESCE(b.business_type, ''), "
      "COALESCE(b.business_category, ''), COALESCE(b.primary_dashboard, ''), COALESCE(b.permission_codes, '[]'), "
      "COALESCE(b.currency, 'USD') FROM users u LEFT JOIN businesses b ON b.id = u.business_id WHERE u.id = ?",
      userId);
  if (!s.step()) return nullptr;
  // The numbers are column positions in the SELECT, counted from 0, so a new column belongs at its
  // end. A user without a business still gets a record, with empty business fields, no business
  // codes and USD.
  return json{
      {"id", s.text(0)},
      {"name", s.text(1)},
      {"email", s.text(2)},
      {"role", s.text(3)},
      {"permissionCodes", parseCodes(s.text(4))},
      {"businessPermissionCodes", parseCodes(s.text(13))},
      {"primaryDashboard", s.text(12)},
      {"businessId", s.text(8)},
      {"businessName", s.text(9)},
      {"businessType", s.text(10)},
      {"businessCategory", s.text(11)},
      {"currency", s.text(14)},
      {"profileImg", s.text(5)},
      {"phone", s.text(6)},
      {"requireOtpOnLogin", s.i64(7) != 0},
      {"isImpersonating", impersonating},
  };
}

namespace {

std::string base64Url(const std::string& bytes) {
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // The encoded length includes the closing NUL: one byte needs 2 characters plus NUL, so 3. The
  // resize below cuts at that NUL, which would otherwise end up inside the token.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    variant);
  out.resize(out.find('\0'));
  return out;
}

}  // namespace

// A custom token in Firebase's shape (header.payload.signature, the payload naming the user in "uid"),
// valid for one hour. The signature part is random: the stand-in accepts a token only by its stored hash
// (POST /local-firebase/verify-custom-token), never by what the payload says.
std::string issueFirebaseToken(http::Ctx& ctx, const std::string& userId) {
  // The payload counts in seconds, the table in milliseconds. At 5999 ms, iat is 5 and exp 3605,
  // while the row expires at 3605999.
  int64_t issued = ctx.now() / 1000;
  std::string header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
  std::string payload = base64Url(http::dumpJson({{"uid", userId}, {"iat", issued}, {"exp", issued + 3600}}));
  std::string token = header + "." + payload + "." + crypto::randomToken(32);
  ctx.db.query("DELETE FROM firebase_tokens WHERE expires_at <= ?", ctx.now()).run();
  ctx.db
      .query("INSERT INTO firebase_tokens(hash, user_id, expires_at) VALUES (?, ?, ?)", crypto::sha256Hex(token),
             userId, ctx.now() + 3600 * 1000)
      .run();
  return token;
}

// The match is exact, case included: "UAE" gives AED, but "uae" falls through to USD.
std::string currencyForCountry(const std::string& country) {
  static const std::pair<const char*, const char*> map[] = {
      {"United States", "USD"}, {"United Kingdom", "GBP"}, {"Canada", "CAD"},     {"Australia", "AUD"},
      {"India", "INR"},         {"Pakistan", "PKR"},       {"UAE", "AED"},        {"Saudi Arabia", "SAR"},
      {"Singapore", "SGD"},
  };
  for (const auto& [c, code] : map) {
    if (country == c) return code;
  }
  return "USD";
}

// The branch joins only when it is not the main one and the user is no admin; otherwise its status
// reads as empty and cannot refuse. An unknown user id gives no refusal either.
std::optional<std::string> signInRefusal(store::Connection& db, const std::string& userId) {
  auto s = db.query(
      "SELECT COALESCE(b.status, ''), COALESCE(br.status, '') FROM users u LEFT JOIN businesses b ON b.id = u.business_id "
      "LEFT JOIN branches br ON br.id = u.branch_id AND br.is_main = 0 AND u.role <> 'admin' WHERE u.id = ?",
      userId);
  if (!s.step()) return std::nullopt;
  if (s.text(0) == "Blocked") return "This business has been blocked. Please contact support.";
  if (s.text(1) == "Blocked") return "This branch has been blocked. Please contact support.";
  auto a = db.query("SELECT 1 FROM affiliates WHERE user_id = ? AND status = 'suspended'", userId);
  if (a.step()) return "This affiliate account is suspended";
  return std::nullopt;
}

void checkNewPassword(const std::string& password, const std::string& field, const std::string& tooShort) {
  const size_t length = http::utf8Length(password);
  if (length < kMinPasswordChars) http::fail(422, tooShort);
  if (length > kMaxPasswordChars) {
    http::fail(422, field + " must be at most " + std::to_string(kMaxPasswordChars) + " characters");
  }
}

void endSessions(store::Connection& db, const std::string& userId, const std::string& keepTokenHash) {
  // keepTokenHash is compared with the stored hash, so passing the token itself would end that
  // session as well.
  db.query("DELETE FROM tokens WHERE user_id = ? AND hash <> ? AND impersonator_id IS NULL", userId, keepTokenHash)
      .run();
}

std::string issueResetLink(store::Connection& db, const std::string& userId, int64_t nowMs, int64_t lifetimeMs) {
  std::string token = crypto::randomToken(32);
  db.query("INSERT INTO password_reset_links(hash, user_id, expires_at, created_at) VALUES (?, ?, ?, ?)",
           crypto::sha256Hex(token), userId, nowMs + lifetimeMs, nowMs)
      .run();
  return token;
}

std::optional<std::string> spendResetLink(store::Connection& db, const std::string& email, const std::string& token,
                                          int64_t nowMs) {
  // Checking and marking are one statement, so two requests with the same link cannot both win. A
  // row comes back only if this call marked it; wrong e-mail, used and expired links look alike to
  // the caller.
  auto s = db.query(
      "UPDATE password_reset_links SET used_at = ? WHERE hash = ? AND used_at IS NULL AND expires_at > ? "
      "AND user_id = (SELECT id FROM users WHERE email = ?) RETURNING user_id",
      nowMs, crypto::sha256Hex(token), nowMs, email);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

json signInAnswer(http::Ctx& ctx, const std::string& userId, const std::string& impersonatorId) {
  // The refusal comes before issueToken, so a refused sign-in leaves no token behind.
  // Impersonation skips it, which lets platform staff enter a blocked business.
  if (impersonatorId.empty()) {
    if (auto refusal = signInRefusal(ctx.db, userId)) http::fail(403, *refusal);
  }
  json user = userRecord(ctx.db, userId, !impersonatorId.empty());
  std::string token = issueToken(ctx, userId, impersonatorId);
  platform::recordSignIn(ctx, userId, impersonatorId);
  return json{{"loggedIn", true},
              {"user", user},
              {"email", user.value("email", "")},
              {"access_token", token},
              {"accessToken", token},
              {"firebaseToken", issueFirebaseToken(ctx, userId)}};
}

}  // namespace tolvaro::accounts
