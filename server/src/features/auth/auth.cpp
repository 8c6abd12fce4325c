// Sign-in, sign-up, one-time codes, password reset, the signed-in profile and acting as a business.
//
// One-time codes: six digits, kept only as a hash, valid 10 minutes, at most 5 wrong tries, one code per
// e-mail and flow alive at a time (a new one retires the old), at most one new code per 60 seconds.
// A checked "login" or "signup" code is spent; a checked "forgot-password" code stays good for the one
// password reset that follows, which spends it.
//
// Guessing is bounded (Settings::limits): failed sign-ins per e-mail and per client address, wrong codes
// per e-mail and flow whatever code is live, sign-ups per client address; past a limit the answer is 429
// with the wait. A reset password ends the user's sessions, as a changed one does.
#include "accounts/accounts.hpp"
#include "features/affiliate/affiliate.hpp"
#include "app/services.hpp"
#include "core/crypto.hpp"
#include "features/platform/settings.hpp"
#include "features/registry.hpp"
#include "http/validate.hpp"
#include "seed/seed.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

constexpr int64_t kCodeLifetimeMs = 10 * 60 * 1000;
constexpr int64_t kResendLockMs = 60 * 1000;
constexpr int kMaxAttempts = 5;

// The numbers are stored in otp_codes.stage, and issueCode retires codes with "stage < Spent", so
// Spent has to stay the highest and the values must not be reordered.
enum Stage { Issued = 0, Checked = 1, Spent = 2 };

