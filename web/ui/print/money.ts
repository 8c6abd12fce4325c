/** An amount for the card documents: the symbol, then US English grouping with two decimals. */
export function formatDocumentAmount(symbol: string, value: unknown): string {
  const n = typeof value === 'number' ? value : Number(value)
  const safe = Number.isFinite(n) ? n : 0
  return (
    symbol +
    safe.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })
  )
}
