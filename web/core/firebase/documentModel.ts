// Document paths, field paths, write values and query matching, as the document stores read them.
import type { DocumentData, DocumentQuery, DocumentSnapshot, FieldOp } from '@core/firebase/backend'

/** The segments of a slash-separated path; a leading or trailing slash is ignored. */
export function pathSegments(path: string): string[] {
  return path.split('/').filter((segment) => segment !== '')
}

/** True for a document path ("a/1", "a/1/b/2"), false for a collection path ("a", "a/1/b"). */
export function isDocumentPath(path: string): boolean {
  const segments = pathSegments(path)
  return segments.length > 0 && segments.length % 2 === 0
}

export function isCollectionPath(path: string): boolean {
  const segments = pathSegments(path)
  return segments.length % 2 === 1
}

/** The path as stored: segments joined by single slashes. */
export function normalPath(path: string): string {
  return pathSegments(path).join('/')
}

/** The collection a document lives in. */
export function parentCollection(documentPath: string): string {
  const segments = pathSegments(documentPath)
  return segments.slice(0, -1).join('/')
}

export function isFieldOp(value: unknown): value is FieldOp {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return false
  const op = (value as { __op?: unknown }).__op
  return op === 'serverTime' || op === 'arrayUnion' || op === 'arrayRemove'
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return !!value && typeof value === 'object' && !Array.isArray(value) && !isFieldOp(value)
}

/** Deep equality of JSON-like values (key order ignored). */
export function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false
    return a.every((item, i) => sameValue(item, b[i]))
  }
  if (isPlainObject(a) && isPlainObject(b)) {
    const keys = Object.keys(a)
    if (keys.length !== Object.keys(b).length) return false
    return keys.every((key) => Object.prototype.hasOwnProperty.call(b, key) && sameValue(a[key], b[key]))
  }
  return false
}

/** The value at a dotted field path ("reactions.👍"), or undefined. */
export function fieldValue(data: DocumentData, fieldPath: string): unknown {
  let current: unknown = data
  for (const key of fieldPath.split('.')) {
    if (!isPlainObject(current)) return undefined
    current = current[key]
  }
  return current
}

/** What a field op makes of the value it replaces. */
export function resolveOp(op: FieldOp, previous: unknown, now: number): unknown {
  if (op.__op === 'serverTime') return now
  const base = Array.isArray(previous) ? [...previous] : []
  if (op.__op === 'arrayUnion') {
    for (const value of op.values) if (!base.some((item) => sameValue(item, value))) base.push(value)
    return base
  }
  return base.filter((item) => !op.values.some((value) => sameValue(item, value)))
}

/** A value with every field op inside it resolved against what it replaces. */
function resolveValue(value: unknown, previous: unknown, now: number, merge: boolean): unknown {
  if (isFieldOp(value)) return resolveOp(value, previous, now)
  if (Array.isArray(value)) return value.map((item) => resolveValue(item, undefined, now, false))
  if (isPlainObject(value)) {
    const out: Record<string, unknown> = merge && isPlainObject(previous) ? { ...previous } : {}
    for (const [key, item] of Object.entries(value)) {
      out[key] = resolveValue(item, isPlainObject(previous) ? previous[key] : undefined, now, merge)
    }
    return out
  }
  return value
}

/** The document a set stores: the data alone, or merged into what was there. */
export function applySet(before: DocumentData | null, data: DocumentData, merge: boolean, now: number): DocumentData {
  return resolveValue(data, merge ? (before ?? {}) : {}, now, merge) as DocumentData
}

/** The document an update stores: each key a dotted field path replaced in what was there. */
export function applyUpdate(before: DocumentData, data: DocumentData, now: number): DocumentData {
  const out = structuredClone(before)
  for (const [fieldPath, value] of Object.entries(data)) {
    const keys = fieldPath.split('.')
    let target: Record<string, unknown> = out
    for (const key of keys.slice(0, -1)) {
      if (!isPlainObject(target[key])) target[key] = {}
      target = target[key] as Record<string, unknown>
    }
    const last = keys[keys.length - 1]!
    target[last] = resolveValue(value, target[last], now, false)
  }
  return out
}

/** Does the document pass every filter of the query? */
export function matchesQuery(data: DocumentData, query: DocumentQuery | undefined): boolean {
  for (const filter of query?.where ?? []) {
    const value = fieldValue(data, filter.field)
    if (filter.op === '==') {
      if (!sameValue(value, filter.value)) return false
    } else if (!Array.isArray(value) || !value.some((item) => sameValue(item, filter.value))) {
      return false
    }
  }
  if (query?.orderBy && fieldValue(data, query.orderBy.field) === undefined) return false
  return true
}

function typeRank(value: unknown): number {
  if (value === null || value === undefined) return 0
  if (typeof value === 'boolean') return 1
  if (typeof value === 'number') return 2
  if (typeof value === 'string') return 3
  return 4
}

/** Orders values as the stores do: null, booleans, numbers, strings, then anything else. */
export function compareValues(a: unknown, b: unknown): number {
  const rank = typeRank(a) - typeRank(b)
  if (rank !== 0) return rank
  if (typeof a === 'number' && typeof b === 'number') return a - b
  if (typeof a === 'string' && typeof b === 'string') return a < b ? -1 : a > b ? 1 : 0
  if (typeof a === 'boolean' && typeof b === 'boolean') return Number(a) - Number(b)
  return 0
}

/** The query's documents in its order (then by id), cut to its limit. */
export function runQuery(documents: DocumentSnapshot[], query: DocumentQuery | undefined): DocumentSnapshot[] {
  const found = documents.filter((doc) => matchesQuery(doc.data, query))
  const order = query?.orderBy
  const direction = order?.direction === 'desc' ? -1 : 1
  found.sort((a, b) => {
    const byField = order ? compareValues(fieldValue(a.data, order.field), fieldValue(b.data, order.field)) : 0
    if (byField !== 0) return byField * direction
    return (a.id < b.id ? -1 : a.id > b.id ? 1 : 0) * (order ? direction : 1)
  })
  return query?.limit !== undefined && query.limit >= 0 ? found.slice(0, query.limit) : found
}

/** A new document id: 20 letters and digits. */
export function newDocumentId(): string {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'
  const bytes = new Uint8Array(20)
  crypto.getRandomValues(bytes)
  return Array.from(bytes, (b) => alphabet[b % alphabet.length]).join('')
}
