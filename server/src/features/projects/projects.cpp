// Projects of a business ("manage_projects"), P = /admin/projects/{id}:
//   GET /admin/projects?startDate=&endDate=   the business's projects, oldest first, each with its
//        totalIncome, totalExpense, profit and companyEarning over the period (totals.hpp); every answer
//        joins projectClient {id, name} of its projectClientId, a client of the business ("" or null clears it),
//        and milestoneIncomeUSD, its completed milestones; also for "view_team_overview"
//   POST /admin/projects, PATCH P      {name, description, status, startDate, endDate, estimatedBudget,
//        projectClientId, marketplace, accountCode, monthlyRevenuePlan, monthlyProfitPlan, serviceCharge,
//        category, incomeMode, assigneeIds}; isMilestone is the server's: true exactly when the effective
//        income mode (incomeMode, else the category's) is "milestone"
//   DELETE P                           the project and all its entries, in one transaction
//   GET P/pl?groupBy=                  the project, every stored entry of each kind, and the completed and
//        outstanding milestone amounts in US dollars
// A closed project ("Completed" or "Cancelled") can still be changed itself; its entries cannot.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/bulk.hpp"
#include "features/projects/clients.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"
#include "features/projects/totals.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "standins/rates.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Each row gives key, income mode and entry table; the recurring rows have a table, the milestone
// and fixed rows none. Stored projects refer to a row by its key, so a key in use must stay. The
// array size must match the number of rows: a larger one would add blank categories.
constexpr std::array<Category, 16> kCategories = {{
    {"ecommerce", "recurring", "ecommerce"},
    {"call_center", "recurring", "call_center"},
    {"seo", "recurring", "universal"},
    {"digital_marketing", "recurring", "universal"},
    {"ppc", "recurring", "universal"},
    {"email_marketing", "recurring", "universal"},
    {"lead_generation", "recurring", "universal"},
    {"web_development", "milestone", ""},
    {"app_development", "milestone", ""},
    {"graphic_design", "fixed", ""},
    {"content_writing", "recurring", "universal"},
    {"video_editing", "fixed", ""},
    {"virtual_assistant", "recurring", "universal"},
    {"bookkeeping", "recurring", "universal"},
    {"it_support", "recurring", "universal"},
    {"recruitment", "fixed", ""},
}};

// isClosed spells out the last two names itself, so renaming either here means changing it there
// as well.
const std::vector<std::string> kStatuses = {"Planning", "Active", "On Hold", "Completed", "Cancelled"};
const std::vector<std::string> kIncomeModes = {"recurring", "milestone", "fixed"};

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i];
  return out;
}

