import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { renderRoutes, signIn } from '@core/testing'
import ReportsPage from './ReportsPage'

vi.setConfig({ testTimeout: 20000 })

const exported = vi.hoisted(() => [] as { fileName: string; headers: unknown[]; rows: unknown[][] }[])
vi.mock('@ui/export/exportCsv', () => ({
  exportCsv: (fileName: string, headers: unknown[], rows: unknown[][]) => exported.push({ fileName, headers: [...headers], rows: rows.map((r) => [...r]) }),
}))

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const sales = {
  invoices: [
    { id: 'r1', orderNumber: 'ORD-7', customerName: 'Ana', type: 'refund', status: 'Refunded', totalAmount: -50, amountPaid: -50, taxAmount: 0, placedAt: '2027-01-24T15:00:00Z' },
    { id: 's1', orderNumber: 'ORD-8', customerName: 'Ana', type: 'sale', status: 'Partially Paid', paymentMethod: 'Card', totalAmount: 200, amountPaid: 120, taxAmount: 20, placedAt: '2027-01-24T14:00:00Z' },
    { id: 's2', orderNumber: 'ORD-9', customerName: 'Ben', type: 'sale', status: 'Completed', paymentMethod: 'Cash', totalAmount: 90, amountPaid: 90, taxAmount: 0, placedAt: '2027-01-23T14:00:00Z' },
  ],
  totalInvoices: 3,
  grossRevenue: 290,
  netRevenue: 240,
  totalPaid: 210,
  totalRefunded: 50,
  outstanding: 80,
  revenueTrend: 12.5,
  collectedTrend: -3,
  outstandingTrend: null,
  typeBreakdown: [{ type: 'sale', label: 'Sales Invoices', count: 2, amount: 290 }],
  paymentBreakdown: [{ method: 'Card', amount: 120 }],
  statusBreakdown: [{ status: 'Completed', count: 1 }],
}

const inventory = {
  products: [
    { id: 'p1', name: 'Pen', sku: 'PEN-1', stock: 0, price: 2, cost: 1, lowStockThreshold: 5 },
    { id: 'p2', name: 'Quill', sku: 'QU-1', stock: 3, price: 9, cost: 4, lowStockThreshold: 5 },
  ],
  totalProducts: 2,
  totalStockValue: 12,
  totalRetailValue: 27,
  lowStockCount: 2,
  outOfStockCount: 1,
  lowStockItems: [],
}

function serve() {
  const calls: string[] = []
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: string) => {
      const url = new URL(String(input))
      const path = url.pathname.replace('/api/v1', '')
      calls.push(path + url.search)
      if (path === '/admin/reports/sales') return json({ data: sales })
      if (path === '/admin/reports/inventory') return json({ data: inventory })
      if (path === '/admin/reports/inventory/product-detail') return json({ message: 'Product not found' }, 404)
      if (path === '/admin/reports/finance') return json({ data: { grossRevenue: 100, totalTaxes: 10, netRevenue: 90, grossProfit: 40, profitMargin: 44.4 } })
      if (path === '/admin/reports/project-sales') return json({ data: { totalEntries: 0, invoices: [] } })
      return json({ message: 'Not found' }, 404)
    }),
  )
  return calls
}

async function open(codes: string[]) {
  signIn({ role: codes.length ? 'manager' : 'admin', permissionCodes: codes })
  return renderRoutes([{ path: '/admin/reports', element: <ReportsPage /> }], '/admin/reports', createAppStore())
}

const card = (label: string) => within(screen.getByRole('group', { name: label })).getByTestId('card-value').textContent

afterEach(() => {
  vi.unstubAllGlobals()
  localStorage.clear()
  exported.length = 0
})

