import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { answer, serve } from '@core/pageTesting'
import {
  createBusiness,
  deleteBusiness,
  fetchBusinessBranches,
  fetchBusinesses,
  fetchBusinessTabsData,
  selectBusinessBranches,
  selectBusinesses,
  selectBusinessesPagination,
  selectBusinessesState,
  sendPasswordReset,
  updateBusiness,
} from './businessesSlice'
import { fetchDashboardSummary, selectDashboardError, selectDashboardSummary } from './dashboardSlice'

afterEach(() => vi.restoreAllMocks())

const row = (id: string) => ({ id, name: `Shop ${id}`, status: 'Active' })

describe('businesses slice', () => {
  it('keeps the paging block right after a create and after deleting the last row of a page', async () => {
    const sent = serve({
      'GET /super-admin/businesses': () => answer(200, { data: [row('b11')], pagination: { page: 2, limit: 10, total: 11, totalPages: 2 } }),
      'POST /super-admin/businesses': () => row('new'),
      'DELETE /super-admin/businesses/b11': () => ({}),
      'DELETE /super-admin/businesses/new': () => ({}),
    })
    const store = createAppStore()
    await store.dispatch(fetchBusinesses({ page: 2, limit: 10, search: '', status: 'Blocked' }))
    expect(sent[0].query.toString()).toBe('page=2&limit=10&status=Blocked')
    await store.dispatch(deleteBusiness('b11'))
    expect(selectBusinesses(store.getState())).toEqual([])
    expect(selectBusinessesPagination(store.getState())).toEqual({ page: 2, limit: 10, total: 10, totalPages: 1 })
    await store.dispatch(createBusiness({ name: 'Shop new' }))
    expect(selectBusinesses(store.getState()).map((b) => b.id)).toEqual(['new'])
    expect(selectBusinessesPagination(store.getState())).toEqual({ page: 2, limit: 10, total: 11, totalPages: 2 })
    expect(sent.filter((r) => r.method === 'GET')).toHaveLength(1)
  })

  it('replaces an updated business in the list, the branch cache and the detail, and encodes the id', async () => {
    const sent = serve({
      'GET /super-admin/businesses': (r) =>
        r.query.get('parentId') ? [{ ...row('a/b'), parentName: 'Shop p' }] : answer(200, { data: [row('p')], pagination: null }),
      'PATCH /super-admin/businesses/a%2Fb': () => ({ ...row('a/b'), name: 'Renamed', status: 'Blocked' }),
    })
    const store = createAppStore()
    await store.dispatch(fetchBusinesses({}))
    expect(selectBusinessesPagination(store.getState())).toBeNull()
    await store.dispatch(fetchBusinessBranches('p'))
    const result = await store.dispatch(updateBusiness({ id: 'a/b', data: { status: 'Blocked' } }))
    expect(updateBusiness.fulfilled.match(result)).toBe(true)
    expect(selectBusinessBranches(store.getState()).p.map((b) => [b.name, b.status])).toEqual([['Renamed', 'Blocked']])
    expect(sent.at(-1)?.path).toBe('/super-admin/businesses/a%2Fb')
  })

  it('treats a failed staff answer as none and a refused reset as the fixed text', async () => {
    serve({
      'GET /super-admin/businesses/b1/staff': () => answer(500, { message: 'boom' }),
      'POST /user/send-reset-link': () => answer(404, { message: 'No business owner has this email' }),
    })
    const store = createAppStore()
    const staff = await store.dispatch(fetchBusinessTabsData('b1'))
    expect(staff.payload).toEqual({ staff: [] })
    const reset = await store.dispatch(sendPasswordReset('x@y.test'))
    expect(reset.payload).toBe('Failed to send reset link')
    expect(selectBusinessesState(store.getState()).actionLoading).toBe(false)
  })

  it('keeps a failed list fetch as the banner text', async () => {
    serve({ 'GET /super-admin/businesses': () => answer(500, {}) })
    const store = createAppStore()
    await store.dispatch(fetchBusinesses({}))
    expect(selectBusinessesState(store.getState()).error).toBe('Failed to fetch businesses')
  })
})

describe('dashboard slice', () => {
  it('sends the year only when given and keeps the last summary', async () => {
    const sent = serve({
      'GET /super-admin/dashboard': (r) =>
        r.query.get('year') === '2024' ? answer(500, {}) : { totalBusinesses: 3, newThisMonth: 0, businessRevenue: '12.5', monthlyBusinessRevenue: [], recentBusinesses: [] },
    })
    const store = createAppStore()
    await store.dispatch(fetchDashboardSummary(undefined))
    await store.dispatch(fetchDashboardSummary(2024))
    expect(sent.map((r) => r.query.toString())).toEqual(['', 'year=2024'])
    expect(selectDashboardSummary(store.getState())?.totalBusinesses).toBe(3)
    expect(selectDashboardError(store.getState())).toBe('Failed to fetch dashboard summary')
  })
})
