// The roads into the application, walked as a new user walks them: sign-up with the mailed code, sign-in,
// a forgotten password, and a platform operator working inside a business.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import {
  launch,
  newPage,
  baseUrl,
  shotsDir,
  demo,
  demoBusiness,
  demoPassword,
  enterMailedCode,
  pathOf,
  session,
  signIn,
  signUpBusiness,
  uniqueEmail,
  outboxCodeFor,
  waitForOutboxCode, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

test('a new business signs up, confirms the mailed code and lands in its portal', async () => {
  const page = await newPage(browser)
  const email = uniqueEmail('owner')
  await signUpBusiness(page, { email, password: 'Sunrise2026', businessName: 'Harbour Goods', shots: 'auth-signup' })
  assert.equal(pathOf(page), '/admin')
  const { user, token } = await session(page)
  assert.equal(user.role, 'admin')
  assert.equal(user.email, email)
  assert.equal(user.businessName, 'Harbour Goods')
  assert.ok(token)
})

test('sign-up shows each step\'s checks before it moves on', async () => {
  const page = await newPage(browser)
  await page.goto(baseUrl + '/signup')
  await page.getByRole('button', { name: 'Retail Store' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/auth-signup.png` })
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByText('Business name is required').waitFor()
  await page.getByText('Please select a business type').waitFor()
  await page.getByLabel('Business Name').fill('Shop')
  await page.getByRole('button', { name: 'Restaurant' }).click()
  await page.getByRole('button', { name: 'Pharmacy' }).click()
  await page.getByRole('button', { name: 'Restaurant' }).click()
  // The first chosen type was removed: the next one carries the badge.
  assert.match(await page.getByRole('button', { name: 'Pharmacy' }).innerText(), /Primary/)
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByLabel('Email Address').fill('not-an-address')
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByText('Invalid email format').waitFor()
  await page.getByText('Phone number is required').waitFor()
  assert.equal(await page.getByRole('heading', { name: 'Your Profile' }).count(), 1)
})

test('a wrong password is refused with the sign-in text; the right one signs in', async () => {
  const page = await newPage(browser)
  await page.goto(baseUrl + '/login')
  await page.getByRole('heading', { name: 'Sign in' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/auth-login.png` })

  await page.getByLabel('Email Address').fill(demo.owner)
  await page.getByLabel('Password', { exact: true }).fill('not-the-password')
  await page.getByRole('button', { name: 'Sign In' }).click()
  const box = page.getByRole('alert').filter({ hasText: 'Invalid email or password' })
  await box.waitFor()
  await page.screenshot({ path: `${shotsDir}/auth-login-refused.png` })
  assert.equal(pathOf(page), '/login')
  assert.equal((await session(page)).user, null)

  await page.getByLabel('Password', { exact: true }).fill(demoPassword)
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL((url) => url.pathname === '/admin')
  const { user } = await session(page)
  assert.equal(user.email, demo.owner)
})

test('an account whose sign-up code was never entered gets a code at its first sign-in', async () => {
  const email = uniqueEmail('unconfirmed')
  const first = await newPage(browser)
  await signUpBusiness(first, { email, password: 'Harbour2026', businessName: 'Unconfirmed Co', confirm: false })
  await first.context().close()
  const signupCode = outboxCodeFor(email)

  const page = await newPage(browser)
  await page.goto(baseUrl + '/login')
  await page.getByLabel('Email Address').fill(email)
  await page.getByLabel('Password', { exact: true }).fill('Harbour2026')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL((url) => url.pathname === '/otp-verification' && url.searchParams.get('flow') === 'login')
  await page.getByRole('heading', { name: 'Verify Login' }).waitFor()
  assert.equal(await page.getByRole('button', { name: /^Resend in \d+s$/ }).isDisabled(), true)
  await page.screenshot({ path: `${shotsDir}/auth-otp-login.png` })

  // A wrong code: the page shows what the server answered, not a general text.
  const mailed = await waitForOutboxCode(email, { after: signupCode })
  const wrong = mailed === '000000' ? '111111' : '000000'
  await page.getByLabel('Enter 6-digit code').fill(wrong)
  const answer = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/v1/user/verify-otp')
  await page.getByRole('button', { name: 'Verify Code' }).click()
  const refused = await answer
  assert.ok(refused.status() >= 400)
  const reason = (await refused.json()).message
  assert.ok(reason, 'the server says why')
  await page.getByRole('alert').filter({ hasText: reason }).waitFor()
  assert.equal(await page.getByText('An error occurred. Please try again.').count(), 0)
  await page.screenshot({ path: `${shotsDir}/auth-otp-wrong-code.png` })

  await enterMailedCode(page, email, { after: signupCode })
  await page.waitForURL((url) => url.pathname === '/admin')
  assert.equal((await session(page)).user.email, email)
})

