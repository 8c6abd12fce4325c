import { describe, expect, it } from 'vitest'
import { amountInUsd, durationLong, durationShort, moneyIn, rateBodyOf, rateDraftOf, rateReady, ticketQuery, timeLeftText } from './ticketRules'

describe('ticket durations', () => {
  it.each([
    [90, '1h 30m', '1h 30m'],
    [120, '2h', '2 hours'],
    [60, '1h', '1 hour'],
    [45, '45m', '45 min'],
    [125, '2h 5m', '2h 5m'],
  ])('%i minutes: "%s" in the list, "%s" on the ticket', (minutes, list, ticket) => {
    expect(durationShort(minutes)).toBe(list)
    expect(durationLong(minutes)).toBe(ticket)
  })
})

describe('time left on the server clock', () => {
  const now = Date.parse('2027-01-15T08:00:00Z')
  const ticket = (expiresInMs: number, status = 'Active') => ({ status, expiresAt: new Date(now + expiresInMs).toISOString() })
  it.each([
    [59 * 60_000 + 5_000, 'Active', '59:05'],
    [3_600_000 + 2 * 60_000 + 3_000, 'Active', '01:02:03'],
    [4_000, 'Active', '00:04'],
    [0, 'Active', 'Ended'],
    [-1_000, 'Active', 'Ended'],
    [60_000, 'Ended', 'Ended'],
  ])('%i ms left, %s: %s', (left, status, text) => {
    expect(timeLeftText(ticket(left, status), now)).toBe(text)
  })
})

describe('amounts', () => {
  it('sends US dollars from the rate table, the amount itself for USD and nothing without a rate', () => {
    const rates = { PKR: 280, EUR: 0.9 }
    expect(amountInUsd(1000, 'PKR', rates)).toBe(1000 / 280)
    expect(amountInUsd(25, 'USD', rates)).toBe(25)
    expect(amountInUsd(25, 'USD', null)).toBe(25)
    expect(amountInUsd(1000, 'XAF', rates)).toBeUndefined()
    expect(amountInUsd(1000, 'PKR', null)).toBeUndefined()
  })

  it('shows a symbol where the currency has one, else the code and a blank', () => {
    expect(moneyIn('USD', 1234.5)).toBe('$1,234.50')
    expect(moneyIn('ZZZ', 5)).toBe('ZZZ 5.00')
  })

  it('asks only for the filters that are set', () => {
    expect(ticketQuery({ status: 'all', search: '  ' })).toBe('')
    expect(ticketQuery({ status: 'Active', dateFrom: '2027-01-15', search: 'GT-1 & co' })).toBe('?status=Active&dateFrom=2027-01-15&search=GT-1+%26+co')
  })
})

describe('rate fields', () => {
  it('starts blank for a new rate and from the rate being edited', () => {
    expect(rateDraftOf(null)).toEqual({ label: '', minutes: '', price: '', currency: '' })
    expect(rateDraftOf({ id: 'r', label: '1 Hour', durationMinutes: 60, price: 10.5, currency: null, isActive: false })).toEqual({
      label: '1 Hour',
      minutes: '60',
      price: '10.5',
      currency: '',
    })
  })

  it('is ready only with a label that is not blank, a duration and a price', () => {
    const full = { label: '1 Hour', minutes: '60', price: '0', currency: '' }
    expect(rateReady(full)).toBe(true)
    expect(rateReady({ ...full, label: '   ' })).toBe(false)
    expect(rateReady({ ...full, minutes: '' })).toBe(false)
    expect(rateReady({ ...full, price: '' })).toBe(false)
  })

  it('saves the label trimmed, whole minutes, a numeric price and no currency for the default', () => {
    expect(rateBodyOf({ label: ' 90 min ', minutes: '90.7', price: '12.50', currency: '' }, true)).toEqual({
      label: '90 min',
      durationMinutes: 90,
      price: 12.5,
      currency: null,
      isActive: true,
    })
    expect(rateBodyOf({ label: 'Day', minutes: '600', price: '5', currency: 'USD' }, false)).toEqual({
      label: 'Day',
      durationMinutes: 600,
      price: 5,
      currency: 'USD',
      isActive: false,
    })
  })
})
