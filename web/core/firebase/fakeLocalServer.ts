// A stand-in for the local API server's identity, document and push-stream endpoints, as a fetch
// function for tests. Documents are kept by a fake document store; the push stream sends what the test
// hands to `pushChange`.
import { customTokenUid } from '@core/firebase/local'
import { createFakeDocumentStore, type FakeDocumentStore } from '@core/firebase/fakeDocuments'
import { DocumentError } from '@core/firebase/backend'

export interface FakeLocalServer {
  fetch: (url: string, init?: RequestInit) => Promise<Response>
  store: FakeDocumentStore
  /** Every request: path after /api/v1, its headers and parsed body. */
  requests: Array<{ path: string; headers: Headers; body: unknown }>
  /** Sends a "document" event to every open push stream. */
  pushChange(change: object): void
  /** Ends every open push stream (as a dropped connection would). */
  dropStreams(): void
  openStreams(): number
  /** Tokens the server no longer accepts. */
  forget(token: string): void
}

const encoder = new TextEncoder()

function reply(status: number, body: object): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
}

export function createFakeLocalServer(): FakeLocalServer {
  const store = createFakeDocumentStore()
  const tokens = new Map<string, { uid: string; anonymous: boolean }>()
  const streams = new Set<ReadableStreamDefaultController<Uint8Array>>()
  const requests: FakeLocalServer['requests'] = []
  let issued = 0

  const issue = (uid: string, anonymous: boolean) => {
    const token = `h.p.${++issued}`
    tokens.set(token, { uid, anonymous })
    return token
  }

  async function handle(path: string, headers: Headers, body: Record<string, unknown>, signal?: AbortSignal | null) {
    if (path === '/local-firebase/anonymous') {
      const kept = typeof body.token === 'string' ? tokens.get(body.token) : undefined
      if (kept?.anonymous) return reply(200, { data: { uid: kept.uid, token: body.token, anonymous: true } })
      const uid = `anon_${issued + 1}`
      return reply(200, { data: { uid, token: issue(uid, true), anonymous: true } })
    }
    if (path === '/local-firebase/identity') {
      const uid = customTokenUid(String(body.customToken ?? ''))
      if (!uid) return reply(400, { message: 'Invalid or expired custom token' })
      return reply(200, { data: { uid, token: issue(uid, false), anonymous: false } })
    }
    const presented = headers.get('X-Firebase-Identity')
    const who = presented ? tokens.get(presented) : undefined
    if (!who && !headers.get('Authorization')) return reply(401, { message: 'Authentication required' })
    if (path === '/push/stream') {
      let own: ReadableStreamDefaultController<Uint8Array> | null = null
      const stream = new ReadableStream<Uint8Array>({
        start(controller) {
          own = controller
          streams.add(controller)
          controller.enqueue(encoder.encode(': connected\n\n'))
          signal?.addEventListener('abort', () => {
            streams.delete(controller)
            controller.error(new DOMException('aborted', 'AbortError'))
          })
        },
        cancel() {
          if (own) streams.delete(own)
        },
      })
      return new Response(stream, { status: 200, headers: { 'Content-Type': 'text/event-stream' } })
    }
    try {
      if (path === '/documents/get') return reply(200, { data: { document: await store.get(String(body.path)) } })
      if (path === '/documents/query') {
        const { collection, ...query } = body
        return reply(200, { data: { documents: await store.query(String(collection), query) } })
      }
      if (path === '/documents/write') {
        const target = String(body.path)
        const data = body.data as Record<string, unknown>
        if (body.op === 'add') {
          const id = await store.add(target, data)
          return reply(200, { data: { id, path: `${target}/${id}` } })
        }
        if (body.op === 'set') await store.set(target, data, { merge: body.merge === true })
        else if (body.op === 'update') await store.update(target, data)
        else if (body.op === 'delete') await store.delete(target, { subcollections: body.subcollections as string[] })
        return reply(200, { data: { id: target.split('/').pop(), path: target } })
      }
    } catch (error) {
      if (error instanceof DocumentError) return reply(error.status, { message: error.message })
      throw error
    }
    return reply(404, { message: 'Not found' })
  }

  return {
    store,
    requests,
    async fetch(url, init = {}) {
      const path = new URL(url, 'http://localhost').pathname.replace(/^\/api\/v1/, '')
      const headers = new Headers(init.headers)
      let body: Record<string, unknown> = {}
      if (typeof init.body === 'string' && init.body) body = JSON.parse(init.body) as Record<string, unknown>
      requests.push({ path, headers, body })
      return handle(path, headers, body, init.signal)
    },
    pushChange(change) {
      const text = encoder.encode(`event: document\ndata: ${JSON.stringify(change)}\n\n`)
      for (const controller of streams) controller.enqueue(text)
    },
    dropStreams() {
      for (const controller of [...streams]) controller.close()
      streams.clear()
    },
    openStreams: () => streams.size,
    forget(token) {
      tokens.delete(token)
    },
  }
}
