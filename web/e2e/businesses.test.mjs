// The operator's dashboard and businesses pages against the demo platform: adding a business, its branches,
// an extra code reaching the owner's menu, blocking and unblocking, and a support member's limits.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { baseUrl, demo, demoBusiness, demoPassword, launch, newPage, pathOf, shotsDir, signIn, uniqueEmail } from './lib.mjs'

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

// The list, searched for `name` (the demo platform holds more businesses than one page).
async function openBusinesses(page, name) {
  await page.goto(baseUrl + '/super-admin/businesses')
  await page.getByRole('heading', { level: 1, name: 'Businesses' }).waitFor()
  await page.getByPlaceholder('Search by name, owner, email or Store ID…').fill(name)
  await page.getByTestId('counter-line').filter({ hasText: /of 1 businesses/ }).waitFor()
}

test('the operator adds a business from the dashboard and finds it by e-mail', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  assert.equal(pathOf(page), '/super-admin')
  await page.getByRole('region', { name: 'Total Businesses' }).waitFor()
  await page.getByRole('region', { name: 'Monthly Revenue' }).getByText(/Total \d{4}:/).waitFor()
  await page.screenshot({ path: `${shotsDir}/operator-dashboard.png`, fullPage: true })

  await page.getByRole('button', { name: 'Add Business' }).click()
  await page.waitForURL('**/super-admin/businesses')
  await page.getByRole('button', { name: 'Add Business' }).click()
  const dialog = page.getByRole('dialog', { name: 'Add New Business' })
  const email = uniqueEmail('tenant')
  await dialog.getByLabel('Business Name *').fill('Lakeside Grocer')
  await dialog.getByLabel('Owner Name *').fill('Lena Lake')
  await dialog.getByLabel('Email *').fill(email)
  await dialog.getByPlaceholder('Initial password').fill('short')
  const phone = dialog.locator('[data-slot="phone-input"] input[type="tel"]')
  await phone.fill('')
  await phone.pressSequentially('+923001234567')
  await dialog.getByLabel(/Business Type/).selectOption({ label: 'Retail Store' })
  await dialog.getByLabel('Country *').selectOption('Pakistan')
  await dialog.getByRole('button', { name: 'Add Business' }).click()
  await page.getByText('Password must be at least 8 characters').waitFor()
  await dialog.getByPlaceholder('Initial password').fill('Lakeside-pass-1')
  await dialog.getByRole('button', { name: 'Add Business' }).click()
  await page.getByText('Business created').waitFor()

  await page.getByPlaceholder('Search by name, owner, email or Store ID…').fill(email)
  await page.getByTestId('counter-line').filter({ hasText: 'Showing 1–1 of 1 businesses' }).waitFor()
  await page.getByRole('row').filter({ hasText: 'Lakeside Grocer' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/operator-businesses-search.png` })
  // The new owner signs in with the password the operator set.
  const owner = await api('POST', '/user/login', null, { email, password: 'Lakeside-pass-1' })
  assert.equal(owner.status, 200)
  assert.equal(owner.body.data.user.businessName, 'Lakeside Grocer')
  assert.equal(owner.body.data.user.currency, 'PKR')
})

test('the demo business shows its branch when expanded', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await openBusinesses(page, demoBusiness)
  await page.getByRole('button', { name: `Show branches of ${demoBusiness}` }).click()
  await page.getByRole('row').filter({ hasText: '↳ Second Branch' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/operator-businesses.png`, fullPage: true })
})

test('an extra code reaches the owner, blocking locks the owner out and "Update" lets them back', async () => {
  // A business of its own, so that the demo business's users keep their seeded notifications and codes.
  const token = await operatorToken()
  const types = await api('GET', '/user/business-types')
  const retail = types.body.data.find((t) => t.name === 'Retail Store')
  const name = `Corner Shop ${Date.now()}`
  const ownerEmail = uniqueEmail('corner')
  const ownerPassword = 'Corner-pass-1'
  const made = await api('POST', '/super-admin/businesses', token, {
    name,
    ownerName: 'Cora Corner',
    email: ownerEmail,
    phone: '+923001234568',
    password: ownerPassword,
    businessTypeId: retail.id,
    country: 'Pakistan',
  })
  assert.equal(made.status, 201, JSON.stringify(made.body))

  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await openBusinesses(page, name)
  await page.getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'View' }).click()
  await page.getByRole('heading', { level: 1, name: new RegExp(name) }).waitFor()
  await page.getByRole('region', { name: 'Total Orders' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/operator-business-detail.png`, fullPage: true })

  await page.getByRole('tab', { name: 'Extra Permissions' }).click()
  const panel = page.getByRole('region', { name: 'Extra Permissions' })
  await panel.getByRole('checkbox', { name: 'Properties & Units' }).click()
  await panel.getByRole('button', { name: 'Save Extra Permissions' }).click()
  await page.getByText('Extra permissions updated').waitFor()

  const ownerPage = await newPage(browser)
  await signIn(ownerPage, ownerEmail, ownerPassword)
  await ownerPage.getByRole('link', { name: 'Properties & Units' }).first().waitFor()
  await ownerPage.context().close()

  await page.getByRole('button', { name: 'Block Business' }).click()
  const dialog = page.getByRole('dialog', { name: 'Block Business' })
  await dialog.getByRole('button', { name: 'Block Business' }).click()
  await page.getByText('Business blocked', { exact: true }).first().waitFor()
  const refused = await api('POST', '/user/login', null, { email: ownerEmail, password: ownerPassword })
  assert.equal(refused.status, 403)
  const blockedPage = await newPage(browser)
  await blockedPage.goto(baseUrl + '/login')
  await blockedPage.getByLabel('Email Address').fill(ownerEmail)
  await blockedPage.getByLabel('Password', { exact: true }).fill(ownerPassword)
  await blockedPage.getByRole('button', { name: 'Sign In' }).click()
  await blockedPage.getByText('This business has been blocked. Please contact support.').first().waitFor()
  await blockedPage.context().close()

  await openBusinesses(page, name)
  await page.getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'Update' }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Business' })
  await edit.getByLabel('Status *').selectOption('Active')
  await edit.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Business updated').waitFor()
  assert.equal((await api('POST', '/user/login', null, { email: ownerEmail, password: ownerPassword })).status, 200)
})

test('a support member without "sa_manage_businesses" is denied the list and sees revenue locked', async () => {
  const token = await operatorToken()
  const email = uniqueEmail('dash')
  const made = await api('POST', '/support/staff', token, { name: 'Dana Dash', email, password: 'Dash-pass-12', permissions: ['sa_dashboard'] })
  assert.equal(made.status, 201)
  const page = await newPage(browser)
  await signIn(page, email, 'Dash-pass-12')
  await page.goto(baseUrl + '/super-admin')
  const revenue = page.getByRole('region', { name: 'Total Revenue' })
  await revenue.getByText('Super Admin only').waitFor()
  assert.equal(await page.getByRole('region', { name: 'Monthly Revenue' }).getByText(/Total \d{4}:/).count(), 0)
  await page.screenshot({ path: `${shotsDir}/operator-dashboard-support.png` })
  await page.goto(baseUrl + '/super-admin/businesses')
  await page.getByText('Access Denied').waitFor()
})
