// The printed client invoice and instalment receipt: self-contained pages for a print window. Every
// value is escaped, the colour checked and the logo limited to our uploads and http(s) links.
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from '@ui/print/html'
import { footerFor, type InvoiceTemplateConfig } from '@ui/print/invoiceTemplate'
import { invoiceSymbol } from '@ui/print/money'
import { openPrintWindow, PRINT_BUTTON_CSS, printButtonHtml } from '@ui/print/printWindow'
import { numberOf } from './clientRules'
import type { ClientInvoice, InvoiceInstallment, ProjectClient } from './projectClientsSlice'

export const DEFAULT_CLIENT_COLOR = '#2563eb'

export interface ClientPrintContext {
  businessName: string
  logoUrl?: string | null
  template: Partial<InvoiceTemplateConfig> | null
  /** The business currency's symbol, for invoices without a currency. */
  businessSymbol: string
}

const localDate = (v: string | null | undefined) => {
  if (!v) return '—'
  const bare = /^(\d{4})-(\d{2})-(\d{2})$/.exec(v)
  const d = bare ? new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3])) : new Date(v)
  return Number.isNaN(d.getTime()) ? '—' : d.toLocaleDateString()
}

/** The symbol and two decimals, no grouping. */
const plain = (symbol: string, v: unknown) => escapeHtml(symbol + numberOf(v).toFixed(2))

function pill(text: string, bg: string, fg: string) {
  return `<span class="pill" style="background:${bg};color:${fg}">${escapeHtml(text)}</span>`
}

const invoicePill = (status: string) =>
  status === 'Paid'
    ? pill('Paid', '#dcfce7', '#15803d')
    : status === 'Partially Paid'
      ? pill(status, '#dbeafe', '#1d4ed8')
      : pill(status || 'Draft', '#fef3c7', '#b45309')
const installmentPill = (status: string) =>
  status === 'Paid' ? pill('Paid', '#dcfce7', '#15803d') : pill(status || 'Pending', '#fef3c7', '#b45309')

function logoHtml(ctx: ClientPrintContext) {
  const src = safeImageUrl(ctx.logoUrl)
  return src ? `<div class="center"><img src="${escapeHtml(src)}" alt="" style="max-height:60px;max-width:140px"></div>` : ''
}

