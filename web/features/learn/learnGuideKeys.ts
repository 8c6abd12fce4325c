// The catalogue of guide keys the learn hub and the guide manager list, and the codes a stored guide can
// be restricted to.
import type { PermissionCode, PrimaryDashboard } from '@core/types'

export interface GuideKeyEntry {
  key: string
  label: string
  group: string
  /** The viewer needs one of these codes. */
  requiredAnyPerm?: PermissionCode[]
  /** The business's vertical must be one of these. */
  allowedDashboards?: PrimaryDashboard[]
}

const HRMS_CODES = [
  'manage_attendance',
  'manage_leave',
  'manage_claims',
  'manage_payroll',
  'manage_announcements',
  'manage_departments',
  'manage_reviews',
  'manage_internal_jobs',
  'manage_documents',
  'manage_trainings',
]

type Row = [key: string, label: string, requiredAnyPerm?: string[]]

const groups: [group: string, rows: Row[]][] = [
  [
    'Core',
    [
      ['dashboard', 'Dashboard'],
      ['pos', 'Point of Sale (POS)'],
      ['products', 'Products & Inventory'],
      ['categories', 'Categories'],
      ['customers', 'Customers'],
      ['orders', 'Invoices & Orders'],
      ['reports', 'Reports & Analytics'],
      ['tickets', 'Ticket System', ['create_tickets', 'manage_tickets']],
      ['marketplace', 'Wholesale Marketplace', ['access_vendor_buyer']],
      ['wholesale-orders', 'Wholesale Orders', ['access_vendor_buyer']],
      ['vendor-profile', 'Vendor Profile & Listings', ['access_vendor_seller']],
      ['my-businesses', 'My Businesses & Branches'],
      ['activity-logs', 'Activity Logs'],
    ],
  ],
  [
    'Staff & Roles',
    [
      ['staff', 'Staff Management'],
      ['roles', 'Roles & Permissions'],
    ],
  ],
  [
    'HRMS',
    [
      ['hrms-dashboard', 'HRMS Dashboard', HRMS_CODES],
      ['attendance', 'Attendance Tracking', ['manage_attendance']],
      ['leave', 'Leave Management', ['manage_leave']],
      ['payroll', 'Payroll & Salary Slips', ['manage_payroll']],
      ['claims', 'Expense Claims', ['manage_claims']],
      ['claim-categories', 'Claim Categories', ['manage_claims']],
      ['departments', 'Departments', ['manage_departments']],
      ['announcements', 'Announcements', ['manage_announcements']],
      ['tasks', 'Tasks', ['manage_tasks']],
      ['reviews', 'Annual Reviews', ['manage_reviews']],
      ['internal-jobs', 'Internal Jobs', ['manage_internal_jobs']],
      ['hr-documents', 'HR Documents', ['manage_documents']],
      ['trainings', 'Trainings', ['manage_trainings']],
      ['fingerprint-devices', 'Fingerprint Devices', ['manage_attendance']],
      ['hrms-settings', 'HRMS Settings'],
    ],
  ],
  [
    'Restaurant',
    [
      ['restaurant-dashboard', 'Restaurant Dashboard', ['access_restaurant']],
      ['restaurant-menu', 'Menu Management', ['access_restaurant']],
      ['restaurant-orders', 'Restaurant Orders', ['access_restaurant']],
      ['restaurant-tables', 'Table Management', ['access_restaurant']],
    ],
  ],
  [
    'Medical',
    [
      ['medical-dashboard', 'Medical Dashboard', ['access_medical']],
      ['medical-appointments', 'Appointments', ['access_medical']],
      ['medical-patients', 'Patients', ['access_medical']],
      ['medical-doctors', 'Doctors', ['access_medical']],
      ['medical-appointment-types', 'Appointment Types', ['access_medical']],
      ['medical-reminders', 'Reminders', ['access_medical_reminders']],
      ['medical-patient-tracking', 'Patient Tracking', ['access_medical_patient_tracking']],
      ['medical-insurance', 'Insurance', ['access_medical_insurance']],
    ],
  ],
  [
    'Social Media',
    [
      ['social-platforms', 'Connected Accounts', ['access_facebook', 'access_instagram', 'access_whatsapp']],
      ['social-posts', 'Posts', ['access_facebook', 'access_instagram', 'access_whatsapp']],
      ['social-messages', 'Messages', ['access_facebook', 'access_instagram', 'access_whatsapp']],
    ],
  ],
  [
    'Factory & Pharmacy',
    [
      ['factory-medicines', 'Factory — Medicines', ['access_factory']],
      ['factory-orders', 'Factory — Order Inbox', ['access_factory']],
      ['factory-connections', 'Factory — Connections', ['access_factory']],
      ['pharmacy-factories', 'Pharmacy — Browse Factories', ['access_pharmacy']],
      ['pharmacy-orders', 'Pharmacy — My Orders', ['access_pharmacy']],
      ['pharmacy-connections', 'Pharmacy — Connections', ['access_pharmacy']],
    ],
  ],
  [
    'Finance & Projects',
    [
      ['finance-dashboard', 'Finance Dashboard'],
      ['projects', 'Projects & P&L', ['manage_projects']],
      ['budgets', 'Budgets', ['manage_budgets']],
      ['expenses', 'Expenses & Approvals', ['manage_budgets']],
      ['expense-categories', 'Expense Categories', ['manage_budgets']],
      ['supplier-bills', 'Supplier Bills (AP)', ['manage_supplier_bills']],
      ['finance-reports', 'Finance Reports & Team Overview', ['manage_budgets', 'manage_projects', 'manage_supplier_bills', 'view_finance_reports']],
    ],
  ],
  [
    'Settings',
    [
      ['suppliers', 'Suppliers'],
      ['manufacturers', 'Manufacturers'],
      ['taxes', 'Taxes'],
      ['device-conditions', 'Device Conditions'],
      ['misc-charges', 'Misc Charges'],
      ['ecommerce-integrations', 'E-commerce Integrations'],
      ['ticket-statuses', 'Ticket Statuses', ['create_tickets', 'manage_tickets']],
      ['hrms-settings', 'HRMS Settings'],
    ],
  ],
  [
    'Super Admin',
    [
      ['sa-dashboard', 'Platform Dashboard'],
      ['sa-businesses', 'Business Management'],
      ['sa-business-types', 'Business Types'],
      ['sa-platform-settings', 'Platform Settings'],
      ['sa-vendors', 'Vendors'],
      ['sa-legal-pages', 'Legal Pages'],
      ['sa-documents', 'Documents'],
      ['sa-team', 'Platform Team'],
      ['sa-activity-logs', 'Activity Logs'],
      ['sa-demo-requests', 'Demo Requests'],
      ['sa-customer-support', 'Customer Support'],
      ['sa-support-tickets', 'Support Tickets'],
      ['sa-permissions', 'Permissions'],
      ['sa-roles', 'Role Management'],
      ['sa-error-logs', 'Error Logs / Monitoring'],
      ['sa-business-categories', 'Business Categories'],
    ],
  ],
]

