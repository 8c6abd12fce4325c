// The clinic's front desk as its receptionist meets it at "/staff/medical/patients": a new patient with a
// PDF record and an X-ray, both opened in the viewer; an invoice with tax and three instalments, the
// first paid, and its print; the owner finding the invoice among all invoices; and the retail cashier
// refused by the page and by the server.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, demo, scaled, pageApi } from './lib.mjs'

const reception = 'reception@demo.tolvaro.test'
const clinicOwner = 'medical@demo.tolvaro.test'
const patientName = `Hana Sato ${Date.now() % 100000}`

// A one-page PDF and a 1 × 1 PNG, as a scanner would hand them over.
const pdf = Buffer.from(
  '%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n' +
    '3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n',
)
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=', 'base64')

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function api(page, path) {
  return page.evaluate(
    async ({ url }) => {
      const res = await fetch(url, { headers: { Authorization: `Bearer ${localStorage.getItem('pos_access_token')}` } })
      return { status: res.status, type: res.headers.get('content-type'), body: await res.text() }
    },
    { url: path.startsWith('http') ? path : `${baseUrl}/api/v1${path}` },
  )
}

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })

test('a patient with a PDF and an X-ray, an invoice with tax paid by instalments, its print and the owner’s list', async () => {
  // The clinic's owner gives it a postal address, which its printed invoices carry.
  const clinicAddress = '8 Harbour Road\nPort Elm'
  const settings = await newPage(browser)
  await signIn(settings, clinicOwner)
  assert.equal((await pageApi(settings, 'PATCH', '/admin/settings', { address: clinicAddress })).status, 200)
  await settings.context().close()

  const page = await newPage(browser)
  await signIn(page, reception)
  await page.goto(baseUrl + '/staff/medical/patients')
  // The first load of the page's bundle on a cold browser, the only slow step of this road.
  await page
    .getByRole('heading', { name: 'Patients', exact: true })
    .waitFor({ timeout: scaled(30_000) })
    .catch(async (error) => {
      await page.screenshot({ path: `${shotsDir}/medical-first-load-failed.png` })
      throw error
    })
  const amina = rowOf(page, 'Amina Qureshi')
  await amina.getByRole('button', { name: '1 Images' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/medical-patients.png` })

  // The demo patient's generated X-ray decodes as a picture and her report is served as a PDF.
  await amina.getByRole('button', { name: '1 Images' }).click()
  let viewer = page.getByRole('dialog', { name: 'chest-xray.png' })
  const xray = viewer.getByRole('img', { name: 'chest-xray.png' })
  await xray.waitFor()
  await page.waitForFunction((el) => el.complete && el.naturalWidth === 96 && el.naturalHeight === 96, await xray.elementHandle())
  await page.screenshot({ path: `${shotsDir}/medical-viewer-xray.png` })
  await viewer.getByRole('button', { name: 'Close' }).click()
  await viewer.waitFor({ state: 'hidden' })
  await amina.getByRole('button', { name: '1 Docs' }).click()
  viewer = page.getByRole('dialog', { name: 'blood-panel-report.pdf' })
  const report = await api(page, await viewer.locator('iframe').getAttribute('src'))
  assert.equal(report.type, 'application/pdf')
  assert.ok(report.body.startsWith('%PDF-1.4') && report.body.trimEnd().endsWith('%%EOF'))
  await viewer.getByRole('button', { name: 'Close' }).click()
  await viewer.waitFor({ state: 'hidden' })

  await page.getByRole('button', { name: 'Add Patient' }).click()
  const form = page.getByRole('dialog', { name: 'Add New Patient' })
  await form.getByLabel('Full Name *').fill(patientName)
  await form.getByLabel('Age *').fill('34')
  await form.getByLabel('Gender *').selectOption('Female')
  const phone = form.locator('[data-slot="phone-input"] input[type="tel"]')
  await phone.fill('')
  await phone.pressSequentially('+12025550166')
  await form.getByLabel('Blood Type').selectOption('O+')
  await form.getByLabel('Medical Conditions').fill('Seasonal allergies')
  await form.getByLabel('Patient Records (PDF)').setInputFiles({ name: 'referral-letter.pdf', mimeType: 'application/pdf', buffer: pdf })
  await form.getByLabel('X-Rays / Medical Images').setInputFiles({ name: 'wrist-xray.png', mimeType: 'image/png', buffer: png })
  await form.getByText('referral-letter.pdf').waitFor()
  await form.getByRole('img', { name: 'wrist-xray.png' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/medical-patient-form.png` })
  await form.getByRole('button', { name: 'Add Patient' }).click()
  await form.waitFor({ state: 'hidden' })

  const row = rowOf(page, patientName)
  await row.getByText('Seasonal allergies').waitFor()
  assert.match(await row.textContent(), /34 yrs \/ Female/)

  await row.getByRole('button', { name: '1 Docs' }).click()
  viewer = page.getByRole('dialog', { name: 'referral-letter.pdf' })
  const frame = viewer.locator('iframe')
  await frame.waitFor()
  const pdfLink = await frame.getAttribute('src')
  // A patient's file is private: the viewer opens it through a signed link that runs out.
  assert.match(pdfLink, /\/api\/v1\/uploads\/[0-9a-f]{32}\.pdf\?exp=\d+&sig=[\w-]+$/)
  const stored = await api(page, pdfLink)
  assert.equal(stored.status, 200)
  assert.equal(stored.type, 'application/pdf')
  assert.ok(stored.body.startsWith('%PDF-1.4'))
  await viewer.getByText('1 / 1').waitFor()
  await page.screenshot({ path: `${shotsDir}/medical-viewer-pdf.png` })
  await viewer.getByRole('button', { name: 'Close' }).click()
  await viewer.waitFor({ state: 'hidden' })

  await row.getByRole('button', { name: '1 Images' }).click()
  viewer = page.getByRole('dialog', { name: 'wrist-xray.png' })
  const picture = viewer.getByRole('img', { name: 'wrist-xray.png' })
  await picture.waitFor()
  await page.waitForFunction((el) => el.complete && el.naturalWidth === 1, await picture.elementHandle())
  await viewer.getByRole('button', { name: 'Close' }).click()
  await viewer.waitFor({ state: 'hidden' })

  // An invoice of 100.00 and 50.50 at 7.5 % tax, in three instalments.
  await row.getByRole('button', { name: `Actions for ${patientName}` }).click()
  await page.getByRole('menuitem', { name: 'Invoices' }).click()
  const sheet = page.getByRole('dialog', { name: `Invoices — ${patientName}` })
  await sheet.getByText('No invoices yet. Create the first one.').waitFor()
  await sheet.getByRole('button', { name: 'New Invoice' }).click()
  const invoice = page.getByRole('dialog', { name: 'New Invoice' })
  await invoice.getByLabel('Description 1').fill('Consultation')
  await invoice.getByLabel('Amount 1').fill('100')
  await invoice.getByRole('button', { name: 'Add Line Item' }).click()
  await invoice.getByLabel('Description 2').fill('Allergy panel')
  await invoice.getByLabel('Amount 2').fill('50.50')
  await invoice.getByRole('checkbox', { name: 'Apply Tax' }).click()
  await invoice.getByLabel('Tax rate (%)').fill('7.5')
  await invoice.getByTestId('invoice-form-total').filter({ hasText: '161.79' }).waitFor()
  await invoice.getByRole('checkbox', { name: 'Enable Installments' }).click()
  await invoice.getByLabel('Number of Installments').fill('3')
  assert.deepEqual(
    await Promise.all([1, 2, 3].map((i) => invoice.getByLabel(`Installment ${i} amount`).inputValue())),
    ['53.93', '53.93', '53.93'],
  )
  for (const [i, due] of [[1, '2027-01-15'], [2, '2027-02-15'], [3, '2027-03-15']]) {
    await invoice.getByLabel(`Installment ${i} due date`).fill(due)
  }
  await page.screenshot({ path: `${shotsDir}/medical-invoice-form.png` })
  await invoice.getByRole('button', { name: 'Create Invoice' }).click()
  await invoice.waitFor({ state: 'hidden' })

  const card = sheet.getByRole('article')
  await card.getByText('Partially Paid').waitFor()
  await card.getByTestId('invoice-total').filter({ hasText: '$161.79' }).waitFor()
  await card.getByText('Tax (7.5%)').waitFor()
  await card.getByRole('button', { name: 'Installments' }).click()
  const first = card.getByRole('listitem', { name: 'Installment 1' })
  await first.getByRole('button', { name: 'Mark Paid' }).click()
  await first.getByText('Paid', { exact: true }).waitFor()
  await first.getByRole('button', { name: 'Mark Paid' }).waitFor({ state: 'detached' })
  await card.getByRole('listitem', { name: 'Installment 2' }).getByRole('button', { name: 'Mark Paid' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/medical-invoices.png` })

  const [popup] = await Promise.all([page.waitForEvent('popup'), card.getByRole('button', { name: 'Print invoice' }).click()])
  await popup.getByRole('button', { name: 'Print Invoice' }).waitFor()
  // The print names the invoice's number, in its title too, and the clinic's address.
  const title = await popup.title()
  assert.match(title, /^Medical Invoice MED-\d+$/)
  const printed = popup.locator('body')
  const heading = await printed.textContent()
  assert.ok(heading.includes(`Invoice #${title.slice('Medical Invoice '.length)}`), heading)
  assert.ok(heading.includes('8 Harbour Road') && heading.includes('Port Elm'), heading)
  await popup.getByText('Payment Installments').waitFor()
  const planRows = popup.locator('table').nth(1).locator('tbody tr')
  assert.equal(await planRows.count(), 3)
  assert.match(await planRows.nth(0).textContent(), /\$53\.93.*Paid$/)
  assert.match(await planRows.nth(1).textContent(), /Pending$/)
  const text = await printed.textContent()
  assert.ok(text.includes(patientName), text)
  assert.ok(text.includes('Tax (7.5%)$11.29'), text)
  assert.ok(text.includes('TOTAL$161.79'), text)
  assert.ok(text.includes('Thank you for choosing Demo Clinic.'), text)
  await popup.screenshot({ path: `${shotsDir}/medical-invoice-print.png`, fullPage: true })
  await popup.close()

  const [receipt] = await Promise.all([
    page.waitForEvent('popup'),
    first.getByRole('button', { name: 'Print installment receipt' }).click(),
  ])
  await receipt.getByRole('button', { name: 'Print Receipt' }).waitFor()
  assert.equal(await receipt.title(), `Installment #1 — ${patientName}`)
  assert.ok((await receipt.locator('body').textContent()).includes('Paid On'))
  await receipt.screenshot({ path: `${shotsDir}/medical-receipt-print.png`, fullPage: true })
  await receipt.close()
  await page.close()

  // The clinic's owner finds it among every invoice of the branch, read-only, with what was paid.
  const owner = await newPage(browser)
  await signIn(owner, clinicOwner)
  await owner.goto(baseUrl + '/admin/orders')
  const listed = owner.getByRole('row').filter({ hasText: patientName }).filter({ hasText: 'Medical Invoice' })
  await listed.waitFor()
  assert.match(await listed.textContent(), /Partially Paid/)
  await owner.screenshot({ path: `${shotsDir}/medical-orders.png` })
  await owner.close()
})

test('the retail cashier is refused by the page and by the server', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/staff/medical/patients')
  await page.getByRole('heading', { name: 'Access Denied' }).waitFor()
  assert.equal(await page.getByRole('heading', { name: 'Patients', exact: true }).count(), 0)
  const answer = await api(page, '/admin/medical/patients')
  assert.equal(answer.status, 403)
  await page.close()
})
