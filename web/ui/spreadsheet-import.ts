// Reading import rows out of a spreadsheet (.xlsx, .xls, .csv): the first sheet as a grid of cells, its
// records keyed by the header row, each record's cells read for their fields (sheet-cells.ts) with what
// cannot be read reported by row, rows without the required field reported as issues; and writing an
// import template.
//
// The pinned xlsx release has known flaws with crafted files, so a record's cells are only ever read into
// a Map by the listed header names: a "__proto__" column reaches no object.
import * as XLSX from 'xlsx'
import { readCodeCell, readNumberCell, readYesNoCell, type NumberConvention } from './sheet-cells'

export type { NumberConvention } from './sheet-cells'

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
 * How the cells of one record are read: the file's number convention and the problems found in the record
 * so far ("Price \"abc\" is not a number"). A record with problems is reported, not imported.
 */
export interface ReadContext {
  convention: NumberConvention
  problems: string[]
}

export const readContext = (convention: NumberConvention = 'point'): ReadContext => ({ convention, problems: [] })

/** One record's cells read for their fields; each problem goes into the context under the field's label. */
export class RecordCells {
  readonly cells: Map<string, unknown>
  constructor(
    record: Record<string, unknown>,
    readonly context: ReadContext = readContext(),
  ) {
    this.cells = cellsByHeader(record)
  }

  has(header: string): boolean {
    return this.cells.has(header)
  }

  /** The first filled cell under one of the headers (lower case), else "". */
  raw(headers: readonly string[]): unknown {
    for (const header of headers) {
      const value = this.cells.get(header)
      if (cellText(value) !== '') return value
    }
    return ''
  }

  text(headers: readonly string[]): string {
    return cellText(this.raw(headers))
  }

  /** A code as typed; "" when empty or unreadable (reported). */
  code(label: string, headers: readonly string[]): string {
    const reading = readCodeCell(this.raw(headers))
    if ('problem' in reading) this.report(label, reading.problem)
    return 'value' in reading ? reading.value.replace(NEUTRALISED_LEAD, '') : ''
  }

  /** A number; undefined when empty or unreadable (reported). */
  number(label: string, headers: readonly string[]): number | undefined {
    const reading = readNumberCell(this.raw(headers), this.context.convention)
    if ('problem' in reading) this.report(label, reading.problem)
    return 'value' in reading ? reading.value : undefined
  }

  /** A whole number (the fraction dropped); undefined when empty or unreadable (reported). */
  whole(label: string, headers: readonly string[]): number | undefined {
    const n = this.number(label, headers)
    return n === undefined ? undefined : Math.trunc(n)
  }

  yesNo(headers: readonly string[]): boolean | undefined {
    return readYesNoCell(this.raw(headers))
  }

  report(label: string, problem: string): void {
    this.context.problems.push(`${label} ${problem}`)
  }
}

/**
 * One record as an import row of the listed fields; empty values are left out. `codes` are the fields that
 * hold codes (phone numbers, customer numbers), read as typed; `textOf` reads any other field's raw cell
 * (by default `cellText`).
 */
export function mapRecord<K extends string>(
  record: Record<string, unknown>,
  fields: FieldHeaders<K>,
  options: {
    context?: ReadContext
    codes?: ReadonlyArray<readonly [K, string]>
    textOf?: (field: K, raw: unknown) => string
  } = {},
): Partial<Record<K, string>> {
  const cells = new RecordCells(record, options.context)
  const textOf = options.textOf ?? ((_field: K, raw: unknown) => cellText(raw))
  const row: Partial<Record<K, string>> = {}
  for (const [field, headers] of fields) {
    const label = options.codes?.find(([f]) => f === field)?.[1]
    const text = label !== undefined ? cells.code(label, headers) : textOf(field, cells.raw(headers))
    if (text) row[field] = text
  }
  return row
}

