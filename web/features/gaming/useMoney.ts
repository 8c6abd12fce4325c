// Gaming amounts in the business currency, for the lounge pages and their parts.
import * as React from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { money } from './gamingRules'

/** Formats an amount (a number or a numeric text) as the symbol and the figure with two decimals. */
export function useMoney(): (value: unknown) => string {
  const { symbol } = useCurrency()
  return React.useCallback((value: unknown) => money(value, symbol), [symbol])
}
