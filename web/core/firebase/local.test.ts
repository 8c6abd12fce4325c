// The local back end over the local API server: identities kept across reloads, the document calls, and
// listeners that re-read on the push stream's changes.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { DocumentError, type DocumentSnapshot } from '@core/firebase/backend'
import { createFakeLocalServer, type FakeLocalServer } from '@core/firebase/fakeLocalServer'
import { ANONYMOUS_IDENTITY_KEY, localBackend, resetLocalBackend } from '@core/firebase/local'

function customToken(payload: object): string {
  const part = (value: object) => btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')
  return `${part({ alg: 'RS256', typ: 'JWT' })}.${part(payload)}.c2lnbmF0dXJl`
}

async function until(check: () => boolean) {
  for (let i = 0; i < 400 && !check(); i++) await new Promise((r) => setTimeout(r, 5))
  expect(check()).toBe(true)
}

const ids = (docs: DocumentSnapshot[]) => docs.map((d) => d.id)
const docs = localBackend.documents
let server: FakeLocalServer

beforeEach(() => {
  server = createFakeLocalServer()
  vi.stubGlobal('fetch', server.fetch)
})

afterEach(() => {
  resetLocalBackend()
  localStorage.clear()
  vi.unstubAllGlobals()
})

describe('local identities', () => {
  it('keep an anonymous visitor across reloads and sign-outs', async () => {
    const visitor = await localBackend.signInAnonymously()
    expect(visitor.isAnonymous).toBe(true)
    const token = await localBackend.idToken()
    expect(JSON.parse(localStorage.getItem(ANONYMOUS_IDENTITY_KEY)!)).toEqual({ uid: visitor.uid, token })

    // A reload: the page restores the visitor before any request.
    resetLocalBackend(false)
    expect(localBackend.currentUser()).toEqual({ uid: visitor.uid, isAnonymous: true })
    expect(await localBackend.idToken()).toBe(token)

    // A user signs in, then out (which clears local storage): the same visitor comes back.
    const user = await localBackend.signInWithCustomToken(customToken({ uid: 'user-7' }))
    expect(user).toEqual({ uid: 'user-7', isAnonymous: false })
    expect(await localBackend.idToken()).not.toBe(token)
    localStorage.clear()
    expect((await localBackend.signInAnonymously()).uid).toBe(visitor.uid)
  })

  it('start a new visitor when the server no longer knows the kept one', async () => {
    const visitor = await localBackend.signInAnonymously()
    server.forget((await localBackend.idToken())!)
    const next = await localBackend.signInAnonymously()
    expect(next.uid).not.toBe(visitor.uid)
    expect(localBackend.currentUser()?.uid).toBe(next.uid)
  })

  it.each(['not-a-token', customToken({ sub: 'x' })])('refuse the custom token %j and keep the identity', async (token) => {
    await localBackend.signInWithCustomToken(customToken({ uid: 'kept' }))
    await expect(localBackend.signInWithCustomToken(token)).rejects.toThrow()
    expect(localBackend.currentUser()?.uid).toBe('kept')
  })
})

describe('local documents', () => {
  it('present the identity and carry writes, field values and errors', async () => {
    await localBackend.signInAnonymously()
    const token = await localBackend.idToken()
    server.store.setTime(1_700_000_000_000)

    await docs.set('notes/a', { title: 'A', tags: ['x'] })
    await docs.update('notes/a', { 'meta.seen': true, tags: { __op: 'arrayUnion', values: ['y'] }, at: { __op: 'serverTime' } })
    await docs.set('notes/a', { extra: 1 }, { merge: true })
    const id = await docs.add('notes', { title: 'B' })
    expect(await docs.get('notes/a')).toEqual({
      id: 'a',
      path: 'notes/a',
      data: { title: 'A', tags: ['x', 'y'], meta: { seen: true }, at: 1_700_000_000_000, extra: 1 },
    })
    expect(ids(await docs.query('notes', { orderBy: { field: 'title', direction: 'desc' } }))).toEqual([id, 'a'])
    expect(server.requests.filter((r) => r.path.startsWith('/documents')).every((r) => r.headers.get('X-Firebase-Identity') === token)).toBe(true)

    await expect(docs.update('notes/none', { a: 1 })).rejects.toMatchObject({ status: 404 })
    await expect(docs.set('notes', { a: 1 })).rejects.toBeInstanceOf(DocumentError)
    vi.stubGlobal('fetch', () => Promise.reject(new TypeError('offline')))
    await expect(docs.get('notes/a')).rejects.toMatchObject({ status: 0 })
  })

  it('re-read a listener on a change of its collection or document, and after the stream reopens', async () => {
    await localBackend.signInAnonymously()
    await docs.set('notes/a', { n: 1 })
    const seenQuery: string[][] = []
    const seenDoc: unknown[] = []
    const stopQuery = docs.onQuery('notes', { orderBy: { field: 'n' } }, (found) => seenQuery.push(ids(found)))
    const stopDoc = docs.onDocument('notes/a/comments/c', (doc) => seenDoc.push(doc?.data ?? null))
    await until(() => seenQuery.length === 1 && seenDoc.length === 1 && server.openStreams() === 1)
    expect(seenQuery).toEqual([['a']])
    expect(seenDoc).toEqual([null])

    // Another window's writes arrive as changes; one of another collection re-reads nothing.
    await server.store.set('notes/b', { n: 0 })
    await server.store.set('notes/a/comments/c', { text: 'hi' })
    const reads = () => server.requests.filter((r) => r.path.startsWith('/documents/')).length
    const before = reads()
    server.pushChange({ path: 'elsewhere/x', collection: 'elsewhere', document: null })
    server.pushChange({ path: 'notes/b', collection: 'notes', document: null })
    server.pushChange({ path: 'notes/a/comments/c', collection: 'notes/a/comments', document: null })
    await until(() => seenQuery.length === 2 && seenDoc.length === 2)
    expect(seenQuery[1]).toEqual(['b', 'a'])
    expect(seenDoc[1]).toEqual({ text: 'hi' })
    expect(reads() - before).toBe(2)

    // Changes missed while the stream was down are read when it reopens.
    server.dropStreams()
    await server.store.delete('notes/a', { subcollections: ['comments'] })
    await until(() => seenQuery.length === 3 && seenDoc.length === 3)
    expect(seenQuery[2]).toEqual(['b'])
    expect(seenDoc[2]).toBeNull()

    stopQuery()
    stopDoc()
    await until(() => server.openStreams() === 0)
  })

  it('report a refused listener through its error callback', async () => {
    const errors: Error[] = []
    docs.onQuery('notes', {}, () => {}, (error) => errors.push(error))
    await until(() => errors.length === 1)
    expect(errors[0]).toMatchObject({ status: 401 })
  })
})
