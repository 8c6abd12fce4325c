// How long ago a notification arrived, as the bell shows it.

const MINUTE = 60_000
const HOUR = 60 * MINUTE
const DAY = 24 * HOUR

/** "just now", "5m ago", "3h ago", "2d ago" (each rounded down). */
export function notificationAge(insertedDate: string, now: number = Date.now()): string {
  const elapsed = now - new Date(insertedDate).getTime()
  if (!(elapsed >= MINUTE)) return 'just now'
  if (elapsed < HOUR) return `${Math.floor(elapsed / MINUTE)}m ago`
  if (elapsed < DAY) return `${Math.floor(elapsed / HOUR)}h ago`
  return `${Math.floor(elapsed / DAY)}d ago`
}
