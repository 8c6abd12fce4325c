import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import rentInvoicesReducer, {
  fetchRentInvoices,
  generateRentInvoicesNow,
  markRentInvoicePaid,
  selectRentInvoices,
  selectRentInvoicesState,
  selectRentInvoicesTotal,
} from './rentInvoicesSlice'
import rentInvoiceTemplateReducer, { fetchRentInvoiceTemplate, saveRentInvoiceTemplate, selectRentInvoiceTemplate } from './rentInvoiceTemplateSlice'
import type { RentInvoice } from './rentRules'
import { mockFetch } from '../testApi'

afterEach(() => {
  vi.restoreAllMocks()
})

const createAppStore = () =>
  createStoreWith({ admin: { realEstateRentInvoices: rentInvoicesReducer, realEstateRentInvoiceTemplate: rentInvoiceTemplateReducer } })

const invoice = (id: string, extra: Partial<RentInvoice> = {}): RentInvoice => ({
  id,
  invoiceNumber: `RE-RI-${id}`,
  periodStart: '2027-03-01',
  periodEnd: '2027-03-31',
  dueDate: '2027-03-05',
  amount: 1850,
  currency: 'USD',
  status: 'Pending',
  ...extra,
})

describe('rent invoices slice', () => {
  it('asks for page 1 of 20 with only the filters that are set, and keeps the list when a load fails', async () => {
    let fail = false
    const calls = mockFetch(() => (fail ? [500, { message: 'down' }] : [200, { data: [invoice('1'), invoice('2')], total: 41 }]))
    const store = createAppStore()
    await store.dispatch(fetchRentInvoices({}))
    await store.dispatch(fetchRentInvoices({ page: 2, limit: 50, status: 'Overdue', dateFrom: '2027-01-01', dateTo: '2027-01-31', search: 'Omar H' }))
    expect(calls.map((c) => c.search)).toEqual([
      '?page=1&limit=20',
      '?page=2&limit=50&status=Overdue&dateFrom=2027-01-01&dateTo=2027-01-31&search=Omar+H',
    ])
    expect(selectRentInvoices(store.getState()).map((i) => i.id)).toEqual(['1', '2'])
    expect(selectRentInvoicesTotal(store.getState())).toBe(41)

    fail = true
    const failed = await store.dispatch(fetchRentInvoices({}))
    expect(failed.payload).toBe('Failed to load rent invoices')
    expect(selectRentInvoices(store.getState())).toHaveLength(2)
    expect(selectRentInvoicesState(store.getState())).toMatchObject({ loading: false, error: 'Failed to load rent invoices' })
  })

  it('replaces a paid invoice by the answer, sends its key, and rejects with the server reason', async () => {
    let answer: [number, unknown] = [200, { data: invoice('1', { status: 'Paid', paidAt: '2027-03-06T10:00:00.000Z' }) }]
    const calls: Array<{ path: string; body: unknown; key: string | null }> = []
    vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
      calls.push({ path: new URL(String(input)).pathname, body: JSON.parse(String(init?.body)), key: new Headers(init?.headers).get('Idempotency-Key') })
      return new Response(JSON.stringify(answer[1]), { status: answer[0] })
    })
    const store = createAppStore()
    seedList(store)
    const done = await store.dispatch(markRentInvoicePaid({ id: '1', paymentMethod: 'Cash', idempotencyKey: 'k-1' }))
    expect(markRentInvoicePaid.fulfilled.match(done)).toBe(true)
    expect(calls[0]).toEqual({ path: '/api/v1/admin/real-estate/rent-invoices/1/mark-paid', body: { paymentMethod: 'Cash' }, key: 'k-1' })
    expect(selectRentInvoices(store.getState()).map((i) => i.status)).toEqual(['Paid', 'Pending'])

    answer = [422, { message: 'The full amount of 1,850.00 USD is due' }]
    const refused = await store.dispatch(markRentInvoicePaid({ id: '2', paidAmount: 0 }))
    expect(refused.payload).toBe('The full amount of 1,850.00 USD is due')
    expect(calls[1].body).toEqual({ paidAmount: 0 })
    answer = [500, {}]
    expect((await store.dispatch(markRentInvoicePaid({ id: '2' }))).payload).toBe('Failed to mark invoice paid')
    expect(selectRentInvoicesState(store.getState()).actionLoading).toBe(false)
  })

  it('runs now with no body, marks generating while it runs and reads the count', async () => {
    let release: (r: Response) => void = () => {}
    const calls: RequestInit[] = []
    vi.spyOn(globalThis, 'fetch').mockImplementation((_, init) => {
      calls.push(init ?? {})
      return new Promise<Response>((resolve) => (release = resolve))
    })
    const store = createAppStore()
    const running = store.dispatch(generateRentInvoicesNow())
    expect(selectRentInvoicesState(store.getState()).generating).toBe(true)
    release(new Response(JSON.stringify({ data: { generated: 3 } }), { status: 200 }))
    expect((await running).payload).toEqual({ generated: 3 })
    expect(calls[0].method).toBe('POST')
    expect(calls[0].body ?? '').toBe('')
    expect(selectRentInvoicesState(store.getState()).generating).toBe(false)
  })
})

// Puts two invoices in the store's list.
function seedList(store: ReturnType<typeof createAppStore>) {
  store.dispatch(fetchRentInvoices.fulfilled({ items: [invoice('1'), invoice('2')], total: 2 }, 'seed', {}))
}

describe('rent invoice template slice', () => {
  it('overlays the stored config on the default, keeps the default on a failed load and saves the whole config', async () => {
    let stored: unknown = { config: { style: 'modern', primaryColor: '#0f766e' } }
    const calls = mockFetch((c) => (c.method === 'PUT' ? [200, { data: stored }] : stored === null ? [500, {}] : [200, { data: stored }]))
    const store = createAppStore()
    expect(selectRentInvoiceTemplate(store.getState()).config.footerText).toBe('Thank you for your prompt payment.')
    await store.dispatch(fetchRentInvoiceTemplate())
    expect(selectRentInvoiceTemplate(store.getState()).config).toMatchObject({ style: 'modern', primaryColor: '#0f766e', fontSize: 'medium' })

    const next = { ...selectRentInvoiceTemplate(store.getState()).config, style: 'minimal' as const }
    stored = {}
    await store.dispatch(saveRentInvoiceTemplate(next))
    expect(calls.at(-1)).toMatchObject({ method: 'PUT', path: '/admin/real-estate/rent-invoice-template', body: next })
    expect(selectRentInvoiceTemplate(store.getState())).toMatchObject({ saving: false, config: { style: 'minimal' } })

    stored = null
    await store.dispatch(fetchRentInvoiceTemplate())
    expect(selectRentInvoiceTemplate(store.getState())).toMatchObject({ loading: false, config: { style: 'minimal' } })
  })
})
