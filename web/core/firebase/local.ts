// The local back end, used when no Firebase project is configured (the default build).
//
// Identity: the local API server issues it. An anonymous visitor asks "/local-firebase/anonymous" for a
// uid and an identity token, kept in local storage (and in memory, since signing out clears the
// storage) so that a returning visitor keeps its uid. A custom token from "/user/firebase-token" (the
// Firebase custom-token shape, the user named in the payload's "uid") is exchanged at
// "/local-firebase/identity" for the user's identity token. The token is what idToken() gives and what
// the document channel's requests present as "X-Firebase-Identity".
//
// Push and documents: one push stream of the local server carries both, open while anyone listens.
// Push messages go to deliverForegroundMessage; document changes re-read the listeners they touch.
// getMessagingToken answers null: the stream needs no registration token.
import { apiUrl } from '@core/api'
import {
  DocumentError,
  type DocumentData,
  type DocumentQuery,
  type DocumentSnapshot,
  type DocumentStore,
  type FirebaseBackend,
  type FirebaseIdentity,
  type PushMessage,
  type Unsubscribe,
} from '@core/firebase/backend'
import { isCollectionPath, isDocumentPath, normalPath, parentCollection } from '@core/firebase/documentModel'
import { connectEventStream } from '@core/push/pushStream'
import { getAccessToken } from '@core/session'

export const ANONYMOUS_IDENTITY_KEY = 'tolvaro_firebase_anonymous'

/** The uid claim of a custom token, or null when the token does not have that shape. */
export function customTokenUid(token: string): string | null {
  const parts = token.split('.')
  if (parts.length !== 3 || !parts[1]) return null
  try {
    const base64 = parts[1].replace(/-/g, '+').replace(/_/g, '/')
    const json: unknown = JSON.parse(atob(base64.padEnd(Math.ceil(base64.length / 4) * 4, '=')))
    if (!json || typeof json !== 'object') return null
    const uid = (json as Record<string, unknown>).uid
    if (typeof uid === 'string' && uid !== '') return uid
    if (typeof uid === 'number') return String(uid)
    return null
  } catch {
    return null
  }
}

type UserListener = (user: FirebaseIdentity | null) => void
type MessageListener = (message: PushMessage) => void
interface KeptIdentity {
  uid: string
  token: string
}

let identity: FirebaseIdentity | null = null
let identityToken: string | null = null
let anonymousKept: KeptIdentity | null = null
const userListeners = new Set<UserListener>()
const messageListeners = new Set<MessageListener>()
const changeListeners = new Set<ChangeListener>()
let closeStream: (() => void) | null = null

function storage(): Storage | null {
  try {
    return typeof window !== 'undefined' && window.localStorage ? window.localStorage : null
  } catch {
    return null
  }
}

function readKept(): KeptIdentity | null {
  try {
    const value: unknown = JSON.parse(storage()?.getItem(ANONYMOUS_IDENTITY_KEY) ?? 'null')
    if (!value || typeof value !== 'object') return null
    const { uid, token } = value as Record<string, unknown>
    return typeof uid === 'string' && typeof token === 'string' && uid && token ? { uid, token } : null
  } catch {
    return null
  }
}

function keep(kept: KeptIdentity): void {
  anonymousKept = kept
  try {
    storage()?.setItem(ANONYMOUS_IDENTITY_KEY, JSON.stringify(kept))
  } catch {
    // storage full or refused: kept for this page only
  }
}

// A page restores the visitor it had.
function restore(): void {
  if (identity) return
  const kept = readKept()
  if (kept) {
    anonymousKept = kept
    identity = { uid: kept.uid, isAnonymous: true }
    identityToken = kept.token
    // Renewed in the background; a token the server no longer knows gives a new visitor.
    queueMicrotask(() => void localBackend.signInAnonymously().catch(() => {}))
  }
}

function streamWanted(): boolean {
  return messageListeners.size > 0 || changeListeners.size > 0
}

function stopStream(): void {
  closeStream?.()
  closeStream = null
}

