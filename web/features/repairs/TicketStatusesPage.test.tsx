import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import TicketStatusesPage from './TicketStatusesPage'
import ticketStatusesReducer from './ticketStatusesSlice'

vi.setConfig({ testTimeout: 40000 })

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

function mockServer() {
  const statuses = [
    { id: 's1', name: 'New', color: '#3B82F6', isDefault: true, sortOrder: 0 },
    { id: 's2', name: 'On Bench', color: null, isDefault: false, sortOrder: 1 },
  ]
  const writes: { method: string; path: string; body: unknown }[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    if (method === 'GET') return json(200, { data: statuses })
    writes.push({ method, path, body: typeof init?.body === 'string' ? JSON.parse(init.body) : undefined })
    if (method === 'DELETE') return json(409, { message: 'Cannot delete New: 2 tickets are in this status' })
    return json(201, { data: {} })
  })
  return writes
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Desk', role: 'admin' }))
  render(
    <Provider store={createStoreWith({ admin: { ticketStatuses: ticketStatusesReducer } })}>
      <MemoryRouter>
        <TicketStatusesPage />
      </MemoryRouter>
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('TicketStatusesPage', () => {
  it('adds a status with its name trimmed, no colour when none is typed and an unreadable order as 0', async () => {
    const writes = mockServer()
    renderPage()
    const user = userEvent.setup({ delay: null })
    expect(await screen.findByText('#3B82F6')).toBeTruthy()
    expect(within(screen.getAllByRole('row')[2]).getByText('—')).toBeTruthy()
    await user.click(screen.getByRole('button', { name: 'Add Status' }))
    const dialog = screen.getByRole('dialog')
    await user.type(within(dialog).getByLabelText('Name *'), '  Quality Check  ')
    await user.clear(within(dialog).getByLabelText('Sort Order'))
    await user.click(within(dialog).getByRole('button', { name: 'Add Status' }))
    await screen.findByText('Status added')
    expect(writes).toEqual([
      { method: 'POST', path: '/admin/ticket-statuses', body: { name: 'Quality Check', isDefault: false, sortOrder: 0 } },
    ])
  })

  it("shows the server's reason when a status in use is not deleted", async () => {
    const writes = mockServer()
    renderPage()
    const user = userEvent.setup({ delay: null })
    await screen.findByText('#3B82F6')
    await user.click(screen.getByRole('button', { name: /Delete New/ }))
    const confirm = await screen.findByRole('dialog', { name: 'Delete Ticket Status' })
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Cannot delete New: 2 tickets are in this status')).toBeTruthy()
    await waitFor(() => expect(writes.map((w) => `${w.method} ${w.path}`)).toEqual(['DELETE /admin/ticket-statuses/s1']))
  })
})
