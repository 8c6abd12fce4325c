// Sales orders made by the sale screen's checkout (POST /admin/pos/checkout).
//
// Orders live in the resource engine's storage (table `records`) under the collection "orders", in the
// business branch that made the sale; numbers come from record_counters under the same collection
// ("ORD-00001", per business). One document per order, its lines inside it:
//
//   orderNumber      "ORD-00042"
//   placedAt         ISO time of the sale
//   status           "Completed" when fully paid, else "Partially Paid"
//   paymentMethod    "Cash" | "Card" | "Digital Wallet"
//   currency         the business currency code
//   customerId       the customer's id (missing for a walk-in sale)
//   customer         {id, name, phone, email} as they were at the sale (missing for a walk-in sale)
//   createdBy        {id, name} of the cashier
//   lines            [{id, productId, product {id, name, sku, barcode}, quantity, unitPrice, lineTotal,
//                      unitCost (the product's cost at the sale), warrantyDays, tax {name, percentage, type "excluded"|"included", amount} | null}]
//   subtotal         Σ unitPrice × quantity
//   taxAmount        the excluded taxes added to the subtotal
//   taxesJson        JSON text of [{name, percentage, amount, type}] grouped by tax name and type
//   miscCharges      [{name, amount, type, value}] and miscChargesJson, the same as JSON text
//   computedTotal    subtotal + taxAmount + charges
//   totalOverride    the cashier's total when one was set (then totalAmount = totalOverride)
//   totalAmount      what the sale is for
//   amountPaid       the partial amount, else totalAmount
//   balanceDue       totalAmount − amountPaid
//   amountReceived   cash handed over (full cash payments), with changeDue
//
// Amounts are stored rounded to cents.
//
// The reports read figures derived from these documents (features/reports/sales_data.hpp), kept by
// triggers on `records` in the transaction of every insert, update and delete of an order, a refund row
// or a repair ticket. A writer of orders needs nothing more than to store the document (through the
// resource engine or SQL on `records`) on a server connection (store::Connection, which defines the SQL
// functions those triggers call).
#pragma once

namespace tolvaro::pos {

inline constexpr const char* kOrdersCollection = "orders";

}  // namespace tolvaro::pos
