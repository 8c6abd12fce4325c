// The desk's requests: doctors with their sign-in and hours, appointment types and appointments. Each
// answers what a successful reply carries, or the refusal with the server's message.
import { json, send } from '../medicalApi'
import type { Patient } from '../medicalRules'
import type { Appointment, AppointmentType, Doctor, DoctorAvailability, PortalStatus } from './bookingRules'

const at = (path: string, id: string, rest = '') => `${path}/${encodeURIComponent(id)}${rest}`
const DOCTORS = '/admin/medical/doctors'
const TYPES = '/admin/medical/appointment-types'
const APPOINTMENTS = '/admin/medical/appointments'

export const listDoctors = () => send<Doctor[]>(DOCTORS)
export const saveDoctor = (id: string | null, body: unknown) =>
  id ? send<Doctor>(at(DOCTORS, id), json('PATCH', body)) : send<Doctor>(DOCTORS, json('POST', body))
export const deleteDoctor = (id: string) => send<unknown>(at(DOCTORS, id), json('DELETE'))
export const portalStatus = (id: string) => send<PortalStatus>(at(DOCTORS, id, '/portal-status'))
export const grantPortal = (id: string, body: { email: string; password: string }) =>
  send<PortalStatus>(at(DOCTORS, id, '/portal-access'), json('POST', body))
export const revokePortal = (id: string) => send<unknown>(at(DOCTORS, id, '/portal-access'), json('DELETE'))
export const doctorAvailability = (id: string) => send<DoctorAvailability | null>(at(DOCTORS, id, '/availability'))

export const listTypes = () => send<AppointmentType[]>(TYPES)
export const saveType = (id: string | null, body: unknown) =>
  id ? send<AppointmentType>(at(TYPES, id), json('PATCH', body)) : send<AppointmentType>(TYPES, json('POST', body))
export const deleteType = (id: string) => send<unknown>(at(TYPES, id), json('DELETE'))

export function listAppointments(params: { page: number; limit: number; search: string }) {
  const q = new URLSearchParams({ page: String(params.page), limit: String(params.limit) })
  if (params.search) q.set('search', params.search)
  return send<Appointment[]>(`${APPOINTMENTS}?${q.toString()}`)
}
export const saveAppointment = (id: string | null, body: unknown) =>
  id ? send<Appointment>(at(APPOINTMENTS, id), json('PATCH', body)) : send<Appointment>(APPOINTMENTS, json('POST', body))

/** Every patient, for the booking form's picker. */
export const allPatients = () => send<Patient[]>('/admin/medical/patients')
