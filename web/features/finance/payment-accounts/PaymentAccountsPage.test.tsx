import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import PaymentAccountsPage from './PaymentAccountsPage'
import { createPaymentAccount, deletePaymentAccount, fetchPaymentAccounts, selectPaymentAccounts, updatePaymentAccount, type PaymentAccount } from './paymentAccountsSlice'

vi.setConfig({ testTimeout: 20000 })

const accounts: PaymentAccount[] = [
  { id: 'a1', type: 'bank', bankName: 'HBL', accountTitle: 'Demo Shop', accountNumber: '0123', iban: 'PK36HABB0001234567890123', isActive: true },
  { id: 'a2', type: 'wallet', bankName: 'JazzCash', accountTitle: 'Demo Shop', accountNumber: '03001234567', iban: null, isActive: false },
]

interface Call {
  method: string
  path: string
  body: unknown
}

function mockServer(override: (call: Call) => [number, unknown] | undefined = () => undefined) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const answer = override(call)
    if (answer) return json(...answer)
    if (call.path === '/admin/payment-accounts' && call.method === 'GET') return json(200, { data: accounts })
    if (call.method === 'PATCH') {
      const id = call.path.split('/').pop()
      return json(200, { data: { ...accounts.find((a) => a.id === id), ...(call.body as object) } })
    }
    if (call.method === 'POST') return json(201, { data: { id: 'a3', ...(call.body as object) } })
    return json(200, { data: {} })
  })
  return calls
}

function renderPage(permissionCodes: string[] = [], role = 'admin') {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role, permissionCodes }))
  const store = createAppStore()
  render(
    <Provider store={store}>
      <PaymentAccountsPage />
      <Toaster />
    </Provider>,
  )
  return store
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
})

async function choose(scope: HTMLElement, label: string, option: string) {
  const user = userEvent.setup()
  await user.click(within(scope).getByRole('combobox', { name: label }))
  await user.click(await screen.findByRole('option', { name: option }))
}

