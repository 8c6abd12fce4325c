// The operator's platform settings, legal pages, activity and error logs against the demo platform:
// maintenance refusing an owner's sign-in, the token lifetime presets, the Android app's upload reaching
// the sidebar, a legal text read signed out, an acted price change in the activity log and a refused
// sign-in in the error log; an owner's own trail and a cashier refused.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { baseUrl, demo, demoBusiness, demoPassword, launch, newPage, pageApi, shotsDir, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function api(method, path, token, body) {
  const r = await fetch(`${baseUrl}/api/v1${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  return { status: r.status, body: await r.json() }
}

async function operatorToken() {
  const r = await api('POST', '/user/login', null, { email: demo.operator, password: demoPassword })
  assert.equal(r.status, 200)
  return r.body.data.accessToken
}

async function putSetting(settingName, value) {
  const r = await api('PUT', '/super-admin/platform-settings', await operatorToken(), [{ settingName, value }])
  assert.equal(r.status, 200)
}

async function openSettings(page) {
  const loaded = page.waitForResponse((r) => r.url().endsWith('/super-admin/platform-settings') && r.request().method() === 'GET')
  await page.goto(baseUrl + '/super-admin/settings')
  await loaded
  await page.getByRole('heading', { level: 1, name: 'Platform Settings' }).waitFor()
}

async function saveSettings(page) {
  const saved = page.waitForResponse((r) => r.url().endsWith('/super-admin/platform-settings') && r.request().method() === 'PUT')
  await page.getByRole('button', { name: 'Save Changes' }).click()
  assert.equal((await saved).status(), 200)
  // A toast of an earlier save may still be showing.
  await page.getByText('Settings saved successfully').first().waitFor()
}

test('maintenance mode refuses the owner a sign-in elsewhere while the operator keeps working', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await openSettings(page)
  try {
    await page.getByRole('switch', { name: 'Maintenance Mode' }).click()
    await saveSettings(page)
    await page.screenshot({ path: `${shotsDir}/platform-settings-general.png`, fullPage: true })

    const elsewhere = await newPage(browser)
    await elsewhere.goto(baseUrl + '/login')
    await elsewhere.getByLabel('Email Address').fill(demo.owner)
    await elsewhere.getByLabel('Password', { exact: true }).fill(demoPassword)
    const answer = elsewhere.waitForResponse((r) => r.url().endsWith('/user/login'))
    await elsewhere.getByRole('button', { name: 'Sign In' }).click()
    assert.equal((await answer).status(), 503)
    await elsewhere.getByRole('alert').filter({ hasText: 'The platform is under maintenance. Please try again later.' }).waitFor()
    await elsewhere.screenshot({ path: `${shotsDir}/platform-maintenance-login.png` })
    await elsewhere.context().close()

    await page.getByRole('switch', { name: 'Maintenance Mode' }).click()
    await saveSettings(page)
  } finally {
    await putSetting('maintenance_mode', 'false')
  }
  assert.equal((await api('POST', '/user/login', null, { email: demo.owner, password: demoPassword })).status, 200)
})

test('a lifetime preset is read back after saving, and the e-mail texts have their own tab', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, demo.operator)
  await openSettings(page)
  try {
    await page.getByText('Current: 7 days').waitFor()
    await page.getByRole('button', { name: '1 hour', exact: true }).click()
    await page.getByText('Current: 1 hr (60 minutes)').waitFor()
    await saveSettings(page)
    await openSettings(page)
    await page.getByText('Current: 1 hr (60 minutes)').waitFor()
    assert.equal(await page.getByLabel(/Custom Value/).inputValue(), '60')
    await page.screenshot({ path: `${shotsDir}/platform-settings-dark.png`, fullPage: true })
    await page.getByRole('tab', { name: 'Email Templates' }).click()
    await page.getByLabel('Signup EMAIL SUBJECT').waitFor()
    await page.screenshot({ path: `${shotsDir}/platform-settings-email.png`, fullPage: true })
  } finally {
    await putSetting('token_lifetime_minutes', '10080')
  }
})

test("an uploaded APK becomes the sidebar's download link until it is removed", async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await openSettings(page)
  await page.getByText('No APK uploaded').waitFor()
  const uploaded = page.waitForResponse((r) => r.url().endsWith('/platform-settings/upload-apk'))
  await page.getByLabel('APK file').setInputFiles({ name: 'tolvaro.apk', mimeType: 'application/vnd.android.package-archive', buffer: Buffer.from('PK apk') })
  assert.equal((await uploaded).status(), 200)
  await page.getByText('APK uploaded successfully').waitFor()
  await page.getByText('APK Available').waitFor()

  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  await owner.getByRole('link', { name: /Download App/ }).waitFor()
  const href = await owner.getByRole('link', { name: /Download App/ }).getAttribute('href')
  assert.match(href, /^http:\/\/.*\/api\/v1\/uploads\/[0-9a-f]{32}\.apk$/)
  await owner.context().close()

  page.once('dialog', (d) => d.accept())
  const removed = page.waitForResponse((r) => r.url().endsWith('/platform-settings/apk') && r.request().method() === 'DELETE')
  await page.getByRole('button', { name: 'Remove APK' }).click()
  assert.equal((await removed).status(), 200)
  await page.getByText('APK removed').waitFor()
  await page.getByText('No APK uploaded').waitFor()
  const publicLink = await api('GET', '/public/apk')
  assert.equal(publicLink.body.data.apkUrl, null)
})

test('the terms saved on the legal pages are read at /terms signed out', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  const loaded = page.waitForResponse((r) => r.url().endsWith('/super-admin/legal/refund'))
  await page.goto(baseUrl + '/super-admin/legal-pages')
  await loaded
  await page.getByRole('heading', { level: 1, name: 'Legal Pages' }).waitFor()
  const text = `Terms for the e2e run ${Date.now()} <b>not bold</b>`
  const box = page.getByLabel('Terms of Service text')
  await box.fill(text)
  const saved = page.waitForResponse((r) => r.url().endsWith('/super-admin/legal/terms') && r.request().method() === 'PUT')
  await page.getByRole('button', { name: 'Save' }).click()
  assert.equal((await saved).status(), 200)
  await page.getByText('Terms of Service saved').waitFor()
  await page.getByText(/Last updated: [A-Z][a-z]{2} \d{1,2}, \d{4}/).waitFor()
  await page.screenshot({ path: `${shotsDir}/platform-legal-pages.png`, fullPage: true })

  const visitor = await newPage(browser)
  await visitor.goto(baseUrl + '/terms')
  await visitor.getByRole('heading', { name: 'Terms of Service' }).waitFor()
  await visitor.getByText(text).waitFor()
  assert.equal(await visitor.locator('b').count(), 0)
  await visitor.screenshot({ path: `${shotsDir}/platform-terms-public.png` })
  await visitor.context().close()
})

test('a price changed while acting as the business shows in the activity log on behalf of the owner', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await page.goto(baseUrl + '/super-admin/businesses')
  await page.getByPlaceholder('Search by name, owner, email or Store ID…').fill(demoBusiness)
  await page.getByTestId('counter-line').filter({ hasText: /of 1 businesses/ }).waitFor()
  const row = page.getByRole('row').filter({ hasText: demoBusiness }).first()
  await row.waitFor()
  await row.getByRole('button').last().click()
  await page.getByRole('menuitem', { name: 'Portal' }).click()
  await page.waitForURL((url) => url.pathname.startsWith('/admin'))
  await page.getByText('You are currently managing:').waitFor()

  // The products page's own first page; the dashboard left behind asks for its low-stock products too.
  const listed = page.waitForResponse((r) => {
    const url = new URL(r.url())
    return url.pathname === '/api/v1/admin/products' && url.search === '?page=1&limit=20' && r.request().method() === 'GET'
  })
  await page.goto(baseUrl + '/admin/products')
  const first = (await (await listed).json()).data[0]
  const productRow = page.locator('tr', { has: page.getByRole('button', { name: first.name, exact: true }) })
  await productRow.getByTitle('Click to edit').first().click()
  const price = (Math.round(Math.random() * 9000) / 100 + 10).toFixed(2)
  await page.getByLabel(`Price of ${first.name}`).fill(price)
  const saved = page.waitForResponse((r) => r.request().method() === 'PATCH' && r.url().endsWith(`/admin/products/${first.id}`))
  await page.getByLabel(`Price of ${first.name}`).press('Enter')
  assert.equal((await saved).status(), 200)

  await page.getByRole('button', { name: 'Return to Super Admin' }).click()
  await page.waitForURL('**/super-admin/businesses')
  await page.goto(baseUrl + '/super-admin/activity-logs')
  await page.getByText('Audit trail of all critical actions across tenants').waitFor()
  const searched = page.waitForResponse((r) => r.url().includes('/activity-log?') && new URL(r.url()).searchParams.get('search') === first.name)
  await page.getByPlaceholder('Search by action, user, or entity...').fill(first.name)
  await searched
  const entry = page.getByRole('row').filter({ hasText: `price: ${Number(price)}` }).first()
  await entry.waitFor()
  await entry.getByText('on behalf of Demo Owner').waitFor()
  await entry.getByText('Super Admin').waitFor()
  await entry.getByText(demoBusiness).waitFor()
  await page.screenshot({ path: `${shotsDir}/platform-activity-logs.png`, fullPage: true })
})

test('the error log shows a refused sign-in with its password masked', async () => {
  const wrong = `Wrong-${Date.now()}`
  assert.equal((await api('POST', '/user/login', null, { email: demo.owner, password: wrong })).status, 400)
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await page.goto(baseUrl + '/super-admin/error-logs')
  await page.getByRole('heading', { level: 1, name: 'Error Logs' }).waitFor()
  const searched = page.waitForResponse((r) => r.url().includes('/error-logs?') && new URL(r.url()).searchParams.get('search') === '/user/login')
  await page.getByPlaceholder('Search error, endpoint, user ID…').fill('/user/login')
  const answer = await (await searched).json()
  assert.ok(answer.data.length >= 1)
  await page.getByRole('row').filter({ hasText: 'Invalid email or password' }).first().click()
  const panel = page.getByRole('dialog', { name: 'Error Detail' })
  await panel.getByText('"password": "••••"').waitFor()
  assert.equal(await panel.getByText(wrong).count(), 0)
  await page.screenshot({ path: `${shotsDir}/platform-error-detail.png` })
  await panel.getByRole('button', { name: 'Close' }).click()
  await panel.waitFor({ state: 'detached' })
})

test("the owner reads its own business's trail and a cashier is refused", async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  const listed = page.waitForResponse((r) => r.url().includes('/activity-log?'))
  await page.goto(baseUrl + '/admin/activity-logs')
  const body = await (await listed).json()
  assert.ok(body.data.data.length > 0)
  for (const e of body.data.data) assert.equal(e.business?.name, demoBusiness)
  await page.getByText('Audit trail of all actions in your business').waitFor()
  await page.locator('tbody tr').first().waitFor()
  await page.screenshot({ path: `${shotsDir}/platform-owner-activity.png`, fullPage: true })

  const cashier = await newPage(browser)
  await signIn(cashier, demo.cashier)
  const refused = cashier.waitForResponse((r) => r.url().includes('/activity-log?'))
  await cashier.goto(baseUrl + '/admin/activity-logs')
  assert.equal((await refused).status(), 403)
  await cashier.getByRole('alert').filter({ hasText: 'Failed to fetch activity logs' }).waitFor()
  assert.equal((await pageApi(cashier, 'GET', '/activity-log')).status, 403)
})
