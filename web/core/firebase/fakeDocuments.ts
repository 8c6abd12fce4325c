// An in-memory document store for tests: the same filters, order, limit, merges, dotted update paths and
// array ops as the real stores, server time read from a clock the test sets, and listeners told after
// each write (their first report comes on a microtask, as the network's would).
import {
  DocumentError,
  type DocumentData,
  type DocumentQuery,
  type DocumentSnapshot,
  type DocumentStore,
  type Unsubscribe,
} from '@core/firebase/backend'
import {
  applySet,
  applyUpdate,
  isCollectionPath,
  isDocumentPath,
  newDocumentId,
  normalPath,
  parentCollection,
  pathSegments,
  runQuery,
} from '@core/firebase/documentModel'

export interface FakeDocumentStore extends DocumentStore {
  /** The time server-time fields are given (milliseconds); starts at `startTime`. */
  now: number
  setTime(ms: number): void
  /** The stored data of a document, read at once (a copy), or undefined. */
  peek(path: string): DocumentData | undefined
  /** Every stored document path, sorted. */
  paths(): string[]
  /** The next call (of any kind) fails with this error instead of running. */
  failNext(error: Error): void
  /** Open listeners, of either kind. */
  listenerCount(): number
}

interface Listener {
  notify(): void
}

export function createFakeDocumentStore(options: { startTime?: number } = {}): FakeDocumentStore {
  const stored = new Map<string, DocumentData>()
  const listeners = new Set<Listener>()
  let pendingFailure: Error | null = null

  const snapshot = (path: string): DocumentSnapshot | null => {
    const data = stored.get(path)
    if (!data) return null
    const segments = pathSegments(path)
    return { id: segments[segments.length - 1]!, path, data: structuredClone(data) }
  }

  const inCollection = (collectionPath: string): DocumentSnapshot[] => {
    const out: DocumentSnapshot[] = []
    for (const path of stored.keys()) if (parentCollection(path) === collectionPath) out.push(snapshot(path)!)
    return out
  }

  const documentPath = (path: string): string => {
    if (!isDocumentPath(path)) throw new DocumentError(`Not a document path: ${path}`, 422)
    return normalPath(path)
  }
  const collectionPath = (path: string): string => {
    if (!isCollectionPath(path)) throw new DocumentError(`Not a collection path: ${path}`, 422)
    return normalPath(path)
  }

  const takeFailure = () => {
    const error = pendingFailure
    pendingFailure = null
    if (error) throw error
  }

  const changed = () => {
    for (const listener of [...listeners]) listener.notify()
  }

  const checkData = (data: DocumentData) => {
    if (!data || typeof data !== 'object' || Array.isArray(data)) throw new DocumentError('Data must be an object', 422)
  }

  const store: FakeDocumentStore = {
    now: options.startTime ?? Date.UTC(2026, 0, 1, 9, 0, 0),
    setTime(ms) {
      store.now = ms
    },
    peek(path) {
      const data = stored.get(normalPath(path))
      return data ? structuredClone(data) : undefined
    },
    paths: () => [...stored.keys()].sort(),
    failNext(error) {
      pendingFailure = error
    },
    listenerCount: () => listeners.size,

    async get(path) {
      takeFailure()
      return snapshot(documentPath(path))
    },
    async query(path, query) {
      takeFailure()
      return runQuery(inCollection(collectionPath(path)), query)
    },
    async add(path, data) {
      takeFailure()
      const collection = collectionPath(path)
      checkData(data)
      const id = newDocumentId()
      stored.set(`${collection}/${id}`, applySet(null, data, false, store.now))
      changed()
      return id
    },
    async set(path, data, setOptions) {
      takeFailure()
      const target = documentPath(path)
      checkData(data)
      const merge = setOptions?.merge === true
      stored.set(target, applySet(stored.get(target) ?? null, data, merge, store.now))
      changed()
    },
    async update(path, data) {
      takeFailure()
      const target = documentPath(path)
      checkData(data)
      const before = stored.get(target)
      if (!before) throw new DocumentError(`No document to update: ${target}`, 404)
      stored.set(target, applyUpdate(before, data, store.now))
      changed()
    },
    async delete(path, deleteOptions) {
      takeFailure()
      const target = documentPath(path)
      let removed = stored.delete(target)
      for (const sub of deleteOptions?.subcollections ?? []) {
        const prefix = `${target}/${normalPath(sub)}`
        for (const key of [...stored.keys()]) {
          if (parentCollection(key) === prefix) removed = stored.delete(key) || removed
        }
      }
      if (removed) changed()
    },
    onDocument(path, listener, onError) {
      let target: string
      try {
        takeFailure()
        target = documentPath(path)
      } catch (error) {
        queueMicrotask(() => onError?.(error as Error))
        return () => {}
      }
      let last: string | undefined
      const entry: Listener = {
        notify() {
          const doc = snapshot(target)
          const text = JSON.stringify(doc)
          if (text === last) return
          last = text
          listener(doc)
        },
      }
      listeners.add(entry)
      queueMicrotask(() => listeners.has(entry) && entry.notify())
      return () => {
        listeners.delete(entry)
      }
    },
    onQuery(path, query: DocumentQuery, listener, onError): Unsubscribe {
      let target: string
      try {
        takeFailure()
        target = collectionPath(path)
      } catch (error) {
        queueMicrotask(() => onError?.(error as Error))
        return () => {}
      }
      let last: string | undefined
      const entry: Listener = {
        notify() {
          const docs = runQuery(inCollection(target), query)
          const text = JSON.stringify(docs)
          if (text === last) return
          last = text
          listener(docs)
        },
      }
      listeners.add(entry)
      queueMicrotask(() => listeners.has(entry) && entry.notify())
      return () => {
        listeners.delete(entry)
      }
    },
  }
  return store
}
