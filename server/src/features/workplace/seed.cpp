// Demo data of the workplace area (the retail demo only): an open and a closed job posting, an application
// to the open one, and tasks in every status.
#include "core/clock.hpp"
#include "features/reports/zone.hpp"
#include "features/workplace/workplace.hpp"

namespace tolvaro::workplace {

// Job, application and task rows all carry the same creation time taken from s.now, and the users
// they name are looked up by role in s.userIds. A business of another type leaves before anything
// is written.
void seedDemo(SeedContext& s) {
  if (s.businessType != "Retail Store") return;
  // Whole days since 1970 in UTC, as a day has 86'400'000 ms; day offsets such as today + 30 can
  // then be added as plain integers.
  const int64_t today = s.now / 86'400'000;
  const std::string at = isoTime(s.now);
  int n = 0;
  // The counter rises before each use, so successive ids are built from s.now + 1, s.now + 2 and
  // so on, never twice from the same millisecond.
  auto id = [&] { return resources::newId(s.now + ++n); };
  auto user = [&](const char* role) { return s.userIds.at(role); };

  // Both ids are made before any insert because the application further down must refer to the
  // open job.
  const std::string openJob = id(), closedJob = id();
  s.db.query("INSERT INTO internal_jobs(id, business_id, title, description, department, requirements, deadline, status, "
             "posted_by, created_at, updated_at) VALUES (?, ?, 'Senior Sales Associate', "
             "'Lead the shop floor on weekends and train new cashiers.', 'Sales', "
             "'Two years of retail experience; good with customers.', ?, 'open', ?, ?, ?)",
             openJob, s.businessId, reports::dayText(today + 30), user("admin"), at, at)
      .run();
  // The closed posting also shows the sparse case: empty department and requirements, and no
  // deadline.
  s.db.query("INSERT INTO internal_jobs(id, business_id, title, description, department, requirements, deadline, status, "
             "posted_by, created_at, updated_at) VALUES (?, ?, 'Inventory Coordinator', "
             "'Run the monthly stock count and supplier returns.', '', '', NULL, 'closed', ?, ?, ?)",
             closedJob, s.businessId, user("manager"), at, at)
      .run();
  s.db.query("INSERT INTO job_applications(id, business_id, job_id, applicant_id, cover_letter, status, created_at, "
             "updated_at) VALUES (?, ?, ?, ?, 'I have covered the weekend shifts for a year.', 'applied', ?, ?)",
             id(), s.businessId, openJob, user("cashier"), at, at)
      .run();

  struct DemoTask {
    const char* title;
    const char* description;
    int dueIn;  // days from today; 0 for none
    const char* priority;
    const char* status;
    const char* assignee;  // a role, "" for none
  };
  const DemoTask kTasks[] = {
      {"Restock phone cases", "Refill the wall display from the back room.", 2, "medium", "pending", "technician"},
      {"Test returned chargers", "", 1, "high", "in_progress", "technician"},
      {"Clean the repair bench", "Weekly clean-up.", 0, "low", "completed", "technician"},
      {"Update window prices", "", 5, "medium", "pending", "staff"},
      {"Plan the spring sale", "Pick the products and the discounts.", 14, "high", "pending", ""},
  };
  for (const auto& t : kTasks) {
    // Zero days means no due date, so a task due today cannot be written in this table. With 2,
    // the date is that of today + 2.
    const std::optional<std::string> due = t.dueIn ? std::optional(reports::dayText(today + t.dueIn)) : std::nullopt;
    // Tests the first character of the role: for "" that is the terminating zero, so the task
    // stays unassigned and no user is looked up for an empty role.
    const std::optional<std::string> assignee = *t.assignee ? std::optional(user(t.assignee)) : std::nullopt;
    // The tasks share one created_at, so the order in which listTasks shows them rests on its
    // rowid tie-break: the last one inserted comes first.
    s.db.query("INSERT INTO staff_tasks(id, business_id, title, description, due_date, priority, status, assigned_to, "
               "created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               id(), s.businessId, t.title, t.description, due, t.priority, t.status, assignee, user("manager"), at, at)
        .run();
  }
}

}  // namespace tolvaro::workplace
