import { afterEach, describe, expect, it } from 'vitest'
import type { UsdRates } from '@core/currency/currencyRules'
import { budgetRow, bulkTexts, rateUpdates, statusTotal, today, usdHint, utilisation, type TotalExpense } from './expenseRules'

const expenses: TotalExpense[] = [
  { amount: 100, currency: 'EUR', amountInUSD: 108, status: 'Approved' },
  { amount: 40, currency: 'USD', status: 'Approved' },
  { amount: 50, status: 'Pending' },
  { amount: 2800, currency: 'PKR', status: 'Pending' },
  { amount: 900, currency: 'EUR', amountInUSD: 1000, status: 'Rejected' },
]
const rates: UsdRates = { EUR: 0.9, PKR: 280 }

describe('status totals', () => {
  it.each<[string, TotalExpense['status'], string | null, string, UsdRates | null, string]>([
    // the euro expense counts its stored 108 US dollars, in the business currency
    ['business currency by its rate', 'Approved', null, 'EUR', rates, '€133.20'],
    ['US-dollar business', 'Approved', null, 'USD', rates, '$148.00'],
    // without rates the US-dollar values stay in US dollars and say so
    ['no rates: dollars with "$"', 'Approved', null, 'EUR', null, '$148.00'],
    ['business currency without a rate', 'Approved', null, 'GBP', rates, '$148.00'],
    // with a currency filter: the plain amounts in that currency
    ['filtered to EUR', 'Approved', 'EUR', 'USD', null, '€100.00'],
    // a currency without its rate counts it as 1; no currency is US dollars
    ['pending, by the rates', 'Pending', null, 'USD', rates, '$60.00'],
    ['pending, a missing rate counts as 1', 'Pending', null, 'USD', null, '$2,850.00'],
  ])('%s', (_name, status, filter, business, r, shown) => {
    const kept = filter ? expenses.filter((e) => (e.currency || business) === filter) : expenses
    expect(statusTotal(kept, status, filter, business, r)).toBe(shown)
  })
})

describe('US-dollar hint', () => {
  it.each<[string, string, UsdRates | null, string | null]>([
    ['100', 'EUR', { EUR: 0.8 }, '≈ $125.0000 USD'],
    ['1000', 'PKR', { PKR: 280.6 }, '≈ $3.5638 USD'],
    ['100', 'USD', { EUR: 0.8 }, null],
    ['100', 'EUR', null, null],
    ['100', 'GBP', { EUR: 0.8 }, null],
    ['', 'EUR', { EUR: 0.8 }, null],
  ])('%s %s', (amount, currency, r, hint) => {
    expect(usdHint(amount, currency, r)).toBe(hint)
  })
})

describe('budget rows', () => {
  it.each([
    ['overspent, value from the amount', { amount: 1000, spent: 1200, remaining: -200 }, 100, 'red', true],
    ['amber from 70 %', { amount: 280000, amountInUSD: 1000, spent: 750, remaining: 250 }, 75, 'amber', false],
    ['blue below', { amount: 500, amountInUSD: 1000, spent: 694, remaining: 306 }, 69, 'blue', false],
    ['red from 90 %', { amount: 1000, spent: 900, remaining: 100 }, 90, 'red', false],
    ['nothing to spend, nothing spent', { amount: 0, spent: 0, remaining: 0 }, 0, 'blue', false],
    ['nothing to spend, something spent', { amount: 0, spent: 5, remaining: -5 }, 100, 'red', true],
  ])('%s', (_name, budget, share, tone, overspent) => {
    expect(budgetRow(budget)).toMatchObject({ share, tone, overspent })
  })
})

describe('rate upkeep', () => {
  const pkr = (amountInUSD: number | null, currency: string | null = 'PKR') => ({ id: 'b1', amount: 280000, currency, amountInUSD })

  it.each([
    ['a drift of 6 % is put right', [pkr(1060)], 'USD', rates, [{ id: 'b1', amountInUSD: 1000, basis: { amount: 280000, currency: 'PKR' } }]],
    ['a drift of 4 % is left alone', [pkr(1040)], 'USD', rates, []],
    ['a missing value is filled in', [pkr(null)], 'USD', rates, [{ id: 'b1', amountInUSD: 1000, basis: { amount: 280000, currency: 'PKR' } }]],
    ['no currency: the business currency', [pkr(100, null)], 'PKR', rates, [{ id: 'b1', amountInUSD: 1000, basis: { amount: 280000, currency: 'PKR' } }]],
    ['no rates: nothing is sent', [pkr(100)], 'USD', null, []],
    ['no rate for the currency: nothing is sent', [pkr(100)], 'USD', { EUR: 0.9 }, []],
    ['a US-dollar budget is never checked', [{ id: 'b2', amount: 100, currency: 'USD', amountInUSD: 7 }], 'PKR', rates, []],
  ])('%s', (_name, budgets, business, r, updates) => {
    expect(rateUpdates(budgets, business, r)).toEqual(updates)
  })
})

describe('summary utilisation', () => {
  it.each([
    [250, 1000, 25],
    [1, 3, 33.3],
    [1234, 1000, 100],
    [50, 0, 0],
    [0, 0, 0],
  ])('%d of %d', (spent, amount, percent) => {
    expect(utilisation(spent, amount)).toBe(percent)
  })
})

describe('bulk texts', () => {
  it.each([
    [1, 'Delete 1 Expense', 'This will permanently delete 1 expense. This cannot be undone.', '1 expense deleted'],
    [3, 'Delete 3 Expenses', 'This will permanently delete 3 expenses. This cannot be undone.', '3 expenses deleted'],
  ])('%d', (n, title, description, done) => {
    expect(bulkTexts(n, 'expense', 'Expense')).toEqual({ title, description, done })
  })
})

describe("a new expense's date", () => {
  const zone = process.env.TZ
  afterEach(() => {
    process.env.TZ = zone
  })

  it.each([
    // 23:30 on 30 June in Karachi (UTC+5) is 18:30 UTC; 00:30 on 1 July there is still 30 June in UTC
    ['Asia/Karachi', '2026-06-30T18:30:00Z', '2026-06-30'],
    ['Asia/Karachi', '2026-06-30T19:30:00Z', '2026-07-01'],
    // 23:30 on 30 June in New York is already 1 July in UTC
    ['America/New_York', '2026-07-01T03:30:00Z', '2026-06-30'],
  ])('in %s at %s is %s', (tz, instant, date) => {
    process.env.TZ = tz
    expect(today(new Date(instant))).toBe(date)
  })
})
