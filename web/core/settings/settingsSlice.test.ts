import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith, type AppStore } from '@core/store'
import {
  fetchSettings,
  generalFields,
  profileFields,
  saveGeneral,
  saveProfile,
  selectBusinessSettings,
  selectSettingsState,
  updateLocalSettings,
} from './settingsSlice'
import { sampleSettings } from './settingsFixture'


type Answer = { status: number; body?: unknown } | 'network'

function mockFetch(answer: Answer) {
  return vi.spyOn(globalThis, 'fetch').mockImplementation(async () => {
    if (answer === 'network') throw new TypeError('Failed to fetch')
    return new Response(JSON.stringify(answer.body ?? {}), { status: answer.status })
  })
}

afterEach(() => vi.restoreAllMocks())

describe('slice adminSettings', () => {
  it('starts loading with no record, so a page mounted early shows its skeleton', () => {
    expect(selectSettingsState(createStoreWith().getState())).toEqual({
      settings: null,
      loading: true,
      savingProfile: false,
      savingGeneral: false,
      error: null,
    })
  })

  it('loads the record, and keeps field edits in the store until the next load', async () => {
    localStorage.setItem('pos_access_token', 'tok')
    const fetch = mockFetch({ status: 200, body: { data: sampleSettings } })
    const store = createStoreWith()
    store.dispatch(updateLocalSettings({ name: 'ignored before a record exists' }))
    expect(selectBusinessSettings(store.getState())).toBeNull()

    await store.dispatch(fetchSettings())
    const [url, init] = fetch.mock.calls[0]
    expect(String(url)).toBe('http://127.0.0.1:8080/api/v1/admin/settings')
    expect(new Headers(init?.headers).get('Authorization')).toBe('Bearer tok')
    expect(selectSettingsState(store.getState()).loading).toBe(false)

    store.dispatch(updateLocalSettings({ name: 'Edited', taxRate: 5 }))
    expect(selectBusinessSettings(store.getState())).toMatchObject({ name: 'Edited', taxRate: 5, currency: 'USD' })
    await store.dispatch(fetchSettings())
    expect(selectBusinessSettings(store.getState())?.name).toBe('Demo Business')
  })

  it.each<[string, Answer]>([
    ['a not-OK answer', { status: 500, body: { message: 'Database on fire' } }],
    ['a network failure', 'network'],
    ['an answer without data', { status: 200, body: {} }],
  ])('a load ending in %s leaves no record and the fixed error text', async (_, answer) => {
    mockFetch(answer)
    const store = createStoreWith()
    const action = await store.dispatch(fetchSettings())
    expect(action.type).toBe('admin/settings/fetch/rejected')
    expect(selectSettingsState(store.getState())).toMatchObject({
      settings: null,
      loading: false,
      error: 'Failed to load settings',
    })
  })

  describe.each([
    {
      name: 'saveProfile',
      send: (store: AppStore): Promise<{ payload?: unknown }> => store.dispatch(saveProfile(profileFields(sampleSettings))),
      path: '/api/v1/admin/settings/profile',
      fields: profileFields,
      busy: 'savingProfile' as const,
      failure: 'Failed to save profile',
      keys: ['name', 'ownerName', 'phone', 'country', 'address', 'logoUrl', 'registrationNumber', 'taxId', 'nationalId'],
    },
    {
      name: 'saveGeneral',
      send: (store: AppStore): Promise<{ payload?: unknown }> => store.dispatch(saveGeneral(generalFields(sampleSettings))),
      path: '/api/v1/admin/settings',
      fields: generalFields,
      busy: 'savingGeneral' as const,
      failure: 'Failed to save settings',
      keys: ['currency', 'taxRate', 'timezone', 'openingTime', 'closingTime', 'invoiceTerms'],
    },
  ])('$name', ({ send, path, fields, busy, failure, keys }) => {
    it('sends exactly its fields as PATCH and takes the answer as the record', async () => {
      const answer = { ...sampleSettings, name: 'From server', currency: 'EUR' }
      const fetch = mockFetch({ status: 200, body: { data: answer } })
      const store = createStoreWith()
      const pending = send(store)
      expect(selectSettingsState(store.getState())[busy]).toBe(true)
      await pending
      const [url, init] = fetch.mock.calls[0]
      expect(String(url)).toBe(`http://127.0.0.1:8080${path}`)
      expect(init?.method).toBe('PATCH')
      const body = JSON.parse(String(init?.body)) as Record<string, unknown>
      expect(Object.keys(body).sort()).toEqual([...keys].sort())
      expect(body).toEqual(fields(sampleSettings))
      expect(selectSettingsState(store.getState())[busy]).toBe(false)
      expect(selectBusinessSettings(store.getState())).toEqual(answer)
    })

    it.each<[string, Answer]>([
      ['a refusal with its own message', { status: 403, body: { message: 'You do not have permission to do this' } }],
      ['a network failure', 'network'],
    ])('after %s rejects with its fixed text and keeps the unsaved edits', async (_, answer) => {
      mockFetch({ status: 200, body: { data: sampleSettings } })
      const store = createStoreWith()
      await store.dispatch(fetchSettings())
      store.dispatch(updateLocalSettings({ name: 'Unsaved', currency: 'PKR' }))
      vi.restoreAllMocks()
      mockFetch(answer)
      const action = await send(store)
      expect(action.payload).toBe(failure)
      expect(selectSettingsState(store.getState())[busy]).toBe(false)
      expect(selectBusinessSettings(store.getState())).toMatchObject({ name: 'Unsaved', currency: 'PKR' })
    })
  })
})
