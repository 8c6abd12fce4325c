// The printed gaming ticket: a card document in the business's gaming-ticket template, written into a
// popup (printed with the window's own command) or the template page's sandboxed preview. The card
// builder escapes every value, keeps the colour to "#rrggbb" and the logo to a safe link.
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
import { durationLong } from './ticketRules'

export const defaultGamingTicketTemplate: DocumentTemplateConfig = defaultDocumentTemplate('gamingTicket')

export interface PrintableGamingTicket {
  ticketNumber: string
  ticketName: string
  customerName?: string | null
  numberOfUsers: number
  durationMinutes: number
  amount: number
  currencySymbol: string
  startTime: string
  expiresAt: string
}

export type GamingTicketBusiness = Omit<DocumentBusiness, 'name'>

/** en-US medium date with a short time: "Jan 15, 2027, 1:00 PM". */
export function ticketTime(value: string): string {
  const d = new Date(value)
  if (Number.isNaN(d.getTime())) return '—'
  return d.toLocaleString('en-US', { dateStyle: 'medium', timeStyle: 'short' })
}

export function buildGamingTicketHtml(
  ticket: PrintableGamingTicket,
  businessName: string,
  template: DocumentTemplateConfig = defaultGamingTicketTemplate,
  business: GamingTicketBusiness = {},
): string {
  return buildDocumentCardHtml({
    kind: 'gamingTicket',
    title: `Gaming Ticket – ${ticket.ticketNumber}`,
    badge: ticket.ticketNumber,
    config: template,
    business: { ...business, name: businessName },
    bodyHtml:
      documentSection(
        'Ticket Details',
        documentGrid([
          ['Ticket Name', ticket.ticketName],
          ['Customer', ticket.customerName || 'Walk-in'],
          ['Number of Users', ticket.numberOfUsers],
          ['Duration', durationLong(ticket.durationMinutes)],
          ['Start Time', ticketTime(ticket.startTime)],
          ['Valid Until', ticketTime(ticket.expiresAt)],
        ]),
      ) + documentAmountDue('Amount Paid', formatDocumentAmount(ticket.currencySymbol, ticket.amount)),
  })
}

/** Opens the ticket in its window; the user prints with the window's own command. */
export function printGamingTicket(
  args: Parameters<typeof buildGamingTicketHtml>,
  notify?: (message: string) => void,
): PrintWindowResult {
  return openPrintWindow(buildGamingTicketHtml(...args), { width: 560, height: 820, trigger: 'none', notify })
}
