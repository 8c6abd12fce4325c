import { describe, expect, it } from 'vitest'
import { customerIdLabel, filterByCurrency, localDate, plural, totalSpentLabel } from './customerRules'

const fmtPkr = (amount: number | string | null | undefined) => `Rs ${amount}`

describe('customer rules', () => {
  it.each([
    [{ id: '6b49d200d704427acc5de0d0', customerId: 'CUST-001' }, 'CUST-001'],
    [{ id: '6b49d200d704427acc5de0d0', customerId: '' }, '6b49d200'],
    [{ id: 123, customerId: null }, '123'],
  ])('ID column of %j is %s', (customer, label) => {
    expect(customerIdLabel(customer)).toBe(label)
  })

  it.each([
    [{ totalSpentUSD: 12.5, totalSpent: 900 }, '$12.50'],
    [{ totalSpentUSD: '1234.5', totalSpent: 0 }, '$1,234.50'],
    [{ totalSpentUSD: 0, totalSpent: 900 }, 'Rs 900'],
    [{ totalSpent: '450.00' }, 'Rs 450.00'],
    [{ totalSpentUSD: 'n/a', totalSpent: null }, 'Rs 0'],
  ])('total spent of %j shows %s', (customer, text) => {
    expect(totalSpentLabel(customer, fmtPkr)).toBe(text)
  })

  it('filters the loaded page by the currency the customer was served in', () => {
    const items = [
      { name: 'dollars', totalSpentUSD: 12.5 },
      { name: 'zero', totalSpentUSD: 0 },
      { name: 'missing' },
      { name: 'text dollars', totalSpentUSD: '3' },
    ]
    const names = (filter: 'all' | 'usd' | 'local') => filterByCurrency(items, filter).map((c) => c.name)
    expect(names('all')).toEqual(['dollars', 'zero', 'missing', 'text dollars'])
    expect(names('usd')).toEqual(['dollars', 'text dollars'])
    expect(names('local')).toEqual(['zero', 'missing'])
  })

  it('shows a bare date as that calendar day and leaves bad dates empty', () => {
    expect(localDate('2024-01-15')).toBe(new Date(2024, 0, 15).toLocaleDateString())
    expect(localDate('2024-01-15T10:00:00.000Z')).toBe(new Date('2024-01-15T10:00:00.000Z').toLocaleDateString())
    expect(localDate('not a date')).toBe('')
    expect(localDate(null)).toBe('')
  })

  it.each([
    [0, 's'],
    [1, ''],
    [2, 's'],
  ])('plural of %i is "%s"', (n, s) => {
    expect(plural(n)).toBe(s)
  })
})
