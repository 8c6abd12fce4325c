import { lazy } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createBrowserRouter, RouterProvider } from 'react-router'
import { toast } from 'sonner'
import { fakeServer, json } from '@core/auth/authTesting'
import * as firebase from '@core/firebase/firebase'
import { buildAppRoutes } from '@core/routing/routeTable'
import { getAccessToken, readStoredUser } from '@core/session'
import { createStoreWith } from '@core/store'
import { renderRoutes } from '@core/testing'
import { ThemeProvider } from '@core/theme'
import type { User } from '@core/types'
import { windowNav } from '@core/windowNav'

const medicalAdmin: User = { id: 'u1', name: 'Olive', role: 'admin', permissionCodes: [], primaryDashboard: 'medical' }

beforeEach(() => {
  vi.spyOn(firebase, 'firebaseSignIn').mockResolvedValue('uid')
  vi.spyOn(windowNav, 'assign').mockImplementation(() => {})
})

afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

// The sign-in pages and the portals, with stand-ins for the homes the landing rules may choose.
const home = (text: string) => lazy(() => Promise.resolve({ default: () => <p>{text}</p> }))
const appRoutes = buildAppRoutes({
  portals: {
    '/admin': [{ path: 'medical/dashboard', page: home('Medical dashboard') }],
    '/super-admin': [{ path: 'customer-support', page: home('Customer support') }],
  },
})

// Page modules load on first use; under a busy test run that can take seconds.
vi.setConfig({ testTimeout: 20_000 })

async function pageLoaded() {
  await waitFor(() => expect(screen.queryByRole('status', { name: 'Loading' })).not.toBeInTheDocument(), { timeout: 10_000 })
}

async function open(path: string) {
  const view = await renderRoutes(appRoutes, path)
  await pageLoaded()
  const location = () => view.router.state.location.pathname + view.router.state.location.search
  return { ...view, location }
}

describe('sign-in page', () => {
  it('with an empty field shows "Please fill in all fields" and sends nothing', async () => {
    const { sent } = fakeServer({})
    await open('/login')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Email Address'), 'olive@shop.test')
    await user.click(screen.getByRole('button', { name: 'Sign In' }))
    expect(screen.getByRole('alert')).toHaveTextContent('Please fill in all fields')
    expect(sent).toHaveLength(0)
  })

  it.each([
    ['the server text', json(401, { message: 'Invalid credentials' }), 'Invalid credentials'],
    ['"Invalid email or password" when no text came', json(401, { message: '' }), 'Invalid email or password'],
  ])('shows %s in the box and as a toast', async (_, answer, text) => {
    fakeServer({ 'POST /user/login': answer })
    const toastError = vi.spyOn(toast, 'error')
    await open('/login')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Email Address'), 'olive@shop.test')
    await user.type(screen.getByLabelText('Password'), 'wrong')
    await user.click(screen.getByRole('button', { name: 'Sign In' }))
    expect(await screen.findByRole('alert')).toHaveTextContent(text)
    expect(toastError).toHaveBeenCalledWith(text)
  })

  it.each([
    ['a full sign-in lands on the user\'s home', { loggedIn: true, user: medicalAdmin, access_token: 't' }, '/admin/medical/dashboard'],
    ['a code request goes to the code page', { loggedIn: false, email: 'olive+1@shop.test' }, '/otp-verification?email=olive%2B1%40shop.test&flow=login'],
  ])('%s', async (_, data, expected) => {
    fakeServer({ 'POST /user/login': json(200, { data }) })
    const view = await open('/login')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Email Address'), 'olive@shop.test')
    await user.type(screen.getByLabelText('Password'), 'Secret123')
    await user.click(screen.getByRole('button', { name: 'Sign In' }))
    await waitFor(() => expect(view.location()).toBe(expected))
  })

  it('a support member lands on Chat Support although the public redirect sends it through "/staff"', async () => {
    const member: User = { id: 's1', name: 'Sky', role: 'support-staff', permissionCodes: ['chat_support'] }
    fakeServer({ 'POST /user/login': json(200, { data: { loggedIn: true, user: member, access_token: 't' } }) })
    const view = await open('/login')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Email Address'), 'sky@platform.test')
    await user.type(screen.getByLabelText('Password'), 'Secret123')
    await user.click(screen.getByRole('button', { name: 'Sign In' }))
    expect(await screen.findByText('Customer support', {}, { timeout: 10_000 })).toBeInTheDocument()
    await pageLoaded()
    expect(view.location()).toBe('/super-admin/customer-support')
  })
})

