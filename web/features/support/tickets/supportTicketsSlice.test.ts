import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { fakeServer, json } from '@core/auth/authTesting'
import supportTicketsReducer, {
  deleteSupportTicket,
  fetchSupportTickets,
  selectSupportTickets,
  selectSupportTicketsError,
  selectSupportTicketsLoading,
  selectSupportTicketsSaving,
  updateSupportTicket,
  type SupportTicketChanges,
} from './supportTicketsSlice'

afterEach(() => vi.unstubAllGlobals())

const createStore = () => createStoreWith({ superAdmin: { supportTickets: supportTicketsReducer } })
const one = { id: 't1', ticketRef: 'SUP-00001', title: 'One', status: 'open', priority: 'low' }
const two = { id: 't2', ticketRef: 'SUP-00002', title: 'Two', status: 'closed', priority: 'high' }
const changes: SupportTicketChanges = {
  title: 'One again',
  description: null,
  status: 'resolved',
  priority: 'low',
  imageUrl: null,
  assignedToId: null,
  assignedToName: null,
}

describe('support tickets slice', () => {
  it('loads the list, then replaces an edited ticket and drops a removed one', async () => {
    const store = createStore()
    const { sent } = fakeServer({
      'GET /support/tickets': json(200, { data: [one, two] }),
      'PATCH /support/tickets/t1': json(200, { data: { ...one, ...changes } }),
      'DELETE /support/tickets/t2': json(200, { data: { id: 't2' } }),
    })
    const loading = store.dispatch(fetchSupportTickets())
    expect(selectSupportTicketsLoading(store.getState())).toBe(true)
    await loading
    expect(selectSupportTickets(store.getState()).map((t) => t.ticketRef)).toEqual(['SUP-00001', 'SUP-00002'])

    const saving = store.dispatch(updateSupportTicket({ id: 't1', data: changes }))
    expect(selectSupportTicketsSaving(store.getState())).toBe(true)
    await saving
    expect(selectSupportTicketsSaving(store.getState())).toBe(false)
    expect(sent.find((r) => r.method === 'PATCH')?.body).toEqual(changes)
    expect(selectSupportTickets(store.getState())[0]).toMatchObject({ title: 'One again', status: 'resolved' })

    expect((await store.dispatch(deleteSupportTicket('t2'))).payload).toBe('t2')
    expect(selectSupportTickets(store.getState()).map((t) => t.id)).toEqual(['t1'])
  })

  it('names a failed load with its fixed text and keeps the list empty', async () => {
    const store = createStore()
    fakeServer({ 'GET /support/tickets': json(403, { message: 'You do not have permission to do this' }) })
    expect((await store.dispatch(fetchSupportTickets())).payload).toBe('Failed to fetch tickets')
    expect(selectSupportTickets(store.getState())).toEqual([])
    expect(selectSupportTicketsError(store.getState())).toBe('Failed to fetch tickets')
  })

  it.each([
    ['the answer text', json(422, { message: 'Title is required' }), 'Title is required', 'Gone'],
    ['the fallback', json(500, {}), 'Failed to update', 'Failed to delete'],
  ])('rejects a refused edit and removal with %s', async (_name, answer, updateText, deleteText) => {
    const store = createStore()
    fakeServer({
      'PATCH /support/tickets/t1': answer,
      'DELETE /support/tickets/t1': deleteText === 'Gone' ? json(404, { message: 'Gone' }) : json(500, {}),
    })
    expect((await store.dispatch(updateSupportTicket({ id: 't1', data: changes }))).payload).toBe(updateText)
    expect(selectSupportTicketsSaving(store.getState())).toBe(false)
    expect((await store.dispatch(deleteSupportTicket('t1'))).payload).toBe(deleteText)
  })

  it('names an unsent request with the operation', async () => {
    const store = createStore()
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('offline'))))
    expect((await store.dispatch(fetchSupportTickets())).payload).toBe('Failed to fetch tickets')
    expect((await store.dispatch(updateSupportTicket({ id: 't1', data: changes }))).payload).toBe('Failed to update ticket')
    expect((await store.dispatch(deleteSupportTicket('t1'))).payload).toBe('Failed to delete ticket')
  })
})
