// The company documents an employee reads, and the category names to filter them by.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { RootState } from '@core/store'
import { listData } from '../money/requests'
import { builtInCategories, categoryNames, type DocumentCategory, type HrDocument } from './noticeboardRules'

export interface EmployeeDocumentsState {
  docs: HrDocument[]
  categories: string[]
  loading: boolean
  error: string | null
}

export const initialState: EmployeeDocumentsState = { docs: [], categories: [...builtInCategories], loading: false, error: null }

export const fetchCompanyDocuments = createAsyncThunk<
  { docs: HrDocument[]; categories: string[] },
  void,
  { rejectValue: string }
>('employee/documents/fetchAll', async (_, { rejectWithValue }) => {
  const failure = 'Failed to fetch documents'
  try {
    const [docs, cats] = await Promise.all([
      apiFetch('/admin/hr-documents'),
      apiFetch('/admin/document-categories').catch(() => null),
    ])
    if (!docs.ok) return rejectWithValue(failure)
    const categories = cats?.ok ? await listData<DocumentCategory>(cats) : []
    return { docs: await listData<HrDocument>(docs), categories: categoryNames(categories) }
  } catch {
    return rejectWithValue(failure)
  }
})

const slice = createSlice({
  name: 'employee/documents',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchCompanyDocuments.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchCompanyDocuments.fulfilled, (state, action) => {
        state.loading = false
        state.docs = action.payload.docs
        state.categories = action.payload.categories
      })
      .addCase(fetchCompanyDocuments.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to fetch documents'
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    documents: EmployeeDocumentsState
  }
}

export const selectCompanyDocuments = (state: RootState) => state.employee.documents
