import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { actAsBusiness, returnFromBusiness } from '@core/auth/actingAsBusiness'
import { updateUser } from '@core/auth/authActions'
import { selectUser } from '@core/auth/authSlice'
import { fakeServer, json } from '@core/auth/authTesting'
import {
  impersonate,
  login,
  refreshProfile,
  resendOTP,
  serverMessage,
  signup,
  stopImpersonating,
  verifyOTP,
} from '@core/auth/authThunks'
import { selectActiveBranch } from '@core/branchSlice'
import * as firebase from '@core/firebase/firebase'
import { getAccessToken, readStoredUser } from '@core/session'
import { createStoreWith, type AppStore } from '@core/store'
import type { User } from '@core/types'
import { windowNav } from '@core/windowNav'

const owner: User = { id: 'u1', name: 'Olive', email: 'olive@shop.test', role: 'admin', permissionCodes: [], primaryDashboard: 'medical' }
const operator: User = { id: 'p1', name: 'Pat', email: 'pat@platform.test', role: 'super-admin', permissionCodes: [] }

let signInSpy: { mock: { calls: unknown[][] } }

beforeEach(() => {
  signInSpy = vi.spyOn(firebase, 'firebaseSignIn').mockResolvedValue('uid')
  vi.spyOn(windowNav, 'assign').mockImplementation(() => {})
})

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('the server text of a failed answer', () => {
  it.each([
    ['a message member', json(400, { message: 'Wrong code', error: 'ignored' }, 'Bad Request'), 'Wrong code'],
    ['an error member when no message', json(400, { error: 'Locked' }, 'Bad Request'), 'Locked'],
    ['the JSON text of a non-text message', json(422, { message: { email: 'taken' } }, 'Unprocessable'), '{"email":"taken"}'],
    ['a plain-text body', new Response('Service down', { status: 503, statusText: 'Unavailable' }), 'Service down'],
    ['the status text of an empty body', new Response('', { status: 500, statusText: 'Server Error' }), 'Server Error'],
    ['"Request failed" with neither', new Response('', { status: 500 }), 'Request failed'],
    ['the status text for JSON without either member', json(409, { detail: 'x' }, 'Conflict'), 'Conflict'],
  ])('gives %s', async (_, response, expected) => {
    expect(await serverMessage(response)).toBe(expected)
  })
})

describe('auth/login', () => {
  it('signs in when the answer has loggedIn, a user and a token; the token and user are stored', async () => {
    const { sent } = fakeServer({
      'POST /user/login': json(200, { data: { loggedIn: true, user: owner, access_token: 'tok-1', firebaseToken: 'fb-1' } }),
    })
    const store = createStoreWith()
    const result = await store.dispatch(login({ email: 'olive@shop.test', password: 'Secret123' })).unwrap()
    expect(sent[0]).toMatchObject({ method: 'POST', path: '/user/login', body: { email: 'olive@shop.test', password: 'Secret123' } })
    expect(result).toEqual({ email: 'olive@shop.test', needsOtp: false, user: owner, accessToken: 'tok-1', firebaseToken: 'fb-1' })
    expect(selectUser(store.getState())).toEqual(owner)
    expect(readStoredUser()).toEqual(owner)
    expect(getAccessToken()).toBe('tok-1')
    expect(signInSpy).toHaveBeenCalledWith('fb-1')
    expect(store.getState().auth.loading).toBe(false)
  })

  it('accepts accessToken when access_token is missing', async () => {
    fakeServer({ 'POST /user/login': json(200, { data: { loggedIn: true, user: owner, accessToken: 'tok-2' } }) })
    const store = createStoreWith()
    const result = await store.dispatch(login({ email: 'a@b.co', password: 'x' })).unwrap()
    expect(result.needsOtp).toBe(false)
    expect(getAccessToken()).toBe('tok-2')
  })

  it.each([
    ['loggedIn false, even with a user and token', { loggedIn: false, user: owner, access_token: 't', email: 'olive@shop.test' }],
    ['no token', { loggedIn: true, user: owner }],
    ['no user', { loggedIn: true, access_token: 't' }],
  ])('asks for a code when the answer has %s', async (_, data: Record<string, unknown>) => {
    fakeServer({ 'POST /user/login': json(200, { data }) })
    const store = createStoreWith()
    const result = await store.dispatch(login({ email: 'Olive@Shop.test', password: 'x' })).unwrap()
    expect(result).toEqual({ email: (data.email as string | undefined) ?? 'Olive@Shop.test', needsOtp: true })
    expect(selectUser(store.getState())).toBeNull()
    expect(getAccessToken()).toBeNull()
  })

  it('rejects with the server text, keeping it as the slice error', async () => {
    fakeServer({ 'POST /user/login': json(401, { message: 'Invalid credentials' }, 'Unauthorized') })
    const store = createStoreWith()
    const action = await store.dispatch(login({ email: 'a@b.co', password: 'bad' }))
    expect(action.payload).toBe('Invalid credentials')
    expect(store.getState().auth).toMatchObject({ loading: false, error: 'Invalid credentials', user: null })
  })

  it('rejects with the thrown error message when the request cannot be sent', async () => {
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('Failed to fetch')))
    const store = createStoreWith()
    const action = await store.dispatch(login({ email: 'a@b.co', password: 'x' }))
    expect(action.payload).toBe('Failed to fetch')
  })

  it('keeps "Login failed" in the slice when the server gave an empty text', async () => {
    fakeServer({ 'POST /user/login': json(400, { message: '' }) })
    const store = createStoreWith()
    await store.dispatch(login({ email: 'a@b.co', password: 'x' }))
    expect(store.getState().auth.error).toBe('Login failed')
  })

  it('is loading while the request runs', async () => {
    let release!: () => void
    fakeServer({
      'POST /user/login': () =>
        new Promise<Response>((resolve) => {
          release = () => resolve(json(200, { data: { loggedIn: false } }))
        }),
    })
    const store = createStoreWith()
    const pending = store.dispatch(login({ email: 'a@b.co', password: 'x' }))
    expect(store.getState().auth.loading).toBe(true)
    await vi.waitFor(() => expect(release).toBeTypeOf('function'))
    release()
    await pending
    expect(store.getState().auth.loading).toBe(false)
  })
})

