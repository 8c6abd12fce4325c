// A project's board ("manage_kanban" or "manage_projects"), P = /admin/projects/{id}:
//   GET P/kanban                          columns in creation order, each with its tasks in creation order
//        and each task's assignedTo {id, fullName} (null when none or the member was removed)
//   POST P/columns {name}, PATCH P/columns/{colId} {name}, DELETE P/columns/{colId} (with its tasks)
//   POST P/kanban/tasks {columnId, title, description?, priority?, dueDate?, assignedToId?}
//   PATCH P/kanban/tasks/{taskId}          the given fields; null clears description, dueDate, assignedToId
//   DELETE P/kanban/tasks/{taskId}
// Names and titles are trimmed, 1 to 200 characters. A task moves only to a column of its own project and
// keeps its place in creation order. The project's deletion takes its board.
#include <optional>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/clients.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Counted in characters, not bytes: 200 two-byte letters take 400 bytes and still pass.
constexpr size_t kMaxKanbanName = 200;

// A trimmed name of 1 to 200 characters.
std::string readName(const json& b, const std::string& key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) fail(422, key + " is required");
  // The raw text is read under the larger kMaxLongText and the 200 limit is applied after the
  // trim, so spaces around a name don't count towards it. A name of spaces alone ends up empty and
  // is refused like a missing one.
  const std::string text = http::trim(http::textValue(*it, key, http::kMaxLongText));
  if (text.empty()) fail(422, key + " is required");
  if (http::utf8Length(text) > kMaxKanbanName) fail(422, key + " must be at most 200 characters");
  return text;
}

// Called for the check alone; the loaded project is dropped. Handlers run it before they touch
// columns or tasks.
void requireProject(Ctx& ctx, const std::string& businessId) { loadProject(ctx.db, businessId, ctx.param("id")); }

// A column of the caller's project: 404 on a column of another project or business.
bool columnOfProject(store::Connection& db, const std::string& businessId, const std::string& projectId,
                     const std::string& columnId) {
  // Tells only whether the row exists and leaves the answer to the caller: renameColumn turns
  // false into a 404 for the path's column, readTask into a 422 for the body's columnId.
  return db.query("SELECT 1 FROM project_kanban_columns WHERE id = ? AND project_id = ? AND business_id = ?",
                  columnId, projectId, businessId)
      .step();
}

// taskOf reads these by position, so a change in the order here must be made there too. The query
// has to alias the tasks as t and the users as u.
const char* const kTaskColumns =
    "t.id, t.title, t.description, t.priority, t.due_date, u.id, u.name, t.column_id";

// `at` is the position of t.id in the row: 0 in loadTask, 2 in board, where the column's id and
// name come first. The assignee is judged by u.id from the join, not by the stored assigned_to, so
// an id that matches no user of the business shows as null.
json taskOf(const store::Stmt& s, int at) {
  json assignee = s.isNull(at + 5) ? json(nullptr) : json{{"id", s.text(at + 5)}, {"fullName", s.text(at + 6)}};
  return {{"id", s.text(at)},
          {"columnId", s.text(at + 7)},
          {"title", s.text(at + 1)},
          {"description", orNull(s, at + 2)},
          {"priority", orNull(s, at + 3)},
          {"dueDate", orNull(s, at + 4)},
          {"assignedTo", std::move(assignee)}};
}

// Looks the task up by business, not by project; updateTask checks the project first. The LEFT
// JOIN keeps a task that has no assignee.
json loadTask(store::Connection& db, const std::string& businessId, const std::string& taskId) {
  auto s = db.query(std::string("SELECT ") + kTaskColumns +
                        " FROM project_kanban_tasks t LEFT JOIN users u ON u.id = t.assigned_to AND u.business_id = "
                        "t.business_id WHERE t.id = ? AND t.business_id = ?",
                    taskId, businessId);
  if (!s.step()) fail(404, "Task not found");
  return taskOf(s, 0);
}

// The task fields of a body over the stored values; `creating` requires the title and the column.
struct TaskFields {
  // Empty means the body left the field out. A null priority also counts as left out, so it never
  // clears a stored one.
  std::optional<std::string> columnId, title, priority;
  // Three states: outer empty leaves the stored value alone, inner empty writes NULL, and a text
  // replaces the value.
  std::optional<std::optional<std::string>> description, dueDate, assignedTo;  // empty inner: cleared
};

// Null, "" and "  " all count as clearing. Other types, such as a number, don't and go on to the
// field's own check.
bool cleared(const json& v) { return v.is_null() || (v.is_string() && http::trim(v.get<std::string>()).empty()); }

