// Rent collection as the demo agency's agent meets it: a run with nothing due says so; a lease of its own is
// billed by "Generate Now", its overdue invoice is refused for a payment of 0 with the server's reason and
// then marked paid; the printed invoice shows its number and a hostile tenant name as text; the template
// saved "modern" is modern after a reload.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi } from './lib.mjs'

const agent = 'agent@demo.tolvaro.test'
const tag = `${Date.now() % 1e6}`

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })
const dayText = (offset) => new Date(Date.now() + offset * 86_400_000).toISOString().slice(0, 10)

// A property of its own let to a tenant of its own from 45 days ago, due on the 1st.
async function leaseOfOwn(page, title, tenant) {
  const made = await pageApi(page, 'POST', '/admin/real-estate/properties', {
    title,
    addressLine1: '9 Quay Street',
    city: 'Dover',
    country: 'United States',
    purpose: 'For Rent',
    listPrice: 1450,
  })
  assert.equal(made.status, 201)
  const property = await pageApi(page, 'GET', `/admin/real-estate/properties/${made.body.data.id}`)
  const customer = await pageApi(page, 'POST', '/admin/customers', { name: tenant, phone: '+12025550164' })
  assert.equal(customer.status, 201)
  const lease = await pageApi(page, 'POST', '/admin/real-estate/leases', {
    unitId: property.body.data.units[0].id,
    tenantId: customer.body.data.id,
    startDate: dayText(-45),
    endDate: dayText(300),
    rentAmount: 1450,
    billingCycle: 'Monthly',
    dueDayOfMonth: 1,
  })
  assert.equal(lease.status, 201)
}

async function generateNow(page) {
  const answered = page.waitForResponse((r) => r.url().endsWith('/rent-invoices/generate-now') && r.request().method() === 'POST')
  await page.getByRole('button', { name: 'Generate Now' }).click()
  return (await (await answered).json()).data.generated
}

