import { act, render } from '@testing-library/react'
import { Provider } from 'react-redux'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { FirebaseIdentity, PushMessage } from '@core/firebase/backend'
import { createStoreWith } from '@core/store'
import { signIn } from '@core/testing'
import { usePushRegistration } from '@core/push/usePushRegistration'

// The Firebase door, driven by the test: identity reports and foreground messages on demand.
const fake = vi.hoisted(() => ({
  userListeners: new Set<(user: FirebaseIdentity | null) => void>(),
  messageListeners: new Set<(message: PushMessage) => void>(),
  signIns: [] as string[],
}))
vi.mock('@core/firebase/firebase', () => ({
  fcmVapidKey: '',
  firebaseMode: () => 'local',
  firebaseSignIn: async (token?: string | null) => {
    fake.signIns.push(token ?? '')
    return 'uid'
  },
  onFirebaseUserChange: (listener: (user: FirebaseIdentity | null) => void) => {
    fake.userListeners.add(listener)
    return () => fake.userListeners.delete(listener)
  },
  onForegroundMessage: (listener: (message: PushMessage) => void) => {
    fake.messageListeners.add(listener)
    return () => fake.messageListeners.delete(listener)
  },
}))
const toast = vi.hoisted(() => vi.fn())
vi.mock('sonner', () => ({ toast }))

type Route = (init: RequestInit) => Response
let routes: Record<string, Route>
const sent: string[] = []
const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status })

beforeEach(() => {
  fake.userListeners.clear()
  fake.messageListeners.clear()
  fake.signIns.length = 0
  sent.length = 0
  toast.mockClear()
  routes = {
    'GET /user/firebase-token': () => json(200, { data: { firebaseToken: 'custom-token-7' } }),
    'GET /user/profile': () => json(200, { data: { permissionCodes: ['pos_sales', 'view_reports'], currency: 'EUR' } }),
  }
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit = {}) => {
      const key = `${init.method ?? 'GET'} ${new URL(url).pathname.replace(/^\/api\/v1/, '')}`
      sent.push(key)
      return routes[key]?.(init) ?? json(404, { message: 'no route' })
    }),
  )
})

afterEach(() => {
  vi.unstubAllGlobals()
})

function Probe() {
  usePushRegistration()
  return null
}

const settle = () => act(() => new Promise((r) => setTimeout(r, 10)))

async function mount() {
  signIn({ id: 7, role: 'cashier', permissionCodes: ['pos_sales'] })
  const store = createStoreWith()
  const view = render(
    <Provider store={store}>
      <Probe />
    </Provider>,
  )
  await settle()
  return { store, view }
}

async function reportIdentity(user: FirebaseIdentity | null) {
  for (const listener of [...fake.userListeners]) listener(user)
  await settle()
}

async function push(message: PushMessage) {
  await act(async () => {
    for (const listener of [...fake.messageListeners]) listener(message)
  })
  await settle()
}

describe('usePushRegistration: the Firebase identity', () => {
  it.each([
    ['no Firebase user', null],
    ['the anonymous one', { uid: 'anonymous-1', isAnonymous: true }],
    ['another user', { uid: '8', isAnonymous: false }],
  ])('exchanges a custom token when it finds %s', async (_, identity) => {
    await mount()
    await reportIdentity(identity)
    expect(sent).toEqual(['GET /user/firebase-token'])
    expect(fake.signIns).toEqual(['custom-token-7'])
  })

  it('leaves the session user alone, and stops watching when the shell goes', async () => {
    const { view } = await mount()
    await reportIdentity({ uid: '7', isAnonymous: false })
    expect(sent).toEqual([])
    view.unmount()
    expect(fake.userListeners.size).toBe(0)
    expect(fake.messageListeners.size).toBe(0)
  })

  it('ignores a failed token request', async () => {
    routes['GET /user/firebase-token'] = () => json(500, { message: 'down' })
    await mount()
    await reportIdentity(null)
    expect(sent).toEqual(['GET /user/firebase-token'])
    expect(fake.signIns).toEqual([])
  })
})

describe('usePushRegistration: foreground messages', () => {
  it('a "permission_update" is toasted, listed first and refreshes the profile at once', async () => {
    const { store } = await mount()
    await push({
      notification: { title: 'Permissions updated', body: 'New pages' },
      data: { type: 'permission_update', notificationId: 'srv-1' },
    })
    expect(toast).toHaveBeenCalledWith('Permissions updated', { description: 'New pages' })
    const state = store.getState()
    expect(state.notifications.notifications[0]).toMatchObject({
      id: 'srv-1',
      title: 'Permissions updated',
      message: 'New pages',
      notificationType: 'permission_update',
      isRead: false,
    })
    expect(state.notifications.unreadCount).toBe(1)
    expect(sent).toContain('GET /user/profile')
    expect(state.auth.user?.permissionCodes).toEqual(['pos_sales', 'view_reports'])
    expect(JSON.parse(localStorage.getItem('pos_user')!).permissionCodes).toEqual(['pos_sales', 'view_reports'])
  })

  it('a message without a notification part is listed as "Notification" and re-reads nothing', async () => {
    const { store } = await mount()
    const before = Date.now()
    await push({})
    const entry = store.getState().notifications.notifications[0]
    expect(entry).toMatchObject({ title: 'Notification', message: '', notificationType: 'general', isRead: false })
    expect(Number(entry.id.replace(/^fcm-/, ''))).toBeGreaterThanOrEqual(before)
    expect(new Date(entry.insertedDate).getTime()).toBeGreaterThanOrEqual(before)
    expect(toast).toHaveBeenCalledWith('Notification', undefined)
    expect(sent).not.toContain('GET /user/profile')
  })

  describe('system notifications while the window is hidden', () => {
    const shown: { title: string; options?: NotificationOptions }[] = []
    beforeEach(() => {
      shown.length = 0
      vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden')
    })
    afterEach(() => vi.restoreAllMocks())

    function stubNotification(permission: NotificationPermission) {
      class FakeNotification {
        static permission = permission
        constructor(title: string, options?: NotificationOptions) {
          shown.push({ title, options })
        }
      }
      vi.stubGlobal('Notification', FakeNotification)
    }

    it.each([
      ['granted', 1],
      ['denied', 0],
      ['default', 0],
    ] as const)('with permission %s shows %i, and the message is listed either way', async (permission, count) => {
      stubNotification(permission)
      const { store } = await mount()
      await push({ notification: { title: 'Low stock', body: 'Three products' } })
      expect(shown).toHaveLength(count)
      if (count) expect(shown[0]).toEqual({ title: 'Low stock', options: { body: 'Three products', icon: '/logo.png' } })
      expect(store.getState().notifications.unreadCount).toBe(1)
    })

    it('a browser without notifications still lists the message', async () => {
      vi.stubGlobal('Notification', undefined)
      const { store } = await mount()
      await push({ notification: { title: 'Hello' }, data: { type: 'permission_update' } })
      expect(store.getState().notifications.notifications[0].title).toBe('Hello')
      expect(sent).toContain('GET /user/profile')
    })
  })
})
