// Payroll: the staff the payroll pages and the money records' pickers choose from.
import { createSlice } from '@reduxjs/toolkit'
import { listThunk } from '../money/requests'

export interface PayrollStaff {
  id: string
  name: string
  email: string
  employeeType: string | null
}

export interface PayrollState {
  staff: PayrollStaff[]
  staffLoading: boolean
  error: string | null
}

export const initialState: PayrollState = { staff: [], staffLoading: false, error: null }

interface StaffMember {
  id: string
  fullName?: string
  name?: string
  email?: string
  employeeType?: string | null
}

export const fetchPayrollStaff = listThunk<StaffMember>('admin/payroll/fetchStaff', 'Failed to load staff', () => '/admin/staff')

const payrollSlice = createSlice({
  name: 'payroll',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchPayrollStaff.pending, (state) => {
        state.staffLoading = true
      })
      .addCase(fetchPayrollStaff.fulfilled, (state, action) => {
        state.staffLoading = false
        state.staff = action.payload.map((m) => ({
          id: m.id,
          name: m.fullName ?? m.name ?? '',
          email: m.email ?? '',
          employeeType: m.employeeType ?? null,
        }))
      })
      .addCase(fetchPayrollStaff.rejected, (state, action) => {
        state.staffLoading = false
        state.error = action.payload ?? 'Error'
      })
  },
})

export default payrollSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    payroll: PayrollState
  }
}

interface Root {
  admin: { payroll: PayrollState }
}
export const selectPayrollStaff = (state: Root) => state.admin.payroll.staff
