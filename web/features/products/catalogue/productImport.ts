// Products in and out of spreadsheets: reading an import file, the import template and the export rows.
import * as XLSX from 'xlsx'
import {
  gridRecords,
  readBytes,
  readContext,
  readSheetGrid,
  RecordCells,
  sheetRow as sheetRowOf,
  type NumberConvention,
  type ReadContext,
  type SheetGrid,
} from '@ui/spreadsheet-import'
import { barcodeProblem } from '../form/barcode'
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

type TextKey = 'category' | 'supplier' | 'manufacturer' | 'condition' | 'description' | 'physicalLocation' | 'imageUrl'
const TEXTS: ReadonlyArray<readonly [TextKey, string]> = [
  ['category', 'category'],
  ['supplier', 'supplier'],
  ['manufacturer', 'manufacturer'],
  ['condition', 'condition'],
  ['description', 'description'],
  ['physicalLocation', 'physicallocation'],
  ['imageUrl', 'imageurl'],
]
// Field, header key, and the column's name in the reports.
const DECIMALS: ReadonlyArray<readonly ['price' | 'minSellingPrice' | 'cost', string, string]> = [
  ['price', 'price', 'Price'],
  ['minSellingPrice', 'minsellingprice', 'MinSellingPrice'],
  ['cost', 'cost', 'Cost'],
]
const WHOLES: ReadonlyArray<readonly ['lowStockThreshold' | 'warrantyDays', string, string]> = [
  ['lowStockThreshold', 'lowstockthreshold', 'LowStockThreshold'],
  ['warrantyDays', 'warrantydays', 'WarrantyDays'],
]

export interface ParsedImport {
  rows: ProductImportRow[]
  /** Problems found before sending: "Row n: Name is required", a cell that cannot be read, or the file-level message. */
  issues: string[]
}

/** One sheet row as an import row, its problems reported into the context. */
function importRow(record: Record<string, unknown>, sheetRow: number, context: ReadContext): ProductImportRow | null {
  const cells = new RecordCells(record, context)
  const name = cells.text(['name'])
  if (!name) return null
  const row: ProductImportRow = { row: sheetRow, name }
  const sku = cells.code('SKU', ['sku'])
  if (sku) row.sku = sku
  const barcode = cells.code('Barcode', ['barcode'])
  const refused = barcode ? barcodeProblem(barcode) : null
  if (refused) cells.report('Barcode', `"${barcode}" ${refused}`)
  else if (barcode) row.barcode = barcode
  for (const [field, key] of TEXTS) {
    const value = cells.text([key])
    if (value) row[field] = value
  }
  for (const [field, key, label] of DECIMALS) {
    const value = cells.number(label, [key])
    if (value !== undefined) row[field] = value
  }
  // Stock may be a fraction (kilograms, metres): three decimals are kept.
  const stock = cells.number('Stock', ['stock'])
  if (stock !== undefined) row.stock = Math.round(stock * 1000) / 1000
  for (const [field, key, label] of WHOLES) {
    const value = cells.whole(label, [key])
    if (value !== undefined) row[field] = value
  }
  const taxIncluded = cells.yesNo(['taxincluded'])
  if (taxIncluded !== undefined) row.isTaxExcluded = !taxIncluded
  return row
}

/**
 * Sheet rows (row 1 the headers) as import rows. `firstRow` is the sheet row number of rows[0]. Columns are
 * found by their lower-case header in any order; rows with no value are skipped, rows without a name or
 * with a cell that cannot be read are reported and not sent.
 */
export function buildImportRows(rows: unknown[][], firstRow = 1, convention: NumberConvention = 'point'): ParsedImport {
  if (rows.length < 2) return { rows: [], issues: [EMPTY_FILE] }
  const out: ProductImportRow[] = []
  const issues: string[] = []
  for (const record of gridRecords({ rows, firstRow, convention })) {
    const sheetRow = sheetRowOf(record, 0)
    const context = readContext(convention)
    const row = importRow(record, sheetRow, context)
    if (!row) issues.push(`Row ${sheetRow}: Name is required`)
    else if (context.problems.length > 0) for (const problem of context.problems) issues.push(`Row ${sheetRow}: ${problem}`)
    else out.push(row)
  }
  if (out.length === 0) issues.push(NO_VALID_ROWS)
  return { rows: out, issues }
}

/**
 * The first sheet of a workbook, or a CSV file, as rows of cells with the sheet row number of its first row
 * and the way the file writes numbers; null when the file cannot be read.
 */
export async function readSheet(file: File): Promise<SheetGrid | null> {
  return readSheetGrid(await readBytes(file), file.name, { otherAsCsv: true })
}

/** A picked file's import rows and issues. */
export async function readProductFile(file: File): Promise<ParsedImport> {
  const grid = await readSheet(file)
  if (!grid) return { rows: [], issues: [EMPTY_FILE] }
  return buildImportRows(grid.rows, grid.firstRow, grid.convention)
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
