import { describe, expect, it } from 'vitest'
import { usdHint } from '../entryForm'
import { expenseBody, expenseForm, expensesLine, noExpensesText } from './expenseRules'

const rates = { USD: 1, EUR: 0.862 }

describe('expense rules', () => {
  it('writes the line and the empty text of the period', () => {
    expect(expensesLine(2, 5, '$120.00')).toBe('2 of 5 entries · Total: $120.00')
    expect(expensesLine(5, 5, '$300.00')).toBe('5 entries · Total: $300.00')
    expect(noExpensesText('all')).toBe('No expense entries yet.')
    expect(noExpensesText('weekly')).toBe('No expense entries for the selected period.')
  })

  it('leaves empty fields out of a new expense and clears them on an edit', () => {
    const form = { ...expenseForm(null, 'USD', '2027-03-15'), title: ' Fee ', amount: '86.2', currency: 'EUR' }
    expect(expenseBody(form, false, rates)).toEqual({ title: 'Fee', amount: 86.2, expenseDate: '2027-03-15', currency: 'EUR', amountInUSD: 100 })
    expect(expenseBody(form, true, rates)).toEqual({
      title: 'Fee',
      amount: 86.2,
      expenseDate: '2027-03-15',
      currency: 'EUR',
      amountInUSD: 100,
      categoryId: null,
      notes: null,
    })
    expect(expenseBody({ ...form, categoryId: 'c1', notes: ' n ' }, true, rates)).toMatchObject({ categoryId: 'c1', notes: 'n' })
    // No rate: no dollars; an edit clears the stored ones.
    expect(expenseBody({ ...form, currency: 'XYZ' }, false, rates)).not.toHaveProperty('amountInUSD')
    expect(expenseBody({ ...form, currency: 'XYZ' }, true, rates).amountInUSD).toBeNull()
  })

  it('hints the dollars of an amount in another currency with a rate', () => {
    expect(usdHint('100', 'EUR', rates)).toBe('≈ $116.0093 USD')
    expect(usdHint('100', 'USD', rates)).toBeNull()
    expect(usdHint('100', 'GBP', rates)).toBeNull()
    expect(usdHint('', 'EUR', rates)).toBeNull()
  })

  it('fills an edit from the expense', () => {
    expect(
      expenseForm({ id: 'e', title: 'Ads', amount: '40.50', expenseDate: '2027-03-01T00:00:00Z', category: { id: 'c', name: 'Ads' } }, 'EUR', 'x'),
    ).toEqual({ title: 'Ads', currency: 'EUR', amount: '40.5', expenseDate: '2027-03-01', categoryId: 'c', notes: '' })
  })
})
