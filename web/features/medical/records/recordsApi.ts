// The requests of the clinic's reminder, visit, insurance and dashboard pages.
import { json, send } from '../medicalApi'
import type { Patient } from '../medicalRules'
import type { Appointment, Doctor } from '../booking/bookingRules'
import { remindersPath, type MedicalDashboardSummary, type Policy, type Reminder, type ReminderFilter, type Visit } from './recordsRules'

const at = (path: string, id: string, rest = '') => `${path}/${encodeURIComponent(id)}${rest}`
const REMINDERS = '/admin/medical/reminders'
const INSURANCE = '/admin/medical/insurance'

export const listReminders = (filter: ReminderFilter) => send<Reminder[]>(remindersPath(filter))
export const saveReminder = (id: string | null, body: unknown) =>
  id ? send<Reminder>(at(REMINDERS, id), json('PATCH', body)) : send<Reminder>(REMINDERS, json('POST', body))
export const deleteReminder = (id: string) => send<unknown>(at(REMINDERS, id), json('DELETE'))

export const listVisits = (patientId: string) => send<Visit[]>(at('/admin/medical/patients', patientId, '/visits'))
export const saveVisit = (patientId: string, id: string | null, body: unknown) =>
  id
    ? send<Visit>(at('/admin/medical/visits', id), json('PATCH', body))
    : send<Visit>(at('/admin/medical/patients', patientId, '/visits'), json('POST', body))
export const deleteVisit = (id: string) => send<unknown>(at('/admin/medical/visits', id), json('DELETE'))

export const listPolicies = (patientId: string) =>
  send<Policy[]>(patientId ? `${INSURANCE}?patientId=${encodeURIComponent(patientId)}` : INSURANCE)
export const savePolicy = (id: string | null, body: unknown) =>
  id ? send<Policy>(at(INSURANCE, id), json('PATCH', body)) : send<Policy>(INSURANCE, json('POST', body))
export const deletePolicy = (id: string) => send<unknown>(at(INSURANCE, id), json('DELETE'))

/** Every patient and every doctor, for the pickers. */
export const allPatients = () => send<Patient[]>('/admin/medical/patients')
export const allDoctors = () => send<Doctor[]>('/admin/medical/doctors')

export const dashboardSummary = () => send<MedicalDashboardSummary>('/admin/medical/dashboard')
export const todaysAppointments = (today: string) =>
  send<Appointment[]>(`/admin/medical/appointments?date=${encodeURIComponent(today)}`)
export const recentPatients = () => send<Patient[]>('/admin/medical/patients?page=1&limit=4')
