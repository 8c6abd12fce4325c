// Period choices of the pages that filter by dates, and the calendar dates each one covers.

export type PeriodMode = 'daily' | 'weekly' | 'monthly' | 'yearly' | 'all' | 'custom'

export interface PeriodOption {
  label: string
  /** Lower-case caption put after a figure ("this week"). */
  sub: string
  value: PeriodMode
}

export const periodOptions: readonly PeriodOption[] = [
  { label: 'Today', sub: 'Today', value: 'daily' },
  { label: 'This Week', sub: 'this week', value: 'weekly' },
  { label: 'This Month', sub: 'this month', value: 'monthly' },
  { label: 'This Year', sub: 'this year', value: 'yearly' },
  { label: 'All Time', sub: 'all time', value: 'all' },
  { label: 'Custom', sub: 'this period', value: 'custom' },
]

export interface PeriodRange {
  startDate?: string
  endDate?: string
}

const pad = (n: number) => String(n).padStart(2, '0')

/** "YYYY-MM-DD" of the local calendar date. */
export function localDateText(date: Date): string {
  return `${String(date.getFullYear()).padStart(4, '0')}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`
}

function daysBefore(today: Date, days: number): Date {
  return new Date(today.getFullYear(), today.getMonth(), today.getDate() - days)
}

/**
 * The local dates a mode covers, ending today: "weekly" and "monthly" are the last 7 and 30 days (not
 * the calendar week or month); "custom" passes the dates entered, or all time when neither is set; an
 * unknown mode gives no dates.
 */
export function periodRange(mode: string, customStart?: string, customEnd?: string, now: Date = new Date()): PeriodRange {
  const today = localDateText(now)
  switch (mode) {
    case 'all':
      return { startDate: '1970-01-01', endDate: today }
    case 'custom':
      if (!customStart && !customEnd) return { startDate: '1970-01-01', endDate: today }
      return { startDate: customStart || undefined, endDate: customEnd || undefined }
    case 'daily':
      return { startDate: today, endDate: today }
    case 'weekly':
      return { startDate: localDateText(daysBefore(now, 6)), endDate: today }
    case 'monthly':
      return { startDate: localDateText(daysBefore(now, 29)), endDate: today }
    case 'yearly':
      return { startDate: `${String(now.getFullYear()).padStart(4, '0')}-01-01`, endDate: today }
    default:
      return {}
  }
}
