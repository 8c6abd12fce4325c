// The project detail page's figures, computed from the stored entries of the P&L answer: the period
// filter, the profit and loss in US dollars, expenses by category, the chart series and the display
// currency. Pure functions of their arguments; "today" is always passed in.
import { currencySymbol, usdRate, type UsdRates } from '@core/currency/currencyRules'
import { formatCompactMoney } from '@ui/compact-money'
import { lineIncomeCostTotal } from '@ui/income-cost'
import { getProjectCategory } from './projectCategories'
import type {
  CallCenterEntry,
  CategoryEntry,
  Decimal,
  Project,
  ProjectExpense,
  ProjectIncome,
  ProjectProfitLoss,
} from './projectsSlice'

export type EntryPeriod = 'daily' | 'weekly' | 'monthly' | 'all' | 'custom'
export const entryPeriods: readonly EntryPeriod[] = ['daily', 'weekly', 'monthly', 'all', 'custom']

export interface PeriodChoice {
  period: EntryPeriod
  customStart?: string
  customEnd?: string
}

export interface PeriodEntries {
  incomes: ProjectIncome[]
  expenses: ProjectExpense[]
  callCenterEntries: CallCenterEntry[]
  categoryEntries: CategoryEntry[]
}

const num = (v: Decimal): number => {
  if (v === null || v === undefined || v === '') return NaN
  const n = typeof v === 'number' ? v : Number(v)
  return Number.isFinite(n) ? n : NaN
}
const orZero = (v: Decimal) => {
  const n = num(v)
  return Number.isNaN(n) ? 0 : n
}

/** "YYYY-MM-DD" of the calendar day `days` before the given one (local calendar arithmetic on text). */
export function daysBefore(today: string, days: number): string {
  const [y, m, d] = today.split('-').map(Number)
  const date = new Date(Date.UTC(y, m - 1, d - days))
  return date.toISOString().slice(0, 10)
}

/** The entry's date: the first ten characters of its incomeDate, entryDate or expenseDate. */
export function entryDate(entry: { incomeDate?: string; entryDate?: string; expenseDate?: string }): string {
  return (entry.incomeDate ?? entry.entryDate ?? entry.expenseDate ?? '').slice(0, 10)
}

/**
 * The period's test of an entry's date as stored ("YYYY-MM-DD", perhaps followed by a time), as if its
 * first ten characters were compared as text with today's local date. The bounds are worked out once, and
 * on ten-character bounds `raw >= from` and `raw < to || raw.startsWith(to)` say the same as comparing
 * the first ten characters, without cutting a string per entry.
 */
export function periodTest(choice: PeriodChoice, today: string): (raw: string) => boolean {
  switch (choice.period) {
    case 'daily':
      return (raw) => raw.startsWith(today)
    case 'weekly':
    case 'monthly': {
      const from = daysBefore(today, choice.period === 'weekly' ? 6 : 29)
      return (raw) => raw >= from
    }
    case 'custom': {
      if (!choice.customStart || !choice.customEnd) return () => true
      const from = choice.customStart
      const to = choice.customEnd
      return (raw) => raw >= from && (raw < to || raw.startsWith(to))
    }
    default:
      return () => true
  }
}

/** Whether a date passes the period; `today` is the local date "YYYY-MM-DD". */
export function inPeriod(date: string, choice: PeriodChoice, today: string): boolean {
  return periodTest(choice, today)(date)
}

/** The answer's dated entries that pass the period (milestones and the fixed amount are never filtered). */
export function filterByPeriod(pl: ProjectProfitLoss, choice: PeriodChoice, today: string): PeriodEntries {
  if (choice.period === 'all' || (choice.period === 'custom' && (!choice.customStart || !choice.customEnd))) {
    const all = <T>(list: T[] | undefined) => list ?? []
    return {
      incomes: all(pl.incomes),
      expenses: all(pl.expenses),
      callCenterEntries: all(pl.callCenterEntries),
      categoryEntries: all(pl.categoryEntries),
    }
  }
  const test = periodTest(choice, today)
  const keep = <T extends { incomeDate?: string; entryDate?: string; expenseDate?: string }>(list: T[] | undefined) =>
    (list ?? []).filter((e) => test(e.incomeDate ?? e.entryDate ?? e.expenseDate ?? ''))
  return {
    incomes: keep(pl.incomes),
    expenses: keep(pl.expenses),
    callCenterEntries: keep(pl.callCenterEntries),
    categoryEntries: keep(pl.categoryEntries),
  }
}

