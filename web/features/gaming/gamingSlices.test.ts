import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { arcadeSetup } from './arcadeSlice'
import {
  addSessionItem,
  clearSessionDetail,
  closeSession,
  fetchSessionDetail,
  fetchSessions,
  selectClockOffset,
  selectSessionDetail,
  selectSnookerSessions,
  snookerSetup,
  startSession,
} from './snookerSlice'

interface Sent {
  method: string
  path: string
  body: unknown
}

function answer(respond: (path: string, method: string) => [number, unknown]) {
  const sent: Sent[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    const method = init?.method ?? 'GET'
    sent.push({ method, path, body: init?.body ? JSON.parse(String(init.body)) : undefined })
    const [status, body] = respond(path, method)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return sent
}

afterEach(() => {
  vi.restoreAllMocks()
})

describe('gaming slices', () => {
  it('each lounge sends its set-up to its own endpoints', async () => {
    const store = createAppStore()
    const sent = answer(() => [200, { data: [{ id: 's1', name: 'PS5', tableNumber: null, status: 'Available', notes: null }] }])
    await store.dispatch(arcadeSetup.fetchTables())
    await store.dispatch(arcadeSetup.updateTable({ id: 's1', name: 'PS5', tableNumber: null, status: 'Maintenance', notes: null }))
    await store.dispatch(snookerSetup.createSessionType({ name: 'Frame', billingMethod: 'per_game', rate: 500, description: '', isActive: true }))
    await store.dispatch(snookerSetup.deleteTable('t 1'))
    expect(sent.map((s) => `${s.method} ${s.path}`)).toEqual([
      'GET /admin/arcade/stations',
      'PATCH /admin/arcade/stations/s1',
      'POST /admin/snooker/session-types',
      'DELETE /admin/snooker/tables/t%201',
    ])
    expect(sent[1].body).toEqual({ name: 'PS5', tableNumber: null, status: 'Maintenance', notes: null })
    expect(store.getState().admin.arcade.stations.map((s) => s.name)).toEqual(['PS5'])
    expect(store.getState().admin.snooker.tables).toEqual([])
  })

  it('keeps the server clock offset from the answers and the detail until cleared', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_000_000)
    const store = createAppStore()
    answer((path) =>
      path === '/admin/snooker/sessions'
        ? [200, { data: [{ id: 'g1', status: 'Active' }], serverTime: 1_000_000 + 90_000 }]
        : [200, { data: { id: 'g1', status: 'Active' }, serverTime: 1_000_000 - 30_000 }],
    )
    await store.dispatch(fetchSessions())
    expect(selectSnookerSessions(store.getState()).map((s) => s.id)).toEqual(['g1'])
    expect(selectClockOffset(store.getState())).toBe(90_000)
    await store.dispatch(fetchSessionDetail('g1'))
    expect(selectClockOffset(store.getState())).toBe(-30_000)
    expect(selectSessionDetail(store.getState())?.id).toBe('g1')
    store.dispatch(clearSessionDetail())
    expect(selectSessionDetail(store.getState())).toBeNull()
  })

  it('actions send their bodies and reject with the server message, else "Failed"', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [409, { message: 'Table 1 is not available' }]
    const sent = answer(() => reply)
    const started = await store.dispatch(startSession({ tableId: 't1', player1Id: 'a', player2Id: 'b', notes: null }))
    expect(started.payload).toBe('Table 1 is not available')
    expect(sent[0]).toEqual({ method: 'POST', path: '/admin/snooker/sessions/start', body: { tableId: 't1', player1Id: 'a', player2Id: 'b', notes: null } })
    reply = [500, 'not json']
    expect((await store.dispatch(closeSession({ id: 'g1', winner: 'player2' }))).payload).toBe('Failed')
    expect(sent[1]).toEqual({ method: 'POST', path: '/admin/snooker/sessions/g1/close', body: { winner: 'player2' } })
    reply = [201, { data: {} }]
    const added = await store.dispatch(
      addSessionItem({ sessionId: 'g1', productId: 'p1', productName: 'Cola', unitPrice: 150, quantity: 2, playerSide: 'player1' }),
    )
    expect(added.meta.requestStatus).toBe('fulfilled')
    expect(sent[2]).toEqual({
      method: 'POST',
      path: '/admin/snooker/sessions/g1/items',
      body: { productId: 'p1', productName: 'Cola', unitPrice: 150, quantity: 2, playerSide: 'player1' },
    })
    expect(store.getState().admin.snooker.actionLoading).toBe(false)
  })
})
