import { render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { VendorSuggestionDrawer } from './vendor-suggestion-drawer'
import type { VendorListing } from './vendor-listing'

vi.setConfig({ testTimeout: 20000 })

const listing = (id: string, name: string, vendorCategory: string, extra: Partial<VendorListing> = {}): VendorListing => ({
  id,
  productName: name,
  basePrice: 8.5,
  moq: 10,
  unit: 'piece',
  category: 'Batteries',
  vendorBusinessId: `vendor-${id}`,
  vendorBusiness: { name: `Vendor ${id}`, country: 'Canada' },
  vendorCategory,
  priceTiers: [{ minQty: 20, discountPct: 5 }],
  meta: { Capacity: '3000 mAh', Chemistry: 'Li-ion', Warranty: '6 months' },
  ...extra,
})

const listings = [
  listing('1', 'Phone Battery 3000mAh', 'Retail'),
  listing('2', 'CR2032 Coin Battery', 'Healthcare'),
  listing('3', 'OLED Screen', 'Retail'),
]

function mockServer(order: [number, unknown] = [201, { data: { orderNumber: 'WO-1' } }]) {
  const calls: { method: string; path: string; body: unknown }[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const path = new URL(String(input)).pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    calls.push({ method, path, body: typeof init?.body === 'string' ? JSON.parse(init.body) : undefined })
    const [status, body] = path === '/admin/vendor/marketplace' ? [200, { data: listings }] : order
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

function renderDrawer(props: Partial<Parameters<typeof VendorSuggestionDrawer>[0]> = {}) {
  localStorage.setItem('pos_access_token', 'token')
  const onClose = vi.fn()
  render(
    <>
      <VendorSuggestionDrawer open onClose={onClose} searchQuery="battery" hasVendorAccess businessCategory="Retail" {...props} />
      <Toaster />
    </>,
  )
  return onClose
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('VendorSuggestionDrawer', () => {
  it('offers the listings of that name in the business category, and quick orders at the tier total', async () => {
    const calls = mockServer()
    const onClose = renderDrawer()
    const user = userEvent.setup()
    expect(screen.getByText('"battery" not in your inventory')).toBeTruthy()
    const card = await screen.findByRole('article', { name: 'Phone Battery 3000mAh' })
    expect(screen.getByText('1 vendor listing found')).toBeTruthy()
    expect(screen.queryByRole('article', { name: 'CR2032 Coin Battery' })).toBeNull()
    expect(within(card).getByText('Bulk discounts')).toBeTruthy()
    expect(within(card).queryByText('6 months')).toBeNull() // two meta values at most

    await user.click(within(card).getByRole('button', { name: /Quick Wholesale Order/ }))
    const qty = within(card).getByRole('spinbutton', { name: 'Quantity of Phone Battery 3000mAh' })
    expect((qty as HTMLInputElement).value).toBe('10')
    expect(within(card).getByText('Total: $85.00 for 10 piece')).toBeTruthy()
    await user.clear(qty)
    await user.type(qty, '5')
    expect(within(card).getByText('Minimum order is 10 piece')).toBeTruthy()
    expect(within(card).getByRole('button', { name: 'Place Order' })).toHaveProperty('disabled', true)
    await user.clear(qty)
    await user.type(qty, '20')
    // 20 reach the 5 % tier: 8.075 → 8.08 a piece, as the server charges.
    expect(within(card).getByText('Total: $161.60 for 20 piece')).toBeTruthy()
    await user.click(within(card).getByRole('button', { name: 'Place Order' }))
    expect(await screen.findByText('Wholesale order placed! Check your orders in the Marketplace.')).toBeTruthy()
    expect(onClose).toHaveBeenCalled()
    expect(calls.find((c) => c.method === 'POST')).toEqual({
      method: 'POST',
      path: '/admin/vendor/wholesale-orders',
      body: { vendorBusinessId: 'vendor-1', lines: [{ listingId: '1', qty: 20 }] },
    })
  })

  it('a refused quick order shows the server text and keeps the field', async () => {
    mockServer([409, { message: 'Phone Battery 3000mAh: only 4 piece in stock' }])
    const onClose = renderDrawer({ businessCategory: undefined })
    const user = userEvent.setup()
    expect(await screen.findByText('2 vendor listings found')).toBeTruthy()
    const card = screen.getByRole('article', { name: 'Phone Battery 3000mAh' })
    await user.click(within(card).getByRole('button', { name: /Quick Wholesale Order/ }))
    await user.click(within(card).getByRole('button', { name: 'Place Order' }))
    expect(await screen.findByText('Phone Battery 3000mAh: only 4 piece in stock')).toBeTruthy()
    expect(within(card).getByRole('spinbutton')).toBeTruthy()
    expect(onClose).not.toHaveBeenCalled()
  })

  it('without buyer access asks nothing and lists nothing', async () => {
    const calls = mockServer()
    renderDrawer({ hasVendorAccess: false })
    expect(screen.getByText('No vendors carry this product')).toBeTruthy()
    expect(screen.getByText('Settings → General → POS Features')).toBeTruthy()
    expect(calls).toEqual([])
  })
})
