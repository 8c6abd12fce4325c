// The finance reports' rules: access, this page's own period rule, the team overview's plan arithmetic and
// CSV rows, the aging range, and the display-currency conversions both finance pages share.
import { currencySymbol } from '@core/currency/currencyRules'
import { formatCompactMoney } from '@ui/compact-money'
import { localDateText, type PeriodRange } from '@ui/period'
import type { ArAgingReport } from '@features/finance/reports/adminReportsSlice'

export type FinanceReportTab = 'overview' | 'aging' | 'tax'
export type ReportPeriod = 'daily' | 'weekly' | 'monthly' | 'yearly' | 'all' | 'custom'

export const reportPeriods: { value: ReportPeriod; label: string }[] = [
  { value: 'daily', label: 'Daily' },
  { value: 'weekly', label: 'Weekly' },
  { value: 'monthly', label: 'Monthly' },
  { value: 'yearly', label: 'Yearly' },
  { value: 'all', label: 'All' },
  { value: 'custom', label: 'Custom' },
]

export const tabLabels: Record<FinanceReportTab, string> = {
  overview: 'Team Overview',
  aging: 'AR Aging',
  tax: 'Tax Summary',
}
const subtitleNames: Record<FinanceReportTab, string> = { overview: 'Team overview', aging: 'AR aging', tax: 'tax summary' }

/** The reports the codes open, in tab order. */
export function permittedTabs(has: (code: string) => boolean): FinanceReportTab[] {
  const tabs: FinanceReportTab[] = []
  if (has('view_team_overview') || has('manage_projects')) tabs.push('overview')
  if (has('view_ar_aging')) tabs.push('aging')
  if (has('view_tax_summary')) tabs.push('tax')
  return tabs
}

export function subtitleOf(tabs: readonly FinanceReportTab[]): string {
  return tabs.map((t) => subtitleNames[t]).join(', ')
}

/**
 * This page's period: "all" none; "custom" the dates entered; "daily" today; "weekly" from the latest
 * Sunday; "monthly" from the first of the month; "yearly" from 1 January; each to today.
 */
export function reportRange(mode: ReportPeriod, customStart = '', customEnd = '', now: Date = new Date()): PeriodRange {
  const today = localDateText(now)
  const from = (d: Date) => ({ startDate: localDateText(d), endDate: today })
  switch (mode) {
    case 'all':
      return {}
    case 'custom':
      return { startDate: customStart || undefined, endDate: customEnd || undefined }
    case 'daily':
      return { startDate: today, endDate: today }
    case 'weekly':
      return from(new Date(now.getFullYear(), now.getMonth(), now.getDate() - now.getDay()))
    case 'monthly':
      return from(new Date(now.getFullYear(), now.getMonth(), 1))
    case 'yearly':
      return from(new Date(now.getFullYear(), 0, 1))
  }
}

/** The chip's text: one date when both ends agree, "—" for an absent end. */
export function rangeChip(range: PeriodRange): string | null {
  if (!range.startDate && !range.endDate) return null
  if (range.startDate === range.endDate) return range.startDate ?? null
  return `${range.startDate ?? '—'} → ${range.endDate ?? '—'}`
}

// ------------------------------------------------------------------------------- team overview

/** A row of GET /admin/projects, as far as the overview reads it. */
export interface OverviewProject {
  id: string
  name: string
  status: string
  createdAt?: string
  startDate?: string
  accountCode?: string
  marketplace?: string
  monthlyRevenuePlan?: number | string
  monthlyProfitPlan?: number | string
  totalIncome?: number
  totalExpense?: number
  profit?: number
  milestoneIncomeUSD?: number
}

export interface OverviewRow {
  project: OverviewProject
  sales: number
  costs: number
  profit: number
  roi: number | null
  salesPlan: number
  salesPlanAuto: boolean
  profitPlan: number
  profitPlanAuto: boolean
  salesRate: number | null
  profitRate: number | null
}

const num = (v: unknown): number => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN
  return Number.isFinite(n) ? n : 0
}
const planOf = (v: unknown): number | null => {
  if (v === null || v === undefined || v === '') return null
  const n = Number(v)
  return Number.isFinite(n) ? n : null
}
const DAY_MS = 86_400_000

/**
 * One project against its monthly plans, in US dollars. The list's totals already hold the completed
 * milestones for a holder of "manage_milestones", so nothing is added here. A plan is the business-
 * currency plan over rate(business), else the project's monthly average since it started.
 */
export function overviewRow(project: OverviewProject, businessRate: number, now: Date = new Date()): OverviewRow {
  const sales = num(project.totalIncome)
  const costs = num(project.totalExpense)
  const profit = num(project.profit)
  const started = Date.parse(project.startDate || project.createdAt || '')
  const days = Number.isNaN(started) ? 0 : (now.getTime() - started) / DAY_MS
  const months = Math.max(1, days / 30)
  const rate = businessRate > 0 ? businessRate : 1
  const ownSales = planOf(project.monthlyRevenuePlan)
  const ownProfit = planOf(project.monthlyProfitPlan)
  const salesPlan = ownSales !== null ? ownSales / rate : sales / months
  const profitPlan = ownProfit !== null ? ownProfit / rate : profit / months
  return {
    project,
    sales,
    costs,
    profit,
    roi: costs > 0 ? (profit / costs) * 100 : null,
    salesPlan,
    salesPlanAuto: ownSales === null,
    profitPlan,
    profitPlanAuto: ownProfit === null,
    salesRate: salesPlan > 0 ? (sales / salesPlan) * 100 : null,
    profitRate: profitPlan > 0 ? (profit / profitPlan) * 100 : null,
  }
}

