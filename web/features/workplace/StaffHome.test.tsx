import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { setBuiltRoutes } from '@core/routing/builtRoutes'
import { createStoreWith } from '@core/store'
import { renderRoutes, signIn } from '@core/testing'
import type { User } from '@core/types'
import { todayDateString } from '@ui/workday'
import employeeAttendanceReducer from './employeeAttendanceSlice'
import StaffHome from './StaffHome'
import StaffIndexRedirect from './StaffIndexRedirect'
import staffDashboardReducer from './staffDashboardSlice'
import type { AttendanceRecord } from './workplaceRules'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: unknown
}
type Answer = [number, unknown]
type Routes = Record<string, Answer | ((call: Call) => Answer | Promise<Answer>)>

function mockServer(routes: Routes): Call[] {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      query: url.searchParams,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const route = routes[`${call.method} ${call.path}`]
    const [status, body] = route === undefined ? [404, { message: 'not here' }] : typeof route === 'function' ? await route(call) : route
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

async function renderHome(user: Partial<User> & Pick<User, 'role'>, page = <StaffHome />, path = '/staff') {
  signIn({ name: 'Casey Cashier', businessPermissionCodes: ['pos_sales'], ...user })
  const store = createStoreWith({ employee: { attendance: employeeAttendanceReducer, staffDashboard: staffDashboardReducer } })
  return renderRoutes(
    [
      { path: '/staff', element: page },
      { path: '/staff/rider/dashboard', element: <p>rider home</p> },
      { path: '/staff/medical/dashboard', element: <p>medical home</p> },
    ],
    path,
    store,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
  setBuiltRoutes(null)
})

const minutesAgo = (n: number) => new Date(Date.now() - n * 60_000).toISOString()

const dashboardRoutes = (extra: Routes = {}): Routes => ({
  'GET /admin/orders': [
    200,
    {
      data: [
        { id: 'o1', orderNumber: 'ORD-101', status: 'Completed', customer: { name: 'Rita' }, totalAmount: 12.5, createdAt: minutesAgo(0) },
        { id: 'o2', orderNumber: 'ORD-100', status: 'Refunded', totalAmount: 4, createdAt: minutesAgo(125) },
      ],
      pagination: { page: 1, limit: 5, total: 7, totalPages: 2 },
    },
  ],
  'GET /admin/products': [
    200,
    { data: [{ id: 'p1', name: 'Cable', stock: 2, lowStockThreshold: 5 }, { id: 'p2', name: 'Case', stock: 50 }] },
  ],
  'GET /admin/tickets': (call) =>
    call.query.get('status') === 'New'
      ? [200, { data: [{ id: 'n1', status: 'New' }], total: 3 }]
      : [
          200,
          {
            data: [
              { id: 't1', ticketNumber: 'TKT-1', customerName: 'Omar', status: 'In Progress', brand: 'Acme', model: 'X2', deviceType: 'Phone', issue: 'Cracked screen' },
              { id: 't2', ticketNumber: 'TKT-2', customerName: 'Lena', status: 'Waiting for Parts', brand: 'Acme', model: 'Tab', deviceType: 'Tablet', issue: 'No power' },
            ],
            total: 2,
          },
        ],
  ...extra,
})

const figure = (label: string) => screen.getByText(label, { selector: 'p' }).nextSibling

describe('StaffHome without the HR module', () => {
  it('shows a cashier today’s orders: the request carries today as from and to', async () => {
    const calls = mockServer(dashboardRoutes())
    await renderHome({ role: 'cashier' })
    await screen.findByText('ORD-101')
    expect(screen.getByRole('heading', { name: 'Welcome, Casey!' })).toBeInTheDocument()
    expect(screen.getByText('Ready to process your next sale')).toBeInTheDocument()
    const orders = calls.find((c) => c.path === '/admin/orders')!
    expect(Object.fromEntries(orders.query)).toEqual({ page: '1', limit: '5', from: todayDateString(), to: todayDateString() })
    expect(calls.filter((c) => c.path === '/admin/tickets').map((c) => c.query.get('status'))).toEqual(['New'])
    expect(figure('Orders Today')).toHaveTextContent('7')
    expect(figure('Open Tickets')).toHaveTextContent('3')
    expect(figure('Active Session')).toHaveTextContent('—')

    const list = screen.getByRole('region', { name: 'My Orders Today' })
    const first = within(list).getByText('ORD-101').closest('li')!
    expect(within(first).getByText('Completed')).toHaveClass('text-green-600')
    expect(within(first).getByText('Rita')).toBeInTheDocument()
    expect(within(first).getByText('just now')).toBeInTheDocument()
    const second = within(list).getByText('ORD-100').closest('li')!
    expect(within(second).getByText('Refunded')).toHaveClass('text-red-600')
    expect(within(second).getByText('Walk-in')).toBeInTheDocument()
    expect(within(second).getByText('2h ago')).toBeInTheDocument()

    const stock = screen.getByRole('region', { name: 'Low Stock Alerts' })
    expect(within(stock).getByText('Cable')).toBeInTheDocument()
    expect(within(stock).getByText('Min: 5 units')).toBeInTheDocument()
    expect(within(stock).queryByText('Case')).not.toBeInTheDocument()

    expect(screen.getByRole('link', { name: 'New Sale' })).toHaveAttribute('href', '/admin/pos')
    expect(screen.getByRole('link', { name: 'View All Orders' })).toHaveAttribute('href', '/admin/orders')
    expect(screen.queryByRole('link', { name: 'New Ticket' })).not.toBeInTheDocument()
  })

  it('gives a manager every order, the figures and both buttons', async () => {
    const calls = mockServer(dashboardRoutes())
    await renderHome({ role: 'manager', name: 'Morgan Manager' })
    await screen.findByText('ORD-101')
    expect(calls.find((c) => c.path === '/admin/orders')!.query.has('from')).toBe(false)
    expect(screen.getByText('Manage your team and operations')).toBeInTheDocument()
    expect(figure('Total Orders')).toHaveTextContent('7')
    expect(figure('Low Stock Items')).toHaveTextContent('1')
    expect(figure('Staff Active')).toHaveTextContent('—')
    expect(screen.getByRole('region', { name: 'Recent Orders' })).toBeInTheDocument()
    expect(screen.getByRole('link', { name: 'New Ticket' })).toHaveAttribute('href', '/admin/tickets/new')
    expect(screen.getByRole('link', { name: 'New Sale' })).toHaveAttribute('href', '/admin/pos')
  })

  it('counts failed answers as no data, and a plain staff member sees no figures', async () => {
    mockServer({ 'GET /admin/products': [500, { message: 'down' }] })
    await renderHome({ role: 'staff', name: '' })
    await screen.findByText('Welcome to your dashboard')
    expect(screen.getByRole('heading', { name: 'Welcome, there!' })).toBeInTheDocument()
    expect(screen.queryByText('Orders Today')).not.toBeInTheDocument()
    expect(screen.queryByRole('link', { name: 'New Sale' })).not.toBeInTheDocument()
  })

  it('changes a technician’s ticket at once and reloads the list when the server refuses', async () => {
    let refuse = true
    let answer: (a: Answer) => void = () => {}
    const calls = mockServer(
      dashboardRoutes({
        'PATCH /admin/tickets/t1/status': () =>
          refuse ? new Promise<Answer>((resolve) => (answer = resolve)) : [200, { data: {} }],
      }),
    )
    await renderHome({ role: 'technician', name: 'Taylor Technician' })
    const ticket = await screen.findByRole('listitem', { name: 'TKT-1' })
    expect(calls.filter((c) => c.path === '/admin/tickets').map((c) => c.query.get('status'))).toEqual(['In Progress', 'New'])
    expect(calls.find((c) => c.query.get('status') === 'In Progress')!.query.get('limit')).toBe('20')
    expect(within(ticket).getByText('Acme X2 — Phone')).toBeInTheDocument()
    expect(within(ticket).getByText('In Progress')).toHaveClass('text-blue-700')
    expect(within(screen.getByRole('listitem', { name: 'TKT-2' })).getByText('Waiting for Parts')).toHaveClass('text-yellow-800')
    expect(figure('Assigned Tickets')).toHaveTextContent('2')
    expect(figure('In Progress')).toHaveTextContent('1')
    expect(within(screen.getByRole('listitem', { name: 'TKT-2' })).queryByRole('button')).not.toBeInTheDocument()

    const user = userEvent.setup()
    const before = calls.length
    await user.click(within(ticket).getByRole('button', { name: 'Waiting for Parts' }))
    // Shown before the answer; the refusal then brings the server's list back.
    const changed = screen.getByRole('listitem', { name: 'TKT-1' })
    expect(within(changed).getByText('Waiting for Parts', { selector: 'span' })).toHaveClass('text-yellow-800')
    expect(within(changed).queryByRole('button', { name: 'Mark Completed' })).not.toBeInTheDocument()
    expect(calls.slice(before)).toMatchObject([{ method: 'PATCH', body: { status: 'Waiting for Parts' } }])
    answer([409, { message: 'no' }])
    await waitFor(() => expect(calls.slice(before).map((c) => `${c.method} ${c.path}`)).toContain('GET /admin/tickets'))
    await waitFor(() => expect(within(screen.getByRole('listitem', { name: 'TKT-1' })).getByText('In Progress')).toBeInTheDocument())

    refuse = false
    const sent = calls.length
    await user.click(within(screen.getByRole('listitem', { name: 'TKT-1' })).getByRole('button', { name: 'Mark Completed' }))
    await waitFor(() => expect(within(screen.getByRole('listitem', { name: 'TKT-1' })).getByText('Completed')).toHaveClass('text-green-700'))
    expect(calls.slice(sent).map((c) => `${c.method} ${c.path}`)).toEqual(['PATCH /admin/tickets/t1/status'])
    expect(screen.getByRole('link', { name: 'View All Tickets' })).toHaveAttribute('href', '/admin/tickets')
  })
})

const hrUser = { role: 'staff' as const, name: 'Sam Staff', businessPermissionCodes: ['manage_attendance'] }

const day = (date: string, over: Partial<AttendanceRecord> = {}): AttendanceRecord => ({
  id: date,
  date,
  clockIn: `${date}T09:00:00.000Z`,
  clockOut: `${date}T17:00:00.000Z`,
  status: 'Present',
  breaks: [],
  isOnBreak: false,
  totalBreakMinutes: 0,
  hoursWorked: 8,
  ...over,
})

describe('StaffHome with the HR module', () => {
  it('clocks in and shows the day as the server then reads it', async () => {
    let today: AttendanceRecord | null = null
    const history = [day('2020-01-02', { hoursWorked: 7.5 }), day('2020-01-01', { status: 'Late' })]
    const calls = mockServer({
      'GET /admin/attendance/history': () => [200, { data: today ? [today, ...history] : history }],
      'GET /admin/leave-quotas/my-usage': [
        200,
        { data: [{ id: 'q1', title: 'Annual Leave', totalDays: 12, usedDays: 12, remainingDays: 0, isFull: true }, { id: 'q2', title: 'Sick Leave', totalDays: 8, usedDays: 1, remainingDays: 7, isFull: false }] },
      ],
      'GET /admin/attendance/current': () => [200, { data: today }],
      'POST /admin/attendance/clock-in': (call) => {
        if (today) return [409, { message: 'Already clocked in today' }]
        today = day((call.body as { clientDate: string }).clientDate, { clockOut: null, hoursWorked: null, breaks: [{ id: 'b1', breakStart: 'x', breakEnd: null }], isOnBreak: true, totalBreakMinutes: 90 })
        return [201, { data: today }]
      },
    })
    await renderHome(hrUser)
    const card = await screen.findByRole('region', { name: "Today's clock" })
    expect(screen.getByRole('heading', { name: 'Welcome, Sam!' })).toBeInTheDocument()
    expect(within(card).getByText('Not Started')).toBeInTheDocument()
    expect(screen.getByText('13 of 20 days used')).toBeInTheDocument()
    expect(screen.getByText('12/12d')).toHaveClass('text-red-600')
    const recent = screen.getByRole('region', { name: 'Recent Attendance' })
    expect(within(recent).getByText('7.5h')).toBeInTheDocument()
    expect(within(screen.getByRole('region', { name: 'Quick Access' })).getAllByRole('link').map((a) => a.getAttribute('href'))).toEqual([
      '/staff/attendance', '/staff/leave', '/staff/claims', '/staff/payslips', '/staff/tasks', '/staff/reviews', '/staff/job-board', '/staff/documents', '/staff/trainings',
    ])

    const user = userEvent.setup()
    await user.click(within(card).getByRole('button', { name: 'Clock In' }))
    const after = await screen.findByRole('region', { name: "Today's clock" })
    await within(after).findByText('Clocked In')
    expect(calls.find((c) => c.method === 'POST')!.body).toEqual({ clientDate: todayDateString() })
    // The card reads the server's view: today's record, then the history.
    const reads = calls.slice(calls.findIndex((c) => c.method === 'POST') + 1).map((c) => c.path)
    expect(reads).toEqual(['/admin/attendance/current', '/admin/attendance/history', '/admin/leave-quotas/my-usage'])
    expect(within(after).getByText('1 break today (1h 30m)')).toBeInTheDocument()
    expect(within(after).getByText('On Break')).toBeInTheDocument()
    expect(within(after).getByRole('button', { name: 'End Break' })).toBeInTheDocument()
    expect(within(screen.getByRole('region', { name: 'Recent Attendance' })).getByText('In progress')).toBeInTheDocument()
  })

  it('shows a night shift still open from yesterday as clocked in', async () => {
    const yesterday = new Date()
    yesterday.setDate(yesterday.getDate() - 1)
    const night = day(todayDateString(yesterday), { clockOut: null, hoursWorked: null })
    mockServer({
      'GET /admin/attendance/history': [200, { data: [night] }],
      'GET /admin/leave-quotas/my-usage': [200, { data: [] }],
      'GET /admin/attendance/current': [200, { data: night }],
    })
    await renderHome(hrUser)
    const card = await screen.findByRole('region', { name: "Today's clock" })
    await within(card).findByText('Clocked In')
    expect(within(card).getByRole('button', { name: 'Clock Out' })).toBeInTheDocument()
    expect(within(card).queryByRole('button', { name: 'Clock In' })).not.toBeInTheDocument()
  })

  it('shows the server’s refusal in the card until dismissed', async () => {
    mockServer({
      'GET /admin/attendance/history': [200, { data: [] }],
      'GET /admin/leave-quotas/my-usage': [403, { message: 'no' }],
      'POST /admin/attendance/clock-in': [409, { message: 'Already clocked in today' }],
    })
    await renderHome(hrUser)
    const card = await screen.findByRole('region', { name: "Today's clock" })
    expect(screen.getByText('No leave quotas assigned')).toBeInTheDocument()
    expect(screen.queryByRole('region', { name: 'Recent Attendance' })).not.toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(within(card).getByRole('button', { name: 'Clock In' }))
    expect(await within(card).findByRole('alert')).toHaveTextContent('Already clocked in today')
    expect(within(card).getByText('Not Started')).toBeInTheDocument()
    await user.click(within(card).getByRole('button', { name: 'Dismiss' }))
    expect(within(card).queryByRole('alert')).not.toBeInTheDocument()
  })
})

describe('StaffIndexRedirect', () => {
  it.each([
    [['rider_access'], true, 'rider home', '/staff/rider/dashboard'],
    [['access_medical'], true, 'medical home', '/staff/medical/dashboard'],
    [['access_medical', 'rider_access'], true, 'rider home', '/staff/rider/dashboard'],
    [['rider_access'], false, 'Welcome, Casey!', '/staff'],
    [['access_medical'], false, 'Welcome, Casey!', '/staff'],
  ])('%o (their pages built: %s) lands on %s', async (codes, built, text, path) => {
    mockServer(dashboardRoutes())
    setBuiltRoutes(built ? ['/staff', '/staff/rider/dashboard', '/staff/medical/dashboard'] : ['/staff'])
    const view = await renderHome({ role: 'staff', permissionCodes: codes }, <StaffIndexRedirect />)
    expect(await screen.findByText(text)).toBeInTheDocument()
    expect(view.pathname()).toBe(path)
    if (path !== '/staff') expect(view.router.state.historyAction).toBe('REPLACE')
  })
})
