import { describe, expect, it } from 'vitest'
import { apiUrl } from '@core/api'
import {
  invoiceBodyOf,
  invoiceFigures,
  invoiceFormOf,
  isUploadLink,
  summaryIn,
  withCount,
  withInstallmentsOn,
  withLines,
  type InvoiceForm,
} from './clientRules'
import type { ClientInvoice } from './projectClientsSlice'

describe('invoice figures', () => {
  it.each([
    ['17 % on 99.99', [{ amount: '99.99' }], { on: true, rate: 17 }, { on: false, pct: 0 }, { subtotal: 99.99, tax: 17, total: 116.99, share: 0, net: 116.99 }],
    ['a 10 % cut of 116.99', [{ amount: 99.99 }], { on: true, rate: '17' }, { on: true, pct: 10 }, { subtotal: 99.99, tax: 17, total: 116.99, share: 11.7, net: 105.29 }],
    ['tax off ignores the rate', [{ amount: 50 }, { amount: 'x' }], { on: false, rate: 17 }, { on: false, pct: 50 }, { subtotal: 50, tax: 0, total: 50, share: 0, net: 50 }],
    ['cents of each line', [{ amount: 0.1 }, { amount: 0.2 }], { on: true, rate: 7.5 }, { on: false, pct: 0 }, { subtotal: 0.3, tax: 0.02, total: 0.32, share: 0, net: 0.32 }],
    ['half a cent rounds up', [{ amount: 150.5 }], { on: true, rate: 7.5 }, { on: false, pct: 0 }, { subtotal: 150.5, tax: 11.29, total: 161.79, share: 0, net: 161.79 }],
  ])('%s', (_, lines, tax, cut, expected) => {
    expect(invoiceFigures(lines, tax, cut)).toEqual(expected)
  })
})

const form = (over: Partial<InvoiceForm>): InvoiceForm => ({ ...invoiceFormOf(null, 17), ...over })
const amounts = (f: InvoiceForm) => f.installments.map((r) => r.amount)

describe('instalment re-split', () => {
  it('splits when switched on and when the count changes, with the taxed total', () => {
    const f = withInstallmentsOn(form({ lines: [{ description: 'A', amount: '100' }], applyTax: false }), true)
    expect(amounts(withCount({ ...f }, 3))).toEqual([33.33, 33.33, 33.34])
    expect(amounts(withInstallmentsOn(form({ lines: [{ description: 'A', amount: '99.99' }] }), true))).toEqual([58.5, 58.49])
  })

  it('splits a line change with tax (100 at 17 % over 2: 58.50 each) and keeps the rows on a tax change', () => {
    let f = withInstallmentsOn(form({ lines: [{ description: 'A', amount: '10' }] }), true)
    f = withLines(f, [{ description: 'A', amount: '100' }])
    expect(amounts(f)).toEqual([58.5, 58.5])
    const edited = { ...f, installments: [{ amount: 70, dueDate: '2027-01-01' }, { amount: 47, dueDate: '' }] }
    const taxChanged = { ...edited, taxRate: '5', applyTax: false }
    expect(taxChanged.installments).toBe(edited.installments)
    // Line changes while off leave the rows alone; the due dates follow the rows.
    expect(withLines({ ...edited, installmentsOn: false }, [{ description: 'A', amount: '1' }]).installments).toBe(edited.installments)
    expect(withLines(edited, [{ description: 'A', amount: '200' }]).installments.map((r) => r.dueDate)).toEqual(['2027-01-01', ''])
  })
})

