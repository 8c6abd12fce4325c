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

/**
 * Whether a figure's request came back with it: "ok" (its answer, which may be empty), "refused" (403:
 * not for this account) or "failed" (any other error answer, or no answer). A figure that is not "ok" is
 * unknown, not zero.
 */
export type Availability = 'ok' | 'refused' | 'failed'

/** The availability of an answer by its status. */
export function availabilityOf(status: number): Availability {
  if (status >= 200 && status < 300) return 'ok'
  return status === 403 ? 'refused' : 'failed'
}

/** The peeks of the static data, each with its own request. */
export interface PeekAvailability {
  orders: Availability
  lowStock: Availability
  tickets: Availability
}

export interface AdminDashboardState {
  recentOrders: DashboardOrder[]
  /** The first few products of the catalogue's low-stock filter. */
  lowStockProducts: LowStockProduct[]
  /** How many products the low-stock filter holds in all. */
  lowStockCount: number
  openTickets: number
  staticLoading: boolean
  peeks: PeekAvailability
  report: ReportSummary | null
  reportLoading: boolean
  reportAvailability: Availability
  error: string | null
}

const initialState: AdminDashboardState = {
  recentOrders: [],
  lowStockProducts: [],
  lowStockCount: 0,
  openTickets: 0,
  staticLoading: true,
  peeks: { orders: 'ok', lowStock: 'ok', tickets: 'ok' },
  report: null,
  reportLoading: true,
  reportAvailability: 'ok',
  error: null,
}

type Reject = { rejectValue: string }

export interface StaticData {
  recentOrders: DashboardOrder[]
  lowStockProducts: LowStockProduct[]
  lowStockCount: number
  openTickets: number
  peeks: PeekAvailability
}

interface Peek {
  body: Record<string, unknown> | null
  availability: Availability
}

/** One peek's answer: the body of an OK answer (null when unreadable) and whether it came. */
async function peek(path: string): Promise<Peek> {
  let response: Response
  try {
    response = await apiFetch(path)
  } catch {
    return { body: null, availability: 'failed' }
  }
  const availability = availabilityOf(response.status)
  if (availability !== 'ok') return { body: null, availability }
  try {
    const body = (await response.json()) as unknown
    return { body: body && typeof body === 'object' ? (body as Record<string, unknown>) : null, availability }
  } catch {
    return { body: null, availability: 'failed' }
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
    // Each peek stands alone: a refused or failed one leaves the others shown.
    const [orders, lowStock, tickets] = await Promise.all([
      peek('/admin/orders?page=1&limit=4'),
      peek('/admin/products?page=1&limit=5&lowStock=true'),
      peek('/admin/tickets?limit=1&status=New'),
    ])
    return {
      recentOrders: listOf<DashboardOrder>(orders.body),
      lowStockProducts: listOf<LowStockProduct>(lowStock.body),
      lowStockCount: totalOf(lowStock.body),
      openTickets: totalOf(tickets.body),
      peeks: { orders: orders.availability, lowStock: lowStock.availability, tickets: tickets.availability },
    }
  } catch (error) {
    return rejectWithValue(thrownText(error, 'Failed to load dashboard'))
  }
})

export const fetchReport = createAsyncThunk<
  ReportSummary,
  { period: DashboardPeriod },
  Reject & { rejectedMeta: { availability: Availability } }
>('adminDashboard/fetchReport', async ({ period }, { rejectWithValue }) => {
  try {
    const response = await apiFetch(`/admin/reports/summary?period=${encodeURIComponent(period)}`)
    if (!response.ok) return rejectWithValue('Failed to load report', { availability: availabilityOf(response.status) })
    const body = (await response.json()) as { data?: ReportSummary } | null
    return body?.data ?? {}
  } catch (error) {
    return rejectWithValue(thrownText(error, 'Failed to load report'), { availability: 'failed' })
  }
})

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
        state.peeks = action.payload.peeks
      })
      .addCase(fetchStatic.rejected, (state, action) => {
        state.staticLoading = false
        state.peeks = { orders: 'failed', lowStock: 'failed', tickets: 'failed' }
        state.error = action.payload ?? 'Failed to load dashboard'
      })
      .addCase(fetchReport.pending, (state) => {
        state.reportLoading = true
      })
      .addCase(fetchReport.fulfilled, (state, action) => {
        state.reportLoading = false
        state.report = action.payload
        state.reportAvailability = 'ok'
      })
      .addCase(fetchReport.rejected, (state, action) => {
        state.reportLoading = false
        state.report = null
        state.reportAvailability = action.meta.availability ?? 'failed'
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
