// Sign-in, sign-up, one-time codes, password reset, profile and acting as a business.
#include <algorithm>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The shared sign-up body; callers vary the email, and one test overwrites the business type.
// "Restaurant" and "Pakistan" are not free choices: the sign-up test later expects the restaurant
// dashboard, the "access_restaurant" code and PKR from them.
json signup(const std::string& email) {
  return {{"businessName", "Corner Cafe"},
          {"ownerName", "Cafe Owner"},
          {"email", email},
          {"phone", "+923001234567"},
          {"password", "Cafe-pass-9"},
          {"businessType", "Restaurant"},
          {"additionalBusinessTypeIds", json::array()},
          {"country", "Pakistan"},
          {"refCode", "FRIEND1"}};
}

// Sets the flag directly in the database. An address that matches no row updates nothing and
// raises no error, so a mistyped email would show up later as a login that asks for no code.
void requireOtpOnLogin(TestServer& srv, const std::string& email) {
  auto db = srv.app->services().db.acquire();
  db->query("UPDATE users SET require_otp_on_login = 1 WHERE email = ?", email).run();
}

}  // namespace

TEST(Auth, LoginAnswersTheFullSignInOrTheGenericFailure) {
  TestServer srv;
  // The capitals and the trailing space are deliberate: the login must still find the account and,
  // as checked below, answer with the address in its stored form.
  Resp ok = srv.post("/api/v1/user/login", {{"email", "Owner@Demo.Tolvaro.Test "}, {"password", kPassword}});
  ASSERT_EQ(ok.status, 200) << ok.raw;
  const json& d = ok.body["data"];
  EXPECT_EQ(d["loggedIn"], true);
  EXPECT_EQ(d["accessToken"], d["access_token"]);
  EXPECT_EQ(d["email"], kOwner);
  // header.payload.signature, as the client's Firebase layer reads it.
  const std::string fbToken = d["firebaseToken"];
  // Two dots mean three segments.
  EXPECT_EQ(std::count(fbToken.begin(), fbToken.end(), '.'), 2) << fbToken;
  EXPECT_EQ(d["user"]["role"], "admin");
  EXPECT_EQ(d["user"]["businessName"], "Demo Business");

  // A wrong password on a real account and an address without an account must give the same bytes,
  // not just the same status, or the answer would tell which addresses are registered.
  Resp wrong = srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", "nope"}});
  Resp unknown = srv.post("/api/v1/user/login", {{"email", "nobody@demo.tolvaro.test"}, {"password", "nope"}});
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.raw, unknown.raw);
  EXPECT_EQ(wrong.body["message"], "Invalid email or password");

  // The token handed out at login must lead back to the same user id. The second token has the
  // three-part shape too, yet is refused, so shape alone is not enough.
  Resp fb = srv.post("/api/v1/local-firebase/verify-custom-token", {{"token", d["firebaseToken"]}});
  EXPECT_EQ(fb.body["data"]["uid"], d["user"]["id"]);
  EXPECT_EQ(srv.post("/api/v1/local-firebase/verify-custom-token", {{"token", "e30.e30.x"}}).status, 400);
}

TEST(Auth, ProfileIsTheCompleteUser) {
  TestServer srv;
  std::string cashier = srv.login("cashier@demo.tolvaro.test");
  Resp r = srv.get("/api/v1/user/profile", cashier);
  ASSERT_EQ(r.status, 200);
  const json& u = r.body["data"];
  // This checks presence only: contains() is also true for a key whose value is null.
  for (const char* key : {"id", "name", "email", "role", "permissionCodes", "businessPermissionCodes",
                          "primaryDashboard", "businessName", "businessType", "businessCategory", "currency",
                          "profileImg", "isImpersonating"}) {
    EXPECT_TRUE(u.contains(key)) << key;
  }
  EXPECT_EQ(u["role"], "cashier");
  EXPECT_NE(std::find(u["permissionCodes"].begin(), u["permissionCodes"].end(), "pos_sales"),
            u["permissionCodes"].end());
  EXPECT_EQ(u["businessType"], "Retail Store");
  EXPECT_EQ(u["currency"], "USD");
  EXPECT_EQ(u["isImpersonating"], false);
}

