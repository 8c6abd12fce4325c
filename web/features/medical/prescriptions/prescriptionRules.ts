// The rules of a patient's prescriptions: the record and form shapes, filling the edit form, the card's
// medication lines and the two date forms. A medication without a name stays in the data but is shown
// and printed nowhere.
import { parseDateOnly, todayDateString } from '@ui/workday'

export interface Medication {
  name: string
  dosage: string
  frequency: string
  duration: string
  instructions: string
}

export interface Prescription {
  id: string
  patientId?: string
  diagnosis?: string | null
  medications?: Partial<Medication>[]
  notes?: string | null
  prescribedDate?: string | null
  nextVisitDate?: string | null
  doctor?: { id?: string; name?: string | null; specialization?: string | null } | null
  createdAt?: string
  updatedAt?: string
}

/** What the pages know of the patient: the record's name, phone, birth date and gender. */
export interface PatientDetails {
  id?: string
  name?: string | null
  phone?: string | null
  dateOfBirth?: string | null
  gender?: string | null
}

/** The form's state, which is also the body of a save. */
export interface PrescriptionForm {
  diagnosis: string
  medications: Medication[]
  notes: string
  prescribedDate: string
  nextVisitDate: string
}

export const emptyMedication = (): Medication => ({ name: '', dosage: '', frequency: '', duration: '', instructions: '' })

/** A new prescription, written today (the viewer's local date). */
export function newPrescriptionForm(now = new Date()): PrescriptionForm {
  return { diagnosis: '', medications: [emptyMedication()], notes: '', prescribedDate: todayDateString(now), nextVisitDate: '' }
}

const text = (v: unknown) => (typeof v === 'string' ? v : '')

/** The form of a stored prescription: its texts, its medications (one empty when none) and its dates' first 10 characters. */
export function prescriptionFormOf(rx: Prescription, now = new Date()): PrescriptionForm {
  const medications = (rx.medications ?? []).map((m) => ({
    name: text(m?.name),
    dosage: text(m?.dosage),
    frequency: text(m?.frequency),
    duration: text(m?.duration),
    instructions: text(m?.instructions),
  }))
  return {
    diagnosis: text(rx.diagnosis),
    medications: medications.length > 0 ? medications : [emptyMedication()],
    notes: text(rx.notes),
    prescribedDate: text(rx.prescribedDate).slice(0, 10) || todayDateString(now),
    nextVisitDate: text(rx.nextVisitDate).slice(0, 10),
  }
}

export type EditLoad = { found: true; form: PrescriptionForm } | { found: false }

/** The edit form of the prescription with that id among the patient's, or not found. */
export function editFormOf(list: readonly Prescription[], rxId: string, now = new Date()): EditLoad {
  const rx = list.find((p) => p.id === rxId)
  return rx ? { found: true, form: prescriptionFormOf(rx, now) } : { found: false }
}

/** The medications that have a name, in their order. */
export function namedMedications(medications: readonly Partial<Medication>[] | null | undefined): Partial<Medication>[] {
  return (medications ?? []).filter((m) => !!m && typeof m.name === 'string' && m.name.trim() !== '')
}

/** The card's line of a medication after its name: " · {dosage}", " · {frequency}", " for {duration}", each when present. */
export function medicationDetails(m: Partial<Medication>): string {
  let out = ''
  if (m.dosage) out += ` · ${m.dosage}`
  if (m.frequency) out += ` · ${m.frequency}`
  if (m.duration) out += ` for ${m.duration}`
  return out
}

function calendarDate(value: string | null | undefined, month: 'short' | 'long'): string {
  const d = parseDateOnly(value)
  if (Number.isNaN(d.getTime())) return '—'
  return d.toLocaleDateString('en-US', { month, day: 'numeric', year: 'numeric' })
}

/** "Mar 9, 2026" for a "YYYY-MM-DD" value (its calendar day, whatever the viewer's zone); "—" when missing. */
export const shortDate = (value: string | null | undefined) => calendarDate(value, 'short')

/** "March 9, 2026"; "—" when missing. */
export const longDate = (value: string | null | undefined) => calendarDate(value, 'long')

/** The path of the patient's prescription list under a portal's patients path. */
export const prescriptionsPath = (patientsPath: string, patientId: string) => `${patientsPath}/${encodeURIComponent(patientId)}/prescriptions`

/** "?name=…" for a known name, else nothing. */
export const nameQuery = (name: string) => `?name=${encodeURIComponent(name)}`
