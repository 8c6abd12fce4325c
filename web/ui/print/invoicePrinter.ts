// The sales invoice: built as one HTML page and printed from its own window (the sale screen, the invoices,
// the arcade's sessions).
import { escapeHtml } from '@ui/print/html'
import { openPrintWindow, type PrintWindowResult } from '@ui/print/printWindow'
import { footerFor, type InvoiceTemplateConfig } from './invoiceTemplate'
import {
  PRINT_WINDOW_HEIGHT,
  footerHtml,
  frameLayout,
  headerHtml,
  labelLine,
  money,
  num,
  pageHtml,
  row,
  termsHtml,
  type FrameLayout,
} from './printFrame'

export interface CartTaxGroup {
  name: string
  percentage: number | string
  amount: number | string
  type?: 'excluded' | 'included' | string
}

export interface ReceiptOrder {
  orderNumber: string
  paymentMethod: string
  totalAmount: number | string
  amountPaid?: number | string
  balanceDue?: number | string
  amountReceived?: number | string | null
  /** when the order was placed; a reprint shows this date */
  placedAt?: string | null
  createdAt?: string | null
}

export interface ReceiptLine {
  name: string
  quantity: number | string
  price: number | string
  warrantyDays?: number | string | null
}

export interface ReceiptCharge {
  name: string
  amount: number | string
  type?: string
}

export interface ReceiptCustomer {
  name?: string | null
  phone?: string | null
  email?: string | null
}

export interface SalesReceiptInput {
  order: ReceiptOrder
  cart: ReceiptLine[]
  businessName: string
  businessPhone?: string | null
  businessEmail?: string | null
  businessAddress?: string | null
  symbol: string
  invoiceTerms?: string | null
  subtotal: number | string
  excludedTaxes?: CartTaxGroup[]
  includedTaxes?: CartTaxGroup[]
  cartMiscCharges?: ReceiptCharge[]
  selectedCustomer?: ReceiptCustomer | null
  template?: InvoiceTemplateConfig | null
}

export interface PrintOptions {
  /** told when the window could not open (pages pass sonner's toast.error) */
  notify?: (message: string) => void
}

/** The order's own date when it has a valid one, otherwise today. */
export function invoiceDate(order: ReceiptOrder, now: Date = new Date()): string {
  for (const value of [order.placedAt, order.createdAt]) {
    if (value) {
      const d = new Date(value)
      if (!Number.isNaN(d.getTime())) return d.toLocaleDateString()
    }
  }
  return now.toLocaleDateString()
}

function detailsHtml(l: FrameLayout, input: SalesReceiptInput, date: string): string {
  const t = l.template
  const customer = input.selectedCustomer
  const name = customer?.name || 'Walk-in Customer'
  if (l.thermal) {
    return (
      `<div class="lines">` +
      (t.showOrderNumber ? labelLine('Invoice #:', input.order.orderNumber, true) : '') +
      (t.showOrderDate ? labelLine('Date:', date, true) : '') +
      labelLine('Customer:', name) +
      (t.showCustomerPhone && customer?.phone ? labelLine('Phone:', customer.phone, true) : '') +
      (t.showPaymentMethod ? labelLine('Payment:', input.order.paymentMethod) : '') +
      `</div><hr class="dashed">`
    )
  }
  const billTo =
    `<div class="box"><h4>Bill To</h4><div><b>${escapeHtml(name)}</b></div>` +
    (t.showCustomerPhone && customer?.phone ? `<div>${escapeHtml(customer.phone)}</div>` : '') +
    (t.showCustomerEmail && customer?.email ? `<div>${escapeHtml(customer.email)}</div>` : '') +
    `</div>`
  const details =
    (t.showOrderNumber ? labelLine('Invoice #', input.order.orderNumber, true) : '') +
    (t.showOrderDate ? labelLine('Date', date, true) : '') +
    (t.showPaymentMethod ? labelLine('Payment', input.order.paymentMethod) : '')
  return (
    `<div class="boxes">${billTo}` +
    (details ? `<div class="box"><h4>Invoice Details</h4>${details}</div>` : '') +
    `</div>`
  )
}

