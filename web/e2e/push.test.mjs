// Notifications and push as a signed-in user meets them: the bell's count and read marks, and a change
// of the user's permission codes reaching the open window as a "permission_update" push, without a reload.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn, session, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function apiLogin(email) {
  const r = await fetch(`${baseUrl}/api/v1/user/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password: demoPassword }),
  })
  assert.equal(r.status, 200)
  return (await r.json()).data.accessToken
}

test('a cashier reads the bell, and a permission change reaches the open window at once', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  // The window's push stream is open once the server has answered its request.
  const streamOpen = page.waitForResponse((r) => r.url().includes('/api/v1/push/stream') && r.status() === 200, { timeout: scaled(20_000) })
  await page.goto(baseUrl + '/admin/settings')

  // The seeded cashier has one unread notification.
  const badge = page.getByTestId('unread-badge')
  await badge.waitFor()
  assert.equal(await badge.innerText(), '1')
  await page.getByRole('button', { name: 'Notifications' }).click()
  const panel = page.getByRole('dialog', { name: 'Notifications' })
  await panel.getByText('Shift reminder').click()
  await badge.waitFor({ state: 'detached' })
  await page.getByRole('button', { name: 'Notifications' }).click()

  const { user } = await session(page)
  assert.ok(!user.permissionCodes.includes('manage_products'))
  const inventory = page.getByRole('navigation', { name: 'Main menu' }).getByRole('button', { name: 'Inventory' })
  assert.equal(await inventory.count(), 0)
  await streamOpen

  const owner = await apiLogin(demo.owner)
  const codes = [...user.permissionCodes, 'manage_products']
  const changed = await fetch(`${baseUrl}/api/v1/admin/staff/${user.id}/permissions`, {
    method: 'PATCH',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${owner}` },
    body: JSON.stringify({ permissionCodes: codes }),
  })
  assert.equal(changed.status, 200)

  // The toast, a new unread entry and the refreshed profile, all without a reload.
  await page.getByText('Permissions updated').first().waitFor()
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('pos_user') ?? '{}').permissionCodes?.includes('manage_products'))
  assert.equal(await badge.innerText(), '1')
  await inventory.waitFor()
  await page.screenshot({ path: `${shotsDir}/push-permission-update.png` })
  await page.locator('[data-sonner-toast] [data-close-button]').first().click()
  await page.locator('[data-sonner-toast]').waitFor({ state: 'detached' })
  await page.getByRole('button', { name: 'Notifications' }).click()
  // the newest entry comes first
  await panel.getByText('Your access permissions have changed.', { exact: false }).first().waitFor()
  await page.screenshot({ path: `${shotsDir}/push-bell.png` })

  // The entry carries the server's id, so marking it read sticks after a reload.
  await panel.getByText('Permissions updated').first().click()
  await badge.waitFor({ state: 'detached' })
  const counted = page.waitForResponse((r) => r.url().includes('/api/v1/notifications/unread-count'))
  await page.reload()
  assert.equal((await (await counted).json()).data.count, 0)
  await page.getByRole('button', { name: 'Notifications' }).waitFor()
  // one painted frame after the answer, then the bell shows what it holds
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))))
  assert.equal(await badge.count(), 0)
  await page.close()

  // Give the cashier its seeded codes back: later tests sign in as the same demo account.
  const restored = await fetch(`${baseUrl}/api/v1/admin/staff/${user.id}/permissions`, {
    method: 'PATCH',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${owner}` },
    body: JSON.stringify({ permissionCodes: user.permissionCodes }),
  })
  assert.equal(restored.status, 200)
})
