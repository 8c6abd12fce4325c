// Leases as the demo agency's agent meets them: a lease on a unit found by lookup with its tenant added
// inline, a remote signature through the mailed link (signed once, then refused), a link opened where
// someone is signed in, an in-person capture and a renewal; and a link that names nothing.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync, existsSync } from 'node:fs'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi, scaled } from './lib.mjs'

const agent = 'agent@demo.tolvaro.test'
const tag = `${Date.now() % 1e6}`

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// The signing link of the newest mail to the address, as the signer would follow it.
async function mailedLink(email, timeoutMs = scaled(5000)) {
  const file = process.env.E2E_OUTBOX
  const start = Date.now()
  while (Date.now() - start < timeoutMs) {
    if (file && existsSync(file)) {
      const mails = readFileSync(file, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l))
      const mail = mails.reverse().find((m) => m.to === email)
      const link = mail?.text.match(/https?:\/\/\S+\/sign\/[A-Za-z0-9_-]+/)?.[0]
      if (link) return link
    }
    await new Promise((r) => setTimeout(r, 100))
  }
  throw new Error(`no signing link mailed to ${email}`)
}

async function draw(page, pad) {
  await pad.scrollIntoViewIfNeeded()
  const box = await pad.boundingBox()
  await page.mouse.move(box.x + 20, box.y + 30)
  await page.mouse.down()
  await page.mouse.move(box.x + 90, box.y + 80, { steps: 6 })
  await page.mouse.move(box.x + 160, box.y + 40, { steps: 6 })
  await page.mouse.up()
}

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })

async function requestSignature(page, row, { email, inPerson = false }) {
  await row.getByRole('button', { name: 'Request signature' }).click()
  const dialog = page.getByRole('dialog', { name: 'Request Signature' })
  await dialog.waitFor()
  if (inPerson) {
    await dialog.getByRole('combobox', { name: 'Channel' }).click()
    await page.getByRole('option', { name: 'In Person (sign now)' }).click()
    await dialog.getByRole('button', { name: 'Continue' }).click()
    await page.getByText('Now capture the signature on this device').waitFor()
    return
  }
  await dialog.getByLabel('Signer Email *').fill(email)
  await dialog.getByRole('button', { name: 'Send Signature Request' }).click()
  await page.getByText('Signature request emailed').first().waitFor()
  await dialog.waitFor({ state: 'hidden' })
}

