import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  fetchARAging,
  fetchFinance,
  fetchProductReport,
  fetchSales,
  fetchTaxSummary,
  selectProductReport,
  selectReports,
  selectSalesReport,
} from './adminReportsSlice'

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

function answer(fn: (url: URL) => Response | Promise<Response>) {
  const mock = vi.fn(async (url: string) => fn(new URL(String(url))))
  vi.stubGlobal('fetch', mock)
  return mock
}

afterEach(() => {
  vi.unstubAllGlobals()
})

describe('adminReports slice', () => {
  it('loads a report for the period sent, and a failure keeps the data it had with the failure text', async () => {
    const store = createAppStore()
    const calls = answer(() => json({ data: { grossRevenue: 475, invoices: [] } }))
    await store.dispatch(fetchSales('7d'))
    expect(String(calls.mock.calls[0][0])).toMatch(/\/api\/v1\/admin\/reports\/sales\?period=7d$/)
    expect(selectSalesReport(store.getState())).toEqual({ grossRevenue: 475, invoices: [] })
    expect(selectReports(store.getState())).toMatchObject({ loading: false, error: null })

    answer(() => json({ message: 'period must be one of 7d, 30d, 90d, 1y, all' }, 400))
    await store.dispatch(fetchSales('2w'))
    expect(selectSalesReport(store.getState())).toEqual({ grossRevenue: 475, invoices: [] })
    expect(selectReports(store.getState())).toMatchObject({ loading: false, error: 'Failed to load sales report' })

    answer(() => {
      throw new TypeError('Failed to fetch')
    })
    await store.dispatch(fetchFinance('30d'))
    expect(selectReports(store.getState())).toMatchObject({ financeData: null, error: 'Failed to load finance report' })
  })

  it('clears the drill-down when it starts and leaves it empty when it fails', async () => {
    const store = createAppStore()
    const calls = answer(() => json({ data: { product: { name: 'Pen' }, summary: { totalUnitsSold: 3 } } }))
    await store.dispatch(fetchProductReport({ productId: 'p 1', period: '90d' }))
    expect(String(calls.mock.calls[0][0])).toMatch(/product-detail\?productId=p%201&period=90d$/)
    expect(selectProductReport(store.getState())?.summary?.totalUnitsSold).toBe(3)

    let release: (r: Response) => void = () => {}
    answer(() => new Promise<Response>((resolve) => (release = resolve)))
    const pending = store.dispatch(fetchProductReport({ productId: 'p2', period: '90d' }))
    expect(selectReports(store.getState())).toMatchObject({ productReportData: null, productReportLoading: true })
    release(json({ message: 'Product not found' }, 404))
    await pending
    expect(selectReports(store.getState())).toMatchObject({ productReportData: null, productReportLoading: false, error: null })
  })

  it('keeps the aging and tax summaries to their own loading flags', async () => {
    const store = createAppStore()
    answer((url) => (url.pathname.endsWith('/tax-summary') ? json({ data: { totalTaxCollected: 30 } }) : json({ message: 'No' }, 403)))
    await store.dispatch(fetchTaxSummary('all'))
    await store.dispatch(fetchARAging())
    expect(selectReports(store.getState())).toMatchObject({
      taxSummaryData: { totalTaxCollected: 30 },
      taxSummaryLoading: false,
      arAgingData: null,
      arAgingLoading: false,
      error: null,
    })
  })
})
