// The error log (GET /super-admin/error-logs) with its paging block.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { Pagination } from '@core/api'
import type { ErrorLogEntry, ErrorLogFilters } from './logRules'
import { platformRequest, queryOf, rejectionText } from './platformRequest'

export interface ErrorLogsState {
  logs: ErrorLogEntry[]
  pagination: Pagination | null
  loading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ErrorLogsState = { logs: [], pagination: null, loading: true, error: null }

export const fetchErrorLogs = createAsyncThunk<
  { data: ErrorLogEntry[]; pagination: Pagination | null },
  Partial<ErrorLogFilters>,
  { rejectValue: string }
>('superAdmin/fetchErrorLogs', async (filters, { rejectWithValue }) => {
  try {
    const answer = await platformRequest(`/super-admin/error-logs${queryOf({ ...filters })}`, undefined, 'Failed to fetch error logs', true)
    return {
      data: Array.isArray(answer.data) ? (answer.data as ErrorLogEntry[]) : [],
      pagination: (answer.pagination as Pagination | undefined) ?? null,
    }
  } catch (error) {
    return rejectWithValue(rejectionText(error, 'Failed to load error logs'))
  }
})

const errorLogsSlice = createSlice({
  name: 'errorLogs',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchErrorLogs.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchErrorLogs.fulfilled, (state, action) => {
        state.loading = false
        state.logs = action.payload.data
        state.pagination = action.payload.pagination
      })
      .addCase(fetchErrorLogs.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load error logs'
      })
  },
})

export default errorLogsSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    errorLogs: ErrorLogsState
  }
}

export interface ErrorLogsRootState {
  superAdmin: { errorLogs: ErrorLogsState }
}

export const selectErrorLogs = (state: ErrorLogsRootState) => state.superAdmin.errorLogs
