import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import BudgetsPage from './BudgetsPage'
import ExpenseCategoriesPage from './ExpenseCategoriesPage'
import ExpensesPage from './ExpensesPage'
import type { Budget, BudgetSummary } from './budgetsSlice'
import type { Expense } from './expensesSlice'

vi.setConfig({ testTimeout: 20000 })

const expenses: Expense[] = [
  { id: 'e1', title: 'Trade fair', amount: 100, currency: 'EUR', amountInUSD: 108, expenseDate: '2026-06-02', status: 'Approved', category: null, budget: null },
  {
    id: 'e2', title: 'Office rent', amount: 28060, currency: 'PKR', amountInUSD: 100, expenseDate: '2026-06-01', status: 'Pending',
    category: { id: 'c1', name: 'Rent' }, budget: { id: 'b1', name: 'June' },
  },
  { id: 'e3', title: 'Router', amount: 40, currency: 'USD', amountInUSD: 40, expenseDate: '2026-06-03', status: 'Pending', category: null, budget: null },
]
const budgets: Budget[] = [
  { id: 'b1', name: 'June', period: 'monthly', startDate: '2026-06-01', endDate: '2026-06-30', amount: 1000, currency: 'USD', amountInUSD: 1000, spent: 1200, remaining: -200 },
  { id: 'b2', name: 'Office', period: 'custom', startDate: '2026-06-01', endDate: '2026-06-30', amount: 280000, currency: 'PKR', amountInUSD: 1060, spent: 100, remaining: 960 },
]
const summary: BudgetSummary = {
  budget: { amount: 280000 }, spent: 28000, remaining: 252000, totalExpenses: 28000, totalRevenue: 8000, netProfit: -20000,
  expensesByCategory: [{ name: 'Rent', amount: 28000 }],
}

interface Call {
  method: string
  path: string
  query: string
  body: unknown
}

type Answer = (call: Call) => [number, unknown] | undefined

function mockServer(override: Answer = () => undefined, { rates = null as Record<string, number> | null } = {}) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    if (url.pathname === '/v6/latest/USD') return rates ? json(200, { rates }) : json(503, {})
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      query: url.search,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const answer = override(call)
    if (answer) return json(...answer)
    if (call.path === '/admin/settings') return json(200, { data: { currency: 'USD' } })
    if (call.path === '/admin/expenses' && call.method === 'GET') return json(200, { data: expenses })
    if (call.path === '/admin/expense-categories' && call.method === 'GET') return json(200, { data: [{ id: 'c1', name: 'Rent', color: '#ef4444' }] })
    if (call.path === '/admin/budgets' && call.method === 'GET') return json(200, { data: { items: budgets, aggregate: { totalBudgetUSD: 2060, totalSpentAllUSD: 1300, totalRemainingUSD: 760 } } })
    if (call.path === '/admin/budgets/b2/summary') return json(200, { data: summary })
    return json(200, { data: {} })
  })
  return calls
}

function renderPage(page: React.ReactElement, { withCurrency = false } = {}) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  const router = createMemoryRouter([{ path: '/', element: page }, { path: '/admin/expenses', element: <p>expenses page</p> }])
  const store = createAppStore()
  const tree = (
    <>
      <RouterProvider router={router} />
      <Toaster />
    </>
  )
  render(<Provider store={store}>{withCurrency ? <CurrencyProvider>{tree}</CurrencyProvider> : tree}</Provider>)
  return { router, store }
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
})

async function choose(label: string, option: string) {
  const user = userEvent.setup()
  await user.click(screen.getByRole('combobox', { name: label }))
  await user.click(await screen.findByRole('option', { name: option }))
}

