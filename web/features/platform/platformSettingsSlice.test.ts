import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fakeServer, json } from '@core/auth/authTesting'
import { fetchPlatformSettings, savePlatformSettings, selectPlatformSettingsState } from './platformSettingsSlice'

afterEach(() => vi.unstubAllGlobals())

const list = [{ id: 'maintenance_mode', settingName: 'maintenance_mode', value: 'true', description: 'd' }]

describe('platform settings slice', () => {
  it('takes the data list, or the whole answer when it is the list', async () => {
    const store = createAppStore()
    fakeServer({ 'GET /super-admin/platform-settings': json(200, { data: list }) })
    await store.dispatch(fetchPlatformSettings())
    expect(selectPlatformSettingsState(store.getState()).settings).toEqual(list)
    fakeServer({ 'GET /super-admin/platform-settings': json(200, list) })
    await store.dispatch(fetchPlatformSettings())
    expect(selectPlatformSettingsState(store.getState()).settings).toEqual(list)
  })

  it('sends the whole list and rejects with the answer text', async () => {
    const store = createAppStore()
    const { sent } = fakeServer({ 'PUT /super-admin/platform-settings': json(422, { message: 'token_lifetime_minutes must be a whole number' }) })
    const result = await store.dispatch(savePlatformSettings(list))
    expect(sent[0].body).toEqual(list)
    expect(result.payload).toBe('token_lifetime_minutes must be a whole number')
    expect(selectPlatformSettingsState(store.getState())).toMatchObject({ loading: false, error: 'token_lifetime_minutes must be a whole number' })
  })
})
