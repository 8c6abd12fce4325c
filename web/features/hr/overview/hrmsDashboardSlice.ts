// The HR dashboard's figures, its 14-day attendance trend and the upcoming birthdays and anniversaries.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { listThunk } from '../money/requests'
import type { UpcomingEvent } from './hrmsRules'

export interface HrmsStats {
  totalStaff: number
  todayAttendance: number
  pendingLeaves: number
  pendingClaims: number
  salaryDataIncluded: boolean
  /** In the business currency. */
  totalPaidSalaries: number
  departments: { id: string; name: string; headcount: number }[]
}

export interface TrendDay {
  date: string
  present: number
  late: number
  halfDay: number
}

export interface HrmsDashboardState {
  stats: HrmsStats | null
  trend: TrendDay[]
  events: UpcomingEvent[]
  loading: boolean
  error: string | null
}

export const initialState: HrmsDashboardState = { stats: null, trend: [], events: [], loading: true, error: null }

export const fetchHrmsStats = createAsyncThunk<HrmsStats, void, { rejectValue: string }>(
  'admin/hrmsDashboard/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/hrms/dashboard')
      if (!res.ok) return rejectWithValue('Failed to load HRMS stats')
      return ((await res.json()) as { data: HrmsStats }).data
    } catch {
      return rejectWithValue('Failed to load HRMS stats')
    }
  },
)
export const fetchHrmsTrend = listThunk<TrendDay>('admin/hrmsDashboard/fetchTrend', 'Failed to load attendance trend', () => '/admin/hrms/attendance-trend')
export const fetchHrmsEvents = listThunk<UpcomingEvent>(
  'admin/hrmsDashboard/fetchEvents',
  'Failed to load upcoming events',
  () => '/admin/attendance/upcoming-events',
)

const slice = createSlice({
  name: 'hrmsDashboard',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchHrmsStats.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchHrmsStats.fulfilled, (state, action) => {
        state.loading = false
        state.stats = action.payload
      })
      .addCase(fetchHrmsStats.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchHrmsTrend.fulfilled, (state, action) => {
        state.trend = action.payload
      })
      .addCase(fetchHrmsEvents.fulfilled, (state, action) => {
        state.events = action.payload
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    hrmsDashboard: HrmsDashboardState
  }
}

interface Root {
  admin: { hrmsDashboard: HrmsDashboardState }
}
export const selectHrmsDashboard = (state: Root) => state.admin.hrmsDashboard