// The body over `doc` (a new project starts empty), every rule checked.
void applyProjectBody(store::Connection& db, const std::string& businessId, const json& b, json& doc, bool creating) {
  // On an update doc already holds the stored project, so a key missing from the body leaves its
  // field alone, while a key that is present but blank usually clears it. Rules that span two
  // fields therefore look at doc, not at the body.
  auto given = [&](const char* key) { return b.contains(key); };
  if (creating || given("name")) doc["name"] = http::trim(http::needString(b, "name"));
  for (const char* key : {"description"}) {
    if (!given(key)) continue;
    if (auto t = finance::optionalText(b, key, http::kMaxLongText)) doc[key] = *t; else doc.erase(key);
  }
  if (given("projectClientId")) {
    if (auto id = checkedClientId(db, businessId, b["projectClientId"])) doc["projectClientId"] = *id;
    else doc.erase("projectClientId");
  }
  for (const char* key : {"marketplace", "accountCode"}) {
    if (!given(key)) continue;
    if (auto t = finance::optionalText(b, key, http::kMaxText)) doc[key] = *t; else doc.erase(key);
  }
  // Status cannot be cleared: a blank one keeps the stored value on an update and becomes "Active"
  // on a new project.
  if (given("status") && !blank(b["status"])) {
    const std::string status = http::trim(http::textValue(b["status"], "status"));
    if (std::find(kStatuses.begin(), kStatuses.end(), status) == kStatuses.end())
      fail(422, "status must be one of " + joined(kStatuses));
    doc["status"] = status;
  } else if (creating) {
    doc["status"] = "Active";
  }
  for (const char* key : {"startDate", "endDate"}) {
    if (!given(key)) continue;
    if (blank(b[key])) doc.erase(key); else doc[key] = finance::readDate(b[key], key);
  }
  // Checked on the merged document, so a PATCH that sends only endDate is still measured against
  // the stored startDate. The comparison is between texts and relies on readDate giving a
  // year-first, zero-padded form. Equal dates pass.
  if (doc.contains("startDate") && doc.contains("endDate") &&
      doc["endDate"].get<std::string>() < doc["startDate"].get<std::string>())
    fail(422, "End Date must not be before Start Date");
  for (const char* key : {"estimatedBudget", "monthlyRevenuePlan", "monthlyProfitPlan", "serviceCharge"}) {
    if (!given(key)) continue;
    if (blank(b[key])) doc.erase(key); else doc[key] = readNumber(b[key], key, false);
  }
  // The limit is tested before rounding to two decimals, so 100.004 is refused and not rounded
  // down to 100, while 12.346 is stored as 12.35. Negative values were already refused by
  // readNumber.
  if (doc.contains("serviceCharge")) {
    const double charge = doc["serviceCharge"].get<double>();
    if (charge > 100) fail(422, "serviceCharge must be between 0 and 100");
    doc["serviceCharge"] = std::round(charge * 100) / 100;
  }
  // Like the status, a blank category keeps what is stored. The error repeats at most 40 bytes of
  // the key, which keeps a huge value out of the answer.
  if (given("category") && !blank(b["category"])) {
    const std::string key = http::trim(http::textValue(b["category"], "category"));
    if (!findCategory(key)) fail(422, "category: unknown category " + key.substr(0, 40));
    doc["category"] = key;
  } else if (creating) {
    doc["category"] = "ecommerce";
  }
  // Here a blank value is stored as "" and has a meaning: the project follows its category's mode
  // again.
  if (given("incomeMode")) {
    const std::string mode = blank(b["incomeMode"]) ? "" : http::trim(http::textValue(b["incomeMode"], "incomeMode"));
    if (!mode.empty() && std::find(kIncomeModes.begin(), kIncomeModes.end(), mode) == kIncomeModes.end())
      fail(422, "incomeMode must be empty or one of " + joined(kIncomeModes));
    doc["incomeMode"] = mode;
  } else if (creating) {
    doc["incomeMode"] = "";
  }
  // A recurring category keeps recurring income: only the other categories choose fixed or milestone.
  const Category* category = findCategory(doc.value("category", "ecommerce"));
  const std::string mode = doc.value("incomeMode", "");
  // Both fields are merged by now, so changing only the category is tested against the stored
  // mode. A video_editing project set to "fixed" cannot move to "seo" unless the same body also
  // blanks incomeMode or makes it "recurring". An empty mode passes both checks.
  if (category->incomeMode == "recurring" && !mode.empty() && mode != "recurring")
    fail(422, "incomeMode: a recurring category keeps recurring income");
  if (category->incomeMode != "recurring" && mode == "recurring")
    fail(422, "incomeMode: this category's income is fixed or milestone based");
  // A given list replaces the old one as a whole, and null empties it; without the key an update
  // keeps the current staff.
  if (given("assigneeIds") || creating) {
    json ids = json::array();
    if (given("assigneeIds") && !b["assigneeIds"].is_null()) {
      const json& list = b["assigneeIds"];
      if (!list.is_array()) fail(422, "assigneeIds must be a list of staff ids");
      // Every id costs one query below, so this also bounds the work of a single request.
      if (list.size() > 500) fail(422, "assigneeIds must name at most 500 staff members");
      for (const auto& v : list) {
        if (!v.is_string()) fail(422, "assigneeIds must be a list of staff ids");
        const std::string id = v.get<std::string>();
        // The business is part of the lookup, so a user of another business counts as unknown.
        auto s = db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ?", id, businessId);
        if (!s.step()) fail(422, "assigneeIds: no such staff member");
        // Repeats are dropped and the first mention sets the order: a, b, a is stored as a, b.
        if (std::find(ids.begin(), ids.end(), json(id)) == ids.end()) ids.push_back(id);
      }
    }
    doc["assigneeIds"] = ids;
  }
  // Must come last, since it depends on the final category and incomeMode. It also overwrites any
  // earlier value, so the flag cannot drift from the mode.
  doc["isMilestone"] = incomeModeOf(doc) == "milestone";
}

