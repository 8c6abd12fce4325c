import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import VendorListingsRoute from '@app/VendorListingsRoute'

vi.setConfig({ testTimeout: 20000 })

const held = { id: 'l1', productName: 'Phone Battery', basePrice: 8.5, moq: 10, unit: 'piece', category: 'Batteries', isActive: true, vendorBusinessId: 'v', priceTiers: [{ minQty: 50, discountPct: 10 }, { minQty: 20, discountPct: 5 }] }

function mockServer(status: string) {
  const calls: { method: string; path: string; body?: Record<string, unknown> }[] = []
  let categories = [{ id: 'c1', name: 'Batteries' }]
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const path = new URL(String(input)).pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, body })
    const json = (code: number, data: unknown) => new Response(JSON.stringify(data), { status: code, headers: { 'Content-Type': 'application/json' } })
    if (path === '/admin/vendor/profile') return json(200, { data: { status } })
    if (path === '/admin/vendor/listings' && method === 'GET') return json(200, { data: [held] })
    if (path === '/admin/vendor/listings' && method === 'POST') return json(201, { data: { ...body, id: 'l2', vendorBusinessId: 'v' } })
    if (path === '/admin/categories' && method === 'POST') {
      categories = [...categories, { id: 'c2', name: body?.name as string }]
      return json(201, { data: { id: 'c2' } })
    }
    if (path === '/admin/categories') return json(200, { data: categories })
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Vera', role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_vendor_seller'] }))
  render(
    <Provider store={createAppStore()}>
      <RouterProvider router={createMemoryRouter([{ path: '/', element: <VendorListingsRoute /> }])} />
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('VendorListingsPage', () => {
  it('shows only the approval notice while the profile is not active', async () => {
    mockServer('suspended')
    renderPage()
    expect(await screen.findByText('Vendor approval required')).toBeTruthy()
    expect(screen.queryByRole('button', { name: /Add Listing/ })).toBeNull()
    expect(screen.queryByRole('listitem')).toBeNull()
  })

  it('lists tiers from the lowest, prices a new tier in the dialog and adds a category on the way', async () => {
    const calls = mockServer('active')
    renderPage()
    const user = userEvent.setup()
    const row = await screen.findByRole('listitem', { name: 'Phone Battery' })
    expect(within(row).getByText(/MOQ: 10 piece · 2 tiers/)).toBeTruthy()
    await user.click(within(row).getByRole('button', { name: 'Show tiers' }))
    expect(within(row).getAllByText(/^≥/).map((c) => c.textContent)).toEqual(['≥ 20 piece: $8.08 (5% off)', '≥ 50 piece: $7.65 (10% off)'])

    await user.click(screen.getByRole('button', { name: /Add Listing/ }))
    const dialog = await screen.findByRole('dialog')
    await user.click(within(dialog).getByRole('button', { name: 'Create Listing' }))
    expect(within(dialog).getByRole('alert').textContent).toBe('Product name is required.')
    await user.type(within(dialog).getByPlaceholderText('e.g. Wireless Earbuds'), 'Solder Wire')
    await user.type(within(dialog).getByRole('spinbutton', { name: /Base Price/ }), '80')
    await user.click(within(dialog).getByRole('button', { name: 'Add Tier' }))
    const pct = within(dialog).getByRole('spinbutton', { name: 'Discount %' })
    await user.clear(pct)
    await user.type(pct, '12.5')
    expect(within(dialog).getByText('70.00')).toBeTruthy()

    await user.click(within(dialog).getByRole('button', { name: 'Add new' }))
    const adding = await screen.findByRole('dialog', { name: 'Add New Category' })
    await user.type(within(adding).getByPlaceholderText('e.g. Apparel'), 'Consumables')
    await user.click(within(adding).getByRole('button', { name: 'Add Category' }))
    expect(await screen.findByText('Category added')).toBeTruthy()
    await waitFor(() => expect((within(dialog).getByRole('combobox', { name: 'Category' }) as HTMLSelectElement).value).toBe('Consumables'))

    await user.click(within(dialog).getByRole('button', { name: 'Create Listing' }))
    expect(await screen.findByText('Listing created')).toBeTruthy()
    const post = calls.find((c) => c.method === 'POST' && c.path === '/admin/vendor/listings')?.body
    expect(post).toMatchObject({ productName: 'Solder Wire', basePrice: 80, moq: 1, unit: 'piece', category: 'Consumables', priceTiers: [{ minQty: 10, discountPct: 12.5 }], stock: null, deliveryCharge: null })
    expect(post).not.toHaveProperty('meta')
    expect(calls.find((c) => c.method === 'POST' && c.path === '/admin/categories')?.body).toEqual({ name: 'Consumables' })
    expect(await screen.findByRole('listitem', { name: 'Solder Wire' })).toBeTruthy()
  })
})
