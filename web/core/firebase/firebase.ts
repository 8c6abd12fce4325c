// The application's one door to Firebase (Auth, Firestore, Messaging).
//
// With a Firebase project configured (VITE_FIREBASE_* build settings), the SDK is loaded on first use
// (a chunk of its own, so the sign-in page does not carry it). With nothing configured, the default here,
// the local back end stands in for it over the local API server (see local.ts). Nothing at start-up
// waits for Firebase: every call below fails quietly when it is unreachable.
import { fcmVapidKey, firebaseConfig, firebaseConfigured } from '@core/config'
import {
  createUnavailableBackend,
  DocumentError,
  type DocumentData,
  type DocumentQuery,
  type DocumentSnapshot,
  type DocumentStore,
  type FieldOp,
  type FirebaseBackend,
  type FirebaseIdentity,
  type PushMessage,
  type Unsubscribe,
} from '@core/firebase/backend'
import { localBackend } from '@core/firebase/local'

export type { FirebaseIdentity, PushMessage, Unsubscribe }
export { DocumentError }
export type { DocumentData, DocumentSnapshot, DocumentQuery, DocumentStore, FieldOp }
export { firebaseConfig, fcmVapidKey }

let loaded: FirebaseBackend | null = null
let loading: Promise<FirebaseBackend> | null = null

function loadBackend(): Promise<FirebaseBackend> {
  if (!loading) {
    loading = __FIREBASE_CONFIGURED__
      ? import('@core/firebase/remote')
          .then((remote) => remote.createRemoteBackend(firebaseConfig).backend)
          .catch(() => createUnavailableBackend())
      : Promise.resolve(localBackend)
    void loading.then((backend) => {
      loaded = backend
    })
  }
  return loading
}

/** Which back end serves Firebase calls. */
export function firebaseMode(): 'firebase' | 'local' {
  return firebaseConfigured ? 'firebase' : 'local'
}

/**
 * Signs in with the server's custom token, or anonymously without one. Gives the Firebase user id, or
 * null on any failure (not reported).
 */
export async function firebaseSignIn(customToken?: string | null): Promise<string | null> {
  try {
    const backend = await loadBackend()
    const user = customToken ? await backend.signInWithCustomToken(customToken) : await backend.signInAnonymously()
    return user.uid
  } catch {
    return null
  }
}

// The anonymous sign-in under way, shared by every caller so that one visitor gets one identity.
let anonymousSignIn: Promise<string | null> | null = null

function signInAnonymouslyOnce(): Promise<string | null> {
  anonymousSignIn ??= firebaseSignIn().finally(() => {
    anonymousSignIn = null
  })
  return anonymousSignIn
}

/**
 * The visitor's anonymous user id once there is one: the current identity's, else that of the anonymous
 * sign-in under way (or a new one). Null for a signed-in user, or when the sign-in fails.
 */
export async function anonymousUserId(): Promise<string | null> {
  const user = (await loadBackend()).currentUser()
  if (user) return user.isAnonymous ? user.uid : null
  return signInAnonymouslyOnce()
}

/** The current Firebase user, or null (also while the back end is still loading). */
export function currentFirebaseUser(): FirebaseIdentity | null {
  return loaded?.currentUser() ?? null
}

/** Follows the Firebase identity: first the current one once known, then every change. */
export function onFirebaseUserChange(listener: (user: FirebaseIdentity | null) => void): Unsubscribe {
  let active = true
  let unsubscribe: Unsubscribe | null = null
  void loadBackend().then((backend) => {
    if (active) unsubscribe = backend.onUserChange((user) => active && listener(user))
  })
  return () => {
    active = false
    unsubscribe?.()
  }
}

/** A push registration token requested with the web-push key, or null (refused, unsupported, failed). */
export async function getMessagingToken(): Promise<string | null> {
  try {
    return await (await loadBackend()).getMessagingToken(fcmVapidKey)
  } catch {
    return null
  }
}

/** Push messages that arrive while the application is in front. */
export function onForegroundMessage(listener: (message: PushMessage) => void): Unsubscribe {
  let active = true
  let unsubscribe: Unsubscribe | null = null
  void loadBackend().then((backend) => {
    if (active) unsubscribe = backend.onForegroundMessage(listener)
  })
  return () => {
    active = false
    unsubscribe?.()
  }
}

/**
 * Start-up: load the back end and watch the identity once; when no user was kept from an earlier run,
 * sign in anonymously in the background. A restored user is kept as it is.
 */
export function startFirebase(): void {
  let done = false
  const stop = onFirebaseUserChange((user) => {
    if (done) return
    done = true
    queueMicrotask(() => stop())
    if (!user) void signInAnonymouslyOnce()
  })
}

/** Follows a back end's listener once the back end has loaded; stopping before that cancels it. */
function subscribeLoaded(start: (backend: FirebaseBackend) => Unsubscribe): Unsubscribe {
  let active = true
  let unsubscribe: Unsubscribe | null = null
  void loadBackend().then((backend) => {
    if (active) unsubscribe = start(backend)
  })
  return () => {
    active = false
    unsubscribe?.()
  }
}

/** The document store of whichever back end serves Firebase calls. */
export const documents: DocumentStore = {
  get: async (path) => (await loadBackend()).documents.get(path),
  query: async (collectionPath, query) => (await loadBackend()).documents.query(collectionPath, query),
  add: async (collectionPath, data) => (await loadBackend()).documents.add(collectionPath, data),
  set: async (path, data, options) => (await loadBackend()).documents.set(path, data, options),
  update: async (path, data) => (await loadBackend()).documents.update(path, data),
  delete: async (path, options) => (await loadBackend()).documents.delete(path, options),
  onDocument: (path, listener, onError) =>
    subscribeLoaded((backend) => backend.documents.onDocument(path, listener, onError)),
  onQuery: (collectionPath, query, listener, onError) =>
    subscribeLoaded((backend) => backend.documents.onQuery(collectionPath, query, listener, onError)),
}

/** A field value the server sets to its own time when the write is stored. */
export function serverTime(): FieldOp {
  return { __op: 'serverTime' }
}

/** Adds the values to an array field, each once. */
export function arrayUnion(...values: unknown[]): FieldOp {
  return { __op: 'arrayUnion', values }
}

/** Removes every occurrence of the values from an array field. */
export function arrayRemove(...values: unknown[]): FieldOp {
  return { __op: 'arrayRemove', values }
}

/** The current identity's token for the REST server, or null (none, or unreachable). */
export async function firebaseIdToken(): Promise<string | null> {
  try {
    return await (await loadBackend()).idToken()
  } catch {
    return null
  }
}
