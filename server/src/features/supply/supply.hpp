// The factory and pharmacy supply area: the rules its handlers share, and the order placement and moves
// that the seed also drives. Records sit between two businesses (a pharmacy and a factory), so they have
// tables of their own (store/migrations.cpp).
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::supply {

inline const std::string kFactoryCode = "access_factory";
inline const std::string kPharmacyCode = "access_pharmacy";

// "access_pharmacy" for "pharmacy", "access_factory" for "factory"; 422 for any other role.
const std::string& roleCode(const std::string& role);

// Whether the business's type gives it the module code.
bool businessHolds(store::Connection& db, const std::string& businessId, const std::string& code);

// Whether the caller may act as the role: the business holds its code and so does the user.
bool mayActAs(store::Connection& db, const http::Caller& caller, const std::string& role);

// Whether the pharmacy and the factory have an APPROVED connection.
bool connected(store::Connection& db, const std::string& pharmacyId, const std::string& factoryId);

// The business's local calendar date ("YYYY-MM-DD") at the instant.
std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs);

inline double money(int64_t cents) { return static_cast<double>(cents) / 100; }

// The currency of a business's stored code: itself when it is a known currency, else "USD". A factory's
// prices, and so its orders, are in its own currency.
std::string currencyCode(const std::string& stored);

// The factory's medicines, oldest first, as its catalogue and the ordering pharmacy see them.
nlohmann::json listMedicines(store::Connection& db, const std::string& factoryId);

struct OrderItem {
  std::string medicineId;
  int64_t quantity;
};

struct OrderRequest {
  std::string factoryId;
  std::vector<OrderItem> items;
  std::string notes;
};

// Stores the PENDING order of the pharmacy, priced from the factory's medicines, numbered from the
// platform's sequence ("SO-00001"). 403 without an APPROVED connection, 422 for a medicine the factory does
// not list, one named twice or a quantity that is not a whole number from 1; nothing is written then. Runs
// in the caller's transaction. Answers the order as the pharmacy's list shows it.
nlohmann::json placeOrder(store::Connection& db, const std::string& pharmacyId, const std::string& userId,
                          const OrderRequest& request, int64_t nowMs);

// Moves the factory's order: PENDING → APPROVED or REJECTED, APPROVED → DISPATCHED → DELIVERED. 404 for an
// order of another factory, 409 for any other move. DISPATCHED takes the quantities off the medicines'
// stock and their unexpired batches, earliest expiry first; 409 naming the first short medicine, nothing
// moved. Runs in the caller's transaction; answers the order as the factory's list shows it.
nlohmann::json moveOrder(store::Connection& db, const std::string& factoryId, const std::string& orderId,
                         const std::string& to, int64_t nowMs);

// Orders of one side ("factory" or "pharmacy") of the business, newest first, with `status` when not empty.
nlohmann::json listOrders(store::Connection& db, const std::string& side, const std::string& businessId,
                          const std::string& status);

void registerMedicines(Registry& reg);    // medicines.cpp: /admin/factory/medicines, /admin/factory/batches
void registerOrders(Registry& reg);       // orders.cpp: /admin/factory/orders, /admin/pharmacy/*
void registerConnections(Registry& reg);  // connections.cpp: /admin/connections
void seedDemo(SeedContext& s);            // seed.cpp

}  // namespace tolvaro::supply
