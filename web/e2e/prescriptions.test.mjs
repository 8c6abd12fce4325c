// A patient's prescriptions as the clinic's receptionist meets them from "/staff/medical/patients": one
// written with two medications, edited, printed (record text stays text), listed on the printed medical
// invoice once the template shows prescriptions, and deleted; an address naming no prescription of the
// patient is refused by the form.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi, scaled } from './lib.mjs'

const reception = 'reception@demo.tolvaro.test'
const clinicOwner = 'medical@demo.tolvaro.test'
const stamp = Date.now() % 100000
const patientName = `Mei Tanaka ${stamp}`
const birthYear = new Date().getFullYear() - 29

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })
const isPrescriptionsAnswer = (method) => (r) => r.request().method() === method && /\/prescriptions(\/|$|\?)/.test(new URL(r.url()).pathname)

async function openPatients(page) {
  await page.goto(baseUrl + '/staff/medical/patients')
  // The first load of the page's bundle on a cold browser.
  await page.getByRole('heading', { name: 'Patients', exact: true }).waitFor({ timeout: scaled(15_000) })
}

test('writing, editing, printing and deleting a prescription, and the invoice print that lists it', async () => {
  const page = await newPage(browser)
  await signIn(page, reception)
  const created = await pageApi(page, 'POST', '/admin/medical/patients', {
    name: patientName,
    gender: 'Female',
    dateOfBirth: `${birthYear}-05-20`,
    phone: '+12025550177',
  })
  assert.equal(created.status, 201, JSON.stringify(created.body))
  const patientId = created.body.data.id

  await openPatients(page)
  const row = rowOf(page, patientName)
  await row.getByRole('button', { name: `Actions for ${patientName}` }).click()
  await page.getByRole('menuitem', { name: 'Prescriptions' }).click()
  await page.getByRole('heading', { name: 'Prescriptions', exact: true }).waitFor({ timeout: scaled(15_000) })
  assert.equal(new URL(page.url()).pathname, `/admin/medical/patients/${patientId}/prescriptions`)
  await page.getByText(`Patient: ${patientName}`).waitFor()
  await page.getByText('No prescriptions yet').waitFor()

  await page.getByRole('button', { name: 'New Prescription' }).click()
  await page.getByRole('heading', { name: 'New Prescription' }).waitFor({ timeout: scaled(15_000) })
  await page.getByLabel('Diagnosis *').fill('Acute bronchitis')
  const first = page.getByRole('group', { name: 'Medication 1' })
  await first.getByLabel('Drug Name *').fill('Amoxicillin')
  await first.getByLabel('Dosage').fill('500mg')
  await first.getByLabel('Frequency').fill('Three times daily')
  await first.getByLabel('Duration').fill('7 days')
  await page.getByRole('button', { name: 'Add medication' }).click()
  const second = page.getByRole('group', { name: 'Medication 2' })
  await second.getByLabel('Drug Name *').fill('Paracetamol')
  await second.getByLabel('Dosage').fill('1g')
  await second.getByLabel('Special Instructions').fill('Only when feverish')
  await page.getByLabel('Additional Notes').fill('Plenty of fluids')
  await page.screenshot({ path: `${shotsDir}/prescriptions-form.png`, fullPage: true })
  const saved = page.waitForResponse(isPrescriptionsAnswer('POST'))
  await page.getByRole('button', { name: 'Save Prescription' }).click()
  assert.equal((await saved).status(), 201)
  await page.getByText('Prescription added').waitFor()

  let card = page.getByRole('article', { name: 'Acute bronchitis' })
  await card.getByText('Amoxicillin').waitFor()
  const lines = await card.getByRole('listitem').allTextContents()
  assert.deepEqual(lines, ['Amoxicillin · 500mg · Three times daily for 7 days', 'Paracetamol · 1gOnly when feverish'])
  await card.getByText('Plenty of fluids').waitFor()
  await page.screenshot({ path: `${shotsDir}/prescriptions-list.png`, fullPage: true })

  // A diagnosis with markup in it, as someone might paste it.
  const marked = 'Bronchitis <img src=x onerror="window.__rx=1"> <b>acute</b>'
  await card.getByRole('button', { name: 'Edit prescription' }).click()
  await page.getByRole('heading', { name: 'Edit Prescription' }).waitFor({ timeout: scaled(15_000) })
  const diagnosis = page.getByLabel('Diagnosis *')
  await diagnosis.waitFor()
  assert.equal(await diagnosis.inputValue(), 'Acute bronchitis')
  await diagnosis.fill(marked)
  const updated = page.waitForResponse(isPrescriptionsAnswer('PATCH'))
  await page.getByRole('button', { name: 'Update Prescription' }).click()
  assert.equal((await updated).status(), 200)
  await page.getByText('Prescription updated').waitFor()
  card = page.getByRole('article', { name: marked })
  await card.waitFor()

  const [popup] = await Promise.all([page.waitForEvent('popup'), card.getByRole('button', { name: 'Print' }).click()])
  await popup.getByText('Medical Prescription').waitFor()
  assert.equal(await popup.title(), `Prescription — ${patientName}`)
  const printed = await popup.locator('body').textContent()
  assert.ok(printed.includes(marked), printed)
  assert.ok(printed.includes(`29 yrs / Female`), printed)
  assert.ok(printed.includes('1. Amoxicillin') && printed.includes('2. Paracetamol'), printed)
  assert.ok(printed.includes('Demo Clinic'), printed)
  assert.equal(await popup.locator('img:not(.logo), b').count(), 0)
  assert.equal(await popup.evaluate(() => window.__rx ?? null), null)
  await popup.screenshot({ path: `${shotsDir}/prescriptions-print.png`, fullPage: true })
  await popup.close()

  // The owner has the printed medical invoice list the patient's prescriptions.
  const owner = await newPage(browser)
  await signIn(owner, clinicOwner)
  const template = await pageApi(owner, 'GET', '/admin/invoice-template')
  assert.equal(template.status, 200)
  const put = await pageApi(owner, 'PUT', '/admin/invoice-template', { ...template.body.data.config, showPrescriptions: true })
  assert.equal(put.status, 200, JSON.stringify(put.body))
  await owner.close()
  const invoice = await pageApi(page, 'POST', '/admin/medical/invoices', {
    patientId,
    lineItems: [{ description: 'Chest examination', amount: 45 }],
  })
  assert.equal(invoice.status, 201, JSON.stringify(invoice.body))

  await page.getByRole('button', { name: 'Back to Patients' }).click()
  await page.getByRole('heading', { name: 'Patients', exact: true }).waitFor({ timeout: scaled(15_000) })
  await rowOf(page, patientName).getByRole('button', { name: `Actions for ${patientName}` }).click()
  await page.getByRole('menuitem', { name: 'Invoices' }).click()
  const sheet = page.getByRole('dialog', { name: `Invoices — ${patientName}` })
  const [invoicePopup] = await Promise.all([
    page.waitForEvent('popup'),
    sheet.getByRole('article').getByRole('button', { name: 'Print invoice' }).click(),
  ])
  await invoicePopup.getByText('Patient Prescriptions').waitFor()
  const invoiceText = await invoicePopup.locator('body').textContent()
  assert.ok(invoiceText.includes(marked), invoiceText)
  assert.ok(invoiceText.includes('Amoxicillin 500mg · Three times daily'), invoiceText)
  await invoicePopup.screenshot({ path: `${shotsDir}/prescriptions-invoice-print.png`, fullPage: true })
  await invoicePopup.close()

  // Deleted from the list again.
  await page.goto(`${baseUrl}/admin/medical/patients/${patientId}/prescriptions?name=${encodeURIComponent(patientName)}`)
  card = page.getByRole('article', { name: marked })
  await card.getByRole('button', { name: 'Delete prescription' }).click()
  const dialog = page.getByRole('dialog', { name: 'Delete Prescription' })
  const deleted = page.waitForResponse(isPrescriptionsAnswer('DELETE'))
  await dialog.getByRole('button', { name: 'Delete' }).click()
  assert.equal((await deleted).status(), 200)
  await page.getByText('Prescription deleted').waitFor()
  await page.getByText('No prescriptions yet').waitFor()
  await page.close()
})

