import { act, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import ArcadeDashboardPage from './ArcadeDashboardPage'
import { LoungePanel } from './LoungePanel'
import SnookerDashboardPage from './SnookerDashboardPage'
import GamingTicketsPage from './tickets/GamingTicketsPage'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  body: unknown
  headers: Headers
}

type Route = (method: string, path: string, body: unknown) => { status: number; body: unknown } | undefined

function mockServer(route: Route) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path: path + url.search, body, headers: new Headers(init?.headers) })
    const answer = route(method, path, body) ?? { status: 404, body: { message: 'not here' } }
    return new Response(JSON.stringify(answer.body), { status: answer.status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

function renderPage(element: React.ReactNode, user: Record<string, unknown> = {}) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [], ...user }))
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

const table = (id: string, name: string, status: string, tableNumber: number, activeSession: unknown = null) => ({
  id,
  name,
  status,
  tableNumber,
  notes: null,
  activeSession,
})

describe('the snooker dashboard', () => {
  it('quick-starts a table for a typed name without players or game type; a table in maintenance offers no start', async () => {
    const started = new Date(Date.now() - 65.5 * 60_000).toISOString() // mid-minute: the clock offset moves it by milliseconds
    const calls = mockServer((method, path) => {
      if (method === 'GET' && path === '/admin/snooker/dashboard')
        return {
          status: 200,
          body: {
            data: {
              stats: { activeSessions: 1, availableTables: 1, occupiedTables: 1, todayRevenue: 1250 },
              tables: [
                table('t1', 'Table 1', 'Available', 1),
                table('t3', 'Table 3', 'Occupied', 3, { customerName: 'Zain vs Hamza', startTime: started }),
                table('t4', 'Table 4', 'Maintenance', 4),
              ],
            },
            serverTime: Date.now(),
          },
        }
      if (method === 'GET') return { status: 200, body: { data: [] } }
      if (method === 'POST') return { status: 201, body: { data: {} } }
    })
    renderPage(<SnookerDashboardPage />)
    const user = userEvent.setup()
    const busy = await screen.findByRole('article', { name: 'Table 3' })
    expect(within(busy).getByText('Zain vs Hamza')).toBeTruthy()
    expect(within(busy).getByText('1h 5m elapsed')).toBeTruthy()
    expect(within(screen.getByTestId("figure-Today's Revenue")).getByText('$1,250.00')).toBeTruthy()
    const repair = screen.getByRole('article', { name: 'Table 4' })
    expect(within(repair).getByText('Under maintenance')).toBeTruthy()
    expect(within(repair).queryByRole('button')).toBeNull()

    await user.click(within(screen.getByRole('article', { name: 'Table 1' })).getByRole('button', { name: 'Start Session' }))
    const dialog = await screen.findByRole('dialog')
    await user.type(within(dialog).getByPlaceholderText('Search customer...'), '  Walk-in Wally ')
    await user.click(within(dialog).getByRole('button', { name: 'Start Session' }))
    await screen.findByText('Session started')
    const start = calls.find((c) => c.method === 'POST')
    expect(start?.path).toBe('/admin/snooker/sessions/start')
    expect(start?.body).toEqual({ tableId: 't1', customerName: 'Walk-in Wally', notes: null })
    await waitFor(() => expect(calls.filter((c) => c.path === '/admin/snooker/dashboard').length).toBe(2))
  })
})

describe('the arcade dashboard', () => {
  it('draws the week as bars and the session types as a ring with whole percents', async () => {
    mockServer((method, path) => {
      if (method === 'GET' && path === '/admin/arcade/dashboard')
        return {
          status: 200,
          body: {
            data: {
              stats: { activeSessions: 0, availableTables: 2, occupiedTables: 0, todayRevenue: 100 },
              tables: [],
              revenueByDay: ['10', '11', '12', '13', '14', '15', '16'].map((d, i) => ({ date: `2027-01-${d}`, revenue: [0, 0, 0, 0, 0, 50, 100][i] })),
              revenueBySessionType: [
                { name: 'Hourly Play', revenue: 300 },
                { name: 'Free play', revenue: 100 },
              ],
            },
          },
        }
      if (method === 'GET') return { status: 200, body: { data: [] } }
    })
    renderPage(<ArcadeDashboardPage />)
    await waitFor(() => expect((screen.getByTestId('bar-2027-01-16') as HTMLElement).style.height).toBe('190px'))
    expect((screen.getByTestId('bar-2027-01-15') as HTMLElement).style.height).toBe('95px')
    expect((screen.getByTestId('bar-2027-01-10') as HTMLElement).style.height).toBe('4px')
    expect(screen.getByText('75%')).toBeTruthy()
    expect(screen.getByText('25%')).toBeTruthy()
    expect(screen.getByText('$400.00')).toBeTruthy()
    expect(screen.getByText('No stations yet.', { exact: false })).toBeTruthy()
  })
})

