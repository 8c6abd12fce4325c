// Rules of rent collection: the invoice's shape, its amount cell, the status badges, the toast after a
// run, the mark-paid body and what the printer is handed.
import { currencySymbols } from '@core/currency/currencyRules'

export type RentInvoiceStatus = 'Pending' | 'Paid' | 'Overdue' | 'Cancelled'

export interface RentInvoice {
  id: string
  invoiceNumber: string
  lease?: {
    id?: string
    unit?: { unitNumber?: string | null; property?: { title?: string | null } | null } | null
    tenant?: { name?: string | null } | null
  } | null
  periodStart: string
  periodEnd: string
  dueDate: string
  /** a decimal; may arrive as text */
  amount: number | string
  currency?: string | null
  status: RentInvoiceStatus | string
  paidAt?: string | null
  paymentMethod?: string | null
}

export const rentInvoiceStatuses: RentInvoiceStatus[] = ['Pending', 'Paid', 'Overdue', 'Cancelled']

export const rentStatusBadgeClasses: Record<string, string> = {
  Pending: 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300',
  Paid: 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300',
  Overdue: 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300',
  Cancelled: 'border-gray-200 bg-gray-100 text-gray-600 dark:border-gray-800 dark:bg-gray-900 dark:text-gray-300',
}

/** Only an unpaid invoice that is still owed can be marked paid. */
export const canMarkPaid = (status: string) => status === 'Pending' || status === 'Overdue'

/** The symbol of the invoice's currency, else of the business currency, else that code and a blank. */
export function invoiceSymbol(currency: string | null | undefined, businessCurrency: string): string {
  const code = currency || businessCurrency
  return Object.prototype.hasOwnProperty.call(currencySymbols, code) ? currencySymbols[code] : `${code} `
}

export const amountValue = (amount: unknown): number => {
  const n = typeof amount === 'number' ? amount : Number(amount)
  return Number.isFinite(n) ? n : 0
}

/** The Amount cell: the symbol, then the amount in the viewer's number format with at least 2 decimals. */
export function rentAmountText(invoice: Pick<RentInvoice, 'amount' | 'currency'>, businessCurrency: string, locale?: string): string {
  return invoiceSymbol(invoice.currency, businessCurrency) + amountValue(invoice.amount).toLocaleString(locale, { minimumFractionDigits: 2 })
}

/** The toast after "Generate Now". */
export function generatedMessage(n: number): string {
  if (n === 1) return '1 invoice generated'
  if (n > 1) return `${n} invoices generated`
  return 'No new invoices due yet — everything is already up to date'
}

/** The mark-paid body: each field only when filled in. */
export function markPaidBody(paidAmount: string, paymentMethod: string): { paidAmount?: number; paymentMethod?: string } {
  const body: { paidAmount?: number; paymentMethod?: string } = {}
  if (paidAmount.trim() !== '') body.paidAmount = Number(paidAmount)
  if (paymentMethod.trim() !== '') body.paymentMethod = paymentMethod.trim()
  return body
}

/** What the printer reads of an invoice. */
export interface PrintableRentInvoice {
  invoiceNumber: string
  propertyTitle?: string | null
  unitNumber?: string | null
  tenantName?: string | null
  periodStart: string
  periodEnd: string
  dueDate: string
  amount: number
  currencySymbol: string
  status: string
  paidAt?: string | null
  paymentMethod?: string | null
}

export function printableInvoice(invoice: RentInvoice, businessCurrency: string): PrintableRentInvoice {
  return {
    invoiceNumber: invoice.invoiceNumber,
    propertyTitle: invoice.lease?.unit?.property?.title ?? null,
    unitNumber: invoice.lease?.unit?.unitNumber ?? null,
    tenantName: invoice.lease?.tenant?.name ?? null,
    periodStart: invoice.periodStart,
    periodEnd: invoice.periodEnd,
    dueDate: invoice.dueDate,
    amount: amountValue(invoice.amount),
    currencySymbol: invoiceSymbol(invoice.currency, businessCurrency),
    status: invoice.status,
    paidAt: invoice.paidAt ?? null,
    paymentMethod: invoice.paymentMethod ?? null,
  }
}

const pad = (n: number) => String(n).padStart(2, '0')

/** The template preview's invoice: this month, due on the 5th, 1,200 pending. */
export function sampleRentInvoice(currencySymbol: string, today = new Date()): PrintableRentInvoice {
  const y = today.getFullYear()
  const m = today.getMonth() + 1
  const lastDay = new Date(y, m, 0).getDate()
  return {
    invoiceNumber: 'RE-RI-0001',
    propertyTitle: 'Sunset Apartments',
    unitNumber: '101',
    tenantName: 'Jordan Tenant',
    periodStart: `${y}-${pad(m)}-01`,
    periodEnd: `${y}-${pad(m)}-${pad(lastDay)}`,
    dueDate: `${y}-${pad(m)}-05`,
    amount: 1200,
    currencySymbol,
    status: 'Pending',
    paidAt: null,
    paymentMethod: null,
  }
}
