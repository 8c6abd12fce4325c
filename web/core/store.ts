// The one store. Each feature contributes its slices under the key fixed below: import the slice's
// reducer and add one line to its group (or to the root). A group with no slice yet is an empty object.
import {
  combineReducers,
  configureStore,
  type Reducer,
  type ReducersMapObject,
  type StateFromReducersMapObject,
} from '@reduxjs/toolkit'
import { useDispatch, useSelector, type TypedUseSelectorHook } from 'react-redux'
import authReducer from '@core/auth/authSlice'
import branchReducer from '@core/branchSlice'
import adminProductsReducer from '@features/products/catalogue/adminProductsSlice'
import categoriesReducer from '@features/products/reference/categoriesSlice'
import deviceConditionsReducer from '@features/products/reference/deviceConditionsSlice'
import manufacturersReducer from '@features/products/reference/manufacturersSlice'
import miscChargesReducer from '@features/products/reference/miscChargesSlice'
import suppliersReducer from '@features/products/reference/suppliersSlice'
import settingsReducer from '@core/settings/settingsSlice'
import taxesReducer from '@features/products/reference/taxesSlice'
import customersReducer from '@features/pos/customers/customersSlice'
import invoiceTemplateReducer from '@features/pos/invoiceTemplateSlice'
import ordersReducer from '@features/pos/orders/ordersSlice'
import adminPosReducer from '@features/pos/posSlice'
import importBatchesReducer from '@ui/importBatchesSlice'
import notificationsReducer from '@core/notifications/notificationsSlice'
import adminDashboardReducer from '@features/settings/dashboard/adminDashboardSlice'

/** A plain combination of slices; valid while it has none yet. */
function group<M extends ReducersMapObject>(reducers: M): Reducer<StateFromReducersMapObject<M>> {
  if (Object.keys(reducers).length === 0) {
    return ((state: unknown = {}) => state) as Reducer<StateFromReducersMapObject<M>>
  }
  return combineReducers(reducers) as unknown as Reducer<StateFromReducersMapObject<M>>
}

// state.admin.<key>, the business portal's slices. Keys and slice names:
// dashboard=adminDashboard, announcements=admin/announcements, reviews=admin/reviews,
// attendance=admin/attendance, categories=admin/categories, claimCategories=admin/claimCategories,
// claims=admin/claims, customers=adminCustomers, departments=adminDepartments,
// deviceConditions=adminDeviceConditions, ecommerce=adminEcommerce, hrDocuments=adminHRDocuments,
// leaveQuotas=adminLeaveQuotas, documentCategories=adminDocumentCategories,
// internalJobs=adminInternalJobs, hrmsDashboard, leave=adminLeave, manufacturers, marketplace,
// miscCharges, myBusinesses, newTicket, orders, payroll, pos=adminPos, adminProducts,
// reports=adminReports, roles=adminRoles, settings=adminSettings, staff, suppliers, adminTasks, taxes,
// adminTickets, ticketStatuses, adminTrainings, vendorProfile, vendorListings, vendorIncomingOrders,
// wholesaleOrders, rider, invoiceTemplate, payslipTemplate, paymentAccounts, expenseCategories,
// budgets, expenses, projects, supplierBills, financeDashboard, projectMarketplaces, projectClients,
// snooker, arcade, importBatches, googleSheets, attendancePolicy=adminAttendancePolicy,
// salaryAdvances=adminSalaryAdvances, fines=adminFines, gamingTicketRates=adminGamingTicketRates,
// gamingTicketTemplate, gamingTickets=adminGamingTickets,
// realEstateProperties=adminRealEstateProperties,
// realEstatePropertyOptions=adminRealEstatePropertyOptions, realEstateLeads=adminRealEstateLeads,
// realEstateDeals=adminRealEstateDeals, realEstateLeases=adminRealEstateLeases,
// realEstateRentInvoices=adminRealEstateRentInvoices, realEstateRentInvoiceTemplate,
// realEstateMaintenance=adminRealEstateMaintenance, realEstateViewings=adminRealEstateViewings,
// orgChart, supportChatUi, emailAccounts=admin/emailAccounts, emailTemplates=admin/emailTemplates,
// emailInbox=admin/emailInbox.
const adminReducers = {
  dashboard: adminDashboardReducer,
  adminProducts: adminProductsReducer,
  categories: categoriesReducer,
  customers: customersReducer,
  deviceConditions: deviceConditionsReducer,
  importBatches: importBatchesReducer,
  invoiceTemplate: invoiceTemplateReducer,
  manufacturers: manufacturersReducer,
  miscCharges: miscChargesReducer,
  orders: ordersReducer,
  settings: settingsReducer,
  suppliers: suppliersReducer,
  taxes: taxesReducer,
  pos: adminPosReducer,
}

// state.superAdmin.<key>: businesses, businessTypes, roleManagement, platformSettings, permissions,
// dashboard, documents=superAdmin/documents, activity, demoRequests, legalPages, platformTeam, vendors,
// learnGuides, businessCategories, supportTickets, errorLogs, affiliateAdmin.
const superAdminReducers = {}

// state.employee.<key>: employees=staff/employees, attendance=employee/attendance,
// customers=employee/customers, documents=employee/documents, jobBoard=employee/jobBoard,
// payslips=employee/payslips, pos=employee/pos, products=employee/products, reviews=employee/reviews,
// tasks=employee/tasks, tickets=employee/tickets, trainings=employee/trainings, staffDashboard.
const employeeReducers = {}

export const rootReducer = combineReducers({
  auth: authReducer,
  branch: branchReducer,
  // profile: profileReducer (slice "profile"),
  admin: group(adminReducers),
  superAdmin: group(superAdminReducers),
  employee: group(employeeReducers),
  notifications: notificationsReducer,
  // client: clientReducer (slice "client"),
  // affiliate: affiliateReducer (slice "affiliate"),
})

/** A fresh store whose session slices start from local storage as it is now. */
export function createAppStore() {
  return configureStore({ reducer: rootReducer })
}

export const appStore = createAppStore()

export type AppStore = ReturnType<typeof createAppStore>
export type RootState = ReturnType<typeof rootReducer>
export type AppDispatch = AppStore['dispatch']

export const useAppDispatch: () => AppDispatch = useDispatch
export const useAppSelector: TypedUseSelectorHook<RootState> = useSelector
