import { describe, expect, it } from 'vitest'
import {
  barRows,
  branchShare,
  branchTotals,
  categoryRows,
  changeView,
  periodLabel,
  readAnalytics,
  readBranches,
  revenueRows,
  statusTone,
  topProductRows,
  topProductValue,
} from './analyticsModel'

const bars = (rows: { label: string; value: number; width: number }[]) => rows.map((r) => [r.label, r.value, r.width])

describe('bar rows', () => {
  it.each([
    ['the largest fills the bar', [40, 10, 20], [100, 25, 50]],
    ['all zero gives empty bars', [0, 0], [0, 0]],
    ['a largest below 1 counts as 1', [0.5, 0.25], [50, 25]],
    ['a single value', [7], [100]],
  ])('%s', (_, values, widths) => {
    expect(barRows(values.map((value, i) => ({ label: `r${i}`, value }))).map((r) => r.width)).toEqual(widths)
  })

  it('gives six empty months without revenue rows, and the rows as they come otherwise', () => {
    expect(bars(revenueRows(undefined))).toEqual(['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun'].map((m) => [m, 0, 0]))
    expect(bars(revenueRows(null))).toHaveLength(6)
    expect(bars(revenueRows([{ label: 'W1', value: 50 }, { label: 'W2', value: '200' }]))).toEqual([
      ['W1', 50, 25],
      ['W2', 200, 100],
    ])
    expect(revenueRows([])).toEqual([])
  })

  it.each([
    ['units sold', { sold: 5, revenue: 900 }, 5],
    ['a recorded zero sold', { sold: 0, revenue: 900 }, 0],
    ['revenue without units', { revenue: 120 }, 120],
    ['revenue when units are null', { sold: null, revenue: 45 }, 45],
    ['nothing', {}, 0],
  ])('a top product counts %s', (_, product, value) => {
    expect(topProductValue(product)).toBe(value)
  })

  it('keeps the first 8 top products and the first 6 categories', () => {
    const products = Array.from({ length: 10 }, (_, i) => ({ name: `P${i}`, sold: 10 - i }))
    const rows = topProductRows(products)
    expect(rows.map((r) => r.label)).toEqual(['P0', 'P1', 'P2', 'P3', 'P4', 'P5', 'P6', 'P7'])
    expect(rows[1]).toEqual({ label: 'P1', value: 9, width: 90 })
    const categories = Array.from({ length: 8 }, (_, i) => ({ name: `C${i}`, total: (i + 1) * 10 }))
    expect(categoryRows(categories).map((r) => [r.label, r.width])).toEqual([
      ['C0', (10 / 60) * 100],
      ['C1', (20 / 60) * 100],
      ['C2', 50],
      ['C3', (40 / 60) * 100],
      ['C4', (50 / 60) * 100],
      ['C5', 100],
    ])
    expect(topProductRows(undefined)).toEqual([])
    expect(categoryRows(null)).toEqual([])
  })
})

describe('changes', () => {
  it.each([
    [12.5, 'month', { up: true, amount: 12.5, caption: '% vs last month' }],
    [0, 'week', { up: true, amount: 0, caption: '% vs last week' }],
    [-4.2, 'year', { up: false, amount: 4.2, caption: '% vs last year' }],
    [null, 'month', { up: true, amount: 0, caption: '% vs last month' }],
    [undefined, 'week', { up: true, amount: 0, caption: '% vs last week' }],
  ] as const)('%s over a %s', (change, period, view) => {
    expect(changeView(change, period)).toEqual(view)
  })

  it.each([
    ['week', 'Week'],
    ['month', 'Month'],
    ['year', 'Year'],
  ] as const)('labels the %s button %s', (period, label) => {
    expect(periodLabel(period)).toBe(label)
  })
})

describe('branches', () => {
  it.each([
    ['a three to one split', [300, 100], ['75.0', '25.0']],
    ['all zero', [0, 0], ['0.0', '0.0']],
    ['thirds', [1, 1, 1], ['33.3', '33.3', '33.3']],
    ['numeric text', ['50', 150], ['25.0', '75.0']],
  ])('shares for %s', (_, revenues, shares) => {
    const branches = revenues.map((revenue) => ({ revenue }))
    const total = branchTotals(branches).revenue
    expect(branches.map((b) => branchShare(b.revenue, total))).toEqual(shares)
  })

  it('totals revenue, orders and staff, counting missing figures as 0', () => {
    expect(branchTotals([{ revenue: 300.5, orders: 4, staff: 2 }, { revenue: '100', orders: null }, {}])).toEqual({ revenue: 400.5, orders: 4, staff: 2 })
    expect(branchTotals([])).toEqual({ revenue: 0, orders: 0, staff: 0 })
  })

  it.each([
    ['Active', 'green'],
    ['Inactive', 'grey'],
    ['Suspended', 'grey'],
    [null, 'grey'],
  ] as const)('shows the status %s in %s', (status, tone) => {
    expect(statusTone(status)).toBe(tone)
  })
})

describe('answers', () => {
  it.each([
    ['the data of an envelope', { data: { revenue: 5 }, message: 'ok' }, { revenue: 5 }],
    ['a bare answer', { revenue: 7, orders: 1 }, { revenue: 7, orders: 1 }],
    ['an envelope with null data', { data: null, revenue: 3 }, { data: null, revenue: 3 }],
    ['a list', [{ revenue: 1 }], null],
    ['an envelope holding a list', { data: [1] }, null],
    ['text', 'nope', null],
    ['nothing', null, null],
  ])('reads analytics from %s', (_, body, data) => {
    expect(readAnalytics(body)).toEqual(data)
  })

  it.each([
    ['an envelope', { data: [{ id: 1, name: 'Main' }] }, [{ id: 1, name: 'Main' }]],
    ['a bare list, dropping what is not a branch', [{ id: 2 }, null, 'x'], [{ id: 2 }]],
    ['an envelope without a list', { data: { id: 1 } }, []],
    ['nothing', null, []],
  ])('reads branches from %s', (_, body, list) => {
    expect(readBranches(body)).toEqual(list)
  })
})
