// The shell's endpoints: the branch list of the caller's business, the feedback prompt's eligibility and
// the feedback itself, the mobile-app link, and each user's notifications.
#include "features/support/notifications.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The LL suffix makes the product 64-bit before tests multiply it by day counts. One day is
// 86,400,000 ms, the unit the test clock advances in.
constexpr int64_t kDay = 24LL * 3600 * 1000;

// Stores a notification straight through the support function instead of over HTTP, stamped with
// the test clock, so its insertedDate can be compared exactly. The returned id is what the
// mark-read paths take.
std::string notify(TestServer& srv, const std::string& email, const std::string& title) {
  auto db = srv.app->services().db.acquire();
  return support::notifyUser(*db, srv.userId(email), title, "Body of " + title, "general", srv.clock.nowMs());
}

// Reading the status has a side effect: a true answer counts as having asked, so two calls in a
// row on a due account give true and then false. Call it once for each prompt a test means to
// simulate. EXPECT is used because gtest's ASSERT macros do not compile in a function that returns
// a value.
bool eligible(TestServer& srv, const std::string& token) {
  Resp r = srv.get("/api/v1/admin/feedback/status", token);
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body["data"].value("eligible", false);
}

}  // namespace

TEST(ShellBranches, ListsTheMainBusinessThenItsBranchesAndNothingOfAnotherBusiness) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string other = srv.registerBusiness("Other Shop", "other-owner@example.com");

  Resp r = srv.get("/api/v1/admin/branches", owner);
  ASSERT_EQ(r.status, 200) << r.raw;
  // d refers into r.body, so r has to stay alive and unchanged until the later comparison with the
  // answer given inside the branch.
  const json& d = r.body["data"];
  EXPECT_EQ(d["main"]["name"], "Demo Business");
  EXPECT_EQ(d["main"]["isMain"], true);
  EXPECT_EQ(d["main"]["businessType"], "Retail Store");
  EXPECT_EQ(d["main"]["status"], "Active");
  ASSERT_EQ(d["branches"].size(), 1u);
  EXPECT_EQ(d["branches"][0]["name"], "Second Branch");
  EXPECT_EQ(d["branches"][0]["isMain"], false);
  EXPECT_EQ(d["branches"][0]["phone"], "+12025550101");
  std::string second = d["branches"][0]["id"];

  // The same list while the second branch is active.
  Resp inBranch = srv.get("/api/v1/admin/branches", owner, {{"X-Branch-Id", second}});
  ASSERT_EQ(inBranch.status, 200) << inBranch.raw;
  EXPECT_EQ(inBranch.body["data"], d);

  // The other business sees only itself, and cannot borrow the demo branch's id.
  Resp theirs = srv.get("/api/v1/admin/branches", other);
  ASSERT_EQ(theirs.status, 200) << theirs.raw;
  EXPECT_EQ(theirs.body["data"]["main"]["name"], "Other Shop");
  EXPECT_TRUE(theirs.body["data"]["branches"].empty());
  // A branch id of another business is refused outright with 403, not ignored in favour of the
  // caller's own main branch.
  EXPECT_EQ(srv.get("/api/v1/admin/branches", other, {{"X-Branch-Id", second}}).status, 403);
}

TEST(ShellBranches, NeedsTheBusinessesCode) {
  TestServer srv;
  // No token gives 401; the two signed-in accounts below lack the right and get 403.
  EXPECT_EQ(srv.get("/api/v1/admin/branches").status, 401);
  EXPECT_EQ(srv.get("/api/v1/admin/branches", srv.login(kCashier)).status, 403);
  EXPECT_EQ(srv.get("/api/v1/admin/branches", srv.login("operator@demo.tolvaro.test")).status, 403);
}

