// The reports that read project entries and client invoices, business-wide whatever branch is active.
// Entries are placed by their date text against the period's local days. Per sales income, in its own
// currency: received = receivedAmount when not 0, else 0 while "Pending" or "Partially Received", else the
// whole amount; outstanding = max(0, amount − received). Each is converted on its own and taken to cents,
// halves away from zero: sales as the project list counts them (a stored amountInUSD first), received,
// outstanding and the line cost at today's rate.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "features/reports/period.hpp"
#include "http/api.hpp"

namespace tolvaro::reports {

// GET /admin/reports/project-sales: the period's sales incomes in US dollars, by status, day and project.
http::Reply projectSales(http::Ctx& ctx);
// GET /admin/reports/ar-aging: every sales income still owed, in the business currency, oldest first.
http::Reply arAging(http::Ctx& ctx);

// Σ income and Σ expense of the project list's totals over the period's days, in US dollars.
struct ProjectLedger {
  double income = 0, expense = 0;
};
ProjectLedger projectLedger(http::Ctx& ctx, const Period& period);

// The client invoices created in the period (by local day) with tax above 0, in the business currency.
struct InvoiceTaxes {
  int64_t count = 0;
  double tax = 0, taxedTotal = 0;
  std::map<std::string, double> taxByMonth;  // "YYYY-MM"
};
InvoiceTaxes clientInvoiceTaxes(store::Connection& db, const std::string& businessId, const Period& period);

}  // namespace tolvaro::reports
