// The clients page's rules: invoice figures in cents, the instalment re-split triggers, the summary in
// the display currency, amounts as the panel shows them, and which proof links the page opens.
import { apiUrl } from '@core/api'
import { formatDocumentAmount, invoiceSymbol } from '@ui/print/money'
import { installmentCount, splitInstallments, type InstallmentRow } from '@ui/split-installments'
import type { ClientInvoice, Decimal, InvoiceBody, InvoiceSummary } from './projectClientsSlice'

export const numberOf = (v: unknown): number => {
  const n = typeof v === 'number' ? v : Number.parseFloat(String(v ?? ''))
  return Number.isFinite(n) ? n : 0
}
const cents = (v: number) => Math.round(v * 100)
/** pct % of an amount in cents, half up, as the server rounds it. */
const percentCents = (c: number, pct: number) => Math.floor((c * pct) / 100 + 0.5 + 1e-9)

export interface InvoiceFigures {
  subtotal: number
  tax: number
  total: number
  share: number
  net: number
}

/** Subtotal of the lines (unreadable amounts count 0), tax when on, total, the third party's share and the net. */
export function invoiceFigures(
  lines: readonly { amount: unknown }[],
  tax: { on: boolean; rate: unknown },
  thirdParty: { on: boolean; pct: unknown },
): InvoiceFigures {
  const subtotal = lines.reduce((sum, l) => sum + cents(numberOf(l.amount)), 0)
  const taxCents = tax.on ? percentCents(subtotal, numberOf(tax.rate)) : 0
  const total = subtotal + taxCents
  const share = thirdParty.on ? percentCents(total, numberOf(thirdParty.pct)) : 0
  return { subtotal: subtotal / 100, tax: taxCents / 100, total: total / 100, share: share / 100, net: (total - share) / 100 }
}

/** What is still owed: max(0, total − amountPaid). */
export const invoicePending = (invoice: Pick<ClientInvoice, 'total' | 'amountPaid'>) =>
  Math.max(0, numberOf(invoice.total) - numberOf(invoice.amountPaid))

// ------------------------------------------------------------------------------------ the invoice form

export interface LineRow {
  description: string
  amount: string
}

export interface InvoiceForm {
  lines: LineRow[]
  applyTax: boolean
  taxRate: string
  thirdParty: boolean
  thirdPartyPct: string
  showThirdParty: boolean
  sendToClient: boolean
  currency: string
  dueDate: string
  notes: string
  installmentsOn: boolean
  count: number
  installments: InstallmentRow[]
}

/** A new invoice's form, or the form of the one being edited. */
export function invoiceFormOf(invoice: ClientInvoice | null, businessTaxRate: number): InvoiceForm {
  if (!invoice) {
    return {
      lines: [{ description: '', amount: '' }],
      applyTax: businessTaxRate > 0,
      taxRate: String(businessTaxRate),
      thirdParty: false,
      thirdPartyPct: '',
      showThirdParty: false,
      sendToClient: false,
      currency: '',
      dueDate: '',
      notes: '',
      installmentsOn: false,
      count: 2,
      installments: [],
    }
  }
  const rate = numberOf(invoice.taxRate)
  const rows = (invoice.installments ?? []).map((i) => ({ amount: numberOf(i.amount), dueDate: (i.dueDate ?? '').slice(0, 10) }))
  return {
    lines: invoice.lineItems.length > 0
      ? invoice.lineItems.map((l) => ({ description: l.description, amount: String(l.amount ?? '') }))
      : [{ description: '', amount: '' }],
    applyTax: rate > 0,
    taxRate: String(rate > 0 ? rate : businessTaxRate),
    thirdParty: !!invoice.thirdPartyEnabled,
    thirdPartyPct: invoice.thirdPartyEnabled ? String(numberOf(invoice.thirdPartyPercentage)) : '',
    showThirdParty: !!invoice.showThirdPartyToClient,
    sendToClient: !!invoice.sentToClientAt,
    currency: invoice.currency ?? '',
    dueDate: (invoice.dueDate ?? '').slice(0, 10),
    notes: invoice.notes ?? '',
    installmentsOn: !!invoice.installmentsEnabled && rows.length > 0,
    count: rows.length > 0 ? rows.length : 2,
    installments: rows,
  }
}

const figuresOf = (f: InvoiceForm) =>
  invoiceFigures(f.lines, { on: f.applyTax, rate: f.taxRate }, { on: f.thirdParty, pct: f.thirdPartyPct })

