// Short money figures for cards and charts: "$1.2M", "-$950.00", "€1k".

const twoDecimals = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

// The value in units of `unit`, one decimal at most, a trailing ".0" dropped. Rounding never carries
// into the next suffix: 999,950 is "1000k", not "1M".
function scaled(value: number, unit: number, suffix: string): string {
  const text = (Math.round((value / unit) * 10) / 10).toFixed(1)
  return (text.endsWith('.0') ? text.slice(0, -2) : text) + suffix
}

/** The amount with its symbol, shortened with "B", "M" or "k"; "—" when there is none. */
export function formatCompactMoney(symbol: string, value: number | string | null | undefined): string {
  if (value === null || value === undefined || value === '') return '—'
  const n = Number(value)
  if (!Number.isFinite(n)) return '—'
  const abs = Math.abs(n)
  const sign = n < 0 ? '-' : ''
  let body: string
  if (abs >= 1e9) body = scaled(abs, 1e9, 'B')
  else if (abs >= 1e6) body = scaled(abs, 1e6, 'M')
  else if (abs >= 1e3) body = scaled(abs, 1e3, 'k')
  else body = twoDecimals.format(abs)
  return sign + symbol + body
}
