// A project's board: order after moves, a column delete taking its tasks, null clearing fields, the
// checks that store nothing, other projects and businesses, the codes, and a project delete.
#include <map>
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The fixture for the tests that build their own board. Members are initialised in declaration
// order, and each needs the one above it: the server must exist before the owner logs in, and the
// owner before the two projects can be created through it. The second project exists so that ids
// from one project can be tried under the other's path. A test that declares a Board gets its own
// server, so nothing carries over between tests.
struct Board {
  TestServer srv;
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};
  std::string project = owner.create("/admin/projects", {{"name", "Board project"}});
  std::string other = owner.create("/admin/projects", {{"name", "Other project"}});

  // An empty id falls back to the main project, so the helpers below use that one unless a test
  // passes another, as in column("Elsewhere", b.other).
  std::string p(const std::string& id = {}) { return "/admin/projects/" + (id.empty() ? project : id); }
  std::string column(const std::string& name, const std::string& id = {}) {
    return owner.create(p(id) + "/columns", {{"name", name}});
  }
  std::string task(json body, const std::string& id = {}) { return owner.create(p(id) + "/kanban/tasks", body); }
  json board(const std::string& id = {}) { return owner.data(p(id) + "/kanban"); }
  // Creates a staff member holding just the given codes and signs in as them. The address doubles
  // as the full name, which the assignee check relies on. EXPECT is used because gtest's ASSERT
  // macros cannot appear in a function that returns a value.
  SignedIn employee(const std::string& email, std::vector<std::string> codes) {
    Resp r = srv.post(kApi + "/admin/staff", {{"fullName", email}, {"email", email}, {"password", kPassword},
                                              {"role", "staff"}, {"permissionCodes", codes}},
                      owner.token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return SignedIn{srv, srv.login(email)};
  }
};

// Column names and, per column, the task titles, in answer order.
std::vector<std::pair<std::string, std::vector<std::string>>> shape(const json& board) {
  // Pairs in a vector rather than a map, so a comparison fails on a wrong order of columns or
  // tasks and not just on a missing one.
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& c : board) {
    std::vector<std::string> titles;
    for (const auto& t : c["tasks"]) titles.push_back(t["title"]);
    out.emplace_back(c["name"], titles);
  }
  return out;
}

using Shape = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST(Kanban, TasksKeepCreationOrderAcrossMovesAndAColumnDeleteTakesItsTasks) {
  Board b;
  // The padding in "  To Do " and in " First " below is deliberate: the board must answer with
  // both trimmed.
  const std::string todo = b.column("  To Do "), doing = b.column("Doing"), done = b.column("Done");
  const std::string first = b.task({{"columnId", todo}, {"title", " First "}});
  const std::string second = b.task({{"columnId", doing}, {"title", "Second"}});
  const std::string third = b.task({{"columnId", todo}, {"title", "Third"}});
  EXPECT_EQ(shape(b.board()), (Shape{{"To Do", {"First", "Third"}}, {"Doing", {"Second"}}, {"Done", {}}}));

  // Moves change only the column; the older task stays first wherever it lands.
  ASSERT_EQ(b.owner.patch(b.p() + "/kanban/tasks/" + third, {{"columnId", doing}}).status, 200);
  // Third was moved before First, so ordering by arrival would give Second, Third, First. The
  // expected First, Second, Third can only come from creation order.
  ASSERT_EQ(b.owner.patch(b.p() + "/kanban/tasks/" + first, {{"columnId", doing}}).status, 200);
  EXPECT_EQ(shape(b.board()), (Shape{{"To Do", {}}, {"Doing", {"First", "Second", "Third"}}, {"Done", {}}}));

  // The column is renamed and then deleted through the same id, while it holds all three tasks.
  ASSERT_EQ(b.owner.patch(b.p() + "/columns/" + doing, {{"name", "In Review"}}).status, 200);
  Resp removed = b.owner.del(b.p() + "/columns/" + doing);
  ASSERT_EQ(removed.status, 200) << removed.raw;
  EXPECT_EQ(shape(b.board()), (Shape{{"To Do", {}}, {"Done", {}}}));
  // The board would also stop showing tasks whose column is gone, so each one is deleted by id:
  // 404 shows that the task itself no longer exists.
  for (const auto& id : {first, second, third})
    EXPECT_EQ(b.owner.del(b.p() + "/kanban/tasks/" + id).status, 404);
  EXPECT_EQ(b.owner.del(b.p() + "/columns/" + done).status, 200);
  EXPECT_EQ(shape(b.board()), (Shape{{"To Do", {}}}));
}

