import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { ComponentType } from 'react'
import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast } from 'sonner'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import CategoriesPage from './CategoriesPage'
import ManufacturersPage from './ManufacturersPage'
import MiscChargesPage from './MiscChargesPage'
import SuppliersPage from './SuppliersPage'
import TaxesPage from './TaxesPage'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

type Handler = (method: string, path: string, body: Record<string, unknown> | undefined) => Response | Promise<Response>
const fetchMock = vi.fn<typeof fetch>()
const sent: { method: string; path: string; body: Record<string, unknown> | undefined }[] = []

function serve(handler: Handler) {
  fetchMock.mockImplementation(async (url, init) => {
    const method = init?.method ?? 'GET'
    const path = String(url).replace(/^.*\/api\/v1/, '')
    const body = init?.body ? JSON.parse(String(init.body)) : undefined
    sent.push({ method, path, body })
    return handler(method, path, body)
  })
}
const changes = () => sent.filter((r) => r.method !== 'GET')

beforeEach(() => {
  vi.stubGlobal('fetch', fetchMock)
  sent.length = 0
  signIn({ role: 'admin', permissionCodes: [] })
})
afterEach(() => {
  vi.unstubAllGlobals()
  fetchMock.mockReset()
  vi.mocked(toast.success).mockClear()
  vi.mocked(toast.error).mockClear()
})

function show(Page: ComponentType) {
  const store = createAppStore()
  const router = createMemoryRouter([{ path: '/', element: <Page /> }], { initialEntries: ['/'] })
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
    </Provider>,
  )
  return userEvent.setup()
}

describe('Categories', () => {
  it('builds a category with its sub-categories and lists them under it', async () => {
    const rows: { id: string; name: string; parentId?: string }[] = []
    serve((method, _path, body) => {
      if (method === 'POST') {
        if (body?.name === 'Broken') return json(500, { message: 'boom' })
        const row = { id: `c${rows.length + 1}`, name: String(body!.name), ...(body!.parentId ? { parentId: String(body!.parentId) } : {}) }
        rows.push(row)
        return json(201, { data: row })
      }
      return json(200, { data: rows })
    })
    const user = show(CategoriesPage)
    expect(await screen.findByText('No categories yet. Add your first category.')).toBeInTheDocument()

    await user.click(screen.getByRole('button', { name: 'Add Category' }))
    const dialog = screen.getByRole('dialog')
    await user.type(within(dialog).getByLabelText('Name *'), 'Phones')
    await user.type(within(dialog).getByLabelText('Sub-category 1'), 'Android')
    await user.click(within(dialog).getByRole('button', { name: 'Add Sub-category' }))
    await user.type(within(dialog).getByLabelText('Sub-category 2'), ' ')
    await user.click(within(dialog).getByRole('button', { name: 'Add Sub-category' }))
    await user.type(within(dialog).getByLabelText('Sub-category 3'), 'iOS')
    await user.click(within(dialog).getByRole('button', { name: 'Add Category' }))

    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Category added'))
    expect(changes().map((r) => r.body)).toEqual([{ name: 'Phones' }, { name: 'Android', parentId: 'c1' }, { name: 'iOS', parentId: 'c1' }])
    expect(await screen.findByText('Infinite nested category tree — 3 total, 1 root')).toBeInTheDocument()
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()

    // Collapsed at first; expanding shows the two children one level in.
    expect(screen.queryByRole('treeitem', { name: 'Android' })).not.toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Expand Phones' }))
    expect(screen.getByRole('treeitem', { name: 'Android' })).toHaveAttribute('aria-level', '2')
    expect(screen.getByRole('treeitem', { name: 'iOS' })).toHaveStyle({ paddingLeft: '36px' })
  })

  it('says which sub-categories could not be added', async () => {
    serve((method, _path, body) => {
      if (method === 'GET') return json(200, { data: [] })
      return body?.name === 'iOS' ? json(500, { message: 'boom' }) : json(201, { data: { id: 'p1' } })
    })
    const user = show(CategoriesPage)
    await user.click(await screen.findByRole('button', { name: 'Add Category' }))
    await user.type(screen.getByLabelText('Name *'), 'Phones')
    await user.type(screen.getByLabelText('Sub-category 1'), 'iOS')
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Add Category' }))
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(expect.stringContaining('iOS')))
    expect(toast.success).not.toHaveBeenCalled()
  })

  it('warns that children are unparented when a category with children is deleted', async () => {
    const rows = [
      { id: 'p', name: 'Phones' },
      { id: 'a', name: 'Android', parentId: 'p' },
    ]
    serve(() => json(200, { data: rows }))
    const user = show(CategoriesPage)
    await user.click(await screen.findByRole('button', { name: 'Delete Phones' }))
    expect(screen.getByText('Phones has subcategories. Deleting it will unparent them. Continue?')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Delete' }))
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Category deleted'))
    expect(changes()).toEqual([{ method: 'DELETE', path: '/admin/categories/p', body: undefined }])
  })
})

