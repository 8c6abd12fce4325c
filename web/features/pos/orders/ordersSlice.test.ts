import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  deleteOrder,
  fetchDetail,
  fetchOrdersSettings,
  fetchUnified,
  recordPayment,
  refundOrder,
  selectOrderDetail,
  selectOrdersState,
  selectUnifiedItems,
  selectUnifiedTotal,
  unifiedQuery,
  type UnifiedInvoice,
} from './ordersSlice'

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const rows: UnifiedInvoice[] = [
  { id: 'o1', type: 'sales', invoiceNumber: 'ORD-00001', customerName: 'Ann', date: '2026-01-01T10:00:00Z', status: 'Partially Paid', totalAmount: '100.00', amountPaid: '40' },
  { id: 'r1', type: 'refund', invoiceNumber: 'ORD-00002', customerName: 'Bo', date: '2026-01-01T09:00:00Z', status: 'Refunded', totalAmount: -25, amountPaid: -25 },
]

const order = { id: 'o1', orderNumber: 'ORD-00001', status: 'Partially Paid', amountPaid: 70, balanceDue: 30, totalAmount: 100 }

function mockFetch(handler: (path: string, init?: RequestInit) => Response) {
  const calls: { path: string; method: string; body: unknown; key: string | null }[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    calls.push({
      path,
      method: init?.method ?? 'GET',
      body: init?.body ? JSON.parse(String(init.body)) : undefined,
      key: new Headers(init?.headers).get('Idempotency-Key'),
    })
    return handler(path, init)
  })
  return calls
}

afterEach(() => vi.restoreAllMocks())

describe('unifiedQuery', () => {
  it.each([
    [{ page: 1, limit: 20 }, 'page=1&limit=20'],
    [{ page: 2, limit: 20, type: 'all', status: 'all' }, 'page=2&limit=20'],
    [{ page: 1, limit: 20, type: 'refund', status: 'Partially Paid' }, 'page=1&limit=20&type=refund&status=Partially+Paid'],
    [{ page: 1, limit: 20, search: '  ann ' }, 'page=1&limit=20&search=ann'],
  ])('%j → %s', (args, query) => expect(unifiedQuery(args)).toBe(query))
})

