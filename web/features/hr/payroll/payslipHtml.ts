// The printed payslip: one self-contained HTML document in the business's payslip template, written into a
// popup or a sandboxed preview frame. Every record value is escaped and the colour checked, since the popup
// shares the app's origin.
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from '@ui/print/html'
import { formatDocumentAmount } from '@ui/print/money'
import { openPrintWindow } from '@ui/print/printWindow'
import { documentContactParts, documentFontPx, type DocumentTemplateConfig } from '@ui/print/documentTemplate'
import type { PayslipAmounts, PayslipEmployee } from './payrollSlice'
import { defaultPayslipTemplate } from './payslipTemplateSlice'
import { monthNames as MONTH_NAMES } from '@ui/constants'

export { MONTH_NAMES }

const POSITIVE = '#2563eb'
const NEGATIVE = '#dc2626'

/** What a printed payslip reads; a preview or a stored slip. */
export type PrintableSlip = Partial<PayslipAmounts> & {
  employee?: PayslipEmployee | null
  month?: number
  year?: number
  periodType?: string
  periodStart?: string | null
  periodEnd?: string | null
}

export interface PayslipBusiness {
  logoUrl?: string | null
  phone?: string | null
  email?: string | null
  address?: string | null
}

const num = (v: unknown): number => {
  const n = typeof v === 'number' ? v : Number(v)
  return Number.isFinite(n) ? n : 0
}

/** The symbol, then the amount with US English grouping and two decimals. */
export const payslipMoney = (symbol: string, value: unknown) => formatDocumentAmount(symbol, value)

/** "March 2025" of a month number (1 to 12). */
export const monthYearLabel = (month: number | undefined, year: number | undefined) =>
  `${MONTH_NAMES[(num(month) || 1) - 1] ?? ''} ${year ?? ''}`.trim()

function shortDate(date: string): string {
  const [y, m, d] = date.slice(0, 10).split('-').map(Number)
  if (!y || !m || !d) return date.slice(0, 10)
  return new Date(Date.UTC(y, m - 1, d)).toLocaleDateString('en-US', {
    month: 'short',
    day: 'numeric',
    year: 'numeric',
    timeZone: 'UTC',
  })
}

/** The period a slip covers, as its card and its print read it. */
export function formatPeriodLabel(slip: Pick<PrintableSlip, 'month' | 'year' | 'periodType' | 'periodStart' | 'periodEnd'>): string {
  if (slip.periodType === 'monthly' || !slip.periodStart) return monthYearLabel(slip.month, slip.year)
  const start = shortDate(slip.periodStart)
  if (slip.periodType === 'daily') return start
  return `${start} – ${shortDate(slip.periodEnd || slip.periodStart)}`
}

export interface BreakdownRow {
  label: string
  amount: number
  negative: boolean
  note?: string
}

/**
 * Which part of each attendance deduction the incentive absorbed and which the basic salary bore:
 * the incentive is used up by the late, half-day and break deductions in that order.
 */
export function deductedFromNotes(slip: PrintableSlip, symbol: string): Record<'late' | 'halfDay' | 'break', string | undefined> {
  const incentive = num(slip.attendanceIncentiveAmount)
  let remainder = incentive
  const note = (t: number): string | undefined => {
    if (t <= 0 || incentive <= 0) return undefined
    const d = Math.min(remainder, t)
    remainder -= d
    const rest = t - d
    if (d > 0 && rest > 0)
      return `Deducted From: Attendance Incentive (${payslipMoney(symbol, d)}) + Basic Salary (${payslipMoney(symbol, rest)})`
    if (d > 0) return 'Deducted From: Attendance Incentive'
    return 'Deducted From: Basic Salary'
  }
  return { late: note(num(slip.lateDeduction)), halfDay: note(num(slip.halfDayDeduction)), break: note(num(slip.breakDeduction)) }
}

