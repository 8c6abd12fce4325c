// "My Wholesale Orders": the orders this business placed with vendors, by status, with their progress.
import { useEffect, useState } from 'react'
import { ChevronDown, ChevronUp } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import {
  fetchWholesaleOrders,
  selectWholesaleOrders,
  selectWholesaleOrdersLoading,
  type WholesaleOrder,
} from '@core/wholesale/wholesaleOrdersSlice'
import { statusLabel } from '@core/wholesale/wholesaleStatus'
import { Button } from '@ui/button'
import { cn } from '@ui/utils'
import { orderChips, progressOf, statusChipClass, statusText } from './orderRules'


function Progress({ status }: { status: string }) {
  const progress = progressOf(status)
  if (!progress) return null
  return (
    <ol className="mt-3 flex items-center gap-2" aria-label="Progress">
      {progress.map((step, i) => (
        <li key={step.label} className="flex flex-1 items-center gap-2">
          <span
            className={cn(
              'size-3 shrink-0 rounded-full',
              step.done ? 'bg-blue-600' : 'bg-muted',
              step.current && 'ring-2 ring-blue-300 ring-offset-1',
            )}
            aria-current={step.current ? 'step' : undefined}
          />
          <span className={cn('text-xs', step.current ? 'font-medium text-blue-600' : 'text-muted-foreground')}>{step.label}</span>
          {i < progress.length - 1 && <span className={cn('h-0.5 flex-1', progress[i + 1].done ? 'bg-blue-600' : 'bg-muted')} />}
        </li>
      ))}
    </ol>
  )
}

function OrderRow({ order }: { order: WholesaleOrder }) {
  const { fmt } = useCurrency()
  const [open, setOpen] = useState(false)
  const items = order.lines?.length ?? 0
  const text = statusText(order.status)
  return (
    <li className="rounded-lg border border-border bg-card p-4" aria-label={order.orderNumber}>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="space-y-1">
          <div className="flex items-center gap-2">
            <span className="font-mono font-semibold text-foreground">{order.orderNumber}</span>
            <span className={cn('rounded-full px-2 py-0.5 text-xs', statusChipClass(order.status))}>{statusLabel(order.status)}</span>
          </div>
          <p className="text-sm text-muted-foreground">
            {order.vendorBusiness?.name} · {new Date(order.createdAt).toLocaleDateString()} · {items} {items === 1 ? 'item' : 'items'}
          </p>
          {text && <p className="text-xs italic text-muted-foreground">{text}</p>}
        </div>
        <div className="flex items-center gap-2">
          <span className="font-semibold text-foreground">{fmt(Number(order.total) || 0)}</span>
          <Button variant="ghost" size="icon" aria-label={open ? 'Hide items' : 'Show items'} aria-expanded={open} onClick={() => setOpen(!open)}>
            {open ? <ChevronUp className="size-4" /> : <ChevronDown className="size-4" />}
          </Button>
        </div>
      </div>
      <Progress status={order.status} />
      {open && (
        <div className="mt-4 space-y-2 border-t border-border pt-3 text-sm">
          <h3 className="font-medium text-foreground">Items Ordered</h3>
          <ul className="space-y-1">
            {order.lines.map((l) => (
              <li key={l.id} className="flex justify-between gap-2">
                <span>
                  {l.productName}{' '}
                  <span className="text-muted-foreground">
                    {l.qty} × {fmt(l.unitPrice)}
                    {l.discountPct > 0 && <span className="text-green-600"> ({l.discountPct}% off)</span>}
                  </span>
                </span>
                <span>{fmt(l.subtotal)}</span>
              </li>
            ))}
          </ul>
          <div className="flex justify-between border-t border-border pt-2 font-semibold">
            <span>Total</span>
            <span>{fmt(Number(order.total) || 0)}</span>
          </div>
          {order.notes && (
            <p className="text-muted-foreground">
              <span className="font-medium">Note:</span> {order.notes}
            </p>
          )}
          {order.vendorBusiness?.email && <p className="text-muted-foreground">Vendor contact: {order.vendorBusiness.email}</p>}
        </div>
      )}
    </li>
  )
}

export default function WholesaleOrdersPage() {
  const dispatch = useAppDispatch()
  const orders = useAppSelector(selectWholesaleOrders)
  const loading = useAppSelector(selectWholesaleOrdersLoading)
  const [chip, setChip] = useState<string>('all')

  useEffect(() => {
    void dispatch(fetchWholesaleOrders())
  }, [dispatch])

  const shown = chip === 'all' ? orders : orders.filter((o) => o.status === chip)

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">My Wholesale Orders</h1>
        <p className="text-sm text-muted-foreground">Track orders you've placed through the vendor marketplace</p>
      </div>
      <div className="flex flex-wrap gap-2" role="group" aria-label="Status">
        {orderChips.map((c) => (
          <button
            key={c}
            type="button"
            aria-pressed={c === chip}
            onClick={() => setChip(c)}
            className={cn(
              'rounded-full px-3 py-1 text-sm',
              c === chip ? 'bg-blue-600 text-white' : 'border border-border bg-background text-foreground hover:bg-accent',
            )}
          >
            {c === 'all' ? 'All' : statusLabel(c)}
          </button>
        ))}
      </div>
      {loading && orders.length === 0 ? (
        <div className="space-y-3" data-testid="orders-skeleton">
          {[0, 1, 2].map((i) => (
            <div key={i} className="h-24 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : shown.length === 0 ? (
        <p className="py-12 text-center text-sm text-muted-foreground">
          {chip === 'all' ? "You haven't placed any wholesale orders yet. Visit the Marketplace to buy." : `No orders with status "${statusLabel(chip)}".`}
        </p>
      ) : (
        <ul className="space-y-3">
          {shown.map((o) => (
            <OrderRow key={o.id} order={o} />
          ))}
        </ul>
      )}
    </div>
  )
}
