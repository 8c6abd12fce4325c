// Expense categories of a business: {id, name, description, color}.
//   GET /admin/expense-categories           every category, oldest first ("manage_budgets", or
//                                           "manage_projects" for the project expense entries)
//   POST, PATCH /{id}, DELETE /{id}         "manage_budgets"; deleting a category leaves its expenses
//                                           uncategorised in the same transaction
#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "http/validate.hpp"

namespace tolvaro::finance {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Holds the FROM as well, so callers add just "SELECT " and a WHERE. categoryOf reads the columns
// by position and depends on this order.
const std::string kColumns = "id, name, description, color, created_at, updated_at FROM expense_categories";

// description and color may be NULL in the table and then appear as null in the reply, so the keys
// are present in either case.
json categoryOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"description", s.isNull(2) ? json(nullptr) : json(s.text(2))},
          {"color", s.isNull(3) ? json(nullptr) : json(s.text(3))},
          {"createdAt", s.text(4)},
          {"updatedAt", s.text(5)}};
}

// Used for replies and also as the check that the category exists. A category of another business
// gives the same 404 as an unknown id.
json category(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT " + kColumns + " WHERE id = ? AND business_id = ?", id, businessId);
  if (!s.step()) fail(404, "Category not found");
  return categoryOf(s);
}

// "#" and six hexadecimal digits, or none.
std::optional<std::string> readColour(const json& body) {
  auto colour = optionalText(body, "color", http::kMaxText);
  // The length test stands beside isHexColour, so a short form such as "#abc" is refused for
  // having 4 characters instead of 7. An absent colour skips both tests and is stored as NULL.
  if (colour && (colour->size() != 7 || !http::isHexColour(*colour)))
    fail(422, "color must be \"#\" and six hexadecimal digits");
  return colour;
}

Reply listCategories(Ctx& ctx) {
  // rowid decides between categories created at the same time, which keeps the order steady from
  // one call to the next.
  auto s = ctx.db.query("SELECT " + kColumns + " WHERE business_id = ? ORDER BY created_at, rowid", businessOf(ctx));
  json out = json::array();
  while (s.step()) out.push_back(categoryOf(s));
  return http::ok(out);
}

Reply createCategory(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  // The body is read and checked in full before the transaction opens, so a bad field fails before
  // the database is touched.
  const std::string name = http::trim(http::needString(b, "name"));
  const auto description = optionalText(b, "description", http::kMaxLongText);
  const auto colour = readColour(b);
  store::Transaction tx(ctx.db);
  const std::string id = resources::newId(ctx.now());
  // Taken once and used for both timestamps, so a new category has equal createdAt and updatedAt.
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO expense_categories(id, business_id, name, description, color, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               id, businessId, name, description, colour, at, at)
      .run();
  json saved = category(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Category created");
}

Reply updateCategory(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // Unset means the name was not sent. It needs no separate flag, because a name that is sent has
  // to be a text and can't be cleared.
  std::optional<std::string> name;
  if (b.contains("name")) name = http::trim(http::needString(b, "name"));
  // The optional alone can't tell a field that was not sent from one that is being cleared. This
  // flag decides whether the column is written at all, and the optional decides what goes in, NULL
  // included. The colour works the same way.
  const bool describing = b.contains("description");
  const auto description = optionalText(b, "description", http::kMaxLongText);
  const bool colouring = b.contains("color");
  const auto colour = readColour(b);
  store::Transaction tx(ctx.db);
  // Called for its 404 alone; the result is dropped. Without it, an unknown id would simply match
  // no row in the updates below.
  category(ctx.db, businessId, id);
  if (name) ctx.db.query("UPDATE expense_categories SET name = ? WHERE id = ? AND business_id = ?", *name, id,
                         businessId)
      .run();
  if (describing) ctx.db.query("UPDATE expense_categories SET description = ? WHERE id = ? AND business_id = ?",
                               description, id, businessId)
      .run();
  if (colouring) ctx.db.query("UPDATE expense_categories SET color = ? WHERE id = ? AND business_id = ?", colour, id,
                              businessId)
      .run();
  // Runs whatever fields were sent, so updatedAt moves even for a body that changes none of them.
  ctx.db.query("UPDATE expense_categories SET updated_at = ? WHERE id = ? AND business_id = ?", isoTime(ctx.now()), id,
               businessId)
      .run();
  json saved = category(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Category updated");
}

Reply removeCategory(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // Does two jobs before anything is changed: it answers 404 for an unknown category and keeps the
  // full record in ctx.removed, which could not be read after the DELETE.
  ctx.removed = category(ctx.db, businessId, id);
  // Comes before the DELETE, so no expense is left pointing at a missing category. The expenses
  // themselves stay and count as uncategorised, for example in a budget's summary.
  ctx.db.query("UPDATE expenses SET category_id = NULL WHERE business_id = ? AND category_id = ?", businessId, id).run();
  ctx.db.query("DELETE FROM expense_categories WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Category deleted");
}

}  // namespace

void registerCategories(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_budgets"}};
  // Reading has a wider guard than writing: a caller with just "manage_projects" can list the
  // categories but not change them.
  reg.route("GET", "/admin/expense-categories", {http::Access::Business, {"manage_budgets", "manage_projects"}}, listCategories);
  reg.route("POST", "/admin/expense-categories", manage, createCategory);
  reg.route("PATCH", "/admin/expense-categories/{id}", manage, updateCategory);
  reg.route("DELETE", "/admin/expense-categories/{id}", manage, removeCategory);
}

}  // namespace tolvaro::finance
