// The local push service: event streams per user, the "permission_update" push of an employee's code
// change, and the Firebase custom token of the signed-in user.
#include <sodium.h>

#include "features/support/push.hpp"
#include "stream_reader.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Checks over HTTP how a change to an employee's permission codes reaches that employee: as a push
// on their open event streams, as an entry in their notification list and as a higher unread
// count. A push starts either from a PATCH of the codes or from a direct call of
// support::pushToUser, and the stream tests open their streams and wait for the greeting before
// they trigger one. Refused and repeated changes must leave the unread count alone. The last test
// covers the custom token given to a signed-in user, and that the local verifier reads the same
// user from it.
const char* kManager = "manager@demo.tolvaro.test";
const char* kTechnician = "technician@demo.tolvaro.test";

httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// The id is looked up by e-mail whoever the caller is, so the access cases can aim one business's
// token at another's employee.
std::string codesPath(TestServer& srv, const std::string& email) {
  return "/api/v1/admin/staff/" + srv.userId(email) + "/permissions";
}

}  // namespace

TEST(PushStream, DeliversAMessageToItsUserOnlyAndEndsWhenTheServerStops) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  EventStream cashier(srv.port, bearer(srv.login(kCashier)));
  EventStream technician(srv.port, bearer(srv.login(kTechnician)));
  ASSERT_EQ(cashier.open(), 200);
  ASSERT_EQ(technician.open(), 200);
  // The change below must not race the start of the streams, so both greetings have to arrive
  // first.
  ASSERT_TRUE(cashier.waitFor(": connected"));
  ASSERT_TRUE(technician.waitFor(": connected"));

  Resp changed = srv.patch(codesPath(srv, kCashier), {{"permissionCodes", {"pos_sales", "view_reports"}}}, owner);
  ASSERT_EQ(changed.status, 200) << changed.raw;
  ASSERT_TRUE(cashier.waitFor("event: push"));
  std::vector<json> got = cashier.events("push");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["data"]["type"], "permission_update");
  EXPECT_EQ(got[0]["notification"]["title"], "Permissions updated");

  // The same message is in the cashier's list, under the id the push carries.
  std::string cashierToken = srv.login(kCashier);
  Resp list = srv.get("/api/v1/notifications", cashierToken);
  ASSERT_EQ(list.status, 200);
  // Row 0 has to be the new message, so the list must put it ahead of older ones.
  EXPECT_EQ(list.body["data"]["data"][0]["id"], got[0]["data"]["notificationId"]);
  EXPECT_EQ(list.body["data"]["data"][0]["notificationType"], "permission_update");
  EXPECT_EQ(list.body["data"]["data"][0]["isRead"], false);

  // The technician's first message is its own: the cashier's never reached it.
  support::pushToUser(srv.app->services(), srv.userId(kTechnician), "For the technician", "", "general");
  // Waiting for a push that must come replaces a timed wait for one that must not. Had the
  // cashier's message leaked, it would have been sent earlier and the count below would be 2.
  ASSERT_TRUE(technician.waitFor("event: push"));
  std::vector<json> theirs = technician.events("push");
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0]["notification"]["title"], "For the technician");
  EXPECT_EQ(theirs[0]["data"]["type"], "general");
  EXPECT_EQ(cashier.events("push").size(), 1u);

  // Stopping the server ends the open streams instead of waiting for them.
  srv.app->stop();
  EXPECT_TRUE(cashier.waitEnded());
  EXPECT_TRUE(technician.waitEnded());
}

TEST(PushStream, NeedsASignInAndServesABoundedNumberOfStreams) {
  TestServer srv;  // 8 server threads: at most 2 streams
  EXPECT_EQ(srv.get("/api/v1/push/stream").status, 401);
  EXPECT_EQ(srv.get("/api/v1/push/stream", "not-a-token").status, 401);

  std::string cashier = srv.login(kCashier);
  EventStream first(srv.port, bearer(cashier));
  EventStream second(srv.port, bearer(cashier));
  ASSERT_EQ(first.open(), 200);
  ASSERT_EQ(second.open(), 200);
  ASSERT_TRUE(first.waitFor(": connected"));
  ASSERT_TRUE(second.waitFor(": connected"));

  // A plain request is enough here because a refusal is answered at once, while an accepted stream
  // would stay open.
  Resp refused = srv.get("/api/v1/push/stream", cashier);
  EXPECT_EQ(refused.status, 503) << refused.raw;
  // The other threads still answer everyone else.
  EXPECT_EQ(srv.get("/api/v1/notifications/unread-count", srv.login(kOwner)).status, 200);

  // Both windows of the same user get the message.
  support::pushToUser(srv.app->services(), srv.userId(kCashier), "Both", "", "");
  EXPECT_TRUE(first.waitFor("\"Both\""));
  EXPECT_TRUE(second.waitFor("\"Both\""));
  srv.app->stop();
}

