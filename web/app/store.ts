// The app's store: the root slices and every area's slices. An area joins by one line in its group; the
// key must be the one its slice module announces to '@core/store'.
import { createStoreWith, type FeatureReducers } from '@core/store'
import adminProductsReducer from '@features/products/catalogue/adminProductsSlice'
import categoriesReducer from '@features/products/reference/categoriesSlice'
import deviceConditionsReducer from '@features/products/reference/deviceConditionsSlice'
import manufacturersReducer from '@features/products/reference/manufacturersSlice'
import miscChargesReducer from '@features/products/reference/miscChargesSlice'
import suppliersReducer from '@features/products/reference/suppliersSlice'
import taxesReducer from '@features/products/reference/taxesSlice'
import customersReducer from '@features/pos/customers/customersSlice'
import invoiceTemplateReducer from '@features/pos/invoiceTemplateSlice'
import ordersReducer from '@features/pos/orders/ordersSlice'
import adminPosReducer from '@features/pos/posSlice'
import adminDashboardReducer from '@features/settings/dashboard/adminDashboardSlice'
import adminReportsReducer from '@features/finance/reports/adminReportsSlice'
import adminRolesReducer from '@features/hr/rolesSlice'
import staffReducer from '@features/hr/staffSlice'
import businessCategoriesReducer from '@features/platform/businessCategoriesSlice'
import businessTypesReducer from '@features/platform/businessTypesSlice'
import permissionsReducer from '@features/platform/permissionsSlice'
import platformTeamReducer from '@features/platform/platformTeamSlice'
import roleManagementReducer from '@features/platform/roleManagementSlice'

export const featureReducers = {
  admin: {
    dashboard: adminDashboardReducer,
    adminProducts: adminProductsReducer,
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
    staff: staffReducer,
    roles: adminRolesReducer,
  },
  superAdmin: {
    permissions: permissionsReducer,
    roleManagement: roleManagementReducer,
    platformTeam: platformTeamReducer,
    businessTypes: businessTypesReducer,
    businessCategories: businessCategoriesReducer,
  },
  employee: {},
} satisfies FeatureReducers

/** A fresh store whose session slices start from local storage as it is now. */
export function createAppStore() {
  return createStoreWith(featureReducers)
}

export const appStore = createAppStore()
