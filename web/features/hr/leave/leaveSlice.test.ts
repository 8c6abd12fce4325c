import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { addLeaveForStaff, applyLeave, approveLeave, fetchLeave, fetchMyUsage, fetchQuotas, rejectLeave, selectLeave } from './leaveSlice'
import { createLeaveQuota, deleteLeaveQuota, fetchLeaveQuotas, selectLeaveQuotas } from './leaveQuotasSlice'

interface Call {
  method: string
  path: string
  query: string
  body: unknown
}

function mockFetch(answer: (call: Call) => [number, unknown]) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      query: url.search,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const [status, body] = answer(call)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const request = { id: 'l1', leaveType: 'Annual Leave', status: 'Pending', startDate: '2027-03-03', endDate: '2027-03-05' }

describe('leave slice', () => {
  it.each([
    ['"all" leaves the status out', { status: 'all' }, '?page=1&limit=10'],
    ['a status and page go along', { status: 'Pending', page: 3 }, '?status=Pending&page=3&limit=10'],
  ])('lists requests: %s', async (_name, arg, query) => {
    const store = createAppStore()
    const calls = mockFetch(() => [200, { data: [request], total: 21, statusCounts: { Pending: 1, Approved: 20, Rejected: 0 } }])
    await store.dispatch(fetchLeave(arg))
    expect(calls[0]).toMatchObject({ path: '/admin/leave', query })
    expect(selectLeave(store.getState())).toMatchObject({
      requests: [request],
      total: 21,
      statusCounts: { Pending: 1, Approved: 20, Rejected: 0 },
      loading: false,
    })
  })

  it('starts loading and reads a bare answer as no requests with zero counts', async () => {
    const store = createAppStore()
    expect(selectLeave(store.getState()).loading).toBe(true)
    mockFetch(() => [200, {}])
    await store.dispatch(fetchLeave({}))
    expect(selectLeave(store.getState())).toMatchObject({ requests: [], total: 0, statusCounts: { Pending: 0, Approved: 0, Rejected: 0 } })
  })

  it('keeps the quotas, their days off and the usage when a reload fails', async () => {
    const store = createAppStore()
    const quotas = [{ id: 'q1', title: 'Annual Leave', totalDays: 12 }]
    const usage = [{ ...quotas[0], usedDays: 2, remainingDays: 10, isFull: false }]
    mockFetch((c) => [200, c.path.endsWith('my-usage') ? { data: usage } : { data: quotas, weeklyOffDays: ['Friday', 7, 'Saturday'] }])
    await store.dispatch(fetchQuotas())
    await store.dispatch(fetchMyUsage())
    expect(selectLeave(store.getState()).weeklyOffDays).toEqual(['Friday', 'Saturday'])
    vi.restoreAllMocks()
    mockFetch(() => [500, {}])
    const failed = await store.dispatch(fetchQuotas())
    await store.dispatch(fetchMyUsage())
    expect(failed.payload).toBe('Failed to load quotas')
    expect(selectLeave(store.getState())).toMatchObject({
      quotas,
      weeklyOffDays: ['Friday', 'Saturday'],
      myUsage: usage,
      quotasLoading: false,
      myUsageLoading: false,
    })
  })

  it.each([
    ['apply gives the server text', applyLeave, { error: 'Employees on probation cannot apply for leave' }, 'Employees on probation cannot apply for leave'],
    ['add-for-staff its message', addLeaveForStaff, { message: 'This employee already has leave on these dates' }, 'This employee already has leave on these dates'],
    ['apply falls back', applyLeave, {}, 'Failed to submit request'],
  ] as const)('a refused request: %s', async (_name, thunk, body, text) => {
    const store = createAppStore()
    mockFetch(() => [422, body])
    const result = await store.dispatch(thunk({ quotaId: 'q1' }))
    expect(result.payload).toBe(text)
    expect(selectLeave(store.getState()).actionLoading).toBe(false)
  })

  it.each([
    [approveLeave, '/admin/leave/l1/approve', 'Failed to approve leave'],
    [rejectLeave, '/admin/leave/l1/reject', 'Failed to reject leave'],
  ])('a refused review rejects with its own text whatever the server said (%s)', async (thunk, path, text) => {
    const store = createAppStore()
    const calls = mockFetch(() => [409, { message: 'Only pending requests can be approved' }])
    const result = await store.dispatch(thunk({ id: 'l1', adminNotes: 'ok' }))
    expect(calls[0]).toMatchObject({ method: 'PATCH', path, body: { adminNotes: 'ok' } })
    expect(result.payload).toBe(text)
  })
})

describe('leave quotas slice', () => {
  it('stores the list on fetch and leaves it alone on create and delete', async () => {
    const store = createAppStore()
    const quotas = [{ id: 'q1', title: 'Sick', totalDays: 8 }]
    const calls = mockFetch((c) =>
      c.method === 'POST' ? [409, { message: 'A leave quota titled "Sick" already exists' }] : [200, { data: c.method === 'GET' ? quotas : null }],
    )
    await store.dispatch(fetchLeaveQuotas())
    const created = await store.dispatch(createLeaveQuota({ title: 'Sick', totalDays: 8 }))
    await store.dispatch(deleteLeaveQuota('q1'))
    expect(created.payload).toBe('A leave quota titled "Sick" already exists')
    expect(calls.map((c) => [c.method, c.path])).toEqual([
      ['GET', '/admin/leave-quotas'],
      ['POST', '/admin/leave-quotas'],
      ['DELETE', '/admin/leave-quotas/q1'],
    ])
    expect(selectLeaveQuotas(store.getState())).toEqual(quotas)
  })
})
