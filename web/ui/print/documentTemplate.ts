// The document template shared by payslips, gaming tickets and rent invoices, and the card layout
// their builders print with.
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from './html'
import { PRINT_BUTTON_CSS } from './printWindow'

export type DocumentTemplateStyle = 'classic' | 'modern' | 'minimal'
export type DocumentTemplateFontSize = 'small' | 'medium' | 'large'

export interface DocumentTemplateConfig {
  style: DocumentTemplateStyle
  primaryColor: string
  fontSize: DocumentTemplateFontSize
  showLogo: boolean
  showBusinessName: boolean
  showBusinessAddress: boolean
  showBusinessPhone: boolean
  showBusinessEmail: boolean
  footerText: string
}

export type DocumentTemplateKind = 'payslip' | 'gamingTicket' | 'rentInvoice'

export const DOCUMENT_TEMPLATE_STYLES: readonly DocumentTemplateStyle[] = ['classic', 'modern', 'minimal']
export const DOCUMENT_TEMPLATE_FONT_SIZES: readonly DocumentTemplateFontSize[] = ['small', 'medium', 'large']
export const DEFAULT_PRIMARY_COLOR = '#2563eb'

export interface DocumentTemplateKindInfo {
  resource: string
  sliceName: string
  defaultFooter: string
  documentTitle: string
  pageTitle: string
  pageSubtitle: string
  footerDescription: string
  previewLabel: string
  previewWidth: number
  previewHeight: number
  savedMessage: string
  cardMaxWidth: number
}

export const DOCUMENT_TEMPLATE_KINDS: Record<DocumentTemplateKind, DocumentTemplateKindInfo> = {
  payslip: {
    resource: '/admin/payslip-template',
    sliceName: 'payslipTemplate',
    defaultFooter: 'This is a computer-generated payslip and does not require a signature.',
    documentTitle: 'Salary Slip',
    pageTitle: 'Payslip Template',
    pageSubtitle: 'Customize the style and appearance of salary slips',
    footerDescription: 'Printed at the bottom of every payslip.',
    previewLabel: 'Real business data · sample payslip',
    previewWidth: 560,
    previewHeight: 680,
    savedMessage: 'Payslip template saved',
    cardMaxWidth: 680,
  },
  gamingTicket: {
    resource: '/admin/gaming-ticket-template',
    sliceName: 'gamingTicketTemplate',
    defaultFooter: 'Please keep this ticket until your session ends.',
    documentTitle: 'Gaming Ticket',
    pageTitle: 'Gaming Ticket Template',
    pageSubtitle: 'Customize the style and appearance of printed gaming tickets',
    footerDescription: 'Printed at the bottom of every gaming ticket.',
    previewLabel: 'Real business data · sample ticket',
    previewWidth: 480,
    previewHeight: 620,
    savedMessage: 'Gaming ticket template saved',
    cardMaxWidth: 520,
  },
  rentInvoice: {
    resource: '/admin/real-estate/rent-invoice-template',
    sliceName: 'realEstateRentInvoiceTemplate',
    defaultFooter: 'Thank you for your prompt payment.',
    documentTitle: 'Rent Invoice',
    pageTitle: 'Rent Invoice Template',
    pageSubtitle: 'Customize the style and appearance of printed rent invoices',
    footerDescription: 'Printed at the bottom of every rent invoice.',
    previewLabel: 'Real business data · sample invoice',
    previewWidth: 480,
    previewHeight: 620,
    savedMessage: 'Rent invoice template saved',
    cardMaxWidth: 520,
  },
}

export function defaultDocumentTemplate(kind: DocumentTemplateKind): DocumentTemplateConfig {
  return {
    style: 'classic',
    primaryColor: DEFAULT_PRIMARY_COLOR,
    fontSize: 'medium',
    showLogo: true,
    showBusinessName: true,
    showBusinessAddress: false,
    showBusinessPhone: false,
    showBusinessEmail: false,
    footerText: DOCUMENT_TEMPLATE_KINDS[kind].defaultFooter,
  }
}

/** The kind's defaults with every field the stored record holds laid over them. */
export function withDocumentDefaults(
  kind: DocumentTemplateKind,
  stored?: Partial<DocumentTemplateConfig> | null,
): DocumentTemplateConfig {
  const merged = defaultDocumentTemplate(kind) as unknown as Record<string, unknown>
  if (stored && typeof stored === 'object') {
    for (const [key, value] of Object.entries(stored)) {
      if (value !== undefined && value !== null) merged[key] = value
    }
  }
  return merged as unknown as DocumentTemplateConfig
}

