// The product dialogs as an owner uses them: with the second branch active, add one product to the main
// business and the second branch with a generated barcode, find it in both and scan it at the till; print
// its shelf label from the details; complete a pending product's setup and sell it. A cashier is refused.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { baseUrl, demo, demoBusiness, demoPassword, launch, newPage, scaled, scanOnSaleScreen, shotsDir, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function api(page, path, { token, method = 'GET', body, branch } = {}) {
  const headers = { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }
  if (branch) headers['X-Branch-Id'] = branch
  const res = await page.request.fetch(`${baseUrl}/api/v1${path}`, {
    method,
    headers,
    data: body === undefined ? undefined : JSON.stringify(body),
  })
  return { status: res.status(), body: await res.json() }
}

async function tokenOf(page, email) {
  const r = await page.request.post(`${baseUrl}/api/v1/user/login`, { data: { email, password: demoPassword } })
  return (await r.json()).data.accessToken
}

// Switches the active branch in the sidebar, then opens the catalogue afresh in it.
async function switchBranch(page, from, to, shownAs) {
  const sidebar = page.getByRole('complementary', { name: 'Sidebar' })
  await sidebar.getByRole('button', { name: from }).click()
  await page.getByRole('option', { name: to }).click()
  await sidebar.getByRole('button', { name: shownAs }).waitFor()
  await page.goto(baseUrl + '/admin/products')
  await page.getByRole('heading', { name: 'Products' }).waitFor()
  await page.locator('tbody tr').first().waitFor()
}

async function searchProducts(page, text) {
  await page.getByPlaceholder('Search by name, SKU, or category...').fill(text)
  await page.getByRole('button', { name: text, exact: true }).waitFor()
}

async function saleScreenFinds(page, product) {
  await page.goto(baseUrl + '/admin/pos')
  // The sale screen loads its first 200 products; a sanitizer build on a busy machine takes a while.
  await page.getByTestId('pos-product-card').first().waitFor({ timeout: scaled(30_000) })
  await scanOnSaleScreen(page, product.barcode)
  await page.getByTestId('cart-line').filter({ hasText: product.name }).waitFor()
}

