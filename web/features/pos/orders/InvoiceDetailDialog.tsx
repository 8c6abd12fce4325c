// The sales order's detail dialog: facts, items, payment summary, collecting a payment, and the refund
// dialog it opens.
import * as React from 'react'
import { PrinterIcon, RotateCcwIcon, WalletIcon, XIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Switch } from '@ui/switch'
import { Textarea } from '@ui/textarea'
import { detailMoney, localDateTime, statusBadgeClass, toNumber } from './orderRules'
import type { SalesOrder } from './ordersSlice'

export interface InvoiceDetailDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  order: SalesOrder | null
  loading: boolean
  actionLoading: boolean
  symbol: string
  canRefund: boolean
  /** resolves true when the payment was recorded */
  onCollect: (amount: number) => Promise<boolean>
  onRefund: (restoreStock: boolean, reason: string) => Promise<boolean>
  onPrint: () => void
}

export function StatusBadge({ status }: { status: string }) {
  return (
    <span className={`inline-flex rounded-full px-2 py-0.5 text-xs font-medium ${statusBadgeClass(status)}`}>{status}</span>
  )
}

function Fact({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div>
      <div className="text-xs text-muted-foreground">{label}</div>
      <div className="text-sm font-medium text-foreground">{children}</div>
    </div>
  )
}

