// The supply pages' records and rules: stock colours, order sums, statuses and their next steps, the
// connections page's own role, and the bodies the dialogs send.
import { currencySymbol } from '@core/currency/currencyRules'
import { heldCodes } from '@core/routing/access'

export interface Medicine {
  id: string
  name: string
  composition?: string | null
  manufacturer?: string | null
  price: number
  stock: number
  lowStockThreshold?: number | null
}

export interface MedicineBatch {
  id: string
  batchNumber: string
  manufacturingDate?: string | null
  expiryDate: string
  quantity: number
  remainingQty: number
  isExpired: boolean
}

export type SupplyOrderStatus = 'PENDING' | 'APPROVED' | 'DISPATCHED' | 'DELIVERED' | 'REJECTED'

export interface SupplyOrder {
  id: string
  orderNumber: string
  status: SupplyOrderStatus
  pharmacy?: { name: string } | null
  factory?: { name: string } | null
  notes?: string | null
  totalAmount: number
  /** The factory's currency, which its prices and so the order are in. */
  currency?: string
  createdAt: string
  lines: { id: string; medicine: { name: string }; quantity: number; subtotal: number }[]
}

export type SupplyRole = 'pharmacy' | 'factory'

export interface SupplyConnection {
  id: string
  partner: { name: string; role: SupplyRole }
  myRole: SupplyRole
  status: 'PENDING' | 'APPROVED' | 'REJECTED'
  createdAt: string
}

export interface ConnectedFactory {
  connectionId: string
  factory: { id: string; name: string; currency?: string }
}

export interface Candidate {
  id: string
  name: string
  country?: string | null
}

/** "red" at 0, "orange" at or below a set threshold, else none. */
export function stockTone(stock: number, threshold?: number | null): 'red' | 'orange' | null {
  if (stock <= 0) return 'red'
  if (threshold !== undefined && threshold !== null && stock <= threshold) return 'orange'
  return null
}

export const stockClass = (stock: number, threshold?: number | null) =>
  ({ red: 'font-bold text-red-600', orange: 'font-bold text-orange-500', none: '' } as const)[stockTone(stock, threshold) ?? 'none']

/** Name or manufacturer contains the text, any case. */
export function matchesMedicine(m: Medicine, text: string): boolean {
  const t = text.trim().toLowerCase()
  if (!t) return true
  return m.name.toLowerCase().includes(t) || (m.manufacturer ?? '').toLowerCase().includes(t)
}

/** The amount with two decimals after the currency's symbol ("$12.50", "Rs12.50", "XYZ 12.50"). */
export const money = (n: number, currency: string) => `${currencySymbol(currency)}${(Number(n) || 0).toFixed(2)}`

export const statusOptions: { value: '' | SupplyOrderStatus; label: string }[] = [
  { value: '', label: 'All Orders' },
  { value: 'PENDING', label: 'Pending' },
  { value: 'APPROVED', label: 'Approved' },
  { value: 'DISPATCHED', label: 'Dispatched' },
  { value: 'DELIVERED', label: 'Delivered' },
  { value: 'REJECTED', label: 'Rejected' },
]

const chipClasses: Record<string, string> = {
  PENDING: 'bg-yellow-100 text-yellow-800',
  APPROVED: 'bg-green-100 text-green-800',
  REJECTED: 'bg-red-100 text-red-800',
  DISPATCHED: 'bg-blue-100 text-blue-800',
  DELIVERED: 'bg-gray-200 text-gray-800',
}
export const chipClass = (status: string) => chipClasses[status] ?? 'bg-muted text-muted-foreground'

export interface NextStep {
  label: string
  to: SupplyOrderStatus
  className: string
}

/** The inbox's move-on button of a status; none once delivered or rejected. */
export function nextStep(status: string): NextStep | null {
  switch (status) {
    case 'PENDING':
      return { label: 'Approve', to: 'APPROVED', className: 'bg-green-600 text-white hover:bg-green-700' }
    case 'APPROVED':
      return { label: 'Mark Dispatched', to: 'DISPATCHED', className: 'bg-blue-600 text-white hover:bg-blue-700' }
    case 'DISPATCHED':
      return { label: 'Mark Delivered', to: 'DELIVERED', className: 'bg-gray-800 text-white hover:bg-gray-900' }
    default:
      return null
  }
}

export interface OrderLine {
  medicine: Medicine
  quantity: number
}

