import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { defaultInvoiceTemplate, withInvoiceDefaults } from '@ui/print/invoiceTemplate'
import invoiceTemplateReducer, {
  fetchInvoiceTemplate,
  saveInvoiceTemplate,
  selectInvoiceTemplate,
  selectInvoiceTemplateState,
} from './invoiceTemplateSlice'

const createAppStore = () => createStoreWith({ admin: { invoiceTemplate: invoiceTemplateReducer } })

type Answer = { status: number; body?: unknown } | 'network'

/** Answers the queued answers in order; the last one repeats. */
function mockFetch(...answers: Answer[]) {
  let i = 0
  return vi.spyOn(globalThis, 'fetch').mockImplementation(async () => {
    const answer = answers[Math.min(i++, answers.length - 1)]
    if (answer === 'network') throw new TypeError('Failed to fetch')
    return new Response(JSON.stringify(answer.body ?? {}), { status: answer.status })
  })
}

afterEach(() => vi.restoreAllMocks())

describe('slice invoiceTemplate', () => {
  it('starts with a complete copy of the defaults, not the shared default object', () => {
    const state = selectInvoiceTemplateState(createAppStore().getState())
    expect(state).toEqual({ config: { ...defaultInvoiceTemplate, typeOverrides: {} }, loading: false, saving: false })
    expect(state.config).not.toBe(defaultInvoiceTemplate)
  })

  it('loads the stored record laid over the defaults, and tracks loading', async () => {
    localStorage.setItem('pos_access_token', 'tok')
    const fetch = mockFetch({
      status: 200,
      body: { data: { config: { style: 'modern', paperSize: 'thermal-80', showLogo: false, typeOverrides: { sales: { footerMessage: 'Bye' } } } } },
    })
    const store = createAppStore()
    const pending = store.dispatch(fetchInvoiceTemplate())
    expect(selectInvoiceTemplateState(store.getState()).loading).toBe(true)
    await pending

    const [url, init] = fetch.mock.calls[0]
    expect(String(url)).toBe('http://127.0.0.1:8080/api/v1/admin/invoice-template')
    expect(init?.method ?? 'GET').toBe('GET')
    expect(new Headers(init?.headers).get('Authorization')).toBe('Bearer tok')
    const config = selectInvoiceTemplate(store.getState())
    expect(config).toEqual({
      ...defaultInvoiceTemplate,
      style: 'modern',
      paperSize: 'thermal-80',
      showLogo: false,
      typeOverrides: { sales: { footerMessage: 'Bye' } },
    })
    expect(selectInvoiceTemplateState(store.getState()).loading).toBe(false)
  })

  it('takes the defaults alone when the answer has no config', async () => {
    mockFetch({ status: 200, body: { data: { config: { style: 'minimal' } } } }, { status: 200, body: { data: null } })
    const store = createAppStore()
    await store.dispatch(fetchInvoiceTemplate())
    expect(selectInvoiceTemplate(store.getState()).style).toBe('minimal')
    await store.dispatch(fetchInvoiceTemplate())
    expect(selectInvoiceTemplate(store.getState())).toEqual(withInvoiceDefaults(null))
  })

  it.each<[string, Answer]>([
    ['a not-OK answer', { status: 500, body: { message: 'boom' } }],
    ['a network failure', 'network'],
  ])('keeps the record it had when the load meets %s', async (_, failure) => {
    mockFetch({ status: 200, body: { data: { config: { primaryColor: '#ff0000' } } } }, failure)
    const store = createAppStore()
    await store.dispatch(fetchInvoiceTemplate())
    const result = await store.dispatch(fetchInvoiceTemplate())
    expect(result.type).toBe('invoiceTemplate/fetch/rejected')
    expect(selectInvoiceTemplateState(store.getState())).toMatchObject({ loading: false, config: { primaryColor: '#ff0000' } })
  })

  it('saves the whole record with PUT and keeps what the server answers', async () => {
    const fetch = mockFetch({ status: 200, body: { data: { config: { style: 'modern', primaryColor: '#111111' } } } })
    const store = createAppStore()
    const record = { ...withInvoiceDefaults(null), style: 'modern', primaryColor: '#111111', typeOverrides: { sales: { footerMessage: '' } } }
    const pending = store.dispatch(saveInvoiceTemplate(record))
    expect(selectInvoiceTemplateState(store.getState()).saving).toBe(true)
    await pending

    const [url, init] = fetch.mock.calls[0]
    expect(String(url)).toBe('http://127.0.0.1:8080/api/v1/admin/invoice-template')
    expect(init?.method).toBe('PUT')
    expect(new Headers(init?.headers).get('Content-Type')).toBe('application/json')
    expect(JSON.parse(String(init?.body))).toEqual(record)
    // The answer's config over the defaults: fields the answer lacks are the defaults, not the sent ones.
    expect(selectInvoiceTemplate(store.getState())).toEqual({ ...withInvoiceDefaults(null), style: 'modern', primaryColor: '#111111' })
    expect(selectInvoiceTemplateState(store.getState()).saving).toBe(false)
  })

  it('keeps the record sent when the answer carries none', async () => {
    mockFetch({ status: 200, body: { message: 'ok' } })
    const store = createAppStore()
    const record = { ...withInvoiceDefaults(null), paperSize: 'thermal-58' }
    await store.dispatch(saveInvoiceTemplate(record))
    expect(selectInvoiceTemplate(store.getState())).toEqual(record)
  })

  it.each<[string, Answer]>([
    ['a refusal', { status: 422, body: { message: 'primaryColor must be a colour' } }],
    ['a network failure', 'network'],
  ])('rejects on %s and keeps the record it had', async (_, failure) => {
    mockFetch(failure)
    const store = createAppStore()
    const before = selectInvoiceTemplate(store.getState())
    const result = await store.dispatch(saveInvoiceTemplate({ ...before, style: 'modern' }))
    expect(result.type).toBe('invoiceTemplate/save/rejected')
    await expect(store.dispatch(saveInvoiceTemplate({ ...before, style: 'modern' })).unwrap()).rejects.toBeTruthy()
    expect(selectInvoiceTemplateState(store.getState())).toEqual({ config: before, loading: false, saving: false })
  })
})