test('with the second branch active an owner adds a product to two businesses, scans it and prints its label', async () => {
  const page = await newPage(browser)
  const token = await tokenOf(page, demo.owner)
  const branches = (await api(page, '/admin/branches', { token })).body.data
  const mainId = String(branches.main.id)
  const secondId = String(branches.branches.find((b) => b.name === 'Second Branch').id)

  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/products')
  await page.getByRole('heading', { name: 'Products' }).waitFor()
  await switchBranch(page, demoBusiness, 'Second Branch', 'Second Branch')
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('pos_active_branch')).id), secondId)

  const creates = []
  page.on('request', (r) => {
    if (r.method() === 'POST' && new URL(r.url()).pathname === '/api/v1/admin/products') creates.push(r.headers()['x-branch-id'] ?? null)
  })
  const name = `Form Desk Lamp ${Date.now()}`
  await page.getByRole('button', { name: 'Add Product' }).click()
  const dialog = page.getByRole('dialog', { name: 'Add New Product' })
  await dialog.getByLabel('Product Name *').fill(name)
  await dialog.getByRole('button', { name: 'Auto-generate a barcode' }).click()
  const barcode = await dialog.getByLabel('Barcode', { exact: true }).inputValue()
  assert.match(barcode, /^\d{13}$/)
  await page.screenshot({ path: `${shotsDir}/product-form-add-top.png` })
  await dialog.getByLabel('Price ($) *').fill('7.25')
  await dialog.getByLabel('Stock Quantity').fill('5.5')
  await dialog.getByRole('button', { name: 'Add to Business(es)' }).click()
  await page.getByRole('checkbox', { name: 'Second Branch' }).click()
  await page.keyboard.press('Escape')
  await dialog.getByRole('button', { name: 'Add to Business(es)' }).filter({ hasText: 'Main Business, Second Branch' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/product-form-add.png` })
  await dialog.getByRole('button', { name: 'Add to 2 Businesses' }).click()
  await page.getByText('Product added to 2 businesses').waitFor()
  await dialog.waitFor({ state: 'detached' })
  assert.deepEqual([...creates].sort(), [mainId, secondId].sort())

  // In the second branch's list, then the main business's, and the stock kept its fraction.
  await searchProducts(page, name)
  const inSecond = (await api(page, `/admin/products?search=${encodeURIComponent(name)}`, { token, branch: secondId })).body
  const inMain = (await api(page, `/admin/products?search=${encodeURIComponent(name)}`, { token })).body
  assert.equal(inSecond.total, 1)
  assert.equal(inMain.total, 1)
  assert.equal(inMain.data[0].barcode, barcode)
  assert.equal(Number(inMain.data[0].stock), 5.5)
  await switchBranch(page, 'Second Branch', /Demo Business\s*Main/, demoBusiness)
  await searchProducts(page, name)

  // The label: the page's print is stubbed so the window stays to be read; closing follows printing.
  await page.evaluate(() => {
    const open = window.open.bind(window)
    window.open = (...args) => {
      const w = open(...args)
      if (w) w.print = () => (window.__labelPrinted = (window.__labelPrinted ?? 0) + 1)
      return w
    }
  })
  await page.getByRole('button', { name, exact: true }).click()
  const sheet = page.getByRole('dialog', { name: 'Product Details' })
  await sheet.getByTestId('barcode-label').locator('svg rect').first().waitFor()
  await page.screenshot({ path: `${shotsDir}/product-form-details.png` })
  const [label] = await Promise.all([page.waitForEvent('popup'), sheet.getByRole('button', { name: 'Print Label' }).click()])
  await label.locator('.label svg').waitFor()
  assert.equal(await label.title(), `Barcode Label — ${name}`)
  assert.equal(await label.locator('.name').innerText(), name)
  assert.equal(await label.locator('.price').innerText(), '$7.25')
  assert.ok((await label.locator('.label svg').innerHTML()).includes(barcode), 'the SVG carries the barcode text')
  await label.screenshot({ path: `${shotsDir}/product-form-label.png` })
  assert.equal(await page.evaluate(() => window.__labelPrinted), 1)
  const closed = label.waitForEvent('close')
  await label.evaluate(() => window.dispatchEvent(new Event('afterprint')))
  await closed

  await saleScreenFinds(page, { name, barcode })
})

test('an owner completes a pending product with a price and "Activate & Save"; it is then on sale', async () => {
  const page = await newPage(browser)
  const token = await tokenOf(page, demo.owner)
  const pending = (await api(page, '/admin/products?status=pending&limit=50', { token })).body.data.find((p) => p.barcode)
  assert.ok(pending, 'the demo catalogue holds a pending product with a barcode')
  const price = (Math.max(Number(pending.price ?? 0), Number(pending.minSellingPrice ?? 0)) + 1).toFixed(2)

  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/products')
  await searchProducts(page, pending.name)
  await page.getByRole('button', { name: `Actions for ${pending.name}` }).click()
  await page.getByRole('menuitem', { name: 'Complete Setup' }).click()
  const dialog = page.getByRole('dialog', { name: 'Complete Product Setup' })
  await dialog.getByText('Wholesale import — setup required').waitFor()
  await page.screenshot({ path: `${shotsDir}/product-form-setup-top.png` })
  await dialog.getByLabel('Price ($) *').fill(price)
  await dialog.getByRole('combobox', { name: 'Product Status' }).click()
  await page.getByRole('option', { name: 'Active — visible in POS' }).click()
  await page.screenshot({ path: `${shotsDir}/product-form-setup.png` })
  await dialog.getByRole('button', { name: 'Activate & Save' }).click()
  await page.getByText('Product activated and now visible in POS').waitFor()
  const saved = (await api(page, `/admin/products/${pending.id}`, { token })).body.data
  assert.equal(saved.status, 'active')
  assert.equal(Number(saved.price), Number(price))
  assert.equal(Number(saved.stock), Number(pending.stock), 'stock untouched')

  await saleScreenFinds(page, pending)
})

test('a cashier is refused the catalogue page and its create request', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/admin/products')
  await page.getByText('Access Denied').waitFor()
  const token = await page.evaluate(() => localStorage.getItem('pos_access_token'))
  const refused = await api(page, '/admin/products', { token, method: 'POST', body: { name: 'Cashier Lamp', price: 1 } })
  assert.equal(refused.status, 403)
  const owner = await tokenOf(page, demo.owner)
  assert.equal((await api(page, '/admin/products?search=Cashier%20Lamp', { token: owner })).body.total, 0)
})
