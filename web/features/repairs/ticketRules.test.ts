import { describe, expect, it } from 'vitest'
import {
  addDot,
  badgeStyle,
  canComplete,
  collect,
  dotAt,
  estimatedCost,
  maskedLock,
  outstanding,
  patternCode,
  revealedLock,
  statusColor,
  statusNames,
  ticketCsvRows,
  warrantyDays,
  type RepairTicket,
  type WarrantyUnit,
} from './ticketRules'

describe('warranty', () => {
  it.each<[string, WarrantyUnit, number | undefined]>([
    ['2', 'Months', 60],
    ['1', 'Years', 365],
    ['90', 'Days', 90],
    ['', 'Days', undefined],
    ['-3', 'Months', undefined],
  ])('%s %s → %s days', (value, unit, days) => {
    expect(warrantyDays(value, unit)).toBe(days)
  })
})

describe('estimated cost', () => {
  it.each<[string, number, number, number | null, boolean, string | undefined]>([
    ['parts 200, 10% charge, exclude 5%', 200, 20, 5, true, '231.00'],
    ['included tax adds nothing', 200, 20, 5, false, '220.00'],
    ['exclude without a tax chosen', 200, 0, null, true, '200.00'],
    ['nothing yet leaves the field', 0, 0, 5, true, undefined],
  ])('%s', (_, parts, charges, tax, excluded, expected) => {
    expect(estimatedCost(parts, charges, tax, excluded)).toBe(expected)
  })
})

describe('pattern strokes', () => {
  const draw = (dots: number[]) => dots.reduce(addDot, [] as number[])
  it.each<[string, number[], string]>([
    ['the diagonal', [0, 4, 8], '0-4-8'],
    ['a dot crossed twice counts once', [0, 1, 2, 1, 4], '0-1-2-4'],
    ['out of range dots are ignored', [3, 9, -1, 5], '3-5'],
  ])('%s', (_, dots, code) => {
    expect(patternCode(draw(dots))).toBe(code)
  })

  it('finds the dot under a point of the grid', () => {
    expect([dotAt(48, 48), dotAt(112, 112), dotAt(176, 176), dotAt(80, 80)]).toEqual([0, 4, 8, null])
  })
})

describe('collecting', () => {
  it.each<[string, number, number, number, number, number]>([
    // estimate, advance, amount → advance, excess
    ['80 of 50 due keeps the cap and reports the excess', 100, 50, 80, 100, 30],
    ['part of what is due', 100, 50, 20, 70, 0],
    ['cents are rounded', 100, 0, 33.333, 33.33, 0],
  ])('%s', (_, estimatedCost, advancePayment, amount, advance, excess) => {
    const r = collect({ estimatedCost, advancePayment }, amount)
    expect(r.advance).toBe(advance)
    expect(r.excess).toBeCloseTo(excess, 2)
  })

  it.each<[number, number, boolean]>([
    [100, 99.995, true],
    [100, 99.98, false],
    [0, 0, true],
  ])('estimate %s with %s paid may be completed: %s', (estimatedCost, advancePayment, allowed) => {
    expect(canComplete({ estimatedCost, advancePayment })).toBe(allowed)
  })

  it('never shows a negative outstanding amount', () => {
    expect(outstanding({ estimatedCost: '50', advancePayment: '70' })).toBe(0)
  })
})

describe('statuses', () => {
  it('falls back to the six built-in names and their colours', () => {
    expect(statusNames([])).toEqual(['New', 'In Progress', 'Waiting for Parts', 'Completed', 'Delivered', 'Cancelled'])
    expect(statusColor('Completed', [])).toBe('#22C55E')
    expect(statusColor('Unknown', [])).toBe('#6B7280')
  })

  it('uses the business statuses and their own colours when there are any', () => {
    const own = [
      { id: '1', name: 'Received', color: '#112233' },
      { id: '2', name: 'Completed', color: null },
    ]
    expect(statusNames(own)).toEqual(['Received', 'Completed'])
    expect(statusColor('Received', own)).toBe('#112233')
    expect(statusColor('Completed', own)).toBe('#22C55E')
    expect(badgeStyle('#112233')).toEqual({ color: 'color-mix(in oklab, #112233 55%, var(--foreground))', backgroundColor: '#11223318' })
  })
})

describe('the lock', () => {
  it.each<[Partial<RepairTicket>, string | null, string | null]>([
    [{ lockType: 'passcode', lockCode: '4826' }, 'Passcode ••••', 'Passcode 4826'],
    [{ lockType: 'pattern', lockCode: '0-3-6-7' }, 'Pattern Lock · 4 points', 'Pattern Lock 0-3-6-7'],
    [{}, null, null],
  ])('%o masks as %s', (ticket, masked, shown) => {
    expect(maskedLock(ticket)).toBe(masked)
    expect(revealedLock(ticket)).toBe(shown)
  })

  it('stays out of the export', () => {
    const rows = ticketCsvRows([{ id: 'a', ticketNumber: 'TKT-00001', status: 'New', lockType: 'passcode', lockCode: '918273' }])
    expect(JSON.stringify(rows)).not.toContain('918273')
    expect(rows[0]).toHaveLength(11)
  })
})
