import { describe, expect, it } from 'vitest'
import {
  categoriesCaption,
  chartCaption,
  chartGap,
  chartSeries,
  computePl,
  displayCurrency,
  expensesByCategory,
  filterByPeriod,
  formatAxis,
  formatDisplay,
  formatEntryMoney,
  inPeriod,
  receivedOf,
  type Money,
  type PeriodChoice,
} from './projectPl'
import { getProjectCategory, projectCategories } from './projectCategories'
import type { Project, ProjectProfitLoss } from './projectsSlice'

const today = '2027-03-15'
const rates = { USD: 1, EUR: 0.8, PKR: 280 }
const usd: Money = { rates, businessCurrency: 'USD' }

function pl(project: Partial<Project>, parts: Partial<ProjectProfitLoss> = {}): ProjectProfitLoss {
  return {
    project: { id: 'p', name: 'P', status: 'Active', category: 'ecommerce', ...project },
    incomes: [],
    expenses: [],
    callCenterEntries: [],
    categoryEntries: [],
    milestoneIncomeUSD: 0,
    milestonePendingUSD: 0,
    ...parts,
  }
}

function figures(p: ProjectProfitLoss, choice: PeriodChoice = { period: 'all' }, money: Money = usd, milestones = true) {
  return computePl(p, filterByPeriod(p, choice, today), money, milestones)
}

describe('period filter', () => {
  it.each([
    // period, date, passes
    ['daily', '2027-03-15', true],
    ['daily', '2027-03-14', false],
    ['daily', '2027-03-16', false],
    ['weekly', '2027-03-09', true], // today minus 6 days
    ['weekly', '2027-03-08', false],
    ['weekly', '2027-03-08T23:59:59', false],
    ['daily', '2027-03-15T00:00:00Z', true],
    ['weekly', '2027-04-01', true], // later dates pass too
    ['monthly', '2027-02-14', true], // today minus 29 days, across February
    ['monthly', '2027-02-13', false],
    ['monthly', '2028-01-01', true],
    ['all', '1999-01-01', true],
    ['all', '', true],
  ] as const)('%s keeps %s: %s', (period, date, passes) => {
    expect(inPeriod(date, { period }, today)).toBe(passes)
  })

  it.each([
    [{ customStart: '2027-03-01', customEnd: '2027-03-10' }, '2027-03-01', true],
    [{ customStart: '2027-03-01', customEnd: '2027-03-10' }, '2027-03-10', true],
    [{ customStart: '2027-03-01', customEnd: '2027-03-10' }, '2027-03-11', false],
    [{ customStart: '2027-03-01', customEnd: '2027-03-10' }, '2027-02-28', false],
    [{ customStart: '2027-03-01', customEnd: '2027-03-10' }, '2027-03-10T23:59:59Z', true],
    [{ customStart: '2027-03-01', customEnd: '2027-03-10' }, '2027-03-01T00:00:00', true],
    [{ customStart: '2027-03-01', customEnd: '2027-03-10' }, '2027-03-11T00:00:00', false],
    [{ customStart: '2027-03-01' }, '2020-01-01', true], // one date only: every entry passes
    [{ customEnd: '2027-03-01' }, '2030-01-01', true],
  ])('custom %o keeps %s: %s', (range, date, passes) => {
    expect(inPeriod(date, { period: 'custom', ...range }, today)).toBe(passes)
  })

  it('filters every dated kind by its own date field, reading only the first ten characters', () => {
    const p = pl(
      {},
      {
        incomes: [
          { id: 'a', amount: 1, incomeDate: '2027-03-15T23:59:00Z' },
          { id: 'b', amount: 1, incomeDate: '2027-03-01' },
        ],
        expenses: [{ id: 'c', title: 'c', amount: 1, expenseDate: '2027-03-15' }, { id: 'd', title: 'd', amount: 1, expenseDate: '2027-03-14' }],
        callCenterEntries: [{ id: 'e', entryDate: '2027-03-15' }, { id: 'f', entryDate: '2026-03-15' }],
        categoryEntries: [{ id: 'g', title: 'g', amount: 1, entryDate: '2027-03-16' }],
      },
    )
    const kept = filterByPeriod(p, { period: 'daily' }, today)
    expect(kept.incomes.map((e) => e.id)).toEqual(['a'])
    expect(kept.expenses.map((e) => e.id)).toEqual(['c'])
    expect(kept.callCenterEntries.map((e) => e.id)).toEqual(['e'])
    expect(kept.categoryEntries).toEqual([])
  })
})

