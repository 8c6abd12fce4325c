// "New Budget" / "Edit Budget": the budget's name, period, dates, currency, amount with its US-dollar hint, notes.
import * as React from 'react'
import { currencySymbols, type UsdRates } from '@core/currency/currencyRules'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { ChoiceSelect } from './ChoiceSelect'
import type { Budget, BudgetBody, BudgetPeriod } from './budgetsSlice'
import { amountInUsdFor, usdHint } from './expenseRules'

export interface BudgetDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: Budget | null
  businessCurrency: string
  rates: UsdRates | null
  saving: boolean
  /** Resolves true when saved; a refused save keeps the dialog and its input. */
  onSave: (body: BudgetBody) => Promise<boolean>
}

interface Form {
  name: string
  period: BudgetPeriod
  startDate: string
  endDate: string
  currency: string
  amount: string
  notes: string
}

const periods: Array<{ value: BudgetPeriod; label: string }> = [
  { value: 'monthly', label: 'Monthly' },
  { value: 'yearly', label: 'Yearly' },
  { value: 'custom', label: 'Custom' },
]

function formOf(b: Budget | null, businessCurrency: string): Form {
  if (!b) return { name: '', period: 'monthly', startDate: '', endDate: '', currency: businessCurrency, amount: '', notes: '' }
  return {
    name: b.name,
    period: b.period,
    startDate: b.startDate,
    endDate: b.endDate,
    currency: b.currency || businessCurrency,
    amount: String(b.amount),
    notes: b.notes ?? '',
  }
}

export function BudgetDialog({ open, onOpenChange, editing, businessCurrency, rates, saving, onSave }: BudgetDialogProps) {
  const [form, setForm] = React.useState<Form>(() => formOf(editing, businessCurrency))
  React.useEffect(() => {
    if (open) setForm(formOf(editing, businessCurrency))
  }, [open, editing, businessCurrency])

  const set = <K extends keyof Form>(key: K, value: Form[K]) => setForm((f) => ({ ...f, [key]: value }))
  const ready = form.name.trim() !== '' && form.amount.trim() !== '' && form.startDate !== '' && form.endDate !== ''
  const hint = usdHint(form.amount, form.currency, rates)

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!ready || saving) return
    const amount = Number(form.amount)
    const body: BudgetBody = {
      name: form.name.trim(),
      period: form.period,
      startDate: form.startDate,
      endDate: form.endDate,
      currency: form.currency,
      amount,
      notes: form.notes.trim(),
    }
    const usd = amountInUsdFor(amount, form.currency, rates)
    if (usd !== undefined) body.amountInUSD = usd
    if (await onSave(body)) onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Budget' : 'New Budget'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="budget-name">Budget Name *</Label>
            <Input id="budget-name" placeholder="e.g. June 2026 Budget" value={form.name} onChange={(e) => set('name', e.target.value)} />
          </div>
          <ChoiceSelect id="budget-period" label="Period" value={form.period} choices={periods} onChange={(v) => set('period', v as BudgetPeriod)} />
          <div className="grid grid-cols-2 gap-4">
            <div className="grid gap-2">
              <Label htmlFor="budget-start">Start Date *</Label>
              <Input id="budget-start" type="date" value={form.startDate} onChange={(e) => set('startDate', e.target.value)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="budget-end">End Date *</Label>
              <Input id="budget-end" type="date" value={form.endDate} onChange={(e) => set('endDate', e.target.value)} />
            </div>
          </div>
          <div className="grid grid-cols-2 gap-4">
            <ChoiceSelect
              id="budget-currency"
              label="Currency"
              value={form.currency}
              choices={Object.keys(currencySymbols).map((c) => ({ value: c, label: c }))}
              onChange={(v) => set('currency', v)}
            />
            <div className="grid gap-2">
              <Label htmlFor="budget-amount">Budget Amount *</Label>
              <Input
                id="budget-amount"
                type="number"
                min={0}
                step={0.01}
                placeholder="100000"
                value={form.amount}
                onChange={(e) => set('amount', e.target.value)}
              />
            </div>
          </div>
          {hint && <p className="-mt-2 text-xs text-muted-foreground">{hint}</p>}
          <div className="grid gap-2">
            <Label htmlFor="budget-notes">Notes</Label>
            <Textarea id="budget-notes" placeholder="Optional notes" value={form.notes} onChange={(e) => set('notes', e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!ready || saving}>
              {saving ? 'Saving...' : editing ? 'Save Changes' : 'Create Budget'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
