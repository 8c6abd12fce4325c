// Staff self-service and the noticeboards: own payslips only, with their month and year filters; who may
// post and delete announcements, documents and trainings; the document link rule and unique category
// names; enrolment (upcoming only, once, within the seats, the last seat raced for); the demo seed; and
// the HR settings values the tab sends back (the policy as answered, a leave quota of at least one day).
#include <atomic>
#include <set>
#include <thread>

#include "app/services.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Returns a copy of the first entry with this title, or null. Reading a key of that null gives
// null again, so a missing entry makes the comparison at the call fail.
json byTitle(const json& list, const std::string& title) {
  for (const auto& item : list)
    if (item.value("title", "") == title) return item;
  return nullptr;
}

// Members are built in the order they are declared, so the server must stay first: the accounts
// log in through it. gtest makes a new fixture for each test, so rows added by one test are not
// seen by the next.
struct SelfService : ::testing::Test {
  TestServer srv;
  SignedIn owner{srv, srv.login("owner@demo.tolvaro.test")};
  SignedIn staff{srv, srv.login("staff@demo.tolvaro.test")};
  SignedIn cashier{srv, srv.login("cashier@demo.tolvaro.test")};
  SignedIn manager{srv, srv.login("manager@demo.tolvaro.test")};

  // Goes straight to the database, for rows that must have exact values.
  void exec(const std::string& sql) {
    auto db = srv.app->services().db.acquire();
    db->exec(sql);
  }
  std::string businessId() { return owner.data("/user/profile").value("businessId", ""); }
  // Stores a payslip with fixed pay parts and the given net, by default under the demo business.
  // 3000 + 150 - 200 is 2950, yet other nets are passed as well, since nothing recalculates them
  // here.
  void slip(const std::string& id, const std::string& userId, int month, int year, double net,
            const std::string& business = {}) {
    // created_at is the same for every slip, so it cannot decide the order in which the tests
    // expect them.
    exec("INSERT INTO payslips(id, business_id, user_id, month, year, base_salary, claims_total, deductions, net_pay,"
         " status, created_at) VALUES ('" + id + "', '" + (business.empty() ? businessId() : business) + "', '" + userId +
         "', " + std::to_string(month) + ", " + std::to_string(year) + ", 3000, 150, 200, " + std::to_string(net) +
         ", 'Paid', '2026-01-01T00:00:00.000Z')");
  }
  // Creates a training as the owner and returns its id. Keys in extra replace the defaults, so
  // {"title": "Race 0"} takes the place of First Aid; without maxSeats no seat limit is sent.
  std::string training(const json& extra = json::object()) {
    json body = {{"title", "First Aid"}, {"scheduledDate", "2027-03-01"}};
    body.update(extra);
    Resp r = owner.post("/admin/trainings", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
};

// Collects ids into a set so that lists can be compared without regard to order. Where the order
// matters, the tests read by index.
std::set<std::string> ids(const json& list) {
  std::set<std::string> out;
  for (const auto& item : list) out.insert(item.value("id", ""));
  return out;
}

TEST_F(SelfService, MySlipsAnswerOnlyTheCallersOwnSlipsFilteredByMonthAndYear) {
  const std::string me = staff.me(), other = cashier.me();
  // Read before any slip is added, because the demo payroll already gives this person some and
  // their number should not be fixed here.
  const std::set<std::string> seeded = ids(staff.data("/admin/payroll/my-slips"));  // the demo payroll's slips
  slip("s-mar24", me, 3, 2024, 2950);
  slip("s-apr24", me, 4, 2024, 2800);
  slip("s-mar23", me, 3, 2023, 2700);
  // Another person's slip for the same month as s-mar24, so a filter that forgot the user would
  // show it.
  slip("c-mar24", other, 3, 2024, 1000);

  std::set<std::string> everything = seeded;
  everything.insert({"s-mar24", "s-apr24", "s-mar23"});
  EXPECT_EQ(ids(staff.data("/admin/payroll/my-slips")), everything);

  json year = staff.data("/admin/payroll/my-slips?year=2024");
  // The seeded slips must not fall in 2024, or this count would no longer be 2.
  ASSERT_EQ(year.size(), 2u) << year;
  EXPECT_EQ(year[0]["id"], "s-apr24");  // newest period first
  EXPECT_EQ(year[0]["month"], 4);
  EXPECT_EQ(year[0]["year"], 2024);
  // The net is answered as stored: 2800, although the parts below add up to 2950.
  EXPECT_EQ(year[0]["netPay"], 2800);
  EXPECT_EQ(year[0]["baseSalary"], 3000);
  EXPECT_EQ(year[0]["claimsTotal"], 150);
  EXPECT_EQ(year[0]["deductions"], 200);

  // An empty month and year count as no filter at all, as the last row shows; a pair that matches
  // no slip gives an empty list and no error.
  struct Case {
    std::string query;
    std::set<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{{"?month=3&year=2024", {"s-mar24"}},
                                         {"?month=4&year=2023", {}},
                                         {"?year=2023", {"s-mar23"}},
                                         {"?month=&year=", everything}})
    EXPECT_EQ(ids(staff.data("/admin/payroll/my-slips" + c.query)), c.expected) << c.query;
  // A month alone takes it in every year.
  for (const auto& s : staff.data("/admin/payroll/my-slips?month=3")) EXPECT_EQ(s["month"], 3) << s;
  // The loop above would also pass on an empty list. Finding the 2023 slip shows that the month
  // filter is not tied to one year.
  EXPECT_EQ(ids(staff.data("/admin/payroll/my-slips?month=3")).count("s-mar23"), 1u);

  // Nobody else is answered the staff member's slips.
  for (SignedIn* c : {&cashier, &owner, &manager})
    for (const auto& s : c->data("/admin/payroll/my-slips")) EXPECT_EQ(everything.count(s.value("id", "")), 0u) << s;
  // Both people have a slip for March 2024, and each is answered only their own.
  EXPECT_EQ(ids(cashier.data("/admin/payroll/my-slips?month=3&year=2024")), std::set<std::string>{"c-mar24"});

  // Text that merely starts with a number, such as "3x", is refused whole and not read as 3.
  // Months stop at 1 and 12.
  for (const std::string q : {"?month=0", "?month=13", "?month=3x", "?month=-1", "?year=20x6", "?month=all"})
    EXPECT_EQ(staff.get("/admin/payroll/my-slips" + q).status, 422) << q;
}

TEST_F(SelfService, MySlipsStayInsideTheCallersBusiness) {
  const std::string me = staff.me();
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  const std::string otherBusiness = other.data("/user/profile").value("businessId", "");
  slip("foreign", me, 5, 2022, 10, otherBusiness);  // a row filed under another business is not shown
  slip("mine", me, 5, 2022, 20);
  EXPECT_EQ(ids(staff.data("/admin/payroll/my-slips?year=2022")), std::set<std::string>{"mine"});
  // The foreign row belongs to this business but names a user of another one, so its owner does
  // not see it either: business and user must both match.
  EXPECT_TRUE(other.data("/admin/payroll/my-slips").empty());
}

TEST_F(SelfService, AnnouncementsArePostedByManagersAndReadByEveryone) {
  // The seed already holds announcements, so the checks compare with this count and not with a
  // fixed number.
  const size_t before = staff.data("/admin/announcements").size();
  struct Bad {
    json body;
    int status;
  };
  // Text made only of blanks or line breaks counts as missing and gets 422; a title of the wrong
  // JSON type gets 400.
  for (const Bad& b : std::vector<Bad>{{{{"title", "  "}, {"content", "x"}}, 422},
                                       {{{"title", "Hi"}, {"content", "\n\t"}}, 422},
                                       {{{"title", "Hi"}}, 422},
                                       {{{"title", 5}, {"content", "x"}}, 400}})
    EXPECT_EQ(owner.post("/admin/announcements", b.body).status, b.status) << b.body;
  EXPECT_EQ(staff.post("/admin/announcements", {{"title", "Mine"}, {"content", "x"}}).status, 403);

  // The postedBy in the request must be ignored: the answer names the signed-in owner. The title
  // is trimmed, while the line break inside the content is kept.
  Resp r = owner.post("/admin/announcements", {{"title", " Holiday "}, {"content", "Closed Friday.\nOpen Saturday."},
                                                {"postedBy", {{"name", "Someone Else"}}}});
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(r.body["data"]["title"], "Holiday");
  EXPECT_EQ(r.body["data"]["postedBy"]["name"], "Demo Owner");

  json list = staff.data("/admin/announcements");
  ASSERT_EQ(list.size(), before + 1);
  EXPECT_EQ(list[0]["title"], "Holiday");  // newest first
  EXPECT_EQ(list[0]["content"], "Closed Friday.\nOpen Saturday.");

  const std::string id = list[0]["id"];
  // Two refusals come before the real delete. Staff of the same business get 403, and the owner of
  // another business gets 404 as if the post did not exist. The count after them shows that it
  // survived both.
  EXPECT_EQ(staff.del("/admin/announcements/" + id).status, 403);
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  EXPECT_TRUE(other.data("/admin/announcements").empty());
  EXPECT_EQ(other.del("/admin/announcements/" + id).status, 404);
  EXPECT_EQ(staff.data("/admin/announcements").size(), before + 1);
  EXPECT_EQ(owner.del("/admin/announcements/" + id).status, 200);
  EXPECT_EQ(owner.del("/admin/announcements/" + id).status, 404);
  EXPECT_EQ(staff.data("/admin/announcements").size(), before);
}

TEST_F(SelfService, DocumentLinksMustBeOurUploadsOrWebLinks) {
  // 32 hexadecimal characters and an extension. Nothing is uploaded under this key here, yet it is
  // accepted, so the rule looks at the form of the link and not at whether the file exists.
  const std::string key = "0123456789abcdef0123456789abcdef.pdf";
  struct Case {
    std::string fileUrl;
    int status;
  };
  // Accepted are a bare key, the same key under the uploads path, and http or https links with the
  // scheme in any letter case. Other schemes, a path that climbs out of uploads, an address
  // without a scheme and empty text get 422.
  for (const Case& c : std::vector<Case>{{key, 201},
                                         {"/api/v1/uploads/" + key, 201},
                                         {"https://files.example.com/handbook.pdf", 201},
                                         {"HTTP://files.example.com/a.pdf", 201},
                                         {"javascript:alert(1)", 422},
                                         {"data:text/html,<script>x</script>", 422},
                                         {"/api/v1/uploads/../../etc/passwd", 422},
                                         {"file:///etc/passwd", 422},
                                         {"//evil.example.com/a.pdf", 422},
                                         {"", 422}}) {
    // Counted again in each round, because the accepted cases add a document and the refused ones
    // must not.
    const size_t before = staff.data("/admin/hr-documents").size();
    Resp r = owner.post("/admin/hr-documents", {{"title", "Doc"}, {"category", "Policy"}, {"fileUrl", c.fileUrl}});
    EXPECT_EQ(r.status, c.status) << c.fileUrl << " " << r.raw;
    EXPECT_EQ(staff.data("/admin/hr-documents").size(), before + (c.status == 201 ? 1 : 0)) << c.fileUrl;
  }
  // A stored key is answered as its address on this server.
  json doc = staff.data("/admin/hr-documents");
  // The key was sent both bare and with its path; one answer in the full form is enough. The port
  // comes from the running server, so the address is built here.
  bool found = false;
  for (const auto& d : doc)
    if (d["fileUrl"] == "http://127.0.0.1:" + std::to_string(srv.port) + "/api/v1/uploads/" + key) found = true;
  EXPECT_TRUE(found) << doc;
  // The link is a good one, so the blank title is what gets refused.
  EXPECT_EQ(owner.post("/admin/hr-documents", {{"title", " "}, {"fileUrl", key}}).status, 422);
  EXPECT_EQ(staff.post("/admin/hr-documents", {{"title", "Mine"}, {"fileUrl", key}}).status, 403);
  const std::string id = doc[0]["id"];
  EXPECT_EQ(staff.del("/admin/hr-documents/" + id).status, 403);
  EXPECT_EQ(owner.del("/admin/hr-documents/" + id).status, 200);
  EXPECT_EQ(owner.del("/admin/hr-documents/" + id).status, 404);
}

TEST_F(SelfService, CategoryNamesAreUniqueAndDocumentsKeepTheirCategoryText) {
  Resp r = owner.post("/admin/document-categories", {{"name", " Onboarding "}});
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(r.body["data"]["name"], "Onboarding");
  const std::string id = r.body["data"]["id"];
  // Taken after the new category was added, so it already includes Onboarding.
  const size_t count = staff.data("/admin/document-categories").size();
  // The same name in capitals is a clash: uniqueness ignores letter case.
  EXPECT_EQ(owner.post("/admin/document-categories", {{"name", "ONBOARDING"}}).status, 409);
  EXPECT_EQ(owner.post("/admin/document-categories", {{"name", "   "}}).status, 422);
  EXPECT_EQ(staff.post("/admin/document-categories", {{"name", "Payroll"}}).status, 403);
  EXPECT_EQ(staff.data("/admin/document-categories").size(), count);
  EXPECT_EQ(staff.data("/admin/document-categories").back()["name"], "Onboarding");  // appended

  // Filed under the category that is deleted next. The document must still show "Onboarding"
  // afterwards, so it keeps the text and does not depend on the category's row.
  ASSERT_EQ(owner.post("/admin/hr-documents", {{"title", "Welcome pack"}, {"category", "Onboarding"},
                                                {"fileUrl", "https://files.example.com/welcome.pdf"}})
                .status,
            201);
  EXPECT_EQ(staff.del("/admin/document-categories/" + id).status, 403);
  EXPECT_EQ(owner.del("/admin/document-categories/" + id).status, 200);
  EXPECT_EQ(staff.data("/admin/document-categories").size(), count - 1);
  EXPECT_EQ(byTitle(staff.data("/admin/hr-documents"), "Welcome pack")["category"], "Onboarding");
  // Another business may use the same name.
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  EXPECT_EQ(other.post("/admin/document-categories", {{"name", "Policy"}}).status, 201);
  // The id is a real one from the demo business, so the 404 comes from the caller belonging to
  // another business.
  EXPECT_EQ(other.del("/admin/document-categories/" + staff.data("/admin/document-categories")[0]["id"].get<std::string>()).status, 404);
}

TEST_F(SelfService, TrainingInputIsCheckedAndNothingIsStoredOnARefusal) {
  const size_t before = staff.data("/admin/trainings").size();
  struct Case {
    json body;
    int status;
  };
  // Seats must be a whole number of at least 1. A number outside that rule gets 422, while text in
  // its place gets 400. Each row's body is otherwise usable, so one rule decides it.
  for (const Case& c : std::vector<Case>{{{{"title", "T"}, {"maxSeats", 0}}, 422},
                                         {{{"title", "T"}, {"maxSeats", -3}}, 422},
                                         {{{"title", "T"}, {"maxSeats", 2.5}}, 422},
                                         {{{"title", "T"}, {"maxSeats", "five"}}, 400},
                                         {{{"title", "T"}, {"scheduledDate", "next week"}}, 422},
                                         {{{"title", ""}}, 422},
                                         {{{"description", "no title"}}, 422}})
    EXPECT_EQ(owner.post("/admin/trainings", c.body).status, c.status) << c.body;
  EXPECT_EQ(staff.post("/admin/trainings", {{"title", "Mine"}}).status, 403);
  EXPECT_EQ(staff.data("/admin/trainings").size(), before);

  // A null maxSeats means no limit, and it must come back as null and not as 0.
  Resp open = owner.post("/admin/trainings", {{"title", "Open"}, {"maxSeats", nullptr}});
  ASSERT_EQ(open.status, 201) << open.raw;
  EXPECT_TRUE(open.body["data"]["maxSeats"].is_null());
  EXPECT_EQ(open.body["data"]["status"], "upcoming");
  EXPECT_EQ(open.body["data"]["enrolledCount"], 0);
  const std::string id = training({{"maxSeats", 4}, {"trainerName", "Ana"}, {"location", "Room 2"}});
  json t = byTitle(staff.data("/admin/trainings"), "First Aid");
  EXPECT_EQ(t["maxSeats"], 4);
  EXPECT_EQ(t["scheduledDate"], "2027-03-01");
  EXPECT_EQ(t["trainerName"], "Ana");

  // The first step sets the status the training already has, which is accepted. The walk ends on
  // cancelled.
  for (const std::string s : {"upcoming", "ongoing", "completed", "cancelled"}) {
    Resp r = owner.patch("/admin/trainings/" + id + "/status", {{"status", s}});
    EXPECT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body["data"]["status"], s);
  }
  EXPECT_EQ(owner.patch("/admin/trainings/" + id + "/status", {{"status", "postponed"}}).status, 422);
  EXPECT_EQ(staff.patch("/admin/trainings/" + id + "/status", {{"status", "upcoming"}}).status, 403);
  // Still the last status of the loop, so neither the unknown word nor the staff member's attempt
  // changed it.
  EXPECT_EQ(byTitle(staff.data("/admin/trainings"), "First Aid")["status"], "cancelled");
}

TEST_F(SelfService, EnrolmentIsOnceWhileUpcomingAndWithinTheSeats) {
  const std::string id = training({{"maxSeats", 2}});
  // Reads the list again at every call, so each check sees the stored count and not the one in an
  // earlier answer.
  auto count = [&] { return byTitle(staff.data("/admin/trainings"), "First Aid")["enrolledCount"].get<int>(); };

  // The body is empty: who enrols is taken from the token.
  Resp first = staff.post("/admin/trainings/" + id + "/enroll", json::object());
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_EQ(first.body["data"]["enrolledCount"], 1);
  Resp twice = staff.post("/admin/trainings/" + id + "/enroll", json::object());
  EXPECT_EQ(twice.status, 409);
  EXPECT_FALSE(twice.body.value("message", "").empty());
  EXPECT_EQ(count(), 1);
  // Takes the second and last seat, so the manager's attempt below meets a full training.
  ASSERT_EQ(cashier.post("/admin/trainings/" + id + "/enroll", json::object()).status, 201);
  Resp full = manager.post("/admin/trainings/" + id + "/enroll", json::object());
  EXPECT_EQ(full.status, 409);
  EXPECT_EQ(full.body.value("message", ""), "This training is full");
  EXPECT_EQ(count(), 2);

  json mine = staff.data("/admin/trainings/my-enrollments");
  ASSERT_EQ(mine.size(), 2u);  // the seeded completed training and this one
  std::set<std::string> trainings;
  for (const auto& e : mine) {
    EXPECT_TRUE(e["id"].is_string());
    trainings.insert(e.value("trainingId", ""));
  }
  EXPECT_TRUE(trainings.count(id));

  // A seat given back can be taken; leaving twice is refused.
  EXPECT_EQ(staff.del("/admin/trainings/" + id + "/unenroll").status, 200);
  // Leaving without being enrolled gets 404, and the count after it shows that only one seat was
  // freed.
  EXPECT_EQ(staff.del("/admin/trainings/" + id + "/unenroll").status, 404);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(manager.post("/admin/trainings/" + id + "/enroll", json::object()).status, 201);

  // Not upcoming: refused, count unchanged.
  ASSERT_EQ(owner.patch("/admin/trainings/" + id + "/status", {{"status", "ongoing"}}).status, 200);
  // Leaving is still allowed once the training is ongoing. It also frees a seat, 2 down to 1 of 2,
  // so the refusal that follows can only come from the status and not from a full training.
  ASSERT_EQ(cashier.del("/admin/trainings/" + id + "/unenroll").status, 200);
  Resp late = staff.post("/admin/trainings/" + id + "/enroll", json::object());
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(count(), 1);

  // Another business neither sees nor joins it.
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  EXPECT_EQ(other.post("/admin/trainings/" + id + "/enroll", json::object()).status, 404);
  EXPECT_EQ(other.del("/admin/trainings/" + id).status, 404);

  // Deleting takes the enrolments with it.
  EXPECT_EQ(staff.del("/admin/trainings/" + id).status, 403);
  ASSERT_EQ(owner.del("/admin/trainings/" + id).status, 200);
  // The manager was enrolled until the delete, so a row left behind would show up in this list.
  for (const auto& e : manager.data("/admin/trainings/my-enrollments")) EXPECT_NE(e.value("trainingId", ""), id);
  EXPECT_EQ(manager.post("/admin/trainings/" + id + "/enroll", json::object()).status, 404);
}

TEST_F(SelfService, TwoEnrolmentsRacingForTheLastSeatLeaveOneRefused) {
  // One round might happen to run one request after the other, so several rounds give the two a
  // better chance to overlap. Each has a training with its own title to be found by.
  for (int round = 0; round < 5; ++round) {
    const std::string id = training({{"title", "Race " + std::to_string(round)}, {"maxSeats", 1}});
    // A starting gate: each thread counts itself in and waits until both have, so neither posts
    // before the other is running.
    std::atomic<int> ready{0};
    // Each thread writes only its own slot, and the slots are read after the joins, so they need
    // no lock.
    int statuses[2] = {0, 0};
    SignedIn* callers[2] = {&staff, &cashier};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
      threads.emplace_back([&, i] {
        ++ready;
        while (ready < 2) std::this_thread::yield();
        statuses[i] = callers[i]->post("/admin/trainings/" + id + "/enroll", json::object()).status;
      });
    for (auto& t : threads) t.join();
    // Either caller may win. A multiset compares the two answers without regard to which thread
    // got which.
    std::multiset<int> got(statuses, statuses + 2);
    EXPECT_EQ(got, (std::multiset<int>{201, 409})) << "round " << round;
    // The stored count is checked apart from the answers, so a seat taken twice is caught even if
    // one caller was told 409.
    EXPECT_EQ(byTitle(owner.data("/admin/trainings"), "Race " + std::to_string(round))["enrolledCount"], 1);
  }
}

TEST_F(SelfService, SeedHasNoticesDocumentsCategoriesAndTrainingsInEachState) {
  json posts = staff.data("/admin/announcements");
  ASSERT_GE(posts.size(), 1u);
  EXPECT_TRUE(posts[0]["postedBy"]["name"].is_string());

  json docs = staff.data("/admin/hr-documents");
  ASSERT_EQ(docs.size(), 2u);
  for (const auto& d : docs) {
    const std::string url = d["fileUrl"];
    // The link is a full address, while the test client takes a path, so everything before the
    // uploads part is cut off.
    const std::string path = url.substr(url.find("/api/v1/uploads/"));
    Resp file = srv.get(path);
    EXPECT_EQ(file.status, 200) << url;
    // rfind with position 0 tests for a prefix: the seeded link must lead to a real PDF and not
    // just to any answer with status 200.
    EXPECT_EQ(file.raw.rfind("%PDF-", 0), 0u) << url;
  }
  EXPECT_GE(staff.data("/admin/document-categories").size(), 1u);

  bool seatsLeft = false, full = false, completed = false;
  for (const auto& t : staff.data("/admin/trainings")) {
    // A training without a limit has a null here and must not count as one with seats left.
    const bool capped = t["maxSeats"].is_number();
    if (t["status"] == "upcoming" && capped && t["enrolledCount"] < t["maxSeats"]) seatsLeft = true;
    if (t["status"] == "upcoming" && capped && t["enrolledCount"] == t["maxSeats"]) full = true;
    if (t["status"] == "completed") completed = true;
  }
  EXPECT_TRUE(seatsLeft && full && completed);
}

TEST_F(SelfService, ThePolicyAsAnsweredIsAcceptedBackAndAQuotaNeedsOneDay) {
  // The whole policy is sent back with one value changed, as a form does that returns everything
  // it was given. The patch must accept all the fields of its own answer.
  json policy = owner.data("/admin/attendance-policy");
  policy["lateGraceMinutes"] = 45;
  Resp saved = owner.patch("/admin/attendance-policy", policy);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_EQ(saved.body["data"]["lateGraceMinutes"], 45);
  EXPECT_EQ(owner.patch("/admin/attendance-policy", saved.body["data"]).status, 200);

  const size_t quotas = owner.data("/admin/leave-quotas").size();
  EXPECT_EQ(owner.post("/admin/leave-quotas", {{"title", "Study"}, {"totalDays", 0}}).status, 422);
  EXPECT_EQ(owner.data("/admin/leave-quotas").size(), quotas);
  Resp q = owner.post("/admin/leave-quotas", {{"title", "Study"}, {"totalDays", 1}});
  ASSERT_EQ(q.status, 201) << q.raw;
  const std::string id = q.body["data"]["id"];
  // The minimum of one day holds for changes too, and the refused patch leaves the quota at 1.
  EXPECT_EQ(owner.patch("/admin/leave-quotas/" + id, {{"totalDays", 0}}).status, 422);
  EXPECT_EQ(byTitle(owner.data("/admin/leave-quotas"), "Study")["totalDays"], 1);
}

}  // namespace

}  // namespace tolvaro::test
