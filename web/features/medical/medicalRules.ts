// The clinic's rules: ages and birth dates, the patient and invoice bodies, form totals, money on the
// cards, which links the file viewer may show, and whether an instalment plan changed.
import { formatDocumentAmount, invoiceSymbol } from '@ui/print/money'
import type { InstallmentRow } from '@ui/split-installments'

export const GENDERS = ['Male', 'Female', 'Other'] as const
export const BLOOD_TYPES = ['A+', 'A-', 'B+', 'B-', 'O+', 'O-', 'AB+', 'AB-'] as const
export const INVOICE_STATUSES = ['Draft', 'Paid', 'Partially Paid'] as const

export interface PatientFile {
  url: string
  name?: string
}

export interface Patient {
  id: string
  name: string
  dateOfBirth?: string | null
  gender?: string | null
  bloodType?: string | null
  phone?: string | null
  email?: string | null
  medicalHistory?: string | null
  documents?: PatientFile[]
  images?: PatientFile[]
}

export interface PatientForm {
  name: string
  age: string
  gender: string
  bloodType: string
  phone: string
  email: string
  conditions: string
  documentUrls: string[]
  imageUrls: string[]
}

export const emptyPatientForm: PatientForm = {
  name: '',
  age: '',
  gender: '',
  bloodType: '',
  phone: '',
  email: '',
  conditions: '',
  documentUrls: [],
  imageUrls: [],
}

export interface LineItem {
  description: string
  amount: number | string
}

export interface MedicalInvoice {
  id: string
  invoiceNumber?: string
  patientId: string
  patient?: { id: string; name: string } | null
  lineItems: LineItem[]
  notes?: string | null
  status: string
  taxRate: number
  subtotal: number
  taxAmount: number
  total: number
  currency?: string | null
  installmentsEnabled: boolean
  createdAt: string
}

export interface Installment {
  id: string
  installmentNumber: number
  amount: number
  dueDate: string
  status: string
  paidAt?: string | null
}

export interface InvoiceForm {
  lineItems: LineItem[]
  notes: string
  status: string
  applyTax: boolean
  taxRate: number
  installmentsEnabled: boolean
  installmentCount: number
  installmentRows: InstallmentRow[]
}

// ------------------------------------------------------------------------------------------ ages

/** Years between the birth year and this year; null when there is no date or it does not parse. */
export function ageOf(dateOfBirth: string | null | undefined, now = new Date()): number | null {
  if (!dateOfBirth) return null
  const match = /^(\d{4})-\d{2}-\d{2}/.exec(dateOfBirth)
  const year = match ? Number(match[1]) : new Date(dateOfBirth).getFullYear()
  if (!Number.isFinite(year)) return null
  return now.getFullYear() - year
}

/** "34 yrs", or "—" without a birth date. */
export function ageText(dateOfBirth: string | null | undefined, now = new Date()): string {
  const age = ageOf(dateOfBirth, now)
  return age === null ? '—' : `${age} yrs`
}

/**
 * The date of birth to send for the age typed: none for 0 or no number; the stored date when editing a
 * patient whose age was left as it was; otherwise 1 January of the year that age gives.
 */
export function birthDateToSend(ageTyped: string, editing: Pick<Patient, 'dateOfBirth'> | null, now = new Date()): string | undefined {
  const age = Number.parseInt(ageTyped, 10)
  if (!Number.isFinite(age) || age <= 0) return undefined
  const stored = editing?.dateOfBirth
  if (stored && ageOf(stored, now) === age && /^\d{4}-\d{2}-\d{2}/.test(stored)) return stored.slice(0, 10)
  return `${now.getFullYear() - age}-01-01`
}

/** What the form marks required and lacks: the phone, or an age that is a whole number from 0 to 150. */
export function patientFormError(form: Pick<PatientForm, 'phone' | 'age'>): string | null {
  if (!form.phone.trim()) return 'Phone is required'
  const age = form.age.trim()
  if (!/^\d+$/.test(age) || Number(age) > 150) return 'Age must be a whole number from 0 to 150'
  return null
}

/** The form of a patient being edited, or the empty form. */
export function patientFormOf(patient: Patient | null, now = new Date()): PatientForm {
  if (!patient) return { ...emptyPatientForm, documentUrls: [], imageUrls: [] }
  const age = ageOf(patient.dateOfBirth, now)
  return {
    name: patient.name ?? '',
    age: age === null ? '' : String(age),
    gender: patient.gender ?? '',
    bloodType: patient.bloodType ?? '',
    phone: patient.phone ?? '',
    email: patient.email ?? '',
    conditions: patient.medicalHistory ?? '',
    documentUrls: (patient.documents ?? []).map(fileLink).filter(Boolean),
    imageUrls: (patient.images ?? []).map(fileLink).filter(Boolean),
  }
}

/**
 * The body of a patient save, with the stored file links. A blood type cleared on an edit goes as null,
 * so that the server clears it; a new patient without one leaves it out.
 */
export function patientBody(
  form: PatientForm,
  files: { documentUrls: string[]; imageUrls: string[] },
  editing: Patient | null,
  now = new Date(),
): Record<string, unknown> {
  const body: Record<string, unknown> = { name: form.name.trim(), gender: form.gender }
  if (form.bloodType) body.bloodType = form.bloodType
  else if (editing) body.bloodType = null
  body.phone = form.phone
  body.email = form.email
  body.medicalHistory = form.conditions
  body.documentUrls = files.documentUrls
  body.imageUrls = files.imageUrls
  const dateOfBirth = birthDateToSend(form.age, editing, now)
  if (dateOfBirth) body.dateOfBirth = dateOfBirth
  return body
}

