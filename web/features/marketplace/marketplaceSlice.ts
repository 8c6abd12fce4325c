// The wholesale marketplace's listings: active listings of approved vendors, the business's own left out.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { VendorListing } from '@ui/vendor-listing'

export interface MarketplaceState {
  listings: VendorListing[]
  loading: boolean
  error: string | null
}

declare module '@core/store' {
  interface AdminSlices {
    marketplace: MarketplaceState
  }
}

export const initialState: MarketplaceState = { listings: [], loading: true, error: null }

const failed = 'Failed to load marketplace listings'

export const fetchListings = createAsyncThunk<VendorListing[], string | undefined, { rejectValue: string }>(
  'admin/marketplace/fetchListings',
  async (businessType, { rejectWithValue }) => {
    try {
      const query = businessType ? `?businessType=${encodeURIComponent(businessType)}` : ''
      const res = await apiFetch(`/admin/vendor/marketplace${query}`)
      if (!res.ok) return rejectWithValue(failed)
      const body = (await res.json()) as { data?: unknown }
      return Array.isArray(body?.data) ? (body.data as VendorListing[]) : []
    } catch {
      return rejectWithValue(failed)
    }
  },
)

const marketplaceSlice = createSlice({
  name: 'marketplace',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchListings.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchListings.fulfilled, (state, action) => {
        state.loading = false
        state.listings = action.payload
      })
      .addCase(fetchListings.rejected, (state, action) => {
        state.loading = false
        state.listings = []
        state.error = action.payload ?? failed
      })
  },
})

export default marketplaceSlice.reducer

type WithMarketplace = { admin: { marketplace: MarketplaceState } }
export const selectListings = (state: WithMarketplace) => state.admin.marketplace.listings
export const selectListingsLoading = (state: WithMarketplace) => state.admin.marketplace.loading
export const selectListingsError = (state: WithMarketplace) => state.admin.marketplace.error