const FONT_PX: Record<string, number> = { small: 12, medium: 13, large: 15 }

export function documentFontPx(fontSize: unknown): number {
  return (typeof fontSize === 'string' && FONT_PX[fontSize]) || 13
}

export interface DocumentBusiness {
  name?: string | null
  logoUrl?: string | null
  phone?: string | null
  email?: string | null
  address?: string | null
}

/** The business's contact line: phone, e-mail and address, each when switched on and known. */
export function documentContactParts(config: DocumentTemplateConfig, business: DocumentBusiness): string[] {
  const parts: string[] = []
  if (config.showBusinessPhone && business.phone) parts.push(business.phone)
  if (config.showBusinessEmail && business.email) parts.push(business.email)
  if (config.showBusinessAddress && business.address) parts.push(business.address)
  return parts
}

function documentCss(config: DocumentTemplateConfig, maxWidth: number): string {
  const c = safeColor(config.primaryColor, DEFAULT_PRIMARY_COLOR)
  const font = documentFontPx(config.fontSize)
  const style: DocumentTemplateStyle = DOCUMENT_TEMPLATE_STYLES.includes(config.style) ? config.style : 'classic'
  const header =
    style === 'modern'
      ? `.doc-header{background:${c};color:#fff;margin:-48px -48px 28px;padding:24px 32px}` +
        `.doc-header .doc-title,.doc-header .doc-contact{color:rgba(255,255,255,0.85)}` +
        `.doc-badge{background:rgba(255,255,255,0.18);border:1px solid #fff;color:#fff}` +
        `@media print{.doc-header{margin:-24px -24px 28px}}`
      : style === 'minimal'
        ? `.doc-header{padding-bottom:16px;border-bottom:1px solid #e5e7eb;margin-bottom:24px}` +
          `.doc-badge{background:${c}1a;border:1px solid ${c}55;color:${c}}`
        : `.doc-header{padding-bottom:20px;border-bottom:2px solid ${c};margin-bottom:28px}` +
          `.doc-badge{background:${c}1a;border:1px solid ${c}55;color:${c}}`
  return (
    `*{box-sizing:border-box}` +
    `body{margin:0 auto;padding:48px;max-width:${maxWidth + 96}px;background:#fff;color:#111827;` +
    `font-family:Arial,Helvetica,sans-serif;font-size:${font}px;line-height:1.45;overflow-wrap:anywhere}` +
    `.doc-header{display:flex;justify-content:space-between;align-items:flex-start;gap:16px}` +
    `.doc-logo{display:block;max-height:48px;max-width:140px;margin-bottom:6px}` +
    `.doc-name{font-size:22px;font-weight:bold}` +
    `.doc-title{font-size:13px;color:#6b7280}` +
    `.doc-contact{font-size:11px;color:#6b7280;margin-top:2px}` +
    `.doc-badge{display:inline-block;border-radius:999px;padding:4px 12px;font-size:12px;font-weight:600;white-space:nowrap}` +
    header +
    `.doc-section{margin-bottom:20px}` +
    `.doc-section h3{margin:0 0 8px;font-size:11px;font-weight:600;letter-spacing:0.06em;text-transform:uppercase;color:#6b7280}` +
    `.doc-grid{display:grid;grid-template-columns:1fr 1fr;gap:8px 16px}` +
    `.doc-label{color:#6b7280;font-size:0.85em}.doc-value{font-weight:600}` +
    `.doc-row{display:flex;justify-content:space-between;gap:12px;padding:6px 0;border-bottom:1px solid #f3f4f6}` +
    `.doc-total{display:flex;justify-content:space-between;align-items:center;margin:20px 0;padding:16px 20px;` +
    `border-radius:10px;background:${c}1a;border:1px solid ${c}55}` +
    `.doc-total-amount{font-size:32px;font-weight:bold;color:${c}}` +
    `.doc-total.doc-due{background:${c}0f;border:2px solid ${c}}` +
    `.doc-status{display:inline-block;margin-top:6px;border-radius:999px;padding:3px 10px;font-size:11px;` +
    `font-weight:600;color:#fff;white-space:nowrap}` +
    `.doc-footer{margin-top:32px;padding-top:16px;border-top:1px solid #e5e7eb;text-align:center;font-size:11px;color:#9ca3af}` +
    `@media print{body{padding:24px}}` +
    PRINT_BUTTON_CSS
  )
}

