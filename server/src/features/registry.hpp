// Feature areas of the server, one folder each under features/, mirroring web/features.
//
// Adding an area "widgets":
//   1. features/widgets/widgets.cpp defines `void registerWidgets(Registry& reg)`;
//   2. declare it below and add one line to registerFeatures() in registry.cpp.
//
// Inside a registration function:
//   - a plain collection:  reg.collection({.name = "widgets", .path = "/admin/widgets", ...});
//     (fields and behaviour: resources/engine.hpp)
//   - a custom handler:    reg.route("POST", "/admin/widgets/{id}/paint",
//                                    {http::Access::Business, {"manage_widgets"}},
//                                    [](http::Ctx& ctx) { ...; return http::ok(result, "Painted"); });
//     The path is under /api/v1. The guard has checked token, branch and codes before the handler runs;
//     ctx.user() is the caller, reg.engine.ownerFor(ctx, ...) / ctx.user().businessId the scope. Every
//     query of a handler must filter by the caller's business.
//   - demo data:           reg.seed([](SeedContext& s) { s.insert("widgets", s.mainBranchId, {...}); });
//     Seed hooks run once for each demo business (s.businessType names its type, so that an area's hook
//     can seed its own type only), in registration order, after the demo businesses and their staff exist.
//   - schema: tables the engine cannot hold go into store/migrations.cpp (append a numbered entry).
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "http/api.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

struct Services;

struct SeedContext {
  store::Connection& db;
  Services& svc;
  resources::Engine& engine;
  int64_t now;
  std::string businessId;      // the demo business being seeded ("Demo Business"); also its main branch's id
  std::string mainBranchId;
  std::string secondBranchId;  // "Second Branch"
  std::string platformUserId;  // the super-admin
  // By role: "admin" (the owner); the retail demo also has "staff", "cashier", "manager", "technician".
  std::map<std::string, std::string> userIds;
  std::string businessType;    // the business type's name ("Retail Store")

  // Stores a record of a collection in the demo business, in the given branch.
  nlohmann::json insert(const std::string& collection, const std::string& branchId, nlohmann::json doc) {
    return engine.insert(db, collection, {businessId, branchId}, std::move(doc), now);
  }
};
using SeedHook = std::function<void(SeedContext&)>;

class Registry {
public:
  Registry(http::Router& r, resources::Engine& e) : router(r), engine(e) {}

  void route(const std::string& method, const std::string& apiPath, http::Guard guard, http::Handler handler) {
    router.add(method, "/api/v1" + apiPath, std::move(guard), std::move(handler));
  }
  void collection(resources::Collection c) { engine.add(router, std::move(c)); }
  void seed(SeedHook hook) { seeds_.push_back(std::move(hook)); }
  const std::vector<SeedHook>& seedHooks() const { return seeds_; }

  http::Router& router;
  resources::Engine& engine;

private:
  std::vector<SeedHook> seeds_;
};

// One registration function per area.
void registerAuth(Registry& reg);
void registerProfile(Registry& reg);
void registerReferenceData(Registry& reg);  // products area: categories, taxes, charges, makers, conditions, suppliers
void registerCatalogue(Registry& reg);      // products area: /admin/products
void registerSettings(Registry& reg);
void registerCustomers(Registry& reg);      // pos area: /admin/customers
void registerCheckout(Registry& reg);       // pos area: /admin/pos/checkout, /admin/pos/products/lookup
void registerOrders(Registry& reg);         // pos area: /admin/orders (invoices, payments, refunds)
void registerTemplates(Registry& reg);      // pos area: invoice, payslip, gaming ticket and rent invoice templates
void registerImportBatches(Registry& reg);  // /admin/import-batches: import history and undo
void registerProductImport(Registry& reg);  // /admin/products/import
void registerSheets(Registry& reg);         // /admin/google-sheets: sheet account link, connections, sync
void registerShell(Registry& reg);          // shell area: /admin/branches, /admin/feedback, /public/apk
void registerNotifications(Registry& reg);  // support area: /notifications
void registerDemoSales(Registry& reg);       // pos area: demo seed of past sales (after checkout)
void registerRepairs(Registry& reg);         // repairs area: /admin/tickets, /admin/ticket-statuses, the demo desk
void registerHr(Registry& reg);              // hr area: /admin/staff, HR profiles, custom roles, departments
void registerReportsSummary(Registry& reg);  // reports area: /admin/reports/summary
void registerReportsAnalytics(Registry& reg);  // reports area: /admin/reports/analytics, /admin/branches/consolidated
void registerReports(Registry& reg);         // reports area: sales, inventory, finance, taxes, projects
void registerPush(Registry& reg);           // support area: /push/stream, /user/firebase-token, employee codes
void registerDocuments(Registry& reg);      // documents area: the document channel and its identities
void registerTeamChat(Registry& reg);       // workplace area: team chat rules, directory, notify, demo chats
void registerPlatform(Registry& reg);       // platform area: team, roles, business types and categories
void registerRealEstate(Registry& reg);     // real-estate area: properties, units, property options
void registerFinance(Registry& reg);        // finance area: expenses, expense categories, budgets
void registerGaming(Registry& reg);         // gaming area: snooker tables, arcade stations, session types, sessions
void registerMedical(Registry& reg);        // medical area: patients, medical invoices and their instalments
void registerMarketplace(Registry& reg);    // marketplace area: listings, buyer orders, demo vendors
void registerProjects(Registry& reg);       // projects area: projects, their entries and P&L, demo studio
void registerRestaurant(Registry& reg);     // restaurant area: tables, menu, kitchen orders, dashboard
void registerWorkplace(Registry& reg);      // workplace area: internal jobs, applications, staff tasks
void registerSupportChat(Registry& reg);    // support chats: visitor sessions, announcements, document rules
void registerSupportTickets(Registry& reg); // support area: /support/tickets and the demo tickets
void registerLearn(Registry& reg);          // learn area: stored learn guides, the demo guides
void registerOutreach(Registry& reg);       // outreach area: e-mail accounts, templates, inbox, bulk e-mail
void registerSupply(Registry& reg);         // supply area: factory medicines and orders, pharmacy orders, connections
void registerAffiliate(Registry& reg);      // affiliate area: applications, affiliates, payouts, billing, portal
void registerEcommerce(Registry& reg);      // ecommerce area: online store connections, consent, sync

// Calls every area's registration function.
void registerFeatures(Registry& reg);

}  // namespace tolvaro
