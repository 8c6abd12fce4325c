import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  addManual,
  deleteRecord,
  fetchRange,
  selectAttendanceActionLoading,
  selectAttendanceError,
  selectAttendanceLoading,
  selectAttendanceRecords,
  updateRecord,
} from './attendanceSlice'
import { fetchPolicy, selectAttendancePolicy, updatePolicy, type AttendancePolicy } from './attendancePolicySlice'

interface Call {
  method: string
  path: string
  query: string
  body: unknown
}

type Answer = [number, unknown] | Error

function mockFetch(answer: (call: Call) => Answer) {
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
    const a = answer(call)
    if (a instanceof Error) throw a
    return new Response(JSON.stringify(a[1]), { status: a[0], headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const record = { id: 'r1', userId: 'u1', date: '2027-03-04', clockIn: '2027-03-04T09:00:00.000Z', clockOut: null }

describe('attendance slice', () => {
  it('loads a range into the records and keeps them when a later load fails', async () => {
    const store = createAppStore()
    const calls = mockFetch(() => [200, { data: [record] }])
    const pending = store.dispatch(fetchRange({ from: '2027-03-01', to: '2027-03-04' }))
    expect(selectAttendanceLoading(store.getState())).toBe(true)
    await pending
    expect(calls[0]).toMatchObject({ method: 'GET', path: '/admin/attendance/staff', query: '?from=2027-03-01&to=2027-03-04' })
    expect(selectAttendanceRecords(store.getState())).toEqual([record])
    expect(selectAttendanceLoading(store.getState())).toBe(false)

    vi.restoreAllMocks()
    mockFetch(() => [500, { message: 'database is locked' }])
    await store.dispatch(fetchRange({ from: '2027-03-01', to: '2027-03-04' }))
    expect(selectAttendanceError(store.getState())).toBe('Failed to load attendance')
    expect(selectAttendanceRecords(store.getState())).toEqual([record])
  })

  it.each([
    ['a network failure gives its message', new TypeError('Failed to fetch'), 'Failed to fetch'],
    ['an answer without data is an empty list', [200, {}] as Answer, null],
  ])('%s', async (_name, answer, error) => {
    const store = createAppStore()
    mockFetch(() => answer)
    await store.dispatch(fetchRange({ from: '2027-03-01', to: '2027-03-01' }))
    expect(selectAttendanceError(store.getState())).toBe(error)
    expect(selectAttendanceRecords(store.getState())).toEqual([])
  })

  it.each([
    ['the body error first', { error: 'clockOut cannot be before clockIn', message: 'Invalid' }, 'clockOut cannot be before clockIn'],
    ['then its message', { message: 'This employee already has an attendance record for 2027-03-04' }, 'This employee already has an attendance record for 2027-03-04'],
    ['else the fallback', {}, 'Failed to add record'],
  ])('a refused manual record rejects with %s', async (_name, body, text) => {
    const store = createAppStore()
    const calls = mockFetch(() => [409, body])
    const manual = { userId: 'u1', date: '2027-03-04', clockIn: '22:00', clockOut: '06:00', notes: null }
    const pending = store.dispatch(addManual(manual))
    expect(selectAttendanceActionLoading(store.getState())).toBe(true)
    const result = await pending
    expect(calls[0]).toMatchObject({ method: 'POST', path: '/admin/attendance/manual', body: manual })
    expect(result.payload).toBe(text)
    expect(selectAttendanceError(store.getState())).toBe(text)
    expect(selectAttendanceActionLoading(store.getState())).toBe(false)
  })

  it('sends a change and a removal to the record, and removal ignores the body text', async () => {
    const store = createAppStore()
    const calls = mockFetch((c) => (c.method === 'DELETE' ? [404, { message: 'Attendance record not found' }] : [200, { data: {} }]))
    const body = { clockIn: '2027-03-04T22:00:00.000Z', clockOut: null, notes: null, status: 'Half Day' }
    expect((await store.dispatch(updateRecord({ id: 'r 1', body }))).type).toBe('admin/attendance/update/fulfilled')
    const removed = await store.dispatch(deleteRecord('r1'))
    expect(calls.map((c) => [c.method, c.path])).toEqual([
      ['PATCH', '/admin/attendance/r%201'],
      ['DELETE', '/admin/attendance/r1'],
    ])
    expect(calls[0].body).toEqual(body)
    expect(removed.payload).toBe('Failed to delete record')
  })
})

describe('attendance policy slice', () => {
  const policy: AttendancePolicy = {
    lateGraceMinutes: 30,
    lateDeductionMultiplier: 1,
    halfDayShiftCutoffTime: '13:00',
    shortLeaveCutoffTime: '11:00',
    sandwichLeaveEnabled: false,
    dailyBreakMinutesAllowed: 60,
    weeklyOffDays: ['Sunday'],
  }

  it('stores the policy on fetch and the answered one on update', async () => {
    const store = createAppStore()
    const calls = mockFetch((c) => (c.method === 'PATCH' ? [200, { data: { ...policy, lateGraceMinutes: 45 } }] : [200, { data: policy }]))
    await store.dispatch(fetchPolicy())
    expect(selectAttendancePolicy(store.getState())).toEqual(policy)
    await store.dispatch(updatePolicy({ ...policy, lateGraceMinutes: 45 }))
    expect(calls[1]).toMatchObject({ method: 'PATCH', path: '/admin/attendance-policy', body: { ...policy, lateGraceMinutes: 45 } })
    expect(selectAttendancePolicy(store.getState())?.lateGraceMinutes).toBe(45)
  })

  it('keeps the policy when an update is refused and rejects with the server text', async () => {
    const store = createAppStore()
    mockFetch((c) => (c.method === 'PATCH' ? [422, { message: 'halfDayShiftCutoffTime must be a time of day (HH:MM)' }] : [200, { data: policy }]))
    await store.dispatch(fetchPolicy())
    const result = await store.dispatch(updatePolicy({ ...policy, halfDayShiftCutoffTime: '25:00' }))
    expect(result.payload).toBe('halfDayShiftCutoffTime must be a time of day (HH:MM)')
    expect(selectAttendancePolicy(store.getState())).toEqual(policy)
  })
})
