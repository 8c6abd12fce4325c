// Shared pieces of the finance area: the caller's business, its currency, its local today, and the readers
// of the values that expenses, expense categories and budgets share.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "features/registry.hpp"

namespace tolvaro::finance {

inline const std::string kPending = "Pending";
inline const std::string kApproved = "Approved";
inline const std::string kRejected = "Rejected";

// The caller's business id (403 for a caller without one).
const std::string& businessOf(const http::Ctx& ctx);

// The business's own currency code ("USD" when none is stored).
std::string businessCurrency(store::Connection& db, const std::string& businessId);

// The business's local calendar date at the instant, by the main business's time-zone setting.
std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs);

// A "YYYY-MM-DD" calendar date at `key`: 422 "<key> is required" when missing or blank, 422 "<key> must be
// a date (YYYY-MM-DD)" otherwise.
std::string readDate(const nlohmann::json& value, const std::string& key);

// A currency code the server's rate table carries: 422 "<key>: unknown currency <code>" otherwise.
std::string readCurrency(const nlohmann::json& value, const std::string& key);

// Free text that may be left out: null or blank reads as none; 400 when not text.
std::optional<std::string> optionalText(const nlohmann::json& body, const std::string& key, size_t max);

// A non-negative amount; `key` names it in the 400 / 422 answers.
double readAmount(const nlohmann::json& value, const std::string& key);

// US dollars of `amount` in `currency` by the server's rate table (the currency is one readCurrency took).
double usdOf(double amount, const std::string& currency);

void registerCategories(Registry& reg);  // categories.cpp: /admin/expense-categories
void registerExpenses(Registry& reg);    // expenses.cpp: /admin/expenses
void registerBudgets(Registry& reg);     // budgets.cpp: /admin/budgets
void registerBills(Registry& reg);       // bills.cpp: /admin/supplier-bills
void registerPaymentAccounts(Registry& reg);  // payment_accounts.cpp: /admin/payment-accounts

// The suppliers' hooks on their bills, called inside the supplier's change: a renamed supplier's bills
// keep the new name; a deleted supplier's bills keep its name without its id.
void billsFollowSupplierRename(store::Connection& db, const std::string& businessId, const std::string& supplierId,
                               const std::string& name);
void billsReleaseSupplier(store::Connection& db, const std::string& businessId, const std::string& supplierId);

// The business's unpaid bills on its local `today`: "Overdue" ones, and the others not yet "Paid".
struct UnpaidBills {
  int64_t pending = 0, overdue = 0;
};
UnpaidBills unpaidBills(store::Connection& db, const std::string& businessId, const std::string& today);

void registerDashboard(Registry& reg);   // dashboard.cpp: /admin/finance-dashboard

void seedDemo(SeedContext& s);           // seed.cpp
void seedDashboardDemo(SeedContext& s);  // dashboard_seed.cpp: the demo studio's budget, expenses and payroll

}  // namespace tolvaro::finance
