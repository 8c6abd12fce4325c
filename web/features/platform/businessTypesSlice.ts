// Business types (/super-admin/business-types): the codes, vertical and category each kind of business gets.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { PermissionRecord } from './permissionRules'
import { idPath, listOf, pagingAfter, pagingFor, platformRequest, queryOf, rejectionText, type PagingBlock } from './platformRequest'
import { addBusyCases } from '@core/busyCases'

export interface BusinessType {
  id: string
  name: string
  description?: string | null
  active?: boolean
  /** Empty for the standard point of sale. */
  primaryDashboard?: string | null
  category?: { id: string; name: string } | null
  categoryId?: string | null
  permissions?: PermissionRecord[]
}

export interface BusinessTypesState {
  businessTypes: BusinessType[]
  pagination: PagingBlock
  loading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: BusinessTypesState = {
  businessTypes: [],
  pagination: { page: 1, limit: 20, total: 0, totalPages: 0 },
  loading: true,
  error: null,
}

/** What the form saves. On update an empty vertical or category is sent as such, so that it clears. */
export interface BusinessTypeBody {
  name?: string
  description?: string
  active?: boolean
  primaryDashboard?: string
  categoryId?: string | null
  permissionIds?: string[]
}

export interface FetchBusinessTypesArgs {
  page?: number
  limit?: number
  search?: string
  active?: boolean
}

export const fetchBusinessTypes = createAsyncThunk<
  { businessTypes: BusinessType[]; pagination: PagingBlock },
  FetchBusinessTypesArgs | undefined,
  { rejectValue: string }
>('superAdmin/fetchBusinessTypes', async (args, { rejectWithValue }) => {
  const failure = 'Failed to fetch business types'
  try {
    const answer = await platformRequest(`/super-admin/business-types${queryOf({ ...args })}`, undefined, failure)
    const businessTypes = listOf<BusinessType>(answer)
    return { businessTypes, pagination: pagingFor(answer, businessTypes.length) }
  } catch (error) {
    return rejectWithValue(rejectionText(error, failure))
  }
})

export const createBusinessType = createAsyncThunk<BusinessType, BusinessTypeBody, { rejectValue: string }>(
  'superAdmin/createBusinessType',
  async (body, { rejectWithValue }) => {
    const failure = 'Failed to create business type'
    try {
      const answer = await platformRequest('/super-admin/business-types', { method: 'POST', body: JSON.stringify(body) }, failure)
      return answer.data as BusinessType
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const updateBusinessType = createAsyncThunk<BusinessType, { id: string; data: BusinessTypeBody }, { rejectValue: string }>(
  'superAdmin/updateBusinessType',
  async ({ id, data }, { rejectWithValue }) => {
    const failure = 'Failed to update business type'
    try {
      const answer = await platformRequest(
        idPath('/super-admin/business-types', id),
        { method: 'PATCH', body: JSON.stringify(data) },
        failure,
      )
      return answer.data as BusinessType
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const deleteBusinessType = createAsyncThunk<string, string, { rejectValue: string }>(
  'superAdmin/deleteBusinessType',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete business type'
    try {
      await platformRequest(idPath('/super-admin/business-types', id), { method: 'DELETE' }, failure)
      return id
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

const businessTypesSlice = createSlice({
  name: 'superAdmin/businessTypes',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchBusinessTypes.fulfilled, (state, action) => {
        state.loading = false
        state.businessTypes = action.payload.businessTypes
        state.pagination = action.payload.pagination
      })
      .addCase(createBusinessType.fulfilled, (state, action) => {
        state.loading = false
        state.businessTypes.unshift(action.payload)
        state.pagination = pagingAfter(state.pagination, 1)
      })
      .addCase(updateBusinessType.fulfilled, (state, action) => {
        state.loading = false
        state.businessTypes = state.businessTypes.map((type) => (type.id === action.payload.id ? action.payload : type))
      })
      .addCase(deleteBusinessType.fulfilled, (state, action) => {
        state.loading = false
        const kept = state.businessTypes.filter((type) => type.id !== action.payload)
        if (kept.length < state.businessTypes.length) state.pagination = pagingAfter(state.pagination, -1)
        state.businessTypes = kept
      })
    addBusyCases(
      builder,
      'loading',
      [
        [fetchBusinessTypes, 'Failed to load business types'],
        [createBusinessType, 'Failed to create business type'],
        [updateBusinessType, 'Failed to update business type'],
        [deleteBusinessType, 'Failed to delete business type'],
      ],
      { settle: false },
    )
  },
})

export default businessTypesSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    businessTypes: BusinessTypesState
  }
}

export interface BusinessTypesRootState {
  superAdmin: { businessTypes: BusinessTypesState }
}

export const selectBusinessTypes = (state: BusinessTypesRootState) => state.superAdmin.businessTypes.businessTypes
export const selectBusinessTypesPagination = (state: BusinessTypesRootState) => state.superAdmin.businessTypes.pagination
export const selectBusinessTypesLoading = (state: BusinessTypesRootState) => state.superAdmin.businessTypes.loading
export const selectBusinessTypesError = (state: BusinessTypesRootState) => state.superAdmin.businessTypes.error