TEST(Kanban, FieldsAreStoredAsSentAndNullClearsThem) {
  Board b;
  const std::string col = b.column("To Do");
  const std::string owner = b.owner.me();
  const std::string id = b.task({{"columnId", col}, {"title", "Plan"}, {"description", "Details"}, {"priority", "high"},
                                 {"dueDate", "2027-03-01"}, {"assignedToId", owner}});
  json t = b.board()[0]["tasks"][0];
  EXPECT_EQ(t["description"], "Details");
  EXPECT_EQ(t["priority"], "high");
  EXPECT_EQ(t["dueDate"], "2027-03-01");
  // The whole object is compared, so an assignee answered with more than id and fullName would
  // fail too.
  EXPECT_EQ(t["assignedTo"], (json{{"id", owner}, {"fullName", "Stella Studio"}}));

  // Three fields are sent as null and must be emptied. Priority and title are not sent at all and
  // must keep their values, which the last two checks confirm.
  Resp cleared = b.owner.patch(b.p() + "/kanban/tasks/" + id,
                               {{"columnId", col}, {"description", nullptr}, {"dueDate", nullptr}, {"assignedToId", nullptr}});
  ASSERT_EQ(cleared.status, 200) << cleared.raw;
  t = b.board()[0]["tasks"][0];
  EXPECT_EQ(t["description"], nullptr);
  EXPECT_EQ(t["dueDate"], nullptr);
  EXPECT_EQ(t["assignedTo"], nullptr);
  EXPECT_EQ(t["priority"], "high");
  EXPECT_EQ(t["title"], "Plan");

  // A task without a priority keeps none; a removed member leaves the task unassigned.
  SignedIn member = b.employee("member@studio.test", {"manage_kanban"});
  const std::string memberId = member.me();
  // Created after "Plan" in the same column, so this task is at index 1 in the checks that follow.
  b.task({{"columnId", col}, {"title", "Bare"}, {"assignedToId", memberId}});
  EXPECT_EQ(b.board()[0]["tasks"][1]["priority"], nullptr);
  EXPECT_EQ(b.board()[0]["tasks"][1]["assignedTo"]["fullName"], "member@studio.test");
  ASSERT_EQ(b.owner.del("/admin/staff/" + memberId).status, 200);
  EXPECT_EQ(b.board()[0]["tasks"][1]["assignedTo"], nullptr);
}

TEST(Kanban, BadInputIsRefusedAndStoresNothing) {
  Board b;
  const std::string col = b.column("To Do");
  const std::string otherCol = b.column("Elsewhere", b.other);
  const std::string id = b.task({{"columnId", col}, {"title", "Keep"}});
  // A second business on the same server, so its user id is a real one that still may not be
  // assigned to this owner's tasks.
  SignedIn stranger{b.srv, b.srv.registerBusiness("Far Agency", "far@x.test")};
  const std::string outsider = stranger.me();
  // One character over the longest name accepted: 200 characters are stored on the next line, 201
  // are refused. That stored column comes after "To Do", so index 0 still means "To Do" further
  // down.
  const std::string tooLong(201, 'x');
  EXPECT_EQ(b.owner.post(b.p() + "/columns", {{"name", std::string(200, 'y')}}).status, 201);
  for (const json& body : {json{{"name", "  "}}, json{{"name", tooLong}}, json::object()})
    EXPECT_EQ(b.owner.post(b.p() + "/columns", body).status, 422) << body.dump();
  EXPECT_EQ(b.owner.patch(b.p() + "/columns/" + col, {{"name", ""}}).status, 422);

  // Each body breaks one rule and is otherwise valid, so a 422 can be traced to that rule. The
  // column from the other project counts as bad input here, not as a missing resource.
  const json badTasks[] = {
      {{"columnId", col}, {"title", " "}},
      {{"columnId", col}, {"title", tooLong}},
      {{"columnId", col}, {"title", "T"}, {"priority", "urgent"}},
      {{"columnId", col}, {"title", "T"}, {"dueDate", "01/03/2027"}},
      {{"columnId", col}, {"title", "T"}, {"assignedToId", outsider}},
      {{"columnId", otherCol}, {"title", "T"}},
      {{"title", "T"}},
  };
  for (const auto& body : badTasks) {
    EXPECT_EQ(b.owner.post(b.p() + "/kanban/tasks", body).status, 422) << body.dump();
    // The body without a columnId is only posted. In a change, a field that is not sent keeps its
    // value, so leaving the column out is no error there.
    if (body.contains("columnId")) {
      EXPECT_EQ(b.owner.patch(b.p() + "/kanban/tasks/" + id, body).status, 422) << body.dump();
    }
  }
  // Most refused changes also carried the valid title "T". Finding "Keep" and a null priority
  // shows that no part of a refused body was applied.
  json board = b.board();
  ASSERT_EQ(board[0]["tasks"].size(), 1u);
  EXPECT_EQ(board[0]["tasks"][0]["title"], "Keep");
  EXPECT_EQ(board[0]["tasks"][0]["priority"], nullptr);
  EXPECT_EQ(board[0]["name"], "To Do");
  // The task aimed at this project's column through the main project's path must not have landed
  // here either.
  EXPECT_EQ(b.board(b.other)[0]["tasks"], json::array());

  // Another project's column or task, another business's project: 404.
  EXPECT_EQ(b.owner.patch(b.p(b.other) + "/columns/" + col, {{"name", "X"}}).status, 404);
  // Both the column and the project in the path exist and belong to the caller; only the pairing
  // is wrong, and that alone must give 404.
  EXPECT_EQ(b.owner.del(b.p(b.other) + "/columns/" + col).status, 404);
  EXPECT_EQ(b.owner.patch(b.p(b.other) + "/kanban/tasks/" + id, {{"title", "X"}}).status, 404);
  EXPECT_EQ(b.owner.del(b.p(b.other) + "/kanban/tasks/" + id).status, 404);
  EXPECT_EQ(stranger.get(b.p() + "/kanban").status, 404);
  EXPECT_EQ(stranger.post(b.p() + "/columns", {{"name", "Mine"}}).status, 404);
  EXPECT_EQ(b.board()[0]["tasks"][0]["title"], "Keep");
}

