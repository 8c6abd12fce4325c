import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import { createStoreWith } from '@core/store'
import BrowseFactoriesPage from './BrowseFactoriesPage'
import ConnectionsPage from './ConnectionsPage'
import MedicinesPage from './MedicinesPage'
import OrderInboxPage from './OrderInboxPage'
import type { Medicine, SupplyOrder } from './supplyRules'

vi.setConfig({ testTimeout: 30000 })

interface Call {
  method: string
  path: string
  query: string
  body: unknown
}

type Handler = (call: Call) => { status: number; body: unknown } | undefined

function mockServer(handler: Handler) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      query: url.search,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const answer = handler(call) ?? { status: 404, body: { message: 'not here' } }
    return new Response(JSON.stringify(answer.body), { status: answer.status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

const ok = (data: unknown) => ({ status: 200, body: { data } })
const refused = (status: number, message: string) => ({ status, body: { message } })
const writes = (calls: Call[]) => calls.filter((c) => c.method !== 'GET')

function renderPage(page: React.ReactNode, user: object = { role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_pharmacy'] }) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Grace', ...user }))
  render(
    <Provider store={createStoreWith()}>
      <CurrencyProvider>
        <MemoryRouter>
          {page}
          <Toaster />
        </MemoryRouter>
      </CurrencyProvider>
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const tabs: Medicine = { id: 'm1', name: 'Paracetamol', composition: 'Paracetamol 500mg', price: 2.35, stock: 0, lowStockThreshold: null }
const gel: Medicine = { id: 'm2', name: 'Gel', manufacturer: 'Acme Labs', price: 4.1, stock: 5, lowStockThreshold: 5 }

describe('BrowseFactoriesPage', () => {
  const factories = [
    { connectionId: 'c1', factory: { id: 'f1', name: 'Northwind Factory', currency: 'SAR' } },
    { connectionId: 'c2', factory: { id: 'f2', name: 'Acme Pharma' } },
  ]

  it('builds an order in the factory’s currency, empties it when another factory is chosen, and places it with the answered number', async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => {
      if (c.path === '/admin/settings') return ok({ currency: 'PKR' })
      if (c.path === '/admin/pharmacy/factories') return ok(factories)
      if (c.path === '/admin/pharmacy/factories/f1/medicines') return ok([tabs, gel])
      if (c.path === '/admin/pharmacy/factories/f2/medicines') return ok([gel])
      if (c.path === '/admin/pharmacy/orders') return { status: 201, body: { data: { orderNumber: 'SO-00007' } } }
    })
    renderPage(<BrowseFactoriesPage />)
    expect(await screen.findByText('Select a factory to browse medicines')).toBeTruthy()
    await user.click(await screen.findByRole('button', { name: 'Northwind Factory' }))
    const card = await screen.findByRole('listitem', { name: 'Paracetamol' })
    expect(within(card).getByText('﷼2.35')).toBeTruthy()
    await user.click(within(card).getByRole('button', { name: 'Add' }))
    await user.click(within(card).getByRole('button', { name: 'More Paracetamol' }))
    await user.click(within(screen.getByRole('listitem', { name: 'Gel' })).getByRole('button', { name: 'Add' }))
    expect(screen.getByRole('button', { name: '2 items · ﷼8.80' })).toBeTruthy()

    // A factory whose currency is not sent prices in the business's own.
    await user.click(screen.getByRole('button', { name: 'Acme Pharma' }))
    expect(within(await screen.findByRole('listitem', { name: 'Gel' })).getByText('Rs4.1')).toBeTruthy()
    await user.click(screen.getByRole('button', { name: 'Northwind Factory' }))
    await screen.findByRole('listitem', { name: 'Paracetamol' })
    expect(screen.queryByRole('button', { name: /items ·/ })).toBeNull()

    await user.click(within(screen.getByRole('listitem', { name: 'Gel' })).getByRole('button', { name: 'Add' }))
    await user.click(screen.getByRole('button', { name: '1 items · ﷼4.10' }))
    const dialog = await screen.findByRole('dialog', { name: 'Place Order — Northwind Factory' })
    expect(within(dialog).getAllByText('﷼4.10')).toHaveLength(2)
    await user.type(within(dialog).getByLabelText('Notes (optional)'), 'Before Friday')
    await user.click(within(dialog).getByRole('button', { name: 'Place Order' }))
    expect(await screen.findByText('✓ Order SO-00007 placed successfully!')).toBeTruthy()
    expect(writes(calls)).toEqual([
      expect.objectContaining({ body: { factoryId: 'f1', items: [{ medicineId: 'm2', quantity: 1 }], notes: 'Before Friday' } }),
    ])
    expect(screen.queryByRole('button', { name: /items ·/ })).toBeNull()
  })

  it("shows the server's refusal of an order and keeps the order", async () => {
    const user = userEvent.setup()
    mockServer((c) => {
      if (c.path === '/admin/pharmacy/factories') return ok(factories)
      if (c.path === '/admin/pharmacy/factories/f1/medicines') return ok([gel])
      if (c.path === '/admin/pharmacy/orders') return refused(403, 'You are not connected to this factory')
    })
    renderPage(<BrowseFactoriesPage />)
    await user.click(await screen.findByRole('button', { name: 'Northwind Factory' }))
    await user.click(within(await screen.findByRole('listitem', { name: 'Gel' })).getByRole('button', { name: 'Add' }))
    await user.click(screen.getByRole('button', { name: '1 items · ﷼4.10' }))
    await user.click(within(await screen.findByRole('dialog')).getByRole('button', { name: 'Place Order' }))
    expect(await screen.findByText('You are not connected to this factory')).toBeTruthy()
    expect(screen.getByRole('dialog')).toBeTruthy()
    expect(screen.queryByText(/placed successfully/)).toBeNull()
  })
})

