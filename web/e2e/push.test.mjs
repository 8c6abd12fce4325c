// Notifications and push as a signed-in user meets them: the bell's count and read marks, and a change
// of the user's permission codes reaching the open window as a "permission_update" push, without a reload.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn, session } from './lib.mjs'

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
  assert.ok(!user.permissionCodes.includes('view_reports'))
  const reports = page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Reports' })
  assert.equal(await reports.count(), 0)
  // Let the window's push stream open before the change.
  await page.waitForTimeout(1500)

  const owner = await apiLogin(demo.owner)
  const codes = [...user.permissionCodes, 'view_reports']
  const changed = await fetch(`${baseUrl}/api/v1/admin/staff/${user.id}/permissions`, {
    method: 'PATCH',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${owner}` },
    body: JSON.stringify({ permissionCodes: codes }),
  })
  assert.equal(changed.status, 200)

  // The toast, a new unread entry and the refreshed profile, all without a reload.
  await page.getByText('Permissions updated').first().waitFor()
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('pos_user') ?? '{}').permissionCodes?.includes('view_reports'))
  assert.equal(await badge.innerText(), '1')
  await reports.waitFor()
  await page.screenshot({ path: `${shotsDir}/push-permission-update.png` })
  await page.locator('[data-sonner-toast] [data-close-button]').first().click()
  await page.locator('[data-sonner-toast]').waitFor({ state: 'detached' })
  await page.getByRole('button', { name: 'Notifications' }).click()
  await panel.getByText('Your access permissions have changed.', { exact: false }).waitFor()
  await page.screenshot({ path: `${shotsDir}/push-bell.png` })

  // The entry carries the server's id, so marking it read sticks after a reload.
  await panel.getByText('Permissions updated').click()
  await badge.waitFor({ state: 'detached' })
  await page.reload()
  await page.getByRole('button', { name: 'Notifications' }).waitFor()
  await page.waitForTimeout(500)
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
