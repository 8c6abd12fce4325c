// The invoices page as an owner works it: a part-paid sale made at the till is found, collected in full
// (a double click on "Collect" records one payment), reprinted (the receipt carries the order's own date)
// and refunded with its stock put back, for what was paid.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn } from './lib.mjs'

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

async function tokenOf(page, email) {
  const r = await page.request.post(`${baseUrl}/api/v1/user/login`, { data: { email, password: demoPassword } })
  return (await r.json()).data.accessToken
}

test('a part-paid sale is found, collected once in full, reprinted with its date and refunded with stock restored', async () => {
  const page = await newPage(browser)
  const owner = await tokenOf(page, demo.owner)
  const cashier = await tokenOf(page, demo.cashier)

  const name = `Invoice Lamp ${Date.now()}`
  const made = await api(page, '/admin/products', { token: owner, method: 'POST', body: { name, price: 25, stock: 10 } })
  assert.equal(made.status, 201, JSON.stringify(made.body))
  const productId = made.body.data.id
  const sale = await api(page, '/admin/pos/checkout', {
    token: cashier,
    method: 'POST',
    body: { items: [{ productId, quantity: 2, unitPrice: 25 }], paymentMethod: 'Cash', amountPaid: 10 },
  })
  assert.equal(sale.status, 201, JSON.stringify(sale.body))
  const { orderNumber, id: orderId } = sale.body.data
  assert.equal((await api(page, `/admin/products/${productId}`, { token: owner })).body.data.stock, 8)

  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/orders')
  await page.getByRole('heading', { name: 'Invoices' }).waitFor()
  await page.getByText(/Showing \d+–\d+ of \d+ invoices/).waitFor()

  // The search goes to the server and finds the sale whatever page it is on.
  const searched = page.waitForResponse((r) => {
    const url = new URL(r.url())
    return url.pathname === '/api/v1/admin/orders/unified' && url.searchParams.get('search') === orderNumber
  })
  await page.getByPlaceholder('Search by invoice # or customer...').fill(orderNumber)
  const found = await (await searched).json()
  assert.equal(found.total, 1, JSON.stringify(found))
  const row = page.locator('tbody tr', { has: page.getByRole('button', { name: orderNumber, exact: true }) })
  await row.getByText('Partially Paid').waitFor()
  await page.screenshot({ path: `${shotsDir}/orders-list.png` })

  // Collect the balance of 40, with a double click: one request, one payment.
  const paymentPath = `/api/v1/admin/orders/${orderId}/payment`
  const paymentRequests = []
  page.on('request', (r) => {
    if (r.method() === 'PATCH' && new URL(r.url()).pathname === paymentPath) paymentRequests.push(r.headers()['idempotency-key'])
  })
  await row.getByRole('button', { name: orderNumber, exact: true }).click()
  const dialog = page.getByRole('dialog', { name: `Invoice: ${orderNumber}` })
  await dialog.getByText(`${name} × 2`).waitFor()
  await dialog.getByRole('button', { name: 'Collect Payment' }).click()
  await dialog.getByLabel('Payment amount').fill('40')
  await dialog.getByRole('button', { name: 'Collect', exact: true }).dblclick()
  await page.getByText('Payment recorded').waitFor()
  assert.equal(paymentRequests.length, 1, `payment requests: ${paymentRequests.length}`)
  assert.match(paymentRequests[0] ?? '', /^[0-9a-f-]{36}$/, 'the payment carries its idempotency key')
  await dialog.getByText('Paid', { exact: true }).waitFor()
  assert.equal(await dialog.getByText('Balance Due').count(), 0)
  await page.screenshot({ path: `${shotsDir}/orders-detail-paid.png` })
  const stored = (await api(page, `/admin/orders/${orderId}`, { token: owner })).body.data
  assert.equal(stored.status, 'Paid')
  assert.equal(Number(stored.amountPaid), 50)
  assert.equal(Number(stored.balanceDue), 0)

  // Reprint from the list: the shared invoice with the order's date.
  await dialog.getByRole('button', { name: 'Close' }).first().click()
  await dialog.waitFor({ state: 'hidden' })
  // The row took the new status and amount in place.
  await page.waitForFunction(
    (n) => [...document.querySelectorAll('tbody tr')].some((tr) => tr.textContent.includes(n) && tr.textContent.includes('$50.00Paid')),
    orderNumber,
  ).catch(async (e) => {
    throw new Error(`row: ${await row.innerText()} (${e.message})`)
  })
  await row.getByRole('button', { name: `Actions for ${orderNumber}` }).click()
  const popupOpened = page.waitForEvent('popup')
  await page.getByRole('menuitem', { name: 'Print' }).click()
  const popup = await popupOpened
  await popup.getByRole('button', { name: 'Print Invoice' }).waitFor()
  const orderDate = await page.evaluate((at) => new Date(at).toLocaleDateString(), stored.placedAt)
  const printed = await popup.content()
  assert.ok(printed.includes(orderNumber), 'the invoice names the order')
  assert.ok(printed.includes(orderDate), `the invoice shows the order date ${orderDate}`)
  assert.ok(printed.includes(name))
  await popup.screenshot({ path: `${shotsDir}/orders-reprint.png` })
  await popup.close()
  await page.bringToFront()
  await page.getByRole('menuitem', { name: 'Print' }).waitFor({ state: 'hidden' })

  // The receipt of the detail dialog, also with the order's date and time.
  await row.getByRole('button', { name: orderNumber, exact: true }).click()
  const receiptOpened = page.waitForEvent('popup')
  await dialog.getByRole('button', { name: 'Print Invoice' }).click()
  const receipt = await receiptOpened
  await receipt.getByText('Official Receipt').waitFor()
  const orderTime = await page.evaluate((at) => new Date(at).toLocaleString(), stored.placedAt)
  assert.ok((await receipt.content()).includes(orderTime), `the receipt shows ${orderTime}`)
  await receipt.screenshot({ path: `${shotsDir}/orders-receipt.png` })
  await receipt.close()
  await page.bringToFront()

  // Refund with the stock put back.
  await row.getByRole('button', { name: orderNumber, exact: true }).click()
  await dialog.getByRole('button', { name: 'Refund' }).click()
  const refund = page.getByRole('dialog', { name: 'Process Refund' })
  await refund.getByText(`You are about to refund invoice ${orderNumber} for $50.00.`).waitFor()
  await refund.getByText('Product quantities will be added back to stock').waitFor()
  await refund.getByLabel('Reason (optional)').fill('Customer returned item')
  await page.screenshot({ path: `${shotsDir}/orders-refund.png` })
  await refund.getByRole('button', { name: 'Confirm Refund' }).click()
  await page.getByText('Refund of $50.00 processed').waitFor()
  await dialog.getByText('Refunded', { exact: true }).first().waitFor()
  assert.equal(await dialog.getByRole('button', { name: 'Refund' }).count(), 0)
  assert.equal((await api(page, `/admin/products/${productId}`, { token: owner })).body.data.stock, 10)
  await dialog.getByRole('button', { name: 'Close' }).first().click()

  // The list now holds the refunded sale, its refund row and the instalment.
  await page.locator('tbody tr', { hasText: 'Refund' }).first().waitFor()
  const list = (await api(page, `/admin/orders/unified?search=${orderNumber}`, { token: owner })).body
  const kinds = list.data.map((r) => `${r.type}:${r.status}`).sort()
  assert.deepEqual(kinds, ['installment:Paid', 'refund:Refunded', 'sales:Refunded'])
  await page.screenshot({ path: `${shotsDir}/orders-refunded.png` })

  // The instalment row prints its own receipt.
  const instalment = page.locator('tbody tr', { hasText: 'Installment' })
  await instalment.getByRole('button', { name: `Actions for ${orderNumber}` }).click()
  const slipOpened = page.waitForEvent('popup')
  await page.getByRole('menuitem', { name: 'Print' }).click()
  const slip = await slipOpened
  await slip.getByRole('button', { name: 'Print Receipt' }).waitFor()
  assert.ok((await slip.content()).includes('$40.00'))
  await slip.screenshot({ path: `${shotsDir}/orders-installment.png` })
  await slip.close()

  // Deleting is the platform's: the owner's request is refused.
  assert.equal((await api(page, `/admin/orders/${orderId}`, { token: owner, method: 'DELETE' })).status, 403)
})
