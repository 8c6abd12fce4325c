// The orders page's status rules: the chips, the status line and the progress dots.
export { statusChipClass } from '@core/wholesale/wholesaleStatus'

export const orderChips = ['all', 'pending', 'confirmed', 'shipped', 'delivered', 'cancelled'] as const

const texts: Record<string, string> = {
  pending: 'Waiting for vendor to confirm',
  confirmed: 'Vendor confirmed — preparing your order',
  shipped: 'Order is on the way',
  delivered: 'Order delivered',
  cancelled: 'Order was cancelled',
}

/** The italic line under an order; none for a status without one (such as "out_for_delivery"). */
export function statusText(status: string): string | null {
  return texts[status] ?? null
}

const steps = ['pending', 'confirmed', 'shipped', 'delivered']
const labels = ['Placed', 'Confirmed', 'Shipped', 'Delivered']

export interface ProgressStep {
  label: string
  done: boolean
  current: boolean
}

/** The four dots filled up to the current step; null for a cancelled order or a status off the path. */
export function progressOf(status: string): ProgressStep[] | null {
  const at = steps.indexOf(status)
  if (at < 0) return null
  return labels.map((label, i) => ({ label, done: i <= at, current: i === at }))
}
