// The ticket receipt: the shared ticket printer, with the template the business saved.
import { toast } from 'sonner'
import { send } from './request'
import { withInvoiceDefaults, type InvoiceTemplateConfig } from '@ui/print/invoiceTemplate'
import { printTicket } from '@ui/print/ticketPrinter'
import type { RepairTicket } from './ticketRules'

export interface ReceiptBusiness {
  businessName: string
  symbol: string
  invoiceTerms?: string | null
  template?: InvoiceTemplateConfig | null
  businessPhone?: string | null
  businessEmail?: string | null
  businessAddress?: string | null
}

/** The saved invoice template laid over the defaults; the defaults alone when none can be read. */
export async function loadInvoiceTemplate(): Promise<InvoiceTemplateConfig> {
  try {
    const { ok, body } = await send<{ config?: Partial<InvoiceTemplateConfig> }>('/admin/invoice-template')
    return withInvoiceDefaults(ok ? body?.data?.config : undefined)
  } catch {
    return withInvoiceDefaults(undefined)
  }
}

/** The printed ticket never carries the device's lock. */
export function printRepairTicket(ticket: RepairTicket, b: ReceiptBusiness) {
  const { lockCode: _code, lockType: _type, ...printable } = ticket
  return printTicket(
    printable,
    b.businessName,
    b.symbol,
    b.invoiceTerms,
    b.template,
    b.businessPhone,
    b.businessEmail,
    b.businessAddress,
    { notify: (message) => toast.error(message) },
  )
}
