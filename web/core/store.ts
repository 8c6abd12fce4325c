// The store's shape and its typed hooks. The root slices (auth, branch, notifications, the business
// settings and import history that many areas read) live here; each area's slices are composed above the
// areas, in app/store.ts. An area announces the key of each slice it adds by augmenting one of the group
// interfaces below from its slice module:
//
//   declare module '@core/store' {
//     interface AdminSlices { pos: AdminPosState }
//   }
//
// The keys of the three groups, as the areas fill them:
// admin: dashboard=adminDashboard, announcements=admin/announcements, reviews=admin/reviews,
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
// superAdmin: businesses, businessTypes, roleManagement, platformSettings, permissions, dashboard,
// documents=superAdmin/documents, activity, demoRequests, legalPages, platformTeam, vendors, learnGuides,
// businessCategories, supportTickets, errorLogs, affiliateAdmin.
// employee: employees=staff/employees, attendance=employee/attendance, customers=employee/customers,
// documents=employee/documents, jobBoard=employee/jobBoard, payslips=employee/payslips, pos=employee/pos,
// products=employee/products, reviews=employee/reviews, tasks=employee/tasks, tickets=employee/tickets,
// trainings=employee/trainings, staffDashboard.
import {
  combineReducers,
  configureStore,
  type Reducer,
  type ThunkDispatch,
  type UnknownAction,
} from '@reduxjs/toolkit'
import { useDispatch, useSelector, type TypedUseSelectorHook } from 'react-redux'
import authReducer, { type AuthState } from '@core/auth/authSlice'
import branchReducer, { type BranchState } from '@core/branchSlice'
import notificationsReducer, { type NotificationsState } from '@core/notifications/notificationsSlice'
import settingsReducer, { type AdminSettingsState } from '@core/settings/settingsSlice'
import importBatchesReducer, { type ImportBatchesState } from '@ui/importBatchesSlice'
import googleSheetsReducer, { type GoogleSheetsState } from '@ui/googleSheetsSlice'

/** state.admin: the business portal's slices. */
export interface AdminSlices {
  settings: AdminSettingsState
  importBatches: ImportBatchesState
  googleSheets: GoogleSheetsState
}
/** state.superAdmin: the platform's slices. */
export interface SuperAdminSlices {}
/** state.employee: the employees' own pages' slices. */
export interface EmployeeSlices {}
/** Areas' slices that sit at the store's root. */
export interface RootFeatureSlices {}

export interface RootState extends RootFeatureSlices {
  auth: AuthState
  branch: BranchState
  admin: AdminSlices
  superAdmin: SuperAdminSlices
  employee: EmployeeSlices
  notifications: NotificationsState
  // client (slice "client") and affiliate (slice "affiliate") join RootFeatureSlices as profile did.
}

type CoreAdminKey = 'settings' | 'importBatches' | 'googleSheets'
type ReducersFor<S> = { [K in keyof S]: Reducer<S[K]> }

/** What the areas contribute: one reducer for every key their slice modules announce. */
export interface FeatureReducers {
  admin: ReducersFor<Omit<AdminSlices, CoreAdminKey>>
  superAdmin: ReducersFor<SuperAdminSlices>
  employee: ReducersFor<EmployeeSlices>
  root: ReducersFor<RootFeatureSlices>
}

const coreAdminReducers: ReducersFor<Pick<AdminSlices, CoreAdminKey>> = {
  settings: settingsReducer,
  importBatches: importBatchesReducer,
  googleSheets: googleSheetsReducer,
}

/** A plain combination of slices; valid while it has none yet. */
function group(reducers: Record<string, Reducer>): Reducer {
  if (Object.keys(reducers).length === 0) return (state: unknown = {}) => state
  return combineReducers(reducers)
}

/**
 * The root reducer over the given areas' slices. A partial set serves tests of one area (the groups then
 * hold only what was given, whatever the type says).
 */
export function createRootReducer(features: Partial<{ [G in keyof FeatureReducers]: Partial<FeatureReducers[G]> }> = {}) {
  return combineReducers({
    auth: authReducer,
    branch: branchReducer,
    admin: group({ ...coreAdminReducers, ...features.admin } as Record<string, Reducer>),
    superAdmin: group({ ...features.superAdmin } as Record<string, Reducer>),
    employee: group({ ...features.employee } as Record<string, Reducer>),
    notifications: notificationsReducer,
    ...features.root,
  }) as unknown as Reducer<RootState>
}

/** A fresh store over the given areas' slices, its session slices started from local storage as it is now. */
export function createStoreWith(features?: Parameters<typeof createRootReducer>[0]) {
  return configureStore({ reducer: createRootReducer(features) })
}

export type AppStore = ReturnType<typeof createStoreWith>
export type AppDispatch = ThunkDispatch<RootState, unknown, UnknownAction>

export const useAppDispatch: () => AppDispatch = useDispatch
export const useAppSelector: TypedUseSelectorHook<RootState> = useSelector
