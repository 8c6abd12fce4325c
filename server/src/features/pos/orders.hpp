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
//   order_refunds    orderId, orderNumber, customerName, amount (negative: what goes back), reason,
//                    stockRestored, refundedAt, refundedBy {id, name}
#pragma once
#include <string>
#include <vector>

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

}  // namespace tolvaro::pos
