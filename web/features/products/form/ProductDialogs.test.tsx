import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast, Toaster } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import ProductsPage from '../catalogue/ProductsPage'
import type { Product } from '../catalogue/productTypes'

vi.setConfig({ testTimeout: 30000 })

const owner: Partial<User> = { role: 'admin', permissionCodes: [], businessPermissionCodes: [] }

interface Call {
  method: string
  path: string
  branch: string | null
  body: unknown
}

interface Options {
  /** X-Branch-Id values whose creates fail ("" for none sent). */
  failFor?: string[]
  /** A create refused with this 422 text. */
  refuse?: string
  uploadFails?: boolean
  /** An update refused with this 422 text. */
  refusePatch?: string
  taxes?: { id: string; name: string; percentage: number; isActive: boolean }[]
}

function mockServer(options: Options = {}) {
  const records: Product[] = [
    { id: 'p1', name: 'Nova Phone', sku: 'PH-1', price: 300, cost: 200, stock: 4, status: 'active', barcode: '4006381333931' },
    { id: 'p2', name: 'Wholesale Cable', price: 0, cost: 3, stock: 12.5, status: 'pending', imageUrl: 'http://img/cable.png' },
  ]
  const taxes = [...(options.taxes ?? [])]
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const headers = new Headers(init?.headers)
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, branch: headers.get('X-Branch-Id'), body })
    if (path === '/admin/products' && method === 'GET') return json(200, { data: records.map((r) => ({ ...r })), total: records.length })
    if (path === '/admin/products' && method === 'POST') {
      if (options.refuse) return json(422, { message: options.refuse })
      if ((options.failFor ?? []).includes(headers.get('X-Branch-Id') ?? '')) return json(500, { message: 'boom' })
      return json(201, { data: { id: `n${calls.length}`, ...(body as object) } })
    }
    if (path.startsWith('/admin/products/') && method === 'PATCH') {
      if (options.refusePatch) return json(422, { message: options.refusePatch })
      const record = records.find((r) => r.id === path.split('/').pop())!
      Object.assign(record, body)
      return json(200, { data: record })
    }
    if (path === '/admin/categories')
      return json(200, { data: [{ id: 'a', name: 'A' }, { id: 'b', name: 'B', parentId: 'a' }, { id: 'c', name: 'C', parentId: 'b' }] })
    if (path === '/admin/taxes' && method === 'GET') return json(200, { data: taxes })
    if (path === '/admin/taxes' && method === 'POST') {
      const tax = { id: 't-new', ...(body as { name: string; percentage: number }), isActive: true }
      taxes.push(tax)
      return json(201, { data: tax })
    }
    if (path === '/admin/branches')
      return json(200, { data: { main: { id: 'm1', name: 'Demo Business', isMain: true }, branches: [{ id: 'b2', name: 'Second Branch' }, { id: 'b3', name: 'Third Branch' }] } })
    if (path === '/upload') return options.uploadFails ? json(500, { message: 'disk full' }) : json(201, { data: { key: 'img-key.png' } })
    return json(200, { data: [] })
  })
  return {
    calls,
    creates: () => calls.filter((c) => c.method === 'POST' && c.path === '/admin/products'),
    patches: () => calls.filter((c) => c.method === 'PATCH'),
    listLoads: () => calls.filter((c) => c.method === 'GET' && c.path === '/admin/products').length,
  }
}

async function renderPage(user: Partial<User> = owner, activeBranch?: object) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Owner', ...user }))
  if (activeBranch) localStorage.setItem('pos_active_branch', JSON.stringify(activeBranch))
  const store = createAppStore()
  render(
    <Provider store={store}>
      <ProductsPage />
      <Toaster />
    </Provider>,
  )
  await screen.findByText('Nova Phone')
  return store
}

async function choose(scope: HTMLElement, picker: string, option: string) {
  await userEvent.click(within(scope).getByRole('combobox', { name: picker }))
  await userEvent.click(await screen.findByRole('option', { name: option }))
}

async function openAdd() {
  await userEvent.click(screen.getByRole('button', { name: 'Add Product' }))
  return screen.findByRole('dialog', { name: 'Add New Product' })
}

