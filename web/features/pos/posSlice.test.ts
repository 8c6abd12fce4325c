import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { checkout, fetchRefData, selectPos, setProducts } from './posSlice'

const answer = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

function routeFetch(routes: Record<string, () => Response | Promise<Response>>) {
  const calls: { url: string; init?: RequestInit }[] = []
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init?: RequestInit) => {
      calls.push({ url, init })
      const key = Object.keys(routes).find((k) => url.endsWith(k))
      if (!key) throw new Error(`unexpected ${url}`)
      return routes[key]()
    }),
  )
  return calls
}

afterEach(() => vi.unstubAllGlobals())

describe('adminPos slice', () => {
  it('loads products, the business name and the active charges with amounts as numbers', async () => {
    const calls = routeFetch({
      '/admin/products?limit=200&status=active': () => answer(200, { data: [{ id: 'p', name: 'A', price: 1 }] }),
      '/admin/settings': () => answer(200, { data: { name: 'Corner Shop' } }),
      '/admin/misc-charges': () =>
        answer(200, {
          data: [
            { id: 1, name: 'Fee', amount: '2.5', type: 'fixed', isActive: true },
            { id: 2, name: 'Off', amount: 3, type: 'fixed', isActive: false },
            { id: 3, name: 'Odd', amount: 'x', type: 'percentage', isActive: true },
          ],
        }),
    })
    const store = createAppStore()
    expect(selectPos(store.getState())).toMatchObject({ loading: true, businessName: 'My Business', products: [] })
    await store.dispatch(fetchRefData())
    const s = selectPos(store.getState())
    expect(s.loading).toBe(false)
    expect(s.products.map((p) => p.id)).toEqual(['p'])
    expect(s.businessName).toBe('Corner Shop')
    expect(s.availableCharges.map((c) => [c.name, c.amount])).toEqual([
      ['Fee', 2.5],
      ['Odd', 0],
    ])
    expect(calls).toHaveLength(3)
    store.dispatch(setProducts([]))
    expect(selectPos(store.getState()).products).toEqual([])
  })

  it('counts failed answers as empty and a thrown request as a failed load', async () => {
    routeFetch({
      '/admin/products?limit=200&status=active': () => answer(500, { message: 'no' }),
      '/admin/settings': () => answer(403, {}),
      '/admin/misc-charges': () => answer(200, { data: null }),
    })
    const store = createAppStore()
    await store.dispatch(fetchRefData())
    expect(selectPos(store.getState())).toMatchObject({ products: [], businessName: 'My Business', error: null })

    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('offline')))
    await store.dispatch(fetchRefData())
    expect(selectPos(store.getState())).toMatchObject({ loading: false, error: 'Failed to load POS data' })
  })

  it.each([
    ['the server message', () => answer(422, { message: 'The price of X is below' }), 'The price of X is below'],
    ['the fixed text without one', () => answer(500, {}), 'Checkout failed'],
    ['the fixed text on a thrown request', () => Promise.reject(new TypeError('offline')), 'Checkout failed'],
  ])('checkout rejects with %s', async (_name, reply, text) => {
    routeFetch({ '/admin/pos/checkout': reply })
    const store = createAppStore()
    const result = await store.dispatch(checkout({ request: { items: [], paymentMethod: 'Cash', miscCharges: [] } }))
    expect(checkout.rejected.match(result) && result.payload).toBe(text)
    expect(selectPos(store.getState()).checkoutLoading).toBe(false)
  })

  it('checkout posts the request under its idempotency key and answers the order', async () => {
    const calls = routeFetch({
      '/admin/pos/checkout': () =>
        answer(201, { data: { orderNumber: 'ORD-00001', totalAmount: 90, paymentMethod: 'Card' } }),
    })
    const store = createAppStore()
    const request = {
      items: [{ productId: 'p', quantity: 1, unitPrice: 100 }],
      paymentMethod: 'Card' as const,
      miscCharges: [],
      totalOverride: 90,
    }
    const pending = store.dispatch(checkout({ request, idempotencyKey: 'attempt-1' }))
    expect(selectPos(store.getState()).checkoutLoading).toBe(true)
    const result = await pending
    expect(result.payload).toMatchObject({ orderNumber: 'ORD-00001' })
    expect(calls[0].init?.method).toBe('POST')
    expect(JSON.parse(String(calls[0].init?.body))).toEqual(request)
    expect(new Headers(calls[0].init?.headers).get('Idempotency-Key')).toBe('attempt-1')

    await store.dispatch(checkout({ request }))
    expect(new Headers(calls[1].init?.headers).has('Idempotency-Key')).toBe(false)
  })
})