test('the demo patient’s prescriptions in the dark, and an address naming no prescription of hers', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, reception)
  const patients = await pageApi(page, 'GET', '/admin/medical/patients?search=Amina')
  const amina = patients.body.data.find((p) => p.name === 'Amina Qureshi')
  assert.ok(amina, JSON.stringify(patients.body))

  await page.goto(`${baseUrl}/admin/medical/patients/${amina.id}/prescriptions?name=Amina`)
  const flare = page.getByRole('article').filter({ hasText: 'Salbutamol' })
  await flare.waitFor({ timeout: scaled(15_000) })
  await flare.getByText(/^Next visit: /).waitFor()
  await page.getByText('Patient: Amina Qureshi').waitFor()
  await page.screenshot({ path: `${shotsDir}/prescriptions-list-dark.png`, fullPage: true })

  await page.goto(`${baseUrl}/admin/medical/patients/${amina.id}/prescriptions/0000000000000000?name=Amina`)
  await page.getByText('Prescription not found').waitFor({ timeout: scaled(15_000) })
  assert.equal(await page.getByRole('button', { name: 'Update Prescription' }).count(), 0)
  await page.screenshot({ path: `${shotsDir}/prescriptions-not-found-dark.png` })
  await page.getByRole('button', { name: 'Back', exact: true }).click()
  await page.waitForURL((url) => url.pathname === `/admin/medical/patients/${amina.id}/prescriptions`)
  await page.getByRole('heading', { name: 'Prescriptions', exact: true }).waitFor()
  await page.close()
})
