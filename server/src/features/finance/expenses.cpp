// Expenses of a business (every branch): "manage_budgets".
//   GET /admin/expenses?budgetId&categoryId&status&from&to   newest expenseDate first; from/to bound the
//        expenseDate, both days included; each with category {id, name} and budget {id, name} joined at
//        read time (null when none)
//   POST /admin/expenses, PATCH /admin/expenses/{id}
//        {title, amount, currency, amountInUSD?, expenseDate, categoryId?, budgetId?, notes?, receiptUrl?,
//        status}; amountInUSD is stored as sent, and taken from the server's rate table when the body
//        leaves it out (on a change: when amount or currency comes without it), so every expense has one
//   PATCH /admin/expenses/{id}/approve | /reject {adminNotes?}   a Pending expense only (409 otherwise);
//        adminNotes are kept when none are sent
//   DELETE /admin/expenses/{id}, DELETE /admin/expenses/bulk {ids}   only the business's own expenses
#include <algorithm>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/rows.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"

namespace tolvaro::finance {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The full set of statuses, used to check both a request body and the list filter. The match is
// exact, so "approved" in lower case is refused.
const std::vector<std::string> kExpenseStatuses = {kPending, kApproved, kRejected};

// An expense as it is stored, without its id and timestamps. Creating fills an empty one from the
// body; changing and deciding load the stored one, alter it and write the whole of it back through
// save.
struct Expense {
  std::string title, currency, expenseDate, status;
  double amount = 0, amountInUSD = 0;
  std::optional<std::string> categoryId, budgetId, notes, receiptUrl, adminNotes;
};

// expenseOf reads these columns by position, so the two must change together. The text ends in an
// open WHERE clause with the business id as its first parameter, and callers append further
// conditions. The joins repeat the business id, so a link can only pick up a name from the same
// business.
const std::string kExpenseSelect =
    "SELECT e.id, e.title, e.amount, e.currency, e.amount_usd, e.expense_date, c.id, c.name, b.id, b.name, e.notes, "
    "e.receipt_url, e.status, e.admin_notes, e.created_at, e.updated_at FROM expenses e "
    "LEFT JOIN expense_categories c ON c.id = e.category_id AND c.business_id = e.business_id "
    "LEFT JOIN budgets b ON b.id = e.budget_id AND b.business_id = e.business_id WHERE e.business_id = ?";

json optionalColumn(const store::Stmt& s, int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); }

// Expects the id at col and the name in the column right after it. In kExpenseSelect these are the
// joined table's own columns, so a link whose category or budget row is gone reads as null rather
// than as an id without a name.
json link(const store::Stmt& s, int col) {
  if (s.isNull(col)) return nullptr;
  return {{"id", s.text(col)}, {"name", s.text(col + 1)}};
}

// Column 6 feeds both category and categoryId, and column 8 both budget and budgetId, so each pair
// is either filled or null together.
json expenseOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"title", s.text(1)},
          {"amount", s.dbl(2)},
          {"currency", s.text(3)},
          {"amountInUSD", s.dbl(4)},
          {"expenseDate", s.text(5)},
          {"category", link(s, 6)},
          {"categoryId", optionalColumn(s, 6)},
          {"budget", link(s, 8)},
          {"budgetId", optionalColumn(s, 8)},
          {"notes", optionalColumn(s, 10)},
          {"receiptUrl", optionalColumn(s, 11)},
          {"status", s.text(12)},
          {"adminNotes", optionalColumn(s, 13)},
          {"createdAt", s.text(14)},
          {"updatedAt", s.text(15)}};
}

// The writing handlers answer with this fresh read instead of echoing their input, which brings in
// the joined names and the values as stored.
json expenseJson(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kExpenseSelect + " AND e.id = ?", businessId, id);
  if (!s.step()) fail(404, "Expense not found");
  return expenseOf(s);
}

// Returns none rather than failing, and leaves the 404 to the caller. Its column order is its own
// and differs from kExpenseSelect: here the links are the raw ids held in the expense row, which
// save needs in order to write them back unchanged.
std::optional<Expense> storedExpense(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT title, amount, currency, amount_usd, expense_date, category_id, budget_id, notes, "
                    "receipt_url, status, admin_notes FROM expenses WHERE id = ? AND business_id = ?",
                    id, businessId);
  if (!s.step()) return std::nullopt;
  auto opt = [&](int col) { return s.isNull(col) ? std::nullopt : std::optional(s.text(col)); };
  Expense e;
  e.title = s.text(0);
  e.amount = s.dbl(1);
  e.currency = s.text(2);
  e.amountInUSD = s.dbl(3);
  e.expenseDate = s.text(4);
  e.categoryId = opt(5);
  e.budgetId = opt(6);
  e.notes = opt(7);
  e.receiptUrl = opt(8);
  e.status = s.text(9);
  e.adminNotes = opt(10);
  return e;
}

