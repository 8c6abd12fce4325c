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
// Lines without a product (a lounge's session charge, a custom item) carry their name in product.name and
// no productId; the arcade's orders also keep arcadeSessionId.
// The reports read figures derived from these documents (features/reports/sales_data.hpp), kept by
// triggers on `records` in the transaction of every insert, update and delete of an order, a refund row
// or a repair ticket. A writer of orders needs nothing more than to store the document (through the
// resource engine or SQL on `records`) on a server connection (store::Connection, which defines the SQL
// functions those triggers call).
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::pos {

inline constexpr const char* kOrdersCollection = "orders";

// A line's tax as it was at the sale. `amount` may carry more than cents: the order's tax groups add the
// exact amounts and round once, the line stores its amount rounded.
struct LineTax {
  std::string name;
  double percentage = 0;
  std::string type;  // "excluded" (added to the line) or "included" (inside it)
  double amount = 0;
};

// One line to record: a catalogue product (productId set) or a named line (productId empty).
struct OrderLine {
  std::string productId;
  std::string name, sku, barcode;
  double quantity = 0;
  double unitPrice = 0;
  double lineTotal = 0;  // what the line adds to the subtotal (an included tax is inside it)
  double unitCost = 0;
  std::optional<LineTax> tax;
  nlohmann::json warrantyDays = nullptr;  // a number, else left out
};

struct OrderCharge {
  std::string name;
  double amount = 0;
  std::string type;  // "fixed" or "percentage" of the subtotal
};

// What an order is made of. `stockTaken` says the products' stock was taken already (a session's items,
// taken when they were added); otherwise recording the order takes it.
struct OrderInput {
  std::vector<OrderLine> lines;
  bool stockTaken = false;
  std::string paymentMethod;
  std::optional<std::string> customerId;
  std::vector<OrderCharge> charges;
  std::optional<double> amountReceived, amountPaid, totalOverride;
  nlohmann::json createdBy = nlohmann::json::object();  // {id, name}
  nlohmann::json extra = nlohmann::json::object();      // fields stored on the order as they are
};

// Records a sales order in the owner's branch inside the caller's transaction: the number from the orders
// sequence, the totals, the stock of product lines unless taken, the customer's figures. Fails (http::fail)
// with 404 for a customer or product that is not the business's and 422 for totals out of bounds, leaving
// the rollback to the caller. Answers the stored order.
nlohmann::json recordOrder(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                           const OrderInput& in, int64_t nowMs);

}  // namespace tolvaro::pos
