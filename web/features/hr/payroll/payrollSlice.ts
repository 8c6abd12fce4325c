// Payroll: bulk monthly runs, payslips (generated, listed, edited), the one-employee preview, and the staff
// the payroll pages and the money records' pickers choose from.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { bodyText, enc, json, listThunk } from '../money/requests'

export type PayPeriodType = 'monthly' | 'weekly' | 'daily' | 'custom'
export type PayslipStatus = 'Pending' | 'Paid' | 'Cleared'

export interface PayslipEmployee {
  id?: string
  name?: string | null
  email?: string | null
  employeeId?: string | null
  employeeType?: string | null
}

/** The amounts of a payslip as the server sends them (a preview has the same shape). */
export interface PayslipAmounts {
  baseSalary: number
  workingDays: number
  claimsTotal: number
  commissionTotal: number
  attendanceIncentiveAmount: number
  attendanceIncentiveDeductionAttributed: number
  attendanceIncentiveBasicSalarySpillover: number
  salesKpiActualAmount: number
  salesKpiActualCount: number
  salesKpiTargetAchieved: boolean
  salesKpiCommissionAmount: number
  salesKpiIncentiveAmount: number
  lateDeduction: number
  halfDayDeduction: number
  breakDeduction: number
  fineDeduction: number
  advanceDeduction: number
  transportDeduction: number
  deductions: number
  netPay: number
  advancePendingBalance: number
}

export interface Payslip extends PayslipAmounts {
  id: string
  month: number
  year: number
  periodType: PayPeriodType | string
  periodStart: string | null
  periodEnd: string | null
  employee: PayslipEmployee | null
  status: PayslipStatus | string
  salaryDate: string | null
  clearanceDate: string | null
  notes: string | null
}

export type PayslipPreview = Partial<Payslip> & { employee?: PayslipEmployee | null }

export interface PayrollRun {
  id: string
  month: number
  year: number
  status: string
  createdAt: string
  processedBy: { name?: string | null } | null
}

export interface PayrollStaff {
  id: string
  name: string
  email: string
  employeeType: string | null
}

/** The preview and run request; a key is sent only when it is set. */
export interface PayrollRequest {
  periodType?: PayPeriodType | ''
  month?: number
  year?: number
  periodStart?: string
  periodEnd?: string
  employeeId?: string
  transportDeduction?: number
}

export interface SlipFilters {
  employeeId?: string
  from?: string
  to?: string
  search?: string
}

export interface SlipUpdate {
  id: string
  status?: string
  salaryDate?: string
  clearanceDate?: string
  notes?: string
  transportDeduction?: number
}

export interface PayrollState {
  runs: PayrollRun[]
  loading: boolean
  actionLoading: boolean
  staff: PayrollStaff[]
  staffLoading: boolean
  slips: Payslip[]
  slipsLoading: boolean
  allSlips: Payslip[]
  allSlipsLoading: boolean
  preview: PayslipPreview | null
  previewLoading: boolean
  previewError: string | null
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: PayrollState = {
  runs: [],
  loading: true,
  actionLoading: false,
  staff: [],
  staffLoading: false,
  slips: [],
  slipsLoading: false,
  allSlips: [],
  allSlipsLoading: true,
  preview: null,
  previewLoading: false,
  previewError: null,
  error: null,
}

interface StaffMember {
  id: string
  fullName?: string
  name?: string
  email?: string
  employeeType?: string | null
}

/** The request body: empty texts and absent numbers are left out. */
export function payrollRequestBody(request: PayrollRequest): Record<string, string | number> {
  const body: Record<string, string | number> = {}
  for (const key of ['periodType', 'periodStart', 'periodEnd', 'employeeId'] as const) {
    const v = request[key]
    if (typeof v === 'string' && v !== '') body[key] = v
  }
  for (const key of ['month', 'year', 'transportDeduction'] as const) {
    const v = request[key]
    if (typeof v === 'number' && Number.isFinite(v)) body[key] = v
  }
  return body
}

/** The slip list's query: only the filters that are set. */
export function slipQuery(filters: SlipFilters): string {
  const parts: string[] = []
  for (const key of ['employeeId', 'from', 'to', 'search'] as const) {
    const v = filters[key]
    if (v) parts.push(`${key}=${enc(v)}`)
  }
  return parts.length ? `?${parts.join('&')}` : ''
}

async function dataOf<T>(res: Response): Promise<T | null> {
  try {
    return (((await res.json()) as { data?: T } | null)?.data ?? null) as T | null
  } catch {
    return null
  }
}

export const fetchPayrollStaff = listThunk<StaffMember>('admin/payroll/fetchStaff', 'Failed to load staff', () => '/admin/staff')

export const fetchPayrollRuns = listThunk<PayrollRun>('admin/payroll/fetchRuns', 'Failed to load payroll runs', () => '/admin/payroll/runs')

export const fetchAllSlips = listThunk<Payslip, SlipFilters>(
  'admin/payroll/fetchAllSlips',
  'Failed to load payslips',
  (filters) => `/admin/payroll/slips${slipQuery(filters)}`,
)

export const fetchRunSlips = listThunk<Payslip, string>(
  'admin/payroll/fetchSlips',
  'Failed to load slips',
  (runId) => `/admin/payroll/runs/${enc(runId)}/slips`,
)

/** What a run answers: the employees of a bulk run found absent on every working day of the period. */
export interface PayrollRunResult {
  absentAllPeriod: { id: string; name: string }[]
}

export const runPayroll = createAsyncThunk<PayrollRunResult, PayrollRequest, { rejectValue: string }>(
  'admin/payroll/run',
  async (request, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/payroll/run', json('POST', payrollRequestBody(request)))
      if (!res.ok) return rejectWithValue(await bodyText(res, 'Failed to run payroll'))
      const body = await res.json().catch(() => null)
      const absent = body?.data?.absentAllPeriod
      return { absentAllPeriod: Array.isArray(absent) ? absent : [] }
    } catch {
      return rejectWithValue('Failed to run payroll')
    }
  },
)

