// Reading customers out of a spreadsheet (.xlsx, .xls, .csv) and the downloadable import template.
import type { CustomerImportRow } from '@core/customers/customersSlice'
import {
  cellText,
  downloadWorkbook,
  mapRecord,
  parseRecords,
  readSpreadsheetFile,
  readWorkbookRows,
  templateWorkbook,
  type FieldHeaders,
  type ParsedSheet,
  type ReadContext,
  type SheetRecords,
} from '@ui/spreadsheet-import'

export { EMPTY_FILE_ISSUE, UNREADABLE_FILE_ISSUE } from '@ui/spreadsheet-import'
export const TEMPLATE_FILE_NAME = 'customers_import_template.xlsx'

export const TEMPLATE_HEADERS = ['Name', 'Phone', 'Email', 'Address', 'Notes', 'Joined Date', 'Customer ID']
export const TEMPLATE_SAMPLES = [
  ['John Doe', '+14155550123', 'john.doe@example.com', '123 Main Street, San Francisco', 'Prefers SMS', '2024-01-15', 'CUST-001'],
  ['Jane Smith', '+447911123456', 'jane.smith@example.com', '45 High Street, London', '', '2024-02-20', 'CUST-002'],
]

/** Header names of each field, lower case; the first present one wins. */
const FIELD_HEADERS: FieldHeaders<keyof CustomerImportRow & string> = [
  ['name', ['name', 'full name', 'customer name', 'customer']],
  ['phone', ['phone', 'phone number', 'mobile']],
  ['email', ['email', 'email address']],
  ['address', ['address']],
  ['notes', ['notes', 'note']],
  ['joinedDate', ['joined date', 'joineddate']],
  ['customerId', ['customer id', 'customerid', 'external id']],
]

const pad = (n: number) => String(n).padStart(2, '0')

/** A spreadsheet day number (1900 date system, as Excel stores dates) as "YYYY-MM-DD". */
export function serialToDate(serial: number): string | null {
  if (!Number.isFinite(serial) || serial < 1 || serial > 2958465) return null
  // Day 0 is 1899-12-30 for every serial after the spreadsheet's phantom 1900-02-29.
  const date = new Date(Date.UTC(1899, 11, 30) + Math.floor(serial) * 86_400_000)
  return `${date.getUTCFullYear()}-${pad(date.getUTCMonth() + 1)}-${pad(date.getUTCDate())}`
}

/** Phone numbers and customer numbers are codes: kept as typed, never in exponent form. */
const CODES = [
  ['phone', 'Phone'],
  ['customerId', 'Customer ID'],
] as const

/** One sheet record (keyed by the header row) as an import row; empty values are left out. */
export function mapCustomerRecord(record: Record<string, unknown>, context?: ReadContext): Partial<CustomerImportRow> {
  // A number in the date column is a spreadsheet day number.
  return mapRecord(record, FIELD_HEADERS, {
    context,
    codes: CODES,
    textOf: (field, raw) =>
      field === 'joinedDate' && typeof raw === 'number' ? (serialToDate(raw) ?? cellText(raw)) : cellText(raw),
  })
}

export type ParsedCustomers = ParsedSheet<CustomerImportRow>

/** The records of a sheet as import rows and issues; a row without a name is an issue, not a row. */
export function parseCustomerRecords(records: SheetRecords | Record<string, unknown>[]): ParsedCustomers {
  return parseRecords(records, mapCustomerRecord, 'name')
}

/** The customers in the first sheet of a file's bytes. */
export function readCustomerWorkbook(data: ArrayBuffer, fileName: string): ParsedCustomers {
  return readWorkbookRows(data, fileName, mapCustomerRecord, 'name')
}

export function readCustomerFile(file: File): Promise<ParsedCustomers> {
  return readSpreadsheetFile(file, mapCustomerRecord, 'name')
}

/** The template: sheet "Customers" with the header row and two sample rows. */
export function buildTemplateWorkbook() {
  return templateWorkbook('Customers', TEMPLATE_HEADERS, TEMPLATE_SAMPLES)
}

export function downloadTemplate(): void {
  downloadWorkbook(buildTemplateWorkbook(), TEMPLATE_FILE_NAME)
}
