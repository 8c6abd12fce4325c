// Test stand-in for the server: records each request and answers with what the test gives.
import { vi } from 'vitest'

export interface Call {
  method: string
  path: string
  /** The query as sent, with its "?". */
  search: string
  query: URLSearchParams
  body: unknown
}

export const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

/** Replaces fetch; `answer` gives a status and a body, or a whole response. */
export function mockFetch(answer: (call: Call) => [number, unknown] | Response): Call[] {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call: Call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      search: url.search,
      query: url.searchParams,
      body: typeof init?.body === 'string' && init.body !== '' ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const answered = answer(call)
    return answered instanceof Response ? answered : json(...answered)
  })
  return calls
}

/** A customer book with one customer that keeps the ones added; answers its own requests, else null. */
export function customerBook() {
  const customers = [{ id: 'c-old', name: 'Nadia Rahman', phone: '+12025550181' }]
  return ({ method, path, body }: Call): Response | null => {
    if (path === '/admin/customers' && method === 'GET') return json(200, { data: customers, total: customers.length })
    if (path === '/admin/customers' && method === 'POST') {
      const made = { id: `c-new-${customers.length}`, ...(body as object) } as (typeof customers)[number]
      customers.push(made)
      return json(201, { data: made })
    }
    return null
  }
}