// 422 "<key>: ..." unless the id names a record of the business in `table`.
void requireOwn(store::Connection& db, const std::string& table, const std::string& businessId,
                const std::optional<std::string>& id, const std::string& key, const std::string& what) {
  // No link is a valid choice, so an expense without a category or budget passes.
  if (!id) return;
  // A table name cannot be a bound parameter, so it is joined into the SQL text. Pass a literal
  // here, as both calls in applyExpenseBody do, and never a value from a request.
  auto s = db.query("SELECT 1 FROM " + table + " WHERE id = ? AND business_id = ?", *id, businessId);
  if (!s.step()) fail(422, key + ": no such " + what);
}

// The body over `e` (a new expense starts empty); every rule of a stored expense checked.
void applyExpenseBody(Ctx& ctx, const std::string& businessId, const json& b, Expense& e, bool creating) {
  // When creating, required fields count as present even if the body lacks them, so their readers
  // run and report them as missing. On a change, a field that is left out keeps its stored value.
  auto present = [&](const char* key) { return creating || b.contains(key); };
  if (present("title")) e.title = http::trim(http::needString(b, "title"));
  // The body is const, and operator[] on a const json object needs the key to exist. A missing
  // amount is therefore passed on as null, which readAmount answers with "amount is required".
  if (present("amount")) e.amount = readAmount(b.contains("amount") ? b["amount"] : json(nullptr), "amount");
  // A null currency is treated like one left out: a new expense takes the business's own currency,
  // and a changed one keeps what it had.
  if (auto it = b.find("currency"); it != b.end() && !it->is_null()) {
    e.currency = readCurrency(*it, "currency");
  } else if (creating) {
    e.currency = businessCurrency(ctx.db, businessId);
  }
  if (present("expenseDate")) e.expenseDate = readDate(b.contains("expenseDate") ? b["expenseDate"] : json(nullptr), "expenseDate");
  if (present("status")) {
    auto it = b.find("status");
    // A new expense without a status starts out Approved, so it never passes through decide; a
    // client that wants a decision has to send "Pending".
    e.status = it == b.end() || it->is_null() ? kApproved : http::trim(http::textValue(*it, "status"));
    if (std::find(kExpenseStatuses.begin(), kExpenseStatuses.end(), e.status) == kExpenseStatuses.end())
      fail(422, "status must be Pending, Approved or Rejected");
  }
  // For the optional fields, being left out and being null differ on a change: {"notes": null} or
  // a blank text clears the note, while a body without notes keeps it. A new expense starts with
  // none of them, so there the two come to the same.
  if (b.contains("categoryId")) e.categoryId = optionalText(b, "categoryId", http::kMaxText);
  if (b.contains("budgetId")) e.budgetId = optionalText(b, "budgetId", http::kMaxText);
  if (b.contains("notes")) e.notes = optionalText(b, "notes", http::kMaxLongText);
  if (b.contains("receiptUrl")) {
    e.receiptUrl = optionalText(b, "receiptUrl", http::kMaxText);
    // A blank link has already become none, so the link check applies just to real text.
    if (e.receiptUrl && !http::isWebLink(*e.receiptUrl)) fail(422, "receiptUrl must be an http(s) link");
  }
  if (b.contains("adminNotes")) e.adminNotes = optionalText(b, "adminNotes", http::kMaxLongText);
  // This has to come after amount and currency are settled, because the conversion uses both. Take
  // a stored expense of 100 EUR: {"amount": 150} recalculates from 150 EUR, {"title": "Lunch"}
  // leaves the dollar figure alone, {"amountInUSD": null} asks for a new conversion, and
  // {"amount": 150, "amountInUSD": 160} stores 160 as sent.
  auto usd = b.find("amountInUSD");
  if (usd != b.end() && !usd->is_null()) {
    e.amountInUSD = readAmount(*usd, "amountInUSD");
  } else if (creating || b.contains("amount") || b.contains("currency") || usd != b.end()) {
    e.amountInUSD = usdOf(e.amount, e.currency);
  }
  // The merged expense is checked, not just the body, so on a change the stored links are looked
  // up again even when the request does not mention them.
  requireOwn(ctx.db, "expense_categories", businessId, e.categoryId, "categoryId", "category");
  requireOwn(ctx.db, "budgets", businessId, e.budgetId, "budgetId", "budget");
}

