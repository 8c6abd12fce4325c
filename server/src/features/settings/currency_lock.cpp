/*
 * Tells with a single query whether a business has a row in any of a list of tables.
 * moneyDocuments and hrFinancialRecords supply such lists, each built once on first use, and
 * holdsAny turns a list into SQL and runs it.
 */
#include "features/settings/currency_lock.hpp"

namespace tolvaro::settings {

// A table may appear more than once: records by collection, and wholesale orders by each side's
// column, so one order counts for buyer and vendor alike.
const std::vector<LockingRecords>& moneyDocuments() {
  static const std::vector<LockingRecords> list = {
      {"records", "business_id", "orders"},
      {"records", "business_id", "order_payments"},
      {"records", "business_id", "order_refunds"},
      {"records", "business_id", "tickets"},
      {"medical_invoices"},
      {"re_rent_invoices"},
      {"project_client_invoices"},
      {"supplier_bills"},
      {"gaming_sessions"},
      {"gaming_tickets"},
      {"restaurant_orders"},
      {"wholesale_orders", "buyer_business_id"},
      {"wholesale_orders", "vendor_business_id"},
      {"supply_orders", "pharmacy_business_id"},
      {"supply_orders", "factory_business_id"},
  };
  return list;
}

const std::vector<LockingRecords>& hrFinancialRecords() {
  static const std::vector<LockingRecords> list = {
      {"expense_claims"}, {"payroll_runs"}, {"payslips"}, {"salary_advances"}, {"fines"},
  };
  return list;
}

bool holdsAny(store::Connection& db, const std::string& businessId, const std::vector<LockingRecords>& list) {
  // One statement of EXISTS terms, each served by the index on its business column; the names come from
  // the lists above, never from a request.
  std::string sql = "SELECT ";
  // The list needs at least one entry, or the SQL ends after SELECT. The terms share ?1, so one
  // bind serves them all.
  for (size_t i = 0; i < list.size(); ++i) {
    const LockingRecords& r = list[i];
    sql += i ? " OR " : "";
    sql += std::string("EXISTS(SELECT 1 FROM ") + r.table + " WHERE " + r.column + " = ?1";
    if (r.collection) sql += std::string(" AND collection = '") + r.collection + "'";
    sql += ")";
  }
  auto s = db.prepare(sql);
  s.bind(1, businessId);
  return s.step() && s.i64(0) != 0;
}

}  // namespace tolvaro::settings
