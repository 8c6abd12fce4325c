import { describe, expect, it } from 'vitest'
import { bufferOf, csvBytes, workbookBytes } from '@ui/sheet-fixtures'
import { readSheetRecords } from '@ui/spreadsheet-import'
import {
  coupledStatus,
  emptySaleForm,
  pageWindow,
  saleFigures,
  saleFormOf,
  saleSaveBody,
  salesImportRows,
  withStatus,
  type SaleForm,
} from './sales'

const rates = { USD: 1, EUR: 0.8 }
const form = (patch: Partial<SaleForm>): SaleForm => ({ ...emptySaleForm('2026-06-10', 'USD'), title: 'Sale', ...patch })

describe('saleSaveBody', () => {
  it.each([
    ['Pending 50 of 100', { status: 'Pending', amount: '100', receivedAmount: '50' }, 'Partially Received', 50],
    ['Paid without received', { status: 'Paid', amount: '100', receivedAmount: '' }, 'Paid', 100],
    ['Pending without received', { status: 'Pending', amount: '100', receivedAmount: '0' }, 'Pending', 0],
    ['Partially Received in full', { status: 'Partially Received', amount: '100', receivedAmount: '100' }, 'Paid', 100],
    ['Delivered without received', { status: 'Delivered', amount: '100', receivedAmount: '' }, 'Delivered', 100],
    ['Dispatched with 30 received', { status: 'Dispatched', amount: '100', receivedAmount: '30' }, 'Dispatched', 30],
    ['refund −80 Paid', { status: 'Paid', amount: '-80', receivedAmount: '' }, 'Paid', -80],
  ])('%s', (_name, patch, status, received) => {
    const body = saleSaveBody(form(patch), rates, false)
    expect(body.status).toBe(status)
    expect(body.receivedAmount).toBe(received)
  })

  it('leaves empty fields out of a new sale and sends them as null on an edit', () => {
    const added = saleSaveBody(form({ amount: '10', trackingNumber: ' ', itemCost: '' }), rates, false)
    expect(added).not.toHaveProperty('trackingNumber')
    expect(added).not.toHaveProperty('itemCost')
    const edited = saleSaveBody(form({ amount: '10', trackingNumber: '', notes: '', itemCost: '' }), rates, true)
    expect(edited).toMatchObject({ trackingNumber: null, notes: null, itemCost: null })
  })

  it('sends cost and tax as line totals, a whole quantity and the dollar amount', () => {
    const body = saleSaveBody(form({ amount: '80', currency: 'EUR', itemCost: '40', taxAmount: '4', quantity: '2.7' }), rates, false)
    expect(body).toMatchObject({ itemCost: 40, itemCostType: 'total', taxAmount: 4, taxAmountType: 'total', quantity: 2 })
    expect(body.amountInUSD).toBeCloseTo(100)
    expect(saleSaveBody(form({ amount: '5', quantity: '' }), rates, false).quantity).toBe(1)
  })
})

describe('the dialog', () => {
  it('fills cost and tax of a stored sale as line totals and received only above 0', () => {
    const filled = saleFormOf(
      { id: 'a', amount: 500, quantity: 10, itemCost: 40, taxAmount: 2, taxAmountType: 'total', receivedAmount: 0, status: 'Pending' },
      '2026-06-10',
      'USD',
    )
    expect(filled).toMatchObject({ itemCost: '400', taxAmount: '2', receivedAmount: '', quantity: '10', status: 'Pending' })
  })

  it.each([
    ['Pending', '100', '100', 'Paid'],
    ['Paid', '100', '40', 'Partially Received'],
    ['Paid', '100', '0', 'Pending'],
    ['Partially Received', '0', '10', 'Pending'],
    ['Delivered', '100', '40', 'Delivered'],
  ])('%s with payout %s and received %s reads %s', (status, amount, receivedAmount, expected) => {
    expect(coupledStatus({ status, amount, receivedAmount })).toBe(expected)
  })

  it('empties the received amount for Paid and sets 0 for Pending', () => {
    expect(withStatus(form({ receivedAmount: '5' }), 'Paid').receivedAmount).toBe('')
    expect(withStatus(form({ receivedAmount: '5' }), 'Pending').receivedAmount).toBe('0')
  })
})

