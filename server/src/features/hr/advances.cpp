// Salary advances:
//   GET    /admin/salary-advances[?employeeId=]   newest first
//   POST   /admin/salary-advances                 {employeeId, amount, advanceDate?, repaymentMode,
//                                                 installmentAmount (instalments only), notes?}
//   PATCH  /admin/salary-advances/{id}            installmentAmount, status, notes
//   DELETE /admin/salary-advances/{id}            refused once a payslip repaid part of it
// A new advance is "Active" with all of its amount pending; payroll lowers pendingBalance as payslips
// repay it.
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

// The shared start of the read queries; callers append their own WHERE using the alias `a`. The
// inner join supplies the employee's name, so an advance without a matching users row is not
// returned.
const std::string kAdvanceColumns =
    "SELECT a.id, a.user_id, u.name, a.amount, a.advance_date, a.repayment_mode, a.installment_amount,"
    " a.pending_balance, a.status, a.notes, a.created_at FROM salary_advances a JOIN users u ON u.id = a.user_id";

// Reads by position, so it must follow the column order of kAdvanceColumns. installmentAmount is
// null for an advance repaid in one go.
json advanceOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"employeeId", s.text(1)},
          {"employee", {{"id", s.text(1)}, {"name", s.text(2)}}},
          {"amount", s.dbl(3)},
          {"advanceDate", s.text(4)},
          {"repaymentMode", s.text(5)},
          {"installmentAmount", s.isNull(6) ? json(nullptr) : json(s.dbl(6))},
          {"pendingBalance", s.dbl(7)},
          {"status", s.text(8)},
          {"notes", s.isNull(9) ? json(nullptr) : json(s.text(9))},
          {"createdAt", s.text(10)}};
}

// Matches the business as well as the id, so another business's advance gives the same 404 as an
// unknown one.
json advance(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(kAdvanceColumns + " WHERE a.id = ? AND a.business_id = ?", id, businessId), advanceOf,
                  "Salary advance not found");
}

Reply listAdvances(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string employee = ctx.query("employeeId");
  // One statement serves both forms of the list: the employee is bound twice, and when it is empty
  // the first test holds for each row and switches the filter off. created_at and rowid settle the
  // order of advances with the same date.
  return http::ok(rowsOf(ctx.db.query(kAdvanceColumns + " WHERE a.business_id = ? AND (? = '' OR a.user_id = ?)"
                                                 " ORDER BY a.advance_date DESC, a.created_at DESC, a.rowid DESC",
                                      businessId, employee, employee),
                         advanceOf));
}

double readInstallment(const json& v, double amount) {
  const double each = positiveAmount(v, "installmentAmount");
  // An instalment equal to the amount is allowed: for 3000, 3000 passes and 3001 is refused.
  if (each > amount) fail(422, "installmentAmount cannot be more than the amount");
  return each;
}

