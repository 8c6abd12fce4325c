// Factory and pharmacy supply: Green Cross orders from Northwind through the menu's pages, Northwind's owner
// approves the order and dispatches it, which takes the stock, and Green Cross sees it dispatched.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi } from './lib.mjs'

const pharmacy = 'pharmacy@demo.tolvaro.test'
const factory = 'factory@demo.tolvaro.test'

let browser

// Owners of some weeks are asked for a rating once; they put it off.
async function owner(email) {
  const page = await newPage(browser)
  const rating = page.getByRole('dialog', { name: "How's Tolvaro working for you?" })
  await page.addLocatorHandler(rating, () => rating.getByRole('button', { name: 'Maybe later' }).click())
  await signIn(page, email)
  return page
}

before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

test('Green Cross orders from Northwind, whose owner approves and dispatches', async () => {
  const shop = await owner(pharmacy)
  await shop.goto(baseUrl + '/admin/pharmacy/factories')
  await shop.getByRole('heading', { name: 'Browse Factories' }).waitFor()
  await shop.getByRole('button', { name: 'Northwind Factory' }).click()
  const card = shop.getByRole('listitem', { name: 'Omeprazole Capsules' })
  await card.getByRole('button', { name: 'Add' }).click()
  await card.getByRole('button', { name: 'More Omeprazole Capsules' }).click()
  await card.getByLabel('Quantity of Omeprazole Capsules').fill('12')
  // Northwind, in Saudi Arabia, prices in riyals; the order is in them too.
  await shop.getByRole('button', { name: '1 items · \ufdfc57.00' }).click()
  const dialog = shop.getByRole('dialog', { name: 'Place Order — Northwind Factory' })
  await dialog.getByLabel('Notes (optional)').fill('For the second branch')
  await dialog.getByRole('button', { name: 'Place Order' }).click()
  const banner = shop.getByText(/✓ Order SO-\d{5} placed successfully!/)
  await banner.waitFor()
  const number = (await banner.innerText()).match(/SO-\d{5}/)[0]
  await shop.screenshot({ path: `${shotsDir}/supply-browse-factories.png` })

  const desk = await owner(factory)
  const stockOf = async () =>
    (await pageApi(desk, 'GET', '/admin/factory/medicines')).body.data.find((m) => m.name === 'Omeprazole Capsules').stock
  const before = await stockOf()
  await desk.goto(baseUrl + '/admin/factory/orders')
  await desk.getByRole('heading', { name: 'Order Inbox' }).waitFor()
  const order = desk.getByRole('listitem', { name: number })
  await order.getByText('From: Green Cross Pharmacy').waitFor()
  await order.getByText('Note: For the second branch').waitFor()
  await order.getByText('Omeprazole Capsules × 12').waitFor()
  await order.getByRole('button', { name: 'Approve' }).click()
  await order.getByText('APPROVED', { exact: true }).waitFor()
  await order.getByRole('button', { name: 'Mark Dispatched' }).click()
  await order.getByText('DISPATCHED', { exact: true }).waitFor()
  await order.getByRole('button', { name: 'Mark Delivered' }).waitFor()
  await desk.screenshot({ path: `${shotsDir}/supply-order-inbox.png` })
  assert.equal(await stockOf(), before - 12)

  await shop.goto(baseUrl + '/admin/pharmacy/orders')
  await shop.getByRole('heading', { name: 'My Orders' }).waitFor()
  const mine = shop.getByRole('listitem', { name: number })
  await mine.getByText('DISPATCHED', { exact: true }).waitFor()
  await mine.getByText(/Factory: Northwind Factory/).waitFor()
  await mine.getByText('\ufdfc57.00').first().waitFor()
})
