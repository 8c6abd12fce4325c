// Salary advances: money given ahead of pay and repaid from later payslips (pages re-fetch after changes).
import { createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import { changeThunk, enc, json, listThunk } from './requests'

export type RepaymentMode = 'one_time' | 'installments'

export interface SalaryAdvance {
  id: string
  employeeId: string
  employee?: { name?: string | null } | null
  amount: number
  advanceDate: string
  repaymentMode: RepaymentMode
  installmentAmount: number | null
  pendingBalance: number
  status: 'Active' | 'Cleared' | string
  notes?: string | null
}

export interface AdvanceBody {
  employeeId: string
  amount: number
  advanceDate: string
  repaymentMode: RepaymentMode
  installmentAmount?: number
  notes?: string
}

export interface AdvanceChange {
  id: string
  installmentAmount?: number
  status?: string
  notes?: string
}

export interface SalaryAdvancesState {
  items: SalaryAdvance[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: SalaryAdvancesState = { items: [], loading: true, actionLoading: false, error: null }

export const fetchSalaryAdvances = listThunk<SalaryAdvance, string | undefined>(
  'admin/salaryAdvances/fetch',
  'Failed to load salary advances',
  (employeeId) => (employeeId ? `/admin/salary-advances?employeeId=${enc(employeeId)}` : '/admin/salary-advances'),
)
export const createSalaryAdvance = changeThunk<AdvanceBody>('admin/salaryAdvances/create', 'Failed to add salary advance', (body) => [
  '/admin/salary-advances',
  json('POST', body),
])
export const updateSalaryAdvance = changeThunk<AdvanceChange>(
  'admin/salaryAdvances/update',
  'Failed to update salary advance',
  ({ id, ...fields }) => [`/admin/salary-advances/${enc(id)}`, json('PATCH', fields)],
)
export const deleteSalaryAdvance = changeThunk<string>('admin/salaryAdvances/delete', 'Failed to delete salary advance', (id) => [
  `/admin/salary-advances/${enc(id)}`,
  json('DELETE'),
])

const slice = createSlice({
  name: 'adminSalaryAdvances',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchSalaryAdvances.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchSalaryAdvances.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchSalaryAdvances.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    addBusyCases(builder, 'actionLoading', [createSalaryAdvance, updateSalaryAdvance, deleteSalaryAdvance])
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    salaryAdvances: SalaryAdvancesState
  }
}

interface Root {
  admin: { salaryAdvances: SalaryAdvancesState }
}
export const selectSalaryAdvances = (state: Root) => state.admin.salaryAdvances
