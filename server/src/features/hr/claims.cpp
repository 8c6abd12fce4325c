// Expense claims and claim categories:
//   GET   /admin/claims?status=&page=&limit=   the owner sees the whole business, everyone else their own;
//                                             {data, total, statusCounts, approvedAmount} over that scope
//   POST  /admin/claims                       {title, description?, amount, receiptUrl?}: the caller's own
//   PATCH /admin/claims/{id}/approve|reject   {adminNotes?}: a pending claim only
//   GET/POST /admin/claim-categories, DELETE /admin/claim-categories/{id}: {id, name, description, amount}
// Approved claims are added to the employee's next payslip by payroll.
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/money.hpp"
#include "http/uploads.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Handles expense claims from filing through review, and the categories kept beside them. The
// handlers take the business from moneyBusinessOf and bind it into their SQL, so ids from another
// business find nothing. Writes run in a transaction that also reads the row back through the same
// mapper the lists use, so a reply shows the stored values in the same shape. A claim starts as
// "Pending" and can be reviewed once, to "Approved" or "Rejected".
const std::string kClaimColumns =
    "SELECT c.id, c.user_id, u.name, c.title, c.description, c.amount, c.receipt_url, c.status, c.admin_notes,"
    " c.created_at, c.updated_at FROM expense_claims c JOIN users u ON u.id = c.user_id";

// Reads columns by position, so its indexes must follow the order in kClaimColumns; a column
// inserted there shifts the ones after it. SQL NULL in the optional columns becomes JSON null
// instead of an empty string.
json claimOf(const store::Stmt& s) {
  auto opt = [&s](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
  return {{"id", s.text(0)},
          {"userId", s.text(1)},
          {"user", {{"id", s.text(1)}, {"name", s.text(2)}}},
          {"title", s.text(3)},
          {"description", opt(4)},
          {"amount", s.dbl(5)},
          {"receiptUrl", opt(6)},
          {"status", s.text(7)},
          {"adminNotes", opt(8)},
          {"createdAt", s.text(9)},
          {"updatedAt", s.text(10)}};
}

// Matching on both id and business makes a claim of another business give the same 404 as one that
// does not exist.
json claim(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(kClaimColumns + " WHERE c.id = ? AND c.business_id = ?", id, businessId), claimOf,
                  "Claim not found");
}

// Runs two queries over one scope: the first for the figures of all statuses, the second for the
// requested page of rows.
Reply listClaims(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  std::string status = ctx.query("status");
  // From here an empty status means no filter, so "all" and a missing parameter behave alike.
  if (status == "all") status.clear();
  if (!status.empty() && status != "Pending" && status != "Approved" && status != "Rejected")
    fail(400, "status must be one of Pending, Approved, Rejected, all");
  const http::Paging paging = http::readPaging(ctx, 10, 100);
  // For the owner this stays empty, which makes the first half of the user condition below true
  // and lets the whole business through.
  const std::string scope = ctx.user().isOwner() ? std::string() : ctx.user().userId;
  // The scope fills two placeholders, so both queries must bind the business, then the scope
  // twice, before their own values.
  const std::string where = " WHERE c.business_id = ? AND (? = '' OR c.user_id = ?)";

  // Starting from zeros keeps all three statuses in the reply, since GROUP BY returns no row for a
  // status without claims.
  json counts = {{"Pending", 0}, {"Approved", 0}, {"Rejected", 0}};
  double approved = 0;
  int64_t total = 0;
  {
    auto s = ctx.db.query("SELECT c.status, COUNT(*), COALESCE(SUM(c.amount), 0) FROM expense_claims c" + where +
                              " GROUP BY c.status",
                          businessId, scope, scope);
    while (s.step()) {
      counts[s.text(0)] = s.i64(1);
      if (s.text(0) == "Approved") approved = s.dbl(2);
      // Only the total follows the status filter. With 3 pending, 2 approved and 1 rejected, a
      // filter on "Pending" gives a total of 3 and no filter gives 6, while the counts and the
      // approved amount stay the same.
      if (status.empty() || s.text(0) == status) total += s.i64(1);
    }
  }
  // The id breaks ties between claims created at the same moment, so that a row is not repeated or
  // skipped from one page to the next.
  const json rows = rowsOf(ctx.db.query(kClaimColumns + where +
                                            " AND (? = '' OR c.status = ?) ORDER BY c.created_at DESC, c.id DESC LIMIT ? OFFSET ?",
                                        businessId, scope, scope, status, status, paging.limit, paging.offset),
                           claimOf);
  return http::jsonReply(200, {{"data", rows},
                               {"total", total},
                               {"statusCounts", counts},
                               {"approvedAmount", std::round(approved * 100) / 100}});
}

// A receipt is a web link or one of our uploads (a key, or its path under the uploads route).
bool acceptableReceipt(std::string_view v) {
  for (std::string_view prefix : {"/api/v1/uploads/", "/uploads/"}) {
    // A value under an uploads path is settled here by its key alone; with a bad key it is refused
    // and never tried as a web link.
    if (v.substr(0, prefix.size()) == prefix) return http::isUploadKey(v.substr(prefix.size()));
  }
  return http::isUploadKey(v) || http::isWebLink(v);
}

