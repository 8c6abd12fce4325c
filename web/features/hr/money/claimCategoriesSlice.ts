// Claim categories: preset claim types with a default amount. Add appends the answer; delete removes it.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { enc, json, listThunk } from './requests'

export interface ClaimCategory {
  id: string
  name: string
  description?: string | null
  amount: number
}

export interface ClaimCategoriesState {
  items: ClaimCategory[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ClaimCategoriesState = { items: [], loading: true, actionLoading: false, error: null }

export const fetchClaimCategories = listThunk<ClaimCategory>('admin/claimCategories/fetch', 'Failed to load claim categories', () => '/admin/claim-categories')

export const addClaimCategory = createAsyncThunk<ClaimCategory, { name: string; description: string; amount: number }, { rejectValue: string }>(
  'admin/claimCategories/add',
  async (body, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/claim-categories', json('POST', body))
      if (!res.ok) return rejectWithValue('Failed to add claim category')
      return ((await res.json()) as { data: ClaimCategory }).data
    } catch {
      return rejectWithValue('Failed to add claim category')
    }
  },
)

export const deleteClaimCategory = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/claimCategories/delete',
  async (id, { rejectWithValue }) => {
    try {
      const res = await apiFetch(`/admin/claim-categories/${enc(id)}`, json('DELETE'))
      if (!res.ok) return rejectWithValue('Failed to delete claim category')
      return id
    } catch {
      return rejectWithValue('Failed to delete claim category')
    }
  },
)

const slice = createSlice({
  name: 'admin/claimCategories',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchClaimCategories.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchClaimCategories.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchClaimCategories.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(addClaimCategory.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(addClaimCategory.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items.push(action.payload)
      })
      .addCase(addClaimCategory.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(deleteClaimCategory.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(deleteClaimCategory.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items = state.items.filter((c) => c.id !== action.payload)
      })
      .addCase(deleteClaimCategory.rejected, (state) => {
        state.actionLoading = false
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    claimCategories: ClaimCategoriesState
  }
}

interface Root {
  admin: { claimCategories: ClaimCategoriesState }
}
export const selectClaimCategories = (state: Root) => state.admin.claimCategories
