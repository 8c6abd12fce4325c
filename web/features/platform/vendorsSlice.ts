// The marketplace vendors as the operator sees them, and their suspension (GET /super-admin/vendors,
// PATCH /super-admin/vendors/{id}/status).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { idPath, platformRequest } from './platformRequest'

export type VendorStatus = 'active' | 'suspended'

export interface Vendor {
  id: string
  business: { name: string; ownerName: string; email: string; country?: string | null }
  vendorCategory?: string | null
  status: VendorStatus
  suspensionReason?: string | null
  submittedAt: string
  phone?: string | null
  website?: string | null
  address?: string | null
  businessDescription?: string | null
  registrationNumber?: string | null
  taxId?: string | null
  ownerNationalId?: string | null
}

export interface VendorsState {
  vendors: Vendor[]
  loading: boolean
  updating: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: VendorsState = { vendors: [], loading: true, updating: false, error: null }

type Reject = { rejectValue: string }

export const fetchVendors = createAsyncThunk<Vendor[], void, Reject>('superAdmin/fetchVendors', async (_, { rejectWithValue }) => {
  try {
    const answer = await platformRequest('/super-admin/vendors', undefined, 'Failed to fetch vendors', true)
    return Array.isArray(answer.data) ? (answer.data as Vendor[]) : []
  } catch {
    return rejectWithValue('Failed to fetch vendors')
  }
})

export interface VendorStatusChange {
  id: string
  status: VendorStatus
  suspensionReason?: string
}

export const updateVendorStatus = createAsyncThunk<
  { id: string; status: VendorStatus; suspensionReason: string | null },
  VendorStatusChange,
  Reject
>('superAdmin/updateVendorStatus', async ({ id, status, suspensionReason }, { rejectWithValue }) => {
  try {
    await platformRequest(
      `${idPath('/super-admin/vendors', id)}/status`,
      { method: 'PATCH', body: JSON.stringify({ status, suspensionReason }) },
      'Failed to update vendor status',
      true,
    )
    return { id, status, suspensionReason: suspensionReason ?? null }
  } catch {
    return rejectWithValue('Failed to update vendor status')
  }
})

const vendorsSlice = createSlice({
  name: 'vendors',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchVendors.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchVendors.fulfilled, (state, action) => {
        state.loading = false
        state.vendors = action.payload
      })
      .addCase(fetchVendors.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load vendors'
      })
      .addCase(updateVendorStatus.pending, (state) => {
        state.updating = true
        state.error = null
      })
      .addCase(updateVendorStatus.fulfilled, (state, action) => {
        state.updating = false
        const vendor = state.vendors.find((v) => v.id === action.payload.id)
        if (vendor) {
          vendor.status = action.payload.status
          vendor.suspensionReason = action.payload.status === 'active' ? null : action.payload.suspensionReason
        }
      })
      .addCase(updateVendorStatus.rejected, (state, action) => {
        state.updating = false
        state.error = action.payload ?? 'Failed to update vendor'
      })
  },
})

export default vendorsSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    vendors: VendorsState
  }
}

interface Root {
  superAdmin: { vendors: VendorsState }
}

export const selectVendorsState = (state: Root) => state.superAdmin.vendors
