import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { ProjectIncome } from '../projectsSlice'
import { SalesTab, type SalesTabProps } from './SalesTab'

vi.setConfig({ testTimeout: 20000 })

const sales: ProjectIncome[] = [
  { id: 'a', title: 'First', amount: 100, status: 'Paid', incomeDate: '2027-03-01', orderNumber: 'ORD-1', trackingNumber: 'TRK-1',
    customerName: 'Avery', employee: { fullName: 'Parker Manager' } },
  { id: 'b', title: 'Second', amount: 500, quantity: 10, itemCost: 40, status: 'Pending', incomeDate: '2027-03-02' },
  { id: 'c', title: 'Third', amount: 50, status: 'Delivered', incomeDate: '2027-03-03' },
]

interface Sent {
  method: string
  path: string
  body: unknown
}

function mockServer(duplicates: Record<string, ProjectIncome> = {}) {
  const sent: Sent[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    sent.push({ method, path: path + url.search, body: init?.body ? JSON.parse(String(init.body)) : undefined })
    const reply = (data: unknown) => new Response(JSON.stringify({ data }), { status: 200, headers: { 'Content-Type': 'application/json' } })
    if (path.endsWith('/check-duplicate')) {
      const existing = duplicates[url.searchParams.get('orderNumber') ?? url.searchParams.get('trackingNumber') ?? '']
      return reply({ isDuplicate: Boolean(existing), existing: existing ?? null })
    }
    if (path.endsWith('/incomes/bulk') && method === 'DELETE') return reply({ deleted: 2 })
    if (path === '/admin/customers' && method === 'POST') return reply({ id: 'c9', ...JSON.parse(String(init?.body)) })
    return reply({})
  })
  return sent
}

function renderTab(patch: Partial<SalesTabProps> = {}) {
  const reload = vi.fn()
  render(
    <Provider store={createAppStore()}>
      <SalesTab
        projectId="p1"
        projectName="Corner Shop"
        incomes={sales}
        allCount={sales.length}
        periodChosen={false}
        closed={false}
        canImport
        totalText="$650.00"
        outstanding={500}
        outstandingText="$500.00"
        today="2027-03-15"
        businessCurrency="USD"
        rates={{ USD: 1, EUR: 0.8 }}
        customerNames={['Avery']}
        reload={reload}
        {...patch}
      />
    </Provider>,
  )
  return reload
}

afterEach(() => {
  vi.restoreAllMocks()
})

