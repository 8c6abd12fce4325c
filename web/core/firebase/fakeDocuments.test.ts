// The in-memory document store that feature tests use: it must behave as the real stores do.
import { describe, expect, it } from 'vitest'
import type { DocumentQuery, DocumentSnapshot } from '@core/firebase/backend'
import { createFakeDocumentStore } from '@core/firebase/fakeDocuments'
import { arrayRemove, arrayUnion, serverTime } from '@core/firebase/firebase'

const ids = (docs: DocumentSnapshot[]) => docs.map((d) => d.id)
const settle = () => new Promise((resolve) => setTimeout(resolve, 0))

describe('the fake document store', () => {
  it.each<[string, DocumentQuery | undefined, string[]]>([
    ['every document by id', undefined, ['a', 'b', 'c', 'd']],
    ['equality', { where: [{ field: 'kind', op: '==', value: 'x' }] }, ['a', 'c', 'd']],
    ['equality on a dotted field', { where: [{ field: 'meta.top', op: '==', value: true }] }, ['b']],
    ['array-contains', { where: [{ field: 'tags', op: 'array-contains', value: 'red' }] }, ['a', 'b']],
    ['order leaves out documents without the field', { orderBy: { field: 'rank' } }, ['b', 'c', 'a']],
    ['descending with a limit', { orderBy: { field: 'rank', direction: 'desc' }, limit: 2 }, ['a', 'c']],
    ['filter and order', { where: [{ field: 'kind', op: '==', value: 'x' }], orderBy: { field: 'rank' } }, ['c', 'a']],
  ])('queries: %s', async (_what, query, expected) => {
    const store = createFakeDocumentStore()
    await store.set('items/a', { rank: 3, kind: 'x', tags: ['red'] })
    await store.set('items/b', { rank: 1, kind: 'y', tags: ['red', 'blue'], meta: { top: true } })
    await store.set('items/c', { rank: 2, kind: 'x' })
    await store.set('items/d', { kind: 'x' })
    await store.set('items/a/notes/n', { rank: 0 })
    await store.set('other/e', { rank: 0 })
    expect(ids(await store.query('items', query))).toEqual(expected)
  })

  it('merges, updates dotted paths, applies array ops and the settable server time', async () => {
    const store = createFakeDocumentStore({ startTime: 100 })
    await store.set('c/1', { a: 1, nested: { x: 1, y: 1 }, list: ['p'] })
    await store.set('c/1', { nested: { y: 2 }, at: serverTime() }, { merge: true })
    store.setTime(200)
    await store.update('c/1', { 'nested.z': 3, 'reactions.👍': arrayUnion('u1', 'u2'), list: arrayUnion('p', 'q'), at: serverTime() })
    await store.update('c/1', { 'reactions.👍': arrayRemove('u1') })
    expect(store.peek('c/1')).toEqual({ a: 1, nested: { x: 1, y: 2, z: 3 }, list: ['p', 'q'], at: 200, reactions: { '👍': ['u2'] } })
    await store.set('c/1', { only: true })
    expect(store.peek('c/1')).toEqual({ only: true })
    await expect(store.update('c/none', { a: 1 })).rejects.toMatchObject({ status: 404 })
    await expect(store.set('c', { a: 1 })).rejects.toMatchObject({ status: 422 })
  })

  it('deletes subcollections with their document and tells listeners after each write', async () => {
    const store = createFakeDocumentStore()
    const seen: string[][] = []
    const docSeen: unknown[] = []
    const stop = store.onQuery('c/1/m', { orderBy: { field: 'n' } }, (docs) => seen.push(ids(docs)))
    const stopDoc = store.onDocument('c/1', (doc) => docSeen.push(doc?.data ?? null))
    await settle()
    await store.set('c/1', { title: 't' })
    await store.add('c/1/m', { n: 2 })
    await store.set('c/1/m/first', { n: 1 })
    await store.set('c/2/m/x', { n: 0 })
    await store.delete('c/1', { subcollections: ['m'] })
    expect(seen.map((s) => s.length)).toEqual([0, 1, 2, 0])
    expect(seen[2]![0]).toBe('first')
    expect(docSeen).toEqual([null, { title: 't' }, null])
    expect(store.paths()).toEqual(['c/2/m/x'])
    stop()
    stopDoc()
    expect(store.listenerCount()).toBe(0)
  })

  it('fails the next call as told', async () => {
    const store = createFakeDocumentStore()
    store.failNext(new Error('offline'))
    await expect(store.get('c/1')).rejects.toThrow('offline')
    expect(await store.get('c/1')).toBeNull()
  })
})
