// Pure rules of the gaming screens: amounts, billing units, durations, the sessions page's figures and
// filters, and each side's bill.

export type TableStatus = 'Available' | 'Occupied' | 'Maintenance'
export type BillingMethod = 'per_hour' | 'per_minute' | 'per_game'
export type Side = 'player1' | 'player2'
export type SessionStatus = 'Active' | 'Completed' | 'Paid'

export interface GamingTable {
  id: string
  name: string
  tableNumber: number | null
  status: TableStatus
  notes: string | null
}

export interface GamingSessionType {
  id: string
  name: string
  billingMethod: BillingMethod
  /** May arrive as text. */
  rate: number | string
  description: string
  isActive: boolean
}

export interface SessionItem {
  id: string
  itemType: string
  playerSide: Side
  productName: string
  quantity: number
  totalPrice: number | string
  taxAmount: number | string
}

export interface SnookerSession {
  id: string
  tableId: string
  table?: { name: string } | null
  sessionTypeId?: string | null
  gameTypeName?: string | null
  player1Id?: string | null
  player2Id?: string | null
  player1Name?: string | null
  player2Name?: string | null
  customerName?: string | null
  notes?: string | null
  startTime: string
  endTime?: string | null
  durationMinutes?: number | null
  sessionFee?: number | string | null
  winner?: Side | null
  player1Paid?: boolean
  player2Paid?: boolean
  items?: SessionItem[]
  totalAmount?: number | string | null
  status: SessionStatus | string
}

export const tableStatuses: TableStatus[] = ['Available', 'Occupied', 'Maintenance']

export const statusColours: Record<TableStatus, { dot: string; text: string }> = {
  Available: { dot: 'bg-green-500', text: 'text-green-700 dark:text-green-400' },
  Occupied: { dot: 'bg-red-500', text: 'text-red-700 dark:text-red-400' },
  Maintenance: { dot: 'bg-amber-500', text: 'text-amber-700 dark:text-amber-400' },
}

export const billingMethods: Array<{ value: BillingMethod; label: string; unit: string }> = [
  { value: 'per_hour', label: 'Per Hour', unit: '/hr' },
  { value: 'per_minute', label: 'Per Minute', unit: '/min' },
  { value: 'per_game', label: 'Per Game', unit: '/game' },
]

export function billingOf(method: string) {
  return billingMethods.find((m) => m.value === method) ?? billingMethods[0]
}

export const paymentMethods = ['Cash', 'Card', 'JazzCash', 'EasyPaisa', 'Bank Transfer'] as const
export type PaymentMethod = (typeof paymentMethods)[number]

/** A number from a value that may arrive as text; 0 when unreadable. */
export function toNumber(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(n) ? n : 0
}

const grouping = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

/** The amount after the business currency's symbol: "$1,250.00"; "$0.00" for a missing or unreadable value. */
export function money(value: unknown, symbol: string): string {
  return `${symbol}${grouping.format(toNumber(value))}`
}

/** A rate as the editor shows it: no trailing zeros ("150.00" → "150", "12.50" → "12.5"). */
export function rateText(value: unknown): string {
  return String(toNumber(value))
}

/** "2h 5m" from an hour on, else "45m"; "—" when missing. */
export function durationText(minutes: number | null | undefined): string {
  if (minutes === null || minutes === undefined || !Number.isFinite(minutes)) return '—'
  if (minutes >= 60) return `${Math.floor(minutes / 60)}h ${Math.round(minutes % 60)}m`
  return `${Math.round(minutes)}m`
}

/** Whole seconds from the start to `nowMs` (never below 0). */
export function elapsedSeconds(startTime: string, nowMs: number): number {
  const start = Date.parse(startTime)
  if (!Number.isFinite(start)) return 0
  return Math.max(0, Math.floor((nowMs - start) / 1000))
}

/** Hours and minutes, en-US two-digit ("03:07 PM"). */
export function startTimeText(startTime: string): string {
  const d = new Date(startTime)
  if (Number.isNaN(d.getTime())) return '—'
  return d.toLocaleTimeString('en-US', { hour: '2-digit', minute: '2-digit' })
}