// Checks the input before the transaction opens, so a refused claim inserts nothing. The employee
// comes from the session and not from the body, so nobody can file in another's name.
Reply submit(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const json& b = ctx.object();
  const std::string title = http::trim(http::needString(b, "title"));
  // A missing amount and an explicit null get the same message here, before the value itself is
  // examined.
  if (!b.contains("amount") || b["amount"].is_null()) fail(422, "amount is required");
  const double amount = http::amountValue(b["amount"], "amount", {.fromText = true});
  const auto description = optionalText(b, "description", http::kMaxLongText);
  const auto receipt = optionalText(b, "receiptUrl", http::kMaxText);
  if (receipt && !acceptableReceipt(*receipt)) fail(422, "receiptUrl must be an http(s) link or an uploaded file");
  // The claim is stored under the caller's user id, so an account without one has nobody to file
  // it for.
  if (ctx.user().userId.empty()) fail(403, "Only a business user can file a claim");
  if (receipt) http::makeUploadPrivate(ctx.db, businessId, *receipt);  // a staff member's receipt

  store::Transaction tx(ctx.db);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO expense_claims(id, business_id, user_id, title, description, amount, receipt_url, status,"
               " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'Pending', ?, ?)",
               id, businessId, ctx.user().userId, title, description, amount, receipt, at, at)
      .run();
  json saved = claim(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Claim submitted");
}

// Serves both review routes; status is the text that is stored, and it also selects the reply's
// message.
Reply reviewClaim(Ctx& ctx, const std::string& status) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  const auto notes = optionalText(b, "adminNotes", http::kMaxLongText);
  store::Transaction tx(ctx.db);
  // Reading the claim in the same transaction as the update ties the check to the state being
  // changed. Rejecting a claim that is already approved ends with 409 and leaves its notes and
  // reviewer as they were.
  json before = claim(ctx.db, businessId, id);
  if (before["status"] != "Pending") fail(409, "Only a pending claim can be reviewed");
  ctx.db
      .query(
          "UPDATE expense_claims SET status = ?, admin_notes = ?, reviewed_by = ?, updated_at = ? WHERE id = ? AND "
          "business_id = ?",
          status, notes, ctx.user().userId, isoTime(ctx.now()), id, businessId)
      .run();
  json saved = claim(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, status == "Approved" ? "Claim approved" : "Claim rejected");
}

// Both category queries must select their columns in this order.
json categoryOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"description", s.isNull(2) ? json(nullptr) : json(s.text(2))},
          {"amount", s.dbl(3)},
          {"createdAt", s.text(4)}};
}

Reply listClaimCategories(Ctx& ctx) {
  return http::ok(rowsOf(ctx.db.query("SELECT id, name, description, amount, created_at FROM claim_categories"
                                      " WHERE business_id = ? ORDER BY created_at, rowid",
                                      moneyBusinessOf(ctx)),
                         categoryOf));
}

Reply addClaimCategory(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const json& b = ctx.object();
  const std::string name = http::trim(http::needString(b, "name"));
  const auto description = optionalText(b, "description", http::kMaxLongText);
  // A category without an amount, or with null, is stored with 0, so the reply carries a number in
  // either case.
  double amount = 0;
  if (auto it = b.find("amount"); it != b.end() && !it->is_null()) amount = http::amountValue(*it, "amount", {.fromText = true});
  store::Transaction tx(ctx.db);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO claim_categories(id, business_id, name, description, amount, created_at) VALUES (?, ?, ?, ?, ?, ?)",
               id, businessId, name, description, amount, at)
      .run();
  auto s = ctx.db.query("SELECT id, name, description, amount, created_at FROM claim_categories WHERE id = ?", id);
  // The statement has to be stepped before its columns can be read. The row is there, as it was
  // inserted just above in this transaction.
  s.step();
  json saved = categoryOf(s);
  tx.commit();
  return http::created(saved, "Category added");
}

}  // namespace

// Listing claims, filing one and listing categories need only a business login; reviewing claims
// and changing categories also need manage_claims.
void registerClaims(Registry& reg) {
  const http::Guard anyone{http::Access::Business, {}};
  const http::Guard manage{http::Access::Business, {"manage_claims"}};
  reg.route("GET", "/admin/claims", anyone, listClaims);
  reg.route("POST", "/admin/claims", anyone, submit);
  // The status is fixed by the route, so a request body cannot choose another one.
  reg.route("PATCH", "/admin/claims/{id}/approve", manage, [](Ctx& ctx) { return reviewClaim(ctx, "Approved"); });
  reg.route("PATCH", "/admin/claims/{id}/reject", manage, [](Ctx& ctx) { return reviewClaim(ctx, "Rejected"); });
  reg.route("GET", "/admin/claim-categories", anyone, listClaimCategories);
  reg.route("POST", "/admin/claim-categories", manage, addClaimCategory);
  // submit stores no category with a claim, so deleting one leaves the title and amount of filed
  // claims as they are.
  reg.route("DELETE", "/admin/claim-categories/{id}", manage, [](Ctx& ctx) {
    return deleteOwnRow(ctx, "claim_categories", moneyBusinessOf(ctx), ctx.param("id"), "Claim category not found",
                        "Category deleted", {{"name", "name"}});
  });
}

}  // namespace tolvaro::hr
