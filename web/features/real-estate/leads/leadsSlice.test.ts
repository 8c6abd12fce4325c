import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import leadsReducer, {
  convertLead,
  createLead,
  fetchLeads,
  importLeads,
  selectLeads,
  selectLeadsActionLoading,
  selectLeadsError,
  selectLeadsLoading,
  selectLeadsTotal,
  sendLeadEmail,
  updateLead,
} from './leadsSlice'
import type { Lead } from './leadRules'
import { json, mockFetch } from '../testApi'

afterEach(() => {
  vi.restoreAllMocks()
})

const createAppStore = () => createStoreWith({ admin: { realEstateLeads: leadsReducer } })
const lead = (id: string, extra: Partial<Lead> = {}): Lead => ({ id, referenceNumber: `LD-${id}`, name: `Lead ${id}`, source: 'Walk-in', stage: 'New', ...extra })

describe('leads slice', () => {
  it('asks for page 1 of 20 with only the filters that are set, and keeps the list when a load fails', async () => {
    let fail = false
    const calls = mockFetch(() => (fail ? [500, { message: 'down' }] : [200, { data: [lead('a'), lead('b')], total: 41 }]))
    const store = createAppStore()
    await store.dispatch(fetchLeads({}))
    await store.dispatch(fetchLeads({ page: 3, limit: 50, stage: 'Lost', assignedAgentId: 's1', search: 'ann' }))
    expect(calls.map((c) => c.search)).toEqual(['?page=1&limit=20', '?page=3&limit=50&stage=Lost&assignedAgentId=s1&search=ann'])
    expect(selectLeads(store.getState()).map((l) => l.id)).toEqual(['a', 'b'])
    expect(selectLeadsTotal(store.getState())).toBe(41)
    fail = true
    await store.dispatch(fetchLeads({}))
    expect(selectLeadsError(store.getState())).toBe('Failed to load leads')
    expect(selectLeads(store.getState())).toHaveLength(2)
    expect(selectLeadsLoading(store.getState())).toBe(false)
  })

  it('applies only the answer of the latest list request, however late an older one answers', async () => {
    const pending: Array<(r: Response) => void> = []
    vi.spyOn(globalThis, 'fetch').mockImplementation(() => new Promise<Response>((resolve) => pending.push(resolve)))
    const store = createAppStore()
    const older = store.dispatch(fetchLeads({ search: 'a' }))
    const newer = store.dispatch(fetchLeads({ search: 'an' }))
    pending[1](json(200, { data: [lead('ann')], total: 1 }))
    await newer
    pending[0](json(200, { data: [lead('a1'), lead('a2')], total: 2 }))
    await older
    expect(selectLeads(store.getState()).map((l) => l.id)).toEqual(['ann'])
    expect(selectLeadsTotal(store.getState())).toBe(1)
    expect(selectLeadsLoading(store.getState())).toBe(false)
  })

  it('replaces a changed or converted lead by the answer, and holds actionLoading while a create runs', async () => {
    let answer: unknown = { data: [lead('a'), lead('b')], total: 2 }
    const calls = mockFetch(() => [200, answer])
    const store = createAppStore()
    await store.dispatch(fetchLeads({}))
    answer = { data: lead('a', { stage: 'Qualified' }) }
    await store.dispatch(updateLead({ id: 'a', body: { stage: 'Qualified' } }))
    answer = { data: { lead: lead('b', { stage: 'Converted' }), customer: { id: 'c1', name: 'Lead b' } } }
    const converted = await store.dispatch(convertLead('b'))
    expect(convertLead.fulfilled.match(converted)).toBe(true)
    expect(selectLeads(store.getState()).map((l) => l.stage)).toEqual(['Qualified', 'Converted'])
    expect(calls[1]).toMatchObject({ method: 'PATCH', path: '/admin/real-estate/leads/a', body: { stage: 'Qualified' } })
    expect(calls[2]).toMatchObject({ method: 'POST', path: '/admin/real-estate/leads/b/convert', body: undefined })

    answer = { data: lead('c') }
    const made = store.dispatch(createLead({ name: 'C' }))
    expect(selectLeadsActionLoading(store.getState())).toBe(true)
    await made
    expect(selectLeadsActionLoading(store.getState())).toBe(false)
  })

  it('rejects each action with its own text, and a send with the server reason', async () => {
    mockFetch((call) => (call.path.endsWith('send-email') ? [409, { message: 'This lead has no e-mail address' }] : [500, {}]))
    const store = createAppStore()
    expect((await store.dispatch(createLead({ name: 'X' }))).payload).toBe('Failed to create lead')
    expect((await store.dispatch(updateLead({ id: 'a', body: {} }))).payload).toBe('Failed to update lead')
    expect((await store.dispatch(convertLead('a'))).payload).toBe('Failed to convert lead')
    const sent = await store.dispatch(sendLeadEmail({ id: 'a', accountId: 'm1', subject: 'S', body: 'B', cc: '', bcc: '' }))
    expect(sent.payload).toBe('This lead has no e-mail address')
  })

  it('posts the import rows and reads the top-level counts and the skipped rows', async () => {
    const skippedRows = [{ row: 3, reason: 'Name is required' }, { row: 'x', reason: 7 }]
    const calls = mockFetch(() => [200, { imported: 2, skipped: 1, skippedRows, message: 'done' }])
    expect(await importLeads([{ name: 'A' }, { name: 'B', email: 'b@example.com' }])).toEqual({
      imported: 2,
      skipped: 1,
      skippedRows: [{ row: 3, reason: 'Name is required' }],
    })
    expect(calls[0]).toMatchObject({ method: 'POST', path: '/admin/real-estate/leads/import', body: { rows: [{ name: 'A' }, { name: 'B', email: 'b@example.com' }] } })
  })
})