Reply createAdvance(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const json& b = ctx.object();
  const std::string employee = requireStaffMember(ctx, businessId, b, "employeeId");
  const double amount = requiredPositiveAmount(b, "amount");
  // Without a date, the advance is dated today in the business's own time, which can differ from
  // the server's day.
  const std::string date = dateOr(b, "advanceDate", dateText(businessTime(ctx.db, businessId, ctx.now()).today));
  const std::string mode = choiceOf(b, "repaymentMode", "one_time", "installments");
  std::optional<double> each;
  // For one_time, a sent installmentAmount is neither read nor stored.
  if (mode == "installments") {
    auto it = b.find("installmentAmount");
    if (it == b.end() || it->is_null()) fail(422, "installmentAmount is required for installments");
    each = readInstallment(*it, amount);
  }
  const auto notes = optionalText(b, "notes", http::kMaxLongText);

  // Opened after the body has been checked, so a refused request writes nothing.
  store::Transaction tx(ctx.db);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  auto ins = ctx.db.query(
      "INSERT INTO salary_advances(id, business_id, user_id, amount, advance_date, repayment_mode, installment_amount,"
      " pending_balance, status, notes, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Active', ?, ?, ?)");
  // The amount is bound twice, as the amount and as the opening pending balance: an advance of
  // 3000 starts with 3000 to repay. Position 7, the instalment, is null at first and overwritten
  // on the next line when there is one.
  ins.bindAll(id, businessId, employee, amount, date, mode, nullptr, amount, notes, at, at);
  if (each) ins.bind(7, *each);
  ins.run();
  json saved = advance(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Salary advance added");
}

// Each sent field gets its own UPDATE. They share one transaction, so if a later check fails, such
// as a wrong status after a valid instalment, commit is not reached and the earlier change is not
// kept.
Reply updateAdvance(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  json before = advance(ctx.db, businessId, id);
  if (auto it = b.find("installmentAmount"); it != b.end() && !it->is_null()) {
    if (before["repaymentMode"] != "installments") fail(422, "installmentAmount applies to installment advances only");
    // The limit is the original amount, not the balance still pending.
    const double each = readInstallment(*it, before["amount"].get<double>());
    ctx.db.query("UPDATE salary_advances SET installment_amount = ? WHERE id = ? AND business_id = ?", each, id,
                 businessId)
        .run();
  }
  if (auto it = b.find("status"); it != b.end() && !it->is_null()) {
    const std::string status = http::trim(http::textValue(*it, "status"));
    if (status != "Active" && status != "Cleared") fail(422, "status must be Active or Cleared");
    // Changes the status alone; pending_balance keeps its value.
    ctx.db.query("UPDATE salary_advances SET status = ? WHERE id = ? AND business_id = ?", status, id, businessId)
        .run();
  }
  // Tests for presence, not for null as above, so a null sent for notes reaches optionalText
  // instead of being skipped.
  if (b.contains("notes"))
    ctx.db
        .query("UPDATE salary_advances SET notes = ? WHERE id = ? AND business_id = ?",
               optionalText(b, "notes", http::kMaxLongText), id, businessId)
        .run();
  // Runs even when no field was sent, so each successful PATCH moves updated_at.
  ctx.db.query("UPDATE salary_advances SET updated_at = ? WHERE id = ? AND business_id = ?", isoTime(ctx.now()), id,
               businessId)
      .run();
  json saved = advance(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Salary advance updated");
}

Reply removeAdvance(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // Gives the 404 before anything is deleted and keeps the employee's name, which cannot be read
  // through the advance afterwards.
  const json before = advance(ctx.db, businessId, id);
  // A payslip that repaid part of it names it; the run's delete gives the repayment back to it.
  if (ctx.db.query("SELECT 1 FROM advance_repayments r JOIN payslips p ON p.id = r.payslip_id WHERE r.advance_id = ?", id)
          .step())
    fail(409, "This salary advance is on a payslip; mark it Cleared instead");
  ctx.removed = {{"name", before["employee"]["name"]}};
  // Clears repayment rows whose payslip no longer exists, since the check above counts just those
  // joined to one. It must precede the next DELETE, because the subquery finds the advance, and
  // confirms its business, through the row that statement removes.
  ctx.db.query("DELETE FROM advance_repayments WHERE advance_id = (SELECT id FROM salary_advances WHERE id = ? AND "
               "business_id = ?)",
               id, businessId)
      .run();
  ctx.db.query("DELETE FROM salary_advances WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Salary advance deleted");
}

}  // namespace

// Reading and changing advances need the same manage_payroll permission.
void registerAdvances(Registry& reg) {
  const http::Guard payroll{http::Access::Business, {"manage_payroll"}};
  reg.route("GET", "/admin/salary-advances", payroll, listAdvances);
  reg.route("POST", "/admin/salary-advances", payroll, createAdvance);
  reg.route("PATCH", "/admin/salary-advances/{id}", payroll, updateAdvance);
  reg.route("DELETE", "/admin/salary-advances/{id}", payroll, removeAdvance);
}

}  // namespace tolvaro::hr