describe('received', () => {
  it.each([
    ['Paid', 0, 500, 500],
    ['Pending', 0, 500, 0],
    ['Partially Received', 0, 500, 0],
    ['Delivered', 0, 500, 500],
    ['Pending', 300, 500, 300],
    ['Paid', 300, 500, 300],
    ['Refund', 0, -200, -200],
    ['Paid', null, 500, 500],
  ] as const)('%s with received %s of %s counts %s', (status, receivedAmount, amount, expected) => {
    expect(receivedOf({ status, receivedAmount, amount })).toBe(expected)
  })
})

describe('profit and loss', () => {
  it('adds sales, received, cost, expenses and the earning of a euro-and-dollar store', () => {
    const p = pl(
      { serviceCharge: 20, monthlyRevenuePlan: 1000, monthlyProfitPlan: '400' },
      {
        incomes: [
          // stored amountInUSD wins for income; received and cost use the current rate
          { id: '1', amount: 400, currency: 'EUR', amountInUSD: 450, status: 'Paid', incomeDate: '2027-03-10', itemCost: 40, quantity: 2 },
          { id: '2', amount: 600, status: 'Pending', incomeDate: '2027-03-11', itemCost: 100, itemCostType: 'total', taxAmount: 10, taxAmountType: 'total' },
          { id: '3', amount: -50, currency: 'USD', status: 'Refund', incomeDate: '2027-03-12' },
          { id: '4', amount: 200, status: 'Received', receivedAmount: 120, incomeDate: '2027-03-13' },
        ],
        expenses: [
          { id: 'e1', title: 'Ads', amount: 80, currency: 'EUR', expenseDate: '2027-03-01', category: { id: 'c', name: 'Ads' } },
          { id: 'e2', title: 'Box', amount: 20, amountInUSD: 25, expenseDate: '2027-03-02' },
        ],
      },
    )
    const f = figures(p)
    expect(f.salesIncome).toBeCloseTo(450 + 600 - 50 + 200)
    expect(f.salesReceived).toBeCloseTo(400 / 0.8 + 0 - 50 + 120)
    expect(f.salesCost).toBeCloseTo((40 * 2) / 0.8 + 110)
    expect(f.expensesTotal).toBeCloseTo(80 / 0.8 + 25)
    expect(f.totalCogs).toBeCloseTo(100 + 110 + 125)
    expect(f.totalRevenue).toBeCloseTo(1200)
    expect(f.totalReceived).toBeCloseTo(570)
    expect(f.outstanding).toBeCloseTo(630)
    expect(f.netProfit).toBeCloseTo(1200 - 335)
    expect(f.roi).toBeCloseTo((865 / 335) * 100)
    expect(f.companyEarning).toBeCloseTo(865 * 0.2)
    expect(f.revenuePlanPercent).toBe(120)
    expect(f.profitPlanPercent).toBe(216)
    expect(f.collectedPercent).toBe(Math.round((570 / 1200) * 100))
    expect(f.pendingCount).toBe(2) // "Pending" and "Refund"; "Paid" and "Received" are settled
  })

  it('counts a recurring project without entries as 0 revenue, and ROI only with COGS', () => {
    expect(figures(pl({})).roi).toBeNull()
    expect(figures(pl({})).totalRevenue).toBe(0)
    const withCost = figures(pl({}, { expenses: [{ id: 'e', title: 'e', amount: 50, expenseDate: '2027-03-01' }] }))
    expect(withCost.totalRevenue).toBe(0)
    expect(withCost.totalCogs).toBe(50)
    expect(withCost.roi).toBe(-100)
  })

  it('keeps a fixed amount in every period, out of the outstanding figure', () => {
    const p = pl(
      { category: 'graphic_design', estimatedBudget: '1000' },
      { expenses: [{ id: 'e', title: 'e', amount: 100, expenseDate: '2027-01-01' }] },
    )
    for (const period of ['daily', 'weekly', 'monthly', 'all', 'custom'] as const) {
      const f = figures(p, { period })
      expect(f.totalRevenue).toBe(1000)
      expect(f.totalReceived).toBe(1000)
      expect(f.outstanding).toBe(0)
    }
    expect(figures(p, { period: 'daily' }).totalCogs).toBe(0)
    expect(figures(p).netProfit).toBe(900)
    // A project of a fixed category on milestones instead, and a recurring one with a budget: no fixed income.
    expect(figures(pl({ category: 'graphic_design', incomeMode: 'milestone', estimatedBudget: 1000 })).fixedIncome).toBe(0)
    expect(figures(pl({ category: 'ecommerce', estimatedBudget: 1000 })).fixedIncome).toBe(0)
  })

  it('counts milestone income only for a holder of the code on a milestone project', () => {
    const p = pl({ category: 'web_development', isMilestone: true }, { milestoneIncomeUSD: 2700, milestonePendingUSD: 800 })
    const holder = figures(p)
    expect([holder.totalRevenue, holder.totalReceived, holder.outstanding]).toEqual([2700, 2700, 800])
    const other = figures(p, { period: 'all' }, usd, false)
    expect([other.totalRevenue, other.totalReceived, other.outstanding]).toEqual([0, 0, 0])
    expect(figures({ ...p, project: { ...p.project, isMilestone: false } }).totalRevenue).toBe(0)
  })

  it.each([
    // what the project holds, received, collected share
    ['a fully paid milestone', pl({ category: 'web_development', isMilestone: true }, { milestoneIncomeUSD: 1000 }), 1000, 100],
    ['a fixed amount', pl({ category: 'graphic_design', estimatedBudget: 1000 }), 1000, 100],
    ['category entries', pl({ category: 'seo' }, { categoryEntries: [{ id: 'g', title: 'g', amount: 80, entryDate: '2027-03-01' }] }), 80, 100],
    [
      'half a sale and a paid milestone',
      pl({ isMilestone: true }, { milestoneIncomeUSD: 300, incomes: [{ id: 'i', amount: 200, receivedAmount: 100, incomeDate: '2027-03-01' }] }),
      400,
      80,
    ],
    ['nothing', pl({}), 0, 0],
  ])('%s: received %s is %s%% collected', (_, p, received, percent) => {
    const f = figures(p, { period: 'all' })
    expect(f.totalReceived).toBeCloseTo(received)
    expect(f.collectedPercent).toBe(percent)
  })

  it('takes the entry income of the category entry table', () => {
    const parts: Partial<ProjectProfitLoss> = {
      incomes: [{ id: 'i', amount: 100, status: 'Pending', incomeDate: '2027-03-01' }],
      callCenterEntries: [
        { id: 'c1', entryDate: '2027-03-01', amount: 40 },
        { id: 'c2', entryDate: '2027-03-01', calls: 9 },
      ],
      categoryEntries: [{ id: 'g', title: 'g', amount: 80, currency: 'EUR', entryDate: '2027-03-01' }],
    }
    const cases = [
      // category, revenue, received
      ['ecommerce', 100, 0],
      ['call_center', 40, 40],
      ['seo', 100, 100],
      ['recruitment', 0, 0],
    ] as const
    for (const [category, revenue, received] of cases) {
      const f = figures(pl({ category }, parts))
      expect([category, f.totalRevenue, f.totalReceived]).toEqual([category, revenue, received])
    }
    // Sales incomes are always what the pending count looks at.
    expect(figures(pl({ category: 'seo' }, parts)).pendingCount).toBe(1)
  })

  it.each([
    // business currency, its rate, plan, revenue in USD, percent
    ['PKR', { PKR: 280 }, 28000, 50, 50],
    ['PKR', {}, 100, 50, 50], // missing rate counts as 1
    ['USD', {}, 0, 50, 0], // no plan
    ['USD', {}, 300, 100, 33],
  ])('a %s plan with rates %o of %s against %s is %s%%', (businessCurrency, r, plan, revenue, percent) => {
    const p = pl({ monthlyRevenuePlan: plan }, { incomes: [{ id: 'i', amount: revenue, amountInUSD: revenue, incomeDate: '2027-03-01' }] })
    expect(figures(p, { period: 'all' }, { rates: r, businessCurrency }).revenuePlanPercent).toBe(percent)
  })

  it('converts an entry without a currency at the business currency, and without a rate at 1', () => {
    const p = pl({}, { incomes: [{ id: 'a', amount: 560, incomeDate: '2027-03-01' }, { id: 'b', amount: 7, currency: 'XYZ', incomeDate: '2027-03-01' }] })
    expect(figures(p, { period: 'all' }, { rates, businessCurrency: 'PKR' }).salesIncome).toBeCloseTo(2 + 7)
  })
})

