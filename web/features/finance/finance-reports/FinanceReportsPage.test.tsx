import { afterEach, describe, expect, it, vi } from 'vitest'
import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { createAppStore } from '@app/store'
import { renderRoutes, signIn } from '@core/testing'
import FinanceReportsPage from './FinanceReportsPage'

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

function mockApi(answers: Record<string, () => Response>) {
  const fn = vi.fn(async (url: string) => {
    const path = new URL(String(url)).pathname.replace('/api/v1', '')
    return (answers[path] ?? (() => json({ message: 'Not found' }, 404)))()
  })
  vi.stubGlobal('fetch', fn)
  return fn
}

const started = new Date(Date.now() - 45 * 86_400_000).toISOString()
const answers = {
  '/admin/projects': () =>
    json({ data: [{ id: 'p1', name: 'Shop, North', status: 'Active', startDate: started, totalIncome: 3000, totalExpense: 2100, profit: 900, accountCode: 'A-1' }] }),
  '/admin/reports/ar-aging': () =>
    json({
      data: {
        rows: [
          { id: 'a', projectName: 'Shop', title: 'Old', incomeDate: '2026-09-16', daysOld: 121, bucket: '120+ days', amount: 10, receivedAmount: 0, outstanding: 10 },
          { id: 'b', projectName: 'Shop', title: 'New', incomeDate: '2027-01-12', daysOld: 3, bucket: '0-30 days', amount: 50, receivedAmount: 0, outstanding: 50 },
        ],
      },
    }),
  '/admin/reports/tax-summary': () => json({ data: { totalTaxCollected: 20, taxableRevenue: 220, effectiveRate: 9.09, byTaxName: [{ name: 'Client invoices', count: 1, total: 20 }], byMonth: [] } }),
}
const routes = [{ path: '/admin/finance/reports', element: <FinanceReportsPage /> }]

afterEach(() => {
  vi.unstubAllGlobals()
  localStorage.clear()
})

describe('FinanceReportsPage', () => {
  it('shows the team overview with worked-out plans to the owner, and every tab', async () => {
    signIn({ role: 'admin', name: 'Stella', permissionCodes: [] })
    const fetchMock = mockApi(answers)
    await renderRoutes(routes, '/admin/finance/reports', createAppStore())
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['Team Overview', 'AR Aging', 'Tax Summary'])
    const table = await screen.findByRole('table', { name: 'Per Store / Project Breakdown' })
    expect(within(table).getByRole('columnheader', { name: 'Total COGS' })).toBeInTheDocument()
    const row = within(table).getByText('Shop, North').closest('tr')!
    expect(row).toHaveTextContent('~$2k')
    expect(row).toHaveTextContent('~$600.00')
    expect(row).toHaveTextContent('150.0%')
    // All: the projects load without dates; Monthly sends the first of the month.
    expect(fetchMock.mock.calls.some(([u]) => String(u).endsWith('/admin/projects'))).toBe(true)
    await userEvent.click(screen.getByRole('button', { name: 'Monthly' }))
    await waitFor(() => expect(fetchMock.mock.calls.some(([u]) => /\/admin\/projects\?startDate=\d{4}-\d{2}-01&endDate=/.test(String(u)))).toBe(true))
    expect(screen.getByTestId('range-chip')).toHaveTextContent('→')
  })

  it('shows only AR Aging to a holder of its code alone, filtered by the custom dates', async () => {
    signIn({ role: 'staff', name: 'Ada', permissionCodes: ['view_ar_aging'] })
    mockApi(answers)
    await renderRoutes(routes, '/admin/finance/reports', createAppStore())
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['AR Aging'])
    expect(await screen.findByRole('group', { name: 'Total Outstanding' })).toHaveTextContent('$60.00')
    await userEvent.click(screen.getByRole('button', { name: 'Custom' }))
    await userEvent.type(screen.getByLabelText('From date'), '2027-01-01')
    expect(screen.getByRole('group', { name: 'Total Outstanding' })).toHaveTextContent('$50.00')
    expect(screen.getByRole('group', { name: '120+ days' })).toHaveTextContent('0 entries')
    expect(screen.getByRole('group', { name: '0-30 days' })).toHaveTextContent('1 entry')
  })

  it('tells a user without a report code that there is nothing to see', async () => {
    signIn({ role: 'staff', name: 'Nobody', permissionCodes: ['view_finance_reports'] })
    mockApi(answers)
    await renderRoutes(routes, '/admin/finance/reports', createAppStore())
    expect(screen.getByText("You don't have permission to view any finance reports.")).toBeInTheDocument()
  })
})
