// The signed-in employee's own payslips, by month and year.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { RootState } from '@core/store'
import { readList } from '../jobs/workplaceRequests'
import { slipQuery, type Payslip } from './selfServiceRules'

export interface EmployeePayslipsState {
  slips: Payslip[]
  loading: boolean
  error: string | null
}

export const initialState: EmployeePayslipsState = { slips: [], loading: false, error: null }

export const fetchAll = createAsyncThunk<Payslip[], { month: string; year: string }, { rejectValue: string }>(
  'employee/payslips/fetchAll',
  async (filter, { rejectWithValue }) => {
    try {
      return await readList<Payslip>(`/admin/payroll/my-slips${slipQuery(filter)}`)
    } catch {
      return rejectWithValue('Failed to fetch payslips')
    }
  },
)

const slice = createSlice({
  name: 'employee/payslips',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchAll.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchAll.fulfilled, (state, action) => {
        state.loading = false
        state.slips = action.payload
      })
      .addCase(fetchAll.rejected, (state, action) => {
        state.loading = false
        state.slips = []
        state.error = action.payload ?? 'Failed to fetch payslips'
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    payslips: EmployeePayslipsState
  }
}

export const selectEmployeePayslips = (state: RootState) => state.employee.payslips
