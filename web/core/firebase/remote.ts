// The Firebase SDK back end, loaded only when a Firebase project is configured. The only module of the
// application that imports the Firebase library.
import { initializeApp, type FirebaseApp, type FirebaseOptions } from 'firebase/app'
import {
  getAuth,
  onAuthStateChanged,
  signInAnonymously,
  signInWithCustomToken,
  type Auth,
  type User as SdkUser,
} from 'firebase/auth'
import {
  addDoc,
  arrayRemove,
  arrayUnion,
  collection,
  deleteDoc,
  doc,
  getDoc,
  getDocs,
  getFirestore,
  limit,
  onSnapshot,
  orderBy,
  query,
  serverTimestamp,
  setDoc,
  updateDoc,
  where,
  writeBatch,
  type Firestore,
} from 'firebase/firestore'
import { getMessaging, getToken, isSupported, onMessage, type Messaging } from 'firebase/messaging'
import type { FirebaseBackend, FirebaseIdentity } from '@core/firebase/backend'
import { createFirestoreDocuments, type FirestoreCalls } from '@core/firebase/firestoreDocuments'

export interface FirebaseInstances {
  firebaseApp: FirebaseApp
  firebaseAuth: Auth
  firestoreDb: Firestore
  /** Null where the browser does not support push (no service worker, custom scheme). */
  firebaseMessaging: Promise<Messaging | null>
}

const firestoreCalls: FirestoreCalls = {
  addDoc,
  arrayRemove,
  arrayUnion,
  collection,
  deleteDoc,
  doc,
  getDoc,
  getDocs,
  limit,
  onSnapshot,
  orderBy,
  query,
  serverTimestamp,
  setDoc,
  updateDoc,
  where,
  writeBatch,
} as unknown as FirestoreCalls

function toIdentity(user: SdkUser | null): FirebaseIdentity | null {
  return user ? { uid: user.uid, isAnonymous: user.isAnonymous } : null
}

export function createRemoteBackend(config: FirebaseOptions): { backend: FirebaseBackend; instances: FirebaseInstances } {
  const firebaseApp = initializeApp(config)
  const firebaseAuth = getAuth(firebaseApp)
  const firestoreDb = getFirestore(firebaseApp)
  const firebaseMessaging = isSupported()
    .then((supported) => (supported ? getMessaging(firebaseApp) : null))
    .catch(() => null)

  const backend: FirebaseBackend = {
    kind: 'firebase',
    signInWithCustomToken: async (token) => toIdentity((await signInWithCustomToken(firebaseAuth, token)).user)!,
    signInAnonymously: async () => toIdentity((await signInAnonymously(firebaseAuth)).user)!,
    currentUser: () => toIdentity(firebaseAuth.currentUser),
    onUserChange: (listener) => onAuthStateChanged(firebaseAuth, (user) => listener(toIdentity(user))),
    async getMessagingToken(vapidKey) {
      const messaging = await firebaseMessaging
      if (!messaging) return null
      try {
        return (await getToken(messaging, { vapidKey })) || null
      } catch {
        return null
      }
    },
    onForegroundMessage(listener) {
      let unsubscribe: (() => void) | null = null
      let active = true
      void firebaseMessaging.then((messaging) => {
        if (active && messaging) {
          unsubscribe = onMessage(messaging, (payload) =>
            listener({ notification: payload.notification, data: payload.data }),
          )
        }
      })
      return () => {
        active = false
        unsubscribe?.()
      }
    },
    documents: createFirestoreDocuments(firestoreDb, firestoreCalls),
    idToken: async () => (firebaseAuth.currentUser ? firebaseAuth.currentUser.getIdToken() : null),
  }
  return { backend, instances: { firebaseApp, firebaseAuth, firestoreDb, firebaseMessaging } }
}
