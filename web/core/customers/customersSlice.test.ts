import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import customersReducer, {
  createCustomer,
  deleteCustomer,
  fetchCustomers,
  importBatches,
  importCustomers,
  selectCustomers,
  selectCustomersActionLoading,
  selectCustomersError,
  selectCustomersImportProgress,
  selectCustomersLoading,
  selectCustomersTotal,
  updateCustomer,
  type CustomerImportRow,
} from './customersSlice'

const createStore = () => createStoreWith({ admin: { customers: customersReducer } })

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
    const store = createStore()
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
    const store = createStore()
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
    const store = createStore()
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

  it('resolves a create with the record the server made, not a namesake', async () => {
    const store = createStore()
    mockFetch(() => json({ data: { id: 'c9', name: 'Ann', phone: '+14155550101' } }, 201))
    const result = await store.dispatch(createCustomer({ name: 'Ann', phone: '+14155550101', email: '', address: '', notes: '' }))
    expect(result.payload).toEqual({ id: 'c9', name: 'Ann', phone: '+14155550101' })
  })

  it.each<[string, () => Response | Promise<Response>, string]>([
    ['the answer error', () => json({ error: 'Name taken', message: 'Other' }, 409), 'Name taken'],
    ['else its message', () => json({ message: 'name is required' }, 422), 'name is required'],
    ['else the fixed text', () => json({}, 500), 'Failed to create customer'],
    ['an answer that is not JSON', () => new Response('<html>', { status: 502 }), 'Failed to create customer'],
    ['a request that cannot be sent', () => Promise.reject(new TypeError('offline')), 'Failed to create customer'],
  ])('rejects a create with %s', async (_what, answer, text) => {
    const store = createStore()
    mockFetch(answer)
    const result = await store.dispatch(createCustomer({ name: 'A', phone: '', email: '', address: '', notes: '' }))
    expect(createCustomer.rejected.match(result)).toBe(true)
    expect(result.payload).toBe(text)
  })

  it.each<[string, unknown, { imported: number; skipped: number }]>([
    ['the top-level counts', { imported: 1, skipped: 2, data: { imported: 1 } }, { imported: 1, skipped: 2 }],
    ['the counts inside data', { data: { imported: 2, skipped: 1 } }, { imported: 2, skipped: 1 }],
    ['no count: the number of rows sent', { message: 'ok' }, { imported: 3, skipped: 0 }],
  ])('import reads %s', async (_what, answer, outcome) => {
    const store = createStore()
    const fetchMock = mockFetch(() => json(answer))
    const rows = [{ name: 'A' }, { name: 'B', phone: '+14155550123' }, { name: 'C' }]
    const result = await store.dispatch(importCustomers({ rows, filename: 'list.xlsx' }))
    expect(result.payload).toEqual(outcome)
    expect(fetchMock).toHaveBeenCalledTimes(1)
    expect(call(fetchMock).body).toEqual({ rows, filename: 'list.xlsx' })
  })

  it('rejects a failed single-request import with the answer text or the fixed one', async () => {
    const store = createStore()
    mockFetch(() => json({ message: 'rows must be a list' }, 400))
    expect((await store.dispatch(importCustomers({ rows: [{ name: 'A' }] }))).payload).toBe('rows must be a list')
    mockFetch(() => json({}, 500))
    expect((await store.dispatch(importCustomers({ rows: [{ name: 'A' }] }))).payload).toBe('Failed to import customers')
  })
})