/** One more of the medicine: a new line at 1 or the line raised by one. */
export function addToOrder(lines: OrderLine[], medicine: Medicine): OrderLine[] {
  if (!lines.some((l) => l.medicine.id === medicine.id)) return [...lines, { medicine, quantity: 1 }]
  return lines.map((l) => (l.medicine.id === medicine.id ? { ...l, quantity: l.quantity + 1 } : l))
}

/** The line at the quantity; 0 or less removes it. */
export function setQuantity(lines: OrderLine[], medicineId: string, quantity: number): OrderLine[] {
  if (quantity <= 0) return lines.filter((l) => l.medicine.id !== medicineId)
  return lines.map((l) => (l.medicine.id === medicineId ? { ...l, quantity } : l))
}

/** Σ price × quantity, in cents to keep the sum exact, then two decimals. */
export function orderTotal(lines: OrderLine[]): number {
  const cents = lines.reduce((sum, l) => sum + Math.round((Number(l.medicine.price) || 0) * 100) * l.quantity, 0)
  return cents / 100
}

export const lineTotal = (l: OrderLine) => orderTotal([l])

/**
 * The roles the user may connect as: "pharmacy" with "access_pharmacy", "factory" with "access_factory"
 * (an owner holds the business's codes). The first is the default; none falls back to "factory".
 */
export function ownRoles(
  user: { role?: string; permissionCodes?: readonly string[] | null; businessPermissionCodes?: readonly string[] | null } | null | undefined,
): SupplyRole[] {
  const codes = heldCodes(user)
  const roles: SupplyRole[] = []
  if (codes.includes('access_pharmacy')) roles.push('pharmacy')
  if (codes.includes('access_factory')) roles.push('factory')
  return roles.length ? roles : ['factory']
}

export const otherRole = (role: SupplyRole): SupplyRole => (role === 'pharmacy' ? 'factory' : 'pharmacy')

export const capitalised = (s: string) => s.charAt(0).toUpperCase() + s.slice(1)

export interface MedicineForm {
  name: string
  composition: string
  manufacturer: string
  price: string
  stock: string
  lowStockThreshold: string
}

export const emptyMedicineForm: MedicineForm = { name: '', composition: '', manufacturer: '', price: '', stock: '', lowStockThreshold: '' }

export function medicineForm(m: Medicine): MedicineForm {
  return {
    name: m.name,
    composition: m.composition ?? '',
    manufacturer: m.manufacturer ?? '',
    price: String(m.price ?? ''),
    stock: String(m.stock ?? ''),
    lowStockThreshold: m.lowStockThreshold === null || m.lowStockThreshold === undefined ? '' : String(m.lowStockThreshold),
  }
}

/** Price as a decimal (0 when unreadable), stock as a whole number (0), the threshold only when given. */
export function medicineBody(f: MedicineForm): Record<string, unknown> {
  const price = Number.parseFloat(f.price)
  const stock = Number.parseInt(f.stock, 10)
  const body: Record<string, unknown> = {
    name: f.name.trim(),
    composition: f.composition.trim(),
    manufacturer: f.manufacturer.trim(),
    price: Number.isFinite(price) ? price : 0,
    stock: Number.isFinite(stock) ? stock : 0,
  }
  const threshold = Number.parseInt(f.lowStockThreshold, 10)
  if (f.lowStockThreshold.trim() !== '' && Number.isFinite(threshold)) body.lowStockThreshold = threshold
  return body
}

export interface BatchForm {
  batchNumber: string
  manufacturingDate: string
  expiryDate: string
  quantity: string
}

export const emptyBatchForm: BatchForm = { batchNumber: '', manufacturingDate: '', expiryDate: '', quantity: '' }

/** The batch button checks batch number, expiry date and quantity only. */
export const batchReady = (f: BatchForm) => f.batchNumber.trim() !== '' && f.expiryDate !== '' && f.quantity.trim() !== ''

export function batchBody(f: BatchForm): Record<string, unknown> {
  const quantity = Number.parseInt(f.quantity, 10)
  return {
    batchNumber: f.batchNumber.trim(),
    manufacturingDate: f.manufacturingDate,
    expiryDate: f.expiryDate,
    quantity: Number.isFinite(quantity) ? quantity : 0,
  }
}

export const day = (iso?: string | null) => (iso ? iso.slice(0, 10) : '—')