describe('code check page', () => {
  it('without an e-mail goes to "/login"', async () => {
    const view = await open('/otp-verification?flow=signup')
    await waitFor(() => expect(view.pathname()).toBe('/login'))
  })

  it.each([
    ['signup', 'Verify Your Email', "We've sent a 6-digit verification code to your email address."],
    ['forgot-password', 'Reset Password', 'Enter the 6-digit code sent to your email to reset your password.'],
    ['login', 'Verify Login', 'Enter the 6-digit verification code sent to your email.'],
    ['', 'Verify Login', 'Enter the 6-digit verification code sent to your email.'],
  ])('flow "%s" reads "%s"', async (flow, heading, line) => {
    await open(`/otp-verification?email=olive%40shop.test&flow=${flow}`)
    expect(await screen.findByRole('heading', { name: heading })).toBeInTheDocument()
    expect(screen.getByText(line)).toBeInTheDocument()
    expect(screen.getByText('olive@shop.test').parentElement).toHaveTextContent('Code sent to: olive@shop.test')
  })

  it('the field keeps digits only, six at most; Verify waits for six', async () => {
    await open('/otp-verification?email=a%40b.co&flow=login')
    const user = userEvent.setup()
    const field = await screen.findByLabelText('Enter 6-digit code')
    const verify = screen.getByRole('button', { name: 'Verify Code' })
    await user.type(field, 'a1b2-c3')
    expect(field).toHaveValue('123')
    expect(verify).toBeDisabled()
    // The disabled button blocks Enter; a submission that still arrives is refused the same way.
    fireEvent.submit(field.closest('form')!)
    expect(screen.getByRole('alert')).toHaveTextContent('Please enter a valid 6-digit OTP')
    await user.type(field, '45x6789')
    expect(field).toHaveValue('123456')
    expect(verify).toBeEnabled()
  })

  // [flow, answer data, where the window ends]
  const landings: Array<[string, unknown, string]> = [
    ['signup', { user: { ...medicalAdmin }, access_token: 't' }, '/admin'],
    ['signup', { user: { id: 2, role: 'super-admin' }, access_token: 't' }, '/super-admin'],
    ['signup', { user: { id: 3, role: 'cashier' }, access_token: 't' }, '/staff'],
    ['login', { user: medicalAdmin, accessToken: 't' }, '/admin/medical/dashboard'],
    ['login', { user: { id: 4, role: 'support-staff' }, access_token: 't' }, '/super-admin/customer-support'],
    ['forgot-password', {}, '/reset-password?email=olive%40shop.test&token=123456'],
  ]
  it.each(landings)('a verified "%s" code with %j lands on %s', async (flow, data, expected) => {
    const { sent } = fakeServer({ 'POST /user/verify-otp': json(200, { data, message: 'Verified' }) })
    const view = await open(`/otp-verification?email=olive%40shop.test&flow=${flow}`)
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Enter 6-digit code'), '123456')
    await user.click(screen.getByRole('button', { name: 'Verify Code' }))
    await waitFor(() => expect(view.location()).toBe(expected))
    expect(sent[0].body).toEqual({ email: 'olive@shop.test', otp: '123456', flow })
  })

  it('a verified "login" code whose answer has no user shows the error and stays', async () => {
    fakeServer({ 'POST /user/verify-otp': json(200, { data: {}, message: 'Verified' }) })
    const view = await open('/otp-verification?email=olive%40shop.test&flow=login')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Enter 6-digit code'), '123456')
    await user.click(screen.getByRole('button', { name: 'Verify Code' }))
    expect(await screen.findByRole('alert')).toHaveTextContent('An error occurred. Please try again.')
    expect(view.pathname()).toBe('/otp-verification')
    expect(view.store.getState().auth.user).toBeNull()
  })

  it.each([
    ['the server\'s reason', () => json(400, { message: 'Invalid or expired code' }), 'Invalid or expired code'],
    ['its error member', () => json(429, { error: 'Too many attempts, wait a minute' }), 'Too many attempts, wait a minute'],
  ])('a refused code shows %s', async (_what, answer, text) => {
    fakeServer({ 'POST /user/verify-otp': answer() })
    await open('/otp-verification?email=olive%40shop.test&flow=signup')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Enter 6-digit code'), '654321')
    await user.click(screen.getByRole('button', { name: 'Verify Code' }))
    expect(await screen.findByRole('alert')).toHaveTextContent(text)
  })

  it('a verified sign-in code without a user shows "An error occurred. Please try again."', async () => {
    fakeServer({ 'POST /user/verify-otp': json(200, { data: {} }) })
    await open('/otp-verification?email=olive%40shop.test&flow=login')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Enter 6-digit code'), '654321')
    await user.click(screen.getByRole('button', { name: 'Verify Code' }))
    expect(await screen.findByRole('alert')).toHaveTextContent('An error occurred. Please try again.')
  })

  it('sends the push token when notifications are granted', async () => {
    vi.stubGlobal('Notification', { requestPermission: vi.fn().mockResolvedValue('granted') })
    vi.spyOn(firebase, 'getMessagingToken').mockResolvedValue('push-token-1')
    const { sent } = fakeServer({ 'POST /user/verify-otp': json(200, { data: {} }) })
    await open('/otp-verification?email=a%40b.co&flow=forgot-password')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Enter 6-digit code'), '111111')
    await user.click(screen.getByRole('button', { name: 'Verify Code' }))
    await waitFor(() => expect(sent).toHaveLength(1))
    expect(sent[0].body).toEqual({ email: 'a@b.co', otp: '111111', flow: 'forgot-password', fcmToken: 'push-token-1' })
  })

  it('a refused permission asks for no push token', async () => {
    vi.stubGlobal('Notification', { requestPermission: vi.fn().mockResolvedValue('denied') })
    const tokenSpy = vi.spyOn(firebase, 'getMessagingToken')
    await open('/otp-verification?email=a%40b.co&flow=login')
    await screen.findByLabelText('Enter 6-digit code')
    expect(tokenSpy).not.toHaveBeenCalled()
  })

  it('resend is locked 60 s on arrival and after each resend; a failure unlocks it at once', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true })
    let resendOk = true
    const { sent } = fakeServer({
      'POST /user/resendCode': () => (resendOk ? json(200, { message: 'Code sent' }) : json(429, { message: 'Too soon' })),
    })
    await open('/otp-verification?email=a%40b.co&flow=signup')
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime })
    const tick = (ms: number) => act(async () => void vi.advanceTimersByTime(ms))

    expect(await screen.findByRole('button', { name: 'Resend in 60s' })).toBeDisabled()
    await tick(1000)
    expect(screen.getByRole('button', { name: 'Resend in 59s' })).toBeDisabled()
    await tick(58_000)
    expect(screen.getByRole('button', { name: 'Resend in 1s' })).toBeDisabled()
    await tick(1000)
    await user.click(screen.getByRole('button', { name: 'Resend Code' }))
    expect(sent[0]).toMatchObject({ path: '/user/resendCode', body: { email: 'a@b.co', flow: 'signup' } })
    expect(screen.getByRole('button', { name: 'Resend in 60s' })).toBeDisabled()

    await tick(60_000)
    resendOk = false
    await user.click(screen.getByRole('button', { name: 'Resend Code' }))
    expect(await screen.findByRole('alert')).toHaveTextContent('Too soon')
    expect(screen.getByRole('button', { name: 'Resend Code' })).toBeEnabled()
  })
})