describe('a large import', () => {
  const people = (n: number) => Array.from({ length: n }, (_, i) => ({ name: `Person ${i + 1}`, phone: `+1415555${String(i).padStart(4, '0')}` }))

  it.each<[string, CustomerImportRow[], number, number, number[]]>([
    ['nothing', [], 1000, 1_000_000, []],
    ['exactly one request', people(1000), 1000, 1_000_000, [1000]],
    ['2,500 rows by the thousand', people(2500), 1000, 1_000_000, [1000, 1000, 500]],
    // Each row is 40 bytes of JSON and a separator: three fit in 123 bytes, a fourth does not.
    ['by size when rows are long', Array.from({ length: 7 }, (_, i) => ({ name: `N${i}`, notes: 'x'.repeat(16) })), 1000, 123, [3, 3, 1]],
    ['a row larger than the limit on its own', [{ name: 'a' }, { name: 'b', notes: 'y'.repeat(300) }, { name: 'c' }], 1000, 100, [1, 1, 1]],
  ])('cuts %s', (_what, rows, maxRows, maxBytes, sizes) => {
    const batches = importBatches(rows, maxRows, maxBytes)
    expect(batches.map((b) => b.length)).toEqual(sizes)
    expect(batches.flat()).toEqual(rows)
  })

  /** The import endpoint: each request imports all its rows but one; request `failAt` gets `failure`. */
  function importServer(failAt?: number, failure?: () => Response) {
    const fn = vi.fn(async (_url: string, init?: RequestInit) => {
      if (fn.mock.calls.length === failAt && failure) return failure()
      const { rows } = JSON.parse(String(init?.body)) as { rows: unknown[] }
      return json({ data: { imported: rows.length - 1, skipped: 1, batchId: 'batch-7' }, imported: rows.length - 1, skipped: 1 })
    })
    vi.stubGlobal('fetch', fn)
    return fn
  }

  function watchProgress(store: ReturnType<typeof createStore>) {
    const seen: (string | null)[] = []
    let last: string | null = null
    store.subscribe(() => {
      const p = selectCustomersImportProgress(store.getState())
      const text = p ? `${p.sent}/${p.total}` : null
      if (text !== last) seen.push(text)
      last = text
    })
    return seen
  }

  it('sends 2,500 rows in three requests of one batch, sums the counts and reports progress', async () => {
    const store = createStore()
    const seen = watchProgress(store)
    const fetchMock = importServer()
    const rows = people(2500)
    const result = await store.dispatch(importCustomers({ rows, filename: 'big.csv' }))
    expect(result.payload).toEqual({ imported: 2497, skipped: 3 })
    expect(fetchMock.mock.calls.map((_, i) => call(fetchMock, i))).toEqual([
      { url: expect.stringMatching(/\/admin\/customers\/import$/), method: 'POST', body: { rows: rows.slice(0, 1000), filename: 'big.csv' } },
      { url: expect.stringMatching(/\/admin\/customers\/import$/), method: 'POST', body: { rows: rows.slice(1000, 2000), filename: 'big.csv', batchId: 'batch-7' } },
      { url: expect.stringMatching(/\/admin\/customers\/import$/), method: 'POST', body: { rows: rows.slice(2000), filename: 'big.csv', batchId: 'batch-7' } },
    ])
    expect(seen).toEqual(['0/2500', '1000/2500', '2000/2500', '2500/2500', null])
    expect(selectCustomersActionLoading(store.getState())).toBe(false)
  })

  it('stops at a failed request and says how many got in before it', async () => {
    const store = createStore()
    const fetchMock = importServer(3, () => json({ message: 'Request body too large.' }, 413))
    const result = await store.dispatch(importCustomers({ rows: people(3500), filename: 'big.csv' }))
    expect(importCustomers.rejected.match(result)).toBe(true)
    expect(result.payload).toBe(
      'Import stopped: Request body too large. 1,998 customers were imported before it; the remaining 1,500 rows were not imported.',
    )
    expect(result.meta).toMatchObject({ imported: 1998, skipped: 2 })
    expect(fetchMock).toHaveBeenCalledTimes(3)
    expect(selectCustomersError(store.getState())).toBe(result.payload)
    expect(selectCustomersImportProgress(store.getState())).toBeNull()
  })

  it('keeps asking without a batch until an answer names one', async () => {
    const store = createStore()
    const answers = [
      json({ data: { imported: 0, skipped: 1000, duplicates: 1000 }, imported: 0, skipped: 1000 }),
      json({ data: { imported: 5, skipped: 995, batchId: 'b2' }, imported: 5, skipped: 995 }),
      json({ data: { imported: 10, skipped: 0, batchId: 'b2' }, imported: 10, skipped: 0 }),
    ]
    const fetchMock = mockFetch(() => answers.shift()!)
    const result = await store.dispatch(importCustomers({ rows: people(2010) }))
    expect(result.payload).toEqual({ imported: 15, skipped: 1995 })
    expect([0, 1, 2].map((i) => call(fetchMock, i).body.batchId)).toEqual([undefined, undefined, 'b2'])
  })
})
