// The wholesale marketplace as other code uses it: the tier rule that prices an order line, and the
// delivery of an order, which stocks the buyer's catalogue.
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

// Marks the order delivered and, the first time only, adds one "pending" product per line to the buyer's
// catalogue in the branch that placed it (stock = the quantity, cost = the unit price). False when there
// is no such order or it was cancelled. Runs no transaction of its own: call it inside the caller's.
bool markDelivered(store::Connection& db, const std::string& orderId, int64_t nowMs);

}  // namespace tolvaro::marketplace
