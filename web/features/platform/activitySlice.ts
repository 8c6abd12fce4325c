// The activity log (GET /activity-log), one page at a time.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { activityPage, type ActivityLogEntry } from './logRules'
import { platformRequest, queryOf, rejectionText } from './platformRequest'

export interface ActivityState {
  logs: ActivityLogEntry[]
  total: number
  totalPages: number
  loading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ActivityState = { logs: [], total: 0, totalPages: 1, loading: true, error: null }

export interface ActivityQuery {
  page?: number
  limit?: number
  search?: string
  action?: string
  entityType?: string
  businessName?: string
  from?: string
  to?: string
}

const unlessAll = (v: string | undefined) => (v === 'all' ? undefined : v)

export const fetchActivityLogs = createAsyncThunk<ReturnType<typeof activityPage>, ActivityQuery, { rejectValue: string }>(
  'superAdmin/fetchActivityLogs',
  async (q, { rejectWithValue }) => {
    try {
      const query = queryOf({
        page: q.page,
        limit: q.limit,
        search: q.search,
        action: unlessAll(q.action),
        entityType: unlessAll(q.entityType),
        businessName: unlessAll(q.businessName),
        from: q.from,
        to: q.to,
      })
      const answer = await platformRequest(`/activity-log${query}`, undefined, 'Failed to fetch activity logs', true)
      return activityPage(answer.data)
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to load activity logs'))
    }
  },
)

const activitySlice = createSlice({
  name: 'activity',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchActivityLogs.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchActivityLogs.fulfilled, (state, action) => {
        state.loading = false
        state.logs = action.payload.logs
        state.total = action.payload.total
        state.totalPages = action.payload.totalPages
      })
      .addCase(fetchActivityLogs.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load activity logs'
      })
  },
})

export default activitySlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    activity: ActivityState
  }
}

export interface ActivityRootState {
  superAdmin: { activity: ActivityState }
}

export const selectActivity = (state: ActivityRootState) => state.superAdmin.activity
