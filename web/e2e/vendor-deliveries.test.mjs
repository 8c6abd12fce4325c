// A wholesale order from the vendor's desk to the buyer's door: the vendor confirms the pending order and
// hands it to its rider, the rider lands on the delivery dashboard, picks the order up and delivers it with
// a photo and the cash collected, the vendor sees the delivery proof and the buyer the order delivered.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, pageApi, pathOf, scaled } from './lib.mjs'

const vendor = 'parts@demo.tolvaro.test'
const rider = 'rider@demo.tolvaro.test'

// A small PNG: the 1 × 1 grey pixel.
const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNoAAAAggCBd81ytgAAAABJRU5ErkJggg==',
  'base64',
)

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

test('the vendor confirms and assigns, the rider delivers with proof, both sides see it delivered', async () => {
  const desk = await newPage(browser)
  await signIn(desk, vendor)
  const incoming = (await pageApi(desk, 'GET', '/admin/vendor/orders/incoming')).body.data
  const pending = incoming.find((o) => o.status === 'pending')
  assert.ok(pending, 'the seed leaves the vendor one pending order')
  const number = pending.orderNumber

  await desk.goto(baseUrl + '/admin/vendor/orders')
  await desk.getByRole('heading', { name: 'Incoming Orders' }).waitFor()
  await desk.getByText('1 new').waitFor()
  const card = desk.getByRole('listitem', { name: number })
  await card.getByRole('button', { name: 'Confirm Order' }).click()
  await card.getByText('Confirmed', { exact: true }).waitFor()
  await card.getByRole('button', { name: 'Show details' }).click()
  await card.getByRole('combobox').selectOption({ label: 'Ravi Rider' })
  await desk.getByText('Rider assigned successfully').waitFor()
  await card.getByText('Rider: Ravi Rider').waitFor()
  await desk.screenshot({ path: `${shotsDir}/vendor-incoming-orders.png` })

  // The rider's sign-in lands on the delivery dashboard.
  const road = await newPage(browser)
  await signIn(road, rider)
  await road.waitForURL((url) => url.pathname === '/staff/rider/dashboard', { timeout: scaled(10_000) })
  assert.equal(pathOf(road), '/staff/rider/dashboard')
  await road.getByRole('heading', { name: 'My Dashboard' }).waitFor()
  await road.getByText(/ready for pickup/).waitFor()
  await road.screenshot({ path: `${shotsDir}/rider-dashboard.png` })

  await road.goto(baseUrl + '/staff/rider/deliveries')
  await road.getByRole('heading', { name: 'My Deliveries' }).waitFor()
  const delivery = road.getByRole('listitem', { name: number })
  await delivery.getByRole('button', { name: 'Mark Picked Up' }).click()
  await road.getByText('Order marked as picked up').waitFor()
  await delivery.getByRole('button', { name: 'Mark Delivered' }).click()
  const dialog = road.getByRole('dialog')
  await dialog.getByText('Mark as Delivered').waitFor()
  const confirm = dialog.getByRole('button', { name: 'Confirm Delivery' })
  assert.equal(await confirm.isDisabled(), true, 'no proof photo yet')
  await dialog.getByLabel('Delivery Proof Photo').setInputFiles({ name: 'proof.png', mimeType: 'image/png', buffer: png })
  await dialog.getByRole('img', { name: 'Delivery Proof Photo' }).waitFor()
  await dialog.getByPlaceholder('e.g. 5000').fill(pending.total.toFixed(2))
  await road.screenshot({ path: `${shotsDir}/rider-delivery-dialog.png` })
  await confirm.click()
  await road.getByText('Order marked as delivered').waitFor()
  await road.getByRole('tab', { name: /^Delivered/ }).click()
  await road.getByRole('listitem', { name: number }).getByText('Delivered', { exact: true }).waitFor()

  // The vendor sees the proof and the payment.
  await desk.reload()
  const done = desk.getByRole('listitem', { name: number })
  await done.getByText('Delivered', { exact: true }).waitFor()
  await done.getByRole('button', { name: 'Show details' }).click()
  await done.getByText('Delivery Proof').waitFor()
  await done.getByText(`Payment: Cash on Delivery — ${pending.total.toFixed(2)}`).waitFor()
  const shown = await done.getByRole('img', { name: 'Delivery proof' }).evaluate((img) => img.complete && img.naturalWidth > 0)
  assert.equal(shown, true, 'the proof photo loads')
  await desk.screenshot({ path: `${shotsDir}/vendor-delivery-proof.png` })

  // The buyer's orders page.
  const shop = await newPage(browser)
  await signIn(shop, demo.owner)
  await shop.goto(baseUrl + '/admin/wholesale-orders')
  await shop.getByRole('heading', { name: 'My Wholesale Orders' }).waitFor()
  await shop.getByRole('listitem', { name: number }).getByText('Order delivered').waitFor()
})

test("the factory's owner meets the empty profile with the factory's fields and its settings' legal numbers", async () => {
  const page = await newPage(browser)
  // The owner of months is asked for a rating once; they put it off.
  const rating = page.getByRole('dialog', { name: "How's Tolvaro working for you?" })
  await page.addLocatorHandler(rating, () => rating.getByRole('button', { name: 'Maybe later' }).click())
  await signIn(page, 'factory@demo.tolvaro.test')
  await page.goto(baseUrl + '/admin/vendor-profile')
  await page.getByRole('heading', { name: 'Vendor Profile' }).waitFor()
  await page.getByRole('button', { name: 'Go Live on Marketplace' }).waitFor()
  await page.getByText('Legal details were pre-filled from your Business Settings — review and confirm before going live.').waitFor()
  await page.getByText('Required documentation for Medicine Factory vendors').waitFor()
  await page.getByPlaceholder('e.g. ISO 9001:2015').waitFor()
  assert.equal(await page.getByLabel('Business Registration Number').inputValue(), 'CR-1010457821')
  await page.screenshot({ path: `${shotsDir}/vendor-profile-factory.png`, fullPage: true })
})