/** The "Salary Breakdown" rows after "Base Salary", in print order, each only when it applies. */
export function breakdownRows(slip: PrintableSlip, symbol: string): BreakdownRow[] {
  const notes = deductedFromNotes(slip, symbol)
  const rows: Array<BreakdownRow & { shown: boolean }> = [
    { label: 'Claims Added', amount: num(slip.claimsTotal), negative: false, shown: true },
    { label: 'Attendance & Adherence Incentive', amount: num(slip.attendanceIncentiveAmount), negative: false, shown: num(slip.attendanceIncentiveAmount) > 0 },
    { label: 'KPI Commission', amount: num(slip.salesKpiCommissionAmount), negative: false, shown: num(slip.salesKpiCommissionAmount) > 0 },
    { label: 'KPI Incentive', amount: num(slip.salesKpiIncentiveAmount), negative: false, shown: num(slip.salesKpiIncentiveAmount) > 0 },
    { label: 'Late Attendance', amount: -num(slip.lateDeduction), negative: true, shown: num(slip.lateDeduction) > 0, note: notes.late },
    { label: 'Half-Day / Absence', amount: -num(slip.halfDayDeduction), negative: true, shown: num(slip.halfDayDeduction) > 0, note: notes.halfDay },
    { label: 'Excess Break', amount: -num(slip.breakDeduction), negative: true, shown: num(slip.breakDeduction) > 0, note: notes.break },
    { label: 'Fine', amount: -num(slip.fineDeduction), negative: true, shown: num(slip.fineDeduction) > 0 },
    { label: 'Advance Repayment', amount: -num(slip.advanceDeduction), negative: true, shown: num(slip.advanceDeduction) > 0 },
    { label: 'Transportation Deduction', amount: -num(slip.transportDeduction), negative: true, shown: num(slip.transportDeduction) > 0 },
    { label: 'Commission', amount: num(slip.commissionTotal), negative: false, shown: num(slip.commissionTotal) > 0 },
  ]
  return rows.filter((r) => r.shown).map(({ shown: _shown, ...row }) => row)
}

function headerCss(style: string, c: string): string {
  if (style === 'modern')
    return (
      `.header{background:${c};padding:24px 32px;margin:-48px -48px 28px}` +
      `.biz-name{color:#fff}.secondary{color:rgba(255,255,255,0.85)}` +
      `.badge{background:rgba(255,255,255,0.15);color:#fff;border:1px solid rgba(255,255,255,0.3)}` +
      `@media print{.header{margin:-24px -24px 28px}}`
    )
  const badge = `.badge{background:${c}1a;color:${c};border:1px solid ${c}55}`
  if (style === 'minimal')
    return `.header{padding-bottom:16px;border-bottom:1px solid #e5e7eb;margin-bottom:24px}.biz-name{color:#1a1a1a}.secondary{color:#6b7280}${badge}`
  return `.header{padding-bottom:20px;border-bottom:2px solid ${c};margin-bottom:28px}.biz-name{color:#1a1a1a}.secondary{color:#6b7280}${badge}`
}

