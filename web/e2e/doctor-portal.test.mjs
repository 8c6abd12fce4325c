// The doctor portal as the demo doctor meets it: her day on the dashboard, an appointment marked completed,
// a prescription written for one of her patients and printed with her name, her clock in and out that the
// clinic's owner then sees at the check-in desk; and the clinic's own pages shut to her.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, baseUrl, shotsDir, signIn, pageApi, pathOf, scaled } from './lib.mjs'

const doctor = 'doctor@demo.tolvaro.test'
const clinicOwner = 'medical@demo.tolvaro.test'
// The demo clinic keeps its days in this zone; the browser is put there too, so that the portal's local
// today is the clinic's.
const clinicZone = 'America/Chicago'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: clinicZone })
  const page = await context.newPage()
  page.setDefaultTimeout(scaled(10_000))
  return page
}

const isCall = (method, path) => (r) => r.request().method() === method && new URL(r.url()).pathname.startsWith(`/api/v1${path}`)

async function openPage(page, path, heading) {
  await page.goto(baseUrl + path)
  // The first load of the page's bundle on a cold browser is the only slow step.
  await page.getByRole('heading', { name: heading, exact: true }).waitFor({ timeout: scaled(15_000) })
}

test('the demo doctor works through her day, writes and prints a prescription, and clocks in and out', async () => {
  const page = await newPage()
  await signIn(page, doctor)
  await page.waitForURL((u) => u.pathname === '/doctor/dashboard', { timeout: scaled(15_000) })
  await page.getByRole('heading', { name: 'Welcome, Dr. Priya Raman' }).waitFor({ timeout: scaled(15_000) })
  const schedule = page.getByRole('region', { name: "Today's Schedule" })
  await schedule.getByText('Amina Qureshi').waitFor()
  await schedule.getByText('Daniel Okafor').waitFor()
  await page.getByRole('group', { name: "Today's Appointments" }).getByText('3').waitFor()
  await page.getByRole('group', { name: 'Specialization' }).getByText('General Physician').waitFor()
  await page.screenshot({ path: `${shotsDir}/doctor-dashboard.png`, fullPage: true })

  await page.getByRole('link', { name: 'Appointments', exact: true }).first().click()
  await page.getByRole('heading', { name: 'My Appointments' }).waitFor({ timeout: scaled(15_000) })
  // Her Scheduled follow-up with Amina today (her other appointment with Amina was a no-show).
  const card = page.getByRole('listitem', { name: 'Amina Qureshi' }).filter({ hasText: 'Asthma follow-up' })
  await card.getByRole('button', { name: 'Actions for Amina Qureshi' }).click()
  const marked = page.waitForResponse(isCall('PATCH', '/doctor/appointments/'))
  await page.getByRole('menuitem', { name: 'Mark Completed' }).click()
  assert.equal((await marked).status(), 200)
  await page.getByText('Marked as Completed').waitFor()
  await card.getByText('Completed', { exact: true }).waitFor()

  await openPage(page, '/doctor/patients', 'My Patients')
  const patient = page.getByRole('listitem', { name: 'Daniel Okafor' })
  await patient.getByText(/ yrs · Male$/).waitFor()
  await patient.getByRole('link', { name: 'Prescriptions' }).click()
  await page.getByRole('heading', { name: 'Prescriptions', exact: true }).waitFor({ timeout: scaled(15_000) })
  await page.getByText('Patient: Daniel Okafor').waitFor()
  await page.getByRole('button', { name: 'New Prescription' }).click()
  await page.getByRole('heading', { name: 'New Prescription' }).waitFor({ timeout: scaled(15_000) })
  await page.getByLabel('Diagnosis *').fill('Peripheral neuropathy')
  await page.getByRole('group', { name: 'Medication 1' }).getByLabel('Drug Name *').fill('Pregabalin')
  const saved = page.waitForResponse(isCall('POST', '/doctor/patients/'))
  await page.getByRole('button', { name: 'Save Prescription' }).click()
  assert.equal((await saved).status(), 201)
  await page.getByText('Prescription added').waitFor()
  const written = page.getByRole('article', { name: 'Peripheral neuropathy' })
  await written.waitFor()
  assert.ok(pathOf(page).startsWith('/doctor/patients/'), pathOf(page))

  const [popup] = await Promise.all([page.waitForEvent('popup'), written.getByRole('button', { name: 'Print' }).click()])
  await popup.getByText('Prescribing Doctor', { exact: true }).waitFor()
  const printed = await popup.locator('body').textContent()
  assert.ok(printed.includes('Priya Raman') && printed.includes('General Physician'), printed)
  assert.ok(printed.includes('Pregabalin'), printed)
  await popup.close()

  await openPage(page, '/doctor/attendance', 'Attendance')
  await page.getByRole('region', { name: 'Attendance History' }).getByText('Total:').first().waitFor()
  await page.getByRole('button', { name: 'Clock In' }).click()
  await page.getByText('Clocked in successfully').waitFor()
  await page.getByRole('button', { name: 'Clock Out' }).click()
  await page.getByText('Clocked out successfully').waitFor()
  await page.getByText('Attendance complete for today').waitFor()
  await page.screenshot({ path: `${shotsDir}/doctor-attendance.png`, fullPage: true })

  // The clinic's desk sees her day as anyone's.
  const owner = await newPage()
  await signIn(owner, clinicOwner)
  await openPage(owner, '/admin/medical/staff-checkin', 'Staff Check-In / Out')
  await owner.getByRole('row').filter({ hasText: 'Priya Raman' }).first().waitFor()
  await owner.context().close()
  await page.context().close()
})

test("the clinic's own pages stay shut to the doctor", async () => {
  const page = await newPage()
  await signIn(page, doctor)
  await page.waitForURL((u) => u.pathname === '/doctor/dashboard', { timeout: scaled(15_000) })
  await page.goto(baseUrl + '/admin/medical/patients')
  await page.getByText('Access Denied').waitFor({ timeout: scaled(15_000) })
  assert.equal((await pageApi(page, 'GET', '/admin/medical/patients')).status, 403)
  await page.context().close()
})