describe('ExpensesPage', () => {
  it('lists expenses; pending ones offer Approve and Reject, and approving sends no notes and reloads', async () => {
    const calls = mockServer()
    renderPage(<ExpensesPage />)
    const fair = (await screen.findByText('Trade fair')).closest('tr')!
    expect(within(fair).getByText('2026-06-02 · Uncategorised')).toBeInTheDocument()
    expect(within(fair).getByText('€100.00')).toBeInTheDocument()
    expect(within(fair).getByText('—')).toBeInTheDocument()
    const rent = screen.getByText('Office rent').closest('tr')!
    expect(within(rent).getByText('Rs28,060.00')).toBeInTheDocument()
    expect(within(rent).getByText('June')).toBeInTheDocument()

    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Actions for Trade fair' }))
    expect(screen.queryByRole('menuitem', { name: 'Approve' })).not.toBeInTheDocument()
    await user.keyboard('{Escape}')
    await user.click(screen.getByRole('button', { name: 'Actions for Office rent' }))
    expect(screen.getByRole('menuitem', { name: 'Reject' })).toBeInTheDocument()
    const loads = calls.filter((c) => c.path === '/admin/expenses').length
    await user.click(screen.getByRole('menuitem', { name: 'Approve' }))
    expect(await screen.findByText('Expense approved')).toBeInTheDocument()
    expect(calls.find((c) => c.path === '/admin/expenses/e2/approve')).toMatchObject({ method: 'PATCH', body: {} })
    await waitFor(() => expect(calls.filter((c) => c.path === '/admin/expenses').length).toBe(loads + 1))
  })

  it('totals in US dollars without rates, and the plain amounts under a currency filter', async () => {
    mockServer()
    renderPage(<ExpensesPage />)
    await screen.findByText('Trade fair')
    expect(screen.getByTestId('total-Approved')).toHaveTextContent('$108.00')
    expect(screen.getByTestId('total-Pending')).toHaveTextContent('$140.00')
    await userEvent.setup().click(screen.getByRole('button', { name: 'Filter' }))
    await choose('Currency', 'EUR')
    expect(screen.getByTestId('total-Approved')).toHaveTextContent('€100.00')
    expect(screen.getByTestId('total-Pending')).toHaveTextContent('€0.00')
    expect(screen.queryByText('Office rent')).not.toBeInTheDocument()
  })

  it('sends the server filters and the period in order', async () => {
    const calls = mockServer()
    renderPage(<ExpensesPage />)
    await screen.findByText('Trade fair')
    expect(calls.find((c) => c.path === '/admin/expenses')?.query).toMatch(/^\?from=1970-01-01&to=\d{4}-\d\d-\d\d$/)
    await userEvent.setup().click(screen.getByRole('button', { name: 'Filter' }))
    await choose('Status', 'Pending')
    await choose('Budget', 'June')
    await waitFor(() =>
      expect(calls.filter((c) => c.path === '/admin/expenses').at(-1)?.query).toMatch(/^\?budgetId=b1&status=Pending&from=1970-01-01&to=/),
    )
  })

  it('a refused save keeps the dialog and its input and shows the reason', async () => {
    const calls = mockServer((c) => (c.method === 'POST' ? [422, { message: 'receiptUrl must be an http(s) link' }] : undefined))
    renderPage(<ExpensesPage />)
    await screen.findByText('Trade fair')
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Add Expense' }))
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).getByRole('button', { name: 'Add Expense' })).toBeDisabled()
    await user.type(within(dialog).getByLabelText('Title *'), 'Ink')
    await user.type(within(dialog).getByLabelText('Amount *'), '12.5')
    await user.type(within(dialog).getByLabelText('Receipt URL'), 'ftp://x')
    await choose('Currency', 'EUR')
    await user.click(within(dialog).getByRole('button', { name: 'Add Expense' }))
    expect(await screen.findByText('receiptUrl must be an http(s) link')).toBeInTheDocument()
    expect(screen.getByRole('dialog')).toBeInTheDocument()
    expect(screen.getByLabelText('Title *')).toHaveValue('Ink')
    // no rate for EUR: the US-dollar value is left to the server; empty fields are left out
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({
      title: 'Ink', amount: 12.5, expenseDate: expect.stringMatching(/^\d{4}-\d\d-\d\d$/), status: 'Approved', currency: 'EUR', receiptUrl: 'ftp://x',
    })
  })

  it('bulk-deletes the selected expenses with plural texts', async () => {
    const calls = mockServer()
    renderPage(<ExpensesPage />)
    await screen.findByText('Trade fair')
    const user = userEvent.setup()
    for (const title of ['Trade fair', 'Router']) await user.click(within(screen.getByText(title).closest('tr')!).getByRole('checkbox'))
    await user.click(screen.getByRole('button', { name: 'Delete 2' }))
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).getByText('Delete 2 Expenses')).toBeInTheDocument()
    expect(within(dialog).getByText('This will permanently delete 2 expenses. This cannot be undone.')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('2 expenses deleted')).toBeInTheDocument()
    expect(calls.find((c) => c.path === '/admin/expenses/bulk')).toMatchObject({ method: 'DELETE', body: { ids: ['e1', 'e3'] } })
  })
})

