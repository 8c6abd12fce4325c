// Test helpers of pages that fetch: a fake server answering by method and path, and a page rendered over
// a real store.
import type { ReactElement } from 'react'
import { render } from '@testing-library/react'
import { Provider } from 'react-redux'
import type { Store } from '@reduxjs/toolkit'
import { Toaster } from 'sonner'
import { vi } from 'vitest'

export interface Sent {
  method: string
  path: string
  query: URLSearchParams
  body: unknown
}

type Handler = (sent: Sent) => Response | unknown

export const answer = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

/** Answers "METHOD /path" keys (a handler's plain value is sent as {data}); anything else 404. */
export function serve(routes: Record<string, Handler>): Sent[] {
  const sent: Sent[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const request = { method, path, query: url.searchParams, body: typeof init?.body === 'string' && init.body !== '' ? JSON.parse(init.body) : undefined }
    sent.push(request)
    const handler = routes[`${method} ${path}`]
    if (!handler) return answer(404, { message: `no answer for ${method} ${path}` })
    const out = handler(request)
    return out instanceof Response ? out : answer(200, { data: out })
  })
  return sent
}

/** The page over the store the test made (areas' test helpers cannot import the app's store themselves). */
export function renderPage<S extends Store>(page: ReactElement, store: S) {
  return {
    store,
    ...render(
      <Provider store={store}>
        {page}
        <Toaster />
      </Provider>,
    ),
  }
}
