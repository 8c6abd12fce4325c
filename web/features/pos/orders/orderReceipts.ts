// The invoices page's own printouts: the receipt of a sales order printed from its detail dialog, the
// instalment receipt, and the sales invoice input for printing a sales row with the shared printer.
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from '@ui/print/html'
import { openPrintWindow, printButtonHtml, PRINT_BUTTON_CSS, type PrintWindowResult } from '@ui/print/printWindow'
import { defaultInvoiceTemplate, footerFor, type InvoiceTemplateConfig } from '../printing/invoiceTemplate'
import type { PrintOptions, SalesReceiptInput } from '../printing/invoicePrinter'
import { charges, localDate, localDateTime, parseJsonList, taxGroups, toNumber } from './orderRules'
import type { SalesOrder, UnifiedInvoice } from './ordersSlice'

export const ORDER_RECEIPT_FEATURES = { width: 560, height: 760 }
export const INSTALLMENT_RECEIPT_FEATURES = { width: 480, height: 640 }

/** Receipt amounts: symbol and 2 decimals, no grouping. */
function amount(symbol: string, value: unknown): string {
  return symbol + (toNumber(value) ?? 0).toFixed(2)
}

export interface BusinessDetails {
  businessName: string
  businessPhone?: string | null
  businessEmail?: string | null
  businessAddress?: string | null
  invoiceTerms?: string | null
}

/** What the shared sales-invoice printer needs for a stored order (no amount received: no change line). */
export function salesReceiptInput(
  order: SalesOrder,
  business: BusinessDetails,
  symbol: string,
  template: InvoiceTemplateConfig | null,
): SalesReceiptInput {
  const taxes = taxGroups(order.taxesJson)
  const customer = order.customer && order.customer.name ? order.customer : null
  return {
    order: {
      orderNumber: order.orderNumber,
      paymentMethod: order.paymentMethod,
      totalAmount: order.totalAmount,
      amountPaid: order.amountPaid,
      balanceDue: order.balanceDue,
      placedAt: order.placedAt,
    },
    cart: (order.lines ?? []).map((line) => ({
      name: line.product?.name || 'Item',
      quantity: line.quantity,
      price: line.unitPrice,
      warrantyDays: line.warrantyDays,
    })),
    businessName: business.businessName,
    businessPhone: business.businessPhone,
    businessEmail: business.businessEmail,
    businessAddress: business.businessAddress,
    symbol,
    invoiceTerms: business.invoiceTerms,
    subtotal: order.subtotal,
    excludedTaxes: taxes.excluded,
    includedTaxes: taxes.included,
    cartMiscCharges: charges(order.miscChargesJson),
    selectedCustomer: customer ? { name: customer.name, phone: customer.phone } : null,
    template,
  }
}

/** A label and its value; a figure (an amount, a number, a date) is never split over two lines. */
function line(label: string, value: string, cls = '', figure = false): string {
  return (
    `<div class="row${cls ? ' ' + cls : ''}"><span>${escapeHtml(label)}</span>` +
    `<span${figure ? ' class="fig"' : ''}>${escapeHtml(value)}</span></div>`
  )
}
const figureLine = (label: string, value: string, cls = '') => line(label, value, cls, true)

/** Figures keep their width; labels wrap between words only, so long names take the wrap. */
const FIGURE_CSS = `.fig,th,td.num{white-space:nowrap}.row>span:first-child{overflow-wrap:normal}.row>span:last-child{text-align:right}`

export interface OrderReceiptInput extends BusinessDetails {
  order: SalesOrder
  symbol: string
  logoUrl?: string | null
}