TEST(ShellFeedback, AsksOnceTheAccountIsAWeekOldThenAtMostEveryFourteenDays) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  EXPECT_FALSE(eligible(srv, owner)) << "a new account is not asked";

  // Exactly seven days is already enough: the limit is inclusive.
  srv.clock.advance(7 * kDay);
  owner = srv.login(kOwner);  // a sign-in lives 7 days
  EXPECT_TRUE(eligible(srv, owner));
  EXPECT_FALSE(eligible(srv, owner)) << "asking counts: the next mount is not asked again";

  srv.clock.advance(13 * kDay);
  owner = srv.login(kOwner);
  EXPECT_FALSE(eligible(srv, owner));
  // 13 + 1 days after the prompt that answered true, so the fourteenth day itself is due again.
  // The false answer on day 13 did not restart the wait.
  srv.clock.advance(1 * kDay);
  EXPECT_TRUE(eligible(srv, owner));

  // Feedback given without a prompt also counts.
  std::string cashier = srv.login(kCashier);
  // The clock is 21 days on by now, so the false that follows comes from the feedback just sent
  // and not from a young account. The padded comment shows that spaces are trimmed before storing.
  Resp sent = srv.post("/api/v1/admin/feedback", {{"rating", 4}, {"comment", "  Quick checkout  "}}, cashier);
  ASSERT_EQ(sent.status, 201) << sent.raw;
  EXPECT_EQ(sent.body["data"]["comment"], "Quick checkout");
  EXPECT_FALSE(eligible(srv, cashier));
  srv.clock.advance(14 * kDay);
  cashier = srv.login(kCashier);
  EXPECT_TRUE(eligible(srv, cashier));

  // Platform staff are never asked.
  EXPECT_FALSE(eligible(srv, srv.login("operator@demo.tolvaro.test")));
  auto db = srv.app->services().db.acquire();
  // Reads the row itself, to show that the trimmed text was stored and not just echoed in the
  // answer.
  auto s = db->query("SELECT rating, comment FROM feedback WHERE user_id = ?", srv.userId(kCashier));
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 4);
  EXPECT_EQ(s.text(1), "Quick checkout");
}

TEST(ShellFeedback, RefusesBadRatingsAndLongComments) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  // Two kinds of refusal are told apart: a value of the wrong JSON type (text, a fraction, a
  // number as comment) gives 400, while a missing or out-of-range one gives 422.
  struct Case {
    json body;
    int status;
  };
  // The limits are tried from both sides: 0 and 6 fail around the range 1 to 5, and 1001
  // characters fail where 1000 pass.
  const Case cases[] = {
      {json::object(), 422},
      {{{"rating", 0}}, 422},
      {{{"rating", 6}}, 422},
      {{{"rating", "5"}}, 400},
      {{{"rating", 2.5}}, 400},
      {{{"rating", 5}, {"comment", 12}}, 400},
      {{{"rating", 5}, {"comment", std::string(1001, 'x')}}, 422},
      {{{"rating", 5}, {"comment", std::string(1000, 'x')}}, 201},
      {{{"rating", 1}, {"comment", "   "}}, 201},
  };
  // The same owner posts every body, so the accepted ones also show that sending feedback is not
  // held back by the fourteen-day wait, which limits just the prompt.
  for (const auto& c : cases) {
    Resp r = srv.post("/api/v1/admin/feedback", c.body, owner);
    EXPECT_EQ(r.status, c.status) << c.body.dump().substr(0, 60) << " -> " << r.raw.substr(0, 200);
  }
  Resp blank = srv.post("/api/v1/admin/feedback", {{"rating", 3}, {"comment", " "}}, owner);
  // A comment of spaces trims to nothing and is answered as null, not as an empty string.
  EXPECT_TRUE(blank.body["data"]["comment"].is_null());
  EXPECT_EQ(srv.post("/api/v1/admin/feedback", {{"rating", 5}}).status, 401);
}

TEST(ShellApk, AnswersTheConfiguredLinkOrNoneWithoutASignIn) {
  {
    // The inner scope ends this server before the one with a configured link starts.
    TestServer srv;
    Resp r = srv.get("/api/v1/public/apk");
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(r.body["data"]["apkUrl"].is_null());
  }
  TestServer srv([](Settings& s) { s.apkUrl = "https://downloads.example.com/tolvaro.apk"; });
  Resp r = srv.get("/api/v1/public/apk");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["apkUrl"], "https://downloads.example.com/tolvaro.apk");
}

