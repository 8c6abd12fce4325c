// The dashboard of a cashier, technician or manager (and a plain one for other staff) in a business
// without the HR module. The buttons lead to the sale screen and the repair tickets of the admin layout,
// whose own guards decide.
import { Link } from 'react-router'
import { apiFetch } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { buttonVariants } from '@ui/button'
import { PageSkeleton } from './PageSkeleton'
import { fetchDashboard, selectStaffDashboard, updateTicketStatus, type DashboardTicket } from './staffDashboardSlice'
import { orderAge, type StaffKind } from './workplaceRules'

const panel = 'rounded-xl border border-border bg-card p-5 shadow-xs'

function Figure({ label, value, loading }: { label: string; value: string | number; loading: boolean }) {
  return (
    <div className={panel}>
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-semibold text-card-foreground">{loading ? '...' : value}</p>
    </div>
  )
}

function ticketStatusClass(status: string): string {
  if (status === 'In Progress') return 'bg-blue-100 text-blue-700'
  if (status === 'Waiting for Parts') return 'bg-yellow-100 text-yellow-800'
  return 'bg-green-100 text-green-700'
}

function Footer({ to, children }: { to: string; children: string }) {
  return (
    <Link to={to} className="mt-3 block text-center text-sm font-medium text-primary hover:underline">
      {children}
    </Link>
  )
}

export function RoleDashboard({ name, kind }: { name: string; kind: StaffKind }) {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const { orders, tickets, lowStockProducts, openTicketsCount, todayOrdersCount, loading } = useAppSelector(selectStaffDashboard)
  const { cashier, technician, manager } = kind

  const cards: [string, string | number][] = cashier
    ? [
        ['Orders Today', todayOrdersCount],
        ['Active Session', '—'],
        ['Open Tickets', openTicketsCount],
      ]
    : technician
      ? [
          ['Assigned Tickets', tickets.length],
          ['In Progress', tickets.filter((t) => t.status === 'In Progress').length],
          ['Completed', '—'],
        ]
      : manager
        ? [
            ['Total Orders', todayOrdersCount],
            ['Open Tickets', openTicketsCount],
            ['Low Stock Items', lowStockProducts.length],
            ['Staff Active', '—'],
          ]
        : []

  if (loading && orders.length === 0 && tickets.length === 0) return <PageSkeleton cards={cards.length || 3} />

  const subtitle = cashier
    ? 'Ready to process your next sale'
    : technician
      ? 'Your assigned tickets and updates'
      : manager
        ? 'Manage your team and operations'
        : 'Welcome to your dashboard'

  const changeStatus = async (ticket: DashboardTicket, status: string) => {
    dispatch(updateTicketStatus({ id: ticket.id, status }))
    try {
      const res = await apiFetch(`/admin/tickets/${encodeURIComponent(ticket.id)}/status`, {
        method: 'PATCH',
        body: JSON.stringify({ status }),
      })
      if (!res.ok) void dispatch(fetchDashboard({ isTechnician: true }))
    } catch {
      void dispatch(fetchDashboard({ isTechnician: true }))
    }
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Welcome, {name}!</h1>
          <p className="mt-1 text-sm text-muted-foreground">{subtitle}</p>
        </div>
        <div className="flex gap-2">
          {(cashier || manager) && (
            <Link to="/admin/pos" className={buttonVariants()}>
              New Sale
            </Link>
          )}
          {(technician || manager) && (
            <Link to="/admin/tickets/new" className={buttonVariants({ variant: 'outline' })}>
              New Ticket
            </Link>
          )}
        </div>
      </div>

      {cards.length > 0 && (
        <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
          {cards.map(([label, value]) => (
            <Figure key={label} label={label} value={value} loading={loading} />
          ))}
        </div>
      )}

      {(cashier || manager) && (
        <div className="grid gap-6 lg:grid-cols-2">
          <section aria-label={cashier ? 'My Orders Today' : 'Recent Orders'} className={panel}>
            <h2 className="text-base font-semibold text-card-foreground">{cashier ? 'My Orders Today' : 'Recent Orders'}</h2>
            {orders.length === 0 ? (
              <p className="mt-3 text-sm text-muted-foreground">No orders yet</p>
            ) : (
              <ul className="mt-3 divide-y divide-border">
                {orders.map((o) => (
                  <li key={o.id} className="flex items-center justify-between gap-3 py-2 text-sm">
                    <div>
                      <p className="font-medium text-card-foreground">
                        {o.orderNumber}{' '}
                        <span className={o.status === 'Completed' ? 'text-green-600' : 'text-red-600'}>{o.status}</span>
                      </p>
                      <p className="text-muted-foreground">{o.customer?.name || o.customerName || 'Walk-in'}</p>
                    </div>
                    <div className="text-right">
                      <p className="font-medium text-card-foreground">{fmt(Number(o.totalAmount ?? 0))}</p>
                      <p className="text-xs text-muted-foreground">{orderAge(o.createdAt)}</p>
                    </div>
                  </li>
                ))}
              </ul>
            )}
            <Footer to="/admin/orders">View All Orders</Footer>
          </section>
          <section aria-label="Low Stock Alerts" className={panel}>
            <h2 className="text-base font-semibold text-card-foreground">Low Stock Alerts</h2>
            {lowStockProducts.length === 0 ? (
              <p className="mt-3 text-sm text-muted-foreground">No low stock items</p>
            ) : (
              <ul className="mt-3 divide-y divide-border">
                {lowStockProducts.map((p) => (
                  <li key={p.id} className="flex items-center justify-between py-2 text-sm">
                    <div>
                      <p className="font-medium text-card-foreground">{p.name}</p>
                      <p className="text-muted-foreground">Min: {p.lowStockThreshold ?? 10} units</p>
                    </div>
                    <p>
                      <span className="font-semibold text-red-600">{p.stock ?? 0}</span>{' '}
                      <span className="text-muted-foreground">in stock</span>
                    </p>
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>
      )}

      {technician && (
        <section aria-label="My Assigned Tickets" className={panel}>
          <h2 className="text-base font-semibold text-card-foreground">My Assigned Tickets</h2>
          {tickets.length === 0 ? (
            <p className="mt-3 text-sm text-muted-foreground">No tickets assigned</p>
          ) : (
            <ul className="mt-3 divide-y divide-border">
              {tickets.map((t) => (
                <li key={t.id} aria-label={t.ticketNumber ?? t.id} className="space-y-1 py-3 text-sm">
                  <div className="flex flex-wrap items-center justify-between gap-2">
                    <p className="font-medium text-card-foreground">
                      {t.ticketNumber} · {t.customerName || t.customer?.name}
                    </p>
                    <span className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${ticketStatusClass(t.status)}`}>{t.status}</span>
                  </div>
                  <p className="text-muted-foreground">
                    {[t.brand, t.model].filter(Boolean).join(' ')} — {t.deviceType}
                  </p>
                  <p className="text-card-foreground">{t.issue}</p>
                  {t.status === 'In Progress' && (
                    <div className="flex gap-2 pt-1">
                      <button type="button" className={buttonVariants({ size: 'sm' })} onClick={() => void changeStatus(t, 'Completed')}>
                        Mark Completed
                      </button>
                      <button
                        type="button"
                        className={buttonVariants({ size: 'sm', variant: 'outline' })}
                        onClick={() => void changeStatus(t, 'Waiting for Parts')}
                      >
                        Waiting for Parts
                      </button>
                    </div>
                  )}
                </li>
              ))}
            </ul>
          )}
          <Footer to="/admin/tickets">View All Tickets</Footer>
        </section>
      )}
    </div>
  )
}
