// The clinic's record pages as the owner meets them: landing on the clinic dashboard with today's
// appointments, a visit recorded for Daniel Okafor and expanded, a reminder added and marked sent, a
// policy with a co-pay in the clinic's currency; the receptionist's four tiles and her refusal at the
// insurance page.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, baseUrl, shotsDir, signIn, pageApi, pathOf, scaled } from './lib.mjs'

const reception = 'reception@demo.tolvaro.test'
const clinicOwner = 'medical@demo.tolvaro.test'
const run = Date.now() % 100000
// A visit date of this run's own, so that runs side by side never share one.
const visitDay = new Date(2031 + Math.floor(run / 336) % 60, Math.floor(run / 28) % 12, 1 + (run % 28))
const pad = (n) => String(n).padStart(2, '0')
const visitDate = `${visitDay.getFullYear()}-${pad(visitDay.getMonth() + 1)}-${pad(visitDay.getDate())}`
const visitLongDate = visitDay.toLocaleDateString('en-US', { weekday: 'long', year: 'numeric', month: 'long', day: 'numeric' })

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// The clinic's desk sits in the clinic's zone, so that its "today" is the clinic's.
async function newPage(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'America/Chicago' })
  const page = await context.newPage()
  page.setDefaultTimeout(scaled(10_000))
  return page
}

const isCall = (method, path) => (r) => r.request().method() === method && new URL(r.url()).pathname.startsWith(`/api/v1${path}`)

async function openPage(page, path, heading) {
  await page.goto(baseUrl + path)
  await page.getByRole('heading', { name: heading, exact: true }).waitFor({ timeout: scaled(15_000) })
}

