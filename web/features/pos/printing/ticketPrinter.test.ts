import { afterEach, describe, expect, it, vi } from 'vitest'
import { POPUP_BLOCKED_MESSAGE } from '@ui/print/printWindow'
import { buildTicketHtml, printTicket, type PrintableTicket, type TicketPrintExtras } from './ticketPrinter'
import { withInvoiceDefaults, type InvoiceTemplateConfig } from './invoiceTemplate'
import { amountRows, handlerAttributes, labelLines, parse, text } from './testDoc'

const created = '2026-01-10T09:30:00'

function ticket(over: Partial<PrintableTicket> = {}): PrintableTicket {
  return {
    ticketNumber: 'TKT-042',
    status: 'In Progress',
    priority: 'High',
    customerName: 'Sam Lee',
    customerPhone: '+15550123',
    assignedUser: { name: 'Ravi' },
    deviceType: 'Smartphone',
    brand: 'Nova',
    model: 'N5',
    serialNumber: 'IMEI-123',
    physicalLocation: 'Shelf B',
    issue: 'Cracked screen\nNo touch',
    accessories: 'Charger',
    estimatedCost: 120,
    advancePayment: 50,
    expectedCompletion: '2026-01-13',
    warrantyDays: 30,
    createdAt: created,
    ...over,
  }
}

const tpl = (t: Partial<InvoiceTemplateConfig>) => withInvoiceDefaults(t)
const doc = (t: PrintableTicket, extras: TicketPrintExtras = { template: withInvoiceDefaults(null) }) =>
  parse(buildTicketHtml(t, 'Fix-It Shop', '$', extras))

describe('repair ticket', () => {
  it('page paper: header, Customer and Ticket Details boxes', () => {
    const d = doc(ticket(), { template: tpl({}), businessPhone: '+1555', businessAddress: 'Hidden St' })
    expect(d.title).toBe('Ticket TKT-042')
    expect(d.querySelector('.ruled .doc-title')!.textContent).toBe('REPAIR TICKET')
    expect(d.querySelector('.ruled .doc-title')!.getAttribute('style')).toBe('font-size:20px;letter-spacing:1px')
    expect(text(d.querySelector('.ruled'))).toBe(
      `Fix-It Shop +1555 REPAIR TICKET #TKT-042 ${new Date(created).toLocaleString()}`,
    )
    expect([...d.querySelectorAll('.box')].map(text)).toEqual([
      'Customer Sam Lee +15550123',
      `Ticket Details Ticket # TKT-042 Date ${new Date(created).toLocaleString()} Status In Progress`,
    ])
    expect(d.querySelector('button.no-print')!.textContent).toBe('Print Ticket')
  })

  it.each([
    ['modern', '.band', 'font-size:22px'],
    ['minimal', '.compact', 'font-size:13px'],
  ])('style %s uses the %s header', (style, selector, size) => {
    const d = doc(ticket(), { template: tpl({ style }) })
    expect(d.querySelector(`${selector} .doc-title`)!.getAttribute('style')).toBe(size)
  })

  it('thermal paper: compact header and the detail lines', () => {
    const d = doc(ticket(), { template: tpl({ paperSize: 'thermal-58', style: 'modern' }) })
    expect(d.querySelector('.compact')).not.toBeNull()
    expect(d.querySelector('.boxes')).toBeNull()
    expect(labelLines(d).slice(0, 4)).toEqual([
      'Ticket #: TKT-042',
      `Date: ${new Date(created).toLocaleString()}`,
      'Customer: Sam Lee',
      'Phone: +15550123',
    ])
  })

  it('prints the device rows each under its flag and only when present', () => {
    const defaults = doc(ticket(), { template: tpl({}) })
    expect(amountRows(defaults).slice(0, 6)).toEqual([
      'Device | Smartphone',
      'Brand | Nova',
      'Model | N5',
      'Serial / IMEI | IMEI-123',
      `Expected By | ${new Date(2026, 0, 13).toLocaleDateString()}`,
      'Technician | Ravi',
    ])
    expect(labelLines(defaults)).toContain('Issue: Cracked screen No touch')
    expect(labelLines(defaults)).toContain('Accessories: Charger')

    const allOn = doc(ticket({ brand: '', model: null }), {
      template: tpl({ ticketShowPriority: true, ticketShowPhysicalLocation: true, ticketShowAccessories: false }),
    })
    expect(amountRows(allOn).slice(0, 6)).toEqual([
      'Device | Smartphone',
      'Serial / IMEI | IMEI-123',
      'Location | Shelf B',
      'Priority | High',
      `Expected By | ${new Date(2026, 0, 13).toLocaleDateString()}`,
      'Technician | Ravi',
    ])
    expect(labelLines(allOn).some((l) => l.startsWith('Accessories:'))).toBe(false)
  })

  it.each<[string, Partial<PrintableTicket>, string[], string]>([
    ['balance owed', {}, ['Estimated Cost | $120.00', 'Advance Paid | $50.00', 'Outstanding | $70.00'], '#dc2626'],
    ['advance above the estimate', { advancePayment: '150' }, ['Estimated Cost | $120.00', 'Advance Paid | $150.00', 'Outstanding | $-30.00'], '#16a34a'],
    ['no amounts', { estimatedCost: null, advancePayment: undefined }, ['Estimated Cost | $0.00', 'Advance Paid | $0.00', 'Outstanding | $0.00'], '#16a34a'],
  ])('payment summary: %s', (_n, over, rows, colour) => {
    const d = doc(ticket(over))
    expect(amountRows(d).slice(-3)).toEqual(rows)
    const outstanding = [...d.querySelectorAll('.row')].at(-1)!
    expect(outstanding.getAttribute('style')).toBe(`font-size:15px;font-weight:bold;color:${colour}`)
  })

  it('notes the warranty and prints the repair footer, default when emptied', () => {
    const d = doc(ticket(), { template: tpl({ typeOverrides: { repair: { footerMessage: '' } } }) })
    expect(text(d)).toContain('Warranty: 30 days from repair completion')
    expect(d.querySelector('.footer')!.textContent).toBe('Please keep this receipt for device collection.')
    expect(text(doc(ticket({ warrantyDays: 0 })))).not.toContain('Warranty:')
    const custom = doc(ticket(), { template: tpl({ typeOverrides: { repair: { footerMessage: 'Collect in 30 days' } } }) })
    expect(custom.querySelector('.footer')!.textContent).toBe('Collect in 30 days')
  })

  it('carries the terms when switched on', () => {
    expect(text(doc(ticket(), { template: tpl({}), invoiceTerms: 'No data backup' }).querySelector('.terms'))).toBe(
      'Terms & Conditions No data backup',
    )
    expect(doc(ticket(), { template: tpl({ showTermsConditions: false }), invoiceTerms: 'x' }).querySelector('.terms')).toBeNull()
  })
})

