// The rules of a project's sales entries: a line's figures, the save body of the entry dialog with its
// status coupling, the dialog's fill from a stored entry, and the rows of a spreadsheet import.
import { lineIncomeCostTotal } from '@ui/income-cost'
import { cellText, readContext, RecordCells, sheetRow, type SheetRecords } from '@ui/spreadsheet-import'
import type { ProjectIncome } from '../projectsSlice'
import { readSheetDate, yearOf } from '../sheetDates'

export const PAYMENT_STATUSES = ['Paid', 'Partially Received', 'Pending'] as const
export const DELIVERY_STATUSES = ['Dispatched', 'Delivered', 'Return', 'Refund'] as const
export const SALE_STATUSES: readonly string[] = [...PAYMENT_STATUSES, ...DELIVERY_STATUSES]
export const PAYMENT_METHODS = ['Cash', 'Bank Transfer', 'Card', 'Cheque', 'Online', 'Other']

export const isPaymentStatus = (status: string) => (PAYMENT_STATUSES as readonly string[]).includes(status)

type Rates = Record<string, number | undefined>

function num(value: unknown): number {
  if (value === null || value === undefined || value === '') return NaN
  const n = typeof value === 'number' ? value : Number(String(value).trim())
  return Number.isFinite(n) ? n : NaN
}
const orZero = (value: unknown) => (Number.isNaN(num(value)) ? 0 : num(value))

export interface SaleFigures {
  quantity: number
  cost: number
  perUnit: number
  profit: number
  /** Percent; null unless the amount is above 0. */
  margin: number | null
  /** Percent; null unless the cost is above 0. */
  roi: number | null
  received: number
}

/** The derived values of one sale, in its own currency. */
export function saleFigures(income: ProjectIncome): SaleFigures {
  const q = num(income.quantity)
  const quantity = Number.isNaN(q) || q === 0 ? 1 : q
  const amount = orZero(income.amount)
  const cost = lineIncomeCostTotal(income)
  const profit = amount - cost
  const r = orZero(income.receivedAmount)
  const status = income.status ?? ''
  const received = r !== 0 ? r : status === 'Pending' || status === 'Partially Received' ? 0 : amount
  return {
    quantity,
    cost,
    perUnit: cost / quantity,
    profit,
    margin: amount > 0 ? (profit / amount) * 100 : null,
    roi: cost > 0 ? (profit / cost) * 100 : null,
    received,
  }
}

/** The entry dialog's fields, as typed. */
export interface SaleForm {
  title: string
  incomeDate: string
  quantity: string
  customerName: string
  orderNumber: string
  customerOrderNumber: string
  cardUsed: string
  trackingNumber: string
  deliveryDate: string
  currency: string
  amount: string
  itemCost: string
  taxAmount: string
  status: string
  paymentMethod: string
  receivedAmount: string
  notes: string
}

export function emptySaleForm(today: string, currency: string): SaleForm {
  return {
    title: '',
    incomeDate: today,
    quantity: '1',
    customerName: '',
    orderNumber: '',
    customerOrderNumber: '',
    cardUsed: '',
    trackingNumber: '',
    deliveryDate: '',
    currency,
    amount: '',
    itemCost: '',
    taxAmount: '0',
    status: 'Paid',
    paymentMethod: 'Cash',
    receivedAmount: '',
    notes: '',
  }
}

const text = (v: unknown) => (v === null || v === undefined ? '' : String(v))

/** The dialog's fields of a stored sale: cost and tax as line totals, received only when above 0. */
export function saleFormOf(income: ProjectIncome, today: string, currency: string): SaleForm {
  const q = num(income.quantity)
  const quantity = Number.isNaN(q) || q === 0 ? 1 : q
  const lineTotal = (value: unknown, type: string | undefined) => {
    const n = num(value)
    if (Number.isNaN(n)) return ''
    return String(type === undefined || type === null || type === 'per_unit' ? n * quantity : n)
  }
  const received = num(income.receivedAmount)
  return {
    ...emptySaleForm(today, currency),
    title: text(income.title),
    incomeDate: (income.incomeDate ?? today).slice(0, 10),
    quantity: String(quantity),
    customerName: text(income.customerName),
    orderNumber: text(income.orderNumber),
    customerOrderNumber: text(income.customerOrderNumber),
    cardUsed: text(income.cardUsed),
    trackingNumber: text(income.trackingNumber),
    deliveryDate: text(income.deliveryDate).slice(0, 10),
    currency: income.currency || currency,
    amount: text(income.amount),
    itemCost: lineTotal(income.itemCost, income.itemCostType),
    taxAmount: lineTotal(income.taxAmount, income.taxAmountType) || '0',
    status: income.status || 'Paid',
    paymentMethod: income.paymentMethod || 'Cash',
    receivedAmount: received > 0 ? String(received) : '',
    notes: text(income.notes),
  }
}

