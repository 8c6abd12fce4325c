import { describe, expect, it } from 'vitest'
import { objectsCsv } from '@ui/export/exportCsv'
import { periodRange } from '@ui/period'
import {
  agingInRange,
  bucketSums,
  invoiceTotal,
  overviewCsvRows,
  overviewRow,
  overviewTotals,
  permittedTabs,
  rangeChip,
  reportRange,
  showBusiness,
  showUsd,
  subtitleOf,
  type AgingRow,
  type OverviewProject,
} from './financeReportRules'

const wednesday = new Date(2027, 0, 13, 15, 0)
const newYear = new Date(2027, 0, 1, 9, 0)

describe('the period rules', () => {
  it.each([
    [wednesday, 'daily', { startDate: '2027-01-13', endDate: '2027-01-13' }],
    [wednesday, 'weekly', { startDate: '2027-01-10', endDate: '2027-01-13' }],
    [wednesday, 'monthly', { startDate: '2027-01-01', endDate: '2027-01-13' }],
    [wednesday, 'yearly', { startDate: '2027-01-01', endDate: '2027-01-13' }],
    [wednesday, 'all', {}],
    [newYear, 'weekly', { startDate: '2026-12-27', endDate: '2027-01-01' }],
    [newYear, 'monthly', { startDate: '2027-01-01', endDate: '2027-01-01' }],
    [newYear, 'yearly', { startDate: '2027-01-01', endDate: '2027-01-01' }],
  ] as const)('on %s, %s covers %j', (now, mode, range) => {
    expect(reportRange(mode, '', '', now)).toEqual(range)
  })

  it('passes the custom dates as entered, either absent', () => {
    expect(reportRange('custom', '2026-12-01', '', wednesday)).toEqual({ startDate: '2026-12-01', endDate: undefined })
    expect(reportRange('custom', '', '', wednesday)).toEqual({ startDate: undefined, endDate: undefined })
  })

  it("differs from the dashboard's This Week, the last seven days", () => {
    expect(periodRange('weekly', undefined, undefined, wednesday)).toEqual({ startDate: '2027-01-07', endDate: '2027-01-13' })
  })

  it.each([
    [{}, null],
    [{ startDate: '2027-01-13', endDate: '2027-01-13' }, '2027-01-13'],
    [{ startDate: '2027-01-10', endDate: '2027-01-13' }, '2027-01-10 → 2027-01-13'],
    [{ startDate: '2027-01-10' }, '2027-01-10 → —'],
  ])('the chip of %j reads %j', (range, text) => {
    expect(rangeChip(range)).toBe(text)
  })

  it.each([
    [['view_team_overview', 'view_ar_aging', 'view_tax_summary'], ['overview', 'aging', 'tax'], 'Team overview, AR aging, tax summary'],
    [['manage_projects'], ['overview'], 'Team overview'],
    [['view_ar_aging'], ['aging'], 'AR aging'],
    [['view_finance_reports'], [], ''],
  ])('codes %j open %j', (codes, tabs, subtitle) => {
    const opened = permittedTabs((c) => codes.includes(c))
    expect(opened).toEqual(tabs)
    expect(subtitleOf(opened)).toBe(subtitle)
  })
})

const project = (p: Partial<OverviewProject>): OverviewProject => ({ id: 'p', name: 'P', status: 'Active', ...p })

