import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  checkoutSession,
  closeSession,
  fetchDashboard,
  fetchSessions,
  selectArcadeClockOffset,
  selectArcadeDashboard,
  selectArcadeSessions,
  updateSessionCustomer,
} from './arcadeSlice'

interface Sent {
  method: string
  path: string
  body: unknown
  key: string | null
}

function answer(respond: (path: string, method: string) => [number, unknown]) {
  const sent: Sent[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    const method = init?.method ?? 'GET'
    sent.push({ method, path, body: init?.body ? JSON.parse(String(init.body)) : undefined, key: new Headers(init?.headers).get('Idempotency-Key') })
    const [status, body] = respond(path, method)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return sent
}

afterEach(() => {
  vi.restoreAllMocks()
})

describe('arcade slice', () => {
  it('loads sessions and the dashboard and keeps the server clock offset', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(5_000_000)
    const store = createAppStore()
    answer((path) =>
      path === '/admin/arcade/sessions'
        ? [200, { data: [{ id: 'a1', status: 'Active' }], total: 1, serverTime: 5_000_000 + 3 * 3_600_000 }]
        : [200, { data: { stats: { activeSessions: 1 }, tables: [] }, serverTime: 5_000_000 - 1_000 }],
    )
    await store.dispatch(fetchSessions())
    expect(selectArcadeSessions(store.getState()).map((s) => s.id)).toEqual(['a1'])
    expect(selectArcadeClockOffset(store.getState())).toBe(3 * 3_600_000)
    await store.dispatch(fetchDashboard())
    expect(selectArcadeDashboard(store.getState())?.stats?.activeSessions).toBe(1)
    expect(selectArcadeClockOffset(store.getState())).toBe(-1_000)
  })

  it('checkout sends the method under its key and gives the order number and the sale', async () => {
    const store = createAppStore()
    const sent = answer(() => [200, { data: { orderNumber: 'ORD-00007', order: { subtotal: 90, totalAmount: 99 } } }])
    const paid = await store.dispatch(checkoutSession({ id: 'a 1', paymentMethod: 'Bank Transfer', idempotencyKey: 'key-1' }))
    expect(paid.payload).toEqual({ orderNumber: 'ORD-00007', order: { subtotal: 90, totalAmount: 99 } })
    expect(sent).toEqual([{ method: 'POST', path: '/admin/arcade/sessions/a%201/checkout', body: { paymentMethod: 'Bank Transfer' }, key: 'key-1' }])
    answer(() => [200, { data: { session: {} } }])
    expect((await store.dispatch(checkoutSession({ id: 'a1', paymentMethod: 'Cash' }))).payload).toEqual({ orderNumber: null, order: null })
  })

  it('refusals reject with the server message, else "Failed"', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [409, { message: 'End the session before collecting payment' }]
    const sent = answer(() => reply)
    expect((await store.dispatch(checkoutSession({ id: 'a1', paymentMethod: 'Cash' }))).payload).toBe('End the session before collecting payment')
    reply = [409, { message: 'The customer of a paid session cannot be changed' }]
    expect((await store.dispatch(updateSessionCustomer({ sessionId: 'a1', customerId: null }))).payload).toBe(
      'The customer of a paid session cannot be changed',
    )
    expect(sent[1]).toMatchObject({ method: 'PATCH', path: '/admin/arcade/sessions/a1/customer', body: { customerId: null } })
    reply = [502, 'gateway']
    expect((await store.dispatch(closeSession({ id: 'a1' }))).payload).toBe('Failed')
    expect(sent[2]).toMatchObject({ method: 'POST', path: '/admin/arcade/sessions/a1/close', body: {} })
    expect(store.getState().admin.arcade.actionLoading).toBe(false)
  })
})
