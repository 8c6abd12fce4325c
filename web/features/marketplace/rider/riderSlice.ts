// The rider's deliveries and counts (state.admin.rider): only orders assigned to the signed-in rider.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import { jsonBody, request } from '../vendor/request'
import { afterDelivery, afterPickUp, type RiderDashboard } from './riderRules'

export interface RiderState {
  deliveries: WholesaleOrder[]
  dashboard: RiderDashboard | null
  loading: boolean
  actionLoading: string | null
  error: string | null
}

declare module '@core/store' {
  interface AdminSlices {
    rider: RiderState
  }
}

export interface DeliveryBody {
  orderId: string
  paymentMethod: 'cod' | 'bank_transfer'
  paymentNote?: string
  proofImageUrl: string
  paymentProofUrl?: string
}

type Thunk = { rejectValue: string }

export const fetchMyDeliveries = createAsyncThunk<WholesaleOrder[], void, Thunk>('rider/fetchMyDeliveries', async (_, { rejectWithValue }) => {
  const a = await request<WholesaleOrder[]>('/admin/vendor/rider/deliveries', 'Failed to load deliveries')
  if (!a.ok) return rejectWithValue(a.error)
  return Array.isArray(a.data) ? a.data : []
})

export const fetchRiderDashboard = createAsyncThunk<RiderDashboard, void, Thunk>('rider/fetchDashboard', async (_, { rejectWithValue }) => {
  const a = await request<RiderDashboard>('/admin/vendor/rider/dashboard', 'Failed to load dashboard')
  return a.ok ? a.data : rejectWithValue(a.error)
})

export const markPickedUp = createAsyncThunk<WholesaleOrder, string, Thunk>('rider/markPickedUp', async (orderId, { rejectWithValue }) => {
  const a = await request<WholesaleOrder>(`/admin/vendor/rider/orders/${encodeURIComponent(orderId)}/pickup`, 'Failed to update order', jsonBody('PATCH'))
  return a.ok ? a.data : rejectWithValue(a.error)
})

export const markDelivered = createAsyncThunk<WholesaleOrder, DeliveryBody, Thunk>('rider/markDelivered', async ({ orderId, ...body }, { rejectWithValue }) => {
  const path = `/admin/vendor/rider/orders/${encodeURIComponent(orderId)}/deliver`
  const a = await request<WholesaleOrder>(path, 'Failed to mark delivered', jsonBody('PATCH', body))
  return a.ok ? a.data : rejectWithValue(a.error)
})

export const initialState: RiderState = { deliveries: [], dashboard: null, loading: false, actionLoading: null, error: null }

function replace(state: RiderState, order: WholesaleOrder) {
  state.deliveries = state.deliveries.map((o) => (o.id === order.id ? order : o))
}

const riderSlice = createSlice({
  name: 'rider',
  initialState,
  reducers: {},
  extraReducers: (b) => {
    for (const t of [fetchMyDeliveries, fetchRiderDashboard]) {
      b.addCase(t.pending, (s) => {
        s.loading = true
        s.error = null
      }).addCase(t.rejected, (s, a) => {
        s.loading = false
        s.error = a.payload ?? 'Failed to load deliveries'
      })
    }
    b.addCase(fetchMyDeliveries.fulfilled, (s, a) => {
      s.loading = false
      s.deliveries = a.payload
    })
      .addCase(fetchRiderDashboard.fulfilled, (s, a) => {
        s.loading = false
        s.dashboard = a.payload
      })
      .addCase(markPickedUp.pending, (s, a) => {
        s.actionLoading = a.meta.arg
      })
      .addCase(markPickedUp.fulfilled, (s, a) => {
        s.actionLoading = null
        replace(s, a.payload)
        if (s.dashboard) s.dashboard = afterPickUp(s.dashboard)
      })
      .addCase(markDelivered.pending, (s, a) => {
        s.actionLoading = a.meta.arg.orderId
      })
      .addCase(markDelivered.fulfilled, (s, a) => {
        s.actionLoading = null
        replace(s, a.payload)
        if (s.dashboard) s.dashboard = afterDelivery(s.dashboard)
      })
    for (const t of [markPickedUp, markDelivered]) {
      b.addCase(t.rejected, (s, a) => {
        s.actionLoading = null
        s.error = a.payload ?? 'Failed to update order'
      })
    }
  },
})

export default riderSlice.reducer

type WithRider = { admin: { rider: RiderState } }
export const selectRider = (s: WithRider) => s.admin.rider
