import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import {
  arrayRemove,
  arrayUnion,
  currentFirebaseUser,
  documents,
  firebaseIdToken,
  firebaseMode,
  firebaseSignIn,
  onFirebaseUserChange,
  serverTime,
  startFirebase,
} from '@core/firebase/firebase'
import { createFakeLocalServer, type FakeLocalServer } from '@core/firebase/fakeLocalServer'
import { customTokenUid, deliverForegroundMessage, resetLocalBackend } from '@core/firebase/local'
import { onForegroundMessage } from '@core/firebase/firebase'

function customToken(payload: object): string {
  const part = (value: object) => btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')
  return `${part({ alg: 'RS256', typ: 'JWT' })}.${part(payload)}.c2lnbmF0dXJl`
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0))

let server: FakeLocalServer

beforeEach(() => {
  server = createFakeLocalServer()
  vi.stubGlobal('fetch', server.fetch)
})

afterEach(() => {
  resetLocalBackend()
  vi.unstubAllGlobals()
})

describe('the local Firebase back end', () => {
  it('is used when no Firebase project is configured', () => {
    expect(firebaseMode()).toBe('local')
  })

  it('signs in anonymously at start-up when no user was kept', async () => {
    const seen: (string | null)[] = []
    startFirebase()
    onFirebaseUserChange((user) => seen.push(user ? (user.isAnonymous ? 'anonymous' : user.uid) : null))
    await settle()
    expect(currentFirebaseUser()?.isAnonymous).toBe(true)
    expect(seen).toContain('anonymous')
  })

  it('keeps a signed-in user at start-up', async () => {
    await firebaseSignIn(customToken({ uid: '42' }))
    startFirebase()
    await settle()
    expect(currentFirebaseUser()).toEqual({ uid: '42', isAnonymous: false })
  })

  it('signs in with a custom token as the user it names, and anonymously without one', async () => {
    expect(await firebaseSignIn(customToken({ uid: 'user-7', claims: {} }))).toBe('user-7')
    const anonymous = await firebaseSignIn()
    expect(anonymous).toMatch(/^anon_/)
    expect(await firebaseSignIn()).toBe(anonymous)
  })

  it.each(['not-a-token', 'a.b.c', customToken({ sub: 'x' })])('gives null for the token %j and keeps the identity', async (token) => {
    await firebaseSignIn(customToken({ uid: 'kept' }))
    expect(await firebaseSignIn(token)).toBeNull()
    expect(currentFirebaseUser()?.uid).toBe('kept')
  })

  it('reads numeric uids', () => {
    expect(customTokenUid(customToken({ uid: 12 }))).toBe('12')
  })

  it('stops reporting after unsubscribing', async () => {
    const seen: unknown[] = []
    const stop = onFirebaseUserChange((user) => seen.push(user))
    await settle()
    stop()
    await firebaseSignIn()
    expect(seen).toEqual([null])
  })

  it('hands foreground messages to the listeners', async () => {
    const seen: unknown[] = []
    const stop = onForegroundMessage((message) => seen.push(message.data?.type))
    await settle()
    deliverForegroundMessage({ data: { type: 'permission_update' } })
    stop()
    deliverForegroundMessage({ data: { type: 'other' } })
    expect(seen).toEqual(['permission_update'])
  })

  it('serves documents through the facade, with the field values a write may carry', async () => {
    await firebaseSignIn()
    expect(await firebaseIdToken()).toMatch(/\./)
    server.store.setTime(5_000)
    await documents.set('rooms/r', { members: ['a', 'b'], at: serverTime() })
    await documents.update('rooms/r', { members: arrayUnion('c', 'a') })
    await documents.update('rooms/r', { members: arrayRemove('b') })
    expect((await documents.get('rooms/r'))?.data).toEqual({ members: ['a', 'c'], at: 5_000 })
    const seen: string[][] = []
    const stop = documents.onQuery('rooms', { where: [{ field: 'members', op: 'array-contains', value: 'c' }] }, (docs) =>
      seen.push(docs.map((d) => d.id)),
    )
    for (let i = 0; i < 100 && seen.length === 0; i++) await settle()
    stop()
    expect(seen).toEqual([['r']])
  })
})
