// The payroll page's form rules: the period choices, when a preview may be asked for and the request it
// sends, and the slip the preview frame prints.
import { addDays, format } from 'date-fns'
import { parseDateOnly } from '@ui/workday'
import type { PayPeriodType, PayrollRequest, PayrollStaff, PayslipPreview } from './payrollSlice'
import type { PrintableSlip } from './payslipHtml'

export const TRAINING_NESTING = 'training_nesting'
export const TRAINING_REFUSAL = "Payroll can't be run for employees in Training & Nesting status."

export const periodTypeOptions: ReadonlyArray<{ value: PayPeriodType; label: string }> = [
  { value: 'monthly', label: 'Monthly' },
  { value: 'weekly', label: 'Weekly' },
  { value: 'daily', label: 'Daily' },
  { value: 'custom', label: 'Custom Range' },
]

/** The current year and the four before it. */
export const yearOptions = (now: Date = new Date()) => [0, 1, 2, 3, 4].map((i) => now.getFullYear() - i)

export const isTraining = (member: Pick<PayrollStaff, 'employeeType'> | undefined | null) =>
  member?.employeeType === TRAINING_NESTING

export interface SlipForm {
  employeeId: string
  periodType: PayPeriodType
  month: number
  year: number
  periodStart: string
  periodEnd: string
  transport: string
}

export function periodComplete(form: SlipForm): boolean {
  if (form.periodType === 'monthly') return form.month >= 1 && form.month <= 12 && form.year > 0
  if (form.periodType === 'custom') return form.periodStart !== '' && form.periodEnd !== ''
  return form.periodStart !== ''
}

export function canPreview(form: SlipForm, staff: readonly PayrollStaff[], previewLoading: boolean): boolean {
  if (!form.employeeId || previewLoading || !periodComplete(form)) return false
  return !isTraining(staff.find((m) => m.id === form.employeeId))
}

/** The number field's value when it holds one. */
export function transportValue(text: string): number | undefined {
  if (text.trim() === '') return undefined
  const n = Number.parseFloat(text)
  return Number.isFinite(n) ? n : undefined
}

/** What "Preview" and "Generate Payslip" send. */
export function slipRequest(form: SlipForm): PayrollRequest {
  const request: PayrollRequest = { employeeId: form.employeeId }
  const transport = transportValue(form.transport)
  if (transport !== undefined) request.transportDeduction = transport
  if (form.periodType === 'monthly') return { ...request, periodType: 'monthly', month: form.month, year: form.year }
  if (form.periodType === 'custom')
    return { ...request, periodType: 'custom', periodStart: form.periodStart, periodEnd: form.periodEnd }
  return { ...request, periodType: form.periodType, periodStart: form.periodStart }
}

/** "Through dd MMM yyyy" for a week starting on the date. */
export function weekHint(start: string): string {
  return start ? `Through ${format(addDays(parseDateOnly(start), 6), 'dd MMM yyyy')}` : ''
}

/** The slip the preview frame prints: the preview's figures, month and year of its start date. */
export function previewSlip(preview: PayslipPreview): PrintableSlip & { status: string } {
  const start = typeof preview.periodStart === 'string' ? preview.periodStart.slice(0, 10) : ''
  const [y, m] = start.split('-').map(Number)
  return {
    ...preview,
    month: Number.isFinite(m) && m ? m : preview.month,
    year: Number.isFinite(y) && y ? y : preview.year,
    status: 'Preview',
    salaryDate: null,
    clearanceDate: null,
    notes: null,
  } as PrintableSlip & { status: string }
}

export const ALL_EMPLOYEES = 'all'

/** What the run dialog sends: month and year, one employee, and their transport share when filled. */
export function runDialogRequest(month: number, year: number, employeeId: string, transport: string, withTransport: boolean): PayrollRequest {
  const request: PayrollRequest = { month, year }
  if (employeeId && employeeId !== ALL_EMPLOYEES) {
    request.employeeId = employeeId
    const t = transportValue(transport)
    if (withTransport && t !== undefined) request.transportDeduction = t
  }
  return request
}
