// The expenses tab's rules: its summary line, its empty text and the body a saved expense sends.
import type { UsdRates } from '@core/currency/currencyRules'
import type { EntryPeriod } from '../projectPl'
import type { ProjectExpense } from '../projectsSlice'
import { amountInUsd, typedNumber } from '../entryForm'

/** "2 of 5 entries · Total: $120.00" (the " of " part only when the period hides some). */
export function expensesLine(shown: number, all: number, total: string): string {
  return `${shown}${shown < all ? ' of ' + all : ''} entries · Total: ${total}`
}

export function noExpensesText(period: EntryPeriod): string {
  return 'No expense entries' + (period === 'all' ? ' yet' : ' for the selected period') + '.'
}

export interface ExpenseForm {
  title: string
  currency: string
  amount: string
  expenseDate: string
  categoryId: string
  notes: string
}

export function expenseForm(expense: ProjectExpense | null, businessCurrency: string, today: string): ExpenseForm {
  if (!expense) return { title: '', currency: businessCurrency, amount: '', expenseDate: today, categoryId: '', notes: '' }
  return {
    title: expense.title ?? '',
    currency: expense.currency || businessCurrency,
    amount: expense.amount === null || expense.amount === undefined ? '' : String(Number(expense.amount)),
    expenseDate: (expense.expenseDate ?? '').slice(0, 10),
    categoryId: expense.category?.id ?? expense.categoryId ?? '',
    notes: expense.notes ?? '',
  }
}

export const expenseReady = (form: ExpenseForm) => form.title.trim() !== '' && typedNumber(form.amount) !== null

/**
 * The body of a save. A new expense leaves an empty category or note out; an edit sends them as null,
 * which clears them, and clears a stored US-dollar value that no rate can renew.
 */
export function expenseBody(form: ExpenseForm, editing: boolean, rates: UsdRates | null | undefined): Record<string, unknown> {
  const amount = typedNumber(form.amount) ?? 0
  const body: Record<string, unknown> = {
    title: form.title.trim(),
    amount,
    expenseDate: form.expenseDate,
    currency: form.currency,
  }
  const usd = amountInUsd(amount, form.currency, rates)
  if (usd !== undefined) body.amountInUSD = usd
  else if (editing) body.amountInUSD = null
  const notes = form.notes.trim()
  if (form.categoryId) body.categoryId = form.categoryId
  else if (editing) body.categoryId = null
  if (notes) body.notes = notes
  else if (editing) body.notes = null
  return body
}
