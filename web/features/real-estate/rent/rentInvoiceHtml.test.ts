import { afterEach, describe, expect, it, vi } from 'vitest'
import { buildRentInvoiceHtml, defaultRentInvoiceTemplate, printRentInvoice, rentDate } from './rentInvoiceHtml'
import type { PrintableRentInvoice } from './rentRules'

afterEach(() => {
  vi.restoreAllMocks()
})

const invoice: PrintableRentInvoice = {
  invoiceNumber: 'RE-RI-0007',
  propertyTitle: 'Harbor View Residences',
  unitNumber: '101',
  tenantName: 'Omar Haddad',
  periodStart: '2026-03-10',
  periodEnd: '2026-03-31',
  dueDate: '2026-03-10',
  amount: 1312.9,
  currencySymbol: '$',
  status: 'Pending',
  paidAt: null,
  paymentMethod: null,
}

function printed(over: Partial<PrintableRentInvoice> = {}, template = defaultRentInvoiceTemplate) {
  const html = buildRentInvoiceHtml({ ...invoice, ...over }, 'Demo Realty', template, { phone: '+15550001' })
  const doc = new DOMParser().parseFromString(html, 'text/html')
  const details = Object.fromEntries(
    [...doc.querySelectorAll('.doc-grid > div')].map((d) => [d.querySelector('.doc-label')!.textContent, d.querySelector('.doc-value')!.textContent]),
  )
  return { html, doc, details }
}

describe('buildRentInvoiceHtml', () => {
  it('prints the details, the amount due in its box and the status pill under the header text', () => {
    const { doc, details } = printed()
    expect(doc.title).toBe('Rent Invoice – RE-RI-0007')
    expect(doc.querySelector('.doc-name')!.textContent).toBe('Demo Realty')
    expect(doc.querySelector('.doc-badge')!.textContent).toBe('RE-RI-0007')
    expect(details).toEqual({
      Property: 'Harbor View Residences (Unit 101)',
      Tenant: 'Omar Haddad',
      'Billing Period': 'Mar 10, 2026 – Mar 31, 2026',
      'Due Date': 'Mar 10, 2026',
    })
    expect(doc.querySelector('.doc-due .doc-total-amount')!.textContent).toBe('$1,312.90')
    expect(doc.querySelector('.doc-due span')!.textContent).toBe('Amount Due')
    const pill = doc.querySelector<HTMLElement>('.doc-header .doc-status')!
    expect(pill.textContent).toBe('Pending')
    expect(pill.getAttribute('style')).toBe('background:#d97706')
    const css = doc.querySelector('style')!.textContent!
    expect(css).toContain('.doc-total.doc-due{background:#2563eb0f;border:2px solid #2563eb}')
    expect(doc.querySelector('footer')!.innerHTML).toMatch(/^Thank you for your prompt payment\.<br>Generated on /)
    expect(doc.querySelectorAll('button, script')).toHaveLength(0)
  })

  it.each([
    ['a paid invoice without paidAt', { status: 'Paid', paidAt: null }, '—'],
    ['a paid invoice with its method', { status: 'Paid', paidAt: '2026-03-12T15:00:00.000Z', paymentMethod: 'Bank Transfer' }, 'Mar 12, 2026 (Bank Transfer)'],
    ['an unpaid invoice', { status: 'Overdue' }, undefined],
    ['a cancelled invoice', { status: 'Cancelled' }, undefined],
  ] as const)('%s: Paid On %s', (_, over, paidOn) => {
    expect(printed(over).details['Paid On']).toBe(paidOn)
  })

  it.each([
    ['Pending', 'Amount Due'],
    ['Overdue', 'Amount Due'],
    ['Paid', 'Amount Paid'],
    ['Cancelled', 'Amount'],
  ])('a %s invoice labels its amount box %s', (status, label) => {
    const { doc } = printed({ status })
    expect(doc.querySelector('.doc-due span')!.textContent).toBe(label)
    expect(doc.querySelector('.doc-due .doc-total-amount')!.textContent).toBe('$1,312.90')
  })

  it.each([
    ['no unit number', { unitNumber: null }, 'Harbor View Residences'],
    ['no property', { propertyTitle: null, unitNumber: '4' }, '—'],
  ])('%s prints the property as %s', (_, over, property) => {
    expect(printed(over).details.Property).toBe(property)
  })

  it.each([
    ['Paid', '#16a34a'],
    ['Overdue', '#dc2626'],
    ['Cancelled', '#6b7280'],
    ['red;background:url(x)', '#6b7280'],
  ])('status %s prints its pill in %s from the fixed table', (status, colour) => {
    expect(printed({ status }).doc.querySelector('.doc-status')!.getAttribute('style')).toBe(`background:${colour}`)
  })

  it('keeps both pills readable on the modern header', () => {
    const { doc } = printed({}, { ...defaultRentInvoiceTemplate, style: 'modern', primaryColor: '#0f766e' })
    const css = doc.querySelector('style')!.textContent!
    expect(css).toContain('.doc-header{background:#0f766e;color:#fff')
    expect(css).toContain('.doc-badge{background:rgba(255,255,255,0.18);border:1px solid #fff;color:#fff}')
    expect(css).toMatch(/\.doc-status\{[^}]*color:#fff/)
  })

  it('prints a hostile tenant, property, unit, number and method as text', () => {
    const hostile = '<img src=x onerror=alert(1)>'
    const { doc, details } = printed({
      tenantName: hostile,
      propertyTitle: hostile,
      unitNumber: hostile,
      invoiceNumber: hostile,
      paymentMethod: hostile,
      status: 'Paid',
      paidAt: '2026-03-12T15:00:00.000Z',
    })
    expect(doc.querySelectorAll('img, script')).toHaveLength(0)
    expect(details.Tenant).toBe(hostile)
    expect(details.Property).toBe(`${hostile} (Unit ${hostile})`)
    expect(details['Paid On']).toBe(`Mar 12, 2026 (${hostile})`)
    expect(doc.querySelector('.doc-badge')!.textContent).toBe(hostile)
    expect(doc.title).toBe(`Rent Invoice – ${hostile}`)
  })

  it('reads days without shifting them and keeps text it cannot read', () => {
    expect(rentDate('2027-01-01')).toBe('Jan 1, 2027')
    expect(rentDate('soon')).toBe('soon')
    expect(rentDate(null)).toBe('—')
  })
})

describe('printRentInvoice', () => {
  it('writes the page into a 560 × 820 window and leaves printing to the user', () => {
    const print = vi.fn()
    const write = vi.fn()
    const win = { document: { open: vi.fn(), write, close: vi.fn() }, print } as unknown as Window
    const open = vi.spyOn(window, 'open').mockReturnValue(win)
    vi.useFakeTimers()
    try {
      const result = printRentInvoice([invoice, 'Demo Realty'])
      vi.runAllTimers()
      expect(result.ok).toBe(true)
      expect(open).toHaveBeenCalledWith('', '_blank', 'width=560,height=820,toolbar=0,menubar=0,scrollbars=1')
      expect(write.mock.calls[0][0]).toContain('RE-RI-0007')
      expect(print).not.toHaveBeenCalled()
    } finally {
      vi.useRealTimers()
    }
  })
})