// Writes the whole document back and leaves created_at alone. An id that matches no row changes
// nothing and raises no error, so load the project first.
void save(store::Connection& db, const std::string& businessId, const std::string& id, const json& doc, int64_t now) {
  db.query("UPDATE projects SET doc = ?, updated_at = ? WHERE id = ? AND business_id = ?", http::dumpJson(doc),
           isoTime(now), id, businessId)
      .run();
}

// The projects, oldest first, each with its totals over ?startDate=&endDate= (both optional).
Reply listProjects(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const Period period = readPeriod(ctx.query("startDate"), ctx.query("endDate"));
  std::vector<ProjectRow> rows;
  {
    // All rows are read inside this block, so the statement is finished before the totals, staff
    // and client queries use the same connection.
    auto s = ctx.db.query("SELECT id, doc, created_at, updated_at FROM projects WHERE business_id = ? "
                          "ORDER BY created_at, rowid",
                          businessId);
    while (s.step()) rows.push_back({s.text(0), json::parse(s.text(1)), s.text(2), s.text(3)});
  }
  // Only the board's readers ("manage_kanban" alone) get rows without totals.
  const bool figures = ctx.user().holdsAny({"manage_projects", "view_team_overview"});
  const auto totals = figures ? projectTotals(ctx.db, businessId, rows, period, ctx.user().holds("manage_milestones"))
                              : std::map<std::string, Totals>{};
  // One query serves all rows, where the single-project projectJson would run one per assignee.
  const StaffById staff = staffById(ctx.db, businessId);
  json out = json::array();
  for (const auto& row : rows) {
    json p = projectJson(row, staff);
    if (!figures) {
      out.push_back(std::move(p));
      continue;
    }
    // at throws for a missing id, so projectTotals has to return an entry for every row passed in,
    // including projects without entries.
    const Totals& t = totals.at(row.id);
    p["totalIncome"] = t.totalIncome;
    p["totalExpense"] = t.totalExpense;
    p["profit"] = t.profit;
    p["companyEarning"] = t.companyEarning;
    p["milestoneIncomeUSD"] = t.milestoneIncome;
    out.push_back(std::move(p));
  }
  joinClients(ctx.db, businessId, out);
  return http::ok(out);
}

Reply createProject(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const json& b = ctx.object();
  // Validation, the new id and the insert all sit inside the callback, so idempotentWrite governs
  // the entire write and not just its answer.
  return http::idempotentWrite(ctx, [&] {
    json doc = json::object();
    applyProjectBody(ctx.db, businessId, b, doc, true);
    const std::string id = resources::newId(ctx.now());
    const std::string at = isoTime(ctx.now());
    ctx.db.query("INSERT INTO projects(id, business_id, doc, created_at, updated_at) VALUES (?, ?, ?, ?, ?)", id,
                 businessId, http::dumpJson(doc), at, at)
        .run();
    return http::created(projectWithClient(ctx.db, businessId, id, doc), "Project created");
  });
}

Reply updateProject(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // The save replaces the entire document, so the load belongs in the same transaction; a change
  // made by another request between the two would otherwise be lost.
  store::Transaction tx(ctx.db);
  json doc = loadProject(ctx.db, businessId, id);
  applyProjectBody(ctx.db, businessId, b, doc, false);
  save(ctx.db, businessId, id, doc, ctx.now());
  // Built after the save because it reads updated_at from the table.
  json out = projectWithClient(ctx.db, businessId, id, doc);
  tx.commit();
  return http::ok(out, "Project updated");
}