TEST(Kanban, TheBoardCodesOpenTheBoardAndTheListsItPicksFrom) {
  Board b;
  b.column("To Do");
  SignedIn kanban = b.employee("kanban@studio.test", {"manage_kanban"});
  SignedIn sales = b.employee("sales@studio.test", {"manage_project_sales"});
  EXPECT_EQ(kanban.data(b.p() + "/kanban").size(), 1u);
  EXPECT_EQ(kanban.post(b.p() + "/columns", {{"name", "Mine"}}).status, 201);
  EXPECT_EQ(sales.get(b.p() + "/kanban").status, 403);
  EXPECT_EQ(sales.post(b.p() + "/columns", {{"name", "No"}}).status, 403);
  // One column from the owner and one from the kanban employee. A third would mean that the
  // refused sales request had stored something.
  EXPECT_EQ(b.board().size(), 2u);

  // The board page's pickers: projects without their totals, and the staff.
  json listed = kanban.data("/admin/projects");
  // Without this guard an empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(listed.empty());
  for (const auto& p : listed) {
    EXPECT_TRUE(p.contains("name"));
    for (const char* key : {"totalIncome", "totalExpense", "profit", "companyEarning"}) EXPECT_FALSE(p.contains(key)) << key;
  }
  // The owner's answer from the same route does carry the figures, so their absence above depends
  // on the caller's codes.
  EXPECT_TRUE(b.owner.data("/admin/projects")[0].contains("profit"));
  EXPECT_EQ(kanban.get("/admin/staff").status, 200);
  EXPECT_EQ(kanban.post("/admin/projects", {{"name", "No"}}).status, 403);
}

TEST(Kanban, ADeletedProjectLosesItsBoard) {
  Board b;
  const std::string col = b.column("To Do");
  b.task({{"columnId", col}, {"title", "Gone"}});
  ASSERT_EQ(b.owner.del(b.p()).status, 200);
  EXPECT_EQ(b.owner.get(b.p() + "/kanban").status, 404);
  // The 404 above would look the same if rows had been left behind, so the tables are counted
  // directly.
  auto db = b.srv.app->services().db.acquire();
  for (const char* table : {"project_kanban_columns", "project_kanban_tasks"}) {
    // A table name cannot be bound as a parameter, so it is joined in from the fixed list above,
    // while the project id is bound.
    auto s = db->query(std::string("SELECT COUNT(*) FROM ") + table + " WHERE project_id = ?", b.project);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.i64(0), 0) << table;
  }
}

TEST(Kanban, TheDemoBoardsHoldEveryPriorityAndTheirAssignees) {
  TestServer srv;
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};
  std::map<std::string, std::string> ids;
  // Demo projects are found by name because their ids are not known here. The at() below throws if
  // a name is missing, where [] would quietly build a path with an empty id.
  for (const auto& p : owner.data("/admin/projects")) ids[p["name"]] = p["id"];
  for (const char* name : {"Northwind Online Store", "Clinic Booking Website"}) {
    json board = owner.data("/admin/projects/" + ids.at(name) + "/kanban");
    ASSERT_EQ(board.size(), 3u) << name;
    std::set<std::string> priorities, assignees;
    bool dated = false;
    for (const auto& c : board)
      for (const auto& t : c["tasks"]) {
        // A missing priority is recorded as "none", so one set comparison proves that all four
        // cases occur on the board and nothing else does.
        priorities.insert(t["priority"].is_null() ? "none" : t["priority"].get<std::string>());
        if (!t["assignedTo"].is_null()) assignees.insert(t["assignedTo"]["fullName"]);
        dated = dated || !t["dueDate"].is_null();
      }
    EXPECT_EQ(priorities, (std::set<std::string>{"high", "low", "medium", "none"})) << name;
    EXPECT_EQ(assignees, (std::set<std::string>{"Parker Manager", "Stella Studio"})) << name;
    EXPECT_TRUE(dated);
  }
}

}  // namespace

}  // namespace tolvaro::test
