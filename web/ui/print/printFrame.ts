// The frame shared by the sales invoice and the repair ticket: page sizes, styles, header, footer.
import { escapeHtml, escapeMultiline, safeColor } from '@ui/print/html'
import { PRINT_BUTTON_CSS, printButtonHtml } from '@ui/print/printWindow'
import { defaultInvoiceTemplate, withInvoiceDefaults, type InvoiceTemplateConfig } from './invoiceTemplate'

export const PRINT_WINDOW_HEIGHT = 820

export function pageWidthFor(paper: unknown): number {
  if (paper === 'thermal-58') return 220
  if (paper === 'thermal-80') return 302
  return 480
}

export function isThermal(paper: unknown): boolean {
  return paper === 'thermal-58' || paper === 'thermal-80'
}

export function baseFontPx(fontSize: unknown): number {
  if (fontSize === 'small') return 11
  if (fontSize === 'large') return 15
  return 13
}

/** The template in force: the stored one over the defaults; without one every flag is on but the address. */
export function templateInForce(template: Partial<InvoiceTemplateConfig> | null | undefined): InvoiceTemplateConfig {
  if (template) return withInvoiceDefaults(template)
  const all = withInvoiceDefaults(null) as unknown as Record<string, unknown>
  for (const key of Object.keys(all)) if (typeof all[key] === 'boolean') all[key] = true
  all.showBusinessAddress = false
  return all as unknown as InvoiceTemplateConfig
}

/** Amounts on invoices and tickets: the symbol, then the number with exactly two decimals, no grouping. */
export function money(symbol: string, value: unknown): string {
  const n = typeof value === 'number' ? value : Number(value)
  return String(symbol ?? '') + (Number.isFinite(n) ? n : 0).toFixed(2)
}

export function num(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value)
  return Number.isFinite(n) ? n : 0
}

export interface FrameLayout {
  template: InvoiceTemplateConfig
  color: string
  thermal: boolean
  width: number
  font: number
  padding: number
  /** the header form: a band, a ruled row, or the centred compact block */
  header: 'modern' | 'classic' | 'compact'
}

export function frameLayout(template: Partial<InvoiceTemplateConfig> | null | undefined): FrameLayout {
  const t = templateInForce(template)
  const thermal = isThermal(t.paperSize)
  return {
    template: t,
    color: safeColor(t.primaryColor, defaultInvoiceTemplate.primaryColor),
    thermal,
    width: pageWidthFor(t.paperSize),
    font: baseFontPx(t.fontSize),
    padding: thermal ? 14 : 28,
    header: thermal ? 'compact' : t.style === 'modern' ? 'modern' : t.style === 'classic' ? 'classic' : 'compact',
  }
}

export function frameCss(l: FrameLayout): string {
  const c = l.color
  const p = l.padding
  return (
    `*{box-sizing:border-box}` +
    `body{margin:0;padding:20px 0;background:#f3f4f6;color:#111827;font-family:'Helvetica Neue',Arial,sans-serif;font-size:${l.font}px;line-height:1.4}` +
    `.page{width:${l.width}px;margin:0 auto;padding:${p}px;background:#fff;overflow:hidden;overflow-wrap:anywhere}` +
    (l.header === 'classic' ? `.page{border-top:4px solid ${c}}` : '') +
    `.band{display:flex;justify-content:space-between;gap:12px;margin:-${p}px -${p}px ${p}px;padding:${p}px;background:${c};color:#fff}` +
    `.band .biz-name{font-size:20px;font-weight:bold}.band .contact{font-size:12px}` +
    `.band .doc-title{font-weight:900;letter-spacing:2px}.band .doc-meta{font-size:12px}` +
    `.ruled{display:flex;justify-content:space-between;gap:12px;padding-bottom:14px;margin-bottom:18px;border-bottom:3px solid ${c}}` +
    `.ruled .biz-name{font-size:20px;font-weight:bold;color:${c}}.ruled .contact{font-size:12px;color:#4b5563}` +
    `.ruled .doc-title{font-weight:900;color:${c}}.ruled .doc-meta{font-size:12px;color:#4b5563}` +
    `.right{text-align:right}` +
    `.compact{text-align:center;padding-bottom:8px;margin-bottom:8px;border-bottom:1px dashed #9ca3af}` +
    `.compact .biz-name{font-size:18px;font-weight:bold}.compact .contact{font-size:11px}` +
    `.compact .doc-title{font-size:13px;font-weight:bold;margin-top:6px}.compact .doc-meta{font-size:11px}` +
    `.lines{margin-bottom:8px}.line b{margin-right:4px}` +
    `.dashed{border:0;border-top:1px dashed #9ca3af;margin:8px 0}` +
    `.boxes{display:flex;gap:12px;margin-bottom:16px}` +
    `.box{flex:1;padding:10px 12px;border:1px solid #e5e7eb;border-radius:6px}` +
    `.box h4{margin:0 0 6px;font-size:11px;text-transform:uppercase;letter-spacing:0.05em;color:${c}}` +
    `.section{margin:12px 0}.section h4{margin:0 0 6px;font-size:11px;text-transform:uppercase;letter-spacing:0.05em;color:${c}}` +
    `table.items{width:100%;border-collapse:collapse;margin-bottom:12px}` +
    `table.items th{font-size:11px;font-weight:bold;text-transform:uppercase;text-align:left;padding:4px 2px;` +
    (l.thermal ? `color:#374151;border-bottom:2px solid #9ca3af}` : `color:${c};border-bottom:2px solid ${c}}`) +
    `table.items td{padding:5px 2px;border-bottom:1px solid #f3f4f6;vertical-align:top}` +
    `table.items .num{text-align:right;white-space:nowrap;padding-left:6px}` +
    `.warranty{font-size:10px;color:#6b7280}` +
    `.totals{margin-left:auto;text-align:right}` +
    `.row{display:flex;justify-content:space-between;gap:12px;padding:2px 0}` +
    // Figures keep their width; labels wrap between words only, so long names and texts take the wrap.
    `.fig,table.items th{white-space:nowrap}.row>span:first-child{overflow-wrap:normal}.row .text{text-align:right}` +
    `.row.grey,.grey{color:#6b7280}.row.green{color:#16a34a}.row.red{color:#dc2626;font-weight:bold}` +
    `.row.total{font-size:16px;font-weight:bold;color:${c};border-top:1px solid #e5e7eb;margin-top:4px;padding-top:6px}` +
    `.terms{margin-top:14px}.terms h5{margin:0 0 4px;font-size:10px;text-transform:uppercase;letter-spacing:0.05em;color:#6b7280}` +
    `.footer{margin-top:16px;padding-top:10px;text-align:center;font-size:12px;color:#6b7280;border-top:1px ${l.thermal ? 'dashed #9ca3af' : 'solid #e5e7eb'}}` +
    `.no-print{display:block;margin:16px auto 0;padding:8px 20px;border:0;border-radius:6px;background:${c};color:#fff;font-size:13px;cursor:pointer}` +
    `@media print{body{background:#fff;padding:0}.page{margin:0}}` +
    PRINT_BUTTON_CSS
  )
}

