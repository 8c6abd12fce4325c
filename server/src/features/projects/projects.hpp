// The projects area: a business's client projects, their income, cost and milestone entries, and the
// profit-and-loss answer the detail page computes its figures from.
#pragma once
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

// The project as the client reads it: the stored fields, id, isMilestone, assignees, client links.
nlohmann::json projectJson(store::Connection& db, const std::string& businessId, const std::string& id,
                           const nlohmann::json& doc);

// A project whose status is "Completed" or "Cancelled" takes no entry writes.
bool isClosed(const nlohmann::json& doc);

// An amount of a body: a number or text that reads as one; 422 "<key> must be a number" otherwise,
// also when negative and `negativeAllowed` is false.
double readNumber(const nlohmann::json& v, const std::string& key, bool negativeAllowed);

// US dollars of an entry's amount: its stored `amountInUSD` when it has one, else the amount divided by
// the rate of its currency (the business currency when it has none; a missing rate counts as 1).
double entryUsd(const nlohmann::json& entry, const std::string& businessCurrency);

// Stores a new entry of that kind in the business's project from a body as POST P/<kind> takes it, every
// rule checked (404 another business's project, 409 "Project is closed", 422 a field); answers the entry.
// Runs no transaction of its own.
nlohmann::json addEntry(store::Connection& db, const std::string& businessId, const std::string& projectId,
                        EntryKind kind, const nlohmann::json& body, int64_t nowMs);

void registerProjectRoutes(Registry& reg);  // projects.cpp: /admin/projects, P, P/pl
void registerEntries(Registry& reg);        // entries.cpp: P/incomes, expenses, call-center, category, milestones
void seedDemo(SeedContext& s);              // seed.cpp: the demo studio

}  // namespace tolvaro::projects