test('the owner lands on the dashboard, records a visit, marks a reminder sent and adds a policy', async () => {
  const page = await newPage(browser)
  page.on('dialog', (d) => void d.accept())
  await signIn(page, clinicOwner)
  await page.getByRole('heading', { name: 'Medical Dashboard' }).waitFor({ timeout: scaled(15_000) })
  assert.equal(pathOf(page), '/admin/medical/dashboard')
  const upcoming = page.getByRole('region', { name: 'Upcoming Appointments' })
  // The list holds the day's appointments not yet over: none once the last one has ended, or on a day
  // that has none.
  await upcoming
    .getByTestId('appointment')
    .or(upcoming.getByText(/^No (more )?appointments today$/))
    .first()
    .waitFor()
  assert.equal(await page.getByTestId('tile').count(), 5)
  await page.screenshot({ path: `${shotsDir}/medical-dashboard-owner.png` })

  await openPage(page, '/admin/medical/patient-tracking', 'Patient Tracking')
  await page.getByRole('button', { name: /Daniel Okafor/ }).click()
  await page.getByText(/\d+ visits recorded/).waitFor()
  await page.getByRole('button', { name: 'Add Visit' }).click()
  const visitDialog = page.getByRole('dialog', { name: 'Record Visit' })
  await visitDialog.getByLabel('Visit Date *').fill(visitDate)
  await visitDialog.getByLabel('Doctor').selectOption({ label: 'Priya Raman' })
  await visitDialog.getByLabel('Weight (kg)').fill('82.5')
  await visitDialog.getByLabel('Temp (°C)').fill('37.2')
  await visitDialog.getByLabel('Diagnosis').fill(`Check ${run}`)
  const visitSaved = page.waitForResponse(isCall('POST', '/admin/medical/patients/'))
  await visitDialog.getByRole('button', { name: 'Save Visit' }).click()
  assert.equal((await visitSaved).status(), 201)
  await page.getByText('Visit recorded').waitFor()
  const visit = page.getByTestId('visit').filter({ hasText: visitLongDate })
  await visit.getByRole('button', { expanded: false }).click()
  await visit.getByText('⚖️ 82.5 kg').waitFor()
  await visit.getByText('🌡️ 37.2°C').waitFor()
  await visit.getByText(`Check ${run}`).waitFor()

  await openPage(page, '/admin/medical/reminders', 'Reminders')
  await page.getByRole('button', { name: 'New Reminder' }).click()
  const reminderDialog = page.getByRole('dialog', { name: 'New Reminder' })
  const title = `Call back ${run}`
  await reminderDialog.getByLabel('Title *').fill(title)
  await reminderDialog.getByLabel('Reminder Date & Time *').fill('2030-01-20T09:30')
  await reminderDialog.getByLabel('Patient').selectOption({ label: 'Daniel Okafor' })
  const reminderSaved = page.waitForResponse(isCall('POST', '/admin/medical/reminders'))
  await reminderDialog.getByRole('button', { name: 'Save' }).click()
  assert.equal((await reminderSaved).status(), 201)
  const item = page.getByTestId('reminder').filter({ hasText: title })
  await item.getByText('Patient: Daniel Okafor').waitFor()
  await item.getByText('Jan 20, 2030, 9:30 AM').waitFor()
  await item.getByRole('button', { name: 'Mark sent' }).click()
  await page.getByText('Marked as sent').waitFor()
  await item.getByRole('button', { name: 'Mark sent' }).waitFor({ state: 'detached' })

  const settings = await pageApi(page, 'GET', '/admin/settings')
  const currency = settings.body.data.currency
  await openPage(page, '/admin/medical/insurance', 'Insurance')
  await page.getByRole('button', { name: 'Add Insurance' }).click()
  const policyDialog = page.getByRole('dialog', { name: 'Add Insurance Record' })
  const provider = `Harbor Mutual ${run}`
  await policyDialog.getByLabel('Patient *').selectOption({ label: 'Daniel Okafor' })
  await policyDialog.getByLabel('Provider Name *').fill(provider)
  await policyDialog.getByLabel('Policy Number *').fill(`HM-${run}`)
  await policyDialog.getByLabel('Policy Holder Name *').fill('Daniel Okafor')
  await policyDialog.getByLabel('Co-pay Amount').fill('25')
  const policySaved = page.waitForResponse(isCall('POST', '/admin/medical/insurance'))
  await policyDialog.getByRole('button', { name: 'Save' }).click()
  assert.equal((await policySaved).status(), 201)
  const card = page.getByTestId('policy').filter({ hasText: provider })
  await card.getByText('Active', { exact: true }).waitFor()
  const copay = await card.locator('dt', { hasText: 'Co-pay' }).locator('xpath=..').locator('dd').textContent()
  assert.match(copay, /25\.00/)
  if (currency && currency !== 'USD') assert.doesNotMatch(copay, /\$/)
  await page.screenshot({ path: `${shotsDir}/medical-insurance.png` })

  // The reminder and the visit are the server's now.
  const saved = await pageApi(page, 'GET', '/admin/medical/reminders?status=sent')
  assert.ok(saved.body.data.some((r) => r.title === title && r.reminderDate === '2030-01-20T09:30'))
})

test('the receptionist lands on the staff dashboard with four tiles and is refused the insurance page', async () => {
  const page = await newPage(browser)
  await signIn(page, reception)
  await page.getByRole('heading', { name: 'Medical Dashboard' }).waitFor({ timeout: scaled(15_000) })
  assert.equal(pathOf(page), '/staff/medical/dashboard')
  await page.getByTestId('tile').first().filter({ hasNotText: '...' }).waitFor()
  assert.equal(await page.getByTestId('tile').count(), 4)
  assert.equal(await page.getByRole('link', { name: 'Staff Check-In' }).count(), 0)

  await page.goto(baseUrl + '/admin/medical/insurance')
  await page.getByText('Access Denied').waitFor({ timeout: scaled(15_000) })
  const refused = await pageApi(page, 'GET', '/admin/medical/insurance')
  assert.equal(refused.status, 403)
})
