// Reading import rows out of a spreadsheet (.xlsx, .xls, .csv): the first sheet's records keyed by its
// header row, mapped to fields through lists of header names, rows without the required field reported as
// issues; and writing an import template.
//
// The pinned xlsx release has known flaws with crafted files, so a record's cells are only ever read into
// a Map by the listed header names: a "__proto__" column reaches no object.
import * as XLSX from 'xlsx'

export const EMPTY_FILE_ISSUE = 'The file is empty or has no data rows.'
export const UNREADABLE_FILE_ISSUE = 'Could not read the file. Please upload a valid .xlsx, .xls, or .csv file.'
export const ACCEPTED_EXTENSIONS = ['.xlsx', '.xls', '.csv']

/** Each field with the header names (lower case) it is read from; the first non-empty one wins. */
export type FieldHeaders<K extends string> = ReadonlyArray<readonly [K, readonly string[]]>

export interface ParsedSheet<R> {
  rows: R[]
  issues: string[]
  /** The sheet row of each of the rows (the header is row 1), where the reader knows them. */
  lines?: number[]
}

const pad = (n: number) => String(n).padStart(2, '0')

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

/** A record's cells by header, lower-cased and trimmed (the first of two equal headers wins). */
export function cellsByHeader(record: Record<string, unknown>): Map<string, unknown> {
  const cells = new Map<string, unknown>()
  for (const [key, value] of Object.entries(record)) {
    const header = key.trim().toLowerCase()
    if (!cells.has(header)) cells.set(header, value)
  }
  return cells
}

/**
 * One record as an import row of the listed fields; empty values are left out. `textOf` reads a field's
 * raw cell (by default `cellText`).
 */
export function mapRecord<K extends string>(
  record: Record<string, unknown>,
  fields: FieldHeaders<K>,
  textOf: (field: K, raw: unknown) => string = (_field, raw) => cellText(raw),
): Partial<Record<K, string>> {
  const cells = cellsByHeader(record)
  const row: Partial<Record<K, string>> = {}
  for (const [field, headers] of fields) {
    for (const header of headers) {
      const text = textOf(field, cells.get(header))
      if (text) {
        row[field] = text
        break
      }
    }
  }
  return row
}

/** The sheet row of a record: SheetJS marks each record with its 0-based row; the header is row 1. */
function sheetRow(record: Record<string, unknown>, index: number): number {
  const rowNum = (record as { __rowNum__?: unknown }).__rowNum__
  return typeof rowNum === 'number' ? rowNum + 1 : index + 2
}

/**
 * The records as import rows and issues; a row without the required field is an issue, not a row. Its
 * number is the sheet row, so blank rows that the reader skipped do not shift the numbers after them.
 */
export function parseRecords<R>(
  records: Record<string, unknown>[],
  map: (record: Record<string, unknown>) => Partial<R>,
  required: keyof R & string,
): ParsedSheet<R> {
  if (records.length === 0) return { rows: [], issues: [EMPTY_FILE_ISSUE] }
  const rows: R[] = []
  const issues: string[] = []
  const lines: number[] = []
  records.forEach((record, index) => {
    const row = map(record)
    if (!row[required]) {
      issues.push(`Row ${sheetRow(record, index)}: "${required}" is required but missing`)
    } else {
      rows.push(row as R)
      lines.push(sheetRow(record, index))
    }
  })
  return { rows, issues, lines }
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
 * The filled records of the first sheet of a file's bytes, null when the file cannot be read. Plain-text
 * files keep their cells as written, so a phone "+44…" or a date "2024-01-15" in a CSV stays as typed.
 */
export function readSheetRecords(data: ArrayBuffer, fileName: string): Record<string, unknown>[] | null {
  const bytes = new Uint8Array(data)
  if (!plausibleSpreadsheet(bytes, fileName)) return null
  let records: Record<string, unknown>[]
  try {
    const workbook = fileName.toLowerCase().endsWith('.csv')
      ? XLSX.read(csvText(bytes), { type: 'string', raw: true })
      : XLSX.read(bytes, { type: 'array', raw: true })
    const first = workbook.SheetNames[0]
    const sheet = first ? workbook.Sheets[first] : undefined
    if (!sheet) return null
    records = XLSX.utils.sheet_to_json<Record<string, unknown>>(sheet, { defval: '', raw: true })
  } catch {
    return null
  }
  // Rows whose every cell is empty are spacing, not data.
  return records.filter((record) => Object.values(record).some((value) => cellText(value) !== ''))
}

/** The import rows of a file's bytes. */
export function readWorkbookRows<R>(
  data: ArrayBuffer,
  fileName: string,
  map: (record: Record<string, unknown>) => Partial<R>,
  required: keyof R & string,
): ParsedSheet<R> {
  const records = readSheetRecords(data, fileName)
  if (!records) return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  return parseRecords(records, map, required)
}

function readBytes(file: Blob): Promise<ArrayBuffer> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader()
    reader.onload = () => resolve(reader.result as ArrayBuffer)
    reader.onerror = () => reject(reader.error)
    reader.readAsArrayBuffer(file)
  })
}

/** The import rows of a picked file; a file larger than `maxBytes` is not read at all. */
export async function readSpreadsheetFile<R>(
  file: File,
  map: (record: Record<string, unknown>) => Partial<R>,
  required: keyof R & string,
  maxBytes = Infinity,
): Promise<ParsedSheet<R>> {
  if (file.size > maxBytes) return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  try {
    return readWorkbookRows(await readBytes(file), file.name, map, required)
  } catch {
    return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  }
}

/** A template workbook: one sheet with the header row and the sample rows. */
export function templateWorkbook(sheetName: string, headers: readonly string[], samples: readonly (readonly string[])[]): XLSX.WorkBook {
  const workbook = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet([headers, ...samples] as string[][]), sheetName)
  return workbook
}

export function downloadWorkbook(workbook: XLSX.WorkBook, fileName: string): void {
  XLSX.writeFile(workbook, fileName)
}
