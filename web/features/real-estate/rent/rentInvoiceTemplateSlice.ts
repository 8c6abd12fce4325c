// The business's rent-invoice template: the default overlaid with what the server keeps.
import { createDocumentTemplateSlice, type DocumentTemplateState } from '@ui/print/documentTemplateSlice'

export type RentInvoiceTemplateState = DocumentTemplateState

const template = createDocumentTemplateSlice('rentInvoice')

export const initialState: RentInvoiceTemplateState = template.initialState

/** The default overlaid with the stored config; a failed load gives null, which keeps the current one. */
export const fetchRentInvoiceTemplate = template.fetchTemplate
export const saveRentInvoiceTemplate = template.saveTemplate

export default template.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateRentInvoiceTemplate: RentInvoiceTemplateState
  }
}

interface Root {
  admin: { realEstateRentInvoiceTemplate: RentInvoiceTemplateState }
}
export const selectRentInvoiceTemplate = (state: Root) => state.admin.realEstateRentInvoiceTemplate
