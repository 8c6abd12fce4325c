// The medical invoice form: described lines, optional tax, an optional instalment plan split from the
// total, status and notes, with the running totals.
import * as React from 'react'
import { PlusIcon, Trash2Icon } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { installmentCount, splitInstallments, MAX_INSTALLMENTS, MIN_INSTALLMENTS } from '@ui/split-installments'
import { INVOICE_STATUSES, formTotals, type InvoiceForm, type MedicalInvoice } from './medicalRules'

export interface InvoiceDialogProps {
  open: boolean
  editing: MedicalInvoice | null
  initial: InvoiceForm
  onOpenChange: (open: boolean) => void
  /** answers the form error to show, or null when saved */
  onSave: (form: InvoiceForm) => Promise<string | null>
  onPrint: (invoice: MedicalInvoice) => void
}

export function InvoiceDialog({ open, editing, initial, onOpenChange, onSave, onPrint }: InvoiceDialogProps) {
  const { fmt } = useCurrency()
  const [form, setForm] = React.useState<InvoiceForm>(initial)
  const [countText, setCountText] = React.useState(String(initial.installmentCount))
  const [error, setError] = React.useState('')
  const [saving, setSaving] = React.useState(false)

  React.useEffect(() => {
    if (!open) return
    setForm(initial)
    setCountText(String(initial.installmentCount))
    setError('')
  }, [open, initial])

  // A refusal is about the form as it was sent: any change clears it.
  React.useEffect(() => setError(''), [form])

  const totals = formTotals(form.lineItems, form.applyTax, form.taxRate)
  const setLine = (i: number, key: 'description' | 'amount', value: string) =>
    setForm((f) => ({ ...f, lineItems: f.lineItems.map((l, j) => (j === i ? { ...l, [key]: value } : l)) }))

  const toggleInstallments = (on: boolean) =>
    setForm((f) => {
      if (!on) return { ...f, installmentsEnabled: false }
      const rows = f.installmentRows.length === 0 ? splitInstallments(f.installmentCount, totals.total) : f.installmentRows
      return { ...f, installmentsEnabled: true, installmentRows: rows }
    })

  const changeCount = (text: string) => {
    setCountText(text)
    const count = installmentCount(text)
    setForm((f) => ({ ...f, installmentCount: count, installmentRows: splitInstallments(count, totals.total, f.installmentRows) }))
  }

  const setRow = (i: number, key: 'amount' | 'dueDate', value: string) =>
    setForm((f) => ({
      ...f,
      installmentRows: f.installmentRows.map((r, j) => (j === i ? { ...r, [key]: key === 'amount' ? (value as unknown as number) : value } : r)),
    }))

  const save = async () => {
    setSaving(true)
    setError('')
    try {
      const problem = await onSave(form)
      if (problem !== null) setError(problem)
    } finally {
      setSaving(false)
    }
  }

  return (
    <Dialog open={open} onOpenChange={(next) => !saving && onOpenChange(next)}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-xl">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Invoice' : 'New Invoice'}</DialogTitle>
          <DialogDescription className="sr-only">The invoice's lines, tax, instalments and status</DialogDescription>
        </DialogHeader>
        <div className="grid gap-2">
          <p className="text-sm font-medium">Line Items</p>
          {form.lineItems.map((line, i) => (
            <div key={i} className="flex gap-2">
              <Input
                aria-label={`Description ${i + 1}`}
                placeholder="Description"
                value={line.description}
                onChange={(e) => setLine(i, 'description', e.target.value)}
              />
              <Input
                aria-label={`Amount ${i + 1}`}
                className="w-32"
                type="number"
                min={0}
                step="0.01"
                placeholder="0.00"
                value={line.amount}
                onChange={(e) => setLine(i, 'amount', e.target.value)}
              />
              {form.lineItems.length > 1 && (
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label={`Remove line ${i + 1}`}
                  onClick={() => setForm((f) => ({ ...f, lineItems: f.lineItems.filter((_, j) => j !== i) }))}
                >
                  <Trash2Icon className="text-red-600" />
                </Button>
              )}
            </div>
          ))}
          <Button
            variant="outline"
            size="sm"
            className="w-fit"
            onClick={() => setForm((f) => ({ ...f, lineItems: [...f.lineItems, { description: '', amount: 0 }] }))}
          >
            <PlusIcon /> Add Line Item
          </Button>
        </div>

        <div className="flex items-center gap-3">
          <Label className="gap-2">
            <Checkbox checked={form.applyTax} onCheckedChange={(v) => setForm((f) => ({ ...f, applyTax: v === true }))} /> Apply Tax
          </Label>
          {form.applyTax && (
            <Input
              aria-label="Tax rate (%)"
              className="w-24"
              type="number"
              min={0}
              max={100}
              step="0.01"
              value={form.taxRate}
              onChange={(e) => setForm((f) => ({ ...f, taxRate: e.target.value as unknown as number }))}
            />
          )}
          {form.applyTax && <span className="text-sm text-muted-foreground">%</span>}
        </div>

        <div className="grid gap-1 rounded-md bg-muted/40 p-3 text-sm">
          <div className="flex justify-between">
            <span>Subtotal</span>
            <span>{fmt(totals.subtotal)}</span>
          </div>
          {form.applyTax && (
            <div className="flex justify-between">
              <span>Tax ({Number(form.taxRate) || 0}%)</span>
              <span>{fmt(totals.tax)}</span>
            </div>
          )}
          <div className="flex justify-between font-semibold">
            <span>Total</span>
            <span data-testid="invoice-form-total">{fmt(totals.total)}</span>
          </div>
        </div>

        <div className="grid gap-2">
          <Label className="gap-2">
            <Checkbox checked={form.installmentsEnabled} onCheckedChange={(v) => toggleInstallments(v === true)} /> Enable Installments
          </Label>
          {form.installmentsEnabled && (
            <div className="grid gap-2 rounded-md border border-border p-3">
              <div className="flex items-center gap-2">
                <Label htmlFor="installment-count">Number of Installments</Label>
                <Input
                  id="installment-count"
                  className="w-20"
                  type="number"
                  min={MIN_INSTALLMENTS}
                  max={MAX_INSTALLMENTS}
                  value={countText}
                  onChange={(e) => changeCount(e.target.value)}
                />
              </div>
              {form.installmentRows.map((row, i) => (
                <div key={i} className="flex items-center gap-2">
                  <span className="w-8 text-sm text-muted-foreground">#{i + 1}</span>
                  <Input
                    aria-label={`Installment ${i + 1} amount`}
                    placeholder="Amount"
                    className="w-32"
                    type="number"
                    min={0}
                    step="0.01"
                    value={row.amount}
                    onChange={(e) => setRow(i, 'amount', e.target.value)}
                  />
                  <Input
                    aria-label={`Installment ${i + 1} due date`}
                    type="date"
                    value={row.dueDate}
                    onChange={(e) => setRow(i, 'dueDate', e.target.value)}
                  />
                </div>
              ))}
              <p className="text-xs text-muted-foreground">Invoice will be marked "Partially Paid" once installments are saved.</p>
            </div>
          )}
        </div>

        <div className="grid gap-2">
          <Label htmlFor="invoice-status">Status</Label>
          <select id="invoice-status" className={inputClasses} value={form.status} onChange={(e) => setForm((f) => ({ ...f, status: e.target.value }))}>
            {INVOICE_STATUSES.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </div>
        <div className="grid gap-2">
          <Label htmlFor="invoice-notes">Notes (optional)</Label>
          <Textarea id="invoice-notes" placeholder="Any additional notes..." value={form.notes} onChange={(e) => setForm((f) => ({ ...f, notes: e.target.value }))} />
        </div>
        {error && (
          <p role="alert" className="text-sm text-red-600 dark:text-red-400">
            {error}
          </p>
        )}
        <DialogFooter>
          <Button variant="outline" disabled={saving} onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          {editing && (
            <Button variant="outline" onClick={() => onPrint(editing)}>
              Print
            </Button>
          )}
          <Button disabled={saving} onClick={() => void save()}>
            {saving ? 'Saving...' : editing ? 'Update Invoice' : 'Create Invoice'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