export interface Money {
  rates: UsdRates | null | undefined
  businessCurrency: string
}

/** The rate of a currency, 1 when it is missing. */
function rateOrOne(currency: string, rates: UsdRates | null | undefined): number {
  return usdRate(currency, rates) ?? 1
}

/** An amount in its currency (the business currency when it has none) turned into US dollars. */
export function toUsd(amount: Decimal, currency: string | null | undefined, money: Money): number {
  return orZero(amount) / rateOrOne(currency || money.businessCurrency, money.rates)
}

/** US dollars of an entry: its stored amountInUSD when it has one, else a conversion at the current rate. */
export function entryUsd(entry: { amount?: Decimal; currency?: string; amountInUSD?: Decimal }, money: Money): number {
  const stored = num(entry.amountInUSD)
  return Number.isNaN(stored) ? toUsd(entry.amount, entry.currency, money) : stored
}

/** What a sales income has brought in, in its own currency. */
export function receivedOf(income: Pick<ProjectIncome, 'receivedAmount' | 'status' | 'amount'>): number {
  const received = orZero(income.receivedAmount)
  if (received !== 0) return received
  if (income.status === 'Pending' || income.status === 'Partially Received') return 0
  return orZero(income.amount)
}

export interface PlFigures {
  salesIncome: number
  salesReceived: number
  expensesTotal: number
  salesCost: number
  totalCogs: number
  milestoneIncome: number
  milestonePending: number
  callCenterIncome: number
  categoryIncome: number
  entryIncome: number
  entryReceived: number
  fixedIncome: number
  totalRevenue: number
  totalReceived: number
  outstanding: number
  netProfit: number
  /** Net profit ÷ total COGS × 100, or null without COGS. */
  roi: number | null
  companyEarning: number
  revenuePlanPercent: number
  profitPlanPercent: number
  revenuePlanUsd: number
  profitPlanUsd: number
  collectedPercent: number
  pendingCount: number
}

export function effectiveIncomeMode(project: Pick<Project, 'incomeMode' | 'category'>): string {
  return project.incomeMode || getProjectCategory(project.category).incomeMode
}

