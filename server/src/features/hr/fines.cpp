// Fines:
//   GET    /admin/fines[?employeeId=]   newest first
//   POST   /admin/fines                 {employeeId, amount, fineDate?, reason, deductionMethod}
//   PATCH  /admin/fines/{id}            amount, reason (only while "Pending")
//   DELETE /admin/fines/{id}            refused once a payslip deducted it
// A "salary" fine waits as "Pending" until a payslip deducts it ("Applied"); a "manual" one was collected
// by hand and is "Applied" at once.
#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/hr/money.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// fineOf reads these columns by position, so a column added or moved here must be matched there.
// Callers append their own WHERE, using the aliases f and u. The inner join means a fine whose
// user row is gone is never returned.
const std::string kFineColumns =
    "SELECT f.id, f.user_id, u.name, f.amount, f.fine_date, f.reason, f.deduction_method, f.status, f.payslip_id,"
    " f.created_at FROM fines f JOIN users u ON u.id = f.user_id";

json fineOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"employeeId", s.text(1)},
          {"employee", {{"id", s.text(1)}, {"name", s.text(2)}}},
          {"amount", s.dbl(3)},
          {"fineDate", s.text(4)},
          {"reason", s.text(5)},
          {"deductionMethod", s.text(6)},
          {"status", s.text(7)},
          {"payslipId", s.isNull(8) ? json(nullptr) : json(s.text(8))},
          {"createdAt", s.text(9)}};
}

// The business is part of the lookup, so another business's fine id answers 404 just like an
// unknown one. updateFine and removeFine use this as their existence check, and the writing
// handlers use it again to build the answer.
json fine(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(kFineColumns + " WHERE f.id = ? AND f.business_id = ?", id, businessId), fineOf,
                  "Fine not found");
}

Reply listFines(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string employee = ctx.query("employeeId");
  // The employee id is bound twice: when it is empty the first test is true for every row and the
  // filter drops out, so one statement serves both forms of the request. rowid settles the order
  // of fines with the same day and creation time.
  return http::ok(rowsOf(ctx.db.query(kFineColumns + " WHERE f.business_id = ? AND (? = '' OR f.user_id = ?)"
                                                 " ORDER BY f.fine_date DESC, f.created_at DESC, f.rowid DESC",
                                      businessId, employee, employee),
                         fineOf));
}

// A missing, null or blank reason gets the same 422. Trimming comes before the empty check, so a
// reason of three spaces is refused too.
std::string readReason(const json& b) {
  auto it = b.find("reason");
  if (it == b.end() || it->is_null()) fail(422, "reason is required");
  std::string reason = http::trim(http::textValue(*it, "reason", http::kMaxLongText));
  if (reason.empty()) fail(422, "reason is required");
  return reason;
}

Reply createFine(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const json& b = ctx.object();
  // The whole body is read and checked before the transaction opens, so a bad field fails before
  // anything is written.
  const std::string employee = requireStaffMember(ctx, businessId, b, "employeeId");
  const double amount = requiredPositiveAmount(b, "amount");
  // The fallback day is the business's local today, which can differ from the server's date around
  // midnight.
  const std::string date = dateOr(b, "fineDate", dateText(businessTime(ctx.db, businessId, ctx.now()).today));
  const std::string reason = readReason(b);
  const std::string method = choiceOf(b, "deductionMethod", "salary", "manual");

  store::Transaction tx(ctx.db);
  const std::string id = resources::newId(ctx.now());
  // One timestamp fills both created_at and updated_at, so a fine that was never edited has equal
  // values.
  const std::string at = isoTime(ctx.now());
  ctx.db.query(
         "INSERT INTO fines(id, business_id, user_id, amount, fine_date, reason, deduction_method, status, created_at,"
         " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         id, businessId, employee, amount, date, reason, method, method == "salary" ? "Pending" : "Applied", at, at)
      .run();
  // Read back on the same connection before the commit, so the answer carries the joined employee
  // name and the values as stored.
  json saved = fine(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Fine added");
}

Reply updateFine(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  std::optional<double> amount;
  // A null amount counts as not sent and leaves the stored one alone; the reason below is handled
  // the same way. That is why both are optionals rather than plain values.
  if (auto it = b.find("amount"); it != b.end() && !it->is_null()) amount = positiveAmount(*it, "amount");
  std::optional<std::string> reason;
  if (b.contains("reason") && !b["reason"].is_null()) reason = readReason(b);

  store::Transaction tx(ctx.db);
  // Read inside the transaction, so the status check and the updates that rely on it belong to one
  // unit. An unknown id ends here with 404, before any UPDATE runs.
  json before = fine(ctx.db, businessId, id);
  // The status matters only when a field would change. A body with neither field passes for an
  // "Applied" fine as well and just moves updated_at.
  if ((amount || reason) && before["status"] != "Pending")
    fail(409, "Only a pending fine can change its amount or reason");
  if (amount) ctx.db.query("UPDATE fines SET amount = ? WHERE id = ? AND business_id = ?", *amount, id, businessId)
      .run();
  if (reason) ctx.db.query("UPDATE fines SET reason = ? WHERE id = ? AND business_id = ?", *reason, id, businessId)
      .run();
  ctx.db.query("UPDATE fines SET updated_at = ? WHERE id = ? AND business_id = ?", isoTime(ctx.now()), id, businessId)
      .run();
  json saved = fine(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Fine updated");
}

Reply removeFine(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  json before = fine(ctx.db, businessId, id);
  // A payslip id on the fine is not enough to block the delete; the slip must still exist. A fine
  // whose slip has since been deleted can therefore be removed.
  if (before["payslipId"].is_string() && payslipExists(ctx.db, before["payslipId"].get<std::string>()))
    fail(409, "This fine is on a payslip; mark it Cleared instead");
  // Taken from the row read above, since the name can't be looked up through the fine once it is
  // deleted.
  ctx.removed = {{"name", before["employee"]["name"]}};
  ctx.db.query("DELETE FROM fines WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Fine deleted");
}

}  // namespace

void registerFines(Registry& reg) {
  const http::Guard payroll{http::Access::Business, {"manage_payroll"}};
  reg.route("GET", "/admin/fines", payroll, listFines);
  reg.route("POST", "/admin/fines", payroll, createFine);
  reg.route("PATCH", "/admin/fines/{id}", payroll, updateFine);
  reg.route("DELETE", "/admin/fines/{id}", payroll, removeFine);
}

}  // namespace tolvaro::hr
