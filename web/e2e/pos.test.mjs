// The sale screen as a cashier works it: scan three products (one beyond the 200 the screen loads),
// change a quantity, add a charge and a new customer, take part of the total by card, read the receipt,
// and find the stock taken; then a sale the server refuses keeps the cart and shows the server's reason;
// then, in a small window, a cart of 30 lines keeps its total and "Checkout" in view, and a double click
// on "Complete Sale" records one sale.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { baseUrl, demo, demoPassword, launch, newPage, scanOnSaleScreen, shotsDir, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function api(page, path, { token, method = 'GET', body } = {}) {
  const res = await page.request.fetch(`${baseUrl}/api/v1${path}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    data: body === undefined ? undefined : JSON.stringify(body),
  })
  return { status: res.status(), body: await res.json() }
}

async function ownerToken(page) {
  const r = await page.request.post(`${baseUrl}/api/v1/user/login`, {
    data: { email: demo.owner, password: demoPassword },
  })
  return (await r.json()).data.accessToken
}

const cartLine = (page, name) => page.getByTestId('cart-line').filter({ hasText: name })
const money = (n) => `$${n.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`

test('a cashier scans, edits, charges, sells part by card and prints the receipt; stock follows', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  const token = await page.evaluate(() => localStorage.getItem('pos_access_token'))

  const all = (await api(page, '/admin/products?limit=400&status=active', { token })).body.data
  assert.ok(all.length > 200, `the demo has ${all.length} active products`)
  const plain = (p) => p.barcode && !(Number(p.minSellingPrice) > Number(p.price))
  const a = all.slice(0, 200).find((p) => plain(p) && p.isTaxExcluded && p.taxRef)
  const b = all.slice(0, 200).find((p) => plain(p) && p.id !== a.id && !p.taxRef)
  const far = all.slice(200).find(plain)
  assert.ok(a && b && far)

  await page.goto(baseUrl + '/admin/pos')
  await page.getByRole('heading', { name: 'Point of Sale' }).waitFor()
  await page.getByTestId('pos-product-card').first().waitFor()
  assert.equal(await page.getByTestId('pos-product-card').count(), 200)
  await page.screenshot({ path: `${shotsDir}/pos-grid.png` })

  await scanOnSaleScreen(page, a.barcode)
  await cartLine(page, a.name).waitFor()
  await scanOnSaleScreen(page, b.barcode)
  await cartLine(page, b.name).waitFor()
  await scanOnSaleScreen(page, far.barcode) // not among the loaded products: found through the server
  await cartLine(page, far.name).waitFor()
  await page.getByText(`${far.name} added to cart`).waitFor()
  assert.equal(await page.getByTestId('cart-line').count(), 3)

  await page.getByRole('button', { name: `Increase ${b.name}` }).click()
  assert.equal(await page.getByLabel(`Quantity of ${b.name}`).inputValue(), '2')

  await page.getByRole('combobox', { name: 'Add fee' }).click()
  await page.getByRole('option', { name: 'Service Fee (5%)' }).click()
  await page.getByText('Extra Charges').first().waitFor()

  await page.getByRole('button', { name: 'Add new customer' }).click()
  const add = page.getByRole('dialog', { name: 'Add New Customer' })
  await add.getByPlaceholder('Customer name').fill('Robin Walkin')
  await add.getByRole('button', { name: 'Add Customer' }).click()
  await add.waitFor({ state: 'hidden' })
  await page.getByText('Robin Walkin').waitFor()

  const price = (p) => Number(p.price)
  const subtotal = price(a) + 2 * price(b) + price(far)
  const tax = Math.round(((price(a) * Number(a.taxRef.percentage)) / 100) * 100) / 100
  const total = Math.round((subtotal + tax + (subtotal * 5) / 100) * 100) / 100
  assert.equal(await page.getByTestId('cart-total').innerText(), money(total))
  await page.screenshot({ path: `${shotsDir}/pos-cart.png` })

  await page.getByRole('button', { name: 'Checkout' }).click()
  const dialog = page.getByRole('dialog', { name: 'Complete Order' })
  await dialog.waitFor()
  const complete = dialog.getByRole('button', { name: 'Complete Sale' })
  assert.equal(await complete.isDisabled(), true) // cash without an amount
  await dialog.getByRole('combobox', { name: 'Payment Method *' }).click()
  await page.getByRole('option', { name: 'Credit/Debit Card' }).click()
  await dialog.getByRole('switch', { name: 'Partial Payment' }).click()
  await dialog.getByLabel('Amount Paying Now *').fill('10')
  await dialog.getByText(`Balance Due: ${money(total - 10)}`).waitFor()
  await page.screenshot({ path: `${shotsDir}/pos-checkout.png` })

  const [receipt] = await Promise.all([page.waitForEvent('popup'), complete.click()])
  await receipt.waitForLoadState()
  await receipt.getByRole('button', { name: 'Print Invoice' }).waitFor()
  const text = await receipt.locator('body').innerText()
  for (const p of [a, b, far]) assert.ok(text.includes(p.name), `receipt names ${p.name}`)
  assert.match(text, /Balance Due/)
  assert.ok(text.includes(`$${(total - 10).toFixed(2)}`), 'receipt shows the balance')
  assert.match(text, /Robin Walkin/)
  await receipt.screenshot({ path: `${shotsDir}/pos-receipt.png` })
  await receipt.close()

  await page.getByText('Order completed successfully').waitFor()
  await page.getByText('Cart is empty').waitFor()

  for (const [p, sold] of [
    [a, 1],
    [b, 2],
    [far, 1],
  ]) {
    const now = (await api(page, `/admin/products/${p.id}`, { token })).body.data
    assert.equal(Number(now.stock), Number(p.stock) - sold, `stock of ${p.name}`)
  }
})

test('a checkout the server refuses keeps the cart and shows the reason', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/admin/pos')
  await page.getByTestId('pos-product-card').first().waitFor()
  const token = await page.evaluate(() => localStorage.getItem('pos_access_token'))
  const listed = (await api(page, '/admin/products?limit=200&status=active', { token })).body.data
  const p = listed.find((x) => x.barcode && !(Number(x.minSellingPrice) > 0))

  await scanOnSaleScreen(page, p.barcode)
  await cartLine(page, p.name).waitFor()

  // The owner raises the minimum after the screen loaded the product.
  const owner = await ownerToken(page)
  const minimum = Number(p.price) + 1
  const patched = await api(page, `/admin/products/${p.id}`, {
    token: owner,
    method: 'PATCH',
    body: { minSellingPrice: minimum },
  })
  assert.equal(patched.status, 200)

  await page.getByRole('button', { name: 'Checkout' }).click()
  const dialog = page.getByRole('dialog', { name: 'Complete Order' })
  await dialog.getByRole('combobox', { name: 'Payment Method *' }).click()
  await page.getByRole('option', { name: 'Digital Wallet' }).click()
  await dialog.getByRole('button', { name: 'Complete Sale' }).click()
  const reason = `The price of ${p.name} (${Number(p.price).toFixed(2)}) is below its minimum selling price of ${minimum.toFixed(2)}`
  await page.getByText(reason).waitFor()
  await page.screenshot({ path: `${shotsDir}/pos-refused.png` })
  assert.equal(await dialog.isVisible(), true)
  await dialog.getByRole('button', { name: 'Cancel' }).click()
  await cartLine(page, p.name).waitFor()
  const now = (await api(page, `/admin/products/${p.id}`, { token })).body.data
  assert.equal(Number(now.stock), Number(p.stock))
})

test('in a 1024x700 window a 30-line cart keeps its total and "Checkout" in view; a double-clicked sale is recorded once', async () => {
  const page = await newPage(browser)
  await page.setViewportSize({ width: 1024, height: 700 })
  const owner = await ownerToken(page)
  const name = `Double Click Lamp ${Date.now()}`
  const barcode = String(Date.now()).slice(-12)
  const made = await api(page, '/admin/products', { token: owner, method: 'POST', body: { name, barcode, price: 5, stock: 10 } })
  assert.equal(made.status, 201, JSON.stringify(made.body))
  const lamp = made.body.data

  await signIn(page, demo.cashier)
  const token = await page.evaluate(() => localStorage.getItem('pos_access_token'))
  const listed = (await api(page, '/admin/products?limit=200&status=active', { token })).body.data
  const plain = listed
    .filter((p) => p.id !== lamp.id && p.barcode && !(Number(p.minSellingPrice) > Number(p.price)))
    .slice(0, 29)
  assert.equal(plain.length, 29)

  await page.goto(baseUrl + '/admin/pos')
  await page.getByTestId('pos-product-card').first().waitFor()
  for (const p of plain) {
    const lines = await page.getByTestId('cart-line').count()
    await scanOnSaleScreen(page, p.barcode)
    await page.waitForFunction((n) => document.querySelectorAll('[data-testid="cart-line"]').length > n, lines)
  }
  await scanOnSaleScreen(page, lamp.barcode)
  await cartLine(page, name).waitFor()
  assert.equal(await page.getByTestId('cart-line').count(), 30)

  // The page itself does not scroll: the lines scroll inside the cart.
  const inView = async (locator) => {
    const box = await locator.boundingBox()
    assert.ok(box, 'on the page')
    return box.y >= 0 && box.x >= 0 && box.y + box.height <= 700 && box.x + box.width <= 1024
  }
  const checkoutButton = page.getByRole('button', { name: 'Checkout' })
  assert.equal(await inView(checkoutButton), true, 'Checkout is inside the window')
  assert.equal(await inView(page.getByTestId('cart-total')), true, 'the total is inside the window')
  assert.equal(await page.evaluate(() => document.documentElement.scrollHeight <= window.innerHeight), true)
  await page.screenshot({ path: `${shotsDir}/pos-cart-1024.png` })

  const posts = []
  page.on('request', (r) => {
    if (r.method() === 'POST' && new URL(r.url()).pathname === '/api/v1/admin/pos/checkout') posts.push(r)
  })
  await checkoutButton.click()
  const dialog = page.getByRole('dialog', { name: 'Complete Order' })
  await dialog.getByRole('combobox', { name: 'Payment Method *' }).click()
  await page.getByRole('option', { name: 'Digital Wallet' }).click()
  const receiptOpened = page.waitForEvent('popup')
  await dialog.getByRole('button', { name: 'Complete Sale' }).dblclick()
  const receipt = await receiptOpened
  await page.getByText('Order completed successfully').waitFor()
  await receipt.close()
  await page.getByText('Cart is empty').waitFor()

  assert.equal(posts.length, 1, `checkout requests: ${posts.length}`)
  const recent = (await api(page, '/admin/orders?limit=50', { token })).body.data
  const withLamp = recent.filter((o) => (o.lines ?? []).some((l) => String(l.productId) === String(lamp.id)))
  assert.equal(withLamp.length, 1, `orders holding the lamp: ${withLamp.length}`)
  assert.equal(Number((await api(page, `/admin/products/${lamp.id}`, { token })).body.data.stock), 9)
})

