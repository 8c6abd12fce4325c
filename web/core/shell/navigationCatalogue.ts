import {
  Activity,
  Award,
  Banknote,
  BellRing,
  BookMarked,
  BookOpen,
  Boxes,
  Briefcase,
  BriefcaseBusiness,
  Bug,
  Building,
  Building2,
  CalendarCheck,
  CalendarClock,
  CalendarOff,
  ChartColumn,
  CircleDot,
  ClipboardCheck,
  ClipboardList,
  Coins,
  Contact,
  CreditCard,
  Eye,
  Factory,
  FileCheck,
  FileSpreadsheet,
  FileText,
  FolderKanban,
  FolderOpen,
  FolderTree,
  Gamepad2,
  Gauge,
  GitBranch,
  GraduationCap,
  Handshake,
  HandCoins,
  Headset,
  HeartPulse,
  House,
  IdCard,
  Inbox,
  Landmark,
  Layers,
  LayoutDashboard,
  LayoutGrid,
  LifeBuoy,
  Link,
  Link2,
  List,
  ListChecks,
  ListTodo,
  Megaphone,
  MessageSquare,
  MessagesSquare,
  Monitor,
  Network,
  Newspaper,
  Package,
  PackageCheck,
  PiggyBank,
  Pill,
  Plug,
  Presentation,
  Receipt,
  Scale,
  ScrollText,
  Settings,
  Share2,
  ShieldCheck,
  ShoppingBag,
  ShoppingCart,
  SquareKanban,
  Star,
  Stethoscope,
  Store,
  Tags,
  Ticket,
  TicketCheck,
  Timer,
  Truck,
  UserCog,
  UserPlus,
  UserRound,
  Users,
  UsersRound,
  UtensilsCrossed,
  Wallet,
  Wrench,
} from 'lucide-react'
import { verticalDashboardPath } from '@core/routing/access'
import type { NavItem, NavSubItem, PermissionCodeTest } from './navTypes'

const PLATFORM = ['super-admin', 'support-staff']
const OWNER = ['admin']

