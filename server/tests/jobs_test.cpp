// Internal jobs, their applications and staff tasks: who may post, close, delete and decide; the refusals
// of an application (closed job, passed deadline, twice); which tasks each caller sees; the task status
// rights (manager, assignee, others) and the frozen completed task; refusals that store nothing and the
// wall between businesses.
#include <set>

#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// 24 x 60 x 60 x 1000 milliseconds, the unit in which the test clock is advanced.
constexpr int64_t kDay = 86'400'000;

// Returns the first entry with this title, or a JSON null if there is none, which is why tests ask
// is_null() for absence. Each entry must have a title, as operator[] on a const object requires
// the key to exist. With repeated titles only the first is seen.
json byTitle(const json& list, const std::string& title) {
  for (const auto& item : list)
    if (item["title"] == title) return item;
  return nullptr;
}

// GoogleTest builds this fixture anew for each test, so every test has its own server, data and
// clock, and nothing it stores or advances reaches the next. srv must stay declared first: members
// are initialised in order, and the four logins already use it.
struct Workplace : ::testing::Test {
  TestServer srv;
  SignedIn owner{srv, srv.login("owner@demo.tolvaro.test")};
  SignedIn manager{srv, srv.login("manager@demo.tolvaro.test")};
  SignedIn technician{srv, srv.login("technician@demo.tolvaro.test")};
  SignedIn cashier{srv, srv.login("cashier@demo.tolvaro.test")};

  // Posts a valid job as the owner and returns its id. Fields in extra replace the defaults, so
  // passing a title and a deadline keeps the default description. The default argument is an empty
  // object because update throws on a null.
  std::string postJob(const json& extra = json::object()) {
    json body = {{"title", "Store Supervisor"}, {"description", "Run the evening shift."}};
    body.update(extra);
    Resp r = owner.post("/admin/internal-jobs", body);
    // EXPECT, not ASSERT, since ASSERT can be used only in functions returning void. On failure
    // the test carries on with an empty id.
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Looks up a user's id through the owner's staff list. An unknown email marks the test as failed
  // and yields an empty string, so the requests built on it still run.
  std::string userId(const std::string& email) {
    for (const auto& m : owner.data("/admin/staff"))
      if (m.value("email", "") == email) return m.value("id", "");
    ADD_FAILURE() << "no staff member " << email;
    return "";
  }
};

TEST_F(Workplace, SeedHasOpenAndClosedJobsAnApplicationAndTasksInEveryStatus) {
  json jobs = owner.data("/admin/internal-jobs");
  json open = byTitle(jobs, "Senior Sales Associate"), closed = byTitle(jobs, "Inventory Coordinator");
  // Checked first because the lines below index into both jobs, and a title that was not found
  // would be a null.
  ASSERT_TRUE(open.is_object() && closed.is_object()) << jobs;
  EXPECT_EQ(open["status"], "open");
  EXPECT_EQ(open["postedBy"]["name"], "Demo Owner");
  EXPECT_EQ(closed["status"], "closed");
  json apps = owner.data("/admin/internal-jobs/" + open["id"].get<std::string>() + "/applications");
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0]["applicant"]["name"], "Casey Cashier");
  EXPECT_EQ(apps[0]["status"], "applied");
  std::set<std::string> statuses;
  for (const auto& t : owner.data("/admin/tasks")) statuses.insert(t["status"]);
  // Comparing whole sets asks for at least one task in each of the three statuses and also rules
  // out any fourth.
  EXPECT_EQ(statuses, (std::set<std::string>{"pending", "in_progress", "completed"}));
}

