// Rules of the operator's dashboard and businesses pages: the counter line, permission groups, the code-set
// comparison of the extra codes, dashboard amounts and bar heights, the countries of the business form, and
// what a business's figures count.
import { currencySymbols, usdRate, type UsdRates } from '@core/currency/currencyRules'
import type { PermissionRecord } from './permissionRules'

/** "Showing {first}–{last} of {total} businesses" from the paging block (or the list when there is none). */
export function counterLine(pagination: { page: number; limit: number; total: number } | null, listLength: number): string {
  const total = pagination?.total ?? listLength
  const page = pagination?.page ?? 1
  const limit = pagination?.limit ?? listLength
  const first = total === 0 ? 0 : (page - 1) * limit + 1
  const last = Math.min(first - 1 + limit, total)
  return `Showing ${first}–${last} of ${total} businesses`
}

const groupLabels: Record<string, string> = {
  sales: 'Sales & Orders',
  inventory: 'Inventory',
  customers: 'Customers',
  tickets: 'Tickets',
  hrms: 'HRMS',
  reporting: 'Reports',
  admin: 'Admin',
  modules: 'Modules',
  social_media: 'Social / Chat',
  vendor: 'Vendor',
  super_admin: 'Super Admin',
  projects: 'Projects',
  finance: 'Finance',
  delivery: 'Delivery',
  medical: 'Medical',
  gaming: 'Gaming',
}

/** A category key as a heading: the fixed label, else blanks for underscores and each word capitalised. */
export function groupLabel(key: string): string {
  if (Object.prototype.hasOwnProperty.call(groupLabels, key)) return groupLabels[key]
  return key
    .split('_')
    .filter(Boolean)
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ')
}

export interface CodeGroup {
  key: string
  label: string
  codes: PermissionRecord[]
}

/** The records grouped by category in order of first appearance; none falls in "other". */
export function groupPermissionsByCategory(permissions: readonly PermissionRecord[]): CodeGroup[] {
  const groups = new Map<string, PermissionRecord[]>()
  for (const record of permissions) {
    const key = record.category || 'other'
    const list = groups.get(key)
    if (list) list.push(record)
    else groups.set(key, [record])
  }
  return [...groups].map(([key, codes]) => ({ key, label: groupLabel(key), codes }))
}

/** Whether two code lists hold different sets (order and repeats do not matter). */
export function codeSetsDiffer(a: readonly string[], b: readonly string[]): boolean {
  const left = [...new Set(a)].sort()
  const right = [...new Set(b)].sort()
  return left.length !== right.length || left.some((code, i) => code !== right[i])
}

/** A dashboard amount: the US-dollar value in the chosen currency, grouped, no decimals, after its symbol. */
export function dashboardAmount(value: unknown, currency: string, rates: UsdRates | null | undefined): string {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  if (!Number.isFinite(number)) return '—'
  const rate = usdRate(currency, rates) ?? 1
  const text = Math.round(number * rate).toLocaleString('en-US')
  const symbol = currencySymbols[currency]
  return symbol ? `${symbol}${text}` : `${currency} ${text}`
}

export const CHART_HEIGHT = 192

/** A bar's height in pixels: its share of the largest value (at least 1), at least 6 when above 0, 2 for 0. */
export function barHeight(value: number, max: number): number {
  if (!(value > 0)) return 2
  return Math.max(6, (value / Math.max(max, 1)) * CHART_HEIGHT)
}

/** A text field as shown in the detail: "—" when missing or blank. */
export function shown(value: string | null | undefined): string {
  return value && value.trim() ? value : '—'
}

/** The id a row shows: the store id, else the id's first 8 characters. */
export function rowId(business: { id: string; storeId?: string | null }): string {
  return business.storeId || String(business.id).slice(0, 8)
}

/** The countries the business form offers, in this order. */
export const businessCountries = [
  'Afghanistan', 'Albania', 'Algeria', 'Angola', 'Argentina', 'Armenia', 'Australia', 'Austria', 'Azerbaijan', 'Bahrain',
  'Bangladesh', 'Belarus', 'Belgium', 'Bolivia', 'Bosnia and Herzegovina', 'Brazil', 'Bulgaria', 'Cambodia', 'Cameroon',
  'Canada', 'Chile', 'China', 'Colombia', 'Croatia', 'Cuba', 'Cyprus', 'Czech Republic', 'Denmark', 'Ecuador', 'Egypt',
  'Estonia', 'Ethiopia', 'Finland', 'France', 'Georgia', 'Germany', 'Ghana', 'Greece', 'Guatemala', 'Honduras', 'Hong Kong',
  'Hungary', 'Iceland', 'India', 'Indonesia', 'Iran', 'Iraq', 'Ireland', 'Israel', 'Italy', 'Jamaica', 'Japan', 'Jordan',
  'Kazakhstan', 'Kenya', 'Kuwait', 'Kyrgyzstan', 'Latvia', 'Lebanon', 'Libya', 'Lithuania', 'Luxembourg', 'Malaysia',
  'Malta', 'Mexico', 'Moldova', 'Morocco', 'Mozambique', 'Myanmar', 'Nepal', 'Netherlands', 'New Zealand', 'Nicaragua',
  'Nigeria', 'Norway', 'Oman', 'Pakistan', 'Panama', 'Paraguay', 'Peru', 'Philippines', 'Poland', 'Portugal', 'Qatar',
  'Romania', 'Russia', 'Saudi Arabia', 'Serbia', 'Singapore', 'Slovakia', 'Slovenia', 'South Africa', 'South Korea', 'Spain',
  'Sri Lanka', 'Sudan', 'Sweden', 'Switzerland', 'Syria', 'Taiwan', 'Tajikistan', 'Tanzania', 'Thailand', 'Tunisia',
  'Turkey', 'Turkmenistan', 'Uganda', 'Ukraine', 'United Arab Emirates', 'United Kingdom', 'United States', 'Uruguay',
  'Uzbekistan', 'Venezuela', 'Vietnam', 'Yemen', 'Zimbabwe',
] as const

/** What the revenue and order figures count, for the whole business or one branch. */
export function figureCaptions(isBranch: boolean): { revenue: string; orders: string } {
  const where = isBranch ? 'This branch' : 'All branches'
  return {
    revenue: `${where}, all time, in US dollars · sales not refunded or cancelled`,
    orders: `${where}, all time · sales not refunded or cancelled`,
  }
}
