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
import customersReducer from '@core/customers/customersSlice'
import invoiceTemplateReducer from '@features/pos/invoiceTemplateSlice'
import ordersReducer from '@features/pos/orders/ordersSlice'
import adminPosReducer from '@features/pos/posSlice'
import adminDashboardReducer from '@features/settings/dashboard/adminDashboardSlice'
import adminReportsReducer from '@features/finance/reports/adminReportsSlice'
import adminRolesReducer from '@features/hr/rolesSlice'
import staffReducer from '@features/hr/staffSlice'
import attendanceReducer from '@features/hr/attendance/attendanceSlice'
import attendancePolicyReducer from '@features/hr/attendance/attendancePolicySlice'
import leaveReducer from '@features/hr/leave/leaveSlice'
import leaveQuotasReducer from '@features/hr/leave/leaveQuotasSlice'
import budgetsReducer from '@features/finance/expenses/budgetsSlice'
import expenseCategoriesReducer from '@features/finance/expenses/expenseCategoriesSlice'
import expensesReducer from '@features/finance/expenses/expensesSlice'
import businessCategoriesReducer from '@features/platform/businessCategoriesSlice'
import businessTypesReducer from '@features/platform/businessTypesSlice'
import permissionsReducer from '@features/platform/permissionsSlice'
import platformTeamReducer from '@features/platform/platformTeamSlice'
import roleManagementReducer from '@features/platform/roleManagementSlice'
import operatorDashboardReducer from '@features/platform/dashboardSlice'
import businessesReducer from '@features/platform/businessesSlice'
import realEstatePropertiesReducer from '@features/real-estate/propertiesSlice'
import realEstatePropertyOptionsReducer from '@features/real-estate/propertyOptionsSlice'
import marketplaceReducer from '@features/marketplace/marketplaceSlice'
import wholesaleOrdersReducer from '@core/wholesale/wholesaleOrdersSlice'
import snookerReducer from '@features/gaming/snookerSlice'
import arcadeReducer from '@features/gaming/arcadeSlice'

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
    attendance: attendanceReducer,
    attendancePolicy: attendancePolicyReducer,
    leave: leaveReducer,
    leaveQuotas: leaveQuotasReducer,
    realEstateProperties: realEstatePropertiesReducer,
    realEstatePropertyOptions: realEstatePropertyOptionsReducer,
    expenses: expensesReducer,
    expenseCategories: expenseCategoriesReducer,
    budgets: budgetsReducer,
    marketplace: marketplaceReducer,
    wholesaleOrders: wholesaleOrdersReducer,
    snooker: snookerReducer,
    arcade: arcadeReducer,
  },
  superAdmin: {
    permissions: permissionsReducer,
    roleManagement: roleManagementReducer,
    platformTeam: platformTeamReducer,
    businessTypes: businessTypesReducer,
    businessCategories: businessCategoriesReducer,
    dashboard: operatorDashboardReducer,
    businesses: businessesReducer,
  },
  employee: {},
} satisfies FeatureReducers

/** A fresh store whose session slices start from local storage as it is now. */
export function createAppStore() {
  return createStoreWith(featureReducers)
}

export const appStore = createAppStore()
