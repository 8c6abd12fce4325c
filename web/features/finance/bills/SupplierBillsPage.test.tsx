import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { localDateText } from '@ui/period'
import SupplierBillsPage from './SupplierBillsPage'
import type { ApAging, SupplierBill } from './supplierBillsSlice'

vi.setConfig({ testTimeout: 20000 })

const bill = (b: Partial<SupplierBill> & Pick<SupplierBill, 'id' | 'title'>): SupplierBill => ({
  billNumber: `BILL-${b.id}`, supplier: null, amount: 100, amountDue: 100, issueDate: '2026-06-01', dueDate: '2026-06-30', status: 'Pending', notes: null, ...b,
})

const bills: SupplierBill[] = [
  bill({ id: '1', title: 'Screens', amount: 500, amountDue: 300, status: 'Partial', supplier: { id: 's1', name: 'Prime Parts' } }),
  bill({ id: '2', title: 'Cables', amount: 80, amountDue: 80, status: 'Overdue' }),
  bill({ id: '3', title: 'Fittings', amount: 780, amountDue: 0, status: 'Paid' }),
]
const aging: ApAging = {
  totalOutstanding: 380,
  summary: [
    { label: 'Current', amount: 300 },
    { label: '1-30 days', amount: 80 },
    { label: '31-60 days', amount: 0 },
    { label: '61-90 days', amount: 0 },
    { label: '90+ days', amount: 0 },
  ],
  bills: [
    { id: '2', billNumber: 'BILL-2', title: 'Cables', supplier: null, daysOverdue: 12, outstanding: 80 },
    { id: '1', billNumber: 'BILL-1', title: 'Screens', supplier: 'Prime Parts', daysOverdue: 0, outstanding: 300 },
  ],
}

interface Call {
  method: string
  path: string
  query: string
  body: unknown
  headers: Headers
}

function mockServer(override: (call: Call) => [number, unknown] | undefined = () => undefined) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      query: url.search,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
      headers: new Headers(init?.headers),
    }
    calls.push(call)
    const answer = override(call)
    if (answer) return json(...answer)
    if (call.path === '/admin/suppliers') return json(200, { data: [{ id: 's1', name: 'Prime Parts' }, { id: 's2', name: 'Metro Supply' }] })
    if (call.path === '/admin/supplier-bills' && call.method === 'GET') return json(200, { data: bills })
    if (call.path === '/admin/supplier-bills/aging') return json(200, { data: aging })
    return json(200, { data: {} })
  })
  return calls
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  const store = createAppStore()
  render(
    <Provider store={store}>
      <SupplierBillsPage />
      <Toaster />
    </Provider>,
  )
  return store
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
})

const rowOf = (title: string) => screen.getByText(title).closest('tr')!

async function openActions(title: string) {
  await userEvent.setup().click(screen.getByRole('button', { name: `Actions for ${title}` }))
}

