import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fakeServer, json } from '@core/auth/authTesting'
import { fetchActivityLogs, selectActivity } from './activitySlice'
import { fetchErrorLogs, selectErrorLogs } from './errorLogsSlice'

afterEach(() => vi.unstubAllGlobals())

const urlOf = (mock: ReturnType<typeof fakeServer>['fetchMock'], i: number) => String(mock.mock.calls[i][0])

describe('activity and error log slices', () => {
  it('sends the set keys, leaving out "all", and reads the paged answer', async () => {
    const store = createAppStore()
    const { fetchMock } = fakeServer({
      'GET /activity-log': json(200, { data: { data: [{ id: '1', action: 'CREATE', createdAt: 'x' }], pagination: { total: 12, totalPages: 3 } } }),
    })
    await store.dispatch(fetchActivityLogs({ page: 2, limit: 5, search: 'lamp', action: 'all', entityType: 'products', businessName: 'all', from: '2025-01-01' }))
    expect(urlOf(fetchMock, 0)).toMatch(/\/activity-log\?page=2&limit=5&search=lamp&entityType=products&from=2025-01-01$/)
    expect(selectActivity(store.getState())).toMatchObject({ total: 12, totalPages: 3, loading: false })
  })

  it('rejects a failure answer with its fixed text', async () => {
    const store = createAppStore()
    fakeServer({ 'GET /activity-log': json(403, { message: 'You do not have permission to do this' }) })
    const result = await store.dispatch(fetchActivityLogs({}))
    expect(result.payload).toBe('Failed to fetch activity logs')
    expect(selectActivity(store.getState()).error).toBe('Failed to fetch activity logs')
  })

  it('reads the error list and its paging block, or none', async () => {
    const store = createAppStore()
    const { fetchMock } = fakeServer({
      'GET /super-admin/error-logs': json(200, { data: [{ id: 'e1' }], pagination: { page: 1, limit: 5, total: 1, totalPages: 1 } }),
    })
    await store.dispatch(fetchErrorLogs({ search: '', statusCode: '404', page: 1, limit: 5 }))
    expect(urlOf(fetchMock, 0)).toMatch(/\/super-admin\/error-logs\?statusCode=404&page=1&limit=5$/)
    expect(selectErrorLogs(store.getState()).pagination?.total).toBe(1)
    fakeServer({ 'GET /super-admin/error-logs': json(200, {}) })
    await store.dispatch(fetchErrorLogs({}))
    expect(selectErrorLogs(store.getState())).toMatchObject({ logs: [], pagination: null })
  })
})
