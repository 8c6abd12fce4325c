import { describe, expect, it } from 'vitest'
import { barHeight, chartBuckets, ordersCaption, relativeTime, revenueCaption, sundayOnOrBefore, visibleTiles } from './dashboardRules'

const day = (date: string, revenue: number) => ({ date, revenue })

describe('revenue chart buckets', () => {
  it.each([
    ['7d', [day('2026-12-09', 5), day('2026-12-10', 0)], [['2026-12-09', '12-09', 5], ['2026-12-10', '12-10', 0]]],
    ['30d', [day('2026-11-30', 7), day('2026-12-01', 3)], [['2026-11-30', '11-30', 7], ['2026-12-01', '12-01', 3]]],
    // Sunday 2026-12-06 .. Saturday 2026-12-12 is one week; Sunday 2026-12-13 starts the next.
    [
      '90d',
      [day('2026-12-05', 1), day('2026-12-06', 2), day('2026-12-09', 4), day('2026-12-12', 8), day('2026-12-13', 16)],
      [['2026-11-29', '11-29', 1], ['2026-12-06', '12-06', 14], ['2026-12-13', '12-13', 16]],
    ],
    // A week that crosses a year keeps the Sunday of the earlier year.
    ['90d', [day('2027-01-01', 3), day('2026-12-27', 2)], [['2026-12-27', '12-27', 5]]],
    [
      '1y',
      [day('2026-12-02', 10), day('2025-12-31', 1), day('2026-12-15', 5), day('2026-01-01', 2)],
      [['2025-12', "Dec '25", 1], ['2026-01', "Jan '26", 2], ['2026-12', "Dec '26", 15]],
    ],
    ['all', [day('2019-03-04', 9), day('2019-03-30', 1)], [['2019-03', "Mar '19", 10]]],
  ] as const)('%s groups and labels the days', (period, days, expected) => {
    const bars = chartBuckets([...days], period)
    expect(bars.map((b) => [b.key, b.label, b.revenue])).toEqual(expected)
  })

  it('gives no bars without data', () => {
    expect(chartBuckets(undefined, '7d')).toEqual([])
    expect(chartBuckets([], '90d')).toEqual([])
  })

  it.each([
    ['2026-12-13', '2026-12-13'], // a Sunday stays
    ['2026-12-19', '2026-12-13'], // the following Saturday
    ['2026-03-01', '2026-03-01'],
    ['2026-03-03', '2026-03-01'],
    ['2024-03-02', '2024-02-25'], // across a leap-year month end
  ])('the Sunday on or before %s is %s', (date, sunday) => {
    expect(sundayOnOrBefore(date)).toBe(sunday)
  })
})

describe('bar height', () => {
  it.each([
    [100, 100, 220],
    [50, 100, 110],
    [1, 100, 4], // at least 4 px
    [0, 0, 4],
    [0.5, 0.5, 110], // the highest counts as at least 1
    [0.01, 0.5, 4],
  ])('revenue %d of highest %d is %d px', (revenue, highest, px) => {
    expect(barHeight(revenue, highest)).toBeCloseTo(px)
  })
})

describe('relative time', () => {
  const now = Date.parse('2026-12-15T12:00:00Z')
  const ago = (ms: number) => new Date(now - ms).toISOString()
  it.each([
    [ago(30_000), 'just now'],
    [ago(60_000), '1 min ago'],
    [ago(59 * 60_000 + 59_000), '59 min ago'],
    [ago(60 * 60_000), '1h ago'],
    [ago(26 * 3_600_000 + 59 * 60_000), '26h ago'],
    [ago(30 * 24 * 3_600_000), '720h ago'], // no larger unit
  ])('%s reads %s', (placedAt, text) => {
    expect(relativeTime(placedAt, now)).toBe(text)
  })
})

describe('tiles by codes', () => {
  it.each([
    [[], ['revenue', 'orders', 'tickets', 'lowStock']],
    [['pos_sales'], ['revenue', 'orders', 'lowStock']],
    [['create_tickets'], ['revenue', 'tickets', 'lowStock']],
    [['view_products'], ['revenue', 'lowStock']],
  ] as const)('codes %j show %j', (codes, tiles) => {
    expect(visibleTiles({ permissionCodes: [...codes] })).toEqual(tiles)
  })
})

describe('what the revenue and orders tiles count', () => {
  const fmt = (n: number) => `$${n.toFixed(2)}`
  it.each([
    ['Last 7 Days', 0, 'Last 7 Days · sales not refunded or cancelled'],
    ['All Time', 205, 'All Time · sales not refunded or cancelled, and $205.00 of repair advances'],
  ])('%s with %d of advances', (label, advances, caption) => {
    expect(revenueCaption(label, advances, fmt)).toBe(caption)
  })
  it('counts the orders the revenue sums', () => {
    expect(ordersCaption('Last 30 Days')).toBe('Last 30 Days · sales not refunded or cancelled')
  })
})