// All filters are optional and combine with AND. Bad values are answered with 400 here, where the
// body rules of the other handlers use 422 for the same kinds of mistake.
Reply listExpenses(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  auto filter = [&](const char* key) {
    std::string v = http::trim(ctx.query(key));
    // "all" means the same as leaving the filter out; an empty string is what switches a condition
    // off in the SQL below.
    return v == "all" ? std::string() : v;
  };
  const std::string budgetId = filter("budgetId"), categoryId = filter("categoryId"), status = filter("status");
  const std::string from = filter("from"), to = filter("to");
  for (const auto& [key, v] : {std::pair{"from", &from}, std::pair{"to", &to}}) {
    // leadingDate gives none when the text does not start with a date, and just the date part when
    // more follows. Both differ from the full text, so "2024-05-01T10:00" is refused as well as
    // "May".
    if (!v->empty() && http::leadingDate(*v) != *v) fail(400, std::string(key) + " must be a date (YYYY-MM-DD)");
  }
  if (!status.empty() && std::find(kExpenseStatuses.begin(), kExpenseStatuses.end(), status) == kExpenseStatuses.end())
    fail(400, "status must be Pending, Approved or Rejected");
  // Each filter is bound twice, once for the test against '' and once for the comparison, so the
  // order of the arguments must follow the order of the question marks. Dates are compared as
  // text, which works because YYYY-MM-DD sorts in calendar order. Expenses of the same day fall
  // back to creation time and then rowid, so the order is stable.
  auto s = ctx.db.query(kExpenseSelect +
                            " AND (? = '' OR e.budget_id = ?) AND (? = '' OR e.category_id = ?) AND (? = '' OR e.status = ?)"
                            " AND (? = '' OR e.expense_date >= ?) AND (? = '' OR e.expense_date <= ?)"
                            " ORDER BY e.expense_date DESC, e.created_at DESC, e.rowid DESC",
                        businessId, budgetId, budgetId, categoryId, categoryId, status, status, from, from, to, to);
  json out = json::array();
  while (s.step()) out.push_back(expenseOf(s));
  // Taken before out is moved from in the reply below. There is no paging, so this is also the
  // number of rows sent.
  const size_t total = out.size();
  return http::jsonReply(200, json{{"data", std::move(out)}, {"total", total}});
}

Reply get(Ctx& ctx) { return http::ok(expenseJson(ctx.db, businessOf(ctx), ctx.param("id"))); }

Reply createExpense(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  // Checking the body, choosing the id and inserting all happen inside this callback. Anything
  // moved out of it would run on each call of the handler, whether or not idempotentWrite goes on
  // to run the callback.
  return http::idempotentWrite(ctx, [&] {
    Expense e;
    applyExpenseBody(ctx, businessId, b, e, true);
    const std::string id = resources::newId(ctx.now());
    const std::string at = isoTime(ctx.now());
    // A user with no branch books the expense under the business id, which then stands in as the
    // branch id.
    const std::string branchId = ctx.user().branchId.empty() ? businessId : ctx.user().branchId;
    ctx.db.query("INSERT INTO expenses(id, business_id, branch_id, title, amount, currency, amount_usd, expense_date, "
                 "category_id, budget_id, notes, receipt_url, status, admin_notes, created_at, updated_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, businessId, branchId, e.title, e.amount, e.currency, e.amountInUSD, e.expenseDate, e.categoryId,
                 e.budgetId, e.notes, e.receiptUrl, e.status, e.adminNotes, at, at)
        .run();
    return http::created(expenseJson(ctx.db, businessId, id), "Expense added");
  });
}

