// The operator's view of the tenant businesses: what the businesses list, the business detail and the
// operator dashboard share.
//
// Revenue is one figure everywhere: the kept sales (orders neither refunded nor cancelled) of every branch,
// read from sales_totals (kept by triggers as orders are stored; platform_sales_totals holds their sums
// over all businesses) and turned into US dollars through the server's rate table. Only a "super-admin" is sent revenue; for anyone else it is left out (null).
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::platform {

// The countries a business may be created in (the business form's list, in its order).
const std::vector<std::string>& businessCountries();

// Sums of sales_totals rows turned into US dollars, rounded to cents; a currency the rate table does not
// know is left out.
double usdTotal(const std::map<std::string, double>& byCurrency);

// Revenue in US dollars of a business (branchId empty) or one of its branches.
double revenueOf(store::Connection& db, const std::string& businessId, const std::string& branchId = {});

// Whether the caller is sent revenue figures.
bool seesRevenue(const http::Caller& caller);

void registerBusinesses(Registry& reg);
void registerOperatorDashboard(Registry& reg);
void registerDemoBusinesses(Registry& reg);

}  // namespace tolvaro::platform
