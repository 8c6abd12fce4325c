// Business categories (/super-admin/business-categories), which business types carry.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { idPath, listOf, platformRequest, rejectionText } from './platformRequest'

export interface BusinessCategory {
  id: string
  name: string
  description?: string | null
  isDefault?: boolean
}

export interface BusinessCategoriesState {
  categories: BusinessCategory[]
  loading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: BusinessCategoriesState = { categories: [], loading: true, error: null }

export interface BusinessCategoryBody {
  name: string
  description?: string
}

const failure = 'Request failed'

export const fetchBusinessCategories = createAsyncThunk<BusinessCategory[], void, { rejectValue: string }>(
  'superAdmin/fetchBusinessCategories',
  async (_, { rejectWithValue }) => {
    try {
      return listOf<BusinessCategory>(await platformRequest('/super-admin/business-categories?limit=200', undefined, failure))
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const fetchPublicBusinessCategories = createAsyncThunk<BusinessCategory[], void, { rejectValue: string }>(
  'superAdmin/fetchPublicBusinessCategories',
  async (_, { rejectWithValue }) => {
    try {
      return listOf<BusinessCategory>(await platformRequest('/user/business-categories', undefined, failure))
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const createBusinessCategory = createAsyncThunk<BusinessCategory, BusinessCategoryBody, { rejectValue: string }>(
  'superAdmin/createBusinessCategory',
  async (body, { rejectWithValue }) => {
    try {
      const answer = await platformRequest('/super-admin/business-categories', { method: 'POST', body: JSON.stringify(body) }, failure)
      return answer.data as BusinessCategory
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const updateBusinessCategory = createAsyncThunk<
  BusinessCategory,
  { id: string; data: BusinessCategoryBody },
  { rejectValue: string }
>('superAdmin/updateBusinessCategory', async ({ id, data }, { rejectWithValue }) => {
  try {
    const answer = await platformRequest(
      idPath('/super-admin/business-categories', id),
      { method: 'PATCH', body: JSON.stringify(data) },
      failure,
    )
    return answer.data as BusinessCategory
  } catch (error) {
    return rejectWithValue(rejectionText(error, failure))
  }
})

export const deleteBusinessCategory = createAsyncThunk<string, string, { rejectValue: string }>(
  'superAdmin/deleteBusinessCategory',
  async (id, { rejectWithValue }) => {
    try {
      await platformRequest(idPath('/super-admin/business-categories', id), { method: 'DELETE' }, failure)
      return id
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

const businessCategoriesSlice = createSlice({
  name: 'superAdmin/businessCategories',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    for (const fetch of [fetchBusinessCategories, fetchPublicBusinessCategories]) {
      builder
        .addCase(fetch.pending, (state) => {
          state.loading = true
          state.error = null
        })
        .addCase(fetch.fulfilled, (state, action) => {
          state.loading = false
          state.categories = action.payload
        })
        .addCase(fetch.rejected, (state, action) => {
          state.loading = false
          state.error = action.payload ?? 'Failed to load categories'
        })
    }
    builder
      .addCase(createBusinessCategory.fulfilled, (state, action) => {
        state.categories.unshift(action.payload)
      })
      .addCase(updateBusinessCategory.fulfilled, (state, action) => {
        state.categories = state.categories.map((c) => (c.id === action.payload.id ? action.payload : c))
      })
      .addCase(deleteBusinessCategory.fulfilled, (state, action) => {
        state.categories = state.categories.filter((c) => c.id !== action.payload)
      })
  },
})

export default businessCategoriesSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    businessCategories: BusinessCategoriesState
  }
}

export interface BusinessCategoriesRootState {
  superAdmin: { businessCategories: BusinessCategoriesState }
}

export const selectBusinessCategories = (state: BusinessCategoriesRootState) => state.superAdmin.businessCategories.categories
export const selectBusinessCategoriesLoading = (state: BusinessCategoriesRootState) => state.superAdmin.businessCategories.loading
export const selectBusinessCategoriesError = (state: BusinessCategoriesRootState) => state.superAdmin.businessCategories.error
