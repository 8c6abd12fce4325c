import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  createClientInvoice,
  createProjectClient,
  deleteProjectClient,
  fetchInvoiceSummary,
  fetchProjectClients,
  payClientInstallment,
  recordClientPayment,
  selectProjectClients,
  selectProjectClientsActionLoading,
  selectProjectClientsError,
  selectProjectClientsLoading,
  updateProjectClient,
} from './projectClientsSlice'

interface Call {
  method: string
  path: string
  body: unknown
  key: string | null
}
type Reply = { status: number; body?: unknown } | 'network'

function mockServer(reply: (call: Call) => Reply) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const headers = new Headers(init?.headers)
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
      key: headers.get('Idempotency-Key'),
    }
    calls.push(call)
    const r = reply(call)
    if (r === 'network') throw new TypeError('Failed to fetch')
    return new Response(r.body === undefined ? '' : JSON.stringify(r.body), { status: r.status })
  })
  return calls
}

afterEach(() => vi.restoreAllMocks())

describe('project clients slice', () => {
  it('loads the list, and a failed load empties it and keeps the error', async () => {
    const store = createAppStore()
    expect(selectProjectClientsLoading(store.getState())).toBe(true)
    let refuse = false
    mockServer(() => (refuse ? { status: 500 } : { status: 200, body: { data: [{ id: 'c', name: 'Acme' }] } }))
    await store.dispatch(fetchProjectClients())
    expect(selectProjectClients(store.getState())).toEqual([{ id: 'c', name: 'Acme' }])
    refuse = true
    await store.dispatch(fetchProjectClients())
    expect(selectProjectClients(store.getState())).toEqual([])
    expect(selectProjectClientsError(store.getState())).toBe('Failed to load')
    expect(selectProjectClientsLoading(store.getState())).toBe(false)
  })

  it('puts a created client in the list at once, once', async () => {
    const store = createAppStore()
    const created = { id: 'n', name: 'Pine Street Co' }
    mockServer((c) => (c.method === 'POST' ? { status: 201, body: { data: created } } : { status: 200, body: { data: [{ id: 'c', name: 'Acme' }] } }))
    await store.dispatch(fetchProjectClients())
    await store.dispatch(createProjectClient({ name: 'Pine Street Co' }))
    expect(selectProjectClients(store.getState())).toEqual([{ id: 'c', name: 'Acme' }, created])
    await store.dispatch(fetchProjectClients())
    expect(selectProjectClients(store.getState())).toEqual([{ id: 'c', name: 'Acme' }])
  })

  it('rejects each write with the answer message or its own text, also on a network failure', async () => {
    const store = createAppStore()
    let reply: Reply = { status: 422, body: { message: 'Client name is required' } }
    const calls = mockServer(() => reply)
    expect((await store.dispatch(createProjectClient({ name: '' }))).payload).toBe('Client name is required')
    reply = { status: 500 }
    expect((await store.dispatch(updateProjectClient({ id: 'c/1', name: 'A' }))).payload).toBe('Failed to update')
    expect((await store.dispatch(deleteProjectClient('c'))).payload).toBe('Failed to delete')
    expect((await store.dispatch(fetchInvoiceSummary())).payload).toBe('Failed to load summary')
    reply = { status: 422, body: { message: 'Lines are wrong' } }
    expect((await store.dispatch(createClientInvoice({ clientId: 'c', body: {} as never }))).payload).toBe('Failed to create invoice')
    reply = 'network'
    expect((await store.dispatch(createProjectClient({ name: 'A' }))).payload).toBe('Failed to create')
    expect(calls.map((c) => `${c.method} ${c.path}`)).toEqual([
      'POST /admin/project-clients',
      'PATCH /admin/project-clients/c%2F1',
      'DELETE /admin/project-clients/c',
      'GET /admin/project-clients/invoice-summary',
      'POST /admin/project-clients/c/invoices',
      'POST /admin/project-clients',
    ])
    expect(selectProjectClientsActionLoading(store.getState())).toBe(false)
  })

  it('sends payments under their idempotency key and rejects with the answer error', async () => {
    const store = createAppStore()
    let reply: Reply = { status: 200, body: { data: { id: 'i', status: 'Paid' } } }
    const calls = mockServer(() => reply)
    const paid = await store.dispatch(
      payClientInstallment({ clientId: 'c', invoiceId: 'i', installmentId: 'n', idempotencyKey: 'k1' }),
    )
    expect(paid.payload).toEqual({ id: 'i', status: 'Paid' })
    reply = { status: 422, body: { error: 'The payment is above the pending amount' } }
    const refused = await store.dispatch(recordClientPayment({ clientId: 'c', invoiceId: 'i', amount: 5, note: 'cash', idempotencyKey: 'k2' }))
    expect(refused.payload).toBe('The payment is above the pending amount')
    expect(calls).toEqual([
      { method: 'PATCH', path: '/admin/project-clients/c/invoices/i/installments/n/pay', body: undefined, key: 'k1' },
      { method: 'PATCH', path: '/admin/project-clients/c/invoices/i/record-payment', body: { amount: 5, note: 'cash' }, key: 'k2' },
    ])
  })
})