Reply removeProject(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // Keeps the document in the context while it still exists, and ends with a 404 before anything
  // is deleted if the project is not this business's.
  ctx.removed = loadProject(ctx.db, businessId, id);
  ctx.db.query("DELETE FROM project_entries WHERE project_id = ? AND business_id = ?", id, businessId).run();
  // Its sheet connections go with it.
  ctx.db.query("DELETE FROM sheet_synced_rows WHERE connection_id IN "
               "(SELECT id FROM sheet_connections WHERE project_id = ? AND business_id = ?)",
               id, businessId).run();
  // Has to follow the delete of the synced rows, whose subquery finds them through these
  // connections.
  ctx.db.query("DELETE FROM sheet_connections WHERE project_id = ? AND business_id = ?", id, businessId).run();
  ctx.db.query("DELETE FROM projects WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Project deleted");
}

Reply profitLoss(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json doc = loadProject(ctx.db, businessId, id);
  const std::string currency = finance::businessCurrency(ctx.db, businessId);
  // Loaded once up front so that each expense can show its category's name without a query of its
  // own.
  std::map<std::string, std::string> categoryNames;
  {
    auto s = ctx.db.query("SELECT id, name FROM expense_categories WHERE business_id = ?", businessId);
    while (s.step()) categoryNames.emplace(s.text(0), s.text(1));
  }
  const StaffById staff = staffById(ctx.db, businessId);
  json incomes = json::array(), expenses = json::array(), calls = json::array(), categoryEntries = json::array();
  // Milestones are only summed, not listed. A completed one of 100 dollars and an open one of 50
  // give 100 collected and 50 pending; one without an amount adds to neither.
  double milestoneIncome = 0, milestonePending = 0;
  auto s = ctx.db.query("SELECT id, kind, doc, created_at, updated_at FROM project_entries "
                        "WHERE project_id = ? AND business_id = ? ORDER BY seq",
                        id, businessId);
  while (s.step()) {
    // The id and times come from the columns and replace any fields of the same name in the stored
    // document.
    json e = json::parse(s.text(2));
    e["id"] = s.text(0);
    e["createdAt"] = s.text(3);
    e["updatedAt"] = s.text(4);
    // The employee is attached before the branches below, because each of them moves the entry
    // into its list.
    const std::string kind = s.text(1);
    if (kind == kindName(EntryKind::Income) || kind == kindName(EntryKind::CallCenter) ||
        kind == kindName(EntryKind::CategoryEntry))
      e["employee"] = employeeJson(e, staff);
    if (kind == kindName(EntryKind::Income)) {
      incomes.push_back(std::move(e));
    } else if (kind == kindName(EntryKind::Expense)) {
      // An expense without a categoryId, or with one whose category no longer exists, ends at the
      // same iterator and gets a null category.
      auto name = e.contains("categoryId") ? categoryNames.find(e["categoryId"].get<std::string>()) : categoryNames.end();
      e["category"] = name == categoryNames.end() ? json(nullptr) : json{{"id", name->first}, {"name", name->second}};
      expenses.push_back(std::move(e));
    } else if (kind == kindName(EntryKind::CallCenter)) {
      calls.push_back(std::move(e));
    } else if (kind == kindName(EntryKind::CategoryEntry)) {
      categoryEntries.push_back(std::move(e));
    } else if (kind == kindName(EntryKind::Milestone) && e.contains("amount")) {
      (milestoneCollected(e.value("status", "")) ? milestoneIncome : milestonePending) += entryUsd(e, currency);
    }
  }
  return http::ok(json{{"project", projectWithClient(ctx.db, businessId, id, doc)},
                       {"incomes", std::move(incomes)},
                       {"expenses", std::move(expenses)},
                       {"callCenterEntries", std::move(calls)},
                       {"categoryEntries", std::move(categoryEntries)},
                       {"milestoneIncomeUSD", milestoneIncome},
                       {"milestonePendingUSD", milestonePending}});
}

}  // namespace

// Keys match exactly, including case. The pointer leads into the constant table, so it stays valid
// for the whole run and must not be freed.
const Category* findCategory(std::string_view key) {
  for (const auto& c : kCategories)
    if (c.key == key) return &c;
  return nullptr;
}

