import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import type { Customer } from '@ui/customer-quick-search'
import CustomersPage from './CustomersPage'

vi.setConfig({ testTimeout: 20000 })

const owner: Partial<User> = { role: 'admin', permissionCodes: [] }
const cashier: Partial<User> = { role: 'cashier', permissionCodes: ['pos_sales', 'manage_customers'] }

interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: unknown
}

const sample: Customer[] = [
  { id: 'aaaaaaaa11111111', name: 'Dollar Dan', phone: '+14155550101', totalOrders: 3, totalSpent: 40, totalSpentUSD: 12.5, joinedDate: '2024-01-15' },
  { id: 'bbbbbbbb22222222', customerId: 'CUST-7', name: 'Local Lia', email: 'lia@x.test', totalOrders: 1, totalSpent: 900, totalSpentUSD: 0 },
]

/** A small stand-in for the customer endpoints. */
function mockServer(initial: Customer[] = sample, onImport?: (rows: unknown[], request: number) => Response | Promise<Response>) {
  let imports = 0
  let records = [...initial]
  const calls: Call[] = []
  const json = (status: number, body: unknown) =>
    new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : undefined
    calls.push({ method, path, query: url.searchParams, body })
    if (path === '/admin/customers' && method === 'GET') return json(200, { data: records, total: records.length })
    if (path === '/admin/customers' && method === 'POST') {
      const created = { id: `new${records.length}`, ...(body as object) } as Customer
      records = [created, ...records]
      return json(201, { data: created })
    }
    if (path === '/admin/customers/bulk' && method === 'DELETE') {
      const ids = (body as { ids: string[] }).ids
      records = records.filter((c) => !ids.includes(String(c.id)))
      return json(200, { data: { deleted: ids.length } })
    }
    if (path === '/admin/customers/import') {
      const rows = (body as { rows: unknown[] }).rows
      imports += 1
      if (onImport) return onImport(rows, imports)
      return json(200, { data: { imported: rows.length, skipped: 0 }, imported: rows.length, skipped: 0 })
    }
    if (path === '/admin/import-batches') return json(200, { data: [] })
    return json(404, { message: 'not here' })
  })
  return { calls, gets: () => calls.filter((c) => c.method === 'GET' && c.path === '/admin/customers') }
}

async function renderPage(user: Partial<User>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Someone', ...user }))
  const store = createAppStore()
  const view = render(
    <Provider store={store}>
      <CustomersPage />
      <Toaster />
    </Provider>,
  )
  await screen.findByText('Dollar Dan')
  return { ...view, store }
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
})

