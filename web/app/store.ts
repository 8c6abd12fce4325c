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
    suppliers: suppliersReducer,
    taxes: taxesReducer,
    pos: adminPosReducer,
  },
  superAdmin: {},
  employee: {},
} satisfies FeatureReducers

/** A fresh store whose session slices start from local storage as it is now. */
export function createAppStore() {
  return createStoreWith(featureReducers)
}

export const appStore = createAppStore()
