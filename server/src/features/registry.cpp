// The one list of feature areas. Add a line for a new area (declared in registry.hpp).
#include "features/registry.hpp"

namespace tolvaro {

void registerFeatures(Registry& reg) {
  registerAuth(reg);  // /user/*, acting as a business, the local Firebase token exchange
  registerProfile(reg);  // /user/profile, /user/change-password
  registerReferenceData(reg);  // /admin/categories, taxes, misc-charges, manufacturers, device-conditions, suppliers
  registerCatalogue(reg);  // /admin/products (after the reference data its seed refers to)
  registerSettings(reg);  // /admin/settings: the business settings record
  registerCustomers(reg);  // /admin/customers, their import and the figures sales keep
  registerCheckout(reg);  // /admin/pos/checkout: sales orders, stock, customer figures
  registerOrders(reg);  // /admin/orders: the unified invoice list, payments, refunds, removal
  registerTemplates(reg);  // /admin/invoice-template and the three document templates
  registerImportBatches(reg);  // /admin/import-batches
  registerProductImport(reg);  // /admin/products/import
  registerSheets(reg);         // /admin/google-sheets
  registerShell(reg);  // /admin/branches, /admin/feedback(/status), /public/apk
  registerNotifications(reg);  // /notifications of each user
  registerDemoSales(reg);  // weeks of past sales in the demo business
  registerRepairs(reg);  // /admin/tickets, /admin/ticket-statuses and the demo repair desk
  registerHr(reg);  // /admin/staff, /admin/hrms/staff, /admin/custom-roles, /admin/departments, medical schedules
  registerReportsSummary(reg);  // /admin/reports/summary
  registerReportsAnalytics(reg);  // /admin/reports/analytics, /admin/branches/consolidated
  registerReports(reg);  // /admin/reports/sales, inventory, finance, tax-summary, project-sales, ar-aging
  registerPush(reg);  // /push/stream, /user/firebase-token, PATCH /admin/staff/{id}/permissions
  registerDocuments(reg);  // /documents/*, /local-firebase/identity and /local-firebase/anonymous
  registerPlatform(reg);  // /support/staff, /super-admin/roles, business types and categories
  registerRealEstate(reg);  // /admin/real-estate/properties, units, unit lookup, property options
  registerFinance(reg);  // /admin/expenses, /admin/expense-categories, /admin/budgets
  registerGaming(reg);  // /admin/snooker/*, /admin/arcade/stations and session-types
  registerMedical(reg);  // /admin/medical/patients, /admin/medical/invoices and their instalments
  registerMarketplace(reg);  // /admin/vendor/marketplace, /admin/vendor/orders, wholesale-orders, orders/mine
  registerProjects(reg);  // /admin/projects, their entries, P&L and milestones
  registerRestaurant(reg);  // /admin/restaurant/tables, menu, orders, dashboard
  registerWorkplace(reg);  // /admin/internal-jobs and their applications, /admin/tasks
  registerTeamChat(reg);  // team chat documents, /admin/internal-chat/directory and notify
  registerSupportChat(reg);  // /support/guest-session, guest-notify, notify and the chats' document rules
  registerSupportTickets(reg);  // /support/tickets (after the chats its demo tickets come from)
  registerLearn(reg);  // /super-admin/learn-guides, /admin/learn-guides: the stored learn guides
  registerOutreach(reg);  // /admin/email-accounts, email-templates, email-inbox, bulk-email
  registerSupply(reg);  // /admin/factory/*, /admin/pharmacy/*, /admin/connections (after the demo tenants)
  registerAffiliate(reg);  // /super-admin/affiliate/*, /affiliate/*, /billing/payments (after the demo tenants)
  registerEcommerce(reg);  // /admin/ecommerce: online store connections and syncs (after the projects its seed uses)
}

}  // namespace tolvaro