TEST(EmployeeCodes, ChangesAreAccessCheckedAndEachRealChangeNotifiesTheEmployee) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string manager = srv.login(kManager);
  std::string cashier = srv.login(kCashier);
  std::string other = srv.registerBusiness("Other Shop", "other-owner@example.com");
  // Asks the server again on each call. Results are compared with the starting count, so unread
  // messages the cashier already has do not matter.
  auto unread = [&] { return srv.get("/api/v1/notifications/unread-count", cashier).body["data"].value("count", -1); };
  const int before = unread();

  struct Case {
    const char* who;
    std::string token;
    std::string path;
    json body;
    int status;
  };
  // A body of the wrong JSON type gives 400, while a list of strings with a malformed code gives
  // 422. An employee of another business gives 404, the same as an unknown one. One code the
  // manager may not grant refuses the whole request, even beside the permitted pos_sales.
  const std::vector<Case> cases = {
      {"cashier lacks manage_staff", cashier, codesPath(srv, kTechnician), {{"permissionCodes", json::array()}}, 403},
      {"another business", other, codesPath(srv, kCashier), {{"permissionCodes", json::array()}}, 404},
      {"the owner is no employee", manager, codesPath(srv, kOwner), {{"permissionCodes", json::array()}}, 404},
      {"unknown employee", owner, "/api/v1/admin/staff/nobody/permissions", {{"permissionCodes", json::array()}}, 404},
      {"manager grants a code it lacks", manager, codesPath(srv, kCashier),
       {{"permissionCodes", {"pos_sales", "manage_finance"}}}, 403},
      {"not a list", owner, codesPath(srv, kCashier), {{"permissionCodes", "pos_sales"}}, 400},
      {"not codes", owner, codesPath(srv, kCashier), {{"permissionCodes", {1, 2}}}, 400},
      {"malformed code", owner, codesPath(srv, kCashier), {{"permissionCodes", {"DROP TABLE"}}}, 422},
  };
  for (const auto& c : cases) {
    Resp r = srv.patch(c.path, c.body, c.token);
    EXPECT_EQ(r.status, c.status) << c.who << ": " << r.raw;
  }
  EXPECT_EQ(unread(), before) << "a refused change notifies nobody";

  // The manager may pass on codes it holds and keep ones it lacks that the cashier already had.
  Resp ok = srv.patch(codesPath(srv, kCashier), {{"permissionCodes", {"pos_sales", "view_reports", "pos_sales"}}},
                      manager);
  ASSERT_EQ(ok.status, 200) << ok.raw;
  // Three codes were sent with pos_sales twice; the repeat is dropped and the first order kept.
  EXPECT_EQ(ok.body["data"]["permissionCodes"], json({"pos_sales", "view_reports"}));
  // This token was issued before the change, so new codes must show without another sign-in.
  Resp profile = srv.get("/api/v1/user/profile", cashier);
  EXPECT_EQ(profile.body["data"]["permissionCodes"], json({"pos_sales", "view_reports"}));
  EXPECT_EQ(unread(), before + 1);

  // Sending the same codes again changes nothing and says nothing.
  ASSERT_EQ(srv.patch(codesPath(srv, kCashier), {{"permissionCodes", {"pos_sales", "view_reports"}}}, owner).status,
            200);
  EXPECT_EQ(unread(), before + 1);
}

TEST(FirebaseToken, IsACustomTokenNamingTheCallerThatTheStandInAccepts) {
  TestServer srv;
  EXPECT_EQ(srv.get("/api/v1/user/firebase-token").status, 401);
  Resp r = srv.get("/api/v1/user/firebase-token", srv.login(kCashier));
  ASSERT_EQ(r.status, 200) << r.raw;
  std::string token = r.body["data"].value("firebaseToken", "");
  // With no dot at all, dot1 is npos and dot1 + 1 wraps to 0, so the second search also gives npos
  // and the one assertion below covers both cases.
  size_t dot1 = token.find('.');
  size_t dot2 = token.find('.', dot1 + 1);
  ASSERT_NE(dot2, std::string::npos);
  EXPECT_EQ(token.find('.', dot2 + 1), std::string::npos);

  // For "aa.bbb.cc" the dots are at 2 and 6, so this takes 3 characters from position 3: "bbb".
  std::string part = token.substr(dot1 + 1, dot2 - dot1 - 1);
  // Decoded base64 is never longer than its text, so part.size() bytes are enough; len then gives
  // the real length to cut to.
  std::string payload(part.size(), '\0');
  size_t len = 0;
  // Token parts use the URL alphabet without padding. With a null end pointer, sodium also fails
  // when characters are left undecoded.
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(payload.data()), payload.size(), part.c_str(),
                              part.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
            0);
  payload.resize(len);
  EXPECT_EQ(json::parse(payload)["uid"], srv.userId(kCashier));

  Resp verified = srv.post("/api/v1/local-firebase/verify-custom-token", {{"token", token}});
  ASSERT_EQ(verified.status, 200) << verified.raw;
  EXPECT_EQ(verified.body["data"]["uid"], srv.userId(kCashier));
  // A token with its payload swapped for another user's is not accepted.
  std::string forged = token.substr(0, dot1 + 1) + "eyJ1aWQiOiJ4In0" + token.substr(dot2);
  EXPECT_EQ(srv.post("/api/v1/local-firebase/verify-custom-token", {{"token", forged}}).status, 400);
}

}  // namespace tolvaro::test
