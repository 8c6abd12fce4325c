import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import type { GamingSessionType, GamingTable, SnookerSession } from './gamingRules'
import SessionsPage from './SessionsPage'
import SnookerSessionTypesPage from './SnookerSessionTypesPage'
import SnookerTablesPage from './SnookerTablesPage'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  body: unknown
}

interface Floor {
  tables?: GamingTable[]
  types?: GamingSessionType[]
  sessions?: SnookerSession[]
  customers?: Array<{ id: string; name: string; phone?: string }>
}

const table = (id: string, name: string, status: GamingTable['status'], tableNumber: number | null = null): GamingTable => ({
  id,
  name,
  status,
  tableNumber,
  notes: null,
})

function mockServer(floor: Floor) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    calls.push({ method, path: path + url.search, body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined })
    if (method === 'GET' && path === '/admin/settings') return json(200, { data: { name: 'Club', currency: 'PKR' } })
    if (method === 'GET' && path === '/admin/snooker/tables') return json(200, { data: floor.tables ?? [] })
    if (method === 'GET' && path === '/admin/snooker/session-types') return json(200, { data: floor.types ?? [] })
    if (method === 'GET' && path === '/admin/snooker/sessions') return json(200, { data: floor.sessions ?? [], serverTime: Date.now() })
    if (method === 'GET' && path === '/admin/customers') return json(200, { data: floor.customers ?? [] })
    if (method === 'POST') return json(201, { data: {} })
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderPage(element: React.ReactNode) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  const router = createMemoryRouter([{ path: '/', element }])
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
})

describe('snooker set-up pages', () => {
  it('a table saved without a number sends null and shows no "#" line', async () => {
    const calls = mockServer({ tables: [table('t1', 'Table 1', 'Available', 1), table('t2', 'Corner', 'Maintenance')] })
    renderPage(<SnookerTablesPage />)
    const user = userEvent.setup()
    const corner = (await screen.findByText('Corner')).closest('tr') as HTMLElement
    expect(within(corner).queryByText(/#/)).toBeNull()
    expect(within(screen.getByText('Table 1').closest('tr') as HTMLElement).getByText('#1')).toBeTruthy()
    await user.click(screen.getByRole('button', { name: 'Add Table' }))
    const dialog = await screen.findByRole('dialog', { name: 'Add Table' })
    await user.type(within(dialog).getByLabelText('Table Name *'), '  Snooker 5  ')
    await user.click(within(dialog).getByRole('button', { name: 'Add Table' }))
    await screen.findByText('Table added')
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({ name: 'Snooker 5', tableNumber: null, status: 'Available', notes: null })
  })

  it('an inactive type stays listed; editing a rate of "150.00" shows 150', async () => {
    mockServer({
      types: [{ id: 'k1', name: 'Century', billingMethod: 'per_minute', rate: '150.00', description: '', isActive: false }],
    })
    renderPage(<SnookerSessionTypesPage />)
    const user = userEvent.setup()
    const row = (await screen.findByText('Century')).closest('tr') as HTMLElement
    expect(within(row).getByText('Inactive')).toBeTruthy()
    expect(within(row).getByText('Rs150.00/min')).toBeTruthy()
    await user.click(within(row).getByRole('button', { name: 'Edit Century' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Session Type' })
    expect((within(dialog).getByLabelText(/^Rate \(Rs\) \*/) as HTMLInputElement).value).toBe('150')
    expect(within(dialog).getByText('Bill = minutes played × this rate')).toBeTruthy()
  })
})

describe('SessionsPage', () => {
  it('"Start Session" is disabled while every table is occupied or in maintenance', async () => {
    mockServer({ tables: [table('t1', 'Table 1', 'Occupied'), table('t2', 'Table 2', 'Maintenance')] })
    renderPage(<SessionsPage />)
    await screen.findByText('No sessions found.')
    await waitFor(() => expect(screen.getByRole('button', { name: 'Start Session' })).toHaveProperty('disabled', true))
  })

  it('offers only free tables and active types, and refuses the same player twice without asking the server', async () => {
    const calls = mockServer({
      tables: [table('t1', 'Table 1', 'Maintenance', 1), table('t2', 'Table 2', 'Available', 2)],
      types: [
        { id: 'k0', name: 'Retired', billingMethod: 'per_game', rate: 5, description: '', isActive: false },
        { id: 'k1', name: 'Frame', billingMethod: 'per_game', rate: '500.00', description: '', isActive: true },
      ],
      customers: [{ id: 'c1', name: 'Ali Raza', phone: '+1555' }],
    })
    renderPage(<SessionsPage />)
    const user = userEvent.setup()
    const start = screen.getByRole('button', { name: 'Start Session' })
    await waitFor(() => expect(start).toHaveProperty('disabled', false))
    await user.click(start)
    const dialog = await screen.findByRole('dialog', { name: 'Start New Session' })
    const tables = within(dialog).getByLabelText('Table *') as HTMLSelectElement
    expect([...tables.options].map((o) => o.textContent)).toEqual(['Select table...', 'Table 2 (#2)'])
    expect(tables.value).toBe('t2')
    const types = within(dialog).getByLabelText('Game Type *') as HTMLSelectElement
    expect([...types.options].map((o) => o.textContent)).toEqual(['Select game type...', 'Frame — Rs500'])
    for (const label of ['Player 1', 'Player 2']) {
      const group = within(dialog).getByRole('group', { name: label })
      await user.type(within(group).getByPlaceholderText('Search by name or phone...'), 'Ali')
      await user.click(within(await within(group).findByRole('option', { name: /Ali Raza/ })).getByRole('button'))
    }
    await user.click(within(dialog).getByRole('button', { name: 'Start Session' }))
    await screen.findByText('Player 1 and Player 2 must be different')
    expect(calls.filter((c) => c.method === 'POST')).toEqual([])
  })
})
