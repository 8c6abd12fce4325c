// The platform's tenant businesses (/super-admin/businesses): the list with its branch cache, and one
// business's detail, figures and staff.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { PermissionRecord } from './permissionRules'
import { idPath, listOf, pagingAfter, platformRequest, queryOf, rejectionText, type PagingBlock } from './platformRequest'

export type BusinessStatus = 'Active' | 'Blocked'

export interface BusinessBranch {
  id: string
  name: string
  type?: string | null
  status?: string | null
  signupDate?: string | null
}

export interface Business {
  id: string
  name: string
  owner?: string | null
  email?: string | null
  phone?: string | null
  country?: string | null
  storeId?: string | null
  parentName?: string | null
  type?: string | null
  businessTypeId?: string | null
  addonTypeIds?: string[] | null
  status: BusinessStatus | string
  /** Sent to the super-admin only. */
  revenue?: number | string | null
  permissions?: PermissionRecord[] | null
  signupDate?: string | null
  branches?: BusinessBranch[]
  businessTypePermissionCodes?: string[]
  extraPermissionCodes?: string[]
}

export interface BusinessStats {
  productsCount: number
  staffCount: number
  customersCount: number
  ordersCount: number
}

export interface StaffMember {
  id: string
  name: string
  role: string
  email: string
  phone?: string | null
  isActive: boolean
}

export interface BusinessesState {
  businesses: Business[]
  selectedBusiness: Business | null
  pagination: PagingBlock | null
  loading: boolean
  error: string | null
  businessStats: BusinessStats | null
  businessStaff: StaffMember[]
  detailLoading: boolean
  actionLoading: boolean
  branches: Record<string, Business[]>
  branchLoadingId: string | null
}

export const initialState: BusinessesState = {
  businesses: [],
  selectedBusiness: null,
  pagination: null,
  loading: false,
  error: null,
  businessStats: null,
  businessStaff: [],
  detailLoading: false,
  actionLoading: false,
  branches: {},
  branchLoadingId: null,
}

export interface BusinessQuery {
  page?: number
  limit?: number
  search?: string
  type?: string
  status?: string
}

/** The form's body: the password only on create, the type left out when empty on update. */
export interface BusinessBody {
  name?: string
  ownerName?: string
  email?: string
  phone?: string
  password?: string
  businessTypeId?: string
  addonTypeIds?: string[]
  country?: string
  status?: BusinessStatus | string
}

const json = (method: string, body: unknown): RequestInit => ({ method, body: JSON.stringify(body) })
const BASE = '/super-admin/businesses'
type Reject = { rejectValue: string }