describe('saleFigures', () => {
  it('works out the template row: payout 500, 10 units at 40', () => {
    const f = saleFigures({ id: 'a', amount: 500, quantity: 10, itemCost: 40, taxAmount: 0, status: 'Paid' })
    expect(f).toMatchObject({ cost: 400, perUnit: 40, profit: 100, margin: 20, roi: 25, received: 500 })
  })

  it('has no margin or ROI without payout or cost, and receives nothing of a pending sale', () => {
    const f = saleFigures({ id: 'a', amount: -80, status: 'Pending' })
    expect(f).toMatchObject({ cost: 0, margin: null, roi: null, received: 0, quantity: 1 })
  })
})

describe('salesImportRows', () => {
  const ctx = { businessCurrency: 'eur', rates, today: '2026-07-15' }

  it('reads the aliases, skips a payout that is not a number and defaults the rest', () => {
    const { rows, hasTax } = salesImportRows(
      [
        { Date: 46174, Customer: 'Avery', Payout: '500', QTY: '10', 'Unit Cost': '40', Tax: '0', 'Delivery Date': '12 Jun',
          Employee: 'Jordan', 'Order Number': 'ORD-1' },
        { date: '3/4/2026', amount: 'n/a' },
        { incomeDate: '12 Jun', receivedAmount: 20, currency: ' usd ', status: 'Pending' },
      ],
      ctx,
    )
    expect(hasTax).toBe(true)
    expect(rows).toHaveLength(2)
    expect(rows[0]).toEqual({
      amount: 500, receivedAmount: 500, incomeDate: '2026-06-01', deliveryDate: '2026-06-12', customerName: 'Avery',
      orderNumber: 'ORD-1', employeeName: 'Jordan', quantity: 10, itemCost: 40, taxAmount: 0, title: 'Sale – Avery',
      currency: 'EUR', amountInUSD: 625, status: 'Paid',
    })
    expect(rows[0]).not.toHaveProperty('itemCostType')
    expect(rows[1]).toMatchObject({ incomeDate: '2026-06-12', title: 'Sale – 2026-06-12', currency: 'USD', status: 'Pending' })
  })

  it.each([
    {
      what: 'a workbook: order numbers typed as numbers keep their digits, the payout is its value',
      bytes: workbookBytes([
        ['Date', 'Customer', 'Order Number', 'Payout', 'Tax'],
        [46174, 'Avery', 700123456789, 1234.5, 0],
        ['Totals', '', '', 1234.5, ''],
      ], { formats: { D2: '#,##0.00' } }),
      name: 'sales.xlsx',
      rows: [{ incomeDate: '2026-06-01', customerName: 'Avery', orderNumber: '700123456789', amount: 1234.5, taxAmount: 0 }],
      issues: ['Row 3: Date "Totals" is not a date'],
    },
    {
      what: 'a CSV of semicolons and decimal commas',
      bytes: csvBytes([
        ['Date', 'Customer', 'Payout', 'Unit Cost', 'QTY', 'Tax'],
        ['2026-06-01', 'Avery', '1.234,50', '12,5', '2', '0'],
        ['2026-06-02', 'Bo', 'abc', '', '', ''],
      ], { separator: ';', bom: true }),
      name: 'sales.csv',
      rows: [{ incomeDate: '2026-06-01', customerName: 'Avery', amount: 1234.5, itemCost: 12.5, quantity: 2, taxAmount: 0 }],
      issues: ['Row 3: Payout "abc" is not a number'],
    },
  ])('$what', ({ bytes, name, rows, issues }) => {
    const result = salesImportRows(readSheetRecords(bufferOf(bytes), name)!, ctx)
    expect(result.issues).toEqual(issues)
    expect(result.rows).toHaveLength(rows.length)
    rows.forEach((row, i) => expect(result.rows[i]).toMatchObject(row))
  })

  it('reports a sheet without a Tax column and dates a row without a date today', () => {
    const { rows, hasTax } = salesImportRows([{ Payout: 5 }], ctx)
    expect(hasTax).toBe(false)
    expect(rows[0].incomeDate).toBe('2026-07-15')
  })
})

it.each([
  [1, 9, [1, 2, 3, 4, 5]],
  [3, 9, [1, 2, 3, 4, 5]],
  [4, 9, [2, 3, 4, 5, 6]],
  [9, 9, [7, 8, 9]],
  [1, 2, [1, 2]],
])('page %i of %i shows %j', (page, total, expected) => {
  expect(pageWindow(page, total)).toEqual(expected)
})
