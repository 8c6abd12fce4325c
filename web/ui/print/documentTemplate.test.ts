import { describe, expect, it } from 'vitest'
import {
  buildDocumentCardHtml,
  defaultDocumentTemplate,
  documentGrid,
  documentRows,
  documentSection,
  documentTotal,
  withDocumentDefaults,
  type DocumentBusiness,
  type DocumentTemplateConfig,
} from './documentTemplate'

const business: DocumentBusiness = {
  name: 'Acme Traders',
  logoUrl: 'https://cdn.example.com/logo.png',
  phone: '+15550001',
  email: 'hi@acme.test',
  address: '1 Main St',
}

function card(config: Partial<DocumentTemplateConfig> | null, b: DocumentBusiness = business, body = '') {
  const html = buildDocumentCardHtml({
    kind: 'rentInvoice',
    title: 'Rent Invoice RE-RI-0001',
    badge: 'RE-RI-0001',
    config,
    business: b,
    bodyHtml: body,
  })
  return { html, doc: new DOMParser().parseFromString(html, 'text/html') }
}

describe('document template defaults', () => {
  it.each([
    ['payslip', 'This is a computer-generated payslip and does not require a signature.'],
    ['gamingTicket', 'Please keep this ticket until your session ends.'],
    ['rentInvoice', 'Thank you for your prompt payment.'],
  ] as const)('%s', (kind, footer) => {
    expect(defaultDocumentTemplate(kind)).toEqual({
      style: 'classic',
      primaryColor: '#2563eb',
      fontSize: 'medium',
      showLogo: true,
      showBusinessName: true,
      showBusinessAddress: false,
      showBusinessPhone: false,
      showBusinessEmail: false,
      footerText: footer,
    })
  })

  it('lays a stored record over the defaults field by field', () => {
    const merged = withDocumentDefaults('payslip', { style: 'modern', showBusinessPhone: true })
    expect(merged.style).toBe('modern')
    expect(merged.showBusinessPhone).toBe(true)
    expect(merged.fontSize).toBe('medium')
    expect(merged.footerText).toMatch(/computer-generated/)
  })
})

describe('card layout', () => {
  it('is one self-contained page with the title and inline styles only', () => {
    const { html, doc } = card(null)
    expect(html.startsWith('<!DOCTYPE html>')).toBe(true)
    expect(doc.title).toBe('Rent Invoice RE-RI-0001')
    expect(doc.querySelector('meta[charset="UTF-8"]')).not.toBeNull()
    expect(doc.querySelectorAll('link, script')).toHaveLength(0)
    expect(doc.querySelector('style')!.textContent).toContain('font-family:Arial,Helvetica,sans-serif')
    expect(doc.querySelector('.doc-badge')!.textContent).toBe('RE-RI-0001')
    expect(doc.querySelector('.doc-title')!.textContent).toBe('Rent Invoice')
  })

  it.each([
    [{ fontSize: 'small' }, 'font-size:12px'],
    [{ fontSize: 'large' }, 'font-size:15px'],
    [{ fontSize: 'huge' as never }, 'font-size:13px'],
    [{}, 'font-size:13px'],
  ])('font size %j prints %s on the body', (config, css) => {
    const style = card(config as Partial<DocumentTemplateConfig>).doc.querySelector('style')!.textContent!
    expect(style).toMatch(new RegExp('body\\{[^}]*' + css))
  })

  it.each([
    ['modern', /\.doc-header\{background:#0f766e;color:#fff;margin:-48px -48px 28px;padding:24px 32px\}/],
    ['classic', /\.doc-header\{padding-bottom:20px;border-bottom:2px solid #0f766e;margin-bottom:28px\}/],
    ['minimal', /\.doc-header\{padding-bottom:16px;border-bottom:1px solid #e5e7eb;margin-bottom:24px\}/],
  ] as const)('style %s shapes the header', (style, rule) => {
    const css = card({ style, primaryColor: '#0f766e' }).doc.querySelector('style')!.textContent!
    expect(css).toMatch(rule)
  })

  it('prints the contact line from the switched-on values joined by " · "', () => {
    const on = card({ showBusinessPhone: true, showBusinessEmail: true, showBusinessAddress: true }).doc
    expect(on.querySelector('.doc-contact')!.textContent).toBe('+15550001 · hi@acme.test · 1 Main St')
    const phoneOff = card({ showBusinessPhone: false, showBusinessEmail: true }).doc
    expect(phoneOff.querySelector('.doc-contact')!.textContent).toBe('hi@acme.test')
    const none = card({}, { name: 'Acme' }).doc
    expect(none.querySelector('.doc-contact')).toBeNull()
  })

  it('prints the logo and name only under their switches', () => {
    expect(card({}).doc.querySelector('img.doc-logo')!.getAttribute('src')).toBe('https://cdn.example.com/logo.png')
    const off = card({ showLogo: false, showBusinessName: false }).doc
    expect(off.querySelector('img')).toBeNull()
    expect(off.querySelector('.doc-name')).toBeNull()
  })

  it('prints a status pill only when the document has a status, in its fixed colour', () => {
    expect(card({}).doc.querySelector('.doc-status')).toBeNull()
    const html = buildDocumentCardHtml({ kind: 'rentInvoice', title: 't', badge: 'b', business, bodyHtml: '', status: 'Overdue' })
    const pill = new DOMParser().parseFromString(html, 'text/html').querySelector('.doc-header .doc-status')!
    expect(pill.textContent).toBe('Overdue')
    expect(pill.getAttribute('style')).toBe('background:#dc2626')
  })

  it('ends with the footer text and the generation date', () => {
    const footer = card({ footerText: 'Keep this' }).doc.querySelector('footer')!
    expect(footer.innerHTML).toMatch(/^Keep this<br>Generated on /)
  })
})

describe('card layout with hostile values', () => {
  const hostile = [
    '<script>alert(1)</script>',
    '<img src=x onerror=alert(1)>',
    '" onmouseover="alert(1)',
    '<a href="javascript:alert(1)">x</a>',
  ]

  it.each(hostile)('%s prints as text in every field', (value) => {
    const body =
      documentSection(value, documentGrid([[value, value]])) + documentRows([[value, value]]) + documentTotal(value, value)
    const { doc } = card(
      {
        primaryColor: 'red;}</style><script>alert(1)</script>',
        footerText: value,
        showBusinessAddress: true,
        showBusinessEmail: true,
        showBusinessPhone: true,
      },
      { name: value, phone: value, email: value, address: value, logoUrl: `javascript:${value}` },
      body,
    )
    expect(doc.querySelectorAll('script, a, img, link, iframe')).toHaveLength(0)
    const handlers = [...doc.querySelectorAll('*')].flatMap((el) => el.getAttributeNames().filter((n) => n.startsWith('on')))
    expect(handlers).toEqual([])
    expect(doc.querySelector('.doc-name')!.textContent).toBe(value)
    expect(doc.querySelector('.doc-contact')!.textContent).toBe([value, value, value].join(' · '))
    expect(doc.querySelector('footer')!.textContent).toContain(value)
    expect(doc.querySelector('.doc-total-amount')!.textContent).toBe(value)
    expect(doc.querySelector('.doc-section h3')!.textContent).toBe(value)
    expect(doc.querySelector('style')!.textContent).toContain('#2563eb')
    expect(doc.querySelector('style')!.textContent).not.toContain('alert')
  })
})
