// Test wiring of the chats: the Firebase facade over an in-memory document store and a settable
// identity, and a recorder of the REST requests.
import { vi } from 'vitest'
import { createFakeDocumentStore, type FakeDocumentStore } from '@core/firebase/fakeDocuments'
import type { DocumentStore, FirebaseIdentity } from '@core/firebase/firebase'

export const channel = {
  store: createFakeDocumentStore() as FakeDocumentStore,
  user: null as FirebaseIdentity | null,
  listeners: new Set<(user: FirebaseIdentity | null) => void>(),
}

/** A fresh store and the given identity (null: nobody). */
export function resetChannel(user: FirebaseIdentity | null): FakeDocumentStore {
  channel.store = createFakeDocumentStore()
  channel.user = user
  channel.listeners.clear()
  return channel.store
}

export function changeUser(user: FirebaseIdentity | null): void {
  channel.user = user
  for (const listener of channel.listeners) listener(user)
}

/** An anonymous sign-in: a signed-in user stays, otherwise the given visitor arrives. */
export function anonymousSignIn(visitor: FirebaseIdentity) {
  return async () => {
    if (channel.user) return channel.user.isAnonymous ? channel.user.uid : null
    changeUser(visitor)
    return visitor.uid
  }
}

/** The document store the hooks see: always the current fake. */
export const documentsProxy = new Proxy({} as DocumentStore, {
  get: (_target, key) => {
    const value = (channel.store as unknown as Record<string | symbol, unknown>)[key]
    return typeof value === 'function' ? value.bind(channel.store) : value
  },
})

export function onUserChange(listener: (user: FirebaseIdentity | null) => void) {
  channel.listeners.add(listener)
  queueMicrotask(() => channel.listeners.has(listener) && listener(channel.user))
  return () => {
    channel.listeners.delete(listener)
  }
}

export interface Call {
  method: string
  path: string
  headers: Headers
  body: unknown
}
type Answer = [number, unknown]

/** Answers REST requests from the table ("METHOD /path"); others get 404. Gives the calls made. */
export function mockRest(routes: Record<string, Answer | ((call: Call) => Answer)>): Call[] {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call: Call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      headers: new Headers(init?.headers),
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const route = routes[`${call.method} ${call.path}`]
    const [status, body] = route === undefined ? [404, { message: 'not here' }] : typeof route === 'function' ? route(call) : route
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}
