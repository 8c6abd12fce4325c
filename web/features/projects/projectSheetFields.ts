// The entry fields a project's sheet connection maps to column letters, by the category's entry table;
// the header aliases and the column detection from a tab's first rows; the mapping as it is saved (extra
// fields nested under "extra") and read back.
import { getProjectCategory } from './projectCategories'

export interface SheetField {
  key: string
  label: string
  required?: boolean
  /** The column of the template; the field's position letter when missing. */
  column?: string
  /** A category's own field, saved under "extra". */
  extra?: boolean
}

const ECOMMERCE: SheetField[] = [
  { key: 'incomeDate', label: 'Date', required: true, column: 'A' },
  { key: 'customerName', label: 'Customer', column: 'B' },
  { key: 'customerOrderNumber', label: 'Customer Order Number', column: 'C' },
  { key: 'amount', label: 'Payout', required: true, column: 'D' },
  { key: 'quantity', label: 'QTY', column: 'E' },
  { key: 'trackingNumber', label: 'Tracking Number', column: 'F' },
  { key: 'orderNumber', label: 'Order Number', column: 'G' },
  { key: 'deliveryDate', label: 'Delivery Date', column: 'H' },
  { key: 'status', label: 'Order Status', column: 'I' },
  { key: 'itemCost', label: 'Unit Cost', column: 'J' },
  { key: 'taxAmount', label: 'Tax', column: 'K' },
  { key: 'cardUsed', label: 'Card Used' },
  { key: 'title', label: 'Title' },
  { key: 'employeeName', label: 'Employee' },
]

const CALL_CENTER: SheetField[] = [
  { key: 'incomeDate', label: 'Date', required: true },
  { key: 'calls', label: 'Calls' },
  { key: 'sale', label: 'Sale' },
  { key: 'timeMinutes', label: 'Time' },
  { key: 'pauseMinutes', label: 'Pause' },
  { key: 'talkMinutes', label: 'Talk' },
  { key: 'dispoMinutes', label: 'Dispo' },
  { key: 'deadMinutes', label: 'Dead' },
  { key: 'amount', label: 'Amount' },
  { key: 'currency', label: 'Currency' },
  { key: 'notes', label: 'Notes' },
  { key: 'employeeName', label: 'Employee' },
]

const UNIVERSAL: SheetField[] = [
  { key: 'incomeDate', label: 'Date', required: true },
  { key: 'title', label: 'Title' },
  { key: 'amount', label: 'Amount', required: true },
  { key: 'currency', label: 'Currency' },
  { key: 'notes', label: 'Notes' },
  { key: 'employeeName', label: 'Employee' },
  { key: 'status', label: 'Status' },
]

/** The fields of a category's connection, in order. */
export function projectSheetFields(categoryKey: string | undefined): SheetField[] {
  const category = getProjectCategory(categoryKey)
  if (category.entryTable === 'call_center') return CALL_CENTER
  if (category.entryTable === 'universal') {
    return [...UNIVERSAL, ...(category.fields ?? []).map((f) => ({ key: f.key, label: f.label, extra: true }))]
  }
  return ECOMMERCE
}

/** Header aliases by field, in the order detection tries the fields. */
export const SHEET_ALIASES: ReadonlyArray<readonly [string, readonly string[]]> = [
  ['incomeDate', ['date', 'sale date', 'order date']],
  ['customerName', ['customer', 'customer name', 'name', 'buyer']],
  ['amount', ['payout', 'sale amount', 'sale price', 'amount', 'received amount']],
  ['quantity', ['qty', 'quantity']],
  ['trackingNumber', ['tracking number', 'tracking', 'tracking #', 'tracking no']],
  ['deliveryDate', ['delivery date', 'delivery', 'est delivery', 'estimated delivery']],
  ['status', ['order status', 'status']],
  ['itemCost', ['unit cost', 'item cost']],
  ['taxAmount', ['tax', 'sale tax']],
  ['cardUsed', ['card used', 'card']],
  ['title', ['title', 'description']],
  ['employeeName', ['employee', 'employee name', 'staff', 'agent', 'rep']],
]
const OWN_ORDER_ALIASES: ReadonlyArray<readonly [string, readonly string[]]> = [
  ['customerOrderNumber', ['customer order number', 'customer order', 'customer order #']],
  ['orderNumber', ['supplier order', 'supplier order number', 'supplier order #']],
]
const GENERIC_ORDER_ALIASES = ['order number', 'order #', 'order no']

const normalise = (cell: unknown) => String(cell ?? '').toLowerCase().replace(/\s+/g, ' ').trim()
const letter = (index: number) => String.fromCharCode(65 + index)

/** Field key → column letter, detected from the tab's first rows; empty when no row looks like headers. */
export function detectColumns(rows: readonly (readonly unknown[])[], fields: readonly SheetField[]): Record<string, string> {
  const has = new Set(fields.map((f) => f.key))
  const aliases = SHEET_ALIASES.filter(([key]) => has.has(key))
  const candidates = new Set([...aliases.flatMap(([, words]) => words), ...GENERIC_ORDER_ALIASES])
  let headerRow: string[] | null = null
  let best = 0
  for (const row of rows) {
    const cells = row.slice(0, 26).map(normalise)
    const hits = cells.filter((c) => candidates.has(c)).length
    if (hits > best) {
      best = hits
      headerRow = cells
    }
  }
  if (!headerRow) return {}
  const headers = headerRow
  const given = new Set<number>()
  const out: Record<string, string> = {}
  const take = (key: string, words: readonly string[]) => {
    const index = headers.findIndex((h, i) => !given.has(i) && words.includes(h))
    if (index < 0) return
    given.add(index)
    out[key] = letter(index)
  }
  for (const [key, words] of aliases) take(key, words)
  for (const [key, words] of OWN_ORDER_ALIASES) if (has.has(key)) take(key, words)
  headers.forEach((h, i) => {
    if (given.has(i) || !GENERIC_ORDER_ALIASES.includes(h)) return
    const key = ['customerOrderNumber', 'orderNumber'].find((k) => has.has(k) && !out[k])
    if (!key) return
    given.add(i)
    out[key] = letter(i)
  })
  return out
}

/** The default columns: each field's own, else the letter of its position. */
export function defaultColumns(fields: readonly SheetField[]): Record<string, string> {
  return Object.fromEntries(fields.map((f, i) => [f.key, f.column ?? letter(i)]).filter(([, l]) => l <= 'Z'))
}

/** The mapping as saved: extra fields nested under "extra", unmapped fields left out. */
export function mappingToSave(mapping: Record<string, string>, fields: readonly SheetField[]): Record<string, unknown> {
  const out: Record<string, unknown> = {}
  const extra: Record<string, string> = {}
  for (const f of fields) {
    const column = mapping[f.key]
    if (!column) continue
    if (f.extra) extra[f.key] = column
    else out[f.key] = column
  }
  if (Object.keys(extra).length > 0) out.extra = extra
  return out
}

/** A stored mapping with its "extra" merged into the top level. */
export function mappingFromStored(stored: Record<string, unknown> | null | undefined): Record<string, string> {
  const out: Record<string, string> = {}
  for (const [key, value] of Object.entries(stored ?? {})) {
    if (key === 'extra' && value && typeof value === 'object') Object.assign(out, value)
    else if (typeof value === 'string') out[key] = value
  }
  return out
}

/** The labels of required fields without a column. */
export function unmappedRequired(mapping: Record<string, string>, fields: readonly SheetField[]): string[] {
  return fields.filter((f) => f.required && !mapping[f.key]).map((f) => f.label)
}