export interface BusinessContact {
  businessName?: string | null
  businessPhone?: string | null
  businessEmail?: string | null
  businessAddress?: string | null
}

/** The business contact values in print order, each under its flag and only when known. */
export function contactLines(t: InvoiceTemplateConfig, b: BusinessContact): string[] {
  const lines: string[] = []
  if (t.showBusinessPhone && b.businessPhone) lines.push(b.businessPhone)
  if (t.showBusinessEmail && b.businessEmail) lines.push(b.businessEmail)
  if (t.showBusinessAddress && b.businessAddress) lines.push(b.businessAddress)
  return lines
}

export interface HeaderInput {
  business: BusinessContact
  /** "INVOICE" or "REPAIR TICKET" */
  title: string
  /** title size per header form */
  titlePx: { modern: number; classic: number; compact: number }
  titleLetterSpacing?: { classic?: string }
  number: string
  date: string
}

export function headerHtml(l: FrameLayout, h: HeaderInput): string {
  const t = l.template
  const name =
    t.showBusinessName && h.business.businessName
      ? `<div class="biz-name">${escapeHtml(h.business.businessName)}</div>`
      : ''
  const contact = contactLines(t, h.business)
    .map((line) => `<div class="contact">${escapeMultiline(line)}</div>`)
    .join('')
  const meta =
    (t.showOrderNumber ? `<div class="doc-meta">#${escapeHtml(h.number)}</div>` : '') +
    (t.showOrderDate ? `<div class="doc-meta">${escapeHtml(h.date)}</div>` : '')
  const spacing = l.header === 'classic' && h.titleLetterSpacing?.classic ? `;letter-spacing:${h.titleLetterSpacing.classic}` : ''
  const title = `<div class="doc-title" style="font-size:${h.titlePx[l.header]}px${spacing}">${escapeHtml(h.title)}</div>`
  if (l.header === 'compact') return `<div class="compact">${name}${contact}${title}${meta}</div>`
  const cls = l.header === 'modern' ? 'band' : 'ruled'
  return `<div class="${cls}"><div>${name}${contact}</div><div class="right">${title}${meta}</div></div>`
}

/** A label and its value on one line; a code, date or number (`whole`) is never split over two lines. */
export function labelLine(label: string, value: unknown, whole = false): string {
  const shown = whole ? `<span class="fig">${escapeHtml(value)}</span>` : escapeHtml(value)
  return `<div class="line"><b>${escapeHtml(label)}</b> ${shown}</div>`
}

/** A label and an amount at the right; the amount keeps its width, the label wraps between words. */
export function row(label: string, amount: string, cls = ''): string {
  return `<div class="row${cls ? ' ' + cls : ''}"><span>${escapeHtml(label)}</span><span class="fig">${escapeHtml(amount)}</span></div>`
}

/** A label and a text at the right that may wrap (a device name, a model). */
export function textRow(label: string, text: string): string {
  return `<div class="row"><span>${escapeHtml(label)}</span><span class="text">${escapeHtml(text)}</span></div>`
}

export function termsHtml(t: InvoiceTemplateConfig, terms: string | null | undefined): string {
  if (!t.showTermsConditions || !terms || !terms.trim()) return ''
  return `<div class="terms"><h5>Terms &amp; Conditions</h5><div>${escapeMultiline(terms)}</div></div>`
}

export function footerHtml(footer: string): string {
  return `<div class="footer">${escapeMultiline(footer)}</div>`
}

export function pageHtml(l: FrameLayout, title: string, bodyHtml: string, buttonLabel: string): string {
  return (
    `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>${escapeHtml(title)}</title>` +
    `<style>${frameCss(l)}</style></head><body><div class="page">${bodyHtml}</div>` +
    printButtonHtml(buttonLabel, 'no-print') +
    `</body></html>`
  )
}

export interface PrintOptions {
  /** told when the window could not open (pages pass sonner's toast.error) */
  notify?: (message: string) => void
}
