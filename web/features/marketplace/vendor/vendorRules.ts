// The incoming orders page's rules: which buttons an order offers, and the listing dialog's tier price.
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import { statusLabel } from '@core/wholesale/wholesaleStatus'

export interface StatusAction {
  label: string
  to: 'confirmed' | 'shipped' | 'cancelled'
}

/** The status buttons: pending → confirm or cancel; confirmed → ship or cancel; none from any other status. */
export function statusActions(status: string): StatusAction[] {
  if (status === 'pending') {
    return [
      { label: 'Confirm Order', to: 'confirmed' },
      { label: 'Cancel', to: 'cancelled' },
    ]
  }
  if (status === 'confirmed') {
    return [
      { label: 'Mark Shipped', to: 'shipped' },
      { label: 'Cancel', to: 'cancelled' },
    ]
  }
  return []
}

/** Rider assignment: a confirmed or shipped order, a user with "handle_deliveries" and riders to choose. */
export function mayAssignRider(status: string, handlesDeliveries: boolean, riderCount: number): boolean {
  return handlesDeliveries && riderCount > 0 && (status === 'confirmed' || status === 'shipped')
}

/** The tier row's unit price: base × (1 − pct ÷ 100) with two decimals. */
export function tierUnitText(basePrice: number, discountPct: number): string {
  const base = Number(basePrice) || 0
  const pct = Number(discountPct) || 0
  return (Math.round(base * (100 - pct)) / 100).toFixed(2)
}

export const pendingCount = (orders: WholesaleOrder[]) => orders.filter((o) => o.status === 'pending').length

export const incomingChips = ['all', 'pending', 'confirmed', 'shipped', 'out_for_delivery', 'delivered', 'cancelled'] as const


/** The empty list's text: "No orders yet." or "No orders with status "x"." */
export function emptyOrdersText(chip: string): string {
  return chip === 'all' ? 'No orders yet.' : `No orders with status "${statusLabel(chip)}".`
}