TEST_F(Workplace, JobLifecycleAndItsRights) {
  // Keeps the default title "Store Supervisor", by which the job is looked up from here on.
  const std::string id = postJob({{"department", "Sales"}, {"requirements", "Keys holder"}, {"deadline", "2027-02-01"}});
  json job = byTitle(cashier.data("/admin/internal-jobs"), "Store Supervisor");  // every user reads the list
  EXPECT_EQ(job["department"], "Sales");
  EXPECT_EQ(job["deadline"], "2027-02-01");
  EXPECT_EQ(job["status"], "open");

  // Without "manage_internal_jobs" nothing but reading and applying.
  EXPECT_EQ(manager.post("/admin/internal-jobs", {{"title", "X"}, {"description", "Y"}}).status, 403);
  EXPECT_EQ(manager.patch("/admin/internal-jobs/" + id + "/close", json::object()).status, 403);
  EXPECT_EQ(manager.del("/admin/internal-jobs/" + id).status, 403);
  EXPECT_EQ(manager.get("/admin/internal-jobs/" + id + "/applications").status, 403);

  // An empty cover letter is accepted and must be stored as an empty string, as the list shows
  // further down.
  Resp applied = technician.post("/admin/internal-jobs/" + id + "/apply", {{"coverLetter", ""}});
  ASSERT_EQ(applied.status, 201) << applied.raw;
  const std::string appId = applied.body["data"]["id"];
  // The manager is refused before the owner sends the very same decision, so the owner's success
  // shows that the request itself was valid.
  EXPECT_EQ(manager.patch("/admin/internal-jobs/applications/" + appId, {{"status", "accepted"}}).status, 403);
  Resp decided = owner.patch("/admin/internal-jobs/applications/" + appId, {{"status", "accepted"}});
  ASSERT_EQ(decided.status, 200) << decided.raw;
  json apps = owner.data("/admin/internal-jobs/" + id + "/applications");
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0]["status"], "accepted");
  EXPECT_EQ(apps[0]["coverLetter"], "");
  EXPECT_EQ(apps[0]["applicant"]["name"], "Taylor Technician");
  // A status outside the known set is refused even for the owner, who holds the right to decide.
  EXPECT_EQ(owner.patch("/admin/internal-jobs/applications/" + appId, {{"status", "hired"}}).status, 422);

  ASSERT_EQ(owner.patch("/admin/internal-jobs/" + id + "/close", json::object()).status, 200);
  EXPECT_EQ(byTitle(owner.data("/admin/internal-jobs"), "Store Supervisor")["status"], "closed");

  ASSERT_EQ(owner.del("/admin/internal-jobs/" + id).status, 200);
  EXPECT_TRUE(byTitle(owner.data("/admin/internal-jobs"), "Store Supervisor").is_null());
  // Deleting the job takes its applications with it: neither the list under the job nor the
  // application's own id can be found any more.
  EXPECT_EQ(owner.get("/admin/internal-jobs/" + id + "/applications").status, 404);
  EXPECT_EQ(owner.patch("/admin/internal-jobs/applications/" + appId, {{"status", "reviewed"}}).status, 404);
}

TEST_F(Workplace, ApplicationRefusals) {
  const std::string id = postJob();
  ASSERT_EQ(technician.post("/admin/internal-jobs/" + id + "/apply", {{"coverLetter", "Me, please"}}).status, 201);
  // A different letter makes no difference; what counts is the same person applying to the same
  // job.
  Resp twice = technician.post("/admin/internal-jobs/" + id + "/apply", {{"coverLetter", "Again"}});
  EXPECT_EQ(twice.status, 409);
  EXPECT_EQ(twice.body["message"], "You have already applied for this job");

  // A deadline is the job's last day: applying that day works, the next day not.
  const std::string today = isoDate(srv.clock.nowMs());
  const std::string dated = postJob({{"title", "Dated"}, {"deadline", today}});
  ASSERT_EQ(cashier.post("/admin/internal-jobs/" + dated + "/apply", json::object()).status, 201);
  // Two days put the clock past the whole of the deadline day, whatever time of day the test clock
  // started at.
  srv.clock.advance(2 * kDay);
  // The technician has not applied to this job, so the refusal can come only from the deadline and
  // not from a repeat application.
  Resp late = technician.post("/admin/internal-jobs/" + dated + "/apply", json::object());
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.body["message"], "The application deadline has passed");

  ASSERT_EQ(owner.patch("/admin/internal-jobs/" + id + "/close", json::object()).status, 200);
  // The cashier is used here for the same reason: he has not applied to this job, which has no
  // deadline either, so closing it is the one cause left.
  Resp closed = cashier.post("/admin/internal-jobs/" + id + "/apply", json::object());
  EXPECT_EQ(closed.status, 409);
  EXPECT_EQ(closed.body["message"], "This job is no longer open for applications");

  // Each job keeps its single accepted application, the technician's on the first and the
  // cashier's on the dated one; the refused attempts stored nothing.
  EXPECT_EQ(owner.data("/admin/internal-jobs/" + id + "/applications").size(), 1u);
  EXPECT_EQ(owner.data("/admin/internal-jobs/" + dated + "/applications").size(), 1u);
  EXPECT_EQ(cashier.post("/admin/internal-jobs/no-such-job/apply", json::object()).status, 404);
}

