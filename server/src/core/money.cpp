/*
 * Turns decimal amounts into whole cents, computes tax and totals there, and converts back only
 * for the result. readLines() checks a request's line items and yields the lines that totalsOf()
 * adds up.
 */
#include "core/money.hpp"

#include <cmath>

#include "http/api.hpp"
#include "http/validate.hpp"

namespace tolvaro::money {

// Rounding matters because 19.99 * 100 comes out just below 1999 in binary, and a plain cast would
// give 1998.
int64_t toCents(double amount) { return static_cast<int64_t>(std::llround(amount * 100)); }

double fromCents(int64_t cents) { return static_cast<double>(cents) / 100; }

int64_t percentOf(int64_t cents, double pct) {
  // The nudge keeps an exact half (1128.75 cents of 150.50 at 7.5 %) from falling below it in binary.
  const double v = static_cast<double>(cents) * pct / 100;
  // 150 cents at 7 % are 10.5; adding 0.5 and taking the floor gives 11.
  return static_cast<int64_t>(std::floor(v + 0.5 + 1e-9));
}

InvoiceTotals totalsOf(const std::vector<InvoiceLine>& lines, double taxRate) {
  InvoiceTotals t;
  for (const auto& l : lines) t.subtotalCents += toCents(l.amount);
  // Tax is rounded once, on the subtotal: three lines of 0.05 at 10 % are taxed 2 cents, where
  // rounding per line would give 3.
  t.taxCents = percentOf(t.subtotalCents, taxRate);
  t.totalCents = t.subtotalCents + t.taxCents;
  t.subtotal = fromCents(t.subtotalCents);
  t.taxAmount = fromCents(t.taxCents);
  t.total = fromCents(t.totalCents);
  return t;
}

std::vector<InvoiceLine> readLines(const nlohmann::json& v, size_t maxLines) {
  using http::fail;
  if (!v.is_array()) fail(400, "lineItems must be a list");
  if (v.size() > maxLines) fail(422, "lineItems may hold at most " + std::to_string(maxLines) + " lines");
  std::vector<InvoiceLine> out;
  for (const auto& item : v) {
    // Each accepted item is pushed, so the size plus one is the current line's number, counted
    // from 1.
    const std::string at = "Line " + std::to_string(out.size() + 1) + ": ";
    if (!item.is_object()) fail(400, "lineItems must be a list of {description, amount}");
    InvoiceLine line;
    auto d = item.find("description");
    if (d != item.end() && !d->is_null()) line.description = http::trim(http::textValue(*d, "description"));
    if (line.description.empty()) fail(422, "Each line item needs a description");
    auto a = item.find("amount");
    if (a != item.end() && !a->is_null()) {
      try {
        line.amount = http::amountValue(*a, at + "Amount", {.negativeAllowed = false, .fromText = true});
      } catch (const http::ApiError& e) {
        // Keeps the message but answers 422 whatever status amountValue() chose.
        fail(422, e.message);
      }
    }
    out.push_back(std::move(line));
  }
  if (out.empty()) fail(422, "Add at least one line item with a description.");
  return out;
}

}  // namespace tolvaro::money
