// The doctor portal's requests, all under "/doctor"; the server answers for the signed-in doctor only.
import { json, send } from '../medicalApi'
import type { Prescription, PrescriptionForm } from '../prescriptions/prescriptionRules'
import type { AttendanceEntry, DoctorAppointment, DoctorPatient, DoctorProfile, Outcome } from './doctorRules'

const at = (path: string, id: string, rest = '') => `${path}/${encodeURIComponent(id)}${rest}`

export const getMe = () => send<DoctorProfile>('/doctor/me')

/** A day's appointments by time, or those of the range and status (each only when set). */
export function listAppointments(filter: { date?: string; from?: string; to?: string; status?: string }) {
  const q = new URLSearchParams()
  for (const key of ['date', 'from', 'to', 'status'] as const) if (filter[key]) q.set(key, filter[key]!)
  const query = q.toString()
  return send<DoctorAppointment[]>(`/doctor/appointments${query ? `?${query}` : ''}`)
}

export const setStatus = (id: string, status: Outcome) =>
  send<DoctorAppointment>(at('/doctor/appointments', id, '/status'), json('PATCH', { status }))

export const listPatients = () => send<DoctorPatient[]>('/doctor/patients')

export const listPrescriptions = (patientId: string) => send<Prescription[]>(at('/doctor/patients', patientId, '/prescriptions'))
export const createPrescription = (patientId: string, body: PrescriptionForm) =>
  send<Prescription>(at('/doctor/patients', patientId, '/prescriptions'), json('POST', body))
export const updatePrescription = (rxId: string, body: PrescriptionForm) =>
  send<Prescription>(at('/doctor/prescriptions', rxId), json('PATCH', body))
export const deletePrescription = (rxId: string) => send<unknown>(at('/doctor/prescriptions', rxId), json('DELETE'))

export const attendanceHistory = () => send<AttendanceEntry[]>('/doctor/attendance')
export const clock = (action: 'clock-in' | 'clock-out', clientDate: string) =>
  send<AttendanceEntry>(`/doctor/attendance/${action}`, json('POST', { clientDate }))
