// The rules of the clinic's reminder, visit, insurance and dashboard pages, apart from their screens.
import { parseDateOnly, todayDateString } from '@ui/workday'

export interface PatientRef {
  id: string
  name: string
}

export type ReminderType = 'appointment' | 'follow-up' | 'medication' | 'other'
export type ReminderStatus = 'pending' | 'sent' | 'dismissed'

export interface Reminder {
  id: string
  title: string
  type: ReminderType
  reminderDate: string
  message?: string
  patientId?: string | null
  patient?: PatientRef | null
  status: ReminderStatus
}

export interface Visit {
  id: string
  visitDate: string
  doctorId?: string | null
  doctor?: PatientRef | null
  weight?: number | null
  bloodPressure?: string
  temperature?: number | null
  diagnosis?: string
  treatment?: string
  prescription?: string
  notes?: string
  nextVisitDate?: string | null
}

export interface Policy {
  id: string
  patientId: string
  patient?: PatientRef | null
  providerName: string
  policyNumber: string
  groupNumber?: string | null
  policyHolderName: string
  relationship: string
  coverageType?: string | null
  effectiveDate?: string | null
  expirationDate?: string | null
  copayAmount?: number | null
  deductibleAmount?: number | null
  notes?: string | null
  isActive: boolean
}

export interface MedicalDashboardSummary {
  todayAppointments?: number
  totalPatients?: number
  totalDoctors?: number
  pendingAppointments?: number
  totalStaff?: number
}

export const reminderTypes: { value: ReminderType; label: string }[] = [
  { value: 'appointment', label: 'Appointment' },
  { value: 'follow-up', label: 'Follow-Up' },
  { value: 'medication', label: 'Medication' },
  { value: 'other', label: 'Other' },
]
export const reminderStatuses: { value: ReminderStatus; label: string }[] = [
  { value: 'pending', label: 'Pending' },
  { value: 'sent', label: 'Sent' },
  { value: 'dismissed', label: 'Dismissed' },
]
export const reminderFilters = ['all', 'pending', 'sent', 'dismissed'] as const
export type ReminderFilter = (typeof reminderFilters)[number]

export const typeClasses: Record<string, string> = {
  appointment: 'bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-200',
  'follow-up': 'bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-200',
  medication: 'bg-orange-100 text-orange-800 dark:bg-orange-900/40 dark:text-orange-200',
  other: 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-200',
}
export const statusClasses: Record<string, string> = {
  pending: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-200',
  sent: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-200',
  dismissed: 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-200',
}

export const typeLabel = (type: string) => reminderTypes.find((t) => t.value === type)?.label ?? type

/** The list request of a status filter: "all" asks for every reminder. */
export const remindersPath = (filter: ReminderFilter) =>
  filter === 'all' ? '/admin/medical/reminders' : `/admin/medical/reminders?status=${encodeURIComponent(filter)}`

/** The date-and-time field's value for a stored reminder date: its first 16 characters. */
export const dateTimeField = (stored: string | null | undefined) => (stored ?? '').slice(0, 16)

/** The reminder's wall time as "Mar 9, 2026, 2:30 PM"; the text itself when it is not a date. */
export function reminderWhen(stored: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/.exec(stored)
  if (!m) return stored
  const d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4]), Number(m[5]))
  const date = d.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' })
  const time = d.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' })
  return `${date}, ${time}`
}

/** The visit's vitals as shown, each only when present; empty when there are none. */
export function vitalsOf(v: Pick<Visit, 'weight' | 'bloodPressure' | 'temperature'>): string[] {
  const out: string[] = []
  if (v.weight !== null && v.weight !== undefined) out.push(`⚖️ ${v.weight} kg`)
  if (v.bloodPressure) out.push(`🩺 ${v.bloodPressure} mmHg`)
  if (v.temperature !== null && v.temperature !== undefined) out.push(`🌡️ ${v.temperature}°C`)
  return out
}

export const visitCountText = (n: number) => `${n} ${n === 1 ? 'visit' : 'visits'} recorded`

/** Patients whose name contains the text in any case, or whose phone contains it. */
export function patientsMatching<T extends { name: string; phone?: string | null }>(list: T[], text: string): T[] {
  const q = text.trim().toLowerCase()
  if (!q) return list
  return list.filter((p) => p.name.toLowerCase().includes(q) || (p.phone ?? '').includes(text.trim()))
}

/** Expired once the local date is past the expiration date (the last valid day still counts). */
export function isExpired(expirationDate: string | null | undefined, today: string = todayDateString()): boolean {
  if (!expirationDate || Number.isNaN(parseDateOnly(expirationDate).getTime())) return false
  return expirationDate.slice(0, 10) < today
}

/** A date as the web view shows it (the local calendar day, never shifted by the zone). */
export function shownDate(value: string | null | undefined): string {
  const d = parseDateOnly(value)
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString()
}

export function longDate(value: string | null | undefined): string {
  const d = parseDateOnly(value)
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('en-US', { weekday: 'long', year: 'numeric', month: 'long', day: 'numeric' })
}