TEST_F(Workplace, BadJobsAreRefusedAndNothingStored) {
  const size_t before = owner.data("/admin/internal-jobs").size();
  // Each pair holds a body and the status expected for it. A value of the wrong type, such as a
  // number for the title, gives 400, while a missing, blank, unreadable or overlong value gives
  // 422.
  const std::vector<std::pair<json, int>> cases = {
      {{{"description", "d"}}, 422},
      {{{"title", "   "}, {"description", "d"}}, 422},
      {{{"title", "t"}}, 422},
      {{{"title", "t"}, {"description", " "}}, 422},
      {{{"title", "t"}, {"description", "d"}, {"deadline", "next week"}}, 422},
      {{{"title", 5}, {"description", "d"}}, 400},
      {{{"title", "t"}, {"description", "d"}, {"department", std::string(2001, 'x')}}, 422},
  };
  for (const auto& [body, status] : cases) EXPECT_EQ(owner.post("/admin/internal-jobs", body).status, status) << body;
  // The list must be as long as before, so a refused body did not leave a job behind.
  EXPECT_EQ(owner.data("/admin/internal-jobs").size(), before);
}

TEST_F(Workplace, TasksSeenByOwnerAssigneeAndCreatorOnly) {
  const std::string tech = userId("technician@demo.tolvaro.test");
  // The priority is left out on purpose: the answer must fill in "medium", and the status starts
  // as "pending".
  Resp made = manager.post("/admin/tasks", {{"title", "Count the till"}, {"assignedToId", tech}, {"dueDate", "2027-01-05"}});
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["data"]["priority"], "medium");
  EXPECT_EQ(made.body["data"]["status"], "pending");
  EXPECT_EQ(made.body["data"]["assignedTo"]["name"], "Taylor Technician");
  EXPECT_EQ(made.body["data"]["createdBy"]["name"], "Morgan Manager");
  // A task may have no assignee. Both the id and the person then come back as null and are not
  // left out.
  Resp loose = owner.post("/admin/tasks", {{"title", "Unassigned"}, {"priority", "low"}});
  ASSERT_EQ(loose.status, 201) << loose.raw;
  EXPECT_TRUE(loose.body["data"]["assignedTo"].is_null());
  EXPECT_TRUE(loose.body["data"]["assignedToId"].is_null());

  EXPECT_FALSE(byTitle(owner.data("/admin/tasks"), "Count the till").is_null());
  EXPECT_FALSE(byTitle(owner.data("/admin/tasks"), "Unassigned").is_null());
  EXPECT_FALSE(byTitle(manager.data("/admin/tasks"), "Count the till").is_null());  // made by him
  // The manager may create tasks, but that does not let him see those of others: he neither made
  // this one nor is assigned to it.
  EXPECT_TRUE(byTitle(manager.data("/admin/tasks"), "Unassigned").is_null());
  // This loop would also pass on an empty list, so the next line makes sure that the technician
  // does see his task.
  for (const auto& t : technician.data("/admin/tasks")) EXPECT_EQ(t["assignedToId"], tech) << t;
  EXPECT_FALSE(byTitle(technician.data("/admin/tasks"), "Count the till").is_null());
  EXPECT_TRUE(cashier.data("/admin/tasks").empty());

  EXPECT_EQ(technician.post("/admin/tasks", {{"title", "Self"}}).status, 403);
  // Being the assignee does not give the right to delete. The manager, who made the task, then
  // deletes it with the same request.
  EXPECT_EQ(technician.del("/admin/tasks/" + made.body["data"]["id"].get<std::string>()).status, 403);
  ASSERT_EQ(manager.del("/admin/tasks/" + made.body["data"]["id"].get<std::string>()).status, 200);
  EXPECT_TRUE(byTitle(owner.data("/admin/tasks"), "Count the till").is_null());
}

