// Instalment plans of an invoice form: the count typed, and the total split into that many rows.

export interface InstallmentRow {
  amount: number
  /** "YYYY-MM-DD", or "" while unset */
  dueDate: string
}

export const MIN_INSTALLMENTS = 2
export const MAX_INSTALLMENTS = 24

/** The count a typed entry stands for: a whole number clamped to 2..24; anything unreadable counts 2. */
export function installmentCount(value: unknown): number {
  const n = typeof value === 'number' ? value : Number.parseInt(String(value ?? ''), 10)
  if (!Number.isFinite(n)) return MIN_INSTALLMENTS
  return Math.min(MAX_INSTALLMENTS, Math.max(MIN_INSTALLMENTS, Math.trunc(n)))
}

const round2 = (v: number) => Math.round((v + Number.EPSILON) * 100) / 100

/**
 * `count` rows of the total: each the total ÷ count rounded to cents, the last what is left, so that
 * the rows add up to the total. Row i keeps the due date of the existing row i, else it has none.
 */
export function splitInstallments(count: number, total: number, existing: readonly Pick<InstallmentRow, 'dueDate'>[] = []): InstallmentRow[] {
  const n = Math.max(0, Math.trunc(count))
  const safeTotal = Number.isFinite(total) ? total : 0
  if (n === 0) return []
  const each = round2(safeTotal / n)
  return Array.from({ length: n }, (_, i) => ({
    amount: i === n - 1 ? round2(safeTotal - each * (n - 1)) : each,
    dueDate: existing[i]?.dueDate ?? '',
  }))
}
