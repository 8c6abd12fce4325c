// Rules of the leave page: duration labels, requested days and the checks before a request goes out.
import { parseDateOnly } from '@ui/workday'

export type DurationType = 'full_day' | 'half_day' | 'custom_hours'

export const durationChoices: { value: DurationType; label: string }[] = [
  { value: 'full_day', label: 'Full Day(s)' },
  { value: 'half_day', label: 'Half Day' },
  { value: 'custom_hours', label: 'Custom Hours' },
]

export function leaveDurationLabel(r: { durationType: string; hours: number | null; daysConsumed: number }): string {
  if (r.durationType === 'half_day') return r.hours ? `Half Day (${r.hours}h)` : 'Half Day'
  if (r.durationType === 'custom_hours') return `${r.hours ?? '?'}h`
  return `${r.daysConsumed} day${r.daysConsumed === 1 ? '' : 's'}`
}

const weekdayNames = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday']

/**
 * Days a full-day request asks for, the dates read as calendar dates. With the business's weekly days off
 * known, those are not counted, as the server and payroll do not count them.
 */
export function requestedDays(start: string, end: string, weeklyOffDays?: readonly string[] | null): number {
  const first = parseDateOnly(start)
  const calendar = Math.max(1, Math.round((parseDateOnly(end).getTime() - first.getTime()) / 86_400_000) + 1)
  if (!weeklyOffDays?.length) return calendar
  let working = 0
  for (let i = 0; i < calendar; i++) {
    const day = new Date(first.getFullYear(), first.getMonth(), first.getDate() + i)
    if (!weeklyOffDays.includes(weekdayNames[day.getDay()])) working++
  }
  return working
}

export interface LeaveForm {
  quotaId: string
  durationType: DurationType
  startDate: string
  endDate: string
  hours: string
  reason: string
}

export const emptyLeaveForm: LeaveForm = { quotaId: '', durationType: 'full_day', startDate: '', endDate: '', hours: '', reason: '' }

/** The first failed check of a request, or null. */
export function leaveFormError(f: LeaveForm, hoursText: string): string | null {
  if (!f.startDate) return 'Date is required.'
  if (f.durationType === 'full_day' && !f.endDate) return 'Start and end dates are required.'
  if (f.durationType === 'full_day' && f.endDate < f.startDate) return 'End date cannot be before start date.'
  if (f.durationType === 'custom_hours' && !(Number(f.hours) > 0)) return hoursText
  return null
}

/** The form after a change of duration: leaving full days drops the end date, leaving hours drops them. */
export function withDuration(f: LeaveForm, durationType: DurationType): LeaveForm {
  return {
    ...f,
    durationType,
    endDate: durationType === 'full_day' ? f.endDate : '',
    hours: durationType === 'custom_hours' ? f.hours : '',
  }
}

export function requestBody(f: LeaveForm, leaveType: string): Record<string, unknown> {
  return {
    leaveType,
    quotaId: f.quotaId,
    startDate: f.startDate,
    endDate: f.durationType === 'full_day' ? f.endDate : f.startDate,
    reason: f.reason,
    durationType: f.durationType,
    ...(f.durationType === 'custom_hours' ? { hours: Number(f.hours) } : {}),
  }
}
