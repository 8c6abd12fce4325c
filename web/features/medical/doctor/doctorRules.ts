// The doctor portal's rules: the shapes it reads, status colours and the outcome menu, the dashboard's
// tiles, the local searches, the card lines (dates, times, age) and the attendance day and durations.
import { parseDateOnly, todayDateString } from '@ui/workday'
import type { Appointment } from '../booking/bookingRules'

export interface DoctorProfile {
  id?: string
  name?: string | null
  specialization?: string | null
}

export type DoctorAppointment = Omit<Appointment, 'patient'> & {
  patient?: { id: string; name?: string | null; phone?: string | null } | null
}

export interface DoctorPatient {
  id: string
  name: string
  dateOfBirth?: string | null
  gender?: string | null
  phone?: string | null
  allergies?: string | null
}

export interface AttendanceEntry {
  id: string
  date: string
  clockIn?: string | null
  clockOut?: string | null
}

export const APPOINTMENT_STATUSES = ['Scheduled', 'Completed', 'Cancelled', 'No-Show'] as const
export type Outcome = 'Completed' | 'No-Show' | 'Cancelled'

/** Scheduled blue, Completed green, Cancelled red, anything else (No-Show) grey. */
export function statusPill(status: string | null | undefined): string {
  switch (status) {
    case 'Scheduled':
      return 'bg-blue-100 text-blue-800 dark:bg-blue-950/60 dark:text-blue-300'
    case 'Completed':
      return 'bg-green-100 text-green-800 dark:bg-green-950/60 dark:text-green-300'
    case 'Cancelled':
      return 'bg-red-100 text-red-800 dark:bg-red-950/60 dark:text-red-300'
    default:
      return 'bg-gray-100 text-gray-800 dark:bg-gray-800 dark:text-gray-300'
  }
}

export interface MenuAction {
  label: string
  status: Outcome
  /** Drawn after a separator. */
  separated?: boolean
}

/** The outcome menu of an appointment: each action but the one for its current status. */
export function menuActions(status: string): MenuAction[] {
  const all: MenuAction[] = [
    { label: 'Mark Completed', status: 'Completed' },
    { label: 'Mark No-Show', status: 'No-Show' },
    { label: 'Cancel Appointment', status: 'Cancelled', separated: true },
  ]
  return all.filter((a) => a.status !== status)
}

/** The dashboard's counts of a day's list. */
export function dayTiles(list: readonly DoctorAppointment[]) {
  return {
    total: list.length,
    scheduled: list.filter((a) => a.status === 'Scheduled').length,
    completed: list.filter((a) => a.status === 'Completed').length,
  }
}

const has = (text: string | null | undefined, needle: string) => (text ?? '').toLowerCase().includes(needle)

/** Appointments whose patient name or reason holds the text, any case; all for a blank text. */
export function searchAppointments(list: readonly DoctorAppointment[], text: string): DoctorAppointment[] {
  const needle = text.trim().toLowerCase()
  if (!needle) return [...list]
  return list.filter((a) => has(a.patient?.name, needle) || has(a.reason, needle))
}

/** Patients whose name (any case) or phone holds the text; all for a blank text. */
export function searchPatients(list: readonly DoctorPatient[], text: string): DoctorPatient[] {
  const needle = text.trim().toLowerCase()
  if (!needle) return [...list]
  return list.filter((p) => has(p.name, needle) || (p.phone ?? '').includes(text.trim()))
}

/** "Mon, Jan 15" of a "YYYY-MM-DD" date (its calendar day); "—" when missing. */
export function dayLabel(value: string | null | undefined): string {
  const d = parseDateOnly(value)
  if (Number.isNaN(d.getTime())) return '—'
  return d.toLocaleDateString('en-US', { weekday: 'short', month: 'short', day: 'numeric' })
}

/** The first five characters of an "HH:MM…" time; "—" when absent. */
export const timeLabel = (value: string | null | undefined) => (value ? value.slice(0, 5) : '—')

/** "{age} yrs · {gender}": age as the current year minus the birth year, "—" for either when unknown. */
export function ageLine(p: Pick<DoctorPatient, 'dateOfBirth' | 'gender'>, now = new Date()): string {
  const born = parseDateOnly(p.dateOfBirth)
  const age = Number.isNaN(born.getTime()) ? '—' : String(now.getFullYear() - born.getFullYear())
  return `${age} yrs · ${p.gender || '—'}`
}

/** Whole minutes, rounded down: "59m", "1h 1m", "2h 0m", "0m". */
export function durationText(minutes: number): string {
  const whole = Math.max(0, Math.floor(minutes))
  const h = Math.floor(whole / 60)
  return h > 0 ? `${h}h ${whole % 60}m` : `${whole}m`
}

/** The stay between two timestamps; null when either is missing or unreadable. */
export function stayText(clockIn: string | null | undefined, clockOut: string | null | undefined): string | null {
  if (!clockIn || !clockOut) return null
  const ms = new Date(clockOut).getTime() - new Date(clockIn).getTime()
  if (Number.isNaN(ms)) return null
  return durationText(ms / 60000)
}

/** Today's entry: the one whose date starts with the local date. */
export function todayEntry(history: readonly AttendanceEntry[], now = new Date()): AttendanceEntry | null {
  const today = todayDateString(now)
  return history.find((e) => (e.date ?? '').slice(0, 10) === today) ?? null
}

export type ClockStep = 'in' | 'out' | 'done'

/** What today's card offers next. */
export function clockStep(entry: AttendanceEntry | null): ClockStep {
  if (!entry?.clockIn) return 'in'
  return entry.clockOut ? 'done' : 'out'
}

/** Today's duration: the stay, "In progress" while clocked in, "—" without an entry. */
export function todayDuration(entry: AttendanceEntry | null): string {
  if (!entry?.clockIn) return '—'
  return stayText(entry.clockIn, entry.clockOut) ?? 'In progress'
}

export const HISTORY_SHOWN = 30

/** en-US two-digit hour and minute of a timestamp ("09:05 AM"); "—" when absent. */
export function clockLabel(timestamp: string | null | undefined): string {
  if (!timestamp) return '—'
  const d = new Date(timestamp)
  if (Number.isNaN(d.getTime())) return '—'
  return d.toLocaleTimeString('en-US', { hour: '2-digit', minute: '2-digit' })
}
