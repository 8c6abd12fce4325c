// The entry tabs' rules: the minutes display, the dialogs' forms and bodies, the import rows read from a
// spreadsheet record, and the templates.
import type { UsdRates } from '@core/currency/currencyRules'
import { cellText, readContext, RecordCells, type ReadContext } from '@ui/spreadsheet-import'
import type { CategoryField, ProjectCategory } from '../projectCategories'
import type { CallCenterEntry, CategoryEntry } from '../projectsSlice'
import { amountInUsd, typedNumber } from '../entryForm'
import { readSheetDate } from '../sheetDates'

type Body = Record<string, unknown>

const two = (n: number) => String(n).padStart(2, '0')

/** Minutes as "hh:mm:ss" of their seconds rounded to whole ones, two digits at least each. */
export function minutesText(minutes: unknown): string {
  const n = Number(minutes)
  const seconds = Number.isFinite(n) && n > 0 ? Math.round(n * 60) : 0
  return `${two(Math.floor(seconds / 3600))}:${two(Math.floor((seconds % 3600) / 60))}:${two(seconds % 60)}`
}

/** A count typed or read from a cell: its whole part, 0 when empty or unreadable. */
export function wholeCount(value: unknown): number {
  const n = Number(cellText(value))
  return cellText(value) !== '' && Number.isFinite(n) ? Math.trunc(n) : 0
}

/** A number of a field or cell, 0 when unreadable. */
const numberOrZero = (value: unknown) => {
  const n = Number(cellText(value))
  return Number.isFinite(n) ? n : 0
}

// The US dollars of an entry's amount at the current rate (the business currency when none is chosen);
// an edit that cannot renew a stored value clears it.
function withUsd(body: Body, amount: number, currency: string, businessCurrency: string, rates: UsdRates | null | undefined, editing: boolean) {
  const usd = amountInUsd(amount, currency || businessCurrency, rates)
  if (usd !== undefined) body.amountInUSD = usd
  else if (editing) body.amountInUSD = null
}

// An optional field: left out of a new entry when empty, sent as null (cleared) on an edit.
function optional(body: Body, key: string, value: string, editing: boolean) {
  if (value) body[key] = value
  else if (editing) body[key] = null
}

export const callCenterCounts = [
  ['calls', 'Calls'],
  ['sale', 'Sale (count)'],
  ['talkMinutes', 'Talk (minutes)'],
  ['pauseMinutes', 'Pause (minutes)'],
  ['dispoMinutes', 'Dispo (minutes)'],
  ['deadMinutes', 'Dead (minutes)'],
  ['timeMinutes', 'Total Time (minutes)'],
] as const
export type CallCenterCount = (typeof callCenterCounts)[number][0]

export type CallCenterForm = Record<CallCenterCount, string> & {
  entryDate: string
  amount: string
  /** "" for the business currency. */
  currency: string
  notes: string
}

export function callCenterForm(entry: CallCenterEntry | null, today: string): CallCenterForm {
  const form = { entryDate: today, amount: '', currency: '', notes: '' } as CallCenterForm
  for (const [key] of callCenterCounts) form[key] = entry?.[key] === undefined || entry[key] === null ? '' : String(entry[key])
  if (!entry) return form
  return {
    ...form,
    entryDate: (entry.entryDate ?? '').slice(0, 10),
    amount: entry.amount === null || entry.amount === undefined || entry.amount === '' ? '' : String(Number(entry.amount)),
    currency: entry.currency ?? '',
    notes: entry.notes ?? '',
  }
}

export function callCenterBody(form: CallCenterForm, editing: boolean, businessCurrency: string, rates: UsdRates | null | undefined): Body {
  const body: Body = { entryDate: form.entryDate }
  for (const [key] of callCenterCounts) body[key] = wholeCount(form[key])
  const amount = typedNumber(form.amount)
  if (amount !== null) {
    body.amount = amount
    withUsd(body, amount, form.currency, businessCurrency, rates, editing)
  } else if (editing) {
    body.amount = null
    body.amountInUSD = null
  }
  optional(body, 'currency', form.currency, editing)
  optional(body, 'notes', form.notes.trim(), editing)
  return body
}

export interface CategoryForm {
  title: string
  entryDate: string
  amount: string
  currency: string
  status: string
  notes: string
  extra: Record<string, string>
}

export const categoryStatuses = ['Recorded', 'Paid', 'Pending'] as const

export function categoryForm(entry: CategoryEntry | null, fields: readonly CategoryField[], today: string): CategoryForm {
  const extra: Record<string, string> = {}
  for (const f of fields) {
    const v = entry?.extraFields?.[f.key]
    extra[f.key] = v === undefined || v === null ? '' : String(v)
  }
  if (!entry) return { title: '', entryDate: today, amount: '', currency: '', status: 'Recorded', notes: '', extra }
  return {
    title: entry.title ?? '',
    entryDate: (entry.entryDate ?? '').slice(0, 10),
    amount: entry.amount === null || entry.amount === undefined ? '' : String(Number(entry.amount)),
    currency: entry.currency ?? '',
    status: entry.status || 'Recorded',
    notes: entry.notes ?? '',
    extra,
  }
}

