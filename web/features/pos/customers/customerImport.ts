// Reading customers out of a spreadsheet (.xlsx, .xls, .csv) and the downloadable import template.
import * as XLSX from 'xlsx'
import type { CustomerImportRow } from '@core/customers/customersSlice'

export const EMPTY_FILE_ISSUE = 'The file is empty or has no data rows.'
export const UNREADABLE_FILE_ISSUE = 'Could not read the file. Please upload a valid .xlsx, .xls, or .csv file.'
export const ACCEPTED_EXTENSIONS = ['.xlsx', '.xls', '.csv']
export const TEMPLATE_FILE_NAME = 'customers_import_template.xlsx'

export const TEMPLATE_HEADERS = ['Name', 'Phone', 'Email', 'Address', 'Notes', 'Joined Date', 'Customer ID']
export const TEMPLATE_SAMPLES = [
  ['John Doe', '+14155550123', 'john.doe@example.com', '123 Main Street, San Francisco', 'Prefers SMS', '2024-01-15', 'CUST-001'],
  ['Jane Smith', '+447911123456', 'jane.smith@example.com', '45 High Street, London', '', '2024-02-20', 'CUST-002'],
]

/** Header names of each field, lower case; the first present one wins. */
const FIELD_HEADERS: [keyof CustomerImportRow, string[]][] = [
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

/** The "'" that the CSV export puts before a text a spreadsheet would run as a formula ("'+44…"). */
const NEUTRALISED_LEAD = /^'(?=[=+\-@\t\r])/

/** A cell as trimmed text; a date as its calendar day; an exported "'+44…" as the "+44…" it stands for. */
export function cellText(value: unknown): string {
  if (value === null || value === undefined) return ''
  if (value instanceof Date) {
    if (Number.isNaN(value.getTime())) return ''
    return `${value.getFullYear()}-${pad(value.getMonth() + 1)}-${pad(value.getDate())}`
  }
  const text = String(value).trim()
  return typeof value === 'string' ? text.replace(NEUTRALISED_LEAD, '').trim() : text
}

/** One sheet record (keyed by the header row) as an import row; empty values are left out. */
export function mapCustomerRecord(record: Record<string, unknown>): Partial<CustomerImportRow> {
  const cells = new Map<string, unknown>()
  for (const [key, value] of Object.entries(record)) {
    const header = key.trim().toLowerCase()
    if (!cells.has(header)) cells.set(header, value)
  }
  const row: Partial<CustomerImportRow> = {}
  for (const [field, headers] of FIELD_HEADERS) {
    for (const header of headers) {
      const raw = cells.get(header)
      // A number in the date column is a spreadsheet day number.
      const text = field === 'joinedDate' && typeof raw === 'number' ? (serialToDate(raw) ?? cellText(raw)) : cellText(raw)
      if (text) {
        row[field] = text
        break
      }
    }
  }
  return row
}

export interface ParsedCustomers {
  rows: CustomerImportRow[]
  issues: string[]
}

/** The sheet row of a record: SheetJS marks each record with its 0-based row; the header is row 1. */
function sheetRow(record: Record<string, unknown>, index: number): number {
  const rowNum = (record as { __rowNum__?: unknown }).__rowNum__
  return typeof rowNum === 'number' ? rowNum + 1 : index + 2
}

/**
 * The records of a sheet as import rows and issues; a row without a name is an issue, not a row. Its
 * number is the sheet row, so blank rows that the reader skipped do not shift the numbers after them.
 */
export function parseCustomerRecords(records: Record<string, unknown>[]): ParsedCustomers {
  if (records.length === 0) return { rows: [], issues: [EMPTY_FILE_ISSUE] }
  const rows: CustomerImportRow[] = []
  const issues: string[] = []
  records.forEach((record, index) => {
    const row = mapCustomerRecord(record)
    if (!row.name) issues.push(`Row ${sheetRow(record, index)}: "name" is required but missing`)
    else rows.push(row as CustomerImportRow)
  })
  return { rows, issues }
}

/** Whether the bytes can be the kind of file the name says: .xlsx is a ZIP package, .csv is text. */
function plausibleSpreadsheet(bytes: Uint8Array, fileName: string): boolean {
  const lower = fileName.toLowerCase()
  if (!ACCEPTED_EXTENSIONS.some((ext) => lower.endsWith(ext))) return false
  if (lower.endsWith('.xlsx')) return bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04
  if (lower.endsWith('.csv')) return !bytes.subarray(0, 4096).includes(0)
  return true
}

/**
 * The text of a CSV file: UTF-8, with or without a byte-order mark (which is dropped); bytes that are not
 * UTF-8 are read as Windows-1252, as older spreadsheet programs save CSV. SheetJS itself would take every
 * CSV byte as one Latin-1 character, so "ç" written as UTF-8 would come out as "Ã§".
 */
export function csvText(bytes: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes)
  } catch {
    return new TextDecoder('windows-1252').decode(bytes)
  }
}

/**
 * The customers in the first sheet of a file's bytes. Plain-text files keep their cells as written, so
 * a phone "+44…" or a date "2024-01-15" in a CSV stays as typed.
 */
export function readCustomerWorkbook(data: ArrayBuffer, fileName: string): ParsedCustomers {
  const bytes = new Uint8Array(data)
  if (!plausibleSpreadsheet(bytes, fileName)) return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  let records: Record<string, unknown>[]
  try {
    const workbook = fileName.toLowerCase().endsWith('.csv')
      ? XLSX.read(csvText(bytes), { type: 'string', raw: true })
      : XLSX.read(bytes, { type: 'array', raw: true })
    const first = workbook.SheetNames[0]
    const sheet = first ? workbook.Sheets[first] : undefined
    if (!sheet) return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
    records = XLSX.utils.sheet_to_json<Record<string, unknown>>(sheet, { defval: '', raw: true })
  } catch {
    return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  }
  // Rows whose every cell is empty are spacing, not data.
  const filled = records.filter((record) => Object.values(record).some((value) => cellText(value) !== ''))
  return parseCustomerRecords(filled)
}

function readBytes(file: Blob): Promise<ArrayBuffer> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader()
    reader.onload = () => resolve(reader.result as ArrayBuffer)
    reader.onerror = () => reject(reader.error)
    reader.readAsArrayBuffer(file)
  })
}

export async function readCustomerFile(file: File): Promise<ParsedCustomers> {
  try {
    return readCustomerWorkbook(await readBytes(file), file.name)
  } catch {
    return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  }
}

/** The template: sheet "Customers" with the header row and two sample rows. */
export function buildTemplateWorkbook(): XLSX.WorkBook {
  const workbook = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet([TEMPLATE_HEADERS, ...TEMPLATE_SAMPLES]), 'Customers')
  return workbook
}

export function downloadTemplate(): void {
  XLSX.writeFile(buildTemplateWorkbook(), TEMPLATE_FILE_NAME)
}
