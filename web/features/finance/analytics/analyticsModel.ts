// The rules of the analytics and branch pages: reading their answers, bar rows, change captions, shares.

export type AnalyticsPeriod = 'week' | 'month' | 'year'

export const analyticsPeriods: readonly AnalyticsPeriod[] = ['week', 'month', 'year']

export const periodLabel = (period: AnalyticsPeriod): string => period.charAt(0).toUpperCase() + period.slice(1)

export interface LabelledValue {
  label?: string | null
  value?: number | string | null
}

export interface TopProduct {
  name?: string | null
  sold?: number | string | null
  revenue?: number | string | null
}

export interface CategorySales {
  name?: string | null
  total?: number | string | null
}

/** Changes are percentages against the period before; null when there was no figure before. */
export interface AnalyticsData {
  revenue?: number | string | null
  revenueChange?: number | null
  orders?: number | string | null
  ordersChange?: number | null
  newCustomers?: number | string | null
  customersChange?: number | null
  productsSold?: number | string | null
  productsChange?: number | null
  revenueByMonth?: LabelledValue[] | null
  topProducts?: TopProduct[] | null
  salesByCategory?: CategorySales[] | null
}

export interface Branch {
  id?: string | number
  name?: string | null
  email?: string | null
  status?: string | null
  revenue?: number | string | null
  orders?: number | string | null
  staff?: number | string | null
  products?: number | string | null
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

/** A figure as a number: numeric text counts, anything else is 0. */
export function amountOf(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) ? n : 0
}

/** The answer's `data`, or the answer itself when it carries none; null for anything but an object. */
export function readAnalytics(body: unknown): AnalyticsData | null {
  if (!isRecord(body)) return null
  if (body.data === undefined || body.data === null) return body as AnalyticsData
  return isRecord(body.data) ? (body.data as AnalyticsData) : null
}

/** The answer's list of branches; empty when it has none. */
export function readBranches(body: unknown): Branch[] {
  const list = isRecord(body) ? body.data : body
  return Array.isArray(list) ? list.filter(isRecord) : []
}

/** Grouped by the user's locale: counts as they are, money to at most two decimals. */
export const grouped = (value: unknown): string => amountOf(value).toLocaleString()
export const groupedMoney = (value: unknown): string => amountOf(value).toLocaleString(undefined, { maximumFractionDigits: 2 })

export interface ChangeView {
  up: boolean
  amount: number
  caption: string
}

export const changeCaption = (period: AnalyticsPeriod): string => `% vs last ${period}`

/** A change as shown under a card: up (green) from 0, down (red) below it, its size, the caption. */
export function changeView(change: number | null | undefined, period: AnalyticsPeriod): ChangeView {
  const value = amountOf(change)
  return { up: value >= 0, amount: Math.abs(value), caption: changeCaption(period) }
}

export interface BarRow {
  label: string
  value: number
  /** Percent of the largest value of its list, which counts as at least 1. */
  width: number
}

export function barRows(items: readonly { label: string; value: number }[]): BarRow[] {
  const largest = Math.max(1, ...items.map((i) => i.value))
  return items.map((i) => ({ label: i.label, value: i.value, width: (i.value / largest) * 100 }))
}

export const emptyMonths: readonly string[] = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun']

/** The revenue bars; six empty months when the answer has none. */
export function revenueRows(revenueByMonth: LabelledValue[] | null | undefined): BarRow[] {
  const items = Array.isArray(revenueByMonth)
    ? revenueByMonth.map((m) => ({ label: String(m?.label ?? ''), value: amountOf(m?.value) }))
    : emptyMonths.map((label) => ({ label, value: 0 }))
  return barRows(items)
}

/** Units sold, else revenue, else 0. */
export function topProductValue(product: TopProduct): number {
  return amountOf(product.sold ?? product.revenue ?? 0)
}

export const topProductLimit = 8
export const categoryLimit = 6

export function topProductRows(products: TopProduct[] | null | undefined): BarRow[] {
  const list = Array.isArray(products) ? products.slice(0, topProductLimit) : []
  return barRows(list.map((p) => ({ label: String(p?.name ?? ''), value: topProductValue(p ?? {}) })))
}

export function categoryRows(categories: CategorySales[] | null | undefined): BarRow[] {
  const list = Array.isArray(categories) ? categories.slice(0, categoryLimit) : []
  return barRows(list.map((c) => ({ label: String(c?.name ?? ''), value: amountOf(c?.total) })))
}

export interface BranchTotals {
  revenue: number
  orders: number
  staff: number
}

export function branchTotals(branches: readonly Branch[]): BranchTotals {
  return branches.reduce<BranchTotals>(
    (sum, b) => ({
      revenue: sum.revenue + amountOf(b.revenue),
      orders: sum.orders + amountOf(b.orders),
      staff: sum.staff + amountOf(b.staff),
    }),
    { revenue: 0, orders: 0, staff: 0 },
  )
}

/** A branch's share of the total revenue in percent, one decimal; "0.0" when the total is 0. */
export function branchShare(revenue: unknown, totalRevenue: number): string {
  if (totalRevenue === 0) return '0.0'
  return ((amountOf(revenue) / totalRevenue) * 100).toFixed(1)
}

export type StatusTone = 'green' | 'grey'

export const statusTone = (status: string | null | undefined): StatusTone => (status === 'Active' ? 'green' : 'grey')
