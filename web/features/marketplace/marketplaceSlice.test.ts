import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fetchWholesaleOrders, selectWholesaleOrders, selectWholesaleOrdersError } from '@core/wholesale/wholesaleOrdersSlice'
import { fetchListings, selectListings, selectListingsError, selectListingsLoading } from './marketplaceSlice'

function answer(status: number | 'network', body: unknown = {}) {
  const paths: string[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = new URL(String(input))
    paths.push(url.pathname.replace('/api/v1', '') + url.search)
    if (status === 'network') throw new TypeError('Failed to fetch')
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return paths
}

afterEach(() => {
  vi.restoreAllMocks()
})

describe('marketplace slice', () => {
  it('starts loading and sends the business type encoded only when given', async () => {
    const store = createAppStore()
    expect(selectListingsLoading(store.getState())).toBe(true)
    const paths = answer(200, { data: [{ id: 'l1' }] })
    await store.dispatch(fetchListings('Health & Care'))
    await store.dispatch(fetchListings(undefined))
    expect(paths).toEqual(['/admin/vendor/marketplace?businessType=Health%20%26%20Care', '/admin/vendor/marketplace'])
    expect(selectListings(store.getState())).toEqual([{ id: 'l1' }])
  })

  it.each<[string, number | 'network', unknown]>([
    ['a refusal', 403, { message: 'Forbidden' }],
    ['a network failure', 'network', null],
  ])('stores the fixed text on %s', async (_, status, body) => {
    const store = createAppStore()
    answer(status, body)
    await store.dispatch(fetchListings(undefined))
    expect(selectListingsError(store.getState())).toBe('Failed to load marketplace listings')
    expect(selectListings(store.getState())).toEqual([])
  })
})

describe('wholesale orders slice', () => {
  it.each<[string, number | 'network', unknown, string | null, unknown[]]>([
    ['a list', 200, { data: [{ id: 'o1' }] }, null, [{ id: 'o1' }]],
    ['an answer that is not a list', 200, { data: { id: 'o1' } }, null, []],
    ['the error text', 500, { error: 'Broken', message: 'Other' }, 'Broken', []],
    ['the message', 403, { message: 'Forbidden' }, 'Forbidden', []],
    ['neither', 500, {}, 'Failed to load orders', []],
    ['a network failure', 'network', null, 'Network error', []],
  ])('reads %s', async (_, status, body, error, items) => {
    const store = createAppStore()
    answer(status, body)
    await store.dispatch(fetchWholesaleOrders())
    expect(selectWholesaleOrdersError(store.getState())).toBe(error)
    expect(selectWholesaleOrders(store.getState())).toEqual(items)
  })
})
