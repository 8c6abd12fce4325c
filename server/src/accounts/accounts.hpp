// Sessions and user records: issuing and resolving access tokens, the User answer of the sign-in
// endpoints, and the custom tokens of the local Firebase stand-in.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "http/api.hpp"

namespace tolvaro::accounts {

// A new random access token for the user; only its SHA-256 is stored. impersonatorId names the platform
// user acting as the business, or is empty.
std::string issueToken(http::Ctx& ctx, const std::string& userId, const std::string& impersonatorId = {});

enum class TokenState { Valid, Unknown, Expired, Disabled };
struct Resolved {
  TokenState state = TokenState::Unknown;
  http::Caller caller;
};
Resolved resolveToken(store::Connection& db, int64_t nowMs, const std::string& token);

// The complete User record (id, name, email, role, permissionCodes, businessPermissionCodes,
// primaryDashboard, businessName, businessType, businessCategory, currency, profileImg, isImpersonating);
// null when the user does not exist.
nlohmann::json userRecord(store::Connection& db, const std::string& userId, bool impersonating);

// Firebase custom token for the local Firebase stand-in. It is an opaque random text
// ("local-firebase." + 43 characters), valid for one hour; the stand-in exchanges it at
// POST /api/v1/local-firebase/verify-custom-token {token} for {uid, email, name}, where uid is the user id.
// Only its SHA-256 is stored.
std::string issueFirebaseToken(http::Ctx& ctx, const std::string& userId);

// The sign-in answer: {loggedIn, user, access_token, accessToken, firebaseToken, email}.
nlohmann::json signInAnswer(http::Ctx& ctx, const std::string& userId, const std::string& impersonatorId = {});

std::vector<std::string> parseCodes(const std::string& jsonText);

// The default currency of a business in the country (as at sign-up): "USD" for a country without one.
std::string currencyForCountry(const std::string& country);

// Why the user may not sign in now, when that is so: the business is blocked, or the branch an employee
// works in is, or the user is a suspended affiliate.
std::optional<std::string> signInRefusal(store::Connection& db, const std::string& userId);

// The one rule for a new password, everywhere one is set: 8 to 256 characters, counted as characters
// (UTF-8 code points), not bytes. Too short: 422 with `tooShort`; too long: 422 "<field> must be at most
// 256 characters".
inline constexpr size_t kMinPasswordChars = 8;
inline constexpr size_t kMaxPasswordChars = 256;
void checkNewPassword(const std::string& password, const std::string& field, const std::string& tooShort);

// Ends the user's own sessions (a new password): every access token of theirs but `keepTokenHash`
// (empty: none kept). Sessions of platform users acting as the business stay.
void endSessions(store::Connection& db, const std::string& userId, const std::string& keepTokenHash = {});

// Password-reset links: a random token for the user, valid for `lifetimeMs`, only its SHA-256 stored.
// spendResetLink takes a live, unused token of the e-mail's account once and answers its user id.
std::string issueResetLink(store::Connection& db, const std::string& userId, int64_t nowMs, int64_t lifetimeMs);
std::optional<std::string> spendResetLink(store::Connection& db, const std::string& email, const std::string& token,
                                          int64_t nowMs);

}  // namespace tolvaro::accounts
