// The profile page as its users meet it: the cashier edits the phone and bio, changes the photo and the
// password; the owner with another branch active has no password card.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// A 2 × 2 red PNG.
const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==',
  'base64',
)

test('the cashier edits the profile, changes the photo and the password', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/staff/profile')
  await page.getByRole('heading', { name: 'My Profile' }).waitFor()
  await page.getByText('Employment Details').waitFor()
  await page.getByText('Senior Cashier').waitFor()

  await page.getByRole('button', { name: 'Edit Profile' }).click()
  const phone = page.locator('[data-slot="phone-input"] input[type="tel"]')
  await phone.fill('')
  await phone.pressSequentially('+12025550177')
  await page.getByLabel('Bio').fill('Runs the front counter')
  await page.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Profile updated successfully').waitFor()
  await page.getByRole('button', { name: 'Edit Profile' }).waitFor()
  await page.getByText('Runs the front counter').waitFor()
  await page.getByText('+12025550177').waitFor()
  await page.screenshot({ path: `${shotsDir}/profile-view.png`, fullPage: true })

  const file = join(mkdtempSync(join(tmpdir(), 'profile-e2e-')), 'me.png')
  writeFileSync(file, png)
  await page.getByTestId('profile-photo-input').setInputFiles(file)
  await page.getByText('Profile photo updated').waitFor()
  await page.reload()
  const avatar = page.getByRole('button', { name: 'User menu' }).locator('img')
  await avatar.waitFor()
  assert.match(await avatar.getAttribute('src'), /\/api\/v1\/uploads\/[0-9a-f]{32}\.png$/)

  await page.getByLabel('Current Password').fill('not-the-password')
  await page.getByLabel('New Password', { exact: true }).fill('cashier-new-pass')
  await page.getByLabel('Confirm New Password').fill('cashier-new-pass')
  await page.getByRole('button', { name: 'Update Password' }).click()
  await page.getByText('Current password is incorrect').waitFor()
  await page.getByLabel('Current Password').fill(demoPassword)
  await page.getByLabel('Confirm New Password').press('Enter')
  await page.getByText('Password changed successfully').waitFor()
  assert.equal(await page.getByLabel('Current Password').inputValue(), '')

  // The next sign-in needs the new password.
  const next = await newPage(browser)
  await next.goto(baseUrl + '/login')
  await next.getByLabel('Email Address').fill(demo.cashier)
  await next.getByLabel('Password', { exact: true }).fill(demoPassword)
  await next.getByRole('button', { name: 'Sign In' }).click()
  await next.getByText('Invalid email or password').first().waitFor()
  assert.equal(new URL(next.url()).pathname, '/login')
  await signIn(next, demo.cashier, 'cashier-new-pass')
  assert.notEqual(new URL(next.url()).pathname, '/login')
})

test('with another branch active the owner has no password card, and the rest works', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, demo.owner)
  const sidebar = page.getByRole('complementary', { name: 'Sidebar' })
  await sidebar.getByRole('button', { name: 'Demo Business' }).click()
  await page.getByRole('option', { name: 'Second Branch' }).click()
  await sidebar.getByRole('button', { name: 'Second Branch' }).waitFor()
  await page.goto(baseUrl + '/admin/profile')
  await page.getByRole('heading', { name: 'My Profile' }).waitFor()
  await page.getByRole('main').getByText('Business Admin', { exact: true }).waitFor()
  assert.equal(await page.getByRole('heading', { name: 'Change Password' }).count(), 0)

  await page.getByRole('button', { name: 'Edit Profile' }).click()
  await page.getByLabel('Address').fill('  9 Harbour Road  ')
  await page.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Profile updated successfully').waitFor()
  await page.getByText('9 Harbour Road').waitFor()
  await page.screenshot({ path: `${shotsDir}/profile-owner-branch-dark.png`, fullPage: true })
})
