// Staff tasks of a business.
//   GET /admin/tasks   the owner sees every task; anyone else those assigned to them or made by them
//   POST /admin/tasks {title, description?, dueDate?, priority?, assignedToId?}   "manage_tasks"; the
//        assignee must be an active user of the business
//   PATCH /admin/tasks/{id}/status {status}   a "manage_tasks" holder or the assignee; a completed task no
//        longer changes (409)
//   DELETE /admin/tasks/{id}   "manage_tasks"
#include "core/clock.hpp"
#include "features/rows.hpp"
#include "features/workplace/workplace.hpp"
#include "http/validate.hpp"

namespace tolvaro::workplace {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The accepted values are spelled out again in the 422 messages below, so a change here has to be
// made there too.
const std::vector<std::string> kPriorities = {"low", "medium", "high"};
const std::vector<std::string> kStatuses = {"pending", "in_progress", "completed"};
// Used for creating and deleting. The status route takes kAnyUser instead, because an assignee may
// act on a task without holding this code.
const http::Guard kManageTasks{http::Access::Business, {"manage_tasks"}};

// taskOf reads these columns by position, so both must change together. The text ends inside the
// WHERE clause: callers append further " AND ..." conditions and bind the business id first. The
// left joins keep tasks that have no assignee or whose user row is gone.
const std::string kTaskSelect =
    "SELECT t.id, t.title, t.description, t.due_date, t.priority, t.status, a.id, a.name, c.id, c.name, t.created_at, "
    "t.updated_at FROM staff_tasks t LEFT JOIN users a ON a.id = t.assigned_to LEFT JOIN users c ON c.id = t.created_by "
    "WHERE t.business_id = ?";

// The null tests look at the joined user ids (columns 6 and 8), not at the columns of staff_tasks.
// A task whose assignee no longer has a user row therefore reads as unassigned.
json taskOf(const store::Stmt& s) {
  json t = {{"id", s.text(0)},
            {"title", s.text(1)},
            {"description", s.text(2)},
            {"dueDate", s.isNull(3) ? json(nullptr) : json(s.text(3))},
            {"priority", s.text(4)},
            {"status", s.text(5)},
            {"assignedToId", s.isNull(6) ? json(nullptr) : json(s.text(6))},
            {"assignedTo", s.isNull(6) ? json(nullptr) : json{{"id", s.text(6)}, {"name", s.text(7)}}},
            {"createdBy", s.isNull(8) ? json(nullptr) : json{{"id", s.text(8)}, {"name", s.text(9)}}},
            {"createdAt", s.text(10)},
            {"updatedAt", s.text(11)}};
  return t;
}

// The business id is part of the lookup, so a task of another business gives the same 404 as one
// that does not exist. Creating and updating also answer through here, which gives them the joined
// user names.
json taskJson(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(kTaskSelect + " AND t.id = ?", businessId, id), taskOf, "Task not found");
}

// Only the owner role lifts the filter. Someone who merely holds "manage_tasks" still sees just
// the tasks assigned to them or made by them.
Reply listTasks(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const bool all = ctx.user().isOwner();
  const std::string& me = ctx.user().userId;
  // The flag is bound into the query, so one statement serves both cases: when it is true, the OR
  // holds for every task of the business. Tasks made in the same instant are ordered by rowid,
  // newest first.
  return http::ok(rowsOf(
      ctx.db.query(kTaskSelect + " AND (? OR t.assigned_to = ? OR t.created_by = ?) ORDER BY t.created_at DESC, t.rowid DESC",
                   businessId, all, me, me),
      taskOf));
}

// All input is checked before the insert, so a refused request writes nothing. The status is not
// read from the body: a new task starts as pending.
Reply createTask(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string title = http::trim(http::needString(b, "title"));
  const std::string description = optionalText(b, "description", http::kMaxLongText);
  const auto dueDate = optionalDate(b, "dueDate");
  std::string priority = optionalText(b, "priority", http::kMaxText);
  if (priority.empty()) priority = "medium";
  if (!oneOf(kPriorities, priority)) fail(422, "priority must be low, medium or high");
  std::optional<std::string> assignee;
  // A missing, null or blank id means no assignee. Otherwise the user must belong to this business
  // and be active; the one message for every mismatch does not tell which condition failed.
  if (std::string id = optionalText(b, "assignedToId", http::kMaxText); !id.empty()) {
    if (!ctx.db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ? AND active = 1", id, businessId).step())
      fail(422, "assignedToId: no such employee in this business");
    assignee = id;
  }
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO staff_tasks(id, business_id, title, description, due_date, priority, status, assigned_to, "
               "created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?, ?)",
               id, businessId, title, description, dueDate, priority, assignee, ctx.user().userId, at, at)
      .run();
  return http::created(taskJson(ctx.db, businessId, id), "Task created");
}

// The checks run in a fixed order: an unknown status gives 422, an unknown task 404, a caller
// without rights 403, and a completed task 409. A caller who may not change the task thus never
// gets the 409.
Reply updateStatus(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const std::string status = http::trim(http::needString(ctx.object(), "status"));
  if (!oneOf(kStatuses, status)) fail(422, "status must be pending, in_progress or completed");
  // Reading, checking and writing share one transaction, so the status tested below is the one
  // being replaced. A fail() in between leaves by exception before commit().
  store::Transaction tx(ctx.db);
  const json task = taskJson(ctx.db, businessId, id);
  // An unassigned task holds JSON null here, which equals no user id, so only a task manager can
  // change it.
  const bool assignee = task["assignedToId"] == ctx.user().userId;
  if (!assignee && !ctx.user().holds("manage_tasks")) fail(403, "Only a task manager or the assignee may change this task");
  // Completed is final, even for a request that sets completed again. Pending and in_progress can
  // be swapped in both directions.
  if (task["status"] == "completed") fail(409, "A completed task can no longer be changed");
  ctx.db.query("UPDATE staff_tasks SET status = ?, updated_at = ? WHERE id = ? AND business_id = ?", status,
               isoTime(ctx.now()), id, businessId)
      .run();
  json out = taskJson(ctx.db, businessId, id);
  tx.commit();
  return http::ok(out, "Task updated");
}

// One statement both deletes the task and returns its title, so no separate lookup is needed. The
// title is kept as the removed record's label for the activity log, and a false result, when no
// row matched, becomes the 404.
Reply removeTask(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  if (!keepRemovedLabels(
          ctx, ctx.db.query("DELETE FROM staff_tasks WHERE id = ? AND business_id = ? RETURNING title", id, businessId),
          {"title"}))
    fail(404, "Task not found");
  return http::ok(json{{"id", id}}, "Task deleted");
}

}  // namespace

// The guards for listing and status changes admit any user of the business; the finer rules for
// those two are applied inside listTasks and updateStatus.
void registerTasks(Registry& reg) {
  reg.route("GET", "/admin/tasks", kAnyUser, listTasks);
  reg.route("POST", "/admin/tasks", kManageTasks, createTask);
  reg.route("PATCH", "/admin/tasks/{id}/status", kAnyUser, updateStatus);
  reg.route("DELETE", "/admin/tasks/{id}", kManageTasks, removeTask);
}

}  // namespace tolvaro::workplace