describe('expenses by category and the chart', () => {
  const p = pl(
    {},
    {
      incomes: [
        { id: 'i1', amount: 300, incomeDate: '2027-03-14' },
        { id: 'i2', amount: 100, incomeDate: '2027-02-20T10:00:00' },
        { id: 'i3', amount: 50, incomeDate: '2027-03-14' },
      ],
      expenses: [
        { id: 'e1', title: 'a', amount: 30, expenseDate: '2027-03-14', category: { id: 'x', name: 'Ads' } },
        { id: 'e2', title: 'b', amount: 10, expenseDate: '2027-03-01' },
        { id: 'e3', title: 'c', amount: 60, expenseDate: '2027-02-01', category: { id: 'x', name: 'Ads' } },
      ],
      callCenterEntries: [{ id: 'c', entryDate: '2027-03-01', amount: 5 }, { id: 'c0', entryDate: '2027-01-05' }],
      categoryEntries: [{ id: 'g', title: 'g', amount: 8, entryDate: '2027-03-14' }],
    },
  )

  it('groups expenses by name in order of first appearance with their shares', () => {
    expect(expensesByCategory(p.expenses, usd)).toEqual([
      { name: 'Ads', usd: 90, share: 90 },
      { name: 'Uncategorized', usd: 10, share: 10 },
    ])
  })

  it('keys by month for all and custom, by day for the short periods, ascending', () => {
    const all = chartSeries(filterByPeriod(p, { period: 'all' }, today), 'all', usd)
    expect(all).toEqual([
      { key: '2027-02', income: 100, expense: 60, profit: 40 },
      { key: '2027-03', income: 363, expense: 40, profit: 323 },
    ])
    const monthly = chartSeries(filterByPeriod(p, { period: 'monthly' }, today), 'monthly', usd)
    expect(monthly.map((d) => d.key)).toEqual(['2027-02-20', '2027-03-01', '2027-03-14'])
    expect(monthly[2]).toEqual({ key: '2027-03-14', income: 358, expense: 30, profit: 328 })
  })
})