export interface SideBill {
  products: SessionItem[]
  productsTotal: number
  tax: number
  /** The fee when this side is not the winner. */
  fee: number
  amount: number
}

/** What a side owes: its products and their tax, plus the game fee unless it won. */
export function sideBill(session: Pick<SnookerSession, 'items' | 'sessionFee' | 'winner'>, side: Side, winner = session.winner): SideBill {
  const products = (session.items ?? []).filter((i) => i.itemType === 'product' && i.playerSide === side)
  const productsTotal = products.reduce((sum, i) => sum + toNumber(i.totalPrice), 0)
  const tax = products.reduce((sum, i) => sum + toNumber(i.taxAmount), 0)
  const fee = winner === side ? 0 : toNumber(session.sessionFee)
  return { products, productsTotal, tax, fee, amount: productsTotal + tax + fee }
}

/** Fee + both sides' products and tax. */
export function sessionTotal(session: Pick<SnookerSession, 'items' | 'sessionFee'>): number {
  const items = (session.items ?? []).filter((i) => i.itemType === 'product')
  return toNumber(session.sessionFee) + items.reduce((sum, i) => sum + toNumber(i.totalPrice) + toNumber(i.taxAmount), 0)
}

function sameLocalDay(iso: string | null | undefined, now: Date): boolean {
  if (!iso) return false
  const d = new Date(iso)
  return d.getFullYear() === now.getFullYear() && d.getMonth() === now.getMonth() && d.getDate() === now.getDate()
}

export interface SessionFigures {
  active: number
  pending: number
  paidToday: number
  revenueToday: number
}

export function sessionFigures(sessions: SnookerSession[], now: Date): SessionFigures {
  const paidToday = sessions.filter((s) => s.status === 'Paid' && sameLocalDay(s.endTime, now))
  return {
    active: sessions.filter((s) => s.status === 'Active').length,
    pending: sessions.filter((s) => s.status === 'Completed').length,
    paidToday: paidToday.length,
    revenueToday: paidToday.reduce((sum, s) => sum + toNumber(s.totalAmount), 0),
  }
}

export type SessionFilter = 'all' | 'Active' | 'Completed' | 'Paid'

export const sessionFilters: Array<{ value: SessionFilter; label: string }> = [
  { value: 'all', label: 'All' },
  { value: 'Active', label: 'Active' },
  { value: 'Completed', label: 'Pending Payment' },
  { value: 'Paid', label: 'Paid' },
]

export function filterSessions(sessions: SnookerSession[], filter: SessionFilter): SnookerSession[] {
  return filter === 'all' ? sessions : sessions.filter((s) => s.status === filter)
}

/** "{player 2} pending", "{player 1} pending" or "Both pending" for a completed session; null otherwise. */
export function pendingText(s: SnookerSession): string | null {
  if (s.status !== 'Completed') return null
  if (!s.player1Paid && !s.player2Paid) return 'Both pending'
  if (!s.player2Paid) return `${s.player2Name || 'P2'} pending`
  if (!s.player1Paid) return `${s.player1Name || 'P1'} pending`
  return null
}

export function statusBadge(status: string): { label: string; className: string } {
  if (status === 'Active') return { label: 'Active', className: 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300' }
  if (status === 'Completed')
    return { label: 'Pending Payment', className: 'bg-amber-100 text-amber-800 dark:bg-amber-950/50 dark:text-amber-300' }
  return { label: 'Paid', className: 'bg-emerald-50 text-emerald-700 dark:bg-emerald-950/40 dark:text-emerald-300' }
}

/** "{name} — no products" and the like use these: the player's name, else "Player 1" / "Player 2". */
export function playerName(s: Pick<SnookerSession, 'player1Name' | 'player2Name' | 'customerName'>, side: Side): string {
  if (side === 'player1') return s.player1Name || s.customerName || 'Player 1'
  return s.player2Name || 'Player 2'
}
