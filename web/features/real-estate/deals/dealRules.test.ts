import { describe, expect, it } from 'vitest'
import { boardLayout, dealBody, dealValueText, dropOrder, emptyDealForm, leaseState, type Deal, type DealColumn } from './dealRules'

const col = (id: string, extra: Partial<DealColumn> = {}): DealColumn => ({ id, name: id, isWonStage: false, isLostStage: false, ...extra })
const deal = (id: string, column: string | null, order: number, extra: Partial<Deal> = {}): Deal => ({
  id,
  referenceNumber: id,
  dealType: 'sale',
  unitId: 'u',
  dealValue: 1,
  column: column ? { id: column } : null,
  order,
  status: 'Open',
  ...extra,
})

describe('the board', () => {
  const columns = [col('new'), col('won', { isWonStage: true })]
  const deals = [deal('b', 'new', 2), deal('a', 'new', 0), deal('gone', 'deleted', 0), deal('loose', null, 0), deal('w', 'won', 0)]
  const board = boardLayout(columns, deals)

  it('gives each column its deals by order and hides deals of unknown columns', () => {
    expect(board.map((c) => [c.column.id, c.deals.map((d) => d.id)])).toEqual([
      ['new', ['a', 'b']],
      ['won', ['w']],
    ])
  })

  it.each([
    ['another column: after its deals', 'won', 1],
    ['its own column: the count with itself', 'new', 2],
    ['an unknown column', 'x', 0],
  ])('drops on %s', (_, target, order) => {
    expect(dropOrder(board, target)).toBe(order)
  })
})

describe('a deal', () => {
  it.each([
    [{ dealValue: '450000', currency: 'USD' }, '$450,000'],
    [{ dealValue: 1200.5, currency: 'EUR' }, '€1,200.5'],
    [{ dealValue: 10, currency: 'CHF' }, 'CHF 10'],
    [{ dealValue: 10, currency: null }, 'Rs10'],
  ])('reads its value %j as %s', (d, text) => {
    expect(dealValueText(d, 'PKR', 'en-US')).toBe(text)
  })

  it.each([
    [{ dealType: 'lease', status: 'Won', leaseId: null }, 'finalize'],
    [{ dealType: 'lease', status: 'Won', leaseId: 'l1' }, 'created'],
    [{ dealType: 'lease', status: 'Open', leaseId: null }, null],
    [{ dealType: 'sale', status: 'Won', leaseId: null }, null],
  ] as const)('%j offers %s', (d, state) => {
    expect(leaseState(d)).toBe(state)
  })

  it('sends columnId only from a column, and the optional fields only when set', () => {
    const form = { ...emptyDealForm, unitId: 'u1', dealValue: '12.50' }
    expect(dealBody(form, 'USD')).toEqual({ dealType: 'sale', unitId: 'u1', dealValue: 12.5, currency: 'USD' })
    expect(
      dealBody({ ...form, dealType: 'lease', customerId: 'c1', agentId: 's1', expectedCloseDate: '2027-03-01', notes: ' n ' }, 'EUR', 'col1'),
    ).toEqual({ dealType: 'lease', unitId: 'u1', dealValue: 12.5, currency: 'EUR', customerId: 'c1', agentId: 's1', expectedCloseDate: '2027-03-01', notes: 'n', columnId: 'col1' })
  })
})
