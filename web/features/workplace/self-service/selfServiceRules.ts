// The rules of an employee's own pages: break time used today, the status a day shows and the history
// search, the payslip filter's query, and the printable salary slip.
import { format } from 'date-fns'
import { escapeHtml } from '@ui/print/html'
import { formatDocumentAmount } from '@ui/print/money'
import { monthNames } from '@ui/constants'
import { parseDateOnly } from '@ui/workday'
import type { AttendanceRecord } from '../workplaceRules'

/** The record as these pages read it: the home's fields and the schedule's flags and allowance. */
export interface MyAttendanceRecord extends AttendanceRecord {
  lateClockIn?: boolean | null
  earlyClockOut?: boolean | null
  scheduledHours?: number | null
  breakMinutesAllowed?: number | null
}

/** Minutes of break taken: while on break, each break up to its end or up to now; else the record's total. */
export function breakMinutesUsed(record: MyAttendanceRecord | null | undefined, now: Date = new Date()): number {
  if (!record) return 0
  if (!record.isOnBreak) return record.totalBreakMinutes || 0
  let ms = 0
  for (const b of record.breaks ?? []) {
    const start = new Date(b.breakStart).getTime()
    const end = b.breakEnd ? new Date(b.breakEnd).getTime() : now.getTime()
    if (Number.isFinite(start) && Number.isFinite(end) && end > start) ms += end - start
  }
  return ms / 60_000
}

/** Whether the day's break allowance is used up (never without an allowance). */
export function breakLimitReached(used: number, allowed: number | null | undefined): boolean {
  return allowed != null && used >= allowed
}

/** The filled share of the allowance bar, in percent (at most 100). */
export function allowanceShare(used: number, allowed: number): number {
  if (allowed <= 0) return 100
  return Math.min(100, (used / allowed) * 100)
}

