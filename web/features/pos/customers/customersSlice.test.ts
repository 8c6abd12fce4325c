import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  createCustomer,
  deleteCustomer,
  fetchCustomers,
  importCustomers,
  selectCustomers,
  selectCustomersActionLoading,
  selectCustomersError,
  selectCustomersLoading,
  selectCustomersTotal,
  updateCustomer,
} from './customersSlice'

const json = (body: unknown, status = 200) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

function mockFetch(answer: () => Response | Promise<Response>) {
  const fn = vi.fn(async (_url: string, _init?: RequestInit) => answer())
  vi.stubGlobal('fetch', fn)
  return fn
}

const call = (fn: ReturnType<typeof mockFetch>, i = 0) => {
  const [url, init] = fn.mock.calls[i]
  return { url: String(url), method: init?.method ?? 'GET', body: init?.body ? JSON.parse(String(init.body)) : undefined }
}

afterEach(() => vi.unstubAllGlobals())

describe('customers slice', () => {
  it('loads a page with its total, sending search only when set', async () => {
    const store = createAppStore()
    const fetchMock = mockFetch(() => json({ data: [{ id: 'a', name: 'Ann' }], total: 41 }))
    const pending = store.dispatch(fetchCustomers({ page: 3, limit: 20, search: 'an n' }))
    expect(selectCustomersLoading(store.getState())).toBe(true)
    await pending
    expect(selectCustomers(store.getState()).map((c) => c.name)).toEqual(['Ann'])
    expect(selectCustomersTotal(store.getState())).toBe(41)
    expect(selectCustomersLoading(store.getState())).toBe(false)
    expect(call(fetchMock).url).toMatch(/\/api\/v1\/admin\/customers\?page=3&limit=20&search=an\+n$/)

    await store.dispatch(fetchCustomers({ page: 1, limit: 5, search: '' }))
    expect(call(fetchMock, 1).url).toMatch(/\/admin\/customers\?page=1&limit=5$/)
  })

  it('takes a missing list and total as empty, and reports a failed load', async () => {
    const store = createAppStore()
    mockFetch(() => json({}))
    await store.dispatch(fetchCustomers({ page: 1, limit: 20 }))
    expect(selectCustomers(store.getState())).toEqual([])
    expect(selectCustomersTotal(store.getState())).toBe(0)

    mockFetch(() => json({ message: 'boom' }, 500))
    const result = await store.dispatch(fetchCustomers({ page: 1, limit: 20 }))
    expect(result.payload).toBe('Failed to load customers')
    expect(selectCustomersError(store.getState())).toBe('Failed to load customers')
  })

  it('sends create, update and delete to their paths', async () => {
    const store = createAppStore()
    const fetchMock = mockFetch(() => json({ data: {} }))
    const form = { name: 'Ann', phone: '', email: '', address: '', notes: '' }
    const creating = store.dispatch(createCustomer(form))
    expect(selectCustomersActionLoading(store.getState())).toBe(true)
    await creating
    expect(selectCustomersActionLoading(store.getState())).toBe(false)
    await store.dispatch(updateCustomer({ id: 'a/1', name: 'Bo' }))
    await store.dispatch(deleteCustomer('a1'))
    expect([0, 1, 2].map((i) => call(fetchMock, i))).toEqual([
      { url: expect.stringMatching(/\/admin\/customers$/), method: 'POST', body: form },
      { url: expect.stringMatching(/\/admin\/customers\/a%2F1$/), method: 'PATCH', body: { name: 'Bo' } },
      { url: expect.stringMatching(/\/admin\/customers\/a1$/), method: 'DELETE', body: undefined },
    ])
  })

  it.each<[string, () => Response | Promise<Response>, string]>([
    ['the answer error', () => json({ error: 'Name taken', message: 'Other' }, 409), 'Name taken'],
    ['else its message', () => json({ message: 'name is required' }, 422), 'name is required'],
    ['else the fixed text', () => json({}, 500), 'Failed to create customer'],
    ['an answer that is not JSON', () => new Response('<html>', { status: 502 }), 'Failed to create customer'],
    ['a request that cannot be sent', () => Promise.reject(new TypeError('offline')), 'Failed to create customer'],
  ])('rejects a create with %s', async (_what, answer, text) => {
    const store = createAppStore()
    mockFetch(answer)
    const result = await store.dispatch(createCustomer({ name: 'A', phone: '', email: '', address: '', notes: '' }))
    expect(createCustomer.rejected.match(result)).toBe(true)
    expect(result.payload).toBe(text)
  })

  it.each<[string, unknown, number]>([
    ['the top-level count', { imported: 1, skipped: 2, data: { imported: 1 } }, 1],
    ['the count inside data', { data: { imported: 2, skipped: 0 } }, 2],
    ['no count: the number of rows sent', { message: 'ok' }, 3],
  ])('import reads %s', async (_what, answer, imported) => {
    const store = createAppStore()
    const fetchMock = mockFetch(() => json(answer))
    const rows = [{ name: 'A' }, { name: 'B', phone: '+14155550123' }, { name: 'C' }]
    const result = await store.dispatch(importCustomers({ rows, filename: 'list.xlsx' }))
    expect(result.payload).toEqual({ imported })
    expect(call(fetchMock).body).toEqual({ rows, filename: 'list.xlsx' })
  })

  it('rejects a failed import with the answer text or the fixed one', async () => {
    const store = createAppStore()
    mockFetch(() => json({ message: 'rows must be a list' }, 400))
    expect((await store.dispatch(importCustomers({ rows: [{ name: 'A' }] }))).payload).toBe('rows must be a list')
    mockFetch(() => json({}, 500))
    expect((await store.dispatch(importCustomers({ rows: [{ name: 'A' }] }))).payload).toBe('Failed to import customers')
  })
})
