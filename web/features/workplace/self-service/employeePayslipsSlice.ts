// The signed-in employee's own payslips, by month and year.
import type { RootState } from '@core/store'
import { ownListSlice, type OwnListState } from './ownListSlice'
import { slipQuery, type Payslip } from './selfServiceRules'

export type EmployeePayslipsState = OwnListState<'slips', Payslip>

const slice = ownListSlice<'slips', Payslip, { month: string; year: string }>(
  'employee/payslips',
  'slips',
  (filter) => `/admin/payroll/my-slips${slipQuery(filter)}`,
  'Failed to fetch payslips',
)

export const { initialState, fetchAll } = slice
export default slice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    payslips: EmployeePayslipsState
  }
}

export const selectEmployeePayslips = (state: RootState) => state.employee.payslips
