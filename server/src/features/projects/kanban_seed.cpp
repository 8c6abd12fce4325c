// The demo studio's boards: the online store and the booking website each get "To Do", "In Progress" and
// "Done" with tasks of every priority and one without, due dates, and the owner and the project manager
// assigned. The store's client also gets the website, so its portal shows a milestone project.
#include "core/clock.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"

namespace tolvaro::projects {

namespace {

struct Task {
  int column;
  const char* title;
  const char* description;  // nullptr: none
  const char* priority;     // nullptr: none
  int dueIn;                // days from today; 0: no due date
  const char* assignee;     // a key of userIds, or nullptr
};

}  // namespace

void seedBoards(SeedContext& s) {
  if (s.businessType != kBusinessType) return;
  std::map<std::string, std::string> projects;
  {
    auto q = s.db.query("SELECT id, json_extract(doc, '$.name') FROM projects WHERE business_id = ?", s.businessId);
    while (q.step()) projects[q.text(1)] = q.text(0);
  }
  int n = 0;
  auto id = [&] { return resources::newId(s.now + 900 + ++n); };
  const std::string at = isoTime(s.now);
  auto board = [&](const std::string& projectId, std::initializer_list<Task> tasks) {
    std::vector<std::string> columns;
    for (const char* name : {"To Do", "In Progress", "Done"}) {
      columns.push_back(id());
      s.db.query("INSERT INTO project_kanban_columns(id, business_id, project_id, name, created_at, updated_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 columns.back(), s.businessId, projectId, std::string(name), at, at)
          .run();
    }
    auto text = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    for (const Task& t : tasks) {
      const std::optional<std::string> due = t.dueIn ? std::optional(isoDate(s.now + t.dueIn * kDay)) : std::nullopt;
      const std::optional<std::string> who = t.assignee ? std::optional(s.userIds.at(t.assignee)) : std::nullopt;
      s.db.query("INSERT INTO project_kanban_tasks(id, business_id, project_id, column_id, title, description, "
                 "priority, due_date, assigned_to, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id(), s.businessId, projectId, columns.at(t.column), std::string(t.title), text(t.description),
                 text(t.priority), due, who, at, at)
          .run();
    }
  };
  const auto store = projects.find("Northwind Online Store");
  const auto website = projects.find("Clinic Booking Website");
  if (store != projects.end())
    board(store->second, {
        {0, "Photograph the spring range", "Twelve products on white, two angles each.", "high", 4, "projectManager"},
        {0, "Write the returns page", nullptr, nullptr, 0, nullptr},
        {1, "Set up the discount codes", "Ten percent for newsletter sign-ups.", "medium", 2, "admin"},
        {2, "Connect the courier account", nullptr, "low", -3, "projectManager"},
    });
  if (website != projects.end()) {
    board(website->second, {
        {0, "Confirm the opening hours", "Ask the clinic for the holiday hours too.", "low", 6, "admin"},
        {1, "Build the booking calendar", "Slots of 15 minutes, two doctors.", "high", 10, "projectManager"},
        {1, "Reminder e-mails", nullptr, nullptr, 14, nullptr},
        {2, "Wireframes signed off", nullptr, "medium", -20, "projectManager"},
    });
    // The store's client also commissioned the website.
    if (store != projects.end())
      s.db.query("UPDATE projects SET doc = json_set(doc, '$.projectClientId', "
                 "(SELECT json_extract(doc, '$.projectClientId') FROM projects WHERE id = ?)) WHERE id = ?",
                 store->second, website->second)
          .run();
  }
}

}  // namespace tolvaro::projects