describe('ExpenseCategoriesPage', () => {
  it('creates a category with the first swatch and warns that deleting uncategorises', async () => {
    const calls = mockServer()
    renderPage(<ExpenseCategoriesPage />)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add Category' }))
    await user.type(screen.getByLabelText('Name *'), 'Internet')
    expect(screen.getByRole('radio', { name: '#6366f1' })).toHaveAttribute('aria-checked', 'true')
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Add Category' }))
    expect(await screen.findByText('Category created')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({ name: 'Internet', description: '', color: '#6366f1' })

    await user.click(screen.getByRole('button', { name: 'Delete Rent' }))
    expect(await screen.findByText('Delete Rent? Expenses in this category will become uncategorised.')).toBeInTheDocument()
  })
})

describe('BudgetsPage', () => {
  it('shows each budget in the display currency, with its share, bar and remaining', async () => {
    mockServer()
    renderPage(<BudgetsPage />)
    const june = (await screen.findByText('June')).closest('tr')!
    expect(within(june).getByText('Monthly · 2026-06-01 → 2026-06-30')).toBeInTheDocument()
    expect(within(june).getByText('100%')).toBeInTheDocument()
    expect(within(june).getByRole('progressbar').firstElementChild).toHaveClass('bg-red-500')
    expect(within(june).getByText('$-200.00')).toHaveClass('text-red-600')
    // without rates, US-dollar values stay in US dollars whatever the display currency
    await choose('Display in', 'PKR')
    expect(within(screen.getByText('June').closest('tr')!).getByText('$1,000.00')).toBeInTheDocument()
    expect(screen.getByText('$2,060.00')).toBeInTheDocument()
  })

  it('with rates, puts right only a drifted budget, once, with the amount and currency it was computed from', async () => {
    const calls = mockServer(undefined, { rates: { USD: 1, PKR: 280 } })
    renderPage(<BudgetsPage />, { withCurrency: true })
    await screen.findByText('Office')
    await waitFor(() => expect(calls.filter((c) => c.method === 'PATCH')).toHaveLength(1))
    expect(calls.find((c) => c.method === 'PATCH')).toMatchObject({
      path: '/admin/budgets/b2',
      body: { amountInUSD: 1000, basis: { amount: 280000, currency: 'PKR' } },
    })
    await choose('Display in', 'PKR')
    expect(within(screen.getByText('June').closest('tr')!).getByText('Rs280,000.00')).toBeInTheDocument()
    expect(calls.filter((c) => c.method === 'PATCH')).toHaveLength(1)
  })

  it('sends no rate update while the rates are missing', async () => {
    const calls = mockServer(undefined, { rates: null })
    renderPage(<BudgetsPage />, { withCurrency: true })
    await screen.findByText('Office')
    await waitFor(() => expect(calls.some((c) => c.path === '/admin/settings')).toBe(true))
    expect(calls.filter((c) => c.method === 'PATCH')).toEqual([])
  })

  it('opens one summary at a time with a net loss', async () => {
    mockServer()
    renderPage(<BudgetsPage />)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Show summary of Office' }))
    const panel = await screen.findByRole('region', { name: 'P&L Summary' })
    expect(within(panel).getByText('P&L Summary — Office')).toBeInTheDocument()
    expect(await within(panel).findByText('Net Loss')).toBeInTheDocument()
    expect(within(panel).getByText('10.0%')).toBeInTheDocument()
    expect(within(panel).getByText('-20,000.00')).toBeInTheDocument()
    expect(within(panel).getByText('Revenue 8,000.00 − Expenses 28,000.00')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Hide summary of Office' }))
    expect(screen.queryByRole('region', { name: 'P&L Summary' })).not.toBeInTheDocument()
  })
})