describe('forgot-password page', () => {
  it.each([
    ['', 'Please enter your email address'],
    ['olive@shop', 'Please enter a valid email address'],
  ])('refuses "%s" with "%s" and sends nothing', async (email, text) => {
    const { sent } = fakeServer({})
    await open('/forgot-password')
    const user = userEvent.setup()
    const field = await screen.findByLabelText('Email Address')
    expect(field).toHaveFocus()
    if (email) await user.type(field, email)
    await user.click(screen.getByRole('button', { name: 'Send Reset Code' }))
    expect(screen.getByRole('alert')).toHaveTextContent(text)
    expect(sent).toHaveLength(0)
  })

  it.each([
    [json(400, { message: 'Try later' }), 'Try later'],
    [json(500, {}), 'Failed to send reset email'],
  ])('shows a refusal as the answer message or the fixed text', async (answer, text) => {
    fakeServer({ 'POST /user/forgot-password': answer })
    await open('/forgot-password')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Email Address'), 'olive@shop.test')
    await user.click(screen.getByRole('button', { name: 'Send Reset Code' }))
    expect(await screen.findByRole('alert')).toHaveTextContent(text)
  })

  it('goes to the code page of the "forgot-password" flow', async () => {
    const { sent } = fakeServer({ 'POST /user/forgot-password': json(200, { message: 'If the address exists, a code was sent' }) })
    const view = await open('/forgot-password')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('Email Address'), 'olive@shop.test')
    await user.click(screen.getByRole('button', { name: 'Send Reset Code' }))
    await waitFor(() => expect(view.location()).toBe('/otp-verification?email=olive%40shop.test&flow=forgot-password'))
    expect(sent[0].body).toEqual({ email: 'olive@shop.test' })
  })
})

