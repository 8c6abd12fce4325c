// The local back end's foreground messages, from the local server's push stream.
import { afterEach, describe, expect, it, vi } from 'vitest'
import { localBackend, resetLocalBackend } from '@core/firebase/local'
import type { PushMessage } from '@core/firebase/backend'
import { pushMessageOf } from '@core/push/pushStream'

const encoder = new TextEncoder()

/** A fetch whose push stream sends the pieces and then stays open until the request is aborted. */
function streamingFetch(pieces: string[]) {
  const requests: { url: string; headers: Headers; signal: AbortSignal | null | undefined }[] = []
  const fetchMock = vi.fn(async (url: string, init: RequestInit = {}) => {
    requests.push({ url, headers: new Headers(init.headers), signal: init.signal })
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        for (const piece of pieces) controller.enqueue(encoder.encode(piece))
        init.signal?.addEventListener('abort', () => controller.error(new DOMException('aborted', 'AbortError')))
      },
    })
    return new Response(body, { status: 200, headers: { 'Content-Type': 'text/event-stream' } })
  })
  vi.stubGlobal('fetch', fetchMock)
  return requests
}

async function until(check: () => boolean) {
  for (let i = 0; i < 100 && !check(); i++) await new Promise((r) => setTimeout(r, 5))
}

afterEach(() => {
  resetLocalBackend()
  vi.unstubAllGlobals()
})

describe('the local push stream', () => {
  it('opens while someone listens, with the access token, and delivers messages cut anywhere', async () => {
    localStorage.setItem('pos_access_token', 'secret-token')
    const message = '{"notification":{"title":"Permissions updated","body":"New pages"},"data":{"type":"permission_update","notificationId":"n-1"}}'
    const requests = streamingFetch([': connected\n\nevent: pu', `sh\ndata: ${message.slice(0, 30)}`, `${message.slice(30)}\n`, '\n'])
    const seen: PushMessage[] = []

    const stop = localBackend.onForegroundMessage((m) => seen.push(m))
    await until(() => seen.length > 0)
    expect(requests).toHaveLength(1)
    expect(requests[0].url).toMatch(/\/api\/v1\/push\/stream$/)
    expect(requests[0].headers.get('Authorization')).toBe('Bearer secret-token')
    expect(seen).toEqual([
      {
        notification: { title: 'Permissions updated', body: 'New pages' },
        data: { type: 'permission_update', notificationId: 'n-1' },
      },
    ])

    // A second listener shares the stream; the last one to leave closes it.
    const stopSecond = localBackend.onForegroundMessage(() => {})
    expect(requests).toHaveLength(1)
    stop()
    expect(requests[0].signal?.aborted).toBe(false)
    stopSecond()
    expect(requests[0].signal?.aborted).toBe(true)
  })

  it('does not ask for a stream without a signed-in user', async () => {
    const requests = streamingFetch([])
    const stop = localBackend.onForegroundMessage(() => {})
    await new Promise((r) => setTimeout(r, 20))
    stop()
    expect(requests).toHaveLength(0)
  })

  it.each([
    ['not JSON', 'nope', null],
    ['a list', '[1]', null],
    ['no parts', '{}', {}],
    ['text members only', '{"notification":{"title":5,"body":"b"},"data":{"type":"x","n":1}}', { notification: { body: 'b' }, data: { type: 'x' } }],
  ])('reads %s as a message', (_, data, want) => {
    expect(pushMessageOf(data)).toEqual(want)
  })
})