/**
 * The status that follows a typed received amount or payout while the status is a payment status:
 * "Pending" when either is 0 or less, "Paid" when received reaches the payout, else "Partially Received".
 */
export function coupledStatus(form: Pick<SaleForm, 'status' | 'amount' | 'receivedAmount'>): string {
  if (!isPaymentStatus(form.status) || form.receivedAmount.trim() === '') return form.status
  const payout = orZero(form.amount)
  const received = orZero(form.receivedAmount)
  if (payout <= 0 || received <= 0) return 'Pending'
  return received >= payout ? 'Paid' : 'Partially Received'
}

/** The fields after choosing a status: "Paid" empties the received amount, "Pending" sets it to 0. */
export function withStatus(form: SaleForm, status: string): SaleForm {
  if (status === 'Paid') return { ...form, status, receivedAmount: '' }
  if (status === 'Pending') return { ...form, status, receivedAmount: '0' }
  return { ...form, status }
}

const OPTIONAL_TEXTS = [
  'paymentMethod',
  'customerName',
  'customerOrderNumber',
  'orderNumber',
  'trackingNumber',
  'deliveryDate',
  'cardUsed',
  'notes',
] as const

/**
 * The body of a save. Payment statuses: received = R above 0, else P for "Paid", else 0; the status is
 * "Paid" when received ≥ P, "Partially Received" when above 0, else "Pending". Delivery statuses:
 * received = R when not 0, else P; the status stays. Empty optional values are left out of a new sale
 * and sent as null on an edit, so that emptying a field clears it.
 */
export function saleSaveBody(form: SaleForm, rates: Rates, editing: boolean): Record<string, unknown> {
  const payout = orZero(form.amount)
  const r = orZero(form.receivedAmount)
  let received: number
  let status = form.status
  if (isPaymentStatus(status)) {
    received = r > 0 ? r : status === 'Paid' ? payout : 0
    status = received >= payout ? 'Paid' : received > 0 ? 'Partially Received' : 'Pending'
  } else {
    received = r !== 0 ? r : payout
  }
  const q = Math.trunc(num(form.quantity))
  const body: Record<string, unknown> = {
    title: form.title.trim(),
    amount: payout,
    receivedAmount: received,
    status,
    incomeDate: form.incomeDate,
    quantity: Number.isNaN(q) || q < 1 ? 1 : q,
    currency: form.currency,
  }
  const empty = editing ? null : undefined
  for (const key of OPTIONAL_TEXTS) {
    const value = form[key].trim()
    if (value) body[key] = value
    else if (editing) body[key] = empty
  }
  for (const key of ['itemCost', 'taxAmount'] as const) {
    const n = num(form[key])
    if (!Number.isNaN(n)) {
      body[key] = n
      body[key === 'itemCost' ? 'itemCostType' : 'taxAmountType'] = 'total'
    } else if (editing) {
      body[key] = null
    }
  }
  const rate = form.currency === 'USD' ? 1 : rates[form.currency]
  if (rate) body.amountInUSD = payout / rate
  return body
}

// ---------------------------------------------------------------------------------------- import

export const SALES_TEMPLATE = {
  file: 'sales-entries-template.xlsx',
  sheet: 'Sales Entries',
  headers: ['Date', 'Customer', 'Customer Order Number', 'Payout', 'QTY', 'Tracking Number', 'Order Number',
    'Delivery Date', 'Unit Cost', 'Tax', 'Card Used', 'Title', 'Employee'],
  sample: ['2026-06-01', 'Avery Lindqvist', 'CUST-ORD-001', '500', '10', 'TRK-001', 'ORD-001', '2026-06-05', '40', '0',
    '5435', 'Sale – Product A', 'Jordan Reyes'],
} as const

