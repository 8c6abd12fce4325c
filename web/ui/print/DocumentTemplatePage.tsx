// The page around DocumentTemplateEditor: loads the template (and the business settings when the store
// has none), saves through the slice and previews on the business's name and contact details.
import * as React from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector, type RootState } from '@core/store'
import { DocumentTemplateEditor } from './DocumentTemplateEditor'
import type { DocumentBusiness, DocumentTemplateConfig, DocumentTemplateKind } from './documentTemplate'
import type { DocumentTemplateSlice, DocumentTemplateState } from './documentTemplateSlice'

/** What the preview prints with: the business's name ("My Business" when unset), its contact details and the currency symbol. */
export interface DocumentTemplatePreviewContext {
  businessName: string
  business: Required<Omit<DocumentBusiness, 'name'>>
  symbol: string
}

export interface DocumentTemplatePageProps {
  kind: DocumentTemplateKind
  selectTemplate: (state: RootState) => DocumentTemplateState
  fetchTemplate: DocumentTemplateSlice['fetchTemplate']
  saveTemplate: DocumentTemplateSlice['saveTemplate']
  /** the kind's builder on sample data */
  renderPreview: (config: DocumentTemplateConfig, context: DocumentTemplatePreviewContext) => string
}

export function DocumentTemplatePage({ kind, selectTemplate, fetchTemplate, saveTemplate, renderPreview }: DocumentTemplatePageProps) {
  const dispatch = useAppDispatch()
  const settings = useAppSelector(selectBusinessSettings)
  const { config, loading, saving } = useAppSelector(selectTemplate)
  const { symbol } = useCurrency()

  React.useEffect(() => {
    void dispatch(fetchTemplate())
    if (!settings) void dispatch(fetchSettings())
    // Once on opening: the settings are loaded only when the store has none.
  }, [dispatch])

  const context: DocumentTemplatePreviewContext = {
    businessName: settings?.name || 'My Business',
    business: {
      logoUrl: settings?.logoUrl ?? null,
      phone: settings?.phone ?? null,
      email: settings?.email ?? null,
      address: settings?.address ?? null,
    },
    symbol,
  }

  return (
    <div className="p-6">
      <DocumentTemplateEditor
        kind={kind}
        config={config}
        loading={loading}
        saving={saving}
        onSave={(c) => dispatch(saveTemplate(c)).unwrap()}
        renderPreview={(working) => renderPreview(working, context)}
      />
    </div>
  )
}