export const previewPayslip = createAsyncThunk<PayslipPreview, PayrollRequest, { rejectValue: string }>(
  'admin/payroll/preview',
  async (request, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/payroll/preview', json('POST', payrollRequestBody(request)))
      if (!res.ok) return rejectWithValue(await bodyText(res, 'Failed to preview payslip'))
      const data = await dataOf<PayslipPreview>(res)
      if (!data || typeof data !== 'object') return rejectWithValue('Failed to preview payslip')
      return data
    } catch {
      return rejectWithValue('Failed to preview payslip')
    }
  },
)

export const deletePayrollRun = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/payroll/deleteRun',
  async (runId, { rejectWithValue }) => {
    try {
      const res = await apiFetch(`/admin/payroll/runs/${enc(runId)}`, json('DELETE'))
      if (!res.ok) return rejectWithValue('Failed to delete payroll run')
    } catch {
      return rejectWithValue('Failed to delete payroll run')
    }
  },
)

export const updatePayslip = createAsyncThunk<Payslip, SlipUpdate, { rejectValue: string }>(
  'admin/payroll/updateSlip',
  async ({ id, ...fields }, { rejectWithValue }) => {
    try {
      const res = await apiFetch(`/admin/payroll/slips/${enc(id)}`, json('PATCH', fields))
      if (!res.ok) return rejectWithValue(await bodyText(res, 'Failed to update payslip'))
      const data = await dataOf<Payslip>(res)
      if (!data || typeof data !== 'object') return rejectWithValue('Failed to update payslip')
      return data
    } catch {
      return rejectWithValue('Failed to update payslip')
    }
  },
)

const replaceSlip = (list: Payslip[], slip: Payslip) => list.map((s) => (s.id === slip.id ? slip : s))

const payrollSlice = createSlice({
  name: 'payroll',
  initialState,
  reducers: {
    clearSlips: (state) => {
      state.slips = []
    },
    clearPreview: (state) => {
      state.preview = null
      state.previewError = null
    },
  },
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
      .addCase(fetchPayrollRuns.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchPayrollRuns.fulfilled, (state, action) => {
        state.loading = false
        state.runs = action.payload
      })
      .addCase(fetchPayrollRuns.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchRunSlips.pending, (state) => {
        state.slipsLoading = true
      })
      .addCase(fetchRunSlips.fulfilled, (state, action) => {
        state.slipsLoading = false
        state.slips = action.payload
      })
      .addCase(fetchRunSlips.rejected, (state, action) => {
        state.slipsLoading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchAllSlips.pending, (state) => {
        state.allSlipsLoading = true
      })
      .addCase(fetchAllSlips.fulfilled, (state, action) => {
        state.allSlipsLoading = false
        state.allSlips = action.payload
      })
      .addCase(fetchAllSlips.rejected, (state, action) => {
        state.allSlipsLoading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(previewPayslip.pending, (state) => {
        state.previewLoading = true
        state.previewError = null
      })
      .addCase(previewPayslip.fulfilled, (state, action) => {
        state.previewLoading = false
        state.preview = action.payload
      })
      .addCase(previewPayslip.rejected, (state, action) => {
        state.previewLoading = false
        state.preview = null
        state.previewError = action.payload ?? 'Error'
      })
      .addCase(updatePayslip.fulfilled, (state, action) => {
        state.slips = replaceSlip(state.slips, action.payload)
        state.allSlips = replaceSlip(state.allSlips, action.payload)
      })
      .addCase(runPayroll.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(runPayroll.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(runPayroll.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(deletePayrollRun.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(deletePayrollRun.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(deletePayrollRun.rejected, (state) => {
        state.actionLoading = false
      })
  },
})

export const { clearSlips, clearPreview } = payrollSlice.actions
export default payrollSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    payroll: PayrollState
  }
}

interface Root {
  admin: { payroll: PayrollState }
}
export const selectPayroll = (state: Root) => state.admin.payroll
export const selectPayrollStaff = (state: Root) => state.admin.payroll.staff
