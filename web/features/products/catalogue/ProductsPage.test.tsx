import { fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import ProductsPage from './ProductsPage'
import type { Product } from './productTypes'

vi.setConfig({ testTimeout: 20000 })

const owner: Partial<User> = { role: 'admin', permissionCodes: [], businessPermissionCodes: [] }

const initial: Product[] = [
  { id: 'p1', name: 'Nova Phone', sku: 'PH-001', price: 300, cost: 200, stock: 2.5, lowStockThreshold: 3, categoryId: 'c2', status: 'active' },
  { id: 'p2', name: 'Leather Case', sku: 'CS-100', price: 20, cost: 8, stock: 1.23456, status: 'pending' },
]

interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: unknown
}

/** A stand-in for the catalogue endpoints that refuses negative prices like the server does. */
function mockServer({ networkDown = false } = {}) {
  const records = initial.map((p) => ({ ...p }))
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : undefined
    calls.push({ method, path, query: url.searchParams, body })
    if (path === '/admin/products' && method === 'GET') return json(200, { data: records.map((r) => ({ ...r })), total: records.length })
    if (path === '/admin/categories') return json(200, { data: [{ id: 'c1', name: 'Phones' }, { id: 'c2', name: 'Android', parentId: 'c1' }] })
    if (path.startsWith('/admin/products/') && method === 'PATCH') {
      if (networkDown) throw new TypeError('Failed to fetch')
      const record = records.find((r) => r.id === path.split('/').pop())!
      const [field, value] = Object.entries(body as object)[0]
      if ((value as number) < 0 || (field === 'price' && (value as number) > 100000)) return json(422, { message: 'price must be at most 100000' })
      Object.assign(record, body)
      return json(200, { data: record })
    }
    if (path === '/admin/products/bulk' && method === 'DELETE') {
      const ids = (body as { ids: string[] }).ids
      for (const id of ids) records.splice(records.findIndex((r) => r.id === id), 1)
      return json(200, { data: { deleted: ids.length } })
    }
    return json(200, { data: [] })
  })
  return { calls, listLoads: () => calls.filter((c) => c.method === 'GET' && c.path === '/admin/products').length, patches: () => calls.filter((c) => c.method === 'PATCH') }
}

async function renderPage(user: Partial<User> = owner) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Owner', ...user }))
  const store = createAppStore()
  const view = render(
    <Provider store={store}>
      <ProductsPage />
      <Toaster />
    </Provider>,
  )
  if (user.permissionCodes?.length === 0 || user.permissionCodes?.includes('manage_products')) await screen.findByText('Nova Phone')
  return { ...view, store }
}