/** The visit's date block: short month over a two-digit day. */
export function dateBlock(value: string): { month: string; day: string } {
  const d = parseDateOnly(value)
  if (Number.isNaN(d.getTime())) return { month: '', day: '' }
  return { month: d.toLocaleDateString('en-US', { month: 'short' }), day: String(d.getDate()).padStart(2, '0') }
}

export interface VisitForm {
  visitDate: string
  doctorId: string
  weight: string
  bloodPressure: string
  temperature: string
  diagnosis: string
  treatment: string
  prescription: string
  notes: string
  nextVisitDate: string
}

export function visitForm(v: Visit | null, today: string = todayDateString()): VisitForm {
  const num = (n: number | null | undefined) => (n === null || n === undefined ? '' : String(n))
  return {
    visitDate: v ? v.visitDate.slice(0, 10) : today,
    doctorId: v?.doctorId ?? '',
    weight: num(v?.weight),
    bloodPressure: v?.bloodPressure ?? '',
    temperature: num(v?.temperature),
    diagnosis: v?.diagnosis ?? '',
    treatment: v?.treatment ?? '',
    prescription: v?.prescription ?? '',
    notes: v?.notes ?? '',
    nextVisitDate: v?.nextVisitDate?.slice(0, 10) ?? '',
  }
}

const decimalOrNull = (text: string) => (text.trim() === '' ? null : Number.parseFloat(text))

export function visitBody(f: VisitForm) {
  return {
    ...f,
    weight: decimalOrNull(f.weight),
    temperature: decimalOrNull(f.temperature),
    nextVisitDate: f.nextVisitDate || null,
    doctorId: f.doctorId || null,
  }
}

export interface PolicyForm {
  patientId: string
  providerName: string
  policyNumber: string
  groupNumber: string
  policyHolderName: string
  relationship: string
  coverageType: string
  effectiveDate: string
  expirationDate: string
  copayAmount: string
  deductibleAmount: string
  notes: string
  isActive: boolean
}

export const relationships = ['self', 'spouse', 'parent', 'child', 'other']

export function policyForm(p: Policy | null): PolicyForm {
  const num = (n: number | null | undefined) => (n === null || n === undefined ? '' : String(n))
  return {
    patientId: p?.patientId ?? '',
    providerName: p?.providerName ?? '',
    policyNumber: p?.policyNumber ?? '',
    groupNumber: p?.groupNumber ?? '',
    policyHolderName: p?.policyHolderName ?? '',
    relationship: p?.relationship ?? 'self',
    coverageType: p?.coverageType ?? '',
    effectiveDate: p?.effectiveDate?.slice(0, 10) ?? '',
    expirationDate: p?.expirationDate?.slice(0, 10) ?? '',
    copayAmount: num(p?.copayAmount),
    deductibleAmount: num(p?.deductibleAmount),
    notes: p?.notes ?? '',
    isActive: p?.isActive ?? true,
  }
}

export function policyBody(f: PolicyForm): Record<string, unknown> {
  const body: Record<string, unknown> = {
    patientId: f.patientId,
    providerName: f.providerName,
    policyNumber: f.policyNumber,
    groupNumber: f.groupNumber || null,
    policyHolderName: f.policyHolderName,
    relationship: f.relationship,
    coverageType: f.coverageType || null,
    effectiveDate: f.effectiveDate || null,
    expirationDate: f.expirationDate || null,
    notes: f.notes || null,
    isActive: f.isActive,
  }
  if (f.copayAmount.trim() !== '') body.copayAmount = Number.parseFloat(f.copayAmount)
  if (f.deductibleAmount.trim() !== '') body.deductibleAmount = Number.parseFloat(f.deductibleAmount)
  return body
}

// -------------------------------------------------------------------------------------------- dashboard

const finishedStatuses = new Set(['completed', 'cancelled', 'no-show'])

/** Minutes after midnight of "HH:MM" (seconds may follow); null when it is no time of day. */
function minutesOf(time: string | null | undefined): number | null {
  const m = /^(\d{1,2}):(\d{2})/.exec(time ?? '')
  return m ? Number(m[1]) * 60 + Number(m[2]) : null
}

/**
 * Today's appointments still ahead at `now`: not completed, cancelled or missed, and not over yet (the
 * start plus its duration is not before now), in time order; one without a time stays, last.
 */
export function upcomingAppointments<T extends { appointmentTime?: string | null; duration?: number; status: string }>(
  today: T[],
  now: Date = new Date(),
): T[] {
  const current = now.getHours() * 60 + now.getMinutes()
  const at = (a: T) => minutesOf(a.appointmentTime)
  return today
    .filter((a) => {
      if (finishedStatuses.has(a.status.toLowerCase())) return false
      const start = at(a)
      return start === null || start + (Number(a.duration) || 0) >= current
    })
    .sort((a, b) => (at(a) ?? Infinity) - (at(b) ?? Infinity))
}
