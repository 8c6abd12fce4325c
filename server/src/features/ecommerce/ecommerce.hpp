// Online store connections of a business (/admin/ecommerce/*): one per platform, connected by credentials
// or by the platform's consent (the server's own consent page here), its credentials sealed, its orders
// synchronised into one target, once each.
//
// A platform is allowed when the business (and the caller) holds "ecommerce_" + its id; connecting and
// setting a target need that, while a connected store stays listable, syncable and removable. Targets:
// "pos_orders" (needs "pos_sales"): each remote order becomes a sale through pos::recordOrder in the
// connection's branch, then the store's stock of the SKUs we hold is set to ours; "project_income" (needs
// "manage_project_sales"): each order becomes one sales income of an open project. Google Shopping takes
// no target: a sync publishes the branch's active products. Every imported order is kept in a ledger
// (platform, store, remote id), written in the transaction of its import and kept after a disconnect.
#pragma once
#include <string>
#include <vector>

#include "features/ecommerce/store_platform.hpp"
#include "features/registry.hpp"

namespace tolvaro::ecommerce {

enum class Auth { OAuth, Credentials };

struct Platform {
  const char* id;
  const char* name;
  Auth auth;
  bool needsApproval;
  std::vector<const char*> fields;  // the credential fields, "storeUrl" first when the platform has one
};

// The 18 platforms, in catalogue order.
const std::vector<Platform>& platforms();
const Platform* findPlatform(const std::string& id);

inline constexpr const char* kPosOrders = "pos_orders";
inline constexpr const char* kProjectIncome = "project_income";
inline constexpr const char* kGoogleShopping = "googleshopping";

// The connection as the page reads it: {platform, storeUrl, storeName, branchId, lastSyncAt, lastSyncError,
// syncTarget, projectId}; never its credentials.
nlohmann::json connectionJson(store::Connection& db, const std::string& businessId, const std::string& platform);

// Runs one sync of the business's connection (see above) and answers the connection afterwards. Fails
// (http::fail) 404 when not connected, 409 while it runs already or without a target, 422 when the store
// cannot be read (lastSyncError says so too).
nlohmann::json syncConnection(store::Connection& db, resources::Engine& engine, StorePlatform& stores,
                              Services& svc, const std::string& businessId, const std::string& platform,
                              int64_t nowMs);

void registerEcommerceRoutes(Registry& reg);  // ecommerce.cpp
void seedDemo(SeedContext& s);                // seed.cpp: the retail demo's and the studio's stores

}  // namespace tolvaro::ecommerce
