import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import TicketsPage from './TicketsPage'
import adminTicketsReducer from './adminTicketsSlice'
import ticketStatusesReducer from './ticketStatusesSlice'
import type { RepairTicket } from './ticketRules'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: Record<string, unknown> | undefined
}

const screenRepair: RepairTicket = {
  id: 't1',
  ticketNumber: 'TKT-00001',
  status: 'New',
  priority: 'High',
  customerName: 'Rita Repair',
  deviceType: 'Smartphone',
  issue: 'Cracked screen',
  estimatedCost: 100,
  advancePayment: 50,
}

function mockServer(statuses: unknown[] = []) {
  let ticket: RepairTicket = { ...screenRepair }
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, query: url.searchParams, body })
    if (path === '/admin/ticket-statuses') return json(200, { data: statuses })
    if (path === '/admin/staff') return json(200, { data: [{ id: 'u2', fullName: 'Taylor Technician' }] })
    if (path === '/admin/tickets') return json(200, { data: [ticket], total: 1 })
    if (path === '/admin/tickets/t1' && method === 'GET')
      return json(200, { data: { ...ticket, lockType: 'passcode', lockCode: '918273', products: [{ id: 'l1', product: { name: 'Screen' }, quantity: 1, unitPrice: 80 }] } })
    if (path === '/admin/tickets/t1' && method === 'PATCH') {
      ticket = { ...ticket, ...(body as object) }
      return json(200, { data: ticket })
    }
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderPage(role: string, permissionCodes: string[] = []) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Desk', role, permissionCodes }))
  const store = createStoreWith({ admin: { adminTickets: adminTicketsReducer, ticketStatuses: ticketStatusesReducer } })
  render(
    <Provider store={store}>
      <MemoryRouter>
        <TicketsPage />
      </MemoryRouter>
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const openTicket = async (user: ReturnType<typeof userEvent.setup>) => {
  await user.click(await screen.findByRole('button', { name: /TKT-00001/ }))
  return screen.findByRole('dialog')
}

describe('TicketsPage', () => {
  it('masks the lock until Show, caps a collection and says what was more than was due', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage('admin')
    const dialog = await openTicket(user)
    await within(dialog).findByText('Passcode ••••')
    expect(within(dialog).queryByText(/918273/)).toBeNull()
    await user.click(within(dialog).getByRole('button', { name: 'Show' }))
    expect(within(dialog).getByText('Passcode 918273')).toBeTruthy()

    await user.click(within(dialog).getByRole('button', { name: 'Collect Payment' }))
    await user.type(within(dialog).getByLabelText('Amount to collect'), '80')
    await user.click(within(dialog).getByRole('button', { name: 'Collect' }))
    await waitFor(() => expect(calls.some((c) => c.method === 'PATCH')).toBe(true))
    expect(calls.find((c) => c.method === 'PATCH')?.body).toEqual({ advancePayment: 100 })
    expect(await screen.findByText('Collected $50.00; $30.00 was more than was due')).toBeTruthy()
    expect(within(dialog).getByText('Fully Paid')).toBeTruthy()
  })

  it('refuses Completed while money is outstanding and offers the built-in statuses', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage('staff', ['create_tickets', 'update_tickets'])
    const filter = await screen.findByLabelText('Status filter')
    expect(within(filter).getAllByRole('option').map((o) => o.textContent)).toEqual([
      'All Status',
      'New',
      'In Progress',
      'Waiting for Parts',
      'Completed',
      'Delivered',
      'Cancelled',
    ])
    const dialog = await openTicket(user)
    await user.click(within(dialog).getByRole('button', { name: 'Completed' }))
    expect(within(dialog).getByRole('alert').textContent).toBe('Cannot mark as Completed — outstanding balance of $50.00 must be collected first.')
    expect(calls.some((c) => c.method === 'PATCH')).toBe(false)
    await user.click(within(dialog).getByRole('button', { name: 'In Progress' }))
    await waitFor(() => expect(calls.find((c) => c.method === 'PATCH')?.body).toEqual({ status: 'In Progress' }))
    expect(within(dialog).queryByRole('alert')).toBeNull()
  })

  it('gives a technician their own list without delete, collecting or status buttons', async () => {
    const user = userEvent.setup()
    const calls = mockServer([{ id: 's1', name: 'New', color: '#3B82F6', isDefault: true }])
    renderPage('technician', ['create_tickets', 'update_tickets'])
    expect(await screen.findByRole('heading', { name: 'My Assigned Tickets' })).toBeTruthy()
    const dialog = await openTicket(user)
    for (const name of ['Delete Ticket', 'Collect Payment', 'New']) expect(within(dialog).queryByRole('button', { name })).toBeNull()
    expect(within(dialog).getByRole('button', { name: 'Print Receipt' })).toBeTruthy()
    expect(calls.some((c) => c.path === '/admin/staff')).toBe(false)
  })

  it('shows the access-denied screen without the code', async () => {
    mockServer()
    renderPage('staff', ['pos_sales'])
    expect(await screen.findByText('Access Denied')).toBeTruthy()
  })
})
