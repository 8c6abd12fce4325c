// The invoice template editor's live preview: each invoice type printed on sample data with the form's
// values. Sales and repair use the real printers; the medical, prescription and client documents are
// sample pages in the layout of their printers.
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from '@ui/print/html'
import { PRINT_BUTTON_CSS, printButtonHtml } from '@ui/print/printWindow'
import { buildInvoiceHtml } from './printing/invoicePrinter'
import {
  defaultFooterFor,
  defaultInvoiceTemplate,
  paperLabel,
  type InvoiceTemplateConfig,
  type InvoiceTemplateType,
} from './printing/invoiceTemplate'
import { buildTicketHtml } from './printing/ticketPrinter'

export const FALLBACK_TERMS = 'All sales are final. Returns accepted within 7 days.'

export interface PreviewBusiness {
  name: string
  phone: string
  email: string
  address: string
  logoUrl: string | null
}

export interface PreviewInput {
  type: InvoiceTemplateType
  /** the form's values */
  template: InvoiceTemplateConfig
  /** the footer text typed for the selected type (may be empty) */
  footer: string
  business: PreviewBusiness
  symbol: string
  terms: string
  now?: Date
}

export function previewFrameWidth(paper: string, type: InvoiceTemplateType): number {
  if (paper === 'thermal-58') return 260
  if (paper === 'thermal-80') return 342
  return type === 'medicalInstallment' || type === 'clientInstallment' ? 440 : 560
}

export function previewCaption(type: InvoiceTemplateType, paper: string): string {
  const kind = type === 'repair' ? 'ticket' : type === 'prescription' ? 'prescription' : 'invoice'
  return `Real business data · sample ${kind} · ${paperLabel(paper)}`
}

/** Sample business values stand in for the ones the settings lack. */
export function previewBusiness(settings: {
  name?: string | null
  phone?: string | null
  email?: string | null
  address?: string | null
  logoUrl?: string | null
} | null): PreviewBusiness {
  return {
    name: settings?.name || 'My Business',
    phone: settings?.phone || '+1 555 0100',
    email: settings?.email || 'hello@mybusiness.com',
    address: settings?.address || '123 Main Street, Springfield',
    logoUrl: settings?.logoUrl ?? null,
  }
}

function footerText(type: InvoiceTemplateType, typed: string): string {
  return typed.trim() !== '' ? typed : defaultFooterFor(type)
}

function addDays(now: Date, days: number): Date {
  const d = new Date(now)
  d.setDate(d.getDate() + days)
  return d
}

function salesPreview(input: PreviewInput): string {
  const template = { ...input.template, typeOverrides: { sales: { footerMessage: footerText(input.type, input.footer) } } }
  const b = input.business
  return buildInvoiceHtml({
    order: { orderNumber: 'INV-001', paymentMethod: 'Cash', amountReceived: 30, totalAmount: 44, amountPaid: 30, balanceDue: 14 },
    cart: [{ name: 'Sample Product', quantity: 2, price: 20 }],
    businessName: b.name,
    businessPhone: b.phone,
    businessEmail: b.email,
    businessAddress: b.address,
    symbol: input.symbol,
    invoiceTerms: input.terms,
    subtotal: 40,
    excludedTaxes: [{ name: 'VAT', percentage: 10, amount: 4, type: 'excluded' }],
    includedTaxes: [],
    cartMiscCharges: [],
    selectedCustomer: { name: 'Jane Customer', phone: '+1 555 0123', email: 'jane@example.com' },
    template,
  })
}

function repairPreview(input: PreviewInput): string {
  const now = input.now ?? new Date()
  const template = { ...input.template, typeOverrides: { repair: { footerMessage: footerText('repair', input.footer) } } }
  const b = input.business
  const expected = addDays(now, 3)
  const pad = (n: number) => String(n).padStart(2, '0')
  return buildTicketHtml(
    {
      ticketNumber: 'TKT-001',
      status: 'In Progress',
      priority: 'High',
      customerName: 'Jane Customer',
      customerPhone: '+1 555 0123',
      assignedUser: { name: 'Alex Technician' },
      deviceType: 'Smartphone',
      brand: 'Acme',
      model: 'Phone X',
      serialNumber: 'SN-4815162342',
      physicalLocation: 'Shelf B2',
      issue: 'Cracked screen, touch not responding',
      accessories: 'Charger, case',
      estimatedCost: 120,
      advancePayment: 50,
      expectedCompletion: `${expected.getFullYear()}-${pad(expected.getMonth() + 1)}-${pad(expected.getDate())}`,
      warrantyDays: 30,
      createdAt: now.toISOString(),
    },
    b.name,
    input.symbol,
    { businessPhone: b.phone, businessEmail: b.email, businessAddress: b.address, invoiceTerms: input.terms, template },
  )
}

