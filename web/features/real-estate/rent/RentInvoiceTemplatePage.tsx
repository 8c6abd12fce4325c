// "/admin/real-estate/rent-invoice-template": the business's rent-invoice template with a live preview on
// a sample invoice.
import * as React from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { DocumentTemplateEditor } from '@ui/print/DocumentTemplateEditor'
import type { DocumentTemplateConfig } from '@ui/print/documentTemplate'
import { buildRentInvoiceHtml } from './rentInvoiceHtml'
import { fetchRentInvoiceTemplate, saveRentInvoiceTemplate, selectRentInvoiceTemplate } from './rentInvoiceTemplateSlice'
import { sampleRentInvoice } from './rentRules'

export default function RentInvoiceTemplatePage() {
  const dispatch = useAppDispatch()
  const settings = useAppSelector(selectBusinessSettings)
  const { config, loading, saving } = useAppSelector(selectRentInvoiceTemplate)
  const { symbol } = useCurrency()

  React.useEffect(() => {
    void dispatch(fetchRentInvoiceTemplate())
    if (!settings) void dispatch(fetchSettings())
    // Once on opening: the settings are loaded only when the store has none.
  }, [dispatch])

  const renderPreview = (working: DocumentTemplateConfig) =>
    buildRentInvoiceHtml(sampleRentInvoice(symbol), settings?.name || 'My Business', working, {
      logoUrl: settings?.logoUrl ?? null,
      phone: settings?.phone ?? null,
      email: settings?.email ?? null,
      address: settings?.address ?? null,
    })

  return (
    <div className="p-6">
      <DocumentTemplateEditor
        kind="rentInvoice"
        config={config}
        loading={loading}
        saving={saving}
        onSave={(c) => dispatch(saveRentInvoiceTemplate(c)).unwrap()}
        renderPreview={renderPreview}
      />
    </div>
  )
}