describe('the owner dashboard lounge panel', () => {
  const answer = { stats: { activeSessions: 2, availableTables: 3, occupiedTables: 2, todayRevenue: 1500 }, tables: [table('s1', 'Console 1', 'Available', 1)] }

  it('shows the arcade with "Available Stations" and a chip per station', async () => {
    const calls = mockServer((_method, path) => (path === '/admin/arcade/dashboard' ? { status: 200, body: { data: answer } } : undefined))
    renderPage(<LoungePanel />, { businessPermissionCodes: ['manage_gaming_sessions'], primaryDashboard: 'arcade' })
    const panel = await screen.findByRole('region', { name: 'Arcade' })
    await within(panel).findByText('Console 1')
    expect(within(panel).getByText('Available Stations')).toBeTruthy()
    expect(within(panel).getByRole('link', { name: 'Open Dashboard →' }).getAttribute('href')).toBe('/admin/arcade/dashboard')
    expect(calls.map((c) => c.path)).toEqual(['/admin/arcade/dashboard'])
  })

  it('shows nothing and asks for nothing without "manage_gaming_sessions"', async () => {
    const calls = mockServer(() => ({ status: 200, body: { data: answer } }))
    renderPage(<LoungePanel />, { businessPermissionCodes: ['pos_sales'], primaryDashboard: 'arcade' })
    await act(async () => {}) // effects and their requests, had there been any
    expect(screen.queryByRole('region', { name: 'Arcade' })).toBeNull()
    expect(screen.queryByText('Open Dashboard →')).toBeNull()
    expect(calls).toEqual([])
  })
})

describe('the gaming tickets page', () => {
  it('creates a ticket once per key from a rate added inline, picks that rate, prints the card and counts down', async () => {
    // The ticket runs from the moment the server creates it; the countdown is read well within its first half minute.
    const createdAt = (now: number) => ({
      id: 'k1',
      ticketNumber: 'GT-00001',
      ticketName: 'Birthday <b>Party</b>',
      customer: null,
      numberOfUsers: 3,
      amount: 12,
      currency: 'USD',
      durationMinutes: 60,
      startTime: new Date(now).toISOString(),
      expiresAt: new Date(now + 59 * 60_000 + 35_000).toISOString(),
      status: 'Active',
    })
    let listed: unknown[] = []
    const rates = [{ id: 'r-old', label: '1 Hour', durationMinutes: 60, price: 5, currency: null, isActive: true }]
    const calls = mockServer((method, path) => {
      if (method === 'GET' && path === '/admin/gaming-tickets') return { status: 200, body: { data: listed, serverTime: Date.now() } }
      if (method === 'GET' && path === '/admin/gaming-ticket-rates') return { status: 200, body: { data: rates } }
      if (method === 'POST' && path === '/admin/gaming-ticket-rates') {
        const rate = { id: 'r-new', label: '1 Hour', durationMinutes: 60, price: 12, currency: null, isActive: true }
        rates.push(rate)
        return { status: 201, body: { data: rate } }
      }
      if (method === 'POST' && path === '/admin/gaming-tickets') {
        const created = createdAt(Date.now())
        listed = [created]
        return { status: 201, body: { data: created, serverTime: Date.now() } }
      }
      if (method === 'GET') return { status: 200, body: { data: [] } }
    })
    let printed = ''
    const popup = { document: { open() {}, write: (h: string) => (printed += h), close() {} }, focus() {}, print() {} }
    vi.spyOn(window, 'open').mockReturnValue(popup as unknown as Window)
    renderPage(<GamingTicketsPage />)
    const user = userEvent.setup()
    await screen.findByText('No gaming tickets created yet.')

    await user.click(screen.getByRole('button', { name: 'Create Ticket' }))
    const dialog = await screen.findByRole('dialog', { name: 'Create Gaming Ticket' })
    await user.type(within(dialog).getByLabelText('Ticket Name *'), 'Birthday <b>Party</b>')
    await user.clear(within(dialog).getByLabelText('Number of Users'))
    await user.type(within(dialog).getByLabelText('Number of Users'), '3')
    await user.click(within(dialog).getByRole('button', { name: 'Add new' }))
    const rateDialog = await screen.findByRole('dialog', { name: 'Add New Duration / Rate' })
    await user.type(within(rateDialog).getByLabelText('Label *'), '1 Hour')
    await user.type(within(rateDialog).getByLabelText('Duration (minutes) *'), '60')
    await user.type(within(rateDialog).getByLabelText('Price *'), '12')
    await user.click(within(rateDialog).getByRole('button', { name: 'Add Rate' }))
    await screen.findByText('Rate added')
    // The namesake with the same label and duration is not the one picked.
    await waitFor(() => expect((within(dialog).getByLabelText('Duration *') as HTMLSelectElement).value).toBe('r-new'))
    expect((within(dialog).getByLabelText('Amount *') as HTMLInputElement).value).toBe('12')
    expect(within(dialog).getByText('Session will run for 1h from the moment the ticket is created.')).toBeTruthy()

    await user.click(within(dialog).getByRole('button', { name: 'Create Ticket' }))
    await screen.findByText('Ticket GT-00001 created')
    const posts = calls.filter((c) => c.method === 'POST' && c.path === '/admin/gaming-tickets')
    expect(posts).toHaveLength(1)
    expect(posts[0].body).toEqual({ ticketName: 'Birthday <b>Party</b>', numberOfUsers: 3, rateId: 'r-new', amount: 12, currency: 'USD', amountInUSD: 12 })
    expect(posts[0].headers.get('Idempotency-Key')).toBeTruthy()
    expect(window.open).toHaveBeenCalledWith('', '_blank', 'width=560,height=820,toolbar=0,menubar=0,scrollbars=1')
    expect(printed).toContain('GT-00001')
    expect(printed).toContain('Birthday &lt;b&gt;Party&lt;/b&gt;')
    const row = (await screen.findByText('GT-00001')).closest('tr') as HTMLElement
    expect(within(row).getByText('Walk-in')).toBeTruthy()
    expect(within(row).getByText('1h')).toBeTruthy()
    expect(within(row).getByText(/^59:[0-3]\d$/)).toBeTruthy()
  })
})
