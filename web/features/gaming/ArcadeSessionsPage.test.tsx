import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import type { SalesReceiptInput } from '@ui/print/invoicePrinter'
import ArcadeSessionsPage from './ArcadeSessionsPage'
import type { ArcadeSession } from './arcadeRules'
import type { GamingSessionType, GamingTable } from './gamingRules'

const printed = vi.hoisted(() => [] as SalesReceiptInput[])
vi.mock('@ui/print/invoicePrinter', () => ({
  openInvoicePrintWindow: (input: SalesReceiptInput) => {
    printed.push(input)
    return { opened: true }
  },
}))

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  body: unknown
  key: string | null
}

interface Floor {
  stations?: GamingTable[]
  types?: GamingSessionType[]
  sessions?: ArcadeSession[]
  customers?: Array<{ id: string; name: string; phone?: string }>
  /** Holds the checkout's answer until released. */
  checkoutGate?: Promise<void>
  /** The server's refusal of a delete. */
  deleteRefusal?: string
}

const station = (id: string, name: string, status: GamingTable['status'], tableNumber: number | null = null): GamingTable => ({
  id,
  name,
  status,
  tableNumber,
  notes: null,
})

const completed: ArcadeSession = {
  id: 's-done',
  tableId: 't1',
  table: { name: 'Console 1' },
  customerName: 'Walk-in Wanda',
  startTime: '2027-01-15T10:00:00.000Z',
  endTime: '2027-01-15T11:30:00.000Z',
  durationMinutes: 90,
  sessionCharge: 600,
  items: [
    { id: 'i1', productId: 'p1', productName: 'Cola', quantity: 2, unitPrice: 120, totalPrice: 240, taxAmount: 24 },
    { id: 'i2', productId: null, productName: 'Headset rental', quantity: 1, unitPrice: 150, totalPrice: 150, taxAmount: 0 },
  ],
  itemsTotal: 390,
  taxAmount: 24,
  totalAmount: 1014,
  status: 'Completed',
}

function mockServer(floor: Floor) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const key = new Headers(init?.headers).get('Idempotency-Key')
    calls.push({ method, path: path + url.search, body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined, key })
    if (method === 'GET' && path === '/admin/settings') return json(200, { data: { name: 'Arcade', currency: 'EUR' } })
    if (method === 'GET' && path === '/admin/arcade/stations') return json(200, { data: floor.stations ?? [] })
    if (method === 'GET' && path === '/admin/arcade/session-types') return json(200, { data: floor.types ?? [] })
    if (method === 'GET' && path === '/admin/arcade/sessions') return json(200, { data: floor.sessions ?? [], serverTime: Date.now() })
    if (method === 'GET' && path === '/admin/arcade/dashboard')
      return json(200, { data: { stats: { activeSessions: 3, availableTables: 2, todayRevenue: 1250.5 }, tables: [] } })
    if (method === 'GET' && path === '/admin/customers') return json(200, { data: floor.customers ?? [] })
    if (method === 'POST' && path.endsWith('/checkout')) {
      await floor.checkoutGate
      return json(200, {
        data: {
          orderNumber: 'ORD-00042',
          order: { subtotal: 990, totalAmount: 1014, taxes: [{ name: 'Sales Tax', percentage: 10, amount: 24, type: 'excluded' }] },
        },
      })
    }
    if (method === 'POST') return json(201, { data: {} })
    if (method === 'DELETE' && floor.deleteRefusal) return json(409, { message: floor.deleteRefusal })
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  const router = createMemoryRouter([{ path: '/', element: <ArcadeSessionsPage /> }])
  return render(
    <Provider store={createAppStore()}>
      <CurrencyProvider>
        <RouterProvider router={router} />
      </CurrencyProvider>
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
  printed.length = 0
})