beforeEach(() => {
  URL.createObjectURL = vi.fn(() => 'blob:preview')
  URL.revokeObjectURL = vi.fn()
})

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('Add New Product', () => {
  it.each([
    { active: undefined, name: 'main business active' },
    { active: { id: 'b2', name: 'Second Branch', isMain: false }, name: 'a branch active' },
  ])('adds to three businesses with their own branch ids ($name); one failure gives the partial warning', async ({ active }) => {
    const server = mockServer({ failFor: ['b3'] })
    await renderPage(owner, active)
    const dialog = await openAdd()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Desk Lamp')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add to Business(es)' }))
    await userEvent.click(await screen.findByRole('checkbox', { name: 'Second Branch' }))
    await userEvent.click(screen.getByRole('checkbox', { name: 'Third Branch' }))
    expect(within(dialog).getByRole('button', { name: 'Add to Business(es)' })).toHaveTextContent('Main Business, Second Branch, Third Branch')
    const loadsBefore = server.listLoads()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add to 3 Businesses' }))
    expect(await screen.findByText('Added to 2 business(es), failed for 1')).toBeInTheDocument()
    expect(server.creates().map((c) => c.branch).sort()).toEqual(['b2', 'b3', 'm1'])
    for (const c of server.creates()) expect(c.body).toMatchObject({ name: 'Desk Lamp', deliveryCharge: null })
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Add New Product' })).not.toBeInTheDocument())
    expect(server.listLoads()).toBe(loadsBefore + 1)
  })

  it('sends a user without the target picker to the branch they are in', async () => {
    const server = mockServer()
    await renderPage({ role: 'manager', permissionCodes: ['manage_products'], businessPermissionCodes: [] }, { id: 'b2', name: 'Second Branch', isMain: false })
    const dialog = await openAdd()
    expect(within(dialog).queryByRole('button', { name: 'Add to Business(es)' })).not.toBeInTheDocument()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Kettle')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Product' }))
    expect(await screen.findByText('Product added')).toBeInTheDocument()
    expect(server.creates().map((c) => c.branch)).toEqual(['b2'])
  })

  it('keeps the dialog open when every target fails, and with no target ticked saving is off', async () => {
    const server = mockServer({ failFor: ['m1', 'b2'] })
    await renderPage()
    const dialog = await openAdd()
    const save = () => within(dialog).getByRole('button', { name: /^Add (Product|to \d)/ })
    expect(save()).toBeDisabled()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), '   ')
    expect(save()).toBeDisabled()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Mug')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add to Business(es)' }))
    await userEvent.click(await screen.findByRole('checkbox', { name: 'Main Business' }))
    expect(within(dialog).getByText('⚠ Select at least one business')).toBeInTheDocument()
    expect(save()).toBeDisabled()
    await userEvent.click(screen.getByRole('checkbox', { name: 'Main Business' }))
    await userEvent.click(screen.getByRole('checkbox', { name: 'Second Branch' }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add to 2 Businesses' }))
    expect(await screen.findByText('Failed to add product')).toBeInTheDocument()
    expect(server.creates()).toHaveLength(2)
    expect(screen.getByRole('dialog', { name: 'Add New Product' })).toBeInTheDocument()
  })

  it.each([
    { extra: [], button: 'Add Product' },
    { extra: ['Second Branch'], button: 'Add to 2 Businesses' },
  ])('shows the server refusal of every create ($button) and keeps the form', async ({ extra, button }) => {
    const server = mockServer({ refuse: 'price must not be negative' })
    await renderPage()
    const dialog = await openAdd()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Mug')
    await userEvent.type(within(dialog).getByLabelText('Price ($) *'), '-4')
    for (const name of extra) {
      await userEvent.click(within(dialog).getByRole('button', { name: 'Add to Business(es)' }))
      await userEvent.click(await screen.findByRole('checkbox', { name }))
      await userEvent.keyboard('{Escape}')
    }
    await userEvent.click(within(dialog).getByRole('button', { name: button }))
    expect(await screen.findByText('Failed to add product')).toBeInTheDocument()
    expect(screen.getByText('price must not be negative')).toBeInTheDocument()
    expect(server.creates()).toHaveLength(extra.length + 1)
    expect(within(dialog).getByLabelText('Product Name *')).toHaveValue('Mug')
  })

  it('generates a barcode, walks the category cascade, and saves without an image whose upload failed', async () => {
    const server = mockServer({ uploadFails: true })
    await renderPage()
    const dialog = await openAdd()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Cable')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Auto-generate a barcode' }))
    expect((within(dialog).getByLabelText('Barcode') as HTMLInputElement).value).toMatch(/^\d{13}$/)

    await choose(dialog, 'Category', 'A')
    await choose(dialog, 'Subcategory (level 2)', 'B')
    await choose(dialog, 'Subcategory (level 3)', 'C')
    expect(within(dialog).getByTestId('category-path')).toHaveTextContent('A › B › C')
    await choose(dialog, 'Subcategory (level 2)', '— None (keep parent category) —')
    expect(within(dialog).getByTestId('category-path')).toHaveTextContent(/^A$/)
    expect(within(dialog).queryByRole('combobox', { name: 'Subcategory (level 3)' })).not.toBeInTheDocument()

    await userEvent.type(within(dialog).getByLabelText('Price ($) *'), '5')
    await userEvent.type(within(dialog).getByLabelText(/Min Selling Price/), '6')
    expect(within(dialog).getByText('Price is below the minimum selling price')).toBeInTheDocument()

    await userEvent.upload(within(dialog).getByTestId('product-image-input'), new File(['x'], 'cable.png', { type: 'image/png' }))
    expect(within(dialog).getByAltText('Product preview')).toHaveAttribute('src', 'blob:preview')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Product' }))
    expect(await screen.findByText('Saved, but the image could not be uploaded')).toBeInTheDocument()
    expect(screen.queryByText('Product added')).not.toBeInTheDocument()
    const body = server.creates()[0].body as Record<string, unknown>
    expect(body).toMatchObject({ categoryId: 'a', category: 'A', price: 5, minSellingPrice: 6 })
    expect(body.barcode).toMatch(/^\d{13}$/)
    expect(body).not.toHaveProperty('imageUrl')
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:preview')
  })

  it('refuses a barcode no label can draw where it is typed, and saves once it is plain', async () => {
    const server = mockServer()
    await renderPage()
    const dialog = await openAdd()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Café Mug')
    await userEvent.type(within(dialog).getByLabelText('Barcode'), 'CAFÉ-01')
    expect(within(dialog).getByRole('alert')).toHaveTextContent('Barcode holds "É", which a barcode cannot carry')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Product' }))
    expect(await screen.findByText(/^Barcode holds "É"/, { selector: '[data-title]' })).toBeInTheDocument()
    expect(server.creates()).toHaveLength(0)
    await userEvent.clear(within(dialog).getByLabelText('Barcode'))
    await userEvent.type(within(dialog).getByLabelText('Barcode'), 'CAFE-01')
    expect(within(dialog).queryByRole('alert')).toBeNull()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Product' }))
    await waitFor(() => expect(server.creates()).toHaveLength(1))
    expect(server.creates()[0].body).toMatchObject({ barcode: 'CAFE-01' })
  })

  it('creates a tax inline only from sound values, selects it and shows the tax amount', async () => {
    const server = mockServer()
    await renderPage()
    const dialog = await openAdd()
    await userEvent.type(within(dialog).getByLabelText('Price ($) *'), '200')
    await userEvent.click(within(dialog).getByRole('radio', { name: 'Exclude Tax' }))
    expect(within(dialog).getByText('No taxes configured.')).toBeInTheDocument()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Tax' }))
    await userEvent.type(within(dialog).getByLabelText('Percentage %'), '150')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Tax' }))
    expect(await screen.findByText('Enter a tax name and percentage')).toBeInTheDocument()
    await userEvent.type(within(dialog).getByLabelText('Tax Name'), 'VAT')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Tax' }))
    expect(await screen.findByText('Percentage must be between 0 and 100')).toBeInTheDocument()
    expect(server.calls.filter((c) => c.method === 'POST' && c.path === '/admin/taxes')).toHaveLength(0)

    await userEvent.clear(within(dialog).getByLabelText('Percentage %'))
    await userEvent.type(within(dialog).getByLabelText('Percentage %'), '7.5')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Tax' }))
    expect(await screen.findByText('Tax created')).toBeInTheDocument()
    expect(server.calls.find((c) => c.method === 'POST' && c.path === '/admin/taxes')!.body).toEqual({ name: 'VAT', percentage: 7.5 })
    expect(await within(dialog).findByRole('combobox', { name: 'Select Tax' })).toHaveTextContent('VAT (7.5%)')
    expect(within(dialog).getByText('Tax Amount:').parentElement).toHaveTextContent('Tax Amount: $15.00')

    await userEvent.click(within(dialog).getByRole('radio', { name: 'Include Tax' }))
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Lamp')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Product' }))
    await screen.findByText('Product added')
    expect(server.creates()[0].body).not.toHaveProperty('taxId')
  })

  it.each([
    { codes: [], shown: true },
    { codes: ['product_barcode', 'product_cost'], shown: true },
    { codes: ['product_cost'], shown: false },
  ])('shows the barcode input for business codes $codes: $shown', async ({ codes, shown }) => {
    mockServer()
    // An owner holds the business's codes (the products page's own among them); a business listing none
    // holds every one.
    await renderPage({ ...owner, businessPermissionCodes: codes.length ? ['manage_products', ...codes] : [] })
    const dialog = await openAdd()
    expect(within(dialog).queryByPlaceholderText('Scan or enter barcode') !== null).toBe(shown)
  })
})