describe('CustomersPage', () => {
  it('lists the first page of 20 with the ID, contact, money and joined columns', async () => {
    const server = mockServer()
    await renderPage(owner)
    expect(screen.getByRole('heading', { name: 'Customers' })).toBeInTheDocument()
    expect(screen.getByText('Manage customer information')).toBeInTheDocument()
    expect(server.gets()[0].query.toString()).toBe('page=1&limit=20')
    const dan = screen.getByText('Dollar Dan').closest('tr')!
    expect(within(dan).getByText('aaaaaaaa')).toBeInTheDocument()
    expect(within(dan).getByText('$12.50')).toBeInTheDocument()
    expect(within(dan).getByText(new Date(2024, 0, 15).toLocaleDateString())).toBeInTheDocument()
    const lia = screen.getByText('Local Lia').closest('tr')!
    expect(within(lia).getByText('CUST-7')).toBeInTheDocument()
    expect(within(lia).getByText('lia@x.test')).toBeInTheDocument()
    expect(within(lia).getAllByText('—').length).toBeGreaterThan(0)
  })

  it('filters the loaded page by currency', async () => {
    mockServer()
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('combobox', { name: 'Currency' }))
    await user.click(await screen.findByRole('option', { name: 'USD ($)' }))
    expect(screen.getByText('Dollar Dan')).toBeInTheDocument()
    expect(screen.queryByText('Local Lia')).not.toBeInTheDocument()
    await user.click(screen.getByRole('combobox', { name: 'Currency' }))
    await user.click(await screen.findByRole('option', { name: 'Local Currency' }))
    expect(screen.queryByText('Dollar Dan')).not.toBeInTheDocument()
    expect(screen.getByText('Local Lia')).toBeInTheDocument()
  })

  it('sends the search text to the server from page 1', async () => {
    const server = mockServer()
    await renderPage(owner)
    fireEvent.change(screen.getByPlaceholderText('Search by name, phone, or email...'), { target: { value: ' +1415 ' } })
    await waitFor(() => expect(server.gets().at(-1)!.query.get('search')).toBe('+1415'), { timeout: 2000 })
    expect(server.gets().at(-1)!.query.get('page')).toBe('1')
  })

  it('adds a customer only with a name and an empty or valid phone, then reloads', async () => {
    const server = mockServer()
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Add Customer' }))
    const dialog = await screen.findByRole('dialog', { name: 'Add New Customer' })
    const confirm = within(dialog).getByRole('button', { name: 'Add Customer' })
    expect(confirm).toBeDisabled()
    await user.type(within(dialog).getByPlaceholderText('Enter customer name'), 'New Nora')
    expect(confirm).toBeEnabled()
    const phone = dialog.querySelector('[data-slot="phone-input"] input') as HTMLInputElement
    await user.type(phone, '+1415')
    expect(confirm).toBeDisabled()
    await user.clear(phone)
    await user.type(phone, '+14155550123')
    expect(confirm).toBeEnabled()
    const before = server.gets().length
    await user.click(confirm)
    expect(await screen.findByText('Customer added')).toBeInTheDocument()
    const post = server.calls.find((c) => c.method === 'POST' && c.path === '/admin/customers')!
    expect(post.body).toEqual({ name: 'New Nora', phone: '+14155550123', email: '', address: '', notes: '' })
    await waitFor(() => expect(server.gets().length).toBe(before + 1))
    expect(await screen.findByText('New Nora')).toBeInTheDocument()
  })

  it('imports only the named rows of a file and reports the rest as issues', async () => {
    const server = mockServer()
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Import' }))
    const dialog = await screen.findByRole('dialog', { name: 'Import Customers from Excel / CSV' })
    expect(within(dialog).getByRole('button', { name: 'Import 0 Customers' })).toBeDisabled()
    const csv = 'Full Name,Mobile,Email\nAnn,+14155550123,\n,+14155550124,x@y.test\nBo,,bo@x.test\n'
    const file = new File([csv], 'people.csv', { type: 'text/csv' })
    await user.upload(within(dialog).getByTestId('customer-import-file'), file)
    expect(await within(dialog).findByText('1 issue found')).toBeInTheDocument()
    expect(within(dialog).getByText('Row 3: "name" is required but missing')).toBeInTheDocument()
    expect(within(dialog).getByText('2 customers ready to import')).toBeInTheDocument()
    expect(within(dialog).getByText('from people.csv')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('button', { name: 'Import 2 Customers' }))
    expect(await screen.findByText('2 customers imported successfully')).toBeInTheDocument()
    const sent = server.calls.find((c) => c.path === '/admin/customers/import')!
    expect(sent.body).toEqual({ rows: [{ name: 'Ann', phone: '+14155550123' }, { name: 'Bo', email: 'bo@x.test' }], filename: 'people.csv' })
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
  })

  it('imports a large file in requests of a thousand with progress, and stops at a failed one saying what got in', async () => {
    const answer = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
    let releaseSecond = () => {}
    const server = mockServer(sample, async (rows, request) => {
      if (request === 2) await new Promise<void>((resolve) => (releaseSecond = resolve))
      if (request === 3) return answer(500, { message: 'database is locked' })
      return answer(200, { data: { imported: rows.length, skipped: 0, batchId: 'b-1' }, imported: rows.length, skipped: 0 })
    })
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Import' }))
    const dialog = await screen.findByRole('dialog', { name: 'Import Customers from Excel / CSV' })
    const lines = Array.from({ length: 2500 }, (_, i) => `Person ${i + 1},+1415555${String(i).padStart(4, '0')}`)
    await user.upload(within(dialog).getByTestId('customer-import-file'), new File([['Name,Phone', ...lines].join('\n')], 'everyone.csv'))
    expect(await within(dialog).findByText('2,500 customers ready to import')).toBeInTheDocument()
    const listLoads = server.gets().length
    await user.click(within(dialog).getByRole('button', { name: 'Import 2,500 Customers' }))

    expect(await within(dialog).findByRole('button', { name: 'Importing 1,000 of 2,500…' })).toBeDisabled()
    expect(within(dialog).getByRole('progressbar', { name: 'Import progress' })).toHaveAttribute('aria-valuenow', '1000')
    releaseSecond()
    expect(
      await screen.findByText(
        'Import stopped: database is locked. 2,000 customers were imported before it; the remaining 500 rows were not imported.',
      ),
    ).toBeInTheDocument()
    const sent = server.calls.filter((c) => c.path === '/admin/customers/import').map((c) => c.body as { rows: unknown[]; batchId?: string })
    expect(sent.map((b) => [b.rows.length, b.batchId])).toEqual([
      [1000, undefined],
      [1000, 'b-1'],
      [500, 'b-1'],
    ])
    // The dialog stays with the file; the list shows what did get in.
    expect(screen.getByRole('dialog', { name: 'Import Customers from Excel / CSV' })).toBeInTheDocument()
    await waitFor(() => expect(server.gets().length).toBe(listLoads + 1))
    expect(within(dialog).getByRole('button', { name: 'Import 2,500 Customers' })).toBeEnabled()
  })

  it('sums the counts of the requests for the closing message', async () => {
    const answer = (body: unknown) => new Response(JSON.stringify(body), { status: 200, headers: { 'Content-Type': 'application/json' } })
    mockServer(sample, (rows) => answer({ data: { imported: rows.length - 2, skipped: 2, batchId: 'b-2' }, imported: rows.length - 2, skipped: 2 }))
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Import' }))
    const dialog = await screen.findByRole('dialog', { name: 'Import Customers from Excel / CSV' })
    const lines = Array.from({ length: 1500 }, (_, i) => `Person ${i + 1}`)
    await user.upload(within(dialog).getByTestId('customer-import-file'), new File([['Name', ...lines].join('\n')], 'many.csv'))
    await user.click(await within(dialog).findByRole('button', { name: 'Import 1,500 Customers' }))
    expect(await screen.findByText('1,496 customers imported successfully, 4 skipped')).toBeInTheDocument()
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
  })

  it('says so when the file is not a spreadsheet', async () => {
    mockServer()
    await renderPage(owner)
    const user = userEvent.setup({ applyAccept: false })
    await user.click(screen.getByRole('button', { name: 'Import' }))
    const dialog = await screen.findByRole('dialog')
    await user.upload(within(dialog).getByTestId('customer-import-file'), new File(['%PDF-1.4'], 'scan.pdf'))
    expect(
      await within(dialog).findByText('Could not read the file. Please upload a valid .xlsx, .xls, or .csv file.'),
    ).toBeInTheDocument()
    expect(within(dialog).getByRole('button', { name: 'Import 0 Customers' })).toBeDisabled()
  })

  it('deletes the selected rows in one request', async () => {
    const server = mockServer()
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('checkbox', { name: 'Select all rows' }))
    await user.click(screen.getByRole('button', { name: 'Delete 2' }))
    const dialog = await screen.findByRole('dialog', { name: 'Delete 2 Customers' })
    expect(within(dialog).getByText('This will permanently delete 2 customers. This cannot be undone.')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('2 customers deleted')).toBeInTheDocument()
    const bulk = server.calls.find((c) => c.path === '/admin/customers/bulk')!
    expect(bulk.method).toBe('DELETE')
    expect(bulk.body).toEqual({ ids: ['aaaaaaaa11111111', 'bbbbbbbb22222222'] })
    expect(await screen.findByText('No customers found.')).toBeInTheDocument()
  })

  it('shows the server\'s reason for a refused bulk delete and keeps the rows', async () => {
    mockServer()
    const serve = vi.mocked(globalThis.fetch).getMockImplementation()!
    vi.mocked(globalThis.fetch).mockImplementation(async (input, init) =>
      String(input).endsWith('/admin/customers/bulk')
        ? new Response(JSON.stringify({ message: 'Dollar Dan has open repair tickets' }), { status: 409 })
        : serve(input, init),
    )
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('checkbox', { name: 'Select all rows' }))
    await user.click(screen.getByRole('button', { name: 'Delete 2' }))
    await user.click(within(await screen.findByRole('dialog', { name: 'Delete 2 Customers' })).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Dollar Dan has open repair tickets')).toBeInTheDocument()
    expect(screen.getByText('Local Lia')).toBeInTheDocument()
  })

  it('opens the details and goes on to edit from there', async () => {
    mockServer()
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Local Lia' }))
    const details = await screen.findByRole('dialog', { name: 'Customer Details' })
    expect(within(details).getByText('bbbbbbbb22222222')).toBeInTheDocument()
    expect(within(details).getByText('$900.00')).toBeInTheDocument()
    await user.click(within(details).getByRole('button', { name: 'Edit Customer' }))
    const edit = await screen.findByRole('dialog', { name: 'Edit Customer' })
    expect(within(edit).getByPlaceholderText('Enter customer name')).toHaveValue('Local Lia')
    expect(within(edit).getByPlaceholderText('Internal notes')).toHaveValue('')
  })

  it('hides import and its history from users without bulk operations', async () => {
    mockServer()
    await renderPage(cashier)
    expect(screen.queryByRole('button', { name: 'Import' })).not.toBeInTheDocument()
    expect(screen.queryByRole('button', { name: /History/ })).not.toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Add Customer' })).toBeInTheDocument()
    await act(async () => {})
  })
})
