// Gaming tickets and their rates as the pages show them: durations, the countdown on the server's clock,
// amounts in a ticket's currency and the US-dollar amount sent with a new ticket.
import { currencySymbols, type UsdRates } from '@core/currency/currencyRules'

export type TicketStatus = 'Active' | 'Ended'

export interface GamingTicket {
  id: string
  ticketNumber: string
  ticketName: string
  customerId?: string | null
  customer?: { name?: string | null } | null
  numberOfUsers: number
  rateId?: string | null
  amount: number
  currency?: string | null
  amountInUSD?: number | null
  durationMinutes: number
  startTime: string
  expiresAt: string
  status: TicketStatus | string
}

export interface GamingTicketRate {
  id: string
  label: string
  durationMinutes: number
  price: number
  currency?: string | null
  isActive: boolean
}

/** A rate dialog's fields as typed. */
export interface RateDraft {
  label: string
  minutes: string
  price: string
  currency: string
}

/** The fields of a rate being edited, blank for a new one. */
export function rateDraftOf(rate: GamingTicketRate | null): RateDraft {
  return {
    label: rate?.label ?? '',
    minutes: rate ? String(rate.durationMinutes) : '',
    price: rate ? String(rate.price) : '',
    currency: rate?.currency ?? '',
  }
}

/** A rate can be saved once it has a label, a duration and a price. */
export function rateReady(d: RateDraft): boolean {
  return d.label.trim() !== '' && d.minutes !== '' && d.price !== ''
}

/** The saved rate: the label trimmed, whole minutes, and no currency for the business's own. */
export function rateBodyOf(d: RateDraft, isActive: boolean) {
  return {
    label: d.label.trim(),
    durationMinutes: Math.trunc(Number(d.minutes)),
    price: Number(d.price),
    currency: d.currency || null,
    isActive,
  }
}

export interface TicketFilters {
  status?: string
  dateFrom?: string
  dateTo?: string
  search?: string
}

/** The list's form: "1h 30m", "2h", "45m". */
export function durationShort(minutes: number): string {
  const m = Math.max(0, Math.round(minutes))
  const h = Math.floor(m / 60)
  const rest = m % 60
  if (h && rest) return `${h}h ${rest}m`
  if (h) return `${h}h`
  return `${rest}m`
}

/** The ticket's form: "1h 30m", "2 hours", "1 hour", "45 min". */
export function durationLong(minutes: number): string {
  const m = Math.max(0, Math.round(minutes))
  const h = Math.floor(m / 60)
  const rest = m % 60
  if (h && rest) return `${h}h ${rest}m`
  if (h) return `${h} hour${h > 1 ? 's' : ''}`
  return `${rest} min`
}

const two = (n: number) => String(n).padStart(2, '0')

/** "Ended" once the ticket is over; else the time left as "01:02:03", or "59:05" below an hour. */
export function timeLeftText(ticket: Pick<GamingTicket, 'status' | 'expiresAt'>, serverNowMs: number): string {
  const end = Date.parse(ticket.expiresAt)
  if (ticket.status !== 'Active' || !Number.isFinite(end) || end <= serverNowMs) return 'Ended'
  const seconds = Math.floor((end - serverNowMs) / 1000)
  const h = Math.floor(seconds / 3600)
  const m = Math.floor((seconds % 3600) / 60)
  const s = seconds % 60
  return h > 0 ? `${two(h)}:${two(m)}:${two(s)}` : `${two(m)}:${two(s)}`
}

/** The symbol of a currency code, else the code and a blank. */
export function symbolOf(code: string): string {
  return currencySymbols[code] ?? `${code} `
}

const grouping = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

/** "$1,000.00" in the code's symbol; "XYZ 5.00" for a code without one. */
export function moneyIn(code: string, amount: unknown): string {
  const n = typeof amount === 'number' ? amount : Number(amount)
  return symbolOf(code) + grouping.format(Number.isFinite(n) ? n : 0)
}

/** US dollars of the amount: itself for "USD", divided by the currency's rate when known, else none. */
export function amountInUsd(amount: number, currency: string, rates: UsdRates | null | undefined): number | undefined {
  if (currency === 'USD') return amount
  const rate = rates?.[currency]
  return rate && Number.isFinite(rate) && rate > 0 ? amount / rate : undefined
}

/** The query of a ticket read: only the filters that are set. */
export function ticketQuery(filters: TicketFilters): string {
  const params = new URLSearchParams()
  for (const key of ['status', 'dateFrom', 'dateTo', 'search'] as const) {
    const v = filters[key]?.trim()
    if (v && !(key === 'status' && v === 'all')) params.set(key, v)
  }
  const q = params.toString()
  return q ? `?${q}` : ''
}
