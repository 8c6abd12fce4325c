import { afterEach, describe, expect, it, vi } from 'vitest'
import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { createAppStore } from '@app/store'
import { setBuiltRoutes } from '@core/routing/builtRoutes'
import { renderRoutes, signIn } from '@core/testing'
import OwnerDashboardPage from './OwnerDashboardPage'
import { fetchReport, fetchStatic, selectDashboard } from './adminDashboardSlice'

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

type Answers = Record<string, () => Response>

function mockApi(answers: Answers) {
  const fn = vi.fn(async (url: string) => {
    const path = new URL(String(url)).pathname.replace('/api/v1', '')
    return (answers[path] ?? (() => json({ message: 'Not found' }, 404)))()
  })
  vi.stubGlobal('fetch', fn)
  return fn
}

const shop: Answers = {
  '/admin/orders': () =>
    json({
      data: [{ id: 'o1', orderNumber: 'ORD-00042', status: 'Completed', customer: null, totalAmount: 25, placedAt: new Date().toISOString() }],
      pagination: { page: 1, limit: 4, total: 1, totalPages: 1 },
    }),
  '/admin/products': () => json({ data: [{ id: 'p1', stock: 2, lowStockThreshold: 5 }], total: 17 }),
  '/admin/tickets': () => json({ data: [], total: 0 }),
  '/admin/staff': () => json({ data: [{ id: 's1', fullName: 'casey cashier', role: 'cashier', isActive: true }, { id: 's2', fullName: '', role: null, isActive: false }] }),
  '/admin/reports/summary': () =>
    json({
      data: {
        totalRevenue: 100,
        ticketRevenue: 20,
        totalOrders: 3,
        revenueByDay: [{ date: '2026-12-14', revenue: 100 }],
        topProducts: [{ id: 'p9', name: 'Cable', qty: 4, revenue: 40 }],
      },
    }),
}

const routes = [
  { path: '/admin', element: <OwnerDashboardPage /> },
  { path: '/admin/orders', element: <p>Invoices page</p> },
  { path: '/admin/medical/dashboard', element: <p>Medical dashboard</p> },
]

afterEach(() => {
  vi.unstubAllGlobals()
  localStorage.clear()
})

describe('adminDashboard slice', () => {
  it('takes the peeks, counting low stock by the catalogue filter total, and marks refused and failed ones', async () => {
    const store = createAppStore()
    const fetchMock = mockApi(shop)
    await store.dispatch(fetchStatic())
    const state = selectDashboard(store.getState())
    expect(state.recentOrders.map((o) => o.orderNumber)).toEqual(['ORD-00042'])
    expect(state.lowStockCount).toBe(17)
    expect(state.openTickets).toBe(0)
    expect(state.staticLoading).toBe(false)
    const urls = fetchMock.mock.calls.map(([u]) => String(u))
    expect(urls.some((u) => u.endsWith('/admin/orders?page=1&limit=4'))).toBe(true)
    expect(urls.some((u) => u.includes('/admin/products?') && u.includes('lowStock=true'))).toBe(true)
    expect(urls.some((u) => u.endsWith('/admin/tickets?limit=1&status=New'))).toBe(true)

    expect(state.peeks).toEqual({ orders: 'ok', lowStock: 'ok', tickets: 'ok' })

    mockApi({
      '/admin/orders': () => json({ message: 'You do not have permission to view orders' }, 403),
      '/admin/products': () => {
        throw new TypeError('Failed to fetch')
      },
      '/admin/tickets': () => json({ data: [], total: 3 }),
    })
    await store.dispatch(fetchStatic())
    expect(selectDashboard(store.getState())).toMatchObject({
      recentOrders: [],
      lowStockCount: 0,
      openTickets: 3,
      peeks: { orders: 'refused', lowStock: 'failed', tickets: 'ok' },
      error: null,
    })
  })

  it('stores the report, and clears it with "Failed to load report" when refused', async () => {
    const store = createAppStore()
    const fetchMock = mockApi(shop)
    await store.dispatch(fetchReport({ period: '90d' }))
    expect(String(fetchMock.mock.calls[0][0])).toMatch(/\/admin\/reports\/summary\?period=90d$/)
    expect(selectDashboard(store.getState()).report?.totalOrders).toBe(3)
    expect(selectDashboard(store.getState()).reportAvailability).toBe('ok')
    mockApi({ '/admin/reports/summary': () => json({ message: 'no' }, 500) })
    await store.dispatch(fetchReport({ period: '7d' }))
    expect(selectDashboard(store.getState())).toMatchObject({
      report: null,
      reportLoading: false,
      reportAvailability: 'failed',
      error: 'Failed to load report',
    })
    mockApi({ '/admin/reports/summary': () => json({ message: 'no' }, 403) })
    await store.dispatch(fetchReport({ period: '7d' }))
    expect(selectDashboard(store.getState()).reportAvailability).toBe('refused')
  })
})