describe('reset-password page', () => {
  it.each(['/reset-password?email=a%40b.co', '/reset-password?token=123456'])('%s goes to "/forgot-password"', async (path) => {
    const view = await open(path)
    await waitFor(() => expect(view.pathname()).toBe('/forgot-password'))
  })

  it.each([
    ['', '', 'Please enter a new password'],
    ['short', 'short', 'Password must be at least 8 characters long'],
    ['LongEnough1', 'LongEnough2', 'Passwords do not match'],
  ])('refuses %j / %j with "%s"', async (password, confirm, text) => {
    const { sent } = fakeServer({})
    await open('/reset-password?email=a%40b.co&token=123456')
    const user = userEvent.setup()
    if (password) await user.type(await screen.findByLabelText('New Password'), password)
    if (confirm) await user.type(screen.getByLabelText('Confirm Password'), confirm)
    await user.click(await screen.findByRole('button', { name: 'Reset Password' }))
    expect(screen.getByRole('alert')).toHaveTextContent(text)
    expect(sent).toHaveLength(0)
  })

  it('sends the code as otp, shows the success and goes to "/login" after 3 seconds', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true })
    const { sent } = fakeServer({ 'POST /user/reset-password': json(200, { message: 'Password reset' }) })
    const view = await open('/reset-password?email=a%40b.co&token=123456')
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime })
    expect(screen.getByText('a@b.co').parentElement).toHaveTextContent('Resetting for: a@b.co')
    await user.type(screen.getByLabelText('New Password'), 'NewSecret9')
    await user.type(screen.getByLabelText('Confirm Password'), 'NewSecret9')
    await user.click(screen.getByRole('button', { name: 'Reset Password' }))
    expect(await screen.findByText('Password Reset!')).toBeInTheDocument()
    expect(screen.getByText('Your password has been reset. Redirecting to login…')).toBeInTheDocument()
    expect(sent[0].body).toEqual({ email: 'a@b.co', otp: '123456', newPassword: 'NewSecret9' })
    await act(async () => void vi.advanceTimersByTime(2900))
    expect(view.pathname()).toBe('/reset-password')
    await act(async () => void vi.advanceTimersByTime(200))
    await waitFor(() => expect(view.pathname()).toBe('/login'))
  })

  it('shows a refusal as the answer message', async () => {
    fakeServer({ 'POST /user/reset-password': json(400, { message: 'Invalid or expired code' }) })
    await open('/reset-password?email=a%40b.co&token=123456')
    const user = userEvent.setup()
    await user.type(await screen.findByLabelText('New Password'), 'NewSecret9')
    await user.type(screen.getByLabelText('Confirm Password'), 'NewSecret9')
    await user.click(screen.getByRole('button', { name: 'Reset Password' }))
    expect(await screen.findByRole('alert')).toHaveTextContent('Invalid or expired code')
  })
})