function page(title: string, width: number, colour: string, body: string) {
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title><style>
body{font-family:'Helvetica Neue',Arial,sans-serif;font-size:14px;color:#111827;max-width:${width}px;margin:0 auto;padding:28px}
h1{color:${colour};font-size:22px;font-weight:700;margin:8px 0 2px;text-align:center}
.center{text-align:center}.sub{color:#6b7280;font-size:12px;text-align:center}
hr{border:0;border-top:1px dashed #d1d5db;margin:14px 0}
.row{display:flex;justify-content:space-between;margin:4px 0}
table{width:100%;border-collapse:collapse;margin:8px 0}
th{background:${colour};color:#fff;text-align:left;padding:4px 6px}
td{padding:4px 6px;border-bottom:1px solid #f3f4f6}.num{text-align:right}
.pill{display:inline-block;border-radius:999px;padding:1px 10px;font-size:12px;font-weight:600}
.total{color:${colour};font-weight:700;font-size:22px;text-align:right;margin:8px 0}
.cut{color:#b45309}.box{border:1px solid #e5e7eb;border-radius:8px;padding:8px;margin:10px 0}
.footer{color:#6b7280;text-align:center;margin-top:12px}
.print-btn{display:block;margin:18px auto 0;background:${colour};color:#fff;border:0;border-radius:6px;padding:8px 18px;font-size:14px}
${PRINT_BUTTON_CSS}
</style></head><body>${body}</body></html>`
}

/** The printed client invoice. */
export function clientInvoiceHtml(invoice: ClientInvoice, client: ProjectClient, ctx: ClientPrintContext): string {
  const colour = safeColor(ctx.template?.primaryColor, DEFAULT_CLIENT_COLOR)
  const symbol = invoiceSymbol(invoice.currency, ctx.businessSymbol)
  const money = (v: unknown) => plain(symbol, v)
  const rate = numberOf(invoice.taxRate)
  const paid = numberOf(invoice.amountPaid)
  let html = logoHtml(ctx)
  html += `<h1>${escapeHtml(ctx.businessName)}</h1><div class="sub">Client Invoice</div><hr>`
  if (invoice.invoiceNumber) html += `<div class="row"><span>Invoice #</span><strong>${escapeHtml(invoice.invoiceNumber)}</strong></div>`
  html += `<div class="row"><span>Client</span><strong>${escapeHtml(client.name)}</strong></div>`
  if (client.company) html += `<div class="row"><span>Company</span><span>${escapeHtml(client.company)}</span></div>`
  html += `<div class="row"><span>Status</span>${invoicePill(invoice.status)}</div>`
  html += `<div class="row"><span>Date</span><span>${escapeHtml(localDate(invoice.createdAt))}</span></div>`
  const due = invoice.dueDate ? localDate(invoice.dueDate) : 'On receipt'
  html += `<div class="row"><span>Due Date</span><span>${escapeHtml(due)}</span></div><hr>`
  const lines = (invoice.lineItems ?? [])
    .map((l) => `<tr><td>${escapeHtml(l.description)}</td><td class="num">${money(l.amount)}</td></tr>`)
    .join('')
  html += `<table><thead><tr><th>Description</th><th class="num">Amount</th></tr></thead><tbody>${lines}</tbody></table>`
  html += `<div class="row"><span>Subtotal</span><span>${money(invoice.subtotal)}</span></div>`
  if (rate > 0) html += `<div class="row"><span>Tax (${escapeHtml(rate)}%)</span><span>${money(invoice.taxAmount)}</span></div>`
  html += `<div class="total">${money(invoice.total)}</div>`
  if (invoice.thirdPartyEnabled && invoice.showThirdPartyToClient) {
    html += `<div class="row cut"><span>3rd Party Cut (${escapeHtml(numberOf(invoice.thirdPartyPercentage))}%)</span><span>-${money(invoice.thirdPartyAmount)}</span></div>`
  }
  if (paid > 0) {
    html += `<div class="row"><span>Paid</span><span>${money(paid)}</span></div>`
    html += `<div class="row"><strong>Pending</strong><strong>${money(Math.max(0, numberOf(invoice.total) - paid))}</strong></div>`
  }
  if (invoice.notes) html += `<p><em>${escapeMultiline(invoice.notes)}</em></p>`
  const installments = invoice.installments ?? []
  if (installments.length > 0) {
    const rows = installments
      .map(
        (i) =>
          `<tr><td>${escapeHtml(i.installmentNumber)}</td><td>${money(i.amount)}</td><td>${escapeHtml(localDate(i.dueDate))}</td>` +
          `<td>${escapeHtml(localDate(i.paidAt))}</td><td>${installmentPill(i.status)}</td></tr>`,
      )
      .join('')
    html += `<div class="box"><strong>Payment Installments</strong><table><thead><tr><th>#</th><th>Amount</th><th>Due</th><th>Paid On</th><th>Status</th></tr></thead><tbody>${rows}</tbody></table></div>`
  }
  html += `<hr><div class="footer">${escapeMultiline(footerFor(ctx.template, 'client'))}</div>`
  html += printButtonHtml('Print Invoice', 'print-btn')
  return page(`Invoice — ${client.name}`, 480, colour, html)
}

/** The printed receipt of one instalment. */
export function clientInstallmentHtml(
  invoice: ClientInvoice,
  installment: InvoiceInstallment,
  client: ProjectClient,
  ctx: ClientPrintContext,
): string {
  const colour = safeColor(ctx.template?.primaryColor, DEFAULT_CLIENT_COLOR)
  const symbol = invoiceSymbol(invoice.currency, ctx.businessSymbol)
  const money = (v: unknown) => plain(symbol, v)
  const paid = installment.status === 'Paid'
  let html = logoHtml(ctx)
  html += `<h1 style="font-size:20px">${escapeHtml(ctx.businessName)}</h1><div class="sub">Installment Receipt</div><hr>`
  html += `<div class="row"><span>Client</span><strong>${escapeHtml(client.name)}</strong></div>`
  html += `<div class="row"><span>Invoice Total</span><span>${money(invoice.total)}</span></div>`
  html += `<div class="row"><span>Installment</span><span>#${escapeHtml(installment.installmentNumber)}</span></div>`
  html += `<div class="row"><span>Due Date</span><span>${escapeHtml(localDate(installment.dueDate))}</span></div>`
  if (paid) html += `<div class="row"><span>Paid On</span><span>${escapeHtml(localDate(installment.paidAt))}</span></div>`
  html += `<div class="center" style="color:${colour};font-size:28px;font-weight:700;margin:16px 0">${money(installment.amount)}</div>`
  html += `<div class="center">${installmentPill(installment.status)}</div>`
  html += `<hr><div class="footer">${escapeMultiline(footerFor(ctx.template, 'clientInstallment'))}</div>`
  html += printButtonHtml('Print Receipt', 'print-btn')
  return page(`Installment #${installment.installmentNumber} — ${client.name}`, 420, colour, html)
}

export function printClientInvoice(invoice: ClientInvoice, client: ProjectClient, ctx: ClientPrintContext) {
  return openPrintWindow(clientInvoiceHtml(invoice, client, ctx), { width: 560, height: 750, trigger: 'button' })
}

export function printClientInstallmentReceipt(
  invoice: ClientInvoice,
  installment: InvoiceInstallment,
  client: ProjectClient,
  ctx: ClientPrintContext,
) {
  return openPrintWindow(clientInstallmentHtml(invoice, installment, client, ctx), { width: 480, height: 620, trigger: 'button' })
}