TEST(Auth, SignUpCreatesTheBusinessAndWorksAfterTheCode) {
  TestServer srv;
  const std::string email = "cafe@owner.test";
  Resp r = srv.post("/api/v1/user/register", signup(email));
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(r.body["data"]["email"], email);
  // The identical body is refused because the address is now taken. The bad-type body below uses a
  // fresh address, so its 422 comes from the type and not from a duplicate.
  EXPECT_EQ(srv.post("/api/v1/user/register", signup(email)).status, 409);
  json badType = signup("x@y.test");
  badType["businessType"] = "Spaceport";
  EXPECT_EQ(srv.post("/api/v1/user/register", badType).status, 422);

  auto mail = srv.outbox();
  // Stops here on an empty outbox, because back() needs at least one element.
  ASSERT_FALSE(mail.empty());
  EXPECT_EQ(mail.back()["to"], email);
  // The code is taken from its own field and then looked for in the message text, so the person
  // reading the mail sees the code that the server accepts.
  std::string code = mail.back()["code"];
  EXPECT_EQ(code.size(), 6u);
  EXPECT_NE(mail.back()["text"].get<std::string>().find(code), std::string::npos);

  // Not verified yet: a sign-in asks for a code instead of signing in.
  Resp early = srv.post("/api/v1/user/login", {{"email", email}, {"password", "Cafe-pass-9"}});
  EXPECT_EQ(early.body["data"]["loggedIn"], false);
  EXPECT_FALSE(early.body["data"].contains("accessToken"));

  // The sign-in attempt in between has not voided the mailed code. Verifying it signs the user in
  // at once and also stores the push token, which is read back from the row below.
  Resp v = srv.post("/api/v1/user/verify-otp",
                    {{"email", email}, {"otp", code}, {"flow", "signup"}, {"fcmToken", "push-1"}});
  ASSERT_EQ(v.status, 200) << v.raw;
  const json& u = v.body["data"]["user"];
  EXPECT_EQ(u["role"], "admin");
  EXPECT_EQ(u["businessName"], "Corner Cafe");
  EXPECT_EQ(u["primaryDashboard"], "restaurant");
  EXPECT_EQ(u["currency"], "PKR");
  auto codes = u["businessPermissionCodes"];
  EXPECT_NE(std::find(codes.begin(), codes.end(), "access_restaurant"), codes.end());
  {
    // The inner scope lets go of the database handle before the next request is made.
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT fcm_token, verified FROM users WHERE email = ?", email);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "push-1");
    EXPECT_EQ(s.i64(1), 1);
  }
  Resp now = srv.post("/api/v1/user/login", {{"email", email}, {"password", "Cafe-pass-9"}});
  EXPECT_EQ(now.body["data"]["loggedIn"], true);
}

TEST(Auth, LoginCodeWhenTheAccountAsksForOne) {
  TestServer srv;
  requireOtpOnLogin(srv, kOwner);
  Resp r = srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["data"]["loggedIn"], false);
  EXPECT_EQ(r.body["data"]["email"], kOwner);
  std::string code = srv.lastCode(kOwner);
  ASSERT_EQ(code.size(), 6u);
  // Signing in again within a minute keeps the code already sent.
  srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}});
  // The test does not advance the clock between the two logins, so the second falls within the
  // same minute and the outbox still holds one message.
  EXPECT_EQ(srv.outbox().size(), 1u);
  Resp v = srv.post("/api/v1/user/verify-otp", {{"email", kOwner}, {"otp", code}});  // no flow: "login"
  ASSERT_EQ(v.status, 200) << v.raw;
  EXPECT_FALSE(v.body["data"]["accessToken"].get<std::string>().empty());
  // Uses the token in a request of its own, since a non-empty string alone would not prove a
  // working session.
  EXPECT_EQ(srv.get("/api/v1/user/profile", v.body["data"]["accessToken"]).status, 200);
}

