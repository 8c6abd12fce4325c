// Leases of the real-estate area and their signature requests (leases.cpp).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "features/registry.hpp"

namespace tolvaro::realestate {

inline const char* const kLeaseCounter = "re_leases";

// How long a remote signing link works, and the largest signature picture taken.
inline constexpr int64_t kSignatureLinkLifeMs = 7LL * 24 * 3600 * 1000;
inline constexpr size_t kMaxSignatureBytes = 512 * 1024;

struct LeaseFields {
  std::string unitId;
  std::optional<std::string> tenantId;
  std::optional<std::string> agentId;
  std::string startDate, endDate;  // "YYYY-MM-DD", end after start
  double rentAmount = 0;
  std::string currency;
  std::string billingCycle = "Monthly";
  int64_t dueDayOfMonth = 1;
  std::optional<double> depositAmount;
  std::optional<std::string> notes;
  std::string status = "Active";
  std::optional<std::string> renewalOfLeaseId;
};

// Stores the lease with the business's next reference ("LSE-00001") and, for an active lease, marks its
// unit "Leased". Call inside a transaction; returns the lease's id.
std::string insertLease(store::Connection& db, const std::string& businessId, const LeaseFields& l, int64_t nowMs);

// Stores "Expired" on the business's active leases that ended before today (its time zone), and frees
// their units.
void expireLeases(store::Connection& db, const std::string& businessId, int64_t nowMs);

// The business's local calendar day of the instant, "YYYY-MM-DD".
std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs);

// The routes of leases, signature requests and the public signing link.
void registerLeases(Registry& reg);

}  // namespace tolvaro::realestate
