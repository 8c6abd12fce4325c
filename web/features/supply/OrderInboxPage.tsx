// "Order Inbox": the orders pharmacies placed with this factory, moved on one step at a time.
import { useCallback, useEffect, useState } from 'react'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { PageHeader } from '@ui/page-header'
import { listFactoryOrders, moveOrder } from './supplyApi'
import { nextStep, type SupplyOrder, type SupplyOrderStatus } from './supplyRules'
import { OrderCard, StatusSelect } from './SupplyOrderList'

export default function OrderInboxPage() {
  const [status, setStatus] = useState('')
  const [orders, setOrders] = useState<SupplyOrder[]>([])
  const [loading, setLoading] = useState(true)
  const [running, setRunning] = useState<string | null>(null)
  const [rejecting, setRejecting] = useState<SupplyOrder | null>(null)

  const load = useCallback(async (chosen: string) => {
    setLoading(true)
    const r = await listFactoryOrders(chosen)
    if (r.ok) setOrders(Array.isArray(r.data) ? r.data : [])
    setLoading(false)
  }, [])
  useEffect(() => {
    void load(status)
  }, [load, status])

  const move = async (order: SupplyOrder, to: SupplyOrderStatus) => {
    setRunning(order.id)
    const moved = await moveOrder(order.id, to)
    setRunning(null)
    if (to === 'REJECTED' && moved) setRejecting(null)
    if (moved) void load(status)
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Order Inbox" line="Manage incoming orders from pharmacies" action={<StatusSelect value={status} onChange={setStatus} />} />
      {loading ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : orders.length === 0 ? (
        <p className="text-sm text-muted-foreground">No orders found</p>
      ) : (
        <ul className="space-y-3">
          {orders.map((o) => {
            const step = nextStep(o.status)
            const busy = running === o.id
            return (
              <OrderCard
                key={o.id}
                order={o}
                party={`From: ${o.pharmacy?.name || '—'}`}
                itemsLabel="Order Items"
                actions={
                  <>
                    {step && (
                      <Button size="sm" className={step.className} disabled={busy} onClick={() => move(o, step.to)}>
                        {busy ? 'Processing...' : step.label}
                      </Button>
                    )}
                    {o.status === 'PENDING' && (
                      <Button size="sm" variant="outline" className="text-red-600" disabled={busy} onClick={() => setRejecting(o)}>
                        Reject
                      </Button>
                    )}
                  </>
                }
              />
            )
          })}
        </ul>
      )}
      <DeleteDialog
        open={rejecting !== null}
        onOpenChange={(open) => !open && setRejecting(null)}
        onConfirm={() => rejecting && move(rejecting, 'REJECTED')}
        loading={rejecting !== null && running === rejecting.id}
        title="Reject Order"
        confirmLabel="Reject"
        loadingLabel="Rejecting..."
        description={
          <>
            Are you sure you want to reject order <strong>#{rejecting?.orderNumber}</strong>? This action cannot be undone.
          </>
        }
      />
    </div>
  )
}
