// The vendor's own state under `admin`: its profile (vendorProfile), its listings with whether the profile is
// live (vendorListings), and the orders buyers placed with it (vendorIncomingOrders).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import type { PriceTier, VendorListing } from '@ui/vendor-listing'
import { jsonBody, request } from './request'

export interface VendorProfile {
  businessDescription?: string | null
  vendorCategory?: string | null
  website?: string | null
  phone?: string | null
  address?: string | null
  registrationNumber?: string | null
  taxId?: string | null
  ownerNationalId?: string | null
  meta?: Record<string, string> | null
  status?: 'active' | 'suspended' | string
  suspensionReason?: string | null
}

export type VendorProfileBody = Omit<VendorProfile, 'status' | 'suspensionReason'>

export interface ListingBody {
  productName: string
  basePrice: number
  moq: number
  unit: string
  isActive: boolean
  description: string
  category: string
  imageUrl: string
  meta?: Record<string, string>
  priceTiers: PriceTier[]
  deliveryCharge: number | null
  deliveryPaymentMethods: 'cod' | 'bank' | 'both' | null
  stock: number | null
}

export interface VendorProfileState {
  profile: VendorProfile | null
  loading: boolean
  saving: boolean
  error: string
}

export interface VendorListingsState {
  items: VendorListing[]
  isApproved: boolean | null
  loading: boolean
  actionLoading: boolean
  error: string
}

export interface VendorIncomingOrdersState {
  items: WholesaleOrder[]
  loading: boolean
  actionLoading: string | null
  error: string
}

declare module '@core/store' {
  interface AdminSlices {
    vendorProfile: VendorProfileState
    vendorListings: VendorListingsState
    vendorIncomingOrders: VendorIncomingOrdersState
  }
}

type Thunk = { rejectValue: string }


export const fetchVendorProfile = createAsyncThunk<VendorProfile | null, void, Thunk>(
  'admin/fetchVendorProfile',
  async (_, { rejectWithValue }) => {
    const a = await request<VendorProfile | null>('/admin/vendor/profile', 'Failed to load vendor profile')
    return a.ok ? (a.data ?? null) : rejectWithValue(a.error)
  },
)

export const submitVendorProfile = createAsyncThunk<VendorProfile, VendorProfileBody, Thunk>(
  'admin/submitVendorProfile',
  async (body, { rejectWithValue }) => {
    const a = await request<VendorProfile>('/admin/vendor/profile', 'Failed to submit profile', jsonBody('POST', body))
    return a.ok ? a.data : rejectWithValue(a.error)
  },
)

export const fetchVendorListings = createAsyncThunk<{ items: VendorListing[]; isApproved: boolean }, void, Thunk>(
  'admin/fetchVendorListings',
  async (_, { rejectWithValue }) => {
    const failed = 'Failed to load listings'
    const [profile, listings] = await Promise.all([
      request<VendorProfile | null>('/admin/vendor/profile', failed),
      request<VendorListing[]>('/admin/vendor/listings', failed),
    ])
    if (!profile.ok || !listings.ok) return rejectWithValue(failed)
    return { items: Array.isArray(listings.data) ? listings.data : [], isApproved: profile.data?.status === 'active' }
  },
)

export const createVendorListing = createAsyncThunk<VendorListing, ListingBody, Thunk>(
  'admin/createVendorListing',
  async (body, { rejectWithValue }) => {
    const a = await request<VendorListing>('/admin/vendor/listings', 'Failed to create listing', jsonBody('POST', body))
    return a.ok ? a.data : rejectWithValue(a.error)
  },
)

export const updateVendorListing = createAsyncThunk<VendorListing, Partial<ListingBody> & { id: string }, Thunk>(
  'admin/updateVendorListing',
  async ({ id, ...body }, { rejectWithValue }) => {
    const path = `/admin/vendor/listings/${encodeURIComponent(id)}`
    const a = await request<VendorListing>(path, 'Failed to update listing', jsonBody('PATCH', body))
    return a.ok ? a.data : rejectWithValue(a.error)
  },
)

export const deleteVendorListing = createAsyncThunk<string, string, Thunk>('admin/deleteVendorListing', async (id, { rejectWithValue }) => {
  const a = await request<unknown>(`/admin/vendor/listings/${encodeURIComponent(id)}`, 'Failed to delete listing', jsonBody('DELETE'))
  if (a.ok) return id
  return rejectWithValue(a.error === 'Network error' ? a.error : 'Failed to delete listing')
})

export const fetchIncomingOrders = createAsyncThunk<WholesaleOrder[], void, Thunk>(
  'admin/fetchIncomingOrders',
  async (_, { rejectWithValue }) => {
    const a = await request<WholesaleOrder[]>('/admin/vendor/orders/incoming', 'Failed to load orders')
    if (!a.ok) return rejectWithValue(a.error)
    return Array.isArray(a.data) ? a.data : []
  },
)

export const updateIncomingOrderStatus = createAsyncThunk<{ id: string; status: string }, { id: string; status: string }, Thunk>(
  'admin/updateIncomingOrderStatus',
  async ({ id, status }, { rejectWithValue }) => {
    const a = await request<unknown>(`/admin/vendor/orders/${encodeURIComponent(id)}/status`, 'Failed to update order', jsonBody('PATCH', { status }))
    if (a.ok) return { id, status }
    return rejectWithValue(a.error === 'Network error' ? a.error : 'Failed to update order')
  },
)