describe('repair ticket with hostile values', () => {
  it.each([
    '<script>alert(1)</script>',
    '<img src=x onerror=alert(1)>',
    '" autofocus onfocus="alert(1)',
    '<a href="javascript:alert(1)">x</a>',
  ])('%s shows as text in every printed field', (v) => {
    const hostile = ticket({
      ticketNumber: v,
      status: v,
      priority: v,
      customerName: v,
      customerPhone: v,
      assignedUser: { name: v },
      deviceType: v,
      brand: v,
      model: v,
      serialNumber: v,
      physicalLocation: v,
      issue: v,
      accessories: v,
      expectedCompletion: v,
      createdAt: v,
    })
    const template = tpl({
      ticketShowPriority: true,
      ticketShowPhysicalLocation: true,
      showBusinessAddress: true,
      primaryColor: `#fff;}</style>${v}`,
      typeOverrides: { repair: { footerMessage: v } },
    })
    const html = buildTicketHtml(hostile, v, v, {
      template,
      businessPhone: v,
      businessEmail: v,
      businessAddress: v,
      invoiceTerms: v,
    })
    const d = parse(html)
    expect(d.querySelectorAll('script, img, a, iframe, link')).toHaveLength(0)
    expect(handlerAttributes(d)).toEqual([])
    expect(d.querySelector('[autofocus]')).toBeNull()
    expect(d.querySelector('style')!.textContent).not.toContain('alert')
    expect(d.title).toBe(`Ticket ${v}`)
    expect(d.querySelector('.biz-name')!.textContent).toBe(v)
    expect(amountRows(d).filter((r) => r === `Device | ${v}` || r === `Priority | ${v}` || r === `Technician | ${v}`)).toHaveLength(3)
    expect(d.querySelector('.footer')!.textContent).toBe(v)
    expect(d.body.textContent).toContain(`Outstanding${v}70.00`)
  })
})

describe('printTicket', () => {
  afterEach(() => vi.restoreAllMocks())

  it('opens a window of the paper width + 80 by 820 and writes the ticket', () => {
    const win = { print: vi.fn(), document: { open: vi.fn(), write: vi.fn(), close: vi.fn(), querySelectorAll: () => [] } }
    const open = vi.spyOn(window, 'open').mockReturnValue(win as unknown as Window)
    const template = tpl({ paperSize: 'thermal-80' })
    printTicket(ticket(), 'Fix-It Shop', '$', 'Terms', template, '+1', 'a@b.c', 'Addr')
    expect(open).toHaveBeenCalledWith('', '_blank', 'width=382,height=820,toolbar=0,menubar=0,scrollbars=1')
    expect(win.document.write).toHaveBeenCalledWith(
      buildTicketHtml(ticket(), 'Fix-It Shop', '$', {
        invoiceTerms: 'Terms',
        template,
        businessPhone: '+1',
        businessEmail: 'a@b.c',
        businessAddress: 'Addr',
      }),
    )
  })

  it('a refused popup tells the user', () => {
    vi.spyOn(window, 'open').mockReturnValue(null)
    const notify = vi.fn()
    const result = printTicket(ticket(), 'Shop', '$', '', null, null, null, null, { notify })
    expect(result.ok).toBe(false)
    expect(notify).toHaveBeenCalledWith(POPUP_BLOCKED_MESSAGE)
  })
})
