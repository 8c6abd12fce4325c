// The HR document library: the list, an upload (the file first, then the record) and a delete.
import { createAsyncThunk, createSlice, isPending, isRejected } from '@reduxjs/toolkit'
import { apiFetch, uploadFile } from '@core/api'
import type { RootState } from '@core/store'
import { bodyText, listThunk } from '../money/requests'
import type { HrDocument } from './noticeboardRules'

export interface HrDocumentsState {
  items: HrDocument[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: HrDocumentsState = { items: [], loading: true, actionLoading: false, error: null }

export const fetchHrDocuments = listThunk<HrDocument>('admin/hrDocuments/fetch', 'Failed to load documents', () => '/admin/hr-documents')

export interface DocumentUpload {
  title: string
  description: string
  category: string
  file: File
}

export const uploadHrDocument = createAsyncThunk<void, DocumentUpload, { rejectValue: string }>(
  'admin/hrDocuments/upload',
  async ({ title, description, category, file }, { rejectWithValue }) => {
    try {
      const uploaded = await uploadFile('/upload', file)
      if (!uploaded.ok) return rejectWithValue(await bodyText(uploaded, 'Upload failed'))
      const data = ((await uploaded.json()) as { data?: { url?: string; key?: string } })?.data
      const fileUrl = data?.url || data?.key || ''
      const res = await apiFetch('/admin/hr-documents', {
        method: 'POST',
        body: JSON.stringify({ title, description, category, fileUrl }),
      })
      if (!res.ok) return rejectWithValue(await bodyText(res, 'Failed to save document'))
    } catch {
      return rejectWithValue('Upload failed. Please try again.')
    }
  },
)

export const deleteHrDocument = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/hrDocuments/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete document'
    try {
      const res = await apiFetch(`/admin/hr-documents/${encodeURIComponent(id)}`, { method: 'DELETE' })
      return res.ok ? id : rejectWithValue(await bodyText(res, failure))
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const slice = createSlice({
  name: 'adminHRDocuments',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchHrDocuments.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchHrDocuments.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchHrDocuments.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load documents'
      })
      .addMatcher(isPending(uploadHrDocument, deleteHrDocument), (state) => {
        state.actionLoading = true
        state.error = null
      })
      .addMatcher(isRejected(uploadHrDocument, deleteHrDocument), (state, action) => {
        state.actionLoading = false
        state.error = (action.payload as string | undefined) ?? null
      })
      .addMatcher(
        (action) => action.type === uploadHrDocument.fulfilled.type || action.type === deleteHrDocument.fulfilled.type,
        (state) => {
          state.actionLoading = false
        },
      )
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    hrDocuments: HrDocumentsState
  }
}

export const selectHrDocuments = (state: RootState) => state.admin.hrDocuments