describe('orders slice', () => {
  it('loads the list, keeps it when a later load fails, and reads a missing total as 0', async () => {
    const store = createAppStore()
    let fail = false
    mockFetch(() => (fail ? json(500, { message: 'down' }) : json(200, { data: rows, total: 41 })))
    await store.dispatch(fetchUnified({ page: 1, limit: 20 }))
    expect(selectUnifiedItems(store.getState())).toHaveLength(2)
    expect(selectUnifiedTotal(store.getState())).toBe(41)

    fail = true
    const failed = await store.dispatch(fetchUnified({ page: 2, limit: 20 }))
    expect(failed.payload).toBe('down')
    expect(selectUnifiedItems(store.getState())).toHaveLength(2)
    expect(selectOrdersState(store.getState()).unifiedLoading).toBe(false)

    vi.restoreAllMocks()
    mockFetch(() => json(200, { data: null }))
    await store.dispatch(fetchUnified({ page: 1, limit: 20 }))
    expect(selectUnifiedItems(store.getState())).toEqual([])
    expect(selectUnifiedTotal(store.getState())).toBe(0)
  })

  it('records a payment as the cumulative amount under its key and updates the row in place; a refusal carries its text', async () => {
    const store = createAppStore()
    const calls = mockFetch((path, init) => {
      if (path.startsWith('/admin/orders/unified')) return json(200, { data: rows, total: 2 })
      if (init?.method === 'PATCH') {
        const body = JSON.parse(String(init.body)) as { amountPaid: number }
        if (body.amountPaid === 55) return json(409, { message: 'This invoice already has 70.00 paid' })
        return json(200, { data: order })
      }
      return json(404, {})
    })
    await store.dispatch(fetchUnified({ page: 1, limit: 20 }))
    const ok = await store.dispatch(recordPayment({ id: 'o1', amountPaid: 70, idempotencyKey: 'pay-1' }))
    expect(recordPayment.fulfilled.match(ok)).toBe(true)
    expect(calls.at(-1)).toMatchObject({ path: '/admin/orders/o1/payment', method: 'PATCH', body: { amountPaid: 70 }, key: 'pay-1' })
    expect(selectOrderDetail(store.getState())?.balanceDue).toBe(30)
    expect(selectUnifiedItems(store.getState())[0]).toMatchObject({ status: 'Partially Paid', amountPaid: 70 })

    const refused = await store.dispatch(recordPayment({ id: 'o1', amountPaid: 55 }))
    expect(refused.payload).toBe('This invoice already has 70.00 paid')
    expect(recordPayment.rejected.match(refused) && refused.meta.answered).toBe(true)
    expect(calls.at(-1)?.key).toBeNull()
    expect(selectOrdersState(store.getState()).actionLoading).toBe(false)

    // No answer at all: the text is the page's own, and nothing says the invoice changed.
    vi.restoreAllMocks()
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('offline'))
    const lost = await store.dispatch(recordPayment({ id: 'o1', amountPaid: 80 }))
    expect(lost.payload).toBe('Failed to record payment')
    expect(recordPayment.rejected.match(lost) && lost.meta.answered).toBe(false)
  })

  it('refunds with the reason only when given, under its key; a refusal carries the server text, else the fixed one', async () => {
    const store = createAppStore()
    const calls = mockFetch((_path, init) => {
      const body = JSON.parse(String(init?.body)) as { reason?: string }
      if (body.reason === 'boom') return json(409, { message: 'Only a paid or partly paid invoice can be refunded' })
      if (body.reason === 'mute') return json(500, {})
      return json(200, { data: { ...order, status: 'Refunded', refundAmount: 70 } })
    })
    const done = await store.dispatch(refundOrder({ id: 'o1', restoreStock: false, idempotencyKey: 'refund-1' }))
    expect(calls[0]).toMatchObject({ path: '/admin/orders/o1/refund', body: { restoreStock: false }, key: 'refund-1' })
    expect(calls[0].body).not.toHaveProperty('reason')
    expect(done.payload).toMatchObject({ status: 'Refunded', refundAmount: 70 })
    expect(selectOrderDetail(store.getState())?.status).toBe('Refunded')
    const failed = await store.dispatch(refundOrder({ id: 'o1', restoreStock: true, reason: 'boom' }))
    expect(failed.payload).toBe('Only a paid or partly paid invoice can be refunded')
    const mute = await store.dispatch(refundOrder({ id: 'o1', restoreStock: true, reason: 'mute' }))
    expect(mute.payload).toBe('Failed to process refund')
  })

  it('deletes: the row leaves, the total drops but not below 0, the detail clears; refusals give error, message or the fallback', async () => {
    const store = createAppStore()
    let answer = json(200, { data: null })
    mockFetch((path) => {
      if (path.startsWith('/admin/orders/unified')) return json(200, { data: rows, total: 2 })
      if (path === '/admin/orders/o1') return answer
      return json(404, {})
    })
    await store.dispatch(fetchUnified({ page: 1, limit: 20 }))
    answer = json(200, { data: { ...order } })
    await store.dispatch(fetchDetail('o1'))
    expect(selectOrderDetail(store.getState())?.id).toBe('o1')

    answer = json(200, { message: 'Invoice deleted' })
    await store.dispatch(deleteOrder('o1'))
    expect(selectUnifiedItems(store.getState()).map((r) => r.id)).toEqual(['r1'])
    expect(selectUnifiedTotal(store.getState())).toBe(1)
    expect(selectOrderDetail(store.getState())).toBeNull()
    await store.dispatch(deleteOrder('o1'))
    await store.dispatch(deleteOrder('o1'))
    expect(selectUnifiedTotal(store.getState())).toBe(0)

    for (const [body, text] of [
      [{ error: 'E', message: 'M' }, 'E'],
      [{ message: 'Only the platform can delete invoices' }, 'Only the platform can delete invoices'],
      [{}, 'Failed to delete invoice'],
    ] as const) {
      answer = json(403, body)
      expect((await store.dispatch(deleteOrder('o1'))).payload).toBe(text)
    }
  })

  it('reads the business name and logo, with their defaults', async () => {
    const store = createAppStore()
    let body: unknown = { data: { name: 'Corner Shop', logoUrl: 'logo-key' } }
    mockFetch(() => json(200, body))
    await store.dispatch(fetchOrdersSettings())
    expect(selectOrdersState(store.getState())).toMatchObject({ businessName: 'Corner Shop', businessLogoUrl: 'logo-key' })
    body = { data: { name: '', logoUrl: '' } }
    await store.dispatch(fetchOrdersSettings())
    expect(selectOrdersState(store.getState())).toMatchObject({ businessName: 'My Business', businessLogoUrl: null })
    vi.restoreAllMocks()
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('offline'))
    expect((await store.dispatch(fetchOrdersSettings())).payload).toBe('Failed to load settings')
  })
})
