// How a wholesale order's status shows, and the buyer's figures over its orders; shared by the buyer's
// orders page, the owner dashboard's wholesale panel, the vendor's incoming orders and the rider's pages.
import type { WholesaleOrder } from './wholesaleOrdersSlice'

const chipClasses: Record<string, string> = {
  pending: 'bg-yellow-100 text-yellow-800',
  confirmed: 'bg-blue-100 text-blue-700',
  shipped: 'bg-purple-100 text-purple-700',
  delivered: 'bg-green-100 text-green-700',
  cancelled: 'bg-red-100 text-red-700',
}

/** The status chip's colours; any other status (such as "out_for_delivery") is grey. */
export function statusChipClass(status: string): string {
  return chipClasses[status] ?? 'bg-gray-100 text-gray-700'
}

export interface WholesaleFigures {
  totalOrders: number
  inProgress: number
  delivered: number
  totalSpend: number
  newest: WholesaleOrder[]
}

export function wholesaleFigures(orders: WholesaleOrder[]): WholesaleFigures {
  const delivered = orders.filter((o) => o.status === 'delivered')
  return {
    totalOrders: orders.length,
    inProgress: orders.filter((o) => o.status === 'pending' || o.status === 'confirmed').length,
    delivered: delivered.length,
    totalSpend: Math.round(delivered.reduce((sum, o) => sum + (Number(o.total) || 0) * 100, 0)) / 100,
    newest: [...orders].sort((a, b) => Date.parse(b.createdAt) - Date.parse(a.createdAt)).slice(0, 5),
  }
}

const labels: Record<string, string> = {
  pending: 'Pending',
  confirmed: 'Confirmed',
  shipped: 'Shipped',
  out_for_delivery: 'Out for Delivery',
  delivered: 'Delivered',
  cancelled: 'Cancelled',
}

/** The status as the order pages name it; an unknown one in words ("on_hold" as "On hold"). */
export function statusLabel(status: string): string {
  const known = labels[status]
  if (known) return known
  const words = status.replace(/_/g, ' ').trim()
  return words.charAt(0).toUpperCase() + words.slice(1)
}

/** The vendor's and rider's chip colours, which also colour an order out for delivery (orange). */
export function deliveryChipClass(status: string): string {
  return status === 'out_for_delivery' ? 'bg-orange-100 text-orange-700' : statusChipClass(status)
}

/** "Cash on Delivery" for "cod", "Bank Transfer" otherwise. */
export function paymentLabel(method: string | null | undefined): string {
  return method === 'cod' ? 'Cash on Delivery' : 'Bank Transfer'
}
