// The clinic's requests. Each answers what a successful reply carries, or a refusal with the server's
// message; the page keeps everything it reads in its own state.
import { apiFetch, errorMessage, uploadFile } from '@core/api'
import type { Installment, MedicalInvoice, Patient } from './medicalRules'
import type { MedicalTemplate } from './medicalPrints'
import type { PatientDetails, Prescription, PrescriptionForm } from './prescriptions/prescriptionRules'

export type Answer<T> = { ok: true; data: T; total?: number } | { ok: false; message: string }

export async function send<T>(path: string, init: RequestInit = {}): Promise<Answer<T>> {
  try {
    const response = await apiFetch(path, init)
    const body = (await response.json().catch(() => null)) as { data?: T; total?: number } | null
    if (!response.ok) return { ok: false, message: errorMessage(body, '') }
    return { ok: true, data: body?.data as T, total: body?.total }
  } catch {
    return { ok: false, message: '' }
  }
}

export const json = (method: string, body?: unknown): RequestInit => ({
  method,
  ...(body === undefined ? {} : { body: JSON.stringify(body) }),
})

export function listPatients(params: { search: string; page: number; limit: number }) {
  const q = new URLSearchParams()
  if (params.search) q.set('search', params.search)
  q.set('page', String(params.page))
  q.set('limit', String(params.limit))
  return send<Patient[]>(`/admin/medical/patients?${q.toString()}`)
}

export const savePatient = (id: string | null, body: Record<string, unknown>) =>
  id ? send<Patient>(`/admin/medical/patients/${encodeURIComponent(id)}`, json('PATCH', body)) : send<Patient>('/admin/medical/patients', json('POST', body))

export const deletePatient = (id: string) => send<unknown>(`/admin/medical/patients/${encodeURIComponent(id)}`, json('DELETE'))

export const listInvoices = (patientId: string) =>
  send<MedicalInvoice[]>(`/admin/medical/invoices?patientId=${encodeURIComponent(patientId)}`)

export const saveInvoice = (id: string | null, body: Record<string, unknown>) =>
  id
    ? send<MedicalInvoice>(`/admin/medical/invoices/${encodeURIComponent(id)}`, json('PATCH', body))
    : send<MedicalInvoice>('/admin/medical/invoices', json('POST', body))

export const deleteInvoice = (id: string) => send<unknown>(`/admin/medical/invoices/${encodeURIComponent(id)}`, json('DELETE'))

export const listInstallments = (invoiceId: string) =>
  send<Installment[]>(`/admin/medical/invoices/${encodeURIComponent(invoiceId)}/installments`)

export const savePlan = (invoiceId: string, body: unknown) =>
  send<Installment[]>(`/admin/medical/invoices/${encodeURIComponent(invoiceId)}/installments`, json('POST', body))

export const payInstallment = (invoiceId: string, installmentId: string) =>
  send<{ allPaid?: boolean }>(
    `/admin/medical/invoices/${encodeURIComponent(invoiceId)}/installments/${encodeURIComponent(installmentId)}/pay`,
    json('PATCH'),
  )

export const getPatient = (id: string) => send<PatientDetails>(`/admin/medical/patients/${encodeURIComponent(id)}`)

export const listPrescriptions = (patientId: string) =>
  send<Prescription[]>(`/admin/medical/patients/${encodeURIComponent(patientId)}/prescriptions`)

export const createPrescription = (patientId: string, body: PrescriptionForm) =>
  send<Prescription>(`/admin/medical/patients/${encodeURIComponent(patientId)}/prescriptions`, json('POST', body))

export const updatePrescription = (rxId: string, body: PrescriptionForm) =>
  send<Prescription>(`/admin/medical/prescriptions/${encodeURIComponent(rxId)}`, json('PATCH', body))

export const deletePrescription = (rxId: string) => send<unknown>(`/admin/medical/prescriptions/${encodeURIComponent(rxId)}`, json('DELETE'))

/** The key the server stored a picked file under, or the refusal. */
export async function storeFile(file: File): Promise<Answer<string | null>> {
  try {
    const response = await uploadFile('/upload', file)
    const body = (await response.json().catch(() => null)) as { data?: { key?: string } } | null
    if (!response.ok) return { ok: false, message: errorMessage(body, '') }
    return { ok: true, data: body?.data?.key ?? null }
  } catch {
    return { ok: false, message: '' }
  }
}

/** The clinic's name, tax rate and logo from the business settings; nothing on a failure. */
export async function clinicSettings(): Promise<{ name?: string; taxRate?: number; logoUrl?: string; address?: string }> {
  const r = await send<{ name?: unknown; taxRate?: unknown; logoUrl?: unknown; address?: unknown }>('/admin/settings')
  if (!r.ok || !r.data) return {}
  const out: { name?: string; taxRate?: number; logoUrl?: string; address?: string } = {}
  if (typeof r.data.name === 'string' && r.data.name) out.name = r.data.name
  const rate = Number(r.data.taxRate)
  if (r.data.taxRate !== undefined && r.data.taxRate !== null && Number.isFinite(rate)) out.taxRate = rate
  if (typeof r.data.logoUrl === 'string' && r.data.logoUrl) out.logoUrl = r.data.logoUrl
  if (typeof r.data.address === 'string' && r.data.address.trim()) out.address = r.data.address.trim()
  return out
}

/** The medical part of the business's invoice template; the defaults on a failure. */
export async function medicalTemplate(): Promise<MedicalTemplate> {
  const r = await send<{ config?: MedicalTemplate }>('/admin/invoice-template')
  return r.ok && r.data?.config && typeof r.data.config === 'object' ? r.data.config : {}
}