describe('auth/signup, auth/verifyOTP, auth/resendOTP', () => {
  it('signup posts the body as given and resolves with the e-mail; a refusal keeps the server text', async () => {
    const body = {
      businessName: 'Shop',
      ownerName: 'Olive',
      email: 'olive@shop.test',
      phone: '+12025550123',
      password: 'Secret123',
      businessType: 'Retail Store',
      additionalBusinessTypeIds: ['t2'],
      country: 'Canada',
    }
    const { sent } = fakeServer({ 'POST /user/register': json(201, { data: { id: 'b1' } }) })
    const store = createStoreWith()
    expect(await store.dispatch(signup(body)).unwrap()).toEqual({ email: 'olive@shop.test' })
    expect(sent[0].body).toEqual(body)

    fakeServer({ 'POST /user/register': json(409, { message: 'Email already registered' }) })
    await store.dispatch(signup(body))
    expect(store.getState().auth.error).toBe('Email already registered')
  })

  it('verifyOTP sends fcmToken only when one is given', async () => {
    const { sent } = fakeServer({ 'POST /user/verify-otp': json(200, { data: {}, message: 'Verified' }) })
    const store = createStoreWith()
    await store.dispatch(verifyOTP({ email: 'a@b.co', otp: '123456', flow: 'forgot-password' }))
    await store.dispatch(verifyOTP({ email: 'a@b.co', otp: '123456', flow: 'login', fcmToken: 'push-1' }))
    expect(sent.map((r) => r.body)).toEqual([
      { email: 'a@b.co', otp: '123456', flow: 'forgot-password' },
      { email: 'a@b.co', otp: '123456', flow: 'login', fcmToken: 'push-1' },
    ])
    expect(store.getState().auth.otpResult).toEqual({ success: true, message: 'Verified' })
    expect(selectUser(store.getState())).toBeNull()
  })

  it('verifyOTP with a user and token signs in and keeps the result', async () => {
    fakeServer({
      'POST /user/verify-otp': json(200, { data: { user: owner, accessToken: 'tok-3', firebaseToken: 'fb-3' }, message: 'ok' }),
    })
    const store = createStoreWith()
    const result = await store.dispatch(verifyOTP({ email: 'a@b.co', otp: '123456', flow: 'login' })).unwrap()
    expect(result).toEqual({ success: true, message: 'ok', user: owner, accessToken: 'tok-3', firebaseToken: 'fb-3' })
    expect(store.getState().auth.otpResult).toEqual(result)
    expect(selectUser(store.getState())).toEqual(owner)
    expect(getAccessToken()).toBe('tok-3')
    expect(signInSpy).toHaveBeenCalledWith('fb-3')
  })

  it.each([
    ['verifyOTP', (store: AppStore) => store.dispatch(verifyOTP({ email: 'a@b.co', otp: '1', flow: 'login' })), 'Verification failed'],
    ['resendOTP', (store: AppStore) => store.dispatch(resendOTP({ email: 'a@b.co', flow: 'login' })), 'Resend failed'],
    ['signup', (store: AppStore) => store.dispatch(signup({} as never)), 'Signup failed'],
  ])('%s keeps its default slice error when no text came', async (_, run, fallback) => {
    vi.stubGlobal('fetch', vi.fn().mockResolvedValue(json(400, { message: '' })))
    const store = createStoreWith()
    await run(store)
    expect(store.getState().auth.error).toBe(fallback)
  })

  it('resendOTP posts to the camel-case path and answers "Sent" without a message', async () => {
    const { sent } = fakeServer({ 'POST /user/resendCode': json(200, { data: null }) })
    const store = createStoreWith()
    expect(await store.dispatch(resendOTP({ email: 'a@b.co', flow: 'signup' })).unwrap()).toEqual({ success: true, message: 'Sent' })
    expect(sent[0].body).toEqual({ email: 'a@b.co', flow: 'signup' })
  })
})

