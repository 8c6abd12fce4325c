// "My Orders": the orders this pharmacy placed with its factories.
import { useCallback, useEffect, useState } from 'react'
import { PageHeader } from '@ui/page-header'
import { listPharmacyOrders } from './supplyApi'
import type { SupplyOrder } from './supplyRules'
import { OrderCard, StatusSelect } from './SupplyOrderList'

export default function MyOrdersPage() {
  const [status, setStatus] = useState('')
  const [orders, setOrders] = useState<SupplyOrder[]>([])
  const [loading, setLoading] = useState(true)

  const load = useCallback(async (chosen: string) => {
    setLoading(true)
    const r = await listPharmacyOrders(chosen)
    if (r.ok) setOrders(Array.isArray(r.data) ? r.data : [])
    setLoading(false)
  }, [])
  useEffect(() => {
    void load(status)
  }, [load, status])

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="My Orders" line="Track orders placed with factories" action={<StatusSelect value={status} onChange={setStatus} />} />
      {loading ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : orders.length === 0 ? (
        <p className="text-sm text-muted-foreground">No orders found</p>
      ) : (
        <ul className="space-y-3">
          {orders.map((o) => (
            <OrderCard
              key={o.id}
              order={o}
              itemsLabel="Items"
              party={
                <>
                  Factory: {o.factory?.name || '—'} · {new Date(o.createdAt).toLocaleDateString()}
                </>
              }
            />
          ))}
        </ul>
      )}
    </div>
  )
}