// ---------------------------------------------------------------- sample medical and client documents

interface SampleFrame {
  color: string
  maxWidth: number
  t: InvoiceTemplateConfig
  business: PreviewBusiness
  symbol: string
}

const money = (symbol: string, n: number) => symbol + n.toFixed(2)

function sampleCss(f: SampleFrame): string {
  const c = f.color
  return (
    `*{box-sizing:border-box}` +
    `body{margin:0 auto;padding:28px;max-width:${f.maxWidth + 56}px;font-family:'Helvetica Neue',Arial,sans-serif;font-size:14px;color:#111827;overflow-wrap:anywhere}` +
    `.logo{display:block;max-height:64px;max-width:160px;margin-bottom:8px}` +
    `.rx{font-size:36px;font-weight:bold;color:${c}}` +
    `h1{margin:0;font-size:20px;color:${c}}.sub{color:#6b7280;font-size:13px}.contact{font-size:12px;color:#6b7280}` +
    `hr{border:0;border-top:1px dashed #d1d5db;margin:14px 0}` +
    `.row{display:flex;justify-content:space-between;gap:12px;padding:3px 0}.row span:first-child{color:#6b7280}` +
    `table{width:100%;border-collapse:collapse;margin:12px 0}th{text-align:left;font-size:12px;color:${c};border-bottom:2px solid ${c};padding:4px 0}` +
    `td{padding:5px 0;border-bottom:1px solid #f3f4f6}.num{text-align:right}` +
    `.total{font-weight:bold;color:${c};font-size:16px}` +
    `.big{text-align:center;font-size:28px;font-weight:bold;color:${c};margin:16px 0}` +
    `.pill{display:inline-block;padding:2px 10px;border-radius:999px;font-size:12px;background:#dcfce7;color:#166534;border:1px solid #86efac}` +
    `.pill.due{background:#fef9c3;color:#854d0e;border-color:#fde68a}` +
    `.block{margin:14px 0}.block h4{margin:0 0 6px;font-size:12px;text-transform:uppercase;color:${c}}` +
    `.chip{display:inline-block;margin:2px 4px 2px 0;padding:2px 8px;border-radius:999px;background:${c}1a;color:${c};font-size:12px}` +
    `.footer{text-align:center;color:#6b7280;font-size:12px;margin-top:16px}` +
    `.terms{font-size:11px;color:#6b7280;margin-top:12px}` +
    `.print-btn{display:block;margin:16px auto 0;padding:8px 20px;border:0;border-radius:6px;background:${c};color:#fff;cursor:pointer}` +
    PRINT_BUTTON_CSS
  )
}

function contactHtml(f: SampleFrame): string {
  const t = f.t
  const b = f.business
  const parts: string[] = []
  if (t.showBusinessPhone && b.phone) parts.push(b.phone)
  if (t.showBusinessEmail && b.email) parts.push(b.email)
  if (t.showBusinessAddress && b.address) parts.push(b.address)
  return parts.map((p) => `<div class="contact">${escapeMultiline(p)}</div>`).join('')
}

function headHtml(f: SampleFrame, subtitle: string, rxWithoutLogo = false): string {
  const logo = f.t.showLogo ? safeImageUrl(f.business.logoUrl) : null
  const mark = logo ? `<img class="logo" src="${escapeHtml(logo)}" alt="">` : rxWithoutLogo ? `<div class="rx">&#8478;</div>` : ''
  const name = f.t.showBusinessName ? `<h1>${escapeHtml(f.business.name)}</h1>` : ''
  return `${mark}${name}<div class="sub">${escapeHtml(subtitle)}</div>${contactHtml(f)}<hr>`
}

function row(label: string, value: string): string {
  return `<div class="row"><span>${escapeHtml(label)}</span><span>${escapeHtml(value)}</span></div>`
}

function samplePage(f: SampleFrame, title: string, body: string, footer: string, button: string): string {
  return (
    `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>${escapeHtml(title)}</title>` +
    `<style>${sampleCss(f)}</style></head><body>${body}` +
    `<div class="footer">${escapeMultiline(footer)}</div>` +
    printButtonHtml(button, 'print-btn') +
    `</body></html>`
  )
}

function itemsTable(f: SampleFrame, lines: [string, number][]): string {
  return (
    `<table><thead><tr><th>Description</th><th class="num">Amount</th></tr></thead><tbody>` +
    lines.map(([d, a]) => `<tr><td>${escapeHtml(d)}</td><td class="num">${escapeHtml(money(f.symbol, a))}</td></tr>`).join('') +
    `</tbody></table>`
  )
}

function taxRows(f: SampleFrame, subtotal: number, rate: number): string {
  if (!f.t.showTaxBreakdown) return ''
  return row('Subtotal', money(f.symbol, subtotal)) + row(`Tax (${rate}%)`, money(f.symbol, (subtotal * rate) / 100))
}

