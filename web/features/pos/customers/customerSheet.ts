// The customers page's sheet connection: its fields, texts and the sheet template.
import * as XLSX from 'xlsx'
import type { SheetModuleConfig } from '@ui/sheet-connection'

export const CUSTOMER_SHEET_FIELDS = [
  { key: 'name', label: 'Name', required: true },
  { key: 'phone', label: 'Phone' },
  { key: 'email', label: 'Email' },
  { key: 'address', label: 'Address' },
  { key: 'notes', label: 'Notes' },
  { key: 'joinedDate', label: 'Joined Date' },
  { key: 'customerId', label: 'Customer ID' },
]

const EXAMPLE = ['John Doe', '+14155550123', 'john.doe@example.com', '123 Main Street, San Francisco', 'Prefers SMS', '2024-01-15', 'CUST-001']

export function downloadCustomerSheetTemplate(): void {
  const sheet = XLSX.utils.aoa_to_sheet([CUSTOMER_SHEET_FIELDS.map((f) => f.label), EXAMPLE])
  sheet['!cols'] = EXAMPLE.map(() => ({ wch: 24 }))
  const book = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(book, sheet, 'Customers')
  XLSX.writeFile(book, 'customers_sheet_template.xlsx')
}

export const customerSheetConfig: SheetModuleConfig = {
  module: 'customers',
  title: 'Customers',
  returnTo: '/admin/customers',
  fields: CUSTOMER_SHEET_FIELDS,
  noun: 'customers',
  templateText: 'Download our customer template with the correct column layout',
  tip: 'Row 1 should be headers. Customer data starts from row 2. New rows are added automatically every 15 minutes.',
  downloadTemplate: downloadCustomerSheetTemplate,
}
