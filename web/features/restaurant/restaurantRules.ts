// The restaurant's records and the rules its pages share: the order-item parser, status colours and
// filters, the tables figure, the menu page after a delete.

export type TableStatus = 'available' | 'occupied' | 'reserved'

export interface RestaurantTable {
  id: string
  tableNumber: number
  capacity: number
  status: TableStatus | string
}

export const menuCategories = ['Appetizer', 'Main Course', 'Dessert', 'Beverage'] as const
export type MenuCategory = (typeof menuCategories)[number]

export interface MenuItem {
  id: string
  name: string
  description: string
  category: MenuCategory | string
  price: string
  isAvailable: boolean
}

export interface OrderItem {
  quantity: number
  name: string
  price: string
}

export const orderStatuses = ['Pending', 'Preparing', 'Ready', 'Served', 'Cancelled'] as const
export type OrderStatus = (typeof orderStatuses)[number]

export interface RestaurantOrder {
  id: string
  orderNumber: string
  tableId: string | null
  table: { tableNumber: number } | null
  items: OrderItem[] | unknown
  notes: string
  status: OrderStatus | string
  total: number | string
  createdAt: string | null
}

export interface RestaurantDashboard {
  tables: number
  occupiedTables: number
  /** Tables whose status is "available" (a reserved one is not). */
  availableTables: number
  pendingOrders: number
  menuItems: number
  recentOrders: RestaurantOrder[]
  todayRevenue: number
}

const same = (a: string | null | undefined, b: string) => (a ?? '').toLowerCase() === b.toLowerCase()

/** Tile classes of a table status (any case); grey for an unknown one. */
export function tableStatusClasses(status: string): string {
  if (same(status, 'available')) return 'border-green-300 bg-green-50 text-green-800 dark:border-green-800 dark:bg-green-950/40 dark:text-green-300'
  if (same(status, 'occupied')) return 'border-red-300 bg-red-50 text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-300'
  if (same(status, 'reserved')) return 'border-yellow-300 bg-yellow-50 text-yellow-800 dark:border-yellow-800 dark:bg-yellow-950/40 dark:text-yellow-300'
  return 'border-gray-300 bg-gray-50 text-gray-700 dark:border-gray-700 dark:bg-gray-900 dark:text-gray-300'
}

/** Badge classes of an order status (any case); grey for an unknown one. */
export function orderStatusClasses(status: string): string {
  if (same(status, 'pending') || same(status, 'preparing')) return 'bg-yellow-100 text-yellow-800 dark:bg-yellow-950/50 dark:text-yellow-300'
  if (same(status, 'ready')) return 'bg-blue-100 text-blue-800 dark:bg-blue-950/50 dark:text-blue-300'
  if (same(status, 'served')) return 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300'
  if (same(status, 'cancelled')) return 'bg-red-100 text-red-800 dark:bg-red-950/50 dark:text-red-300'
  return 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300'
}

/**
 * The items typed as "2x Garlic Bread, Soup, 3 Iced Tea": split at commas, each piece trimmed, empty ones
 * dropped; digits (optionally followed by "x" in either case), blanks and a name give that quantity,
 * anything else one of the piece. The server prices them; each goes out with price "0".
 */
export function parseOrderItems(text: string): OrderItem[] {
  return text
    .split(',')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '')
    .map((piece) => {
      const m = /^(\d+)[xX]?\s+(.+)$/.exec(piece)
      return m ? { quantity: parseInt(m[1], 10), name: m[2].trim(), price: '0' } : { quantity: 1, name: piece, price: '0' }
    })
}

/** Why parsed items cannot be ordered, or null when they can. */
export function orderItemsProblem(items: OrderItem[]): string | null {
  if (items.length === 0) return 'Enter at least one item'
  const none = items.find((i) => i.quantity < 1)
  return none ? `The quantity of "${none.name}" must be at least 1` : null
}

/** The orders of the status (any case); every order when the filter is "all". */
export function ordersWithStatus(orders: RestaurantOrder[], filter: string): RestaurantOrder[] {
  return filter === 'all' ? orders : orders.filter((o) => same(o.status, filter))
}

/** "{orderNumber} - Table {n}", "—" in place of the table number when the order has none. */
export function orderTitle(order: RestaurantOrder): string {
  return `${order.orderNumber} - Table ${order.table?.tableNumber ?? '—'}`
}

/** The items as "2x Soup, 1x Tea", or the value as text when it is not a list. */
export function itemsSummary(items: unknown): string {
  if (!Array.isArray(items)) return items == null ? '' : String(items)
  return (items as OrderItem[]).map((i) => `${i.quantity}x ${i.name}`).join(', ')
}

/** Hours and minutes of the creation time (en-US, two digits); "—" without a readable time. */
export function orderTime(createdAt: string | null | undefined): string {
  if (!createdAt) return '—'
  const at = new Date(createdAt)
  if (Number.isNaN(at.getTime())) return '—'
  return at.toLocaleTimeString('en-US', { hour: '2-digit', minute: '2-digit' })
}

/** "{free} / {all}" of the dashboard's tables figure. */
export function availableTablesText(available: number, tables: number): string {
  return `${available} / ${tables}`
}

/** The figures of the orders page over the loaded orders. */
export function orderFigures(orders: RestaurantOrder[]): { preparing: number; ready: number; served: number } {
  const count = (...statuses: string[]) => orders.filter((o) => statuses.some((s) => same(o.status, s))).length
  return { preparing: count('pending', 'preparing'), ready: count('ready'), served: count('served') }
}

/** The actions an order's card offers, by its status (any case). */
export function orderActions(status: string): Array<{ label: string; status: OrderStatus }> {
  const out: Array<{ label: string; status: OrderStatus }> = []
  if (same(status, 'pending') || same(status, 'preparing')) out.push({ label: 'Mark Ready', status: 'Ready' })
  if (same(status, 'ready')) out.push({ label: 'Mark Served', status: 'Served' })
  if (!same(status, 'served') && !same(status, 'cancelled')) out.push({ label: 'Cancel', status: 'Cancelled' })
  return out
}

/**
 * The menu page to show after one item of `page` was deleted: the same page, unless it was the last
 * page's only item, then the new last page (at least 1).
 */
export function pageAfterDelete(page: number, totalBefore: number, limit: number): number {
  const lastPage = Math.max(1, Math.ceil((totalBefore - 1) / limit))
  return Math.min(page, lastPage)
}

/** A whole number from 1 typed in a field, else null. */
export function wholeFromOne(text: string): number | null {
  const t = text.trim()
  if (!/^\d+$/.test(t)) return null
  const n = parseInt(t, 10)
  return n >= 1 ? n : null
}

/** The server's amount (a number or its text) as a number; 0 when it is neither. */
export function amountOf(value: number | string | null | undefined): number {
  const n = typeof value === 'number' ? value : Number(value)
  return Number.isFinite(n) ? n : 0
}