TEST(Auth, CodesAreSingleUseExpireAndAllowFiveTries) {
  TestServer srv;
  requireOtpOnLogin(srv, kOwner);
  // Moves 61 seconds on, just past the 60-second resend lock, so that the resend is accepted, then
  // returns the newest code. EXPECT is used because ASSERT cannot appear in a lambda that returns
  // a value.
  auto freshCode = [&] {
    srv.clock.advance(61'000);
    EXPECT_EQ(srv.post("/api/v1/user/resendCode", {{"email", kOwner}, {"flow", "login"}}).status, 200);
    return srv.lastCode(kOwner);
  };
  auto verify = [&](const std::string& code) {
    return srv.post("/api/v1/user/verify-otp", {{"email", kOwner}, {"otp", code}, {"flow", "login"}});
  };
  srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}});
  std::string code = srv.lastCode(kOwner);
  EXPECT_EQ(verify(code).status, 200);
  EXPECT_EQ(verify(code).status, 400) << "spent";

  code = freshCode();
  // Ten minutes are 600,000 ms; the code was issued after the last clock move, so it is now
  // exactly 600,001 ms old.
  srv.clock.advance(10 * 60 * 1000 + 1);
  EXPECT_EQ(verify(code).status, 400) << "expired";

  code = freshCode();
  // Picks a guess that is sure to differ: if the real code happens to be "000000", the guess
  // becomes "111111".
  std::string wrong = code == "000000" ? "111111" : "000000";
  // Four misses answer 400 and the fifth answers 429. From then on the lock comes before the
  // comparison, so even the right code gets 429. The failures on the spent and expired codes above
  // do not count here, as the tally belongs to the current code.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(verify(wrong).status, 400) << i;
  EXPECT_EQ(verify(wrong).status, 429);
  EXPECT_EQ(verify(code).status, 429) << "the right code no longer helps";

  code = freshCode();
  EXPECT_EQ(verify(code).status, 200) << "a new code works again";
  // A code of one flow is no code of another.
  EXPECT_EQ(srv.post("/api/v1/user/verify-otp", {{"email", kOwner}, {"otp", code}, {"flow", "signup"}}).status, 400);
  // An unknown flow name is invalid input and gets 422, unlike a code that does not match, which
  // gets 400.
  EXPECT_EQ(srv.post("/api/v1/user/verify-otp", {{"email", kOwner}, {"otp", code}, {"flow", "other"}}).status, 422);
}

TEST(Auth, ResendIsLockedForSixtySeconds) {
  TestServer srv;
  requireOtpOnLogin(srv, kOwner);
  srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}});
  std::string first = srv.lastCode(kOwner);
  // The login mail started the lock, so even the first resend request is refused.
  Resp locked = srv.post("/api/v1/user/resendCode", {{"email", kOwner}, {"flow", "login"}});
  EXPECT_EQ(locked.status, 429);
  EXPECT_NE(locked.body["message"].get<std::string>().find("60 seconds"), std::string::npos);
  srv.clock.advance(59'000);
  EXPECT_EQ(srv.post("/api/v1/user/resendCode", {{"email", kOwner}, {"flow", "login"}}).status, 429);
  // 59,000 + 1,000 ms is exactly 60 seconds after the first code, and that moment already counts
  // as unlocked.
  srv.clock.advance(1'000);
  Resp ok = srv.post("/api/v1/user/resendCode", {{"email", kOwner}, {"flow", "login"}});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body["message"], "A new code has been sent to your email");
  // One mail from the login and one from the accepted resend; the two refused requests sent
  // nothing.
  EXPECT_EQ(srv.outbox().size(), 2u);
  std::string second = srv.lastCode(kOwner);
  // Two random codes can be equal by chance, and then the old digits would rightly be accepted, so
  // the check is skipped in that case.
  if (second != first) {
    EXPECT_EQ(srv.post("/api/v1/user/verify-otp", {{"email", kOwner}, {"otp", first}}).status, 400)
        << "the resent code replaces the old one";
  }
  // The accepted resend starts a new lock of its own.
  EXPECT_EQ(srv.post("/api/v1/user/resendCode", {{"email", kOwner}, {"flow", "login"}}).status, 429);
}

TEST(Auth, ForgotPasswordAnswersTheSameAndTheCodeServesOneReset) {
  TestServer srv;
  Resp known = srv.post("/api/v1/user/forgot-password", {{"email", kOwner}});
  Resp unknown = srv.post("/api/v1/user/forgot-password", {{"email", "ghost@demo.tolvaro.test"}});
  EXPECT_EQ(known.status, 200);
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(known.body["message"], unknown.body["message"]);
  EXPECT_EQ(srv.outbox().size(), 1u) << "only the real account gets mail";
  // The two statuses are compared with each other and not with a fixed number: whatever the resend
  // answers for the real account, the unknown address must answer too.
  EXPECT_EQ(srv.post("/api/v1/user/resendCode", {{"email", "ghost@demo.tolvaro.test"}, {"flow", "forgot-password"}})
                .status,
            srv.post("/api/v1/user/resendCode", {{"email", kOwner}, {"flow", "forgot-password"}}).status);

  std::string code = srv.lastCode(kOwner);
  // Verifying in this flow confirms the code without signing in, so neither a user nor a token is
  // returned. A second verification fails, yet the same code is still accepted by the reset below:
  // the two steps are spent separately.
  Resp v = srv.post("/api/v1/user/verify-otp", {{"email", kOwner}, {"otp", code}, {"flow", "forgot-password"}});
  ASSERT_EQ(v.status, 200) << v.raw;
  EXPECT_FALSE(v.body["data"].contains("user"));
  EXPECT_FALSE(v.body["data"].contains("accessToken"));
  EXPECT_EQ(srv.post("/api/v1/user/verify-otp", {{"email", kOwner}, {"otp", code}, {"flow", "forgot-password"}}).status,
            400);

  json reset = {{"email", kOwner}, {"otp", code}, {"newPassword", "Brand-new-7"}};
  // A refused password must not use up the code, because the next request resets with that same
  // code.
  EXPECT_EQ(srv.post("/api/v1/user/reset-password", {{"email", kOwner}, {"otp", code}, {"newPassword", "short"}}).status,
            422);
  Resp done = srv.post("/api/v1/user/reset-password", reset);
  ASSERT_EQ(done.status, 200) << done.raw;
  EXPECT_EQ(srv.post("/api/v1/user/reset-password", reset).status, 400) << "one reset only";
  EXPECT_EQ(srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}}).status, 400);
  EXPECT_EQ(srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", "Brand-new-7"}}).status, 200);
}

