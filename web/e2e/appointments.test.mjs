// The clinic's desk as its receptionist meets it: a new appointment type, a booking with Priya Raman next
// Monday checked against her hours, the slot she already holds refused with the server's reason, an
// appointment completed and edited without losing its outcome; and the owner giving Tomas Lindqvist a
// sign-in to the doctor portal and taking it back while he is signed in.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi, pathOf, scaled, reloadSignedOut } from './lib.mjs'

const reception = 'reception@demo.tolvaro.test'
const clinicOwner = 'medical@demo.tolvaro.test'
const tomasEmail = 'tomas.lindqvist@demo.tolvaro.test'
const run = Date.now() % 100000
const typeName = `Dental Check ${run}`
const patientName = `Nia Park ${run}`

// Next Monday's calendar date, as the date field takes it.
function nextMonday() {
  const d = new Date()
  d.setDate(d.getDate() + (((8 - d.getDay()) % 7) || 7))
  const pad = (n) => String(n).padStart(2, '0')
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`
}

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const isCall = (method, path) => (r) => r.request().method() === method && new URL(r.url()).pathname.startsWith(`/api/v1${path}`)

async function openPage(page, path, heading) {
  await page.goto(baseUrl + path)
  // The first load of the page's bundle on a cold browser is the only slow step.
  await page.getByRole('heading', { name: heading, exact: true }).waitFor({ timeout: scaled(15_000) })
}

test('the receptionist books against the hours, is refused a held slot and completes without losing it', async () => {
  const page = await newPage(browser)
  await signIn(page, reception)
  const made = await pageApi(page, 'POST', '/admin/medical/patients', { name: patientName, phone: '+12025550115' })
  assert.equal(made.status, 201)

  await openPage(page, '/staff/medical/appointment-types', 'Appointment Types')
  await page.getByRole('row', { name: /Regular Consultation/ }).waitFor()
  await page.getByRole('button', { name: 'Add Type' }).click()
  let dialog = page.getByRole('dialog', { name: 'Add Appointment Type' })
  await dialog.getByLabel('Type Name *').fill(typeName)
  await dialog.getByLabel('Default Duration (Minutes)').fill('20')
  const typeSaved = page.waitForResponse(isCall('POST', '/admin/medical/appointment-types'))
  await dialog.getByRole('button', { name: 'Save' }).click()
  assert.equal((await typeSaved).status(), 201)
  await dialog.waitFor({ state: 'hidden' })
  await page.getByRole('row', { name: new RegExp(typeName) }).getByText('20 mins').waitFor()

  await openPage(page, '/staff/medical/appointments', 'Appointments')
  await page.getByRole('button', { name: 'Book Appointment' }).click()
  dialog = page.getByRole('dialog', { name: 'Book New Appointment' })
  await dialog.getByLabel('Patient').locator('option', { hasText: patientName }).waitFor({ state: 'attached' })
  await dialog.getByLabel('Patient').selectOption({ label: patientName })
  const hours = page.waitForResponse(isCall('GET', '/admin/medical/doctors/'))
  await dialog.getByLabel('Doctor').selectOption({ label: 'Priya Raman' })
  assert.equal((await hours).status(), 200)
  const date = nextMonday()
  await dialog.getByLabel('Date').fill(date)
  await dialog.getByLabel('Time').fill('17:00')
  const note = dialog.getByRole('status')
  await note.filter({ hasText: 'Available: Mon, Tue, Wed, Thu, Fri | 09:00 – 17:00' }).waitFor()
  await dialog.getByLabel('Time').fill('17:01')
  await note.filter({ hasText: 'Outside working hours (09:00 – 17:00)' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/appointments-outside-hours.png` })

  await dialog.getByLabel('Time').fill('10:00')
  await dialog.getByLabel('Appointment Type').selectOption({ label: typeName })
  let saved = page.waitForResponse(isCall('POST', '/admin/medical/appointments'))
  await dialog.getByRole('button', { name: 'Book Appointment' }).click()
  assert.equal((await saved).status(), 201)
  await dialog.waitFor({ state: 'hidden' })

  // 10:10 falls inside the 20 minutes just booked: the dialog stays open with the server's reason.
  await page.getByRole('button', { name: 'Book Appointment' }).click()
  await dialog.getByLabel('Patient').locator('option', { hasText: patientName }).waitFor({ state: 'attached' })
  await dialog.getByLabel('Patient').selectOption({ label: patientName })
  await dialog.getByLabel('Doctor').selectOption({ label: 'Priya Raman' })
  await dialog.getByLabel('Date').fill(date)
  await dialog.getByLabel('Time').fill('10:10')
  saved = page.waitForResponse(isCall('POST', '/admin/medical/appointments'))
  await dialog.getByRole('button', { name: 'Book Appointment' }).click()
  assert.equal((await saved).status(), 409)
  await dialog
    .getByRole('alert')
    .filter({ hasText: `Dr. Priya Raman already has an appointment from 10:00 to 10:20 on ${date}` })
    .waitFor()
  await page.screenshot({ path: `${shotsDir}/appointments-slot-taken.png` })
  await dialog.getByRole('button', { name: 'Cancel' }).click()
  await dialog.waitFor({ state: 'hidden' })

  const search = page.waitForResponse((r) => isCall('GET', '/admin/medical/appointments')(r) && r.url().includes('search='))
  await page.getByPlaceholder('Search by patient or doctor name...').fill(patientName)
  await search
  const row = page.getByRole('row', { name: new RegExp(patientName) })
  await row.getByText('Scheduled').waitFor()
  assert.equal(await page.getByRole('row', { name: new RegExp(patientName) }).count(), 1)

  const completed = page.waitForResponse(isCall('PATCH', '/admin/medical/appointments/'))
  await row.getByRole('button', { name: 'Complete' }).click()
  assert.equal((await completed).status(), 200)
  await row.getByText('Completed').waitFor()

  await row.getByRole('button', { name: `Edit ${patientName}` }).click()
  dialog = page.getByRole('dialog', { name: 'Edit Appointment' })
  await dialog.getByRole('status').filter({ hasText: 'Available:' }).waitFor()
  const edited = page.waitForResponse(isCall('PATCH', '/admin/medical/appointments/'))
  await dialog.getByRole('button', { name: 'Update Appointment' }).click()
  const edit = await edited
  assert.equal(edit.status(), 200)
  assert.equal(JSON.parse(edit.request().postData() ?? '{}').status, undefined)
  await dialog.waitFor({ state: 'hidden' })
  await row.getByText('Completed').waitFor()
  await page.screenshot({ path: `${shotsDir}/appointments-list.png` })
  await page.context().close()
})

