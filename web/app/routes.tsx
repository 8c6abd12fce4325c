// The app's route table: the areas' pages under their portals. A page joins by one entry in its portal's
// list, with the guard it needs (permission: any of the codes; module: the business must hold it; roles: a
// nested role guard). Paths with no entry show the not-found page, and the menu does not offer them.
import { lazy, type ComponentType } from 'react'
import { buildAppRoutes, type AppPages } from '@core/routing/routeTable'
import { fillLayoutSlots } from '@core/routing/slots'
import { joinFeatureSlices } from '@app/appStore'

/** A lazily loaded module of an area, drawn once the areas' slices have joined the store. */
function page<T extends ComponentType<any>>(load: () => Promise<{ default: T }>) {
  return lazy(async () => (await Promise.all([load(), joinFeatureSlices()]))[0])
}

const profilePage = page(() => import('@features/profile/ProfilePage'))
const learnHubPage = page(() => import('@features/learn/LearnHubPage'))
const guidePage = page(() => import('@features/learn/GuidePage'))

export const appPages: AppPages = {
  standalone: [
    { path: '/sign/:token', page: page(() => import('@features/real-estate/signing/LeaseSigningPage')) },
  ],
  portals: {
    '/admin': [
      { page: page(() => import('@features/settings/dashboard/OwnerDashboardPage')) },
      { path: 'profile', page: profilePage },
      { path: 'products', page: page(() => import('@features/products/catalogue/ProductsPage')), permission: 'manage_products' },
      { path: 'settings', page: page(() => import('./BusinessSettingsRoute')) },
      { path: 'invoice-template', page: page(() => import('@features/pos/InvoiceTemplatePage')) },
      {
        path: 'categories',
        page: page(() => import('@features/products/reference/CategoriesPage')),
        permission: ['manage_products', 'manage_categories'],
      },
      { path: 'misc-charges', page: page(() => import('@features/products/reference/MiscChargesPage')), permission: 'manage_misc' },
      { path: 'suppliers', page: page(() => import('@features/products/reference/SuppliersPage')), permission: 'manage_suppliers' },
      { path: 'customers', page: page(() => import('@features/pos/customers/CustomersPage')), permission: 'manage_customers' },
      { path: 'orders', page: page(() => import('@features/pos/orders/InvoicesPage')), permission: 'view_orders' },
      { path: 'reports', page: page(() => import('@features/finance/reports/ReportsPage')), permission: ['view_reports', 'manage_projects'] },
      { path: 'pos', page: page(() => import('@features/pos/PosPage')), permission: 'pos_sales' },
      { path: 'tickets', page: page(() => import('@features/repairs/TicketsPage')), permission: 'create_tickets' },
      { path: 'tickets/new', page: page(() => import('@features/repairs/NewTicketPage')), permission: 'create_tickets' },
      { path: 'ticket-statuses', page: page(() => import('@features/repairs/TicketStatusesPage')), permission: 'create_tickets' },
      {
        path: 'manufacturers',
        page: page(() => import('@features/products/reference/ManufacturersPage')),
        permission: 'manage_manufacturers',
      },
      { path: 'taxes', page: page(() => import('@features/products/reference/TaxesPage')), permission: 'manage_taxes' },
      {
        path: 'device-conditions',
        page: page(() => import('@features/products/reference/DeviceConditionsPage')),
        permission: 'manage_conditions',
      },
      { path: 'staff', page: page(() => import('@features/hr/StaffPage')), permission: 'manage_staff' },
      { path: 'roles', page: page(() => import('@features/hr/RolesPage')), permission: 'manage_staff' },
      { path: 'attendance', page: page(() => import('@features/hr/attendance/AttendancePage')), permission: 'manage_attendance' },
      { path: 'medical/patients', page: page(() => import('@features/medical/PatientsPage')), permission: 'access_medical' },
      { path: 'medical/patients/:patientId/prescriptions', page: page(() => import('@features/medical/prescriptions/PatientPrescriptionsPage')), permission: 'access_medical' },
      { path: 'medical/patients/:patientId/prescriptions/new', page: page(() => import('@features/medical/prescriptions/PrescriptionFormPage')), permission: 'access_medical' },
      { path: 'medical/patients/:patientId/prescriptions/:rxId', page: page(() => import('@features/medical/prescriptions/PrescriptionFormPage')), permission: 'access_medical' },
      { path: 'medical/doctors', page: page(() => import('@features/medical/booking/DoctorsPage')), permission: 'access_medical' },
      { path: 'medical/appointment-types', page: page(() => import('@features/medical/booking/AppointmentTypesPage')), permission: 'access_medical' },
      { path: 'medical/appointments', page: page(() => import('@features/medical/booking/AppointmentsPage')), permission: 'access_medical' },
      {
        path: 'medical/staff-checkin',
        page: page(() => import('@features/hr/attendance/StaffCheckinPage')),
        permission: 'manage_attendance',
      },
      {
        path: 'fingerprint-devices',
        page: page(() => import('@features/hr/attendance/FingerprintDevicesPage')),
        permission: 'device_attendance',
      },
      { path: 'leave', page: page(() => import('@features/hr/leave/LeavePage')), permission: 'manage_leave' },
      { path: 'salary-advances', page: page(() => import('@features/hr/money/SalaryAdvancesPage')), permission: 'manage_payroll' },
      { path: 'fines', page: page(() => import('@features/hr/money/FinesPage')), permission: 'manage_payroll' },
      { path: 'payroll', page: page(() => import('@features/hr/payroll/PayrollPage')), permission: 'manage_payroll' },
      { path: 'payslip-template', page: page(() => import('@features/hr/payroll/PayslipTemplatePage')) },
      { path: 'claims', page: page(() => import('@features/hr/money/ClaimsPage')), permission: 'manage_claims' },
      { path: 'claim-categories', page: page(() => import('@features/hr/money/ClaimCategoriesPage')), permission: 'manage_claims' },
      {
        path: 'hrms',
        page: page(() => import('@features/hr/overview/HrDashboardPage')),
        permission: [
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
        ],
      },
      { path: 'departments', page: page(() => import('@features/hr/overview/DepartmentsPage')), permission: 'manage_departments' },
      { path: 'org-chart', page: page(() => import('@features/hr/overview/OrgChartPage')), permission: 'manage_staff' },
      { path: 'reviews', page: page(() => import('@features/hr/overview/ReviewsPage')), permission: 'manage_reviews' },
      { path: 'real-estate/properties', page: page(() => import('@features/real-estate/PropertiesPage')), permission: 'manage_re_properties' },
      { path: 'projects/:id', page: page(() => import('@features/projects/ProjectDetailPage')), permission: 'manage_projects' },
      { path: 'real-estate/property-options', page: page(() => import('@features/real-estate/PropertyOptionsPage')), permission: 'manage_re_properties' },
      { path: 'restaurant/dashboard', page: page(() => import('@features/restaurant/RestaurantDashboardPage')), module: 'access_restaurant' },
      { path: 'restaurant/menu', page: page(() => import('@features/restaurant/MenuPage')), module: 'access_restaurant' },
      { path: 'restaurant/orders', page: page(() => import('@features/restaurant/OrdersPage')), module: 'access_restaurant' },
      { path: 'restaurant/tables', page: page(() => import('@features/restaurant/TablesPage')), module: 'access_restaurant' },
      { path: 'my-businesses', page: page(() => import('@features/settings/my-businesses/MyBusinessesPage')), permission: 'manage_businesses' },
      { path: 'real-estate/leases', page: page(() => import('@features/real-estate/leases/LeasesPage')), permission: 'manage_re_leases' },
      { path: 'real-estate/rent-invoices', page: page(() => import('@features/real-estate/rent/RentCollectionPage')), permission: 'manage_re_rent' },
      { path: 'real-estate/rent-invoice-template', page: page(() => import('@features/real-estate/rent/RentInvoiceTemplatePage')), permission: 'manage_re_rent' },
      { path: 'expenses', page: page(() => import('@features/finance/expenses/ExpensesPage')), permission: 'manage_budgets' },
      { path: 'expense-categories', page: page(() => import('@features/finance/expenses/ExpenseCategoriesPage')), permission: 'manage_budgets' },
      { path: 'budgets', page: page(() => import('@features/finance/expenses/BudgetsPage')), permission: 'manage_budgets' },
      { path: 'supplier-bills', page: page(() => import('@features/finance/bills/SupplierBillsPage')), permission: 'manage_supplier_bills' },
      { path: 'payment-accounts', page: page(() => import('@features/finance/payment-accounts/PaymentAccountsPage')), permission: 'manage_payment_accounts' },
      { path: 'advanced-analytics', page: page(() => import('@features/finance/analytics/AdvancedAnalyticsPage')), permission: 'access_advanced_analytics' },
      { path: 'multi-branch-view', page: page(() => import('@features/finance/analytics/MultiBranchViewPage')), permission: 'access_multi_branch_view' },
      { path: 'marketplace', page: page(() => import('@features/marketplace/MarketplacePage')), permission: 'access_vendor_buyer' },
      { path: 'wholesale-orders', page: page(() => import('@features/marketplace/WholesaleOrdersPage')), permission: 'access_vendor_buyer' },
      { path: 'snooker/sessions', page: page(() => import('@features/gaming/SessionsPage')), permission: 'manage_gaming_sessions' },
      { path: 'snooker/tables', page: page(() => import('@features/gaming/SnookerTablesPage')), permission: 'manage_gaming_stations' },
      { path: 'snooker/session-types', page: page(() => import('@features/gaming/SnookerSessionTypesPage')), permission: 'manage_gaming_stations' },
      { path: 'arcade/sessions', page: page(() => import('@features/gaming/ArcadeSessionsPage')), permission: 'manage_gaming_sessions' },
      { path: 'arcade/stations', page: page(() => import('@features/gaming/ArcadeStationsPage')), permission: 'manage_gaming_stations' },
      { path: 'arcade/session-types', page: page(() => import('@features/gaming/ArcadeSessionTypesPage')), permission: 'manage_gaming_stations' },
      { path: 'internal-jobs', page: page(() => import('@features/workplace/jobs/InternalJobsPage')), permission: 'manage_internal_jobs' },
      { path: 'tasks', page: page(() => import('@features/workplace/tasks/TasksPage')), permission: 'manage_tasks' },
      { path: 'chat', page: page(() => import('@features/workplace/chat/InternalChatPage')), permission: 'internal_chat' },
      { path: 'announcements', page: page(() => import('@features/hr/noticeboards/AnnouncementsPage')), permission: 'manage_announcements' },
      { path: 'hr-documents', page: page(() => import('@features/hr/noticeboards/DocumentLibraryPage')), permission: 'manage_documents' },
      { path: 'trainings', page: page(() => import('@features/hr/noticeboards/TrainingsPage')), permission: 'manage_trainings' },
      { path: 'activity-logs', page: page(() => import('@features/platform/ActivityLogsPage')) },
      { path: 'learn', page: learnHubPage },
      { path: 'learn/:key', page: guidePage },
    ],
    '/super-admin': [
      { path: 'profile', page: profilePage },
      { page: page(() => import('@features/platform/OperatorDashboardPage')), permission: 'sa_dashboard' },
      { path: 'businesses', page: page(() => import('@features/platform/BusinessesPage')), permission: 'sa_manage_businesses' },
      { path: 'businesses/:id', page: page(() => import('@features/platform/BusinessDetailPage')), permission: 'sa_manage_businesses' },
      { path: 'team', page: page(() => import('@features/platform/PlatformTeamPage')), permission: 'sa_manage_team' },
      { path: 'roles', page: page(() => import('@features/platform/RoleManagementPage')), permission: 'sa_manage_team' },
      { path: 'business-types', page: page(() => import('@features/platform/BusinessTypesPage')), permission: 'sa_manage_business_types' },
      { path: 'business-categories', page: page(() => import('@features/platform/BusinessCategoriesPage')), permission: 'sa_manage_business_categories' },
      { path: 'customer-support', page: page(() => import('@features/support/consoles/CustomerSupportPage')), permission: ['chat_support', 'view_customers'] },
      { path: 'support-tickets', page: page(() => import('@features/support/tickets/SupportTicketsPage')), permission: ['manage_support_tickets', 'chat_support'] },
      { path: 'settings', page: page(() => import('@features/platform/PlatformSettingsPage')), permission: 'sa_manage_settings' },
      { path: 'legal-pages', page: page(() => import('@features/platform/LegalPagesPage')), permission: 'sa_manage_legal_pages' },
      { path: 'activity-logs', page: page(() => import('@features/platform/ActivityLogsPage')), permission: 'sa_view_activity_logs' },
      { path: 'error-logs', page: page(() => import('@features/platform/ErrorLogsPage')), permission: 'monitor_error_logs' },
      { path: 'learn', page: learnHubPage },
      { path: 'learn/:key', page: guidePage },
      { path: 'learn-guides', page: page(() => import('@features/learn/GuideManagerPage')), permission: 'sa_manage_guides' },
    ],
    '/affiliate': [],
    '/support-staff': [
      { page: page(() => import('@features/support/consoles/AgentConsolePage')) },
      { path: 'profile', page: profilePage },
    ],
    '/staff': [
      { path: 'profile', page: profilePage },
      { path: 'medical/patients', page: page(() => import('@features/medical/PatientsPage')), permission: 'access_medical' },
      { path: 'medical/doctors', page: page(() => import('@features/medical/booking/DoctorsPage')), permission: 'access_medical' },
      { path: 'medical/appointment-types', page: page(() => import('@features/medical/booking/AppointmentTypesPage')), permission: 'access_medical' },
      { path: 'medical/appointments', page: page(() => import('@features/medical/booking/AppointmentsPage')), permission: 'access_medical' },
      { page: page(() => import('@features/workplace/StaffIndexRedirect')) },
      { path: 'leave', page: page(() => import('@features/hr/leave/LeavePage')), module: 'manage_attendance' },
      { path: 'claims', page: page(() => import('@features/hr/money/ClaimsPage')), module: 'manage_attendance' },
      { path: 'job-board', page: page(() => import('@features/workplace/jobs/JobBoardPage')), module: 'manage_attendance' },
      { path: 'tasks', page: page(() => import('@features/workplace/tasks/MyTasksPage')), module: 'manage_attendance' },
      { path: 'attendance', page: page(() => import('@features/workplace/self-service/MyAttendancePage')), module: 'manage_attendance' },
      { path: 'payslips', page: page(() => import('@features/workplace/self-service/MyPayslipsPage')), module: 'manage_attendance' },
      { path: 'reviews', page: page(() => import('@features/workplace/self-service/MyReviewsPage')), module: 'manage_attendance' },
      { path: 'announcements', page: page(() => import('@features/hr/noticeboards/AnnouncementsPage')), module: 'manage_attendance' },
      { path: 'documents', page: page(() => import('@features/hr/noticeboards/CompanyDocumentsPage')), module: 'manage_attendance' },
      { path: 'trainings', page: page(() => import('@features/hr/noticeboards/MyTrainingsPage')), module: 'manage_attendance' },
    ],
    '/client': [],
    '/doctor': [],
  },
}

// The support chat's widgets and the menu's unread count, each loaded when first drawn.
fillLayoutSlots({
  publicWidget: lazy(() => import('@features/support/chat/GuestChatWidget')),
  shellWidget: page(() => import('@features/support/chat/SupportChatWidget')),
  chatSupportBadge: lazy(() => import('@features/support/chat/ChatSupportBadge')),
})

export const appRoutes = buildAppRoutes(appPages)
