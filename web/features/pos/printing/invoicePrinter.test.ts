import { afterEach, describe, expect, it, vi } from 'vitest'
import { POPUP_BLOCKED_MESSAGE } from '@ui/print/printWindow'
import { buildInvoiceHtml, openInvoicePrintWindow, type SalesReceiptInput } from './invoicePrinter'
import { withInvoiceDefaults, type InvoiceTemplateConfig } from './invoiceTemplate'
import { amountRows, handlerAttributes, labelLines, parse, text } from './testDoc'

function sale(over: Partial<SalesReceiptInput> = {}, order: Partial<SalesReceiptInput['order']> = {}): SalesReceiptInput {
  return {
    order: {
      orderNumber: 'INV-1001',
      paymentMethod: 'Cash',
      totalAmount: 44,
      amountPaid: 44,
      balanceDue: 0,
      amountReceived: 50,
      ...order,
    },
    cart: [
      { name: 'Notebook', quantity: 2, price: 20, warrantyDays: 30 },
      { name: 'Pen', quantity: 1, price: 1234.5 },
    ],
    businessName: 'Acme Traders',
    businessPhone: '+15550001',
    businessEmail: 'shop@acme.test',
    businessAddress: '1 Main St',
    symbol: '$',
    invoiceTerms: 'No refunds.\nExchange within 7 days.',
    subtotal: 1274.5,
    excludedTaxes: [{ name: 'VAT', percentage: 10, amount: 4, type: 'excluded' }],
    includedTaxes: [],
    cartMiscCharges: [],
    selectedCustomer: { name: 'Jane Roe', phone: '+15559999', email: 'jane@roe.test' },
    template: withInvoiceDefaults(null),
    ...over,
  }
}

const tpl = (t: Partial<InvoiceTemplateConfig>) => withInvoiceDefaults(t)
const doc = (input: SalesReceiptInput) => parse(buildInvoiceHtml(input))

