// The document store on Cloud Firestore. The SDK functions come in as `calls` (remote.ts passes the
// real ones), so that this mapping can be checked against a small stand-in.
import {
  DocumentError,
  type DocumentData,
  type DocumentQuery,
  type DocumentSnapshot,
  type DocumentStore,
} from '@core/firebase/backend'
import { isFieldOp } from '@core/firebase/documentModel'

/* eslint-disable @typescript-eslint/no-explicit-any */
type Ref = any
type Constraint = any
interface SdkSnapshot {
  id: string
  ref: { path: string }
  exists(): boolean
  data(options?: { serverTimestamps?: 'none' | 'estimate' | 'previous' }): Record<string, unknown> | undefined
}
interface SdkQuerySnapshot {
  docs: SdkSnapshot[]
}
interface SdkBatch {
  delete(ref: Ref): unknown
  commit(): Promise<void>
}

/** The Firestore SDK functions the store uses. */
export interface FirestoreCalls {
  doc(db: unknown, path: string): Ref
  collection(db: unknown, path: string): Ref
  getDoc(ref: Ref): Promise<SdkSnapshot>
  getDocs(query: Ref): Promise<SdkQuerySnapshot>
  addDoc(ref: Ref, data: unknown): Promise<{ id: string }>
  setDoc(ref: Ref, data: unknown, options?: { merge?: boolean }): Promise<void>
  updateDoc(ref: Ref, data: unknown): Promise<void>
  deleteDoc(ref: Ref): Promise<void>
  writeBatch(db: unknown): SdkBatch
  query(ref: Ref, ...constraints: Constraint[]): Ref
  where(field: string, op: string, value: unknown): Constraint
  orderBy(field: string, direction?: 'asc' | 'desc'): Constraint
  limit(n: number): Constraint
  onSnapshot(ref: Ref, next: (snapshot: any) => void, error?: (error: Error) => void): () => void
  serverTimestamp(): unknown
  arrayUnion(...values: unknown[]): unknown
  arrayRemove(...values: unknown[]): unknown
}
/* eslint-enable @typescript-eslint/no-explicit-any */

/** Firestore's batches hold at most this many writes. */
const BATCH_LIMIT = 500

const statusOfCode: Record<string, number> = {
  'permission-denied': 403,
  unauthenticated: 403,
  'not-found': 404,
  'invalid-argument': 422,
  'failed-precondition': 422,
  'already-exists': 422,
  unavailable: 0,
}

function asDocumentError(error: unknown): DocumentError {
  if (error instanceof DocumentError) return error
  const code = (error as { code?: unknown })?.code
  const message = error instanceof Error ? error.message : String(error)
  const status = typeof code === 'string' ? statusOfCode[code.replace(/^firestore\//, '')] : undefined
  return new DocumentError(message, status ?? 0)
}

async function mapped<T>(run: () => Promise<T>): Promise<T> {
  try {
    return await run()
  } catch (error) {
    throw asDocumentError(error)
  }
}

/** Timestamps read as milliseconds; a pending server time reads as null (SDK option "none"). */
function fromSdk(value: unknown): unknown {
  if (value === null || typeof value !== 'object') return value
  if (typeof (value as { toMillis?: unknown }).toMillis === 'function') return (value as { toMillis(): number }).toMillis()
  if (Array.isArray(value)) return value.map(fromSdk)
  const out: Record<string, unknown> = {}
  for (const [key, item] of Object.entries(value)) out[key] = fromSdk(item)
  return out
}

export function createFirestoreDocuments(db: unknown, calls: FirestoreCalls): DocumentStore {
  const toSdk = (value: unknown): unknown => {
    if (isFieldOp(value)) {
      if (value.__op === 'serverTime') return calls.serverTimestamp()
      return value.__op === 'arrayUnion' ? calls.arrayUnion(...value.values) : calls.arrayRemove(...value.values)
    }
    if (Array.isArray(value)) return value.map(toSdk)
    if (value && typeof value === 'object') {
      const out: Record<string, unknown> = {}
      for (const [key, item] of Object.entries(value)) out[key] = toSdk(item)
      return out
    }
    return value
  }

  const snapshotOf = (snap: SdkSnapshot): DocumentSnapshot => ({
    id: snap.id,
    path: snap.ref.path,
    data: fromSdk(snap.data({ serverTimestamps: 'none' }) ?? {}) as DocumentData,
  })

  const queryOf = (collectionPath: string, spec?: DocumentQuery) => {
    const constraints: unknown[] = []
    for (const filter of spec?.where ?? []) constraints.push(calls.where(filter.field, filter.op, filter.value))
    if (spec?.orderBy) constraints.push(calls.orderBy(spec.orderBy.field, spec.orderBy.direction ?? 'asc'))
    if (spec?.limit !== undefined) constraints.push(calls.limit(spec.limit))
    return calls.query(calls.collection(db, collectionPath), ...constraints)
  }

  return {
    get: (path) =>
      mapped(async () => {
        const snap = await calls.getDoc(calls.doc(db, path))
        return snap.exists() ? snapshotOf(snap) : null
      }),
    query: (collectionPath, spec) =>
      mapped(async () => (await calls.getDocs(queryOf(collectionPath, spec))).docs.map(snapshotOf)),
    add: (collectionPath, data) => mapped(async () => (await calls.addDoc(calls.collection(db, collectionPath), toSdk(data))).id),
    set: (path, data, options) =>
      mapped(() => calls.setDoc(calls.doc(db, path), toSdk(data), options?.merge ? { merge: true } : {})),
    update: (path, data) => mapped(() => calls.updateDoc(calls.doc(db, path), toSdk(data))),
    delete: (path, options) =>
      mapped(async () => {
        const subcollections = options?.subcollections ?? []
        if (subcollections.length === 0) return calls.deleteDoc(calls.doc(db, path))
        const refs: unknown[] = []
        for (const sub of subcollections) {
          for (const snap of (await calls.getDocs(calls.collection(db, `${path}/${sub}`))).docs) refs.push(snap.ref)
        }
        refs.push(calls.doc(db, path))
        // One batch where it fits; the document itself goes in the last one.
        for (let start = 0; start < refs.length; start += BATCH_LIMIT) {
          const batch = calls.writeBatch(db)
          for (const ref of refs.slice(start, start + BATCH_LIMIT)) batch.delete(ref)
          await batch.commit()
        }
      }),
    onDocument: (path, listener, onError) =>
      calls.onSnapshot(
        calls.doc(db, path),
        (snap: SdkSnapshot) => listener(snap.exists() ? snapshotOf(snap) : null),
        (error) => onError?.(asDocumentError(error)),
      ),
    onQuery: (collectionPath, spec, listener, onError) =>
      calls.onSnapshot(
        queryOf(collectionPath, spec),
        (snap: SdkQuerySnapshot) => listener(snap.docs.map(snapshotOf)),
        (error) => onError?.(asDocumentError(error)),
      ),
  }
}
