// The projects area: a business's client projects, their income, cost and milestone entries, and the
// profit-and-loss answer the detail page computes its figures from.
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "features/registry.hpp"

namespace tolvaro::projects {

inline const std::string kBusinessType = "Finance & Projects";

// The category table's keys with their income modes ("recurring", "milestone", "fixed") and entry tables
// ("ecommerce", "call_center", "universal" or "" for none); the web app holds the same table with labels.
struct Category {
  std::string_view key, incomeMode, entryTable;
};
// The category of a key, or none for a key not in the table.
const Category* findCategory(std::string_view key);

// Kinds of project entries, each stored in `project_entries` with its kind.
enum class EntryKind { Income, Expense, CallCenter, CategoryEntry, Milestone };
const char* kindName(EntryKind kind);

// The stored project of the caller's business: 404 "Project not found" otherwise (also another
// business's project).
nlohmann::json loadProject(store::Connection& db, const std::string& businessId, const std::string& id);

// A stored project.
struct ProjectRow {
  std::string id;
  nlohmann::json doc;
  std::string createdAt, updatedAt;
};
// The business's users by id, as assignees show them ({id, name, email}).
using StaffById = std::map<std::string, nlohmann::json>;
StaffById staffById(store::Connection& db, const std::string& businessId);

// The project as the client reads it: the stored fields, id, isMilestone, assignees, client links.
nlohmann::json projectJson(const ProjectRow& row, const StaffById& staff);
// The same for one project, reading its own assignees and times.
nlohmann::json projectJson(store::Connection& db, const std::string& businessId, const std::string& id,
                           const nlohmann::json& doc);

// projectJson with its projectClient joined.
nlohmann::json projectWithClient(store::Connection& db, const std::string& businessId, const std::string& id,
                                 const nlohmann::json& doc);

// A project whose status is "Completed" or "Cancelled" takes no entry writes.
bool isClosed(const nlohmann::json& doc);

// An amount of a body: a number or text that reads as one; 422 "<key> must be a number" otherwise,
// also when negative and `negativeAllowed` is false.
double readNumber(const nlohmann::json& v, const std::string& key, bool negativeAllowed);

// An entry's amount as stored: its `amountInUSD` when it has one, its amount and its currency code.
struct EntryAmount {
  std::optional<double> amountInUsd;
  double amount = 0;
  std::string currency;  // "" for none
};
// US dollars of an entry's amount: its stored `amountInUSD` when it has one, else the amount divided by
// `rate`, the units per US dollar of its currency.
double usdOf(const EntryAmount& entry, double rate);
// Units per US dollar of a currency (the business currency for ""); a missing rate counts as 1.
double rateOf(const std::string& currency, const std::string& businessCurrency);
// usdOf an entry document at the rate of its currency.
double entryUsd(const nlohmann::json& entry, const std::string& businessCurrency);

// The cost side of a sales income's line: item cost and tax, each per unit ("per_unit" or no type) or in
// total ("total").
struct LineCost {
  std::optional<double> quantity, itemCost;
  std::string itemCostType;
  std::optional<double> taxAmount;
  std::string taxAmountType;
};
// Item cost plus tax, each times the quantity when it counts per unit; an empty or zero quantity counts
// as 1, a missing amount as 0. In the income's own currency.
double lineCostTotal(const LineCost& line);

// A milestone of this status counts as collected income; any other as outstanding.
bool milestoneCollected(std::string_view status);

// The effective income mode of a stored project: its own incomeMode, else its category's.
std::string incomeModeOf(const nlohmann::json& doc);
// The project amount a fixed-income project counts whatever the period (0 for the other modes).
double fixedIncome(const nlohmann::json& doc);
// Stores a new entry of that kind in the business's project from a body as POST P/<kind> takes it, every
// rule checked (404 another business's project, 409 "Project is closed", 422 a field); answers the entry.
// Runs no transaction of its own.
nlohmann::json addEntry(store::Connection& db, const std::string& businessId, const std::string& projectId,
                        EntryKind kind, const nlohmann::json& body, int64_t nowMs);

void registerProjectRoutes(Registry& reg);  // projects.cpp: /admin/projects, P, P/pl
void registerEntries(Registry& reg);        // entries.cpp: P/incomes, expenses, call-center, category, milestones
void registerMarketplaces(Registry& reg);   // marketplaces.cpp: /admin/project-marketplaces
void registerKanban(Registry& reg);         // kanban.cpp: P/kanban, P/columns, P/kanban/tasks
void registerClientPortal(Registry& reg);   // client_portal.cpp: /client, a project client's own portal
void seedBoards(SeedContext& s);            // kanban_seed.cpp: the demo studio's boards and portal projects
void seedDemo(SeedContext& s);              // seed.cpp: the demo studio
void seedListDemo(SeedContext& s);          // list_seed.cpp: its marketplaces and two more projects
void seedEntriesDemo(SeedContext& s);       // entries_seed.cpp: its agents, call-center and SEO projects

// Storage of the project marketplaces (records of the resource engine).
inline const std::string kMarketplacesCollection = "projectMarketplaces";

}  // namespace tolvaro::projects
