// The printed rent invoice: a card document in the business's rent-invoice template, written into a popup
// or the template page's sandboxed preview. The card builder escapes every record value, takes the status
// colour from its fixed table and passes the logo through safeImageUrl.
import {
  buildDocumentCardHtml,
  defaultDocumentTemplate,
  documentAmountDue,
  documentGrid,
  documentSection,
  type DocumentBusiness,
  type DocumentTemplateConfig,
} from '@ui/print/documentTemplate'
import { formatDocumentAmount } from '@ui/print/money'
import { openPrintWindow, type PrintWindowResult } from '@ui/print/printWindow'
import type { PrintableRentInvoice } from './rentRules'

export const defaultRentInvoiceTemplate: DocumentTemplateConfig = defaultDocumentTemplate('rentInvoice')

export type RentInvoiceBusiness = Omit<DocumentBusiness, 'name'>

/** "Mar 10, 2026" of a day ("YYYY-MM-DD") or of a time, as written in US English. */
export function rentDate(value: string | null | undefined): string {
  if (!value) return '—'
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value)
  const date = day ? new Date(Date.UTC(+day[1], +day[2] - 1, +day[3])) : new Date(value)
  if (Number.isNaN(date.getTime())) return value
  return date.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric', ...(day ? { timeZone: 'UTC' } : {}) })
}

/** The amount box's label: nothing is due on a paid or a cancelled invoice. */
function amountLabel(status: string): string {
  if (status === 'Paid') return 'Amount Paid'
  if (status === 'Cancelled') return 'Amount'
  return 'Amount Due'
}

export function buildRentInvoiceHtml(
  invoice: PrintableRentInvoice,
  businessName: string,
  template: DocumentTemplateConfig = defaultRentInvoiceTemplate,
  business: RentInvoiceBusiness = {},
): string {
  const property = (invoice.propertyTitle || '—') + (invoice.propertyTitle && invoice.unitNumber ? ` (Unit ${invoice.unitNumber})` : '')
  const details: Array<readonly [string, unknown]> = [
    ['Property', property],
    ['Tenant', invoice.tenantName || '—'],
    ['Billing Period', `${rentDate(invoice.periodStart)} – ${rentDate(invoice.periodEnd)}`],
    ['Due Date', rentDate(invoice.dueDate)],
  ]
  if (invoice.status === 'Paid')
    details.push(['Paid On', (invoice.paidAt ? rentDate(invoice.paidAt) : '—') + (invoice.paymentMethod ? ` (${invoice.paymentMethod})` : '')])
  return buildDocumentCardHtml({
    kind: 'rentInvoice',
    title: `Rent Invoice – ${invoice.invoiceNumber}`,
    badge: invoice.invoiceNumber,
    status: invoice.status,
    config: template,
    business: { ...business, name: businessName },
    bodyHtml:
      documentSection('Invoice Details', documentGrid(details)) +
      documentAmountDue(amountLabel(invoice.status), formatDocumentAmount(invoice.currencySymbol, invoice.amount)),
  })
}

/** Opens the invoice in its window; the user prints with the window's own command. */
export function printRentInvoice(
  args: Parameters<typeof buildRentInvoiceHtml>,
  notify?: (message: string) => void,
): PrintWindowResult {
  return openPrintWindow(buildRentInvoiceHtml(...args), { width: 560, height: 820, trigger: 'none', notify })
}
