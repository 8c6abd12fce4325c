import { describe, expect, it } from 'vitest'
import { lineIncomeCostTotal, type IncomeCostLine } from './income-cost'

describe('lineIncomeCostTotal', () => {
  it.each<[string, IncomeCostLine, number]>([
    ['cost per unit, tax as a total', { quantity: 3, itemCost: 10, itemCostType: 'per_unit', taxAmount: 5, taxAmountType: 'total' }, 35],
    ['quantity 0 counts 1', { quantity: 0, itemCost: 10, taxAmount: 5 }, 15],
    ['no types: both per unit', { quantity: 2, itemCost: '7.5', taxAmount: '1' }, 17],
    ['no quantity counts 1', { itemCost: 4, taxAmount: 1 }, 5],
    ['unreadable quantity counts 1', { quantity: 'two', itemCost: 4 }, 4],
    ['both as totals', { quantity: 4, itemCost: 9, itemCostType: 'fixed', taxAmount: 2, taxAmountType: 'fixed' }, 11],
    ['unreadable amounts count 0', { quantity: 2, itemCost: 'n/a', taxAmount: null }, 0],
    ['decimal text quantity', { quantity: '1.5', itemCost: 10, taxAmount: 0 }, 15],
  ])('%s', (_, item, expected) => {
    expect(lineIncomeCostTotal(item)).toBeCloseTo(expected, 10)
  })
})
