// The printed medical invoice and instalment receipt: self-contained pages for a print window. Every
// record value is escaped, the colour checked and the logo limited to our uploads and http(s) links.
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from '@ui/print/html'
import { formatDocumentAmount, invoiceSymbol } from '@ui/print/money'
import { openPrintWindow, PRINT_BUTTON_CSS, printButtonHtml } from '@ui/print/printWindow'
import type { Installment, MedicalInvoice } from './medicalRules'

export const DEFAULT_MEDICAL_COLOR = '#059669'
export const DEFAULT_RECEIPT_FOOTER = 'Thank you for your payment. Please make remaining payments on time.'

/** The part of the invoice template that acts on the clinic's prints. */
export interface MedicalTemplate {
  primaryColor?: string
  showPrescriptions?: boolean
  showLogo?: boolean
  showBusinessPhone?: boolean
  showBusinessEmail?: boolean
  showBusinessAddress?: boolean
  showCustomerPhone?: boolean
  typeOverrides?: {
    medical?: { footerMessage?: string }
    medicalInstallment?: { footerMessage?: string }
    prescription?: { footerMessage?: string }
  }
}

export interface Prescription {
  diagnosis?: string | null
  prescribedDate?: string | null
  medications?: { name?: string | null; dosage?: string | null; frequency?: string | null }[]
}

export interface ClinicPrintContext {
  clinicName: string
  logoUrl?: string | null
  /** The clinic's postal address, printed under its name. */
  address?: string | null
  template: MedicalTemplate
  /** The business currency's symbol, for invoices without a currency. */
  businessSymbol: string
  invoiceTerms?: string
  /** The patient whose panel is open, for an invoice that names none. */
  openPatientName?: string
}

export interface InvoicePrintData {
  invoice: MedicalInvoice
  installments: Installment[]
  prescriptions: Prescription[]
}

const localDate = (v: string | null | undefined) => {
  if (!v) return '—'
  const bare = /^(\d{4})-(\d{2})-(\d{2})$/.exec(v)
  const d = bare ? new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3])) : new Date(v)
  return Number.isNaN(d.getTime()) ? '—' : d.toLocaleDateString()
}

function colourOf(ctx: ClinicPrintContext) {
  return safeColor(ctx.template.primaryColor, DEFAULT_MEDICAL_COLOR)
}

function logoHtml(ctx: ClinicPrintContext, maxHeight: number, maxWidth: number) {
  const src = safeImageUrl(ctx.logoUrl)
  return src
    ? `<div class="center"><img src="${escapeHtml(src)}" alt="" style="max-height:${maxHeight}px;max-width:${maxWidth}px"></div>`
    : ''
}

function pill(text: string, bg: string, fg: string, border?: string) {
  const edge = border ? `;border:1px solid ${border}` : ''
  return `<span class="pill" style="background:${bg};color:${fg}${edge}">${escapeHtml(text)}</span>`
}

const planPill = (status: string) => (status === 'Paid' ? pill('Paid', '#dcfce7', '#15803d') : pill(status || 'Pending', '#fef3c7', '#b45309'))