/** Instalments switched on or off: on splits the total into the count's rows. */
export function withInstallmentsOn(f: InvoiceForm, on: boolean): InvoiceForm {
  return { ...f, installmentsOn: on, installments: on ? splitInstallments(f.count, figuresOf(f).total, f.installments) : f.installments }
}

/** A new count: the total split again into that many rows. */
export function withCount(f: InvoiceForm, value: unknown): InvoiceForm {
  const count = installmentCount(value)
  return { ...f, count, installments: f.installmentsOn ? splitInstallments(count, figuresOf(f).total, f.installments) : f.installments }
}

/** A changed line: while instalments are on, the new subtotal with tax (unrounded) is split again. */
export function withLines(f: InvoiceForm, lines: LineRow[]): InvoiceForm {
  const next = { ...f, lines }
  if (!f.installmentsOn) return next
  const subtotal = lines.reduce((sum, l) => sum + numberOf(l.amount), 0)
  const total = f.applyTax ? subtotal * (1 + numberOf(f.taxRate) / 100) : subtotal
  return { ...next, installments: splitInstallments(f.count, total, f.installments) }
}

/** The request body, or the error the dialog shows. */
export function invoiceBodyOf(f: InvoiceForm): { body: InvoiceBody } | { error: string } {
  const lines = f.lines.filter((l) => l.description.trim() !== '')
  if (lines.length === 0) return { error: 'Add at least one line item with a description.' }
  if (f.installmentsOn && f.installments.some((r) => !r.dueDate)) return { error: 'Please set a due date for all installments.' }
  const body: InvoiceBody = {
    lineItems: lines.map((l) => ({ description: l.description.trim(), amount: numberOf(l.amount) })),
    notes: f.notes,
    taxRate: f.applyTax ? numberOf(f.taxRate) : 0,
    dueDate: f.dueDate || null,
    thirdPartyEnabled: f.thirdParty,
    thirdPartyPercentage: f.thirdParty ? numberOf(f.thirdPartyPct) : 0,
    showThirdPartyToClient: f.thirdParty ? f.showThirdParty : false,
    sendToClient: f.sendToClient,
    installmentsEnabled: f.installmentsOn,
    installments: f.installmentsOn
      ? f.installments.map((r, i) => ({ installmentNumber: i + 1, amount: numberOf(r.amount), dueDate: r.dueDate }))
      : [],
  }
  if (f.currency) body.currency = f.currency
  return { body }
}

// ---------------------------------------------------------------------------------------- summaries

export type SummaryField = 'earning' | 'paid' | 'pending'

/** Σ over the summary's currencies of value × rate(display) ÷ rate(code); a missing rate counts 1, a rate of 0 leaves the value as it is. */
export function summaryIn(summary: InvoiceSummary, field: SummaryField, display: string, rates: Record<string, number>): number {
  const rate = (code: string) => (typeof rates[code] === 'number' ? rates[code] : 1)
  return Object.entries(summary.byCurrency).reduce((sum, [code, row]) => {
    const value = numberOf(row?.[field])
    const own = rate(code)
    return sum + (own === 0 ? value : (value * rate(display)) / own)
  }, 0)
}

/** An amount as the panel shows it: the invoice's symbol (else the business's) and en-US grouping; "—" when missing. */
export function panelMoney(currency: string | null | undefined, businessSymbol: string, value: Decimal): string {
  if (value === null || value === undefined || value === '') return '—'
  return formatDocumentAmount(invoiceSymbol(currency, businessSymbol), value)
}

/** Whether a proof link is one of this server's uploads (a private one carries its signature), the only kind the page opens. */
export function isUploadLink(url: string | null | undefined): boolean {
  if (!url) return false
  const base = apiUrl('/uploads/')
  return url.startsWith(base) && /^[0-9a-f]{32}(\.[a-z0-9]{1,8})?(\?exp=\d+&sig=[A-Za-z0-9_-]+)?$/.test(url.slice(base.length))
}

export const statusChip = (status: string) =>
  status === 'Paid'
    ? 'border-green-200 bg-green-50 text-green-700 dark:border-green-900 dark:bg-green-950/40 dark:text-green-300'
    : status === 'Payment Submitted'
      ? 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-300'
      : status === 'Partially Paid'
        ? 'border-purple-200 bg-purple-50 text-purple-700 dark:border-purple-900 dark:bg-purple-950/40 dark:text-purple-300'
        : status === 'Draft'
          ? 'border-gray-200 bg-gray-50 text-gray-700 dark:border-gray-800 dark:bg-gray-900/40 dark:text-gray-300'
          : 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300'
