import { describe, expect, it } from 'vitest'
import {
  convertFromUSD,
  currencyFromSettings,
  currencySymbol,
  fmt,
  fmtDefault,
  fmtFromUSD,
  invoiceTermsFromSettings,
  startingCurrency,
  type Amount,
  type CurrencySettings,
  type UsdRates,
} from './currencyRules'

describe('starting currency and settings', () => {
  it.each([
    ['PKR', 'EUR', 'PKR'],
    [undefined, 'EUR', 'EUR'],
    ['', 'EUR', 'EUR'],
    [null, null, 'USD'],
  ] as Array<[string | null | undefined, string | null, string]>)('user %s, stored %s -> %s', (user, stored, expected) => {
    expect(startingCurrency(user, stored)).toBe(expected)
  })

  it.each([
    [{ currency: 'GBP', country: 'Germany' }, 'GBP'],
    [{ currency: '', country: 'Germany' }, 'EUR'],
    [{ currency: null, country: 'United Arab Emirates' }, 'AED'],
    [{ country: 'UAE' }, 'AED'],
    [{ country: 'Atlantis' }, 'USD'],
    [{ country: 'constructor' }, 'USD'],
    [{}, 'USD'],
  ] as Array<[CurrencySettings, string]>)('%j -> %s', (settings, expected) => {
    expect(currencyFromSettings(settings)).toBe(expected)
  })

  it.each([
    [{ invoiceTerms: 'Net 30' }, 'Net 30'],
    [{ invoiceTerms: null }, ''],
    [{ currency: 'USD' }, 'previous terms'],
  ] as Array<[CurrencySettings, string]>)('invoice terms from %j -> %s', (settings, expected) => {
    expect(invoiceTermsFromSettings(settings, 'previous terms')).toBe(expected)
  })

  it.each([
    ['USD', '$'],
    ['PKR', 'Rs'],
    ['EUR', '€'],
    ['JPY', '¥'],
    ['CNY', '¥'],
    ['XYZ', 'XYZ '],
  ])('symbol of %s is %j', (currency, symbol) => {
    expect(currencySymbol(currency)).toBe(symbol)
  })
})

describe('fmt', () => {
  it.each([
    [null, 'USD', '—'],
    [undefined, 'USD', '—'],
    [0, 'USD', '$0.00'],
    [Number.NaN, 'USD', '$0.00'],
    ['', 'USD', '$0.00'],
    [-5, 'USD', '$-5.00'],
    [1234.5, 'PKR', 'Rs1,234.50'],
    [1234.5, 'XYZ', 'XYZ 1,234.50'],
    [1234567.891, 'USD', '$1,234,567.89'],
    [0.005, 'EUR', '€0.01'],
    ['1234.5', 'PKR', 'Rs1234.5'],
  ] as Array<[Amount, string, string]>)('fmt(%j) in %s -> %s', (amount, currency, expected) => {
    expect(fmt(amount, currency)).toBe(expected)
  })

  it.each([
    [null, '—'],
    [0, '$0.00'],
    [1234.5, '$1234.50'],
  ] as Array<[Amount, string]>)('outside a context %j -> %s', (amount, expected) => {
    expect(fmtDefault(amount)).toBe(expected)
  })
})

describe('conversion from US dollars', () => {
  const rates: UsdRates = { PKR: 280, EUR: 0.9 }

  it.each([
    // amount, currency, rates, shown
    [10, 'PKR', rates, 'Rs2,800.00'],
    [10, 'EUR', rates, '€9.00'],
    [10, 'USD', null, '$10.00'],
    // rates not known yet, or the service failed: the amount stays in dollars
    [10, 'PKR', null, '$10.00'],
    [1234.5, 'PKR', null, '$1,234.50'],
    // rates known but without the business currency, or with an unusable rate
    [10, 'GBP', rates, '$10.00'],
    [10, 'PKR', { PKR: 0 }, '$10.00'],
    [null, 'PKR', rates, '—'],
    ['10', 'PKR', rates, 'Rs2,800.00'],
  ] as Array<[Amount, string, UsdRates | null, string]>)('fmtFromUSD(%j) in %s with %j -> %s', (amount, currency, r, expected) => {
    expect(fmtFromUSD(amount, currency, r)).toBe(expected)
  })

  it.each([
    [10, 'PKR', rates, { amount: 2800, currency: 'PKR' }],
    [10, 'PKR', null, { amount: 10, currency: 'USD' }],
    [10, 'GBP', rates, { amount: 10, currency: 'USD' }],
  ] as Array<[number, string, UsdRates | null, object]>)('convertFromUSD(%s) in %s with %j', (amount, currency, r, expected) => {
    expect(convertFromUSD(amount, currency, r)).toEqual(expected)
  })
})