/** The receipt of fixed layout printed from the detail dialog (built-in template defaults). */
export function buildOrderReceiptHtml(input: OrderReceiptInput): string {
  const { order, symbol: s } = input
  const c = defaultInvoiceTemplate.primaryColor
  const logo = safeImageUrl(input.logoUrl)
  const customer = order.customer
  const lines = order.lines ?? []
  const subtotal = toNumber(order.subtotal) ?? 0

  let items = ''
  if (lines.length > 0) {
    const body = lines
      .map((l) => {
        const qty = toNumber(l.quantity) ?? 0
        const price = toNumber(l.unitPrice) ?? 0
        const warranty = toNumber(l.warrantyDays)
        return (
          `<tr><td>${escapeHtml(l.product?.name || 'Item')}` +
          (warranty && warranty > 0 ? `<div class="warranty">Warranty: ${escapeHtml(warranty)} Days</div>` : '') +
          `</td><td class="num">${escapeHtml(qty)}</td><td class="num">${escapeHtml(amount(s, price))}</td>` +
          `<td class="num">${escapeHtml(amount(s, price * qty))}</td></tr>`
        )
      })
      .join('')
    items =
      `<table class="items"><thead><tr><th>Item</th><th class="num">Qty</th><th class="num">Unit</th>` +
      `<th class="num">Total</th></tr></thead><tbody>${body}</tbody></table><hr class="dashed">`
  }

  let totals = figureLine('Subtotal', amount(s, subtotal))
  const taxList = parseJsonList(order.taxesJson)
  if (taxList && taxList.length > 0) {
    const taxes = taxGroups(order.taxesJson)
    for (const t of taxes.excluded) totals += figureLine(`${t.name} (${toNumber(t.percentage) ?? 0}%)`, amount(s, t.amount))
    if (taxes.included.length) {
      const text = 'Incl. ' + taxes.included.map((t) => `${t.name} ${toNumber(t.percentage) ?? 0}%`).join(', ')
      totals += `<div class="row grey"><span>${escapeHtml(text)}</span></div>`
    }
  } else {
    totals += figureLine('Tax', amount(s, order.taxAmount))
  }
  for (const ch of charges(order.miscChargesJson)) {
    const value = ch.type === 'percentage' ? (subtotal * (toNumber(ch.amount) ?? 0)) / 100 : toNumber(ch.amount) ?? 0
    totals += figureLine(ch.name, amount(s, value))
  }
  totals += figureLine('TOTAL', amount(s, order.totalAmount), 'total')
  totals += figureLine('Amount Paid', amount(s, order.amountPaid), 'green')
  if ((toNumber(order.balanceDue) ?? 0) > 0) totals += figureLine('Balance Due', amount(s, order.balanceDue), 'red')

  const terms = input.invoiceTerms && input.invoiceTerms.trim()
  const css =
    `*{box-sizing:border-box}body{margin:0;background:#f3f4f6;font-family:Arial,sans-serif;font-size:14px;color:#111827}` +
    `.page{max-width:480px;margin:0 auto;padding:28px;background:#fff;border-top:4px solid ${c};overflow-wrap:anywhere}` +
    `.head{text-align:center}.head img{max-height:64px;max-width:160px}` +
    `.biz{font-size:20px;font-weight:bold;color:${c}}.sub{color:#6b7280;font-size:12px}` +
    `.dashed{border:0;border-top:1px dashed #9ca3af;margin:12px 0}` +
    `.row{display:flex;justify-content:space-between;gap:12px;padding:2px 0}` +
    `.row.total{font-weight:bold;color:${c};font-size:16px}.row.green{color:#16a34a}.row.red{color:#dc2626}` +
    `.grey{color:#6b7280}table.items{width:100%;border-collapse:collapse}table.items th{text-align:left;font-size:12px}` +
    `table.items .num{text-align:right;padding-left:8px}${FIGURE_CSS}.warranty{font-style:italic;font-size:11px;color:#6b7280}` +
    `.footer{text-align:center;margin-top:8px}.terms{margin-top:12px;font-size:12px}` +
    `.print-btn{display:block;margin:16px auto 0;padding:8px 20px;border:0;border-radius:6px;background:${c};color:#fff;cursor:pointer}` +
    PRINT_BUTTON_CSS
  const body =
    `<div class="head">` +
    (logo ? `<img src="${escapeHtml(logo)}" alt="">` : '') +
    `<div class="biz">${escapeHtml(input.businessName)}</div><div class="sub">Official Receipt</div></div>` +
    `<hr class="dashed">` +
    figureLine('Invoice #', order.orderNumber ?? '') +
    figureLine('Date', localDateTime(order.placedAt)) +
    line('Customer', customer?.name || 'Walk-in Customer') +
    (customer?.phone ? figureLine('Phone', customer.phone) : '') +
    line('Payment', order.paymentMethod ?? '') +
    `<hr class="dashed">` +
    items +
    totals +
    `<hr class="dashed"><div class="footer">Thank you for your business!</div>` +
    (terms ? `<div class="terms"><b>Terms &amp; Conditions</b><div>${escapeMultiline(terms)}</div></div>` : '')
  return (
    `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>${escapeHtml(`Receipt ${order.orderNumber ?? ''}`)}</title>` +
    `<style>${css}</style></head><body><div class="page">${body}` +
    printButtonHtml('Print Invoice', 'print-btn') +
    `</div></body></html>`
  )
}

