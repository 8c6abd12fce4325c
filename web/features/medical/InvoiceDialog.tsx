// The medical invoice form: described lines, optional tax, an optional instalment plan split from the
// total, status and notes, with the running totals.
import * as React from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { InstallmentRowsEditor, LineItemsEditor, TotalRow, useInvoiceDraft } from '@ui/invoice-editor'
import { installmentCount, splitInstallments } from '@ui/split-installments'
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
  const { form, setForm, countText, setCountText, error, setError, saving, setSaving } = useInvoiceDraft(open, initial, initial.installmentCount)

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
        <LineItemsEditor
          lines={form.lineItems}
          onChange={setLine}
          onRemove={(i) => setForm((f) => ({ ...f, lineItems: f.lineItems.filter((_, j) => j !== i) }))}
          onAdd={() => setForm((f) => ({ ...f, lineItems: [...f.lineItems, { description: '', amount: 0 }] }))}
          amountPlaceholder="0.00"
          addLabel="Add Line Item"
          lastLine="hide"
        />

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
          <TotalRow label="Subtotal" value={fmt(totals.subtotal)} />
          {form.applyTax && <TotalRow label={`Tax (${Number(form.taxRate) || 0}%)`} value={fmt(totals.tax)} />}
          <TotalRow className="font-semibold" label="Total" value={fmt(totals.total)} testId="invoice-form-total" />
        </div>

        <div className="grid gap-2">
          <Label className="gap-2">
            <Checkbox checked={form.installmentsEnabled} onCheckedChange={(v) => toggleInstallments(v === true)} /> Enable Installments
          </Label>
          {form.installmentsEnabled && (
            <InstallmentRowsEditor
              countText={countText}
              onCount={changeCount}
              rows={form.installmentRows}
              onChange={setRow}
              countLabel="Number of Installments"
              amountPlaceholder="Amount"
            >
              <p className="text-xs text-muted-foreground">Invoice will be marked "Partially Paid" once installments are saved.</p>
            </InstallmentRowsEditor>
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
