// "Add Expense" / "Edit Expense": the expense's fields, the US-dollar hint, and its category, budget and status.
import * as React from 'react'
import { currencySymbols, type UsdRates } from '@core/currency/currencyRules'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { ChoiceSelect, NONE } from './ChoiceSelect'
import { amountInUsdFor, approvalStatuses, today, usdHint, type ApprovalStatus } from './expenseRules'
import type { Expense, ExpenseBody, NamedLink } from './expensesSlice'

export interface ExpenseDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: Expense | null
  categories: NamedLink[]
  budgets: NamedLink[]
  businessCurrency: string
  rates: UsdRates | null
  saving: boolean
  /** Resolves true when saved; a refused save keeps the dialog and its input. */
  onSave: (body: ExpenseBody) => Promise<boolean>
}

interface Form {
  title: string
  currency: string
  amount: string
  expenseDate: string
  categoryId: string
  budgetId: string
  status: ApprovalStatus
  receiptUrl: string
  notes: string
}

function formOf(e: Expense | null, businessCurrency: string): Form {
  if (!e) {
    return {
      title: '',
      currency: businessCurrency,
      amount: '',
      expenseDate: today(),
      categoryId: NONE,
      budgetId: NONE,
      status: 'Approved',
      receiptUrl: '',
      notes: '',
    }
  }
  return {
    title: e.title,
    currency: e.currency || businessCurrency,
    amount: String(e.amount),
    expenseDate: e.expenseDate,
    categoryId: e.category?.id ?? NONE,
    budgetId: e.budget?.id ?? NONE,
    status: e.status,
    receiptUrl: e.receiptUrl ?? '',
    notes: e.notes ?? '',
  }
}

/**
 * The request body: empty optional fields left out, or sent as null on an edit so that clearing one
 * clears it on the server (a change keeps what it does not name).
 */
export function bodyOf(form: Form, rates: UsdRates | null, editing: boolean): ExpenseBody {
  const amount = Number(form.amount)
  const body: ExpenseBody = { title: form.title.trim(), amount, expenseDate: form.expenseDate, status: form.status, currency: form.currency }
  const optional = (value: string) => (value !== '' && value !== NONE ? value : editing ? null : undefined)
  const fields = { categoryId: optional(form.categoryId), budgetId: optional(form.budgetId), notes: optional(form.notes.trim()), receiptUrl: optional(form.receiptUrl.trim()) }
  for (const [key, value] of Object.entries(fields)) if (value !== undefined) (body as unknown as Record<string, unknown>)[key] = value
  const usd = amountInUsdFor(amount, form.currency, rates)
  if (usd !== undefined) body.amountInUSD = usd
  return body
}

export function ExpenseDialog({ open, onOpenChange, editing, categories, budgets, businessCurrency, rates, saving, onSave }: ExpenseDialogProps) {
  const [form, setForm] = React.useState<Form>(() => formOf(editing, businessCurrency))
  React.useEffect(() => {
    if (open) setForm(formOf(editing, businessCurrency))
  }, [open, editing, businessCurrency])

  const set = <K extends keyof Form>(key: K, value: Form[K]) => setForm((f) => ({ ...f, [key]: value }))
  const ready = form.title.trim() !== '' && form.amount.trim() !== '' && form.expenseDate !== ''
  const hint = usdHint(form.amount, form.currency, rates)

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!ready || saving) return
    if (await onSave(bodyOf(form, rates, !!editing))) onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Expense' : 'Add Expense'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="expense-title">Title *</Label>
            <Input id="expense-title" placeholder="e.g. June Internet Bill" value={form.title} onChange={(e) => set('title', e.target.value)} />
          </div>
          <div className="grid grid-cols-2 gap-4">
            <ChoiceSelect
              id="expense-currency"
              label="Currency"
              value={form.currency}
              choices={Object.keys(currencySymbols).map((c) => ({ value: c, label: c }))}
              onChange={(v) => set('currency', v)}
            />
            <div className="grid gap-2">
              <Label htmlFor="expense-amount">Amount *</Label>
              <Input
                id="expense-amount"
                type="number"
                min={0}
                step={0.01}
                placeholder="0.00"
                value={form.amount}
                onChange={(e) => set('amount', e.target.value)}
              />
            </div>
          </div>
          {hint && <p className="-mt-2 text-xs text-muted-foreground">{hint}</p>}
          <div className="grid gap-2">
            <Label htmlFor="expense-date">Date *</Label>
            <Input id="expense-date" type="date" value={form.expenseDate} onChange={(e) => set('expenseDate', e.target.value)} />
          </div>
          <div className="grid grid-cols-2 gap-4">
            <ChoiceSelect
              id="expense-category"
              label="Category"
              value={form.categoryId}
              choices={[{ value: NONE, label: 'None' }, ...categories.map((c) => ({ value: c.id, label: c.name }))]}
              onChange={(v) => set('categoryId', v)}
            />
            <ChoiceSelect
              id="expense-budget"
              label="Budget"
              value={form.budgetId}
              choices={[{ value: NONE, label: 'None' }, ...budgets.map((b) => ({ value: b.id, label: b.name }))]}
              onChange={(v) => set('budgetId', v)}
            />
          </div>
          <ChoiceSelect
            id="expense-status"
            label="Status"
            value={form.status}
            choices={approvalStatuses.map((s) => ({ value: s, label: s }))}
            onChange={(v) => set('status', v as ApprovalStatus)}
          />
          <div className="grid gap-2">
            <Label htmlFor="expense-receipt">Receipt URL</Label>
            <Input id="expense-receipt" placeholder="https://" value={form.receiptUrl} onChange={(e) => set('receiptUrl', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="expense-notes">Notes</Label>
            <Textarea id="expense-notes" placeholder="Optional notes" value={form.notes} onChange={(e) => set('notes', e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!ready || saving}>
              {saving ? 'Saving...' : editing ? 'Save Changes' : 'Add Expense'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
