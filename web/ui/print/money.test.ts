import { describe, expect, it } from 'vitest'
import { formatDocumentAmount } from './money'

describe('formatDocumentAmount', () => {
  it.each([
    ['$', 1250, '$1,250.00'],
    ['Rs ', '98765.432', 'Rs 98,765.43'],
    ['€', 0, '€0.00'],
    ['$', -12.5, '$-12.50'],
    ['$', 'n/a', '$0.00'],
    ['$', null, '$0.00'],
  ])('%s %j -> %s', (symbol, value, out) => {
    expect(formatDocumentAmount(symbol, value)).toBe(out)
  })
})
