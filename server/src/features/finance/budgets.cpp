// Budgets of a business with what was spent against them: "manage_budgets".
//   GET /admin/budgets?from&to   {items, aggregate}: the budgets whose dates overlap [from, to] (every one
//        when neither is sent), latest start first, each with spent = Σ amountInUSD of its Approved
//        expenses and remaining = its US-dollar value − spent; aggregate {totalBudgetUSD,
//        totalSpentAllUSD, totalRemainingUSD} over the listed budgets
//   GET /admin/budgets/{id}/summary   the budget's profit and loss in its own currency (US-dollar values
//        turned into it at the budget's own rate, amount ÷ amountInUSD): budget {amount}, spent,
//        remaining, totalExpenses and expensesByCategory over its approved expenses, totalRevenue = the
//        business's kept sales from startDate to endDate (its local days, every branch) and netProfit
//   POST /admin/budgets, PATCH /admin/budgets/{id}   {name, period, startDate, endDate, amount, currency,
//        amountInUSD?, notes?}; amountInUSD comes from the server's rate table when left out
//   PATCH /admin/budgets/{id} {amountInUSD, basis {amount, currency}}   a rate update: applied only while
//        the budget still holds that amount and currency (409 otherwise)
//   DELETE /admin/budgets/{id}, DELETE /admin/budgets/bulk {ids}   linked expenses lose the link
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/reports/period.hpp"
#include "features/reports/sales_data.hpp"
#include "features/rows.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "standins/rates.hpp"

namespace tolvaro::finance {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;
using reports::cents;

// A closed list, matched exactly after trimming: " yearly " passes, "Yearly" is refused. The
// period is only a label here; which sales count and which list range matches depend on startDate
// and endDate.
const std::vector<std::string> kPeriods = {"monthly", "yearly", "custom"};

// Serves both as the stored row and as the working copy that a write changes before saving. amount
// is in currency, while amountInUSD and spentUSD are US dollars, so the two kinds must not be
// mixed without a rate. spentUSD is computed by the select and never written back.
struct Budget {
  std::string id, name, period, startDate, endDate, currency, createdAt, updatedAt;
  double amount = 0, amountInUSD = 0, spentUSD = 0;
  std::optional<std::string> notes;
};

// budgetOf reads these columns by position, so a change of order here needs the same change there.
// The text ends inside a WHERE whose one placeholder is the business id, which lets callers append
// " AND ..." and bind their values after it. TOTAL gives 0.0 where SUM would give NULL, so a
// budget without approved expenses reads as 0 spent.
const std::string kBudgetSelect =
    "SELECT b.id, b.name, b.period, b.start_date, b.end_date, b.amount, b.currency, b.amount_usd, b.notes, "
    "b.created_at, b.updated_at, (SELECT TOTAL(e.amount_usd) FROM expenses e WHERE e.business_id = b.business_id "
    "AND e.budget_id = b.id AND e.status = 'Approved') FROM budgets b WHERE b.business_id = ?";

// Needs a statement built from kBudgetSelect and standing on a row. Column 8 (notes) is tested for
// NULL to keep "no notes" apart from an empty text; column 11 is the sum from the subselect.
Budget budgetOf(const store::Stmt& s) {
  Budget b;
  b.id = s.text(0);
  b.name = s.text(1);
  b.period = s.text(2);
  b.startDate = s.text(3);
  b.endDate = s.text(4);
  b.amount = s.dbl(5);
  b.currency = s.text(6);
  b.amountInUSD = s.dbl(7);
  if (!s.isNull(8)) b.notes = s.text(8);
  b.createdAt = s.text(9);
  b.updatedAt = s.text(10);
  b.spentUSD = s.dbl(11);
  return b;
}

// spent and remaining are in US dollars even when currency is another one; summary gives them in
// the budget's currency. remaining goes below zero when overspent: a value of 1000 with 1200 spent
// gives -200.
json budgetJson(const Budget& b) {
  return {{"id", b.id},
          {"name", b.name},
          {"period", b.period},
          {"startDate", b.startDate},
          {"endDate", b.endDate},
          {"amount", b.amount},
          {"currency", b.currency},
          {"amountInUSD", b.amountInUSD},
          {"notes", b.notes ? json(*b.notes) : json(nullptr)},
          {"spent", cents(b.spentUSD)},
          {"remaining", cents(b.amountInUSD - b.spentUSD)},
          {"createdAt", b.createdAt},
          {"updatedAt", b.updatedAt}};
}

// The business id is part of the lookup, so a budget of another business comes back as nullopt,
// just like an unknown id.
std::optional<Budget> find(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kBudgetSelect + " AND b.id = ?", businessId, id);
  if (!s.step()) return std::nullopt;
  return budgetOf(s);
}

