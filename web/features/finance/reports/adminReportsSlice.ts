// Slice "adminReports" (state.admin.reports; actions "admin/reports/..."): the report answers of the
// reports page, and the aging and tax summaries the finance reports read.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export type InvoiceType = 'sale' | 'ticket' | 'refund'

export interface ReportInvoice {
  id: string | number
  orderNumber?: string
  customerName?: string | null
  type: InvoiceType | string
  status?: string
  paymentMethod?: string | null
  /** refunds carry negative totals */
  totalAmount?: number | string | null
  amountPaid?: number | string | null
  taxAmount?: number | string | null
  placedAt?: string
}

export interface SalesReport {
  invoices?: ReportInvoice[]
  totalInvoices?: number
  grossRevenue?: number
  netRevenue?: number
  totalPaid?: number
  totalRefunded?: number
  outstanding?: number
  revenueTrend?: number | null
  collectedTrend?: number | null
  outstandingTrend?: number | null
  typeBreakdown?: { type: string; label: string; count: number; amount: number }[]
  paymentBreakdown?: { method: string; amount: number }[]
  statusBreakdown?: { status: string; count: number }[]
}

export interface InventoryProduct {
  id: string | number
  name: string
  sku?: string | null
  stock: number
  price: number
  cost: number
  lowStockThreshold?: number | null
}

export interface InventoryReport {
  products?: InventoryProduct[]
  totalProducts?: number
  totalStockValue?: number
  totalRetailValue?: number
  lowStockCount?: number
  outOfStockCount?: number
  lowStockItems?: { id: string | number; name: string; sku?: string | null; stock: number; lowStockThreshold?: number | null }[]
}

export interface ProductReport {
  product?: { name?: string; sku?: string | null; stock?: number; price?: number; cost?: number; category?: string | null }
  summary?: { totalUnitsSold?: number; totalRevenue?: number; totalCOGS?: number; grossProfit?: number; margin?: number }
  period?: string
  salesByDay?: { date: string; revenue: number; unitsSold: number }[]
  recentSales?: { orderNumber?: string; customerName?: string | null; quantity: number; unitPrice: number; date?: string }[]
}

export interface FinanceReport {
  grossRevenue?: number
  totalRevenue?: number
  totalTaxes?: number
  netRevenue?: number
  totalCOGS?: number
  grossProfit?: number
  profitMargin?: number
  profitTrend?: number | null
  marginTrend?: number | null
  revenueByDay?: { date: string; revenue: number }[]
  topProductsByProfit?: { id: string | number; name: string; unitsSold: number; revenue: number; cogs: number; profit: number; margin: number }[]
  projectIncomeUSD?: number
  projectExpenseUSD?: number
  period?: string
}

export interface ProjectSalesReport {
  totalEntries?: number
  totalSales?: number
  salesTrend?: number | null
  totalReceived?: number
  collectedTrend?: number | null
  totalOutstanding?: number
  totalCOGS?: number
  totalProfit?: number
  profitMargin?: number
  byStatus?: { status: string; amount: number; count: number }[]
  salesByDay?: { date: string; amount: number }[]
  byProject?: {
    projectId: string | number
    projectName: string
    marketplace?: string | null
    count: number
    sales: number
    received: number
    outstanding: number
    cogs: number
    profit: number
    roi?: number | null
  }[]
  invoices?: {
    id: string | number
    incomeDate?: string
    title?: string
    projectName?: string
    marketplace?: string | null
    customerName?: string | null
    status?: string
    amount: number
    receivedAmount: number
  }[]
}

export interface ArAgingReport {
  rows?: {
    id: string | number
    projectName?: string
    title?: string
    incomeDate?: string
    daysOld?: number
    bucket?: string
    amount: number
    receivedAmount: number
    outstanding: number
  }[]
}

export interface TaxSummaryReport {
  totalTaxCollected?: number
  taxableRevenue?: number
  effectiveRate?: number
  byTaxName?: { name: string; count: number; total: number }[]
  byMonth?: { month: string; total: number }[]
}

export interface AdminReportsState {
  salesData: SalesReport | null
  inventoryData: InventoryReport | null
  financeData: FinanceReport | null
  projectSalesData: ProjectSalesReport | null
  productReportData: ProductReport | null
  productReportLoading: boolean
  arAgingData: ArAgingReport | null
  arAgingLoading: boolean
  taxSummaryData: TaxSummaryReport | null
  taxSummaryLoading: boolean
  loading: boolean
  error: string | null
}

export const initialState: AdminReportsState = {
  salesData: null,
  inventoryData: null,
  financeData: null,
  projectSalesData: null,
  productReportData: null,
  productReportLoading: false,
  arAgingData: null,
  arAgingLoading: false,
  taxSummaryData: null,
  taxSummaryLoading: false,
  loading: false,
  error: null,
}

type Reject = { rejectValue: string }

