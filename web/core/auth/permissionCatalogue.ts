// The business permission codes a custom role is built from, in the order the role editor shows them.
import type { PermissionCode } from '@core/types'

export interface PermissionEntry {
  code: PermissionCode
  name: string
  category: string
}

export const permissionCatalogue: readonly PermissionEntry[] = [
  // Sales
  { code: 'pos_sales', name: 'POS / Sales', category: 'Sales' },
  { code: 'view_orders', name: 'View Orders', category: 'Sales' },
  { code: 'process_refunds', name: 'Process Refunds', category: 'Sales' },
  { code: 'access_referral', name: 'Referral Access', category: 'Sales' },
  // Inventory
  { code: 'manage_products', name: 'Manage Products', category: 'Inventory' },
  { code: 'view_products', name: 'View Products', category: 'Inventory' },
  { code: 'manage_categories', name: 'Manage Categories', category: 'Inventory' },
  { code: 'manage_suppliers', name: 'Manage Suppliers', category: 'Inventory' },
  { code: 'manage_manufacturers', name: 'Manage Manufacturers', category: 'Inventory' },
  { code: 'manage_conditions', name: 'Device Conditions', category: 'Inventory' },
  { code: 'manage_misc', name: 'Misc Charges', category: 'Inventory' },
  // Tickets & Customers
  { code: 'create_tickets', name: 'Create Tickets', category: 'Tickets & Customers' },
  { code: 'update_tickets', name: 'Update Tickets', category: 'Tickets & Customers' },
  { code: 'manage_customers', name: 'Manage Customers', category: 'Tickets & Customers' },
  // HRMS
  { code: 'manage_staff', name: 'Manage Staff', category: 'HRMS' },
  { code: 'manage_departments', name: 'Departments', category: 'HRMS' },
  { code: 'manage_attendance', name: 'Attendance & Check-In', category: 'HRMS' },
  { code: 'manage_leave', name: 'Leave Management', category: 'HRMS' },
  { code: 'manage_claims', name: 'Claims Management', category: 'HRMS' },
  { code: 'manage_payroll', name: 'Payroll', category: 'HRMS' },
  { code: 'manage_announcements', name: 'Announcements', category: 'HRMS' },
  { code: 'manage_tasks', name: 'Tasks', category: 'HRMS' },
  { code: 'manage_reviews', name: 'Annual Reviews', category: 'HRMS' },
  { code: 'manage_internal_jobs', name: 'Internal Job Postings', category: 'HRMS' },
  { code: 'manage_documents', name: 'Document Library', category: 'HRMS' },
  { code: 'manage_trainings', name: 'Upcoming Trainings', category: 'HRMS' },
  { code: 'manage_transport', name: 'Company Transport', category: 'HRMS' },
  { code: 'manage_commissions', name: 'Commission Structures & Entries', category: 'HRMS' },
  { code: 'manage_kpi_incentives', name: 'KPI Commission & Incentives', category: 'HRMS' },
  // Finance & Projects
  { code: 'manage_budgets', name: 'Personal Income', category: 'Finance & Projects' },
  { code: 'manage_projects', name: 'Manage Projects', category: 'Finance & Projects' },
  { code: 'manage_kanban', name: 'Kanban Board', category: 'Finance & Projects' },
  { code: 'manage_project_sales', name: 'Project Sales Entries', category: 'Finance & Projects' },
  { code: 'manage_milestones', name: 'Project Milestones', category: 'Finance & Projects' },
  { code: 'manage_clients', name: 'Manage Clients', category: 'Finance & Projects' },
  { code: 'client_invoice', name: 'Client Invoices', category: 'Finance & Projects' },
  { code: 'manage_marketplaces', name: 'Manage Marketplaces', category: 'Finance & Projects' },
  { code: 'manage_supplier_bills', name: 'Supplier Bills', category: 'Finance & Projects' },
  { code: 'manage_payment_accounts', name: 'Payment Accounts', category: 'Finance & Projects' },
  { code: 'manage_gaming_tickets', name: 'Gaming Tickets', category: 'Finance & Projects' },
  // Real Estate
  { code: 'manage_re_properties', name: 'Properties & Units', category: 'Real Estate' },
  { code: 'manage_re_leads', name: 'Leads / CRM', category: 'Real Estate' },
  { code: 'manage_re_deals', name: 'Deals & Pipeline', category: 'Real Estate' },
  { code: 'manage_re_leases', name: 'Leases', category: 'Real Estate' },
  { code: 'manage_re_rent', name: 'Rent Collection', category: 'Real Estate' },
  { code: 'manage_re_maintenance', name: 'Maintenance Requests', category: 'Real Estate' },
  { code: 'manage_re_viewings', name: 'Property Viewings', category: 'Real Estate' },
  // Reporting
  { code: 'view_reports', name: 'Reports & Analytics', category: 'Reporting' },
  { code: 'view_finance_reports', name: 'Finance / Profit & Loss', category: 'Reporting' },
  { code: 'view_team_overview', name: 'Finance Team Overview', category: 'Reporting' },
  { code: 'view_ar_aging', name: 'AR Aging Report', category: 'Reporting' },
  { code: 'view_tax_summary', name: 'Tax Summary Report', category: 'Reporting' },
  { code: 'view_activity_logs', name: 'Activity Logs', category: 'Reporting' },
  // Settings
  { code: 'system_settings', name: 'System Settings', category: 'Settings' },
  { code: 'manage_invoices', name: 'Invoice Print Template', category: 'Settings' },
  { code: 'manage_taxes', name: 'Manage Taxes', category: 'Settings' },
  { code: 'manage_businesses', name: 'Manage Businesses', category: 'Settings' },
  // Integrations
  { code: 'ecommerce_shopify', name: 'Shopify Integration', category: 'Integrations' },
  { code: 'ecommerce_bigcommerce', name: 'BigCommerce Integration', category: 'Integrations' },
  { code: 'ecommerce_wix', name: 'Wix Integration', category: 'Integrations' },
  { code: 'ecommerce_woocommerce', name: 'WooCommerce Integration', category: 'Integrations' },
  { code: 'ecommerce_squarespace', name: 'Squarespace Integration', category: 'Integrations' },
  { code: 'ecommerce_magento', name: 'Magento Integration', category: 'Integrations' },
  { code: 'ecommerce_opencart', name: 'OpenCart Integration', category: 'Integrations' },
  { code: 'ecommerce_prestashop', name: 'PrestaShop Integration', category: 'Integrations' },
  { code: 'ecommerce_amazon', name: 'Amazon Integration', category: 'Integrations' },
  { code: 'ecommerce_ebay', name: 'eBay Integration', category: 'Integrations' },
  { code: 'ecommerce_tiktokshop', name: 'TikTok Shop Integration', category: 'Integrations' },
  { code: 'ecommerce_etsy', name: 'Etsy Integration', category: 'Integrations' },
  { code: 'ecommerce_walmart', name: 'Walmart Marketplace Integration', category: 'Integrations' },
  { code: 'ecommerce_metashops', name: 'Facebook & Instagram Shops Integration', category: 'Integrations' },
  { code: 'ecommerce_googleshopping', name: 'Google Shopping Integration', category: 'Integrations' },
  { code: 'ecommerce_daraz', name: 'Daraz Integration', category: 'Integrations' },
  { code: 'ecommerce_lazada', name: 'Lazada Integration', category: 'Integrations' },
  { code: 'ecommerce_shopee', name: 'Shopee Integration', category: 'Integrations' },
  { code: 'manage_email_accounts', name: 'Email Accounts', category: 'Integrations' },
  { code: 'manage_google_sheet_connections', name: 'Google Sheet Connections', category: 'Integrations' },
  // Vendor
  { code: 'access_vendor_buyer', name: 'Vendor Buyer Access', category: 'Vendor' },
  { code: 'access_vendor_seller', name: 'Vendor Seller Access', category: 'Vendor' },
  // Advanced
  { code: 'access_advanced_analytics', name: 'Advanced Analytics', category: 'Advanced' },
  { code: 'access_bulk_operations', name: 'Bulk Operations', category: 'Advanced' },
  // Medical
  { code: 'access_medical', name: 'Medical Module', category: 'Medical' },
  { code: 'manage_patients', name: 'Manage Patients', category: 'Medical' },
  { code: 'manage_doctors', name: 'Manage Doctors', category: 'Medical' },
  { code: 'manage_appointments', name: 'Manage Appointments', category: 'Medical' },
  { code: 'manage_prescriptions', name: 'Manage Prescriptions', category: 'Medical' },
  { code: 'access_medical_reminders', name: 'Medical Reminders', category: 'Medical' },
  { code: 'access_medical_patient_tracking', name: 'Patient Tracking', category: 'Medical' },
  { code: 'access_medical_insurance', name: 'Insurance Management', category: 'Medical' },
  // Delivery
  { code: 'rider_access', name: 'Rider Access', category: 'Delivery' },
  { code: 'handle_deliveries', name: 'Delivery Management', category: 'Delivery' },
  // Modules
  { code: 'access_restaurant', name: 'Restaurant Module', category: 'Modules' },
  { code: 'access_facebook', name: 'Facebook Platform', category: 'Modules' },
  { code: 'access_instagram', name: 'Instagram Platform', category: 'Modules' },
  { code: 'access_whatsapp', name: 'WhatsApp Platform', category: 'Modules' },
  { code: 'access_factory', name: 'Factory Module', category: 'Modules' },
  { code: 'access_pharmacy', name: 'Pharmacy Module', category: 'Modules' },
  { code: 'internal_chat', name: 'Internal Chat', category: 'Modules' },
  { code: 'internal_chat_groups', name: 'Internal Chat — Group Chat', category: 'Modules' },
]

const labels = new Map<string, string>(permissionCatalogue.map((entry) => [entry.code, entry.name]))

/** The label users see for a code; a code outside the catalogue shows as itself. */
export function permissionLabel(code: PermissionCode): string {
  return labels.get(code) ?? code
}

/** Categories in order of first appearance, each with its entries. */
export function permissionGroups(entries: readonly PermissionEntry[] = permissionCatalogue): { category: string; entries: PermissionEntry[] }[] {
  const groups: { category: string; entries: PermissionEntry[] }[] = []
  for (const entry of entries) {
    const group = groups.find((g) => g.category === entry.category)
    if (group) group.entries.push(entry)
    else groups.push({ category: entry.category, entries: [entry] })
  }
  return groups
}
