import { describe, expect, it } from 'vitest'
import { detailFigures, invoiceMoney, listRoi, maxProofBytes, portalMoney, proofFileProblem } from './portalRules'
import type { ClientExpense, ClientIncome } from './clientSlice'

const rates = { USD: 1, EUR: 0.8, PKR: 280 }

describe('the project detail figures', () => {
  it.each<[string, ClientIncome[], ClientExpense[], { revenue: number; expenses: number; costOfSales: number; net: number; roi: number | null }]>([
    [
      'revenue from amountInUSD, else the amount',
      [{ amount: 100, amountInUSD: 125 }, { amount: 50 }],
      [{ amount: 80, amountInUSD: 40 }, { amount: 10 }],
      { revenue: 175, expenses: 50, costOfSales: 0, net: 125, roi: 250 },
    ],
    [
      'a euro line cost converted at its rate',
      [{ amount: 1000, amountInUSD: 1250, currency: 'EUR', itemCost: 420, itemCostType: 'total' }],
      [],
      { revenue: 1250, expenses: 0, costOfSales: 525, net: 725, roi: (725 / 525) * 100 },
    ],
    [
      'per-unit costs times the quantity, dollars as they are',
      [{ amount: 300, currency: 'USD', itemCost: 20, taxAmount: 5, quantity: 2 }],
      [{ amount: 50 }],
      { revenue: 300, expenses: 50, costOfSales: 50, net: 200, roi: 200 },
    ],
    ['no ROI without expenses and costs', [{ amount: 90 }], [], { revenue: 90, expenses: 0, costOfSales: 0, net: 90, roi: null }],
  ])('%s', (_, incomes, expenses, expected) => {
    const f = detailFigures(incomes, expenses, rates)
    expect(f.revenue).toBeCloseTo(expected.revenue, 9)
    expect(f.expenses).toBeCloseTo(expected.expenses, 9)
    expect(f.costOfSales).toBeCloseTo(expected.costOfSales, 9)
    expect(f.net).toBeCloseTo(expected.net, 9)
    if (expected.roi === null) expect(f.roi).toBeNull()
    else expect(f.roi).toBeCloseTo(expected.roi, 9)
  })

  it('counts a cost in a currency without a known rate as dollars', () => {
    expect(detailFigures([{ amount: 10, currency: 'XYZ', itemCost: 4, itemCostType: 'total' }], [], rates).costOfSales).toBe(4)
  })
})

describe('the list ROI', () => {
  it.each([
    [700, 300, 233],
    [50, 200, 25],
    [1, 8, 13],
    [-1, 8, -12],
    [100, 0, null],
  ])('profit %d over expenses %d gives %s', (profit, expenses, roi) => {
    expect(listRoi(profit, expenses)).toBe(roi)
  })
})

describe('money', () => {
  it('shows dollar values in the portal currency, at rate 1 when it has none', () => {
    expect(portalMoney(1234.5, 'USD', rates)).toBe('$1,234.50')
    expect(portalMoney(10, 'PKR', rates)).toBe('Rs2,800.00')
    expect(portalMoney(10, 'XYZ', rates)).toBe('XYZ 10.00')
    expect(portalMoney(10, null, null)).toBe('$10.00')
  })

  it('shows invoice amounts in their own currency, unconverted', () => {
    expect(invoiceMoney(2808, 'EUR')).toBe('€2,808.00')
    expect(invoiceMoney(650, null)).toBe('$650.00')
  })
})

describe('the proof file check', () => {
  it.each([
    [{ type: 'image/png', size: maxProofBytes }, null],
    [{ type: 'image/jpeg', size: 1 }, null],
    [{ type: 'image/png', size: maxProofBytes + 1 }, 'File must be under 5 MB'],
    [{ type: 'application/pdf', size: 10 }, 'Please upload an image file'],
    [{ type: '', size: 10 }, 'Please upload an image file'],
  ])('%j gives %s', (file, problem) => {
    expect(proofFileProblem(file)).toBe(problem)
  })
})
