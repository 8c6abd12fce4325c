// The business's own wholesale orders, placed through the vendor marketplace. Read by the orders page of
// the marketplace area and by the owner dashboard's wholesale panel.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export type WholesaleOrderStatus = 'pending' | 'confirmed' | 'shipped' | 'out_for_delivery' | 'delivered' | 'cancelled'

export interface WholesaleOrderLine {
  id: string
  listingId: string
  productName: string
  qty: number
  unitPrice: number
  subtotal: number
  discountPct: number
}

export interface WholesaleOrder {
  id: string
  orderNumber: string
  status: WholesaleOrderStatus | string
  total: number
  notes?: string | null
  contactName?: string | null
  contactPhone?: string | null
  deliveryAddress?: string | null
  createdAt: string
  buyerBusiness?: { name?: string; email?: string } | null
  vendorBusiness?: { name?: string; email?: string } | null
  assignedUserId?: string | null
  assignedUser?: { fullName?: string } | null
  paymentMethod?: 'cod' | 'bank_transfer' | string | null
  paymentNote?: string | null
  proofImageUrl?: string | null
  paymentProofUrl?: string | null
  lines: WholesaleOrderLine[]
}

export interface WholesaleOrdersState {
  items: WholesaleOrder[]
  loading: boolean
  error: string | null
}

declare module '@core/store' {
  interface AdminSlices {
    wholesaleOrders: WholesaleOrdersState
  }
}

export const initialState: WholesaleOrdersState = { items: [], loading: false, error: null }

export const fetchWholesaleOrders = createAsyncThunk<WholesaleOrder[], void, { rejectValue: string }>(
  'admin/fetchWholesaleOrders',
  async (_, { rejectWithValue }) => {
    let res: Response
    try {
      res = await apiFetch('/admin/vendor/orders/mine')
    } catch {
      return rejectWithValue('Network error')
    }
    let body: { data?: unknown; error?: string; message?: string } | null = null
    try {
      body = await res.json()
    } catch {
      body = null
    }
    if (!res.ok) return rejectWithValue(body?.error || body?.message || 'Failed to load orders')
    return Array.isArray(body?.data) ? (body.data as WholesaleOrder[]) : []
  },
)

const wholesaleOrdersSlice = createSlice({
  name: 'wholesaleOrders',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchWholesaleOrders.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchWholesaleOrders.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchWholesaleOrders.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load orders'
      })
  },
})

export default wholesaleOrdersSlice.reducer

type WithWholesaleOrders = { admin: { wholesaleOrders: WholesaleOrdersState } }
export const selectWholesaleOrders = (state: WithWholesaleOrders) => state.admin.wholesaleOrders.items
export const selectWholesaleOrdersLoading = (state: WithWholesaleOrders) => state.admin.wholesaleOrders.loading
export const selectWholesaleOrdersError = (state: WithWholesaleOrders) => state.admin.wholesaleOrders.error
