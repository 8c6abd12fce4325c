// The demo agency's agent on the deal board and the viewings: a deal dragged onto "Won" logs the
// commission, a won letting becomes a lease that the leases page lists, a deal dropped on "Lost" keeps its
// reason, a column still holding deals is not deleted; a viewing for a lead is scheduled and completed.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi, dragOnto } from './lib.mjs'

const agent = 'agent@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const day = (offset) => {
  const d = new Date(Date.now() + offset * 86_400_000)
  const pad = (n) => String(n).padStart(2, '0')
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`
}

const column = (page, name) => page.getByRole('region', { name: `Column ${name}` })
const card = (page, ref) => page.getByLabel(`Deal ${ref}`)

test('the agent wins, loses and finalizes deals on the board', async () => {
  const page = await newPage(browser)
  // Wide enough for every column of the board to show at once.
  await page.setViewportSize({ width: 2200, height: 1000 })
  await signIn(page, agent)
  await page.goto(baseUrl + '/admin/real-estate/deals')
  await page.getByRole('heading', { name: 'Deals & Pipeline' }).waitFor()
  await card(page, 'DL-00006').waitFor()
  await page.screenshot({ path: `${shotsDir}/deals-board.png` })

  // An open sale dragged onto "Won".
  await dragOnto(page, card(page, 'DL-00006'), column(page, 'Won'))
  await page.getByText('Deal marked Won — commission logged for the agent').waitFor()
  await column(page, 'Won').getByLabel('Deal DL-00006').waitFor()
  const won = await pageApi(page, 'GET', '/admin/real-estate/deals?status=Won&dealType=sale')
  assert.ok(won.body.data.some((d) => d.referenceNumber === 'DL-00006'))

  // The won letting of unit 102 becomes a lease.
  const letting = card(page, 'DL-00002')
  await letting.getByRole('button', { name: 'Finalize lease →' }).click()
  const finalize = page.getByRole('dialog', { name: 'Finalize Lease — DL-00002' })
  assert.equal(await finalize.getByLabel('Rent Amount *').inputValue(), '2100')
  await finalize.getByLabel('Start Date *').fill(day(0))
  await finalize.getByLabel('End Date *').fill(day(364))
  await finalize.getByRole('button', { name: 'Create Lease' }).click()
  await page.getByText('Lease created from deal').waitFor()
  await finalize.waitFor({ state: 'hidden' })
  await letting.getByText('Lease created').waitFor()
  assert.equal(await letting.getByRole('button', { name: 'Finalize lease →' }).count(), 0)

  // An open letting dropped on "Lost", with its reason.
  await dragOnto(page, card(page, 'DL-00004'), column(page, 'Lost'))
  const lost = page.getByRole('dialog', { name: 'Mark as Lost' })
  await lost.getByLabel('Reason (optional)').fill('Went with another agency')
  await lost.getByRole('button', { name: 'Confirm' }).click()
  await column(page, 'Lost').getByLabel('Deal DL-00004').waitFor()
  const losing = await pageApi(page, 'GET', '/admin/real-estate/deals?status=Lost')
  assert.equal(losing.body.data.find((d) => d.referenceNumber === 'DL-00004')?.lostReason, 'Went with another agency')

  // A column still holding a deal stays.
  await page.getByRole('button', { name: 'Menu of Viewing' }).click()
  await page.getByRole('menuitem', { name: 'Delete' }).click()
  await page.getByRole('dialog', { name: 'Delete Column' }).getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Failed to delete column (it may still have deals in it)').waitFor()
  await column(page, 'Viewing').waitFor()
  await page.screenshot({ path: `${shotsDir}/deals-after.png` })

  // The lease is on the leases page.
  await page.goto(baseUrl + '/admin/real-estate/leases')
  await page.getByRole('heading', { name: 'Leases' }).waitFor()
  await page.getByRole('row').filter({ hasText: 'Lena Brooks' }).filter({ hasText: 'Active' }).filter({ hasText: day(0) }).waitFor()
  await page.close()
})

test('the agent schedules a viewing for a lead and marks it completed', async () => {
  const page = await newPage(browser)
  await signIn(page, agent)
  await page.goto(baseUrl + '/admin/real-estate/viewings')
  await page.getByRole('heading', { name: 'Property Viewings' }).waitFor()
  await page.getByRole('row').filter({ hasText: 'Sofia Alvarez' }).waitFor()

  await page.getByRole('button', { name: 'Schedule Viewing' }).click()
  const form = page.getByRole('dialog', { name: 'Schedule Viewing' })
  const schedule = form.getByRole('button', { name: 'Schedule', exact: true })
  await form.getByLabel('Date *').fill(day(2))
  assert.equal(await schedule.isDisabled(), true)
  await form.getByRole('combobox', { name: 'Lead' }).click()
  await page.getByRole('option', { name: 'Priya Nair' }).click()
  await form.getByLabel('Time').fill('15:00')
  await schedule.click()
  await page.getByText('Viewing scheduled').waitFor()
  await form.waitFor({ state: 'hidden' })

  const row = page.getByRole('row').filter({ hasText: 'Priya Nair' })
  await row.getByText(`${day(2)} 15:00`).waitFor()
  await row.getByRole('button', { name: 'Mark completed' }).click()
  const feedback = page.getByRole('dialog', { name: 'Viewing Feedback' })
  await feedback.getByLabel('Feedback (optional)').fill('Wants a second look')
  await feedback.getByRole('button', { name: 'Mark Completed' }).click()
  await page.getByText('Marked Completed').waitFor()
  await row.getByText('Completed').waitFor()
  assert.equal(await row.getByRole('button', { name: 'Mark completed' }).count(), 0)
  await page.screenshot({ path: `${shotsDir}/viewings.png` })
  await page.close()
})
