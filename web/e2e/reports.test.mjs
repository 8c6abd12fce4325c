// The reports page as an owner uses it: a sale made at the sale screen turns up under Invoices and Taxes,
// the invoices filter by its customer, the CSV holds it, "View Sales" asks for the period chosen before,
// and the profit and loss show in euros. The demo manager has no profit and loss; the cashier is refused
// the page and its requests.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn, downloadedCsv } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const reportAnswer = (page, name, period) =>
  page.waitForResponse((r) => {
    const url = new URL(r.url())
    return url.pathname === `/api/v1/admin/reports/${name}` && (!period || url.searchParams.get('period') === period) && r.status() === 200
  })

async function tokenOf(page, email) {
  const r = await page.request.post(`${baseUrl}/api/v1/user/login`, { data: { email, password: demoPassword } })
  return (await r.json()).data.accessToken
}

const cardValue = (page, label) => page.getByRole('group', { name: label, exact: true }).getByTestId('card-value').innerText()

test('an owner finds a new sale in the reports, filters, exports, drills down and reads the P&L in euros', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  const token = await tokenOf(page, demo.owner)
  const products = (
    await (await page.request.get(`${baseUrl}/api/v1/admin/products?limit=200&status=active`, { headers: { Authorization: `Bearer ${token}` } })).json()
  ).data
  const taxed = products.find((p) => p.taxRef && p.isTaxExcluded && p.barcode && !(Number(p.minSellingPrice) > Number(p.price)))
  assert.ok(taxed, 'the demo has a product with tax on top')

  // A sale of the taxed product to a new customer, by card.
  const customer = `Rita Report ${Date.now() % 100000}`
  await page.goto(baseUrl + '/admin/pos')
  await page.getByRole('heading', { name: 'Point of Sale' }).waitFor()
  await page.getByTestId('pos-product-card').filter({ hasText: taxed.name }).first().click()
  await page.getByTestId('cart-line').first().waitFor()
  await page.getByRole('button', { name: 'Add new customer' }).click()
  const add = page.getByRole('dialog', { name: 'Add New Customer' })
  await add.getByPlaceholder('Customer name').fill(customer)
  await add.getByRole('button', { name: 'Add Customer' }).click()
  await add.waitFor({ state: 'hidden' })
  await page.getByRole('button', { name: 'Checkout' }).click()
  const dialog = page.getByRole('dialog', { name: 'Complete Order' })
  await dialog.getByRole('combobox', { name: 'Payment Method *' }).click()
  await page.getByRole('option', { name: 'Credit/Debit Card' }).click()
  const sold = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/v1/admin/pos/checkout')
  const [receipt] = await Promise.all([page.waitForEvent('popup'), dialog.getByRole('button', { name: 'Complete Sale' }).click()])
  const order = (await (await sold).json()).data
  await receipt.close()

  // Invoices: the sale is listed; filtered by its customer the cards are its own.
  let answer = reportAnswer(page, 'sales', '30d')
  await page.goto(baseUrl + '/admin/reports')
  const sales = (await (await answer).json()).data
  await page.getByRole('heading', { name: 'Analytics Dashboard' }).waitFor()
  const row = page.getByRole('row').filter({ hasText: order.orderNumber })
  await row.waitFor()
  assert.ok(sales.invoices.some((i) => i.orderNumber === order.orderNumber))
  assert.equal(await cardValue(page, 'Total Entries'), String(sales.totalInvoices))
  await page.screenshot({ path: `${shotsDir}/reports-invoices.png`, fullPage: true })
  await page.getByRole('combobox', { name: 'Customer', exact: true }).selectOption(customer)
  await page.getByText('Filtered: 1 record(s)').waitFor()
  assert.equal(await cardValue(page, 'Total Entries'), '1')
  const amount = (text) => Number(text.replace(/[^0-9.-]/g, ''))
  assert.ok(Math.abs(amount(await cardValue(page, 'Gross Revenue')) - order.totalAmount) < 0.005)
  assert.equal(amount(await cardValue(page, 'Outstanding')), 0)

  // The CSV holds every invoice of the report, whatever the filter.
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export CSV' }).click()])
  assert.equal(download.suggestedFilename(), 'report-invoices.csv')
  const file = join(mkdtempSync(join(tmpdir(), 'reports-e2e-')), download.suggestedFilename())
  const lines = (await downloadedCsv(download, file)).split('\r\n')
  assert.equal(lines[0], 'Invoice #,Customer,Total,Status,Method,Date')
  assert.equal(lines.length, sales.invoices.length + 1)
  assert.ok(lines.some((l) => l.startsWith(`${order.orderNumber},${customer},${order.totalAmount},Completed,Card,`)))

  // Taxes: the taxable sale with its tax.
  await page.getByRole('tab', { name: 'Taxes' }).click()
  await page.getByRole('heading', { name: 'Tax Collection History' }).waitFor()
  await page.getByRole('row').filter({ hasText: order.orderNumber }).waitFor()
  await page.getByRole('combobox', { name: 'Tax customer' }).selectOption(customer)
  await page.getByText('1 taxable invoice(s)').waitFor()
  assert.ok(Math.abs(amount(await cardValue(page, 'Total Taxes Collected')) - order.taxAmount) < 0.005)
  await page.screenshot({ path: `${shotsDir}/reports-taxes.png`, fullPage: true })

  // "View Sales" asks for the period chosen before the Inventory tab.
  answer = reportAnswer(page, 'sales', '90d')
  await page.getByRole('combobox', { name: 'Period' }).selectOption({ label: 'Last 90 Days' })
  await answer
  await page.getByRole('tab', { name: 'Inventory' }).click()
  await page.getByRole('searchbox', { name: 'Search products' }).fill(taxed.sku || taxed.name)
  const productRow = page.getByRole('row').filter({ hasText: taxed.name }).first()
  await productRow.waitFor()
  assert.equal(await page.getByRole('combobox', { name: 'Period' }).count(), 0)
  await page.screenshot({ path: `${shotsDir}/reports-inventory.png`, fullPage: true })
  const detail = reportAnswer(page, 'inventory/product-detail', '90d')
  await productRow.getByRole('button', { name: 'View Sales' }).click()
  const drill = (await (await detail).json()).data
  const sheet = page.getByRole('dialog')
  await sheet.getByRole('heading', { name: taxed.name }).waitFor()
  await sheet.getByText('Period: 90d').waitFor()
  assert.ok(drill.summary.totalUnitsSold >= 1)
  assert.ok(drill.recentSales.some((s) => s.orderNumber === order.orderNumber))
  await sheet.getByRole('cell', { name: order.orderNumber }).waitFor()
  await page.screenshot({ path: `${shotsDir}/reports-view-sales.png` })
  await page.keyboard.press('Escape')
  await sheet.waitFor({ state: 'hidden' })

  // Profit and loss in euros.
  answer = reportAnswer(page, 'finance', '90d')
  await page.getByRole('tab', { name: 'Profit & Loss' }).click()
  const finance = (await (await answer).json()).data
  assert.ok(Math.abs(finance.netRevenue - (finance.grossRevenue - finance.totalTaxes)) < 0.01)
  await page.getByRole('heading', { name: 'POS Financial Summary (P&L)' }).waitFor()
  await page.getByLabel('Display in').selectOption('EUR')
  await page.waitForFunction(() => document.querySelector('[aria-label="Gross Revenue"] [data-testid="card-value"]')?.textContent?.startsWith('€'))
  await page.screenshot({ path: `${shotsDir}/reports-profit-loss-eur.png`, fullPage: true })
  await page.getByRole('tab', { name: 'Project Sales' }).click()
  await page.getByText('No sales entries in this period.').waitFor()
  await page.screenshot({ path: `${shotsDir}/reports-project-sales.png`, fullPage: true })
})

test('the demo manager has no P&L tab, and the cashier is refused the page and its requests', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.manager)
  await page.goto(baseUrl + '/admin/reports')
  await page.getByRole('heading', { name: 'Analytics Dashboard' }).waitFor()
  assert.deepEqual(await page.getByRole('tab').allInnerTexts(), ['Invoices', 'Taxes', 'Inventory'])

  const cashier = await newPage(browser)
  await signIn(cashier, demo.cashier)
  await cashier.goto(baseUrl + '/admin/reports')
  await cashier.getByText('Access Denied').first().waitFor()
  assert.equal(await cashier.getByRole('heading', { name: 'Analytics Dashboard' }).count(), 0)
  const token = await tokenOf(cashier, demo.cashier)
  for (const path of ['sales?period=30d', 'inventory', 'finance?period=30d']) {
    const r = await cashier.request.get(`${baseUrl}/api/v1/admin/reports/${path}`, { headers: { Authorization: `Bearer ${token}` } })
    assert.equal(r.status(), 403, path)
  }
  await cashier.screenshot({ path: `${shotsDir}/reports-cashier.png` })
})
