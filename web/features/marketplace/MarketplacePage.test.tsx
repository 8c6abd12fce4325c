import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { WholesaleOrder } from '@core/wholesale/wholesaleOrdersSlice'
import type { VendorListing } from '@ui/vendor-listing'
import MarketplacePage from './MarketplacePage'
import WholesaleOrdersPage from './WholesaleOrdersPage'

vi.setConfig({ testTimeout: 20000 })

const listing = (id: string, name: string, vendor: string, extra: Partial<VendorListing> = {}): VendorListing => ({
  id,
  productName: name,
  basePrice: 10,
  moq: 2,
  unit: 'piece',
  category: 'Parts',
  vendorBusinessId: vendor,
  vendorBusiness: { name: `Vendor ${vendor}`, country: 'US' },
  vendorCategory: 'Retail',
  priceTiers: [],
  ...extra,
})

const listings = [
  listing('l1', 'Phone Battery', 'v1', { priceTiers: [{ minQty: 3, discountPct: 10 }] }),
  listing('l2', 'OLED Screen', 'v2'),
  listing('l3', 'Flex Cable', 'v3', { vendorCategory: 'Healthcare' }),
]

interface Call {
  method: string
  path: string
  body: Record<string, unknown> | undefined
}

function mockServer(answerOrder: (body: Record<string, unknown>, n: number) => [number, unknown], orders: WholesaleOrder[] = []) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    const method = init?.method ?? 'GET'
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, body })
    if (path === '/admin/vendor/marketplace') return json(200, { data: listings })
    if (path === '/admin/settings') return json(200, { data: { name: 'Shop', phone: '+12025550100', address: '1 Main St' } })
    if (path === '/admin/vendor/orders/mine') return json(200, { data: orders })
    if (path === '/admin/vendor/orders' && method === 'POST') {
      const [status, answer] = answerOrder(body, calls.filter((c) => c.path === '/admin/vendor/orders').length)
      return json(status, answer)
    }
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderPage(page: JSX.Element) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Dana Buyer', role: 'admin', permissionCodes: [] }))
  const router = createMemoryRouter([{ path: '/', element: page }])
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

async function fillCart() {
  const user = userEvent.setup()
  for (const name of ['Phone Battery', 'OLED Screen', 'Flex Cable']) {
    const card = await screen.findByRole('article', { name })
    await user.click(within(card).getByRole('button', { name: /Add to Cart/ }))
  }
  await user.click(screen.getByRole('button', { name: /^Cart/ }))
  return { user, cart: screen.getByRole('dialog', { name: 'Wholesale Cart' }) }
}

