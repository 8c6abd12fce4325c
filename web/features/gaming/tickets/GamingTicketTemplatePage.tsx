// "/admin/gaming-ticket-template": the printed ticket's template with a live preview on a sample ticket.
import { DocumentTemplatePage } from '@ui/print/DocumentTemplatePage'
import { buildGamingTicketHtml, type PrintableGamingTicket } from './gamingTicketHtml'
import { fetchGamingTicketTemplate, saveGamingTicketTemplate, selectGamingTicketTemplate } from './ticketSlices'

/** The preview's ticket: two players for two hours, starting now. */
export function sampleGamingTicket(symbol: string, now = new Date()): PrintableGamingTicket {
  return {
    ticketNumber: 'GT-001',
    ticketName: 'Birthday Party',
    customerName: 'Alex Morgan',
    numberOfUsers: 2,
    durationMinutes: 120,
    amount: 18,
    currencySymbol: symbol,
    startTime: now.toISOString(),
    expiresAt: new Date(now.getTime() + 120 * 60_000).toISOString(),
  }
}

export default function GamingTicketTemplatePage() {
  return (
    <DocumentTemplatePage
      kind="gamingTicket"
      selectTemplate={selectGamingTicketTemplate}
      fetchTemplate={fetchGamingTicketTemplate}
      saveTemplate={saveGamingTicketTemplate}
      renderPreview={(working, { businessName, business, symbol }) =>
        buildGamingTicketHtml(sampleGamingTicket(symbol), businessName, working, business)
      }
    />
  )
}
