// The checkout dialog ("Complete Order"): customer, the lines with price changes for this checkout only,
// payment method, partial payment or cash received, the summary and "Complete Sale".
import * as React from 'react'
import { ChevronDownIcon, ChevronRightIcon, RotateCcwIcon } from 'lucide-react'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { CustomerQuickSearch, type Customer } from '@ui/customer-quick-search'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Switch } from '@ui/switch'
import {
  canCompleteSale,
  cartTotals,
  chargeValue,
  formatQty,
  includedLine,
  minimumOf,
  parsePrice,
  paymentMethods,
  toNumber,
  type CartLine,
  type MiscCharge,
  type PaymentState,
  type PosPaymentMethod,
  type ProductId,
} from './cart'

export interface CheckoutSubmit {
  lines: CartLine[]
  payment: PaymentState
  customer: Customer | null
}

export interface CheckoutDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  cart: CartLine[]
  cartMiscCharges: MiscCharge[]
  forcedTotal: number | null
  customer: Customer | null
  /** handed over by the page; not used to refuse an override */
  minAllowedTotal?: number
  checkoutLoading: boolean
  fmt: (amount: number) => string
  onComplete: (submit: CheckoutSubmit) => void
}

const freshPayment: PaymentState = { method: 'Cash', partial: false, amountPaid: '', amountReceived: '' }

function PriceField({
  line,
  original,
  onChange,
  onReset,
}: {
  line: CartLine
  original: number
  onChange: (id: ProductId, price: number | null) => void
  onReset: (id: ProductId) => void
}) {
  const [text, setText] = React.useState(String(line.price))
  React.useEffect(() => setText(String(line.price)), [line.price])
  return (
    <div className="flex items-center gap-1">
      <Input
        type="number"
        min={0}
        step={0.01}
        aria-label={`Checkout price of ${line.name}`}
        className="h-8 w-24 text-right"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onBlur={() => {
          const p = parsePrice(text)
          onChange(line.id, p)
          if (p === null) setText(String(original))
        }}
      />
      {line.price !== original && (
        <Button
          variant="ghost"
          size="icon"
          className="size-7"
          title="Reset to original price"
          aria-label="Reset to original price"
          onClick={() => onReset(line.id)}
        >
          <RotateCcwIcon />
        </Button>
      )}
    </div>
  )
}

