import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { createStaff, fetchStaff, selectStaff, selectStaffError, selectStaffLoading, updateStaff } from './staffSlice'
import { emptyEmployeeForm } from './staffRules'

interface Call {
  method: string
  path: string
  body: unknown
  branch: string | null
}

function mockFetch(answer: (call: Call) => [number, unknown]) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const headers = new Headers(init?.headers)
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
      branch: headers.get('X-Branch-Id'),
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

const form = { ...emptyEmployeeForm, fullName: 'Pat', email: 'pat@x.test', password: 'long-enough', permissionCodes: ['pos_sales'] }

describe('staff slice', () => {
  it('creates in the chosen branch, then sends just the salary and department, then the schedule', async () => {
    // a non-main branch is active in the shell; the chosen one still goes out
    localStorage.setItem('pos_active_branch', JSON.stringify({ id: 'second', name: 'Second', isMain: false, isSuperAdmin: false }))
    const calls = mockFetch((c) => (c.method === 'POST' && c.path === '/admin/staff' ? [201, { data: { id: 'n1' } }] : [200, { data: {} }]))
    const store = createAppStore()
    const result = await store.dispatch(
      createStaff({
        form,
        branchId: 'main-id',
        baseSalary: 2500.5,
        departmentId: 'd1',
        isMedical: true,
        schedule: { workingDays: ['Mon'], workStartTime: '09:00', workEndTime: '17:00' },
      }),
    )
    expect(result.payload).toEqual({ id: 'n1' })
    expect(calls.map((c) => [c.method, c.path, c.branch])).toEqual([
      ['POST', '/admin/staff', 'main-id'],
      ['PATCH', '/admin/hrms/staff/n1', 'second'],
      ['POST', '/admin/medical/staff/n1/schedule', 'second'],
    ])
    expect(calls[0].body).toEqual({ fullName: 'Pat', email: 'pat@x.test', password: 'long-enough', role: 'staff', permissionCodes: ['pos_sales'] })
    expect(calls[1].body).toEqual({ baseSalary: 2500.5, departmentId: 'd1' })
  })

  it.each([
    ['no salary, department or days: the account alone', { isMedical: true }, 1],
    ['days but no medical module: no schedule', { isMedical: false, baseSalary: 1 }, 2],
  ])('%s', async (_name, extra, requests) => {
    const calls = mockFetch(() => [201, { data: { id: 'n2' } }])
    const schedule = { workingDays: ['Tue'], workStartTime: '09:00', workEndTime: '18:00' }
    await createAppStore().dispatch(createStaff({ form, schedule: extra.isMedical ? { ...schedule, workingDays: [] } : schedule, ...extra }))
    expect(calls).toHaveLength(requests)
  })

  it.each([
    ['the server text', 409, { message: 'An account with this email already exists' }, 'An account with this email already exists'],
    ['the fallback', 500, {}, 'Failed to create employee'],
  ])('a refused create rejects with %s and sends nothing more', async (_name, status, body, text) => {
    const calls = mockFetch(() => [status, body])
    const result = await createAppStore().dispatch(createStaff({ form, baseSalary: 5, isMedical: false }))
    expect(result.payload).toBe(text)
    expect(calls).toHaveLength(1)
  })

  it('updates, then saves the schedule only for the medical module', async () => {
    const calls = mockFetch(() => [200, { data: {} }])
    const store = createAppStore()
    const payload = { fullName: 'Pat', role: 'staff', permissionCodes: [], customRoleId: null, isActive: false }
    await store.dispatch(updateStaff({ id: 'n1', payload, workingDays: ['Mon'], workStartTime: '09:00', workEndTime: '18:00', isMedical: true }))
    await store.dispatch(updateStaff({ id: 'n1', payload, workingDays: [], workStartTime: '09:00', workEndTime: '18:00', isMedical: false }))
    expect(calls.map((c) => `${c.method} ${c.path}`)).toEqual([
      'PATCH /admin/staff/n1',
      'POST /admin/medical/staff/n1/schedule',
      'PATCH /admin/staff/n1',
    ])
    expect(calls[0].body).toEqual(payload)
  })

  it('a failed list load leaves the list empty with the error', async () => {
    mockFetch(() => [500, {}])
    const store = createAppStore()
    expect(selectStaffLoading(store.getState())).toBe(true)
    await store.dispatch(fetchStaff())
    expect(selectStaff(store.getState())).toEqual([])
    expect(selectStaffLoading(store.getState())).toBe(false)
    expect(selectStaffError(store.getState())).toBe('Failed to load employees')
  })
})