export const fetchBusinesses = createAsyncThunk<{ data: Business[]; pagination: PagingBlock | null }, BusinessQuery, Reject>(
  'superAdmin/fetchBusinesses',
  async (query, { rejectWithValue }) => {
    const failure = 'Failed to fetch businesses'
    try {
      const answer = await platformRequest(`${BASE}${queryOf({ ...query })}`, undefined, failure)
      const p = answer.pagination
      const pagination =
        p && typeof p.total === 'number'
          ? { page: Number(p.page) || 1, limit: Number(p.limit) || 10, total: p.total, totalPages: Number(p.totalPages) || 0 }
          : null
      return { data: listOf<Business>(answer), pagination }
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const createBusiness = createAsyncThunk<Business, BusinessBody, Reject>('superAdmin/createBusiness', async (body, { rejectWithValue }) => {
  const failure = 'Failed to create business'
  try {
    return (await platformRequest(BASE, json('POST', body), failure)).data as Business
  } catch (error) {
    return rejectWithValue(rejectionText(error, failure))
  }
})

export const updateBusiness = createAsyncThunk<Business, { id: string; data: BusinessBody }, Reject>(
  'superAdmin/updateBusiness',
  async ({ id, data }, { rejectWithValue }) => {
    const failure = 'Failed to update business'
    try {
      return (await platformRequest(idPath(BASE, id), json('PATCH', data), failure)).data as Business
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const fetchBusinessById = createAsyncThunk<Business, string, Reject>('superAdmin/fetchBusinessById', async (id, { rejectWithValue }) => {
  const failure = 'Failed to fetch business'
  try {
    return (await platformRequest(idPath(BASE, id), undefined, failure)).data as Business
  } catch (error) {
    return rejectWithValue(rejectionText(error, failure))
  }
})

export const deleteBusiness = createAsyncThunk<string, string, Reject>('superAdmin/deleteBusiness', async (id, { rejectWithValue }) => {
  const failure = 'Failed to delete business'
  try {
    await platformRequest(idPath(BASE, id), { method: 'DELETE' }, failure)
    return id
  } catch (error) {
    return rejectWithValue(rejectionText(error, failure))
  }
})

export const fetchBusinessBranches = createAsyncThunk<{ parentId: string; branches: Business[] }, string, Reject>(
  'superAdmin/fetchBusinessBranches',
  async (parentId, { rejectWithValue }) => {
    const failure = 'Failed to fetch branches'
    try {
      const answer = await platformRequest(`${BASE}${queryOf({ parentId })}`, undefined, failure, true)
      return { parentId, branches: listOf<Business>(answer) }
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const fetchBusinessStats = createAsyncThunk<BusinessStats, string, Reject>('superAdmin/fetchBusinessStats', async (id, { rejectWithValue }) => {
  const failure = 'Failed to fetch stats'
  try {
    return (await platformRequest(`${idPath(BASE, id)}/stats`, undefined, failure, true)).data as BusinessStats
  } catch (error) {
    return rejectWithValue(rejectionText(error, failure))
  }
})

/** The staff tab's rows; a failed answer counts as none. */
export const fetchBusinessTabsData = createAsyncThunk<{ staff: StaffMember[] }, string, Reject>(
  'superAdmin/fetchBusinessTabsData',
  async (id, { rejectWithValue }) => {
    try {
      const answer = await platformRequest(`${idPath(BASE, id)}/staff`, undefined, 'failed').catch(() => ({}))
      return { staff: listOf<StaffMember>(answer) }
    } catch {
      return rejectWithValue('Failed to fetch detail data')
    }
  },
)

export const sendPasswordReset = createAsyncThunk<void, string, Reject>('superAdmin/sendPasswordReset', async (email, { rejectWithValue }) => {
  const failure = 'Failed to send reset link'
  try {
    await platformRequest('/user/send-reset-link', json('POST', { email }), failure, true)
  } catch {
    return rejectWithValue(failure)
  }
})

function replaced(list: Business[], business: Business): Business[] {
  return list.map((b) => (b.id === business.id ? { ...b, ...business } : b))
}

const businessesSlice = createSlice({
  name: 'superAdmin/businesses',
  initialState,
  reducers: {
    clearDetailData(state) {
      state.businessStats = null
      state.businessStaff = []
    },
    clearError(state) {
      state.error = null
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchBusinesses.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchBusinesses.fulfilled, (state, action) => {
        state.loading = false
        state.businesses = action.payload.data
        state.pagination = action.payload.pagination
      })
      .addCase(fetchBusinesses.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load businesses'
      })
      .addCase(createBusiness.fulfilled, (state, action) => {
        state.loading = false
        state.businesses.unshift(action.payload)
        if (state.pagination) state.pagination = pagingAfter(state.pagination, 1)
      })
      .addCase(updateBusiness.fulfilled, (state, action) => {
        state.loading = false
        state.businesses = replaced(state.businesses, action.payload)
        for (const parent of Object.keys(state.branches)) state.branches[parent] = replaced(state.branches[parent], action.payload)
        if (state.selectedBusiness?.id === action.payload.id) state.selectedBusiness = { ...state.selectedBusiness, ...action.payload }
      })
      .addCase(deleteBusiness.fulfilled, (state, action) => {
        state.loading = false
        const before = state.businesses.length
        state.businesses = state.businesses.filter((b) => b.id !== action.payload)
        for (const parent of Object.keys(state.branches)) state.branches[parent] = state.branches[parent].filter((b) => b.id !== action.payload)
        delete state.branches[action.payload]
        if (state.pagination && state.businesses.length < before) state.pagination = pagingAfter(state.pagination, -1)
      })
      .addCase(fetchBusinessById.pending, (state) => {
        state.detailLoading = true
        state.error = null
      })
      .addCase(fetchBusinessById.fulfilled, (state, action) => {
        state.detailLoading = false
        state.selectedBusiness = action.payload
      })
      .addCase(fetchBusinessById.rejected, (state, action) => {
        state.detailLoading = false
        state.selectedBusiness = null
        state.error = action.payload ?? 'Failed to load business'
      })
      .addCase(fetchBusinessBranches.pending, (state, action) => {
        state.branchLoadingId = action.meta.arg
      })
      .addCase(fetchBusinessBranches.fulfilled, (state, action) => {
        state.branchLoadingId = null
        state.branches[action.payload.parentId] = action.payload.branches
      })
      .addCase(fetchBusinessBranches.rejected, (state) => {
        state.branchLoadingId = null
      })
      .addCase(fetchBusinessStats.fulfilled, (state, action) => {
        state.businessStats = action.payload
      })
      .addCase(fetchBusinessTabsData.pending, (state) => {
        state.detailLoading = true
      })
      .addCase(fetchBusinessTabsData.fulfilled, (state, action) => {
        state.detailLoading = false
        state.businessStaff = action.payload.staff
      })
      .addCase(fetchBusinessTabsData.rejected, (state) => {
        state.detailLoading = false
      })
      .addCase(sendPasswordReset.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(sendPasswordReset.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(sendPasswordReset.rejected, (state) => {
        state.actionLoading = false
      })
    for (const thunk of [createBusiness, updateBusiness, deleteBusiness]) {
      builder
        .addCase(thunk.pending, (state) => {
          state.loading = true
        })
        .addCase(thunk.rejected, (state) => {
          state.loading = false
        })
    }
  },
})

export const { clearDetailData, clearError } = businessesSlice.actions
export default businessesSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    businesses: BusinessesState
  }
}

export interface BusinessesRootState {
  superAdmin: { businesses: BusinessesState }
}

export const selectBusinessesState = (state: BusinessesRootState) => state.superAdmin.businesses
export const selectBusinesses = (state: BusinessesRootState) => state.superAdmin.businesses.businesses
export const selectBusinessesPagination = (state: BusinessesRootState) => state.superAdmin.businesses.pagination
export const selectSelectedBusiness = (state: BusinessesRootState) => state.superAdmin.businesses.selectedBusiness
export const selectBusinessBranches = (state: BusinessesRootState) => state.superAdmin.businesses.branches
