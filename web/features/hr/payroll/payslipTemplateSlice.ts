// The business's payslip template: the default overlaid with what the server keeps.
import { defaultDocumentTemplate, type DocumentTemplateConfig } from '@ui/print/documentTemplate'
import { createDocumentTemplateSlice, type DocumentTemplateState } from '@ui/print/documentTemplateSlice'

export const defaultPayslipTemplate: DocumentTemplateConfig = defaultDocumentTemplate('payslip')

export type PayslipTemplateState = DocumentTemplateState

const template = createDocumentTemplateSlice('payslip')

export const initialState: PayslipTemplateState = template.initialState

/** The default overlaid with the stored config; a failed load gives null, which keeps the current one. */
export const fetchPayslipTemplate = template.fetchTemplate
export const savePayslipTemplate = template.saveTemplate

export default template.reducer

declare module '@core/store' {
  interface AdminSlices {
    payslipTemplate: PayslipTemplateState
  }
}

interface Root {
  admin: { payslipTemplate: PayslipTemplateState }
}
export const selectPayslipTemplate = (state: Root) => state.admin.payslipTemplate
