// Formatting of attendance figures and local calendar dates, shared by the attendance pages of the hr and
// workplace areas.

/** The local calendar date as "YYYY-MM-DD". */
export function todayDateString(now: Date = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`
}

/** Local midnight of the first ten characters ("YYYY-MM-DD") of a date or timestamp; invalid when empty. */
export function parseDateOnly(value: string | null | undefined): Date {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(value ?? '')
  if (!m) return new Date(NaN)
  return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]))
}

/** Local two-digit hour and minute of a timestamp; "—" when empty. */
export function formatClockTime(timestamp: string | null | undefined): string {
  if (!timestamp) return '—'
  const d = new Date(timestamp)
  if (Number.isNaN(d.getTime())) return '—'
  return d.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })
}

/** 75 → "1h 15m", 120 → "2h", 30 → "30m"; "—" for 0 or none. */
export function formatMinutes(minutes: number | null | undefined): string {
  if (!minutes) return '—'
  const hours = Math.floor(minutes / 60)
  const rest = Math.round(minutes - hours * 60)
  if (hours === 0) return `${rest}m`
  if (rest === 0) return `${hours}h`
  return `${hours}h ${rest}m`
}

/** 1.5 → "1 hr 30 mins"; "—" for 0 or none. */
export function formatDecimalHours(hours: number | null | undefined): string {
  if (!hours) return '—'
  const total = Math.round(hours * 60)
  const h = Math.floor(total / 60)
  const m = total - h * 60
  const parts = [h > 0 ? `${h} hr${h === 1 ? '' : 's'}` : '', m > 0 ? `${m} min${m === 1 ? '' : 's'}` : ''].filter(Boolean)
  return parts.length ? parts.join(' ') : '0 mins'
}

export function workedHoursClass(worked: number | null | undefined, expected: number | null | undefined): string {
  if (worked == null || expected == null) return 'text-gray-800'
  return worked >= expected ? 'text-green-600' : 'text-red-600'
}

export function lateMinutesClass(lateMinutes: number | null | undefined, grace: number | null | undefined): string {
  if (!lateMinutes || grace == null) return 'text-gray-500'
  return lateMinutes > grace ? 'text-red-600' : 'text-green-600'
}

export function lateFlagClass(flag: boolean | null | undefined): string {
  if (flag == null) return 'text-gray-700'
  return flag ? 'text-red-600' : 'text-green-600'
}

export const earlyLeaveFlagClass = lateFlagClass

/** Hours against a standard 8-hour day. */
export function overtimeLabel(hours: number | null | undefined): { text: string; className: string } {
  if (hours == null) return { text: '—', className: 'text-gray-500' }
  const diff = hours - 8
  if (Math.abs(diff) < 0.05) return { text: 'On time', className: 'text-green-600' }
  if (diff > 0) return { text: `+${diff.toFixed(1)}h`, className: 'text-blue-600' }
  return { text: `${diff.toFixed(1)}h`, className: 'text-red-600' }
}
