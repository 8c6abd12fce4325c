// What the application needs from Firebase, whichever back end serves it.

export interface FirebaseIdentity {
  uid: string
  isAnonymous: boolean
}

/** A push message as Cloud Messaging delivers it. */
export interface PushMessage {
  notification?: { title?: string; body?: string }
  data?: Record<string, string>
}

export type Unsubscribe = () => void

export type DocumentData = Record<string, unknown>

/** Values a write may carry in place of a plain value. */
export type FieldOp =
  | { readonly __op: 'serverTime' }
  | { readonly __op: 'arrayUnion'; readonly values: unknown[] }
  | { readonly __op: 'arrayRemove'; readonly values: unknown[] }

/** A stored document. Server times read as milliseconds since the epoch, or null while still pending. */
export interface DocumentSnapshot {
  id: string
  path: string
  data: DocumentData
}

export interface DocumentQuery {
  where?: Array<{ field: string; op: '==' | 'array-contains'; value: unknown }>
  orderBy?: { field: string; direction?: 'asc' | 'desc' }
  limit?: number
}

/** A refused or failed document call: status 403, 404, 422 as the server answered (0 when unreachable). */
export class DocumentError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message)
    this.name = 'DocumentError'
  }
}

export interface DocumentStore {
  get(path: string): Promise<DocumentSnapshot | null>
  query(collectionPath: string, query?: DocumentQuery): Promise<DocumentSnapshot[]>
  /** Adds a document with a new id to the collection; gives the id. */
  add(collectionPath: string, data: DocumentData): Promise<string>
  set(path: string, data: DocumentData, options?: { merge?: boolean }): Promise<void>
  /** Keys may be dotted field paths ("reactions.👍"); the document must exist (404 otherwise). */
  update(path: string, data: DocumentData): Promise<void>
  /** Deletes the document; with `subcollections`, their documents too, in one write. */
  delete(path: string, options?: { subcollections?: string[] }): Promise<void>
  onDocument(
    path: string,
    listener: (doc: DocumentSnapshot | null) => void,
    onError?: (error: Error) => void,
  ): Unsubscribe
  onQuery(
    collectionPath: string,
    query: DocumentQuery,
    listener: (docs: DocumentSnapshot[]) => void,
    onError?: (error: Error) => void,
  ): Unsubscribe
}

/** A document store whose every call fails with the given error. */
export function createFailingDocumentStore(message: string): DocumentStore {
  const fail = () => Promise.reject(new DocumentError(message, 0))
  const failLater = (onError?: (error: Error) => void): Unsubscribe => {
    let active = true
    queueMicrotask(() => active && onError?.(new DocumentError(message, 0)))
    return () => {
      active = false
    }
  }
  return {
    get: fail,
    query: fail,
    add: fail,
    set: fail,
    update: fail,
    delete: fail,
    onDocument: (_path, _listener, onError) => failLater(onError),
    onQuery: (_path, _query, _listener, onError) => failLater(onError),
  }
}

export interface FirebaseBackend {
  readonly kind: 'firebase' | 'local' | 'unavailable'
  signInWithCustomToken(customToken: string): Promise<FirebaseIdentity>
  signInAnonymously(): Promise<FirebaseIdentity>
  currentUser(): FirebaseIdentity | null
  /** Reports the current identity once it is known (restored or none), then every change. */
  onUserChange(listener: (user: FirebaseIdentity | null) => void): Unsubscribe
  /** A push registration token, or null when push is refused or unsupported. */
  getMessagingToken(vapidKey: string): Promise<string | null>
  onForegroundMessage(listener: (message: PushMessage) => void): Unsubscribe
  readonly documents: DocumentStore
  /** The current identity's token to present to the REST server, or null when there is none. */
  idToken(): Promise<string | null>
}

/** Used when the Firebase library cannot be loaded: every call fails quietly. */
export function createUnavailableBackend(): FirebaseBackend {
  const fail = () => Promise.reject(new Error('Firebase is unavailable'))
  return {
    kind: 'unavailable',
    signInWithCustomToken: fail,
    signInAnonymously: fail,
    currentUser: () => null,
    onUserChange(listener) {
      let active = true
      queueMicrotask(() => active && listener(null))
      return () => {
        active = false
      }
    },
    getMessagingToken: () => Promise.resolve(null),
    onForegroundMessage: () => () => {},
    documents: createFailingDocumentStore('Firebase is unavailable'),
    idToken: () => Promise.resolve(null),
  }
}
