// The customer figures the server keeps: orders, tickets, money spent and the last visit.
//
// Call these inside the transaction that records the sale or the ticket, so that the figures move with
// it. The customer is looked up in the given business only (any of its branches); a customer that does not
// exist there (or was removed) is left alone and the call answers false.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::pos {

// Storage key of the customer records.
inline constexpr const char* kCustomersCollection = "customers";

// Stores a customer as POST /admin/customers does: the text fields of `fields` (name required, 422 when
// blank) and the figures at zero; answers the stored record.
nlohmann::json insertCustomer(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                              const nlohmann::json& fields, int64_t nowMs);

// One sale to the customer: totalOrders + 1, the amount (rounded to cents) added to totalSpent, or to
// totalSpentUSD when the sale was taken in US dollars outside a US-dollar business; lastVisit = now.
// A non-finite amount records nothing and answers false.
bool recordCustomerSale(store::Connection& db, const resources::Owner& owner, const std::string& customerId,
                        double amount, int64_t nowMs, bool inUsd = false);

// A refunded sale: totalOrders − 1 and the amount it added taken off totalSpent (or totalSpentUSD), never
// below 0; lastVisit stays. A non-finite amount records nothing and answers false.
bool undoCustomerSale(store::Connection& db, const resources::Owner& owner, const std::string& customerId,
                      double amount, int64_t nowMs, bool inUsd = false);

// One repair or gaming ticket for the customer: totalTickets + 1, lastVisit = now.
bool recordCustomerTicket(store::Connection& db, const resources::Owner& owner, const std::string& customerId,
                          int64_t nowMs);

}  // namespace tolvaro::pos