TEST(Auth, OnlyAPlatformUserWithTheRightCodeMayActAsABusiness) {
  TestServer srv;
  std::string businessId;
  {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT id FROM businesses WHERE name = 'Demo Business'");
    ASSERT_TRUE(s.step());
    businessId = s.text(0);
    // A support-staff member with and without the code.
    auto hash = crypto::hashPassword(kPassword, crypto::PasswordCost::minimal());
    // Both accounts are marked verified so that login does not stop at the code step, and both
    // share one hash of kPassword. They differ in "allow_impersonation" alone, so the 200 and the
    // 403 below can be put down to that code.
    db->query("INSERT INTO users(id, name, email, password_hash, role, permission_codes, verified, created_at) "
              "VALUES ('s1', 'Support One', 'support1@demo.tolvaro.test', ?, 'support-staff', "
              "'[\"sa_manage_businesses\", \"allow_impersonation\"]', 1, '2026-01-01'), "
              "('s2', 'Support Two', 'support2@demo.tolvaro.test', ?, 'support-staff', '[\"sa_manage_businesses\"]', 1, "
              "'2026-01-01')",
              hash, hash)
        .run();
  }
  const std::string path = "/api/v1/super-admin/businesses/" + businessId + "/impersonate";
  struct Case {
    const char* who;
    std::string email;
    int status;
  };
  // Managing businesses is not enough for support staff, and a business's own owner is refused
  // even for their own business.
  for (const auto& c : std::vector<Case>{{"super-admin", "operator@demo.tolvaro.test", 200},
                                         {"support with the code", "support1@demo.tolvaro.test", 200},
                                         {"support without it", "support2@demo.tolvaro.test", 403},
                                         {"business owner", kOwner, 403},
                                         {"manager", "manager@demo.tolvaro.test", 403}}) {
    EXPECT_EQ(srv.post(path, json::object(), srv.login(c.email)).status, c.status) << c.who;
  }
  // No token at all is 401, not signed in, as opposed to the 403 for a known but unentitled
  // caller.
  EXPECT_EQ(srv.post(path, json::object()).status, 401);

  std::string op = srv.login("operator@demo.tolvaro.test");
  // The caller is entitled here, so the unknown id is what gets reported.
  EXPECT_EQ(srv.post("/api/v1/super-admin/businesses/nope/impersonate", json::object(), op).status, 404);
  Resp r = srv.post(path, json::object(), op);
  ASSERT_EQ(r.status, 200);
  std::string acting = r.body["data"]["access_token"];
  EXPECT_EQ(r.body["data"]["user"]["role"], "admin");
  EXPECT_EQ(r.body["data"]["user"]["isImpersonating"], true);
  // The business token works inside the business, with its id as the branch, and the profile says so.
  Resp p = srv.get("/api/v1/user/profile", acting, {{"X-Branch-Id", businessId}});
  ASSERT_EQ(p.status, 200);
  EXPECT_EQ(p.body["data"]["isImpersonating"], true);
  EXPECT_EQ(p.body["data"]["businessName"], "Demo Business");
  // The operator's own token is untouched.
  EXPECT_EQ(srv.get("/api/v1/user/profile", op).body["data"]["role"], "super-admin");
}

TEST(Auth, BusinessTypesAreOfferedForSignUp) {
  TestServer srv;
  Resp r = srv.get("/api/v1/user/business-types");
  ASSERT_EQ(r.status, 200);
  // Called without a token, since someone signing up has none yet. The lower bound leaves room for
  // more types.
  ASSERT_GE(r.body["data"].size(), 5u);
  for (const auto& t : r.body["data"]) {
    EXPECT_TRUE(t["id"].is_string());
    EXPECT_TRUE(t["name"].is_string());
  }
}

}  // namespace tolvaro::test
