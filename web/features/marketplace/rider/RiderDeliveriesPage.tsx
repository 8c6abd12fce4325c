// "My Deliveries": the orders assigned to the rider, picked up and then delivered with proof.
import { useEffect, useState } from 'react'
import { ChevronDown, ChevronUp } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { deliveryChipClass, paymentLabel, statusLabel } from '@core/wholesale/wholesaleStatus'
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import { Button } from '@ui/button'
import { PageHeader } from '@ui/page-header'
import { cn } from '@ui/utils'
import { DeliveryDialog } from './DeliveryDialog'
import { isActiveDelivery } from './riderRules'
import { fetchMyDeliveries, markPickedUp, selectRider } from './riderSlice'

function DeliveryCard({ order, onDeliver }: { order: WholesaleOrder; onDeliver: () => void }) {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const busy = useAppSelector(selectRider).actionLoading === order.id
  const [open, setOpen] = useState(false)
  const pickUp = async () => {
    const r = await dispatch(markPickedUp(order.id))
    if (markPickedUp.fulfilled.match(r)) toast.success('Order marked as picked up')
    else toast.error(r.payload || 'Failed to update order')
  }
  return (
    <li className="rounded-lg border border-border bg-card p-4" aria-label={order.orderNumber}>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="space-y-1">
          <div className="flex items-center gap-2">
            <span className="font-mono font-semibold text-foreground">{order.orderNumber}</span>
            <span className={cn('rounded-full px-2 py-0.5 text-xs', deliveryChipClass(order.status))}>{statusLabel(order.status)}</span>
          </div>
          <p className="text-sm text-muted-foreground">
            {order.buyerBusiness?.name}
            {order.deliveryAddress ? ` · ${order.deliveryAddress}` : ''}
          </p>
        </div>
        <div className="flex items-center gap-2">
          <span className="font-semibold text-foreground">{fmt(Number(order.total) || 0)}</span>
          {(order.status === 'confirmed' || order.status === 'shipped') && (
            <Button size="sm" className="bg-orange-500 hover:bg-orange-600" disabled={busy} onClick={pickUp}>
              {busy ? '...' : 'Mark Picked Up'}
            </Button>
          )}
          {order.status === 'out_for_delivery' && (
            <Button size="sm" className="bg-green-600 hover:bg-green-700" disabled={busy} onClick={onDeliver}>
              {busy ? '...' : 'Mark Delivered'}
            </Button>
          )}
          <Button variant="ghost" size="icon" aria-label={open ? 'Hide details' : 'Show details'} aria-expanded={open} onClick={() => setOpen(!open)}>
            {open ? <ChevronUp className="size-4" /> : <ChevronDown className="size-4" />}
          </Button>
        </div>
      </div>
      {open && (
        <div className="mt-4 space-y-2 border-t border-border pt-3 text-sm">
          <h3 className="font-medium text-foreground">Items</h3>
          <ul className="space-y-1">
            {order.lines.map((l) => (
              <li key={l.id} className="flex justify-between gap-2">
                <span>{l.productName}</span>
                <span className="text-muted-foreground">
                  {l.qty} × {fmt(l.unitPrice)}
                </span>
              </li>
            ))}
          </ul>
          <p className="flex justify-between font-semibold">
            <span>Total</span>
            <span>{fmt(Number(order.total) || 0)}</span>
          </p>
          {order.contactPhone && <p>Contact: {order.contactPhone}</p>}
          {order.deliveryAddress && <p>Address: {order.deliveryAddress}</p>}
          {order.status === 'delivered' && order.proofImageUrl && (
            <div className="space-y-2">
              <h3 className="font-medium text-foreground">Delivery Proof</h3>
              <img src={order.proofImageUrl} alt="Delivery proof" className="max-h-48 rounded border border-border" />
              <p>
                {paymentLabel(order.paymentMethod)}
                {order.paymentNote ? ` — ${order.paymentNote}` : ''}
              </p>
            </div>
          )}
        </div>
      )}
    </li>
  )
}

export default function RiderDeliveriesPage() {
  const dispatch = useAppDispatch()
  const { deliveries, loading } = useAppSelector(selectRider)
  const [tab, setTab] = useState<'active' | 'delivered'>('active')
  const [delivering, setDelivering] = useState<WholesaleOrder | null>(null)
  useEffect(() => {
    dispatch(fetchMyDeliveries())
  }, [dispatch])
  const active = deliveries.filter((o) => isActiveDelivery(o.status))
  const done = deliveries.filter((o) => o.status === 'delivered')
  const shown = tab === 'active' ? active : done
  return (
    <div className="space-y-6 p-6">
      <PageHeader title="My Deliveries" line="Manage your assigned delivery orders" />
      <div className="flex gap-2" role="tablist">
        <Button role="tab" aria-selected={tab === 'active'} variant={tab === 'active' ? 'default' : 'outline'} size="sm" onClick={() => setTab('active')}>
          Active ({active.length})
        </Button>
        <Button role="tab" aria-selected={tab === 'delivered'} variant={tab === 'delivered' ? 'default' : 'outline'} size="sm" onClick={() => setTab('delivered')}>
          Delivered ({done.length})
        </Button>
      </div>
      {loading && deliveries.length === 0 ? (
        <div className="space-y-3" role="status" aria-label="Loading">
          {[0, 1, 2].map((i) => (
            <div key={i} className="h-16 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">{tab === 'active' ? 'No active deliveries assigned to you.' : 'No completed deliveries yet.'}</p>
      ) : (
        <ul className="space-y-3">
          {shown.map((o) => (
            <DeliveryCard key={o.id} order={o} onDeliver={() => setDelivering(o)} />
          ))}
        </ul>
      )}
      <DeliveryDialog order={delivering} onClose={() => setDelivering(null)} />
    </div>
  )
}
