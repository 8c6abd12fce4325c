// Rules of the attendance pages: the date range and its arrows, the tiles, the status shown, and the
// timestamps the edit dialog sends.
import { parseDateOnly } from '@ui/workday'

export interface AttendanceBreak {
  id: string
  breakStart: string
  breakEnd: string | null
}

export interface AttendanceRecord {
  id: string
  userId: string
  user: { id: string; name: string | null; email: string | null } | null
  date: string
  clockIn: string | null
  clockOut: string | null
  status: string | null
  notes: string | null
  breaks: AttendanceBreak[]
  isOnBreak: boolean
  totalBreakMinutes: number
  breakMinutesAllowed: number | null
  hoursWorked: number | null
  scheduledHours: number | null
  lateClockIn: boolean | null
  earlyClockOut: boolean | null
  isLeave?: boolean
}

const dayMs = 86_400_000

function dateText(d: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`
}

/** Calendar days from `from` to `to`, both counted. */
export function rangeLength(from: string, to: string): number {
  return Math.round((parseDateOnly(to).getTime() - parseDateOnly(from).getTime()) / dayMs) + 1
}

export function addDays(date: string, days: number): string {
  const d = parseDateOnly(date)
  d.setDate(d.getDate() + days)
  return dateText(d)
}

/** The range moved back (-1) or forward (+1) by its own length. */
export function shiftRange(from: string, to: string, direction: -1 | 1): { from: string; to: string } {
  const n = rangeLength(from, to) * direction
  return { from: addDays(from, n), to: addDays(to, n) }
}

export const isAbsentRow = (r: AttendanceRecord) => r.id.startsWith('absent-')

export interface RangeTiles {
  present: number
  completed: number
  absent: number
  avgHours: number | null
}

export function rangeTiles(records: AttendanceRecord[]): RangeTiles {
  const hours = records.map((r) => r.hoursWorked).filter((h): h is number => typeof h === 'number')
  return {
    present: records.filter((r) => r.clockIn).length,
    completed: records.filter((r) => r.clockIn && r.clockOut).length,
    absent: records.filter((r) => !r.clockIn).length,
    avgHours: hours.length ? hours.reduce((a, b) => a + b, 0) / hours.length : null,
  }
}

/** The check-in desk's tiles; leave rows are not people at work. */
export function deskTiles(rows: AttendanceRecord[]): { present: number; completed: number; avgHours: string } {
  const clocked = rows.filter((r) => !r.isLeave)
  const completed = clocked.filter((r) => r.clockOut)
  const sum = clocked.reduce((a, r) => a + (r.hoursWorked ?? 0), 0)
  return { present: clocked.length, completed: completed.length, avgHours: completed.length ? (sum / completed.length).toFixed(1) : '—' }
}

export const statusColours: Record<string, string> = {
  Present: 'bg-green-100 text-green-800',
  Late: 'bg-orange-100 text-orange-800',
  Absent: 'bg-red-100 text-red-800',
  'Half Day': 'bg-amber-100 text-amber-800',
  'Short Leave': 'bg-sky-100 text-sky-800',
  'Paid Leave': 'bg-blue-100 text-blue-800',
  'Unpaid Leave': 'bg-gray-100 text-gray-700',
  'Sick Leave': 'bg-purple-100 text-purple-800',
}

/** The badge of a record: its status, else a state read from the clock times. */
export function statusBadge(r: Pick<AttendanceRecord, 'status' | 'clockIn' | 'clockOut'>): { text: string; className: string } {
  if (r.status) return { text: r.status, className: statusColours[r.status] ?? 'bg-gray-100 text-gray-700' }
  if (r.clockIn && r.clockOut) return { text: 'Completed', className: 'bg-green-100 text-green-800' }
  if (r.clockIn) return { text: 'Clocked In', className: 'bg-yellow-100 text-yellow-800' }
  return { text: 'Absent', className: 'bg-red-100 text-red-800' }
}

/** Local "HH:mm" of a stored timestamp, "" when none. */
export function localTime(timestamp: string | null | undefined): string {
  if (!timestamp) return ''
  const d = new Date(timestamp)
  if (Number.isNaN(d.getTime())) return ''
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`
}

/**
 * The timestamps of the edit dialog's times: on the local day of the stored clock-in, else on the record's
 * date. A clock-out earlier than the clock-in ends a shift that ran past midnight: it goes on the next day.
 * An empty time is null.
 */
export function editTimestamps(
  record: Pick<AttendanceRecord, 'date' | 'clockIn'>,
  clockIn: string,
  clockOut: string,
): { clockIn: string | null; clockOut: string | null } {
  const base = record.clockIn ? new Date(record.clockIn) : parseDateOnly(record.date)
  const at = (hhmm: string, extraDays = 0) => {
    const [h, m] = hhmm.split(':').map(Number)
    const d = new Date(base.getFullYear(), base.getMonth(), base.getDate() + extraDays, h, m, 0, 0)
    return d.toISOString()
  }
  const inIso = clockIn ? at(clockIn) : null
  const nextDay = clockIn !== '' && clockOut !== '' && clockOut < clockIn
  return { clockIn: inIso, clockOut: clockOut ? at(clockOut, nextDay ? 1 : 0) : null }
}

/** The desk's advisory for a chosen date and clock-in against the employee's medical schedule. */
export function scheduleAdvisory(
  schedule: { workingDays: string[]; workStartTime: string; workEndTime: string } | null,
  date: string,
  clockIn: string,
): { text: string; className: string } | null {
  if (!schedule || !date) return null
  const weekday = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'][parseDateOnly(date).getDay()]
  if (!schedule.workingDays.includes(weekday))
    return { text: `Today is an off-day for this staff member (${weekday}).`, className: 'text-red-600' }
  if (clockIn) {
    const t = new Date(clockIn)
    const minutes = t.getHours() * 60 + t.getMinutes()
    const toMin = (s: string) => Number(s.slice(0, 2)) * 60 + Number(s.slice(3, 5))
    if (minutes < toMin(schedule.workStartTime) || minutes > toMin(schedule.workEndTime))
      return { text: `Outside working hours (${schedule.workStartTime} – ${schedule.workEndTime})`, className: 'text-orange-600' }
  }
  return null
}