// Text of nothing but blanks ends as "": the first erase gets npos and clears it, and in the
// second npos + 1 wraps to 0, which is valid on an empty string.
std::string trimLower(std::string s) {
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// For the requests that start something new with an address, sign-up and a forgotten password. The
// other handlers just use trimLower, so there a malformed address fails like an unknown one.
std::string readEmail(const json& body) {
  std::string email = trimLower(http::needString(body, "email"));
  if (!http::isEmail(email)) fail(422, "Invalid email format");
  return email;
}

std::string readFlow(const json& body) {
  std::string flow = http::optString(body, "flow").value_or("");
  if (flow.empty()) flow = "login";
  if (flow != "login" && flow != "signup" && flow != "forgot-password") fail(422, "Unknown flow: " + flow);
  return flow;
}

// Flow and e-mail go into the hash, so a code matches for the pair it was issued to and no other.
// The e-mail must have the same form when the code is issued and when it is checked, hence
// trimLower in the handlers.
std::string codeHash(const std::string& flow, const std::string& email, const std::string& code) {
  return crypto::sha256Hex(flow + "\n" + email + "\n" + code);
}

struct UserRow {
  std::string id, passwordHash, role;
  bool verified = false, requireOtp = false, active = true;
};

std::optional<UserRow> findUser(store::Connection& db, const std::string& email) {
  auto s = db.query("SELECT id, password_hash, role, verified, require_otp_on_login, active FROM users WHERE email = ?",
                    email);
  if (!s.step()) return std::nullopt;
  return UserRow{s.text(0), s.text(1), s.text(2), s.i64(3) != 0, s.i64(4) != 0, s.i64(5) != 0};
}

// Age in ms of the newest code of the e-mail and flow, when there is one.
std::optional<int64_t> newestCodeAge(Ctx& ctx, const std::string& email, const std::string& flow) {
  // Looks at the newest row whatever its stage, so a spent code still counts towards the resend
  // lock.
  auto s = ctx.db.query("SELECT created_at FROM otp_codes WHERE email = ? AND flow = ? ORDER BY id DESC LIMIT 1",
                        email, flow);
  if (!s.step()) return std::nullopt;
  return ctx.now() - s.i64(0);
}

// Retires older codes and stores a new one; mails it when `deliver`.
void issueCode(Ctx& ctx, const std::string& email, const std::string& flow, bool deliver) {
  // The plain code exists in this call alone; the table gets its hash.
  std::string code = crypto::randomDigits(6);
  // Runs before the insert, since the same condition would otherwise retire the new code as well.
  // Callers hold a transaction, so the old code is not lost without a new one taking its place.
  ctx.db.query("UPDATE otp_codes SET stage = ? WHERE email = ? AND flow = ? AND stage < ?", int(Spent), email, flow,
               int(Spent))
      .run();
  ctx.db
      .query("INSERT INTO otp_codes(email, flow, code_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?)", email,
             flow, codeHash(flow, email, code), ctx.now(), ctx.now() + kCodeLifetimeMs)
      .run();
  // Without delivery the row is still written, which gives an unknown address the same lock and
  // timing state as a known one.
  if (!deliver) return;
  std::string subject = flow == "signup"            ? "Verify your email"
                        : flow == "forgot-password" ? "Reset your password"
                                                    : "Your sign-in code";
  ctx.svc.outbox.send(email, subject,
                      "Your Tolvaro verification code is " + code + ". It expires in 10 minutes.", code,
                      isoTime(ctx.now()));
}

// Checks a code against the live code of the e-mail and flow whose stage is one of `stages`; counts a
// wrong try, on the code and on the e-mail's limit. Returns the code's row id.
int64_t checkCode(Ctx& ctx, const std::string& email, const std::string& flow, const std::string& code,
                  std::initializer_list<int> stages) {
  // The key names the flow and e-mail but not the code, so asking for a new code does not reset
  // this count, while the attempts column starts afresh with each row.
  const std::string guesses = "code:" + flow + ":" + email;
  http::refuseWhenBlocked(ctx, guesses, ctx.svc.settings.limits.codes, "Too many wrong codes.");
  // Just the newest row is looked at; an older code is not found here even if it has not expired.
  auto s = ctx.db.query(
      "SELECT id, code_hash, attempts, stage, expires_at FROM otp_codes WHERE email = ? AND flow = ? "
      "ORDER BY id DESC LIMIT 1",
      email, flow);
  if (!s.step()) fail(400, "Invalid or expired code");
  int64_t id = s.i64(0);
  std::string hash = s.text(1);
  int64_t attempts = s.i64(2);
  int stage = static_cast<int>(s.i64(3));
  int64_t expires = s.i64(4);
  // Callers choose the stages they accept: verifyOtp takes Issued, resetPassword takes Issued and
  // Checked.
  bool stageOk = std::find(stages.begin(), stages.end(), stage) != stages.end();
  if (!stageOk) fail(400, "Invalid or expired code");
  // A code is refused from the very millisecond it expires.
  if (expires <= ctx.now()) fail(400, "This code has expired. Please request a new one.");
  if (attempts >= kMaxAttempts) fail(429, "Too many attempts. Please request a new code.");
  if (!crypto::equalTexts(hash, codeHash(flow, email, code))) {
    http::countAttempt(ctx, guesses, ctx.svc.settings.limits.codes);
    // This update is part of the caller's transaction, and the fail below throws. The caller has
    // to catch the error and commit, or the try is not counted on the code.
    ctx.db.query("UPDATE otp_codes SET attempts = attempts + 1 WHERE id = ?", id).run();
    // `attempts` is the count before this try: with 4 stored, a fifth wrong code answers 429 and
    // not "Invalid code", since the row accepts no more tries.
    if (attempts + 1 >= kMaxAttempts) fail(429, "Too many attempts. Please request a new code.");
    fail(400, "Invalid code");
  }
  // The stage is left as it was; marking the code Checked or Spent is up to the caller.
  return id;
}

// Runs the hash check even for unknown e-mails, so both take about as long.
bool passwordMatches(Services& svc, const std::optional<UserRow>& user, const std::string& password) {
  static std::once_flag once;
  static std::string dummy;
  std::call_once(once, [&] { dummy = crypto::hashPassword("not a password", svc.settings.passwordCost); });
  // The check runs before `user` is tested; folding the two into one short-circuit expression
  // would skip the work for an unknown e-mail.
  bool ok = crypto::verifyPassword(user ? user->passwordHash : dummy, password);
  return user && ok;
}

// Missing or null gives an empty list. Whole numbers are accepted and turned into text, 7 into
// "7", to match ids that are bound as strings.
std::vector<std::string> readIdList(const json& body, const char* key) {
  std::vector<std::string> out;
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return out;
  if (!it->is_array()) fail(400, std::string(key) + " must be a list");
  for (const auto& v : *it) {
    if (v.is_string()) out.push_back(v.get<std::string>());
    else if (v.is_number_integer()) out.push_back(std::to_string(v.get<int64_t>()));
    else fail(400, std::string(key) + " must be a list of ids");
  }
  return out;
}

void storePushToken(Ctx& ctx, const std::string& userId, const json& body) {
  auto fcm = http::optString(body, "fcmToken");
  // A missing or empty token leaves the stored one in place.
  if (fcm && !fcm->empty()) ctx.db.query("UPDATE users SET fcm_token = ? WHERE id = ?", *fcm, userId).run();
}

http::Reply login(Ctx& ctx) {
  const json& b = ctx.object();
  std::string email = trimLower(http::needString(b, "email"));
  std::string password = http::needString(b, "password");
  const AttemptLimits& limits = ctx.svc.settings.limits;
  const std::string account = "sign-in:" + email, address = "sign-in-from:" + ctx.address();
  // Both limits are tested before the password, so a blocked caller costs no hash check and learns
  // nothing about the password.
  http::refuseWhenBlocked(ctx, address, limits.signInPerAddress, "Too many failed sign-in attempts.");
  http::refuseWhenBlocked(ctx, account, limits.signInPerAccount, "Too many failed sign-in attempts.");
  auto user = findUser(ctx.db, email);
  if (!passwordMatches(ctx.svc, user, password)) {
    // A failure counts against the address and the account, so neither many accounts from one
    // address nor one account from many addresses goes uncounted.
    http::countAttempt(ctx, address, limits.signInPerAddress);
    http::countAttempt(ctx, account, limits.signInPerAccount);
    fail(400, "Invalid email or password");
  }
  // Success clears the account's count and leaves the address's count, so signing in to one
  // account does not wipe out failures against others from the same address.
  ctx.svc.attempts.clear(account);
  // `user` is set here, since passwordMatches is false without one. Maintenance, a disabled
  // account and other refusals come after the password check, so just someone with the right
  // password is told of them.
  platform::refuseDuringMaintenance(ctx.db, user->role);
  if (!user->active) fail(403, "This account is disabled");
  if (auto refusal = accounts::signInRefusal(ctx.db, user->id)) fail(403, *refusal);
  if (!user->verified || user->requireOtp) {
    // Age, stage and the new code are read and written in one transaction, so what decides on a
    // new code still holds when it is stored.
    store::Transaction tx(ctx.db);
    auto age = newestCodeAge(ctx, email, "login");
    bool fresh = false;
    // Inside the 60 seconds the last code stands, provided it is still Issued. Signing in again
    // after 20 seconds mails nothing new; if the code was used up in between, a new one goes out,
    // as there would be none to enter.
    if (age && *age < kResendLockMs) {
      auto s = ctx.db.query("SELECT stage FROM otp_codes WHERE email = ? AND flow = 'login' ORDER BY id DESC LIMIT 1",
                            email);
      fresh = s.step() && s.i64(0) == Issued;
    }
    if (!fresh) issueCode(ctx, email, "login", true);
    tx.commit();
    return http::ok(json{{"loggedIn", false}, {"email", email}, {"otpRequired", true}},
                    "A verification code has been sent to your email");
  }
  // Reached by a verified user without the code requirement, whose session starts right here.
  return http::ok(accounts::signInAnswer(ctx, user->id), "Login successful");
}

http::Reply registerBusiness(Ctx& ctx) {
  const json& b = ctx.object();
  std::string businessName = http::needString(b, "businessName");
  std::string ownerName = http::needString(b, "ownerName");
  std::string email = readEmail(b);
  std::string phone = http::needString(b, "phone");
  std::string password = http::needString(b, "password");
  accounts::checkNewPassword(password, "password", "Password must be at least 8 characters long");
  std::string typeName = http::needString(b, "businessType");
  std::string country = http::needString(b, "country");
  std::vector<std::string> extraIds = readIdList(b, "additionalBusinessTypeIds");
  std::string refCode = http::optString(b, "refCode").value_or("");

  std::string typeId, dashboard, category;
  std::vector<std::string> codes;
  // Merges permission codes in order of first appearance and drops repeats, so a code shared by
  // the main type and an additional one is stored once.
  auto addCodes = [&](const std::string& text) {
    for (auto& c : accounts::parseCodes(text)) {
      if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
    }
  };
  {
    // The main type comes by name and the additional ones by id; either way an inactive type is
    // treated as unknown.
    auto s = ctx.db.query(
        "SELECT id, name, primary_dashboard, category, permission_codes FROM business_types WHERE name = ? AND active = 1",
        typeName);
    if (!s.step()) fail(422, "Unknown business type: " + typeName);
    typeId = s.text(0);
    // Keeps the name as the table spells it for the business row.
    typeName = s.text(1);
    dashboard = s.text(2);
    category = s.text(3);
    addCodes(s.text(4));
  }
  for (const auto& id : extraIds) {
    auto s = ctx.db.query("SELECT permission_codes FROM business_types WHERE id = ? AND active = 1", id);
    if (!s.step()) fail(422, "Unknown business type id: " + id);
    addCodes(s.text(0));
  }
  if (findUser(ctx.db, email)) fail(409, "An account with this email already exists");
  // Spent after the checks above, so a form with a wrong field or a known e-mail does not use up
  // the address's allowance.
  http::spendAttempt(ctx, "form:sign-up:" + ctx.address(), ctx.svc.settings.limits.publicForms,
                     "Too many sign-ups from this address.");

  std::string at = isoTime(ctx.now());
  // Business, main branch, owner, attribution and first code are stored together or not at all; a
  // half-made sign-up would leave an account that cannot be completed.
  store::Transaction tx(ctx.db);
  std::string businessId = resources::newId(ctx.now());
  ctx.db
      .query("INSERT INTO businesses(id, name, business_type_id, business_type, business_category, primary_dashboard, "
             "permission_codes, addon_type_ids, currency, country, phone, ref_code, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             businessId, businessName, typeId, typeName, category, dashboard, json(codes).dump(), json(extraIds).dump(),
             accounts::currencyForCountry(country), country, phone,
             refCode.empty() ? std::optional<std::string>() : std::optional<std::string>(refCode), at)
      .run();
  // The main branch takes the business's own id. impersonate looks its id up among the branches,
  // so this row is what lets it find the business by that id.
  ctx.db
      .query("INSERT INTO branches(id, business_id, name, is_main, phone, country, created_at) "
             "VALUES (?, ?, ?, 1, ?, ?, ?)",
             businessId, businessId, businessName, phone, country, at)
      .run();
  seed::createUser(ctx.db, ctx.svc, businessId, businessId, ownerName, email, phone, password, "admin", {}, false);
  // Gets the same `at` as created_at, so payments from sign-up on can earn a commission. The raw
  // code stays in ref_code even when it matches no affiliate.
  affiliate::attributeSignup(ctx.db, businessId, refCode, at);
  // The welcome text first, so that the newest mail is the one with the code.
  platform::sendWelcomeMail(ctx, email);
  issueCode(ctx, email, "signup", true);
  tx.commit();
  return http::created(json{{"email", email}}, "Account created. We sent a verification code to your email.");
}

http::Reply verifyOtp(Ctx& ctx) {
  const json& b = ctx.object();
  std::string email = trimLower(http::needString(b, "email"));
  std::string otp = http::needString(b, "otp");
  std::string flow = readFlow(b);
  // Password resets skip the maintenance check, which the sign-in flows make before the code is
  // touched, so a refused caller keeps the code.
  if (flow != "forgot-password") {
    if (auto user = findUser(ctx.db, email)) platform::refuseDuringMaintenance(ctx.db, user->role);
  }
  store::Transaction tx(ctx.db);
  int64_t codeId;
  try {
    // Accepts Issued alone, so a forgot-password code that was checked once cannot be checked here
    // again; it then waits for resetPassword.
    codeId = checkCode(ctx, email, flow, otp, {Issued});
  } catch (const http::ApiError&) {
    tx.commit();  // keep the counted try
    throw;
  }
  auto user = findUser(ctx.db, email);
  // A code row can exist for an address without an account, since forgotPassword writes one; the
  // wording matches checkCode's for a missing code.
  if (!user) fail(400, "Invalid or expired code");
  storePushToken(ctx, user->id, b);
  if (flow == "forgot-password") {
    // Marked Checked rather than Spent, because resetPassword asks for the same code again.
    ctx.db.query("UPDATE otp_codes SET stage = ? WHERE id = ?", int(Checked), codeId).run();
    tx.commit();
    return http::ok(json{{"email", email}, {"verified", true}},
                    "Code verified. You can now set a new password.");
  }
  ctx.db.query("UPDATE otp_codes SET stage = ? WHERE id = ?", int(Spent), codeId).run();
  // Entering a mailed code shows that the user reads the mailbox, so a "login" code verifies the
  // address just as a "signup" code does.
  ctx.db.query("UPDATE users SET verified = 1 WHERE id = ?", user->id).run();
  // Made before the commit, so an error here leaves the code unspent and the user can enter it
  // again.
  json answer = accounts::signInAnswer(ctx, user->id);
  tx.commit();
  return http::ok(answer, flow == "signup" ? "Email verified" : "Login successful");
}

http::Reply resendCode(Ctx& ctx) {
  const json& b = ctx.object();
  std::string email = trimLower(http::needString(b, "email"));
  std::string flow = readFlow(b);
  store::Transaction tx(ctx.db);
  auto age = newestCodeAge(ctx, email, flow);
  if (age && *age < kResendLockMs) {
    // Rounds up to whole seconds, so the wait is at least 1 and is not told too short: after 30500
    // ms, (29500 + 999) / 1000 gives 30.
    int64_t wait = (kResendLockMs - *age + 999) / 1000;
    fail(429, "Please wait " + std::to_string(wait) + " seconds before requesting a new code");
  }
  // A new code only replaces one that a sign-in, sign-up or reset request started.
  if (age) issueCode(ctx, email, flow, findUser(ctx.db, email).has_value());
  tx.commit();
  // The same answer goes out when no earlier code existed and nothing was sent.
  return http::ok(json{{"email", email}}, "A new code has been sent to your email");
}

http::Reply forgotPassword(Ctx& ctx) {
  const json& b = ctx.object();
  std::string email = readEmail(b);
  store::Transaction tx(ctx.db);
  // Within the lock nothing new is issued and the usual answer follows; resendCode, in contrast,
  // answers 429 with the wait.
  auto age = newestCodeAge(ctx, email, "forgot-password");
  // Unknown addresses get a code row too (never mailed), so every answer and lock looks the same.
  if (!age || *age >= kResendLockMs) issueCode(ctx, email, "forgot-password", findUser(ctx.db, email).has_value());
  tx.commit();
  return http::ok(json{{"email", email}}, "If an account exists for this email, we have sent a reset code.");
}

http::Reply resetPassword(Ctx& ctx) {
  const json& b = ctx.object();
  std::string email = trimLower(http::needString(b, "email"));
  std::string otp = http::needString(b, "otp");
  std::string password = http::needString(b, "newPassword");
  accounts::checkNewPassword(password, "newPassword", "Password must be at least 8 characters long");
  store::Transaction tx(ctx.db);
  // A six-digit code comes from the forgot-password mail; anything longer is a reset link's token.
  const bool link = otp.size() > 6;
  int64_t codeId = 0;
  if (link) {
    // The link is spent inside this transaction, before the password is stored; the failures below
    // throw ahead of the commit.
    if (!accounts::spendResetLink(ctx.db, email, otp, ctx.now())) fail(400, "This reset link is invalid or has expired");
  } else {
    try {
      // Issued is accepted beside Checked, so a client may send the mailed code straight here
      // without calling verify-otp first.
      codeId = checkCode(ctx, email, "forgot-password", otp, {Issued, Checked});
    } catch (const http::ApiError&) {
      tx.commit();
      throw;
    }
  }
  auto user = findUser(ctx.db, email);
  if (!user) fail(400, "Invalid or expired code");
  std::string hash = crypto::hashPassword(password, ctx.svc.settings.passwordCost);
  if (hash.empty()) fail(500, "Could not store the password");
  // Sets verified too, because both the code and the link stand for access to the mailbox; the
  // next sign-in then asks for a code just when the account requires one.
  ctx.db.query("UPDATE users SET password_hash = ?, verified = 1 WHERE id = ?", hash, user->id).run();
  // Spends the code in the same commit as the new password, so one code gives one reset. A link
  // was already spent above, and codeId is 0 in that case.
  if (!link) ctx.db.query("UPDATE otp_codes SET stage = ? WHERE id = ?", int(Spent), codeId).run();
  // Whoever knew the old password signed in with it no longer.
  accounts::endSessions(ctx.db, user->id);
  tx.commit();
  return http::ok(json{{"email", email}}, "Your password has been reset. You can now sign in.");
}

http::Reply impersonate(Ctx& ctx) {
  const http::Caller& u = ctx.user();
  const std::string& businessId = ctx.param("id");
  std::string ownerId, businessName;
  {
    // The id in the path is looked up as a branch and led back to its business, so any branch's id
    // works. Of several admins the earliest created is the one acted as.
    auto s = ctx.db.query(
        "SELECT u.id, b.name FROM businesses b JOIN users u ON u.business_id = b.id AND u.role = 'admin' "
        "WHERE b.id = (SELECT business_id FROM branches WHERE id = ?) ORDER BY u.created_at LIMIT 1",
        businessId);
    if (!s.step()) fail(404, "Business not found");
    ownerId = s.text(0);
    businessName = s.text(1);
  }
  // The third argument carries the id of the real caller along with the owner's sign-in.
  json answer = accounts::signInAnswer(ctx, ownerId, u.userId);
  ctx.svc.log("impersonation: " + u.email + " acts as business " + businessId);
  return http::ok(answer, "Now acting as " + businessName);
}

// The local Firebase stand-in exchanges a custom token from a sign-in answer for the user's identity.
http::Reply verifyCustomToken(Ctx& ctx) {
  std::string token = http::needString(ctx.object(), "token");
  // The table holds hashes, so the token is hashed before the lookup; an unknown token and an
  // expired one get the same answer.
  auto s = ctx.db.query(
      "SELECT u.id, u.email, u.name FROM firebase_tokens f JOIN users u ON u.id = f.user_id "
      "WHERE f.hash = ? AND f.expires_at > ?",
      crypto::sha256Hex(token), ctx.now());
  if (!s.step()) fail(400, "Invalid or expired custom token");
  return http::ok(json{{"uid", s.text(0)}, {"email", s.text(1)}, {"name", s.text(2)}});
}

}  // namespace

// The account routes are public because their callers have no session yet; what protects them is
// in the handlers, by password, code, link or token and the attempt limits. Impersonation is the
// exception, guarded by platform access and its permission.
void registerAuth(Registry& reg) {
  const http::Guard open{Access::Public, {}};
  reg.route("POST", "/user/login", open, login);
  reg.route("POST", "/user/register", open, registerBusiness);
  reg.route("POST", "/user/verify-otp", open, verifyOtp);
  reg.route("POST", "/user/resendCode", open, resendCode);
  reg.route("POST", "/user/forgot-password", open, forgotPassword);
  reg.route("POST", "/user/reset-password", open, resetPassword);
  // Acting as a business is a sign-in: signInAnswer records its session.
  http::Guard acting{Access::Platform, {"allow_impersonation"}};
  acting.changesRecords = false;
  reg.route("POST", "/super-admin/businesses/{id}/impersonate", acting, impersonate);
  reg.route("POST", "/local-firebase/verify-custom-token", open, verifyCustomToken);
}

}  // namespace tolvaro
