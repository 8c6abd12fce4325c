// The business portal's index: greeting, period figures, revenue chart, staff, top products, latest orders.
import { lazy, Suspense, useEffect, useMemo, useState, type ReactNode } from 'react'
import { Navigate, useNavigate } from 'react-router'
import { Plus, Store, Ticket, User as UserIcon } from 'lucide-react'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { hasPermissionCode, verticalDashboardPath } from '@core/routing/access'
import { isBuiltPath } from '@core/routing/builtRoutes'
import { useAppDispatch, useAppSelector } from '@core/store'
import {
  fetchWholesaleOrders,
  selectWholesaleOrders,
  selectWholesaleOrdersError,
  selectWholesaleOrdersLoading,
} from '@core/wholesale/wholesaleOrdersSlice'
import { statusChipClass, statusLabel, wholesaleFigures } from '@core/wholesale/wholesaleStatus'
import { Button } from '@ui/button'
import { cn } from '@ui/utils'
import {
  availabilityOf,
  fetchReport,
  fetchStatic,
  selectDashboard,
  type Availability,
  type DashboardOrder,
  type DashboardPeriod,
} from './adminDashboardSlice'
import {
  barHeight,
  chartBuckets,
  firstWord,
  initial,
  orderStatusClass,
  ordersCaption,
  periodLabel,
  periods,
  relativeTime,
  revenueCaption,
  roleLabel,
  tileColours,
  visibleTiles,
  type ChartBar,
  type TileKey,
} from './dashboardRules'

interface StaffMember {
  id?: string | number
  fullName?: string | null
  role?: string | null
  isActive?: boolean
}

/** What a panel says instead of its figures when their request was refused or failed. */
export const unavailableTexts: Record<Exclude<Availability, 'ok'>, string> = {
  refused: 'Not available for your account',
  failed: 'Could not be loaded right now',
}

function Unavailable({ availability, className }: { availability: Availability; className?: string }) {
  return (
    <p className={cn('text-center text-sm text-muted-foreground', className)}>
      {availability === 'refused' ? unavailableTexts.refused : unavailableTexts.failed}
    </p>
  )
}

const Placeholder = ({ className }: { className?: string }) => <div className={cn('animate-pulse rounded bg-muted', className)} />

function placeholderHeights(): number[] {
  return Array.from({ length: 14 }, () => 30 + Math.random() * 70)
}

function PlaceholderBars() {
  const [heights] = useState(placeholderHeights)
  return (
    <div className="flex h-[220px] items-end gap-2" aria-hidden="true">
      {heights.map((h, i) => (
        <div key={i} className="flex-1 animate-pulse rounded-t bg-muted" style={{ height: `${h}%` }} />
      ))}
    </div>
  )
}

function DashboardSkeleton() {
  return (
    <div className="space-y-6 p-6" data-testid="dashboard-skeleton">
      <div className="space-y-2">
        <Placeholder className="h-7 w-64" />
        <Placeholder className="h-4 w-80" />
      </div>
      <div className="flex gap-2">
        <Placeholder className="h-9 w-28" />
        <Placeholder className="h-9 w-28" />
      </div>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {[0, 1, 2, 3].map((i) => (
          <Placeholder key={i} className="h-28" />
        ))}
      </div>
      <div className="rounded-lg border border-border bg-card p-4">
        <PlaceholderBars />
      </div>
      <div className="space-y-2 rounded-lg border border-border bg-card p-4">
        {[0, 1, 2].map((i) => (
          <Placeholder key={i} className="h-8" />
        ))}
      </div>
      <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
        <Placeholder className="h-48" />
        <Placeholder className="h-48" />
      </div>
    </div>
  )
}

// The chart library loads beside the dashboard's first requests, not before them.
const RevenueBars = lazy(() => import('./RevenueBars'))

