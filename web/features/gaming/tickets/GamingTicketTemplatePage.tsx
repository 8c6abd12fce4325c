// "/admin/gaming-ticket-template": the printed ticket's template with a live preview on a sample ticket.
import * as React from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { DocumentTemplateEditor } from '@ui/print/DocumentTemplateEditor'
import type { DocumentTemplateConfig } from '@ui/print/documentTemplate'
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
  const dispatch = useAppDispatch()
  const settings = useAppSelector(selectBusinessSettings)
  const { config, loading, saving } = useAppSelector(selectGamingTicketTemplate)
  const { symbol } = useCurrency()

  React.useEffect(() => {
    void dispatch(fetchGamingTicketTemplate())
    if (!settings) void dispatch(fetchSettings())
    // Once on opening: the settings are loaded only when the store has none.
  }, [dispatch])

  const renderPreview = (working: DocumentTemplateConfig) =>
    buildGamingTicketHtml(sampleGamingTicket(symbol), settings?.name || 'My Business', working, {
      logoUrl: settings?.logoUrl ?? null,
      phone: settings?.phone ?? null,
      email: settings?.email ?? null,
      address: settings?.address ?? null,
    })

  return (
    <div className="p-6">
      <DocumentTemplateEditor
        kind="gamingTicket"
        config={config}
        loading={loading}
        saving={saving}
        onSave={(c) => dispatch(saveGamingTicketTemplate(c)).unwrap()}
        renderPreview={renderPreview}
      />
    </div>
  )
}