describe('display currency', () => {
  it.each([
    // code, rates, usd, compact, exact
    ['EUR', rates, 1500, '€1.2k', '€1,200.00'],
    ['EUR', rates, -25, '-€20.00', '-€20.00'],
    ['USD', rates, 15500, '$15.5k', '$15,500.00'],
    ['PKR', rates, 1, 'Rs280.00', 'Rs280.00'],
    ['GBP', rates, 2000, '$2k', '$2,000.00'], // no rate for pounds: the dollars under "$"
    ['EUR', null, 2000, '$2k', '$2,000.00'],
    ['AED', { AED: 3.6725 }, 1000, 'د.إ3.7k', 'د.إ3,672.50'],
  ] as const)('%s %o shows %s dollars as %s / %s', (code, r, value, compact, exact) => {
    const d = displayCurrency(code, r)
    expect(formatDisplay(value, d, true)).toBe(compact)
    expect(formatDisplay(value, d, false)).toBe(exact)
  })

  it('changes only the display: plan percentages stay the same', () => {
    const p = pl({ monthlyRevenuePlan: 200 }, { incomes: [{ id: 'i', amount: 150, incomeDate: '2027-03-01' }] })
    const f = figures(p)
    expect(f.revenuePlanPercent).toBe(75)
    expect(formatDisplay(f.totalRevenue, displayCurrency('EUR', rates), false)).toBe('€120.00')
    expect(formatDisplay(f.revenuePlanUsd, displayCurrency('EUR', rates), false)).toBe('€160.00')
  })

  it.each([
    // small values keep their own figure instead of all reading "$0k"
    [0, '$0'],
    [250, '$250'],
    [499.6, '$500'],
    [-10, '-$10'],
    [-0.2, '$0'],
    [1_000, '$1k'],
    [1_500, '$1.5k'],
    [12_400, '$12.4k'],
    [-1_600, '-$1.6k'],
    [950, '$950'],
    [999_960, '$1M'],
    [2_500_000, '$2.5M'],
    [3e9, '$3B'],
  ])('an axis tick of %d', (value, text) => {
    expect(formatAxis(value, displayCurrency('USD', rates))).toBe(text)
  })

  it('writes axis ticks in the display currency and entry amounts in their own currency', () => {
    expect(formatAxis(12_000, displayCurrency('EUR', rates))).toBe('€12k')
    expect(formatEntryMoney(1234.5, 'EUR', 'USD')).toBe('€1,234.50')
    expect(formatEntryMoney('99', undefined, 'PKR')).toBe('Rs99.00')
    expect(formatEntryMoney(5, 'CHF', 'USD')).toBe('CHF 5.00')
  })
})

