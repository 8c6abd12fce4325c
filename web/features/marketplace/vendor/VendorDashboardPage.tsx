// "Vendor Dashboard": the vendor's sales counts and, for a business that also buys, its purchases.
import { useEffect, useState } from 'react'
import { Link } from 'react-router'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { hasPermissionCode } from '@core/routing/access'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppSelector } from '@core/store'
import { deliveryChipClass, statusLabel } from '@core/wholesale/wholesaleStatus'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { cn } from '@ui/utils'

interface VendorDashboard {
  total: number
  pending: number
  confirmed: number
  outForDelivery: number
  delivered: number
  cancelled: number
  revenue: number
  buyerStats?: {
    total: number
    pending: number
    delivered: number
    totalSpent: number
    recentOrders: { id: string; orderNumber: string; vendorName: string; total: number; status: string }[]
  } | null
}

function Card({ label, value }: { label: string; value: string | number }) {
  return (
    <section className="rounded-lg border border-border bg-card p-4" aria-label={label}>
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="text-2xl font-semibold text-foreground">{value}</p>
    </section>
  )
}

export default function VendorDashboardPage() {
  const { fmt } = useCurrency()
  const user = useAppSelector(selectUser)
  const buys = hasPermissionCode(user, 'access_vendor_buyer')
  const [data, setData] = useState<VendorDashboard | null>(null)
  const [loading, setLoading] = useState(true)
  useEffect(() => {
    let live = true
    apiFetch('/admin/vendor/dashboard')
      .then(async (res) => (res.ok ? ((await res.json()) as { data?: VendorDashboard }).data ?? null : null))
      .catch(() => null)
      .then((d) => {
        if (!live) return
        setData(d)
        setLoading(false)
      })
    return () => {
      live = false
    }
  }, [])
  const b = data?.buyerStats
  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Vendor Dashboard" line="Overview of your vendor activity" />
      {loading ? (
        <Skeletons count={6} layout="grid grid-cols-2 gap-4 md:grid-cols-3" block="h-24 rounded-lg" />
      ) : data ? (
        <>
          <h2 className="text-lg font-semibold">Sales (As Vendor)</h2>
          <div className="grid grid-cols-2 gap-4 md:grid-cols-3">
            <Card label="Total Orders" value={data.total} />
            <Card label="Pending" value={data.pending} />
            <Card label="Confirmed" value={data.confirmed} />
            <Card label="Out for Delivery" value={data.outForDelivery} />
            <Card label="Delivered" value={data.delivered} />
            <Card label="Cancelled" value={data.cancelled} />
            <Card label="Total Revenue (Delivered Orders)" value={fmt(Number(data.revenue) || 0)} />
          </div>
          {buys && b && (
            <>
              <h2 className="text-lg font-semibold">Purchases (As Buyer)</h2>
              <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
                <Card label="Total Purchases" value={b.total} />
                <Card label="Pending Orders" value={b.pending} />
                <Card label="Received" value={b.delivered} />
                <Card label="Total Spent (Received Orders)" value={fmt(Number(b.totalSpent) || 0)} />
              </div>
              <section className="rounded-lg border border-border bg-card p-4">
                <div className="mb-3 flex items-center justify-between">
                  <h3 className="font-medium">Recent Purchase Orders</h3>
                  <Link to="/admin/wholesale-orders" className="text-sm text-blue-600">
                    View all{' '}
                  </Link>
                </div>
                {b.recentOrders.length === 0 ? (
                  <div className="text-sm text-muted-foreground">
                    <p>No purchase orders yet.</p>
                    <p>Browse the marketplace to place your first wholesale order.</p>
                  </div>
                ) : (
                  <ul className="space-y-2 text-sm">
                    {b.recentOrders.map((o) => (
                      <li key={o.id} className="flex flex-wrap items-center justify-between gap-2">
                        <span>
                          <span className="font-mono">{o.orderNumber}</span> <span className="text-muted-foreground">from {o.vendorName}</span>
                        </span>
                        <span className="flex items-center gap-2">
                          {fmt(Number(o.total) || 0)}
                          <span className={cn('rounded-full px-2 py-0.5 text-xs', deliveryChipClass(o.status))}>{statusLabel(o.status)}</span>
                        </span>
                      </li>
                    ))}
                  </ul>
                )}
              </section>
            </>
          )}
        </>
      ) : null}
    </div>
  )
}
