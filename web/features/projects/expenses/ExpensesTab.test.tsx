import { screen, waitFor, within } from '@testing-library/react'
import { createAppStore } from '@app/store'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { answer, serve } from '@core/pageTesting'
import { plOf, renderDetail } from '../detailPageTesting'
import type { ProjectExpense } from '../projectsSlice'

vi.setConfig({ testTimeout: 40000 })

const expense = (id: string, date: string, amount: number, more: Partial<ProjectExpense> = {}): ProjectExpense => ({
  id,
  title: 'Cost ' + id,
  amount,
  currency: 'USD',
  expenseDate: date,
  ...more,
})
const expenses = [
  expense('a', '2027-03-14', 100, { category: { id: 'c1', name: 'Ads' }, notes: 'Spring push' }),
  expense('b', '2027-03-10', 20.5),
  expense('c', '2027-02-01', 300),
  expense('d', '2027-01-20', 40),
  expense('e', '2026-12-24', 5),
]
const shop = { id: 'p1', name: 'Corner Shop', status: 'Active', category: 'ecommerce' }

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2027, 2, 15, 12, 0, 0))
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ExpensesTab', () => {
  it('lists the period expenses with their total and adds one', async () => {
    const sent = serve({
      'GET /admin/projects/p1/pl': () => plOf(shop, { expenses }),
      'GET /admin/expense-categories': () => [{ id: 'c1', name: 'Ads' }],
      'POST /admin/projects/p1/expenses': () => ({ id: 'new' }),
      'PATCH /admin/projects/p1/expenses/a': () => ({ id: 'a' }),
      'DELETE /admin/projects/p1/expenses/b': () => ({ id: 'b' }),
    })
    renderDetail(createAppStore, '/admin/projects/p1?tab=expenses')
    expect(await screen.findByTestId('expenses-line')).toHaveTextContent('5 entries · Total: $465.50')
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Weekly' }))
    expect(screen.getByTestId('expenses-line')).toHaveTextContent('2 of 5 entries · Total: $120.50')
    const first = screen.getByRole('listitem', { name: 'Cost a' })
    expect(within(first).getByText('2027-03-14 · Ads')).toBeInTheDocument()
    expect(within(first).getByText('Spring push')).toBeInTheDocument()
    expect(within(first).getByText('$100.00')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Daily' }))
    expect(screen.getByText('No expense entries for the selected period.')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'All' }))

    await user.click(screen.getByRole('button', { name: 'Add Expense' }))
    const dialog = within(await screen.findByRole('dialog'))
    expect(dialog.getByLabelText('Date *')).toHaveValue('2027-03-15')
    expect(dialog.getByRole('button', { name: 'Add' })).toBeDisabled()
    await user.type(dialog.getByLabelText('Title *'), 'Designer')
    await user.type(dialog.getByLabelText('Amount *'), '250')
    await user.selectOptions(dialog.getByLabelText('Category'), 'c1')
    const loads = sent.filter((s) => s.path.endsWith('/pl')).length
    await user.click(dialog.getByRole('button', { name: 'Add' }))
    expect(await screen.findByText('Expense added')).toBeInTheDocument()
    expect(sent.find((s) => s.method === 'POST')?.body).toEqual({
      title: 'Designer',
      amount: 250,
      expenseDate: '2027-03-15',
      currency: 'USD',
      amountInUSD: 250,
      categoryId: 'c1',
    })
    await waitFor(() => expect(sent.filter((s) => s.path.endsWith('/pl')).length).toBe(loads + 1))
  })

  it('clears emptied fields on an edit and deletes after asking', async () => {
    const sent = serve({
      'GET /admin/projects/p1/pl': () => plOf(shop, { expenses }),
      'GET /admin/expense-categories': () => [{ id: 'c1', name: 'Ads' }],
      'PATCH /admin/projects/p1/expenses/a': () => ({ id: 'a' }),
      'DELETE /admin/projects/p1/expenses/b': () => ({ id: 'b' }),
    })
    renderDetail(createAppStore, '/admin/projects/p1?tab=expenses')
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Edit Cost a' }))
    const edit = within(await screen.findByRole('dialog'))
    expect(edit.getByLabelText('Title *')).toHaveValue('Cost a')
    await user.selectOptions(edit.getByLabelText('Category'), '')
    await user.clear(edit.getByLabelText('Notes'))
    await user.click(edit.getByRole('button', { name: 'Save' }))
    expect(await screen.findByText('Expense updated')).toBeInTheDocument()
    expect(sent.find((s) => s.method === 'PATCH')?.body).toMatchObject({ categoryId: null, notes: null, amount: 100 })

    await user.click(screen.getByRole('button', { name: 'Delete Cost b' }))
    const ask = within(await screen.findByRole('dialog'))
    expect(ask.getByText('Delete Expense')).toBeInTheDocument()
    await user.click(ask.getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Expense deleted')).toBeInTheDocument()
  })

  it("keeps the dialog open with the refusal and the server's reason, and disables every write on a closed project", async () => {
    serve({
      'GET /admin/projects/p1/pl': () => plOf(shop, { expenses }),
      'POST /admin/projects/p1/expenses': () => answer(422, { message: 'Amount must not be negative' }),
      'GET /admin/projects/p2/pl': () => plOf({ ...shop, id: 'p2', status: 'Completed' }, { expenses }),
    })
    const { unmount } = renderDetail(createAppStore, '/admin/projects/p1?tab=expenses')
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add Expense' }))
    const dialog = within(await screen.findByRole('dialog'))
    await user.type(dialog.getByLabelText('Title *'), 'X')
    await user.type(dialog.getByLabelText('Amount *'), '1')
    await user.click(dialog.getByRole('button', { name: 'Add' }))
    expect(await screen.findByText('Failed to create')).toBeInTheDocument()
    expect(screen.getByText('Amount must not be negative')).toBeInTheDocument()
    expect(screen.getByRole('dialog')).toBeInTheDocument()
    unmount()

    renderDetail(createAppStore, '/admin/projects/p2?tab=expenses')
    const add = await screen.findByRole('button', { name: 'Add Expense' })
    expect(add).toBeDisabled()
    expect(screen.getByRole('button', { name: 'Edit Cost a' })).toBeDisabled()
    expect(screen.getByRole('button', { name: 'Delete Cost a' })).toBeDisabled()
    await user.hover(screen.getAllByTestId('closed-guard')[0])
    expect((await screen.findAllByText('Project is closed')).length).toBeGreaterThan(0)
  })
})
