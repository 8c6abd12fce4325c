// The cart panel ("Current Order"): customer, lines with their edits, extra charges, totals, checkout.
import * as React from 'react'
import { MinusIcon, PlusIcon, ShoppingCartIcon, Trash2Icon, UserPlusIcon, XIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { useCustomerQuickSearch, type Customer } from '@ui/customer-quick-search'
import { cn } from '@ui/utils'
import {
  chargeValue,
  formatQty,
  includedLine,
  minimumOf,
  toNumber,
  type CartLine,
  type CartTotals,
  type MiscCharge,
  type ProductId,
} from './cart'

export interface CartPanelProps {
  cart: CartLine[]
  totals: CartTotals
  forcedTotal: number | null
  fmt: (amount: number) => string
  availableCharges: MiscCharge[]
  cartMiscCharges: MiscCharge[]
  feePickerKey: number
  customer: Customer | null
  onCustomer: (customer: Customer | null) => void
  onAddCustomer: () => void
  onStep: (id: ProductId, delta: number) => void
  onQuantity: (id: ProductId, text: string) => void
  onPrice: (id: ProductId, text: string) => void
  onRemove: (id: ProductId) => void
  onAddCharge: (charge: MiscCharge) => void
  onRemoveCharge: (charge: MiscCharge) => void
  onOverride: (text: string) => void
  onClearOverride: () => void
  onClear: () => void
  onCheckout: () => void
}

function CustomerField({
  customer,
  onCustomer,
  onAddCustomer,
}: Pick<CartPanelProps, 'customer' | 'onCustomer' | 'onAddCustomer'>) {
  const [text, setText] = React.useState('')
  const [open, setOpen] = React.useState(false)
  const { results } = useCustomerQuickSearch(text)
  const box = React.useRef<HTMLDivElement>(null)

  React.useEffect(() => {
    const close = (event: MouseEvent) => {
      if (box.current && !box.current.contains(event.target as Node)) setOpen(false)
    }
    document.addEventListener('mousedown', close)
    return () => document.removeEventListener('mousedown', close)
  }, [])

  if (customer) {
    return (
      <div className="flex items-center justify-between gap-2 rounded-md border border-border bg-muted/40 px-3 py-2">
        <div className="min-w-0">
          <p className="truncate text-sm font-medium">{customer.name}</p>
          {customer.phone && <p className="truncate text-xs text-muted-foreground">{customer.phone}</p>}
        </div>
        <Button variant="ghost" size="icon" aria-label="Clear customer" onClick={() => onCustomer(null)}>
          <XIcon />
        </Button>
      </div>
    )
  }
  return (
    <div className="flex gap-2" ref={box}>
      <div className="relative flex-1">
        <Input
          value={text}
          placeholder="Walk-in Customer"
          aria-label="Customer"
          autoComplete="off"
          onFocus={() => setOpen(true)}
          onChange={(e) => {
            setText(e.target.value)
            setOpen(true)
          }}
        />
        {open && text.trim() && results.length > 0 && (
          <ul
            role="listbox"
            aria-label="Customers found"
            className="absolute z-20 mt-1 w-full rounded-md border border-border bg-popover shadow-md"
          >
            {results.map((c) => (
              <li key={c.id} role="option" aria-selected={false}>
                <button
                  type="button"
                  className="flex w-full flex-col items-start px-3 py-2 text-left text-sm hover:bg-accent"
                  onClick={() => {
                    setText('')
                    setOpen(false)
                    onCustomer(c)
                  }}
                >
                  <span className="font-medium">{c.name}</span>
                  {c.phone && <span className="text-xs text-muted-foreground">{c.phone}</span>}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      <Button variant="outline" size="icon" title="Add new customer" aria-label="Add new customer" onClick={onAddCustomer}>
        <UserPlusIcon />
      </Button>
    </div>
  )
}

function LineRow({
  line,
  fmt,
  onStep,
  onQuantity,
  onPrice,
  onRemove,
}: { line: CartLine; fmt: (n: number) => string } & Pick<CartPanelProps, 'onStep' | 'onQuantity' | 'onPrice' | 'onRemove'>) {
  const [qtyText, setQtyText] = React.useState(formatQty(line.quantity))
  const [priceText, setPriceText] = React.useState<string | null>(null)
  const dropPrice = React.useRef(false)
  // A new quantity resets the field in this same render, not in a second one after an effect.
  const [shownQuantity, setShownQuantity] = React.useState(line.quantity)
  if (shownQuantity !== line.quantity) {
    setShownQuantity(line.quantity)
    setQtyText(formatQty(line.quantity))
  }
  const minimum = minimumOf(line)

  // Lines out of view skip style, layout and paint; until first shown one stands in at a line's height.
  // Two rows: name, line total and remove; the unit price and the quantity.
  return (
    <li
      data-testid="cart-line"
      className="space-y-1 rounded-md border border-border px-3 py-2 [contain-intrinsic-height:auto_72px] [content-visibility:auto]"
    >
      <div className="flex items-start gap-2">
        <p className="line-clamp-2 min-w-0 flex-1 break-words py-1 text-sm font-medium">{line.name}</p>
        <span className="whitespace-nowrap text-sm font-semibold leading-7">{fmt(line.price * line.quantity)}</span>
        <Button variant="ghost" size="icon" className="size-7" aria-label={`Remove ${line.name}`} onClick={() => onRemove(line.id)}>
          <XIcon />
        </Button>
      </div>
      <div className="flex items-center justify-between gap-2">
        <div className="min-w-0">
          {priceText === null ? (
            <button
              type="button"
              title="Click to edit price"
              className="truncate text-xs text-muted-foreground hover:text-primary"
              onClick={() => setPriceText(String(line.price))}
            >
              {fmt(line.price)} /ea
            </button>
          ) : (
            <Input
              type="number"
              min={0}
              step={0.01}
              autoFocus
              aria-label={`Price of ${line.name}`}
              className="h-7 w-28 text-xs"
              value={priceText}
              onChange={(e) => setPriceText(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') e.currentTarget.blur()
                if (e.key === 'Escape') {
                  dropPrice.current = true
                  e.currentTarget.blur()
                }
              }}
              onBlur={() => {
                if (!dropPrice.current) onPrice(line.id, priceText)
                dropPrice.current = false
                setPriceText(null)
              }}
            />
          )}
          {minimum !== null && line.price < minimum && <p className="text-xs text-red-600">Min: {fmt(minimum)}</p>}
        </div>
        <div className="flex shrink-0 items-center gap-1">
          <Button
            variant="outline"
            size="icon"
            className="size-7"
            aria-label={`Decrease ${line.name}`}
            disabled={line.quantity <= 0.001}
            onClick={() => onStep(line.id, -1)}
          >
            <MinusIcon />
          </Button>
          <Input
            type="number"
            min={0.001}
            step={0.001}
            aria-label={`Quantity of ${line.name}`}
            className="h-7 w-16 text-center text-sm"
            value={qtyText}
            onChange={(e) => setQtyText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') e.currentTarget.blur()
            }}
            onBlur={() => {
              onQuantity(line.id, qtyText)
              setQtyText(formatQty(line.quantity))
            }}
          />
          <Button
            variant="outline"
            size="icon"
            className="size-7"
            aria-label={`Increase ${line.name}`}
            onClick={() => onStep(line.id, 1)}
          >
            <PlusIcon />
          </Button>
        </div>
      </div>
    </li>
  )
}

const LineItem = React.memo(LineRow)

function TotalField({
  totals,
  forcedTotal,
  fmt,
  onOverride,
}: Pick<CartPanelProps, 'totals' | 'forcedTotal' | 'fmt' | 'onOverride'>) {
  const [text, setText] = React.useState<string | null>(null)
  const escaped = React.useRef(false)
  if (text !== null) {
    return (
      <Input
        type="number"
        min={0}
        step={0.01}
        autoFocus
        aria-label="Total"
        className="h-8 w-32 text-right"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') e.currentTarget.blur()
          if (e.key === 'Escape') {
            escaped.current = true
            e.currentTarget.blur()
          }
        }}
        onBlur={() => {
          onOverride(escaped.current ? '' : text)
          escaped.current = false
          setText(null)
        }}
      />
    )
  }
  return (
    <span className="flex items-baseline gap-2">
      {forcedTotal !== null && (
        <span className="text-sm text-muted-foreground line-through">{fmt(totals.computedTotal)}</span>
      )}
      <button
        type="button"
        title="Click to override total"
        data-testid="cart-total"
        className="text-lg font-bold text-primary hover:underline"
        onClick={() => setText(totals.total.toFixed(2))}
      >
        {fmt(totals.total)}
      </button>
    </span>
  )
}

export function CartPanel(props: CartPanelProps) {
  const { cart, totals, forcedTotal, fmt, availableCharges, cartMiscCharges } = props
  const offered = availableCharges.filter((c) => !cartMiscCharges.some((added) => added.id === c.id))
  const included = includedLine(totals.included)

  // A line added at the end scrolls into view inside the list; edits and removals leave the list where it is.
  // The scroll waits for the next frame, which lays the list out anyway, rather than forcing a layout of
  // its own; lines get their real height only once in view, so the end is sought again a frame later.
  const list = React.useRef<HTMLUListElement>(null)
  const count = React.useRef(cart.length)
  React.useEffect(() => {
    const grew = cart.length > count.current
    count.current = cart.length
    const el = list.current
    if (!grew || !el || typeof requestAnimationFrame !== 'function') return
    const toEnd = () => {
      el.scrollTop = el.scrollHeight
    }
    let frame = requestAnimationFrame(() => {
      toEnd()
      frame = requestAnimationFrame(toEnd)
    })
    return () => cancelAnimationFrame(frame)
  }, [cart.length])

  // The lines take the room left and scroll; header, customer, charges, totals and "Checkout" keep theirs.
  return (
    <aside className="flex h-full flex-col rounded-lg border border-border bg-card">
      <div className="flex min-h-14 shrink-0 items-center justify-between border-b border-border px-4 py-2">
        <h2 className="flex items-center gap-2 font-semibold">
          <ShoppingCartIcon className="size-5" aria-hidden="true" /> Current Order
        </h2>
        {cart.length > 0 && (
          <Button variant="ghost" size="icon" aria-label="Clear cart" onClick={props.onClear}>
            <Trash2Icon />
          </Button>
        )}
      </div>
      <div className="shrink-0 border-b border-border px-4 py-3">
        <CustomerField customer={props.customer} onCustomer={props.onCustomer} onAddCustomer={props.onAddCustomer} />
      </div>
      {cart.length === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 p-8 text-muted-foreground">
          <ShoppingCartIcon className="size-10" aria-hidden="true" />
          <p>Cart is empty</p>
        </div>
      ) : (
        <>
          <ul ref={list} className="max-h-[28rem] min-h-0 flex-1 space-y-2 overflow-y-auto px-4 py-3 lg:max-h-none" aria-label="Cart lines">
            {cart.map((line) => (
              <LineItem
                key={line.id}
                line={line}
                fmt={fmt}
                onStep={props.onStep}
                onQuantity={props.onQuantity}
                onPrice={props.onPrice}
                onRemove={props.onRemove}
              />
            ))}
          </ul>
          {availableCharges.length > 0 && (
            <div className="shrink-0 space-y-1 border-t border-border px-4 py-2">
              <div className="flex min-h-8 items-center justify-between gap-2">
                <p className="text-sm font-medium">Extra Charges</p>
                {offered.length > 0 && (
                  <Select
                    key={props.feePickerKey}
                    onValueChange={(id) => {
                      const picked = offered.find((c) => String(c.id) === id)
                      if (picked) props.onAddCharge(picked)
                    }}
                  >
                    <SelectTrigger size="sm" className="w-40" aria-label="Add fee">
                      <SelectValue placeholder="+ Add fee" />
                    </SelectTrigger>
                    <SelectContent>
                      {offered.map((c) => (
                        <SelectItem key={c.id} value={String(c.id)}>
                          {c.name} ({c.type === 'percentage' ? `${c.amount}%` : fmt(c.amount)})
                        </SelectItem>
                      ))}
                    </SelectContent>
                  </Select>
                )}
              </div>
              {cartMiscCharges.length > 0 && (
                <div className="max-h-20 space-y-1 overflow-y-auto">
                  {cartMiscCharges.map((c) => (
                    <div key={c.id} className="flex items-center justify-between text-sm">
                      <span>{c.name}</span>
                      <span className="flex items-center gap-1">
                        {fmt(chargeValue(c, totals.subtotal))}
                        <Button
                          variant="ghost"
                          size="icon"
                          className="size-6"
                          aria-label={`Remove ${c.name}`}
                          onClick={() => props.onRemoveCharge(c)}
                        >
                          <XIcon />
                        </Button>
                      </span>
                    </div>
                  ))}
                </div>
              )}
            </div>
          )}
          <div className="shrink-0 space-y-1 border-t border-border px-4 py-2 text-sm">
            <div className="flex justify-between">
              <span>Subtotal</span>
              <span>{fmt(totals.subtotal)}</span>
            </div>
            {totals.excluded.map((g) => (
              <div key={`${g.name}-excluded`} className="flex justify-between">
                <span>
                  {g.name} ({toNumber(g.percentage)}%)
                </span>
                <span>{fmt(toNumber(g.amount))}</span>
              </div>
            ))}
            {included && <p className="text-xs text-muted-foreground">{included}</p>}
            {totals.chargesTotal > 0 && (
              <div className="flex justify-between">
                <span>Extra Charges</span>
                <span>{fmt(totals.chargesTotal)}</span>
              </div>
            )}
            <div className={cn('flex items-center justify-between pt-2 text-base font-semibold')}>
              <span>Total</span>
              <TotalField totals={totals} forcedTotal={forcedTotal} fmt={fmt} onOverride={props.onOverride} />
            </div>
            {forcedTotal !== null && (
              <div className="flex items-center justify-between text-xs text-amber-600">
                <span>Total overridden</span>
                <Button variant="link" size="sm" className="h-auto p-0 text-xs" onClick={props.onClearOverride}>
                  Reset
                </Button>
              </div>
            )}
          </div>
          <div className="shrink-0 border-t border-border px-4 py-3">
            <Button className="w-full" size="lg" onClick={props.onCheckout}>
              Checkout
            </Button>
          </div>
        </>
      )}
    </aside>
  )
}