Budget require(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto b = find(db, businessId, id);
  if (!b) fail(404, "Budget not found");
  return *b;
}

// Makes a missing key and an explicit null look the same to the readers. The contains test has to
// come first, because operator[] on a const json object requires that the key exists.
json fieldOrNull(const json& body, const char* key) { return body.contains(key) ? body[key] : json(nullptr); }

// The body over `b` (a new budget starts empty); every rule of a stored budget checked.
void applyBudgetBody(Ctx& ctx, const std::string& businessId, const json& body, Budget& b, bool creating) {
  // When creating, each field tested with this is read even if it was not sent, so its reader gets
  // to judge the missing value. In a PATCH a field that was not sent is skipped and keeps what `b`
  // was loaded with.
  auto present = [&](const char* key) { return creating || body.contains(key); };
  if (present("name")) b.name = http::trim(http::needString(body, "name"));
  if (present("period")) {
    const json v = fieldOrNull(body, "period");
    // A null period means monthly in a PATCH as well: sending "period": null resets a yearly
    // budget to monthly.
    b.period = v.is_null() ? "monthly" : http::trim(http::textValue(v, "period"));
    if (std::find(kPeriods.begin(), kPeriods.end(), b.period) == kPeriods.end())
      fail(422, "period must be monthly, yearly or custom");
  }
  if (present("startDate")) b.startDate = readDate(fieldOrNull(body, "startDate"), "startDate");
  if (present("endDate")) b.endDate = readDate(fieldOrNull(body, "endDate"), "endDate");
  // Compares the merged dates, so a PATCH with one date is held against the other stored one: with
  // startDate 2025-03-01 stored, endDate 2025-02-28 alone gets 422. Comparing as text is right
  // because year, month and day stand in that order with fixed widths. Equal dates pass and make a
  // one-day budget.
  if (b.endDate < b.startDate) fail(422, "endDate must not be before startDate");
  if (present("amount")) b.amount = readAmount(fieldOrNull(body, "amount"), "amount");
  // A null currency in a PATCH keeps the stored one, and a new budget falls back to the currency
  // of the business.
  if (auto it = body.find("currency"); it != body.end() && !it->is_null()) {
    b.currency = readCurrency(*it, "currency");
  } else if (creating) {
    b.currency = businessCurrency(ctx.db, businessId);
  }
  if (body.contains("notes")) b.notes = optionalText(body, "notes", http::kMaxLongText);
  // Has to come after amount and currency are settled, since usdOf works from both. A sent value
  // wins. Otherwise the value is computed again when the budget is new, when amount or currency
  // was sent, or when amountInUSD was sent as null. A PATCH of the name alone leaves the stored
  // dollar value, and with it the budget's own rate, as it was.
  auto usd = body.find("amountInUSD");
  if (usd != body.end() && !usd->is_null()) {
    b.amountInUSD = readAmount(*usd, "amountInUSD");
  } else if (creating || body.contains("amount") || body.contains("currency") || usd != body.end()) {
    b.amountInUSD = usdOf(b.amount, b.currency);
  }
}

Reply listBudgets(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string from = http::trim(ctx.query("from")), to = http::trim(ctx.query("to"));
  for (const auto& [key, v] : {std::pair{"from", &from}, std::pair{"to", &to}}) {
    // The whole value has to be the date, so one with a time after it is refused. An empty value
    // means that side of the range is open.
    if (!v->empty() && http::leadingDate(*v) != *v) fail(400, std::string(key) + " must be a date (YYYY-MM-DD)");
  }
  // Each bound is passed twice, once for the test for empty and once for the comparison. A budget
  // from 2025-03-01 to 2025-03-31 is listed for from=2025-03-31, since sharing one day is enough.
  // rowid settles the order of budgets created at the same time.
  auto s = ctx.db.query(kBudgetSelect + " AND (? = '' OR b.end_date >= ?) AND (? = '' OR b.start_date <= ?)"
                                  " ORDER BY b.start_date DESC, b.created_at DESC, b.rowid DESC",
                        businessId, from, from, to, to);
  json items = json::array();
  // Added up unrounded and rounded once at the end, so the aggregate can differ by a cent from the
  // sum of the rounded items: three budgets with 0.004 spent show 0.00 each but 0.01 together.
  double total = 0, spent = 0;
  while (s.step()) {
    Budget b = budgetOf(s);
    total += b.amountInUSD;
    spent += b.spentUSD;
    items.push_back(budgetJson(b));
  }
  return http::ok({{"items", std::move(items)},
                   {"aggregate",
                    {{"totalBudgetUSD", cents(total)}, {"totalSpentAllUSD", cents(spent)}, {"totalRemainingUSD", cents(total - spent)}}}});
}