test('the agent leases, the signer signs once by the mailed link, an in-person capture and a renewal', async () => {
  const page = await newPage(browser)
  await signIn(page, agent)
  const title = `Lindenhof ${tag}`
  const tenant = `Tess Tenant ${tag}`
  const made = await pageApi(page, 'POST', '/admin/real-estate/properties', {
    title,
    addressLine1: '5 Linden Road',
    city: 'Dover',
    country: 'United States',
    purpose: 'For Rent',
    listPrice: 1200,
  })
  assert.equal(made.status, 201)

  await page.goto(baseUrl + '/admin/real-estate/leases')
  await page.getByRole('heading', { name: 'Leases' }).waitFor()
  await rowOf(page, 'Harbor View Residences').first().waitFor()
  await page.screenshot({ path: `${shotsDir}/leases-list.png` })

  // A new lease on the unit found by lookup, its tenant added inline.
  await page.getByRole('button', { name: 'New Lease' }).click()
  const form = page.getByRole('dialog', { name: 'New Lease' })
  const create = form.getByRole('button', { name: 'Create Lease' })
  await form.getByLabel('Unit *').fill(`Lindenhof ${tag}`)
  await form.getByRole('option', { name: `${title} (Available)` }).click()
  await form.getByText(title, { exact: true }).waitFor()
  await form.getByLabel('Tenant').fill(tenant)
  await form.getByRole('button', { name: 'Add new customer' }).click()
  const addCustomer = page.getByRole('dialog', { name: 'Add New Customer' })
  assert.equal(await addCustomer.getByLabel('Name *').inputValue(), tenant)
  await addCustomer.getByRole('button', { name: 'Add Customer' }).click()
  await page.getByText('Customer added').waitFor()
  await addCustomer.waitFor({ state: 'hidden' })
  await form.getByText(tenant).waitFor()
  await form.getByLabel('Start Date *').fill('2027-01-01')
  await form.getByLabel('End Date *').fill('2027-12-31')
  assert.equal(await create.isDisabled(), true)
  await form.getByLabel('Rent Amount *').fill('1200')
  // An end before the start: the refusal keeps its own text and gives the server's reason below it.
  await form.getByLabel('End Date *').fill('2026-12-31')
  await create.click()
  const refusal = page.locator('[data-sonner-toast]').filter({ hasText: 'Failed to create lease' })
  await refusal.getByText('End Date must be after Start Date').waitFor()
  await page.screenshot({ path: `${shotsDir}/leases-refused.png` })
  await form.getByLabel('End Date *').fill('2027-12-31')
  await page.screenshot({ path: `${shotsDir}/leases-new.png` })
  await create.click()
  await page.getByText(/Lease LSE-\d{5} created/).waitFor()
  await form.waitFor({ state: 'hidden' })
  const row = rowOf(page, title)
  await row.getByText('Active').waitFor()
  await row.getByText(tenant).waitFor()
  const reference = (await row.getByRole('cell').first().textContent()).trim()
  assert.match(reference, /^LSE-\d{5}$/)

  // A remote request; the signer follows the mailed link in a browser of their own.
  const signerEmail = `tess-${tag}@example.com`
  await requestSignature(page, row, { email: signerEmail })
  const link = await mailedLink(signerEmail)
  assert.ok(link.startsWith(baseUrl + '/sign/'), link)
  const signerContext = await browser.newContext({ viewport: { width: 800, height: 800 } })
  const signer = await signerContext.newPage()
  signer.setDefaultTimeout(scaled(10_000))
  await signer.goto(link)
  await signer.getByRole('heading', { name: new RegExp(reference) }).waitFor()
  await signer.getByText(`Hi ${tenant}, please review and sign below as the tenant.`).waitFor()
  await draw(signer, signer.getByRole('img', { name: 'Signature pad' }))
  await signer.screenshot({ path: `${shotsDir}/leases-signing.png` })
  await signer.getByRole('button', { name: 'Sign & Submit' }).click()
  await signer.getByText('Signed Successfully').waitFor()
  await signer.screenshot({ path: `${shotsDir}/leases-signed.png` })
  await signerContext.close()

  const again = await browser.newContext()
  const reopened = await again.newPage()
  reopened.setDefaultTimeout(scaled(10_000))
  await reopened.goto(link)
  await reopened.getByText('Unable to Load').waitFor()
  await reopened.getByText('This document has already been signed.').waitFor()
  await again.close()

  // A link opened where the agent is signed in sends no access token.
  const secondEmail = `tess-${tag}-2@example.com`
  await requestSignature(page, row, { email: secondEmail })
  const headers = []
  page.on('request', (r) => {
    if (r.url().includes('/public/lease-signature/')) headers.push(r.headers())
  })
  await page.goto(await mailedLink(secondEmail))
  await page.getByText('Your Signature').waitFor()
  await page.getByRole('button', { name: 'Decline' }).click()
  await page.getByRole('dialog', { name: 'Decline to Sign?' }).getByLabel('Reason (optional)').fill('Wrong rent')
  await page.getByRole('button', { name: 'Confirm' }).click()
  await page.getByText("You've declined to sign this document.").waitFor()
  assert.equal(headers.length, 2)
  for (const h of headers) {
    assert.equal(h.authorization, undefined)
    assert.equal(h['x-branch-id'], undefined)
  }

  // In person, on this device.
  await page.goto(baseUrl + '/admin/real-estate/leases')
  await requestSignature(page, rowOf(page, title), { inPerson: true })
  const capture = page.getByRole('dialog', { name: 'Capture Signature' })
  await capture.getByText(`Hand this device to ${tenant} to sign below.`).waitFor()
  await draw(page, capture.getByRole('img', { name: 'Signature pad' }))
  await page.screenshot({ path: `${shotsDir}/leases-capture.png` })
  await capture.getByRole('button', { name: 'Submit Signature' }).click()
  await page.getByText('Signature captured').waitFor()
  await capture.waitFor({ state: 'hidden' })

  // A renewal is listed first; the lease it renews shows "Renewed".
  await rowOf(page, title).getByRole('button', { name: 'Renew' }).click()
  const renew = page.getByRole('dialog', { name: 'Renew Lease' })
  assert.equal(await renew.getByLabel('Rent Amount').inputValue(), '1200')
  await renew.getByLabel('New End Date *').fill('2028-12-31')
  await renew.getByLabel('Rent Amount').fill('1300')
  await renew.getByRole('button', { name: 'Renew' }).click()
  await page.getByText('Lease renewed').waitFor()
  await rowOf(page, reference).getByText('Renewed').waitFor()
  const first = page.getByRole('row').nth(1)
  await first.getByText('2028-01-01 → 2028-12-31').waitFor()
  await first.getByText('Active').waitFor()
  await first.getByText(title).waitFor()
  await page.screenshot({ path: `${shotsDir}/leases-renewed.png` })
  await page.context().close()
})

test('a link that names no request is refused', async () => {
  const context = await browser.newContext()
  const page = await context.newPage()
  page.setDefaultTimeout(scaled(10_000))
  await page.goto(baseUrl + '/sign/' + 'A'.repeat(43))
  await page.getByText('Unable to Load').waitFor()
  await page.getByText('This signature link is invalid.').waitFor()
  await page.screenshot({ path: `${shotsDir}/leases-invalid-link.png` })
  await context.close()
})
