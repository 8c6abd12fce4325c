// The lounge dashboards' figures: the answer's shape, the snooker elapsed time, the arcade's seven-day
// bars and its ring of takings by session type.
import type { GamingTable } from './gamingRules'

export interface GamingDashboardStats {
  activeSessions?: number
  availableTables?: number
  occupiedTables?: number
  todayRevenue?: number | string
}

export interface GamingDashboard {
  stats?: GamingDashboardStats
  tables?: Array<GamingTable & { activeSession?: { customerName?: string | null; startTime: string } | null }>
  revenueByDay?: Array<{ date: string; revenue: number }>
  revenueBySessionType?: Array<{ name: string; revenue: number }>
}

/** The snooker tiles' elapsed time: "1h 5m" from an hour on, else "45m". */
export function snookerElapsedText(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds))
  if (s >= 3600) return `${Math.floor(s / 3600)}h ${Math.floor((s % 3600) / 60)}m`
  return `${Math.floor(s / 60)}m`
}

export const BAR_MAX_PX = 190
export const BAR_MIN_PX = 4

/** Each day's bar height: its share of the best day (at least 1) of 190 pixels, never below 4. */
export function barHeights(days: ReadonlyArray<{ revenue: number }>): number[] {
  const top = Math.max(1, ...days.map((d) => Number(d.revenue) || 0))
  return days.map((d) => Math.max(BAR_MIN_PX, ((Number(d.revenue) || 0) / top) * BAR_MAX_PX))
}

/** "2027-01-15" → "01-15". */
export function monthDay(date: string): string {
  return date.length >= 10 ? date.slice(5) : date
}

export const RING_COLOURS = ['#2563eb', '#7c3aed', '#16a34a', '#f59e0b', '#dc2626', '#0891b2', '#db2777'] as const

export interface RingSlice {
  name: string
  revenue: number
  /** share of the total, 0..100 */
  percent: number
  colour: string
  /** where the slice starts, in percent of the ring */
  from: number
}

/** The ring's slices in the given order, each its share of the total; none when the total is 0. */
export function ringSlices(types: ReadonlyArray<{ name: string; revenue: number }>): RingSlice[] {
  const total = types.reduce((sum, t) => sum + (Number(t.revenue) || 0), 0)
  if (total <= 0) return []
  let from = 0
  return types.map((t, i) => {
    const revenue = Number(t.revenue) || 0
    const slice = { name: t.name, revenue, percent: (revenue / total) * 100, colour: RING_COLOURS[i % RING_COLOURS.length], from }
    from += slice.percent
    return slice
  })
}

/** The ring as a CSS conic gradient of its slices. */
export function ringGradient(slices: readonly RingSlice[]): string {
  return `conic-gradient(${slices.map((s) => `${s.colour} ${s.from}% ${s.from + s.percent}%`).join(', ')})`
}

/** Tile colours by table status: green, red, amber. */
export const tileStatusColours: Record<string, { dot: string; badge: string }> = {
  Available: { dot: 'bg-green-500', badge: 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300' },
  Occupied: { dot: 'bg-red-500', badge: 'bg-red-100 text-red-800 dark:bg-red-950/50 dark:text-red-300' },
  Maintenance: { dot: 'bg-amber-500', badge: 'bg-amber-100 text-amber-800 dark:bg-amber-950/50 dark:text-amber-300' },
}
export const tileColour = (status: string) => tileStatusColours[status] ?? tileStatusColours.Maintenance

/** Which lounge panel the owner dashboard shows: by the business's codes and its dashboard. */
export function loungePanelOf(user: { businessPermissionCodes?: readonly string[] | null; primaryDashboard?: string | null } | null | undefined): 'snooker' | 'arcade' | null {
  if (!user?.businessPermissionCodes?.includes('manage_gaming_sessions')) return null
  if (user.primaryDashboard === 'snooker') return 'snooker'
  if (user.primaryDashboard === 'arcade') return 'arcade'
  return null
}
