// The business's invoice template: the record, its defaults and the per-type footers.

export type InvoiceTemplateType =
  | 'sales'
  | 'repair'
  | 'medical'
  | 'medicalInstallment'
  | 'installment'
  | 'prescription'
  | 'client'
  | 'clientInstallment'

export type InvoicePaperSize = 'a4' | 'thermal-80' | 'thermal-58'

export interface InvoiceTypeOverride {
  footerMessage?: string
}

export interface InvoiceTemplateConfig {
  style: string
  primaryColor: string
  fontSize: string
  paperSize: string
  showLogo: boolean
  showBusinessName: boolean
  showBusinessPhone: boolean
  showBusinessEmail: boolean
  showBusinessAddress: boolean
  showCustomerPhone: boolean
  showCustomerEmail: boolean
  showOrderNumber: boolean
  showOrderDate: boolean
  showPaymentMethod: boolean
  showTaxBreakdown: boolean
  showTermsConditions: boolean
  ticketShowSerialNumber: boolean
  ticketShowAccessories: boolean
  ticketShowExpectedCompletion: boolean
  ticketShowAssignedTech: boolean
  ticketShowPriority: boolean
  ticketShowPhysicalLocation: boolean
  showPrescriptions: boolean
  typeOverrides: Partial<Record<InvoiceTemplateType, InvoiceTypeOverride>>
}

export interface InvoiceTemplateTypeInfo {
  type: InvoiceTemplateType
  label: string
  bizCode: string
  defaultFooter: string
}

export const INVOICE_TEMPLATE_TYPES: readonly InvoiceTemplateTypeInfo[] = [
  { type: 'sales', label: 'Sales Invoice', bizCode: 'pos_sales', defaultFooter: 'Thank you for your business!' },
  {
    type: 'repair',
    label: 'Repair Ticket',
    bizCode: 'create_tickets',
    defaultFooter: 'Please keep this receipt for device collection.',
  },
  {
    type: 'medical',
    label: 'Medical Invoice',
    bizCode: 'access_medical',
    defaultFooter: 'Thank you for choosing our medical services.',
  },
  {
    type: 'medicalInstallment',
    label: 'Medical Installment',
    bizCode: 'access_medical',
    defaultFooter: 'Thank you for your payment. Please make remaining payments on time.',
  },
  {
    type: 'installment',
    label: 'POS Installment',
    bizCode: 'pos_sales',
    defaultFooter: 'Please make payments on time. Thank you!',
  },
  {
    type: 'prescription',
    label: 'Prescription',
    bizCode: 'manage_prescriptions',
    defaultFooter: 'This prescription is valid as directed by the prescribing doctor.',
  },
  {
    type: 'client',
    label: 'Client Invoice',
    bizCode: 'client_invoice',
    defaultFooter: 'Thank you for your business. We look forward to working with you.',
  },
  {
    type: 'clientInstallment',
    label: 'Client Installment',
    bizCode: 'client_invoice',
    defaultFooter: 'Thank you for your payment. Please make remaining installments on time.',
  },
]

export const PAPER_SIZES: readonly { value: InvoicePaperSize; label: string }[] = [
  { value: 'a4', label: 'A4' },
  { value: 'thermal-80', label: 'Thermal 80mm' },
  { value: 'thermal-58', label: 'Thermal 58mm' },
]

export function paperLabel(paper: string | undefined): string {
  return PAPER_SIZES.find((p) => p.value === paper)?.label ?? 'A4'
}

export function defaultFooterFor(type: InvoiceTemplateType): string {
  return INVOICE_TEMPLATE_TYPES.find((t) => t.type === type)?.defaultFooter ?? ''
}

export const defaultInvoiceTemplate: InvoiceTemplateConfig = Object.freeze({
  style: 'classic',
  primaryColor: '#2563eb',
  fontSize: 'medium',
  paperSize: 'a4',
  showLogo: true,
  showBusinessName: true,
  showBusinessPhone: true,
  showBusinessEmail: true,
  showBusinessAddress: false,
  showCustomerPhone: true,
  showCustomerEmail: false,
  showOrderNumber: true,
  showOrderDate: true,
  showPaymentMethod: true,
  showTaxBreakdown: true,
  showTermsConditions: true,
  ticketShowSerialNumber: true,
  ticketShowAccessories: true,
  ticketShowExpectedCompletion: true,
  ticketShowAssignedTech: true,
  ticketShowPriority: false,
  ticketShowPhysicalLocation: false,
  showPrescriptions: false,
  typeOverrides: Object.freeze({}),
}) as InvoiceTemplateConfig

/** A fresh, complete record: the defaults with every field of the stored record laid over them. */
export function withInvoiceDefaults(stored?: Partial<InvoiceTemplateConfig> | null): InvoiceTemplateConfig {
  const merged: InvoiceTemplateConfig = { ...defaultInvoiceTemplate, typeOverrides: {} }
  if (!stored || typeof stored !== 'object') return merged
  const target = merged as unknown as Record<string, unknown>
  for (const [key, value] of Object.entries(stored)) {
    if (key === 'typeOverrides' || value === undefined || value === null) continue
    target[key] = value
  }
  if (stored.typeOverrides && typeof stored.typeOverrides === 'object') {
    for (const [type, override] of Object.entries(stored.typeOverrides)) {
      if (override && typeof override === 'object') {
        merged.typeOverrides[type as InvoiceTemplateType] = { ...override }
      }
    }
  }
  return merged
}

/** The footer printed for a type: its stored message when not empty, else the type's default. */
export function footerFor(template: Partial<InvoiceTemplateConfig> | null | undefined, type: InvoiceTemplateType): string {
  const message = template?.typeOverrides?.[type]?.footerMessage
  return typeof message === 'string' && message.trim() !== '' ? message : defaultFooterFor(type)
}
