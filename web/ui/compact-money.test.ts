import { describe, expect, it } from 'vitest'
import { formatCompactMoney } from './compact-money'

describe('formatCompactMoney', () => {
  it.each([
    [1234567, '$1.2M'],
    [-950, '-$950.00'],
    [1000, '$1k'],
    [1500, '$1.5k'],
    [999_950, '$1000k'],
    [999.995, '$1,000.00'],
    [999_999_999, '$1000M'],
    [2_500_000_000, '$2.5B'],
    [-1_250_000, '-$1.3M'],
    [0, '$0.00'],
    [12.3, '$12.30'],
    ['4200', '$4.2k'],
    [null, '—'],
    [undefined, '—'],
    ['abc', '—'],
  ])('%s gives %s', (value, expected) => {
    expect(formatCompactMoney('$', value as number)).toBe(expected)
  })

  it('puts the symbol after the sign', () => {
    expect(formatCompactMoney('Rs ', -2000)).toBe('-Rs 2k')
  })
})