describe('impersonation link page', () => {
  // The link as the platform side builds it; the user record in it claims more than the token gives.
  const forged = btoa(JSON.stringify({ id: 9, role: 'super-admin', permissionCodes: [] }))

  async function openInWindow(path: string) {
    window.history.replaceState(null, '', path)
    const store = createStoreWith()
    const router = createBrowserRouter(appRoutes)
    render(
      <Provider store={store}>
        <ThemeProvider>
          <RouterProvider router={router} />
        </ThemeProvider>
      </Provider>,
    )
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0))
    })
    await pageLoaded()
    return { store, router }
  }

  afterEach(() => window.history.replaceState(null, '', '/'))

  it('keeps the token, takes the user from the server, and clears the token from the address', async () => {
    const { sent } = fakeServer({ 'GET /user/profile': json(200, { data: medicalAdmin }) })
    const { store, router } = await openInWindow(`/impersonate?token=link-token&user=${encodeURIComponent(forged)}`)
    await waitFor(() => expect(router.state.location.pathname).toBe('/admin/medical/dashboard'))
    expect(sent[0].headers.get('Authorization')).toBe('Bearer link-token')
    expect(store.getState().auth.user).toEqual(medicalAdmin)
    expect(readStoredUser()).toEqual(medicalAdmin)
    expect(getAccessToken()).toBe('link-token')
    expect(window.location.href).not.toContain('link-token')
    expect(window.location.pathname).toBe('/admin/medical/dashboard')
  })

  it('a refused token logs "Failed to impersonate:" and goes to "/login" without a session', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {})
    fakeServer({ 'GET /user/profile': json(403, { message: 'Forbidden' }) })
    const { store, router } = await openInWindow(`/impersonate?token=bad&user=${encodeURIComponent(forged)}`)
    await waitFor(() => expect(router.state.location.pathname).toBe('/login'))
    expect(logged).toHaveBeenCalledWith('Failed to impersonate:', expect.anything())
    expect(store.getState().auth.user).toBeNull()
    expect(getAccessToken()).toBeNull()
    expect(window.location.href).not.toContain('bad')
  })

  it('without a token goes to "/login" and asks nothing', async () => {
    const { sent } = fakeServer({})
    const { router } = await openInWindow(`/impersonate?user=${encodeURIComponent(forged)}`)
    await waitFor(() => expect(router.state.location.pathname).toBe('/login'))
    expect(sent).toHaveLength(0)
  })
})