describe('ArcadeSessionsPage', () => {
  it('shows the dashboard figures and starts a session for a typed walk-in name', async () => {
    const calls = mockServer({
      stations: [station('t0', 'VR Booth', 'Maintenance', 5), station('t1', 'Console 1', 'Available', 1), station('t2', 'Corner', 'Available')],
      types: [
        { id: 'k0', name: 'Tournament', billingMethod: 'per_hour', rate: 300, description: '', isActive: false },
        { id: 'k1', name: 'Standard Play', billingMethod: 'per_hour', rate: '400.00', description: '', isActive: true },
      ],
      sessions: [completed],
    })
    renderPage()
    const user = userEvent.setup()
    await within(screen.getByRole('group', { name: 'Active Sessions' })).findByText('3')
    expect(within(screen.getByRole('group', { name: 'Pending Payment' })).getByText('1')).toBeTruthy()
    expect(await within(screen.getByRole('group', { name: "Today's Revenue" })).findByText('€1,250.50')).toBeTruthy()
    expect(screen.getByRole('button', { name: 'Pending Payment (1)' })).toBeTruthy()

    const start = screen.getByRole('button', { name: 'Start Session' })
    await waitFor(() => expect(start).toHaveProperty('disabled', false))
    await user.click(start)
    const dialog = await screen.findByRole('dialog', { name: 'Start Session' })
    const stations = within(dialog).getByLabelText('Station') as HTMLSelectElement
    expect([...stations.options].map((o) => o.textContent)).toEqual(['Console 1 (#1)', 'Corner'])
    const types = within(dialog).getByLabelText('Session Type (billing rate)') as HTMLSelectElement
    expect([...types.options].map((o) => o.textContent)).toEqual(['No rate — free play (items only)', 'Standard Play — €400/hr'])
    expect(types.value).toBe('k1')
    await user.type(within(dialog).getByLabelText('Customer (optional)'), '  Walk-in Wanda ')
    await user.click(within(dialog).getByRole('button', { name: 'Start Session' }))
    await screen.findByText('Session started')
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({
      tableId: 't1',
      player1Id: null,
      customerName: 'Walk-in Wanda',
      sessionTypeId: 'k1',
      notes: null,
    })
  })

  it('free play leaves the session type out; without any type the page links to the types page', async () => {
    const calls = mockServer({ stations: [station('t1', 'Console 1', 'Available', 1)], customers: [{ id: 'c7', name: 'Leo Park', phone: '+1555' }] })
    renderPage()
    const user = userEvent.setup()
    const start = screen.getByRole('button', { name: 'Start Session' })
    await waitFor(() => expect(start).toHaveProperty('disabled', false))
    await user.click(start)
    const dialog = await screen.findByRole('dialog', { name: 'Start Session' })
    expect(within(dialog).getByRole('link', { name: 'Add one' }).getAttribute('href')).toBe('/admin/arcade/session-types')
    await user.type(within(dialog).getByLabelText('Customer (optional)'), 'Leo')
    await user.click(await within(dialog).findByRole('button', { name: /Leo Park/ }))
    await user.click(within(dialog).getByRole('button', { name: 'Start Session' }))
    await screen.findByText('Session started')
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({ tableId: 't1', player1Id: 'c7', customerName: 'Leo Park', notes: null })
  })

  it('adds a custom item with an empty price at 0 and clears the form', async () => {
    const running: ArcadeSession = { ...completed, id: 's-run', endTime: null, durationMinutes: null, status: 'Active', items: [] }
    const calls = mockServer({ stations: [station('t1', 'Console 1', 'Occupied', 1)], sessions: [running] })
    renderPage()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Manage Console 1' }))
    const manage = await screen.findByRole('dialog', { name: 'Manage Session — Console 1' })
    expect(within(manage).getByText('Elapsed')).toBeTruthy()
    await user.click(within(manage).getByRole('button', { name: 'Custom item' }))
    const add = within(manage).getByRole('button', { name: 'Add' })
    expect(add).toHaveProperty('disabled', true)
    await user.type(within(manage).getByLabelText('Item name'), ' Headset rental ')
    await user.clear(within(manage).getByLabelText('Quantity'))
    expect(add).toHaveProperty('disabled', false)
    await user.click(add)
    await screen.findByText('Item added')
    const posted = calls.filter((c) => c.method === 'POST' && c.path.endsWith('/items'))
    expect(posted.map((c) => c.body)).toEqual([{ productName: 'Headset rental', unitPrice: 0, quantity: 1 }])
    expect(within(manage).getByLabelText('Item name')).toHaveProperty('value', '')
  })

  it('a refused delete shows the server\'s reason and keeps the session', async () => {
    const reason = 'This session has an unpaid bill of Rs. 1,014.00: collect the payment before deleting it'
    const calls = mockServer({ stations: [station('t1', 'Console 1', 'Available', 1)], sessions: [completed], deleteRefusal: reason })
    renderPage()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Delete session on Console 1' }))
    const dialog = await screen.findByRole('dialog', { name: 'Delete Session' })
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }))
    await screen.findByText(reason)
    expect(calls.filter((c) => c.method === 'DELETE').map((c) => c.path)).toEqual(['/admin/arcade/sessions/s-done'])
    expect(screen.queryByText('Session removed')).toBeNull()
  })

  it('a double click on "Collect" sends one checkout under a key and prints the recorded sale', async () => {
    let release = () => {}
    const checkoutGate = new Promise<void>((r) => (release = r))
    const calls = mockServer({ stations: [station('t1', 'Console 1', 'Available', 1)], sessions: [completed], checkoutGate })
    renderPage()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Manage Console 1' }))
    const manage = await screen.findByRole('dialog', { name: 'Manage Session — Console 1' })
    expect(within(manage).getByText('90.00 min')).toBeTruthy()
    const bill = within(manage).getByLabelText('Bill')
    expect(within(bill).getByText('€600.00')).toBeTruthy()
    expect(within(bill).getByText('€24.00')).toBeTruthy()
    await user.selectOptions(within(manage).getByLabelText('Payment Method'), 'Card')
    const collect = within(manage).getByRole('button', { name: 'Collect €1,014.00' })
    await user.dblClick(collect)
    await within(manage).findByRole('button', { name: 'Processing...' })
    release()
    await screen.findByText('Payment collected')
    const checkouts = calls.filter((c) => c.path.endsWith('/checkout'))
    expect(checkouts).toHaveLength(1)
    expect(checkouts[0].path).toBe('/admin/arcade/sessions/s-done/checkout')
    expect(checkouts[0].body).toEqual({ paymentMethod: 'Card' })
    expect(checkouts[0].key).toMatch(/^[0-9a-f-]{36}$/)
    expect(printed).toHaveLength(1)
    expect(printed[0].order).toMatchObject({ orderNumber: 'ORD-00042', paymentMethod: 'Card', totalAmount: 1014 })
    expect(printed[0].subtotal).toBe(990)
    expect(printed[0].excludedTaxes).toEqual([{ name: 'Sales Tax', percentage: 10, amount: 24, type: 'excluded' }])
    expect(printed[0].cart.map((l) => l.name)).toEqual(['Session Charge (90.00 min)', 'Cola', 'Headset rental'])
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Manage Session — Console 1' })).toBeNull())
  })
})
