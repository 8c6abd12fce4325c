// The signed-in user's own profile and password.
#include "test_server.hpp"

namespace tolvaro::test {

// Signs in to a fresh server, changes the user's own profile or password, and reads the result
// back through the profile route or a new sign-in. Refusals are checked by comparing the state
// afterwards with the state before, so a partial write would show. Sessions matter as well as
// fields: the password tests follow which tokens keep working and what a token obtained by
// impersonation may do.
TEST(Profile, FieldsRoundTripAndNullClears) {
  TestServer srv;
  SignedIn owner{srv, srv.login(kOwner)};
  Resp r = owner.patch("/user/profile", {{"fullName", "  Dana Owner  "},
                                         {"phoneNumber", "+12025550199"},
                                         {"address", " 1 High Street "},
                                         {"bio", "Runs the shop"},
                                         {"emergencyContact", "Pat, spouse, +12025550100"},
                                         {"requireOtpOnLogin", true},
                                         {"email", "changed@demo.tolvaro.test"},
                                         {"role", "super-admin"},
                                         {"permissionCodes", json::array({"sa_manage_businesses"})}});
  // The body also holds email, role and permissionCodes. The request still succeeds, so such keys
  // are ignored rather than refused, and the checks below find the e-mail and role as they were.
  ASSERT_EQ(r.status, 200) << r.raw;
  json p = owner.data("/user/profile");
  EXPECT_EQ(p["name"], "Dana Owner");
  EXPECT_EQ(p["phoneNumber"], "+12025550199");
  EXPECT_EQ(p["address"], "1 High Street");
  EXPECT_EQ(p["bio"], "Runs the shop");
  EXPECT_EQ(p["emergencyContact"], "Pat, spouse, +12025550100");
  EXPECT_EQ(p["requireOtpOnLogin"], true);
  EXPECT_EQ(p["email"], kOwner) << "the e-mail never changes here";
  EXPECT_EQ(p["role"], "admin");
  EXPECT_EQ(r.body["data"], p) << "PATCH answers the profile as GET does";

  // Covers three ways of clearing a text field: null, blanks only and an empty string. Each must
  // read back as null.
  ASSERT_EQ(owner.patch("/user/profile", {{"phoneNumber", nullptr}, {"address", "   "}, {"bio", nullptr},
                                          {"emergencyContact", ""}, {"requireOtpOnLogin", false}})
                .status,
            200);
  p = owner.data("/user/profile");
  for (const char* key : {"phoneNumber", "address", "bio", "emergencyContact"}) EXPECT_TRUE(p[key].is_null()) << key;
  EXPECT_EQ(p["requireOtpOnLogin"], false);
  EXPECT_EQ(p["name"], "Dana Owner") << "fields left out stay as they were";
}

TEST(Profile, EmployeeShowsHrFieldsAndSharesTheEmergencyContact) {
  TestServer srv;
  SignedIn staff{srv, srv.login(kStaff)};
  json p = staff.data("/user/profile");
  EXPECT_EQ(p["designation"], "Store Assistant");
  EXPECT_EQ(p["employeeId"], "EMP-004");
  EXPECT_EQ(p["department"]["name"], "Operations");
  EXPECT_EQ(p["reportsTo"]["fullName"], "Morgan Manager");
  EXPECT_FALSE(p["address"].is_null());
  EXPECT_FALSE(p["bio"].is_null());

  // Written through the employee's own profile and then read by the owner through the HR record,
  // which proves that both show the same value.
  ASSERT_EQ(staff.patch("/user/profile", {{"emergencyContact", "Lee, brother, +12025550111"}}).status, 200);
  SignedIn owner{srv, srv.login(kOwner)};
  const std::string id = srv.userId(kStaff);
  json hr = owner.data("/admin/hrms/staff/" + id);
  // Searches the whole record as text, so the check does not depend on where the HR answer places
  // the contact.
  EXPECT_EQ(hr.dump().find("Lee, brother, +12025550111") != std::string::npos, true) << hr.dump();
}

TEST(Profile, RefusalsChangeNothing) {
  TestServer srv;
  SignedIn staff{srv, srv.login(kStaff)};
  SignedIn owner{srv, srv.login(kOwner)};
  // A snapshot of the whole profile, compared once after all the refusals; a field written by one
  // refused request would make the two differ.
  const json before = staff.data("/user/profile");
  // A real image, but uploaded by another user, so only its ownership can be the ground for
  // refusing its key or link.
  json ownersUpload = srv.upload(owner.token, "face.png", "\x89PNG....", "image/png");
  // The reverse case: the employee's own upload, but not an image.
  json textUpload = srv.upload(staff.token, "notes.txt", "hello", "text/plain");
  // A null message means that only the status is checked for that case.
  struct Case {
    json body;
    int status;
    const char* message;
  };
  // A value of the wrong JSON type, such as the text "yes" for a flag, answers 400. Values of the
  // right type that break a rule answer 422.
  const std::vector<Case> cases = {
      {{{"fullName", "   "}}, 422, "Full name is required"},
      {{{"phoneNumber", "0300 1234567"}}, 422, nullptr},
      {{{"bio", std::string(2001, 'x')}}, 422, nullptr},
      {{{"requireOtpOnLogin", "yes"}}, 400, nullptr},
      {{{"profileImg", ownersUpload["key"]}}, 422, nullptr},
      {{{"profileImg", ownersUpload["url"]}}, 422, nullptr},
      {{{"profileImg", textUpload["key"]}}, 422, nullptr},
      {{{"profileImg", "../../etc/passwd"}}, 422, nullptr},
      // A refused field stops the whole write, the good ones beside it included.
      {{{"address", "New address"}, {"phoneNumber", "12"}}, 422, nullptr},
  };
  for (const auto& c : cases) {
    Resp r = staff.patch("/user/profile", c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << " " << r.raw;
    if (c.message) {
      EXPECT_EQ(r.body.value("message", ""), c.message);
    }
  }
  EXPECT_EQ(staff.data("/user/profile"), before);
}

TEST(Profile, OwnImageUploadBecomesTheLink) {
  TestServer srv;
  SignedIn staff{srv, srv.login(kStaff)};
  json up = srv.upload(staff.token, "me.jpg", "\xFF\xD8\xFF\xE0" + std::string(1024, 'j'), "image/jpeg");
  ASSERT_TRUE(up.contains("key"));
  Resp r = staff.patch("/user/profile", {{"profileImg", up["key"]}});
  ASSERT_EQ(r.status, 200) << r.raw;
  // The request named the upload by its key, and the profile answers with its link.
  EXPECT_EQ(r.body["data"]["profileImg"], up["url"]);
  // Its link is taken as well, and null removes the picture.
  ASSERT_EQ(staff.patch("/user/profile", {{"profileImg", up["url"]}}).status, 200);
  ASSERT_EQ(staff.patch("/user/profile", {{"profileImg", nullptr}}).status, 200);
  // A removed picture reads as an empty string, unlike the text fields, which read as null once
  // cleared.
  EXPECT_EQ(staff.data("/user/profile")["profileImg"], "");
}

TEST(Profile, ChangePassword) {
  TestServer srv;
  const std::string token = srv.login(kStaff);
  // A second session of the same user, opened before the change to see what happens to it
  // afterwards.
  const std::string otherDevice = srv.login(kStaff);
  SignedIn staff{srv, token};
  struct Case {
    json body;
    int status;
    const char* message;
  };
  // The first three bodies fail on their form and answer 422. The fourth is well formed but holds
  // the wrong current password and answers 400.
  for (const auto& c : std::vector<Case>{
           {{{"newPassword", "long-enough-1"}}, 422, "currentPassword is required"},
           {{{"currentPassword", kPassword}}, 422, "newPassword is required"},
           {{{"currentPassword", kPassword}, {"newPassword", "short"}}, 422, "New password must be at least 8 characters"},
           {{{"currentPassword", "wrong-pass-1"}, {"newPassword", "long-enough-1"}}, 400, "Current password is incorrect"},
       }) {
    Resp r = staff.patch("/user/change-password", c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump();
    EXPECT_EQ(r.body.value("message", ""), c.message);
  }
  EXPECT_FALSE(srv.login(kStaff).empty()) << "the old password still signs in after refusals";

  Resp ok = staff.patch("/user/change-password", {{"currentPassword", kPassword}, {"newPassword", "long-enough-1"}});
  ASSERT_EQ(ok.status, 200) << ok.raw;
  EXPECT_EQ(ok.body["message"], "Password changed successfully");
  // Integer division keeps the first digit, so 401 gives 4 and other 4xx answers pass too; the
  // exact status is not fixed here.
  EXPECT_EQ(srv.post("/api/v1/user/login", {{"email", kStaff}, {"password", kPassword}}).status / 100, 4);
  EXPECT_FALSE(srv.login(kStaff, "long-enough-1").empty());
  EXPECT_EQ(staff.get("/user/profile").status, 200) << "the caller's own token stays valid";
  // Changing the password ends the user's other session, while the token that made the change goes
  // on working.
  EXPECT_EQ(srv.get("/api/v1/user/profile", otherDevice).status, 401);
}

TEST(Profile, ActingTokenCannotChangeThePassword) {
  TestServer srv;
  const std::string op = srv.login("operator@demo.tolvaro.test");
  std::string businessId;
  {
    Resp me = srv.get("/api/v1/user/profile", srv.login(kOwner));
    businessId = me.body["data"].value("businessId", "");
  }
  // The operator's token is exchanged for one that acts inside the owner's business; the password
  // change below is tried with that acting token.
  Resp acting = srv.post("/api/v1/super-admin/businesses/" + businessId + "/impersonate", json::object(), op);
  ASSERT_EQ(acting.status, 200) << acting.raw;
  SignedIn as{srv, acting.body["data"].value("accessToken", "")};
  Resp r = as.patch("/user/change-password", {{"currentPassword", kPassword}, {"newPassword", "long-enough-1"}});
  // A wrong current password answers 400 in ChangePassword, so 403 shows that the acting token
  // itself is what is refused.
  EXPECT_EQ(r.status, 403);
  EXPECT_FALSE(srv.login(kOwner).empty()) << "the owner's password is unchanged";
}

}  // namespace tolvaro::test
