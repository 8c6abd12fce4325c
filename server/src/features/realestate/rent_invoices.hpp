// Rent invoices of the agency's leases (rent_invoices.cpp): the billing periods of a lease, the billing
// run that issues what is due, and the nightly run the server's minute timer makes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/services.hpp"
#include "features/registry.hpp"
#include "store/db.hpp"

namespace tolvaro::realestate {

inline const char* const kRentInvoiceCounter = "re_rent_invoices";
inline const std::vector<std::string> kRentInvoiceStatuses = {"Pending", "Paid", "Overdue", "Cancelled"};

// The local hour from which the nightly run bills a business's day.
inline constexpr int kNightlyRunHour = 1;

// What billing reads of a lease. Dates are "YYYY-MM-DD"; the rent is in cents.
struct BillingTerm {
  std::string startDate, endDate;
  std::string cycle = "Monthly";  // "Monthly", "Quarterly" or "Annually"
  int64_t dueDayOfMonth = 1;
  int64_t rentCents = 0;
};

// One billing period of a lease, clipped to its term.
struct BillingPeriod {
  std::string start, end;
  std::string dueDate;    // day dueDayOfMonth of the start's month, not before the start
  std::string issueFrom;  // the first day a run issues it: the start, or seven days before the due date
  int64_t amountCents = 0;  // the rent, or its share by days for a clipped period (halves up)
};

// Every period of the term, in order: cycles of 1, 3 or 12 calendar months counted from the month of
// the start date.
std::vector<BillingPeriod> billingPeriods(const BillingTerm& term);
// The k-th of them (from 0), none past the term.
std::optional<BillingPeriod> billingPeriodAt(const BillingTerm& term, int64_t k);
// The index of the period holding `day` (-1 before the start month; past the term when after it).
int64_t billingPeriodIndexOf(const BillingTerm& term, const std::string& day);

// One billing run of the business on the local day of `nowMs`, in short write transactions: every period
// issued by that day without an invoice gets one ("Pending"), then Pending invoices due before that day
// turn "Overdue". It reads only the leases with a period due since their last run. Answers how many
// invoices it created.
int runRentBilling(store::Connection& db, const std::string& businessId, int64_t nowMs);

// The same run inside the caller's write transaction (the seed's).
int billRentInTransaction(store::Connection& db, const std::string& businessId, int64_t nowMs);

// The nightly run: every business with leases whose local time is at or after 01:00 and that has not
// been billed for its local day yet is billed once. Answers how many businesses were billed.
int runNightlyRentBilling(Services& svc, int64_t nowMs);

// Inside the terminate transaction: the lease's Pending and Overdue invoices whose period starts after
// `lastDay` become "Cancelled", and an unpaid one of the period holding `lastDay` bills its days up to
// that day (its end and amount as the last period of a term ending then).
void cancelRentInvoicesAfter(store::Connection& db, const std::string& businessId, const std::string& leaseId,
                             const std::string& lastDay, int64_t nowMs);

// 'Pending' invoices of the business due before `today` become "Overdue".
void markOverdueRentInvoices(store::Connection& db, const std::string& businessId, const std::string& today,
                             int64_t nowMs);

// GET /admin/real-estate/rent-invoices, PATCH .../{id}/mark-paid, POST .../generate-now.
void registerRentInvoices(Registry& reg);

}  // namespace tolvaro::realestate
