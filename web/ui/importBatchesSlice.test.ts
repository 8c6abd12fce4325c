import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { combineReducers, configureStore } from '@reduxjs/toolkit'
import importBatchesReducer, {
  deleteImportBatch,
  fetchImportBatches,
  selectImportBatches,
  selectImportBatchesDeleting,
  selectImportBatchesLoading,
  type ImportBatch,
} from './importBatchesSlice'

const makeStore = () =>
  configureStore({ reducer: { admin: combineReducers({ importBatches: importBatchesReducer }) } })

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const batches: ImportBatch[] = [
  { id: 7, filename: 'customers.xlsx', rowCount: 12, createdAt: '2025-03-01T10:00:00Z' },
  { id: 8, rowCount: 1, createdAt: '2025-03-02T10:00:00Z' },
]

describe('importBatches slice', () => {
  const fetchMock = vi.fn<typeof fetch>()
  beforeEach(() => {
    vi.stubGlobal('fetch', fetchMock)
  })
  afterEach(() => {
    vi.unstubAllGlobals()
    fetchMock.mockReset()
  })

  const requested = (i = 0) => {
    const [url, init] = fetchMock.mock.calls[i]
    return { url: String(url), method: init?.method ?? 'GET' }
  }

  it('loads the batches of one module, with the module percent-encoded', async () => {
    fetchMock.mockResolvedValueOnce(json(200, { data: batches }))
    const store = makeStore()
    const pending = store.dispatch(fetchImportBatches('sales & more'))
    expect(selectImportBatchesLoading(store.getState())).toBe(true)
    await pending
    expect(requested().url).toMatch(/\/api\/v1\/admin\/import-batches\?module=sales%20%26%20more$/)
    expect(selectImportBatches(store.getState())).toEqual(batches)
    expect(selectImportBatchesLoading(store.getState())).toBe(false)
  })

  it('asks for every module without one, and takes a missing data as an empty list', async () => {
    fetchMock.mockResolvedValueOnce(json(200, { message: 'ok' }))
    const store = makeStore()
    await store.dispatch(fetchImportBatches(undefined))
    expect(requested().url).toMatch(/\/api\/v1\/admin\/import-batches$/)
    expect(selectImportBatches(store.getState())).toEqual([])
  })

  it.each([
    ['an error status', () => fetchMock.mockResolvedValueOnce(json(500, { message: 'boom' }))],
    ['a network failure', () => fetchMock.mockRejectedValueOnce(new TypeError('Failed to fetch'))],
  ])('a load that fails with %s keeps the list as it was', async (_, fail) => {
    const store = makeStore()
    fetchMock.mockResolvedValueOnce(json(200, { data: batches }))
    await store.dispatch(fetchImportBatches('customers'))
    fail()
    const result = await store.dispatch(fetchImportBatches('customers'))
    expect(result.payload).toBe('Failed to load import batches')
    expect(selectImportBatches(store.getState())).toEqual(batches)
    expect(selectImportBatchesLoading(store.getState())).toBe(false)
  })

  it('a delete removes the batch from the list; a failed one keeps it', async () => {
    const store = makeStore()
    fetchMock.mockResolvedValueOnce(json(200, { data: batches }))
    await store.dispatch(fetchImportBatches('customers'))

    fetchMock.mockResolvedValueOnce(json(404, { message: 'Not found' }))
    const failed = await store.dispatch(deleteImportBatch(8))
    expect(failed.payload).toBe('Failed to delete import batch')
    expect(selectImportBatches(store.getState())).toHaveLength(2)

    fetchMock.mockResolvedValueOnce(json(200, { data: null, message: 'deleted' }))
    const pending = store.dispatch(deleteImportBatch(7))
    expect(selectImportBatchesDeleting(store.getState())).toBe(true)
    await pending
    expect(requested(2)).toEqual({ url: expect.stringMatching(/\/api\/v1\/admin\/import-batches\/7$/), method: 'DELETE' })
    expect(selectImportBatches(store.getState()).map((b) => b.id)).toEqual([8])
    expect(selectImportBatchesDeleting(store.getState())).toBe(false)
  })
})