// Σ totals of the business's kept sales (every branch) placed on the local days from `start` to `end`.
double keptSales(store::Connection& db, const std::string& businessId, const std::string& start, const std::string& end) {
  // Cuts year, month and day out by position, so the date must be in the form YYYY-MM-DD.
  auto day = [](const std::string& date) {
    return reports::daysFromCivil(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
  };
  // The business id also stands in for a branch id here, and that one zone sets the day limits for
  // the sales of all branches.
  const auto zone = reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
  const std::string from = isoTime(zone->startOfDay(day(start)));
  // The limit is the start of the day after `end`, so the whole last day lies before it. Adding 1
  // to the day number instead of 24 hours to the time stays right when the clocks change: an end
  // of 2025-03-31 gives local midnight of 1 April.
  const std::string to = isoTime(zone->startOfDay(day(end) + 1));
  // The business id is itself a branch id that sales can be booked under. Being a set, it would
  // count that id once even if the branches table listed it too.
  std::set<std::string> branches = {businessId};
  {
    auto s = db.query("SELECT id FROM branches WHERE business_id = ?", businessId);
    while (s.step()) branches.insert(s.text(0));
  }
  double total = 0;
  for (const auto& branchId : branches) total += reports::keptSalesTotal(db, {businessId, branchId}, from, to);
  return total;
}

Reply summary(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const Budget b = require(ctx.db, businessId, ctx.param("id"));
  // The budget's own rate (units per US dollar); the table's when the budget has no US-dollar value.
  const double rate = b.amountInUSD > 0 ? b.amount / b.amountInUSD : rates::perUsd(b.currency).value_or(1);

  std::map<std::string, double> byCategory;
  {
    // The LEFT JOIN keeps expenses without a category, which fall under 'Uncategorised'. Grouping
    // is by the resulting name, so categories that share a name appear as one line.
    auto s = ctx.db.query("SELECT COALESCE(c.name, 'Uncategorised'), TOTAL(e.amount_usd) FROM expenses e "
                          "LEFT JOIN expense_categories c ON c.id = e.category_id AND c.business_id = e.business_id "
                          "WHERE e.business_id = ? AND e.budget_id = ? AND e.status = 'Approved' GROUP BY 1",
                          businessId, b.id);
    while (s.step()) byCategory[s.text(0)] += s.dbl(1) * rate;
  }
  std::vector<std::pair<std::string, double>> ranked(byCategory.begin(), byCategory.end());
  // The map hands the names over in sorted order and the stable sort keeps that order for equal
  // amounts, so ties come out the same each time.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  json categories = json::array();
  for (const auto& [name, amount] : ranked) categories.push_back({{"name", name}, {"amount", cents(amount)}});

  const std::string salesCurrency = businessCurrency(ctx.db, businessId);
  const double sales = keptSales(ctx.db, businessId, b.startDate, b.endDate);
  // Sales are in the business's currency. When the budget uses the same one they are taken as they
  // are; otherwise they go to dollars by the rate table and from there at the budget's own rate,
  // the same rate the expenses use, which keeps netProfit in one currency.
  const double revenue = salesCurrency == b.currency ? sales : usdOf(sales, salesCurrency) * rate;
  const double spent = b.spentUSD * rate;
  return http::ok({{"budget", {{"id", b.id}, {"name", b.name}, {"amount", b.amount}, {"currency", b.currency}}},
                   {"currency", b.currency},
                   {"spent", cents(spent)},
                   {"remaining", cents(b.amount - spent)},
                   {"totalExpenses", cents(spent)},
                   {"expensesByCategory", std::move(categories)},
                   {"totalRevenue", cents(revenue)},
                   {"netProfit", cents(revenue - spent)}});
}

Reply createBudget(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& body = ctx.object();
  return http::idempotentWrite(ctx, [&] {
    Budget b;
    // Works on an empty Budget, so whatever the body leaves out is either given a default or
    // refused before the INSERT.
    applyBudgetBody(ctx, businessId, body, b, true);
    const std::string id = resources::newId(ctx.now());
    const std::string at = isoTime(ctx.now());
    ctx.db.query("INSERT INTO budgets(id, business_id, name, period, start_date, end_date, amount, currency, amount_usd, "
                 "notes, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, businessId, b.name, b.period, b.startDate, b.endDate, b.amount, b.currency, b.amountInUSD, b.notes,
                 at, at)
        .run();
    // Read back through the common select, so the reply has the same fields as a later GET, spent
    // included.
    return http::created(budgetJson(require(ctx.db, businessId, id)), "Budget created");
  });
}

// {amountInUSD, basis {amount, currency}}: the stored amount and currency must still be those of basis.
void applyRateUpdate(const json& body, Budget& b) {
  // Keeps a rate update apart from an ordinary edit: a body with basis, amountInUSD and name gets
  // 400 instead of having its name ignored.
  for (auto it = body.begin(); it != body.end(); ++it)
    if (it.key() != "amountInUSD" && it.key() != "basis") fail(400, "a rate update holds only amountInUSD and basis");
  // operator[] on a const object needs the key to exist; updateBudget calls this only when the
  // body contains basis.
  const json& basis = body["basis"];
  if (!basis.is_object()) fail(400, "basis must be an object");
  const double amount = readAmount(fieldOrNull(basis, "amount"), "basis.amount");
  const std::string currency = readCurrency(fieldOrNull(basis, "currency"), "basis.currency");
  b.amountInUSD = readAmount(fieldOrNull(body, "amountInUSD"), "amountInUSD");
  // An exact comparison with no tolerance: a budget of 900 EUR and a basis of 900.01 EUR give 409.
  // `b` is a working copy, so the dollar value set just above is not stored when this fails.
  if (amount != b.amount || currency != b.currency)
    fail(409, "The budget's amount or currency changed since this rate was computed");
}

Reply updateBudget(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& body = ctx.object();
  // Opened before the read, so that the basis check and the UPDATE belong to one transaction. A
  // failed check leaves before commit.
  store::Transaction tx(ctx.db);
  Budget b = require(ctx.db, businessId, id);
  if (body.contains("basis")) applyRateUpdate(body, b);
  else applyBudgetBody(ctx, businessId, body, b, false);
  // Writes all editable columns from the merged copy; those that were not sent get their loaded
  // value again.
  ctx.db.query("UPDATE budgets SET name = ?, period = ?, start_date = ?, end_date = ?, amount = ?, currency = ?, "
               "amount_usd = ?, notes = ?, updated_at = ? WHERE id = ? AND business_id = ?",
               b.name, b.period, b.startDate, b.endDate, b.amount, b.currency, b.amountInUSD, b.notes,
               isoTime(ctx.now()), id, businessId)
      .run();
  json saved = budgetJson(require(ctx.db, businessId, id));
  tx.commit();
  return http::ok(saved, "Budget updated");
}

// Deletes the budget of the business and unlinks its expenses; false when there is none.
bool removeOne(store::Connection& db, const std::string& businessId, const std::string& id) {
  // Unlinks first, so no expense points at a budget that is gone. Callers open the transaction
  // that holds the two statements together.
  db.query("UPDATE expenses SET budget_id = NULL WHERE business_id = ? AND budget_id = ?", businessId, id).run();
  return db.query("DELETE FROM budgets WHERE id = ? AND business_id = ?", id, businessId).run() > 0;
}

Reply removeBudget(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  store::Transaction tx(ctx.db);
  // Has to run before removeOne, because the name can no longer be selected once the row is
  // deleted.
  keepRemovedLabels(
      ctx, ctx.db.query("SELECT name FROM budgets WHERE id = ? AND business_id = ?", ctx.param("id"), businessId),
      {"name"});
  if (!removeOne(ctx.db, businessId, ctx.param("id"))) fail(404, "Budget not found");
  tx.commit();
  return http::ok(json{{"id", ctx.param("id")}}, "Budget deleted");
}

Reply bulkRemoveBudgets(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const auto ids = http::idList(ctx.object(), "budget");
  int deleted = 0;
  store::Transaction tx(ctx.db);
  // An id that matches no budget of this business adds 0 and does not stop the others: three ids
  // with one unknown give deleted 2 and requested 3.
  for (const auto& id : ids) deleted += removeOne(ctx.db, businessId, id) ? 1 : 0;
  tx.commit();
  return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                  std::to_string(deleted) + (deleted == 1 ? " budget" : " budgets") + " deleted");
}

}  // namespace

void registerBudgets(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_budgets"}};
  reg.route("GET", "/admin/budgets", manage, listBudgets);
  reg.route("POST", "/admin/budgets", manage, createBudget);
  // "bulk" would also fit the {id} pattern of the single DELETE, and it is registered ahead of
  // that route.
  reg.route("DELETE", "/admin/budgets/bulk", manage, bulkRemoveBudgets);
  reg.route("GET", "/admin/budgets/{id}", manage, [](Ctx& ctx) {
    return http::ok(budgetJson(require(ctx.db, businessOf(ctx), ctx.param("id"))));
  });
  reg.route("GET", "/admin/budgets/{id}/summary", manage, summary);
  reg.route("PATCH", "/admin/budgets/{id}", manage, updateBudget);
  reg.route("DELETE", "/admin/budgets/{id}", manage, removeBudget);
}

}  // namespace tolvaro::finance
