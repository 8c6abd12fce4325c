// The sale screen's cart: lines, their edits, taxes, extra charges and totals. Pure functions over plain
// records; the page keeps the cart in its own state.
import type { CartTaxGroup } from './printing/invoicePrinter'

export type ProductId = string | number

export interface PosProduct {
  id: ProductId
  name: string
  sku?: string | null
  barcode?: string | null
  category?: string | null
  price: number | string
  minSellingPrice?: number | string | null
  cost?: number | string | null
  stock?: number | string | null
  imageUrl?: string | null
  taxRef?: { name: string; percentage: number | string } | null
  isTaxExcluded?: boolean | null
  warrantyDays?: number | string | null
}

/** A cart line: the product as listed, with the quantity, stock and unit price in force. */
export interface CartLine extends Omit<PosProduct, 'price' | 'stock'> {
  quantity: number
  stock: number
  price: number
}

export interface MiscCharge {
  id: ProductId
  name: string
  amount: number
  type: 'fixed' | 'percentage' | string
  isActive?: boolean
}

export type { CartTaxGroup }

/** A number from a field that may arrive as text; `fallback` when it does not read as one. */
export function toNumber(value: unknown, fallback = 0): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : fallback
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value)
    return Number.isFinite(n) ? n : fallback
  }
  return fallback
}

export const round3 = (n: number) => Math.round(n * 1000) / 1000
export const round2 = (n: number) => Math.round(n * 100) / 100

/** At most 3 decimals, no trailing zeros: 2.5, 3, -1.125. */
export function formatQty(n: number): string {
  return String(round3(n))
}

export function lineFromProduct(product: PosProduct): CartLine {
  return { ...product, quantity: 1, price: toNumber(product.price), stock: toNumber(product.stock) }
}

/** One more of the product: its line's quantity + 1, or a new line of 1. Stock never limits a sale. */
export function addProduct(cart: CartLine[], product: PosProduct): CartLine[] {
  const at = cart.findIndex((l) => l.id === product.id)
  if (at < 0) return [...cart, lineFromProduct(product)]
  return cart.map((l, i) => (i === at ? { ...l, quantity: round3(l.quantity + 1) } : l))
}

/** "+" and "−": the quantity moved by delta; a line no longer above 0 leaves the cart. */
export function stepQuantity(cart: CartLine[], id: ProductId, delta: number): CartLine[] {
  return cart
    .map((l) => (l.id === id ? { ...l, quantity: round3(l.quantity + delta) } : l))
    .filter((l) => l.quantity > 0)
}

/** The quantity field on leaving it: a number above 0 (to 3 decimals), else the quantity stays. */
export function setQuantityText(cart: CartLine[], id: ProductId, text: string): CartLine[] {
  const n = text.trim() === '' ? NaN : Number(text)
  if (!Number.isFinite(n) || n <= 0) return cart
  const q = round3(n)
  if (q <= 0) return cart
  return cart.map((l) => (l.id === id ? { ...l, quantity: q } : l))
}

/** A typed price: a number of 0 or more, else null (the edit is dropped). */
export function parsePrice(text: string): number | null {
  const n = text.trim() === '' ? NaN : Number(text)
  return Number.isFinite(n) && n >= 0 ? n : null
}

export function setPrice(cart: CartLine[], id: ProductId, price: number): CartLine[] {
  return cart.map((l) => (l.id === id ? { ...l, price } : l))
}

export function removeLine(cart: CartLine[], id: ProductId): CartLine[] {
  return cart.filter((l) => l.id !== id)
}

/** The minimum selling price when one is set (above 0), else null. */
export function minimumOf(item: { minSellingPrice?: number | string | null }): number | null {
  const m = toNumber(item.minSellingPrice)
  return m > 0 ? m : null
}

export function isBelowMinimum(line: CartLine): boolean {
  const m = minimumOf(line)
  return m !== null && line.price < m
}

export interface CartTotals {
  subtotal: number
  groups: CartTaxGroup[]
  excluded: CartTaxGroup[]
  included: CartTaxGroup[]
  excludedTotal: number
  chargesTotal: number
  /** subtotal + excluded taxes + charges, not rounded further */
  computedTotal: number
  /** the override when set, else the computed total */
  total: number
}

export function chargeValue(charge: Pick<MiscCharge, 'amount' | 'type'>, subtotal: number): number {
  return charge.type === 'percentage' ? (subtotal * charge.amount) / 100 : charge.amount
}

/** Tax groups keyed by name and type, each rounded to 2 decimals, in order of first appearance. */
export function taxGroups(lines: CartLine[]): CartTaxGroup[] {
  const groups: { name: string; percentage: number; amount: number; type: 'excluded' | 'included' }[] = []
  for (const l of lines) {
    if (!l.taxRef) continue
    const p = toNumber(l.taxRef.percentage)
    const base = l.price * l.quantity
    const type = l.isTaxExcluded ? 'excluded' : 'included'
    const amount = type === 'excluded' ? (base * p) / 100 : (base * p) / (100 + p)
    const g = groups.find((x) => x.name === l.taxRef!.name && x.type === type)
    if (g) g.amount += amount
    else groups.push({ name: l.taxRef.name, percentage: p, amount, type })
  }
  return groups.map((g) => ({ ...g, amount: round2(g.amount) }))
}

