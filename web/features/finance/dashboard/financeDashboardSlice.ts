// The finance dashboard's statistics and salary trend (US dollars). A refused or failed statistics request
// keeps the server's message, so the page says why instead of waiting for good.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'

export interface FinanceStats {
  revenue: { thisMonth: number; netPL: number }
  projects: { active: number; total: number; totalProfit: number }
  milestones: { totalCompletedUSD: number }
  totalCompanyEarnings: number | null
  netAvailable: { total: number; salariesPaid: number; remaining: number } | null
  transport: { included: boolean; totalDeductionsUSD: number } | null
  expenses: {
    pendingCount: number
    /** Every pending expense's amount, whatever its date. */
    pendingTotal: number
    /** The approved expenses dated in the range. */
    monthTotal: number
    pendingList: { id: string; title: string; category: string | null; expenseDate: string; amount: number }[]
  }
  supplierBills: { pending: number; overdue: number } | null
  projectStatusBreakdown: { status: string; count: number }[]
  topProjects: { id: string; name: string; income: number; expense: number; profit: number; milestoneIncome: number }[]
}

export interface SalaryTrend {
  included: boolean
  data: { month: number; year: number; totalPaid: number }[]
}

export interface FinanceDashboardState {
  stats: FinanceStats | null
  loading: boolean
  error: string | null
  salaryTrend: SalaryTrend | null
  salaryTrendLoading: boolean
}

export const initialState: FinanceDashboardState = {
  stats: null,
  loading: false,
  error: null,
  salaryTrend: null,
  salaryTrendLoading: false,
}

const STATS_FAILED = 'Failed to load dashboard statistics'

export const fetchStats = createAsyncThunk<FinanceStats, { startDate?: string; endDate?: string }, { rejectValue: string }>(
  'financeDashboard/fetchStats',
  async ({ startDate, endDate }, { rejectWithValue }) => {
    const query = new URLSearchParams()
    if (startDate) query.set('startDate', startDate)
    if (endDate) query.set('endDate', endDate)
    const qs = query.toString()
    try {
      const response = await apiFetch('/admin/finance-dashboard/stats' + (qs ? `?${qs}` : ''))
      const body = (await response.json().catch(() => null)) as { data?: FinanceStats } | null
      if (!response.ok || !body?.data) return rejectWithValue(errorMessage(body, STATS_FAILED))
      return body.data
    } catch {
      return rejectWithValue(STATS_FAILED)
    }
  },
)

export const fetchSalaryTrend = createAsyncThunk<SalaryTrend, { year?: number | null }>(
  'financeDashboard/fetchSalaryTrend',
  async ({ year }) => {
    try {
      const response = await apiFetch('/admin/finance-dashboard/salary-trend' + (year ? `?year=${year}` : ''))
      const body = (await response.json().catch(() => null)) as { data?: SalaryTrend } | null
      if (!response.ok || !body?.data) return { included: false, data: [] }
      return { included: body.data.included !== false, data: body.data.data ?? [] }
    } catch {
      return { included: false, data: [] }
    }
  },
)

const financeDashboardSlice = createSlice({
  name: 'financeDashboard',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchStats.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchStats.fulfilled, (state, action) => {
        state.loading = false
        state.stats = action.payload
      })
      .addCase(fetchStats.rejected, (state, action) => {
        state.loading = false
        state.stats = null
        state.error = action.payload ?? STATS_FAILED
      })
      .addCase(fetchSalaryTrend.pending, (state) => {
        state.salaryTrendLoading = true
      })
      .addCase(fetchSalaryTrend.fulfilled, (state, action) => {
        state.salaryTrendLoading = false
        state.salaryTrend = action.payload
      })
  },
})

export default financeDashboardSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    financeDashboard: FinanceDashboardState
  }
}

export interface FinanceDashboardRootState {
  admin: { financeDashboard: FinanceDashboardState }
}

export const selectFinanceDashboard = (state: FinanceDashboardRootState) => state.admin.financeDashboard