export function CheckoutDialog(props: CheckoutDialogProps) {
  const { open, cart, cartMiscCharges, forcedTotal, fmt, checkoutLoading } = props
  const [payment, setPayment] = React.useState<PaymentState>(freshPayment)
  const [prices, setPrices] = React.useState<Record<string, number>>({})
  const [customer, setCustomer] = React.useState<Customer | null>(props.customer)
  const [itemsOpen, setItemsOpen] = React.useState(true)

  // Every opening starts afresh from the cart.
  React.useEffect(() => {
    if (!open) return
    setPayment(freshPayment)
    setPrices({})
    setCustomer(props.customer)
    setItemsOpen(true)
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open])

  const lines = React.useMemo(
    () => cart.map((l) => (String(l.id) in prices ? { ...l, price: prices[String(l.id)] } : l)),
    [cart, prices],
  )
  const totals = cartTotals(lines, cartMiscCharges, forcedTotal)
  const modified = cart.some((l) => String(l.id) in prices && prices[String(l.id)] !== l.price)
  const enabled = canCompleteSale(lines, totals.total, payment, checkoutLoading)
  const included = includedLine(totals.included)
  const paidNow = Number(payment.amountPaid)
  const received = Number(payment.amountReceived)

  const changePrice = (id: ProductId, price: number | null) =>
    setPrices((prev) => {
      const next = { ...prev }
      if (price === null) delete next[String(id)]
      else next[String(id)] = price
      return next
    })
  const resetPrice = (id: ProductId) => changePrice(id, null)

  return (
    <Dialog open={open} onOpenChange={props.onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Complete Order</DialogTitle>
        </DialogHeader>
        <div className="space-y-4">
          <div className="space-y-2">
            <Label>Customer (Optional)</Label>
            <CustomerQuickSearch value={customer} onChange={setCustomer} allowCreate />
          </div>

          <div className="rounded-md border border-border">
            <button
              type="button"
              className="flex w-full items-center justify-between px-3 py-2 text-sm font-medium"
              onClick={() => setItemsOpen((v) => !v)}
            >
              <span className="flex items-center gap-2">
                {itemsOpen ? <ChevronDownIcon className="size-4" /> : <ChevronRightIcon className="size-4" />}
                Items ({lines.length})
              </span>
              {modified && <Badge variant="secondary">prices modified</Badge>}
            </button>
            {itemsOpen && (
              <ul className="space-y-2 border-t border-border p-3">
                {lines.map((l) => {
                  const original = cart.find((c) => c.id === l.id)?.price ?? l.price
                  const minimum = minimumOf(l)
                  return (
                    <li key={l.id} data-testid="checkout-line" className="flex items-center justify-between gap-2">
                      <div className="min-w-0">
                        <p className="truncate text-sm">{l.name}</p>
                        <p className="text-xs text-muted-foreground">Qty: {formatQty(l.quantity)}</p>
                        {minimum !== null && l.price < minimum && (
                          <p className="text-xs text-red-600">Min: {fmt(minimum)}</p>
                        )}
                      </div>
                      <div className="flex items-center gap-2">
                        <PriceField line={l} original={original} onChange={changePrice} onReset={resetPrice} />
                        <span className="w-20 text-right text-sm font-medium">{fmt(l.price * l.quantity)}</span>
                      </div>
                    </li>
                  )
                })}
              </ul>
            )}
          </div>

          <div className="space-y-2">
            <Label htmlFor="pos-payment-method">Payment Method *</Label>
            <Select
              value={payment.method}
              onValueChange={(v) => setPayment((p) => ({ ...p, method: v as PosPaymentMethod }))}
            >
              <SelectTrigger id="pos-payment-method" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {paymentMethods.map((m) => (
                  <SelectItem key={m.value} value={m.value}>
                    {m.label}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>

          <div className="flex items-center justify-between rounded-md border border-border px-3 py-2">
            <div>
              <Label htmlFor="pos-partial">Partial Payment</Label>
              {payment.partial && <p className="text-xs text-muted-foreground">balance will be owed</p>}
            </div>
            <Switch
              id="pos-partial"
              checked={payment.partial}
              onCheckedChange={(on) => setPayment((p) => ({ ...p, partial: on, amountPaid: '', amountReceived: '' }))}
            />
          </div>

          {payment.partial ? (
            <div className="space-y-1">
              <Label htmlFor="pos-amount-paid">Amount Paying Now *</Label>
              <Input
                id="pos-amount-paid"
                type="number"
                min={0.01}
                step={0.01}
                max={totals.total}
                placeholder="0.00"
                value={payment.amountPaid}
                onChange={(e) => setPayment((p) => ({ ...p, amountPaid: e.target.value }))}
              />
              {paidNow > 0 && paidNow < totals.total && (
                <p className="text-sm text-amber-600">Balance Due: {fmt(totals.total - paidNow)}</p>
              )}
              {payment.amountPaid !== '' && paidNow >= totals.total && (
                <p className="text-sm text-emerald-600">Full amount — will mark as Completed</p>
              )}
            </div>
          ) : (
            payment.method === 'Cash' && (
              <div className="space-y-1">
                <Label htmlFor="pos-amount-received">Amount Received *</Label>
                <Input
                  id="pos-amount-received"
                  type="number"
                  min={0}
                  step={0.01}
                  placeholder="0.00"
                  value={payment.amountReceived}
                  onChange={(e) => setPayment((p) => ({ ...p, amountReceived: e.target.value }))}
                />
                {payment.amountReceived !== '' && received >= totals.total && (
                  <p className="text-sm text-emerald-600">Change: {fmt(received - totals.total)}</p>
                )}
              </div>
            )
          )}

          <div className="space-y-1 rounded-md bg-muted/50 p-3 text-sm">
            <div className="flex justify-between">
              <span>Subtotal</span>
              <span>{fmt(totals.subtotal)}</span>
            </div>
            {totals.excluded.map((g) => (
              <div key={`${g.name}-x`} className="flex justify-between">
                <span>
                  {g.name} ({toNumber(g.percentage)}%)
                </span>
                <span>{fmt(toNumber(g.amount))}</span>
              </div>
            ))}
            {included && <p className="text-xs text-muted-foreground">{included}</p>}
            {cartMiscCharges.map((c) => (
              <div key={c.id} className="flex justify-between">
                <span>{c.name}</span>
                <span>{fmt(chargeValue(c, totals.subtotal))}</span>
              </div>
            ))}
            <div className="flex items-baseline justify-between pt-1 text-base font-semibold">
              <span>Total</span>
              <span className="flex items-baseline gap-2">
                {forcedTotal !== null && (
                  <span className="text-sm font-normal text-muted-foreground line-through">
                    {fmt(totals.computedTotal)}
                  </span>
                )}
                <span data-testid="checkout-total">{fmt(totals.total)}</span>
              </span>
            </div>
            {forcedTotal !== null && <p className="text-xs text-amber-600">Total overridden in cart panel</p>}
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => props.onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={!enabled} onClick={() => props.onComplete({ lines, payment, customer })}>
            {checkoutLoading ? 'Processing...' : 'Complete Sale'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
