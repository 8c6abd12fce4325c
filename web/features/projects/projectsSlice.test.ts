import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  bulkDeleteCallCenterEntries,
  bulkImportIncomes,
  createExpense,
  createIncome,
  createProject,
  deleteMilestone,
  deleteProject,
  fetchKanban,
  fetchMilestones,
  fetchPL,
  fetchProjects,
  updateIncome,
  updateMilestone,
  updateProject,
  type ProjectProfitLoss,
} from './projectsSlice'

interface Call {
  method: string
  path: string
  body: unknown
}

type Reply = { status: number; body?: unknown } | 'network'

function mockServer(reply: (call: Call) => Reply) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', '') + url.search,
      body: typeof init?.body === 'string' ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const r = reply(call)
    if (r === 'network') throw new TypeError('Failed to fetch')
    return new Response(r.body === undefined ? '' : JSON.stringify(r.body), { status: r.status })
  })
  return calls
}

const answer = (name: string): ProjectProfitLoss => ({
  project: { id: 'p', name, status: 'Active' },
  incomes: [],
  expenses: [],
  callCenterEntries: [],
  categoryEntries: [],
  milestoneIncomeUSD: 0,
  milestonePendingUSD: 0,
})

afterEach(() => vi.restoreAllMocks())

describe('projects slice', () => {
  it('loads the list with the period keys that are given and stores a refusal as its error', async () => {
    const store = createAppStore()
    expect(store.getState().admin.projects.loading).toBe(true)
    let refuse = false
    const calls = mockServer(() => (refuse ? { status: 500 } : { status: 200, body: { data: [{ id: 'a', name: 'A' }] } }))
    await store.dispatch(fetchProjects({ startDate: '2027-01-01', endDate: '2027-01-31' }))
    await store.dispatch(fetchProjects({ endDate: '2027-01-31' }))
    await store.dispatch(fetchProjects())
    expect(calls.map((c) => c.path)).toEqual([
      '/admin/projects?startDate=2027-01-01&endDate=2027-01-31',
      '/admin/projects?endDate=2027-01-31',
      '/admin/projects',
    ])
    expect(store.getState().admin.projects.items).toEqual([{ id: 'a', name: 'A' }])
    refuse = true
    const failed = await store.dispatch(fetchProjects())
    expect(failed.payload).toBe('Failed to load')
    expect(store.getState().admin.projects.error).toBe('Failed to load')
    expect(store.getState().admin.projects.loading).toBe(false)
    expect(store.getState().admin.projects.items).toEqual([{ id: 'a', name: 'A' }])
  })

  it('keeps the previous P&L, board and milestones when a load fails', async () => {
    const store = createAppStore()
    let fail = false
    mockServer((c) => {
      if (fail) return 'network'
      if (c.path.includes('/pl')) return { status: 200, body: { data: answer('First') } }
      return { status: 200, body: { data: [{ id: 'm', title: 'M', status: 'Pending' }] } }
    })
    await store.dispatch(fetchPL({ id: 'p' }))
    await store.dispatch(fetchMilestones('p'))
    await store.dispatch(fetchKanban('p'))
    fail = true
    const pl = store.dispatch(fetchPL({ id: 'q', groupBy: 'monthly' }))
    expect(store.getState().admin.projects.plLoading).toBe(true)
    expect((await pl).payload).toBe('Failed to load P&L')
    expect((await store.dispatch(fetchMilestones('p'))).payload).toBe('Failed to load')
    expect((await store.dispatch(fetchKanban('p'))).payload).toBe('Failed to load')
    const s = store.getState().admin.projects
    expect(s.pl?.project.name).toBe('First')
    expect(s.milestones).toHaveLength(1)
    expect(s.kanban).toHaveLength(1)
    expect([s.plLoading, s.milestonesLoading, s.kanbanLoading, s.error]).toEqual([false, false, false, null])
  })

  it('sends each operation to its path and body', async () => {
    const store = createAppStore()
    const calls = mockServer(() => ({ status: 200, body: { data: { imported: 3 } } }))
    await store.dispatch(createProject({ name: 'N', category: 'seo' }))
    await store.dispatch(updateProject({ id: 'a b', name: 'M' }))
    await store.dispatch(deleteProject('a'))
    await store.dispatch(createIncome({ projectId: 'a', amount: 5 }))
    await store.dispatch(updateIncome({ projectId: 'a', entryId: 'i', amount: 6 }))
    await store.dispatch(createExpense({ projectId: 'a', title: 'E' }))
    await store.dispatch(updateMilestone({ projectId: 'a', milestoneId: 'm', status: 'Completed' }))
    await store.dispatch(deleteMilestone({ projectId: 'a', milestoneId: 'm' }))
    await store.dispatch(bulkDeleteCallCenterEntries({ projectId: 'a', ids: ['x', 'y'] }))
    const imported = await store.dispatch(bulkImportIncomes({ id: 'a', entries: [{ amount: 1 }] }))
    expect(imported.payload).toEqual({ imported: 3 })
    expect(calls).toEqual([
      { method: 'POST', path: '/admin/projects', body: { name: 'N', category: 'seo' } },
      { method: 'PATCH', path: '/admin/projects/a%20b', body: { name: 'M' } },
      { method: 'DELETE', path: '/admin/projects/a', body: undefined },
      { method: 'POST', path: '/admin/projects/a/incomes', body: { amount: 5 } },
      { method: 'PATCH', path: '/admin/projects/a/incomes/i', body: { amount: 6 } },
      { method: 'POST', path: '/admin/projects/a/expenses', body: { title: 'E' } },
      { method: 'PATCH', path: '/admin/projects/a/milestones/m', body: { status: 'Completed' } },
      { method: 'DELETE', path: '/admin/projects/a/milestones/m', body: undefined },
      { method: 'DELETE', path: '/admin/projects/a/call-center-entries/bulk', body: { ids: ['x', 'y'] } },
      { method: 'POST', path: '/admin/projects/a/incomes/bulk', body: { entries: [{ amount: 1 }] } },
    ])
  })

  it.each([
    // reply, what every operation rejects with
    ['a refusal with a reason', { status: 422, body: { message: 'Amount must not be negative' } }, null],
    ['a refusal without a reason', { status: 500, body: {} }, 'fixed'],
    ['a network failure', 'network', 'fixed'],
  ] as const)('rejects with the reason or the fixed texts on %s and clears actionLoading', async (_, reply, texts) => {
    const store = createAppStore()
    mockServer(() => reply)
    const said = (fixed: string) => (texts === 'fixed' ? fixed : 'Amount must not be negative')
    const running = store.dispatch(createIncome({ projectId: 'a', amount: 1 }))
    expect(store.getState().admin.projects.actionLoading).toBe(true)
    expect((await running).payload).toBe(said('Failed to create'))
    expect((await store.dispatch(updateProject({ id: 'a' }))).payload).toBe(said('Failed to update'))
    expect((await store.dispatch(deleteMilestone({ projectId: 'a', entryId: 'm' }))).payload).toBe(said('Failed to delete'))
    expect((await store.dispatch(bulkImportIncomes({ id: 'a', entries: [] }))).payload).toBe(said('Failed to import'))
    expect(store.getState().admin.projects.actionLoading).toBe(false)
  })
})
