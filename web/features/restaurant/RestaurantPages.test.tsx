import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import MenuPage from './MenuPage'
import OrdersPage from './OrdersPage'
import RestaurantDashboardPage from './RestaurantDashboardPage'
import TablesPage from './TablesPage'
import type { MenuItem, RestaurantOrder, RestaurantTable } from './restaurantRules'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  body: unknown
}

type Handler = (method: string, path: string, query: URLSearchParams) => [number, unknown] | undefined

function mockServer(handler: Handler) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1/admin/restaurant', '')
    const method = init?.method ?? 'GET'
    calls.push({ method, path: path + url.search, body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined })
    const [status, body] = handler(method, path, url.searchParams) ?? [404, { message: 'not here' }]
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

function renderPage(element: React.ReactNode) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  const router = createMemoryRouter([{ path: '/', element }])
  return render(
    <Provider store={createAppStore()}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

const order = (id: string, status: string, total: number): RestaurantOrder => ({
  id,
  orderNumber: `ORD-${id}`,
  tableId: 't1',
  table: { tableNumber: 4 },
  items: [{ quantity: 2, name: 'Soup', price: '4.50' }],
  notes: '',
  status,
  total,
  createdAt: '2027-01-15T08:05:00.000Z',
})

const tables: RestaurantTable[] = Array.from({ length: 10 }, (_, i) => ({
  id: `t${i + 1}`,
  tableNumber: i + 1,
  capacity: 4,
  status: i < 4 ? 'occupied' : 'available',
}))

describe('RestaurantDashboardPage', () => {
  it("shows the server's figures: today's revenue, free tables of all, the open orders", async () => {
    mockServer((_, path) => {
      if (path === '/dashboard')
        return [200, { data: { tables: 10, occupiedTables: 4, availableTables: 5, pendingOrders: 1, menuItems: 12, todayRevenue: 87.05, recentOrders: [order('7', 'Ready', 9)] } }]
      if (path === '/tables') return [200, { data: tables }]
    })
    renderPage(<RestaurantDashboardPage />)
    expect(await screen.findByText('5 / 10')).toBeTruthy() // one of the six not occupied is reserved
    expect(screen.getByText('$87.05')).toBeTruthy()
    expect(screen.getByText('today')).toBeTruthy()
    const active = screen.getByRole('region', { name: 'Active Orders' })
    expect(within(active).getByText('ORD-7 - Table 4')).toBeTruthy()
    expect(within(active).getByText('2x Soup')).toBeTruthy()
    expect(screen.getAllByText('4 seats')).toHaveLength(8) // the first eight tables only
  })

  it('reports a refused load', async () => {
    mockServer((_, path) => (path === '/dashboard' ? [403, { message: 'This feature is not available for your business type' }] : [200, { data: [] }]))
    renderPage(<RestaurantDashboardPage />)
    expect(await screen.findByText('This feature is not available for your business type')).toBeTruthy()
  })
})

describe('OrdersPage', () => {
  it('keeps only the filtered status even when the server sends others, and moves an order', async () => {
    let orders = [order('1', 'Ready', 9), order('2', 'Pending', 5), order('3', 'served', 4)]
    const calls = mockServer((method, path) => {
      if (method === 'GET' && path === '/orders') return [200, { data: orders }]
      if (method === 'GET' && path === '/tables') return [200, { data: tables.slice(0, 2) }]
      if (method === 'PATCH') {
        orders = orders.map((o) => (o.id === '1' ? { ...o, status: 'Served' } : o))
        return [200, { data: {} }]
      }
    })
    renderPage(<OrdersPage />)
    const user = userEvent.setup()
    await screen.findByRole('article', { name: 'ORD-1 - Table 4' })
    expect(screen.getAllByRole('article')).toHaveLength(3)
    await user.selectOptions(screen.getByLabelText('Filter by Status'), 'Ready')
    await waitFor(() => expect(calls.some((c) => c.path === '/orders?status=Ready')).toBe(true))
    await waitFor(() => expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['ORD-1 - Table 4']))
    const card = screen.getByRole('article', { name: 'ORD-1 - Table 4' })
    expect(within(card).getByText('2x Soup - $4.50')).toBeTruthy()
    expect(within(card).getByText('Total: $9.00')).toBeTruthy()
    await user.click(within(card).getByRole('button', { name: 'Mark Served' }))
    await screen.findByText('No orders found')
    expect(calls.find((c) => c.method === 'PATCH')).toEqual({ method: 'PATCH', path: '/orders/1/status', body: { status: 'Served' } })
  })

  it('sends the parsed items for the chosen table, and toasts a refusal keeping the dialog open', async () => {
    const calls = mockServer((method, path) => {
      if (method === 'GET' && path === '/orders') return [200, { data: [] }]
      if (method === 'GET' && path === '/tables') return [200, { data: tables.slice(0, 2) }]
      if (method === 'POST') return [422, { message: '"Pizza" is not on the menu' }]
    })
    renderPage(<OrdersPage />)
    const user = userEvent.setup()
    await screen.findByText('No orders found')
    await user.click(screen.getByRole('button', { name: 'Create New Order' }))
    const dialog = await screen.findByRole('dialog', { name: 'Create New Order' })
    await waitFor(() => expect(within(dialog).getAllByRole('option')).toHaveLength(3))
    await user.selectOptions(within(dialog).getByLabelText('Table'), 'Table 2')
    await user.type(within(dialog).getByLabelText('Items (comma separated)'), '2x Soup, Pizza,')
    await user.click(within(dialog).getByRole('button', { name: 'Create Order' }))
    expect(await screen.findByText('"Pizza" is not on the menu')).toBeTruthy()
    expect(screen.getByRole('dialog', { name: 'Create New Order' })).toBeTruthy()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({
      items: [
        { quantity: 2, name: 'Soup', price: '0' },
        { quantity: 1, name: 'Pizza', price: '0' },
      ],
      notes: '',
      tableId: 't2',
    })
  })
})

