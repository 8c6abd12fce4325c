// The stored records the reports read, loaded for one branch and one span of stored times [from, to)
// ("" from takes everything before `to`).
//
// Invoices come from a list of record families, like the invoices list's sources (features/pos/orders.hpp):
// each entry names its type and gives fixed SQL for the columns the reports read. Repair tickets join by
// one entry here once they are billed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::reports {

struct InvoiceFamily {
  std::string type;   // "sale", "ticket", "refund"
  std::string label;  // "Sales Invoices", "Repair Tickets", "Refunds"
  // Columns: id, orderNumber, customerName, status, paymentMethod, totalAmount, amountPaid, balanceDue,
  // taxAmount (every tax, included ones too), placedAt, created_at; bound by business id, branch id, from
  // and to, in this order.
  std::string select;
};
const std::vector<InvoiceFamily>& invoiceFamilies();

struct Invoice {
  std::string type, id, orderNumber, customerName, status, paymentMethod, placedAt, createdAt;
  double total = 0, paid = 0, balance = 0, tax = 0;
  // A sale that still counts: neither refunded nor cancelled.
  bool kept() const { return status != "Refunded" && status != "Cancelled"; }
};

// Every invoice of the families in the span, newest first.
std::vector<Invoice> loadInvoices(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                  const std::string& to);

// One line of a kept sale (neither refunded nor cancelled).
struct SoldLine {
  std::string createdAt, orderNumber, customerName, productId, name;
  double quantity = 0, unitPrice = 0, lineTotal = 0;
  double revenue = 0;   // net of tax: an included tax comes off the line's total
  double unitCost = 0;  // the cost stored at the sale, else the product's current cost
};

// The lines of the kept sales in the span; only one product's, oldest first, when productId is set.
std::vector<SoldLine> loadSoldLines(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                    const std::string& to, const std::optional<std::string>& productId = {});

}  // namespace tolvaro::reports