test('a forgotten password is reset with the mailed code, and the new one signs in', async () => {
  const email = uniqueEmail('forgetful')
  const first = await newPage(browser)
  await signUpBusiness(first, { email, password: 'OldPassword1', businessName: 'Forgetful Ltd' })
  await first.context().close()
  const signupCode = outboxCodeFor(email)

  const page = await newPage(browser)
  await page.goto(baseUrl + '/login')
  await page.getByRole('link', { name: 'Forgot Password?' }).click()
  await page.waitForURL('**/forgot-password')
  await page.getByLabel('Email Address').fill(email)
  await page.getByRole('button', { name: 'Send Reset Code' }).click()
  await page.waitForURL((url) => url.pathname === '/otp-verification' && url.searchParams.get('flow') === 'forgot-password')
  await page.getByRole('heading', { name: 'Reset Password' }).waitFor()
  const code = await enterMailedCode(page, email, { after: signupCode })
  await page.waitForURL((url) => url.pathname === '/reset-password')
  assert.equal(new URL(page.url()).searchParams.get('token'), code)

  await page.getByLabel('New Password').fill('NewPassword2')
  await page.getByLabel('Confirm Password').fill('NewPassword2')
  await page.getByRole('button', { name: 'Reset Password' }).click()
  await page.getByText('Password Reset!').waitFor()
  await page.waitForURL('**/login', { timeout: scaled(6000) })

  await page.getByLabel('Email Address').fill(email)
  await page.getByLabel('Password', { exact: true }).fill('OldPassword1')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.getByRole('alert').filter({ hasText: 'Invalid email or password' }).waitFor()

  await page.getByLabel('Password', { exact: true }).fill('NewPassword2')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL((url) => url.pathname === '/admin')
  assert.equal((await session(page)).user.email, email)
})

test('a platform operator acts as the business and returns', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  assert.equal(pathOf(page), '/super-admin')
  const operatorToken = (await session(page)).token

  await page.goto(baseUrl + '/super-admin/businesses')
  // More tenants than a page holds: find the demo by name.
  await page.getByPlaceholder('Search by name, owner, email or Store ID…').fill(demoBusiness)
  const row = page.getByRole('row').filter({ hasText: demoBusiness }).first()
  await row.waitFor()
  await row.getByRole('button').last().click()
  await page.getByRole('menuitem', { name: 'Portal' }).click()
  await page.waitForURL((url) => url.pathname.startsWith('/admin'))
  await page.getByText('You are currently managing:').waitFor()
  const acting = await session(page)
  assert.equal(acting.originalToken, operatorToken)
  assert.notEqual(acting.token, operatorToken)
  assert.equal(acting.user.role, 'admin')
  assert.equal(acting.user.isImpersonating, true)
  assert.equal(acting.activeBranch.isSuperAdmin, true)
  assert.equal(acting.activeBranch.name, demoBusiness)
  await page.screenshot({ path: `${shotsDir}/auth-acting.png` })

  await page.getByRole('button', { name: 'Return to Super Admin' }).click()
  await page.waitForURL('**/super-admin/businesses')
  const back = await session(page)
  assert.equal(back.token, operatorToken)
  assert.equal(back.originalToken, null)
  assert.equal(back.activeBranch, null)
  assert.equal(back.user.role, 'super-admin')
})

