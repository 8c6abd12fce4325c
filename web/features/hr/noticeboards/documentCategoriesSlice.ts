// The business's HR document categories, kept from the document library and the HR settings.
import { createAsyncThunk, createSlice, isPending, isRejected } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { RootState } from '@core/store'
import { bodyText, listThunk } from '../money/requests'
import type { DocumentCategory } from './noticeboardRules'

export interface DocumentCategoriesState {
  items: DocumentCategory[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: DocumentCategoriesState = { items: [], loading: true, actionLoading: false, error: null }

export const fetchDocumentCategories = listThunk<DocumentCategory>(
  'admin/documentCategories/fetch',
  'Failed to load document categories',
  () => '/admin/document-categories',
)

export const addDocumentCategory = createAsyncThunk<DocumentCategory, { name: string }, { rejectValue: string }>(
  'admin/documentCategories/add',
  async ({ name }, { rejectWithValue }) => {
    const failure = 'Failed to add category'
    try {
      const res = await apiFetch('/admin/document-categories', { method: 'POST', body: JSON.stringify({ name }) })
      if (!res.ok) return rejectWithValue(await bodyText(res, failure))
      return ((await res.json()) as { data: DocumentCategory }).data
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const deleteDocumentCategory = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/documentCategories/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete category'
    try {
      const res = await apiFetch(`/admin/document-categories/${encodeURIComponent(id)}`, { method: 'DELETE' })
      return res.ok ? id : rejectWithValue(await bodyText(res, failure))
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const slice = createSlice({
  name: 'adminDocumentCategories',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchDocumentCategories.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchDocumentCategories.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchDocumentCategories.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load document categories'
      })
      .addCase(addDocumentCategory.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items.push(action.payload)
      })
      .addCase(deleteDocumentCategory.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items = state.items.filter((c) => c.id !== action.payload)
      })
      .addMatcher(isPending(addDocumentCategory, deleteDocumentCategory), (state) => {
        state.actionLoading = true
        state.error = null
      })
      .addMatcher(isRejected(addDocumentCategory, deleteDocumentCategory), (state, action) => {
        state.actionLoading = false
        state.error = (action.payload as string | undefined) ?? null
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    documentCategories: DocumentCategoriesState
  }
}

export const selectDocumentCategories = (state: RootState) => state.admin.documentCategories