describe('PaymentAccountsPage', () => {
  it('a code list without the page code is refused and sends nothing', async () => {
    const calls = mockServer()
    renderPage(['manage_supplier_bills'], 'staff')
    expect(screen.getByText('Access Denied')).toBeInTheDocument()
    expect(screen.getByText("You don't have permission to view this page.")).toBeInTheDocument()
    expect(calls).toHaveLength(0)
  })

  it('switching a bank to a wallet clears the name, hides the IBAN and sends iban null', async () => {
    const calls = mockServer()
    renderPage(['manage_payment_accounts'], 'manager')
    await screen.findByText('HBL')
    expect(screen.getByText('PK36HABB0001234567890123')).toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Edit HBL — Demo Shop' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Payment Account' })
    expect(within(dialog).getByLabelText('IBAN (optional)')).toHaveValue('PK36HABB0001234567890123')
    await choose(dialog, 'Account Type *', 'Mobile Wallet')
    expect(within(dialog).queryByLabelText('IBAN (optional)')).not.toBeInTheDocument()
    expect(within(dialog).getByRole('combobox', { name: 'Wallet Name *' })).toHaveTextContent('Select wallet')
    expect(within(dialog).getByLabelText('Phone / Account Number *')).toBeInTheDocument()
    const save = within(dialog).getByRole('button', { name: 'Save Changes' })
    expect(save).toBeDisabled()
    await choose(dialog, 'Wallet Name *', 'EasyPaisa')
    await user.click(save)
    expect(await screen.findByText('Payment account updated')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'PATCH')?.body).toEqual({
      type: 'wallet', bankName: 'EasyPaisa', accountTitle: 'Demo Shop', accountNumber: '0123', iban: null, isActive: true,
    })
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    expect(screen.getByText('EasyPaisa')).toBeInTheDocument()
    expect(screen.getAllByText('Mobile Wallet')).toHaveLength(2)
    expect(calls.filter((c) => c.method === 'GET')).toHaveLength(1)
  })

  it('Save waits for non-blank texts; a refused add keeps the dialog with the server text', async () => {
    let refuse = true
    const calls = mockServer((call) => (call.method === 'POST' && refuse ? [422, { message: 'iban must be 15 to 34 letters and digits' }] : undefined))
    renderPage()
    await screen.findByText('HBL')
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Add Account' }))
    const dialog = await screen.findByRole('dialog', { name: 'Add Payment Account' })
    const save = within(dialog).getByRole('button', { name: 'Add Account' })
    await choose(dialog, 'Bank Name *', 'Meezan Bank')
    await user.type(within(dialog).getByLabelText('Account Title *'), '   ')
    await user.type(within(dialog).getByLabelText('Account Number *'), '  ')
    expect(save).toBeDisabled()
    await user.type(within(dialog).getByLabelText('Account Title *'), 'Shop ')
    await user.type(within(dialog).getByLabelText('Account Number *'), '42 ')
    await user.type(within(dialog).getByLabelText('IBAN (optional)'), 'PK12')
    expect(save).toBeEnabled()
    await user.click(save)
    expect(await screen.findByText('iban must be 15 to 34 letters and digits')).toBeInTheDocument()
    expect(screen.getByRole('dialog', { name: 'Add Payment Account' })).toBeInTheDocument()
    refuse = false
    await user.clear(within(dialog).getByLabelText('IBAN (optional)'))
    await user.click(save)
    expect(await screen.findByText('Payment account added')).toBeInTheDocument()
    expect(calls.filter((c) => c.method === 'POST').at(-1)?.body).toEqual({
      type: 'bank', bankName: 'Meezan Bank', accountTitle: 'Shop', accountNumber: '42', iban: null, isActive: true,
    })
    expect(screen.getAllByRole('row')).toHaveLength(4)
  })

  it('the status pill sends isActive alone; deleting removes the row without a reload', async () => {
    const calls = mockServer()
    renderPage()
    await screen.findByText('JazzCash')
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Inactive: switch JazzCash — Demo Shop' }))
    await screen.findByRole('button', { name: 'Active: switch JazzCash — Demo Shop' })
    expect(calls.find((c) => c.method === 'PATCH')).toEqual({ method: 'PATCH', path: '/admin/payment-accounts/a2', body: { isActive: true } })

    await user.click(screen.getByRole('button', { name: 'Delete HBL — Demo Shop' }))
    const confirm = screen.getByRole('dialog', { name: 'Delete Payment Account' })
    expect(within(confirm).getByText('Are you sure you want to delete HBL — Demo Shop? This cannot be undone.')).toBeInTheDocument()
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Payment account deleted')).toBeInTheDocument()
    expect(screen.queryByText('HBL')).not.toBeInTheDocument()
    expect(calls.filter((c) => c.method === 'GET')).toHaveLength(1)
  })

  it('a refused delete keeps its dialog and the row, with the server text', async () => {
    mockServer((call) => (call.method === 'DELETE' ? [409, { message: 'Payment account is in use' }] : undefined))
    renderPage()
    await screen.findByText('HBL')
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Delete HBL — Demo Shop' }))
    const confirm = screen.getByRole('dialog', { name: 'Delete Payment Account' })
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Payment account is in use')).toBeInTheDocument()
    expect(screen.getByRole('dialog', { name: 'Delete Payment Account' })).toBeInTheDocument()
    expect(screen.getByText('HBL')).toBeInTheDocument()
  })
})

describe('paymentAccounts slice', () => {
  it('rejects with the server text, else the fixed one; a failed change leaves the list', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [200, { data: accounts }]
    vi.spyOn(globalThis, 'fetch').mockImplementation(async () => new Response(JSON.stringify(reply[1]), { status: reply[0] }))
    await store.dispatch(fetchPaymentAccounts())
    reply = [500, 'not json']
    expect((await store.dispatch(fetchPaymentAccounts())).payload).toBe('Failed to load payment accounts')
    expect(selectPaymentAccounts(store.getState()).error).toBe('Failed to load payment accounts')
    expect((await store.dispatch(createPaymentAccount({ ...accounts[0] }))).payload).toBe('Failed to create payment account')
    expect((await store.dispatch(updatePaymentAccount({ id: 'a1', isActive: false }))).payload).toBe('Failed to update payment account')
    reply = [404, { message: 'Payment account not found' }]
    expect((await store.dispatch(deletePaymentAccount('a1'))).payload).toBe('Payment account not found')
    const state = selectPaymentAccounts(store.getState())
    expect(state.items).toEqual(accounts)
    expect(state.actionLoading).toBe(false)
  })
})
