// Products in and out of spreadsheets: reading an import file, the import template and the export rows.
import * as XLSX from 'xlsx'
import type { Product } from './productTypes'

export const TEMPLATE_FILE_NAME = 'products_import_template.xlsx'
export const EMPTY_FILE = 'File is empty or has no data rows'
export const NO_VALID_ROWS = 'No valid rows found (Name column is required)'
export const SHOWN_ERRORS = 5

/** The template's columns: header, example value, and the lower-case key the import looks for. */
export const TEMPLATE_COLUMNS: ReadonlyArray<readonly [string, string]> = [
  ['Name', 'Sample Product'],
  ['SKU', 'SKU-001'],
  ['Barcode', '1234567890123'],
  ['Category', 'Electronics > Phones'],
  ['Price', '29.99'],
  ['MinSellingPrice', '25.00'],
  ['Cost', '15.00'],
  ['Stock', '100'],
  ['LowStockThreshold', '10'],
  ['Supplier', 'Supplier Name'],
  ['Manufacturer', 'Brand Co.'],
  ['Condition', 'New'],
  ['Description', 'Product description'],
  ['PhysicalLocation', 'Shelf A1'],
  ['WarrantyDays', '365'],
  ['ImageUrl', 'https://example.com/images/sample-product.jpg'],
  ['TaxIncluded', 'No'],
]

export interface ProductImportRow {
  /** The row of the sheet (headers in row 1), so that the server's errors name the row the user sees. */
  row: number
  name: string
  sku?: string
  barcode?: string
  category?: string
  supplier?: string
  manufacturer?: string
  condition?: string
  description?: string
  physicalLocation?: string
  imageUrl?: string
  price?: number
  minSellingPrice?: number
  cost?: number
  stock?: number
  lowStockThreshold?: number
  warrantyDays?: number
  isTaxExcluded?: boolean
}

type TextKey = 'sku' | 'barcode' | 'category' | 'supplier' | 'manufacturer' | 'condition' | 'description' | 'physicalLocation' | 'imageUrl'
const TEXTS: ReadonlyArray<readonly [TextKey, string]> = [
  ['sku', 'sku'],
  ['barcode', 'barcode'],
  ['category', 'category'],
  ['supplier', 'supplier'],
  ['manufacturer', 'manufacturer'],
  ['condition', 'condition'],
  ['description', 'description'],
  ['physicalLocation', 'physicallocation'],
  ['imageUrl', 'imageurl'],
]
const DECIMALS: ReadonlyArray<readonly ['price' | 'minSellingPrice' | 'cost', string]> = [
  ['price', 'price'],
  ['minSellingPrice', 'minsellingprice'],
  ['cost', 'cost'],
]
const WHOLES: ReadonlyArray<readonly ['lowStockThreshold' | 'warrantyDays', string]> = [
  ['lowStockThreshold', 'lowstockthreshold'],
  ['warrantyDays', 'warrantydays'],
]

const text = (cell: unknown) => (cell === null || cell === undefined ? '' : String(cell).trim())

export interface ParsedImport {
  rows: ProductImportRow[]
  /** Problems found before sending: "Row n: Name is required", or the file-level message. */
  issues: string[]
}

/**
 * Sheet rows (row 1 the headers) as import rows. `firstRow` is the sheet row number of rows[0]. Columns are
 * found by their lower-case header in any order; rows with no value are skipped, rows without a name are
 * reported and not sent.
 */
export function buildImportRows(rows: unknown[][], firstRow = 1): ParsedImport {
  if (rows.length < 2) return { rows: [], issues: [EMPTY_FILE] }
  const header = rows[0].map((cell) => text(cell).toLowerCase())
  const column = (key: string) => header.indexOf(key)
  const out: ProductImportRow[] = []
  const issues: string[] = []
  for (let i = 1; i < rows.length; i++) {
    const cells = rows[i] ?? []
    if (!cells.some((cell) => text(cell) !== '')) continue
    const cell = (key: string) => {
      const at = column(key)
      return at < 0 ? '' : text(cells[at])
    }
    const sheetRow = firstRow + i
    const name = cell('name')
    if (!name) {
      issues.push(`Row ${sheetRow}: Name is required`)
      continue
    }
    const row: ProductImportRow = { row: sheetRow, name }
    for (const [field, key] of TEXTS) {
      const value = cell(key)
      if (value) row[field] = value
    }
    for (const [field, key] of DECIMALS) {
      const value = Number.parseFloat(cell(key))
      if (Number.isFinite(value)) row[field] = value
    }
    // Stock may be a fraction (kilograms, metres): three decimals are kept.
    const stock = Number.parseFloat(cell('stock'))
    if (Number.isFinite(stock)) row.stock = Math.round(stock * 1000) / 1000
    for (const [field, key] of WHOLES) {
      const value = Number.parseInt(cell(key), 10)
      if (Number.isFinite(value)) row[field] = value
    }
    const tax = cell('taxincluded').toLowerCase()
    if (tax === 'no') row.isTaxExcluded = true
    else if (tax === 'yes') row.isTaxExcluded = false
    out.push(row)
  }
  if (out.length === 0) issues.push(NO_VALID_ROWS)
  return { rows: out, issues }
}

