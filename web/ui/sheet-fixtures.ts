// Test fixtures: small spreadsheet files as other programs write them, made with SheetJS (never with the
// importers' own code). Used by the importers' tests only.
import * as XLSX from 'xlsx'

export type FixtureRows = ReadonlyArray<ReadonlyArray<string | number | boolean>>

export interface WorkbookOptions {
  /** Number formats by cell address ("B2": "#,##0.00"), as a user formats a column. */
  formats?: Record<string, string>
  /**
   * Write every character above U+FFFF as a numeric character reference ("&#128512;") in the shared
   * strings, as some writers do; SheetJS itself writes them as they are.
   */
  references?: boolean
  bookType?: 'xlsx' | 'biff8'
}

interface ZipPackage {
  FullPaths: string[]
  FileIndex: Array<{ content?: Uint8Array } | undefined>
}

/** A workbook's bytes: one sheet "Sheet1" of the rows, strings shared as Excel and LibreOffice keep them. */
export function workbookBytes(rows: FixtureRows, options: WorkbookOptions = {}): Uint8Array {
  const sheet = XLSX.utils.aoa_to_sheet(rows as unknown[][])
  for (const [address, format] of Object.entries(options.formats ?? {})) {
    const cell = sheet[address] as XLSX.CellObject | undefined
    if (cell) cell.z = format
  }
  const book = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(book, sheet, 'Sheet1')
  const bytes = new Uint8Array(XLSX.write(book, { type: 'array', bookType: options.bookType ?? 'xlsx', bookSST: true }) as ArrayBuffer)
  if (!options.references) return bytes
  const zip = XLSX.CFB.read(bytes, { type: 'array' }) as ZipPackage
  const at = zip.FullPaths.findIndex((path) => path.endsWith('/xl/sharedStrings.xml'))
  const entry = zip.FileIndex[at]
  if (!entry?.content) throw new Error('no shared strings in the fixture')
  const xml = new TextDecoder().decode(entry.content)
  const referenced = Array.from(xml, (ch) => ((ch.codePointAt(0) ?? 0) > 0xffff ? `&#${ch.codePointAt(0)};` : ch)).join('')
  entry.content = new TextEncoder().encode(referenced)
  return new Uint8Array(XLSX.CFB.write(zip, { fileType: 'zip', type: 'array' }) as ArrayLike<number>)
}

export interface CsvOptions {
  separator?: ',' | ';' | '\t'
  /** Line ends, LF by default. */
  lineEnd?: '\n' | '\r\n'
  /** A UTF-8 byte-order mark first, as Excel's "CSV UTF-8" writes. */
  bom?: boolean
  formats?: Record<string, string>
}

/**
 * A CSV file's bytes as a spreadsheet saves a sheet: every cell as it is shown (a price formatted
 * "#,##0.00" is written "1,234.50"), quoted where it holds the separator, a quote or a line break.
 */
export function csvBytes(rows: FixtureRows, options: CsvOptions = {}): Uint8Array {
  const sheet = XLSX.utils.aoa_to_sheet(rows as unknown[][])
  for (const [address, format] of Object.entries(options.formats ?? {})) {
    const cell = sheet[address] as XLSX.CellObject | undefined
    if (cell) {
      cell.z = format
      delete cell.w
    }
  }
  const text = XLSX.utils.sheet_to_csv(sheet, { FS: options.separator ?? ',', RS: options.lineEnd ?? '\n', blankrows: true })
  return new TextEncoder().encode((options.bom ? '\ufeff' : '') + text)
}

export const bufferOf = (bytes: Uint8Array): ArrayBuffer => bytes.slice().buffer as ArrayBuffer

export const fileOf = (bytes: Uint8Array, name: string): File => new File([bufferOf(bytes)], name)