// These texts are stored in project_entries and compared when reading, so changing one would cut
// off the rows already saved. The switch has no default, which lets a compiler warn when a new
// kind is left out.
const char* kindName(EntryKind kind) {
  switch (kind) {
    case EntryKind::Income: return "income";
    case EntryKind::Expense: return "expense";
    case EntryKind::CallCenter: return "call_center";
    case EntryKind::CategoryEntry: return "category";
    case EntryKind::Milestone: return "milestone";
  }
  return "";
}

// Another business's project gives the same 404 as a missing one, so the answer does not reveal
// that it exists.
json loadProject(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT doc FROM projects WHERE id = ? AND business_id = ?", id, businessId);
  if (!s.step()) fail(404, "Project not found");
  return json::parse(s.text(0));
}

// joinClients works on an array, so the single project is wrapped in one and moved out again. The
// list and the single answers thus share the same client join.
json projectWithClient(store::Connection& db, const std::string& businessId, const std::string& id, const json& doc) {
  json rows = json::array({projectJson(db, businessId, id, doc)});
  joinClients(db, businessId, rows);
  return std::move(rows[0]);
}

// Built in layers, later ones winning: defaults for fields a project may lack, then the stored
// document, then id, assignees and times. A reader therefore finds the default keys even on a
// sparse project.
json projectJson(const ProjectRow& row, const StaffById& staff) {
  json out = {{"description", ""}, {"startDate", ""},   {"endDate", ""},     {"marketplace", ""},
              {"accountCode", ""}, {"incomeMode", ""},  {"serviceCharge", 0}, {"projectClientId", nullptr},
              {"projectClient", nullptr}, {"customer", nullptr}};
  for (const auto& [key, value] : row.doc.items()) out[key] = value;
  out["id"] = row.id;
  json assignees = json::array();
  // An id with no matching user is left out of assignees but stays in assigneeIds, so the two
  // lists can differ in length.
  for (const auto& uid : row.doc.value("assigneeIds", json::array()))
    if (auto it = staff.find(uid.get<std::string>()); it != staff.end()) assignees.push_back(it->second);
  out["assignees"] = std::move(assignees);
  out["createdAt"] = row.createdAt;
  out["updatedAt"] = row.updatedAt;
  return out;
}

// Collects what the row version needs and hands over to it, so both give the same shape. If the
// row is not found, the times stay empty.
json projectJson(store::Connection& db, const std::string& businessId, const std::string& id, const json& doc) {
  ProjectRow row{id, doc, "", ""};
  if (auto s = db.query("SELECT created_at, updated_at FROM projects WHERE id = ?", id); s.step()) {
    row.createdAt = s.text(0);
    row.updatedAt = s.text(1);
  }
  StaffById staff;
  for (const auto& uid : doc.value("assigneeIds", json::array())) {
    auto s = db.query("SELECT id, name, email FROM users WHERE id = ? AND business_id = ?", uid.get<std::string>(),
                      businessId);
    if (s.step()) staff[s.text(0)] = {{"id", s.text(0)}, {"name", s.text(1)}, {"email", s.text(2)}};
  }
  return projectJson(row, staff);
}

// Uses the same three fields as the lookup in the single-project projectJson; change both
// together, or assignees will look different in the list and in single answers.
StaffById staffById(store::Connection& db, const std::string& businessId) {
  StaffById out;
  auto s = db.query("SELECT id, name, email FROM users WHERE business_id = ?", businessId);
  while (s.step()) out[s.text(0)] = {{"id", s.text(0)}, {"name", s.text(1)}, {"email", s.text(2)}};
  return out;
}

bool isClosed(const json& doc) {
  const std::string status = doc.value("status", "");
  return status == "Completed" || status == "Cancelled";
}

// amountValue reports a bad amount as 400; it is turned into 422 here to match the other field
// errors, and any other status passes through unchanged.
double readNumber(const json& v, const std::string& key, bool negativeAllowed) {
  try {
    return http::amountValue(v, key, {.negativeAllowed = negativeAllowed, .fromText = true});
  } catch (const http::ApiError& e) {
    if (e.status == 400) fail(422, e.message);
    throw;
  }
}

