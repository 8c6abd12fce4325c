// The client portal's figures and checks: the project detail's totals, the list's ROI, money in the
// portal currency, and the payment proof file check.
import { fmt, usdRate, type UsdRates } from '@core/currency/currencyRules'
import { lineIncomeCostTotal } from '@ui/income-cost'
import type { ClientExpense, ClientIncome } from './clientSlice'

const num = (v: unknown) => {
  const n = typeof v === 'number' ? v : Number(v)
  return Number.isFinite(n) ? n : 0
}
const usdOf = (e: { amount: unknown; amountInUSD?: unknown }) =>
  e.amountInUSD === null || e.amountInUSD === undefined ? num(e.amount) : num(e.amountInUSD)

export interface DetailFigures {
  revenue: number
  expenses: number
  costOfSales: number
  net: number
  /** Net profit over expenses and cost of sales, in percent; null when that sum is not above 0. */
  roi: number | null
}

/**
 * Revenue and expenses in US dollars (amountInUSD, else the amount); the cost of sales converts each
 * line's cost from its own currency at its rate (a currency without a known rate counts as dollars).
 */
export function detailFigures(incomes: readonly ClientIncome[], expenses: readonly ClientExpense[], rates: UsdRates | null): DetailFigures {
  const revenue = incomes.reduce((sum, i) => sum + usdOf(i), 0)
  const spent = expenses.reduce((sum, e) => sum + usdOf(e), 0)
  const costOfSales = incomes.reduce((sum, i) => {
    const rate = i.currency ? usdRate(i.currency, rates) : 1
    return sum + lineIncomeCostTotal(i) / (rate ?? 1)
  }, 0)
  const net = revenue - spent - costOfSales
  const base = spent + costOfSales
  return { revenue, expenses: spent, costOfSales, net, roi: base > 0 ? (net / base) * 100 : null }
}

/** The list's ROI: profit over expenses in whole percent, none without expenses. */
export function listRoi(profit: number, expenses: number): number | null {
  return expenses > 0 ? Math.round((profit / expenses) * 100) : null
}

/** A US-dollar value in the portal currency: times its rate (1 when missing), its symbol, two decimals. */
export function portalMoney(usd: number, currency: string | null | undefined, rates: UsdRates | null): string {
  const code = currency || 'USD'
  return fmt(num(usd) * (usdRate(code, rates) ?? 1), code)
}

/** An amount in an invoice's own currency, unconverted. */
export function invoiceMoney(amount: unknown, currency: string | null | undefined): string {
  return fmt(num(amount), currency || 'USD')
}

export const signedMoney = (value: number, text: (v: number) => string) => (value >= 0 ? '+' : '') + text(value)

/** Largest payment proof, in bytes (5 MiB). */
export const maxProofBytes = 5 * 1024 * 1024

/** Why a file cannot be a payment proof, or null when it can. */
export function proofFileProblem(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith('image/')) return 'Please upload an image file'
  if (file.size > maxProofBytes) return 'File must be under 5 MB'
  return null
}

/** "March 4, 2026" for a stored time; "" when unreadable. */
export function longDate(value: string | null | undefined): string {
  if (!value) return ''
  const d = new Date(value)
  // A bare calendar day ("2027-03-01") is that day wherever the viewer is.
  const day = /^\d{4}-\d{2}-\d{2}$/.test(value) ? { timeZone: 'UTC' } : {}
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric', ...day })
}

export const dayOf = (value: string | null | undefined) => (value ? value.slice(0, 10) : '—')

