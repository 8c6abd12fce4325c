import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import AdvancedAnalyticsPage from './AdvancedAnalyticsPage'
import MultiBranchViewPage from './MultiBranchViewPage'

vi.setConfig({ testTimeout: 20000 })

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

type Answer = (path: string, query: URLSearchParams) => Response | undefined

/** The API server as the pages meet it: the business bills in euros; `answer` gives the page's own answers. */
function serve(answer: Answer) {
  const calls: string[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = new URL(String(input))
    if (url.pathname === '/v6/latest/USD') return json(200, { rates: {} })
    const path = url.pathname.replace('/api/v1', '')
    calls.push(path + url.search)
    if (path === '/admin/settings') return json(200, { data: { currency: 'EUR' } })
    return answer(path, url.searchParams) ?? json(404, { message: 'Not found' })
  })
  return calls
}

function renderPage(page: React.ReactElement) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  render(
    <Provider store={createAppStore()}>
      <CurrencyProvider>{page}</CurrencyProvider>
    </Provider>,
  )
}

const cardValue = (label: string) => within(screen.getByRole('group', { name: label })).getByTestId('card-value').textContent
const cardChange = (label: string) => within(screen.getByRole('group', { name: label })).getByTestId('card-change')
const barsOf = (section: string) =>
  within(screen.getByRole('region', { name: section }))
    .getAllByRole('listitem')
    .map((row) => [row.firstElementChild!.textContent, (within(row).getByTestId('bar') as HTMLElement).style.width])

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const analytics = (period: string) => ({
  data: {
    revenue: period === 'week' ? 1500 : 123456.5,
    revenueChange: period === 'year' ? -8.25 : 12.5,
    orders: 1200,
    ordersChange: -4,
    newCustomers: 35,
    customersChange: null,
    productsSold: 4321,
    revenueByMonth: [
      { label: 'W1', value: 200 },
      { label: 'W2', value: 800 },
    ],
    topProducts: [
      ...Array.from({ length: 8 }, (_, i) => ({ name: `Item ${i + 1}`, sold: 40 - i * 5 })),
      { name: 'Item 9', sold: 1 },
    ],
    salesByCategory: [],
  },
})

describe('AdvancedAnalyticsPage', () => {
  it('loads the month, reloads for each period button and shows the figures in the business currency', async () => {
    const calls = serve((path, query) => (path === '/admin/reports/analytics' ? json(200, analytics(query.get('period')!)) : undefined))
    renderPage(<AdvancedAnalyticsPage />)
    expect(screen.getByRole('heading', { name: 'Advanced Analytics' })).toBeInTheDocument()
    await waitFor(() => expect(cardValue('Total Revenue')).toBe(`€${(123456.5).toLocaleString()}`))
    expect(calls.filter((c) => c.startsWith('/admin/reports/analytics'))).toEqual(['/admin/reports/analytics?period=month'])
    expect(cardValue('Orders')).toBe((1200).toLocaleString())
    expect(cardValue('Products Sold')).toBe((4321).toLocaleString())

    const revenue = cardChange('Total Revenue')
    expect(within(revenue).getByLabelText('up')).toBeInTheDocument()
    expect(revenue).toHaveTextContent('12.5% vs last month')
    expect(within(revenue).getByText('12.5')).toHaveClass('text-green-600')
    const orders = cardChange('Orders')
    expect(within(orders).getByLabelText('down')).toBeInTheDocument()
    expect(within(orders).getByText('4')).toHaveClass('text-red-600')
    expect(cardChange('New Customers')).toHaveTextContent('0% vs last month')
    expect(within(cardChange('New Customers')).getByLabelText('up')).toBeInTheDocument()

    expect(barsOf('Revenue by Period')).toEqual([
      ['W1', '25%'],
      ['W2', '100%'],
    ])
    const top = barsOf('Top Products')
    expect(top.map(([label]) => label)).toEqual(Array.from({ length: 8 }, (_, i) => `Item ${i + 1}`))
    expect(top[2]).toEqual(['Item 3', '75%'])
    expect(screen.queryByRole('region', { name: 'Sales by Category' })).not.toBeInTheDocument()
    expect(screen.queryByText(/Analytics data unavailable/)).not.toBeInTheDocument()

    const user = userEvent.setup()
    for (const [button, period, revenueText, caption] of [
      ['Week', 'week', `€${(1500).toLocaleString()}`, '12.5% vs last week'],
      ['Year', 'year', `€${(123456.5).toLocaleString()}`, '8.25% vs last year'],
      ['Month', 'month', `€${(123456.5).toLocaleString()}`, '12.5% vs last month'],
    ]) {
      await user.click(screen.getByRole('button', { name: button }))
      expect(screen.getByRole('button', { name: button })).toHaveAttribute('aria-pressed', 'true')
      await waitFor(() => expect(cardChange('Total Revenue')).toHaveTextContent(caption))
      expect(cardValue('Total Revenue')).toBe(revenueText)
      expect(calls.at(-1)).toBe(`/admin/reports/analytics?period=${period}`)
    }
    expect(within(cardChange('Total Revenue')).getByLabelText('up')).toBeInTheDocument()
  })

  it.each([
    ['refused', () => json(403, { message: 'Forbidden' })],
    ['unreadable', () => new Response('<html>', { status: 200 })],
  ])('shows dashes, empty months and the notice when the answer is %s', async (_, answer) => {
    serve((path) => (path === '/admin/reports/analytics' ? answer() : undefined))
    renderPage(<AdvancedAnalyticsPage />)
    expect(await screen.findByText('Analytics data unavailable — the backend endpoint may not be wired up yet.')).toBeInTheDocument()
    for (const label of ['Total Revenue', 'Orders', 'New Customers', 'Products Sold']) {
      expect(cardValue(label)).toBe('—')
      expect(cardChange(label)).toHaveTextContent('0% vs last month')
    }
    expect(barsOf('Revenue by Period')).toEqual(['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun'].map((m) => [m, '0%']))
    expect(screen.queryByRole('region', { name: 'Top Products' })).not.toBeInTheDocument()
  })
})

