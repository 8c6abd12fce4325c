#include "features/reports/sales_data.hpp"

#include <algorithm>

#include "features/reports/period.hpp"

namespace tolvaro::reports {

const std::vector<InvoiceFamily>& invoiceFamilies() {
  // An order's taxAmount holds only the taxes added on top; an invoice's tax is every tax of the order.
  static const std::vector<InvoiceFamily> list = {
      {"sale", "Sales Invoices",
       "SELECT id, json_extract(data, '$.orderNumber'), COALESCE(json_extract(data, '$.customer.name'), 'Walk-in'), "
       "json_extract(data, '$.status'), json_extract(data, '$.paymentMethod'), json_extract(data, '$.totalAmount'), "
       "json_extract(data, '$.amountPaid'), json_extract(data, '$.balanceDue'), "
       "(SELECT TOTAL(CASE WHEN json_type(t.value, '$.amount') IN ('integer', 'real') "
       "THEN json_extract(t.value, '$.amount') END) FROM json_each(data, '$.taxes') t WHERE t.type = 'object'), "
       "COALESCE(json_extract(data, '$.placedAt'), created_at), created_at "
       "FROM records WHERE collection = 'orders' AND business_id = ? AND branch_id = ? AND created_at >= ? "
       "AND created_at < ? ORDER BY created_at DESC, rowid"},
      {"refund", "Refunds",
       "SELECT id, json_extract(data, '$.orderNumber'), COALESCE(json_extract(data, '$.customerName'), 'Walk-in'), "
       "'Refunded', NULL, json_extract(data, '$.amount'), json_extract(data, '$.amount'), 0, 0, "
       "COALESCE(json_extract(data, '$.refundedAt'), created_at), created_at "
       "FROM records WHERE collection = 'order_refunds' AND business_id = ? AND branch_id = ? AND created_at >= ? "
       "AND created_at < ? ORDER BY created_at DESC, rowid"},
  };
  return list;
}

std::vector<Invoice> loadInvoices(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                  const std::string& to) {
  std::vector<Invoice> out;
  for (const auto& family : invoiceFamilies()) {
    const size_t start = out.size();
    auto s = db.query(family.select, owner.businessId, owner.branchId, from, to);
    while (s.step()) {
      Invoice v;
      v.type = family.type;
      v.id = s.text(0);
      v.orderNumber = s.text(1);
      v.customerName = s.text(2);
      v.status = s.text(3);
      v.paymentMethod = s.isNull(4) ? std::string() : s.text(4);
      v.total = cents(amountAt(s, 5));
      v.paid = cents(amountAt(s, 6));
      v.balance = cents(amountAt(s, 7));
      v.tax = cents(amountAt(s, 8));
      v.placedAt = s.text(9);
      v.createdAt = s.text(10);
      out.push_back(std::move(v));
    }
    // Each family arrives newest first from the time index; merging keeps earlier families first on ties.
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                       [](const Invoice& a, const Invoice& b) { return a.createdAt > b.createdAt; });
  }
  return out;
}

std::vector<SoldLine> loadSoldLines(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                    const std::string& to, const std::optional<std::string>& productId) {
  std::string sql =
      "SELECT r.created_at, json_extract(r.data, '$.orderNumber'), "
      "COALESCE(json_extract(r.data, '$.customer.name'), 'Walk-in'), json_extract(l.value, '$.productId'), "
      "COALESCE(json_extract(l.value, '$.product.name'), ''), json_extract(l.value, '$.quantity'), "
      "json_extract(l.value, '$.unitPrice'), json_extract(l.value, '$.lineTotal'), json_extract(l.value, '$.tax.type'), "
      "json_extract(l.value, '$.tax.amount'), json_extract(l.value, '$.unitCost'), json_extract(p.data, '$.cost') "
      "FROM records r JOIN json_each(r.data, '$.lines') l "
      "LEFT JOIN products p ON p.id = json_extract(l.value, '$.productId') AND p.business_id = r.business_id "
      "WHERE r.collection = 'orders' AND r.business_id = ? AND r.branch_id = ? AND r.created_at >= ? "
      "AND r.created_at < ? AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled') "
      "AND l.type = 'object'";
  // Only one product's lines are read in order (its latest sales); totals need no sort.
  if (productId) sql += " AND json_extract(l.value, '$.productId') = ? ORDER BY r.created_at, r.seq, l.id";
  auto s = db.prepare(sql);
  s.bindAll(owner.businessId, owner.branchId, from, to);
  if (productId) s.bind(5, *productId);
  std::vector<SoldLine> out;
  while (s.step()) {
    SoldLine line;
    line.createdAt = s.text(0);
    line.orderNumber = s.text(1);
    line.customerName = s.text(2);
    line.productId = s.text(3);
    line.name = s.text(4);
    line.quantity = amountAt(s, 5);
    line.unitPrice = amountAt(s, 6);
    line.lineTotal = amountAt(s, 7);
    const bool included = !s.isNull(8) && s.text(8) == "included";
    line.revenue = line.lineTotal - (included ? amountAt(s, 9) : 0);
    line.unitCost = s.isNull(10) ? amountAt(s, 11) : amountAt(s, 10);
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace tolvaro::reports