describe('SupplierBillsPage', () => {
  it('shows the cards, the rows and the opened aging bar; All Time sends no dates', async () => {
    const calls = mockServer()
    renderPage()
    await screen.findByText('Screens')
    expect(screen.getByTestId('card-total')).toHaveTextContent('3')
    expect(screen.getByTestId('card-outstanding')).toHaveTextContent('$380.00')
    expect(screen.getByTestId('card-overdue')).toHaveTextContent('1')
    expect(screen.getByTestId('card-paid')).toHaveTextContent('1')
    expect(within(rowOf('Screens')).getByText('Prime Parts')).toBeInTheDocument()
    expect(within(rowOf('Cables')).getByText('—')).toBeInTheDocument()
    expect(calls.find((c) => c.path === '/admin/supplier-bills' && c.method === 'GET')?.query).toBe('')

    const bar = screen.getByRole('button', { name: 'AP Aging Summary — $380.00 outstanding' })
    expect(screen.queryByTestId('aging-panel')).not.toBeInTheDocument()
    await userEvent.setup().click(bar)
    const panel = screen.getByTestId('aging-panel')
    expect(within(panel).getByText('12d overdue')).toBeInTheDocument()
    expect(within(panel).getAllByText('Current')).toHaveLength(2) // the bucket and the bill not yet overdue
    expect(within(panel).getByText('· Prime Parts')).toBeInTheDocument()
    expect(within(panel).getAllByText('$0.00')).toHaveLength(3)

    await userEvent.setup().selectOptions(screen.getByLabelText('Period'), 'daily')
    const today = localDateText(new Date())
    await waitFor(() => expect(calls.filter((c) => c.path === '/admin/supplier-bills').at(-1)?.query).toBe(`?from=${today}&to=${today}`))
  })

  it('Record Payment starts at the amount due, is absent for a paid bill, and a refusal keeps the modal', async () => {
    let refuse = true
    const calls = mockServer((call) => {
      if (call.path === '/admin/supplier-bills/1/payments') {
        return refuse
          ? [422, { message: 'Payment is more than the amount due (300.00)' }]
          : [201, { data: { ...bills[0], amountDue: 0, status: 'Paid' } }]
      }
      return undefined
    })
    renderPage()
    await screen.findByText('Fittings')
    await openActions('Fittings')
    expect(screen.queryByRole('menuitem', { name: 'Record Payment' })).not.toBeInTheDocument()
    await userEvent.setup().keyboard('{Escape}')

    await openActions('Screens')
    await userEvent.setup().click(screen.getByRole('menuitem', { name: 'Record Payment' }))
    const dialog = await screen.findByRole('dialog', { name: 'Record Payment — Screens' })
    expect(within(dialog).getByText('Outstanding: $300.00')).toBeInTheDocument()
    expect(within(dialog).getByLabelText('Payment Amount *')).toHaveValue(300)
    expect(within(dialog).getByLabelText('Payment Date *')).toHaveValue(localDateText(new Date()))

    const user = userEvent.setup()
    await user.clear(within(dialog).getByLabelText('Payment Amount *'))
    await user.type(within(dialog).getByLabelText('Payment Amount *'), '350')
    await user.click(within(dialog).getByRole('button', { name: 'Record Payment' }))
    expect(await screen.findByText('Payment is more than the amount due (300.00)')).toBeInTheDocument()
    expect(screen.getByRole('dialog', { name: 'Record Payment — Screens' })).toBeInTheDocument()
    expect(within(dialog).getByLabelText('Payment Amount *')).toHaveValue(350)

    // A retry of the same payment goes out under the same key; a changed one under a new key.
    await user.click(within(dialog).getByRole('button', { name: 'Record Payment' }))
    await waitFor(() => expect(calls.filter((c) => c.path.endsWith('/payments'))).toHaveLength(2))
    refuse = false
    await user.clear(within(dialog).getByLabelText('Payment Amount *'))
    await user.type(within(dialog).getByLabelText('Payment Amount *'), '300')
    const loads = calls.filter((c) => c.path === '/admin/supplier-bills/aging').length
    await user.click(within(dialog).getByRole('button', { name: 'Record Payment' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    const sent = calls.filter((c) => c.path.endsWith('/payments'))
    expect(sent[2].body).toEqual({ amount: 300, paymentDate: localDateText(new Date()), paymentMethod: 'Cash', notes: '' })
    const keys = sent.map((c) => c.headers.get('Idempotency-Key'))
    expect(keys[0]).toBeTruthy()
    expect(keys[1]).toBe(keys[0])
    expect(keys[2]).not.toBe(keys[0])
    expect(within(rowOf('Screens')).getByText('Paid')).toBeInTheDocument()
    await waitFor(() => expect(calls.filter((c) => c.path === '/admin/supplier-bills/aging').length).toBe(loads + 1))
  })

  it('a new bill: Save waits for title, amount and due date; a refusal keeps the input; success puts it first', async () => {
    let refuse = true
    const calls = mockServer((call) => {
      if (call.path === '/admin/supplier-bills' && call.method === 'POST') {
        return refuse
          ? [422, { message: 'dueDate must not be before issueDate' }]
          : [201, { data: bill({ id: '9', title: 'Internet', amount: 49.5, amountDue: 49.5, supplier: { id: 's2', name: 'Metro Supply' } }) }]
      }
      return undefined
    })
    renderPage()
    await screen.findByText('Screens')
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'New Bill' }))
    const dialog = await screen.findByRole('dialog', { name: 'New Supplier Bill' })
    expect(within(dialog).getByLabelText('Issue Date *')).toHaveValue(localDateText(new Date()))
    const save = within(dialog).getByRole('button', { name: 'Save' })
    await user.type(within(dialog).getByLabelText('Title *'), 'Internet')
    await user.type(within(dialog).getByLabelText('Amount *'), '49.5')
    expect(save).toBeDisabled()
    await user.type(within(dialog).getByLabelText('Due Date *'), '2020-01-01')
    await user.click(within(dialog).getByRole('combobox', { name: 'Supplier' }))
    await user.click(await screen.findByRole('option', { name: 'Metro Supply' }))
    expect(save).toBeEnabled()
    await user.click(save)
    expect(await screen.findByText('dueDate must not be before issueDate')).toBeInTheDocument()
    expect(within(dialog).getByLabelText('Title *')).toHaveValue('Internet')

    refuse = false
    await user.click(save)
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    expect(calls.filter((c) => c.method === 'POST').at(-1)?.body).toEqual({
      title: 'Internet', amount: 49.5, issueDate: localDateText(new Date()), dueDate: '2020-01-01', supplierId: 's2', notes: '',
    })
    expect(screen.getAllByRole('row')[1]).toHaveTextContent('Internet')
  })

  it('bulk delete asks with the plural texts, clears the selection and reloads', async () => {
    const calls = mockServer()
    renderPage()
    await screen.findByText('Screens')
    const user = userEvent.setup()
    await user.click(within(rowOf('Screens')).getByRole('checkbox'))
    await user.click(within(rowOf('Cables')).getByRole('checkbox'))
    await user.click(screen.getByRole('button', { name: 'Delete 2' }))
    const confirm = screen.getByRole('dialog', { name: 'Delete 2 Bills' })
    expect(within(confirm).getByText('This will permanently delete 2 supplier bills. This cannot be undone.')).toBeInTheDocument()
    const loads = calls.filter((c) => c.path === '/admin/supplier-bills').length
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('2 bills deleted')).toBeInTheDocument()
    expect(calls.find((c) => c.path === '/admin/supplier-bills/bulk')).toMatchObject({ method: 'DELETE', body: { ids: ['1', '2'] } })
    await waitFor(() => expect(calls.filter((c) => c.path === '/admin/supplier-bills').length).toBe(loads + 1))
    expect(screen.queryByRole('button', { name: 'Delete 2' })).not.toBeInTheDocument()
  })
})
