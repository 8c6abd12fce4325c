import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  createAdminProduct,
  createProductTax,
  deleteAdminProduct,
  fetchAdminProducts,
  fetchProductRefs,
  selectAdminProducts,
  updateAdminProduct,
} from './adminProductsSlice'

interface Seen {
  method: string
  url: URL
  headers: Headers
  body: unknown
}

function answer(status: number, body: unknown) {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
}

/** fetch answering by "METHOD /path"; unknown paths get a 404. */
function mockFetch(routes: Record<string, () => Response | Promise<Response>>) {
  const seen: Seen[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    seen.push({ method, url, headers: new Headers(init?.headers), body: typeof init?.body === 'string' ? JSON.parse(init.body) : undefined })
    const route = routes[`${method} ${url.pathname.replace('/api/v1', '')}`]
    return route ? route() : answer(404, { message: 'missing' })
  })
  return seen
}

function signedInStore() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, role: 'admin', permissionCodes: [] }))
  return createAppStore()
}

const phone = { id: 'p1', name: 'Nova', price: 10, stock: 2 }

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('adminProducts slice', () => {
  it('loads a page with the filters that are set, and keeps its rows when a later load fails', async () => {
    const store = signedInStore()
    expect(selectAdminProducts(store.getState()).loading).toBe(true)
    let fail = false
    const seen = mockFetch({ 'GET /admin/products': () => (fail ? answer(500, {}) : answer(200, { data: [phone], total: 41 })) })
    await store.dispatch(fetchAdminProducts({ page: 3, limit: 20, search: 'no va', category: 'Phones', status: 'all', supplier: '', condition: 'all', lowStock: true }))
    expect(seen[0].url.search).toBe('?page=3&limit=20&search=no+va&category=Phones&lowStock=true')
    let state = selectAdminProducts(store.getState())
    expect(state).toMatchObject({ items: [phone], total: 41, loading: false, error: null })

    await store.dispatch(fetchAdminProducts())
    expect(seen[1].url.search).toBe('?page=1&limit=20')
    fail = true
    const result = await store.dispatch(fetchAdminProducts({ status: 'inactive', supplier: 'Acme', condition: 'Used' }))
    expect(seen[2].url.search).toBe('?page=1&limit=20&status=inactive&supplier=Acme&condition=Used')
    expect(result.payload).toBe('Failed to load products')
    state = selectAdminProducts(store.getState())
    expect(state.items).toEqual([phone])
    expect(state.error).toBe('Failed to load products')
  })

  it('reads the reference lists in parallel, counting a refused one as empty and keeping active taxes', async () => {
    const store = signedInStore()
    const seen = mockFetch({
      'GET /admin/categories': () => answer(200, { data: [{ id: 'c', name: 'Phones' }] }),
      'GET /admin/suppliers': () => answer(403, { message: 'no' }),
      'GET /admin/device-conditions': () => answer(200, { data: [{ id: 'd', name: 'New' }] }),
      'GET /admin/taxes': () => answer(200, { data: [{ id: 't1', name: 'VAT', percentage: 17, isActive: true }, { id: 't2', name: 'Old', percentage: 5, isActive: false }] }),
      'GET /admin/branches': () => answer(200, { data: { main: { id: 'm' }, branches: [{ id: 'b2', name: 'Second' }] } }),
    })
    await store.dispatch(fetchProductRefs({ isAdmin: true }))
    const state = selectAdminProducts(store.getState())
    expect(state.categories).toEqual([{ id: 'c', name: 'Phones' }])
    expect(state.suppliers).toEqual([])
    expect(state.taxes.map((t) => t.name)).toEqual(['VAT'])
    expect(state.branches).toEqual([{ id: 'b2', name: 'Second' }])
    await store.dispatch(fetchProductRefs({ isAdmin: false }))
    expect(seen.filter((s) => s.url.pathname.endsWith('/admin/branches'))).toHaveLength(1)
    expect(selectAdminProducts(store.getState()).branches).toEqual([])
  })

  it('creates in a named branch whatever branch is active, updates in place, deletes, adds a tax', async () => {
    const store = signedInStore()
    localStorage.setItem('pos_active_branch', JSON.stringify({ id: 'active-branch', name: 'Active', isMain: false }))
    const seen = mockFetch({
      'GET /admin/products': () => answer(200, { data: [phone, { id: 'p2', name: 'Case', price: 3, stock: 9 }], total: 2 }),
      'POST /admin/products': () => answer(201, { data: { id: 'p3' } }),
      'PATCH /admin/products/p1': () => answer(200, { data: { ...phone, price: 12 } }),
      'PATCH /admin/products/p2': () => answer(422, { message: 'price must not be negative' }),
      'DELETE /admin/products/p2': () => answer(200, { data: { id: 'p2' } }),
      'POST /admin/taxes': () => answer(201, { data: { id: 't9', name: 'GST', percentage: 5, isActive: true } }),
    })
    await store.dispatch(fetchAdminProducts())
    await store.dispatch(createAdminProduct({ payload: { name: 'Pad', price: 4, deliveryCharge: null }, branchId: 'other-branch' }))
    await store.dispatch(createAdminProduct({ payload: { name: 'Pen', price: 1 } }))
    const posts = seen.filter((s) => s.method === 'POST' && s.url.pathname.endsWith('/admin/products'))
    expect(posts[0].headers.get('X-Branch-Id')).toBe('other-branch')
    expect(posts[0].body).toEqual({ name: 'Pad', price: 4, deliveryCharge: null })
    expect(posts[1].headers.get('X-Branch-Id')).toBe('active-branch')

    await store.dispatch(updateAdminProduct({ id: 'p1', payload: { price: 12 } }))
    expect(selectAdminProducts(store.getState()).items[0].price).toBe(12)
    const refused = await store.dispatch(updateAdminProduct({ id: 'p2', payload: { price: -1 } }))
    expect(refused.payload).toBe('price must not be negative')
    expect(selectAdminProducts(store.getState()).items[1].price).toBe(3)

    expect((await store.dispatch(deleteAdminProduct('p2'))).type).toBe('admin/adminProducts/delete/fulfilled')
    expect((await store.dispatch(deleteAdminProduct('gone'))).payload).toBe('missing')
    vi.mocked(fetch).mockResolvedValueOnce(answer(500, {}))
    expect((await store.dispatch(createProductTax({ name: 'GST', percentage: 5 }))).payload).toBe('Failed to create tax')
    await store.dispatch(createProductTax({ name: 'GST', percentage: 5 }))
    expect(selectAdminProducts(store.getState()).taxes.map((t) => t.name)).toEqual(['GST'])
    expect(selectAdminProducts(store.getState()).actionLoading).toBe(false)
  })
})