export const assignRiderToOrder = createAsyncThunk<WholesaleOrder, { orderId: string; riderId: string }, Thunk>(
  'admin/assignRiderToOrder',
  async ({ orderId, riderId }, { rejectWithValue }) => {
    const path = `/admin/vendor/orders/${encodeURIComponent(orderId)}/assign`
    const a = await request<WholesaleOrder>(path, 'Failed to assign rider', jsonBody('PATCH', { riderId }))
    return a.ok ? a.data : rejectWithValue(a.error)
  },
)

const profileInitial: VendorProfileState = { profile: null, loading: false, saving: false, error: '' }

const vendorProfileSlice = createSlice({
  name: 'vendorProfile',
  initialState: profileInitial,
  reducers: {},
  extraReducers: (b) => {
    b.addCase(fetchVendorProfile.pending, (s) => {
      s.loading = true
      s.error = ''
    })
      .addCase(fetchVendorProfile.fulfilled, (s, a) => {
        s.loading = false
        s.profile = a.payload
      })
      .addCase(fetchVendorProfile.rejected, (s, a) => {
        s.loading = false
        s.error = a.payload ?? 'Failed to load vendor profile'
      })
      .addCase(submitVendorProfile.pending, (s) => {
        s.saving = true
        s.error = ''
      })
      .addCase(submitVendorProfile.fulfilled, (s, a) => {
        s.saving = false
        s.profile = a.payload
      })
      .addCase(submitVendorProfile.rejected, (s, a) => {
        s.saving = false
        s.error = a.payload ?? 'Failed to submit profile'
      })
  },
})

// Loading until the first answer, so that the page does not show its empty text before it.
const listingsInitial: VendorListingsState = { items: [], isApproved: null, loading: true, actionLoading: false, error: '' }

const vendorListingsSlice = createSlice({
  name: 'vendorListings',
  initialState: listingsInitial,
  reducers: {},
  extraReducers: (b) => {
    b.addCase(fetchVendorListings.pending, (s) => {
      s.loading = true
      s.error = ''
    })
      .addCase(fetchVendorListings.fulfilled, (s, a) => {
        s.loading = false
        s.items = a.payload.items
        s.isApproved = a.payload.isApproved
      })
      .addCase(fetchVendorListings.rejected, (s, a) => {
        s.loading = false
        s.error = a.payload ?? 'Failed to load listings'
      })
      .addCase(createVendorListing.fulfilled, (s, a) => {
        s.actionLoading = false
        s.items.push(a.payload)
      })
      .addCase(updateVendorListing.fulfilled, (s, a) => {
        s.actionLoading = false
        s.items = s.items.map((l) => (l.id === a.payload.id ? a.payload : l))
      })
      .addCase(deleteVendorListing.fulfilled, (s, a) => {
        s.actionLoading = false
        s.items = s.items.filter((l) => l.id !== a.payload)
      })
    for (const t of [createVendorListing, updateVendorListing, deleteVendorListing]) {
      b.addCase(t.pending, (s) => {
        s.actionLoading = true
      }).addCase(t.rejected, (s, a) => {
          s.actionLoading = false
          s.error = a.payload ?? ''
        })
    }
  },
})

// Loading until the first answer, so that the page does not show its empty text before it.
const ordersInitial: VendorIncomingOrdersState = { items: [], loading: true, actionLoading: null, error: '' }

const vendorIncomingOrdersSlice = createSlice({
  name: 'vendorIncomingOrders',
  initialState: ordersInitial,
  reducers: {},
  extraReducers: (b) => {
    b.addCase(fetchIncomingOrders.pending, (s) => {
      s.loading = true
      s.error = ''
    })
      .addCase(fetchIncomingOrders.fulfilled, (s, a) => {
        s.loading = false
        s.items = a.payload
      })
      .addCase(fetchIncomingOrders.rejected, (s, a) => {
        s.loading = false
        s.error = a.payload ?? 'Failed to load orders'
      })
      .addCase(updateIncomingOrderStatus.pending, (s, a) => {
        s.actionLoading = a.meta.arg.id
      })
      .addCase(updateIncomingOrderStatus.fulfilled, (s, a) => {
        s.actionLoading = null
        const held = s.items.find((o) => o.id === a.payload.id)
        if (held) held.status = a.payload.status
      })
      .addCase(updateIncomingOrderStatus.rejected, (s, a) => {
        s.actionLoading = null
        s.error = a.payload ?? 'Failed to update order'
      })
      .addCase(assignRiderToOrder.pending, (s, a) => {
        s.actionLoading = a.meta.arg.orderId
      })
      .addCase(assignRiderToOrder.fulfilled, (s, a) => {
        s.actionLoading = null
        s.items = s.items.map((o) => (o.id === a.payload.id ? a.payload : o))
      })
      .addCase(assignRiderToOrder.rejected, (s, a) => {
        s.actionLoading = null
        s.error = a.payload ?? 'Failed to assign rider'
      })
  },
})

export const vendorProfileReducer = vendorProfileSlice.reducer
export const vendorListingsReducer = vendorListingsSlice.reducer
export const vendorIncomingOrdersReducer = vendorIncomingOrdersSlice.reducer

type WithVendor = {
  admin: { vendorProfile: VendorProfileState; vendorListings: VendorListingsState; vendorIncomingOrders: VendorIncomingOrdersState }
}
export const selectVendorProfile = (s: WithVendor) => s.admin.vendorProfile
export const selectVendorListings = (s: WithVendor) => s.admin.vendorListings
export const selectIncomingOrders = (s: WithVendor) => s.admin.vendorIncomingOrders