function startStream(): void {
  if (closeStream || !streamWanted()) return
  closeStream = connectEventStream({
    onMessage: deliverForegroundMessage,
    onDocumentChange: deliverDocumentChange,
    onOpen: () => {
      for (const listener of [...changeListeners]) listener.reread()
    },
    identityToken: () => identityToken,
  })
}

function restartStream(): void {
  if (!closeStream) return
  stopStream()
  startStream()
}

function setIdentity(next: FirebaseIdentity, token: string | null): FirebaseIdentity {
  const changed = identity?.uid !== next.uid || identityToken !== token
  identity = next
  identityToken = token
  for (const listener of [...userListeners]) listener(identity)
  if (changed) {
    restartStream()
    for (const listener of [...changeListeners]) listener.reread()
  }
  return next
}

/** The identity token of the current identity (null before any sign-in). */
export function localIdentityToken(): string | null {
  return identityToken
}

/** Hands a message from the local push stream to the page's foreground listeners. */
export function deliverForegroundMessage(message: PushMessage): void {
  for (const listener of [...messageListeners]) listener(message)
}

/** Forgets the identity and every listener (tests). Kept storage stays unless `storageToo`. */
export function resetLocalBackend(storageToo = true): void {
  identity = null
  identityToken = null
  anonymousKept = null
  userListeners.clear()
  messageListeners.clear()
  changeListeners.clear()
  stopStream()
  if (storageToo) storage()?.removeItem(ANONYMOUS_IDENTITY_KEY)
}

// ---- requests

interface Envelope {
  data?: unknown
  message?: string
}

async function call(path: string, body: unknown, withIdentity = true): Promise<unknown> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' }
  if (withIdentity) {
    if (identityToken) headers['X-Firebase-Identity'] = identityToken
    else {
      const session = getAccessToken()
      if (session) headers.Authorization = `Bearer ${session}`
    }
  }
  let response: Response
  try {
    response = await fetch(apiUrl(path), { method: 'POST', headers, body: JSON.stringify(body) })
  } catch {
    throw new DocumentError('The server cannot be reached', 0)
  }
  let parsed: Envelope = {}
  try {
    parsed = (await response.json()) as Envelope
  } catch {
    // no JSON body
  }
  if (!response.ok) throw new DocumentError(parsed.message || `Request failed (${response.status})`, response.status)
  return parsed.data
}

function asSnapshot(value: unknown): DocumentSnapshot | null {
  if (!value || typeof value !== 'object') return null
  const { id, path, data } = value as Record<string, unknown>
  if (typeof id !== 'string' || typeof path !== 'string' || !data || typeof data !== 'object') return null
  return { id, path, data: data as DocumentData }
}

function checkDocumentPath(path: string): string {
  if (!isDocumentPath(path)) throw new DocumentError(`Not a document path: ${path}`, 422)
  return normalPath(path)
}

function checkCollectionPath(path: string): string {
  if (!isCollectionPath(path)) throw new DocumentError(`Not a collection path: ${path}`, 422)
  return normalPath(path)
}

async function getDocument(path: string): Promise<DocumentSnapshot | null> {
  const data = (await call('/documents/get', { path: checkDocumentPath(path) })) as { document?: unknown }
  return asSnapshot(data?.document)
}

async function queryDocuments(collectionPath: string, query?: DocumentQuery): Promise<DocumentSnapshot[]> {
  const data = (await call('/documents/query', { collection: checkCollectionPath(collectionPath), ...query })) as {
    documents?: unknown[]
  }
  return (data?.documents ?? []).map(asSnapshot).filter((doc): doc is DocumentSnapshot => doc !== null)
}

async function write(body: Record<string, unknown>): Promise<string> {
  const data = (await call('/documents/write', body)) as { id?: unknown }
  return typeof data?.id === 'string' ? data.id : ''
}

// ---- listeners

interface ChangeListener {
  /** Is a change of this document or collection of interest? */
  touches(path: string, collection: string): boolean
  reread(): void
}