describe('auth/refreshProfile', () => {
  it('merges only the access fields of the profile into the signed-in user', async () => {
    localStorage.setItem('pos_user', JSON.stringify(owner))
    fakeServer({
      'GET /user/profile': json(200, {
        data: { ...owner, name: 'Renamed', permissionCodes: ['pos_sales'], businessPermissionCodes: ['manage_attendance'], primaryDashboard: 'hrms', currency: 'EUR' },
      }),
    })
    const store = createStoreWith()
    await store.dispatch(refreshProfile())
    expect(selectUser(store.getState())).toEqual({
      ...owner,
      permissionCodes: ['pos_sales'],
      businessPermissionCodes: ['manage_attendance'],
      primaryDashboard: 'hrms',
      currency: 'EUR',
    })
    expect(readStoredUser()?.currency).toBe('EUR')
  })

  it('drops an answer that arrives after the sign-in changed', async () => {
    localStorage.setItem('pos_user', JSON.stringify(operator))
    localStorage.setItem('pos_access_token', 'operator-token')
    let answer: (r: Response) => void = () => {}
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))))
    const store = createStoreWith()
    const refreshing = store.dispatch(refreshProfile())
    // The operator acts as a business while the profile is on its way.
    const businessUser: User = { ...owner, isImpersonating: true }
    localStorage.setItem('pos_access_token', 'biz-token')
    store.dispatch(updateUser(businessUser))
    answer(json(200, { data: { ...operator, permissionCodes: ['sa_dashboard'] } }))
    await refreshing
    expect(selectUser(store.getState())).toEqual({ ...operator, ...businessUser })
    expect(readStoredUser()?.permissionCodes).toEqual([])
  })

  it.each([
    ['a failed answer', () => vi.stubGlobal('fetch', vi.fn().mockResolvedValue(json(500, { message: 'x' })))],
    ['a network error', () => vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('offline')))],
  ])('changes nothing after %s', async (_, install) => {
    localStorage.setItem('pos_user', JSON.stringify(owner))
    install()
    const store = createStoreWith()
    const action = await store.dispatch(refreshProfile())
    expect(action.type).toBe('auth/refreshProfile/fulfilled')
    expect(selectUser(store.getState())).toEqual(owner)
    expect(store.getState().auth.error).toBeNull()
  })
})

