// The staff home as the demo store assistant meets it: "/staff" inside the shell with the seeded weeks in
// the trend and the recent days; clock in, a break, clock out; the owner finds the day on the attendance
// page. A second window that clocks in after the first shows the server's refusal in its card.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, baseUrl, shotsDir, demo, signIn, pathOf, scaled } from './lib.mjs'

// The demo business's zone; the browser is put there so that its local date is the business's.
const businessZone = 'America/New_York'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: businessZone })
  const page = await context.newPage()
  page.setDefaultTimeout(scaled(10_000))
  return page
}

const card = (page) => page.getByRole('region', { name: "Today's clock" })
const tile = (page, label) => card(page).getByText(label, { exact: true }).locator('xpath=following-sibling::p')

test('the assistant clocks in, takes a break and clocks out; the owner finds the day', async () => {
  const page = await newPage()
  await signIn(page, demo.staff)
  await page.waitForURL((url) => url.pathname === '/staff')
  await page.getByRole('heading', { name: 'Welcome, Sam!' }).waitFor()
  await page.getByRole('navigation', { name: 'Main menu' }).waitFor()
  await page.getByRole('button', { name: 'User menu' }).waitFor()
  await card(page).getByText('Not Started').waitFor()
  // The seeded days: the recent list holds five of them.
  const recent = page.getByRole('region', { name: 'Recent Attendance' })
  await recent.waitFor()
  assert.equal(await recent.getByRole('listitem').count(), 5)
  await page.getByRole('region', { name: 'Leave Balance' }).getByText(/of \d+ days used/).waitFor()
  await page.screenshot({ path: `${shotsDir}/staff-home.png`, fullPage: true })

  // A second window, open before the first clocks in.
  const second = await newPage()
  await signIn(second, demo.staff)
  await card(second).getByText('Not Started').waitFor()

  await card(page).getByRole('button', { name: 'Clock In' }).click()
  await card(page).getByText('Clocked In').waitFor()
  assert.notEqual(await tile(page, 'Clock In').innerText(), '—')

  await card(second).getByRole('button', { name: 'Clock In' }).click()
  await card(second).getByRole('alert').getByText('Already clocked in today').waitFor()
  await card(second).getByText('Not Started').waitFor()
  await second.screenshot({ path: `${shotsDir}/staff-home-refused.png` })
  await card(second).getByRole('button', { name: 'Dismiss' }).click()
  await card(second).getByRole('alert').waitFor({ state: 'detached' })
  await second.context().close()

  await card(page).getByRole('button', { name: 'Start Break' }).click()
  await card(page).getByText('On Break').waitFor()
  await card(page).getByText(/^1 break today/).waitFor()
  await page.screenshot({ path: `${shotsDir}/staff-home-break.png` })
  await card(page).getByRole('button', { name: 'End Break' }).click()
  await card(page).getByRole('button', { name: 'Start Break' }).waitFor()
  assert.equal(await card(page).getByText('On Break').count(), 0)

  await card(page).getByRole('button', { name: 'Clock Out' }).click()
  await card(page).getByText(/^Shift complete — [\d.]+h worked$/).waitFor()
  await card(page).getByText('Shift Complete', { exact: true }).waitFor()
  assert.equal(await card(page).getByRole('button', { name: 'Clock In' }).count(), 0)
  const clockIn = await tile(page, 'Clock In').innerText()
  const clockOut = await tile(page, 'Clock Out').innerText()
  assert.notEqual(clockOut, '—')
  await page.screenshot({ path: `${shotsDir}/staff-home-done.png`, fullPage: true })

  await card(page).getByRole('link', { name: 'View Full History' }).waitFor()
  assert.equal(await card(page).getByRole('link', { name: 'View Full History' }).getAttribute('href'), '/staff/attendance')
  assert.equal(pathOf(page), '/staff')

  const owner = await newPage()
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin/attendance')
  const row = owner.getByRole('row').filter({ hasText: 'Sam Staff' }).filter({ hasText: clockIn }).filter({ hasText: clockOut })
  await row.waitFor()
  await owner.screenshot({ path: `${shotsDir}/staff-home-owner.png` })
})