const dashboards: Record<string, PrimaryDashboard[]> = { 'hrms-settings': ['hrms'], 'finance-dashboard': ['finance'] }

export const learnGuideKeys: GuideKeyEntry[] = groups.flatMap(([group, rows]) =>
  rows.map(([key, label, codes]) => ({
    key,
    label,
    group,
    ...(codes ? { requiredAnyPerm: codes as PermissionCode[] } : {}),
    ...(dashboards[key] ? { allowedDashboards: dashboards[key] } : {}),
  })),
)

/** The groups in order of first appearance. */
export const learnGuideGroups: string[] = [...new Set(learnGuideKeys.map((e) => e.group))]

export const guidePermissionOptions: { code: string; label: string }[] = [
  { code: 'manage_products', label: 'Products' },
  { code: 'manage_customers', label: 'Customers' },
  { code: 'manage_orders', label: 'Orders / Invoices' },
  { code: 'manage_tickets', label: 'Repair Tickets' },
  { code: 'manage_staff', label: 'Staff' },
  { code: 'manage_reports', label: 'Reports' },
  { code: 'manage_settings', label: 'Settings' },
  { code: 'process_refunds', label: 'Refunds' },
  { code: 'manage_attendance', label: 'Attendance' },
  { code: 'manage_leave', label: 'Leave' },
  { code: 'manage_payroll', label: 'Payroll' },
  { code: 'access_vendor_buyer', label: 'Wholesale / Vendor' },
]
