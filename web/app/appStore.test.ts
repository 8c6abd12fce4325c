import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

// A fresh app store module, its session read from local storage as it is now.
async function freshAppStore() {
  vi.resetModules()
  return import('@app/appStore')
}

beforeEach(() => {
  localStorage.setItem('pos_user', JSON.stringify({ id: 7, role: 'admin', name: 'Rana', permissionCodes: [] }))
  localStorage.setItem('pos_access_token', 'tok')
})

afterEach(() => {
  vi.doUnmock('@app/store')
  localStorage.clear()
})

describe('the app store', () => {
  it('adds every area slice in its initial state and keeps the session', async () => {
    const { appStore, joinFeatureSlices } = await freshAppStore()
    const { featureReducers } = await import('@app/store')
    const { setCredentials } = await import('@core/auth/authSlice')
    expect(appStore.getState().admin).not.toHaveProperty('dashboard')
    expect(appStore.getState().auth.user).toMatchObject({ id: 7 })
    appStore.dispatch(setCredentials({ user: { id: 8, role: 'admin', name: 'Omar', permissionCodes: [] } as never, accessToken: 'tok2' }))
    const before = appStore.getState()

    await joinFeatureSlices()
    const state = appStore.getState() as unknown as Record<'admin' | 'superAdmin' | 'employee', Record<string, unknown>>
    for (const group of ['admin', 'superAdmin', 'employee'] as const) {
      for (const [key, reducer] of Object.entries(featureReducers[group])) {
        expect(state[group][key], `${group}.${key}`).toEqual(reducer(undefined, { type: '@@init' }))
      }
    }
    expect(appStore.getState().auth.user).toMatchObject({ id: 8, name: 'Omar' })
    for (const key of ['auth', 'branch', 'notifications'] as const) expect(appStore.getState()[key]).toBe(before[key])
    expect(appStore.getState().admin.settings).toBe(before.admin.settings)
  })

  it('loads the slices once for any number of callers', async () => {
    const { appStore, joinFeatureSlices } = await freshAppStore()
    const replace = vi.spyOn(appStore, 'replaceReducer')
    await Promise.all([joinFeatureSlices(), joinFeatureSlices()])
    await joinFeatureSlices()
    expect(replace).toHaveBeenCalledTimes(1)
  })

  it('tries again after a failed load', async () => {
    const { appStore, joinFeatureSlices } = await freshAppStore()
    vi.doMock('@app/store', () => {
      throw new Error('chunk failed to load')
    })
    await expect(joinFeatureSlices()).rejects.toThrow()
    expect(appStore.getState().admin).not.toHaveProperty('dashboard')

    vi.doUnmock('@app/store')
    await joinFeatureSlices()
    expect(appStore.getState().admin).toHaveProperty('dashboard')
  })
})