/** Hands a change from the push stream to the listeners it touches. */
export function deliverDocumentChange(change: unknown): void {
  if (!change || typeof change !== 'object') return
  const record = change as Record<string, unknown>
  const collection = typeof record.collection === 'string' ? record.collection : ''
  const path = typeof record.path === 'string' ? record.path : ''
  if (!collection) return
  for (const listener of [...changeListeners]) if (listener.touches(path, collection)) listener.reread()
}

/** A listener that reads once now and again after each change it is told of, one read at a time. */
function listen<T>(
  read: () => Promise<T>,
  touches: ChangeListener['touches'],
  deliver: (value: T) => void,
  onError?: (error: Error) => void,
): Unsubscribe {
  let active = true
  let reading = false
  let again = false
  let last: string | undefined
  const entry: ChangeListener = {
    touches,
    reread() {
      if (!active) return
      if (reading) {
        again = true
        return
      }
      reading = true
      void read()
        .then((value) => {
          const text = JSON.stringify(value)
          if (active && text !== last) {
            last = text
            deliver(value)
          }
        })
        .catch((error: unknown) => {
          if (active) onError?.(error instanceof Error ? error : new Error(String(error)))
        })
        .finally(() => {
          reading = false
          if (again) {
            again = false
            entry.reread()
          }
        })
    },
  }
  changeListeners.add(entry)
  startStream()
  entry.reread()
  return () => {
    active = false
    changeListeners.delete(entry)
    if (!streamWanted()) stopStream()
  }
}

const documents: DocumentStore = {
  get: getDocument,
  query: queryDocuments,
  add: async (collectionPath, data) => write({ op: 'add', path: checkCollectionPath(collectionPath), data }),
  async set(path, data, options) {
    await write({ op: 'set', path: checkDocumentPath(path), data, merge: options?.merge === true })
  },
  async update(path, data) {
    await write({ op: 'update', path: checkDocumentPath(path), data })
  },
  async delete(path, options) {
    await write({ op: 'delete', path: checkDocumentPath(path), subcollections: options?.subcollections ?? [] })
  },
  onDocument(path, listener, onError) {
    const target = normalPath(path)
    return listen(
      () => getDocument(target),
      (changed, collection) => changed === target || collection === parentCollection(target),
      listener,
      onError,
    )
  },
  onQuery(collectionPath, query, listener, onError) {
    const target = normalPath(collectionPath)
    return listen(
      () => queryDocuments(target, query),
      (_changed, collection) => collection === target,
      listener,
      onError,
    )
  },
}

export const localBackend: FirebaseBackend = {
  kind: 'local',
  async signInWithCustomToken(customToken) {
    if (!customTokenUid(customToken)) throw new Error('Invalid custom token')
    const data = (await call('/local-firebase/identity', { customToken }, false)) as { uid?: unknown; token?: unknown }
    if (typeof data?.uid !== 'string' || typeof data.token !== 'string') throw new Error('No identity was issued')
    return setIdentity({ uid: data.uid, isAnonymous: false }, data.token)
  },
  async signInAnonymously() {
    restore()
    const kept = anonymousKept ?? readKept()
    const data = (await call('/local-firebase/anonymous', kept ? { token: kept.token } : {}, false)) as {
      uid?: unknown
      token?: unknown
    }
    if (typeof data?.uid !== 'string' || typeof data.token !== 'string') throw new Error('No identity was issued')
    keep({ uid: data.uid, token: data.token })
    return setIdentity({ uid: data.uid, isAnonymous: true }, data.token)
  },
  currentUser: () => {
    restore()
    return identity
  },
  onUserChange(listener) {
    restore()
    let reported = false
    const wrapped: UserListener = (user) => {
      reported = true
      listener(user)
    }
    userListeners.add(wrapped)
    queueMicrotask(() => {
      if (!reported && userListeners.has(wrapped)) wrapped(identity)
    })
    return () => {
      userListeners.delete(wrapped)
    }
  },
  getMessagingToken: () => Promise.resolve(null),
  onForegroundMessage(listener) {
    messageListeners.add(listener)
    startStream()
    return () => {
      messageListeners.delete(listener)
      if (!streamWanted()) stopStream()
    }
  },
  documents,
  idToken: () => Promise.resolve(identityToken),
}