export function cartTotals(lines: CartLine[], charges: MiscCharge[], forcedTotal: number | null = null): CartTotals {
  const subtotal = lines.reduce((sum, l) => sum + l.price * l.quantity, 0)
  const groups = taxGroups(lines)
  const excluded = groups.filter((g) => g.type === 'excluded')
  const included = groups.filter((g) => g.type === 'included')
  const excludedTotal = excluded.reduce((sum, g) => sum + toNumber(g.amount), 0)
  const chargesTotal = charges.reduce((sum, c) => sum + chargeValue(c, subtotal), 0)
  const computedTotal = subtotal + excludedTotal + chargesTotal
  return {
    subtotal,
    groups,
    excluded,
    included,
    excludedTotal,
    chargesTotal,
    computedTotal,
    total: forcedTotal ?? computedTotal,
  }
}

/** "Includes VAT 17%, Sales Tax 8%", or "" without included taxes. */
export function includedLine(included: CartTaxGroup[]): string {
  if (included.length === 0) return ''
  return 'Includes ' + included.map((g) => `${g.name} ${toNumber(g.percentage)}%`).join(', ')
}

/**
 * The override field on leaving it: a number of 0 or more that differs from the computed total becomes
 * the override; anything else clears it (null).
 */
export function overrideFrom(text: string, computedTotal: number): number | null {
  const n = text.trim() === '' ? NaN : Number(text)
  if (!Number.isFinite(n) || n < 0) return null
  if (round2(n) === round2(computedTotal)) return null
  return n
}

/** The sum over lines of (the minimum selling price when set, else the price) × quantity. */
export function minAllowedTotal(lines: CartLine[]): number {
  return lines.reduce((sum, l) => sum + (minimumOf(l) ?? l.price) * l.quantity, 0)
}

// ------------------------------------------------------------------------------------ checkout rules

export type PosPaymentMethod = 'Cash' | 'Card' | 'Digital Wallet'

export const paymentMethods: { value: PosPaymentMethod; label: string }[] = [
  { value: 'Cash', label: 'Cash' },
  { value: 'Card', label: 'Credit/Debit Card' },
  { value: 'Digital Wallet', label: 'Digital Wallet' },
]

export interface PaymentState {
  method: PosPaymentMethod
  partial: boolean
  /** "Amount Paying Now" as typed */
  amountPaid: string
  /** "Amount Received" as typed */
  amountReceived: string
}

const typed = (text: string): number | null => {
  if (text.trim() === '') return null
  const n = Number(text)
  return Number.isFinite(n) ? n : null
}

// Amounts are compared at cent precision, as the cashier types them.
const atLeast = (amount: number, total: number) => round2(amount) >= round2(total)

export function canCompleteSale(
  lines: CartLine[],
  total: number,
  payment: PaymentState,
  checkoutRunning: boolean,
): boolean {
  if (checkoutRunning || lines.length === 0) return false
  if (lines.some(isBelowMinimum)) return false
  if (payment.partial) {
    const paid = typed(payment.amountPaid)
    return paid !== null && paid > 0 && atLeast(total, paid)
  }
  if (payment.method !== 'Cash') return true
  const received = typed(payment.amountReceived)
  return received !== null && atLeast(received, total)
}

export interface CheckoutRequest {
  items: { productId: ProductId; quantity: number; unitPrice: number }[]
  paymentMethod: PosPaymentMethod
  customerId?: string
  miscCharges: { name: string; amount: number; type: string }[]
  amountReceived?: number
  amountPaid?: number
  /** the cashier's total when overridden; the order is recorded at it */
  totalOverride?: number
}

export function checkoutRequest(
  lines: CartLine[],
  payment: PaymentState,
  customerId: ProductId | null | undefined,
  charges: MiscCharge[],
  forcedTotal: number | null,
): CheckoutRequest {
  const req: CheckoutRequest = {
    items: lines.map((l) => ({ productId: l.id, quantity: l.quantity, unitPrice: l.price })),
    paymentMethod: payment.method,
    miscCharges: charges.map((c) => ({ name: c.name, amount: c.amount, type: c.type })),
  }
  if (customerId !== null && customerId !== undefined && customerId !== '') req.customerId = String(customerId)
  const received = typed(payment.amountReceived)
  if (!payment.partial && payment.method === 'Cash' && received !== null) req.amountReceived = received
  const paid = typed(payment.amountPaid)
  if (payment.partial && paid !== null) req.amountPaid = paid
  if (forcedTotal !== null) req.totalOverride = forcedTotal
  return req
}

// ------------------------------------------------------------------------------------- product lookup

/** Products whose name, barcode or SKU contains the text, ignoring case. */
export function filterProducts<T extends PosProduct>(products: T[], text: string): T[] {
  const q = text.trim().toLowerCase()
  if (!q) return products
  return products.filter((p) =>
    [p.name, p.barcode, p.sku].some((v) => typeof v === 'string' && v.toLowerCase().includes(q)),
  )
}

export function findByBarcode<T extends PosProduct>(products: T[], code: string): T | undefined {
  return products.find((p) => p.barcode === code)
}

export function findByBarcodeOrSku<T extends PosProduct>(products: T[], code: string): T | undefined {
  return products.find((p) => p.barcode === code || p.sku === code)
}
