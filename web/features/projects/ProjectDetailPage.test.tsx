import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import ProjectDetailPage from './ProjectDetailPage'
import type { ProjectProfitLoss } from './projectsSlice'

vi.setConfig({ testTimeout: 20000 })

const store: ProjectProfitLoss = {
  project: {
    id: 'p1',
    name: 'Corner Shop',
    status: 'Active',
    category: 'ecommerce',
    accountCode: 'ACC-9',
    marketplace: 'Own shop',
    startDate: '2027-01-01',
    serviceCharge: 10,
    monthlyRevenuePlan: 2000,
  },
  incomes: [
    { id: 'i1', amount: 1500, status: 'Paid', incomeDate: '2027-03-14' },
    { id: 'i2', amount: 500, status: 'Pending', incomeDate: '2027-03-01' },
    { id: 'i3', amount: 2000, status: 'Paid', incomeDate: '2027-01-10' },
  ],
  expenses: [{ id: 'e1', title: 'Ads', amount: 400, expenseDate: '2027-03-10', category: { id: 'c', name: 'Ads' } }],
  callCenterEntries: [],
  categoryEntries: [],
  milestoneIncomeUSD: 0,
  milestonePendingUSD: 0,
}

const website: ProjectProfitLoss = {
  ...store,
  project: { id: 'p2', name: 'Site', status: 'Completed', category: 'web_development', isMilestone: true },
  incomes: [],
  expenses: [],
  milestoneIncomeUSD: 3000,
  milestonePendingUSD: 1000,
}

function mockServer(answers: Record<string, ProjectProfitLoss | number>, other: Record<string, unknown> = {}) {
  const paths: string[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    paths.push(path + url.search)
    const id = /^\/admin\/projects\/([^/]+)\/pl$/.exec(path)?.[1]
    if (id && id in answers) {
      const answer = answers[id]
      return typeof answer === 'number' ? json(answer, { message: 'No' }) : json(200, { data: answer })
    }
    return json(200, { data: path in other ? other[path] : [] })
  })
  return paths
}

function renderPage(path: string, codes: string[] = [], role = 'admin') {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role, permissionCodes: codes }))
  const router = createMemoryRouter([{ path: '/admin/projects/:id', element: <ProjectDetailPage /> }], { initialEntries: [path] })
  return render(
    <Provider store={createAppStore()}>
      <RouterProvider router={router} />
    </Provider>,
  )
}

const card = (title: string) => within(screen.getByRole('region', { name: title }))
const value = (title: string) => card(title).getByTestId('card-value').textContent

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2027, 2, 15, 12, 0, 0))
})

afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ProjectDetailPage', () => {
  it('computes the cards over the chosen period and switches to exact amounts', async () => {
    const paths = mockServer({ p1: store })
    renderPage('/admin/projects/p1')
    expect(await screen.findByRole('heading', { name: 'Corner Shop' })).toBeInTheDocument()
    expect(paths).toContain('/admin/projects/p1/pl?groupBy=monthly')
    expect(paths).toContain('/admin/expense-categories')
    expect(paths).toContain('/admin/customers?page=1&limit=200')
    expect(screen.getByText('E-commerce · #ACC-9 · Own shop · No client · 2027-01-01 → ongoing')).toBeInTheDocument()

    expect(value('Total Revenue')).toBe('$4k')
    expect(value('Received')).toBe('$3.5k')
    expect(card('Received').getByText('88% collected')).toBeInTheDocument()
    expect(value('Outstanding AR')).toBe('$500.00')
    expect(card('Outstanding AR').getByText('1 pending entries')).toBeInTheDocument()
    expect(value('Net Profit')).toBe('+$3.6k')
    expect(value('ROI %')).toBe('+900.0%')
    expect(value('Company Earning')).toBe('+$360.00')
    expect(card('Total Revenue').getByText('Plan: $2k · 200%')).toHaveClass('text-green-600')

    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Monthly' }))
    expect(value('Total Revenue')).toBe('$2k')
    expect(card('Total Revenue').getByText('Plan: $2k · 100%')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Daily' }))
    expect(value('Total Revenue')).toBe('$0.00')
    expect(value('ROI %')).toBe('—')
    expect(screen.getByText('No chart data yet — add income or expense entries.')).toBeInTheDocument()
    expect(card('Total Revenue').getByText('Plan: $2k · 0%')).toHaveClass('text-orange-600')

    await user.click(screen.getByRole('button', { name: 'Custom' }))
    await user.type(screen.getByLabelText('From'), '2027-01-01')
    expect(value('Total Revenue')).toBe('$4k') // one date only: every entry
    await user.type(screen.getByLabelText('To'), '2027-03-05')
    expect(value('Total Revenue')).toBe('$2.5k')

    await user.click(screen.getByRole('button', { name: 'Show exact amounts' }))
    expect(value('Total Revenue')).toBe('$2,500.00')
    expect(screen.getByRole('button', { name: 'Show compact amounts (e.g. $15.5k)' })).toBeInTheDocument()
    // Pounds have no rate here: the dollars stay dollars under "$".
    await user.selectOptions(screen.getByLabelText('Display in'), 'GBP')
    expect(value('Total Revenue')).toBe('$2,500.00')

    // Costs without sales: a loss shown as its absolute value, a negative return with its sign.
    await user.clear(screen.getByLabelText('From'))
    await user.type(screen.getByLabelText('From'), '2027-03-05')
    await user.clear(screen.getByLabelText('To'))
    await user.type(screen.getByLabelText('To'), '2027-03-10')
    expect(value('Total Revenue')).toBe('$0.00')
    expect(value('Net Loss')).toBe('$400.00')
    expect(card('Net Loss').getByTestId('card-value')).toHaveClass('text-red-600')
    expect(value('ROI %')).toBe('-100.0%')
  })

  it('shows milestone income only to a holder of the code, and opens Overview for an absent tab', async () => {
    mockServer({ p2: website })
    const { unmount } = renderPage('/admin/projects/p2?tab=nowhere', ['manage_projects', 'manage_milestones'], 'staff')
    expect(await screen.findByRole('heading', { name: 'Site' })).toBeInTheDocument()
    expect(screen.getByRole('tab', { name: 'Overview' })).toHaveAttribute('aria-selected', 'true')
    expect(value('Total Revenue')).toBe('$3k')
    expect(screen.getByText('Completed')).toBeInTheDocument()
    expect(screen.queryByRole('region', { name: 'Outstanding AR' })).toBeNull()
    unmount()

    renderPage('/admin/projects/p2', ['manage_projects', 'manage_project_sales'], 'staff')
    expect(await screen.findByRole('heading', { name: 'Site' })).toBeInTheDocument()
    expect(value('Total Revenue')).toBe('$0.00')
    expect(value('Net Profit')).toBe('+$0.00')
  })

  it('reloads the P&L every minute while the project has a sheet connection, and shows its pill', async () => {
    vi.useRealTimers()
    vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] })
    vi.setSystemTime(new Date(2027, 2, 15, 12, 0, 0))
    const sheet = { id: 'c1', projectId: 'p1', spreadsheetId: 's', spreadsheetName: 'Orders', sheetName: 'June', columnMapping: {} }
    const paths = mockServer({ p1: store, p2: website }, { '/admin/google-sheets/connections/p1': [sheet] })
    const pl = (id: string) => paths.filter((p) => p === `/admin/projects/${id}/pl?groupBy=monthly`).length
    const { unmount } = renderPage('/admin/projects/p1')
    expect(await screen.findByText('Orders')).toBeInTheDocument()
    expect(screen.getByText('1 tab')).toBeInTheDocument()
    expect(pl('p1')).toBe(1)
    vi.advanceTimersByTime(60_000)
    await waitFor(() => expect(pl('p1')).toBe(2))
    unmount()

    renderPage('/admin/projects/p2')
    expect(await screen.findByRole('heading', { name: 'Site' })).toBeInTheDocument()
    await waitFor(() => expect(paths).toContain('/admin/google-sheets/connections/p2'))
    vi.advanceTimersByTime(120_000)
    expect(pl('p2')).toBe(1)
  })

  it('renders nothing when the P&L cannot be loaded', async () => {
    const paths = mockServer({ gone: 404 })
    const { container } = renderPage('/admin/projects/gone')
    await waitFor(() => expect(paths).toContain('/admin/projects/gone/pl?groupBy=monthly'))
    await waitFor(() => expect(screen.queryByText('Loading project...')).toBeNull())
    expect(container).toBeEmptyDOMElement()
  })
})
