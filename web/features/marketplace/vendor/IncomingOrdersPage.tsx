// "Incoming Orders": the orders buyers placed with this vendor, moved along by status and handed to riders.
import { useEffect, useState } from 'react'
import { ChevronDown, ChevronUp } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { hasPermissionCode } from '@core/routing/access'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { deliveryChipClass, paymentLabel, statusLabel } from '@core/wholesale/wholesaleStatus'
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import { Button } from '@ui/button'
import { inputClasses } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { cn } from '@ui/utils'
import { assignRiderToOrder, fetchIncomingOrders, selectIncomingOrders, updateIncomingOrderStatus } from './vendorSlices'
import { emptyOrdersText, incomingChips, mayAssignRider, pendingCount, statusActions } from './vendorRules'
import { toastRefusal } from '@ui/refusal-toast'


interface Rider {
  id: string
  fullName: string
}

async function loadRiders(): Promise<Rider[]> {
  try {
    const res = await apiFetch('/admin/staff?limit=200')
    if (!res.ok) return []
    const body = (await res.json()) as { data?: { id: string; fullName: string; permissionCodes?: string[] }[] }
    return (Array.isArray(body?.data) ? body.data : []).filter((m) => (m.permissionCodes ?? []).includes('rider_access'))
  } catch {
    return []
  }
}

function OrderCard({ order, riders, handlesDeliveries }: { order: WholesaleOrder; riders: Rider[]; handlesDeliveries: boolean }) {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const busy = useAppSelector(selectIncomingOrders).actionLoading === order.id
  const [open, setOpen] = useState(false)
  const items = order.lines?.length ?? 0

  const move = async (status: string) => {
    const r = await dispatch(updateIncomingOrderStatus({ id: order.id, status }))
    if (updateIncomingOrderStatus.rejected.match(r)) toastRefusal('Failed to update order status', r.payload)
  }
  const assign = async (riderId: string) => {
    if (!riderId) return
    const r = await dispatch(assignRiderToOrder({ orderId: order.id, riderId }))
    if (assignRiderToOrder.fulfilled.match(r)) toast.success('Rider assigned successfully')
    else toast.error(r.payload || 'Failed to assign rider')
  }

  return (
    <li className="rounded-lg border border-border bg-card p-4" aria-label={order.orderNumber}>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="space-y-1">
          <div className="flex flex-wrap items-center gap-2">
            <span className="font-mono font-semibold text-foreground">{order.orderNumber}</span>
            <span className={cn('rounded-full px-2 py-0.5 text-xs', deliveryChipClass(order.status))}>{statusLabel(order.status)}</span>
            {order.assignedUser?.fullName && <span className="text-xs text-muted-foreground">Rider: {order.assignedUser.fullName}</span>}
          </div>
          <p className="text-sm text-muted-foreground">
            From: {order.buyerBusiness?.name} · {new Date(order.createdAt).toLocaleDateString()} · {items} {items === 1 ? 'item' : 'items'}
          </p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-semibold text-foreground">{fmt(Number(order.total) || 0)}</span>
          {statusActions(order.status).map((a) => (
            <Button
              key={a.to}
              size="sm"
              variant={a.to === 'cancelled' ? 'outline' : 'default'}
              disabled={busy}
              onClick={() => move(a.to)}
            >
              {busy ? '...' : a.label}
            </Button>
          ))}
          <Button variant="ghost" size="icon" aria-label={open ? 'Hide details' : 'Show details'} aria-expanded={open} onClick={() => setOpen(!open)}>
            {open ? <ChevronUp className="size-4" /> : <ChevronDown className="size-4" />}
          </Button>
        </div>
      </div>
      {open && (
        <div className="mt-4 space-y-2 border-t border-border pt-3 text-sm">
          <h3 className="font-medium text-foreground">Order Lines</h3>
          <ul className="space-y-1">
            {order.lines.map((l) => (
              <li key={l.id} className="flex justify-between gap-2">
                <span>
                  {l.productName}{' '}
                  <span className="text-muted-foreground">
                    {l.qty} × {fmt(l.unitPrice)}
                  </span>
                </span>
                <span>{fmt(l.subtotal)}</span>
              </li>
            ))}
          </ul>
          <p className="flex justify-between font-semibold">
            <span>Total</span>
            <span>{fmt(Number(order.total) || 0)}</span>
          </p>
          {order.notes && (
            <p>
              <span className="font-medium">Note:</span> {order.notes}
            </p>
          )}
          {order.buyerBusiness?.email && <p>Buyer email: {order.buyerBusiness.email}</p>}
          {order.contactName && <p>Contact: {order.contactName}</p>}
          {order.contactPhone && <p>Phone: {order.contactPhone}</p>}
          {order.deliveryAddress && <p>Delivery: {order.deliveryAddress}</p>}
          {mayAssignRider(order.status, handlesDeliveries, riders.length) && (
            <label className="flex flex-wrap items-center gap-2">
              <span className="font-medium"> Assign Rider</span>
              <select
                className={cn(inputClasses, 'w-auto')}
                value={order.assignedUserId ?? ''}
                disabled={busy}
                onChange={(e) => assign(e.target.value)}
              >
                <option value="">Select a rider...</option>
                {riders.map((r) => (
                  <option key={r.id} value={r.id}>
                    {r.fullName}
                  </option>
                ))}
              </select>
            </label>
          )}
          {order.status === 'delivered' && order.proofImageUrl && (
            <div className="space-y-2">
              <h3 className="font-medium text-foreground">Delivery Proof</h3>
              <img src={order.proofImageUrl} alt="Delivery proof" className="max-h-48 rounded border border-border" />
              <p>
                Payment: {paymentLabel(order.paymentMethod)}
                {order.paymentNote ? ` — ${order.paymentNote}` : ''}
              </p>
            </div>
          )}
        </div>
      )}
    </li>
  )
}

export default function IncomingOrdersPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const { items, loading } = useAppSelector(selectIncomingOrders)
  const handlesDeliveries = hasPermissionCode(user, 'handle_deliveries')
  const [chip, setChip] = useState<string>('all')
  const [riders, setRiders] = useState<Rider[]>([])

  useEffect(() => {
    dispatch(fetchIncomingOrders())
  }, [dispatch])
  useEffect(() => {
    if (!handlesDeliveries) return
    let live = true
    loadRiders().then((list) => live && setRiders(list))
    return () => {
      live = false
    }
  }, [handlesDeliveries])

  const shown = chip === 'all' ? items : items.filter((o) => o.status === chip)
  const pending = pendingCount(items)
  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Incoming Orders"
        line="Wholesale orders placed by buyers for your listings"
        action={pending > 0 ? <span className="rounded-full bg-yellow-100 px-3 py-1 text-sm text-yellow-800">{pending} new</span> : undefined}
      />
      <div className="flex flex-wrap gap-2" role="group" aria-label="Status">
        {incomingChips.map((c) => (
          <Button key={c} size="sm" variant={chip === c ? 'default' : 'outline'} aria-pressed={chip === c} onClick={() => setChip(c)}>
            {c === 'all' ? 'All' : statusLabel(c)}
          </Button>
        ))}
      </div>
      {loading && items.length === 0 ? (
        <Skeletons count={3} block="h-20 rounded-lg" />
      ) : shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">{emptyOrdersText(chip)}</p>
      ) : (
        <ul className="space-y-3">
          {shown.map((o) => (
            <OrderCard key={o.id} order={o} riders={riders} handlesDeliveries={handlesDeliveries} />
          ))}
        </ul>
      )}
    </div>
  )
}