export interface DocumentCardInput {
  kind: DocumentTemplateKind
  /** the window title, naming the document and its number */
  title: string
  /** number or period shown in the badge */
  badge: string
  config?: Partial<DocumentTemplateConfig> | null
  business: DocumentBusiness
  /** the body, built with documentSection / documentGrid / documentRows / documentTotal */
  bodyHtml: string
  /** the date for "Generated on"; today when left out */
  generatedOn?: Date
  /** a record status printed as a pill under the contact line, in its colour of DOCUMENT_STATUS_COLORS */
  status?: string
}

/** The printed status colours; any other status prints grey. */
export const DOCUMENT_STATUS_COLORS: Readonly<Record<string, string>> = {
  Pending: '#d97706',
  Paid: '#16a34a',
  Overdue: '#dc2626',
  Cancelled: '#6b7280',
}
const OTHER_STATUS_COLOR = '#6b7280'

export function documentStatusColor(status: unknown): string {
  return typeof status === 'string' && Object.prototype.hasOwnProperty.call(DOCUMENT_STATUS_COLORS, status)
    ? DOCUMENT_STATUS_COLORS[status]
    : OTHER_STATUS_COLOR
}

/** A whole card document: header by style, the body, the footer. Every record value is escaped. */
export function buildDocumentCardHtml(input: DocumentCardInput): string {
  const info = DOCUMENT_TEMPLATE_KINDS[input.kind]
  const config = withDocumentDefaults(input.kind, input.config)
  const logo = config.showLogo ? safeImageUrl(input.business.logoUrl) : null
  const contact = documentContactParts(config, input.business)
  const left =
    (logo ? `<img class="doc-logo" src="${escapeHtml(logo)}" alt="">` : '') +
    (config.showBusinessName && input.business.name
      ? `<div class="doc-name">${escapeHtml(input.business.name)}</div>`
      : '') +
    `<div class="doc-title">${escapeHtml(info.documentTitle)}</div>` +
    (contact.length ? `<div class="doc-contact">${contact.map(escapeHtml).join(' · ')}</div>` : '') +
    (input.status !== undefined
      ? `<div><span class="doc-status" style="background:${documentStatusColor(input.status)}">${escapeHtml(input.status)}</span></div>`
      : '')
  const footerText = config.footerText ? `${escapeMultiline(config.footerText)}<br>` : ''
  const generated = (input.generatedOn ?? new Date()).toLocaleDateString()
  return (
    `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>${escapeHtml(input.title)}</title>` +
    `<style>${documentCss(config, info.cardMaxWidth)}</style></head><body>` +
    `<header class="doc-header"><div>${left}</div><div><span class="doc-badge">${escapeHtml(input.badge)}</span></div></header>` +
    input.bodyHtml +
    `<footer class="doc-footer">${footerText}Generated on ${escapeHtml(generated)}</footer>` +
    `</body></html>`
  )
}

export function documentSection(heading: string, innerHtml: string): string {
  return `<section class="doc-section"><h3>${escapeHtml(heading)}</h3>${innerHtml}</section>`
}

/** A two-column label/value grid; values are record text and are escaped. */
export function documentGrid(items: ReadonlyArray<readonly [string, unknown]>): string {
  return (
    `<div class="doc-grid">` +
    items
      .map(([label, value]) => `<div><div class="doc-label">${escapeHtml(label)}</div><div class="doc-value">${escapeHtml(value)}</div></div>`)
      .join('') +
    `</div>`
  )
}

export function documentRows(rows: ReadonlyArray<readonly [string, unknown]>): string {
  return rows
    .map(([label, value]) => `<div class="doc-row"><span>${escapeHtml(label)}</span><span>${escapeHtml(value)}</span></div>`)
    .join('')
}

export function documentTotal(label: string, amountText: string): string {
  return `<div class="doc-total"><span>${escapeHtml(label)}</span><span class="doc-total-amount">${escapeHtml(amountText)}</span></div>`
}

/** The amount a document asks for: the total's box with a lighter tint and a 2-pixel border. */
export function documentAmountDue(label: string, amountText: string): string {
  return `<div class="doc-total doc-due"><span>${escapeHtml(label)}</span><span class="doc-total-amount">${escapeHtml(amountText)}</span></div>`
}