// A sign-in through the API, as the platform side would do it for a link.
async function apiSignIn(email) {
  const r = await fetch(`${baseUrl}/api/v1/user/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password: demoPassword }),
  })
  assert.equal(r.status, 200)
  return (await r.json()).data
}

test('returning from a business through the banner brings the operator back', async () => {
  const page = await newPage(browser)
  const operatorToken = (await apiSignIn(demo.operator)).access_token
  const owner = await apiSignIn(demo.owner)
  // The state the businesses page's "Portal" action leaves: the business sign-in, the operator's token
  // kept, and the business as the active branch. It is written on a page of the origin that runs no app,
  // which would otherwise store its own session over it.
  await page.goto(baseUrl + '/newlogo.png')
  await page.evaluate(async ({ api, token, businessId, name }) => {
    const r = await fetch(`${api}/api/v1/super-admin/businesses/${businessId}/impersonate`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}` },
    })
    const { data } = await r.json()
    localStorage.setItem('pos_original_token', token)
    localStorage.setItem('pos_access_token', data.access_token)
    localStorage.setItem('pos_user', JSON.stringify(data.user))
    localStorage.setItem('pos_active_branch', JSON.stringify({ id: businessId, name, isMain: false, isSuperAdmin: true, permissions: '[]' }))
  }, { api: baseUrl, token: operatorToken, businessId: owner.user.businessId, name: demoBusiness })
  // Any page of the business shell shows the banner; settings has no permission guard.
  await page.goto(baseUrl + '/admin/settings')
  const banner = page.getByText('You are currently managing:')
  await banner.waitFor()
  await page.screenshot({ path: `${shotsDir}/auth-acting-banner.png` })
  // The business pages' requests end with the business portal: none is refused under the operator's sign-in.
  const sent = []
  page.on('request', (q) => sent.push(q))
  await page.getByRole('button', { name: 'Return to Super Admin' }).click()
  await page.waitForURL('**/super-admin/businesses')
  await page.getByRole('heading', { name: 'Businesses', exact: true }).waitFor()
  const answers = await Promise.all(sent.map((q) => q.response().catch(() => null)))
  const refused = answers.filter((r) => r?.status() === 403).map((r) => new URL(r.url()).pathname)
  assert.deepEqual(refused, [])
  const back = await session(page)
  assert.equal(back.token, operatorToken)
  assert.equal(back.originalToken, null)
  assert.equal(back.activeBranch, null)
  assert.equal(back.user.role, 'super-admin')
  assert.equal(await banner.count(), 0)
})

test('a sign-in link signs in the user its token belongs to and leaves no token in the address', async () => {
  const operator = await apiSignIn(demo.operator)
  const owner = await apiSignIn(demo.owner)
  const r = await fetch(`${baseUrl}/api/v1/super-admin/businesses/${owner.user.businessId}/impersonate`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${operator.access_token}` },
  })
  assert.equal(r.status, 200)
  const linkToken = (await r.json()).data.access_token
  // The link also carries a user record; it claims more than the token gives and must not count.
  const forged = Buffer.from(JSON.stringify({ id: 'x', role: 'super-admin', permissionCodes: [] })).toString('base64')

  const page = await newPage(browser)
  await page.goto(`${baseUrl}/impersonate?token=${encodeURIComponent(linkToken)}&user=${encodeURIComponent(forged)}`)
  await page.waitForURL((url) => url.pathname === '/admin')
  const { user, token } = await session(page)
  assert.equal(token, linkToken)
  assert.equal(user.role, 'admin')
  assert.equal(user.email, demo.owner)
  assert.equal(user.isImpersonating, true)
  assert.ok(!page.url().includes(linkToken))
  // The link's entry was replaced, so going back leaves the app rather than reopening the link.
  await page.goBack()
  assert.ok(!page.url().includes(linkToken), `history still holds the token: ${page.url()}`)
})
