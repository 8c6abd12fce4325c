import { afterEach, describe, expect, it, vi } from 'vitest'
import { fakeServer, json } from '@core/auth/authTesting'
import { createStoreWith } from '@core/store'
import { notificationAge } from './notificationAge'
import {
  fetchNotifications,
  fetchUnreadCount,
  markAllRead,
  markRead,
  prependNotification,
  selectNotifications,
  selectNotificationsError,
  selectNotificationsLoading,
  selectUnreadCount,
  type NotificationRecord,
} from './notificationsSlice'

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

function record(id: string, isRead = false): NotificationRecord {
  return { id, title: `Title ${id}`, message: 'Body', notificationType: 'general', isRead, insertedDate: '2026-12-15T06:00:00.000Z' }
}

const page = { data: [record('a'), record('b', true), record('c')], total: 7, unreadCount: 5 }

async function loadedStore() {
  const { sent } = fakeServer({ 'GET /notifications': json(200, { data: page }) })
  const store = createStoreWith()
  await store.dispatch(fetchNotifications({ page: 2, limit: 3 }))
  return { store, sent }
}

describe('notifications slice', () => {
  it('fetch asks for the page and takes the list, total and unread count of the answer', async () => {
    const { store, sent } = await loadedStore()
    expect(sent).toHaveLength(1)
    const state = store.getState()
    expect(selectNotifications(state).map((n) => n.id)).toEqual(['a', 'b', 'c'])
    expect(state.notifications.total).toBe(7)
    expect(selectUnreadCount(state)).toBe(5)
    expect(selectNotificationsLoading(state)).toBe(false)
  })

  it('fetch defaults to page 1 of 20', async () => {
    const fetchMock = vi.fn(async () => json(200, { data: { data: [], total: 0, unreadCount: 0 } }))
    vi.stubGlobal('fetch', fetchMock)
    await createStoreWith().dispatch(fetchNotifications())
    expect(String((fetchMock.mock.calls[0] as unknown[])[0])).toMatch(/\/notifications\?page=1&limit=20$/)
  })

  it.each([
    ['a failure answer', () => json(500, { message: 'boom' }), 'Failed to fetch notifications'],
    ['a thrown request', () => Promise.reject(new Error('Network down')), 'Network down'],
  ])('a failed fetch after %s keeps the previous list and records "%s"', async (_, answer, text) => {
    const { store } = await loadedStore()
    fakeServer({ 'GET /notifications': answer as () => Response })
    await store.dispatch(fetchNotifications())
    const state = store.getState()
    expect(selectNotifications(state)).toHaveLength(3)
    expect(selectNotificationsError(state)).toBe(text)
    expect(selectNotificationsLoading(state)).toBe(false)
  })

  it.each([
    [{ count: 12 }, 12],
    [{}, 0],
  ])('unreadCount reads %j as %i', async (data, count) => {
    fakeServer({ 'GET /notifications/unread-count': json(200, { data }) })
    const store = createStoreWith()
    await store.dispatch(fetchUnreadCount())
    expect(selectUnreadCount(store.getState())).toBe(count)
  })

  it('a failed count keeps the last one', async () => {
    const { store } = await loadedStore()
    fakeServer({ 'GET /notifications/unread-count': json(500, {}) })
    const action = await store.dispatch(fetchUnreadCount())
    expect(action.payload).toBe('Failed to fetch count')
    expect(selectUnreadCount(store.getState())).toBe(5)
  })

  it('markRead turns a listed unread entry read and lowers the count; read or unknown ids change nothing', async () => {
    const { store } = await loadedStore()
    const { sent } = fakeServer({
      'PATCH /notifications/a/read': () => json(200, {}),
      'PATCH /notifications/b/read': () => json(200, {}),
      'PATCH /notifications/zzz/read': () => json(200, {}),
    })
    await store.dispatch(markRead('a'))
    expect(sent[0]).toMatchObject({ method: 'PATCH', path: '/notifications/a/read' })
    expect(selectNotifications(store.getState())[0].isRead).toBe(true)
    expect(selectUnreadCount(store.getState())).toBe(4)

    await store.dispatch(markRead('b'))
    await store.dispatch(markRead('zzz'))
    expect(selectUnreadCount(store.getState())).toBe(4)
  })

  it('markRead never takes the count below 0', async () => {
    const store = createStoreWith()
    store.dispatch(prependNotification(record('p')))
    fakeServer({ 'GET /notifications/unread-count': json(200, { data: { count: 0 } }), 'PATCH /notifications/p/read': json(200, {}) })
    await store.dispatch(fetchUnreadCount())
    await store.dispatch(markRead('p'))
    expect(selectNotifications(store.getState())[0].isRead).toBe(true)
    expect(selectUnreadCount(store.getState())).toBe(0)
  })

  it('a refused markRead (an entry the server does not know) leaves the entry unread', async () => {
    const store = createStoreWith()
    store.dispatch(prependNotification(record('fcm-1700000000000')))
    fakeServer({})
    const action = await store.dispatch(markRead('fcm-1700000000000'))
    expect(action.payload).toBe('Failed to mark as read')
    expect(selectNotifications(store.getState())[0].isRead).toBe(false)
    expect(selectUnreadCount(store.getState())).toBe(1)
  })

  it('markAllRead marks every entry read and zeroes the count; a failure changes nothing', async () => {
    const { store } = await loadedStore()
    fakeServer({ 'PATCH /notifications/read-all': json(500, {}) })
    expect((await store.dispatch(markAllRead())).payload).toBe('Failed to mark all as read')
    expect(selectUnreadCount(store.getState())).toBe(5)

    fakeServer({ 'PATCH /notifications/read-all': json(200, {}) })
    await store.dispatch(markAllRead())
    expect(selectNotifications(store.getState()).every((n) => n.isRead)).toBe(true)
    expect(selectUnreadCount(store.getState())).toBe(0)
  })

  it('prependNotification puts the entry first and raises total and count', async () => {
    const { store } = await loadedStore()
    store.dispatch(prependNotification(record('new')))
    const state = store.getState()
    expect(selectNotifications(state)[0].id).toBe('new')
    expect(state.notifications.total).toBe(8)
    expect(selectUnreadCount(state)).toBe(6)
  })
})

describe('notificationAge', () => {
  const now = Date.parse('2026-12-15T12:00:00.000Z')
  const ago = (ms: number) => new Date(now - ms).toISOString()
  it.each([
    [0, 'just now'],
    [59_999, 'just now'],
    [60_000, '1m ago'],
    [59 * 60_000 + 59_000, '59m ago'],
    [3_600_000, '1h ago'],
    [23 * 3_600_000 + 3_599_000, '23h ago'],
    [86_400_000, '1d ago'],
    [10 * 86_400_000 + 5 * 3_600_000, '10d ago'],
  ])('%i ms ago reads "%s"', (ms, text) => {
    expect(notificationAge(ago(ms), now)).toBe(text)
  })

  it('a date in the future or unreadable reads "just now"', () => {
    expect(notificationAge(ago(-120_000), now)).toBe('just now')
    expect(notificationAge('not a date', now)).toBe('just now')
  })
})
