// "/admin/real-estate/rent-invoice-template": the business's rent-invoice template with a live preview on
// a sample invoice.
import { DocumentTemplatePage } from '@ui/print/DocumentTemplatePage'
import { buildRentInvoiceHtml } from './rentInvoiceHtml'
import { fetchRentInvoiceTemplate, saveRentInvoiceTemplate, selectRentInvoiceTemplate } from './rentInvoiceTemplateSlice'
import { sampleRentInvoice } from './rentRules'

export default function RentInvoiceTemplatePage() {
  return (
    <DocumentTemplatePage
      kind="rentInvoice"
      selectTemplate={selectRentInvoiceTemplate}
      fetchTemplate={fetchRentInvoiceTemplate}
      saveTemplate={saveRentInvoiceTemplate}
      renderPreview={(working, { businessName, business, symbol }) =>
        buildRentInvoiceHtml(sampleRentInvoice(symbol), businessName, working, business)
      }
    />
  )
}
