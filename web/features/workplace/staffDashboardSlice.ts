// The role dashboard of a staff member whose business has no HR module: recent orders, low stock and
// repair tickets. Each request that fails counts as no data.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { RootState } from '@core/store'

export interface DashboardOrder {
  id: string
  orderNumber?: string
  status?: string
  customer?: { name?: string } | null
  customerName?: string
  totalAmount?: number | string
  createdAt?: string
}

export interface DashboardProduct {
  id: string
  name: string
  stock?: number | null
  lowStockThreshold?: number | null
}

export interface DashboardTicket {
  id: string
  ticketNumber?: string
  customerName?: string
  customer?: { name?: string } | null
  status: string
  brand?: string
  model?: string
  deviceType?: string
  issue?: string
}

export interface StaffDashboardState {
  orders: DashboardOrder[]
  tickets: DashboardTicket[]
  lowStockProducts: DashboardProduct[]
  openTicketsCount: number
  todayOrdersCount: number
  loading: boolean
  error: string | null
}

export const initialState: StaffDashboardState = {
  orders: [],
  tickets: [],
  lowStockProducts: [],
  openTicketsCount: 0,
  todayOrdersCount: 0,
  loading: false,
  error: null,
}

type Body = { data?: unknown; total?: unknown; pagination?: { total?: unknown } } | null

async function bodyOf(res: Response): Promise<Body> {
  if (!res.ok) return null
  try {
    return (await res.json()) as Body
  } catch {
    return null
  }
}

const listOf = <T>(body: Body): T[] => (Array.isArray(body?.data) ? (body.data as T[]) : [])
const totalOf = (body: Body): number => {
  const total = body?.pagination?.total ?? body?.total
  return typeof total === 'number' ? total : 0
}

/** The products at or under their threshold (10 when unset), the first four. */
export function lowStock(products: readonly DashboardProduct[]): DashboardProduct[] {
  return products.filter((p) => Number(p.stock ?? 0) <= Number(p.lowStockThreshold ?? 10)).slice(0, 4)
}

export const fetchDashboard = createAsyncThunk<
  Omit<StaffDashboardState, 'loading' | 'error'>,
  { isTechnician: boolean; today?: string },
  { rejectValue: string }
>('staffDashboard/fetch', async ({ isTechnician, today }, { rejectWithValue }) => {
  try {
    const day = today ? `&from=${today}&to=${today}` : ''
    const [orders, products, inProgress, open] = await Promise.all([
      apiFetch(`/admin/orders?page=1&limit=5${day}`).then(bodyOf),
      apiFetch('/admin/products?limit=100').then(bodyOf),
      isTechnician ? apiFetch(`/admin/tickets?limit=20&status=${encodeURIComponent('In Progress')}`).then(bodyOf) : null,
      apiFetch('/admin/tickets?limit=1&status=New').then(bodyOf),
    ])
    return {
      orders: listOf<DashboardOrder>(orders),
      todayOrdersCount: totalOf(orders),
      lowStockProducts: lowStock(listOf<DashboardProduct>(products)),
      tickets: isTechnician ? listOf<DashboardTicket>(inProgress) : [],
      openTicketsCount: totalOf(open),
    }
  } catch (error) {
    return rejectWithValue((error instanceof Error && error.message) || 'Failed to load dashboard')
  }
})

const staffDashboardSlice = createSlice({
  name: 'staffDashboard',
  initialState,
  reducers: {
    updateTicketStatus(state, action: PayloadAction<{ id: string; status: string }>) {
      const ticket = state.tickets.find((t) => t.id === action.payload.id)
      if (ticket) ticket.status = action.payload.status
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchDashboard.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchDashboard.fulfilled, (state, action) => ({ ...state, ...action.payload, loading: false }))
      .addCase(fetchDashboard.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load dashboard'
      })
  },
})

export const { updateTicketStatus } = staffDashboardSlice.actions
export default staffDashboardSlice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    staffDashboard: StaffDashboardState
  }
}

export const selectStaffDashboard = (state: RootState) => state.employee.staffDashboard
