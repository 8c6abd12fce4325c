// The sale figures the reports read, for one branch: the rows kept beside every sale, refund and repair
// ticket as they are written, and their sums per local day (the tables of the "sale figures" migration,
// kept by triggers on `records`, so that any writer of those records keeps them).
//
// A day range is [fromDay, toDay] of local dates "YYYY-MM-DD" in the branch's zone; "" fromDay takes
// every day before toDay too.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "features/reports/period.hpp"
#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::reports {

// The invoice families of the sales report, in the order of its type breakdown.
struct InvoiceFamily {
  std::string type;   // "sale", "refund"
  std::string label;  // "Sales Invoices", "Refunds"
};
const std::vector<InvoiceFamily>& invoiceFamilies();

// The local days of a period and of the equally long period before it (empty when there is none).
struct DayRange {
  std::string fromDay, toDay;
};
DayRange daysOf(const Period& p);
DayRange previousDaysOf(const Period& p);

// The records of one day with the same type, status and payment method ("" for none), summed. Money
// values of each record are rounded to cents before they are summed; a ticket's `paid` is its advance.
struct DayGroup {
  std::string day, type, status, method;
  std::string newestKey;  // greatest for the group whose record comes first in the invoice list
  int64_t count = 0;
  double total = 0, absTotal = 0, paid = 0, balanceDue = 0, tax = 0, taxedTotal = 0, taxedTax = 0;
  // A sale that still counts: neither refunded nor cancelled.
  bool keptSale() const { return type == "sale" && status != "Refunded" && status != "Cancelled"; }
};
std::vector<DayGroup> loadDayGroups(store::Connection& db, const resources::Owner& owner, const DayRange& days);

// The kept sales' lines of one product summed over the range (or per day, oldest first, with perDay).
// Revenue is net of an included tax; COGS costs each line at the cost stored at the sale, else at the
// product's current cost.
struct ProductSales {
  std::string day;  // with perDay
  std::string productId, name;
  double units = 0, lineTotal = 0, revenue = 0, cogs = 0;
};
std::vector<ProductSales> loadProductSales(store::Connection& db, const resources::Owner& owner, const DayRange& days,
                                           const std::optional<std::string>& productId = {}, bool perDay = false);

// The products sold most first: by units, then by Σ lineTotal. Lines of no product (a session charge, a
// custom item) are left out rather than ranked as one made-up product.
std::vector<ProductSales> rankedProducts(std::vector<ProductSales> sales);

// The kept sales' taxes above 0 by name over the range: the orders that carry one, their sum, and the
// name's first appearance in time order.
struct TaxDay {
  std::string day, name, firstKey;
  int64_t orders = 0;
  double amount = 0;
};
std::vector<TaxDay> loadTaxDays(store::Connection& db, const resources::Owner& owner, const DayRange& days);

// One product's latest sold lines (kept sales, stored times in [from, to)), newest first.
struct SoldLine {
  std::string createdAt, orderNumber, customerName;
  double quantity = 0, unitPrice = 0;
};
std::vector<SoldLine> latestSoldLines(store::Connection& db, const resources::Owner& owner, const std::string& from,
                                      const std::string& to, const std::string& productId, size_t limit);

// The JSON array of every sale and refund with a stored time in [from, to), newest first (a sale before a
// refund of the same time), written straight from the figure rows; `count` gets their number.
std::string invoiceListJson(store::Connection& db, const resources::Owner& owner, const std::string& from,
                            const std::string& to, int64_t& count);

// Σ totals of the kept sales with a stored time in [from, to).
double keptSalesTotal(store::Connection& db, const resources::Owner& owner, const std::string& from, const std::string& to);

// The kept sales' line totals over the range by the product's category ("" for a line of no product and a
// product of no category).
struct CategorySales {
  std::string category;
  double lineTotal = 0;
};
std::vector<CategorySales> loadCategorySales(store::Connection& db, const resources::Owner& owner, const DayRange& days);

// The kept sales of each of the business's given branches with a stored time in [from, to): their number
// and Σ totals. One walk of the time index for all of them; a branch without sales has no entry.
struct BranchSales {
  int64_t orders = 0;
  double total = 0;
};
std::map<std::string, BranchSales> keptSalesByBranch(store::Connection& db, const std::string& businessId,
                                                     const std::vector<std::string>& branchIds,
                                                     const std::string& from, const std::string& to);

// Empties the figure tables and fills them again from the stored records (the documents are the record
// of truth). Runs in the caller's transaction.
void rebuildSaleFigures(store::Connection& db);

// Writes the offsets of every zone a business may choose, and of every zone a settings record names, into
// zone_offsets, for each zone that has none there yet: the plain SQL the figures are read by dates a
// record by them. From year 1 to 2100, as this system's zone files give them.
void keepZoneOffsets(store::Connection& db);

}  // namespace tolvaro::reports
