import { afterEach, describe, expect, it, vi } from 'vitest'
import { screen, waitFor, within } from '@testing-library/react'
import { createAppStore } from '@app/store'
import { renderRoutes, signIn } from '@core/testing'
import FinanceDashboardPage from './FinanceDashboardPage'

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

function mockApi(answers: Record<string, () => Response>) {
  const fn = vi.fn(async (url: string) => {
    const path = new URL(String(url)).pathname.replace('/api/v1', '')
    return (answers[path] ?? (() => json({ message: 'Not found' }, 404)))()
  })
  vi.stubGlobal('fetch', fn)
  return fn
}

const stats = {
  revenue: { thisMonth: 1845, netPL: -95 },
  projects: { active: 1, total: 3, totalProfit: 2065 },
  milestones: { totalCompletedUSD: 300 },
  totalCompanyEarnings: 129.5,
  netAvailable: { total: 129.5, salariesPaid: 2500.25, remaining: -2370.75 },
  transport: { included: false, totalDeductionsUSD: 0 },
  expenses: { pendingCount: 2, pendingTotal: 359.32, monthTotal: 3200, pendingList: [{ id: 'e1', title: 'Laptop', category: null, expenseDate: '2027-01-14', amount: 300 }] },
  supplierBills: { pending: 2, overdue: 1 },
  projectStatusBreakdown: [{ status: 'Active', count: 1 }],
  topProjects: [{ id: 'p1', name: 'Shop', income: 1545, expense: 250, profit: 1295, milestoneIncome: 0 }],
}

const answers = {
  '/admin/finance-dashboard/stats': () => json({ data: stats }),
  '/admin/finance-dashboard/salary-trend': () => json({ data: { included: true, data: [{ year: 2026, month: 12, totalPaid: 2000 }] } }),
  '/admin/budgets': () => json({ data: { items: [], aggregate: { totalBudgetUSD: 1000, totalSpentAllUSD: 400, totalRemainingUSD: 600 } } }),
  '/admin/project-clients/invoice-summary': () => json({ data: { byCurrency: { '': { paid: 200, pending: 20 }, USD: { paid: 50, pending: 0 } } } }),
}

const routes = [{ path: '/admin/finance/dashboard', element: <FinanceDashboardPage /> }]
const card = (label: string) => screen.getByRole('group', { name: label })

afterEach(() => {
  vi.unstubAllGlobals()
  localStorage.clear()
})

describe('FinanceDashboardPage', () => {
  it('shows every card to the owner, the monthly range asked for, the profit without a second milestone term', async () => {
    signIn({ role: 'admin', name: 'Stella', permissionCodes: [] })
    const fetchMock = mockApi(answers)
    await renderRoutes(routes, '/admin/finance/dashboard', createAppStore())
    expect(await screen.findByRole('group', { name: 'Revenue (This Month)' })).toHaveTextContent('$1.8k')
    const statsUrl = fetchMock.mock.calls.map(([u]) => String(u)).find((u) => u.includes('/finance-dashboard/stats'))!
    expect(new URL(statsUrl).searchParams.get('startDate')).toMatch(/^\d{4}-\d{2}-\d{2}$/)
    expect(card('Net P&L (This Month)')).toHaveTextContent('$95.00')
    expect(within(card('Net P&L (This Month)')).getByText('Loss')).toHaveClass('text-red-600')
    expect(card('Budget Remaining')).toHaveTextContent('$400.00 spent of $1k')
    // The all-time profit as the server sums the list's totals, which hold the milestones already.
    expect(card('Active Projects')).toHaveTextContent('3 total • $2.1k profit')
    expect(card('Company Earning')).toHaveTextContent('$129.50')
    expect(card('Earnings (After Salaries)')).toHaveTextContent('-$2.4k$2.5k salaries deducted from $129.50')
    expect(within(card('Earnings (After Salaries)')).getByTestId('card-value')).toHaveClass('text-red-600')
    expect(screen.queryByRole('group', { name: 'Transportation Deductions' })).toBeNull()
    await waitFor(() => expect(card('Client Invoice Paid')).toHaveTextContent('$250.00'))
    expect(card('Client Invoice Pending')).toHaveTextContent('$20.00')
    expect(screen.getByText('2 pending · 1 overdue')).toBeInTheDocument()
    // The pending box leads with what waits, the approved total of the period beside it.
    expect(screen.getByRole('region', { name: 'Pending Expenses' })).toHaveTextContent('2 waiting$359.32Awaiting approvalApproved expenses this month: $3.2k')
    expect(screen.getByText('Uncategorised · 2027-01-14')).toBeInTheDocument()
    expect(screen.getByRole('link', { name: 'Shop' })).toHaveAttribute('href', '/admin/projects/p1')
  })

  it('leaves out the cards whose codes the user lacks', async () => {
    signIn({ role: 'staff', name: 'Reader', permissionCodes: ['view_finance_reports'] })
    mockApi({
      ...answers,
      '/admin/finance-dashboard/stats': () => json({ data: { ...stats, totalCompanyEarnings: null, netAvailable: null, transport: null, supplierBills: null } }),
      '/admin/finance-dashboard/salary-trend': () => json({ data: { included: false, data: [] } }),
    })
    await renderRoutes(routes, '/admin/finance/dashboard', createAppStore())
    expect(await screen.findByRole('group', { name: 'Active Projects' })).toHaveTextContent('$2.1k profit')
    for (const label of ['Company Earning', 'Earnings (After Salaries)', 'Client Invoice Paid'])
      expect(screen.queryByRole('group', { name: label })).toBeNull()
    expect(screen.queryByText('Supplier Bills (AP)')).toBeNull()
    expect(screen.queryByText('Salary Trend')).toBeNull()
  })

  it("says the statistics are not available, with the server's reason, when refused", async () => {
    signIn({ role: 'staff', name: 'Nobody', permissionCodes: ['pos_sales'] })
    mockApi({ ...answers, '/admin/finance-dashboard/stats': () => json({ message: 'You do not have permission to do this' }, 403) })
    await renderRoutes(routes, '/admin/finance/dashboard', createAppStore())
    const alert = await screen.findByRole('alert')
    expect(alert).toHaveTextContent('Not available')
    expect(alert).toHaveTextContent('You do not have permission to do this')
  })
})
