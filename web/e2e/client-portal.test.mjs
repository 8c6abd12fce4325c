// The seeded project client's portal: the sign-in lands on the dashboard with its cards, "View All" leads
// to the projects and the store's figures; another client's project shows nothing; on the invoices a
// 6 MB image is refused and a PNG proof is handed in. The portal asks no business route meanwhile.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, signIn, pageApi } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'
const client = 'client@demo.tolvaro.test'
// A 1 x 1 PNG.
const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
)

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

test('the client reads its projects, not another client’s, and hands in a payment proof', async () => {
  const admin = await newPage(browser)
  await signIn(admin, owner)
  const projects = (await pageApi(admin, 'GET', '/admin/projects')).body.data
  const branding = projects.find((p) => p.name === 'Harbour Cafe Branding')
  assert.ok(branding)

  const page = await newPage(browser)
  const refused = []
  page.on('response', (res) => {
    if (res.status() === 403) refused.push(res.url())
  })
  await signIn(page, client)
  await page.waitForURL((url) => url.pathname === '/client/dashboard')
  const total = page.getByRole('region', { name: 'Total Projects' })
  await total.getByText('2 active').waitFor()
  await page.getByRole('region', { name: 'Net Profit' }).waitFor()
  await page.getByRole('link', { name: 'Northwind Online Store' }).waitFor()

  await page.getByRole('link', { name: 'View All' }).click()
  await page.getByRole('heading', { name: 'My Projects' }).waitFor()
  await page.getByRole('button', { name: /Northwind Online Store/ }).click()
  await page.getByRole('heading', { name: 'Northwind Online Store' }).waitFor()
  await page.getByRole('region', { name: 'COGS + Expenses' }).waitFor()
  await page.getByRole('tab', { name: /^Sales \(\d+\)$/ }).click()
  await page.getByRole('cell', { name: 'Order NW-1001' }).waitFor()

  // Another client's project: the server answers 404 and the page shows nothing.
  const answered = page.waitForResponse((res) => res.url().endsWith(`/api/v1/client/projects/${branding.id}`))
  await page.goto(`${baseUrl}/client/projects/${branding.id}`)
  assert.equal((await answered).status(), 404)
  await page.getByRole('link', { name: 'Invoices' }).waitFor()
  assert.equal(await page.getByRole('heading', { name: 'Harbour Cafe Branding' }).count(), 0)
  assert.equal(await page.getByRole('link', { name: 'Back' }).count(), 0)

  await page.getByRole('link', { name: 'Invoices' }).click()
  await page.getByRole('heading', { name: 'Invoices' }).waitFor()
  const open = page.getByRole('listitem', { name: /^Invoice / }).filter({ has: page.getByRole('button', { name: 'Submit Payment Proof' }) })
  await open.first().waitFor()
  const name = await open.first().getAttribute('aria-label')
  const invoice = page.getByRole('listitem', { name })

  await invoice.getByRole('button', { name: 'Submit Payment Proof' }).click()
  const dialog = page.getByRole('dialog', { name: 'Submit Payment Proof' })
  const input = dialog.getByLabel('Payment proof image')
  await input.setInputFiles({ name: 'big.png', mimeType: 'image/png', buffer: Buffer.alloc(6_000_000, 1) })
  await page.getByText('File must be under 5 MB').waitFor()
  await input.setInputFiles({ name: 'slip.png', mimeType: 'image/png', buffer: png })
  await page.getByText('Payment proof submitted! The admin will review and confirm.').waitFor()
  await invoice.getByText('Payment Submitted', { exact: true }).waitFor()
  await invoice.getByRole('button', { name: 'View Payment Proof' }).waitFor()
  assert.equal(await invoice.getByRole('button', { name: 'Submit Payment Proof' }).count(), 0)

  await page.reload()
  await invoice.getByText('Payment Submitted', { exact: true }).waitFor()
  assert.deepEqual(refused, [])
})