describe('the invoice body', () => {
  it('drops undescribed lines, leaves out the default currency and asks for every due date', () => {
    expect(invoiceBodyOf(form({ lines: [{ description: ' ', amount: '5' }] }))).toEqual({ error: 'Add at least one line item with a description.' })
    const on = withInstallmentsOn(form({ lines: [{ description: 'A', amount: '100' }] }), true)
    expect(invoiceBodyOf(on)).toEqual({ error: 'Please set a due date for all installments.' })
    const made = invoiceBodyOf(form({ lines: [{ description: ' Work ', amount: '12.5' }, { description: '', amount: '3' }], applyTax: false, thirdParty: false, showThirdParty: true }))
    expect(made).toEqual({
      body: {
        lineItems: [{ description: 'Work', amount: 12.5 }],
        notes: '',
        taxRate: 0,
        dueDate: null,
        thirdPartyEnabled: false,
        thirdPartyPercentage: 0,
        showThirdPartyToClient: false,
        sendToClient: false,
        installmentsEnabled: false,
        installments: [],
      },
    })
    const euro = invoiceBodyOf({ ...on, currency: 'EUR', installments: on.installments.map((r) => ({ ...r, dueDate: '2027-02-01' })) })
    expect('body' in euro && euro.body.currency).toBe('EUR')
    expect('body' in euro && euro.body.installments.map((r) => r.installmentNumber)).toEqual([1, 2])
    const due = invoiceBodyOf(form({ lines: [{ description: 'A', amount: '1' }], dueDate: '2027-03-31' }))
    expect('body' in due && due.body.dueDate).toBe('2027-03-31')
  })

  it('fills an edit from the invoice: tax off keeps the business rate, dates lose their time', () => {
    const invoice = {
      id: 'i',
      lineItems: [{ description: 'A', amount: 10 }],
      taxRate: 0,
      total: 10,
      subtotal: 10,
      taxAmount: 0,
      amountPaid: 0,
      status: 'Draft',
      installmentsEnabled: true,
      installments: [
        { id: 'a', installmentNumber: 1, amount: '4', dueDate: '2027-03-01T00:00:00Z', status: 'Paid' },
        { id: 'b', installmentNumber: 2, amount: 6, dueDate: '2027-04-01', status: 'Pending' },
      ],
      sentToClientAt: '2027-01-01T10:00:00Z',
      dueDate: '2027-05-01',
    } as ClientInvoice
    const f = invoiceFormOf(invoice, 8)
    expect([f.applyTax, f.taxRate, f.count, f.sendToClient, f.installmentsOn, f.dueDate]).toEqual([false, '8', 2, true, true, '2027-05-01'])
    expect(invoiceFormOf(null, 8).dueDate).toBe('')
    expect(f.installments).toEqual([{ amount: 4, dueDate: '2027-03-01' }, { amount: 6, dueDate: '2027-04-01' }])
  })
})

describe('summary in the display currency', () => {
  const summary = { byCurrency: { USD: { earning: 100, paid: 40, pending: 60 }, EUR: { earning: 86.2, paid: 0, pending: 86.2 }, XYZ: { earning: 5, paid: 5, pending: 0 } } }
  it.each([
    ['in dollars, the euro converted', 'USD', { USD: 1, EUR: 0.862, XYZ: 0 }, 'earning', 100 + 100 + 5],
    ['in euros', 'EUR', { USD: 1, EUR: 0.862, XYZ: 0 }, 'pending', 60 * 0.862 + 86.2],
    ['a missing rate counts 1', 'USD', {}, 'paid', 45],
  ] as const)('%s', (_, display, rates, field, expected) => {
    expect(summaryIn(summary, field, display, rates)).toBeCloseTo(expected, 6)
  })
})

describe('proof links', () => {
  it.each([
    [apiUrl('/uploads/0123456789abcdef0123456789abcdef.png'), true],
    [apiUrl('/uploads/0123456789abcdef0123456789abcdef.png?exp=1800003600&sig=Ab-9_x'), true],
    [apiUrl('/uploads/0123456789abcdef0123456789abcdef.png?exp=1&sig=a"onload=x'), false],
    [apiUrl('/uploads/../secret'), false],
    ['https://evil.test/uploads/0123456789abcdef0123456789abcdef.png', false],
    ['javascript:alert(1)', false],
    [null, false],
  ])('%s -> %s', (url, expected) => {
    expect(isUploadLink(url)).toBe(expected)
  })
})
