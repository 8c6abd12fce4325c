// The repair ticket: the invoice frame with device details and the payment summary.
import { escapeHtml, escapeMultiline } from '@ui/print/html'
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
  textRow,
  termsHtml,
  type FrameLayout,
} from './printFrame'
import type { PrintOptions } from './printFrame'

/** The repair ticket fields the printer reads. */
export interface PrintableTicket {
  ticketNumber: string
  status?: string | null
  priority?: string | null
  customerName?: string | null
  customerPhone?: string | null
  assignedUser?: { name?: string | null } | null
  deviceType?: string | null
  brand?: string | null
  model?: string | null
  serialNumber?: string | null
  physicalLocation?: string | null
  issue?: string | null
  accessories?: string | null
  estimatedCost?: number | string | null
  advancePayment?: number | string | null
  expectedCompletion?: string | null
  warrantyDays?: number | string | null
  createdAt?: string | null
}

export interface TicketPrintExtras {
  businessPhone?: string | null
  businessEmail?: string | null
  businessAddress?: string | null
  invoiceTerms?: string | null
  template?: InvoiceTemplateConfig | null
}

function localDateTime(value: string | null | undefined): string {
  const d = value ? new Date(value) : new Date()
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleString()
}

/** A year-month-day date as the local date of that day (not shifted by the time zone). */
function localDate(value: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value)
  const d = m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : new Date(value)
  return Number.isNaN(d.getTime()) ? value : d.toLocaleDateString()
}

function detailsHtml(l: FrameLayout, ticket: PrintableTicket, date: string): string {
  const t = l.template
  const name = ticket.customerName || 'Walk-in Customer'
  if (l.thermal) {
    return (
      `<div class="lines">` +
      (t.showOrderNumber ? labelLine('Ticket #:', ticket.ticketNumber, true) : '') +
      (t.showOrderDate ? labelLine('Date:', date, true) : '') +
      labelLine('Customer:', name) +
      (t.showCustomerPhone && ticket.customerPhone ? labelLine('Phone:', ticket.customerPhone, true) : '') +
      `</div><hr class="dashed">`
    )
  }
  const customer =
    `<div class="box"><h4>Customer</h4><div><b>${escapeHtml(name)}</b></div>` +
    (t.showCustomerPhone && ticket.customerPhone ? `<div>${escapeHtml(ticket.customerPhone)}</div>` : '') +
    `</div>`
  const details =
    (t.showOrderNumber ? labelLine('Ticket #', ticket.ticketNumber, true) : '') +
    (t.showOrderDate ? labelLine('Date', date, true) : '') +
    (ticket.status ? labelLine('Status', ticket.status) : '')
  return (
    `<div class="boxes">${customer}` +
    (details ? `<div class="box"><h4>Ticket Details</h4>${details}</div>` : '') +
    `</div>`
  )
}

function deviceHtml(l: FrameLayout, ticket: PrintableTicket): string {
  const t = l.template
  const rows: [string, unknown, boolean][] = [
    ['Device', ticket.deviceType, true],
    ['Brand', ticket.brand, true],
    ['Model', ticket.model, true],
    ['Serial / IMEI', ticket.serialNumber, t.ticketShowSerialNumber],
    ['Location', ticket.physicalLocation, t.ticketShowPhysicalLocation],
    ['Priority', ticket.priority, t.ticketShowPriority],
    [
      'Expected By',
      ticket.expectedCompletion ? localDate(ticket.expectedCompletion) : '',
      t.ticketShowExpectedCompletion,
    ],
    ['Technician', ticket.assignedUser?.name, t.ticketShowAssignedTech],
  ]
  let html = rows
    .filter(([, value, shown]) => shown && value !== null && value !== undefined && value !== '')
    .map(([label, value]) => textRow(label, String(value)))
    .join('')
  if (ticket.issue) html += `<div class="line"><b>Issue:</b> ${escapeMultiline(ticket.issue)}</div>`
  if (ticket.accessories && t.ticketShowAccessories) {
    html += `<div class="line"><b>Accessories:</b> ${escapeMultiline(ticket.accessories)}</div>`
  }
  return `<div class="section"><h4>Device Details</h4>${html}</div>`
}

function paymentHtml(symbol: string, ticket: PrintableTicket): string {
  const estimate = num(ticket.estimatedCost)
  const advance = num(ticket.advancePayment)
  const outstanding = estimate - advance
  const colour = outstanding > 0 ? '#dc2626' : '#16a34a'
  return (
    `<div class="section"><h4>Payment Summary</h4>` +
    row('Estimated Cost', money(symbol, estimate)) +
    row('Advance Paid', money(symbol, advance), 'green') +
    `<div class="row" style="font-size:15px;font-weight:bold;color:${colour}"><span>Outstanding</span>` +
    `<span class="fig">${escapeHtml(money(symbol, outstanding))}</span></div></div>`
  )
}

function warrantyHtml(ticket: PrintableTicket): string {
  if (!ticket.warrantyDays || num(ticket.warrantyDays) <= 0) return ''
  return (
    `<div class="section grey">\u2139\uFE0F Warranty: <b>${escapeHtml(ticket.warrantyDays)} days</b> from repair completion</div>`
  )
}

export function buildTicketHtml(
  ticket: PrintableTicket,
  businessName: string,
  symbol: string,
  extras: TicketPrintExtras = {},
): string {
  const l = frameLayout(extras.template)
  const date = localDateTime(ticket.createdAt)
  const body =
    headerHtml(l, {
      business: { businessName, ...extras },
      title: 'REPAIR TICKET',
      titlePx: { modern: 22, classic: 20, compact: 13 },
      titleLetterSpacing: { classic: '1px' },
      number: ticket.ticketNumber,
      date,
    }) +
    detailsHtml(l, ticket, date) +
    deviceHtml(l, ticket) +
    paymentHtml(symbol, ticket) +
    warrantyHtml(ticket) +
    termsHtml(l.template, extras.invoiceTerms) +
    footerHtml(footerFor(extras.template, 'repair'))
  return pageHtml(l, `Ticket ${ticket.ticketNumber ?? ''}`, body, 'Print Ticket')
}

export function printTicket(
  ticket: PrintableTicket,
  businessName: string,
  symbol: string,
  invoiceTerms?: string | null,
  template?: InvoiceTemplateConfig | null,
  businessPhone?: string | null,
  businessEmail?: string | null,
  businessAddress?: string | null,
  options: PrintOptions = {},
): PrintWindowResult {
  const html = buildTicketHtml(ticket, businessName, symbol, {
    businessPhone,
    businessEmail,
    businessAddress,
    invoiceTerms,
    template,
  })
  return openPrintWindow(html, {
    width: frameLayout(template).width + 80,
    height: PRINT_WINDOW_HEIGHT,
    trigger: 'button',
    notify: options.notify,
  })
}
