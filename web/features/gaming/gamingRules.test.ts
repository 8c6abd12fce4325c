import { describe, expect, it } from 'vitest'
import {
  durationText,
  elapsedSeconds,
  pendingText,
  money,
  rateText,
  sessionFigures,
  sessionTotal,
  sideBill,
  type SessionItem,
  type SnookerSession,
} from './gamingRules'

const item = (side: 'player1' | 'player2', totalPrice: number | string, taxAmount: number | string, itemType = 'product'): SessionItem => ({
  id: `${side}-${totalPrice}`,
  itemType,
  playerSide: side,
  productName: 'Cola',
  quantity: 1,
  totalPrice,
  taxAmount,
})

describe('side amounts', () => {
  const game = {
    sessionFee: 500,
    items: [item('player1', 150, 20), item('player2', '80', 0), item('player2', 999, 0, 'fee')],
  }
  it.each([
    ['the loser pays fee + products + tax; the winner his products', 'player2', 670, 80],
    ['the other way round', 'player1', 150 + 20, 580],
  ] as const)('%s', (_, winner, player1, player2) => {
    expect(sideBill({ ...game, winner }, 'player1').amount).toBe(player1)
    expect(sideBill({ ...game, winner }, 'player2').amount).toBe(player2)
  })
  it('shows the amounts as the bill does', () => {
    expect(money(sideBill({ ...game, winner: 'player2' }, 'player1').amount, '$')).toBe('$670.00')
    expect(money(sideBill({ ...game, winner: 'player2' }, 'player2').amount, '$')).toBe('$80.00')
  })
  it('a winner with nothing owes 0; the fee arriving as text still counts for the loser', () => {
    const s = { sessionFee: '500.00', items: [item('player1', 150, 20)], winner: 'player2' as const }
    expect(sideBill(s, 'player2').amount).toBe(0)
    expect(sideBill(s, 'player1')).toMatchObject({ productsTotal: 150, tax: 20, fee: 500, amount: 670 })
    expect(sessionTotal(s)).toBe(670)
  })
})

describe('texts', () => {
  it.each([
    [null, '—'],
    [undefined, '—'],
    [0, '0m'],
    [59.4, '59m'],
    [60, '1h 0m'],
    [125, '2h 5m'],
    [125.6, '2h 6m'],
  ])('duration %s → %s', (minutes, text) => {
    expect(durationText(minutes)).toBe(text)
  })
  it.each([
    [1234567.891, '$', '$1,234,567.89'],
    ['150.5', '€', '€150.50'],
    [null, 'Rs', 'Rs0.00'],
    ['abc', 'XYZ ', 'XYZ 0.00'],
  ])('amount %j in the symbol %j', (value, symbol, text) => {
    expect(money(value, symbol)).toBe(text)
  })
  it.each([
    ['150.00', '150'],
    ['12.50', '12.5'],
    [7, '7'],
  ])('rate %s is edited as %s', (rate, text) => {
    expect(rateText(rate)).toBe(text)
  })
  it('elapsed time counts whole seconds since the start on the clock given', () => {
    const start = '2026-12-15T10:00:00.000Z'
    expect(elapsedSeconds(start, Date.parse(start) + 125 * 60_000 + 999)).toBe(7500)
    expect(durationText(elapsedSeconds(start, Date.parse(start) + 125 * 60_000) / 60)).toBe('2h 5m')
    expect(elapsedSeconds(start, Date.parse(start) - 5000)).toBe(0)
  })
  it.each([
    [false, false, 'Both pending'],
    [true, false, 'Bano pending'],
    [false, true, 'Asad pending'],
  ])('completed, paid %s/%s → %s', (p1, p2, text) => {
    const s = { status: 'Completed', player1Name: 'Asad', player2Name: 'Bano', player1Paid: p1, player2Paid: p2 } as SnookerSession
    expect(pendingText(s)).toBe(text)
  })
})

describe('figures', () => {
  it('counts active and pending; paid and revenue only for games that ended today', () => {
    const now = new Date(2026, 11, 15, 18, 0)
    const at = (day: number, hour: number) => new Date(2026, 11, day, hour, 0).toISOString()
    const session = (status: string, endTime: string | null, totalAmount: number | string) =>
      ({ id: `${status}${endTime}`, tableId: 't', startTime: at(15, 9), status, endTime, totalAmount }) as SnookerSession
    const figures = sessionFigures(
      [
        session('Active', null, 0),
        session('Completed', at(15, 10), 300),
        session('Paid', at(15, 11), '750.50'),
        session('Paid', at(15, 0), 100),
        session('Paid', at(14, 23), 999), // yesterday
      ],
      now,
    )
    expect(figures).toEqual({ active: 1, pending: 1, paidToday: 2, revenueToday: 850.5 })
  })
})