const HRMS_DASHBOARD_CODES = [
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

const RE_DASHBOARD_CODES = [
  'manage_re_properties',
  'manage_re_deals',
  'manage_re_leases',
  'manage_re_rent',
  'manage_re_maintenance',
  'manage_re_viewings',
]

export const ECOMMERCE_CODES = [
  'ecommerce_shopify',
  'ecommerce_bigcommerce',
  'ecommerce_wix',
  'ecommerce_woocommerce',
  'ecommerce_squarespace',
  'ecommerce_magento',
  'ecommerce_opencart',
  'ecommerce_prestashop',
  'ecommerce_amazon',
  'ecommerce_ebay',
  'ecommerce_tiktokshop',
  'ecommerce_etsy',
  'ecommerce_walmart',
  'ecommerce_metashops',
  'ecommerce_googleshopping',
  'ecommerce_daraz',
  'ecommerce_lazada',
  'ecommerce_shopee',
]

export const SOCIAL_CODES = ['access_facebook', 'access_instagram', 'access_whatsapp']

// The codes of "/admin/finance/reports"; an entry leading there must not admit anyone the page refuses.
const FINANCE_REPORTS_CODES = [
  'view_team_overview',
  'view_ar_aging',
  'view_tax_summary',
  'view_finance_reports',
  'manage_projects',
]

function reportsEntry(vertical: string | null | undefined): { path: string; permissionCode: PermissionCodeTest } {
  return vertical === 'finance'
    ? { path: '/admin/finance/reports', permissionCode: FINANCE_REPORTS_CODES }
    : { path: '/admin/reports', permissionCode: 'view_reports' }
}

function financeGroup(): NavSubItem[] {
  return [
    { path: '/admin/budgets', icon: PiggyBank, label: 'Personal Income', permissionCode: 'manage_budgets' },
    { path: '/admin/expenses', icon: CreditCard, label: 'Expenses', permissionCode: 'manage_budgets' },
    { path: '/admin/supplier-bills', icon: FileSpreadsheet, label: 'Supplier Bills', permissionCode: 'manage_supplier_bills' },
  ]
}

function realEstateItems(audience: Partial<NavItem>, leadsSection: string | undefined, firstSection?: string): NavItem[] {
  return [
    {
      ...audience,
      path: '/admin/real-estate/dashboard',
      icon: Building,
      label: 'Real Estate Dashboard',
      permissionCode: RE_DASHBOARD_CODES,
      ...(firstSection ? { sectionLabel: firstSection } : {}),
    },
    { ...audience, path: '/admin/real-estate/properties', icon: House, label: 'Properties & Units', permissionCode: 'manage_re_properties' },
    {
      ...audience,
      path: '/admin/real-estate/leads',
      icon: UserPlus,
      label: 'Leads / CRM',
      permissionCode: 'manage_re_leads',
      ...(leadsSection ? { sectionLabel: leadsSection } : {}),
    },
    { ...audience, path: '/admin/email-inbox', icon: Inbox, label: 'Inbox', permissionCode: 'manage_re_leads' },
    { ...audience, path: '/admin/real-estate/deals', icon: Handshake, label: 'Deals & Pipeline', permissionCode: 'manage_re_deals' },
    { ...audience, path: '/admin/real-estate/leases', icon: ScrollText, label: 'Leases', permissionCode: 'manage_re_leases' },
    { ...audience, path: '/admin/real-estate/rent-invoices', icon: Banknote, label: 'Rent Collection', permissionCode: 'manage_re_rent' },
    {
      ...audience,
      path: '/admin/real-estate/maintenance',
      icon: Wrench,
      label: 'Maintenance Requests',
      permissionCode: 'manage_re_maintenance',
    },
    { ...audience, path: '/admin/real-estate/viewings', icon: Eye, label: 'Property Viewings', permissionCode: 'manage_re_viewings' },
  ]
}

function marketplaceItems(audience: Partial<NavItem>, withTour: boolean): NavItem[] {
  return [
    {
      ...audience,
      path: '/admin/marketplace',
      icon: Store,
      label: 'Marketplace',
      permissionCode: 'access_vendor_buyer',
      sectionLabel: 'Marketplace',
      ...(withTour ? { tourKey: 'marketplace' } : {}),
    },
    { ...audience, path: '/admin/wholesale-orders', icon: ShoppingBag, label: 'My Orders', permissionCode: 'access_vendor_buyer' },
    {
      ...audience,
      path: '/admin/vendor/dashboard',
      icon: LayoutDashboard,
      label: 'Vendor Dashboard',
      permissionCode: 'access_vendor_seller',
      sectionLabel: 'Vendor (Seller)',
    },
    { ...audience, path: '/admin/vendor-profile', icon: IdCard, label: 'Vendor Profile', permissionCode: 'access_vendor_seller' },
    { ...audience, path: '/admin/vendor/listings', icon: List, label: 'My Listings', permissionCode: 'access_vendor_seller' },
    { ...audience, path: '/admin/vendor/orders', icon: PackageCheck, label: 'Incoming Orders', permissionCode: 'access_vendor_seller' },
  ]
}

/**
 * The whole menu in display order, before filtering. The "Reports" entries depend on the vertical, and
 * "Leads / CRM" heads its own section for businesses without the property module.
 */
export function navCatalogue(vertical: string | null | undefined, leadsOwnSection: boolean): NavItem[] {
  const platform: Partial<NavItem> = { allowedRoles: PLATFORM }
  const owner: Partial<NavItem> = { allowedRoles: OWNER }
  const staff: Partial<NavItem> = { staffItem: true }
  const reports = reportsEntry(vertical)
  const leadsSection = leadsOwnSection ? 'Leads & CRM' : undefined

  return [
    // Platform and owner home pages.
    { ...platform, path: '/super-admin', icon: LayoutDashboard, label: 'Dashboard', permissionCode: 'sa_dashboard', tourKey: 'sa-dashboard' },
    {
      ...owner,
      path: verticalDashboardPath(vertical),
      icon: LayoutDashboard,
      label: 'Dashboard',
      tourKey: 'dashboard',
      isPrimaryDashboardLink: true,
    },

    // Platform administration.
    { ...platform, path: '/super-admin/businesses', icon: Building2, label: 'Businesses', permissionCode: 'sa_manage_businesses', tourKey: 'sa-businesses' },
    {
      ...platform,
      path: '/super-admin/activity-logs',
      icon: Activity,
      label: 'Activity Logs',
      permissionCode: 'sa_view_activity_logs',
      tourKey: 'sa-activity-logs',
    },
    {
      ...platform,
      path: '/super-admin/business-types',
      icon: Layers,
      label: 'Business Types',
      permissionCode: 'sa_manage_business_types',
      tourKey: 'sa-business-types',
    },
    {
      ...platform,
      path: '/super-admin/business-categories',
      icon: FolderTree,
      label: 'Business Categories',
      permissionCode: 'sa_manage_business_categories',
      tourKey: 'sa-business-categories',
    },
    { ...platform, path: '/super-admin/settings', icon: Settings, label: 'Platform Settings', permissionCode: 'sa_manage_settings', tourKey: 'sa-settings' },
    { ...platform, path: '/super-admin/legal-pages', icon: Scale, label: 'Legal Pages', permissionCode: 'sa_manage_legal_pages', tourKey: 'sa-legal-pages' },
    { ...platform, path: '/super-admin/documents', icon: FileText, label: 'Documents', permissionCode: 'sa_manage_documents', tourKey: 'sa-documents' },

    // Owner: the shop floor.
    { ...owner, path: '/admin/my-businesses', icon: Briefcase, label: 'My Businesses', permissionCode: 'manage_businesses' },
    { ...owner, path: '/admin/pos', icon: ShoppingCart, label: 'POS', permissionCode: 'pos_sales', tourKey: 'pos' },
    {
      ...owner,
      icon: Boxes,
      label: 'Inventory',
      subItems: [
        { path: '/admin/products', icon: Package, label: 'Products', permissionCode: 'manage_products' },
        { path: '/admin/misc-charges', icon: Coins, label: 'Misc Charges', permissionCode: 'manage_misc' },
        { path: '/admin/categories', icon: Tags, label: 'Categories', permissionCode: 'manage_categories' },
      ],
    },
    { ...owner, path: '/admin/tickets', icon: Ticket, label: 'Tickets', permissionCode: 'create_tickets' },
    { ...owner, path: '/admin/customers', icon: Users, label: 'Customers', permissionCode: 'manage_customers', tourKey: 'customers' },
    { ...owner, path: '/admin/orders', icon: Receipt, label: 'Invoices', permissionCode: 'view_orders', tourKey: 'orders' },

    // Owner: HRMS.
    { ...owner, path: '/admin/hrms', icon: Gauge, label: 'HRMS Dashboard', permissionCode: HRMS_DASHBOARD_CODES, sectionLabel: 'HRMS' },
    { ...owner, path: '/admin/staff', icon: UserCog, label: 'Employee', permissionCode: 'manage_staff', tourKey: 'staff' },
    { ...owner, path: '/admin/attendance', icon: CalendarCheck, label: 'Attendance', permissionCode: 'manage_attendance' },
    { ...owner, path: '/admin/leave', icon: CalendarOff, label: 'Leave', permissionCode: 'manage_leave' },
    { ...owner, path: '/admin/claims', icon: FileCheck, label: 'Claims', permissionCode: 'manage_claims' },
    { ...owner, path: '/admin/announcements', icon: Megaphone, label: 'Announcements', permissionCode: 'manage_announcements' },
    { ...owner, path: '/admin/payroll', icon: Wallet, label: 'Payroll', permissionCode: 'manage_payroll' },
    { ...owner, path: '/admin/salary-advances', icon: HandCoins, label: 'Salary Advances', permissionCode: 'manage_payroll' },
    { ...owner, path: '/admin/fines', icon: Scale, label: 'Fines', permissionCode: 'manage_payroll' },
    { ...owner, path: '/admin/tasks', icon: ListTodo, label: 'Tasks', permissionCode: 'manage_tasks' },
    { ...owner, path: '/admin/reviews', icon: Star, label: 'Annual Reviews', permissionCode: 'manage_reviews' },
    { ...owner, path: '/admin/internal-jobs', icon: BriefcaseBusiness, label: 'Job Board', permissionCode: 'manage_internal_jobs' },
    { ...owner, path: '/admin/hr-documents', icon: FolderOpen, label: 'Documents', permissionCode: 'manage_documents' },
    { ...owner, path: '/admin/trainings', icon: GraduationCap, label: 'Trainings', permissionCode: 'manage_trainings' },

    // Owner: finance and projects.
    { ...owner, path: '/admin/projects', icon: FolderKanban, label: 'Projects', permissionCode: 'manage_projects', sectionLabel: 'Finance & Projects' },
    { ...owner, path: '/admin/gaming-tickets', icon: TicketCheck, label: 'Gaming Tickets', permissionCode: 'manage_gaming_tickets' },
    { ...owner, path: '/admin/kanban-board', icon: SquareKanban, label: 'Board', permissionCode: 'manage_kanban' },
    { ...owner, path: '/admin/project-clients', icon: Contact, label: 'Clients', permissionCode: 'manage_clients' },
    { ...owner, icon: Landmark, label: 'Finance', subItems: financeGroup() },
    { ...owner, ...reports, icon: ChartColumn, label: 'Reports', tourKey: 'reports' },

    // Owner: real estate.
    ...realEstateItems(owner, leadsSection, 'Real Estate'),

    // Owner: enterprise.
    {
      ...owner,
      path: '/admin/multi-branch-view',
      icon: GitBranch,
      label: 'Multi-Branch View',
      permissionCode: 'access_multi_branch_view',
      sectionLabel: 'Enterprise',
    },
    { ...owner, path: '/admin/ecommerce-integrations', icon: Plug, label: 'Integrations', permissionCode: ECOMMERCE_CODES },
    { ...owner, path: '/admin/activity-logs', icon: Activity, label: 'Activity Logs', permissionCode: 'view_activity_logs' },

    // Owner: social media.
    {
      ...owner,
      icon: Share2,
      label: 'Social Media',
      sectionLabel: 'Social Media',
      subItems: [
        { path: '/admin/social-platforms', icon: Link, label: 'Connected Accounts', permissionCode: SOCIAL_CODES },
        { path: '/admin/social-media/posts', icon: Newspaper, label: 'Posts', permissionCode: ['access_facebook', 'access_instagram'] },
        { path: '/admin/social-media/messages', icon: MessageSquare, label: 'Messages', permissionCode: SOCIAL_CODES },
      ],
    },

    // Owner: medical.
    {
      ...owner,
      path: '/admin/medical/dashboard',
      icon: Stethoscope,
      label: 'Medical Dashboard',
      permissionCode: 'access_medical',
      sectionLabel: 'Medical',
    },
    { ...owner, path: '/admin/medical/appointments', icon: CalendarClock, label: 'Appointments', permissionCode: 'manage_appointments' },
    { ...owner, path: '/admin/medical/patients', icon: HeartPulse, label: 'Patients', permissionCode: 'manage_patients' },
    { ...owner, path: '/admin/medical/doctors', icon: UserRound, label: 'Doctors', permissionCode: 'manage_doctors' },
    { ...owner, path: '/admin/medical/reminders', icon: BellRing, label: 'Reminders', permissionCode: 'access_medical_reminders' },
    {
      ...owner,
      path: '/admin/medical/patient-tracking',
      icon: ClipboardList,
      label: 'Patient Tracking',
      permissionCode: 'access_medical_patient_tracking',
    },
    { ...owner, path: '/admin/medical/insurance', icon: ShieldCheck, label: 'Insurance', permissionCode: 'access_medical_insurance' },

    // Owner: factory and pharmacy.
    { ...owner, path: '/admin/factory/medicines', icon: Pill, label: 'Medicines', permissionCode: 'access_factory', sectionLabel: 'Factory' },
    { ...owner, path: '/admin/factory/orders', icon: Inbox, label: 'Order Inbox', permissionCode: 'access_factory' },
    { ...owner, path: '/admin/factory/connections', icon: Link2, label: 'Connections', permissionCode: 'access_factory' },
    {
      ...owner,
      path: '/admin/pharmacy/factories',
      icon: Factory,
      label: 'Browse Factories',
      permissionCode: 'access_pharmacy',
      sectionLabel: 'Pharmacy',
    },
    { ...owner, path: '/admin/pharmacy/orders', icon: ClipboardList, label: 'My Orders', permissionCode: 'access_pharmacy' },
    { ...owner, path: '/admin/pharmacy/connections', icon: Link2, label: 'Connections', permissionCode: 'access_pharmacy' },

    // Owner: restaurant.
    {
      ...owner,
      path: '/admin/restaurant/dashboard',
      icon: UtensilsCrossed,
      label: 'Restaurant Dashboard',
      permissionCode: 'access_restaurant',
      sectionLabel: 'Restaurant',
    },
    { ...owner, path: '/admin/restaurant/menu', icon: BookOpen, label: 'Menu', permissionCode: 'access_restaurant' },
    { ...owner, path: '/admin/restaurant/orders', icon: ClipboardList, label: 'Orders', permissionCode: 'access_restaurant' },
    { ...owner, path: '/admin/restaurant/tables', icon: LayoutGrid, label: 'Tables', permissionCode: 'access_restaurant' },

    // Owner: gaming halls.
    {
      ...owner,
      path: '/admin/snooker/dashboard',
      icon: CircleDot,
      label: 'Snooker Dashboard',
      permissionCode: 'manage_gaming_sessions',
      sectionLabel: 'Snooker',
      gamingModule: 'snooker',
    },
    { ...owner, path: '/admin/snooker/sessions', icon: Timer, label: 'Sessions', permissionCode: 'manage_gaming_sessions', gamingModule: 'snooker' },
    { ...owner, path: '/admin/snooker/tables', icon: LayoutGrid, label: 'Tables', permissionCode: 'manage_gaming_stations', gamingModule: 'snooker' },
    {
      ...owner,
      path: '/admin/arcade/dashboard',
      icon: Gamepad2,
      label: 'Arcade Dashboard',
      permissionCode: 'manage_gaming_sessions',
      sectionLabel: 'Arcade',
      gamingModule: 'arcade',
    },
    { ...owner, path: '/admin/arcade/sessions', icon: Timer, label: 'Sessions', permissionCode: 'manage_gaming_sessions', gamingModule: 'arcade' },
    { ...owner, path: '/admin/arcade/stations', icon: Monitor, label: 'Stations', permissionCode: 'manage_gaming_stations', gamingModule: 'arcade' },

    // Staff: the shop floor.
    { ...staff, path: '/admin/pos', icon: ShoppingCart, label: 'POS', permissionCode: 'pos_sales' },
    {
      ...staff,
      icon: Boxes,
      label: 'Inventory',
      subItems: [
        { path: '/admin/products', icon: Package, label: 'Products', permissionCode: 'manage_products' },
        { path: '/admin/misc-charges', icon: Coins, label: 'Misc Charges', permissionCode: 'manage_misc' },
        { path: '/admin/categories', icon: Tags, label: 'Categories', permissionCode: 'manage_categories' },
      ],
    },
    { ...staff, path: '/admin/tickets', icon: Ticket, label: 'Tickets', permissionCode: 'create_tickets' },
    { ...staff, path: '/admin/customers', icon: Users, label: 'Customers', permissionCode: 'manage_customers' },
    { ...staff, path: '/admin/orders', icon: Receipt, label: 'Invoices', permissionCode: 'view_orders' },
    { ...staff, ...reports, icon: ChartColumn, label: 'Reports' },
    { ...staff, path: '/admin/activity-logs', icon: Activity, label: 'Activity Logs', permissionCode: 'view_activity_logs' },

    // Staff: HRMS administration.
    { ...staff, path: '/admin/attendance', icon: CalendarCheck, label: 'Attendance', permissionCode: 'manage_attendance', sectionLabel: 'HRMS' },
    { ...staff, path: '/admin/leave', icon: CalendarOff, label: 'Leave', permissionCode: 'manage_leave', sectionLabel: 'HRMS' },
    { ...staff, path: '/admin/claims', icon: FileCheck, label: 'Claims', permissionCode: 'manage_claims', sectionLabel: 'HRMS' },
    { ...staff, path: '/admin/payroll', icon: Wallet, label: 'Payroll', permissionCode: 'manage_payroll', sectionLabel: 'HRMS' },
    { ...staff, path: '/admin/salary-advances', icon: HandCoins, label: 'Salary Advances', permissionCode: 'manage_payroll', sectionLabel: 'HRMS' },
    { ...staff, path: '/admin/fines', icon: Scale, label: 'Fines', permissionCode: 'manage_payroll', sectionLabel: 'HRMS' },
    { ...staff, path: '/admin/announcements', icon: Megaphone, label: 'Announcements', permissionCode: 'manage_announcements', sectionLabel: 'HRMS' },
    { ...staff, path: '/admin/staff', icon: UserCog, label: 'Employee', permissionCode: 'manage_staff', sectionLabel: 'HRMS' },

    // Staff and owner.
    { ...owner, ...staff, path: '/admin/chat', icon: MessagesSquare, label: 'Team Chat', permissionCode: 'internal_chat' },

    // Staff: further business areas.
    { ...staff, path: '/admin/departments', icon: Network, label: 'Departments', permissionCode: 'manage_departments' },
    { ...staff, path: '/admin/projects', icon: FolderKanban, label: 'Projects', permissionCode: 'manage_projects' },
    { ...staff, path: '/admin/gaming-tickets', icon: TicketCheck, label: 'Gaming Tickets', permissionCode: 'manage_gaming_tickets' },
    ...realEstateItems(staff, leadsSection),
    { ...staff, path: '/admin/kanban-board', icon: SquareKanban, label: 'Board', permissionCode: 'manage_kanban' },
    { ...staff, path: '/admin/project-clients', icon: Contact, label: 'Clients', permissionCode: 'manage_clients' },
    { ...staff, icon: Landmark, label: 'Finance', subItems: financeGroup() },
    { ...staff, path: '/admin/tasks', icon: ListTodo, label: 'Tasks', permissionCode: 'manage_tasks' },
    { ...staff, path: '/admin/reviews', icon: Star, label: 'Annual Reviews', permissionCode: 'manage_reviews' },
    { ...staff, path: '/admin/internal-jobs', icon: BriefcaseBusiness, label: 'Job Board (Admin)', permissionCode: 'manage_internal_jobs' },
    { ...staff, path: '/admin/hr-documents', icon: FolderOpen, label: 'Documents (Admin)', permissionCode: 'manage_documents' },
    { ...staff, path: '/admin/trainings', icon: GraduationCap, label: 'Trainings (Admin)', permissionCode: 'manage_trainings' },

    // Staff: businesses, marketplace, selling.
    { ...staff, path: '/admin/my-businesses', icon: Briefcase, label: 'My Businesses', permissionCode: 'manage_businesses', sectionLabel: 'Business' },
    ...marketplaceItems(staff, false),

    // Staff: personal self-service pages.
    ...personalItems(),

    // Staff: medical.
    {
      ...staff,
      path: '/staff/medical/dashboard',
      icon: Stethoscope,
      label: 'Medical Dashboard',
      permissionCode: 'access_medical',
      sectionLabel: 'Medical',
    },
    { ...staff, path: '/staff/medical/appointments', icon: CalendarClock, label: 'Appointments', permissionCode: 'access_medical' },
    { ...staff, path: '/staff/medical/patients', icon: HeartPulse, label: 'Patients', permissionCode: 'access_medical' },
    { ...staff, path: '/staff/medical/doctors', icon: UserRound, label: 'Doctors', permissionCode: 'access_medical' },
    { ...staff, path: '/staff/medical/appointment-types', icon: ListChecks, label: 'Appointment Types', permissionCode: 'access_medical' },

    // Doctor portal.
    { allowedRoles: ['doctor'], path: '/doctor/dashboard', icon: LayoutDashboard, label: 'Dashboard', sectionLabel: 'Doctor Portal' },
    { allowedRoles: ['doctor'], path: '/doctor/appointments', icon: CalendarClock, label: 'Appointments' },
    { allowedRoles: ['doctor'], path: '/doctor/patients', icon: HeartPulse, label: 'My Patients' },
    { allowedRoles: ['doctor'], path: '/doctor/attendance', icon: CalendarCheck, label: 'Attendance' },

    // Owner: marketplace and selling.
    ...marketplaceItems(owner, true),

    // Staff: deliveries.
    { ...staff, path: '/staff/rider/dashboard', icon: Gauge, label: 'My Dashboard', permissionCode: 'rider_access', sectionLabel: 'Deliveries' },
    { ...staff, path: '/staff/rider/deliveries', icon: Truck, label: 'My Deliveries', permissionCode: 'rider_access' },

    // Platform: vendors, sales, support, team.
    { ...platform, path: '/super-admin/vendors', icon: Store, label: 'Vendors', permissionCode: 'sa_manage_vendors', tourKey: 'sa-vendors' },
    {
      ...platform,
      path: '/super-admin/demo-requests',
      icon: Presentation,
      label: 'Demo Requests',
      permissionCode: ['sa_dashboard', 'sa_manage_demo_requests'],
      tourKey: 'sa-demo-requests',
    },
    { allowedRoles: ['super-admin'], path: '/super-admin/affiliate', icon: Handshake, label: 'Affiliate Program', tourKey: 'sa-affiliate' },
    {
      ...platform,
      path: '/super-admin/customer-support',
      icon: Headset,
      label: 'Chat Support',
      permissionCode: ['chat_support', 'view_customers'],
      tourKey: 'sa-chat-support',
    },
    {
      ...platform,
      path: '/super-admin/support-tickets',
      icon: LifeBuoy,
      label: 'Support Tickets',
      permissionCode: ['manage_support_tickets', 'chat_support'],
    },
    { ...platform, path: '/super-admin/error-logs', icon: Bug, label: 'Error Logs', permissionCode: 'monitor_error_logs', tourKey: 'sa-error-logs' },
    { ...platform, path: '/super-admin/team', icon: UsersRound, label: 'Team', permissionCode: 'sa_manage_team', tourKey: 'sa-team' },

    // Help.
    { ...owner, path: '/admin/learn', icon: GraduationCap, label: 'Learn & Guides', sectionLabel: 'Help' },
    { ...platform, path: '/super-admin/learn', icon: GraduationCap, label: 'Learn & Guides', sectionLabel: 'Help' },
    { ...platform, path: '/super-admin/learn-guides', icon: BookMarked, label: 'Manage Guides', permissionCode: 'sa_manage_guides' },

    // Affiliate portal.
    { allowedRoles: ['affiliate'], path: '/affiliate', icon: LayoutDashboard, label: 'Dashboard' },
    { allowedRoles: ['affiliate'], path: '/affiliate/businesses', icon: Building2, label: 'My Businesses' },
    { allowedRoles: ['affiliate'], path: '/affiliate/payouts', icon: Wallet, label: 'Payouts' },
  ]
}

function personalItems(): NavItem[] {
  const entries: Array<[string, string, typeof LayoutDashboard, string | undefined]> = [
    ['/staff', 'Dashboard', LayoutDashboard, undefined],
    ['/staff/attendance', 'My Attendance', CalendarCheck, 'manage_attendance'],
    ['/staff/leave', 'My Leave', CalendarOff, 'manage_leave'],
    ['/staff/payslips', 'My Payslips', FileText, 'manage_payroll'],
    ['/staff/claims', 'My Claims', FileCheck, 'manage_claims'],
    ['/staff/announcements', 'My Announcements', Megaphone, 'manage_announcements'],
    ['/staff/tasks', 'My Tasks', ClipboardCheck, 'manage_tasks'],
    ['/staff/reviews', 'My Reviews', Award, 'manage_reviews'],
    ['/staff/job-board', 'Job Board', BriefcaseBusiness, 'manage_internal_jobs'],
    ['/staff/documents', 'Documents', FolderOpen, 'manage_documents'],
    ['/staff/trainings', 'My Trainings', GraduationCap, 'manage_trainings'],
  ]
  return entries.map(([path, label, icon, ownerCode]) => ({
    staffItem: true,
    path,
    icon,
    label,
    sectionLabel: 'Staff',
    hrmsPersonalItem: true,
    ...(ownerCode ? { ownerPermissionCode: ownerCode } : {}),
  }))
}

/** The project-client portal's menu: fixed, never filtered. */
export function clientMenu(): NavItem[] {
  return [
    { allowedRoles: ['project-client'], path: '/client/dashboard', icon: LayoutDashboard, label: 'Dashboard' },
    { allowedRoles: ['project-client'], path: '/client/projects', icon: FolderKanban, label: 'Projects' },
    { allowedRoles: ['project-client'], path: '/client/invoices', icon: Receipt, label: 'Invoices' },
  ]
}
