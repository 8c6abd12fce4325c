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

// A new tenant: the business, its main branch and its verified owner.
struct NewBusiness {
  std::string name, ownerName, email, phone, password, typeId, country, status = "Active";
  std::vector<std::string> addonTypeIds;
};
// Stores a checked NewBusiness in the caller's transaction and answers its id: 422 for an unknown type
// (or an inactive main type when activeTypesOnly), 409 for an e-mail in use. The caller sends the welcome
// mail once the transaction is committed.
std::string insertBusiness(http::Ctx& ctx, NewBusiness nb, bool activeTypesOnly);

void registerBusinesses(Registry& reg);
void registerOperatorDashboard(Registry& reg);
void registerDemoBusinesses(Registry& reg);

}  // namespace tolvaro::platform