function itemsHtml(l: FrameLayout, input: SalesReceiptInput): string {
  const s = input.symbol
  const head = l.thermal
    ? `<tr><th>Item</th><th class="num">Qty</th><th class="num">Total</th></tr>`
    : `<tr><th>Item</th><th class="num">Qty</th><th class="num">Unit</th><th class="num">Total</th></tr>`
  const body = (input.cart ?? [])
    .map((line) => {
      const warranty =
        line.warrantyDays && num(line.warrantyDays) > 0
          ? `<div class="warranty">Warranty: ${escapeHtml(line.warrantyDays)} days</div>`
          : ''
      const total = money(s, num(line.price) * num(line.quantity))
      return (
        `<tr><td>${escapeHtml(line.name)}${warranty}</td><td class="num">${escapeHtml(line.quantity)}</td>` +
        (l.thermal ? '' : `<td class="num">${escapeHtml(money(s, line.price))}</td>`) +
        `<td class="num">${escapeHtml(total)}</td></tr>`
      )
    })
    .join('')
  return `<table class="items"><thead>${head}</thead><tbody>${body}</tbody></table>`
}

function totalsHtml(l: FrameLayout, input: SalesReceiptInput): string {
  const t = l.template
  const s = input.symbol
  const o = input.order
  const subtotal = num(input.subtotal)
  let html = row('Subtotal', money(s, subtotal))
  if (t.showTaxBreakdown) {
    for (const tax of input.excludedTaxes ?? []) {
      html += row(`${tax.name} (${num(tax.percentage)}%)`, money(s, tax.amount))
    }
    const included = input.includedTaxes ?? []
    if (included.length) {
      const text = 'Incl. ' + included.map((tax) => `${tax.name} ${num(tax.percentage)}%`).join(', ')
      html += `<div class="row grey"><span>${escapeHtml(text)}</span></div>`
    }
  }
  for (const charge of input.cartMiscCharges ?? []) {
    const amount = charge.type === 'percentage' ? (subtotal * num(charge.amount)) / 100 : num(charge.amount)
    html += row(charge.name, money(s, amount))
  }
  const total = num(o.totalAmount)
  html += row('TOTAL', money(s, total), 'total')
  const balance = num(o.balanceDue)
  if (balance > 0) {
    html += row(`Amount Paid (${o.paymentMethod})`, money(s, o.amountPaid), 'green')
    html += row('Balance Due', money(s, balance), 'red')
  } else {
    html += row(`\u2713 Paid (${o.paymentMethod})`, money(s, total), 'green')
    const received = num(o.amountReceived)
    if (o.paymentMethod === 'Cash' && received > total) {
      html += row('Change', money(s, received - total), 'grey')
    }
  }
  return `<div class="totals">${html}</div>`
}

export function buildInvoiceHtml(input: SalesReceiptInput): string {
  const l = frameLayout(input.template)
  const date = invoiceDate(input.order)
  const body =
    headerHtml(l, {
      business: input,
      title: 'INVOICE',
      titlePx: { modern: 24, classic: 24, compact: 13 },
      number: input.order.orderNumber,
      date,
    }) +
    detailsHtml(l, input, date) +
    itemsHtml(l, input) +
    totalsHtml(l, input) +
    termsHtml(l.template, input.invoiceTerms) +
    footerHtml(footerFor(input.template, 'sales'))
  return pageHtml(l, `Invoice ${input.order.orderNumber ?? ''}`, body, 'Print Invoice')
}

export function openInvoicePrintWindow(input: SalesReceiptInput, options: PrintOptions = {}): PrintWindowResult {
  const l = frameLayout(input.template)
  return openPrintWindow(buildInvoiceHtml(input), {
    width: l.width + 80,
    height: PRINT_WINDOW_HEIGHT,
    trigger: 'button',
    notify: options.notify,
  })
}
