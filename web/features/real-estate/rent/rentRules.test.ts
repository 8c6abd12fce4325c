import { describe, expect, it } from 'vitest'
import { canMarkPaid, generatedMessage, markPaidBody, printableInvoice, rentAmountText, sampleRentInvoice, type RentInvoice } from './rentRules'

const invoice: RentInvoice = {
  id: 'i1',
  invoiceNumber: 'RE-RI-0001',
  lease: { unit: { unitNumber: '101', property: { title: 'Harbor View' } }, tenant: { name: 'Omar' } },
  periodStart: '2026-03-10',
  periodEnd: '2026-03-31',
  dueDate: '2026-03-10',
  amount: '1312.9',
  currency: 'EUR',
  status: 'Overdue',
}

describe('rent rules', () => {
  it.each([
    [0, 'No new invoices due yet — everything is already up to date'],
    [1, '1 invoice generated'],
    [2, '2 invoices generated'],
    [14, '14 invoices generated'],
  ])('a run of %i reads %s', (n, text) => {
    expect(generatedMessage(n)).toBe(text)
  })

  it.each([
    [{ amount: 1850, currency: 'USD' }, 'USD', '$1,850.00'],
    [{ amount: '1312.9', currency: 'EUR' }, 'USD', '€1,312.90'],
    [{ amount: 12.345, currency: null }, 'GBP', '£12.345'],
    [{ amount: 5, currency: 'XYZ' }, 'USD', 'XYZ 5.00'],
  ])('the amount cell of %j with the business on %s reads %s', (inv, business, text) => {
    expect(rentAmountText(inv, business, 'en-US')).toBe(text)
  })

  it.each([
    ['Pending', true],
    ['Overdue', true],
    ['Paid', false],
    ['Cancelled', false],
  ])('%s can be marked paid: %s', (status, can) => {
    expect(canMarkPaid(status)).toBe(can)
  })

  it.each([
    ['1312.90', 'Bank Transfer ', { paidAmount: 1312.9, paymentMethod: 'Bank Transfer' }],
    ['0', '', { paidAmount: 0 }],
    ['', '', {}],
  ])('the body of %j and %j', (amount, method, body) => {
    expect(markPaidBody(amount, method)).toEqual(body)
  })

  it('hands the printer the lease names, the amount as a number and the currency symbol', () => {
    expect(printableInvoice(invoice, 'USD')).toMatchObject({
      propertyTitle: 'Harbor View',
      unitNumber: '101',
      tenantName: 'Omar',
      amount: 1312.9,
      currencySymbol: '€',
      paidAt: null,
    })
    expect(printableInvoice({ ...invoice, lease: null, currency: null }, 'USD')).toMatchObject({ propertyTitle: null, tenantName: null, currencySymbol: '$' })
  })

  it('samples this month, due on the 5th', () => {
    expect(sampleRentInvoice('$', new Date(2027, 1, 14))).toMatchObject({
      invoiceNumber: 'RE-RI-0001',
      unitNumber: '101',
      periodStart: '2027-02-01',
      periodEnd: '2027-02-28',
      dueDate: '2027-02-05',
      amount: 1200,
      status: 'Pending',
    })
  })
})