describe('MultiBranchViewPage', () => {
  it('totals the branches and gives each its share of the revenue', async () => {
    const calls = serve((path) =>
      path === '/admin/branches/consolidated'
        ? json(200, {
            data: [
              { id: 'b1', name: 'Main Street', email: 'main@shop.test', status: 'Active', revenue: 3000, orders: 12, staff: 4, products: 1500 },
              { id: 'b2', name: 'Harbour', email: null, status: 'Inactive', revenue: 1000, orders: 3, staff: 1, products: 20 },
            ],
          })
        : undefined,
    )
    renderPage(<MultiBranchViewPage />)
    const main = await screen.findByRole('article', { name: 'Main Street' })
    expect(cardValue('Total Branches')).toBe('2')
    await waitFor(() => expect(cardValue('Total Revenue')).toBe(`€${(4000).toLocaleString()}`))
    expect(cardValue('Total Orders')).toBe('15')
    expect(cardValue('Total Staff')).toBe('5')

    expect(within(main).getByText('main@shop.test')).toBeInTheDocument()
    expect(within(main).getByText('Active')).toHaveClass('text-green-700')
    expect(within(main).getByTestId('branch-revenue')).toHaveTextContent(`€${(3000).toLocaleString()}`)
    expect(within(main).getByTestId('branch-share')).toHaveTextContent('75.0%')
    expect(within(main).getByTestId('share-bar').style.width).toBe('75%')
    expect(within(within(main).getByRole('group', { name: 'Products' })).getByText((1500).toLocaleString())).toBeInTheDocument()

    const harbour = screen.getByRole('article', { name: 'Harbour' })
    expect(within(harbour).getByText('Inactive')).toHaveClass('text-gray-700')
    expect(within(harbour).getByTestId('branch-share')).toHaveTextContent('25.0%')
    expect(within(harbour).queryByText('@', { exact: false })).not.toBeInTheDocument()
    expect(calls.filter((c) => c === '/admin/branches/consolidated')).toHaveLength(1)
  })

  it.each([
    ['there are none', () => json(200, { data: [] })],
    ['the request is refused', () => json(403, { message: 'Forbidden' })],
  ])('says so when %s', async (_, answer) => {
    serve((path) => (path === '/admin/branches/consolidated' ? answer() : undefined))
    renderPage(<MultiBranchViewPage />)
    expect(await screen.findByText('No branches found.')).toBeInTheDocument()
    expect(cardValue('Total Branches')).toBe('0')
  })
})
