// The owner dashboard as an owner first meets it: weeks of sales in the chart, then a sale at the sale
// screen that the dashboard's revenue, orders and latest orders take up, and the order opened from there.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const tileValue = (page, key) => page.getByTestId(`tile-${key}`).locator('p').nth(1).innerText()
const amount = (text) => Number(text.replace(/[^0-9.-]/g, ''))

function summaryAnswer(page) {
  return page.waitForResponse((r) => new URL(r.url()).pathname === '/api/v1/admin/reports/summary' && r.status() === 200)
}

test('an owner sees the dashboard, sells at the sale screen and finds the sale on the dashboard', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  let answer = summaryAnswer(page)
  await page.goto(baseUrl + '/admin')
  await page.getByRole('heading', { name: 'Welcome back, Demo!' }).waitFor()
  const before = (await (await answer).json()).data
  await page.getByRole('region', { name: 'Recent Orders' }).getByRole('button').first().waitFor()
  await page.waitForFunction(() => document.querySelectorAll('.recharts-bar-rectangle').length > 0)
  assert.equal(await page.locator('.recharts-bar-rectangle').count(), 7)
  assert.ok(before.totalOrders > 0, 'the demo has sales this week')
  assert.equal(await tileValue(page, 'orders'), String(before.totalOrders))
  const lowStock = Number(await tileValue(page, 'lowStock'))
  assert.ok(lowStock > 0, 'low stock comes from the catalogue filter')
  await page.screenshot({ path: `${shotsDir}/dashboard-7d.png`, fullPage: true })

  // A longer period: per-week bars.
  answer = summaryAnswer(page)
  await page.getByRole('button', { name: '90D' }).click()
  await answer
  await page.getByText('Showing data for: Last 90 Days').waitFor()
  await page.waitForFunction(() => document.querySelectorAll('.recharts-bar-rectangle').length >= 13)
  await page.locator('.recharts-bar-rectangle').last().hover()
  await page.getByRole('status').filter({ hasText: ' — $' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/dashboard-90d.png`, fullPage: true })

  // A sale at the sale screen, by card.
  await page.getByRole('button', { name: 'New Sale' }).click()
  await page.getByRole('heading', { name: 'Point of Sale' }).waitFor()
  await page.getByTestId('pos-product-card').first().click()
  await page.getByTestId('cart-line').first().waitFor()
  const total = amount(await page.getByTestId('cart-total').innerText())
  await page.getByRole('button', { name: 'Checkout' }).click()
  const dialog = page.getByRole('dialog', { name: 'Complete Order' })
  await dialog.getByRole('combobox', { name: 'Payment Method *' }).click()
  await page.getByRole('option', { name: 'Credit/Debit Card' }).click()
  const sold = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/v1/admin/pos/checkout')
  const [receipt] = await Promise.all([page.waitForEvent('popup'), dialog.getByRole('button', { name: 'Complete Sale' }).click()])
  const order = (await (await sold).json()).data
  await receipt.close()
  await page.getByText('Order completed successfully').waitFor()

  // Back on the dashboard: revenue, orders and the latest order follow.
  answer = summaryAnswer(page)
  await page.goto(baseUrl + '/admin')
  const after = (await (await answer).json()).data
  assert.equal(after.totalOrders, before.totalOrders + 1)
  assert.ok(Math.abs(after.totalRevenue - before.totalRevenue - total) < 0.005, `revenue up by ${total}`)
  await page.waitForFunction((n) => document.querySelector('[data-testid="tile-orders"] p:nth-child(2)')?.textContent === String(n), after.totalOrders)
  assert.ok(Math.abs(amount(await tileValue(page, 'revenue')) - (after.totalRevenue + after.ticketRevenue)) < 0.005)
  const latest = page.getByRole('region', { name: 'Recent Orders' }).getByRole('button').first()
  await latest.getByText(order.orderNumber).waitFor()
  await latest.getByText('just now').waitFor()
  await latest.getByText('Walk-in').waitFor()
  await page.screenshot({ path: `${shotsDir}/dashboard-after-sale.png`, fullPage: true })

  // The order opens on the invoices page.
  await latest.click()
  await page.waitForURL(baseUrl + '/admin/orders')
  await page.getByRole('dialog').getByText(`Invoice: ${order.orderNumber}`).waitFor()
  await page.screenshot({ path: `${shotsDir}/dashboard-open-order.png` })
})

test('a staff member sees the figures their account may not read as not available, not as zeros', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  const refused = new Set()
  page.on('response', (r) => {
    const path = new URL(r.url()).pathname
    if (r.status() === 403 && path.startsWith('/api/v1/admin/')) refused.add(path.replace('/api/v1', ''))
  })
  await signIn(page, demo.staff)
  await page.goto(baseUrl + '/admin')
  await page.getByRole('heading', { name: 'Welcome back, Sam!' }).waitFor()
  const text = 'Not available for your account'
  for (const region of ['Revenue', 'Staff', 'Top Selling Products', 'Recent Orders']) {
    await page.getByRole('region', { name: region }).getByText(text).waitFor()
  }
  assert.deepEqual([...refused].sort(), ['/admin/orders', '/admin/reports/summary', '/admin/staff', '/admin/tickets'])
  assert.equal(await tileValue(page, 'revenue'), '—')
  await page.getByTestId('tile-revenue').getByText('Not available', { exact: true }).waitFor()
  // The catalogue's low-stock count is open to staff, and stays a figure.
  assert.match(await tileValue(page, 'lowStock'), /^\d+$/)
  for (const empty of ['$0.00', 'No staff members yet', 'No orders yet', 'No sales data yet', 'No revenue data for this period']) {
    assert.equal(await page.getByText(empty).count(), 0, `"${empty}" is not shown`)
  }
  await page.screenshot({ path: `${shotsDir}/dashboard-staff-dark.png`, fullPage: true })
})