/** The filled extra fields: text as typed, numbers parsed (0 when unreadable); empty ones left out. */
export function filledExtraFields(fields: readonly CategoryField[], read: (f: CategoryField) => unknown): Record<string, string | number> {
  const out: Record<string, string | number> = {}
  for (const f of fields) {
    const text = cellText(read(f))
    if (text === '') continue
    out[f.key] = f.type === 'text' ? text : numberOrZero(text)
  }
  return out
}

/** The body of a save; no filled extra field leaves extraFields out of a new entry and empties an edited one. */
export function categoryBody(
  form: CategoryForm,
  fields: readonly CategoryField[],
  editing: boolean,
  businessCurrency: string,
  rates: UsdRates | null | undefined,
): Body {
  const amount = typedNumber(form.amount) ?? 0
  const body: Body = { title: form.title.trim(), amount, entryDate: form.entryDate, status: form.status }
  optional(body, 'currency', form.currency, editing)
  withUsd(body, amount, form.currency, businessCurrency, rates, editing)
  optional(body, 'notes', form.notes.trim(), editing)
  const extra = filledExtraFields(fields, (f) => form.extra[f.key])
  if (Object.keys(extra).length > 0) body.extraFields = extra
  else if (editing) body.extraFields = {}
  return body
}

// Currency, notes and employee of an import row, each only when filled.
function rowTexts(body: Body, cells: RecordCells) {
  for (const [key, header] of [
    ['currency', 'currency'],
    ['notes', 'notes'],
    ['employeeName', 'employee'],
  ] as const) {
    const text = cells.text([header, key.toLowerCase()])
    if (text) body[key] = text
  }
}

const importCounts: ReadonlyArray<readonly [CallCenterCount, string, string]> = [
  ['calls', 'calls', 'Calls'],
  ['sale', 'sale', 'Sale'],
  ['timeMinutes', 'time', 'Time'],
  ['pauseMinutes', 'pause', 'Pause'],
  ['talkMinutes', 'talk', 'Talk'],
  ['dispoMinutes', 'dispo', 'Dispo'],
  ['deadMinutes', 'dead', 'Dead'],
]

/** The entry date of an import row: "" when its cell is empty, reported when it holds no date. */
function importDate(cells: RecordCells, year: number): string {
  const cell = cells.raw(['date', 'entrydate'])
  const date = readSheetDate(cell, year)
  if (!date && cellText(cell) !== '') cells.report('Date', `"${cellText(cell).slice(0, 40)}" is not a date`)
  return date
}

/**
 * A call-center import row of a record; null (dropped) without a readable date. A count or amount that
 * cannot be read is reported into the context.
 */
export function callCenterImportRow(record: Record<string, unknown>, year: number, context: ReadContext = readContext()): Body | null {
  const cells = new RecordCells(record, context)
  const entryDate = importDate(cells, year)
  if (!entryDate) return null
  const body: Body = { entryDate }
  for (const [key, header, label] of importCounts) body[key] = cells.whole(label, [header, key.toLowerCase()]) ?? 0
  const amount = cells.number('Amount', ['amount'])
  if (amount !== undefined) body.amount = amount
  rowTexts(body, cells)
  return body
}

/**
 * A category import row; null (dropped) without a readable date or with an amount of 0 or less. A number
 * that cannot be read is reported into the context.
 */
export function categoryImportRow(
  record: Record<string, unknown>,
  category: ProjectCategory,
  year: number,
  context: ReadContext = readContext(),
): Body | null {
  const cells = new RecordCells(record, context)
  const entryDate = importDate(cells, year)
  const amount = cells.number('Amount', ['amount']) ?? 0
  const extra: Record<string, string | number> = {}
  for (const f of category.fields ?? []) {
    const header = f.label.toLowerCase()
    if (f.type === 'text') {
      const text = cells.text([header])
      if (text) extra[f.key] = text
    } else {
      const n = cells.number(f.label, [header])
      if (n !== undefined) extra[f.key] = n
    }
  }
  if (!entryDate || amount <= 0) return null
  const body: Body = { entryDate, title: cells.text(['title']) || category.label + ' entry', amount }
  rowTexts(body, cells)
  if (Object.keys(extra).length > 0) body.extraFields = extra
  return body
}

export interface Template {
  sheet: string
  file: string
  headers: string[]
  sample: string[]
}

export function callCenterTemplate(businessCurrency: string): Template {
  return {
    sheet: 'Call Center Entries',
    file: 'call-center-entries-template.xlsx',
    headers: ['Date', 'Calls', 'Sale', 'Time', 'Pause', 'Talk', 'Dispo', 'Dead', 'Amount', 'Currency', 'Notes', 'Employee'],
    sample: ['2026-06-01', '80', '5', '420', '30', '300', '60', '30', '150', businessCurrency, '', 'Jamie Rivers'],
  }
}

export function categoryTemplate(category: ProjectCategory, businessCurrency: string): Template {
  const fields = category.fields ?? []
  return {
    sheet: 'Entries',
    file: category.key + '-entries-template.xlsx',
    headers: ['Date', 'Title', 'Amount', 'Currency', 'Notes', 'Employee', ...fields.map((f) => f.label)],
    sample: ['2026-06-01', category.label + ' entry', '500', businessCurrency, '', 'Jamie Rivers', ...fields.map(() => '')],
  }
}
