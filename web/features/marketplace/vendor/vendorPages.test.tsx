import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import RiderDashboardPage from '../rider/RiderDashboardPage'
import RiderDeliveriesPage from '../rider/RiderDeliveriesPage'
import IncomingOrdersPage from './IncomingOrdersPage'
import { fetchVendorListings, deleteVendorListing, selectVendorListings, selectVendorProfile } from './vendorSlices'

vi.setConfig({ testTimeout: 20000 })

const order = (id: string, status: string, extra: Partial<WholesaleOrder> = {}): WholesaleOrder => ({
  id,
  orderNumber: `WO-${id}`,
  status,
  total: 100,
  createdAt: '2026-12-01T10:00:00Z',
  buyerBusiness: { name: 'Demo Business', email: 'owner@demo.test' },
  lines: [{ id: `${id}-0`, listingId: 'l1', productName: 'Battery', qty: 10, unitPrice: 10, subtotal: 100, discountPct: 0 }],
  ...extra,
})

interface Call {
  method: string
  path: string
  body: Record<string, unknown> | undefined
}

type Route = (method: string, path: string, body: Record<string, unknown> | undefined) => [number, unknown] | undefined

function mockServer(route: Route) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    const method = init?.method ?? 'GET'
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, body })
    const [status, answer] = route(method, path, body) ?? [404, { message: 'not here' }]
    return new Response(JSON.stringify(answer), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

function renderPage(page: JSX.Element, user: Record<string, unknown> = { role: 'admin', permissionCodes: [] }) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Vera', fullName: 'Vera Volt', ...user }))
  const store = createAppStore()
  const router = createMemoryRouter([{ path: '/', element: page }])
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
  return store
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('vendor slices', () => {
  it('start with empty errors; listings are approved only for an active profile and fail as one text', async () => {
    const store = createAppStore()
    expect(selectVendorProfile(store.getState()).error).toBe('')
    expect(selectVendorListings(store.getState()).isApproved).toBeNull()
    mockServer((_, path) => (path === '/admin/vendor/profile' ? [200, { data: { status: 'suspended' } }] : [200, { data: [{ id: 'l1' }] }]))
    await store.dispatch(fetchVendorListings())
    expect(selectVendorListings(store.getState())).toMatchObject({ isApproved: false, items: [{ id: 'l1' }] })
    vi.restoreAllMocks()
    mockServer((_, path) => (path === '/admin/vendor/profile' ? [200, { data: { status: 'active' } }] : [500, { message: 'boom' }]))
    await store.dispatch(fetchVendorListings())
    expect(selectVendorListings(store.getState()).error).toBe('Failed to load listings')
    const r = await store.dispatch(deleteVendorListing('l1'))
    expect(r.payload).toBe('Failed to delete listing')
    expect(selectVendorListings(store.getState()).items).toEqual([{ id: 'l1' }])
  })
})

describe('IncomingOrdersPage', () => {
  it('offers the status buttons by status, a shipped order only the rider, and replaces the assigned order', async () => {
    const orders = [order('1', 'pending'), order('2', 'shipped'), order('3', 'delivered', { proofImageUrl: 'http://x/p.png', paymentMethod: 'cod', paymentNote: '100.00' })]
    const calls = mockServer((method, path, body) => {
      if (path === '/admin/vendor/orders/incoming') return [200, { data: orders }]
      if (path === '/admin/staff?limit=200')
        return [200, { data: [{ id: 'r1', fullName: 'Ravi Rider', permissionCodes: ['rider_access'] }, { id: 'c1', fullName: 'Clerk', permissionCodes: [] }] }]
      if (method === 'PATCH' && path === '/admin/vendor/orders/1/status') return [200, { data: {} }]
      if (method === 'PATCH' && path === '/admin/vendor/orders/2/assign') return [200, { data: { ...orders[1], assignedUserId: body?.riderId, assignedUser: { fullName: 'Ravi Rider' } } }]
      return undefined
    })
    renderPage(<IncomingOrdersPage />)
    const user = userEvent.setup()
    expect(await screen.findByText('1 new')).toBeTruthy()
    const pending = screen.getByRole('listitem', { name: 'WO-1' })
    const shipped = screen.getByRole('listitem', { name: 'WO-2' })
    expect(within(pending).getByRole('button', { name: 'Confirm Order' })).toBeTruthy()
    expect(within(shipped).queryByRole('button', { name: /Confirm|Shipped|Cancel/ })).toBeNull()

    await user.click(within(shipped).getByRole('button', { name: 'Show details' }))
    const select = await within(shipped).findByRole('combobox')
    expect(within(select).getAllByRole('option').map((o) => o.textContent)).toEqual(['Select a rider...', 'Ravi Rider'])
    await user.selectOptions(select, 'r1')
    expect(await screen.findByText('Rider assigned successfully')).toBeTruthy()
    expect(within(shipped).getByText('Rider: Ravi Rider')).toBeTruthy()

    await user.click(within(pending).getByRole('button', { name: 'Confirm Order' }))
    await waitFor(() => expect(within(pending).getByText('Confirmed')).toBeTruthy())
    expect(calls.find((c) => c.path === '/admin/vendor/orders/1/status')?.body).toEqual({ status: 'confirmed' })

    const delivered = screen.getByRole('listitem', { name: 'WO-3' })
    await user.click(within(delivered).getByRole('button', { name: 'Show details' }))
    expect(within(delivered).getByText('Delivery Proof')).toBeTruthy()
    expect(within(delivered).getByText('Payment: Cash on Delivery — 100.00')).toBeTruthy()
    await user.click(screen.getByRole('button', { name: 'Out for Delivery' }))
    expect(screen.getByText('No orders with status "Out for Delivery".')).toBeTruthy()
  })
})

describe('rider pages', () => {
  it('the dashboard shows zeros when its answer fails', async () => {
    mockServer(() => [500, { message: 'down' }])
    renderPage(<RiderDashboardPage />, { role: 'staff', permissionCodes: ['rider_access'] })
    expect(await screen.findByText(/Welcome back, Vera Volt/)).toBeTruthy()
    await waitFor(() => expect(within(screen.getByRole('region', { name: 'Assigned' })).getByText('0')).toBeTruthy())
    expect(screen.getByText(/ready for pickup\./).textContent).toBe('You have 0 orders ready for pickup.')
  })

  it('picks a shipped order up, then delivers it with the proof and the screenshot kept after switching to cash', async () => {
    let current = order('7', 'shipped', { deliveryAddress: '1 Main St' })
    let upload = 0
    const calls = mockServer((method, path, body) => {
      if (path === '/admin/vendor/rider/deliveries') return [200, { data: [current] }]
      if (path === '/admin/vendor/rider/orders/7/pickup') return [200, { data: (current = { ...current, status: 'out_for_delivery' }) }]
      if (path === '/admin/vendor/rider/orders/7/deliver') return [200, { data: (current = { ...current, status: 'delivered', ...body }) }]
      if (path === '/upload' && method === 'POST') return [200, { data: { key: `k${++upload}`, url: `http://host/api/v1/uploads/k${upload}` } }]
      return undefined
    })
    renderPage(<RiderDeliveriesPage />, { role: 'staff', permissionCodes: ['rider_access'] })
    const user = userEvent.setup()
    const card = await screen.findByRole('listitem', { name: 'WO-7' })
    expect(screen.getByRole('tab', { name: 'Active (1)' })).toBeTruthy()
    await user.click(within(card).getByRole('button', { name: 'Mark Picked Up' }))
    expect(await screen.findByText('Order marked as picked up')).toBeTruthy()
    await user.click(within(card).getByRole('button', { name: 'Mark Delivered' }))

    const dialog = await screen.findByRole('dialog')
    const confirm = within(dialog).getByRole('button', { name: 'Confirm Delivery' })
    expect(confirm).toHaveProperty('disabled', true)
    await user.click(within(dialog).getByRole('button', { name: 'Bank Transfer' }))
    await user.upload(within(dialog).getByLabelText('Payment Screenshot'), new File(['s'], 's.png', { type: 'image/png' }))
    await user.upload(within(dialog).getByLabelText('Delivery Proof Photo'), new File(['p'], 'p.png', { type: 'image/png' }))
    await user.click(within(dialog).getByRole('button', { name: 'Cash on Delivery' }))
    await user.type(within(dialog).getByPlaceholderText('e.g. 5000'), '100')
    await waitFor(() => expect(confirm).toHaveProperty('disabled', false))
    await user.click(confirm)
    expect(await screen.findByText('Order marked as delivered')).toBeTruthy()
    expect(calls.find((c) => c.path.endsWith('/deliver'))?.body).toEqual({
      paymentMethod: 'cod',
      paymentNote: '100',
      proofImageUrl: 'http://host/api/v1/uploads/k2',
      paymentProofUrl: 'http://host/api/v1/uploads/k1',
    })
    await waitFor(() => expect(screen.getByRole('tab', { name: 'Delivered (1)' })).toBeTruthy())
  })
})