describe('OwnerDashboardPage', () => {
  it('greets the owner and shows figures, staff, top products and the latest order, which opens its detail', async () => {
    signIn({ role: 'admin', name: 'Dana Owner', permissionCodes: [], primaryDashboard: 'pos' })
    mockApi(shop)
    const view = await renderRoutes(routes, '/admin', createAppStore())
    expect(await screen.findByRole('heading', { name: 'Welcome back, Dana!' })).toBeInTheDocument()
    await waitFor(() => expect(within(screen.getByTestId('tile-revenue')).getByText('$120.00')).toBeInTheDocument())
    expect(within(screen.getByTestId('tile-orders')).getByText('3')).toBeInTheDocument()
    expect(screen.getByTestId('tile-revenue')).toHaveTextContent('Last 7 Days · sales not refunded or cancelled, and $20.00 of repair advances')
    expect(screen.getByTestId('tile-orders')).toHaveTextContent('Last 7 Days · sales not refunded or cancelled')
    expect(within(screen.getByTestId('tile-tickets')).getByText('0')).toBeInTheDocument()
    expect(within(screen.getByTestId('tile-lowStock')).getByText('17')).toBeInTheDocument()

    const staff = screen.getByRole('region', { name: 'Staff' })
    expect(await within(staff).findByText('2 total')).toBeInTheDocument()
    expect(within(staff).getByText('C')).toBeInTheDocument()
    expect(within(staff).getByText('?')).toBeInTheDocument()
    expect(within(staff).getByText('Cashier')).toBeInTheDocument()
    expect(within(staff).getAllByText('Staff')).toHaveLength(2) // the heading and the missing role
    expect(within(staff).getByText('Inactive')).toBeInTheDocument()

    const top = screen.getByRole('region', { name: 'Top Selling Products' })
    expect(within(top).getByText('4 sold')).toBeInTheDocument()
    expect(within(top).getByText('$40.00')).toBeInTheDocument()

    const recent = screen.getByRole('region', { name: 'Recent Orders' })
    expect(within(recent).getByText('Walk-in')).toBeInTheDocument()
    expect(within(recent).getByText('just now')).toBeInTheDocument()
    await userEvent.click(within(recent).getByText('ORD-00042'))
    expect(view.pathname()).toBe('/admin/orders')
    expect(view.router.state.location.state).toEqual({ openOrderId: 'o1' })
  })

  it('asks for the chosen period and shows the empty texts for empty answers', async () => {
    signIn({ role: 'admin', name: 'Dana', permissionCodes: [] })
    const empty = () => json({ data: [], total: 0 })
    const fetchMock = mockApi({
      '/admin/orders': empty,
      '/admin/products': empty,
      '/admin/tickets': empty,
      '/admin/staff': empty,
      '/admin/reports/summary': () => json({ data: { totalRevenue: 0, totalOrders: 0, revenueByDay: [], topProducts: [] } }),
    })
    await renderRoutes(routes, '/admin', createAppStore())
    expect(await screen.findByText('No revenue data for this period')).toBeInTheDocument()
    expect(screen.getByText('No sales data yet')).toBeInTheDocument()
    expect(screen.getByText('No orders yet')).toBeInTheDocument()
    expect(screen.getByText('No staff members yet')).toBeInTheDocument()
    expect(within(screen.getByTestId('tile-revenue')).getByText('$0.00')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: '1Y' }))
    expect(screen.getByText('Showing data for:', { exact: false })).toHaveTextContent('Showing data for: Last Year')
    await waitFor(() => expect(fetchMock.mock.calls.some(([u]) => String(u).endsWith('summary?period=1y'))).toBe(true))
  })

  it.each<[string, Answers, string]>([
    [
      'refused (a staff member)',
      {
        '/admin/orders': () => json({ message: 'You do not have permission' }, 403),
        '/admin/products': shop['/admin/products'],
        '/admin/tickets': () => json({ message: 'You do not have permission' }, 403),
        '/admin/staff': () => json({ message: 'You do not have permission' }, 403),
        '/admin/reports/summary': () => json({ message: 'You do not have permission' }, 403),
      },
      'Not available for your account',
    ],
    [
      'failed',
      {
        '/admin/orders': () => json({ message: 'database is locked' }, 500),
        '/admin/products': shop['/admin/products'],
        '/admin/tickets': () => {
          throw new TypeError('Failed to fetch')
        },
        '/admin/staff': () => new Response('<html>', { status: 502 }),
        '/admin/reports/summary': () => json({}, 500),
      },
      'Could not be loaded right now',
    ],
  ])('shows figures whose request was %s as not available, never as zero or empty', async (_what, answers, text) => {
    signIn({ role: 'admin', name: 'Sam', permissionCodes: [] })
    mockApi(answers)
    await renderRoutes(routes, '/admin', createAppStore())
    const revenue = await screen.findByTestId('tile-revenue')
    await waitFor(() => expect(within(revenue).getByText('—')).toBeInTheDocument())
    expect(within(revenue).getByText('Not available')).toBeInTheDocument()
    for (const key of ['orders', 'tickets']) {
      expect(within(screen.getByTestId(`tile-${key}`)).getByText('—')).toBeInTheDocument()
      expect(within(screen.getByTestId(`tile-${key}`)).getByText('Not available')).toBeInTheDocument()
    }
    // The one peek that answered keeps its figure.
    expect(within(screen.getByTestId('tile-lowStock')).getByText('17')).toBeInTheDocument()
    for (const region of ['Revenue', 'Top Selling Products', 'Recent Orders']) {
      expect(within(screen.getByRole('region', { name: region })).getByText(text)).toBeInTheDocument()
    }
    const staff = screen.getByRole('region', { name: 'Staff' })
    expect(await within(staff).findByText(text)).toBeInTheDocument()
    expect(within(staff).queryByText(/total$/)).toBeNull()
    for (const empty of ['$0.00', 'No staff members yet', 'No orders yet', 'No sales data yet', 'No revenue data for this period']) {
      expect(screen.queryByText(empty)).toBeNull()
    }
  })

  it('shows two tiles, Revenue green and Low Stock blue, to a user without sales and ticket codes', async () => {
    signIn({ role: 'admin', name: 'Lee', permissionCodes: ['manage_businesses', 'view_products'] })
    mockApi(shop)
    await renderRoutes(routes, '/admin', createAppStore())
    await screen.findByTestId('tile-revenue')
    expect(screen.queryByTestId('tile-orders')).toBeNull()
    expect(screen.queryByTestId('tile-tickets')).toBeNull()
    expect(screen.getByTestId('tile-revenue').className).toContain('from-green-500')
    expect(screen.getByTestId('tile-lowStock').className).toContain('from-blue-500')
    expect(screen.queryByRole('button', { name: /New Sale/ })).toBeNull()
  })

  it('sends a user without "manage_businesses" on to the vertical dashboard', async () => {
    signIn({ role: 'admin', name: 'Med', permissionCodes: [], primaryDashboard: 'medical' })
    mockApi(shop)
    const view = await renderRoutes(routes, '/admin', createAppStore())
    expect(await screen.findByText('Medical dashboard')).toBeInTheDocument()
    expect(view.pathname()).toBe('/admin/medical/dashboard')
  })

  it('keeps the owner here while the vertical dashboard is not built', async () => {
    setBuiltRoutes(['/admin', '/admin/orders'])
    try {
      signIn({ role: 'admin', name: 'Med', permissionCodes: [], primaryDashboard: 'medical' })
      mockApi(shop)
      const view = await renderRoutes(routes, '/admin', createAppStore())
      expect(await screen.findByRole('heading', { name: 'Welcome back, Med!' })).toBeInTheDocument()
      expect(view.pathname()).toBe('/admin')
    } finally {
      setBuiltRoutes(null)
    }
  })

  it('sums the wholesale orders in the panel and lists the five newest, for buyers only', async () => {
    const order = (n: number, status: string, total: number) => ({
      id: `w${n}`,
      orderNumber: `WO-0000${n}`,
      status,
      total,
      createdAt: `2026-11-0${n}T10:00:00Z`,
      vendorBusiness: { name: 'Volt Parts', email: 'v@x.test' },
      lines: Array.from({ length: n === 1 ? 1 : 2 }, (_, i) => ({ id: `l${i}` })),
    })
    const orders = [order(1, 'delivered', 100.1), order(2, 'pending', 5), order(3, 'confirmed', 7), order(4, 'delivered', 20.2), order(5, 'cancelled', 9), order(6, 'out_for_delivery', 3)]
    signIn({ role: 'admin', name: 'Sam', permissionCodes: [], businessPermissionCodes: ['pos_sales', 'access_vendor_buyer'] })
    mockApi({ ...shop, '/admin/vendor/orders/mine': () => json({ data: orders }) })
    await renderRoutes(routes, '/admin', createAppStore())
    const panel = await screen.findByRole('region', { name: 'Wholesale Purchases' })
    await waitFor(() => expect(within(screen.getByTestId('wholesale-Total Orders')).getByText('6')).toBeInTheDocument())
    expect(within(screen.getByTestId('wholesale-In Progress')).getByText('2')).toBeInTheDocument()
    expect(within(screen.getByTestId('wholesale-Delivered')).getByText('2')).toBeInTheDocument()
    expect(within(screen.getByTestId('wholesale-Total Spend')).getByText('$120.30')).toBeInTheDocument()
    const rows = within(panel).getAllByRole('listitem')
    expect(rows.map((r) => r.textContent?.slice(0, 8))).toEqual(['WO-00006', 'WO-00005', 'WO-00004', 'WO-00003', 'WO-00002'])
    expect(within(rows[4]).getByText('Pending').className).toContain('yellow')
  })

  it.each([
    ['a business that may not buy wholesale', { role: 'admin', permissionCodes: [], businessPermissionCodes: ['pos_sales'] }],
    ['a member without the buyer code', { role: 'manager', permissionCodes: ['pos_sales'], businessPermissionCodes: ['access_vendor_buyer'] }],
  ] as const)('leaves the wholesale panel out for %s', async (_, who) => {
    signIn({ name: 'Sam', ...who, permissionCodes: [...who.permissionCodes], businessPermissionCodes: [...who.businessPermissionCodes] })
    const fetch = mockApi(shop)
    await renderRoutes(routes, '/admin', createAppStore())
    await screen.findByTestId('tile-revenue')
    expect(screen.queryByRole('region', { name: 'Wholesale Purchases' })).toBeNull()
    expect(fetch.mock.calls.map(([url]) => String(url)).some((u) => u.includes('/vendor/'))).toBe(false)
  })
})