/** The profit and loss of the filtered entries, in US dollars. */
export function computePl(
  pl: Pick<ProjectProfitLoss, 'project' | 'milestoneIncomeUSD' | 'milestonePendingUSD'>,
  entries: PeriodEntries,
  money: Money,
  canSeeMilestones: boolean,
): PlFigures {
  const project = pl.project
  const category = getProjectCategory(project.category)
  let salesIncome = 0
  let salesReceived = 0
  let salesCost = 0
  let pendingCount = 0
  for (const income of entries.incomes) {
    const currency = income.currency || money.businessCurrency
    const rate = rateOrOne(currency, money.rates)
    salesIncome += entryUsd(income, money)
    salesReceived += receivedOf(income) / rate
    salesCost += lineIncomeCostTotal(income) / rate
    if (income.status !== 'Paid' && income.status !== 'Received') pendingCount += 1
  }
  let expensesTotal = 0
  for (const e of entries.expenses) expensesTotal += entryUsd(e, money)
  let callCenterIncome = 0
  for (const e of entries.callCenterEntries) if (!Number.isNaN(num(e.amount))) callCenterIncome += entryUsd(e, money)
  let categoryIncome = 0
  for (const e of entries.categoryEntries) categoryIncome += entryUsd(e, money)

  const totalCogs = expensesTotal + salesCost
  const milestones = canSeeMilestones && project.isMilestone === true
  const milestoneIncome = milestones ? orZero(pl.milestoneIncomeUSD) : 0
  const milestonePending = milestones ? orZero(pl.milestonePendingUSD) : 0
  let entryIncome = 0
  let entryReceived = 0
  if (category.entryTable === 'ecommerce') {
    entryIncome = salesIncome
    entryReceived = salesReceived
  } else if (category.entryTable === 'call_center') {
    entryIncome = entryReceived = callCenterIncome
  } else if (category.entryTable === 'universal') {
    entryIncome = entryReceived = categoryIncome
  }
  const fixedIncome = effectiveIncomeMode(project) === 'fixed' ? orZero(project.estimatedBudget) : 0
  const totalRevenue = entryIncome + milestoneIncome + fixedIncome
  const totalReceived = entryReceived + milestoneIncome + fixedIncome
  const outstanding = entryIncome - entryReceived + milestonePending
  const netProfit = totalRevenue - totalCogs
  const businessRate = rateOrOne(money.businessCurrency, money.rates)
  const revenuePlanUsd = orZero(project.monthlyRevenuePlan) / businessRate
  const profitPlanUsd = orZero(project.monthlyProfitPlan) / businessRate
  const percent = (actual: number, plan: number) => (plan > 0 ? Math.round((actual / plan) * 100) : 0)
  return {
    salesIncome,
    salesReceived,
    expensesTotal,
    salesCost,
    totalCogs,
    milestoneIncome,
    milestonePending,
    callCenterIncome,
    categoryIncome,
    entryIncome,
    entryReceived,
    fixedIncome,
    totalRevenue,
    totalReceived,
    outstanding,
    netProfit,
    roi: totalCogs > 0 ? (netProfit / totalCogs) * 100 : null,
    companyEarning: (netProfit * orZero(project.serviceCharge)) / 100,
    revenuePlanPercent: percent(totalRevenue, revenuePlanUsd),
    profitPlanPercent: percent(netProfit, profitPlanUsd),
    revenuePlanUsd,
    profitPlanUsd,
    // The share of the "Received" card's own figure in the revenue: milestones and fixed income count.
    collectedPercent: totalRevenue === 0 ? 0 : Math.round((totalReceived / totalRevenue) * 100),
    pendingCount,
  }
}

export interface CategoryShare {
  name: string
  usd: number
  /** Share of the expenses total, 0 to 100. */
  share: number
}

/** The filtered expenses by category name ("Uncategorized" without one), in order of first appearance. */
export function expensesByCategory(expenses: ProjectExpense[], money: Money): CategoryShare[] {
  const sums = new Map<string, number>()
  let total = 0
  for (const e of expenses) {
    const name = e.category?.name || 'Uncategorized'
    const usd = entryUsd(e, money)
    sums.set(name, (sums.get(name) ?? 0) + usd)
    total += usd
  }
  return [...sums].map(([name, usd]) => ({ name, usd, share: total > 0 ? (usd / total) * 100 : 0 }))
}

export interface ChartPoint {
  key: string
  income: number
  expense: number
  profit: number
}

/** Income and expense per day (daily, weekly, monthly) or per month (all, custom), keys ascending. */
export function chartSeries(entries: PeriodEntries, period: EntryPeriod, money: Money): ChartPoint[] {
  const length = period === 'all' || period === 'custom' ? 7 : 10
  const points = new Map<string, ChartPoint>()
  const at = (date: string) => {
    const key = date.slice(0, length)
    let p = points.get(key)
    if (!p) points.set(key, (p = { key, income: 0, expense: 0, profit: 0 }))
    return p
  }
  for (const i of entries.incomes) at(entryDate(i)).income += entryUsd(i, money)
  for (const c of entries.callCenterEntries) if (!Number.isNaN(num(c.amount))) at(entryDate(c)).income += entryUsd(c, money)
  for (const c of entries.categoryEntries) at(entryDate(c)).income += entryUsd(c, money)
  for (const e of entries.expenses) at(entryDate(e)).expense += entryUsd(e, money)
  const out = [...points.values()].sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0))
  for (const p of out) p.profit = p.income - p.expense
  return out
}

/**
 * What the period chart leaves out of the net profit: the chart charts every sales, call-center and
 * category entry less the expenses, while the net profit subtracts the cost of goods sold too, counts only
 * the entries of the project's category and adds milestone and fixed income. The chart's profits, less
 * `salesCost` and `uncountedIncome`, plus `milestoneAndFixed`, make the net profit.
 */
