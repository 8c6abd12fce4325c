// The app's store: the root slices and every area's slices. An area joins by one line in its group; the
// key must be the one its slice module announces to '@core/store'. The running app's store (app/appStore.ts)
// loads this module when the first page that needs the areas' slices is drawn.
import { createStoreWith, type FeatureReducers } from '@core/store'
import profileReducer from '@features/profile/profileSlice'
import adminProductsReducer from '@features/products/catalogue/adminProductsSlice'
import categoriesReducer from '@features/products/reference/categoriesSlice'
import deviceConditionsReducer from '@features/products/reference/deviceConditionsSlice'
import manufacturersReducer from '@features/products/reference/manufacturersSlice'
import miscChargesReducer from '@features/products/reference/miscChargesSlice'
import suppliersReducer from '@features/products/reference/suppliersSlice'
import taxesReducer from '@features/products/reference/taxesSlice'
import customersReducer from '@core/customers/customersSlice'
import invoiceTemplateReducer from '@core/invoiceTemplate/invoiceTemplateSlice'
import ordersReducer from '@features/pos/orders/ordersSlice'
import adminPosReducer from '@features/pos/posSlice'
import adminTicketsReducer from '@features/repairs/adminTicketsSlice'
import newTicketReducer from '@features/repairs/newTicketSlice'
import ticketStatusesReducer from '@features/repairs/ticketStatusesSlice'
import adminDashboardReducer from '@features/settings/dashboard/adminDashboardSlice'
import adminReportsReducer from '@features/finance/reports/adminReportsSlice'
import adminRolesReducer from '@features/hr/rolesSlice'
import staffReducer from '@features/hr/staffSlice'
import attendanceReducer from '@features/hr/attendance/attendanceSlice'
import attendancePolicyReducer from '@features/hr/attendance/attendancePolicySlice'
import leaveReducer from '@features/hr/leave/leaveSlice'
import leaveQuotasReducer from '@features/hr/leave/leaveQuotasSlice'
import salaryAdvancesReducer from '@features/hr/money/salaryAdvancesSlice'
import finesReducer from '@features/hr/money/finesSlice'
import claimsReducer from '@features/hr/money/claimsSlice'
import claimCategoriesReducer from '@features/hr/money/claimCategoriesSlice'
import payrollReducer from '@features/hr/payroll/payrollSlice'
import payslipTemplateReducer from '@features/hr/payroll/payslipTemplateSlice'
import hrmsDashboardReducer from '@features/hr/overview/hrmsDashboardSlice'
import departmentsReducer from '@features/hr/overview/departmentsSlice'
import orgChartReducer from '@features/hr/overview/orgChartSlice'
import reviewsReducer from '@features/hr/overview/reviewsSlice'
import budgetsReducer from '@features/finance/expenses/budgetsSlice'
import financeDashboardReducer from '@features/finance/dashboard/financeDashboardSlice'
import expenseCategoriesReducer from '@features/finance/expenses/expenseCategoriesSlice'
import expensesReducer from '@features/finance/expenses/expensesSlice'
import supplierBillsReducer from '@features/finance/bills/supplierBillsSlice'
import paymentAccountsReducer from '@features/finance/payment-accounts/paymentAccountsSlice'
import businessCategoriesReducer from '@features/platform/businessCategoriesSlice'
import businessTypesReducer from '@features/platform/businessTypesSlice'
import permissionsReducer from '@features/platform/permissionsSlice'
import platformTeamReducer from '@core/platformTeam/platformTeamSlice'
import roleManagementReducer from '@features/platform/roleManagementSlice'
import operatorDashboardReducer from '@features/platform/dashboardSlice'
import businessesReducer from '@features/platform/businessesSlice'
import platformSettingsReducer from '@features/platform/platformSettingsSlice'
import legalPagesReducer from '@features/platform/legalPagesSlice'
import learnGuidesReducer from '@features/learn/learnGuidesSlice'
import activityReducer from '@features/platform/activitySlice'
import errorLogsReducer from '@features/platform/errorLogsSlice'
import vendorsReducer from '@features/platform/vendorsSlice'
import demoRequestsReducer from '@features/platform/demoRequestsSlice'
import documentsReducer from '@features/platform/documentsSlice'
import affiliateAdminReducer from '@features/platform/affiliateAdminSlice'
import affiliateReducer from '@features/affiliate/affiliateSlice'
import clientReducer from '@features/projects/client-portal/clientSlice'
import realEstatePropertiesReducer from '@features/real-estate/propertiesSlice'
import realEstatePropertyOptionsReducer from '@features/real-estate/propertyOptionsSlice'
import realEstateLeasesReducer from '@features/real-estate/leases/leasesSlice'
import realEstateRentInvoicesReducer from '@features/real-estate/rent/rentInvoicesSlice'
import realEstateMaintenanceReducer from '@features/real-estate/maintenance/maintenanceSlice'
import realEstateRentInvoiceTemplateReducer from '@features/real-estate/rent/rentInvoiceTemplateSlice'
import realEstateLeadsReducer from '@features/real-estate/leads/leadsSlice'
import realEstateDealsReducer from '@features/real-estate/deals/dealsSlice'
import realEstateViewingsReducer from '@features/real-estate/viewings/viewingsSlice'
import emailAccountsReducer from '@core/email/emailAccountsSlice'
import emailTemplatesReducer from '@core/email/emailTemplatesSlice'
import emailInboxReducer from '@features/outreach/emailInboxSlice'
import marketplaceReducer from '@features/marketplace/marketplaceSlice'
import wholesaleOrdersReducer from '@core/wholesale/wholesaleOrdersSlice'
import { vendorIncomingOrdersReducer, vendorListingsReducer, vendorProfileReducer } from '@features/marketplace/vendor/vendorSlices'
import riderReducer from '@features/marketplace/rider/riderSlice'
import snookerReducer from '@features/gaming/snookerSlice'
import projectsReducer from '@features/projects/projectsSlice'
import projectMarketplacesReducer from '@features/projects/projectMarketplacesSlice'
import projectClientsReducer from '@features/projects/clients/projectClientsSlice'
import ecommerceReducer from '@features/ecommerce/ecommerceSlice'
import arcadeReducer from '@features/gaming/arcadeSlice'
import { gamingTicketRatesReducer, gamingTicketsReducer, gamingTicketTemplateReducer } from '@features/gaming/tickets/ticketSlices'
import myBusinessesReducer from '@features/settings/my-businesses/myBusinessesSlice'
import supportChatUiReducer from '@features/support/chat/supportChatUiSlice'
import supportTicketsReducer from '@features/support/tickets/supportTicketsSlice'
import employeeAttendanceReducer from '@features/workplace/employeeAttendanceSlice'
import staffDashboardReducer from '@features/workplace/staffDashboardSlice'
import adminInternalJobsReducer from '@features/workplace/jobs/adminInternalJobsSlice'
import jobBoardReducer from '@features/workplace/jobs/jobBoardSlice'
import adminTasksReducer from '@features/workplace/tasks/adminTasksSlice'
import employeeTasksReducer from '@features/workplace/tasks/employeeTasksSlice'
import employeePayslipsReducer from '@features/workplace/self-service/employeePayslipsSlice'
import employeeReviewsReducer from '@features/workplace/self-service/employeeReviewsSlice'
import announcementsReducer from '@features/hr/noticeboards/announcementsSlice'
import hrDocumentsReducer from '@features/hr/noticeboards/hrDocumentsSlice'
import documentCategoriesReducer from '@features/hr/noticeboards/documentCategoriesSlice'
import adminTrainingsReducer from '@features/hr/noticeboards/trainingsSlice'
import employeeDocumentsReducer from '@features/hr/noticeboards/employeeDocumentsSlice'
import employeeTrainingsReducer from '@features/hr/noticeboards/employeeTrainingsSlice'

