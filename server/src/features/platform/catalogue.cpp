// The permission code lists. The first table follows web/core/auth/permissionCatalogue.ts entry by entry
// and the platform table web/features/platform/platformPermissionCatalogue.tsx;
// web/features/platform/codeLists.test.ts reads this file and fails when the lists differ.
#include "features/platform/catalogue.hpp"

#include <algorithm>

namespace tolvaro::platform {

namespace {

// clang-format off
const PermissionRecord kBusinessCodes[] = {
    {"pos_sales", "POS / Sales", "sales", "Ring up sales at the point of sale"},
    {"view_orders", "View Orders", "sales", "See the invoices and orders of the business"},
    {"process_refunds", "Process Refunds", "sales", "Refund paid invoices"},
    {"access_referral", "Referral Access", "sales", "Use the referral program"},
    {"manage_products", "Manage Products", "inventory", "Add, edit and remove products"},
    {"view_products", "View Products", "inventory", "Browse the product catalogue"},
    {"manage_categories", "Manage Categories", "inventory", "Keep the product categories"},
    {"manage_suppliers", "Manage Suppliers", "inventory", "Keep the suppliers list"},
    {"manage_manufacturers", "Manage Manufacturers", "inventory", "Keep the manufacturers list"},
    {"manage_conditions", "Device Conditions", "inventory", "Keep the device condition grades"},
    {"manage_misc", "Misc Charges", "inventory", "Keep the miscellaneous charges"},
    {"create_tickets", "Create Tickets", "tickets", "Open repair and service tickets"},
    {"update_tickets", "Update Tickets", "tickets", "Change the status and details of tickets"},
    {"manage_customers", "Manage Customers", "customers", "Add, edit, import and remove customers"},
    {"manage_staff", "Manage Staff", "hrms", "Add employees and set their roles"},
    {"manage_departments", "Departments", "hrms", "Keep the departments of the business"},
    {"manage_attendance", "Attendance & Check-In", "hrms", "Track attendance and check-ins"},
    {"manage_leave", "Leave Management", "hrms", "Approve and record leave"},
    {"manage_claims", "Claims Management", "hrms", "Approve expense claims"},
    {"manage_payroll", "Payroll", "hrms", "Run payroll and keep payslips"},
    {"manage_announcements", "Announcements", "hrms", "Publish announcements to staff"},
    {"manage_tasks", "Tasks", "hrms", "Assign and follow tasks"},
    {"manage_reviews", "Annual Reviews", "hrms", "Run annual performance reviews"},
    {"manage_internal_jobs", "Internal Job Postings", "hrms", "Post internal vacancies"},
    {"manage_documents", "Document Library", "hrms", "Keep the HR document library"},
    {"manage_trainings", "Upcoming Trainings", "hrms", "Plan staff trainings"},
    {"manage_transport", "Company Transport", "hrms", "Manage company pick-and-drop transport"},
    {"manage_commissions", "Commission Structures & Entries", "hrms", "Set commission structures and record entries"},
    {"manage_kpi_incentives", "KPI Commission & Incentives", "hrms", "Set KPI targets and incentives"},
    {"manage_budgets", "Personal Income", "finance", "Track income, budgets and expenses"},
    {"manage_projects", "Manage Projects", "projects", "Create and run projects"},
    {"manage_kanban", "Kanban Board", "projects", "Use the project kanban board"},
    {"manage_project_sales", "Project Sales Entries", "projects", "Record project sales entries"},
    {"manage_milestones", "Project Milestones", "projects", "Keep project milestones"},
    {"manage_clients", "Manage Clients", "projects", "Keep project clients"},
    {"client_invoice", "Client Invoices", "projects", "Invoice project clients and record their payments"},
    {"manage_marketplaces", "Manage Marketplaces", "projects", "Keep the project marketplaces"},
    {"manage_supplier_bills", "Supplier Bills", "finance", "Record and pay supplier bills"},
    {"manage_payment_accounts", "Payment Accounts", "finance", "Keep the payment accounts"},
    {"manage_gaming_tickets", "Gaming Tickets", "gaming", "Issue gaming tickets and keep their rates"},
    {"manage_re_properties", "Properties & Units", "real_estate", "Keep properties and units"},
    {"manage_re_leads", "Leads / CRM", "real_estate", "Work leads through the CRM"},
    {"manage_re_deals", "Deals & Pipeline", "real_estate", "Follow deals through the pipeline"},
    {"manage_re_leases", "Leases", "real_estate", "Draw up and sign leases"},
    {"manage_re_rent", "Rent Collection", "real_estate", "Invoice and collect rent"},
    {"manage_re_maintenance", "Maintenance Requests", "real_estate", "Handle maintenance requests"},
    {"manage_re_viewings", "Property Viewings", "real_estate", "Schedule property viewings"},
    {"view_reports", "Reports & Analytics", "reporting", "Open the sales and inventory reports"},
    {"view_finance_reports", "Finance / Profit & Loss", "reporting", "Open the profit and loss reports"},
    {"view_team_overview", "Finance Team Overview", "reporting", "See the finance team overview"},
    {"view_ar_aging", "AR Aging Report", "reporting", "See the receivables aging report"},
    {"view_tax_summary", "Tax Summary Report", "reporting", "See the tax summary report"},
    {"view_activity_logs", "Activity Logs", "reporting", "Read the business's activity log"},
    {"system_settings", "System Settings", "admin", "Change the business settings"},
    {"manage_invoices", "Invoice Print Template", "admin", "Design the printed invoice"},
    {"manage_taxes", "Manage Taxes", "admin", "Keep the tax rates"},
    {"manage_businesses", "Manage Businesses", "admin", "Run several businesses from one account"},
    {"ecommerce_shopify", "Shopify Integration", "integrations", "Sync orders and stock with Shopify"},
    {"ecommerce_bigcommerce", "BigCommerce Integration", "integrations", "Sync orders and stock with BigCommerce"},
    {"ecommerce_wix", "Wix Integration", "integrations", "Sync orders and stock with Wix"},
    {"ecommerce_woocommerce", "WooCommerce Integration", "integrations", "Sync orders and stock with WooCommerce"},
    {"ecommerce_squarespace", "Squarespace Integration", "integrations", "Sync orders and stock with Squarespace"},
    {"ecommerce_magento", "Magento Integration", "integrations", "Sync orders and stock with Magento"},
    {"ecommerce_opencart", "OpenCart Integration", "integrations", "Sync orders and stock with OpenCart"},
    {"ecommerce_prestashop", "PrestaShop Integration", "integrations", "Sync orders and stock with PrestaShop"},
    {"ecommerce_amazon", "Amazon Integration", "integrations", "Sync orders and stock with Amazon"},
    {"ecommerce_ebay", "eBay Integration", "integrations", "Sync orders and stock with eBay"},
    {"ecommerce_tiktokshop", "TikTok Shop Integration", "integrations", "Sync orders and stock with TikTok Shop"},
    {"ecommerce_etsy", "Etsy Integration", "integrations", "Sync orders and stock with Etsy"},
    {"ecommerce_walmart", "Walmart Marketplace Integration", "integrations", "Sync orders and stock with Walmart Marketplace"},
    {"ecommerce_metashops", "Facebook & Instagram Shops Integration", "integrations", "Sync orders and stock with Facebook and Instagram Shops"},
    {"ecommerce_googleshopping", "Google Shopping Integration", "integrations", "Sync products with Google Shopping"},
    {"ecommerce_daraz", "Daraz Integration", "integrations", "Sync orders and stock with Daraz"},
    {"ecommerce_lazada", "Lazada Integration", "integrations", "Sync orders and stock with Lazada"},
    {"ecommerce_shopee", "Shopee Integration", "integrations", "Sync orders and stock with Shopee"},
    {"manage_email_accounts", "Email Accounts", "integrations", "Connect mailboxes and keep e-mail templates"},
    {"manage_google_sheet_connections", "Google Sheet Connections", "integrations", "Connect Google Sheets"},
    {"access_vendor_buyer", "Vendor Buyer Access", "vendor", "Buy on the wholesale marketplace"},
    {"access_vendor_seller", "Vendor Seller Access", "vendor", "Sell on the wholesale marketplace"},
    {"access_advanced_analytics", "Advanced Analytics", "advanced", "Open the advanced analytics page"},
    {"access_bulk_operations", "Bulk Operations", "advanced", "Import and change records in bulk"},
    {"access_medical", "Medical Module", "modules", "The medical dashboard and its records"},
    {"manage_patients", "Manage Patients", "medical", "Keep patient records"},
    {"manage_doctors", "Manage Doctors", "medical", "Keep the doctors and their schedules"},
    {"manage_appointments", "Manage Appointments", "medical", "Book and change appointments"},
    {"manage_prescriptions", "Manage Prescriptions", "medical", "Write and print prescriptions"},
    {"access_medical_reminders", "Medical Reminders", "medical", "Send patient reminders"},
    {"access_medical_patient_tracking", "Patient Tracking", "medical", "Track patients through their visit"},
    {"access_medical_insurance", "Insurance Management", "medical", "Keep insurance claims"},
    {"rider_access", "Rider Access", "delivery", "See and work one's own deliveries"},
    {"handle_deliveries", "Delivery Management", "delivery", "Assign deliveries to riders"},
    {"access_restaurant", "Restaurant Module", "modules", "Menu, tables and kitchen orders"},
    {"access_facebook", "Facebook Platform", "social_media", "Facebook pages, posts and messages"},
    {"access_instagram", "Instagram Platform", "social_media", "Instagram posts, comments and messages"},
    {"access_whatsapp", "WhatsApp Platform", "social_media", "WhatsApp conversations"},
    {"access_factory", "Factory Module", "modules", "Medicines, batches and factory orders"},
    {"access_pharmacy", "Pharmacy Module", "modules", "Pharmacy orders, stock and factory connections"},
    {"internal_chat", "Internal Chat", "modules", "Chat between the people of the business"},
    {"internal_chat_groups", "Internal Chat — Group Chat", "modules", "Group conversations in the internal chat"},
};

// Kept apart from the first table so that that one can still be compared row by row with the web
// catalogue; a code added here does not shift it. The four columns are code, name, category and
// description, all plain C strings, so two swapped columns would still compile and only show up as
// a failed lookup or a wrong label. The category keys used here (gaming, hrms, advanced,
// inventory) also occur in the first table, so these rows fall into existing groups instead of
// opening new ones. No code here repeats one from the first table; keep it so, because a lookup
// stops at the first match.
const PermissionRecord kModuleCodes[] = {
    {"manage_gaming_stations", "Gaming Stations", "gaming", "Stations, tables and session billing types"},
    {"manage_gaming_sessions", "Gaming Sessions", "gaming", "Start and stop sessions and bill them"},
    {"device_attendance", "Fingerprint Devices", "hrms", "Connect attendance machines and sync their logs"},
    {"access_multi_branch_view", "Multi-Branch View", "advanced", "Compare the branches side by side"},
    {"product_barcode", "Product Barcodes", "inventory", "Barcodes on products and their labels"},
    {"product_supplier", "Product Supplier", "inventory", "A supplier on each product"},
    {"device_condition", "Product Condition", "inventory", "A device condition on each product"},
    {"min_selling_price", "Minimum Selling Price", "inventory", "A lowest price for each product"},
    {"product_cost", "Product Cost", "inventory", "The cost price of each product"},
    {"stock_alerts", "Stock Alerts", "inventory", "Low-stock thresholds and alerts"},
    {"physical_location", "Physical Location", "inventory", "Where each product is kept"},
    {"product_warranty", "Product Warranty", "inventory", "Warranty days on each product"},
    {"product_tax", "Product Tax", "inventory", "A tax setting on each product"},
};

// These rows have three columns and no category, unlike the business tables, and they are never
// merged into permissionRecords(). The two sets share no code, though some differ by the prefix
// alone: "manage_documents" is a business code and "sa_manage_documents" a platform one. The
// prefix is no test of membership, since "chat_support", "view_customers", "allow_impersonation",
// "manage_support_tickets" and "monitor_error_logs" lack it; ask isPlatformCode() instead. Row
// order is what platformCodes() hands out, so moving a row changes the display order.
const PlatformCode kPlatformCodes[] = {
    {"sa_dashboard", "Dashboard", "Access to super admin dashboard"},
    {"sa_manage_businesses", "Manage Businesses", "View and edit businesses"},
    {"sa_view_activity_logs", "Activity Logs", "View platform activity logs"},
    {"sa_manage_business_types", "Business Types", "Create and configure business types with permissions"},
    {"sa_manage_business_categories", "Business Categories", "Manage categories that are assigned to business types"},
    {"sa_manage_settings", "Platform Settings", "Edit global settings"},
    {"sa_manage_legal_pages", "Legal Pages", "Manage terms and privacy"},
    {"sa_manage_documents", "Documents", "Manage system documents"},
    {"sa_manage_team", "Manage Team", "Add/edit team members and permissions"},
    {"chat_support", "Chat Support", "Reply to customer conversations"},
    {"view_customers", "View Conversations", "Read-only access to chat"},
    {"sa_manage_demo_requests", "Demo Requests", "View and manage incoming demo requests"},
    {"sa_manage_guides", "Manage Guides", "Add and edit learn guide content for all modules"},
    {"allow_impersonation", "Business Portal Access", "Log into any business portal as that business's admin"},
    {"manage_support_tickets", "Support Tickets", "Create, view, and manage support tickets"},
    {"monitor_error_logs", "Error Logs", "View platform error logs and monitoring data"},
};
// clang-format on

}  // namespace

// Joins the two business tables into one vector on the first call and hands out that same vector
// from then on. The tables hold only pointers to string literals and need no code run to set them
// up, so a call made while other static objects are still being constructed also finds them
// filled.
const std::vector<PermissionRecord>& permissionRecords() {
  // A function-local static is initialised once, even when several threads make the first call
  // together, so no lock is needed here. The lambda is there to let the vector be const: both
  // tables are appended to a local one, and the finished result becomes the constant.
  static const std::vector<PermissionRecord> all = [] {
    // Copies the records but not their text: each element is four pointers to string literals,
    // which live as long as the program. The array bounds come from std::begin and std::end, so a
    // new row is picked up without a count to adjust.
    std::vector<PermissionRecord> out(std::begin(kBusinessCodes), std::end(kBusinessCodes));
    // Appending at the end keeps the business codes first, in their own order, and puts the module
    // codes after them: "internal_chat_groups" is directly followed by "manage_gaming_stations".
    // Inserting may move the elements to new storage, which is harmless here because no reference
    // to them has left the lambda yet.
    out.insert(out.end(), std::begin(kModuleCodes), std::end(kModuleCodes));
    return out;
  }();
  // Returned by reference, so no call copies the list. Since the vector never changes after it is
  // built, references and pointers to its elements stay valid until the program's static objects
  // are destroyed.
  return all;
}

// Answers the record of a business or module code, or nullptr for any other text, so callers must
// test the result before reading it. Platform codes are not searched: "pos_sales" and
// "stock_alerts" give a record, "sa_dashboard" gives nullptr. The record belongs to the shared
// list and must not be freed.
const PermissionRecord* findPermission(std::string_view code) {
  const auto& all = permissionRecords();
  // Comparing a string_view with a C string compares the characters, not the addresses, and the
  // whole length must agree: "manage_task" does not match "manage_tasks", nor does "POS_Sales"
  // match "pos_sales". The scan is linear and goes through the entire list for an unknown code.
  // Every record needs a non-null code, as the comparison reads it up to its terminator.
  auto it = std::find_if(all.begin(), all.end(), [&](const PermissionRecord& r) { return code == r.code; });
  // The end check has to come first, because end() refers to no element and must not be
  // dereferenced. The address taken is that of the element inside the static vector, not of a
  // copy, which is why the pointer outlives this call; changing the local reference above to a
  // copy would leave it dangling.
  return it == all.end() ? nullptr : &*it;
}

// Works like permissionRecords(), but from a single table, so the vector's range constructor is
// enough and no lambda is needed. The two lists stay separate, which lets a caller tell a platform
// code from a business code by the list it is found in.
const std::vector<PlatformCode>& platformCodes() {
  static const std::vector<PlatformCode> all(std::begin(kPlatformCodes), std::end(kPlatformCodes));
  return all;
}

// True only for a code in the platform table, matched exactly and with regard to case. Business
// and module codes answer false, as does an empty text, because no row has an empty code:
// "sa_manage_team" is true, "manage_staff" is false. It says that the code exists, not that a
// particular person holds it.
bool isPlatformCode(std::string_view code) {
  const auto& all = platformCodes();
  // Stops at the first match and answers false when none is found, so unlike findPermission() it
  // has no end iterator to check.
  return std::any_of(all.begin(), all.end(), [&](const PlatformCode& c) { return code == c.code; });
}

}  // namespace tolvaro::platform
