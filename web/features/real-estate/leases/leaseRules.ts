// Rules of the leases page: the record's shape, the rent cell, the bodies the dialogs send and what each
// status offers.
import { currencySymbols } from '@core/currency/currencyRules'

export type LeaseStatus = 'Active' | 'Expired' | 'Terminated' | 'Renewed'
export type BillingCycle = 'Monthly' | 'Quarterly' | 'Annually'

export interface Lease {
  id: string
  referenceNumber: string
  unitId: string
  unit?: { unitNumber?: string | null; property?: { title?: string | null } | null } | null
  tenantId?: string | null
  tenant?: { name: string; phone?: string | null } | null
  agentId?: string | null
  startDate: string
  endDate: string
  rentAmount: number | string
  currency?: string | null
  billingCycle: BillingCycle | string
  dueDayOfMonth?: number
  depositAmount?: number | string | null
  notes?: string | null
  status: LeaseStatus | string
  renewalOfLeaseId?: string | null
}

export interface LeaseAgent {
  id: string
  fullName: string
}

export const billingCycles: BillingCycle[] = ['Monthly', 'Quarterly', 'Annually']
export const leaseStatuses: LeaseStatus[] = ['Active', 'Expired', 'Terminated', 'Renewed']

export const statusBadgeClasses: Record<string, string> = {
  Active: 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300',
  Expired: 'border-gray-200 bg-gray-100 text-gray-600 dark:border-gray-800 dark:bg-gray-900 dark:text-gray-300',
  Terminated: 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300',
  Renewed: 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-300',
}

export type LeaseAction = 'Request signature' | 'Renew' | 'Terminate'

/** Only an active lease can be signed, renewed or terminated. */
export function actionsFor(status: string): LeaseAction[] {
  return status === 'Active' ? ['Request signature', 'Renew', 'Terminate'] : []
}

/**
 * "{symbol}{amount} / {cycle}": the symbol of the lease's currency, else of the business currency, else
 * that code and a blank; the amount in the viewer's number format.
 */
export function rentText(lease: Pick<Lease, 'rentAmount' | 'currency' | 'billingCycle'>, businessCurrency: string, locale?: string): string {
  const code = lease.currency || businessCurrency
  const symbol = Object.prototype.hasOwnProperty.call(currencySymbols, code) ? currencySymbols[code] : `${code} `
  return `${symbol}${Number(lease.rentAmount).toLocaleString(locale)} / ${lease.billingCycle}`
}

export interface LeaseForm {
  unitId: string
  tenantId: string
  agentId: string
  startDate: string
  endDate: string
  rentAmount: string
  billingCycle: BillingCycle
  dueDayOfMonth: string
  depositAmount: string
  notes: string
}

export const emptyLeaseForm: LeaseForm = {
  unitId: '',
  tenantId: '',
  agentId: '',
  startDate: '',
  endDate: '',
  rentAmount: '',
  billingCycle: 'Monthly',
  dueDayOfMonth: '1',
  depositAmount: '',
  notes: '',
}

export function canCreateLease(f: LeaseForm): boolean {
  return f.unitId !== '' && f.startDate !== '' && f.endDate !== '' && f.rentAmount.trim() !== ''
}

export function leaseBody(f: LeaseForm, currency: string): Record<string, unknown> {
  const day = parseInt(f.dueDayOfMonth, 10)
  const body: Record<string, unknown> = {
    unitId: f.unitId,
    startDate: f.startDate,
    endDate: f.endDate,
    rentAmount: parseFloat(f.rentAmount),
    currency,
    billingCycle: f.billingCycle,
    dueDayOfMonth: Number.isNaN(day) ? 1 : day,
  }
  if (f.tenantId) body.tenantId = f.tenantId
  if (f.agentId) body.agentId = f.agentId
  if (f.depositAmount.trim() !== '') body.depositAmount = parseFloat(f.depositAmount)
  if (f.notes.trim() !== '') body.notes = f.notes
  return body
}

export function renewBody(endDate: string, rentAmount: string): Record<string, unknown> {
  return rentAmount.trim() === '' ? { endDate } : { endDate, rentAmount: parseFloat(rentAmount) }
}

export type SignerRole = 'tenant' | 'landlord' | 'agent'
export type SignatureChannel = 'remote' | 'in_person'

export interface SignatureForm {
  signerName: string
  signerEmail: string
  signerRole: SignerRole
  channel: SignatureChannel
}

/** A remote request needs an e-mail; an in-person one does not. */
export function canRequestSignature(f: SignatureForm): boolean {
  return f.signerName.trim() !== '' && (f.channel !== 'remote' || f.signerEmail.trim() !== '')
}

/** The request body; an e-mail typed before switching to in person is still sent. */
export function signatureRequestBody(leaseId: string, f: SignatureForm): Record<string, unknown> {
  const body: Record<string, unknown> = {
    documentType: 'lease',
    leaseId,
    signerName: f.signerName,
    signerRole: f.signerRole,
    channel: f.channel,
  }
  if (f.signerEmail !== '') body.signerEmail = f.signerEmail
  return body
}
