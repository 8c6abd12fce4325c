import { describe, expect, it } from 'vitest'
import {
  defaultColumns,
  detectColumns,
  mappingFromStored,
  mappingToSave,
  projectSheetFields,
  unmappedRequired,
} from './projectSheetFields'

const sales = projectSheetFields('ecommerce')

describe('detectColumns', () => {
  it('finds headers under two title rows and gives "Order #" then "Order Number" to the two order numbers', () => {
    const rows = [
      ['Northwind Home Goods — marketplace orders'],
      ['June 2026', 'Status report'],
      ['Date', 'Order #', 'Order  Number ', 'Customer', 'Tracking Number', 'Payout', 'QTY', 'Unit Cost', 'Tax', 'STATUS'],
      ['2026-06-03', 'CO-1', 'MP-1', 'Hanna', 'TRK-1', '180', '2', '45', '4', 'Received'],
    ]
    expect(detectColumns(rows, sales)).toEqual({
      incomeDate: 'A', customerOrderNumber: 'B', orderNumber: 'C', customerName: 'D', trackingNumber: 'E', amount: 'F',
      quantity: 'G', itemCost: 'H', taxAmount: 'I', status: 'J',
    })
  })

  it.each([
    ['a column once: the second "amount" header is not taken again', [['Payout', 'Amount', 'Date']], { amount: 'A', incomeDate: 'C' }],
    ['own aliases before the generic ones', [['Order #', 'Supplier Order', 'Customer Order']], { customerOrderNumber: 'C', orderNumber: 'B' }],
    ['the first row of most hits', [['date', 'payout'], ['date', 'qty']], { incomeDate: 'A', amount: 'B' }],
    ['no header row', [['x', 'y'], []], {}],
  ])('%s', (_name, rows, expected) => {
    expect(detectColumns(rows, sales)).toEqual(expected)
  })

  it('counts only columns A to Z and only the fields of the list', () => {
    const wide = [...Array(26).fill('x'), 'Date']
    expect(detectColumns([wide, ['Date', 'Tax']], sales)).toEqual({ incomeDate: 'A', taxAmount: 'B' })
    expect(detectColumns([['Date', 'Tax', 'Agent']], projectSheetFields('call_center'))).toEqual({ incomeDate: 'A', employeeName: 'C' })
  })
})

describe('the mapping', () => {
  it('defaults to the table columns, else the position letter', () => {
    expect(defaultColumns(sales)).toMatchObject({ incomeDate: 'A', taxAmount: 'K', cardUsed: 'L', employeeName: 'N' })
    expect(defaultColumns(projectSheetFields('call_center'))).toMatchObject({ calls: 'B', employeeName: 'L' })
  })

  it('nests the extra fields on save and merges them back', () => {
    const fields = projectSheetFields('seo')
    expect(fields.map((f) => f.key)).toContain('keywords')
    const saved = mappingToSave({ incomeDate: 'A', amount: 'B', keywords: 'C', notes: '' }, fields)
    expect(saved).toEqual({ incomeDate: 'A', amount: 'B', extra: { keywords: 'C' } })
    expect(mappingFromStored(saved)).toEqual({ incomeDate: 'A', amount: 'B', keywords: 'C' })
  })

  it('names the required fields left unmapped', () => {
    expect(unmappedRequired({ incomeDate: 'A' }, sales)).toEqual(['Payout'])
    expect(unmappedRequired({ incomeDate: 'A', amount: 'D' }, sales)).toEqual([])
  })
})
