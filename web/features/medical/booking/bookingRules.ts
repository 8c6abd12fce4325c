// The desk's rules: doctors' hours as text, the availability note of the booking form, status colours,
// and the bodies of the doctor, appointment type and appointment forms.
import { parseDateOnly } from '@ui/workday'

export const WEEK_DAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'] as const
const DAY_OF_INDEX = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'] as const

export interface DoctorSchedule {
  workingDays?: string[] | null
  workStartTime?: string | null
  workEndTime?: string | null
}

export interface Doctor {
  id: string
  name: string
  specialization?: string | null
  phone?: string | null
  email?: string | null
  licenseNumber?: string | null
  isActive: boolean
  schedule?: DoctorSchedule | null
}

export interface PortalStatus {
  hasPortalAccess: boolean
  email?: string | null
}

export interface AppointmentType {
  id: string
  name: string
  duration: number
  color: string
}

export interface Appointment {
  id: string
  patientId: string
  patient?: { id: string; name: string } | null
  doctorId?: string | null
  doctor?: { id: string; name: string } | null
  appointmentDate: string
  appointmentTime?: string | null
  duration?: number
  reason?: string | null
  appointmentType?: { name: string; color?: string } | null
  notes?: string | null
  status: string
}

export type DoctorAvailability = DoctorSchedule

/** "{days} | {start} – {end}", or "No schedule set" without a working day. */
export function availabilityText(schedule: DoctorSchedule | null | undefined): string {
  const days = schedule?.workingDays ?? []
  if (days.length === 0) return 'No schedule set'
  return `${days.join(', ')} | ${schedule?.workStartTime ?? ''} – ${schedule?.workEndTime ?? ''}`
}

function minutesOf(hhmm: string): number | null {
  const m = /^(\d{1,2}):(\d{2})/.exec(hhmm)
  return m ? Number(m[1]) * 60 + Number(m[2]) : null
}

export type AvailabilityNote = { kind: 'error' | 'warning' | 'success'; text: string }

/**
 * The note under the doctor picker; none until the availability is known and a date is set. The day is
 * the weekday of the calendar date itself, whatever the viewer's zone.
 */
export function availabilityNote(availability: DoctorAvailability | null | undefined, date: string, time: string): AvailabilityNote | null {
  if (!availability || !date) return null
  const parsed = parseDateOnly(date)
  if (Number.isNaN(parsed.getTime())) return null
  const day = DAY_OF_INDEX[parsed.getDay()]
  const days = availability.workingDays ?? []
  if (!days.includes(day)) return { kind: 'error', text: `Dr. is not available on ${day}s.` }
  const start = availability.workStartTime ?? ''
  const end = availability.workEndTime ?? ''
  const at = time ? minutesOf(time) : null
  const from = start ? minutesOf(start) : null
  const to = end ? minutesOf(end) : null
  if (at !== null && from !== null && to !== null && (at < from || at > to)) {
    return { kind: 'warning', text: `Outside working hours (${start} – ${end})` }
  }
  return { kind: 'success', text: `Available: ${days.join(', ')} | ${start} – ${end}` }
}

/** Pill classes of a status, matched in any case. */
export function statusClasses(status: string | null | undefined): string {
  switch ((status ?? '').toLowerCase()) {
    case 'scheduled':
      return 'bg-blue-100 text-blue-800 dark:bg-blue-950/60 dark:text-blue-300'
    case 'confirmed':
      return 'bg-green-100 text-green-800 dark:bg-green-950/60 dark:text-green-300'
    case 'cancelled':
      return 'bg-red-100 text-red-800 dark:bg-red-950/60 dark:text-red-300'
    default:
      return 'bg-gray-100 text-gray-800 dark:bg-gray-800 dark:text-gray-300'
  }
}

// ----------------------------------------------------------------------------------------- doctors

export interface DoctorForm {
  name: string
  specialization: string
  licenseNumber: string
  phone: string
  email: string
  workingDays: string[]
  workStartTime: string
  workEndTime: string
}

export function doctorFormOf(doctor: Doctor | null): DoctorForm {
  return {
    name: doctor?.name ?? '',
    specialization: doctor?.specialization ?? '',
    licenseNumber: doctor?.licenseNumber ?? '',
    phone: doctor?.phone ?? '',
    email: doctor?.email ?? '',
    workingDays: doctor?.schedule?.workingDays ?? [],
    workStartTime: doctor?.schedule?.workStartTime || '09:00',
    workEndTime: doctor?.schedule?.workEndTime || '18:00',
  }
}

/** The day toggled, the seven kept in Mon…Sun order. */
export function toggleDay(days: readonly string[], day: string): string[] {
  const next = days.includes(day) ? days.filter((d) => d !== day) : [...days, day]
  return WEEK_DAYS.filter((d) => next.includes(d))
}

export function doctorBody(form: DoctorForm) {
  return {
    name: form.name.trim(),
    specialization: form.specialization.trim(),
    phone: form.phone,
    email: form.email.trim(),
    licenseNumber: form.licenseNumber.trim(),
    schedule: { workingDays: form.workingDays, workStartTime: form.workStartTime, workEndTime: form.workEndTime },
  }
}

// ------------------------------------------------------------------------------- appointment types

/** A typed duration as whole minutes; an unreadable entry counts 0. */
export function durationValue(text: string): number {
  const n = Number.parseInt(text, 10)
  return Number.isFinite(n) ? n : 0
}

export function typesMatching(types: readonly AppointmentType[], search: string): AppointmentType[] {
  const q = search.trim().toLowerCase()
  return q ? types.filter((t) => t.name.toLowerCase().includes(q)) : [...types]
}

// ------------------------------------------------------------------------------------ appointments

export interface AppointmentForm {
  patientId: string
  doctorId: string
  appointmentDate: string
  appointmentTime: string
  reason: string
}

export function appointmentFormOf(appointment: Appointment | null): AppointmentForm {
  return {
    patientId: appointment?.patientId ?? '',
    doctorId: appointment?.doctorId ?? '',
    appointmentDate: (appointment?.appointmentDate ?? '').slice(0, 10),
    appointmentTime: appointment?.appointmentTime ?? '',
    reason: appointment?.reason ?? '',
  }
}

/**
 * The body of a save. A new booking is "Scheduled"; an edit sends no status, so the outcome the
 * appointment already has stays.
 */
export function appointmentBody(form: AppointmentForm, editing: boolean): Record<string, unknown> {
  const body: Record<string, unknown> = {
    patientId: form.patientId,
    appointmentDate: form.appointmentDate,
    appointmentTime: form.appointmentTime,
    reason: form.reason,
  }
  if (form.doctorId) body.doctorId = form.doctorId
  else if (editing) body.doctorId = null
  if (!editing) body.status = 'Scheduled'
  return body
}