TEST(Notifications, ListsTheCallersOwnNewestFirstWithCountsAndPages) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  // The demo owner starts with three (one read).
  Resp start = srv.get("/api/v1/notifications?page=1&limit=20", owner);
  ASSERT_EQ(start.status, 200) << start.raw;
  EXPECT_EQ(start.body["data"]["total"], 3);
  EXPECT_EQ(start.body["data"]["unreadCount"], 2);

  // One second later than the seeded notifications, so "Newest" has a strictly later time and its
  // place at the top does not depend on how ties are ordered.
  srv.clock.advance(1000);
  notify(srv, kOwner, "Newest");
  notify(srv, kCashier, "For the cashier");

  Resp first = srv.get("/api/v1/notifications?page=1&limit=2", owner);
  ASSERT_EQ(first.status, 200) << first.raw;
  const json& d = first.body["data"];
  // 3 seeded + 1 new = 4, and 2 + 1 = 3 unread. The cashier's notification would make them 5 and 4
  // if it leaked in.
  EXPECT_EQ(d["total"], 4);
  EXPECT_EQ(d["unreadCount"], 3);
  ASSERT_EQ(d["data"].size(), 2u);
  EXPECT_EQ(d["data"][0]["title"], "Newest");
  EXPECT_EQ(d["data"][0]["message"], "Body of Newest");
  EXPECT_EQ(d["data"][0]["notificationType"], "general");
  EXPECT_EQ(d["data"][0]["isRead"], false);
  EXPECT_EQ(d["data"][0]["insertedDate"], isoTime(srv.clock.nowMs()));
  EXPECT_EQ(d["data"][1]["title"], "Low stock");

  // With limit 2, page 2 holds the third and fourth of the four, so its second entry is the oldest
  // one.
  Resp last = srv.get("/api/v1/notifications?page=2&limit=2", owner);
  ASSERT_EQ(last.body["data"]["data"].size(), 2u);
  EXPECT_EQ(last.body["data"]["data"][1]["title"], "Welcome to Tolvaro");
  EXPECT_EQ(last.body["data"]["data"][1]["isRead"], true);

  EXPECT_EQ(srv.get("/api/v1/notifications?page=0", owner).status, 400);
  EXPECT_EQ(srv.get("/api/v1/notifications?limit=x", owner).status, 400);
  EXPECT_EQ(srv.get("/api/v1/notifications").status, 401);
}

TEST(Notifications, MarkingReadReachesOnlyTheCallersOwn) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string cashier = srv.login(kCashier);
  std::string mine = notify(srv, kOwner, "Mine");
  std::string theirs = notify(srv, kCashier, "Theirs");
  // Asks the server afresh on each call, so a count taken before a change is never reused.
  auto count = [&](const std::string& token) {
    Resp r = srv.get("/api/v1/notifications/unread-count", token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"]["count"].get<int>();
  };
  EXPECT_EQ(count(owner), 3);
  EXPECT_EQ(count(cashier), 2);

  // Someone else's notification answers 404, the same as an id that does not exist, so the caller
  // cannot tell the two apart.
  EXPECT_EQ(srv.patch("/api/v1/notifications/" + theirs + "/read", json::object(), owner).status, 404);
  EXPECT_EQ(srv.patch("/api/v1/notifications/fcm-1700000000000/read", json::object(), owner).status, 404);
  EXPECT_EQ(count(cashier), 2);

  EXPECT_EQ(srv.patch("/api/v1/notifications/" + mine + "/read", json::object(), owner).status, 200);
  // Marking twice is harmless: the second call also succeeds, and the count drops by one, from 3
  // to 2.
  EXPECT_EQ(srv.patch("/api/v1/notifications/" + mine + "/read", json::object(), owner).status, 200);
  EXPECT_EQ(count(owner), 2);

  Resp all = srv.patch("/api/v1/notifications/read-all", json::object(), owner);
  ASSERT_EQ(all.status, 200) << all.raw;
  EXPECT_EQ(count(owner), 0);
  EXPECT_EQ(count(cashier), 2) << "marking all read stays inside the caller's list";
}

}  // namespace tolvaro::test