TEST_F(Workplace, TaskStatusRights) {
  const std::string tech = userId("technician@demo.tolvaro.test");
  // Makes a fresh pending task for the technician, so that no case starts from a status left by
  // another.
  auto task = [&] {
    Resp r = owner.post("/admin/tasks", {{"title", "Shelf"}, {"assignedToId", tech}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  };
  struct Case {
    const char* who;
    // A pointer, so that the table refers to the fixture's signed-in users instead of holding
    // copies of them.
    SignedIn* caller;
    int status;
  };
  const Case cases[] = {
      {"owner", &owner, 200},
      {"manager holding manage_tasks, not the assignee", &manager, 200},
      {"assignee without manage_tasks", &technician, 200},
      {"other employee", &cashier, 403},
  };
  for (const auto& c : cases) {
    const std::string id = task();
    Resp r = c.caller->patch("/admin/tasks/" + id + "/status", {{"status", "in_progress"}});
    EXPECT_EQ(r.status, c.status) << c.who << " " << r.raw;
    json stored = byTitle(owner.data("/admin/tasks"), "Shelf");
    // The stored status is read back through the owner, who sees the task in every case. An
    // allowed change shows "in_progress", while the cashier's 403 must leave "pending".
    EXPECT_EQ(stored["status"], c.status == 200 ? "in_progress" : "pending") << c.who;
    // Every task here is titled "Shelf" and byTitle returns the first match, so a leftover one
    // could be checked in place of the next case's.
    ASSERT_EQ(owner.del("/admin/tasks/" + id).status, 200);
  }

  // Completed is final, for the assignee and the owner alike.
  const std::string id = task();
  // The change goes straight from pending to completed; passing through in_progress is not
  // required.
  ASSERT_EQ(technician.patch("/admin/tasks/" + id + "/status", {{"status", "completed"}}).status, 200);
  EXPECT_EQ(technician.patch("/admin/tasks/" + id + "/status", {{"status", "pending"}}).status, 409);
  EXPECT_EQ(owner.patch("/admin/tasks/" + id + "/status", {{"status", "in_progress"}}).status, 409);
  EXPECT_EQ(byTitle(owner.data("/admin/tasks"), "Shelf")["status"], "completed");
}

TEST_F(Workplace, BadTasksAndOtherBusinessesAreRefused) {
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  // The id of a real user, but in another business. It must be refused with the same 422 as the
  // made-up id "nobody", so the answer does not reveal that the user exists.
  const std::string outsider = other.me();
  const size_t before = owner.data("/admin/tasks").size();
  const std::vector<std::pair<json, int>> cases = {
      {{{"description", "no title"}}, 422},
      {{{"title", " "}}, 422},
      {{{"title", "t"}, {"priority", "urgent"}}, 422},
      {{{"title", "t"}, {"dueDate", "soon"}}, 422},
      {{{"title", "t"}, {"assignedToId", outsider}}, 422},
      {{{"title", "t"}, {"assignedToId", "nobody"}}, 422},
  };
  for (const auto& [body, status] : cases) EXPECT_EQ(owner.post("/admin/tasks", body).status, status) << body;
  EXPECT_EQ(owner.data("/admin/tasks").size(), before);

  const std::string id = owner.data("/admin/tasks")[0]["id"];
  // Sent by the owner, who may change the task, so the 422 comes from the unknown status.
  EXPECT_EQ(owner.patch("/admin/tasks/" + id + "/status", {{"status", "done"}}).status, 422);
  // This status is a valid one, so only the business boundary is left to refuse it. The answer is
  // 404, not 403, as though the task did not exist.
  EXPECT_EQ(other.patch("/admin/tasks/" + id + "/status", {{"status", "completed"}}).status, 404);
  EXPECT_EQ(other.del("/admin/tasks/" + id).status, 404);
  EXPECT_TRUE(other.data("/admin/tasks").empty());

  // A job that exists in the demo business. The other owner is refused with 404 on each route,
  // though he may manage jobs in his own business.
  const std::string job = owner.data("/admin/internal-jobs")[0]["id"];
  EXPECT_TRUE(other.data("/admin/internal-jobs").empty());
  EXPECT_EQ(other.post("/admin/internal-jobs/" + job + "/apply", json::object()).status, 404);
  EXPECT_EQ(other.patch("/admin/internal-jobs/" + job + "/close", json::object()).status, 404);
  EXPECT_EQ(other.del("/admin/internal-jobs/" + job).status, 404);
  EXPECT_EQ(other.get("/admin/internal-jobs/" + job + "/applications").status, 404);
}

}  // namespace

}  // namespace tolvaro::test
