// Repair tickets and their statuses.
//
// Tickets are documents of the collection "tickets" (records table), in the branch that took the device
// in; numbers come from record_counters under the same collection ("TKT-00001", per business). Besides the
// fields the desk sends, a ticket holds:
//
//   ticketNumber     "TKT-00042"
//   status           a status name of the business (the built-in names while it has none)
//   products         [{id, productId, product {id, name}, quantity, unitPrice}]: the parts, taken off stock
//   manufacturerRef  {id, name} and deviceRef {id, name, model} as they were at the intake
//   lockType/lockCode  the device's screen lock; never in a list, an export or a message
//
// Migration 19 keeps, beside the records, the count of tickets per branch and status (ticket_counts),
// an index on the status and a trigram search index over number, customer, phone, device, brand and model
// (tickets_search), so that a page of the list costs the same however many tickets a branch holds.
//
// Statuses are documents of "ticket_statuses", kept per business: {name, color, isDefault, sortOrder}.
#pragma once
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::repairs {

inline constexpr const char* kTickets = "tickets";
inline constexpr const char* kStatuses = "ticket_statuses";

// The names a business without statuses of its own works with, in order.
const std::vector<std::string>& builtInStatuses();

// The business's status names by sort order (the built-in ones when it has none), and the default one
// ("" when none is marked).
struct StatusSet {
  std::vector<std::string> names;
  std::string defaultName;
  bool builtIn = false;
};
StatusSet statusSet(store::Connection& db, const std::string& businessId);

// Below this an amount counts as settled.
inline constexpr double kSettled = 0.01;

void registerTicketRoutes(Registry& reg);
void registerStatusRoutes(Registry& reg);
void seedRepairs(SeedContext& s);

}  // namespace tolvaro::repairs
