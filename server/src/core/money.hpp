// Invoice arithmetic in whole cents, shared by the areas that bill: lines, tax and percentage shares.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tolvaro::money {

// The amount in whole cents, halves rounded away from zero.
int64_t toCents(double amount);
double fromCents(int64_t cents);

// pct % of an amount in cents, rounded half up (a rate of 0 to 100).
int64_t percentOf(int64_t cents, double pct);

struct InvoiceLine {
  std::string description;
  double amount = 0;
};

// Subtotal (the sum of the lines, each taken in cents), tax at a percent rate of it, and their total.
struct InvoiceTotals {
  double subtotal = 0, taxAmount = 0, total = 0;
  int64_t subtotalCents = 0, taxCents = 0, totalCents = 0;
};
InvoiceTotals totalsOf(const std::vector<InvoiceLine>& lines, double taxRate);

// The lineItems of a body: a list (400 otherwise) of at most maxLines {description, amount}, each with a
// description and an amount that is a number or numeric text, not negative (missing counts 0); 422
// otherwise, also for an empty list.
std::vector<InvoiceLine> readLines(const nlohmann::json& v, size_t maxLines);

}  // namespace tolvaro::money