/** Seconds since `start` as "mm:ss" (minutes may pass 99); never negative. */
export function elapsedClock(start: string | null | undefined, now: Date = new Date()): string {
  const at = start ? new Date(start).getTime() : NaN
  const seconds = Number.isFinite(at) ? Math.max(0, Math.floor((now.getTime() - at) / 1000)) : 0
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${pad(Math.floor(seconds / 60))}:${pad(seconds % 60)}`
}

/** The record's status, else "Complete" once clocked out, else "Active". */
export function displayStatus(record: Pick<AttendanceRecord, 'status' | 'clockOut'>): string {
  return record.status || (record.clockOut ? 'Complete' : 'Active')
}

export const statusBadgeClasses: Record<string, string> = {
  Present: 'bg-green-100 text-green-700',
  Late: 'bg-red-100 text-red-700',
  Absent: 'bg-red-100 text-red-700',
  'Half Day': 'bg-amber-100 text-amber-700',
  'Short Leave': 'bg-sky-100 text-sky-700',
  'Paid Leave': 'bg-blue-100 text-blue-700',
  'Unpaid Leave': 'bg-gray-100 text-gray-700',
  'Sick Leave': 'bg-purple-100 text-purple-700',
  Complete: 'bg-green-100 text-green-700',
  Active: 'bg-orange-100 text-orange-700',
}

export function statusBadgeClass(status: string): string {
  return statusBadgeClasses[status] ?? 'bg-gray-100 text-gray-700'
}

/** The colour of today's clock-in time by the day's status. */
export function clockInClass(status: string | null | undefined): string {
  if (!status || status === 'Present') return 'text-green-700'
  if (status === 'Late') return 'text-red-600'
  if (status === 'Half Day') return 'text-amber-600'
  return 'text-gray-700'
}

export const historyStatuses = [
  'Present', 'Late', 'Absent', 'Half Day', 'Short Leave', 'Paid Leave', 'Unpaid Leave', 'Sick Leave', 'Active', 'Complete',
]

/** Whether the search text (any case) is in the date as "dd MMM yyyy", the full weekday or the display status. */
export function matchesAttendanceSearch(record: MyAttendanceRecord, text: string): boolean {
  const needle = text.trim().toLowerCase()
  if (!needle) return true
  const day = parseDateOnly(record.date)
  const parts = [displayStatus(record)]
  if (!Number.isNaN(day.getTime())) parts.push(format(day, 'dd MMM yyyy'), format(day, 'EEEE'))
  return parts.some((p) => p.toLowerCase().includes(needle))
}

export interface HistoryFilter {
  search: string
  status: string
}

export function filterHistory(records: readonly MyAttendanceRecord[], filter: HistoryFilter): MyAttendanceRecord[] {
  return records.filter(
    (r) => (filter.status === 'all' || displayStatus(r) === filter.status) && matchesAttendanceSearch(r, filter.search),
  )
}

/** The my-slips query: month and year, each left out when "all". */
export function slipQuery(filter: { month: string; year: string }): string {
  const params = new URLSearchParams()
  if (filter.month && filter.month !== 'all') params.set('month', filter.month)
  if (filter.year && filter.year !== 'all') params.set('year', filter.year)
  const text = params.toString()
  return text ? `?${text}` : ''
}

export interface Payslip {
  id: string
  month: number
  year: number
  baseSalary: number
  claimsTotal: number
  deductions: number
  netPay: number
}

export function slipPeriod(slip: Pick<Payslip, 'month' | 'year'>): string {
  return `${monthNames[slip.month - 1] ?? ''} ${slip.year}`.trim()
}

export interface SlipPerson {
  name?: string | null
  email?: string | null
  businessName?: string | null
}

/** The salary slip as one self-contained page; every outside text is escaped. */
export function payslipHtml(slip: Payslip, person: SlipPerson, symbol: string, generatedOn: Date = new Date()): string {
  const period = escapeHtml(slipPeriod(slip))
  const amount = (v: unknown) => escapeHtml(formatDocumentAmount(symbol, v))
  const business = escapeHtml(person.businessName || 'Business')
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>Payslip – ${period}</title>
<style>
body{font-family:Arial,sans-serif;padding:48px;max-width:680px;margin:0 auto;color:#111827}
.head{display:flex;justify-content:space-between;align-items:flex-start;border-bottom:2px solid #e5e7eb;padding-bottom:16px}
.badge{background:#dcfce7;color:#166534;border-radius:9999px;padding:4px 12px;font-size:13px;font-weight:600}
h1{margin:0;font-size:22px}h2{font-size:14px;text-transform:uppercase;color:#6b7280;margin:28px 0 8px}
.cols{display:grid;grid-template-columns:1fr 1fr;gap:12px}.label{color:#6b7280;font-size:12px}
table{width:100%;border-collapse:collapse}td{padding:8px 0;border-bottom:1px solid #f3f4f6}td.r{text-align:right}
.plus{color:#2563eb}.minus{color:#dc2626}
.net{margin-top:24px;background:#f0fdf4;border:1px solid #bbf7d0;border-radius:8px;padding:16px}
.net .v{font-size:32px;font-weight:bold;color:#166534}
.foot{margin-top:32px;color:#6b7280;font-size:12px}
@media print{body{padding:24px}}
</style></head><body>
<div class="head"><div><h1>${business}</h1><div>Salary Slip</div></div><span class="badge">${period}</span></div>
<h2>Employee Details</h2>
<div class="cols"><div><div class="label">Name</div><div>${escapeHtml(person.name || '—')}</div></div><div><div class="label">Email</div><div>${escapeHtml(person.email || '—')}</div></div></div>
<h2>Salary Breakdown</h2>
<table>
<tr><td>Base Salary</td><td class="r">${amount(slip.baseSalary)}</td></tr>
<tr><td>Claims Added</td><td class="r plus">+${amount(slip.claimsTotal)}</td></tr>
<tr><td>Deductions</td><td class="r minus">-${amount(slip.deductions)}</td></tr>
</table>
<div class="net"><div class="label">Net Pay</div><div class="v">${amount(slip.netPay)}</div></div>
<div class="foot"><p>This is a computer-generated payslip and does not require a signature.</p><p>Generated on ${escapeHtml(generatedOn.toLocaleDateString())}</p></div>
</body></html>`
}