/** The sheet row of a record (the header is row 1). */
export function sheetRow(record: Record<string, unknown>, index: number): number {
  const rowNum = (record as { __rowNum__?: unknown }).__rowNum__
  return typeof rowNum === 'number' ? rowNum + 1 : index + 2
}

/** A sheet's records with the way its file writes numbers. */
export interface SheetRecords {
  records: Record<string, unknown>[]
  convention: NumberConvention
}

/**
 * The records as import rows and issues; a row with a cell that cannot be read, or without the required
 * field, is an issue, not a row. Its number is the sheet row, so blank rows that the reader skipped do not
 * shift the numbers after them.
 */
export function parseRecords<R>(
  sheet: SheetRecords | Record<string, unknown>[],
  map: (record: Record<string, unknown>, context: ReadContext) => Partial<R> | null,
  required: keyof R & string,
): ParsedSheet<R> {
  const { records, convention } = Array.isArray(sheet) ? { records: sheet, convention: 'point' as const } : sheet
  if (records.length === 0) return { rows: [], issues: [EMPTY_FILE_ISSUE] }
  const rows: R[] = []
  const issues: string[] = []
  const lines: number[] = []
  records.forEach((record, index) => {
    const context = readContext(convention)
    const row: Partial<R> = map(record, context) ?? {}
    const at = `Row ${sheetRow(record, index)}`
    if (context.problems.length > 0) for (const problem of context.problems) issues.push(`${at}: ${problem}`)
    else if (!row[required]) issues.push(`${at}: "${required}" is required but missing`)
    else {
      rows.push(row as R)
      lines.push(sheetRow(record, index))
    }
  })
  return { rows, issues, lines }
}

/**
 * The rows a map makes of a sheet's records: a record it maps to null is passed over (a title or total
 * row), one with a cell that cannot be read is an issue.
 */