// Validates the body and writes nothing, though it queries the column and the assignee. With
// `creating` the result always holds title and columnId, so createTask may dereference both
// without a test.
TaskFields readTask(store::Connection& db, const std::string& businessId, const std::string& projectId,
                    const json& b, bool creating) {
  TaskFields f;
  // On an update a title that is present but null still reaches readName and is refused, so a
  // title can be changed but not removed.
  if (creating || b.contains("title")) f.title = readName(b, "title");
  if (creating || b.contains("columnId")) {
    auto it = b.find("columnId");
    if (it == b.end() || !it->is_string() || it->get<std::string>().empty()) fail(422, "columnId is required");
    if (!columnOfProject(db, businessId, projectId, it->get<std::string>()))
      fail(422, "columnId must name a column of this project");
    f.columnId = it->get<std::string>();
  }
  if (auto it = b.find("priority"); it != b.end() && !it->is_null()) {
    const std::string p = http::textValue(*it, "priority");
    // The match is exact and case counts: "High" is refused.
    if (p != "low" && p != "medium" && p != "high") fail(422, "priority must be low, medium or high");
    f.priority = p;
  }
  if (auto it = b.find("description"); it != b.end()) {
    // The typed empty optional sets the outer value with nothing inside. A plain std::nullopt
    // would empty the outer one, and the update would then skip the field instead of clearing it.
    if (cleared(*it)) f.description = std::optional<std::string>();
    else f.description = http::trim(http::textValue(*it, "description", http::kMaxLongText));
  }
  if (auto it = b.find("dueDate"); it != b.end()) {
    if (cleared(*it)) f.dueDate = std::optional<std::string>();
    else f.dueDate = finance::readDate(*it, "dueDate");
  }
  if (auto it = b.find("assignedToId"); it != b.end()) {
    if (cleared(*it)) {
      f.assignedTo = std::optional<std::string>();
    } else {
      const std::string id = http::textValue(*it, "assignedToId");
      // The assignee must belong to this business and have a role other than kClientRole, so a
      // client can't be given tasks.
      if (!db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ? AND role <> ?", id, businessId, std::string(kClientRole))
               .step())
        fail(422, "assignedToId must name a staff member of the business");
      f.assignedTo = id;
    }
  }
  return f;
}

Reply board(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  requireProject(ctx, businessId);
  // Columns, their tasks and the assignees in one query.
  auto s = ctx.db.query(std::string("SELECT c.id, c.name, ") + kTaskColumns +
                            " FROM project_kanban_columns c"
                            " LEFT JOIN project_kanban_tasks t ON t.column_id = c.id"
                            " LEFT JOIN users u ON u.id = t.assigned_to AND u.business_id = c.business_id"
                            " WHERE c.project_id = ? AND c.business_id = ? ORDER BY c.seq, t.seq",
                        ctx.param("id"), businessId);
  // Rows arrive sorted by column, so those of one column stand together and a new id opens the
  // next entry. Column A with two tasks and an empty B give three rows and two entries. Without
  // the sort by c.seq a column could appear twice.
  json out = json::array();
  while (s.step()) {
    if (out.empty() || out.back()["id"] != s.text(0))
      out.push_back({{"id", s.text(0)}, {"name", s.text(1)}, {"tasks", json::array()}});
    // Position 2 is t.id. It is null in the one row the LEFT JOIN gives for a column without
    // tasks, which keeps its empty array.
    if (!s.isNull(2)) out.back()["tasks"].push_back(taskOf(s, 2));
  }
  return http::ok(out);
}

