// The invoices of a business: one list assembled from every record family that bills a customer, and
// the later life of a sales order (payments collected, refund, removal by the platform).
//
// Sales orders are the checkout's records (checkout.hpp, collection "orders"). Each payment collected
// after the sale is a record of "order_payments" and each refund a record of "order_refunds", both in the
// order's branch:
//
//   order_payments   orderId, orderNumber, customerName, amount (this instalment), amountPaid (the order's
//                    total paid after it), balanceDue, status (the order's status after it), paidAt,
//                    receivedBy {id, name}
//   order_refunds    orderId, orderNumber, customerName, amount (negative: what goes back, which is what
//                    was paid on the invoice), reason, stockRestored, refundedAt, refundedBy {id, name}
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::pos {

inline constexpr const char* kOrderPaymentsCollection = "order_payments";
inline constexpr const char* kOrderRefundsCollection = "order_refunds";

// One family of rows of GET /admin/orders/unified. `select` is fixed SQL text giving the columns id, seq
// (a number growing with insertion, which orders rows of the same date), invoiceNumber, customerName,
// date (ISO text), status, totalAmount, amountPaid of the family's records, limited by two bound values in
// this order: the business id and the branch id.
struct InvoiceSource {
  std::string type;  // "sales", "refund", "installment", "repair", "medical"
  std::string select;
};

// Every family the list is assembled from; a new family (repair tickets, medical invoices) adds its
// entry here.
const std::vector<InvoiceSource>& invoiceSources();

// Refunds a sales order (status Paid, Partially Paid or Completed, else 409) inside the caller's
// transaction: the order becomes "Refunded" with refundedAmount, a refund row gives back what was paid on
// it (a refund cannot return money never received), the sold quantities return to stock when asked, and
// the customer's figures lose the sale (undoCustomerSale). `order` is the stored document (with id and
// branchId) and is updated in place; `owner` gives the business and the branch for an order without one.
// Answers the amount refunded.
double refundSale(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                  nlohmann::json& order, bool restoreStock, const std::string& reason,
                  const nlohmann::json& refundedBy, int64_t nowMs);

}  // namespace tolvaro::pos