export function mappedRows<T>(
  sheet: SheetRecords,
  map: (record: Record<string, unknown>, context: ReadContext) => T | null,
): { rows: T[]; issues: string[] } {
  const rows: T[] = []
  const issues: string[] = []
  sheet.records.forEach((record, index) => {
    const context = readContext(sheet.convention)
    const row = map(record, context)
    if (context.problems.length > 0) for (const problem of context.problems) issues.push(`Row ${sheetRow(record, index)}: ${problem}`)
    else if (row !== null) rows.push(row)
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

const SEPARATORS = [',', ';', '\t'] as const

/** The separator of a CSV text: an Excel "sep=" line, else the one the first line holds most of. */
function csvSeparator(text: string): { separator: string; skip: number } {
  const hint = /^sep=(.)\r?\n/i.exec(text)
  if (hint) return { separator: hint[1], skip: hint[0].length }
  let firstLine = ''
  let quoted = false
  for (const ch of text) {
    if (ch === '"') quoted = !quoted
    else if (!quoted && (ch === '\n' || ch === '\r')) {
      if (firstLine.trim()) break
      firstLine = ''
      continue
    }
    if (!quoted) firstLine += ch
  }
  let best: string = ','
  let most = 0
  for (const sep of SEPARATORS) {
    const n = firstLine.split(sep).length - 1
    if (n > most) [best, most] = [sep, n]
  }
  return { separator: best, skip: 0 }
}

/**
 * A CSV text as rows of cells: quoted cells may hold separators, quotes ("") and line breaks; lines end with
 * CRLF, LF or CR. A file separated by semicolons writes decimal commas, as the spreadsheets that save it so do.
 */
export function parseCsv(text: string): { rows: string[][]; convention: NumberConvention } {
  const body = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text
  const { separator, skip } = csvSeparator(body)
  const rows: string[][] = []
  let row: string[] = []
  let cell = ''
  let quoted = false
  let started = false
  const endCell = () => {
    row.push(cell)
    cell = ''
    started = false
  }
  const endRow = () => {
    endCell()
    rows.push(row)
    row = []
  }
  for (let i = skip; i < body.length; i++) {
    const ch = body[i]
    if (quoted) {
      if (ch === '"' && body[i + 1] === '"') {
        cell += '"'
        i++
      } else if (ch === '"') quoted = false
      else cell += ch
    } else if (ch === '"' && !started) {
      quoted = true
      started = true
    } else if (ch === separator) endCell()
    else if (ch === '\r' || ch === '\n') {
      if (ch === '\r' && body[i + 1] === '\n') i++
      endRow()
    } else {
      cell += ch
      if (ch !== ' ') started = true
    }
  }
  if (cell !== '' || row.length > 0) endRow()
  return { rows, convention: separator === ';' ? 'comma' : 'point' }
}

/** A sheet as rows of cells, the sheet row number of the first, and how its file writes numbers. */
export interface SheetGrid {
  rows: unknown[][]
  firstRow: number
  convention: NumberConvention
}

const NUMERIC_REFERENCE = /&#(?:x([0-9a-fA-F]+)|([0-9]+));/g

/**
 * Character references above U+FFFF ("&#128512;", as some writers store emoji) written out as the
 * characters: the pinned SheetJS turns them into a single 16-bit unit, so "😀" would come out as U+F600.
 */
function spellReferences(xml: string): string {
  return xml.replace(NUMERIC_REFERENCE, (whole, hex: string | undefined, dec: string | undefined) => {
    const code = hex ? parseInt(hex, 16) : parseInt(dec ?? '', 10)
    return code > 0xffff && code <= 0x10ffff ? String.fromCodePoint(code) : whole
  })
}

/** The workbook package with its sheet and string parts' references spelled out; the bytes as they were otherwise. */
interface ZipPackage {
  FullPaths: string[]
  FileIndex: Array<{ content?: Uint8Array | number[] } | undefined>
}

function withSpelledReferences(bytes: Uint8Array): Uint8Array {
  const zip = XLSX.CFB.read(bytes, { type: 'array' }) as ZipPackage
  let changed = false
  zip.FullPaths.forEach((path, i) => {
    if (!/\/xl\/(sharedStrings\.xml|worksheets\/[^/]+\.xml)$/i.test(path)) return
    const entry = zip.FileIndex[i]
    const content = entry?.content
    if (!content || content.length === 0) return
    const xml = new TextDecoder().decode(content instanceof Uint8Array ? content : new Uint8Array(content))
    if (!/&#(x[0-9a-fA-F]{5,}|[0-9]{5,});/.test(xml)) return
    entry.content = new TextEncoder().encode(spellReferences(xml))
    changed = true
  })
  return changed ? new Uint8Array(XLSX.CFB.write(zip, { fileType: 'zip', type: 'array' }) as ArrayLike<number>) : bytes
}

/**
 * Cells whose value would mislead: numbers shown with leading zeros (a format of zeros only,
 * "0000000000000") become the digits shown, as a code typed into such a column is (12345678905 under
 * "000000000000" is "012345678905"); an error cell ("#N/A", whose value is an error number) its text.
 */
function settleCells(sheet: XLSX.WorkSheet): void {
  for (const [address, cell] of Object.entries(sheet)) {
    if (address[0] === '!') continue
    const c = cell as XLSX.CellObject
    if (c.t === 'e') {
      c.t = 's'
      c.v = c.w ?? '#ERROR'
      continue
    }
    if (c.t !== 'n' || typeof c.z !== 'string' || !/^0{2,}$/.test(c.z)) continue
    const v = c.v as number
    if (!Number.isInteger(v) || v < 0) continue
    c.t = 's'
    c.v = v.toFixed(0).padStart(c.z.length, '0')
  }
}

/**
 * The first sheet of a file's bytes as a grid, null when the file cannot be read; a name that is not a
 * workbook's is read as CSV text with `otherAsCsv`. A workbook gives each
 * cell's value (numbers, date serials, booleans), not its shown text; a CSV file its texts as written, so a
 * phone "+44…" or a date "2024-01-15" stays as typed.
 */
export function readSheetGrid(data: ArrayBuffer, fileName: string, options: { otherAsCsv?: boolean } = {}): SheetGrid | null {
  const bytes = new Uint8Array(data)
  const lower = fileName.toLowerCase()
  const isWorkbook = lower.endsWith('.xlsx') || lower.endsWith('.xls')
  if (!(options.otherAsCsv && !isWorkbook) && !plausibleSpreadsheet(bytes, fileName)) return null
  try {
    if (!isWorkbook) {
      const { rows, convention } = parseCsv(csvText(bytes))
      return { rows, firstRow: 1, convention }
    }
    const workbook = XLSX.read(lower.endsWith('.xlsx') ? withSpelledReferences(bytes) : bytes, {
      type: 'array',
      cellNF: true,
    })
    const first = workbook.SheetNames[0]
    const sheet = first ? workbook.Sheets[first] : undefined
    if (!sheet) return null
    if (!sheet['!ref']) return { rows: [], firstRow: 1, convention: 'point' }
    settleCells(sheet)
    const firstRow = XLSX.utils.decode_range(sheet['!ref']).s.r + 1
    const rows = XLSX.utils.sheet_to_json<unknown[]>(sheet, { header: 1, defval: '', blankrows: true, raw: true })
    return { rows, firstRow, convention: 'point' }
  } catch {
    return null
  }
}

/**
 * The records of a grid: its first row names the columns; every later row with a filled cell becomes a
 * record keyed by those names (a nameless column is left out), its sheet row kept as `__rowNum__`
 * (0-based, as SheetJS marks it).
 */
export function gridRecords(grid: SheetGrid): Record<string, unknown>[] {
  const [header, ...rest] = grid.rows
  if (!header) return []
  const names = header.map((cell) => cellText(cell))
  const records: Record<string, unknown>[] = []
  rest.forEach((cells, i) => {
    if (!cells.some((cell) => cellText(cell) !== '')) return
    const record: Record<string, unknown> = Object.create(null)
    names.forEach((name, c) => {
      if (name && !(name in record)) record[name] = cells[c] ?? ''
    })
    Object.defineProperty(record, '__rowNum__', { value: grid.firstRow + i, enumerable: false })
    records.push(record)
  })
  return records
}

/** The filled records of the first sheet of a file's bytes, null when the file cannot be read. */
export function readSheetRecords(data: ArrayBuffer, fileName: string): SheetRecords | null {
  const grid = readSheetGrid(data, fileName)
  return grid ? { records: gridRecords(grid), convention: grid.convention } : null
}

/** The import rows of a file's bytes. */
export function readWorkbookRows<R>(
  data: ArrayBuffer,
  fileName: string,
  map: (record: Record<string, unknown>, context: ReadContext) => Partial<R> | null,
  required: keyof R & string,
): ParsedSheet<R> {
  const sheet = readSheetRecords(data, fileName)
  if (!sheet) return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  return parseRecords(sheet, map, required)
}

export function readBytes(file: Blob): Promise<ArrayBuffer> {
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
  map: (record: Record<string, unknown>, context: ReadContext) => Partial<R> | null,
  required: keyof R & string,
  { maxBytes = Infinity }: { maxBytes?: number } = {},
): Promise<ParsedSheet<R>> {
  if (file.size > maxBytes) return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  try {
    return readWorkbookRows(await readBytes(file), file.name, map, required)
  } catch {
    return { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
  }
}

/** "2 rows were not imported" for a toast about rows left out. */
export const leftOutText = (n: number) => `${n} ${n === 1 ? 'row was' : 'rows were'} not imported`

/** The first issues for a toast's description, one a line, and how many more there are. */
export function issuesText(issues: readonly string[], shown = 3): string {
  const lines = issues.slice(0, shown)
  if (issues.length > shown) lines.push(`…and ${issues.length - shown} more`)
  return lines.join('\n')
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