describe('TablesPage', () => {
  it('toasts a taken number keeping the dialog open, and drops a deleted tile without reloading', async () => {
    const calls = mockServer((method, path) => {
      if (method === 'GET' && path === '/tables') return [200, { data: tables.slice(0, 3) }]
      if (method === 'POST') return [409, { message: 'Table 2 already exists' }]
      if (method === 'DELETE') return [200, { data: { id: 't1' } }]
    })
    renderPage(<TablesPage />)
    const user = userEvent.setup()
    await waitFor(() => expect(screen.getAllByTestId('table-tile')).toHaveLength(3))
    expect(within(screen.getByRole('group', { name: 'Occupied Tables' })).getByText('3')).toBeTruthy()

    await user.click(screen.getByRole('button', { name: 'Add New Table' }))
    const dialog = await screen.findByRole('dialog', { name: 'Add New Table' })
    await user.type(within(dialog).getByLabelText('Table Number'), '2')
    await user.type(within(dialog).getByLabelText('Number of Seats'), '6')
    await user.click(within(dialog).getByRole('button', { name: 'Add Table' }))
    expect(await screen.findByText('Table 2 already exists')).toBeTruthy()
    expect(screen.getByRole('dialog', { name: 'Add New Table' })).toBeTruthy()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({ tableNumber: 2, capacity: 6, status: 'available' })
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }))

    const gets = calls.filter((c) => c.method === 'GET').length
    const tile = screen.getAllByTestId('table-tile')[0]
    await user.click(within(tile).getByRole('button', { name: 'Delete' }))
    const confirm = await screen.findByRole('dialog', { name: 'Delete Table' })
    expect(within(confirm).getByText('Table 1')).toBeTruthy()
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }))
    await waitFor(() => expect(screen.getAllByTestId('table-tile')).toHaveLength(2))
    expect(calls.filter((c) => c.method === 'GET')).toHaveLength(gets)
    expect(calls.find((c) => c.method === 'DELETE')?.path).toBe('/tables/t1')
  })
})

describe('MenuPage', () => {
  it("puts the server's record into the row when availability is toggled", async () => {
    const soup: MenuItem = { id: 's', name: 'Soup', description: 'Hot', category: 'Appetizer', price: '5', isAvailable: true }
    const calls = mockServer((method, path) => {
      if (method === 'GET' && path === '/menu') return [200, { data: [soup], total: 1 }]
      if (method === 'PATCH') return [200, { data: { ...soup, isAvailable: false, price: '5.00' } }]
    })
    renderPage(<MenuPage />)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Available' }))
    expect(await screen.findByRole('button', { name: 'Unavailable' })).toBeTruthy()
    expect(screen.getByText('$5.00')).toBeTruthy()
    expect(calls.find((c) => c.method === 'PATCH')).toEqual({ method: 'PATCH', path: '/menu/s', body: { isAvailable: false } })
  })

  it('moves back to page 2 after deleting the only item of page 3', async () => {
    let total = 41
    const item: MenuItem = { id: 'last', name: 'Last Dish', description: '', category: 'Dessert', price: '3', isAvailable: true }
    const calls = mockServer((method, path, query) => {
      if (method === 'GET' && path === '/menu') {
        const page = Number(query.get('page'))
        const rows = page === 3 && total === 41 ? [item] : [{ ...item, id: `p${page}`, name: `Dish of page ${page}` }]
        return [200, { data: rows, total }]
      }
      if (method === 'DELETE') {
        total = 40
        return [200, { data: { id: 'last' } }]
      }
    })
    renderPage(<MenuPage />)
    const user = userEvent.setup()
    await screen.findByText('Dish of page 1')
    await user.click(screen.getByRole('button', { name: '3' }))
    await screen.findByText('Last Dish')
    await user.click(screen.getByRole('button', { name: 'Delete Last Dish' }))
    await user.click(within(await screen.findByRole('dialog', { name: 'Delete Menu Item' })).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Dish of page 2')).toBeTruthy()
    expect(calls.filter((c) => c.method === 'GET').map((c) => c.path).at(-1)).toBe('/menu?page=2&limit=20')
  })
})
