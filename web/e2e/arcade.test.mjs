// The arcade floor as the demo arcade's attendant meets it, on a till whose clock is three hours behind: a
// session on "Console 1" for a typed walk-in name, a snack and a custom item, the end, a double click on
// "Collect" that records one sale and opens its receipt, and that sale under the owner's invoices.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi } from './lib.mjs'

const attendant = 'attendant@demo.tolvaro.test'
const owner = 'play@demo.tolvaro.test'
const tillLag = 3 * 3600 * 1000

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, ...texts) => texts.reduce((rows, text) => rows.filter({ hasText: text }), page.getByRole('row'))

async function openSessions(page) {
  await page.goto(baseUrl + '/admin/arcade/sessions')
  await page.getByRole('heading', { name: 'Sessions', exact: true }).waitFor()
}

const salesCount = async (page) => (await pageApi(page, 'GET', '/admin/orders/unified?type=sales')).body.total

test('a walk-in on Console 1: a snack, a custom item, the end, one sale for a double click, its receipt and invoice', async () => {
  const office = await newPage(browser, { colorScheme: 'dark' })
  await signIn(office, owner)
  const salesBefore = await salesCount(office)

  const page = await newPage(browser)
  await page.clock.install({ time: Date.now() - tillLag })
  await signIn(page, attendant)
  await openSessions(page)
  await rowOf(page, 'Racing Sim', 'Walk-in guest').waitFor()
  await rowOf(page, 'Console 2', 'Leo Park', 'Pending Payment').waitFor()
  await page.getByRole('group', { name: 'Available Stations' }).getByText('3').waitFor()
  await page.screenshot({ path: `${shotsDir}/arcade-sessions.png` })

  const walkIn = `Walk-in ${Date.now() % 100000}`
  await page.getByRole('button', { name: 'Start Session' }).click()
  const start = page.getByRole('dialog', { name: 'Start Session' })
  assert.equal(await start.getByLabel('Station').locator('option:checked').textContent(), 'Console 1 (#1)')
  assert.equal(await start.getByLabel('Session Type (billing rate)').locator('option:checked').textContent(), 'Standard Play — $400/hr')
  await start.getByLabel('Customer (optional)').fill(walkIn)
  await page.screenshot({ path: `${shotsDir}/arcade-start.png` })
  await start.getByRole('button', { name: 'Start Session' }).click()
  await page.getByText('Session started').waitFor()
  await start.waitFor({ state: 'hidden' })

  await rowOf(page, 'Console 1', walkIn, 'Active').getByRole('button', { name: 'Manage Console 1' }).click()
  const manage = page.getByRole('dialog', { name: 'Manage Session — Console 1' })
  await manage.getByText('Elapsed').waitFor()
  // The till is three hours behind, yet the session has run for seconds, not hours.
  assert.match(await manage.getByTestId('session-time').textContent(), /^(\d+s|1m \d+s)$/)

  await manage.getByPlaceholder('Search products...').fill('Cola')
  await manage.getByRole('option', { name: /Cola/ }).click()
  await manage.getByRole('button', { name: 'Add', exact: true }).click()
  await manage.getByText('Cola × 1').waitFor()
  await manage.getByRole('button', { name: 'Custom item' }).click()
  await manage.getByLabel('Item name').fill('Headset rental')
  await manage.getByLabel('Price').fill('150')
  await manage.getByRole('button', { name: 'Add', exact: true }).click()
  await manage.getByText('Headset rental × 1').waitFor()
  await page.screenshot({ path: `${shotsDir}/arcade-manage.png` })

  await manage.getByRole('button', { name: 'End Session' }).click()
  await page.getByText('Session closed — ready for checkout').waitFor()
  const collect = manage.getByRole('button', { name: /^Collect \$/ })
  await collect.waitFor()
  const ended = (await pageApi(page, 'GET', '/admin/arcade/sessions?status=Completed')).body.data.find((s) => s.customerName === walkIn)
  assert.equal(ended.items.length, 2)
  assert.equal(await collect.textContent(), `Collect $${Number(ended.totalAmount).toLocaleString('en-US', { minimumFractionDigits: 2 })}`)
  await manage.getByLabel('Payment Method').selectOption('Card')
  await page.screenshot({ path: `${shotsDir}/arcade-collect.png` })

  let checkouts = 0
  page.on('request', (r) => {
    if (r.method() === 'POST' && r.url().endsWith(`/admin/arcade/sessions/${ended.id}/checkout`)) checkouts += 1
  })
  const answered = page.waitForResponse((r) => r.url().endsWith(`/admin/arcade/sessions/${ended.id}/checkout`))
  const popup = page.waitForEvent('popup')
  await collect.dblclick()
  const answer = await (await answered).json()
  const receipt = await popup
  await receipt.waitForLoadState()
  await receipt.getByRole('button', { name: 'Print Invoice' }).waitFor()
  const orderNumber = answer.data.orderNumber
  assert.match(orderNumber, /^ORD-/)
  const text = await receipt.locator('body').innerText()
  for (const expected of [orderNumber, 'Session Charge (', 'Cola', 'Headset rental', walkIn, 'Sales Tax (10%)']) {
    assert.ok(text.includes(expected), `the receipt shows ${expected}`)
  }
  await receipt.screenshot({ path: `${shotsDir}/arcade-receipt.png` })
  await receipt.close()
  await page.getByText('Payment collected').waitFor()
  await manage.waitFor({ state: 'hidden' })
  await rowOf(page, 'Console 1', walkIn, 'Paid').waitFor()
  assert.equal(checkouts, 1)

  const paid = (await pageApi(page, 'GET', `/admin/arcade/sessions/${ended.id}`)).body.data
  assert.equal(paid.status, 'Paid')
  assert.equal(paid.orderNumber, orderNumber)
  assert.equal(answer.data.order.totalAmount, paid.totalAmount)
  const stations = (await pageApi(page, 'GET', '/admin/arcade/stations')).body.data
  assert.equal(stations.find((t) => t.name === 'Console 1').status, 'Available')

  // The owner finds the one sale under the invoices.
  assert.equal(await salesCount(office), salesBefore + 1)
  await office.goto(baseUrl + '/admin/orders')
  await office.getByRole('heading', { name: 'Invoices' }).waitFor()
  await office.getByText(/Showing \d+–\d+ of \d+ invoices/).waitFor()
  const searched = office.waitForResponse((r) => {
    const url = new URL(r.url())
    return url.pathname === '/api/v1/admin/orders/unified' && url.searchParams.get('search') === orderNumber
  })
  await office.getByPlaceholder('Search by invoice # or customer...').fill(orderNumber)
  const found = await (await searched).json()
  assert.equal(found.total, 1, JSON.stringify(found))
  await office.locator('tbody tr', { has: office.getByRole('button', { name: orderNumber, exact: true }) }).waitFor()
  await office.screenshot({ path: `${shotsDir}/arcade-invoice-dark.png` })
  await openSessions(office)
  await rowOf(office, 'Console 1', walkIn, 'Paid').waitFor()
  await office.screenshot({ path: `${shotsDir}/arcade-sessions-dark.png` })
  await office.close()
  await page.close()
})