describe('SalesTab', () => {
  it('lists the sales with their figures and filters them by search', async () => {
    mockServer()
    renderTab()
    expect(screen.getByTestId('sales-head').textContent).toBe('3 entries · Total: $650.00 · Total Qty: 12 · Outstanding: $500.00')
    const second = screen.getByText('Second').closest('tr')!
    expect(within(second).getByText('USD 400.00')).toBeTruthy() // line cost of 10 × 40
    expect(within(second).getByText('+USD 100.00')).toBeTruthy()
    expect(within(second).getByText('+25.0%')).toBeTruthy()
    expect(screen.getByText('By Parker Manager')).toBeTruthy()

    await userEvent.type(screen.getByPlaceholderText('Search title, customer, order, tracking…'), 'trk-1')
    await waitFor(() => expect(screen.queryByText('Second')).toBeNull())
    expect(screen.getByTestId('sales-head').textContent).toMatch(/^1 of 3 entries/)
    await userEvent.clear(screen.getByPlaceholderText('Search title, customer, order, tracking…'))
    await userEvent.type(screen.getByPlaceholderText('Search title, customer, order, tracking…'), 'zzz')
    expect(await screen.findByText('No sales match "zzz"')).toBeTruthy()
  })

  it('saves a pending sale with part received as Partially Received', async () => {
    const sent = mockServer()
    const reload = renderTab()
    await userEvent.click(screen.getByRole('button', { name: /Add Sale/ }))
    await userEvent.type(screen.getByLabelText('Title / Description *'), 'Market day')
    await userEvent.type(screen.getByLabelText('Total Payout (Sale Amount) *'), '100')
    await userEvent.selectOptions(screen.getByLabelText('Status'), 'Pending')
    const received = screen.getByLabelText('Amount Already Received')
    await userEvent.clear(received)
    await userEvent.type(received, '50')
    expect((screen.getByLabelText('Status') as HTMLSelectElement).value).toBe('Partially Received')
    await userEvent.click(screen.getByRole('button', { name: 'Add' }))
    await waitFor(() => expect(reload).toHaveBeenCalled())
    const post = sent.find((s) => s.method === 'POST')!
    expect(post.path).toBe('/admin/projects/p1/incomes')
    expect(post.body).toMatchObject({ title: 'Market day', amount: 100, receivedAmount: 50, status: 'Partially Received', quantity: 1 })
    expect(post.body).not.toHaveProperty('trackingNumber')
  })

  it('warns of another sale with the number, not of the sale being edited, and clears emptied fields', async () => {
    const sent = mockServer({ 'ORD-1': sales[0], 'TRK-1': { ...sales[0], id: 'other', incomeDate: '2027-02-01' } })
    renderTab()
    await userEvent.click(screen.getByRole('button', { name: 'Edit First' }))
    const order = screen.getByLabelText('Order Number')
    await userEvent.click(order)
    await userEvent.tab()
    await waitFor(() => expect(sent.some((s) => s.path.includes('orderNumber=ORD-1'))).toBe(true))
    expect(screen.queryByText(/Already exists/)).toBeNull()

    const tracking = screen.getByLabelText('Tracking Number')
    await userEvent.click(tracking)
    await userEvent.tab()
    expect(await screen.findByText('⚠ Already exists (added 2027-02-01)')).toBeTruthy()
    await userEvent.clear(tracking)
    expect(screen.queryByText(/Already exists/)).toBeNull()

    await userEvent.click(screen.getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(sent.some((s) => s.method === 'PATCH')).toBe(true))
    const patch = sent.find((s) => s.method === 'PATCH')!
    expect(patch.path).toBe('/admin/projects/p1/incomes/a')
    expect(patch.body).toMatchObject({ trackingNumber: null, notes: null, orderNumber: 'ORD-1', customerName: 'Avery' })
  })

  it('adds a new customer from the dialog and takes its name', async () => {
    const sent = mockServer()
    renderTab()
    await userEvent.click(screen.getByRole('button', { name: /Add Sale/ }))
    const form = await screen.findByRole('dialog', { name: 'Add Sale Entry' })
    await userEvent.type(within(form).getByLabelText('Customer'), 'Noor')
    await userEvent.click(within(form).getByRole('button', { name: 'Add new customer' }))
    const add = await screen.findByRole('dialog', { name: 'Add New Customer' })
    await userEvent.type(within(add).getByLabelText('Name *'), ' Haddad')
    await userEvent.click(within(add).getByRole('button', { name: 'Add Customer' }))
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Add New Customer' })).toBeNull())
    expect(sent.find((s) => s.method === 'POST' && s.path === '/admin/customers')?.body).toMatchObject({ name: 'Noor Haddad' })
    expect((within(form).getByLabelText('Customer') as HTMLInputElement).value).toBe('Noor Haddad')
  })

  it('deletes the selected sales in one request', async () => {
    const sent = mockServer()
    const reload = renderTab()
    await userEvent.click(within(screen.getByText('First').closest('tr')!).getByRole('checkbox'))
    await userEvent.click(within(screen.getByText('Second').closest('tr')!).getByRole('checkbox'))
    await userEvent.click(screen.getByRole('button', { name: /Delete 2/ }))
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).getByText('Delete 2 Sales')).toBeTruthy()
    expect(within(dialog).getByText('This will permanently delete 2 sale entries. This cannot be undone.')).toBeTruthy()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }))
    await waitFor(() => expect(reload).toHaveBeenCalled())
    expect(sent.find((s) => s.method === 'DELETE')).toEqual({ method: 'DELETE', path: '/admin/projects/p1/incomes/bulk', body: { ids: ['a', 'b'] } })
  })

  it('keeps a closed project read-only and the import to those who may import', () => {
    mockServer()
    renderTab({ closed: true, canImport: false })
    expect((screen.getByRole('button', { name: /Add Sale/ }) as HTMLButtonElement).disabled).toBe(true)
    expect((screen.getByRole('button', { name: 'Edit First' }) as HTMLButtonElement).disabled).toBe(true)
    expect(screen.queryByRole('button', { name: /Import Excel/ })).toBeNull()
    expect(screen.queryByRole('button', { name: /Template/ })).toBeNull()
  })
})
