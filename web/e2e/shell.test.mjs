// The business shell as a signed-in user meets it: the frame in both themes, the bell, switching branch,
// the refresh button, and a cashier's menu.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoBusiness, signIn, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const header = (page) => page.locator('header')
const menu = (page) => page.getByRole('navigation', { name: 'Main menu' })

// Signs in and opens the settings page, a page every business user may open.
async function openSettings(page, email) {
  await signIn(page, email)
  await page.goto(baseUrl + '/admin/settings')
  await page.waitForFunction(() => !!document.querySelector('#settings-name')?.value, null, { timeout: scaled(20_000) })
}

test('an owner sees the shell in light and dark, and reads a notification from the bell', async () => {
  const page = await newPage(browser)
  await openSettings(page, demo.owner)
  await header(page).getByText(demoBusiness, { exact: true }).first().waitFor()
  await header(page).getByText('Business Admin', { exact: true }).first().waitFor()
  await menu(page).getByRole('link', { name: 'POS' }).waitFor()
  await page.getByText('Coming Soon').waitFor()

  // The demo owner has two unread notifications.
  const badge = page.getByTestId('unread-badge')
  await badge.waitFor()
  assert.equal(await badge.innerText(), '2')
  await page.screenshot({ path: `${shotsDir}/shell-light.png` })

  await page.getByRole('button', { name: 'Switch to dark mode' }).click()
  await page.waitForFunction(() => document.documentElement.classList.contains('dark'))
  await page.getByRole('button', { name: 'Switch to light mode' }).waitFor()
  await page.getByTestId('theme-transition-overlay').waitFor({ state: 'detached' })
  await page.screenshot({ path: `${shotsDir}/shell-dark.png` })
  const darkBody = await page.evaluate(() => getComputedStyle(document.querySelector('header')).backgroundColor)
  assert.notEqual(darkBody, 'rgb(255, 255, 255)')

  await page.getByRole('button', { name: 'Notifications' }).click()
  const panel = page.getByRole('dialog', { name: 'Notifications' })
  await panel.getByText('Low stock').waitFor()
  await panel.getByText('2 new').waitFor()
  await page.screenshot({ path: `${shotsDir}/shell-bell-dark.png` })
  await panel.getByText('Low stock').click()
  await panel.getByText('1 new').waitFor()
  assert.equal(await badge.innerText(), '1')

  // The count comes from the server: a reload still shows one unread.
  await page.getByRole('button', { name: 'Switch to light mode' }).click()
  await page.reload()
  await badge.waitFor()
  assert.equal(await badge.innerText(), '1')
})

test('switching to the second branch re-creates the page, whose requests then carry its id', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  const settingsRequests = []
  page.on('request', (request) => {
    if (request.url().endsWith('/api/v1/admin/settings') && request.method() === 'GET') {
      settingsRequests.push(request.headers()['x-branch-id'] ?? null)
    }
  })
  await page.goto(baseUrl + '/admin/settings')
  const name = page.getByLabel('Business Name')
  await page.waitForFunction(() => document.querySelector('#settings-name')?.value === 'Demo Business', null, { timeout: scaled(20_000) })

  const sidebar = page.getByRole('complementary', { name: 'Sidebar' })
  await sidebar.getByText('Active Branch').waitFor()
  await sidebar.getByRole('button', { name: demoBusiness }).click()
  await page.getByRole('option', { name: /Demo Business\s*Main/ }).waitFor()
  await page.screenshot({ path: `${shotsDir}/shell-branch-list.png` })
  const before = settingsRequests.length
  await page.getByRole('option', { name: 'Second Branch' }).click()

  // The server answers the branch's own record, and the top bar names the branch.
  await page.waitForFunction(() => document.querySelector('#settings-name')?.value === 'Second Branch')
  await header(page).getByText('Second Branch', { exact: true }).first().waitFor()
  const branchId = await page.evaluate(() => JSON.parse(localStorage.getItem('pos_active_branch')).id)
  assert.ok(branchId)
  assert.ok(settingsRequests.slice(before).includes(branchId), `requests after the switch: ${settingsRequests.slice(before)}`)
  // In a branch the menu has no whole-business pages.
  assert.equal(await menu(page).getByRole('link', { name: 'My Businesses' }).count(), 0)
  await page.screenshot({ path: `${shotsDir}/shell-second-branch.png` })

  // Refresh re-creates the page: an unsaved edit goes and the record is read again.
  await name.fill('Unsaved name')
  const beforeRefresh = settingsRequests.length
  await page.getByRole('button', { name: 'Refresh page' }).click()
  await page.waitForFunction(() => document.querySelector('#settings-name')?.value === 'Second Branch')
  assert.ok(settingsRequests.length > beforeRefresh)
  assert.equal(settingsRequests.at(-1), branchId)

  // Back to the main business: no branch header.
  await sidebar.getByRole('button', { name: 'Second Branch' }).click()
  await page.getByRole('option', { name: /Demo Business/ }).click()
  await page.waitForFunction(() => document.querySelector('#settings-name')?.value === 'Demo Business')
  assert.equal(settingsRequests.at(-1), null)
})

test('a cashier sees only the entries its codes allow, and none of them is refused', async () => {
  const page = await newPage(browser)
  await openSettings(page, demo.cashier)
  await menu(page).getByRole('link', { name: 'POS' }).waitFor()
  await header(page).getByText(demoBusiness, { exact: true }).first().waitFor()
  await page.screenshot({ path: `${shotsDir}/shell-cashier.png` })

  const labels = await menu(page).locator('a, button').allInnerTexts()
  for (const wanted of ['POS', 'Customers', 'Invoices']) assert.ok(labels.includes(wanted), `${wanted} in ${labels}`)
  for (const absent of ['Inventory', 'Products', 'Tickets', 'Reports', 'Team Chat', 'My Businesses', 'Attendance']) {
    assert.ok(!labels.includes(absent), `${absent} not in ${labels}`)
  }
  assert.equal(await page.getByText('Active Branch').count(), 0)

  await page.getByRole('button', { name: 'User menu' }).click()
  await page.getByRole('menuitem', { name: 'Logout' }).waitFor()
  // no own settings; the profile page is there for everyone
  assert.equal(await page.getByRole('menuitem', { name: 'Settings' }).count(), 0)
  assert.equal(await page.getByRole('menuitem', { name: 'Profile' }).count(), 1)
  await page.keyboard.press('Escape')

  const hrefs = await menu(page).locator('a').evaluateAll((links) => links.map((a) => a.getAttribute('href')))
  assert.ok(hrefs.length >= 3)
  for (const href of hrefs) {
    await page.goto(baseUrl + href)
    // The push stream keeps a request open, so the network never goes idle: wait for the page itself.
    await page.waitForLoadState('load')
    await page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0)
    await page.getByRole('status', { name: 'Loading' }).first().waitFor({ state: 'detached' })
    assert.equal(await page.getByText('Access Denied').count(), 0, `${href} is refused`)
  }
})