export function printOrderReceipt(input: OrderReceiptInput, options: PrintOptions = {}): PrintWindowResult {
  return openPrintWindow(buildOrderReceiptHtml(input), {
    ...ORDER_RECEIPT_FEATURES,
    trigger: 'button',
    notify: options.notify,
  })
}

export interface InstallmentReceiptInput {
  row: UnifiedInvoice
  businessName: string
  symbol: string
  template: InvoiceTemplateConfig | null
}

/** The instalment receipt, written from the list row. */
export function buildInstallmentReceiptHtml({ row, businessName, symbol, template }: InstallmentReceiptInput): string {
  const c = safeColor(template?.primaryColor, defaultInvoiceTemplate.primaryColor)
  const paid = row.status === 'Paid'
  const badge = paid ? 'background:#dcfce7;color:#15803d' : 'background:#fef3c7;color:#b45309'
  const number = row.invoiceNumber || String(row.id ?? '').slice(0, 8)
  const css =
    `body{margin:0;font-family:Arial,sans-serif;font-size:14px;color:#111827}` +
    `.page{max-width:420px;margin:0 auto;padding:28px;overflow-wrap:anywhere}` +
    `h1{font-size:20px;color:${c};margin:0 0 4px}.sub{color:#6b7280;margin-bottom:16px}` +
    `.row{display:flex;justify-content:space-between;gap:12px;padding:4px 0;border-bottom:1px solid #f3f4f6}` +
    `.amount{font-size:28px;font-weight:bold;color:${c};text-align:center;margin:20px 0 8px}` +
    FIGURE_CSS +
    `.badge{display:inline-block;padding:2px 10px;border-radius:999px;font-size:12px;font-weight:bold}` +
    `.center{text-align:center}.footer{margin-top:18px;text-align:center;color:#6b7280;font-size:12px}` +
    `.print-btn{display:block;margin:18px auto 0;padding:8px 20px;border:0;border-radius:6px;background:${c};color:#fff;cursor:pointer}` +
    PRINT_BUTTON_CSS
  const body =
    `<h1>${escapeHtml(businessName)}</h1><div class="sub">Installment Receipt</div>` +
    line('Customer', row.customerName || '\u2014') +
    figureLine('Invoice #', number) +
    figureLine('Date', localDate(row.date)) +
    `<div class="amount">${escapeHtml(amount(symbol, row.amountPaid ?? row.totalAmount))}</div>` +
    `<div class="center"><span class="badge" style="${badge}">${escapeHtml(row.status)}</span></div>` +
    `<div class="footer">${escapeMultiline(footerFor(template, 'installment'))}</div>`
  return (
    `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>Installment Receipt</title><style>${css}</style></head>` +
    `<body><div class="page">${body}${printButtonHtml('Print Receipt', 'print-btn')}</div></body></html>`
  )
}

export function printPosInstallmentReceipt(input: InstallmentReceiptInput, options: PrintOptions = {}): PrintWindowResult {
  return openPrintWindow(buildInstallmentReceiptHtml(input), {
    ...INSTALLMENT_RECEIPT_FEATURES,
    trigger: 'button',
    notify: options.notify,
  })
}