function row(name: string) {
  return screen.getByText(name).closest('tr')!
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('ProductsPage', () => {
  it('shows the rows with the category path, stock decimals and status badges', async () => {
    const server = mockServer()
    await renderPage()
    expect(screen.getByRole('heading', { name: 'Products' })).toBeInTheDocument()
    expect(server.calls.find((c) => c.path === '/admin/products')!.query.toString()).toBe('page=1&limit=20')
    await within(row('Nova Phone')).findByText('Phones > Android')
    expect(within(row('Nova Phone')).getByText('2.5')).toBeInTheDocument()
    expect(within(row('Leather Case')).getByText('1.235')).toBeInTheDocument()
    expect(within(row('Leather Case')).getByText('Setup Required')).toBeInTheDocument()
    expect(within(row('Nova Phone')).getByText('Active')).toBeInTheDocument()
  })

  it('commits an inline price with Enter, sends stock as a decimal, and reloads the list', async () => {
    const server = mockServer()
    await renderPage()
    const user = userEvent.setup()
    await user.click(within(row('Nova Phone')).getAllByTitle('Click to edit')[0])
    const input = screen.getByLabelText('Price of Nova Phone')
    expect(input).toHaveValue(300)
    await user.clear(input)
    await user.type(input, '349.99{Enter}')
    await waitFor(() => expect(server.patches()).toHaveLength(1))
    expect(server.patches()[0]).toMatchObject({ path: '/admin/products/p1', body: { price: 349.99 } })
    await within(row('Nova Phone')).findByText('$349.99')
    expect(screen.queryByLabelText('Price of Nova Phone')).not.toBeInTheDocument()
    expect(server.listLoads()).toBe(2)

    const stockButtons = within(row('Leather Case')).getAllByTitle('Click to edit')
    await user.click(stockButtons[2])
    const stock = screen.getByLabelText('Stock of Leather Case')
    fireEvent.change(stock, { target: { value: '2.5' } })
    fireEvent.blur(stock)
    await waitFor(() => expect(server.patches()).toHaveLength(2))
    expect(server.patches()[1].body).toEqual({ stock: 2.5 })
  })

  it('cancels invalid input and Escape without a request; a refused value shows the stored one after the reload', async () => {
    const server = mockServer()
    await renderPage()
    const user = userEvent.setup()
    const priceOf = () => within(row('Nova Phone')).getAllByTitle('Click to edit')[0]
    await user.click(priceOf())
    await user.clear(screen.getByLabelText('Price of Nova Phone'))
    await user.type(screen.getByLabelText('Price of Nova Phone'), '-5{Enter}')
    expect(screen.queryByLabelText('Price of Nova Phone')).not.toBeInTheDocument()
    await user.click(priceOf())
    await user.type(screen.getByLabelText('Price of Nova Phone'), '1{Escape}')
    expect(screen.queryByLabelText('Price of Nova Phone')).not.toBeInTheDocument()
    expect(server.patches()).toHaveLength(0)

    await user.click(priceOf())
    await user.clear(screen.getByLabelText('Price of Nova Phone'))
    await user.type(screen.getByLabelText('Price of Nova Phone'), '999999{Enter}')
    await waitFor(() => expect(server.listLoads()).toBe(2))
    expect(server.patches()).toHaveLength(1)
    expect(within(row('Nova Phone')).getByText('$300.00')).toBeInTheDocument()
    expect(await screen.findByText('price must be at most 100000')).toBeInTheDocument()
  })

  it('keeps the editor open when the change cannot be sent', async () => {
    const server = mockServer({ networkDown: true })
    await renderPage()
    const user = userEvent.setup()
    await user.click(within(row('Nova Phone')).getAllByTitle('Click to edit')[1])
    await user.clear(screen.getByLabelText('Cost of Nova Phone'))
    await user.type(screen.getByLabelText('Cost of Nova Phone'), '150{Enter}')
    await waitFor(() => expect(server.patches()).toHaveLength(1))
    expect(screen.getByLabelText('Cost of Nova Phone')).toHaveValue(150)
    expect(server.listLoads()).toBe(1)
  })

  it('deletes one selected product with the singular texts and clears the selection', async () => {
    const server = mockServer()
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByRole('checkbox', { name: 'Select Leather Case' }))
    expect(screen.getByText('1 item selected')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Delete 1' }))
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).getByText('Delete 1 Product')).toBeInTheDocument()
    expect(within(dialog).getByText('This will permanently delete 1 product. This cannot be undone.')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }))
    await screen.findByText('1 product deleted')
    expect(server.calls.find((c) => c.path === '/admin/products/bulk')!.body).toEqual({ ids: ['p2'] })
    await waitFor(() => expect(screen.queryByText('Leather Case')).not.toBeInTheDocument())
    expect(screen.queryByText('1 item selected')).not.toBeInTheDocument()
  })

  it('hides a column through the manager, saves the layout and applies it', async () => {
    mockServer()
    await renderPage()
    const user = userEvent.setup()
    expect(screen.getByRole('columnheader', { name: 'SKU' })).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Manage columns' }))
    await user.click(await screen.findByRole('checkbox', { name: 'SKU' }))
    await user.click(screen.getByRole('button', { name: 'Save' }))
    expect(screen.queryByRole('columnheader', { name: 'SKU' })).not.toBeInTheDocument()
    expect(JSON.parse(localStorage.getItem('products-table-columns')!).hidden).toEqual(['sku'])
  })

  it('shows the details with the low-stock mark, the barcode block and the two figures', async () => {
    mockServer()
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Nova Phone' }))
    const sheet = await screen.findByRole('dialog')
    expect(within(sheet).getByText('Product Details')).toBeInTheDocument()
    expect(within(sheet).getByText('2.5 (Low Stock)')).toBeInTheDocument()
    expect(within(sheet).getByText('$100.00')).toBeInTheDocument() // profit per unit
    expect(within(sheet).getByText('$750.00')).toBeInTheDocument() // total value
    expect(within(sheet).getByText('Barcode')).toBeInTheDocument()
  })

  it('shows Access Denied to a user whose codes lack manage_products', async () => {
    mockServer()
    await renderPage({ role: 'cashier', permissionCodes: ['pos_sales'] })
    expect(screen.getByText('Access Denied')).toBeInTheDocument()
    expect(screen.getByText("You don't have permission to view this page.")).toBeInTheDocument()
  })
})
