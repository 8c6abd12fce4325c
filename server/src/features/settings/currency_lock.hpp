// The records that lock a business's currency: once one exists, amounts have been written in the
// currency chosen, so it can no longer change. Two lists, one place: every money document the business
// issued, received or paid, and every HR financial record. A table that holds money of the business must
// be on one of them (or be named by the settings test as holding none), or a new kind of document would
// leave the lock open.
#pragma once
#include <string>
#include <vector>

#include "store/db.hpp"

namespace tolvaro::settings {

// Rows of `table` whose `column` names the business; for the resource engine's `records`, only those of
// `collection`.
struct LockingRecords {
  const char* table;
  const char* column = "business_id";
  const char* collection = nullptr;
};

// Sales, their payments and refunds, repair tickets, medical, rent and client invoices, supplier bills,
// gaming sessions and tickets, restaurant orders, marketplace and supply orders (bought or sold).
const std::vector<LockingRecords>& moneyDocuments();
// Expense claims, payroll runs and payslips, salary advances and fines.
const std::vector<LockingRecords>& hrFinancialRecords();

// Whether the business holds any record of the list.
bool holdsAny(store::Connection& db, const std::string& businessId, const std::vector<LockingRecords>& list);

}  // namespace tolvaro::settings
