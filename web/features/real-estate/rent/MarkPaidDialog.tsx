// "Mark Paid — {invoiceNumber}": the amount paid (the amount due to start with, and at most it) and how it
// was paid.
import * as React from 'react'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { amountValue, type RentInvoice } from './rentRules'

interface MarkPaidDialogProps {
  invoice: RentInvoice | null
  busy: boolean
  onClose: () => void
  onConfirm: (invoice: RentInvoice, paidAmount: string, paymentMethod: string) => void
}

export function MarkPaidDialog({ invoice, busy, onClose, onConfirm }: MarkPaidDialogProps) {
  const [paidAmount, setPaidAmount] = React.useState('')
  const [paymentMethod, setPaymentMethod] = React.useState('')

  React.useEffect(() => {
    if (!invoice) return
    setPaidAmount(String(amountValue(invoice.amount)))
    setPaymentMethod('')
  }, [invoice])

  return (
    <FormDialog
      open={invoice !== null}
      onOpenChange={(open) => !open && onClose()}
      title={`Mark Paid — ${invoice?.invoiceNumber ?? ''}`}
      busy={busy}
      submitLabel="Mark Paid"
      busyLabel="Mark Paid"
      cancel
      form
      onSubmit={() => invoice && onConfirm(invoice, paidAmount, paymentMethod)}
    >
      <div className="space-y-1.5">
        <Label htmlFor="rent-paid-amount">Paid Amount</Label>
        <Input
          id="rent-paid-amount"
          type="number"
          min={0}
          max={invoice ? amountValue(invoice.amount) : undefined}
          step={0.01}
          value={paidAmount}
          onChange={(e) => setPaidAmount(e.target.value)}
        />
      </div>
      <div className="space-y-1.5">
        <Label htmlFor="rent-payment-method">Payment Method</Label>
        <Input
          id="rent-payment-method"
          placeholder="e.g. Bank Transfer"
          value={paymentMethod}
          onChange={(e) => setPaymentMethod(e.target.value)}
        />
      </div>
    </FormDialog>
  )
}
