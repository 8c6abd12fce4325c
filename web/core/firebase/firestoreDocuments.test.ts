// The document store on Firestore, checked against an in-memory stand-in of the SDK calls it makes.
import { describe, expect, it } from 'vitest'
import { createFirestoreDocuments, type FirestoreCalls } from '@core/firebase/firestoreDocuments'
import { parentCollection, runQuery } from '@core/firebase/documentModel'
import { arrayRemove, arrayUnion, serverTime } from '@core/firebase/firebase'
import type { DocumentData, DocumentSnapshot } from '@core/firebase/backend'

interface Sentinel {
  sentinel: 'time' | 'union' | 'remove'
  values?: unknown[]
}
const isSentinel = (v: unknown): v is Sentinel => !!v && typeof v === 'object' && 'sentinel' in v

/** SDK stand-in: documents in a map; a server timestamp is a Timestamp-like value, or pending. */
function fakeSdk(options: { pendingTimes?: boolean; failWith?: string } = {}) {
  const stored = new Map<string, DocumentData>()
  const batches: string[][] = []
  const listeners: Array<() => void> = []
  const timestamp = { toMillis: () => 1_234 }
  const resolve = (value: unknown, previous: unknown): unknown => {
    if (isSentinel(value)) {
      if (value.sentinel === 'time') return options.pendingTimes ? null : timestamp
      const base = Array.isArray(previous) ? [...previous] : []
      if (value.sentinel === 'union') return [...base, ...value.values!.filter((v) => !base.includes(v))]
      return base.filter((v) => !value.values!.includes(v))
    }
    if (value === timestamp) return value
    if (value && typeof value === 'object' && !Array.isArray(value)) {
      const out: Record<string, unknown> = {}
      for (const [k, v] of Object.entries(value)) out[k] = resolve(v, (previous as Record<string, unknown> | undefined)?.[k])
      return out
    }
    return value
  }
  const snap = (path: string) => ({
    id: path.split('/').pop()!,
    ref: { path },
    exists: () => stored.has(path),
    data: () => stored.get(path),
  })
  const plain = (data: DocumentData): DocumentData => JSON.parse(JSON.stringify(data, (_k, v) => (v === timestamp ? 1_234 : v)))
  const runFake = (ref: { path: string; constraints?: Array<Record<string, unknown>> }) => {
    const docs: DocumentSnapshot[] = []
    for (const [path, data] of stored) if (parentCollection(path) === ref.path) docs.push({ id: path.split('/').pop()!, path, data: plain(data) })
    const c = ref.constraints ?? []
    const w = c.filter((x) => x.type === 'where').map((x) => ({ field: x.field as string, op: x.op as '==', value: x.value }))
    const o = c.find((x) => x.type === 'orderBy')
    const l = c.find((x) => x.type === 'limit')
    return runQuery(docs, {
      where: w,
      ...(o ? { orderBy: { field: o.field as string, direction: o.direction as 'asc' } } : {}),
      ...(l ? { limit: l.n as number } : {}),
    }).map((d) => snap(d.path))
  }
  const changed = () => listeners.forEach((l) => l())
  const fail = async () => {
    if (options.failWith) throw Object.assign(new Error('refused'), { code: options.failWith })
  }
  let next = 0
  const calls: FirestoreCalls = {
    doc: (_db, path) => ({ path }),
    collection: (_db, path) => ({ path }),
    query: (ref, ...constraints) => ({ path: ref.path, constraints }),
    where: (field, op, value) => ({ type: 'where', field, op, value }),
    orderBy: (field, direction) => ({ type: 'orderBy', field, direction }),
    limit: (n) => ({ type: 'limit', n }),
    serverTimestamp: () => ({ sentinel: 'time' }),
    arrayUnion: (...values) => ({ sentinel: 'union', values }),
    arrayRemove: (...values) => ({ sentinel: 'remove', values }),
    async getDoc(ref) {
      await fail()
      return snap(ref.path)
    },
    async getDocs(ref) {
      await fail()
      return { docs: runFake(ref) }
    },
    async addDoc(ref, data) {
      await fail()
      const id = `id${++next}`
      stored.set(`${ref.path}/${id}`, resolve(data, undefined) as DocumentData)
      changed()
      return { id }
    },
    async setDoc(ref, data, opts) {
      await fail()
      const previous = opts?.merge ? stored.get(ref.path) : undefined
      stored.set(ref.path, { ...(previous ?? {}), ...(resolve(data, previous) as DocumentData) })
      changed()
    },
    async updateDoc(ref, data) {
      await fail()
      const before = stored.get(ref.path)
      if (!before) throw Object.assign(new Error('No document to update'), { code: 'not-found' })
      const updated = resolve(before, undefined) as DocumentData
      for (const [key, value] of Object.entries(data as Record<string, unknown>)) {
        const keys = key.split('.')
        let target = updated as Record<string, unknown>
        for (const k of keys.slice(0, -1)) target = (target[k] ??= {}) as Record<string, unknown>
        target[keys[keys.length - 1]!] = resolve(value, target[keys[keys.length - 1]!])
      }
      stored.set(ref.path, updated)
      changed()
    },
    async deleteDoc(ref) {
      stored.delete(ref.path)
      changed()
    },
    writeBatch: () => {
      const paths: string[] = []
      return {
        delete: (ref: { path: string }) => paths.push(ref.path),
        async commit() {
          batches.push(paths)
          paths.forEach((p) => stored.delete(p))
          changed()
        },
      }
    },
    onSnapshot(ref, nextSnap, onError) {
      const report = () => {
        if (options.failWith) return onError?.(Object.assign(new Error('refused'), { code: options.failWith }))
        nextSnap('constraints' in ref ? { docs: runFake(ref) } : snap(ref.path))
      }
      listeners.push(report)
      report()
      return () => listeners.splice(listeners.indexOf(report), 1)
    },
  }
  return { calls, stored, batches }
}

