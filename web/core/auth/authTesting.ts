// Test helper: a fetch stand-in answering "METHOD /path" keys of the API, recording every request.
import { vi } from 'vitest'
import { apiBaseUrl } from '@core/api'

export type Answer = Response | (() => Response | Promise<Response>)

export interface SentRequest {
  method: string
  path: string
  body: unknown
  headers: Headers
}

export function json(status: number, body: unknown, statusText = ''): Response {
  return new Response(JSON.stringify(body), { status, statusText, headers: { 'Content-Type': 'application/json' } })
}

/** Installs fetch as a stub; unknown requests answer 404. Returns the list of requests made. */
export function fakeServer(answers: Record<string, Answer>) {
  const sent: SentRequest[] = []
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(String(input))
    const path = url.href.slice(apiBaseUrl.length).split('?')[0]
    const method = (init?.method ?? 'GET').toUpperCase()
    const text = typeof init?.body === 'string' ? init.body : undefined
    sent.push({ method, path, body: text ? JSON.parse(text) : undefined, headers: new Headers(init?.headers) })
    const answer = answers[`${method} ${path}`]
    if (!answer) return json(404, { message: `no answer for ${method} ${path}` })
    return typeof answer === 'function' ? answer() : answer.clone()
  })
  vi.stubGlobal('fetch', fetchMock)
  return { sent, fetchMock }
}
