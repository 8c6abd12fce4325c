// The wholesale marketplace as other code uses it: the tier rule that prices an order line, the readers
// of orders and listings, and the delivery of an order, which stocks the buyer's catalogue.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/db.hpp"

namespace tolvaro::marketplace {

// The discount of the highest tier whose minimum quantity `qty` reaches (0 without one). Tiers are
// [{minQty, discountPct}]; entries that are not objects with numbers are skipped.
double tierDiscount(const nlohmann::json& tiers, int64_t qty);

// The unit price in cents: base × (1 − discount ÷ 100), to the nearest cent, halves up.
int64_t tierUnitCents(double basePrice, double discountPct);

struct Buyer {
  std::string businessId, branchId, userId;
};

struct OrderLine {
  std::string listingId;
  int64_t qty;  // below 0: the request's quantity was not whole
};

struct OrderRequest {
  std::string vendorId;
  std::vector<OrderLine> lines;
  std::string notes, contactName, contactPhone, deliveryAddress;  // empty when not given
};

// Checks the request against the vendor and its listings, then stores the "pending" order with its
// priced lines and takes the ordered quantities off the listings that keep a stock; answers the order as
// the buyer's list shows it. A refusal throws http::ApiError (404, 409 or 422, naming the product) before
// anything is written. Runs no transaction of its own: call it inside the caller's.
nlohmann::json placeOrder(store::Connection& db, const Buyer& buyer, const OrderRequest& request, int64_t nowMs);

// Orders kept by a condition on wholesale_orders (alias o) with its parameters in order.
struct OrderFilter {
  std::string where;
  std::vector<std::string> args;
};

// The orders, newest first, as both sides' lists show them: the lines, both owners' e-mails, the rider
// and the delivery record. A fixed number of queries whatever the number of orders.
nlohmann::json readOrders(store::Connection& db, const OrderFilter& filter);
std::optional<nlohmann::json> readOrder(store::Connection& db, const std::string& id);

// The vendor's listings (every state), oldest first, and one listing, as the marketplace shows them.
nlohmann::json vendorListings(store::Connection& db, const std::string& vendorId);
std::optional<nlohmann::json> vendorListing(store::Connection& db, const std::string& id);

// Marks the order delivered and, the first time only, adds one "pending" product per line to the buyer's
// catalogue in the branch that placed it (stock = the quantity, cost = the unit price). False when there
// is no such order or it was cancelled. Runs no transaction of its own: call it inside the caller's.
bool markDelivered(store::Connection& db, const std::string& orderId, int64_t nowMs);

// Who moves an order: its vendor, or the rider of the vendor business it is assigned to.
struct Mover {
  std::string businessId, userId;
  bool rider = false;
};

// What the rider recorded on delivery; the photos are links to uploads of the vendor business.
struct Delivery {
  std::string paymentMethod, paymentNote, proofImageUrl, paymentProofUrl;  // empty when not given
};

// Whether the status machine lets the mover take an order from `from` to `to`: the vendor
// pending → confirmed → shipped and pending or confirmed → cancelled; the rider confirmed or shipped →
// out_for_delivery → delivered.
bool mayMove(bool rider, const std::string& from, const std::string& to);

// Moves the order, in the caller's transaction: 404 when the mover has no such order, 409 (nothing
// changed) when the machine refuses the move. Cancelling gives each line's quantity back to its listing
// when the listing still exists and keeps a stock; delivering stores `delivery` and runs markDelivered.
// Answers the order as the lists show it.
nlohmann::json moveOrder(store::Connection& db, const Mover& mover, const std::string& orderId, const std::string& to,
                         const Delivery& delivery, int64_t nowMs);

}  // namespace tolvaro::marketplace
