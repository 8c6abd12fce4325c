// The operator dashboard's figures (GET /super-admin/dashboard).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { platformRequest, queryOf, rejectionText } from './platformRequest'

export interface RecentBusiness {
  id: string
  name: string
  status: string
  createdAt: string
}

export interface DashboardSummary {
  totalBusinesses: number
  newThisMonth: number
  /** US dollars, a number or numeric text; null for anyone but the super-admin. */
  businessRevenue: number | string | null
  /** Twelve US-dollar amounts, January to December; null for anyone but the super-admin. */
  monthlyBusinessRevenue: number[] | null
  recentBusinesses: RecentBusiness[]
}

export interface DashboardState {
  summary: DashboardSummary | null
  loading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: DashboardState = { summary: null, loading: true, error: null }

export const fetchDashboardSummary = createAsyncThunk<DashboardSummary, number | undefined, { rejectValue: string }>(
  'superAdmin/fetchDashboardSummary',
  async (year, { rejectWithValue }) => {
    const failure = 'Failed to fetch dashboard summary'
    try {
      const answer = await platformRequest(`/super-admin/dashboard${queryOf({ year })}`, undefined, failure)
      return (answer.data ?? answer) as DashboardSummary
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

const dashboardSlice = createSlice({
  name: 'superAdmin/dashboard',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchDashboardSummary.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchDashboardSummary.fulfilled, (state, action) => {
        state.loading = false
        state.summary = action.payload
      })
      .addCase(fetchDashboardSummary.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load dashboard summary'
      })
  },
})

export default dashboardSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    dashboard: DashboardState
  }
}

export interface DashboardRootState {
  superAdmin: { dashboard: DashboardState }
}

export const selectDashboardSummary = (state: DashboardRootState) => state.superAdmin.dashboard.summary
export const selectDashboardLoading = (state: DashboardRootState) => state.superAdmin.dashboard.loading
export const selectDashboardError = (state: DashboardRootState) => state.superAdmin.dashboard.error
