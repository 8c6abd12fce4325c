// The rider's local counters and the dashboard's note.

export interface RiderDashboard {
  assigned: number
  outForDelivery: number
  delivered: number
  total: number
}

export const zeroDashboard: RiderDashboard = { assigned: 0, outForDelivery: 0, delivered: 0, total: 0 }

/** After a pick-up: one fewer assigned (never below 0), one more out for delivery. */
export function afterPickUp(d: RiderDashboard): RiderDashboard {
  return { ...d, assigned: Math.max(0, d.assigned - 1), outForDelivery: d.outForDelivery + 1 }
}

/** After a delivery: one fewer out for delivery (never below 0), one more delivered. */
export function afterDelivery(d: RiderDashboard): RiderDashboard {
  return { ...d, outForDelivery: Math.max(0, d.outForDelivery - 1), delivered: d.delivered + 1 }
}

/** The parts of "You have N order(s) ready for pickup[ and M currently out for delivery]." */
export function pickupNote(d: RiderDashboard): { count: number; noun: string; rest: string } {
  const rest = d.outForDelivery > 0 ? ` and ${d.outForDelivery} currently out for delivery.` : '.'
  return { count: d.assigned, noun: d.assigned === 1 ? ' order' : ' orders', rest }
}

export const isActiveDelivery = (status: string) => status !== 'delivered' && status !== 'cancelled'

/** The name the rider is greeted by: their full name, else the name they signed in with, else "Rider". */
export function riderName(user: { fullName?: unknown; name?: unknown } | null | undefined): string {
  for (const value of [user?.fullName, user?.name]) if (typeof value === 'string' && value.trim()) return value.trim()
  return 'Rider'
}