describe('ReportsPage', () => {
  it.each([
    ['the owner', [], ['Invoices', 'Taxes', 'Inventory', 'Profit & Loss', 'Project Sales'], 'Invoices'],
    ['a manager', ['pos_sales', 'view_orders', 'view_reports'], ['Invoices', 'Taxes', 'Inventory'], 'Invoices'],
    ['a projects-only user', ['manage_projects'], ['Project Sales'], 'Project Sales'],
  ])('offers %s their tabs and opens the first', async (_, codes, tabs, first) => {
    serve()
    await open(codes)
    await screen.findByRole('heading', { name: 'Analytics Dashboard' })
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(tabs)
    expect(screen.getByRole('tab', { selected: true }).textContent).toBe(first)
    // the open tab names the panel that holds its report
    const panel = document.getElementById(screen.getByRole('tab', { selected: true }).getAttribute('aria-controls') ?? '')
    expect(panel?.getAttribute('role')).toBe('tabpanel')
  })

  it('refuses a user without the codes and asks for nothing', async () => {
    const calls = serve()
    await open(['pos_sales', 'view_orders'])
    await screen.findByText('Access Denied')
    expect(screen.getByText("You don't have permission to view this page.")).toBeTruthy()
    expect(calls.filter((c) => c.startsWith('/admin/reports'))).toEqual([])
  })

  it('shows the server cards unfiltered and computes them over a customer filter, without trends', async () => {
    const user = userEvent.setup()
    serve()
    await open([])
    await waitFor(() => expect(card('Gross Revenue')).toBe('$290.00'))
    expect(within(screen.getByRole('group', { name: 'Net Revenue' })).getByText('12.5%')).toBeTruthy()
    expect(screen.getByText('Total Refunded (deducted from Net Revenue)')).toBeTruthy()
    // Each revenue card says what it counts.
    expect(screen.getByRole('group', { name: 'Total Entries' })).toHaveTextContent('Sales and refunds')
    expect(screen.getByRole('group', { name: 'Gross Revenue' })).toHaveTextContent('Sales not cancelled, refunded ones too')
    expect(screen.getByRole('group', { name: 'Net Revenue' })).toHaveTextContent('Gross less the refunds made in the period')

    await user.selectOptions(screen.getByRole('combobox', { name: 'Customer' }), 'Ana')
    expect([card('Total Entries'), card('Gross Revenue'), card('Net Revenue'), card('Collected'), card('Outstanding')]).toEqual([
      '2',
      '$200.00',
      '$150.00',
      '$120.00',
      '$80.00',
    ])
    expect(within(screen.getByRole('group', { name: 'Net Revenue' })).queryByText('12.5%')).toBeNull()
    expect(screen.getByText('Filtered: 2 record(s)')).toBeTruthy()
    expect(screen.queryByText('Payment Methods')).toBeNull()

    // The export holds every invoice, whatever the filter.
    await user.click(screen.getByRole('button', { name: 'Export CSV' }))
    expect(exported).toHaveLength(1)
    expect(exported[0].fileName).toBe('report-invoices')
    expect(exported[0].headers).toEqual(['Invoice #', 'Customer', 'Total', 'Status', 'Method', 'Date'])
    expect(exported[0].rows.map((r) => r[0])).toEqual(['ORD-7', 'ORD-8', 'ORD-9'])

    await user.click(screen.getByRole('button', { name: 'Clear filters' }))
    expect(card('Gross Revenue')).toBe('$290.00')
  })

  it('lists the taxable invoices on the Taxes tab', async () => {
    const user = userEvent.setup()
    serve()
    await open([])
    await waitFor(() => expect(card('Gross Revenue')).toBe('$290.00'))
    await user.click(screen.getByRole('tab', { name: 'Taxes' }))
    expect([card('Gross Revenue'), card('Total Taxes Collected'), card('Net Revenue')]).toEqual(['$200.00', '$20.00', '$180.00'])
    expect(screen.getByText('1 taxable invoice(s)')).toBeTruthy()
  })

  it('hides the period on Inventory and drills down with the period chosen before', async () => {
    const user = userEvent.setup()
    const calls = serve()
    await open([])
    await user.selectOptions(await screen.findByRole('combobox', { name: 'Period' }), 'Last 90 Days')
    await waitFor(() => expect(calls).toContain('/admin/reports/sales?period=90d'))
    await user.click(screen.getByRole('tab', { name: 'Inventory' }))
    expect(screen.queryByRole('combobox', { name: 'Period' })).toBeNull()
    const row = (await screen.findByText('Quill')).closest('tr') as HTMLElement
    expect(within(row).getByText('Low')).toBeTruthy()
    expect(within((screen.getByText('Pen').closest('tr') as HTMLElement)).getByText('Out')).toBeTruthy()

    await user.type(screen.getByRole('searchbox', { name: 'Search products' }), 'zzz')
    expect(screen.getByText('No products match your search.')).toBeTruthy()
    await user.click(screen.getByRole('button', { name: 'Clear search' }))

    await user.click(within(screen.getByText('Quill').closest('tr') as HTMLElement).getByRole('button', { name: 'View Sales' }))
    await waitFor(() => expect(calls).toContain('/admin/reports/inventory/product-detail?productId=p2&period=90d'))
    // The drill-down failed: the sheet stays empty under its title.
    const sheet = await screen.findByRole('dialog')
    expect(within(sheet).getByRole('heading', { name: 'Quill' })).toBeTruthy()
    await waitFor(() => expect(within(sheet).queryByRole('status')).toBeNull())
    expect(within(sheet).queryByText('Units Sold')).toBeNull()
  })
})