/** A report request: the answer's data, or the report's failure text when it fails or is refused. */
function reportThunk<T, A>(name: string, failure: string, path: (arg: A) => string) {
  return createAsyncThunk<T, A, Reject>(`admin/reports/${name}`, async (arg, { rejectWithValue }) => {
    try {
      const response = await apiFetch(path(arg))
      if (!response.ok) return rejectWithValue(failure)
      const body = (await response.json()) as { data?: T } | null
      return (body?.data ?? {}) as T
    } catch {
      return rejectWithValue(failure)
    }
  })
}

const q = encodeURIComponent

export const fetchSales = reportThunk<SalesReport, string>('fetchSales', 'Failed to load sales report', (period) => `/admin/reports/sales?period=${q(period)}`)
export const fetchInventory = reportThunk<InventoryReport, void>('fetchInventory', 'Failed to load inventory report', () => '/admin/reports/inventory')
export const fetchFinance = reportThunk<FinanceReport, string>('fetchFinance', 'Failed to load finance report', (period) => `/admin/reports/finance?period=${q(period)}`)
export const fetchProductReport = reportThunk<ProductReport, { productId: string | number; period: string }>(
  'fetchProductReport',
  'Failed to load product report',
  ({ productId, period }) => `/admin/reports/inventory/product-detail?productId=${q(String(productId))}&period=${q(period)}`,
)
export const fetchProjectSales = reportThunk<ProjectSalesReport, string>(
  'fetchProjectSales',
  'Failed to load project sales report',
  (period) => `/admin/reports/project-sales?period=${q(period)}`,
)
export const fetchARAging = reportThunk<ArAgingReport, void>('fetchARAging', 'Failed to load AR aging report', () => '/admin/reports/ar-aging')
export const fetchTaxSummary = reportThunk<TaxSummaryReport, string>(
  'fetchTaxSummary',
  'Failed to load tax summary',
  (period) => `/admin/reports/tax-summary?period=${q(period)}`,
)

type MainKey = 'salesData' | 'inventoryData' | 'financeData' | 'projectSalesData'

const adminReportsSlice = createSlice({
  name: 'adminReports',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    // The four main reports share loading and error; a failure keeps the data of that kind.
    type MainThunk = typeof fetchSales | typeof fetchInventory | typeof fetchFinance | typeof fetchProjectSales
    const main = (thunk: MainThunk, key: MainKey) => {
      builder
        .addCase(thunk.pending, (state) => {
          state.loading = true
          state.error = null
        })
        .addCase(thunk.fulfilled, (state, action) => {
          state.loading = false
          ;(state as Record<MainKey, unknown>)[key] = action.payload
        })
        .addCase(thunk.rejected, (state, action) => {
          state.loading = false
          state.error = action.payload || 'Error'
        })
    }
    main(fetchSales, 'salesData')
    main(fetchInventory, 'inventoryData')
    main(fetchFinance, 'financeData')
    main(fetchProjectSales, 'projectSalesData')
    builder
      .addCase(fetchProductReport.pending, (state) => {
        state.productReportLoading = true
        state.productReportData = null
      })
      .addCase(fetchProductReport.fulfilled, (state, action) => {
        state.productReportLoading = false
        state.productReportData = action.payload
      })
      .addCase(fetchProductReport.rejected, (state) => {
        state.productReportLoading = false
      })
      .addCase(fetchARAging.pending, (state) => {
        state.arAgingLoading = true
      })
      .addCase(fetchARAging.fulfilled, (state, action) => {
        state.arAgingLoading = false
        state.arAgingData = action.payload
      })
      .addCase(fetchARAging.rejected, (state) => {
        state.arAgingLoading = false
      })
      .addCase(fetchTaxSummary.pending, (state) => {
        state.taxSummaryLoading = true
      })
      .addCase(fetchTaxSummary.fulfilled, (state, action) => {
        state.taxSummaryLoading = false
        state.taxSummaryData = action.payload
      })
      .addCase(fetchTaxSummary.rejected, (state) => {
        state.taxSummaryLoading = false
      })
  },
})

export default adminReportsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    reports: AdminReportsState
  }
}

type WithReports = { admin: { reports: AdminReportsState } }
export const selectReports = (state: WithReports) => state.admin.reports
export const selectSalesReport = (state: WithReports) => state.admin.reports.salesData
export const selectInventoryReport = (state: WithReports) => state.admin.reports.inventoryData
export const selectFinanceReport = (state: WithReports) => state.admin.reports.financeData
export const selectProjectSalesReport = (state: WithReports) => state.admin.reports.projectSalesData
export const selectProductReport = (state: WithReports) => state.admin.reports.productReportData
export const selectArAging = (state: WithReports) => state.admin.reports.arAgingData
export const selectTaxSummary = (state: WithReports) => state.admin.reports.taxSummaryData
export const selectReportsError = (state: WithReports) => state.admin.reports.error