describe('the team overview', () => {
  const now = new Date('2027-01-15T12:00:00Z')

  it('plans a project of 45 days without plans by its monthly average, marked as worked out', () => {
    const row = overviewRow(project({ startDate: '2026-12-01T12:00:00Z', totalIncome: 3000, totalExpense: 2100, profit: 900 }), 1, now)
    expect(row.salesPlan).toBeCloseTo(2000, 9)
    expect(row.profitPlan).toBeCloseTo(600, 9)
    expect(row.salesPlanAuto && row.profitPlanAuto).toBe(true)
    expect(row.salesRate).toBeCloseTo(150, 9)
    expect(row.salesRate!.toFixed(1)).toBe('150.0')
  })

  it('takes its own plans in the business currency over the rate, and the start over the creation date', () => {
    const row = overviewRow(
      project({ createdAt: '2020-01-01T00:00:00Z', startDate: '2027-01-10', monthlyRevenuePlan: '2780', monthlyProfitPlan: 0, totalIncome: 50, profit: 5 }),
      278,
      now,
    )
    expect(row.salesPlan).toBe(10)
    expect(row.salesPlanAuto).toBe(false)
    expect(row.salesRate).toBe(500)
    expect(row.profitPlan).toBe(0)
    expect(row.profitRate).toBeNull()
  })

  it('has no ROI without costs, and totals over every row', () => {
    const a = overviewRow(project({ startDate: '2027-01-01', totalIncome: 100, totalExpense: 0, profit: 100, monthlyRevenuePlan: 200, monthlyProfitPlan: 50 }), 1, now)
    const b = overviewRow(project({ startDate: '2027-01-01', totalIncome: 300, totalExpense: 0, profit: 300, monthlyRevenuePlan: 200, monthlyProfitPlan: 50 }), 1, now)
    expect(a.roi).toBeNull()
    const t = overviewTotals([a, b])
    expect(t).toEqual({ sales: 400, costs: 0, profit: 400, salesPlan: 400, profitPlan: 100, roi: null, salesRate: 100 })
    const c = overviewRow(project({ startDate: '2027-01-01', totalIncome: 100, totalExpense: 50, profit: 50, monthlyRevenuePlan: 100 }), 1, now)
    expect(c.roi).toBe(100)
    expect(overviewTotals([a, c]).roi).toBe(300)
    expect(overviewTotals([])).toMatchObject({ roi: null, salesRate: null })
  })

  it('writes its CSV rows in the fixed key order, a name with a comma quoted', () => {
    const row = overviewRow(
      project({ name: 'Shop, North', accountCode: 'A-1', marketplace: 'Etsy', startDate: '2027-01-01', totalIncome: 1234.6, totalExpense: 1000, profit: 234.6, monthlyRevenuePlan: 1000, monthlyProfitPlan: 200 }),
      1,
      now,
    )
    const rows = overviewCsvRows([row], { startDate: '2027-01-01' })
    expect(Object.keys(rows[0])).toEqual([
      'Acc Code', 'Store / Project', 'Marketplace', 'Status', 'Date From', 'Date To', 'Monthly Sales Plan', 'Monthly Profit Plan',
      'Total COGS', 'Total Revenue', 'Total Profit', 'ROI%', 'Rate of Sales Plan%', 'Rate of Profit Plan%',
    ])
    expect(objectsCsv(rows).split('\n')[1]).toBe('A-1,"Shop, North",Etsy,Active,2027-01-01,All Time,1000,200,1000.00,1234.60,234.60,23.46%,123.5%,117.3%')
  })
})

describe('the aging range and the conversions', () => {
  const rows: AgingRow[] = [
    { id: 1, incomeDate: '2027-01-01T10:00:00Z', bucket: '0-30 days', amount: 100, receivedAmount: 0, outstanding: 100 },
    { id: 2, incomeDate: '2026-11-01', bucket: '61-90 days', amount: 50, receivedAmount: 20, outstanding: 30 },
    { id: 3, incomeDate: '2027-01-15', bucket: '0-30 days', amount: 5, receivedAmount: 0, outstanding: 5 },
  ]

  it('keeps the rows dated in the range, both ends included', () => {
    expect(agingInRange(rows, {}).length).toBe(3)
    expect(agingInRange(rows, { startDate: '2027-01-01', endDate: '2027-01-14' }).map((r) => r.id)).toEqual([1])
    expect(agingInRange(rows, { endDate: '2026-12-31' }).map((r) => r.id)).toEqual([2])
    const sums = bucketSums(agingInRange(rows, { startDate: '2027-01-01' }))
    expect(sums[0]).toEqual({ bucket: '0-30 days', amount: 105, count: 2 })
    expect(sums[2]).toEqual({ bucket: '61-90 days', amount: 0, count: 0 })
  })

  const rates = { USD: 1, EUR: 0.862, PKR: 278, XXX: 0 }

  it('shows US dollars and business amounts in the display currency', () => {
    expect(showUsd(1000, 'EUR', rates)).toBe('€862.00')
    expect(showUsd(1000, 'USD', null)).toBe('$1k')
    expect(showBusiness(2780, 'PKR', 'PKR', rates, (n) => 'Rs ' + n)).toBe('Rs 2780')
    expect(showBusiness(2780, 'PKR', 'USD', rates, String)).toBe('$10.00')
  })

  it('sums client invoices over their currencies, a rate of 0 leaving the amount as it is', () => {
    expect(invoiceTotal({ '': 2780, EUR: 86.2, XXX: 7 }, 'PKR', 'USD', rates)).toBeCloseTo(10 + 100 + 7, 9)
    expect(invoiceTotal({}, 'PKR', 'USD', rates)).toBe(0)
  })
})
