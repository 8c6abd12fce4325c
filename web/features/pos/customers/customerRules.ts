// Pure rules of the customers page: labels, the currency filter, money and dates as shown.
import type { Customer } from '@ui/customer-quick-search'

export type CurrencyFilter = 'all' | 'usd' | 'local'

export const currencyFilterOptions: { value: CurrencyFilter; label: string }[] = [
  { value: 'all', label: 'All Currencies' },
  { value: 'usd', label: 'USD ($)' },
  { value: 'local', label: 'Local Currency' },
]

/** "s" for any count but 1. */
export const plural = (count: number) => (count === 1 ? '' : 's')

/** The ID column: the external customer number, else the first 8 characters of the id. */
export function customerIdLabel(customer: Pick<Customer, 'id' | 'customerId'>): string {
  return customer.customerId || String(customer.id).slice(0, 8)
}

export function spentUsd(customer: Pick<Customer, 'totalSpentUSD'>): number {
  const value = Number(customer.totalSpentUSD)
  return Number.isFinite(value) ? value : 0
}

/** Filters the loaded page: "usd" keeps customers served in dollars, "local" the others. */
export function filterByCurrency<T extends Pick<Customer, 'totalSpentUSD'>>(items: T[], filter: CurrencyFilter): T[] {
  if (filter === 'usd') return items.filter((c) => spentUsd(c) > 0)
  if (filter === 'local') return items.filter((c) => !(spentUsd(c) > 0))
  return items
}

const usd = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

/** "$" and the dollar amount when the customer was served in dollars, else the business-currency total. */
export function totalSpentLabel(
  customer: Pick<Customer, 'totalSpent' | 'totalSpentUSD'>,
  fmt: (amount: number | string | null | undefined) => string,
): string {
  const dollars = spentUsd(customer)
  if (dollars > 0) return '$' + usd.format(dollars)
  return fmt(customer.totalSpent ?? 0)
}

/** A stored date as a local calendar date; a bare "YYYY-MM-DD" is that day wherever the reader is. */
export function localDate(value: string | null | undefined): string {
  if (!value) return ''
  const bare = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value)
  const date = bare ? new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3])) : new Date(value)
  return Number.isNaN(date.getTime()) ? '' : date.toLocaleDateString()
}
