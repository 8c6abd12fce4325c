// Import batches: every spreadsheet import the server recorded, listed per module and undone as a whole.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export type ImportBatchId = string | number

export interface ImportBatch {
  id: ImportBatchId
  filename?: string | null
  rowCount: number
  createdAt: string
}

export interface ImportBatchesState {
  items: ImportBatch[]
  loading: boolean
  deleting: boolean
}

export const initialState: ImportBatchesState = {
  items: [],
  loading: false,
  deleting: false,
}

/** Loads the batches, of one module when given ("products", "customers", "sales"). */
export const fetchImportBatches = createAsyncThunk<ImportBatch[], string | undefined, { rejectValue: string }>(
  'admin/importBatches/fetch',
  async (module, { rejectWithValue }) => {
    const failure = 'Failed to load import batches'
    try {
      const query = module ? `?module=${encodeURIComponent(module)}` : ''
      const res = await apiFetch(`/admin/import-batches${query}`)
      if (!res.ok) return rejectWithValue(failure)
      const body = (await res.json()) as { data?: ImportBatch[] | null }
      return Array.isArray(body?.data) ? body.data : []
    } catch {
      return rejectWithValue(failure)
    }
  },
)

/** Deletes a batch; the server soft-deletes every record it imported. Resolves the batch's id. */
export const deleteImportBatch = createAsyncThunk<ImportBatchId, ImportBatchId, { rejectValue: string }>(
  'admin/importBatches/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete import batch'
    try {
      const res = await apiFetch(`/admin/import-batches/${encodeURIComponent(String(id))}`, { method: 'DELETE' })
      if (!res.ok) return rejectWithValue(failure)
      return id
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const importBatchesSlice = createSlice({
  name: 'importBatches',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchImportBatches.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchImportBatches.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      // A failed load leaves the list as it was.
      .addCase(fetchImportBatches.rejected, (state) => {
        state.loading = false
      })
      .addCase(deleteImportBatch.pending, (state) => {
        state.deleting = true
      })
      .addCase(deleteImportBatch.fulfilled, (state, action) => {
        state.deleting = false
        state.items = state.items.filter((batch) => String(batch.id) !== String(action.payload))
      })
      .addCase(deleteImportBatch.rejected, (state) => {
        state.deleting = false
      })
  },
})

export default importBatchesSlice.reducer

/** Any state that holds this slice at admin.importBatches. */
export interface ImportBatchesRootState {
  admin: { importBatches: ImportBatchesState }
}

export const selectImportBatches = (state: ImportBatchesRootState) => state.admin.importBatches.items
export const selectImportBatchesLoading = (state: ImportBatchesRootState) => state.admin.importBatches.loading
export const selectImportBatchesDeleting = (state: ImportBatchesRootState) => state.admin.importBatches.deleting