function termsBlock(f: SampleFrame, terms: string): string {
  return f.t.showTermsConditions && terms.trim()
    ? `<div class="terms"><b>Terms &amp; Conditions</b><br>${escapeMultiline(terms)}</div>`
    : ''
}

function customerRows(f: SampleFrame, label: string, withEmail: boolean): string {
  return (
    row(label, 'Jane Customer') +
    (f.t.showCustomerPhone ? row('Phone', '+1 555 0123') : '') +
    (withEmail && f.t.showCustomerEmail ? row('Email', 'jane@example.com') : '')
  )
}

function medicalPreview(f: SampleFrame, input: PreviewInput, today: string): string {
  const prescriptions = f.t.showPrescriptions
    ? `<div class="block"><h4>Patient Prescriptions</h4><div><b>Seasonal allergy</b> · ${escapeHtml(today)}</div>` +
      `<span class="chip">Cetirizine 10mg · once daily</span><span class="chip">Saline spray · twice daily</span></div>`
    : ''
  const body =
    headHtml(f, 'Medical Invoice') +
    customerRows(f, 'Patient', true) +
    row('Date', today) +
    `<div class="row"><span>Status</span><span class="pill">Paid</span></div>` +
    itemsTable(f, [['Consultation', 60], ['Blood test', 40]]) +
    taxRows(f, 100, 5) +
    `<div class="row total"><span>TOTAL</span><span>${escapeHtml(money(f.symbol, 105))}</span></div>` +
    prescriptions +
    termsBlock(f, input.terms)
  return samplePage(f, 'Medical Invoice', body, footerText('medical', input.footer), 'Print Invoice')
}

function installmentReceipt(f: SampleFrame, input: PreviewInput, today: string, heading: string, who: string): string {
  const body =
    headHtml(f, heading) +
    customerRows(f, who, false) +
    row('Invoice Total', money(f.symbol, 300)) +
    row('Installment', '#1') +
    row('Due Date', today) +
    row('Paid On', today) +
    `<div class="big">${escapeHtml(money(f.symbol, 100))}</div>` +
    `<div style="text-align:center"><span class="pill">Paid</span></div>`
  return samplePage(f, `Installment #1 — Jane Customer`, body, footerText(input.type, input.footer), 'Print Receipt')
}

function prescriptionPreview(f: SampleFrame, input: PreviewInput, today: string): string {
  const body =
    headHtml(f, 'Prescription', true) +
    customerRows(f, 'Patient', false) +
    row('Date', today) +
    `<div class="block"><h4>Diagnosis</h4>Seasonal allergy</div>` +
    `<div class="block"><h4>Medications</h4>` +
    `<div>1. <b>Cetirizine</b> · 10mg · once daily for 7 days</div>` +
    `<div>2. <b>Saline spray</b> · twice daily for 10 days</div></div>`
  return samplePage(f, 'Prescription — Jane Customer', body, footerText('prescription', input.footer), 'Print')
}

function clientPreview(f: SampleFrame, input: PreviewInput, today: string): string {
  const body =
    headHtml(f, 'Client Invoice') +
    row('Invoice #', 'CI-001') +
    (f.t.showOrderDate ? row('Date', today) : '') +
    customerRows(f, 'Client', true) +
    itemsTable(f, [['Website design', 800], ['Hosting (12 months)', 200]]) +
    taxRows(f, 1000, 10) +
    `<div class="row total"><span>TOTAL</span><span>${escapeHtml(money(f.symbol, 1100))}</span></div>` +
    termsBlock(f, input.terms)
  return samplePage(f, 'Invoice — Jane Customer', body, footerText('client', input.footer), 'Print Invoice')
}

/** The preview page of the selected type. */
export function buildPreviewHtml(input: PreviewInput): string {
  if (input.type === 'sales' || input.type === 'installment') return salesPreview(input)
  if (input.type === 'repair') return repairPreview(input)
  const today = (input.now ?? new Date()).toLocaleDateString()
  const installment = input.type === 'medicalInstallment' || input.type === 'clientInstallment'
  const f: SampleFrame = {
    color: safeColor(input.template.primaryColor, defaultInvoiceTemplate.primaryColor),
    maxWidth: installment ? 420 : 480,
    t: input.template,
    business: input.business,
    symbol: input.symbol,
  }
  switch (input.type) {
    case 'medical':
      return medicalPreview(f, input, today)
    case 'medicalInstallment':
      return installmentReceipt(f, input, today, 'Medical Installment Receipt', 'Patient')
    case 'prescription':
      return prescriptionPreview(f, input, today)
    case 'client':
      return clientPreview(f, input, today)
    default:
      return installmentReceipt(f, input, today, 'Installment Receipt', 'Client')
  }
}