describe('sales invoice by paper', () => {
  it.each([
    ['thermal-58', 220, 14],
    ['thermal-80', 302, 14],
    ['a4', 480, 28],
    ['letter', 480, 28],
  ])('%s: a %dpx page with %dpx padding', (paperSize, width, padding) => {
    const css = doc(sale({ template: tpl({ paperSize }) })).querySelector('style')!.textContent!
    expect(css).toContain(`.page{width:${width}px;margin:0 auto;padding:${padding}px;`)
  })

  it.each(['thermal-58', 'thermal-80'])('%s: compact header whatever the style, detail lines, three columns', (paperSize) => {
    for (const style of ['classic', 'modern', 'minimal']) {
      const d = doc(sale({ template: tpl({ paperSize, style }) }))
      expect(d.querySelector('.compact')).not.toBeNull()
      expect(d.querySelector('.band, .ruled')).toBeNull()
      expect(d.querySelector('.boxes')).toBeNull()
      expect(text(d)).not.toContain('Bill To')
      expect([...d.querySelectorAll('th')].map((th) => th.textContent)).toEqual(['Item', 'Qty', 'Total'])
      expect(labelLines(d)).toEqual([
        'Invoice #: INV-1001',
        `Date: ${new Date().toLocaleDateString()}`,
        'Customer: Jane Roe',
        'Phone: +15559999',
        'Payment: Cash',
      ])
      expect(d.querySelector('hr.dashed')).not.toBeNull()
    }
  })

  it('page paper: Bill To and Invoice Details boxes and four columns', () => {
    const d = doc(sale({ template: tpl({ showCustomerEmail: true }) }))
    const boxes = [...d.querySelectorAll('.box')].map(text)
    expect(boxes).toEqual([
      'Bill To Jane Roe +15559999 jane@roe.test',
      `Invoice Details Invoice # INV-1001 Date ${new Date().toLocaleDateString()} Payment Cash`,
    ])
    expect([...d.querySelectorAll('th')].map((th) => th.textContent)).toEqual(['Item', 'Qty', 'Unit', 'Total'])
    const rows = [...d.querySelectorAll('tbody tr')].map(text)
    expect(rows).toEqual(['Notebook Warranty: 30 days 2 $20.00 $40.00', 'Pen 1 $1234.50 $1234.50'])
  })

  it('page paper drops the Invoice Details box when all its flags are off', () => {
    const d = doc(sale({ template: tpl({ showOrderNumber: false, showOrderDate: false, showPaymentMethod: false }) }))
    expect([...d.querySelectorAll('.box h4')].map((h) => h.textContent)).toEqual(['Bill To'])
  })

  it.each([
    ['modern', '.band', 'font-size:24px'],
    ['classic', '.ruled', 'font-size:24px'],
    ['minimal', '.compact', 'font-size:13px'],
  ])('page paper style %s uses the %s header', (style, selector, titleSize) => {
    const d = doc(sale({ template: tpl({ style, primaryColor: '#0f766e' }) }))
    const header = d.querySelector(selector)!
    expect(header).not.toBeNull()
    expect(text(header)).toContain('Acme Traders')
    expect(header.querySelector('.doc-title')!.textContent).toBe('INVOICE')
    expect(header.querySelector('.doc-title')!.getAttribute('style')).toContain(titleSize)
    const css = d.querySelector('style')!.textContent!
    if (style === 'classic') expect(css).toContain('.page{border-top:4px solid #0f766e}')
    else expect(css).not.toContain('border-top:4px')
  })

  it('without a template every flag is on but the address', () => {
    const d = doc(sale({ template: null, selectedCustomer: { name: 'Jane', email: 'j@x.test' } }))
    expect(text(d.querySelector('.box'))).toBe('Bill To Jane j@x.test')
    expect(text(d)).not.toContain('1 Main St')
  })

  it('prints the address last among the contact lines only when switched on', () => {
    const contact = (t: Partial<InvoiceTemplateConfig>) =>
      [...doc(sale({ template: tpl(t) })).querySelectorAll('.contact')].map((c) => c.textContent)
    expect(contact({})).toEqual(['+15550001', 'shop@acme.test'])
    expect(contact({ showBusinessAddress: true })).toEqual(['+15550001', 'shop@acme.test', '1 Main St'])
    expect(contact({ showBusinessPhone: false, showBusinessAddress: true })).toEqual(['shop@acme.test', '1 Main St'])
    expect(contact({ showBusinessAddress: true, showBusinessEmail: false })).toEqual(['+15550001', '1 Main St'])
  })

  it('names a walk-in customer', () => {
    const d = doc(sale({ selectedCustomer: null, template: tpl({ paperSize: 'thermal-80' }) }))
    expect(labelLines(d)).toContain('Customer: Walk-in Customer')
    expect(labelLines(d).some((l) => l.startsWith('Phone:'))).toBe(false)
  })
})

