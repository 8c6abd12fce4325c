// Pure rules of the invoices page: labels, badge colours, money, the type picker and the tax lists.
import { currencySymbols } from '@core/currency/currencyRules'
import type { User } from '@core/types'
import type { CartTaxGroup, ReceiptCharge } from '../printing/invoicePrinter'

export const PAGE_SIZE = 20

const typeLabels: Record<string, string> = {
  sales: 'Sales Invoice',
  repair: 'Repair Ticket',
  medical: 'Medical Invoice',
  installment: 'Installment',
  refund: 'Refund',
}

const typeColours: Record<string, string> = {
  sales: 'bg-blue-100 text-blue-700 dark:bg-blue-950/50 dark:text-blue-300',
  repair: 'bg-orange-100 text-orange-700 dark:bg-orange-950/50 dark:text-orange-300',
  medical: 'bg-emerald-100 text-emerald-700 dark:bg-emerald-950/50 dark:text-emerald-300',
  installment: 'bg-purple-100 text-purple-700 dark:bg-purple-950/50 dark:text-purple-300',
  refund: 'bg-red-100 text-red-700 dark:bg-red-950/50 dark:text-red-300',
}

const statusColours: Record<string, string> = {
  Paid: 'bg-green-100 text-green-700 dark:bg-green-950/50 dark:text-green-300',
  Completed: 'bg-green-100 text-green-700 dark:bg-green-950/50 dark:text-green-300',
  'Partially Paid': 'bg-blue-100 text-blue-700 dark:bg-blue-950/50 dark:text-blue-300',
  Pending: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-950/50 dark:text-yellow-300',
  Refunded: 'bg-purple-100 text-purple-700 dark:bg-purple-950/50 dark:text-purple-300',
  Cancelled: 'bg-red-100 text-red-700 dark:bg-red-950/50 dark:text-red-300',
}

const grey = 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300'

const own = <T,>(map: Record<string, T>, key: string): T | undefined =>
  Object.prototype.hasOwnProperty.call(map, key) ? map[key] : undefined

/** The type's label; an unknown type shows unchanged. */
export function typeLabel(type: string): string {
  return own(typeLabels, type) ?? type
}

export function typeBadgeClass(type: string): string {
  return own(typeColours, type) ?? grey
}

export function statusBadgeClass(status: string): string {
  return own(statusColours, status) ?? grey
}

export function toNumber(value: unknown): number | null {
  if (value === null || value === undefined || value === '') return null
  const n = typeof value === 'number' ? value : Number(value)
  return Number.isFinite(n) ? n : null
}

function grouped(n: number): string {
  return Math.abs(n).toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })
}

/** A list amount: the symbol and the absolute amount, "-" in front when negative, "—" when missing. */
export function listMoney(symbol: string, value: unknown): string {
  const n = toNumber(value)
  if (n === null) return '—'
  return (n < 0 ? '-' : '') + symbol + grouped(n)
}

/** The symbol of the order's own currency: its sign, else the code and a blank, else the current symbol. */
export function orderSymbol(currency: string | null | undefined, currentSymbol: string): string {
  if (!currency) return currentSymbol
  return own(currencySymbols, currency) ?? `${currency} `
}

/** A detail-dialog amount in the order's currency, en-US grouping, 2 decimals; "—" when missing. */
export function detailMoney(symbol: string, value: unknown): string {
  const n = toNumber(value)
  if (n === null) return '—'
  return (n < 0 ? '-' : '') + symbol + grouped(n)
}

export function localDateTime(value: string | null | undefined): string {
  if (!value) return '—'
  const d = new Date(value)
  return Number.isNaN(d.getTime()) ? '—' : d.toLocaleString()
}

export function localDate(value: string | null | undefined): string {
  if (!value) return '—'
  const d = new Date(value)
  return Number.isNaN(d.getTime()) ? '—' : d.toLocaleDateString()
}

export interface Option {
  value: string
  label: string
}

/** The type picker: repair and medical under their codes; "Installment" only without a permission list. */
export function typeOptions(user: Pick<User, 'permissionCodes'> | null | undefined): Option[] {
  const codes = user?.permissionCodes ?? []
  const unrestricted = codes.length === 0
  const options: Option[] = [
    { value: 'all', label: 'All Types' },
    { value: 'sales', label: 'Sales Invoice' },
    { value: 'refund', label: 'Refund' },
  ]
  if (unrestricted || codes.includes('create_tickets')) options.push({ value: 'repair', label: 'Repair Ticket' })
  if (unrestricted || codes.includes('access_medical')) options.push({ value: 'medical', label: 'Medical Invoice' })
  if (unrestricted) options.push({ value: 'installment', label: 'Installment' })
  return options
}

export const statusOptions: Option[] = [
  { value: 'all', label: 'All Status' },
  { value: 'Paid', label: 'Paid' },
  { value: 'Partially Paid', label: 'Partially Paid' },
  { value: 'Pending', label: 'Pending' },
  { value: 'Refunded', label: 'Refunded' },
  { value: 'Cancelled', label: 'Cancelled' },
]

/** "Showing {first}–{last} of {total} invoices". */
export function showingText(page: number, total: number, size = PAGE_SIZE): string {
  const first = total === 0 ? 0 : (page - 1) * size + 1
  const last = Math.min(page * size, total)
  return `Showing ${first}\u2013${last} of ${total} invoices`
}

export const plural = (n: number) => (n === 1 ? '' : 's')

/** A JSON list stored as text; text that does not parse, or is not a list, is no entries. */
export function parseJsonList<T>(text: string | null | undefined): T[] | null {
  if (!text) return null
  try {
    const value: unknown = JSON.parse(text)
    return Array.isArray(value) ? (value as T[]) : null
  } catch {
    return null
  }
}

export function taxGroups(taxesJson: string | null | undefined): { excluded: CartTaxGroup[]; included: CartTaxGroup[] } {
  const list = parseJsonList<CartTaxGroup>(taxesJson) ?? []
  return {
    excluded: list.filter((t) => t && t.type === 'excluded'),
    included: list.filter((t) => t && t.type === 'included'),
  }
}

export function charges(miscChargesJson: string | null | undefined): ReceiptCharge[] {
  return (parseJsonList<ReceiptCharge>(miscChargesJson) ?? []).filter((c) => c && typeof c === 'object')
}

/** Whether the user may refund: "process_refunds" or no permission list. */
export function mayRefund(user: Pick<User, 'permissionCodes'> | null | undefined): boolean {
  if (!user) return false
  const codes = user.permissionCodes ?? []
  return codes.length === 0 || codes.includes('process_refunds')
}

/** Only the platform deletes invoices: a super-admin, or a platform user acting as the business. */
export function mayDelete(user: Pick<User, 'role' | 'isImpersonating'> | null | undefined): boolean {
  return !!user && (user.role === 'super-admin' || user.isImpersonating === true)
}

export const REFUNDABLE = ['Paid', 'Partially Paid', 'Completed']