export interface ChartGap {
  salesCost: number
  uncountedIncome: number
  milestoneAndFixed: number
}

export function chartGap(figures: PlFigures): ChartGap {
  return {
    salesCost: figures.salesCost,
    uncountedIncome: figures.salesIncome + figures.callCenterIncome + figures.categoryIncome - figures.entryIncome,
    milestoneAndFixed: figures.milestoneIncome + figures.fixedIncome,
  }
}

const noticeable = (usd: number) => Math.abs(usd) >= 0.005

/** The line under the period chart saying how its bars differ from the "Net Profit" card. */
export function chartCaption(gap: ChartGap, show: (usd: number) => string): string {
  const parts: string[] = []
  if (noticeable(gap.salesCost)) parts.push(`subtracts the cost of goods sold (${show(gap.salesCost)})`)
  if (noticeable(gap.uncountedIncome)) parts.push(`leaves out entries this project's category does not count (${show(gap.uncountedIncome)})`)
  if (noticeable(gap.milestoneAndFixed)) parts.push(`adds milestone and fixed income (${show(gap.milestoneAndFixed)})`)
  if (parts.length === 0) return 'Income less expenses per period; the bars add up to the net profit.'
  const joined = parts.length === 1 ? parts[0] : `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`
  return `Income less expenses per period. The net profit also ${joined}.`
}

/** The line under the expense categories when the "Total COGS" card counts more than the expenses. */
export function categoriesCaption(figures: Pick<PlFigures, 'salesCost'>, show: (usd: number) => string): string | null {
  return noticeable(figures.salesCost) ? `Expenses only; Total COGS also counts the cost of goods sold (${show(figures.salesCost)}).` : null
}

export interface DisplayCurrency {
  /** The value's currency: the chosen one, or US dollars while the chosen one has no rate. */
  currency: string
  symbol: string
  rate: number
}

/** The display currency as shown: without a rate the figures stay in US dollars under "$". */
export function displayCurrency(code: string, rates: UsdRates | null | undefined): DisplayCurrency {
  const rate = usdRate(code, rates)
  if (rate === null) return { currency: 'USD', symbol: '$', rate: 1 }
  return { currency: code, symbol: currencySymbol(code), rate }
}

const exact = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

/** A US-dollar value in the display currency, compact ("€1.2k") or exact ("-€1,234.50"). */
export function formatDisplay(usd: number, display: DisplayCurrency, compact: boolean): string {
  const value = usd * display.rate
  if (compact) return formatCompactMoney(display.symbol, value)
  return (value < 0 ? '-' : '') + display.symbol + exact.format(Math.abs(value))
}

/**
 * A chart axis tick: the symbol and a short figure, so that neighbouring ticks never read alike. Below a
 * thousand the whole value ("$250"); from there in thousands, millions or billions with at most one
 * decimal ("$1.5k", "$12k", "$2.5M"). A minus sign leads ("-$2k").
 */
export function formatAxis(value: number, display: DisplayCurrency): string {
  const abs = Math.round(Math.abs(value))
  const units: [number, string][] = [
    [1e9, 'B'],
    [1e6, 'M'],
    [1e3, 'k'],
  ]
  let at = units.findIndex(([size]) => abs >= size)
  let figure = at < 0 ? abs : Math.round((abs / units[at][0]) * 10) / 10
  // A figure rounded up to a thousand reads in the next unit: 999,960 is "$1M", not "$1000k".
  if (at > 0 && figure >= 1000) {
    at -= 1
    figure = 1
  }
  const unit = at < 0 ? '' : units[at][1]
  // A value that rounds to 0 has no sign.
  return (value < 0 && figure !== 0 ? '-' : '') + display.symbol + figure + unit
}

/** An entry amount in its own currency: its symbol (or code and a blank) and the en-US figure. */
export function formatEntryMoney(amount: Decimal, currency: string | null | undefined, businessCurrency: string): string {
  return currencySymbol(currency || businessCurrency) + exact.format(orZero(amount))
}
