import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { todayDateString } from '@ui/workday'
import reducer, {
  breakEnd,
  breakStart,
  clearError,
  clockIn,
  clockOut,
  fetchAll,
  fetchToday,
  selectEmployeeAttendance,
} from './employeeAttendanceSlice'
import type { AttendanceRecord } from './workplaceRules'

interface Call {
  method: string
  path: string
  search: string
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
      search: url.search,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const a = answer(call)
    if (a instanceof Error) throw a
    return new Response(JSON.stringify(a[1]), { status: a[0], headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

const store = () => createStoreWith({ employee: { attendance: reducer } })
const zone = process.env.TZ

afterEach(() => {
  vi.restoreAllMocks()
  vi.useRealTimers()
  process.env.TZ = zone
})

const record = (date: string, id = date) => ({ id, date, clockIn: `${date}T09:00:00Z`, clockOut: null }) as AttendanceRecord

describe('employee/attendance', () => {
  it('loads history and quotas, and takes today from the history only when it holds today', async () => {
    const today = todayDateString()
    let history = [record('2020-01-02'), record('2020-01-01')]
    const calls = mockFetch((c) =>
      c.path === '/admin/attendance/history'
        ? [200, { data: history }]
        : c.path === '/admin/attendance/current'
          ? [200, { data: record(today, 'from-current') }]
          : [200, { data: [{ id: 'q', title: 'Annual', totalDays: 12, usedDays: 2, remainingDays: 10, isFull: false }] }],
    )
    const s = store()
    await s.dispatch(fetchToday())
    await s.dispatch(fetchAll())
    let state = selectEmployeeAttendance(s.getState())
    expect(state.history.map((r) => r.id)).toEqual(['2020-01-02', '2020-01-01'])
    expect(state.quotas).toHaveLength(1)
    expect(state.today?.id).toBe('from-current') // kept: the history has no record of today
    expect(calls[0].search).toBe(`?clientDate=${today}`)
    expect(calls[1].search).toBe('')

    history = [record(today, 'from-history'), ...history]
    await s.dispatch(fetchAll({ from: '2020-01-01', to: today }))
    state = selectEmployeeAttendance(s.getState())
    expect(state.today?.id).toBe('from-history')
    expect(calls.at(-2)!.search).toBe(`?from=2020-01-01&to=${today}`)
    await s.dispatch(fetchAll({ from: '2020-01-01' })) // a half range is not sent
    expect(calls.at(-2)!.search).toBe('')
  })

  it('counts a refused quota answer as none, and a failed history keeps the old lists', async () => {
    let historyStatus = 200
    mockFetch((c) =>
      c.path === '/admin/attendance/history' ? [historyStatus, { data: [record('2020-01-01')] }] : [403, { message: 'no' }],
    )
    const s = store()
    await s.dispatch(fetchAll())
    expect(selectEmployeeAttendance(s.getState())).toMatchObject({ quotas: [], loading: false, error: null })
    historyStatus = 500
    const result = await s.dispatch(fetchAll())
    expect(result.payload).toBe('Failed to load attendance data')
    const state = selectEmployeeAttendance(s.getState())
    expect(state.history).toHaveLength(1)
    expect(state.error).toBe('Failed to load attendance data')
    expect(state.loading).toBe(false)
  })

  it('leaves today alone when its request fails', async () => {
    let fail: Answer = [200, { data: record('2020-01-01') }]
    mockFetch(() => fail)
    const s = store()
    await s.dispatch(fetchToday())
    for (const f of [[500, {}] as Answer, new TypeError('offline')]) {
      fail = f
      const result = await s.dispatch(fetchToday())
      expect(result.payload).toBe("Failed to load today's attendance")
      expect(selectEmployeeAttendance(s.getState()).today?.id).toBe('2020-01-01')
      expect(selectEmployeeAttendance(s.getState()).error).toBeNull()
    }
  })

  it.each([
    [clockIn, '/admin/attendance/clock-in', 'Clock-in failed'],
    [clockOut, '/admin/attendance/clock-out', 'Clock-out failed'],
    [breakStart, '/admin/attendance/break-start', 'Failed to start break'],
    [breakEnd, '/admin/attendance/break-end', 'Failed to end break'],
  ] as const)('%o: the server’s error, else its message, else the fixed text', async (action, path, fallback) => {
    const answers: Answer[] = [
      [409, { error: 'From error', message: 'From message' }],
      [409, { message: 'Daily break allowance used up' }],
      [500, { message: '  ' }],
      [502, 'not json at all'],
      new TypeError('Failed to fetch'),
    ]
    const texts = ['From error', 'Daily break allowance used up', fallback, fallback, fallback]
    let next: Answer = answers[0]
    const calls = mockFetch(() => next)
    const s = store()
    for (let i = 0; i < answers.length; i++) {
      next = answers[i]
      const pending = s.dispatch(action())
      expect(selectEmployeeAttendance(s.getState())).toMatchObject({ actionLoading: true, error: null })
      await pending
      expect(selectEmployeeAttendance(s.getState())).toMatchObject({ actionLoading: false, error: texts[i] })
    }
    expect(calls.every((c) => c.method === 'POST' && c.path === path)).toBe(true)
    s.dispatch(clearError())
    expect(selectEmployeeAttendance(s.getState()).error).toBeNull()
  })

  it('sends the device’s local date near midnight, then reads today and the history', async () => {
    process.env.TZ = 'Asia/Karachi' // UTC+5: 19:30 UTC is 00:30 of the next local day
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date('2027-03-04T19:30:00Z'))
    const calls = mockFetch((c) =>
      c.path === '/admin/attendance/current' ? [200, { data: record('2027-03-05') }] : [c.method === 'POST' ? 201 : 200, { data: [] }],
    )
    const s = store()
    const pending = s.dispatch(clockIn())
    expect(selectEmployeeAttendance(s.getState()).actionLoading).toBe(true)
    await pending
    expect(calls[0]).toMatchObject({ method: 'POST', body: { clientDate: '2027-03-05' } })
    expect(calls.slice(1).map((c) => c.path + c.search)).toEqual([
      '/admin/attendance/current?clientDate=2027-03-05',
      '/admin/attendance/history',
      '/admin/leave-quotas/my-usage',
    ])
    expect(selectEmployeeAttendance(s.getState())).toMatchObject({ actionLoading: false, error: null, today: { date: '2027-03-05' } })
  })
})
