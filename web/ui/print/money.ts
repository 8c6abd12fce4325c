import { currencySymbols } from '@core/currency/currencyRules'

/** An amount for the card documents: the symbol, then US English grouping with two decimals. */
export function formatDocumentAmount(symbol: string, value: unknown): string {
  const n = typeof value === 'number' ? value : Number(value)
  const safe = Number.isFinite(n) ? n : 0
  return (
    symbol +
    safe.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })
  )
}

/** The symbol of an invoice's own currency (its code and a blank when unknown), else the business's. */
export function invoiceSymbol(currency: string | null | undefined, businessSymbol: string): string {
  if (!currency) return businessSymbol
  return Object.prototype.hasOwnProperty.call(currencySymbols, currency) ? currencySymbols[currency] : `${currency} `
}