describe('Taxes', () => {
  it('shows the rate with two decimals and switches a tax off from its pill', async () => {
    let active = true
    serve((method) => {
      if (method === 'PATCH') active = false
      return json(200, { data: [{ id: 't1', name: 'Sales Tax', percentage: 7.5, isActive: active }] })
    })
    const user = show(TaxesPage)
    expect(await screen.findByText('7.50%')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Active' }))
    expect(await screen.findByRole('button', { name: 'Inactive' })).toBeInTheDocument()
    expect(changes()).toEqual([{ method: 'PATCH', path: '/admin/taxes/t1', body: { isActive: false } }])
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()
  })

  it('adds a tax as a decimal that starts active', async () => {
    serve((method) => (method === 'POST' ? json(201, { data: { id: 't2' } }) : json(200, { data: [] })))
    const user = show(TaxesPage)
    await user.click(await screen.findByRole('button', { name: 'Add Tax' }))
    const dialog = screen.getByRole('dialog')
    const save = within(dialog).getByRole('button', { name: 'Add Tax' })
    await user.type(within(dialog).getByLabelText('Name *'), 'VAT')
    expect(save).toBeDisabled()
    await user.type(within(dialog).getByLabelText('Percentage *'), '10')
    await user.click(save)
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Tax added'))
    expect(changes()).toEqual([{ method: 'POST', path: '/admin/taxes', body: { name: 'VAT', percentage: 10, isActive: true } }])
  })

  it('shows the server\'s reason for a refused tax and keeps the dialog open', async () => {
    serve((method) => (method === 'POST' ? json(422, { message: 'percentage must be between 0 and 100' }) : json(200, { data: [] })))
    const user = show(TaxesPage)
    await user.click(await screen.findByRole('button', { name: 'Add Tax' }))
    const dialog = screen.getByRole('dialog')
    await user.type(within(dialog).getByLabelText('Name *'), 'Rebate')
    await user.type(within(dialog).getByLabelText('Percentage *'), '-10')
    await user.click(within(dialog).getByRole('button', { name: 'Add Tax' }))
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('percentage must be between 0 and 100'))
    expect(screen.getByRole('dialog')).toBeInTheDocument()
  })

  it.each([
    ['the server\'s reason', json(403, { message: 'You do not have permission to manage taxes' }), 'You do not have permission to manage taxes'],
    ['"Failed to update status" without one', json(500, {}), 'Failed to update status'],
  ])('a refused pill shows %s', async (_what, refusal, text) => {
    serve((method) => (method === 'PATCH' ? refusal : json(200, { data: [{ id: 't1', name: 'Sales Tax', percentage: 7.5, isActive: true }] })))
    const user = show(TaxesPage)
    await user.click(await screen.findByRole('button', { name: 'Active' }))
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(text))
  })

  it('turns away a user whose codes lack manage_taxes', async () => {
    signIn({ role: 'manager', permissionCodes: ['manage_products'] })
    serve(() => json(200, { data: [] }))
    show(TaxesPage)
    expect(await screen.findByText('Access Denied')).toBeInTheDocument()
    expect(screen.getByText("You don't have permission to view this page.")).toBeInTheDocument()
    expect(fetchMock).not.toHaveBeenCalled()
  })
})

describe('Misc charges', () => {
  it('shows a percentage as "<n>%" and a fixed amount in the currency', async () => {
    serve(() =>
      json(200, {
        data: [
          { id: 1, name: 'Service Fee', amount: 10, type: 'percentage', isActive: true },
          { id: 2, name: 'Labour', amount: 5, type: 'fixed', isActive: false, description: 'Fitting' },
        ],
      }),
    )
    show(MiscChargesPage)
    const fee = (await screen.findByText('Service Fee')).closest('tr')!
    expect(within(fee).getByText('10%')).toBeInTheDocument()
    expect(within(fee).getByText('Percentage')).toBeInTheDocument()
    expect(within(fee).getByText('—')).toBeInTheDocument()
    const labour = screen.getByText('Labour').closest('tr')!
    expect(within(labour).getByText('$5.00')).toBeInTheDocument()
    expect(within(labour).getByText('Fixed')).toBeInTheDocument()
    expect(within(labour).getByText('Inactive')).toBeInTheDocument()
  })

  it('shows the server\'s reason for a refused charge', async () => {
    serve((method) => (method === 'POST' ? json(422, { message: 'amount must be 0 or more' }) : json(200, { data: [] })))
    const user = show(MiscChargesPage)
    await user.click(await screen.findByRole('button', { name: 'Add Charge' }))
    const dialog = screen.getByRole('dialog')
    await user.type(within(dialog).getByLabelText('Name *'), 'Labour')
    await user.type(within(dialog).getByLabelText('Amount *'), '5')
    await user.click(within(dialog).getByRole('button', { name: 'Add Charge' }))
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('amount must be 0 or more'))
  })
})

