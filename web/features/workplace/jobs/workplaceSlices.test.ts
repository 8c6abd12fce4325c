import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { createTask, fetchTasks, selectAdminTasks } from '../tasks/adminTasksSlice'
import { fetchAll as fetchMyTasks, selectEmployeeTasks, updateStatus } from '../tasks/employeeTasksSlice'
import { clearApplications, fetchApplications, selectAdminInternalJobs, updateAppStatus } from './adminInternalJobsSlice'
import { apply, clearError, fetchAll, selectJobBoard } from './jobBoardSlice'

function answer(respond: (path: string, init?: RequestInit) => [number, unknown]) {
  const calls: Array<{ path: string; method: string; body: unknown }> = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    calls.push({ path, method: init?.method ?? 'GET', body: init?.body ? JSON.parse(String(init.body)) : undefined })
    const [status, body] = respond(path, init)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

afterEach(() => {
  vi.restoreAllMocks()
})

const job = (id: string, status: string) => ({ id, title: id, description: 'd', status })

describe('job board', () => {
  it('lists only the open jobs', async () => {
    const store = createAppStore()
    answer(() => [200, { data: [job('a', 'open'), job('b', 'closed'), job('c', 'open')] }])
    await store.dispatch(fetchAll())
    expect(selectJobBoard(store.getState()).jobs.map((j) => j.id)).toEqual(['a', 'c'])
  })

  it('an application sends the letter as it is, even empty; a refusal keeps the server text in error', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [201, { data: {} }]
    const calls = answer(() => reply)
    await store.dispatch(apply({ jobId: 'a', coverLetter: '' }))
    expect(calls[0]).toEqual({ path: '/admin/internal-jobs/a/apply', method: 'POST', body: { coverLetter: '' } })
    expect(selectJobBoard(store.getState()).appliedIds).toEqual(['a'])

    reply = [409, { message: 'You have already applied for this job' }]
    await store.dispatch(apply({ jobId: 'b', coverLetter: 'x' }))
    expect(selectJobBoard(store.getState()).error).toBe('You have already applied for this job')
    expect(selectJobBoard(store.getState()).appliedIds).toEqual(['a'])
    reply = [409, { error: 'Closed', message: 'ignored' }]
    await store.dispatch(apply({ jobId: 'b', coverLetter: 'x' }))
    expect(selectJobBoard(store.getState()).error).toBe('Closed')
    reply = [500, 'broken']
    await store.dispatch(apply({ jobId: 'b', coverLetter: 'x' }))
    expect(selectJobBoard(store.getState()).error).toBe('Failed to submit application')
    store.dispatch(clearError())
    expect(selectJobBoard(store.getState()).error).toBeNull()
  })
})

describe('managing jobs', () => {
  it('a decided application changes in place only when the server took it; closing empties the list', async () => {
    const store = createAppStore()
    let ok = true
    answer((path) =>
      path.endsWith('/applications') ? [200, { data: [{ id: 'p1', status: 'applied' }] }] : ok ? [200, { data: {} }] : [422, { message: 'no' }],
    )
    await store.dispatch(fetchApplications('j1'))
    await store.dispatch(updateAppStatus({ appId: 'p1', status: 'accepted' }))
    expect(selectAdminInternalJobs(store.getState()).applications[0].status).toBe('accepted')
    ok = false
    const refused = await store.dispatch(updateAppStatus({ appId: 'p1', status: 'rejected' }))
    expect(refused.payload).toBe('no')
    expect(selectAdminInternalJobs(store.getState()).applications[0].status).toBe('accepted')
    store.dispatch(clearApplications())
    expect(selectAdminInternalJobs(store.getState()).applications).toEqual([])
  })
})

describe('tasks', () => {
  it('a task without an assignee is sent without the key', async () => {
    const store = createAppStore()
    const calls = answer(() => [201, { data: {} }])
    await store.dispatch(createTask({ title: 'T', description: '', dueDate: '', priority: 'low', assignedToId: '' }))
    await store.dispatch(createTask({ title: 'U', description: '', dueDate: '', priority: 'low', assignedToId: 'u1' }))
    expect(calls[0].body).not.toHaveProperty('assignedToId')
    expect((calls[1].body as { assignedToId: string }).assignedToId).toBe('u1')
  })

  it('the managing list starts loading; a refused status change leaves the employee card as it was', async () => {
    const store = createAppStore()
    expect(selectAdminTasks(store.getState()).loading).toBe(true)
    let ok = true
    answer((_, init) =>
      init?.method === 'PATCH' ? (ok ? [200, { data: {} }] : [409, { message: 'A completed task can no longer be changed' }]) : [200, { data: [{ id: 't1', title: 'T', priority: 'low', status: 'pending' }] }],
    )
    await store.dispatch(fetchTasks())
    expect(selectAdminTasks(store.getState()).loading).toBe(false)
    await store.dispatch(fetchMyTasks())
    await store.dispatch(updateStatus({ id: 't1', status: 'completed' }))
    expect(selectEmployeeTasks(store.getState()).tasks[0].status).toBe('completed')
    ok = false
    await store.dispatch(updateStatus({ id: 't1', status: 'pending' }))
    expect(selectEmployeeTasks(store.getState()).tasks[0].status).toBe('completed')
  })
})