export interface OverviewTotals {
  sales: number
  costs: number
  profit: number
  salesPlan: number
  profitPlan: number
  roi: number | null
  salesRate: number | null
}

export function overviewTotals(rows: readonly OverviewRow[]): OverviewTotals {
  const t = rows.reduce(
    (s, r) => ({
      sales: s.sales + r.sales,
      costs: s.costs + r.costs,
      profit: s.profit + r.profit,
      salesPlan: s.salesPlan + r.salesPlan,
      profitPlan: s.profitPlan + r.profitPlan,
    }),
    { sales: 0, costs: 0, profit: 0, salesPlan: 0, profitPlan: 0 },
  )
  return { ...t, roi: t.costs > 0 ? (t.profit / t.costs) * 100 : null, salesRate: t.salesPlan > 0 ? (t.sales / t.salesPlan) * 100 : null }
}

export function overviewCsvRows(rows: readonly OverviewRow[], range: PeriodRange): Record<string, string | number>[] {
  const pct = (v: number | null, digits: number) => (v === null ? '' : v.toFixed(digits) + '%')
  return rows.map((r) => ({
    'Acc Code': r.project.accountCode || '',
    'Store / Project': r.project.name,
    Marketplace: r.project.marketplace || '',
    Status: r.project.status,
    'Date From': range.startDate || 'All Time',
    'Date To': range.endDate || 'All Time',
    'Monthly Sales Plan': r.salesPlan,
    'Monthly Profit Plan': r.profitPlan,
    'Total COGS': r.costs.toFixed(2),
    'Total Revenue': r.sales.toFixed(2),
    'Total Profit': r.profit.toFixed(2),
    'ROI%': pct(r.roi, 2),
    'Rate of Sales Plan%': pct(r.salesRate, 1),
    'Rate of Profit Plan%': pct(r.profitRate, 1),
  }))
}

export function rateBarClass(rate: number): string {
  return rate >= 100 ? 'bg-green-500' : rate >= 50 ? 'bg-yellow-500' : 'bg-red-500'
}

export function statusPill(status: string): string {
  switch (status) {
    case 'Planning':
      return 'bg-blue-100 text-blue-700'
    case 'Active':
      return 'bg-green-100 text-green-700'
    case 'On Hold':
      return 'bg-yellow-100 text-yellow-700'
    case 'Cancelled':
      return 'bg-red-100 text-red-700'
    default:
      return 'bg-gray-100 text-gray-700'
  }
}

// ------------------------------------------------------------------------------------ AR aging

export const agingBuckets = ['0-30 days', '31-60 days', '61-90 days', '91-120 days', '120+ days'] as const
export const agingColours = ['#22c55e', '#eab308', '#f97316', '#ef4444', '#b91c1c']

export type AgingRow = NonNullable<ArAgingReport['rows']>[number]

/** The rows whose income date (its first 10 characters) lies in the range, both ends included. */
export function agingInRange(rows: readonly AgingRow[], range: PeriodRange): AgingRow[] {
  return rows.filter((r) => {
    const day = (r.incomeDate ?? '').slice(0, 10)
    if (range.startDate && day < range.startDate) return false
    if (range.endDate && day > range.endDate) return false
    return true
  })
}

export function bucketSums(rows: readonly AgingRow[]): { bucket: string; amount: number; count: number }[] {
  return agingBuckets.map((bucket) => {
    const inBucket = rows.filter((r) => r.bucket === bucket)
    return { bucket, amount: inBucket.reduce((s, r) => s + num(r.outstanding), 0), count: inBucket.length }
  })
}

// --------------------------------------------------------------------------- display currency

type Rates = Record<string, number> | null | undefined

/** A rate per US dollar; a missing one counts as 1. */
export function usdRate(rates: Rates, code: string): number {
  const r = rates?.[code]
  return typeof r === 'number' && Number.isFinite(r) ? r : 1
}

/** A US-dollar amount in the display currency, compacted. */
export function showUsd(amount: number, display: string, rates: Rates): string {
  return formatCompactMoney(currencySymbol(display), amount * usdRate(rates, display))
}

/** A business-currency amount: by `fmt` while the display is the business currency, else converted. */
export function showBusiness(amount: number, business: string, display: string, rates: Rates, fmt: (n: number) => string): string {
  if (display === business) return fmt(amount)
  return formatCompactMoney(currencySymbol(display), (amount / usdRate(rates, business)) * usdRate(rates, display))
}

/**
 * Client invoice amounts per currency ("" the business currency) summed in the display currency; an
 * amount whose currency has no rate above 0 counts as it is.
 */
export function invoiceTotal(byCurrency: Record<string, number>, business: string, display: string, rates: Rates): number {
  let total = 0
  for (const [code, value] of Object.entries(byCurrency)) {
    const rate = usdRate(rates, code || business)
    total += rate > 0 ? (num(value) * usdRate(rates, display)) / rate : num(value)
  }
  return total
}

export function showPlain(amount: number, display: string): string {
  return currencySymbol(display) + amount.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })
}