Reply createColumn(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const json& b = ctx.object();
  // The creates do their checks and their insert inside the callback, while the updates and
  // deletes open a transaction themselves.
  return http::idempotentWrite(ctx, [&] {
    requireProject(ctx, businessId);
    const std::string name = readName(b, "name");
    const std::string id = resources::newId(ctx.now());
    const std::string at = isoTime(ctx.now());
    ctx.db.query("INSERT INTO project_kanban_columns(id, business_id, project_id, name, created_at, updated_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 id, businessId, ctx.param("id"), name, at, at)
        .run();
    // Has the same shape as a column from board, with an empty task list since a new column has
    // none.
    return http::created(json{{"id", id}, {"name", name}, {"tasks", json::array()}}, "Column added");
  });
}

Reply renameColumn(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  requireProject(ctx, businessId);
  // Ties the column to the project in the path. The UPDATE below filters by id and business only
  // and relies on this check in the same transaction.
  if (!columnOfProject(ctx.db, businessId, ctx.param("id"), ctx.param("colId"))) fail(404, "Column not found");
  const std::string name = readName(b, "name");
  ctx.db
      .query("UPDATE project_kanban_columns SET name = ?, updated_at = ? WHERE id = ? AND business_id = ?", name,
             isoTime(ctx.now()), ctx.param("colId"), businessId)
      .run();
  tx.commit();
  return http::ok(json{{"id", ctx.param("colId")}, {"name", name}}, "Column renamed");
}

Reply deleteColumn(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  store::Transaction tx(ctx.db);
  requireProject(ctx, businessId);
  // The name must be read before the delete, since ctx.removed takes it. The same query serves as
  // the check that the column belongs to this project.
  auto s = ctx.db.query("SELECT name FROM project_kanban_columns WHERE id = ? AND project_id = ? AND business_id = ?",
                        ctx.param("colId"), ctx.param("id"), businessId);
  if (!s.step()) fail(404, "Column not found");
  ctx.removed = {{"name", s.text(0)}};
  // Tasks go first, so at no step does a task point to a deleted column. The single commit makes
  // both deletes take effect together.
  ctx.db
      .query("DELETE FROM project_kanban_tasks WHERE column_id = ? AND business_id = ?", ctx.param("colId"), businessId)
      .run();
  ctx.db.query("DELETE FROM project_kanban_columns WHERE id = ? AND business_id = ?", ctx.param("colId"), businessId)
      .run();
  tx.commit();
  return http::ok(json{{"id", ctx.param("colId")}}, "Column deleted");
}

Reply createTask(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const json& b = ctx.object();
  return http::idempotentWrite(ctx, [&] {
    requireProject(ctx, businessId);
    const TaskFields f = readTask(ctx.db, businessId, ctx.param("id"), b, true);
    // Folds the three states into two, as a new row has no stored value to keep: a field left out
    // and a cleared one both become NULL.
    auto inner = [](const std::optional<std::optional<std::string>>& v) { return v ? *v : std::nullopt; };
    const std::string id = resources::newId(ctx.now());
    const std::string at = isoTime(ctx.now());
    ctx.db.query("INSERT INTO project_kanban_tasks(id, business_id, project_id, column_id, title, description, "
                 "priority, due_date, assigned_to, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, businessId, ctx.param("id"), *f.columnId, *f.title, inner(f.description), f.priority,
                 inner(f.dueDate), inner(f.assignedTo), at, at)
        .run();
    // Reads the new row back, because the reply shows the assignee's name, which the body doesn't
    // carry.
    return http::created(loadTask(ctx.db, businessId, id), "Task added");
  });
}

Reply updateTask(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& projectId = ctx.param("id");
  const std::string& taskId = ctx.param("taskId");
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  requireProject(ctx, businessId);
  // Refuses a task of another project of the same business, which neither the updates below nor
  // loadTask would notice, as they filter by id and business.
  if (!ctx.db.query("SELECT 1 FROM project_kanban_tasks WHERE id = ? AND project_id = ? AND business_id = ?", taskId,
                    projectId, businessId)
           .step())
    fail(404, "Task not found");
  const TaskFields f = readTask(ctx.db, businessId, projectId, b, false);
  // Writes one column per call, all within the open transaction. The column name is joined into
  // the SQL text, so it must stay a literal from this function; the value is bound.
  auto set = [&](const char* column, const std::optional<std::string>& value) {
    ctx.db
        .query(std::string("UPDATE project_kanban_tasks SET ") + column + " = ? WHERE id = ? AND business_id = ?",
               value, taskId, businessId)
        .run();
  };
  // A move changes column_id and leaves seq alone, so the task takes its place among the new
  // column's tasks by creation order.
  if (f.columnId) set("column_id", f.columnId);
  if (f.title) set("title", f.title);
  if (f.priority) set("priority", f.priority);
  // The star removes the outer optional only. An empty inner one is then bound and stores NULL,
  // which is how clearing works. The same holds for the due date and the assignee.
  if (f.description) set("description", *f.description);
  if (f.dueDate) set("due_date", *f.dueDate);
  if (f.assignedTo) set("assigned_to", *f.assignedTo);
  set("updated_at", isoTime(ctx.now()));
  // Read inside the transaction, after the last write, so the reply shows the new values.
  // updated_at is set even when the body changes no field.
  json out = loadTask(ctx.db, businessId, taskId);
  tx.commit();
  return http::ok(out, "Task updated");
}

Reply deleteTask(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  store::Transaction tx(ctx.db);
  requireProject(ctx, businessId);
  // Fetches the title for ctx.removed while the row still exists, and proves that the task is in
  // this project before the delete, which filters by id and business only.
  auto s = ctx.db.query("SELECT title FROM project_kanban_tasks WHERE id = ? AND project_id = ? AND business_id = ?",
                        ctx.param("taskId"), ctx.param("id"), businessId);
  if (!s.step()) fail(404, "Task not found");
  ctx.removed = {{"title", s.text(0)}};
  ctx.db.query("DELETE FROM project_kanban_tasks WHERE id = ? AND business_id = ?", ctx.param("taskId"), businessId)
      .run();
  tx.commit();
  return http::ok(json{{"id", ctx.param("taskId")}}, "Task deleted");
}

}  // namespace

void registerKanban(Registry& reg) {
  // One guard serves all the routes, so reading the board takes the same permissions as changing
  // it.
  const http::Guard guard{http::Access::Business, {"manage_kanban", "manage_projects"}};
  // The handlers fetch the path parts by these names: {id} is always the project, while the column
  // and the task come as colId and taskId. Renaming one here means changing the ctx.param calls
  // too.
  const std::string p = "/admin/projects/{id}";
  reg.route("GET", p + "/kanban", guard, board);
  reg.route("POST", p + "/columns", guard, createColumn);
  reg.route("PATCH", p + "/columns/{colId}", guard, renameColumn);
  reg.route("DELETE", p + "/columns/{colId}", guard, deleteColumn);
  reg.route("POST", p + "/kanban/tasks", guard, createTask);
  reg.route("PATCH", p + "/kanban/tasks/{taskId}", guard, updateTask);
  reg.route("DELETE", p + "/kanban/tasks/{taskId}", guard, deleteTask);
}

}  // namespace tolvaro::projects
