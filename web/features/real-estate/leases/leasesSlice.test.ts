import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import leasesReducer, {
  createLease,
  fetchLeaseAgents,
  fetchLeases,
  renewLease,
  selectLeaseAgents,
  selectLeases,
  selectLeasesActionLoading,
  selectLeasesError,
  selectLeasesLoading,
  selectLeasesTotal,
  terminateLease,
} from './leasesSlice'
import type { Lease } from './leaseRules'
import { mockFetch } from '../testApi'

afterEach(() => {
  vi.restoreAllMocks()
})

const createAppStore = () => createStoreWith({ admin: { realEstateLeases: leasesReducer } })

const lease = (id: string, extra: Partial<Lease> = {}): Lease => ({
  id,
  referenceNumber: `LSE-${id}`,
  unitId: 'u1',
  startDate: '2027-01-01',
  endDate: '2027-12-31',
  rentAmount: 1000,
  billingCycle: 'Monthly',
  status: 'Active',
  ...extra,
})

describe('leases slice', () => {
  it('asks for page 1 of 20 with only the filters that are set, and keeps the list when a load fails', async () => {
    let fail = false
    const calls = mockFetch(() => (fail ? [500, { message: 'down' }] : [200, { data: [lease('a'), lease('b')], total: 41 }]))
    const store = createAppStore()
    await store.dispatch(fetchLeases({}))
    await store.dispatch(fetchLeases({ page: 3, limit: 50, status: 'Expired', search: 'Harbor View' }))
    await store.dispatch(fetchLeases({ status: '', search: '' }))
    expect(calls.map((c) => c.search)).toEqual(['?page=1&limit=20', '?page=3&limit=50&status=Expired&search=Harbor+View', '?page=1&limit=20'])
    expect(selectLeases(store.getState()).map((l) => l.id)).toEqual(['a', 'b'])
    expect(selectLeasesTotal(store.getState())).toBe(41)

    fail = true
    await store.dispatch(fetchLeases({}))
    expect(selectLeasesError(store.getState())).toBe('Failed to load leases')
    expect(selectLeasesLoading(store.getState())).toBe(false)
    expect(selectLeases(store.getState()).map((l) => l.id)).toEqual(['a', 'b'])
  })

  it('puts a renewal first and marks the lease it renews; a termination replaces the lease', async () => {
    const calls = mockFetch((c) => {
      if (c.method === 'GET') return [200, { data: [lease('a'), lease('b')], total: 2 }]
      if (c.path.endsWith('/renew')) return [201, { data: lease('c', { renewalOfLeaseId: 'b', startDate: '2028-01-01' }) }]
      return [200, { data: lease('a', { status: 'Terminated' }) }]
    })
    const store = createAppStore()
    await store.dispatch(fetchLeases({}))
    await store.dispatch(renewLease({ id: 'b', body: { endDate: '2028-12-31' } }))
    expect(selectLeases(store.getState()).map((l) => [l.id, l.status])).toEqual([
      ['c', 'Active'],
      ['a', 'Active'],
      ['b', 'Renewed'],
    ])
    await store.dispatch(terminateLease({ id: 'a' }))
    await store.dispatch(terminateLease({ id: 'a', reason: 'Moved' }))
    expect(selectLeases(store.getState()).map((l) => [l.id, l.status])).toEqual([
      ['c', 'Active'],
      ['a', 'Terminated'],
      ['b', 'Renewed'],
    ])
    expect(calls.filter((c) => c.method === 'POST').map((c) => [c.path, c.body])).toEqual([
      ['/admin/real-estate/leases/b/renew', { endDate: '2028-12-31' }],
      ['/admin/real-estate/leases/a/terminate', {}],
      ['/admin/real-estate/leases/a/terminate', { reason: 'Moved' }],
    ])
  })

  it.each([
    ['create', () => createLease({ unitId: 'u1' })],
    ['renew', () => renewLease({ id: 'a', body: { endDate: '2028-01-01' } })],
    ['terminate', () => terminateLease({ id: 'a' })],
  ])('a refused %s rejects with the server\'s reason and changes nothing', async (_, action) => {
    mockFetch((c) => (c.method === 'GET' ? [200, { data: [lease('a')], total: 1 }] : [409, { message: 'Only an active lease' }]))
    const store = createAppStore()
    await store.dispatch(fetchLeases({}))
    const result = await store.dispatch(action() as never)
    expect((result as { payload: unknown }).payload).toBe('Only an active lease')
    expect(selectLeases(store.getState())).toEqual([lease('a')])
    expect(selectLeasesActionLoading(store.getState())).toBe(false)
  })

  it('holds actionLoading while a create runs and reads the staff as agents', async () => {
    let release: () => void = () => {}
    const gate = new Promise<void>((r) => (release = r))
    vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
      const path = new URL(String(input)).pathname
      if (path.endsWith('/admin/staff')) return new Response(JSON.stringify({ data: [{ id: 's1', fullName: 'Avery Agent' }] }))
      await gate
      return new Response(JSON.stringify({ data: lease('n') }), { status: 201 })
    })
    const store = createAppStore()
    const running = store.dispatch(createLease({ unitId: 'u1' }))
    expect(selectLeasesActionLoading(store.getState())).toBe(true)
    release()
    expect((await running).payload).toEqual(lease('n'))
    expect(selectLeasesActionLoading(store.getState())).toBe(false)
    await store.dispatch(fetchLeaseAgents())
    expect(selectLeaseAgents(store.getState())).toEqual([{ id: 's1', fullName: 'Avery Agent' }])
  })
})
