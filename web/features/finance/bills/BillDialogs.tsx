// "New Supplier Bill" / "Edit Bill" and "Record Payment — <title>". Each closes only when its save went
// through; a refused one keeps the dialog and what was typed.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { localDateText } from '@ui/period'
import { Textarea } from '@ui/textarea'
import { ChoiceSelect, NONE } from '../expenses/ChoiceSelect'
import { billBody, billFormReady, paymentMethods, type BillForm } from './billRules'
import type { BillBody, PaymentBody, PaymentMethod, SupplierBill } from './supplierBillsSlice'

export interface SupplierChoice {
  id: string
  name: string
}

function formOf(bill: SupplierBill | null): BillForm {
  if (!bill) return { title: '', amount: '', supplierId: '', issueDate: localDateText(new Date()), dueDate: '', notes: '' }
  return {
    title: bill.title,
    amount: String(bill.amount),
    supplierId: bill.supplier?.id ?? '',
    issueDate: bill.issueDate,
    dueDate: bill.dueDate,
    notes: bill.notes ?? '',
  }
}

export interface BillDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: SupplierBill | null
  suppliers: SupplierChoice[]
  saving: boolean
  /** Resolves true when saved. */
  onSave: (body: BillBody) => Promise<boolean>
}

export function BillDialog({ open, onOpenChange, editing, suppliers, saving, onSave }: BillDialogProps) {
  const [form, setForm] = React.useState<BillForm>(() => formOf(editing))
  React.useEffect(() => {
    if (open) setForm(formOf(editing))
  }, [open, editing])
  const set = <K extends keyof BillForm>(key: K, value: BillForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const ready = billFormReady(form)

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!ready || saving) return
    if (await onSave(billBody(form, editing))) onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Bill' : 'New Supplier Bill'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="bill-title">Title *</Label>
            <Input id="bill-title" placeholder="e.g. Internet Bill June" value={form.title} onChange={(e) => set('title', e.target.value)} />
          </div>
          <div className="grid grid-cols-2 gap-4">
            <div className="grid gap-2">
              <Label htmlFor="bill-amount">Amount *</Label>
              <Input
                id="bill-amount"
                type="number"
                min={0}
                step={0.01}
                placeholder="0.00"
                value={form.amount}
                onChange={(e) => set('amount', e.target.value)}
              />
            </div>
            <ChoiceSelect
              id="bill-supplier"
              label="Supplier"
              value={form.supplierId || NONE}
              choices={[{ value: NONE, label: 'None' }, ...suppliers.map((s) => ({ value: s.id, label: s.name }))]}
              onChange={(v) => set('supplierId', v === NONE ? '' : v)}
            />
          </div>
          <div className="grid grid-cols-2 gap-4">
            <div className="grid gap-2">
              <Label htmlFor="bill-issue-date">Issue Date *</Label>
              <Input id="bill-issue-date" type="date" value={form.issueDate} onChange={(e) => set('issueDate', e.target.value)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="bill-due-date">Due Date *</Label>
              <Input id="bill-due-date" type="date" value={form.dueDate} onChange={(e) => set('dueDate', e.target.value)} />
            </div>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="bill-notes">Notes</Label>
            <Textarea id="bill-notes" rows={2} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!ready || saving}>
              Save
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

interface PaymentForm {
  amount: string
  paymentMethod: PaymentMethod
  paymentDate: string
  notes: string
}

export interface PaymentDialogProps {
  bill: SupplierBill | null
  onOpenChange: (open: boolean) => void
  saving: boolean
  /** The bill's amount due as the page shows money. */
  formatMoney: (amount: number) => string
  /** Resolves true when recorded. */
  onSave: (body: PaymentBody) => Promise<boolean>
}

export function PaymentDialog({ bill, onOpenChange, saving, formatMoney, onSave }: PaymentDialogProps) {
  const [form, setForm] = React.useState<PaymentForm>({ amount: '', paymentMethod: 'Cash', paymentDate: '', notes: '' })
  React.useEffect(() => {
    if (bill) setForm({ amount: String(bill.amountDue), paymentMethod: 'Cash', paymentDate: localDateText(new Date()), notes: '' })
  }, [bill])
  const set = <K extends keyof PaymentForm>(key: K, value: PaymentForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const ready = form.amount.trim() !== '' && form.paymentDate !== ''

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!ready || saving) return
    const body: PaymentBody = { amount: Number(form.amount), paymentDate: form.paymentDate, paymentMethod: form.paymentMethod, notes: form.notes }
    if (await onSave(body)) onOpenChange(false)
  }

  return (
    <Dialog open={!!bill} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Record Payment — {bill?.title}</DialogTitle>
        </DialogHeader>
        <p className="text-sm text-muted-foreground">Outstanding: {bill ? formatMoney(bill.amountDue) : ''}</p>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="payment-amount">Payment Amount *</Label>
            <Input
              id="payment-amount"
              type="number"
              min={0}
              step={0.01}
              value={form.amount}
              onChange={(e) => set('amount', e.target.value)}
            />
          </div>
          <ChoiceSelect
            id="payment-method"
            label="Payment Method"
            value={form.paymentMethod}
            choices={paymentMethods.map((m) => ({ value: m, label: m }))}
            onChange={(v) => set('paymentMethod', v as PaymentMethod)}
          />
          <div className="grid gap-2">
            <Label htmlFor="payment-date">Payment Date *</Label>
            <Input id="payment-date" type="date" value={form.paymentDate} onChange={(e) => set('paymentDate', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="payment-notes">Notes</Label>
            <Textarea id="payment-notes" rows={2} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!ready || saving}>
              Record Payment
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