test('the agent generates, pays an overdue invoice in full and prints it', async () => {
  const page = await newPage(browser)
  await signIn(page, agent)
  await page.goto(baseUrl + '/admin/real-estate/rent-invoices')
  await page.getByRole('heading', { name: 'Rent Collection' }).waitFor()
  await page.getByRole('row').nth(1).waitFor()

  // The seed billed the demo leases, so a run now finds nothing new.
  assert.equal(await generateNow(page), 0)
  await page.getByText('No new invoices due yet — everything is already up to date').waitFor()

  const title = `Quayside ${tag}`
  const tenant = `<img src=x onerror=alert(1)> ${tag}`
  await leaseOfOwn(page, title, tenant)
  const generated = await generateNow(page)
  assert.ok(generated >= 2, `generated ${generated}`)
  await page.getByText(`${generated} invoices generated`).waitFor()

  await page.getByRole('button', { name: 'Filter' }).click()
  const listed = page.waitForResponse((r) => r.url().includes('status=Overdue') && r.url().includes(`search=Quayside`))
  await page.getByRole('combobox', { name: 'Status' }).click()
  await page.getByRole('option', { name: 'Overdue' }).click()
  await page.getByRole('textbox', { name: 'Search' }).fill(title)
  await listed
  const row = rowOf(page, title).first()
  await row.getByText('Overdue').waitFor()
  await row.getByText(tenant).waitFor()
  const number = (await row.getByRole('cell').first().innerText()).trim()
  assert.match(number, /^RE-RI-\d{4}$/)
  await page.screenshot({ path: `${shotsDir}/rent-invoices-overdue.png`, fullPage: true })

  // A payment of 0 is refused in the server's words; the full amount goes through.
  await row.getByRole('button', { name: 'Mark paid' }).click()
  const dialog = page.getByRole('dialog', { name: `Mark Paid — ${number}` })
  await dialog.getByLabel('Paid Amount').fill('0')
  const refused = page.waitForResponse((r) => r.url().endsWith('/mark-paid'))
  await dialog.getByRole('button', { name: 'Mark Paid' }).click()
  assert.equal((await refused).status(), 422)
  const refusal = await page.getByText(/^The full amount of [\d,]+\.\d\d USD is due$/).innerText()
  await page.screenshot({ path: `${shotsDir}/rent-invoices-refused.png` })

  const due = refusal.match(/([\d,]+\.\d\d)/)[1].replaceAll(',', '')
  await dialog.getByLabel('Paid Amount').fill(due)
  await dialog.getByLabel('Payment Method').fill('Bank Transfer')
  const paid = page.waitForResponse((r) => r.url().endsWith('/mark-paid'))
  await dialog.getByRole('button', { name: 'Mark Paid' }).click()
  assert.equal((await paid).status(), 200)
  await page.getByText('Invoice marked paid').waitFor()
  await dialog.waitFor({ state: 'hidden' })

  // The list still asks for Overdue only; All Statuses shows the invoice paid.
  const all = page.waitForResponse((r) => r.url().includes('/rent-invoices?') && !r.url().includes('status='))
  await page.getByRole('combobox', { name: 'Status' }).click()
  await page.getByRole('option', { name: 'All Statuses' }).click()
  await all
  const paidRow = rowOf(page, number)
  await paidRow.getByText('Paid', { exact: true }).waitFor()
  assert.equal(await paidRow.getByRole('button', { name: 'Mark paid' }).count(), 0)

  const [popup] = await Promise.all([page.waitForEvent('popup'), paidRow.getByRole('button', { name: 'Print invoice' }).click()])
  await popup.locator('.doc-badge').waitFor()
  assert.equal(await popup.title(), `Rent Invoice – ${number}`)
  assert.equal(await popup.locator('.doc-badge').innerText(), number)
  assert.equal(await popup.locator('.doc-status').innerText(), 'Paid')
  assert.equal(await popup.locator('img').count(), 0)
  assert.equal(await popup.locator('script, button').count(), 0)
  const details = await popup.locator('.doc-grid').innerText()
  assert.ok(details.includes(tenant), details)
  assert.ok(details.includes(`(Bank Transfer)`), details)
  // A paid invoice names its amount as paid, not as due.
  const printedText = await popup.locator('body').textContent()
  assert.ok(printedText.includes('Amount Paid') && !printedText.includes('Amount Due'), printedText)
  await popup.screenshot({ path: `${shotsDir}/rent-invoices-printed.png`, fullPage: true })
  await popup.close()
  await page.close()
})

test('the template saved modern is modern after a reload, in light and dark', async () => {
  const page = await newPage(browser)
  await signIn(page, agent)
  await page.goto(baseUrl + '/admin/real-estate/rent-invoice-template')
  await page.getByRole('heading', { name: 'Rent Invoice Template' }).waitFor()
  const save = page.getByRole('button', { name: 'Save Template' })
  assert.equal(await save.isDisabled(), true)
  await page.getByRole('group', { name: 'Style' }).getByRole('button', { name: 'Modern' }).click()
  const saved = page.waitForResponse((r) => r.url().endsWith('/rent-invoice-template') && r.request().method() === 'PUT')
  await save.click()
  assert.equal((await saved).status(), 200)
  await page.getByText('Rent invoice template saved').waitFor()
  await page.close()

  for (const colorScheme of ['light', 'dark']) {
    const again = await newPage(browser, { colorScheme })
    await signIn(again, agent)
    await again.goto(baseUrl + '/admin/real-estate/rent-invoice-template')
    await again.getByRole('group', { name: 'Style' }).getByRole('button', { name: 'Modern', pressed: true }).waitFor()
    assert.equal(await again.getByRole('button', { name: 'Save Template' }).isDisabled(), true)
    const preview = again.frameLocator('iframe[title="Template preview"]')
    await preview.locator('.doc-badge').waitFor()
    assert.equal(await preview.locator('.doc-badge').innerText(), 'RE-RI-0001')
    assert.equal(await preview.locator('.doc-status').innerText(), 'Pending')
    await again.screenshot({ path: `${shotsDir}/rent-invoice-template-${colorScheme}.png`, fullPage: true })
    await again.close()
  }
})
