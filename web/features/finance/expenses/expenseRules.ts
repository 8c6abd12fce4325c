// Money rules of the expenses and budgets pages: US-dollar values, totals, the dialog hint, budget rows,
// the rate upkeep, the summary's utilisation and the bulk texts.
import { convertFromUSD, currencySymbol, usdRate, type UsdRates } from '@core/currency/currencyRules'
import { localDateText } from '@ui/period'

export type ApprovalStatus = 'Pending' | 'Approved' | 'Rejected'
export const approvalStatuses: readonly ApprovalStatus[] = ['Approved', 'Pending', 'Rejected']

export interface MoneyRecord {
  amount: number
  currency?: string | null
  amountInUSD?: number | null
}

const localeTwo = (n: number) => n.toLocaleString(undefined, { minimumFractionDigits: 2, maximumFractionDigits: 2 })

/** An expense's US-dollar value: its stored one, else its amount when in US dollars, else by the rate (missing = 1). */
export function usdValueOf(e: MoneyRecord, rates: UsdRates | null): number {
  if (e.amountInUSD !== undefined && e.amountInUSD !== null) return e.amountInUSD
  const currency = e.currency || 'USD'
  if (currency === 'USD') return e.amount
  return e.amount / (usdRate(currency, rates) ?? 1)
}

export interface TotalExpense extends MoneyRecord {
  status: ApprovalStatus
}

/**
 * A status's total as the expenses page shows it. With a currency filter: the plain sum of the amounts in
 * that currency. Without: the US-dollar values in the business currency, or in US dollars with "$" while
 * the business currency has no rate.
 */
export function statusTotal(
  expenses: TotalExpense[],
  status: ApprovalStatus,
  filterCurrency: string | null,
  businessCurrency: string,
  rates: UsdRates | null,
): string {
  const kept = expenses.filter((e) => e.status === status)
  if (filterCurrency) {
    return currencySymbol(filterCurrency) + localeTwo(kept.reduce((sum, e) => sum + e.amount, 0))
  }
  const usd = kept.reduce((sum, e) => sum + usdValueOf(e, rates), 0)
  const shown = convertFromUSD(usd, businessCurrency, rates)
  return currencySymbol(shown.currency) + localeTwo(shown.amount)
}

/** "≈ $<amount / rate> USD" for an amount typed in a currency other than US dollars that has a rate. */
export function usdHint(amountText: string, currency: string, rates: UsdRates | null): string | null {
  if (currency === 'USD' || amountText.trim() === '') return null
  const amount = Number(amountText)
  const rate = usdRate(currency, rates)
  if (!Number.isFinite(amount) || rate === null) return null
  return `≈ $${(amount / rate).toFixed(4)} USD`
}

/** amount / rate(currency), left out (undefined) when the currency has no rate. */
export function amountInUsdFor(amount: number, currency: string, rates: UsdRates | null): number | undefined {
  const rate = usdRate(currency, rates)
  return rate === null ? undefined : amount / rate
}

export interface BudgetFigures {
  amount: number
  amountInUSD?: number | null
  spent?: number | null
  remaining?: number | null
}

export type BarTone = 'red' | 'amber' | 'blue'

export const barClass: Record<BarTone, string> = { red: 'bg-red-500', amber: 'bg-amber-500', blue: 'bg-blue-500' }

export function barTone(percent: number): BarTone {
  if (percent >= 90) return 'red'
  if (percent >= 70) return 'amber'
  return 'blue'
}

export interface BudgetRow {
  valueUSD: number
  /** Spent against the US-dollar value, 0 to 100, whole. */
  share: number
  tone: BarTone
  overspent: boolean
}

/** A budget row: its US-dollar value (amountInUSD, else the amount as if in dollars), share, bar and remaining's colour. */
export function budgetRow(b: BudgetFigures): BudgetRow {
  const valueUSD = b.amountInUSD ?? b.amount
  const spent = b.spent ?? 0
  const raw = valueUSD > 0 ? (spent / valueUSD) * 100 : spent > 0 ? 100 : 0
  const share = Math.round(Math.min(100, Math.max(0, raw)))
  return { valueUSD, share, tone: barTone(share), overspent: (b.remaining ?? 0) < 0 }
}

export interface UpkeepBudget {
  id: string
  amount: number
  currency?: string | null
  amountInUSD?: number | null
}

export interface RateUpdate {
  id: string
  amountInUSD: number
  basis: { amount: number; currency: string }
}

/**
 * The budgets whose stored US-dollar value is missing or more than 5 % away from amount / rate. Only with
 * the rates loaded and a rate for the budget's currency: a missing rate says nothing about the value.
 */
export function rateUpdates(budgets: UpkeepBudget[], businessCurrency: string, rates: UsdRates | null): RateUpdate[] {
  if (!rates) return []
  const out: RateUpdate[] = []
  for (const b of budgets) {
    const currency = b.currency || businessCurrency || 'USD'
    if (currency === 'USD') continue
    const rate = usdRate(currency, rates)
    if (rate === null) continue
    const expected = b.amount / rate
    const stored = b.amountInUSD
    if (stored !== undefined && stored !== null && Math.abs(stored - expected) <= 0.05 * Math.abs(expected)) continue
    out.push({ id: b.id, amountInUSD: expected, basis: { amount: b.amount, currency } })
  }
  return out
}

/** Spent against the budget's amount, 0 to 100 with one decimal; 0 for an amount of 0. */
export function utilisation(spent: number, amount: number): number {
  if (!(amount > 0)) return 0
  return Math.round(Math.min(100, Math.max(0, (spent / amount) * 100)) * 10) / 10
}

/** A plain figure in the user's locale with two decimals. */
export function plainFigure(n: number | null | undefined): string {
  return localeTwo(Number(n) || 0)
}

/** "1 expense" / "3 expenses". */
export function counted(n: number, noun: string): string {
  return `${n} ${noun}${n === 1 ? '' : 's'}`
}

export function bulkTexts(n: number, noun: string, title: string) {
  return {
    title: `Delete ${n} ${title}${n === 1 ? '' : 's'}`,
    description: `This will permanently delete ${counted(n, noun)}. This cannot be undone.`,
    done: `${counted(n, noun)} deleted`,
  }
}

/** Today's local calendar date, the first date of a new expense. */
export function today(now: Date = new Date()): string {
  return localDateText(now)
}

/** "monthly" → "Monthly". */
export function capitalised(text: string): string {
  return text ? text[0].toUpperCase() + text.slice(1) : text
}