test('the owner grants Tomas Lindqvist the doctor portal and revoking it signs him out', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, clinicOwner)
  await openPage(page, '/admin/medical/doctors', 'Doctors')
  const card = page.getByRole('listitem', { name: 'Tomas Lindqvist' })
  await card.getByText('Tue, Thu | 10:00 – 14:00').waitFor()
  await page.getByRole('listitem', { name: 'Hana Sato' }).getByText('No schedule set').waitFor()
  await card.getByRole('button', { name: 'Portal Access' }).click()

  const dialog = page.getByRole('dialog', { name: 'Doctor Portal Access — Tomas Lindqvist' })
  assert.equal(await dialog.getByLabel('Email').inputValue(), tomasEmail)
  const password = `Tomas-portal-${run}`
  await dialog.getByLabel('Password *').fill(password)
  const granted = page.waitForResponse(isCall('POST', '/admin/medical/doctors/'))
  await dialog.getByRole('button', { name: 'Grant Access' }).click()
  assert.equal((await granted).status(), 200)
  await page.getByText('Portal access granted').waitFor()
  await card.getByRole('button', { name: 'Revoke Portal' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/doctors-dark.png` })

  // His portal is up (its profile refresh answered) before the owner takes the sign-in back.
  const doctor = await newPage(browser)
  const profiled = doctor.waitForResponse((r) => isCall('GET', '/user/profile')(r) && r.status() === 200)
  await signIn(doctor, tomasEmail, password)
  await profiled
  assert.ok(pathOf(doctor).startsWith('/doctor'), pathOf(doctor))

  await card.getByRole('button', { name: 'Revoke Portal' }).click()
  const confirm = page.getByRole('dialog', { name: 'Revoke Portal Access' })
  await confirm.getByText('Remove portal login for Tomas Lindqvist? They will no longer be able to log in.').waitFor()
  const revoked = page.waitForResponse(isCall('DELETE', '/admin/medical/doctors/'))
  await confirm.getByRole('button', { name: 'Revoke' }).click()
  assert.equal((await revoked).status(), 200)
  await page.getByText('Portal access revoked').waitFor()
  await card.getByRole('button', { name: 'Portal Access' }).waitFor()

  // His next request is refused and the app returns him to the sign-in page.
  const refused = doctor.waitForResponse((r) => r.url().includes('/api/v1/') && r.status() === 401)
  await reloadSignedOut(doctor)
  await refused
  await doctor.waitForURL((url) => url.pathname === '/login')
  await doctor.context().close()
  await page.context().close()
})