describe('sales invoice totals', () => {
  it.each<[string, SalesReceiptInput, string[]]>([
    [
      'cash with change',
      sale({ subtotal: 40, cart: [{ name: 'A', quantity: 2, price: 20 }] }),
      ['Subtotal | $40.00', 'VAT (10%) | $4.00', 'TOTAL | $44.00', '✓ Paid (Cash) | $44.00', 'Change | $6.00'],
    ],
    [
      'cash without change',
      sale({ subtotal: 40 }, { amountReceived: 44 }),
      ['Subtotal | $40.00', 'VAT (10%) | $4.00', 'TOTAL | $44.00', '✓ Paid (Cash) | $44.00'],
    ],
    [
      'card',
      sale({ subtotal: 40 }, { paymentMethod: 'Card', amountReceived: 50 }),
      ['Subtotal | $40.00', 'VAT (10%) | $4.00', 'TOTAL | $44.00', '✓ Paid (Card) | $44.00'],
    ],
    [
      'balance due',
      sale({ subtotal: 40 }, { amountPaid: 30, balanceDue: 14, amountReceived: 30 }),
      ['Subtotal | $40.00', 'VAT (10%) | $4.00', 'TOTAL | $44.00', 'Amount Paid (Cash) | $30.00', 'Balance Due | $14.00'],
    ],
    [
      'included taxes and charges',
      sale(
        {
          symbol: 'Rs',
          subtotal: '1500',
          excludedTaxes: [],
          includedTaxes: [
            { name: 'GST', percentage: 17, amount: 218, type: 'included' },
            { name: 'Levy', percentage: '2.5', amount: 36.59, type: 'included' },
          ],
          cartMiscCharges: [
            { name: 'Service', amount: 10, type: 'percentage' },
            { name: 'Delivery', amount: '250', type: 'fixed' },
          ],
        },
        { totalAmount: '1900', amountPaid: 1900 },
      ),
      ['Subtotal | Rs1500.00', 'Incl. GST 17%, Levy 2.5%', 'Service | Rs150.00', 'Delivery | Rs250.00', 'TOTAL | Rs1900.00', '✓ Paid (Cash) | Rs1900.00'],
    ],
    [
      'tax breakdown off',
      sale(
        { subtotal: 40, template: tpl({ showTaxBreakdown: false }), includedTaxes: [{ name: 'GST', percentage: 5, amount: 2 }] },
        { paymentMethod: 'Card' },
      ),
      ['Subtotal | $40.00', 'TOTAL | $44.00', '✓ Paid (Card) | $44.00'],
    ],
  ])('%s', (_name, input, expected) => {
    expect(amountRows(doc(input))).toEqual(expected)
  })

  it('prints thousands without grouping and always two decimals', () => {
    const rows = amountRows(doc(sale({ subtotal: 1234567.891 }, { totalAmount: 1234567.891, paymentMethod: 'Card' })))
    expect(rows[0]).toBe('Subtotal | $1234567.89')
  })
})

