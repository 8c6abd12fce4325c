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
  }
}