describe('project categories', () => {
  it('holds the sixteen categories and falls back to e-commerce', () => {
    expect(projectCategories.map((c) => c.key)).toEqual([
      'ecommerce', 'call_center', 'seo', 'digital_marketing', 'ppc', 'email_marketing', 'lead_generation',
      'web_development', 'app_development', 'graphic_design', 'content_writing', 'video_editing',
      'virtual_assistant', 'bookkeeping', 'it_support', 'recruitment',
    ])
    expect(projectCategories.filter((c) => c.entryTable === 'universal').every((c) => (c.fields ?? []).length > 0)).toBe(true)
    expect(projectCategories.filter((c) => c.incomeMode !== 'recurring').every((c) => c.entryTable === undefined)).toBe(true)
    for (const key of ['', undefined, null, 'astrology']) expect(getProjectCategory(key).key).toBe('ecommerce')
    expect(getProjectCategory('ppc').fields?.map((f) => f.type)).toEqual(['text', 'decimal', 'number', 'number'])
  })
})

describe('the period chart against the net profit', () => {
  const exact = (v: number) => `$${v.toFixed(2)}`
  // two months of an online store: sales with a product cost, expenses, a call-center entry the store's
  // category does not count, and a completed milestone
  const store = pl(
    { category: 'ecommerce', isMilestone: true },
    {
      incomes: [
        { id: 'a', amount: 1000, status: 'Paid', incomeDate: '2027-02-03', itemCost: 300, itemCostType: 'total' },
        { id: 'b', amount: 500, status: 'Paid', incomeDate: '2027-03-04', itemCost: 50, quantity: 2 },
      ],
      expenses: [
        { id: 'x', title: 'Ads', amount: 120, expenseDate: '2027-02-10', category: { id: 'c', name: 'Ads' } },
        { id: 'y', title: 'Hosting', amount: 80, expenseDate: '2027-03-11' },
      ],
      callCenterEntries: [{ id: 'k', amount: 40, entryDate: '2027-03-12' }],
      milestoneIncomeUSD: 250,
    },
  )

  it('reconciles: the bars less what the chart leaves out make the net profit', () => {
    const f = figures(store)
    const series = chartSeries(filterByPeriod(store, { period: 'all' }, today), 'all', usd)
    const bars = series.reduce((sum, p) => sum + p.profit, 0)
    const gap = chartGap(f)
    expect(gap).toEqual({ salesCost: 400, uncountedIncome: 40, milestoneAndFixed: 250 })
    expect(bars).toBeCloseTo(1340)
    expect(f.netProfit).toBeCloseTo(1150)
    expect(bars - gap.salesCost - gap.uncountedIncome + gap.milestoneAndFixed).toBeCloseTo(f.netProfit)
    expect(chartCaption(gap, exact)).toBe(
      'Income less expenses per period. The net profit also subtracts the cost of goods sold ($400.00), ' +
        "leaves out entries this project's category does not count ($40.00) and adds milestone and fixed income ($250.00).",
    )
    // the categories add up to the expenses; the COGS card adds the product cost
    expect(expensesByCategory(store.expenses, usd).reduce((sum, c) => sum + c.usd, 0)).toBe(f.expensesTotal)
    expect(f.totalCogs).toBe(f.expensesTotal + 400)
    expect(categoriesCaption(f, exact)).toBe('Expenses only; Total COGS also counts the cost of goods sold ($400.00).')
  })

  it('says the bars add up when nothing is left out', () => {
    const plain = pl({ category: 'ecommerce' }, { incomes: [{ id: 'a', amount: 100, status: 'Paid', incomeDate: '2027-03-01' }], expenses: [{ id: 'x', title: 'Fees', amount: 30, expenseDate: '2027-03-02' }] })
    const f = figures(plain)
    expect(chartCaption(chartGap(f), exact)).toBe('Income less expenses per period; the bars add up to the net profit.')
    expect(categoriesCaption(f, exact)).toBeNull()
  })
})
