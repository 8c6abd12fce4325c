// Deals of an agency on its pipeline board (deals.cpp) and property viewings (viewings.cpp).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/services.hpp"
#include "features/registry.hpp"
#include "store/db.hpp"

namespace tolvaro::realestate {

// How long before a viewing's start its agent is reminded.
inline constexpr int64_t kViewingReminderMs = 30LL * 60 * 1000;

// Stores the default board columns: "New", "Viewing", "Negotiation", "Won" (the won column) and "Lost"
// (the lost one). Call inside a transaction, for a business without columns.
void seedDealColumns(store::Connection& db, const std::string& businessId, int64_t nowMs);

struct DealFields {
  std::string dealType = "sale";  // "sale" or "lease"
  std::string unitId;
  std::optional<std::string> customerId, agentId;
  double dealValue = 0;
  std::string currency;
  std::optional<std::string> expectedCloseDate, notes;
};

// Stores the deal with the business's next reference ("DL-00001") at the end of the column, with the
// column's status; in the won column it is won now, with its agent's commission entry. Call inside a
// transaction; returns the deal's id.
std::string insertDeal(store::Connection& db, const std::string& businessId, const DealFields& d,
                       const std::string& columnId, int64_t nowMs);

struct ViewingFields {
  std::optional<std::string> unitId, leadId, customerId, agentId;
  std::string scheduledDate;                // "YYYY-MM-DD"
  std::optional<std::string> scheduledTime;  // "HH:MM"
  int64_t durationMinutes = 30;
  std::optional<std::string> notes;
};

// Stores the viewing "Scheduled", its start placed in the business's zone, and tells its agent at once when
// it starts within 30 minutes. Call inside a transaction; returns its id.
std::string insertViewing(store::Connection& db, const std::string& businessId, const ViewingFields& v,
                          int64_t nowMs);

// Tells each agent of a scheduled viewing that starts within the next 30 minutes, once; returns how many
// were told. The server's minute timer calls it.
int remindViewings(Services& svc, int64_t nowMs);

// Stores "No-Show" on the business's viewings still scheduled two days after their date (viewings.cpp).
void markNoShows(store::Connection& db, const std::string& businessId, int64_t nowMs);

void registerDeals(Registry& reg);     // deals.cpp: deal columns and deals
void registerViewings(Registry& reg);  // viewings.cpp: /admin/real-estate/viewings
void seedDeals(SeedContext& s);        // deals_seed.cpp: the demo agency's board and viewings

}  // namespace tolvaro::realestate
