import { describe, expect, it } from 'vitest'
import { defaultInvoiceTemplate, footerFor, paperLabel, withInvoiceDefaults } from './invoiceTemplate'

describe('invoice template record', () => {
  it('lays a stored record over the defaults and leaves the defaults untouched', () => {
    const merged = withInvoiceDefaults({
      paperSize: 'thermal-80',
      ticketShowPriority: true,
      typeOverrides: { repair: { footerMessage: 'Bring this slip' } },
    })
    expect(merged.paperSize).toBe('thermal-80')
    expect(merged.ticketShowPriority).toBe(true)
    expect(merged.showBusinessAddress).toBe(false)
    expect(merged.style).toBe('classic')
    merged.typeOverrides.sales = { footerMessage: 'changed' }
    expect(defaultInvoiceTemplate.typeOverrides).toEqual({})
    expect(withInvoiceDefaults(null)).toEqual({ ...defaultInvoiceTemplate, typeOverrides: {} })
  })

  it.each([
    [undefined, 'sales', 'Thank you for your business!'],
    [{ typeOverrides: { sales: { footerMessage: '' } } }, 'sales', 'Thank you for your business!'],
    [{ typeOverrides: { sales: { footerMessage: '   ' } } }, 'sales', 'Thank you for your business!'],
    [{ typeOverrides: { sales: { footerMessage: 'See you soon' } } }, 'sales', 'See you soon'],
    [{ typeOverrides: { sales: { footerMessage: 'See you soon' } } }, 'repair', 'Please keep this receipt for device collection.'],
    [{}, 'clientInstallment', 'Thank you for your payment. Please make remaining installments on time.'],
  ] as const)('footer of %j for %s', (template, type, footer) => {
    expect(footerFor(template, type)).toBe(footer)
  })

  it.each([
    ['a4', 'A4'],
    ['thermal-80', 'Thermal 80mm'],
    ['thermal-58', 'Thermal 58mm'],
    ['letter', 'A4'],
    [undefined, 'A4'],
  ])('paper %s is labelled %s', (paper, label) => {
    expect(paperLabel(paper)).toBe(label)
  })
})
