// Slice "adminDashboard" (state.admin.dashboard): the owner dashboard's peeks (latest orders, low stock,
// open tickets) and the period report.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export interface DashboardOrder {
  id: string | number
  orderNumber?: string
  status?: string
  customer?: { name?: string | null } | null
  totalAmount?: number | string
  placedAt?: string
}

export interface LowStockProduct {
  id?: string | number
  name?: string
  stock?: number
  lowStockThreshold?: number | null
}

export interface ReportSummary {
  totalRevenue?: number
  ticketRevenue?: number
  totalOrders?: number
  revenueByDay?: { date: string; revenue: number }[]
  topProducts?: { id: string | number; name: string; qty: number; revenue: number }[]
}

export type DashboardPeriod = '7d' | '30d' | '90d' | '1y' | 'all'

export interface AdminDashboardState {
  recentOrders: DashboardOrder[]
  /** The first few products of the catalogue's low-stock filter. */
  lowStockProducts: LowStockProduct[]
  /** How many products the low-stock filter holds in all. */
  lowStockCount: number
  openTickets: number
  staticLoading: boolean
  report: ReportSummary | null
  reportLoading: boolean
  error: string | null
}

const initialState: AdminDashboardState = {
  recentOrders: [],
  lowStockProducts: [],
  lowStockCount: 0,
  openTickets: 0,
  staticLoading: true,
  report: null,
  reportLoading: true,
  error: null,
}

type Reject = { rejectValue: string }

export interface StaticData {
  recentOrders: DashboardOrder[]
  lowStockProducts: LowStockProduct[]
  lowStockCount: number
  openTickets: number
}

/** The body of an OK answer; a not-OK or unreadable answer counts as empty. */
async function okBody(response: Response): Promise<Record<string, unknown> | null> {
  if (!response.ok) return null
  try {
    const body = (await response.json()) as unknown
    return body && typeof body === 'object' ? (body as Record<string, unknown>) : null
  } catch {
    return null
  }
}

function listOf<T>(body: Record<string, unknown> | null): T[] {
  return Array.isArray(body?.data) ? (body.data as T[]) : []
}

function totalOf(body: Record<string, unknown> | null): number {
  const total = Number(body?.total)
  return Number.isFinite(total) ? total : 0
}

function thrownText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback
}

export const fetchStatic = createAsyncThunk<StaticData, void, Reject>('adminDashboard/fetchStatic', async (_, { rejectWithValue }) => {
  try {
    // Low stock comes from the catalogue's own filter (stock at or below the threshold, a missing one
    // counting as 0), counted over the whole catalogue by its total.
    const [orders, lowStock, tickets] = await Promise.all([
      apiFetch('/admin/orders?page=1&limit=4').then(okBody),
      apiFetch('/admin/products?page=1&limit=5&lowStock=true').then(okBody),
      apiFetch('/admin/tickets?limit=1&status=New').then(okBody),
    ])
    return {
      recentOrders: listOf<DashboardOrder>(orders),
      lowStockProducts: listOf<LowStockProduct>(lowStock),
      lowStockCount: totalOf(lowStock),
      openTickets: totalOf(tickets),
    }
  } catch (error) {
    return rejectWithValue(thrownText(error, 'Failed to load dashboard'))
  }
})

export const fetchReport = createAsyncThunk<ReportSummary, { period: DashboardPeriod }, Reject>(
  'adminDashboard/fetchReport',
  async ({ period }, { rejectWithValue }) => {
    try {
      const response = await apiFetch(`/admin/reports/summary?period=${encodeURIComponent(period)}`)
      if (!response.ok) return rejectWithValue('Failed to load report')
      const body = (await response.json()) as { data?: ReportSummary } | null
      return body?.data ?? {}
    } catch (error) {
      return rejectWithValue(thrownText(error, 'Failed to load report'))
    }
  },
)

const adminDashboardSlice = createSlice({
  name: 'adminDashboard',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchStatic.pending, (state) => {
        state.staticLoading = true
        state.error = null
      })
      .addCase(fetchStatic.fulfilled, (state, action) => {
        state.staticLoading = false
        state.recentOrders = action.payload.recentOrders
        state.lowStockProducts = action.payload.lowStockProducts
        state.lowStockCount = action.payload.lowStockCount
        state.openTickets = action.payload.openTickets
      })
      .addCase(fetchStatic.rejected, (state, action) => {
        state.staticLoading = false
        state.error = action.payload ?? 'Failed to load dashboard'
      })
      .addCase(fetchReport.pending, (state) => {
        state.reportLoading = true
      })
      .addCase(fetchReport.fulfilled, (state, action) => {
        state.reportLoading = false
        state.report = action.payload
      })
      .addCase(fetchReport.rejected, (state, action) => {
        state.reportLoading = false
        state.report = null
        state.error = action.payload ?? 'Failed to load report'
      })
  },
})

export default adminDashboardSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    dashboard: AdminDashboardState
  }
}

type WithDashboard = { admin: { dashboard: AdminDashboardState } }
export const selectDashboard = (state: WithDashboard) => state.admin.dashboard
export const selectRecentOrders = (state: WithDashboard) => state.admin.dashboard.recentOrders
export const selectLowStockCount = (state: WithDashboard) => state.admin.dashboard.lowStockCount
export const selectOpenTickets = (state: WithDashboard) => state.admin.dashboard.openTickets
export const selectReport = (state: WithDashboard) => state.admin.dashboard.report
export const selectDashboardError = (state: WithDashboard) => state.admin.dashboard.error