describe('acting as a business and returning', () => {
  function signedInOperator() {
    localStorage.setItem('pos_user', JSON.stringify(operator))
    localStorage.setItem('pos_access_token', 'operator-token')
  }
  const businessUser: User = { ...owner, isImpersonating: true, primaryDashboard: 'restaurant' }

  it('keeps the operator token, signs in as the business, marks the branch and lands on its home', async () => {
    signedInOperator()
    const { sent } = fakeServer({ 'POST /super-admin/businesses/b%2F7/impersonate': json(200, { data: { access_token: 'biz-token', user: businessUser } }) })
    const store = createStoreWith()
    const path = await actAsBusiness(store.dispatch, { id: 'b/7', name: 'Bistro', permissions: [{ code: 'pos_sales' }] })
    expect(sent[0]).toMatchObject({ method: 'POST', body: undefined })
    expect(sent[0].headers.get('Authorization')).toBe('Bearer operator-token')
    expect(path).toBe('/admin/restaurant/dashboard')
    expect(localStorage.getItem('pos_original_token')).toBe('operator-token')
    expect(getAccessToken()).toBe('biz-token')
    expect(selectUser(store.getState())).toEqual(businessUser)
    expect(readStoredUser()).toEqual(businessUser)
    expect(selectActiveBranch(store.getState())).toEqual({
      id: 'b/7',
      name: 'Bistro',
      isMain: false,
      isSuperAdmin: true,
      permissions: '[{"code":"pos_sales"}]',
    })
  })

  it('sends "[]" as permissions when the business has none, and rejects with the text to show', async () => {
    signedInOperator()
    fakeServer({ 'POST /super-admin/businesses/b1/impersonate': json(200, { data: { access_token: 'biz', user: businessUser } }) })
    const store = createStoreWith()
    await actAsBusiness(store.dispatch, { id: 'b1', name: 'Bistro' })
    expect(selectActiveBranch(store.getState())?.permissions).toBe('[]')

    fakeServer({ 'POST /super-admin/businesses/b2/impersonate': json(403, { message: 'Not allowed' }) })
    await expect(actAsBusiness(store.dispatch, { id: 'b2', name: 'Other' })).rejects.toBe('Not allowed')
  })

  it('returns: branch cleared, operator token back, operator restored from the profile', async () => {
    signedInOperator()
    fakeServer({
      'POST /super-admin/businesses/b1/impersonate': json(200, { data: { access_token: 'biz-token', user: businessUser } }),
      'GET /user/profile': json(200, { data: operator }),
    })
    const store = createStoreWith()
    await actAsBusiness(store.dispatch, { id: 'b1', name: 'Bistro' })
    const { sent } = fakeServer({ 'GET /user/profile': json(200, { data: operator }) })
    const opened: string[] = []
    await returnFromBusiness(store.dispatch, (path) => opened.push(path))
    expect(opened).toEqual(['/super-admin/businesses'])
    expect(sent[0].headers.get('Authorization')).toBe('Bearer operator-token')
    expect(sent[0].headers.get('X-Branch-Id')).toBeNull()
    expect(selectActiveBranch(store.getState())).toBeNull()
    expect(localStorage.getItem('pos_original_token')).toBeNull()
    expect(getAccessToken()).toBe('operator-token')
    expect(selectUser(store.getState())).toEqual(operator)
    expect(readStoredUser()).toEqual(operator)
  })

  it('without a kept token, returning leaves the business sign-in in place', async () => {
    localStorage.setItem('pos_user', JSON.stringify(businessUser))
    localStorage.setItem('pos_access_token', 'biz-token')
    const { sent } = fakeServer({})
    const store = createStoreWith()
    const opened: string[] = []
    await returnFromBusiness(store.dispatch, (path) => opened.push(path))
    expect(opened).toEqual(['/super-admin/businesses'])
    expect(sent).toHaveLength(0)
    expect(selectUser(store.getState())).toEqual(businessUser)
    expect(getAccessToken()).toBe('biz-token')
  })

  it.each([
    ['no stored token', null, null, 'No original session found'],
    ['a refused profile', 'tok', json(403, { message: 'no' }), 'Failed to restore session'],
  ])('stopImpersonating with %s rejects "%s"', async (_, token, answer, text) => {
    localStorage.setItem('pos_user', JSON.stringify(businessUser))
    if (token) localStorage.setItem('pos_access_token', token)
    if (answer) fakeServer({ 'GET /user/profile': answer })
    const store = createStoreWith()
    const action = await store.dispatch(stopImpersonating())
    expect(action.payload).toBe(text)
    if (answer) {
      expect(getAccessToken()).toBeNull()
      expect(readStoredUser()).toBeNull()
    }
  })

  it('impersonate without a current token keeps no original token', async () => {
    fakeServer({ 'POST /super-admin/businesses/b1/impersonate': json(200, { data: { access_token: 'biz', user: businessUser } }) })
    const store = createStoreWith()
    await store.dispatch(impersonate('b1'))
    expect(localStorage.getItem('pos_original_token')).toBeNull()
    expect(getAccessToken()).toBe('biz')
  })
})