export const featureReducers = {
  admin: {
    dashboard: adminDashboardReducer,
    adminProducts: adminProductsReducer,
    internalJobs: adminInternalJobsReducer,
    adminTasks: adminTasksReducer,
    categories: categoriesReducer,
    customers: customersReducer,
    deviceConditions: deviceConditionsReducer,
    invoiceTemplate: invoiceTemplateReducer,
    manufacturers: manufacturersReducer,
    miscCharges: miscChargesReducer,
    orders: ordersReducer,
    reports: adminReportsReducer,
    suppliers: suppliersReducer,
    taxes: taxesReducer,
    pos: adminPosReducer,
    adminTickets: adminTicketsReducer,
    newTicket: newTicketReducer,
    ticketStatuses: ticketStatusesReducer,
    staff: staffReducer,
    roles: adminRolesReducer,
    attendance: attendanceReducer,
    attendancePolicy: attendancePolicyReducer,
    leave: leaveReducer,
    leaveQuotas: leaveQuotasReducer,
    salaryAdvances: salaryAdvancesReducer,
    fines: finesReducer,
    claims: claimsReducer,
    claimCategories: claimCategoriesReducer,
    payroll: payrollReducer,
    payslipTemplate: payslipTemplateReducer,
    hrmsDashboard: hrmsDashboardReducer,
    departments: departmentsReducer,
    orgChart: orgChartReducer,
    reviews: reviewsReducer,
    realEstateProperties: realEstatePropertiesReducer,
    realEstatePropertyOptions: realEstatePropertyOptionsReducer,
    realEstateLeases: realEstateLeasesReducer,
    realEstateRentInvoices: realEstateRentInvoicesReducer,
    realEstateMaintenance: realEstateMaintenanceReducer,
    realEstateRentInvoiceTemplate: realEstateRentInvoiceTemplateReducer,
    realEstateLeads: realEstateLeadsReducer,
    realEstateDeals: realEstateDealsReducer,
    realEstateViewings: realEstateViewingsReducer,
    emailAccounts: emailAccountsReducer,
    emailTemplates: emailTemplatesReducer,
    emailInbox: emailInboxReducer,
    expenses: expensesReducer,
    expenseCategories: expenseCategoriesReducer,
    budgets: budgetsReducer,
    financeDashboard: financeDashboardReducer,
    supplierBills: supplierBillsReducer,
    paymentAccounts: paymentAccountsReducer,
    marketplace: marketplaceReducer,
    wholesaleOrders: wholesaleOrdersReducer,
    vendorProfile: vendorProfileReducer,
    vendorListings: vendorListingsReducer,
    vendorIncomingOrders: vendorIncomingOrdersReducer,
    rider: riderReducer,
    snooker: snookerReducer,
    projects: projectsReducer,
    projectMarketplaces: projectMarketplacesReducer,
    projectClients: projectClientsReducer,
    ecommerce: ecommerceReducer,
    arcade: arcadeReducer,
    gamingTickets: gamingTicketsReducer,
    gamingTicketRates: gamingTicketRatesReducer,
    gamingTicketTemplate: gamingTicketTemplateReducer,
    myBusinesses: myBusinessesReducer,
    announcements: announcementsReducer,
    hrDocuments: hrDocumentsReducer,
    documentCategories: documentCategoriesReducer,
    adminTrainings: adminTrainingsReducer,
    supportChatUi: supportChatUiReducer,
  },
  superAdmin: {
    permissions: permissionsReducer,
    roleManagement: roleManagementReducer,
    platformTeam: platformTeamReducer,
    businessTypes: businessTypesReducer,
    businessCategories: businessCategoriesReducer,
    dashboard: operatorDashboardReducer,
    businesses: businessesReducer,
    supportTickets: supportTicketsReducer,
    platformSettings: platformSettingsReducer,
    legalPages: legalPagesReducer,
    learnGuides: learnGuidesReducer,
    activity: activityReducer,
    errorLogs: errorLogsReducer,
    vendors: vendorsReducer,
    demoRequests: demoRequestsReducer,
    documents: documentsReducer,
    affiliateAdmin: affiliateAdminReducer,
  },
  employee: {
    attendance: employeeAttendanceReducer,
    staffDashboard: staffDashboardReducer,
    jobBoard: jobBoardReducer,
    tasks: employeeTasksReducer,
    payslips: employeePayslipsReducer,
    reviews: employeeReviewsReducer,
    documents: employeeDocumentsReducer,
    trainings: employeeTrainingsReducer,
  },
  root: {
    profile: profileReducer,
    affiliate: affiliateReducer,
    client: clientReducer,
  },
} satisfies FeatureReducers

/** A fresh store whose session slices start from local storage as it is now. */
export function createAppStore() {
  return createStoreWith(featureReducers)
}
