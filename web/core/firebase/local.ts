// The local back end, used when no Firebase project is configured (the default build).
//
// Identity: kept in memory for the life of the page, as a fresh page load of the real library would
// restore it, except that nothing is persisted: after a reload the start-up watch finds no user and signs
// in anonymously, and the shell's identity watch exchanges it for the session user's custom token.
// Custom tokens are those the local API server issues from "/user/firebase-token": the Firebase
// custom-token shape (header.payload.signature, base64url JSON), whose payload names the user in "uid".
// The token is kept so that later exchanges with the local server's document channel can present it.
//
// Push: foreground messages come from the local server's push stream, open while anyone listens for
// them; each message goes to deliverForegroundMessage. getMessagingToken answers null: the stream
// needs no registration token.
import type { FirebaseBackend, FirebaseIdentity, PushMessage } from '@core/firebase/backend'
import { connectPushStream } from '@core/push/pushStream'

function randomId(): string {
  const bytes = new Uint8Array(16)
  crypto.getRandomValues(bytes)
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')
}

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

let identity: FirebaseIdentity | null = null
let identityToken: string | null = null
const userListeners = new Set<UserListener>()
const messageListeners = new Set<MessageListener>()
let closeStream: (() => void) | null = null

function stopStream(): void {
  closeStream?.()
  closeStream = null
}

function setIdentity(next: FirebaseIdentity, token: string | null): FirebaseIdentity {
  identity = next
  identityToken = token
  for (const listener of [...userListeners]) listener(identity)
  return next
}

/** The custom token the current identity signed in with (null for an anonymous one). */
export function localIdentityToken(): string | null {
  return identityToken
}

/** Hands a message from the local push stream to the page's foreground listeners. */
export function deliverForegroundMessage(message: PushMessage): void {
  for (const listener of [...messageListeners]) listener(message)
}

/** Forgets the identity and every listener (tests). */
export function resetLocalBackend(): void {
  identity = null
  identityToken = null
  userListeners.clear()
  messageListeners.clear()
  stopStream()
}

export const localBackend: FirebaseBackend = {
  kind: 'local',
  async signInWithCustomToken(customToken) {
    const uid = customTokenUid(customToken)
    if (!uid) throw new Error('Invalid custom token')
    return setIdentity({ uid, isAnonymous: false }, customToken)
  },
  async signInAnonymously() {
    return setIdentity({ uid: `anonymous-${randomId()}`, isAnonymous: true }, null)
  },
  currentUser: () => identity,
  onUserChange(listener) {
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
    if (!closeStream) closeStream = connectPushStream(deliverForegroundMessage)
    return () => {
      messageListeners.delete(listener)
      if (messageListeners.size === 0) stopStream()
    }
  },
}