function RevenueChart({ bars, fmt }: { bars: ChartBar[]; fmt: (n: number) => string }) {
  const [hovered, setHovered] = useState<number | null>(null)
  const highest = Math.max(0, ...bars.map((b) => b.revenue))
  const data = bars.map((b) => ({ ...b, height: barHeight(b.revenue, highest) }))
  const active = hovered !== null ? data[hovered] : undefined
  return (
    <div className="relative">
      <div className="mb-2 h-7">
        {active && (
          <span className="inline-block rounded-md bg-gray-900 px-2 py-1 text-xs font-medium text-white" role="status">
            {active.label} — {fmt(active.revenue)}
          </span>
        )}
      </div>
      <Suspense
        fallback={
          <div className="h-[250px] pb-[30px]">
            <PlaceholderBars />
          </div>
        }
      >
        <RevenueBars data={data} hovered={hovered} onHover={setHovered} />
      </Suspense>
    </div>
  )
}

/** The buyer's wholesale orders at a glance (businesses that may buy on the marketplace). */
function WholesalePanel({ fmt }: { fmt: (n: number) => string }) {
  const navigate = useNavigate()
  const orders = useAppSelector(selectWholesaleOrders)
  const loading = useAppSelector(selectWholesaleOrdersLoading)
  // A failed load is unknown, like the other panels' figures: a dash, never a zero.
  const failed = useAppSelector(selectWholesaleOrdersError) !== null && !loading
  const figures = wholesaleFigures(orders)
  const tiles = [
    ['Total Orders', String(figures.totalOrders)],
    ['In Progress', String(figures.inProgress)],
    ['Delivered', String(figures.delivered)],
    ['Total Spend', fmt(figures.totalSpend)],
  ]
  return (
    <section className="space-y-4 rounded-lg border border-border bg-card p-4" aria-label="Wholesale Purchases">
      <div className="flex items-center justify-between">
        <h2 className="flex items-center gap-2 font-semibold text-foreground">
          <Store className="size-5" /> Wholesale Purchases
        </h2>
        <Button variant="outline" size="sm" onClick={() => navigate('/admin/wholesale-orders')}>
          View All Orders
        </Button>
      </div>
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-4">
        {tiles.map(([title, value]) => (
          <div key={title} className="rounded-lg border border-border p-3" data-testid={`wholesale-${title}`}>
            <p className="text-xs text-muted-foreground">{title}</p>
            <p className="mt-1 text-xl font-semibold text-foreground">{loading ? '...' : failed ? '—' : value}</p>
          </div>
        ))}
      </div>
      <div>
        <h3 className="mb-2 text-sm font-medium text-foreground">Recent Wholesale Orders</h3>
        {loading ? (
          <div className="space-y-2">
            {[0, 1, 2].map((i) => (
              <Placeholder key={i} className="h-8" />
            ))}
          </div>
        ) : failed ? (
          <Unavailable availability="failed" className="py-6" />
        ) : figures.newest.length === 0 ? (
          <div className="flex flex-col items-center gap-2 py-6 text-sm text-muted-foreground">
            No wholesale orders yet
            <Button variant="outline" size="sm" onClick={() => navigate('/admin/marketplace')}>
              Browse Marketplace
            </Button>
          </div>
        ) : (
          <ul className="divide-y divide-border">
            {figures.newest.map((o) => (
              <li key={o.id} className="flex items-center gap-3 py-2 text-sm">
                <span className="font-mono text-foreground">{o.orderNumber}</span>
                <span className={cn('rounded-full px-2 py-0.5 text-xs', statusChipClass(o.status))}>
                  {statusLabel(o.status)}
                </span>
                <span className="flex-1 truncate text-muted-foreground">
                  {o.vendorBusiness?.name} · {o.lines.length} {o.lines.length === 1 ? 'item' : 'items'} · {new Date(o.createdAt).toLocaleDateString()}
                </span>
                <span className="font-medium text-foreground">{fmt(Number(o.total) || 0)}</span>
              </li>
            ))}
          </ul>
        )}
      </div>
    </section>
  )
}