/** The whole payslip document. */
export function buildPayslipHtml(
  slip: PrintableSlip,
  periodLabel: string,
  businessName: string,
  currencySymbol: string,
  template: DocumentTemplateConfig = defaultPayslipTemplate,
  business: PayslipBusiness = {},
): string {
  const config = { ...defaultPayslipTemplate, ...template }
  const c = safeColor(config.primaryColor || POSITIVE, POSITIVE)
  const font = documentFontPx(config.fontSize)
  const money = (v: unknown) => escapeHtml(payslipMoney(currencySymbol, v))
  const logo = config.showLogo ? safeImageUrl(business.logoUrl) : null
  const contact = documentContactParts(config, business)
  const employee = slip.employee ?? {}
  const orDash = (v: unknown) => (v === null || v === undefined || v === '' ? '—' : v)

  const css =
    `*{box-sizing:border-box}` +
    `body{margin:0 auto;padding:48px;max-width:680px;background:#fff;color:#1a1a1a;` +
    `font-family:Arial,Helvetica,sans-serif;font-size:${font}px}` +
    `@media print{body{padding:24px}}` +
    `.header{display:flex;justify-content:space-between;align-items:flex-start;gap:16px}` +
    `.logo{display:block;max-height:48px;max-width:140px;margin-bottom:6px}` +
    `.biz-name{font-size:22px;font-weight:bold}` +
    `.doc-title{font-size:13px}.contact{font-size:11px;margin-top:2px}` +
    `.badge{display:inline-block;padding:4px 12px;border-radius:9999px;font-size:12px;font-weight:600;white-space:nowrap}` +
    headerCss(config.style, c) +
    `.section{margin-bottom:24px}` +
    `.section-title{font-size:11px;font-weight:600;color:#6b7280;text-transform:uppercase;letter-spacing:0.06em;margin:0 0 10px}` +
    `.grid{display:grid;grid-template-columns:1fr 1fr;gap:12px 24px}` +
    `.label{font-size:11px;color:#6b7280}.value{font-size:14px;font-weight:600;overflow-wrap:anywhere}` +
    `table{width:100%;border-collapse:collapse}` +
    `td{padding:10px 12px;border-bottom:1px solid #f3f4f6}` +
    `td.amount{text-align:right;font-weight:600;white-space:nowrap}` +
    `tr.positive td.amount{color:${POSITIVE}}tr.negative td.amount{color:${NEGATIVE}}` +
    `.note{font-size:10px;color:#9ca3af;font-weight:normal;margin-top:2px}` +
    `.net{margin-top:20px;padding:18px;text-align:center;background:${c}0f;border:2px solid ${c};border-radius:10px}` +
    `.net-label{font-size:12px;color:#6b7280}.net-amount{font-size:32px;font-weight:bold;color:${c}}` +
    `.footer{margin-top:40px;padding-top:16px;border-top:1px solid #e5e7eb;text-align:center;font-size:11px;color:#6b7280}`

  const businessBlock =
    (logo ? `<img class="logo" src="${escapeHtml(logo)}" alt="">` : '') +
    (config.showBusinessName ? `<div class="biz-name">${escapeHtml(businessName)}</div>` : '') +
    `<div class="doc-title secondary">Salary Slip</div>` +
    (contact.length ? `<div class="contact secondary">${contact.map(escapeHtml).join(' · ')}</div>` : '')

  const details = (
    [
      ['Name', employee.name],
      ['Email', employee.email],
      ['Employee ID', employee.employeeId],
      ['Working Days', slip.workingDays],
    ] as const
  )
    .map(([label, value]) => `<div><div class="label">${label}</div><div class="value">${escapeHtml(orDash(value))}</div></div>`)
    .join('')

  const rows =
    `<tr><td>Base Salary</td><td class="amount">${money(slip.baseSalary)}</td></tr>` +
    breakdownRows(slip, currencySymbol)
      .map(
        (r) =>
          `<tr class="${r.negative ? 'negative' : 'positive'}"><td>${escapeHtml(r.label)}` +
          (r.note ? `<div class="note">${escapeHtml(r.note)}</div>` : '') +
          `</td><td class="amount">${r.amount < 0 ? '-' : '+'}${money(Math.abs(r.amount))}</td></tr>`,
      )
      .join('')

  const footer = `${escapeMultiline(config.footerText)}<br>Generated on ${escapeHtml(new Date().toLocaleDateString())}`

  return (
    `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>Payslip – ${escapeHtml(periodLabel)}</title>` +
    `<style>${css}</style></head><body>` +
    `<div class="header"><div>${businessBlock}</div><div><span class="badge">${escapeHtml(periodLabel)}</span></div></div>` +
    `<div class="section"><div class="section-title">Employee Details</div><div class="grid">${details}</div></div>` +
    `<div class="section"><div class="section-title">Salary Breakdown</div><table><tbody>${rows}</tbody></table>` +
    `<div class="net"><div class="net-label">Net Pay</div><div class="net-amount">${money(slip.netPay)}</div></div></div>` +
    `<div class="footer">${footer}</div>` +
    `</body></html>`
  )
}

/** Opens the payslip in a popup and prints it; a blocked popup does nothing. */
export function printPayslip(...args: Parameters<typeof buildPayslipHtml>): void {
  openPrintWindow(buildPayslipHtml(...args), { width: 720, height: 640, trigger: 'delay' })
}