describe('sales invoice terms, footer, date, button', () => {
  it('keeps the terms line breaks and hides them under the flag or when empty', () => {
    const terms = doc(sale()).querySelector('.terms')!
    expect(terms.querySelector('h5')!.textContent).toBe('Terms & Conditions')
    expect(terms.querySelector('div')!.innerHTML).toBe('No refunds.<br>Exchange within 7 days.')
    expect(doc(sale({ template: tpl({ showTermsConditions: false }) })).querySelector('.terms')).toBeNull()
    expect(doc(sale({ invoiceTerms: '  ' })).querySelector('.terms')).toBeNull()
  })

  it.each([
    [{}, 'Thank you for your business!'],
    [{ typeOverrides: { sales: { footerMessage: '' } } }, 'Thank you for your business!'],
    [{ typeOverrides: { sales: { footerMessage: 'Come again' } } }, 'Come again'],
  ])('footer for %j', (t, footer) => {
    expect(doc(sale({ template: tpl(t) })).querySelector('.footer')!.textContent).toBe(footer)
  })

  it("prints the order's own date on a reprint and today's on a new sale", () => {
    const placed = '2024-03-05T10:00:00'
    const reprint = doc(sale({}, { placedAt: placed }))
    expect(text(reprint)).toContain(new Date(placed).toLocaleDateString())
    expect(text(reprint)).not.toContain(new Date().toLocaleDateString())
    expect(text(doc(sale({}, { placedAt: 'not a date' })))).toContain(new Date().toLocaleDateString())
  })

  it('is titled by the number and carries the "Print Invoice" button hidden in print', () => {
    const d = doc(sale({ template: tpl({ primaryColor: '#0f766e' }) }))
    expect(d.title).toBe('Invoice INV-1001')
    const button = d.querySelector('button.no-print')!
    expect(button.textContent).toBe('Print Invoice')
    const css = d.querySelector('style')!.textContent!
    expect(css).toMatch(/\.no-print\{[^}]*background:#0f766e/)
    expect(css).toContain('@media print { .no-print, .print-btn { display: none !important; } }')
    expect(d.querySelectorAll('script, link')).toHaveLength(0)
  })
})

describe('sales invoice with hostile values', () => {
  const hostile = [
    '<script>alert(1)</script>',
    '<img src=x onerror=alert(1)>',
    '"><svg onload=alert(1)>',
    "' onmouseover='alert(1)",
    '<a href="javascript:alert(1)">click</a>',
  ]

  it.each(hostile)('%s shows as text in every printed field', (v) => {
    for (const paperSize of ['a4', 'thermal-80']) {
      const input = sale({
        businessName: v,
        businessPhone: v,
        businessEmail: v,
        businessAddress: v,
        symbol: v,
        invoiceTerms: v,
        cart: [{ name: v, quantity: v as unknown as number, price: 1, warrantyDays: 7 }],
        excludedTaxes: [{ name: v, percentage: 5, amount: 1 }],
        includedTaxes: [{ name: v, percentage: 5, amount: 1 }],
        cartMiscCharges: [{ name: v, amount: 1 }],
        selectedCustomer: { name: v, phone: v, email: v },
        template: tpl({
          paperSize,
          showBusinessAddress: true,
          showCustomerEmail: true,
          primaryColor: `red;}</style>${v}<style>`,
          typeOverrides: { sales: { footerMessage: v } },
        }),
        order: { orderNumber: v, paymentMethod: v, totalAmount: 1, balanceDue: 0 },
      })
      const d = doc(input)
      expect(d.querySelectorAll('script, img, svg, a, iframe, link')).toHaveLength(0)
      expect(handlerAttributes(d)).toEqual([])
      expect(d.querySelectorAll('style')).toHaveLength(1)
      expect(d.querySelector('style')!.textContent).not.toContain('alert')
      expect(d.querySelector('style')!.textContent).toContain('#2563eb')
      expect(d.title).toBe(`Invoice ${v}`)
      expect(d.querySelector('.biz-name')!.textContent).toBe(v)
      expect([...d.querySelectorAll('.contact')].map((c) => c.textContent)).toEqual([v, v, v])
      expect(d.querySelector('tbody td')!.textContent).toBe(`${v}Warranty: 7 days`)
      expect(d.querySelector('.terms div')!.textContent).toBe(v)
      expect(d.querySelector('.footer')!.textContent).toBe(v)
      expect(d.body.textContent).toContain(`TOTAL${v}1.00`)
    }
  })
})

describe('openInvoicePrintWindow', () => {
  afterEach(() => vi.restoreAllMocks())

  function popup() {
    return { print: vi.fn(), document: { open: vi.fn(), write: vi.fn(), close: vi.fn(), querySelectorAll: () => [] } }
  }

  it.each([
    ['thermal-58', 300],
    ['thermal-80', 382],
    ['a4', 560],
  ])('%s opens a %dpx by 820 window and writes the page', (paperSize, width) => {
    const win = popup()
    const open = vi.spyOn(window, 'open').mockReturnValue(win as unknown as Window)
    const input = sale({ template: tpl({ paperSize }) })
    const result = openInvoicePrintWindow(input)
    expect(result.ok).toBe(true)
    expect(open).toHaveBeenCalledWith('', '_blank', `width=${width},height=820,toolbar=0,menubar=0,scrollbars=1`)
    expect(win.document.write).toHaveBeenCalledWith(buildInvoiceHtml(input))
    expect(win.document.close).toHaveBeenCalled()
  })

  it('a refused popup tells the user', () => {
    vi.spyOn(window, 'open').mockReturnValue(null)
    const notify = vi.fn()
    expect(openInvoicePrintWindow(sale(), { notify })).toEqual({ ok: false, message: POPUP_BLOCKED_MESSAGE })
    expect(notify).toHaveBeenCalledWith(POPUP_BLOCKED_MESSAGE)
  })
})