// A stored dollar amount wins, so later rate changes do not move it. Otherwise 110 at a rate of
// 1.1 gives 100. A zero or negative rate is not divided by, and the amount then counts as dollars.
double usdOf(const EntryAmount& entry, double rate) {
  if (entry.amountInUsd) return *entry.amountInUsd;
  return rate > 0 ? entry.amount / rate : entry.amount;
}

double rateOf(const std::string& currency, const std::string& businessCurrency) {
  return rates::perUsd(currency.empty() ? businessCurrency : currency).value_or(1);
}

// An amountInUSD that is null or text is ignored and the amount is converted instead. An entry
// without a currency is taken to be in the business's own.
double entryUsd(const json& entry, const std::string& businessCurrency) {
  EntryAmount e;
  if (auto it = entry.find("amountInUSD"); it != entry.end() && it->is_number()) e.amountInUsd = it->get<double>();
  e.amount = entry.value("amount", 0.0);
  e.currency = entry.value("currency", "");
  return usdOf(e, rateOf(e.currency, businessCurrency));
}

// Quantity 3, item cost 10 per unit and tax 4 in total give 30 + 4 = 34; with no quantity the same
// line gives 14. Any type other than empty or "per_unit" is taken as a total.
double lineCostTotal(const LineCost& line) {
  const double quantity = line.quantity && *line.quantity != 0 ? *line.quantity : 1;
  auto part = [&](const std::optional<double>& amount, const std::string& type) {
    if (!amount) return 0.0;
    return type.empty() || type == "per_unit" ? *amount * quantity : *amount;
  };
  return part(line.itemCost, line.itemCostType) + part(line.taxAmount, line.taxAmountType);
}

bool milestoneCollected(std::string_view status) { return status == "Completed"; }

// A web_development project with "fixed" is fixed, and with an empty mode it is milestone. A
// missing category counts as "ecommerce" and an unknown one as recurring, so there is always a
// mode.
std::string incomeModeOf(const json& doc) {
  const std::string own = doc.value("incomeMode", "");
  if (!own.empty()) return own;
  const Category* c = findCategory(doc.value("category", "ecommerce"));
  return std::string(c ? c->incomeMode : "recurring");
}

// A budget on a recurring or milestone project is only a plan and adds nothing here; a missing or
// non-numeric budget counts as 0.
double fixedIncome(const json& doc) {
  if (incomeModeOf(doc) != "fixed") return 0;
  auto it = doc.find("estimatedBudget");
  return it != doc.end() && it->is_number() ? it->get<double>() : 0;
}

void registerProjectRoutes(Registry& reg) {
  // Guards every route here except the list, which is open to more permissions; listProjects then
  // decides for itself who sees figures.
  const http::Guard manage{http::Access::Business, {"manage_projects"}};
  // The board page picks its project from the list.
  reg.route("GET", "/admin/projects", {http::Access::Business, {"manage_projects", "view_team_overview", "manage_kanban"}}, listProjects);
  reg.route("POST", "/admin/projects", manage, createProject);
  reg.route("PATCH", "/admin/projects/{id}", manage, updateProject);
  reg.route("DELETE", "/admin/projects/{id}", manage, removeProject);
  reg.route("GET", "/admin/projects/{id}/pl", manage, profitLoss);
}

}  // namespace tolvaro::projects

namespace tolvaro {

// The single entry point for the area's routes and demo data: a new register or seed function has
// no effect until it is called from here or from something registered here.
void registerProjects(Registry& reg) {
  projects::registerProjectRoutes(reg);
  projects::registerEntries(reg);
  projects::registerSalesImports(reg);
  projects::registerMarketplaces(reg);
  projects::registerClients(reg);
  projects::registerClientInvoices(reg);
  projects::registerKanban(reg);
  projects::registerClientPortal(reg);
  reg.seed(projects::seedDemo);
  reg.seed(projects::seedEntriesDemo);
  reg.seed(projects::seedSalesDemo);
  reg.seed(projects::seedClients);
  reg.seed(projects::seedBoards);
}

}  // namespace tolvaro
