import { fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import ProjectClientsPage from './ProjectClientsPage'
import type { ClientInvoice, ProjectClient } from './projectClientsSlice'

vi.setConfig({ testTimeout: 30000 })

interface Call {
  method: string
  path: string
  body: unknown
  key: string | null
}

const acme: ProjectClient = { id: 'c1', name: 'acme corp', company: 'Acme', email: 'billing@acme.test', phone: '' }
const quiet: ProjectClient = { id: 'c2', name: 'Quiet Ltd' }
const draft: ClientInvoice = {
  id: 'i1',
  invoiceNumber: 'CI-0004',
  dueDate: '2027-02-01',
  lineItems: [{ description: 'Design', amount: 100 }],
  taxRate: 0,
  currency: null,
  subtotal: 100,
  taxAmount: 0,
  total: 100,
  amountPaid: 40,
  status: 'Partially Paid',
  installments: [],
  createdAt: '2027-01-05T10:00:00Z',
}

function mockServer() {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, body, key: new Headers(init?.headers).get('Idempotency-Key') })
    if (path === '/admin/settings') return json(200, { data: { name: 'Studio', taxRate: 17 } })
    if (path === '/admin/invoice-template') return json(200, { data: { config: {} } })
    if (path === '/admin/projects') return json(200, { data: [{ id: 'p', name: 'P', status: 'Active', companyEarning: 25 }, { id: 'q', name: 'Q', status: 'Active' }] })
    if (path === '/admin/project-clients' && method === 'GET') return json(200, { data: [acme, quiet] })
    if (path === '/admin/project-clients/invoice-summary')
      return json(200, { data: { byCurrency: { USD: { earning: 100, paid: 40, pending: 60 } } } })
    if (path.endsWith('/portal-status')) return json(200, { data: { hasPortalAccess: path.includes('c2'), email: null } })
    if (path.endsWith('/portal-access')) return json(200, { data: { hasPortalAccess: true } })
    if (path === '/admin/project-clients/c1/invoices' && method === 'GET') return json(200, { data: [draft] })
    if (path === '/admin/project-clients/c1/invoices' && method === 'POST')
      return json(201, { data: { ...draft, id: 'i2', invoiceNumber: 'CI-0005', dueDate: body.dueDate, amountPaid: 0, status: 'Draft', lineItems: body.lineItems, total: 117 } })
    if (path.endsWith('/record-payment')) return json(200, { data: { ...draft, amountPaid: 100, status: 'Paid' } })
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderPage(codes: string[] = []) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Stella', role: codes.length ? 'staff' : 'admin', permissionCodes: codes }))
  render(
    <Provider store={createAppStore()}>
      <MemoryRouter>
        <ProjectClientsPage />
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

async function menu(user: ReturnType<typeof userEvent.setup>, name: string, item: string) {
  await user.click(await screen.findByRole('button', { name: `Actions for ${name}` }))
  await user.click(await screen.findByRole('menuitem', { name: item }))
}

describe('ProjectClientsPage', () => {
  it('shows the clients with their portal badge and the four cards, the earning from the projects', async () => {
    mockServer()
    renderPage()
    const row = await screen.findByRole('listitem', { name: 'acme corp' })
    expect(within(row).getByText('A')).toBeTruthy()
    expect(within(row).getByText('Acme · billing@acme.test')).toBeTruthy()
    await waitFor(() => expect(within(screen.getByRole('listitem', { name: 'Quiet Ltd' })).getByText('Portal')).toBeTruthy())
    expect(within(row).queryByText('Portal')).toBeNull()
    expect(within(await screen.findByRole('region', { name: 'Total Invoice' })).getByText('$100.00')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: 'Company Earning' })).getByText('$25.00')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: 'Pending Invoice' })).getByText('$60.00')).toBeTruthy()
  })

  it('hides the invoice parts without the code and the earning without manage_projects', async () => {
    const calls = mockServer()
    renderPage(['manage_clients'])
    await screen.findByRole('listitem', { name: 'acme corp' })
    expect(screen.queryByRole('region', { name: 'Total Invoice' })).toBeNull()
    expect(screen.queryByLabelText('Display in')).toBeNull()
    expect(calls.some((c) => c.path.includes('invoice-summary') || c.path === '/admin/projects')).toBe(false)
    await userEvent.setup().click(screen.getByRole('button', { name: 'Actions for acme corp' }))
    expect(screen.queryByRole('menuitem', { name: 'Invoices' })).toBeNull()
  })

  it('grants portal access with the client e-mail on file', async () => {
    const u = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await menu(u, 'acme corp', 'Portal Access')
    const dialog = await screen.findByRole('dialog', { name: 'Grant Portal Access' })
    expect(within(dialog).getByLabelText('Login Email')).toHaveValue('billing@acme.test')
    const grant = within(dialog).getByRole('button', { name: 'Grant Access & Send Email' })
    expect(grant).toBeDisabled()
    await u.type(within(dialog).getByLabelText('Password *'), 'Secret-123')
    await u.click(grant)
    await screen.findByText('Portal access granted — welcome email sent')
    expect(calls.find((c) => c.method === 'POST' && c.path.endsWith('/portal-access'))?.body).toEqual({ email: 'billing@acme.test', password: 'Secret-123' })
    await waitFor(() => expect(within(screen.getByRole('listitem', { name: 'acme corp' })).getByText('Portal')).toBeTruthy())
  })

  it('creates an invoice with a due date that goes first, numbered, and records a payment under one key', async () => {
    const u = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await menu(u, 'acme corp', 'Invoices')
    await screen.findByText('Paid $40.00 · Pending $60.00')
    const held = screen.getByRole('article')
    expect(within(held).getByText('CI-0004')).toBeTruthy()
    expect(within(held).getByText(`${new Date(2027, 0, 5).toLocaleDateString()} · Due ${new Date(2027, 1, 1).toLocaleDateString()}`)).toBeTruthy()
    await u.click(screen.getByRole('button', { name: 'New Invoice' }))
    const dialog = await screen.findByRole('dialog', { name: /New Invoice — acme corp/ })
    await u.click(within(dialog).getByRole('button', { name: 'Create Invoice' }))
    expect(within(dialog).getByRole('alert').textContent).toBe('Add at least one line item with a description.')
    await u.type(within(dialog).getByLabelText('Description 1'), 'Build')
    await u.type(within(dialog).getByLabelText('Amount 1'), '100')
    expect(within(dialog).getByTestId('client-invoice-total').textContent).toBe('$117.00')
    fireEvent.change(within(dialog).getByLabelText('Due Date'), { target: { value: '2027-03-15' } })
    await u.click(within(dialog).getByRole('button', { name: 'Create Invoice' }))
    await waitFor(() => expect(screen.queryByRole('dialog', { name: /New Invoice/ })).toBeNull())
    const post = calls.find((c) => c.method === 'POST' && c.path.endsWith('/invoices'))
    expect(post?.body).toMatchObject({ lineItems: [{ description: 'Build', amount: 100 }], taxRate: 17, dueDate: '2027-03-15', installmentsEnabled: false })
    const cards = screen.getAllByRole('article')
    expect(within(cards[0]).getByText('Build')).toBeTruthy()
    expect(within(cards[0]).getByText('CI-0005')).toBeTruthy()

    await u.click(within(cards[1]).getByRole('button', { name: 'Record payment' }))
    const pay = await screen.findByRole('dialog', { name: 'Record Payment' })
    expect(within(pay).getByLabelText('Amount')).toHaveValue(60)
    await u.click(within(pay).getByRole('button', { name: 'Record Payment' }))
    await screen.findByText('Payment recorded')
    const payments = calls.filter((c) => c.path.endsWith('/record-payment'))
    expect(payments).toHaveLength(1)
    expect(payments[0].body).toEqual({ amount: 60, note: '' })
    expect(payments[0].key).toBeTruthy()
  })
})

