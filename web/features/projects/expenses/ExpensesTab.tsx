// The project's own costs: the summary line, one card per expense of the period, the add and edit dialog
// and the delete question. Every change reloads the page's P&L.
import * as React from 'react'
import { ArrowDownRightIcon, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import type { UsdRates } from '@core/currency/currencyRules'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { localDateText } from '@ui/period'
import { Textarea } from '@ui/textarea'
import { ClosedGuard, currencyCodes, RowButtons, selectClasses, usdHint } from '../entryForm'
import { formatEntryMoney, type EntryPeriod } from '../projectPl'
import type { ProjectExpenseCategory } from '../projectRequests'
import {
  createExpense,
  deleteExpense,
  selectProjectsActionLoading,
  updateExpense,
  type ProjectExpense,
} from '../projectsSlice'
import { expenseBody, expenseForm, expenseReady, expensesLine, noExpensesText, type ExpenseForm } from './expenseRules'

export interface ExpensesTabProps {
  projectId: string
  expenses: ProjectExpense[]
  allCount: number
  period: EntryPeriod
  /** The shown expenses' total in the page's display currency. */
  total: string
  categories: ProjectExpenseCategory[]
  businessCurrency: string
  rates: UsdRates | null | undefined
  closed: boolean
  reload: () => void
}

export default function ExpensesTab(props: ExpensesTabProps) {
  const { projectId, expenses, closed, businessCurrency, rates, reload } = props
  const dispatch = useAppDispatch()
  const busy = useAppSelector(selectProjectsActionLoading)
  const [editing, setEditing] = React.useState<ProjectExpense | null>(null)
  const [open, setOpen] = React.useState(false)
  const [form, setForm] = React.useState<ExpenseForm>(() => expenseForm(null, businessCurrency, localDateText(new Date())))
  const [removing, setRemoving] = React.useState<ProjectExpense | null>(null)
  const set = (key: keyof ExpenseForm, value: string) => setForm((f) => ({ ...f, [key]: value }))

  const openDialog = (expense: ProjectExpense | null) => {
    setEditing(expense)
    setForm(expenseForm(expense, businessCurrency, localDateText(new Date())))
    setOpen(true)
  }
  const save = async () => {
    const body = expenseBody(form, editing !== null, rates)
    const result = editing
      ? await dispatch(updateExpense({ projectId, expenseId: editing.id, ...body }))
      : await dispatch(createExpense({ projectId, ...body }))
    if (result.meta.requestStatus === 'rejected') {
      toastRefusal(editing ? 'Failed to update' : 'Failed to create', result.payload)
      return
    }
    toast.success(editing ? 'Expense updated' : 'Expense added')
    setOpen(false)
    reload()
  }
  const remove = async () => {
    if (!removing) return
    const result = await dispatch(deleteExpense({ projectId, expenseId: removing.id }))
    setRemoving(null)
    if (result.meta.requestStatus === 'rejected') {
      toastRefusal('Failed to delete', result.payload)
      return
    }
    toast.success('Expense deleted')
    reload()
  }
  const hint = usdHint(form.amount, form.currency, rates)

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p className="text-sm text-muted-foreground" data-testid="expenses-line">
          {expensesLine(expenses.length, props.allCount, props.total)}
        </p>
        <ClosedGuard closed={closed}>
          <Button size="sm" className="bg-red-600 text-white hover:bg-red-700" disabled={closed} onClick={() => openDialog(null)}>
            <PlusIcon aria-hidden="true" /> Add Expense
          </Button>
        </ClosedGuard>
      </div>
      {expenses.length === 0 ? (
        <p className="py-8 text-center text-sm text-muted-foreground">{noExpensesText(props.period)}</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {expenses.map((e) => (
            <li key={e.id} aria-label={e.title} className="flex items-start justify-between gap-3 rounded-xl border border-border p-3">
              <div className="min-w-0">
                <p className="font-medium">{e.title}</p>
                <p className="text-xs text-muted-foreground">
                  {(e.expenseDate ?? '').slice(0, 10)}
                  {e.category?.name ? ' · ' + e.category.name : ''}
                </p>
                {e.notes && <p className="mt-1 text-sm text-muted-foreground">{e.notes}</p>}
              </div>
              <div className="flex shrink-0 items-center gap-2">
                <span className="text-lg font-semibold text-red-600 tabular-nums">
                  {formatEntryMoney(e.amount, e.currency, businessCurrency)}
                </span>
                <RowButtons name={e.title} disabled={closed} onEdit={() => openDialog(e)} onDelete={() => setRemoving(e)} />
              </div>
            </li>
          ))}
        </ul>
      )}

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={
          <span className="flex items-center gap-2">
            <ArrowDownRightIcon className="size-5 text-red-600" aria-hidden="true" />
            {editing ? 'Edit Expense' : 'Add Expense'}
          </span>
        }
        busy={busy}
        submitLabel={editing ? 'Save' : 'Add'}
        busyLabel="Saving..."
        ready={expenseReady(form)}
        onSubmit={() => void save()}
      >
        <div className="grid gap-3">
          <Field id="expense-title" label="Title *">
            <Input id="expense-title" placeholder="e.g. Designer Fee" value={form.title} onChange={(e) => set('title', e.target.value)} />
          </Field>
          <div className="grid grid-cols-2 gap-3">
            <Field id="expense-currency" label="Currency">
              <select id="expense-currency" className={selectClasses} value={form.currency} onChange={(e) => set('currency', e.target.value)}>
                {currencyCodes.map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
              </select>
            </Field>
            <Field id="expense-amount" label="Amount *">
              <Input
                id="expense-amount"
                type="number"
                min="0"
                step="0.01"
                placeholder="0.00"
                value={form.amount}
                onChange={(e) => set('amount', e.target.value)}
              />
            </Field>
          </div>
          {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
          <Field id="expense-date" label="Date *">
            <Input id="expense-date" type="date" value={form.expenseDate} onChange={(e) => set('expenseDate', e.target.value)} />
          </Field>
          <Field id="expense-category" label="Category">
            <select id="expense-category" className={selectClasses} value={form.categoryId} onChange={(e) => set('categoryId', e.target.value)}>
              <option value="">None</option>
              {props.categories.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.name}
                </option>
              ))}
            </select>
          </Field>
          <Field id="expense-notes" label="Notes">
            <Textarea id="expense-notes" placeholder="Optional" rows={2} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
          </Field>
        </div>
      </FormDialog>

      <DeleteDialog
        open={removing !== null}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void remove()}
        title="Delete Expense"
        loading={busy}
        description={
          <>
            Delete expense entry <strong>{removing?.title}</strong>?
          </>
        }
      />
    </div>
  )
}