// Writes every editable column, so it needs a complete Expense from storedExpense; passing a
// partly filled one would wipe the other fields. The creation time and the branch are left as they
// were.
void save(Ctx& ctx, const std::string& businessId, const std::string& id, const Expense& e) {
  ctx.db.query("UPDATE expenses SET title = ?, amount = ?, currency = ?, amount_usd = ?, expense_date = ?, "
               "category_id = ?, budget_id = ?, notes = ?, receipt_url = ?, status = ?, admin_notes = ?, updated_at = ? "
               "WHERE id = ? AND business_id = ?",
               e.title, e.amount, e.currency, e.amountInUSD, e.expenseDate, e.categoryId, e.budgetId, e.notes,
               e.receiptUrl, e.status, e.adminNotes, isoTime(ctx.now()), id, businessId)
      .run();
}

Reply updateExpense(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // Loading, merging and saving share one transaction, so the row is not changed by someone else
  // between the read and the full overwrite. A failure on the way leaves before commit is reached.
  store::Transaction tx(ctx.db);
  auto e = storedExpense(ctx.db, businessId, id);
  if (!e) fail(404, "Expense not found");
  applyExpenseBody(ctx, businessId, b, *e, false);
  save(ctx, businessId, id, *e);
  json saved = expenseJson(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Expense updated");
}

// Shared by approve and reject; status must be kApproved or kRejected, since the messages treat
// anything but kApproved as a rejection. Nothing except the status, the admin notes and the update
// time changes.
Reply decide(Ctx& ctx, const std::string& status) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // Tells "no note sent" from "blank note sent", which optionalText alone reports the same way.
  // With a stored note "Need receipt", a body without adminNotes or with null keeps it, while
  // {"adminNotes": ""} clears it.
  const bool noting = b.contains("adminNotes") && !b["adminNotes"].is_null();
  const auto notes = optionalText(b, "adminNotes", http::kMaxLongText);
  store::Transaction tx(ctx.db);
  auto e = storedExpense(ctx.db, businessId, id);
  if (!e) fail(404, "Expense not found");
  // The status is read inside the same transaction that writes it, so an expense is decided once:
  // approving it a second time answers 409 with "it is Approved". Moving a decided expense to
  // another status goes through updateExpense instead.
  if (e->status != kPending) fail(409, "Only a pending expense can be " + std::string(status == kApproved ? "approved" : "rejected") + " (it is " + e->status + ")");
  e->status = status;
  if (noting) e->adminNotes = notes;
  save(ctx, businessId, id, *e);
  json saved = expenseJson(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, status == kApproved ? "Expense approved" : "Expense rejected");
}

Reply removeExpense(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // One statement both deletes the row and returns its title for the label. When nothing matches,
  // because the id is unknown or belongs to another business, the result is false and becomes the
  // 404.
  if (!keepRemovedLabels(ctx,
                         ctx.db.query("DELETE FROM expenses WHERE id = ? AND business_id = ? RETURNING title",
                                      ctx.param("id"), businessId),
                         {"title"}))
    fail(404, "Expense not found");
  return http::ok(json{{"id", ctx.param("id")}}, "Expense deleted");
}

Reply bulkRemoveExpenses(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const auto ids = http::idList(ctx.object(), "expense");
  int deleted = 0;
  // All the deletions are committed together. An id that matches no expense of this business
  // removes nothing and is not an error; it shows as the gap between the two counts. Three ids
  // with one unknown give deleted 2, requested 3 and "2 expenses deleted".
  store::Transaction tx(ctx.db);
  for (const auto& id : ids)
    deleted += ctx.db.query("DELETE FROM expenses WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                  std::to_string(deleted) + (deleted == 1 ? " expense" : " expenses") + " deleted");
}

}  // namespace

void registerExpenses(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_budgets"}};
  reg.route("GET", "/admin/expenses", manage, listExpenses);
  reg.route("POST", "/admin/expenses", manage, createExpense);
  // The pattern "/admin/expenses/{id}" with the same method also fits this path, so keep this
  // route registered ahead of it.
  reg.route("DELETE", "/admin/expenses/bulk", manage, bulkRemoveExpenses);
  reg.route("GET", "/admin/expenses/{id}", manage, get);
  reg.route("PATCH", "/admin/expenses/{id}", manage, updateExpense);
  reg.route("DELETE", "/admin/expenses/{id}", manage, removeExpense);
  reg.route("PATCH", "/admin/expenses/{id}/approve", manage, [](Ctx& ctx) { return decide(ctx, kApproved); });
  reg.route("PATCH", "/admin/expenses/{id}/reject", manage, [](Ctx& ctx) { return decide(ctx, kRejected); });
}

}  // namespace tolvaro::finance