export function InvoiceDetailDialog({
  open,
  onOpenChange,
  order,
  loading,
  actionLoading,
  symbol,
  canRefund,
  onCollect,
  onRefund,
  onPrint,
}: InvoiceDetailDialogProps) {
  const [collecting, setCollecting] = React.useState(false)
  const [amount, setAmount] = React.useState('')
  const [refundOpen, setRefundOpen] = React.useState(false)
  const [restore, setRestore] = React.useState(true)
  const [reason, setReason] = React.useState('')

  React.useEffect(() => {
    if (!open) {
      setCollecting(false)
      setAmount('')
    }
  }, [open])

  const money = (value: unknown) => detailMoney(symbol, value)
  const balance = toNumber(order?.balanceDue) ?? 0
  const refundable = !!order && canRefund && ['Paid', 'Partially Paid', 'Completed'].includes(order.status)

  const collect = async () => {
    const value = Number(amount)
    if (!amount.trim() || !Number.isFinite(value) || value <= 0) return
    if (await onCollect(value)) {
      setCollecting(false)
      setAmount('')
    }
  }

  const resetRefund = () => {
    setRestore(true)
    setReason('')
  }

  const confirmRefund = async () => {
    if (await onRefund(restore, reason.trim())) {
      resetRefund()
      setRefundOpen(false)
    }
  }

  return (
    <>
      <Dialog open={open} onOpenChange={onOpenChange}>
        <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
          <DialogHeader>
            <DialogTitle>Invoice: {order?.orderNumber ?? ''}</DialogTitle>
            <DialogDescription className="sr-only">Sales order details</DialogDescription>
          </DialogHeader>
          {order && (
            <div className="space-y-5">
              <div className="grid grid-cols-2 gap-4 sm:grid-cols-3">
                <Fact label="Customer">{order.customer?.name || 'Walk-in'}</Fact>
                <Fact label="Status">
                  <StatusBadge status={order.status} />
                </Fact>
                <Fact label="Payment Method">{order.paymentMethod || '—'}</Fact>
                <Fact label="Date & Time">{localDateTime(order.placedAt)}</Fact>
                {order.createdBy?.name && <Fact label="Created By">{order.createdBy.name}</Fact>}
              </div>

              {loading ? (
                <p className="text-sm text-muted-foreground">Loading line items...</p>
              ) : (
                <div>
                  <h3 className="mb-2 text-sm font-semibold text-foreground">Invoice Items</h3>
                  <ul className="divide-y divide-border rounded-md border border-border">
                    {(order.lines ?? []).map((line) => {
                      const qty = toNumber(line.quantity) ?? 0
                      return (
                        <li key={line.id} className="flex justify-between gap-3 px-3 py-2 text-sm">
                          <span>
                            {line.product?.name || 'Unknown'}
                            {' × '}
                            {qty}
                          </span>
                          <span className="font-medium">{money((toNumber(line.unitPrice) ?? 0) * qty)}</span>
                        </li>
                      )
                    })}
                  </ul>
                </div>
              )}

              <div className="rounded-md border border-border p-3">
                <h3 className="mb-2 text-sm font-semibold text-foreground">Payment Summary</h3>
                <dl className="space-y-1 text-sm">
                  {(
                    [
                      ['Subtotal', order.subtotal],
                      ['Tax', order.taxAmount],
                      ['Total Amount', order.totalAmount],
                      ['Amount Paid', order.amountPaid],
                    ] as const
                  ).map(([label, value]) => (
                    <div key={label} className="flex justify-between">
                      <dt className="text-muted-foreground">{label}</dt>
                      <dd className={label === 'Total Amount' ? 'font-semibold' : ''}>{money(value)}</dd>
                    </div>
                  ))}
                  {balance > 0 && (
                    <div className="flex justify-between text-red-600">
                      <dt>Balance Due</dt>
                      <dd className="font-semibold">{money(order.balanceDue)}</dd>
                    </div>
                  )}
                </dl>
                {balance > 0 &&
                  (collecting ? (
                    <div className="mt-3 flex items-center gap-2">
                      <Input
                        type="number"
                        min={0.01}
                        step={0.01}
                        max={balance}
                        aria-label="Payment amount"
                        placeholder={`Max ${balance}`}
                        value={amount}
                        onChange={(e) => setAmount(e.target.value)}
                        className="max-w-40"
                      />
                      <Button size="sm" disabled={actionLoading} onClick={collect}>
                        {actionLoading ? '...' : 'Collect'}
                      </Button>
                      <Button
                        size="icon"
                        variant="ghost"
                        aria-label="Close payment"
                        onClick={() => {
                          setCollecting(false)
                          setAmount('')
                        }}
                      >
                        <XIcon />
                      </Button>
                    </div>
                  ) : (
                    <Button size="sm" variant="outline" className="mt-3" onClick={() => setCollecting(true)}>
                      <WalletIcon />
                      Collect Payment
                    </Button>
                  ))}
              </div>
            </div>
          )}
          <DialogFooter>
            <Button variant="outline" onClick={() => onOpenChange(false)}>
              Close
            </Button>
            {refundable && (
              <Button variant="destructive" onClick={() => setRefundOpen(true)}>
                <RotateCcwIcon />
                Refund
              </Button>
            )}
            <Button onClick={onPrint} disabled={!order}>
              <PrinterIcon />
              Print Invoice
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog
        open={refundOpen}
        onOpenChange={(next) => {
          if (!next) resetRefund()
          setRefundOpen(next)
        }}
      >
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Process Refund</DialogTitle>
            <DialogDescription>
              {/* What was paid goes back, not the total: a part-paid invoice refunds its payments. */}
              You are about to refund invoice {order?.orderNumber ?? ''} for {money(order?.amountPaid)}. This action
              cannot be undone.
            </DialogDescription>
          </DialogHeader>
          <div className="space-y-4">
            <div className="flex items-start justify-between gap-3 rounded-md border border-border p-3">
              <div>
                <Label htmlFor="refund-restore">Restore Inventory</Label>
                <p className="text-xs text-muted-foreground">
                  {restore ? 'Product quantities will be added back to stock' : 'Stock levels will not be changed'}
                </p>
              </div>
              <Switch id="refund-restore" checked={restore} onCheckedChange={setRestore} />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="refund-reason">Reason (optional)</Label>
              <Textarea
                id="refund-reason"
                placeholder="e.g. Customer returned item, defective product..."
                value={reason}
                onChange={(e) => setReason(e.target.value)}
              />
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" disabled={actionLoading} onClick={() => setRefundOpen(false)}>
              Cancel
            </Button>
            <Button variant="destructive" disabled={actionLoading} onClick={confirmRefund}>
              {actionLoading ? 'Processing...' : 'Confirm Refund'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </>
  )
}