describe('MedicinesPage', () => {
  it('colours the stock, prices in the business currency, loads a medicine’s batches and toasts a refused save', async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => {
      if (c.path === '/admin/settings') return ok({ currency: 'SAR' })
      if (c.path === '/admin/factory/medicines' && c.method === 'GET') return ok([tabs, gel])
      if (c.path === '/admin/factory/medicines/m2/batches')
        return ok([{ id: 'b1', batchNumber: 'OLD-1', manufacturingDate: '2024-01-01', expiryDate: '2025-01-01T00:00:00Z', quantity: 10, remainingQty: 4, isExpired: true }])
      if (c.path === '/admin/factory/medicines/m2') return refused(422, 'price must not be negative')
    })
    renderPage(<MedicinesPage />, { role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_factory'] })
    const first = await screen.findByRole('listitem', { name: 'Paracetamol' })
    expect(within(first).getByTestId('stock').className).toContain('text-red-600')
    expect(within(first).getByText(/—/)).toBeTruthy()
    const second = screen.getByRole('listitem', { name: 'Gel' })
    expect(within(second).getByTestId('stock').className).toContain('text-orange-500')
    expect(await within(second).findByText('﷼4.1')).toBeTruthy()

    await user.click(within(second).getByText('Gel'))
    const batch = await screen.findByRole('listitem', { name: 'OLD-1' })
    expect(within(batch).getByText('EXPIRED')).toBeTruthy()
    expect(within(batch).getByText('Mfg: 2024-01-01 · Exp: 2025-01-01')).toBeTruthy()
    expect(within(batch).getByText('Remaining: 4 / 10')).toBeTruthy()

    await user.click(within(second).getByRole('button', { name: 'Edit Gel' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Medicine' })
    await user.clear(within(dialog).getByLabelText('Price *'))
    await user.type(within(dialog).getByLabelText('Price *'), '-1')
    await user.click(within(dialog).getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('price must not be negative')).toBeTruthy()
    expect(screen.getByRole('dialog', { name: 'Edit Medicine' })).toBeTruthy()
    expect(writes(calls)).toEqual([
      expect.objectContaining({ method: 'PATCH', body: expect.objectContaining({ price: -1, stock: 5, lowStockThreshold: 5 }) }),
    ])
  })
})

describe('OrderInboxPage', () => {
  const order: SupplyOrder = {
    id: 'o1',
    orderNumber: 'SO-00001',
    status: 'APPROVED',
    pharmacy: { name: 'Green Cross Pharmacy' },
    notes: 'Soon',
    totalAmount: 15.25,
    currency: 'PKR',
    createdAt: '2026-12-01T10:00:00.000Z',
    lines: [{ id: 'l1', medicine: { name: 'Paracetamol' }, quantity: 3, subtotal: 7.05 }],
  }

  it("moves an order on, and toasts the server's refusal naming the short medicine", async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => {
      if (c.path === '/admin/factory/orders') return ok([order])
      if (c.path === '/admin/factory/orders/o1/status') return refused(409, 'Not enough stock of Paracetamol: 1 left, 3 ordered')
    })
    renderPage(<OrderInboxPage />, { role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_factory'] })
    const card = await screen.findByRole('listitem', { name: 'SO-00001' })
    expect(within(card).getByText('From: Green Cross Pharmacy')).toBeTruthy()
    expect(within(card).getByText('Rs15.25')).toBeTruthy()
    expect(within(card).getByText('Rs7.05')).toBeTruthy()
    expect(within(card).queryByRole('button', { name: 'Reject' })).toBeNull()
    await user.click(within(card).getByRole('button', { name: 'Mark Dispatched' }))
    expect(await screen.findByText('Not enough stock of Paracetamol: 1 left, 3 ordered')).toBeTruthy()
    expect(writes(calls)).toEqual([expect.objectContaining({ body: { status: 'DISPATCHED' } })])

    await user.selectOptions(screen.getByLabelText('Status'), 'Pending')
    await waitFor(() => expect(calls.at(-1)?.query).toBe('?status=PENDING'))
  })

  it('rejects a pending order after asking, then reads the list again', async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => {
      if (c.path === '/admin/factory/orders') return ok([{ ...order, status: 'PENDING' }])
      if (c.path === '/admin/factory/orders/o1/status') return ok({ ...order, status: 'REJECTED' })
    })
    renderPage(<OrderInboxPage />, { role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_factory'] })
    const card = await screen.findByRole('listitem', { name: 'SO-00001' })
    expect(within(card).getByRole('button', { name: 'Approve' })).toBeTruthy()
    await user.click(within(card).getByRole('button', { name: 'Reject' }))
    const dialog = await screen.findByRole('dialog', { name: 'Reject Order' })
    expect(dialog.textContent).toContain('Are you sure you want to reject order #SO-00001? This action cannot be undone.')
    await user.click(within(dialog).getByRole('button', { name: 'Reject' }))
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Reject Order' })).toBeNull())
    expect(writes(calls)).toEqual([expect.objectContaining({ body: { status: 'REJECTED' } })])
    expect(calls.filter((c) => c.path === '/admin/factory/orders')).toHaveLength(2)
  })
})

describe('ConnectionsPage', () => {
  const handler: Handler = (c) => {
    if (c.path === '/admin/connections' && c.method === 'GET')
      return ok({ asPharmacy: [{ id: 'c1', partner: { name: 'Northwind Factory', role: 'factory' }, myRole: 'pharmacy', status: 'APPROVED', createdAt: '2026-11-01T00:00:00Z' }], asFactory: [] })
    if (c.path === '/admin/connections/pending')
      return ok([{ id: 'c2', partner: { name: 'Meridian Pharma Works', role: 'factory' }, myRole: 'pharmacy', status: 'PENDING', createdAt: '2026-12-01T00:00:00Z' }])
    if (c.path === '/admin/connections/search') return ok([{ id: 'b9', name: 'Acme Pharma', country: 'Pakistan' }, { id: 'b8', name: 'Zen Labs', country: 'Canada' }])
    if (c.path === '/admin/connections' && c.method === 'POST') return refused(409, 'A connection request with Acme Pharma is already waiting')
    if (c.path === '/admin/connections/c2/approve') return ok({})
  }

  it('lists both, connects as the role the codes give (not the path) and toasts a refused request', async () => {
    const user = userEvent.setup()
    const calls = mockServer(handler)
    renderPage(<ConnectionsPage />)
    expect(await screen.findByText('Pending Requests (1)')).toBeTruthy()
    expect(screen.getByText('Wants to connect as factory')).toBeTruthy()
    expect(await screen.findByText('Northwind Factory')).toBeTruthy()
    expect(screen.getByText('Pharmacy')).toBeTruthy()

    await user.click(screen.getByRole('button', { name: 'Request Connection' }))
    const dialog = await screen.findByRole('dialog', { name: 'Request Connection' })
    expect(within(dialog).queryByText('I am connecting as')).toBeNull()
    expect(within(dialog).getByRole('button', { name: 'Request Connection' })).toBeDisabled()
    await user.click(within(dialog).getByRole('button', { name: /Select a factory/ }))
    await user.type(await screen.findByPlaceholderText('Search factorys...'), 'zen')
    expect(screen.queryByText('Acme Pharma')).toBeNull()
    await user.clear(screen.getByPlaceholderText('Search factorys...'))
    await user.click(await screen.findByText('Acme Pharma'))
    await user.click(within(dialog).getByRole('button', { name: 'Request Connection' }))
    expect(await screen.findByText('A connection request with Acme Pharma is already waiting')).toBeTruthy()
    expect(calls.filter((c) => c.path === '/admin/connections/search').map((c) => c.query)).toEqual(['?q=&role=factory'])
    expect(writes(calls)).toEqual([expect.objectContaining({ body: { targetBusinessId: 'b9', role: 'pharmacy' } })])
  })

  it('lets a user holding both codes choose the role, which clears the choice, and approves a request', async () => {
    const user = userEvent.setup()
    const calls = mockServer(handler)
    renderPage(<ConnectionsPage />, { role: 'staff', permissionCodes: ['access_factory', 'access_pharmacy'] })
    await user.click(await screen.findByRole('button', { name: 'Approve' }))
    await waitFor(() => expect(writes(calls).map((c) => c.path)).toEqual(['/admin/connections/c2/approve']))
    await user.click(screen.getByRole('button', { name: 'Request Connection' }))
    const dialog = await screen.findByRole('dialog', { name: 'Request Connection' })
    await user.click(within(dialog).getByLabelText('Factory (supplying to pharmacy)'))
    await user.click(within(dialog).getByRole('button', { name: /Select a pharmacy/ }))
    expect(await screen.findByPlaceholderText('Search pharmacys...')).toBeTruthy()
    expect(calls.filter((c) => c.path === '/admin/connections/search').at(-1)?.query).toBe('?q=&role=pharmacy')
  })
})