describe('Manufacturers', () => {
  it('shows the devices of the selected manufacturer and empties the pane when it is deleted', async () => {
    let makers = [
      { id: 'm1', name: 'Lumera', phone: '+12025550140' },
      { id: 'm2', name: 'Kestrel' },
    ]
    serve((method, path) => {
      if (path === '/admin/manufacturers/m1/devices') return json(200, { data: [{ id: 'd1', name: 'Lumera X5', model: 'LX5' }] })
      if (method === 'DELETE') {
        makers = makers.filter((m) => !path.endsWith(m.id))
        return json(200, { data: {} })
      }
      return json(200, { data: makers })
    })
    const user = show(ManufacturersPage)
    expect(await screen.findByText('Select a manufacturer to view its devices')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: /^Lumera/ }))
    expect(await screen.findByText('Lumera X5')).toBeInTheDocument()
    expect(screen.getByText('Lumera — Devices')).toBeInTheDocument()
    expect(screen.getByText('1 device')).toBeInTheDocument()
    expect(screen.getByText('—')).toBeInTheDocument()

    await user.click(screen.getByRole('button', { name: 'Delete Lumera' }))
    expect(screen.getByText('Delete Lumera and all its devices? This cannot be undone.')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Select a manufacturer')).toBeInTheDocument()
    expect(screen.queryByText('Lumera X5')).not.toBeInTheDocument()
    expect(toast.success).toHaveBeenCalledWith('Manufacturer deleted')
  })

  it('sends the search text with each search', async () => {
    serve(() => json(200, { data: [] }))
    const user = show(ManufacturersPage)
    await user.type(await screen.findByPlaceholderText('Search manufacturers...'), 'kes')
    await waitFor(() => expect(sent.map((r) => r.path)).toContain('/admin/manufacturers?search=kes'), { timeout: 2000 })
  })
})

describe('Suppliers', () => {
  it('blocks saving while the phone is not a valid number', async () => {
    serve(() => json(200, { data: [] }))
    const user = show(SuppliersPage)
    await user.click(await screen.findByRole('button', { name: 'Add Supplier' }))
    const dialog = screen.getByRole('dialog')
    await user.type(within(dialog).getByLabelText('Name *'), 'Prime')
    const phone = dialog.querySelector<HTMLInputElement>('[data-slot="phone-input"] input[type="tel"]')!
    await user.type(phone, '12')
    await user.click(within(dialog).getByRole('button', { name: 'Add Supplier' }))
    expect(toast.error).toHaveBeenCalledWith('Please enter a valid phone number')
    expect(changes()).toEqual([])
  })

  it('deletes the selected suppliers in one request', async () => {
    let rows = [
      { id: 's1', name: 'Prime' },
      { id: 's2', name: 'Metro', email: 'm@metro.test' },
      { id: 's3', name: 'Gamma' },
    ]
    serve((method, _path, body) => {
      if (method === 'DELETE') {
        const ids = (body?.ids ?? []) as string[]
        rows = rows.filter((r) => !ids.includes(r.id))
        return json(200, { data: { deleted: ids.length } })
      }
      return json(200, { data: rows })
    })
    const user = show(SuppliersPage)
    await screen.findByText('Prime')
    const rowOf = (name: string) => screen.getByText(name).closest('tr')!
    await user.click(within(rowOf('Prime')).getByRole('checkbox'))
    await user.click(within(rowOf('Metro')).getByRole('checkbox'))
    await user.click(screen.getByRole('button', { name: 'Delete 2' }))
    expect(screen.getByText('This will permanently delete 2 suppliers. This cannot be undone.')).toBeInTheDocument()
    expect(screen.getByText('Delete 2 Suppliers')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Delete' }))
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('2 suppliers deleted'))
    expect(changes()).toEqual([{ method: 'DELETE', path: '/admin/suppliers/bulk', body: { ids: ['s1', 's2'] } }])
    await waitFor(() => expect(screen.queryByText('Prime')).not.toBeInTheDocument())
    expect(screen.getByText('Gamma')).toBeInTheDocument()
  })

  it.each([
    ['the server\'s text', { message: 'Supplier s1 has open bills' }, 'Supplier s1 has open bills'],
    ['"Bulk delete failed" without one', {}, 'Bulk delete failed'],
  ])('reports a refused bulk delete with %s', async (_what, body, text) => {
    serve((method) => (method === 'DELETE' ? json(409, body) : json(200, { data: [{ id: 's1', name: 'Prime' }] })))
    const user = show(SuppliersPage)
    await user.click(within((await screen.findByText('Prime')).closest('tr')!).getByRole('checkbox'))
    await user.click(screen.getByRole('button', { name: 'Delete 1' }))
    expect(screen.getByText('Delete 1 Supplier')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Delete' }))
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(text))
  })
})
