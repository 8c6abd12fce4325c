import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { combineReducers, configureStore } from '@reduxjs/toolkit'
import { defaultDocumentTemplate } from './documentTemplate'
import { createDocumentTemplateSlice, storedTemplateConfig } from './documentTemplateSlice'

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const template = createDocumentTemplateSlice('rentInvoice')
const makeStore = () => configureStore({ reducer: { admin: combineReducers({ t: template.reducer }) } })
const state = (store: ReturnType<typeof makeStore>) => store.getState().admin.t

describe('createDocumentTemplateSlice', () => {
  const fetchMock = vi.fn<typeof fetch>()
  beforeEach(() => vi.stubGlobal('fetch', fetchMock))
  afterEach(() => {
    vi.unstubAllGlobals()
    fetchMock.mockReset()
  })

  it("names its actions after the kind's slice and starts from the kind's default", () => {
    expect(template.fetchTemplate.typePrefix).toBe('realEstateRentInvoiceTemplate/fetch')
    expect(template.saveTemplate.typePrefix).toBe('realEstateRentInvoiceTemplate/save')
    expect(createDocumentTemplateSlice('payslip').fetchTemplate.typePrefix).toBe('payslipTemplate/fetch')
    expect(state(makeStore())).toEqual({ config: defaultDocumentTemplate('rentInvoice'), loading: false, saving: false })
  })

  it('loads from the kind\'s resource, overlays the stored fields and keeps the config when a load fails', async () => {
    fetchMock.mockResolvedValueOnce(json(200, { data: { config: { style: 'modern', footerText: null } } }))
    const store = makeStore()
    const pending = store.dispatch(template.fetchTemplate())
    expect(state(store).loading).toBe(true)
    await pending
    expect(String(fetchMock.mock.calls[0][0])).toMatch(/\/api\/v1\/admin\/real-estate\/rent-invoice-template$/)
    expect(state(store)).toEqual({ config: { ...defaultDocumentTemplate('rentInvoice'), style: 'modern' }, loading: false, saving: false })

    fetchMock.mockResolvedValueOnce(json(500, {}))
    await store.dispatch(template.fetchTemplate())
    fetchMock.mockRejectedValueOnce(new TypeError('offline'))
    await store.dispatch(template.fetchTemplate())
    expect(state(store)).toMatchObject({ loading: false, config: { style: 'modern' } })
  })

  it('puts the whole config and takes the answer\'s config, or the sent one when the answer has none', async () => {
    const store = makeStore()
    const sent = { ...defaultDocumentTemplate('rentInvoice'), fontSize: 'large' as const }
    fetchMock.mockResolvedValueOnce(json(200, { data: {} }))
    await store.dispatch(template.saveTemplate(sent))
    const [, init] = fetchMock.mock.calls[0]
    expect(init?.method).toBe('PUT')
    expect(JSON.parse(String(init?.body))).toEqual(sent)
    expect(state(store)).toEqual({ config: sent, loading: false, saving: false })

    fetchMock.mockResolvedValueOnce(json(200, { data: { config: { ...sent, style: 'minimal' } } }))
    await store.dispatch(template.saveTemplate(sent))
    expect(state(store).config.style).toBe('minimal')
  })

  it('rejects a refused or unsent save with its failure text and keeps the config', async () => {
    const store = makeStore()
    fetchMock.mockResolvedValueOnce(json(400, { message: 'bad' }))
    const refused = await store.dispatch(template.saveTemplate({ ...defaultDocumentTemplate('rentInvoice'), style: 'modern' }))
    expect(refused.payload).toBe('Failed to save template')
    fetchMock.mockRejectedValueOnce(new TypeError('offline'))
    const unsent = await store.dispatch(template.saveTemplate(defaultDocumentTemplate('rentInvoice')))
    expect(unsent.payload).toBe('Failed to save template')
    expect(state(store)).toEqual({ config: defaultDocumentTemplate('rentInvoice'), loading: false, saving: false })
  })
})

describe('storedTemplateConfig', () => {
  it('gives the answer\'s config object, else null', async () => {
    expect(await storedTemplateConfig(json(200, { data: { config: { style: 'modern' } } }))).toEqual({ style: 'modern' })
    expect(await storedTemplateConfig(json(200, { data: { config: 'modern' } }))).toBeNull()
    expect(await storedTemplateConfig(json(200, null))).toBeNull()
    expect(await storedTemplateConfig(new Response('not json'))).toBeNull()
  })
})
