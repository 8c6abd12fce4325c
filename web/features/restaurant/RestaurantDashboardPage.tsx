// "/admin/restaurant/dashboard": today's revenue, the open orders, free tables and the menu's size; the
// newest open orders and the first tables.
import * as React from 'react'
import { Link } from 'react-router'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { cn } from '@ui/utils'
import { request, restaurantPath } from './restaurantRequests'
import {
  amountOf,
  availableTablesText,
  itemsSummary,
  orderTitle,
  tableStatusClasses,
  type RestaurantDashboard,
  type RestaurantTable,
} from './restaurantRules'
import { Figure, OrderStatusBadge } from './StatusBadge'

const linkClasses = 'text-sm font-medium text-blue-600 hover:underline dark:text-blue-400'

export default function RestaurantDashboardPage() {
  const { fmt } = useCurrency()
  const [figures, setFigures] = React.useState<RestaurantDashboard | null>(null)
  const [tables, setTables] = React.useState<RestaurantTable[]>([])
  const [loading, setLoading] = React.useState(true)

  React.useEffect(() => {
    let live = true
    void Promise.all([
      request<RestaurantDashboard>(restaurantPath('dashboard'), 'Failed to load the dashboard'),
      request<RestaurantTable[]>(restaurantPath('tables'), 'Failed to load tables'),
    ]).then(([d, t]) => {
      if (!live) return
      if (d.ok) setFigures(d.data)
      else toast.error(d.error)
      if (t.ok) setTables(Array.isArray(t.data) ? t.data : [])
      else if (d.ok) toast.error(t.error)
      setLoading(false)
    })
    return () => {
      live = false
    }
  }, [])

  const shown = (v: string) => (loading ? '...' : v)
  const recent = figures?.recentOrders ?? []

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Restaurant Dashboard</h1>
        <p className="text-sm text-muted-foreground">Restaurant operations overview</p>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <Figure label="Today's Revenue" value={shown(figures ? fmt(amountOf(figures.todayRevenue)) : '—')} caption="today" />
        <Figure label="Active Orders" value={shown(String(figures?.pendingOrders ?? 0))} caption="in progress" />
        <Figure
          label="Available Tables"
          value={shown(availableTablesText(figures?.availableTables ?? 0, figures?.tables ?? 0))}
          caption="currently"
        />
        <Figure label="Menu Items" value={shown(String(figures?.menuItems ?? 0))} caption="total" />
      </div>
      <div className="flex flex-wrap gap-3">
        {[
          ['Tables', 'tables'],
          ['Menu', 'menu'],
          ['Orders', 'orders'],
        ].map(([label, to]) => (
          <Link key={to} to={`/admin/restaurant/${to}`} className="rounded-md border border-border bg-card px-4 py-2 text-sm font-medium hover:bg-accent">
            {label}
          </Link>
        ))}
      </div>
      <div className="grid gap-6 lg:grid-cols-2">
        <section className="rounded-lg border border-border bg-card p-4" aria-label="Active Orders">
          <div className="mb-3 flex items-center justify-between">
            <h2 className="text-lg font-semibold">Active Orders</h2>
            <Link to="/admin/restaurant/orders" className={linkClasses}>
              View All Orders
            </Link>
          </div>
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading...</p>
          ) : recent.length === 0 ? (
            <p className="text-sm text-muted-foreground">No recent orders</p>
          ) : (
            <ul className="divide-y divide-border">
              {recent.map((o) => (
                <li key={o.id} className="flex items-start justify-between gap-3 py-2" data-testid="active-order">
                  <div>
                    <p className="font-medium">{orderTitle(o)}</p>
                    <p className="text-sm text-muted-foreground">{itemsSummary(o.items)}</p>
                  </div>
                  <div className="flex flex-col items-end gap-1">
                    <OrderStatusBadge status={o.status} />
                    <span className="text-sm font-medium">{fmt(amountOf(o.total))}</span>
                  </div>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="rounded-lg border border-border bg-card p-4" aria-label="Table Overview">
          <div className="mb-3 flex items-center justify-between">
            <h2 className="text-lg font-semibold">Table Overview</h2>
            <Link to="/admin/restaurant/tables" className={linkClasses}>
              Manage Tables
            </Link>
          </div>
          {!loading && tables.length === 0 ? (
            <p className="text-sm text-muted-foreground">No tables configured</p>
          ) : (
            <div className="grid grid-cols-4 gap-2">
              {tables.slice(0, 8).map((t) => (
                <div key={t.id} className={cn('rounded-md border p-2 text-center', tableStatusClasses(t.status))}>
                  <p className="text-xs">Table</p>
                  <p className="text-lg font-semibold">{t.tableNumber}</p>
                  <p className="text-xs">{`${t.capacity} seats`}</p>
                </div>
              ))}
            </div>
          )}
          <div className="mt-3 flex gap-4 text-xs text-muted-foreground">
            {[
              ['Available', 'bg-green-500'],
              ['Occupied', 'bg-red-500'],
              ['Reserved', 'bg-yellow-500'],
            ].map(([label, dot]) => (
              <span key={label} className="inline-flex items-center gap-1">
                <span className={cn('size-2 rounded-full', dot)} aria-hidden />
                {label}
              </span>
            ))}
          </div>
        </section>
      </div>
    </div>
  )
}