function readBytes(file: Blob): Promise<ArrayBuffer> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader()
    reader.onload = () => resolve(reader.result as ArrayBuffer)
    reader.onerror = () => reject(reader.error)
    reader.readAsArrayBuffer(file)
  })
}

/**
 * The first sheet of a workbook, or a CSV file, as rows of cell texts, with the sheet row number of its
 * first row. CSV goes through the same reader, so quoted cells may hold commas.
 */
export async function readSheet(file: File): Promise<{ rows: unknown[][]; firstRow: number }> {
  const lower = file.name.toLowerCase()
  const bytes = await readBytes(file)
  // Text cells of a CSV stay text ("007" keeps its zeros); numbers are read where they are used.
  const workbook =
    lower.endsWith('.xlsx') || lower.endsWith('.xls')
      ? XLSX.read(bytes, { type: 'array' })
      : XLSX.read(new TextDecoder().decode(bytes), { type: 'string', raw: true })
  const sheet = workbook.Sheets[workbook.SheetNames[0]]
  if (!sheet || !sheet['!ref']) return { rows: [], firstRow: 1 }
  const firstRow = XLSX.utils.decode_range(sheet['!ref']).s.r + 1
  const rows = XLSX.utils.sheet_to_json<unknown[]>(sheet, { header: 1, defval: '', blankrows: true, raw: false })
  return { rows, firstRow }
}

export interface ImportOutcome {
  success: number
  errors: string[]
}

/** The result box's lines: the count, then the first errors and how many more there are. */
export function outcomeLines(outcome: ImportOutcome): string[] {
  const n = outcome.success
  const lines = [`${n} ${n === 1 ? 'product' : 'products'} imported successfully`]
  for (const error of outcome.errors.slice(0, SHOWN_ERRORS)) lines.push(`• ${error}`)
  if (outcome.errors.length > SHOWN_ERRORS) lines.push(`• ...and ${outcome.errors.length - SHOWN_ERRORS} more`)
  return lines
}

/** The server's answer as an outcome, after the issues found in the page. */
export function importOutcome(body: unknown, issues: string[]): ImportOutcome {
  const b = (body ?? {}) as { success?: unknown; errors?: unknown; data?: { success?: unknown; errors?: unknown } }
  const success = Number(b.success ?? b.data?.success ?? 0) || 0
  const list = Array.isArray(b.errors) ? b.errors : Array.isArray(b.data?.errors) ? b.data.errors : []
  const errors = [...issues]
  for (const e of list as Array<{ row?: unknown; message?: unknown }>) errors.push(`Row ${e?.row}: ${e?.message}`)
  // Server rows and page issues in sheet order.
  const rowOf = (line: string) => Number(/^Row (\d+):/.exec(line)?.[1] ?? Number.MAX_SAFE_INTEGER)
  errors.sort((a, b2) => rowOf(a) - rowOf(b2))
  return { success, errors }
}

export function downloadImportTemplate(): void {
  const sheet = XLSX.utils.aoa_to_sheet([TEMPLATE_COLUMNS.map(([h]) => h), TEMPLATE_COLUMNS.map(([, v]) => v)])
  sheet['!cols'] = TEMPLATE_COLUMNS.map(() => ({ wch: 20 }))
  const book = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(book, sheet, 'Products')
  XLSX.writeFile(book, TEMPLATE_FILE_NAME)
}

export const EXPORT_HEADERS = [
  'Name',
  'SKU',
  'Barcode',
  'Category',
  'Price',
  'Min Selling Price',
  'Cost',
  'Stock',
  'Low Stock Alert',
  'Supplier',
  'Manufacturer',
  'Condition',
  'Description',
  'Location',
  'Warranty (Days)',
  'Tax Included',
]

const orEmpty = (v: unknown) => (v === null || v === undefined ? '' : v)
const unlessZero = (v: unknown) => (v === null || v === undefined || Number(v) === 0 ? '' : v)

/** One product as an export line; `pathOf` gives a category id's full path ("" when unknown). */
export function exportLine(p: Product, pathOf: (id: Product['categoryId']) => string): unknown[] {
  const category = pathOf(p.categoryId) || p.categoryRef?.name || p.category || ''
  const tax = p.isTaxExcluded === true ? 'No' : p.isTaxExcluded === false ? 'Yes' : ''
  return [
    p.name,
    orEmpty(p.sku),
    orEmpty(p.barcode),
    category,
    orEmpty(p.price),
    unlessZero(p.minSellingPrice),
    unlessZero(p.cost),
    orEmpty(p.stock),
    unlessZero(p.lowStockThreshold),
    p.supplier || p.supplierRef?.name || '',
    orEmpty(p.manufacturer),
    orEmpty(p.condition),
    orEmpty(p.description),
    orEmpty(p.physicalLocation),
    unlessZero(p.warrantyDays),
    tax,
  ]
}