const TEXT_HEADERS: ReadonlyArray<readonly [string, readonly string[]]> = [
  ['customerName', ['customer', 'customername']],
  ['title', ['title']],
  ['notes', ['notes']],
  ['currency', ['currency']],
  ['paymentMethod', ['paymentmethod', 'payment method']],
  ['status', ['status']],
  ['employeeName', ['employee', 'employeename']],
]
/** Numbers that identify: kept as typed, never in exponent form. */
const CODE_HEADERS: ReadonlyArray<readonly [string, string, readonly string[]]> = [
  ['customerOrderNumber', 'Customer Order Number', ['customer order number', 'customerordernumber']],
  ['orderNumber', 'Order Number', ['order number', 'ordernumber']],
  ['trackingNumber', 'Tracking Number', ['tracking number', 'trackingnumber']],
  ['cardUsed', 'Card Used', ['card used', 'cardused']],
]
const NUMBER_HEADERS: ReadonlyArray<readonly [string, string, readonly string[]]> = [
  ['quantity', 'QTY', ['qty', 'quantity']],
  ['itemCost', 'Unit Cost', ['unit cost', 'itemcost']],
  ['taxAmount', 'Tax', ['tax', 'taxamount']],
]
const TAX_HEADERS = ['tax', 'taxamount']

export interface SalesImport {
  rows: Record<string, unknown>[]
  /** Whether some record has a "Tax" or "taxAmount" column. */
  hasTax: boolean
  /** The rows left out for a cell that cannot be read: "Row 4: Payout \"abc\" is not a number". */
  issues: string[]
}

export interface ImportContext {
  businessCurrency: string
  rates: Rates
  /** Today, local, "YYYY-MM-DD": the income date of a row without one. */
  today: string
}

/** A date cell: "" when empty, reported when it holds no date. */
function dateOf(cells: RecordCells, label: string, headers: readonly string[], year: number): string {
  const cell = cells.raw(headers)
  const date = readSheetDate(cell, year)
  if (!date && cellText(cell) !== '') cells.report(label, `"${cellText(cell).slice(0, 40)}" is not a date`)
  return date
}

/**
 * The bulk import entries of a sheet's records. A record without a payout is passed over (a title or a
 * total row); one with a cell that cannot be read is reported and left out.
 */
export function salesImportRows(sheet: SheetRecords | Record<string, unknown>[], ctx: ImportContext): SalesImport {
  const { records, convention } = Array.isArray(sheet) ? { records: sheet, convention: 'point' as const } : sheet
  const rows: Record<string, unknown>[] = []
  const issues: string[] = []
  let hasTax = false
  records.forEach((record, index) => {
    const context = readContext(convention)
    const cells = new RecordCells(record, context)
    if (TAX_HEADERS.some((h) => cells.has(h))) hasTax = true
    const payout = cells.number('Payout', ['payout', 'amount', 'receivedamount'])
    const incomeDate = dateOf(cells, 'Date', ['date', 'incomedate'], yearOf(ctx.today)) || ctx.today
    const row: Record<string, unknown> = { amount: payout, receivedAmount: payout, incomeDate }
    const deliveryDate = dateOf(cells, 'Delivery Date', ['delivery date', 'deliverydate'], yearOf(incomeDate))
    if (deliveryDate) row.deliveryDate = deliveryDate
    for (const [field, headers] of TEXT_HEADERS) {
      const value = cells.text(headers)
      if (value) row[field] = value
    }
    for (const [field, label, headers] of CODE_HEADERS) {
      const value = cells.code(label, headers)
      if (value) row[field] = value
    }
    for (const [field, label, headers] of NUMBER_HEADERS) {
      const n = cells.number(label, headers)
      if (n !== undefined) row[field] = n
    }
    if (context.problems.length > 0) {
      for (const problem of context.problems) issues.push(`Row ${sheetRow(record, index)}: ${problem}`)
      return
    }
    if (payout === undefined) return
    if (!row.title) row.title = 'Sale – ' + ((row.customerName as string | undefined) ?? incomeDate)
    const currency = String(row.currency || ctx.businessCurrency || 'USD').trim().toUpperCase()
    row.currency = currency
    const rate = currency === 'USD' ? 1 : ctx.rates[currency]
    if (rate) row.amountInUSD = payout / rate
    if (!row.status) row.status = 'Paid'
    rows.push(row)
  })
  return { rows, hasTax, issues }
}

/** The page buttons: 1 to 5 up to page 3, else page − 2 to page + 2, none past the last page. */
export function pageWindow(page: number, totalPages: number): number[] {
  const start = page <= 3 ? 1 : page - 2
  const out: number[] = []
  for (let p = start; p < start + 5 && p <= totalPages; p++) out.push(p)
  return out
}