describe('the Firestore document store', () => {
  it('maps writes, field values and reads onto the SDK', async () => {
    const sdk = fakeSdk()
    const store = createFirestoreDocuments({}, sdk.calls)
    await store.set('rooms/r', { title: 'R', members: ['a'], at: serverTime() })
    await store.update('rooms/r', { members: arrayUnion('b'), 'meta.n': 1 })
    await store.set('rooms/r', { extra: true }, { merge: true })
    await store.update('rooms/r', { members: arrayRemove('a') })
    const id = await store.add('rooms', { title: 'A', members: ['b'] })
    expect(await store.get('rooms/r')).toEqual({
      id: 'r',
      path: 'rooms/r',
      data: { title: 'R', members: ['b'], at: 1_234, meta: { n: 1 }, extra: true },
    })
    expect(await store.get('rooms/none')).toBeNull()
    const found = await store.query('rooms', { where: [{ field: 'members', op: 'array-contains', value: 'b' }], orderBy: { field: 'title' }, limit: 1 })
    expect(found.map((d) => d.id)).toEqual([id])
  })

  it('reads a pending server time as null', async () => {
    const store = createFirestoreDocuments({}, fakeSdk({ pendingTimes: true }).calls)
    await store.set('rooms/r', { at: serverTime() })
    expect((await store.get('rooms/r'))?.data).toEqual({ at: null })
  })

  it('deletes a document with its subcollections in one batch', async () => {
    const sdk = fakeSdk()
    const store = createFirestoreDocuments({}, sdk.calls)
    await store.set('rooms/r', { a: 1 })
    await store.set('rooms/r/messages/m1', { t: 1 })
    await store.set('rooms/r/messages/m2', { t: 2 })
    await store.set('rooms/s/messages/m3', { t: 3 })
    await store.delete('rooms/r', { subcollections: ['messages'] })
    expect(sdk.batches).toEqual([['rooms/r/messages/m1', 'rooms/r/messages/m2', 'rooms/r']])
    expect([...sdk.stored.keys()]).toEqual(['rooms/s/messages/m3'])
  })

  it.each([
    ['permission-denied', 403],
    ['not-found', 404],
    ['invalid-argument', 422],
    ['unavailable', 0],
  ])('turns the SDK code %s into status %i, for calls and listeners', async (code, status) => {
    const store = createFirestoreDocuments({}, fakeSdk({ failWith: code }).calls)
    await expect(store.get('rooms/r')).rejects.toMatchObject({ status })
    const errors: Array<{ status: number }> = []
    store.onQuery('rooms', {}, () => {}, (error) => errors.push(error as never))
    expect(errors).toEqual([expect.objectContaining({ status })])
  })

  it('reports listener results as snapshots', async () => {
    const store = createFirestoreDocuments({}, fakeSdk().calls)
    const seen: unknown[] = []
    const stop = store.onDocument('rooms/r', (doc) => seen.push(doc?.data ?? null))
    await store.set('rooms/r', { n: 1 })
    stop()
    await store.set('rooms/r', { n: 2 })
    expect(seen).toEqual([null, { n: 1 }])
  })
})
