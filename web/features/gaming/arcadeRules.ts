// Pure rules of the arcade's sessions page: the session record, elapsed and finished times, status badges,
// the figures and the receipt of a collected session.
import type { CartTaxGroup, ReceiptLine, SalesReceiptInput } from '@ui/print/invoicePrinter'
import type { InvoiceTemplateConfig } from '@ui/print/invoiceTemplate'
import { billingOf, toNumber, type GamingSessionType, type GamingTable, type SessionStatus } from './gamingRules'

export const arcadePaymentMethods = ['Cash', 'Card', 'Bank Transfer'] as const
export type ArcadePaymentMethod = (typeof arcadePaymentMethods)[number]

export interface ArcadeSessionItem {
  id: string
  productId?: string | null
  productName?: string | null
  quantity: number
  unitPrice: number | string
  totalPrice: number | string
  taxAmount?: number | string
}

export interface ArcadeSession {
  id: string
  tableId: string
  table?: { name: string } | null
  player1Id?: string | null
  customerName?: string | null
  sessionTypeId?: string | null
  sessionTypeName?: string | null
  notes?: string | null
  startTime: string
  endTime?: string | null
  durationMinutes?: number | null
  sessionCharge?: number | string | null
  items?: ArcadeSessionItem[]
  itemsTotal?: number | string | null
  taxAmount?: number | string | null
  totalAmount?: number | string | null
  status: SessionStatus | string
  orderNumber?: string | null
}

/** The dashboard's figures the sessions page shows. */
export interface ArcadeDashboard {
  stats?: {
    activeSessions?: number
    availableTables?: number
    occupiedTables?: number
    todayRevenue?: number | string
  }
  tables?: Array<GamingTable & { activeSession?: ArcadeSession | null }>
  revenueByDay?: Array<{ date: string; revenue: number }>
  revenueBySessionType?: Array<{ name: string; revenue: number }>
}

/** From an hour on "1h 1m", from a minute on "1m 1s", else "59s". */
export function elapsedText(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds))
  if (s >= 3600) return `${Math.floor(s / 3600)}h ${Math.floor((s % 3600) / 60)}m`
  if (s >= 60) return `${Math.floor(s / 60)}m ${s % 60}s`
  return `${s}s`
}

/** A finished session's minutes with 2 decimals: "90.00". */
export function minutesText(minutes: number | null | undefined): string {
  return toNumber(minutes).toFixed(2)
}

export function arcadeStatusBadge(status: string): { label: string; className: string } {
  if (status === 'Completed')
    return { label: 'Pending Payment', className: 'bg-amber-100 text-amber-800 dark:bg-amber-950/50 dark:text-amber-300' }
  if (status === 'Paid') return { label: 'Paid', className: 'bg-blue-100 text-blue-800 dark:bg-blue-950/50 dark:text-blue-300' }
  return { label: 'Active', className: 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300' }
}

/** "Standard Play — $400/hr" in the business currency's symbol. */
export function sessionTypeLabel(t: GamingSessionType, symbol: string): string {
  return `${t.name} — ${symbol}${toNumber(t.rate)}${billingOf(t.billingMethod).unit}`
}

/** "Console 1 (#1)", or the name alone for a station without a number. */
export function stationLabel(t: Pick<GamingTable, 'name' | 'tableNumber'>): string {
  return t.tableNumber ? `${t.name} (#${t.tableNumber})` : t.name
}

/** A custom item's price as typed: empty counts as 0; null when it is not a number of 0 or more. */
export function customPrice(text: string): number | null {
  if (text.trim() === '') return 0
  const n = Number(text)
  return Number.isFinite(n) && n >= 0 ? n : null
}

/** A quantity as typed: 1 when empty. */
export function quantityOf(text: string): number {
  const n = Number(text)
  return text.trim() === '' || !Number.isFinite(n) ? 1 : n
}

/** The session charge line (when above 0), then each item at its unit price. */
export function receiptLines(s: Pick<ArcadeSession, 'sessionCharge' | 'durationMinutes' | 'items'>): ReceiptLine[] {
  const lines: ReceiptLine[] = []
  const charge = toNumber(s.sessionCharge)
  if (charge > 0) lines.push({ name: `Session Charge (${minutesText(s.durationMinutes)} min)`, quantity: 1, price: charge })
  for (const i of s.items ?? []) lines.push({ name: i.productName || 'Item', quantity: i.quantity, price: i.unitPrice })
  return lines
}

/** The parts of the recorded sale the receipt prints. */
export interface CheckoutOrder {
  orderNumber?: string | null
  subtotal?: number | string | null
  totalAmount?: number | string | null
  taxes?: CartTaxGroup[] | null
}

export interface ReceiptBusiness {
  name?: string | null
  phone?: string | null
  email?: string | null
  address?: string | null
  symbol: string
  invoiceTerms?: string | null
  template?: InvoiceTemplateConfig | null
}

/**
 * The receipt of a collected session: its lines, and the subtotal and taxes of the sale the checkout
 * recorded, so that the lines, the taxes and the total add up.
 */
export function sessionReceipt(
  session: ArcadeSession,
  paymentMethod: string,
  answer: { orderNumber: string | null; order?: CheckoutOrder | null },
  business: ReceiptBusiness,
): SalesReceiptInput {
  const order = answer.order ?? null
  const total = toNumber(order?.totalAmount ?? session.totalAmount)
  const taxes = order?.taxes ?? []
  const ofType = (type: string) => taxes.filter((t) => t.type === type).map((t) => ({ ...t, amount: toNumber(t.amount) }))
  return {
    order: {
      orderNumber: answer.orderNumber ?? session.id,
      paymentMethod,
      totalAmount: total,
      amountPaid: total,
    },
    cart: receiptLines(session),
    businessName: business.name || 'My Business',
    businessPhone: business.phone ?? undefined,
    businessEmail: business.email || undefined,
    businessAddress: business.address ?? undefined,
    symbol: business.symbol,
    invoiceTerms: business.invoiceTerms,
    subtotal: order ? toNumber(order.subtotal) : total,
    excludedTaxes: ofType('excluded'),
    includedTaxes: ofType('included'),
    cartMiscCharges: [],
    selectedCustomer: session.customerName ? { name: session.customerName } : null,
    template: business.template ?? null,
  }
}

export type ArcadeFilter = 'all' | 'Active' | 'Completed' | 'Paid'

export const arcadeFilters: Array<{ value: ArcadeFilter; label: string }> = [
  { value: 'all', label: 'All' },
  { value: 'Active', label: 'Active' },
  { value: 'Completed', label: 'Pending Payment' },
  { value: 'Paid', label: 'Paid' },
]

export function filterArcadeSessions(sessions: ArcadeSession[], filter: ArcadeFilter): ArcadeSession[] {
  return filter === 'all' ? sessions : sessions.filter((s) => s.status === filter)
}

export function arcadeCounts(sessions: ArcadeSession[]): Record<ArcadeFilter, number> {
  const count = (status: string) => sessions.filter((s) => s.status === status).length
  return { all: sessions.length, Active: count('Active'), Completed: count('Completed'), Paid: count('Paid') }
}