describe('sign-up page', () => {
  const types = [
    { id: 'a', name: 'Retail Store' },
    { id: 'b', name: 'Restaurant' },
    { id: 'c', name: 'Pharmacy' },
  ]

  it('keeps "Loading types…" when the list fails to load', async () => {
    fakeServer({ 'GET /user/business-types': json(500, { message: 'down' }) })
    await open('/signup')
    expect(await screen.findByText('Loading types…')).toBeInTheDocument()
  })

  it('walks the four steps and sends the primary type by name, add-ons by id', async () => {
    const { sent } = fakeServer({
      'GET /user/business-types': json(200, { data: types }),
      'POST /user/register': json(201, { message: 'Code sent' }),
    })
    const view = await open('/signup?ref=friend1')
    const user = userEvent.setup()

    // Step 1: nothing filled shows both errors; A, B, C then A removed leaves B primary.
    await user.click(await screen.findByRole('button', { name: 'Next' }))
    expect(screen.getByText('Business name is required')).toBeInTheDocument()
    expect(screen.getByText('Please select a business type')).toBeInTheDocument()
    await user.type(screen.getByLabelText('Business Name'), 'Corner Shop')
    expect(screen.queryByText('Business name is required')).not.toBeInTheDocument()
    for (const name of ['Retail Store', 'Restaurant', 'Pharmacy', 'Retail Store']) {
      await user.click(await screen.findByRole('button', { name: new RegExp(name) }))
    }
    expect(screen.getByRole('button', { name: /Restaurant/ })).toHaveTextContent('Primary')
    expect(screen.getByRole('button', { name: /Retail Store/ })).toHaveAttribute('aria-pressed', 'false')
    await user.click(screen.getByRole('button', { name: 'Next' }))

    // Step 2
    expect(await screen.findByRole('heading', { name: 'Your Profile' })).toBeInTheDocument()
    await user.type(screen.getByLabelText('Owner Full Name'), 'Olive Owner')
    await user.type(screen.getByLabelText('Email Address'), 'olive@shop')
    await user.click(screen.getByRole('button', { name: 'Next' }))
    expect(screen.getByText('Invalid email format')).toBeInTheDocument()
    expect(screen.getByText('Phone number is required')).toBeInTheDocument()
    expect(screen.getByText('Country is required')).toBeInTheDocument()
    await user.type(screen.getByLabelText('Email Address'), '.test')
    const phone = document.querySelector<HTMLInputElement>('[data-slot="phone-input"] input[type="tel"]')!
    await user.clear(phone)
    await user.type(phone, '+12025550123')
    await user.click(screen.getByRole('combobox', { name: 'Country / Region' }))
    await user.click(await screen.findByRole('option', { name: 'Canada' }))
    await user.click(screen.getByRole('button', { name: 'Next' }))

    // Step 3: Back clears the errors and keeps the values.
    expect(await screen.findByRole('heading', { name: 'Secure Your Account' })).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Next' }))
    expect(screen.getByText('Password is required')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Back' }))
    expect(await screen.findByLabelText('Owner Full Name')).toHaveValue('Olive Owner')
    await user.click(screen.getByRole('button', { name: 'Next' }))
    expect(screen.queryByText('Password is required')).not.toBeInTheDocument()
    await user.type(await screen.findByLabelText('Password'), 'secret')
    const checklist = screen.getByRole('list', { name: 'Password requirements' })
    expect(Array.from(checklist.querySelectorAll('li'), (li) => li.dataset.met)).toEqual(['false', 'false', 'false'])
    await user.type(screen.getByLabelText('Password'), 'S12')
    expect(Array.from(checklist.querySelectorAll('li'), (li) => li.dataset.met)).toEqual(['true', 'true', 'true'])
    await user.type(screen.getByLabelText('Confirm Password'), 'secretS12')
    await user.click(screen.getByRole('button', { name: 'Next' }))

    // Step 4: the referral code came from ?ref as given and turns to capitals as typed.
    expect(await screen.findByRole('heading', { name: 'Almost There!' })).toBeInTheDocument()
    const ref = screen.getByLabelText(/Referral Code/)
    expect(ref).toHaveValue('friend1')
    await user.type(ref, 'x')
    expect(ref).toHaveValue('FRIEND1X')
    expect(screen.getByRole('link', { name: 'Terms & Conditions' })).toHaveAttribute('target', '_blank')
    await user.click(screen.getByRole('button', { name: 'Create Account' }))
    expect(screen.getByText('You must accept the terms')).toBeInTheDocument()
    expect(sent.filter((r) => r.method === 'POST')).toHaveLength(0)
    await user.click(screen.getByRole('checkbox'))
    await user.click(screen.getByRole('button', { name: 'Create Account' }))

    await waitFor(() => expect(view.location()).toBe('/otp-verification?email=olive%40shop.test&flow=signup'))
    expect(sent.find((r) => r.method === 'POST')?.body).toEqual({
      businessName: 'Corner Shop',
      ownerName: 'Olive Owner',
      email: 'olive@shop.test',
      phone: '+12025550123',
      password: 'secretS12',
      businessType: 'Restaurant',
      additionalBusinessTypeIds: ['c'],
      country: 'Canada',
      refCode: 'FRIEND1X',
    })
  })
})