// ------------------------------------------------------------------------------------------- files

/** A file's link: its url, else its name. */
export const fileLink = (f: PatientFile): string => f.url || f.name || ''

/** The last segment of a link's path, else "File". */
export function fileNameOf(url: string): string {
  const path = url.split(/[?#]/, 1)[0]
  const last = path.split('/').filter(Boolean).pop()
  if (!last || /^[a-z]+:$/i.test(last)) return 'File'
  try {
    return decodeURIComponent(last)
  } catch {
    return last
  }
}

/** Whether a link ends in ".pdf", in any letter case (its query and fragment aside). */
export function isPdfLink(url: string): boolean {
  return /\.pdf$/i.test(url.split(/[?#]/, 1)[0])
}

/**
 * The link when the viewer may show it: an http(s) link (the server's uploads are such links), or a
 * link to a file picked on this page (blob: of this origin). Anything else gives null.
 */
export function viewableLink(url: unknown, origin = globalThis.location?.origin ?? ''): string | null {
  if (typeof url !== 'string' || !url.trim()) return null
  const v = url.trim()
  if (v.toLowerCase().startsWith('blob:')) return origin && v.startsWith(`blob:${origin}/`) ? v : null
  try {
    const u = new URL(v)
    return u.protocol === 'http:' || u.protocol === 'https:' ? u.href : null
  } catch {
    return null
  }
}

// ----------------------------------------------------------------------------------------- invoices

const round2 = (v: number) => Math.round((v + Number.EPSILON) * 100) / 100

export function amountValue(v: unknown): number {
  const n = typeof v === 'number' ? v : Number.parseFloat(String(v ?? ''))
  return Number.isFinite(n) ? n : 0
}

/** The form's running totals; tax only when it applies. */
export function formTotals(lines: readonly LineItem[], applyTax: boolean, taxRate: number) {
  const subtotal = lines.reduce((sum, l) => sum + amountValue(l.amount), 0)
  const tax = applyTax ? round2((subtotal * amountValue(taxRate)) / 100) : 0
  return { subtotal, tax, total: subtotal + tax }
}


/** An invoice amount: the prefix and en-US grouping with exactly two decimals. */
export function invoiceMoney(invoice: Pick<MedicalInvoice, 'currency'>, businessSymbol: string, value: unknown): string {
  return formatDocumentAmount(invoiceSymbol(invoice.currency, businessSymbol), value)
}

/** The form of a new invoice (business tax rate) or of one being edited (with its loaded instalments). */
export function invoiceFormOf(
  invoice: MedicalInvoice | null,
  businessTaxRate: number,
  loaded: readonly Installment[] | undefined,
): InvoiceForm {
  if (!invoice) {
    return {
      lineItems: [{ description: '', amount: 0 }],
      notes: '',
      status: 'Draft',
      applyTax: businessTaxRate > 0,
      taxRate: businessTaxRate,
      installmentsEnabled: false,
      installmentCount: 2,
      installmentRows: [],
    }
  }
  const own = amountValue(invoice.taxRate)
  return {
    lineItems: invoice.lineItems?.length ? invoice.lineItems.map((l) => ({ ...l })) : [{ description: '', amount: 0 }],
    notes: invoice.notes ?? '',
    status: invoice.status || 'Draft',
    applyTax: own > 0,
    taxRate: own > 0 ? own : businessTaxRate,
    installmentsEnabled: !!invoice.installmentsEnabled,
    installmentCount: loaded ? loaded.length : 2,
    installmentRows: loaded ? loaded.map((i) => ({ amount: i.amount, dueDate: (i.dueDate ?? '').slice(0, 10) })) : [],
  }
}

export type InvoiceCheck = { ok: true; body: Record<string, unknown>; lines: LineItem[] } | { ok: false; error: string }

/** The invoice body, or the form error that stops the save. */
export function invoiceBody(form: InvoiceForm, patientId: string): InvoiceCheck {
  const lines = form.lineItems
    .filter((l) => l.description.trim() !== '')
    .map((l) => ({ description: l.description.trim(), amount: amountValue(l.amount) }))
  if (lines.length === 0) return { ok: false, error: 'Add at least one line item with a description.' }
  if (form.installmentsEnabled && form.installmentRows.some((r) => !r.dueDate)) {
    return { ok: false, error: 'Please set a due date for all installments.' }
  }
  if (form.installmentsEnabled) {
    const late = form.installmentRows.findIndex((r, i) => i > 0 && r.dueDate < form.installmentRows[i - 1].dueDate)
    if (late > 0) return { ok: false, error: `Installment ${late + 1} is due before installment ${late}` }
  }
  return {
    ok: true,
    lines,
    body: { patientId, lineItems: lines, notes: form.notes, status: form.status, taxRate: form.applyTax ? amountValue(form.taxRate) : 0 },
  }
}

/**
 * Whether the form's plan differs from the instalments loaded for the invoice (none loaded: any rows are
 * a new plan). Only a changed plan is posted again.
 */
export function planChanged(rows: readonly InstallmentRow[], loaded: readonly Installment[] | undefined): boolean {
  if (rows.length === 0) return false
  if (!loaded) return true
  if (rows.length !== loaded.length) return true
  return rows.some((r, i) => amountValue(r.amount) !== amountValue(loaded[i].amount) || r.dueDate !== (loaded[i].dueDate ?? '').slice(0, 10))
}

export function planBody(rows: readonly InstallmentRow[]) {
  return { installments: rows.map((r, i) => ({ installmentNumber: i + 1, amount: amountValue(r.amount), dueDate: r.dueDate })) }
}
