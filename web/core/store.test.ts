import { afterEach, describe, expect, it, vi } from 'vitest'
import { logout, setCredentials, updateUser } from '@core/auth/authSlice'
import { clearBranch, selectActiveBranch, setActiveBranch, setBranches } from '@core/branchSlice'
import * as firebase from '@core/firebase/firebase'
import { getAccessToken, readStoredUser, setAccessToken } from '@core/session'
import { createStoreWith } from '@core/store'
import type { Branch, User } from '@core/types'

const admin: User = { id: 7, name: 'Ada', email: 'ada@example.test', role: 'admin', permissionCodes: [], currency: 'USD' }
const north: Branch = { id: 3, name: 'North', isMain: false, isSuperAdmin: false }

afterEach(() => vi.restoreAllMocks())

describe('start-up', () => {
  it('restores the stored user and active branch; everything else starts empty', () => {
    localStorage.setItem('pos_user', JSON.stringify(admin))
    localStorage.setItem('pos_active_branch', JSON.stringify(north))
    const state = createStoreWith().getState()
    expect(state.auth).toEqual({ user: admin, loading: false, error: null, otpResult: null })
    expect(state.branch).toEqual({ activeBranch: north, branches: [] })
    expect(Object.keys(state)).toEqual(expect.arrayContaining(['auth', 'branch', 'admin', 'superAdmin', 'employee']))
  })

  it.each([['{"id":7,'], ['not json'], ['"a string"'], ['null']])('counts %s as nothing stored', (text) => {
    localStorage.setItem('pos_user', text)
    localStorage.setItem('pos_active_branch', text)
    const state = createStoreWith().getState()
    expect(state.auth.user).toBeNull()
    expect(state.branch.activeBranch).toBeNull()
  })
})

describe('auth reducers', () => {
  it('setCredentials stores the user and the token', () => {
    const store = createStoreWith()
    store.dispatch(setCredentials({ user: admin, accessToken: 'tok-1' }))
    expect(store.getState().auth.user).toEqual(admin)
    expect(getAccessToken()).toBe('tok-1')
    expect(readStoredUser()).toEqual(admin)
  })

  it('updateUser merges over the signed-in user and stores it', () => {
    localStorage.setItem('pos_user', JSON.stringify(admin))
    const store = createStoreWith()
    store.dispatch(updateUser({ name: 'Ada L.', permissionCodes: ['pos_sales'] }))
    const expected = { ...admin, name: 'Ada L.', permissionCodes: ['pos_sales'] }
    expect(store.getState().auth.user).toEqual(expected)
    expect(readStoredUser()).toEqual(expected)
  })

  it('updateUser does nothing without a user', () => {
    const store = createStoreWith()
    store.dispatch(updateUser({ name: 'Ghost' }))
    expect(store.getState().auth.user).toBeNull()
    expect(localStorage.getItem('pos_user')).toBeNull()
  })

  it('sign-out clears every stored key, resets the branch and switches Firebase to anonymous', () => {
    const signIn = vi.spyOn(firebase, 'firebaseSignIn').mockResolvedValue('anon')
    const fetchMock = vi.fn()
    vi.stubGlobal('fetch', fetchMock)
    const keys = {
      pos_access_token: 'tok',
      pos_user: JSON.stringify(admin),
      pos_active_branch: JSON.stringify(north),
      pos_original_token: 'platform-tok',
      'app-theme': 'dark',
      biz_currency: 'EUR',
      tolvaro_feedback_dismissed_until: '9999999999999',
      vendor_suggestions_enabled: 'true',
      'products-table-columns': '[]',
    }
    for (const [key, value] of Object.entries(keys)) localStorage.setItem(key, value)
    const store = createStoreWith()
    store.dispatch(setBranches([{ id: 1, name: 'Main', isMain: true, isSuperAdmin: false }, north]))

    store.dispatch(logout())

    expect(localStorage.length).toBe(0)
    expect(store.getState().auth).toMatchObject({ user: null, error: null, otpResult: null })
    expect(store.getState().branch).toEqual({ activeBranch: null, branches: [] })
    expect(signIn).toHaveBeenCalledWith()
    expect(fetchMock).not.toHaveBeenCalled()
    vi.unstubAllGlobals()
  })
})

it('sign-out leaves Firebase with an anonymous user', async () => {
  const { firebaseSignIn, currentFirebaseUser } = await import('@core/firebase/firebase')
  // The local server swaps the custom token for the user's identity and issues the visitor's.
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const anonymous = String(input).endsWith('/local-firebase/anonymous')
    const data = anonymous ? { uid: 'visitor-1', token: 'v.t.s' } : { uid: '7', token: 'u.t.s' }
    return new Response(JSON.stringify({ data }), { status: 200, headers: { 'Content-Type': 'application/json' } })
  })
  await firebaseSignIn('eyJhbGciOiJub25lIn0.eyJ1aWQiOiI3In0.c2ln')
  expect(currentFirebaseUser()).toEqual({ uid: '7', isAnonymous: false })
  createStoreWith().dispatch(logout())
  await new Promise((resolve) => setTimeout(resolve, 0))
  expect(currentFirebaseUser()?.isAnonymous).toBe(true)
})

describe('branch reducers', () => {
  it('setActiveBranch stores it and clearBranch goes back to the main business', () => {
    const store = createStoreWith()
    store.dispatch(setActiveBranch(north))
    expect(selectActiveBranch(store.getState())).toEqual(north)
    expect(JSON.parse(localStorage.getItem('pos_active_branch')!)).toEqual(north)
    store.dispatch(clearBranch())
    expect(selectActiveBranch(store.getState())).toBeNull()
    expect(localStorage.getItem('pos_active_branch')).toBeNull()
  })
})

describe('session helpers', () => {
  it('setAccessToken removes the key for an empty or missing token', () => {
    setAccessToken('x')
    setAccessToken('')
    expect(getAccessToken()).toBeNull()
    setAccessToken('y')
    setAccessToken(null)
    expect(localStorage.getItem('pos_access_token')).toBeNull()
  })
})
