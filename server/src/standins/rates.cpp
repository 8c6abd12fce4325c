// Stand-in for the public exchange-rate service: a dated sample of rates against the US dollar. The
// figures are a fixed sample for local use, not live market rates.
#include "standins/rates.hpp"

#include "http/web_routes.hpp"

namespace tolvaro::http {

namespace {

// Fixed text that the route returns as its update time; it does not follow the clock.
const char* kSampleDate = "Mon, 01 Dec 2025 00:00:01 +0000";

// Units of each currency for one US dollar. The lookups and the route both read this table, so a
// changed rate reaches both. Rates must stay above zero because toUsd divides by them.
const std::pair<const char*, double> kRates[] = {
    {"USD", 1.0},       {"AED", 3.6725},   {"AUD", 1.5280},   {"BDT", 122.10},   {"BHD", 0.376},
    {"BRL", 5.3400},    {"CAD", 1.3990},   {"CHF", 0.8040},   {"CNY", 7.0750},   {"DKK", 6.4300},
    {"EGP", 47.45},     {"EUR", 0.8620},   {"GBP", 0.7560},   {"HKD", 7.7850},   {"IDR", 16640.0},
    {"INR", 89.45},     {"JPY", 155.90},   {"KES", 129.30},   {"KRW", 1468.0},   {"KWD", 0.3070},
    {"LKR", 307.50},    {"MXN", 18.36},    {"MYR", 4.1300},   {"NGN", 1448.0},   {"NOK", 10.120},
    {"NPR", 143.10},    {"NZD", 1.7460},   {"OMR", 0.3845},   {"PHP", 58.70},    {"PKR", 280.60},
    {"QAR", 3.6400},    {"SAR", 3.7500},   {"SEK", 9.4200},   {"SGD", 1.2970},   {"THB", 32.20},
    {"TRY", 42.45},     {"TWD", 31.30},    {"ZAR", 17.12},
};

}  // namespace

}  // namespace tolvaro::http

namespace tolvaro::rates {

// Compares the characters exactly, so "EUR" is found and "eur" is not.
std::optional<double> perUsd(std::string_view code) {
  for (const auto& [c, rate] : http::kRates)
    if (code == c) return rate;
  return std::nullopt;
}

// Divides because the rate counts units per dollar: 7.50 SAR / 3.75 = 2 USD. The result is not
// rounded.
std::optional<double> toUsd(double amount, std::string_view code) {
  auto r = perUsd(code);
  if (!r) return std::nullopt;
  return amount / *r;
}

// The inverse of toUsd. Chaining the two converts between any two listed currencies: 367.25 AED
// gives 100 USD, which gives 375 SAR.
std::optional<double> fromUsd(double usd, std::string_view code) {
  auto r = perUsd(code);
  if (!r) return std::nullopt;
  return usd * *r;
}

}  // namespace tolvaro::rates

namespace tolvaro::http {

void addRateRoutes(Router& router) {
  // The reply is built from the table on each request, with codes as keys and rates as numbers.
  router.add("GET", "/v6/latest/USD", {Access::Public, {}}, [](Ctx&) {
    json rates = json::object();
    for (const auto& [code, rate] : kRates) rates[code] = rate;
    return jsonReply(200, json{{"result", "success"},
                               {"base_code", "USD"},
                               {"time_last_update_utc", kSampleDate},
                               {"rates", rates}});
  });
}

}  // namespace tolvaro::http
