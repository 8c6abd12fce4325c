// The portals the prescription pages serve. A portal names where its patients page is, whether the form's
// Back and Cancel carry the patient's name, how the patient's details are found, and its requests; the
// pages are written once over this description.
import * as api from '../medicalApi'
import * as doctorApi from '../doctor/doctorApi'
import type { Answer } from '../medicalApi'
import type { PatientDetails, Prescription, PrescriptionForm } from './prescriptionRules'

export interface PrescriptionPortal {
  /** The patients page; a patient's prescriptions are under "{patientsPath}/{patientId}/prescriptions". */
  patientsPath: string
  /** Whether the form's Back and Cancel return to the list with "?name=". */
  formBackKeepsName: boolean
  /** The patient's details, null when they cannot be read. */
  patient: (patientId: string) => Promise<PatientDetails | null>
  list: (patientId: string) => Promise<Answer<Prescription[]>>
  create: (patientId: string, body: PrescriptionForm) => Promise<Answer<Prescription>>
  update: (rxId: string, body: PrescriptionForm) => Promise<Answer<Prescription>>
  remove: (rxId: string) => Promise<Answer<unknown>>
}

export const clinicPortal: PrescriptionPortal = {
  patientsPath: '/admin/medical/patients',
  formBackKeepsName: true,
  patient: async (patientId) => {
    const r = await api.getPatient(patientId)
    return r.ok && r.data ? r.data : null
  },
  list: api.listPrescriptions,
  create: api.createPrescription,
  update: api.updatePrescription,
  remove: api.deletePrescription,
}

/** The doctor portal's: the patient is found among the doctor's own patients. */
export const doctorPortal: PrescriptionPortal = {
  patientsPath: '/doctor/patients',
  formBackKeepsName: false,
  patient: async (patientId) => {
    const r = await doctorApi.listPatients()
    return (r.ok && r.data?.find((p) => p.id === patientId)) || null
  },
  list: doctorApi.listPrescriptions,
  create: doctorApi.createPrescription,
  update: doctorApi.updatePrescription,
  remove: doctorApi.deletePrescription,
}

// By the first segment of the page's path.
const portals: Record<string, PrescriptionPortal> = {
  admin: clinicPortal,
  doctor: doctorPortal,
}

/** The portal a page path belongs to; the clinic's when none other claims it. */
export function portalOf(pathname: string): PrescriptionPortal {
  const first = pathname.split('/').filter(Boolean)[0] ?? ''
  return Object.prototype.hasOwnProperty.call(portals, first) ? portals[first] : clinicPortal
}
