/** Rows per page offered by TablePagination. */
export const pageSizeOptions = [5, 10, 20, 50, 100, 200, 500, 1000, 1500, 2000]
export const defaultPageSize = 5

export const monthNames = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
]

export const currentYear = new Date().getFullYear()
/** The current year and the four before it, newest first. */
export const recentYears = Array.from({ length: 5 }, (_, i) => currentYear - i)

export type PeriodType = 'monthly' | 'weekly' | 'daily' | 'custom'

export const periodTypeOptions: { value: PeriodType; label: string }[] = [
  { value: 'monthly', label: 'Monthly' },
  { value: 'weekly', label: 'Weekly' },
  { value: 'daily', label: 'Daily' },
  { value: 'custom', label: 'Custom Range' },
]

export interface PeriodLabelInput {
  periodType?: string | null
  /** 1 to 12 */
  month?: number | null
  year?: number | null
  periodStart?: string | null
  periodEnd?: string | null
}

const shortDate = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' })

// A bare date ("2025-03-04") is read as that calendar day, not as UTC midnight.
function formatShortDate(value: string): string {
  const bare = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value)
  const date = bare ? new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3])) : new Date(value)
  return shortDate.format(date)
}

export function formatPeriodLabel({ periodType, month, year, periodStart, periodEnd }: PeriodLabelInput): string {
  if (!periodType || periodType === 'monthly' || !periodStart) {
    return `${monthNames[(month ?? 1) - 1] ?? ''} ${year ?? ''}`
  }
  const start = formatShortDate(periodStart)
  if (periodType === 'daily') return start
  return `${start} – ${formatShortDate(periodEnd || periodStart)}`
}

export type TicketStatus = 'open' | 'in_progress' | 'resolved' | 'closed'
export type TicketPriority = 'low' | 'medium' | 'high'
export type ConversationStatus = 'open' | 'onhold' | 'completed'

export const ticketStatusLabels: Record<TicketStatus, string> = {
  open: 'Open',
  in_progress: 'In Progress',
  resolved: 'Resolved',
  closed: 'Closed',
}

export const ticketStatusColors: Record<TicketStatus, string> = {
  open: 'bg-blue-100 text-blue-800',
  in_progress: 'bg-yellow-100 text-yellow-800',
  resolved: 'bg-green-100 text-green-800',
  closed: 'bg-gray-100 text-gray-800',
}

export const ticketPriorityColors: Record<TicketPriority, string> = {
  low: 'bg-gray-100 text-gray-800',
  medium: 'bg-orange-100 text-orange-800',
  high: 'bg-red-100 text-red-800',
}

export const conversationStatusLabels: Record<ConversationStatus, string> = {
  open: 'Open',
  onhold: 'On Hold',
  completed: 'Done',
}

export const conversationStatusColors: Record<ConversationStatus, string> = {
  open: 'bg-green-100 text-green-800',
  onhold: 'bg-yellow-100 text-yellow-800',
  completed: 'bg-gray-100 text-gray-800',
}