/** `loungePanel`: the snooker or arcade lounge at a glance, drawn by the gaming area (it shows itself only for a lounge). */
export default function OwnerDashboardPage({ loungePanel }: { loungePanel?: ReactNode } = {}) {
  const user = useAppSelector(selectUser)
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { fmt } = useCurrency()
  const { recentOrders, lowStockCount, openTickets, staticLoading, peeks, report, reportLoading, reportAvailability } =
    useAppSelector(selectDashboard)
  const [period, setPeriod] = useState<DashboardPeriod>('7d')
  const [staff, setStaff] = useState<StaffMember[]>([])
  const [staffLoading, setStaffLoading] = useState(true)
  const [staffAvailability, setStaffAvailability] = useState<Availability>('ok')

  const forwardTo = (user?.permissionCodes ?? []).includes('manage_businesses') ? '/admin' : verticalDashboardPath(user?.primaryDashboard)
  const stays = forwardTo === '/admin'
  const codes = user?.businessPermissionCodes ?? []
  // The business may buy wholesale, and so may this user (else the orders would only be refused).
  const wholesaleShown = (codes.length === 0 || codes.includes('access_vendor_buyer')) && hasPermissionCode(user, 'access_vendor_buyer')

  useEffect(() => {
    if (stays && wholesaleShown) void dispatch(fetchWholesaleOrders())
  }, [dispatch, stays, wholesaleShown])

  useEffect(() => {
    if (!stays) return
    void dispatch(fetchStatic())
    let live = true
    apiFetch('/admin/staff')
      .then(async (response): Promise<[StaffMember[], Availability]> => {
        const availability = availabilityOf(response.status)
        if (availability !== 'ok') return [[], availability]
        const body = (await response.json()) as { data?: unknown }
        return [Array.isArray(body?.data) ? (body.data as StaffMember[]) : [], 'ok']
      })
      .catch((): [StaffMember[], Availability] => [[], 'failed'])
      .then(([members, availability]) => {
        if (!live) return
        setStaff(members)
        setStaffAvailability(availability)
        setStaffLoading(false)
      })
    return () => {
      live = false
    }
  }, [dispatch, stays])

  useEffect(() => {
    if (stays) void dispatch(fetchReport({ period }))
  }, [dispatch, period, stays])

  const bars = useMemo(() => chartBuckets(report?.revenueByDay, period), [report, period])

  if (!stays) return <Navigate to={forwardTo} replace />
  if (staticLoading && recentOrders.length === 0) return <DashboardSkeleton />

  const label = periodLabel(period)
  const tiles = visibleTiles(user)
  const revenue = (Number(report?.totalRevenue) || 0) + (Number(report?.ticketRevenue) || 0)
  const reportShown = reportLoading || reportAvailability === 'ok'
  // A figure whose request was refused or failed is unknown: a dash and a note, never a zero.
  const tileOf = (title: string, value: string, caption: string, available: boolean) =>
    available ? { title, value, caption } : { title, value: '—', caption: 'Not available' }
  const tileContent: Record<TileKey, { title: string; value: string; caption: string }> = {
    revenue: tileOf('Revenue', reportLoading ? '...' : fmt(revenue), revenueCaption(label, Number(report?.ticketRevenue) || 0, fmt), reportShown),
    orders: tileOf('Orders', reportLoading ? '...' : String(Number(report?.totalOrders) || 0), ordersCaption(label), reportShown),
    tickets: tileOf('Open Tickets', staticLoading ? '...' : String(openTickets), 'currently pending', staticLoading || peeks.tickets === 'ok'),
    lowStock: tileOf('Low Stock Alerts', String(lowStockCount), 'below threshold', staticLoading || peeks.lowStock === 'ok'),
  }
  const topProducts = report?.topProducts ?? []
  const openOrder = (order: DashboardOrder) => navigate('/admin/orders', { state: { openOrderId: order.id } })

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Welcome back, {firstWord(user?.name)}!</h1>
          <p className="text-sm text-muted-foreground">Here's your business overview for today</p>
        </div>
        <div className="flex flex-wrap gap-2">
          {hasPermissionCode(user, 'pos_sales') && (
            <Button onClick={() => navigate('/admin/pos')}>
              <Plus className="size-4" /> New Sale
            </Button>
          )}
          {hasPermissionCode(user, 'create_tickets') && isBuiltPath('/admin/tickets') && (
            <Button variant="outline" onClick={() => navigate('/admin/tickets')}>
              <Ticket className="size-4" /> New Ticket
            </Button>
          )}
        </div>
      </div>

      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="text-sm text-muted-foreground">
          Showing data for: <span className="font-medium text-foreground">{label}</span>
        </p>
        <div className="flex gap-1" role="group" aria-label="Period">
          {periods.map((p) => (
            <button
              key={p.value}
              type="button"
              aria-pressed={p.value === period}
              onClick={() => setPeriod(p.value)}
              className={cn(
                'rounded-md px-3 py-1.5 text-sm font-medium',
                p.value === period ? 'bg-blue-600 text-white' : 'border border-border bg-background text-foreground hover:bg-accent',
              )}
            >
              {p.button}
            </button>
          ))}
        </div>
      </div>

      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {tiles.map((key, i) => {
          const tile = tileContent[key]
          return (
            <div key={key} className={cn('rounded-xl bg-gradient-to-br p-5 text-white shadow-sm', tileColours[i])} data-testid={`tile-${key}`}>
              <p className="text-sm font-medium text-white/80">{tile.title}</p>
              <p className="mt-2 text-2xl font-bold">{tile.value}</p>
              <p className="mt-1 text-xs text-white/80">{tile.caption}</p>
            </div>
          )
        })}
      </div>

      <div className="grid grid-cols-1 gap-4 lg:grid-cols-3">
        <section className="rounded-lg border border-border bg-card p-4 lg:col-span-2" aria-label="Revenue">
          <div className="mb-2 flex items-center justify-between">
            <h2 className="font-semibold text-foreground">Revenue</h2>
            {reportLoading && report && <span className="text-xs text-muted-foreground">Updating...</span>}
          </div>
          {reportLoading && !report ? (
            <PlaceholderBars />
          ) : !reportShown ? (
            <Unavailable availability={reportAvailability} className="flex h-[220px] items-center justify-center" />
          ) : bars.length === 0 ? (
            <p className="flex h-[220px] items-center justify-center text-sm text-muted-foreground">No revenue data for this period</p>
          ) : (
            <RevenueChart bars={bars} fmt={fmt} />
          )}
        </section>

        <section className="rounded-lg border border-border bg-card p-4" aria-label="Staff">
          <div className="mb-3 flex items-center justify-between">
            <h2 className="font-semibold text-foreground">Staff</h2>
            {!staffLoading && staffAvailability === 'ok' && <span className="text-xs text-muted-foreground">{staff.length} total</span>}
          </div>
          {staffLoading ? (
            <div className="space-y-2">
              {[0, 1, 2].map((i) => (
                <Placeholder key={i} className="h-10" />
              ))}
            </div>
          ) : staffAvailability !== 'ok' ? (
            <Unavailable availability={staffAvailability} className="py-8" />
          ) : staff.length === 0 ? (
            <div className="flex flex-col items-center gap-2 py-8 text-sm text-muted-foreground">
              <UserIcon className="size-8" />
              No staff members yet
            </div>
          ) : (
            <ul className="space-y-2">
              {staff.slice(0, 6).map((m, i) => (
                <li key={m.id ?? i} className="flex items-center gap-3">
                  <span className="flex size-8 items-center justify-center rounded-full bg-blue-100 text-sm font-semibold text-blue-700">
                    {initial(m.fullName)}
                  </span>
                  <div className="min-w-0 flex-1">
                    <p className="truncate text-sm font-medium text-foreground">{m.fullName}</p>
                    <p className="text-xs text-muted-foreground">{roleLabel(m.role)}</p>
                  </div>
                  <span className={cn('rounded-full px-2 py-0.5 text-xs', m.isActive ? 'bg-green-100 text-green-700' : 'bg-gray-100 text-gray-600')}>
                    {m.isActive ? 'Active' : 'Inactive'}
                  </span>
                </li>
              ))}
            </ul>
          )}
          {isBuiltPath('/admin/staff') && (
            <Button variant="ghost" className="mt-3 w-full" onClick={() => navigate('/admin/staff')}>
              View All Staff
            </Button>
          )}
        </section>
      </div>

      <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
        <section className="rounded-lg border border-border bg-card p-4" aria-label="Top Selling Products">
          <div className="mb-3 flex items-center justify-between">
            <h2 className="font-semibold text-foreground">Top Selling Products</h2>
            <span className="text-xs text-muted-foreground">{label}</span>
          </div>
          {reportLoading ? (
            <div className="space-y-2">
              {[0, 1, 2, 3].map((i) => (
                <Placeholder key={i} className="h-8" />
              ))}
            </div>
          ) : !reportShown ? (
            <Unavailable availability={reportAvailability} className="py-8" />
          ) : topProducts.length === 0 ? (
            <p className="py-8 text-center text-sm text-muted-foreground">No sales data yet</p>
          ) : (
            <ul className="divide-y divide-border">
              {topProducts.map((p, i) => (
                <li key={p.id} className="flex items-center gap-3 py-2 text-sm">
                  <span className="w-8 text-muted-foreground">#{i + 1}</span>
                  <span className="flex-1 truncate font-medium text-foreground">{p.name}</span>
                  <span className="text-muted-foreground">{p.qty} sold</span>
                  <span className="font-medium text-green-600">{fmt(p.revenue)}</span>
                </li>
              ))}
            </ul>
          )}
        </section>

        <section className="rounded-lg border border-border bg-card p-4" aria-label="Recent Orders">
          <h2 className="mb-3 font-semibold text-foreground">Recent Orders</h2>
          {staticLoading ? (
            <div className="space-y-2">
              {[0, 1, 2, 3].map((i) => (
                <Placeholder key={i} className="h-10" />
              ))}
            </div>
          ) : peeks.orders !== 'ok' ? (
            <Unavailable availability={peeks.orders} className="py-8" />
          ) : recentOrders.length === 0 ? (
            <p className="py-8 text-center text-sm text-muted-foreground">No orders yet</p>
          ) : (
            <ul className="divide-y divide-border">
              {recentOrders.map((o) => (
                <li key={o.id}>
                  <button type="button" className="flex w-full items-center gap-3 py-2 text-left text-sm hover:bg-accent" onClick={() => openOrder(o)}>
                    <span className="font-medium text-blue-600">{o.orderNumber}</span>
                    <span className={cn('rounded-full px-2 py-0.5 text-xs', orderStatusClass(o.status))}>{o.status}</span>
                    <span className="flex-1 truncate text-muted-foreground">{o.customer?.name || 'Walk-in'}</span>
                    <span className="font-medium text-foreground">{fmt(Number(o.totalAmount) || 0)}</span>
                    <span className="w-20 text-right text-xs text-muted-foreground">{relativeTime(o.placedAt)}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
          <Button variant="ghost" className="mt-3 w-full" onClick={() => navigate('/admin/orders')}>
            View All Orders
          </Button>
        </section>
      </div>

      {loungePanel}
      {wholesaleShown && <WholesalePanel fmt={fmt} />}
    </div>
  )
}
