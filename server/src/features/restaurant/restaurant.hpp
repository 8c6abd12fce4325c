// The restaurant area: tables, the menu and kitchen orders of a branch, and its dashboard figures. Every
// route needs a business holding the module "access_restaurant".
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::restaurant {

inline constexpr const char* kModule = "access_restaurant";

// The four menu categories, as stored and sent.
extern const std::vector<std::string> kCategories;
// Order statuses, as stored and sent; the first three are the open ones.
extern const std::vector<std::string> kOrderStatuses;

// The stored spelling of a status or category typed in any case ("ready" -> "Ready"), or "" when unknown.
std::string canonical(const std::vector<std::string>& known, const std::string& text);

// Whether an order may move from one status to the other.
bool canMove(const std::string& from, const std::string& to);

// A price text ("4.50", " 3 ") read as a number from 0; nullopt when it is not one.
std::optional<double> priceOf(const std::string& text);

void registerTables(Registry& reg);
void registerMenu(Registry& reg);
void registerOrders(Registry& reg);
void seedDemo(SeedContext& s);

}  // namespace tolvaro::restaurant
