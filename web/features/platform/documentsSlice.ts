// Platform-wide PDF documents (GET, POST /super-admin/documents; PATCH, DELETE .../{id}).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { idPath, platformRequest, rejectionText } from './platformRequest'

export interface PlatformDocument {
  id: string
  name: string
  url: string
  createdAt: string
}

export interface DocumentsState {
  data: PlatformDocument[]
  loading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: DocumentsState = { data: [], loading: true, error: null }

type Reject = { rejectValue: string }

export const fetchDocuments = createAsyncThunk<PlatformDocument[], void, Reject>(
  'superAdmin/documents/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const answer = await platformRequest('/super-admin/documents', undefined, 'Failed to fetch documents')
      return Array.isArray(answer.data) ? (answer.data as PlatformDocument[]) : []
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to fetch documents'))
    }
  },
)

export const createDocument = createAsyncThunk<PlatformDocument, { name: string; url: string }, Reject>(
  'superAdmin/documents/create',
  async (body, { rejectWithValue }) => {
    try {
      const answer = await platformRequest('/super-admin/documents', { method: 'POST', body: JSON.stringify(body) }, 'Failed to create document')
      return answer.data as PlatformDocument
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to create document'))
    }
  },
)

export const updateDocument = createAsyncThunk<PlatformDocument, { id: string; data: { name: string; url?: string } }, Reject>(
  'superAdmin/documents/update',
  async ({ id, data }, { rejectWithValue }) => {
    try {
      const answer = await platformRequest(
        idPath('/super-admin/documents', id),
        { method: 'PATCH', body: JSON.stringify(data) },
        'Failed to update document',
      )
      return answer.data as PlatformDocument
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to update document'))
    }
  },
)

export const deleteDocument = createAsyncThunk<string, string, Reject>('superAdmin/documents/delete', async (id, { rejectWithValue }) => {
  try {
    await platformRequest(idPath('/super-admin/documents', id), { method: 'DELETE' }, 'Failed to delete document')
    return id
  } catch (error) {
    return rejectWithValue(rejectionText(error, 'Failed to delete document'))
  }
})

const documentsSlice = createSlice({
  name: 'documents',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchDocuments.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchDocuments.fulfilled, (state, action) => {
        state.loading = false
        state.data = action.payload
      })
      .addCase(fetchDocuments.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to fetch documents'
      })
      .addCase(createDocument.fulfilled, (state, action) => {
        state.data.unshift(action.payload)
      })
      .addCase(updateDocument.fulfilled, (state, action) => {
        state.data = state.data.map((d) => (d.id === action.payload.id ? action.payload : d))
      })
      .addCase(deleteDocument.fulfilled, (state, action) => {
        state.data = state.data.filter((d) => d.id !== action.payload)
      })
  },
})

export default documentsSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    documents: DocumentsState
  }
}

interface Root {
  superAdmin: { documents: DocumentsState }
}

export const selectDocumentsState = (state: Root) => state.superAdmin.documents