function page(title: string, width: number, colour: string, body: string) {
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title><style>
body{font-family:'Helvetica Neue',Arial,sans-serif;font-size:14px;color:#111827;max-width:${width}px;margin:0 auto;padding:28px}
h1{color:${colour};font-size:22px;margin:8px 0 2px;text-align:center}
.center{text-align:center}.sub{color:#6b7280;font-size:12px;text-align:center}
hr{border:0;border-top:1px dashed #d1d5db;margin:14px 0}
.row{display:flex;justify-content:space-between;margin:4px 0}
table{width:100%;border-collapse:collapse;margin:8px 0}
th{color:${colour};text-align:left;border-bottom:2px solid ${colour};padding:4px 2px}
td{padding:4px 2px;border-bottom:1px solid #f3f4f6}.num{text-align:right}
.pill{display:inline-block;border-radius:999px;padding:1px 10px;font-size:12px;font-weight:600}
.total{color:${colour};font-weight:700;font-size:18px}
.card{border:1px solid #e5e7eb;border-radius:8px;padding:8px;margin:6px 0}
.chip{display:inline-block;background:#f3f4f6;border-radius:6px;padding:1px 6px;margin:2px;font-size:12px}
.footer{color:#6b7280;text-align:center;margin-top:16px}
.print-btn{display:block;margin:18px auto 0;background:${colour};color:#fff;border:0;border-radius:6px;padding:8px 18px;font-size:14px}
${PRINT_BUTTON_CSS}
</style></head><body>${body}</body></html>`
}

/** The printed medical invoice. */
export function medicalInvoiceHtml({ invoice, installments, prescriptions }: InvoicePrintData, ctx: ClinicPrintContext): string {
  const colour = colourOf(ctx)
  const symbol = invoiceSymbol(invoice.currency, ctx.businessSymbol)
  const money = (v: unknown) => escapeHtml(formatDocumentAmount(symbol, v))
  const patient = invoice.patient?.name || ctx.openPatientName || '—'
  const paid = invoice.status === 'Paid'
  const status = paid
    ? pill('Paid', '#dcfce7', '#166534', '#86efac')
    : pill(invoice.status || 'Draft', '#fef9c3', '#854d0e', '#fde68a')
  const rate = Number(invoice.taxRate) || 0
  const lines = (invoice.lineItems ?? [])
    .map((l) => `<tr><td>${escapeHtml(l.description)}</td><td class="num">${money(l.amount)}</td></tr>`)
    .join('')
  let html = logoHtml(ctx, 64, 160)
  html += `<h1>${escapeHtml(ctx.clinicName)}</h1>`
  if (ctx.address) html += `<div class="sub address">${escapeMultiline(ctx.address)}</div>`
  html += `<div class="sub">Medical Invoice</div><hr>`
  if (invoice.invoiceNumber) html += `<div class="row"><span>Invoice #</span><strong>${escapeHtml(invoice.invoiceNumber)}</strong></div>`
  html += `<div class="row"><span>Patient</span><strong>${escapeHtml(patient)}</strong></div>`
  html += `<div class="row"><span>Date</span><span>${escapeHtml(localDate(invoice.createdAt))}</span></div>`
  html += `<div class="row"><span>Status</span>${status}</div>`
  html += `<table><thead><tr><th>Description</th><th class="num">Amount</th></tr></thead><tbody>${lines}</tbody></table>`
  html += `<div class="row"><span>Subtotal</span><span>${money(invoice.subtotal ?? invoice.total)}</span></div>`
  if (rate > 0) html += `<div class="row"><span>Tax (${escapeHtml(rate)}%)</span><span>${money(invoice.taxAmount)}</span></div>`
  html += `<div class="row total"><span>TOTAL</span><span>${money(invoice.total)}</span></div>`
  if (invoice.notes) html += `<p><strong>Notes:</strong> ${escapeMultiline(invoice.notes)}</p>`
  if (installments.length > 0) {
    const rows = installments
      .map(
        (i) =>
          `<tr><td>${escapeHtml(i.installmentNumber)}</td><td>${money(i.amount)}</td><td>${escapeHtml(localDate(i.dueDate))}</td>` +
          `<td>${escapeHtml(i.status === 'Paid' ? localDate(i.paidAt) : '—')}</td><td>${planPill(i.status)}</td></tr>`,
      )
      .join('')
    html += `<h3>Payment Installments</h3><table><thead><tr><th>#</th><th>Amount</th><th>Due Date</th><th>Paid On</th><th>Status</th></tr></thead><tbody>${rows}</tbody></table>`
  }
  if (prescriptions.length > 0) {
    const cards = prescriptions
      .map((p) => {
        const chips = (p.medications ?? [])
          .filter((m) => m.name)
          .map((m) => `<span class="chip">${escapeHtml(m.name)}${m.dosage ? ' ' + escapeHtml(m.dosage) : ''}${m.frequency ? ' · ' + escapeHtml(m.frequency) : ''}</span>`)
          .join('')
        return `<div class="card"><div class="row"><strong>${escapeHtml(p.diagnosis || 'Prescription')}</strong><span>${escapeHtml(localDate(p.prescribedDate))}</span></div>${chips}</div>`
      })
      .join('')
    html += `<h3>Patient Prescriptions</h3>${cards}`
  }
  const footer = ctx.template.typeOverrides?.medical?.footerMessage || `Thank you for choosing ${ctx.clinicName}.`
  html += `<hr><div class="footer">${escapeMultiline(footer)}</div>`
  if (ctx.invoiceTerms) html += `<h4>Terms &amp; Conditions</h4><p style="font-size:12px;color:#4b5563">${escapeMultiline(ctx.invoiceTerms)}</p>`
  html += printButtonHtml('Print Invoice', 'print-btn')
  return page(invoice.invoiceNumber ? `Medical Invoice ${invoice.invoiceNumber}` : 'Medical Invoice', 480, colour, html)
}

/** The printed receipt of one instalment. */
export function installmentReceiptHtml(invoice: MedicalInvoice, installment: Installment, ctx: ClinicPrintContext): string {
  const colour = colourOf(ctx)
  const symbol = invoiceSymbol(invoice.currency, ctx.businessSymbol)
  const money = (v: unknown) => escapeHtml(formatDocumentAmount(symbol, v))
  const patient = invoice.patient?.name || ctx.openPatientName || '—'
  const paid = installment.status === 'Paid'
  let html = logoHtml(ctx, 64, 160)
  html += `<h1>${escapeHtml(ctx.clinicName)}</h1><div class="sub">Medical Installment Receipt</div><hr>`
  html += `<div class="row"><span>Patient</span><strong>${escapeHtml(patient)}</strong></div>`
  html += `<div class="row"><span>Invoice Total</span><span>${money(invoice.total)}</span></div>`
  html += `<div class="row"><span>Installment</span><span>#${escapeHtml(installment.installmentNumber)}</span></div>`
  html += `<div class="row"><span>Due Date</span><span>${escapeHtml(localDate(installment.dueDate))}</span></div>`
  if (paid) html += `<div class="row"><span>Paid On</span><span>${escapeHtml(localDate(installment.paidAt))}</span></div>`
  html += `<div class="center" style="color:${colour};font-size:28px;font-weight:700;margin:16px 0">${money(installment.amount)}</div>`
  html += `<div class="center">${paid ? pill('Paid', '#dcfce7', '#15803d') : pill(installment.status || 'Pending', '#fef3c7', '#b45309')}</div>`
  const footer = ctx.template.typeOverrides?.medicalInstallment?.footerMessage || DEFAULT_RECEIPT_FOOTER
  html += `<hr><div class="footer">${escapeMultiline(footer)}</div>`
  html += printButtonHtml('Print Receipt', 'print-btn')
  return page(`Installment #${installment.installmentNumber} — ${patient}`, 420, colour, html)
}

export interface InvoiceSources {
  installments: (invoiceId: string) => Promise<Installment[] | null>
  prescriptions: (patientId: string) => Promise<Prescription[] | null>
}

/**
 * Fetches what the invoice print adds (its instalments when it has a plan; the patient's prescriptions
 * when the template shows them) and opens the print window. A failed fetch leaves its block out; a
 * blocked popup does nothing.
 */
export async function printMedicalInvoice(invoice: MedicalInvoice, ctx: ClinicPrintContext, sources: InvoiceSources) {
  const installments = invoice.installmentsEnabled ? ((await sources.installments(invoice.id).catch(() => null)) ?? []) : []
  const patientId = invoice.patientId || invoice.patient?.id
  const prescriptions =
    ctx.template.showPrescriptions && patientId ? ((await sources.prescriptions(patientId).catch(() => null)) ?? []) : []
  return openPrintWindow(medicalInvoiceHtml({ invoice, installments, prescriptions }, ctx), { width: 560, height: 700, trigger: 'button' })
}

export function printMedicalInstallmentReceipt(invoice: MedicalInvoice, installment: Installment, ctx: ClinicPrintContext) {
  return openPrintWindow(installmentReceiptHtml(invoice, installment, ctx), { width: 480, height: 640, trigger: 'button' })
}