describe('Edit Product', () => {
  it('completes a pending product: notice, Activate & Save, no stock sent, image removal clears it', async () => {
    const server = mockServer()
    await renderPage()
    await userEvent.click(screen.getByRole('button', { name: 'Actions for Wholesale Cable' }))
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Complete Setup' }))
    const dialog = await screen.findByRole('dialog', { name: 'Complete Product Setup' })
    expect(within(dialog).getByText('Wholesale import — setup required')).toBeInTheDocument()
    expect(within(dialog).getByRole('combobox', { name: 'Product Status' })).toHaveTextContent('Pending — setup required')
    expect(within(dialog).getByRole('button', { name: 'Update Product' })).toBeInTheDocument()
    expect(within(dialog).getByLabelText('Stock Quantity')).toHaveValue(12.5)

    await userEvent.type(within(dialog).getByLabelText('Price ($) *'), '9.99')
    await choose(dialog, 'Product Status', 'Active — visible in POS')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Remove' }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Activate & Save' }))
    expect(await screen.findByText('Product activated and now visible in POS')).toBeInTheDocument()
    const body = server.patches()[0].body as Record<string, unknown>
    expect(server.patches()[0].path).toBe('/admin/products/p2')
    expect(body).toMatchObject({ name: 'Wholesale Cable', price: 9.99, status: 'active', imageUrl: null })
    expect(body).not.toHaveProperty('stock')
    expect(body).not.toHaveProperty('deliveryCharge')
  })

  it('shows the stored values again after closing without saving, and sends a typed fraction of stock', async () => {
    const server = mockServer()
    await renderPage()
    const openEditor = async () => {
      await userEvent.click(screen.getByRole('button', { name: 'Actions for Nova Phone' }))
      await userEvent.click(await screen.findByRole('menuitem', { name: 'Edit' }))
      return screen.findByRole('dialog', { name: 'Edit Product' })
    }
    let dialog = await openEditor()
    await userEvent.clear(within(dialog).getByLabelText('Product Name *'))
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Abandoned')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())

    dialog = await openEditor()
    expect(within(dialog).getByLabelText('Product Name *')).toHaveValue('Nova Phone')
    expect(within(dialog).getByLabelText('Barcode')).toHaveValue('4006381333931')
    await userEvent.clear(within(dialog).getByLabelText('Product Name *'))
    expect(within(dialog).getByRole('button', { name: 'Update Product' })).toBeDisabled()
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), 'Nova Phone 2')
    await userEvent.clear(within(dialog).getByLabelText('Stock Quantity'))
    await userEvent.type(within(dialog).getByLabelText('Stock Quantity'), '2.5')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Update Product' }))
    expect(await screen.findByText('Product updated')).toBeInTheDocument()
    expect(server.patches()[0].body).toMatchObject({ name: 'Nova Phone 2', stock: 2.5, status: 'active' })
  })

  it('shows the server refusal of an update and keeps the dialog and its edits', async () => {
    const server = mockServer({ refusePatch: 'The supplier does not exist' })
    await renderPage()
    await userEvent.click(screen.getByRole('button', { name: 'Actions for Nova Phone' }))
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Edit' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Product' })
    await userEvent.type(within(dialog).getByLabelText('Product Name *'), ' Pro')
    const loadsBefore = server.listLoads()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Update Product' }))
    expect(await screen.findByText('The supplier does not exist')).toBeInTheDocument()
    expect(screen.queryByText('Product updated')).not.toBeInTheDocument()
    expect(screen.getByRole('dialog', { name: 'Edit Product' })).toBeInTheDocument()
    expect(within(dialog).getByLabelText('Product Name *')).toHaveValue('Nova Phone Pro')
    expect(within(dialog).getByRole('button', { name: 'Update Product' })).toBeEnabled()
    expect(server.listLoads()).toBe(loadsBefore)
  })

  it('opens the editor from the details sheet, whose label draws and prints the barcode', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
      font: '',
      measureText: (text: string) => ({ width: text.length * 6 }),
    } as unknown as CanvasRenderingContext2D)
    const open = vi.spyOn(window, 'open').mockReturnValue(null)
    mockServer()
    await renderPage()
    await userEvent.click(screen.getByRole('button', { name: 'Nova Phone' }))
    const sheet = await screen.findByRole('dialog', { name: 'Product Details' })
    expect(within(sheet).getByTestId('barcode-label').querySelector('svg rect')).not.toBeNull()
    await userEvent.click(within(sheet).getByRole('button', { name: 'Print Label' }))
    expect(open).toHaveBeenCalledTimes(1)
    expect(await screen.findByText(/The document window could not open/)).toBeInTheDocument()
    await userEvent.click(within(sheet).getByRole('button', { name: 'Edit' }))
    expect(await screen.findByRole('dialog', { name: 'Edit Product' })).toBeInTheDocument()
  })
})