describe('MarketplacePage', () => {
  it('filters by text, specialisation and vendor together', async () => {
    mockServer(() => [500, {}])
    renderPage(<MarketplacePage />)
    const user = userEvent.setup()
    await screen.findByRole('article', { name: 'Phone Battery' })
    await user.selectOptions(screen.getByRole('combobox', { name: 'Specialization' }), 'Healthcare')
    expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['Flex Cable'])
    await user.selectOptions(screen.getByRole('combobox', { name: 'Vendor' }), 'v1')
    expect(screen.getByText('No products match your search')).toBeTruthy()
    await user.selectOptions(screen.getByRole('combobox', { name: 'Specialization' }), '')
    await user.type(screen.getByPlaceholderText('Search products or vendors...'), 'vendor V1')
    await waitFor(() => expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['Phone Battery']))
  })

  it('a card in the cart at a discounted quantity shows the tier price; below the MOQ blocks placing', async () => {
    mockServer(() => [500, {}])
    renderPage(<MarketplacePage />)
    const { user, cart } = await fillCart()
    const place = within(cart).getByRole('button', { name: 'Place Order' })
    expect(place).toHaveProperty('disabled', false)
    expect(within(cart).getByText('Total (3 vendors)')).toBeTruthy()
    expect(within(cart).getByText('3 separate orders will be placed (one per vendor)')).toBeTruthy()

    await user.click(within(cart).getByRole('button', { name: 'Less OLED Screen' }))
    expect(within(cart).getByText('Min. 2 required')).toBeTruthy()
    expect(place).toHaveProperty('disabled', true)
    await user.click(within(cart).getByRole('button', { name: 'More OLED Screen' }))
    expect(place).toHaveProperty('disabled', false)

    await user.click(within(cart).getByRole('button', { name: 'More Phone Battery' })) // 3: the 10 % tier
    expect(within(cart).getByText('(10% off)')).toBeTruthy()
    await user.click(within(cart).getByRole('button', { name: 'Close cart' }))
    const card = screen.getByRole('article', { name: 'Phone Battery' })
    expect(within(card).getByText('10% off')).toBeTruthy()
    expect(within(card).getByText('≥3: 10% off').className).toContain('green')
  })

  it('three vendors with the second failing: the first stays placed and leaves the cart, the retry places the other two', async () => {
    let failSecond = true
    const calls = mockServer((body, n) => {
      if (body.vendorBusinessId === 'v2' && failSecond) return [409, { message: 'OLED Screen: only 1 piece in stock' }]
      return [201, { data: { orderNumber: `WO-0000${n}` } }]
    })
    renderPage(<MarketplacePage />)
    const { user, cart } = await fillCart()
    await user.click(within(cart).getByRole('button', { name: 'Place Order' }))
    const alert = await within(cart).findByRole('alert')
    expect(alert.textContent).toBe('Vendor v2: OLED Screen: only 1 piece in stock Already placed and removed from the cart: WO-00001 (Vendor v1).')
    expect(within(cart).queryByRole('region', { name: 'Vendor v1' })).toBeNull()
    expect(within(cart).getByText('Total (2 vendors)')).toBeTruthy()

    failSecond = false
    await user.click(within(cart).getByRole('button', { name: 'Place Order' }))
    expect(await screen.findByText('Orders placed! Numbers: WO-00003, WO-00004')).toBeTruthy()
    const posted = calls.filter((c) => c.path === '/admin/vendor/orders').map((c) => c.body?.vendorBusinessId)
    expect(posted).toEqual(['v1', 'v2', 'v2', 'v3'])
    expect(calls.find((c) => c.path === '/admin/vendor/orders')?.body).toEqual({
      vendorBusinessId: 'v1',
      lines: [{ listingId: 'l1', qty: 2 }],
      contactName: 'Dana Buyer',
      contactPhone: '+12025550100',
      deliveryAddress: '1 Main St',
    })
    expect(screen.queryByRole('dialog', { name: 'Wholesale Cart' })).toBeNull()
  })

  it('an invalid phone keeps the order from being placed', async () => {
    const calls = mockServer(() => [201, { data: { orderNumber: 'WO-1' } }])
    renderPage(<MarketplacePage />)
    const { user, cart } = await fillCart()
    const phone = cart.querySelector<HTMLInputElement>('input.PhoneInputInput')!
    expect(phone.value).toContain('202')
    await user.clear(phone)
    await user.type(phone, '+1202')
    expect(within(cart).getByRole('button', { name: 'Place Order' })).toHaveProperty('disabled', true)
    expect(calls.filter((c) => c.method === 'POST')).toEqual([])
  })
})

describe('WholesaleOrdersPage', () => {
  const order = (id: string, status: string): WholesaleOrder => ({
    id,
    orderNumber: `WO-${id}`,
    status,
    total: 25,
    createdAt: '2026-12-01T10:00:00Z',
    vendorBusiness: { name: 'Volt', email: 'volt@x.test' },
    notes: 'Ring twice',
    lines: [{ id: `${id}-0`, listingId: 'l1', productName: 'Phone Battery', qty: 5, unitPrice: 5, subtotal: 25, discountPct: 0 }],
  })

  it('shows progress by status, none for out_for_delivery, and filters by chip', async () => {
    mockServer(() => [500, {}], [order('1', 'shipped'), order('2', 'out_for_delivery'), order('3', 'cancelled')])
    renderPage(<WholesaleOrdersPage />)
    const user = userEvent.setup()
    const shipped = await screen.findByRole('listitem', { name: 'WO-1' })
    expect(within(shipped).getByText('Order is on the way')).toBeTruthy()
    const steps = within(shipped).getByRole('list', { name: 'Progress' })
    expect(within(steps).getByText('Shipped').className).toContain('blue')
    const out = screen.getByRole('listitem', { name: 'WO-2' })
    expect(within(out).queryByRole('list', { name: 'Progress' })).toBeNull()
    expect(out.querySelector('.italic')).toBeNull()
    expect(within(out).getByText('Out for Delivery').className).toContain('gray')
    expect(within(screen.getByRole('listitem', { name: 'WO-3' })).queryByRole('list', { name: 'Progress' })).toBeNull()

    await user.click(within(shipped).getByRole('button', { name: 'Show items' }))
    expect(within(shipped).getByText('Vendor contact: volt@x.test')).toBeTruthy()

    await user.click(screen.getByRole('button', { name: 'Delivered' }))
    expect(screen.getByText('No orders with status "Delivered".')).toBeTruthy()
    await user.click(screen.getByRole('button', { name: 'Cancelled' }))
    expect(screen.getAllByRole('listitem').filter((li) => li.getAttribute('aria-label')?.startsWith('WO-')).length).toBe(1)
  })
})
