// The owner dashboard's pure rules: periods, chart buckets and labels, bar heights, relative times and
// which tiles a user sees.
import type { PermissionCode, User } from '@core/types'
import type { DashboardPeriod } from './adminDashboardSlice'

export interface PeriodOption {
  value: DashboardPeriod
  button: string
  label: string
}

export const periods: PeriodOption[] = [
  { value: '7d', button: '7D', label: 'Last 7 Days' },
  { value: '30d', button: '30D', label: 'Last 30 Days' },
  { value: '90d', button: '90D', label: 'Last 90 Days' },
  { value: '1y', button: '1Y', label: 'Last Year' },
  { value: 'all', button: 'All', label: 'All Time' },
]

export function periodLabel(period: DashboardPeriod): string {
  return periods.find((p) => p.value === period)?.label ?? 'Last 7 Days'
}

/** What the Revenue tile sums: the branch's sales of the period still kept, and the repair advances. */
export function revenueCaption(label: string, ticketRevenue: number, fmt: (n: number) => string): string {
  const sales = `${label} · sales not refunded or cancelled`
  return ticketRevenue > 0 ? `${sales}, and ${fmt(ticketRevenue)} of repair advances` : sales
}

/** What the Orders tile counts: the same sales as the Revenue tile. */
export const ordersCaption = (label: string) => `${label} · sales not refunded or cancelled`

export interface ChartBar {
  key: string
  label: string
  revenue: number
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']

const pad = (n: number) => String(n).padStart(2, '0')

/** The local Sunday on or before a year-month-day date, as year-month-day. */
export function sundayOnOrBefore(date: string): string {
  const [y, m, d] = date.slice(0, 10).split('-').map(Number)
  const local = new Date(y, m - 1, d)
  local.setDate(local.getDate() - local.getDay())
  return `${local.getFullYear()}-${pad(local.getMonth() + 1)}-${pad(local.getDate())}`
}

function monthLabel(key: string): string {
  const month = MONTHS[Number(key.slice(5, 7)) - 1] ?? key.slice(5, 7)
  return `${month} '${key.slice(2, 4)}`
}

function summed(entries: { key: string; revenue: number }[]): { key: string; revenue: number }[] {
  const totals = new Map<string, number>()
  for (const { key, revenue } of entries) totals.set(key, (totals.get(key) ?? 0) + revenue)
  return [...totals.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([key, revenue]) => ({ key, revenue }))
}

/** The chart's bars for a period: per day (7d, 30d), per week from its Sunday (90d), per month (1y, all). */
export function chartBuckets(revenueByDay: { date: string; revenue: number }[] | undefined, period: DashboardPeriod): ChartBar[] {
  const days = (revenueByDay ?? []).map((d) => ({ date: String(d.date), revenue: Number(d.revenue) || 0 }))
  let bars: { key: string; revenue: number }[]
  if (period === '7d' || period === '30d') {
    bars = days.map((d) => ({ key: d.date, revenue: d.revenue }))
  } else if (period === '90d') {
    bars = summed(days.map((d) => ({ key: sundayOnOrBefore(d.date), revenue: d.revenue })))
  } else {
    bars = summed(days.map((d) => ({ key: d.date.slice(0, 7), revenue: d.revenue })))
  }
  const monthly = period === '1y' || period === 'all'
  return bars.map((b) => ({ ...b, label: monthly ? monthLabel(b.key) : b.key.slice(5) }))
}

/** Height of a bar in pixels: its share of the highest (taken as at least 1) of 220, at least 4. */
export function barHeight(revenue: number, highest: number): number {
  return Math.max((revenue / Math.max(highest, 1)) * 220, 4)
}

/** "just now", "N min ago" under an hour, else whole hours "Nh ago". */
export function relativeTime(placedAt: string | undefined, now: number = Date.now()): string {
  const at = placedAt ? new Date(placedAt).getTime() : NaN
  if (!Number.isFinite(at)) return ''
  const minutes = Math.floor((now - at) / 60_000)
  if (minutes < 1) return 'just now'
  if (minutes < 60) return `${minutes} min ago`
  return `${Math.floor(minutes / 60)}h ago`
}

export type TileKey = 'revenue' | 'orders' | 'tickets' | 'lowStock'

function holds(codes: readonly PermissionCode[], code: PermissionCode): boolean {
  return codes.length === 0 || codes.includes(code)
}

/** The tiles a user sees, in order: Revenue and Low Stock Alerts always, the others by their codes. */
export function visibleTiles(user: Pick<User, 'permissionCodes'> | null | undefined): TileKey[] {
  const codes = user?.permissionCodes ?? []
  const tiles: TileKey[] = ['revenue']
  if (holds(codes, 'pos_sales')) tiles.push('orders')
  if (holds(codes, 'create_tickets')) tiles.push('tickets')
  tiles.push('lowStock')
  return tiles
}

/** Tile colours by position. */
export const tileColours = ['from-green-500 to-emerald-600', 'from-blue-500 to-indigo-600', 'from-amber-500 to-orange-600', 'from-red-500 to-rose-600']

/** "Completed" green, "Cancelled" red, "Pending" yellow, "Processing" blue, anything else grey. */
export function orderStatusClass(status: string | undefined): string {
  switch (status) {
    case 'Completed':
      return 'bg-green-100 text-green-700'
    case 'Cancelled':
      return 'bg-red-100 text-red-700'
    case 'Pending':
      return 'bg-yellow-100 text-yellow-700'
    case 'Processing':
      return 'bg-blue-100 text-blue-700'
    default:
      return 'bg-gray-100 text-gray-700'
  }
}

export function firstWord(name: string | undefined): string {
  return (name ?? '').trim().split(/\s+/)[0] ?? ''
}

/** "Staff" when missing; first letter capitalised. */
export function roleLabel(role: string | null | undefined): string {
  if (!role) return 'Staff'
  return role.charAt(0).toUpperCase() + role.slice(1)
}

export function initial(fullName: string | null | undefined): string {
  const c = (fullName ?? '').trim().charAt(0)
  return c ? c.toUpperCase() : '?'
}
