// The wholesale marketplace as the owner meets it: a product the shop does not stock found at a vendor
// from the sale screen and quick ordered, a cart across two vendors placed as two orders, the orders page
// and the dashboard's panel; and the cashier, who may not buy wholesale.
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

async function api(page, path) {
  return page.evaluate(
    async (url) => {
      const res = await fetch(url, { headers: { Authorization: `Bearer ${localStorage.getItem('pos_access_token')}` } })
      return { status: res.status, body: await res.json() }
    },
    `${baseUrl}/api/v1${path}`,
  )
}

test('the owner quick orders from the sale screen, places a two-vendor cart and follows the orders', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  const before = (await api(page, '/admin/vendor/orders/mine')).body.data.length

  // The shop stocks no battery, so the sale screen suggests vendors of its own category.
  await page.goto(baseUrl + '/admin/pos')
  await page.getByRole('heading', { name: 'Point of Sale' }).waitFor()
  await page.getByPlaceholder('Enter item name, SKU or scan barcode').fill('battery')
  const drawer = page.getByRole('dialog', { name: 'Vendor Suggestions' })
  await drawer.getByText('"battery" not in your inventory').waitFor()
  const card = drawer.getByRole('article', { name: 'Phone Battery 3000mAh' })
  await card.waitFor()
  assert.equal(await drawer.getByRole('article', { name: /CR2032/ }).count(), 0, 'a healthcare vendor is not suggested to a retail shop')
  // The drawer slides in; the shot waits until it rests against the window's right edge.
  await page.waitForFunction(() => {
    const sheet = document.querySelector('[data-slot="sheet-content"]')
    return sheet && Math.abs(sheet.getBoundingClientRect().right - window.innerWidth) < 1
  })
  await page.screenshot({ path: `${shotsDir}/vendor-suggestions.png` })
  await card.getByRole('button', { name: 'Quick Wholesale Order' }).click()
  assert.equal(await card.getByRole('spinbutton').inputValue(), '10')
  await card.getByText('Total: $85.00 for 10 piece').waitFor()
  await card.getByRole('button', { name: 'Place Order' }).click()
  await page.getByText('Wholesale order placed! Check your orders in the Marketplace.').waitFor()
  await drawer.waitFor({ state: 'hidden' })

  // A cart across two vendors: one order each.
  await page.goto(baseUrl + '/admin/marketplace')
  await page.getByRole('heading', { name: 'Wholesale Marketplace' }).waitFor()
  for (const name of ['Laptop Battery 6-cell', 'Charging Port Flex Cable']) {
    await page.getByRole('article', { name }).getByRole('button', { name: 'Add to Cart' }).click()
  }
  await page.getByTestId('cart-count').getByText('2').waitFor()
  await page.screenshot({ path: `${shotsDir}/marketplace.png` })
  await page.getByRole('button', { name: /^Cart/ }).click()
  const cart = page.getByRole('dialog', { name: 'Wholesale Cart' })
  await cart.getByText('2 separate orders will be placed (one per vendor)').waitFor()
  // 5 × 24.00 and 20 × 3.25
  assert.equal(await cart.getByTestId('cart-total').textContent(), '$185.00')
  await page.screenshot({ path: `${shotsDir}/marketplace-cart.png` })
  // The floating chat button stays under the cart: the button's right end is the button's own.
  const place = cart.getByRole('button', { name: 'Place Order' })
  assert.equal(
    await place.evaluate((button) => {
      const box = button.getBoundingClientRect()
      return button.contains(document.elementFromPoint(box.right - 6, box.top + box.height / 2))
    }),
    true,
  )
  await place.click()
  const toast = page.getByText(/^Orders placed! Numbers: /)
  await toast.waitFor()
  const numbers = (await toast.textContent()).replace('Orders placed! Numbers: ', '').split(', ')
  assert.equal(numbers.length, 2)
  await cart.waitFor({ state: 'hidden' })

  await page.goto(baseUrl + '/admin/wholesale-orders')
  await page.getByRole('heading', { name: 'My Wholesale Orders' }).waitFor()
  for (const n of numbers) await page.getByRole('listitem', { name: n }).getByText('Waiting for vendor to confirm').waitFor()
  await page.screenshot({ path: `${shotsDir}/wholesale-orders.png` })

  const total = (await api(page, '/admin/vendor/orders/mine')).body.data.length
  assert.equal(total, before + 3)
  await page.goto(baseUrl + '/admin')
  const panel = page.getByRole('region', { name: 'Wholesale Purchases' })
  await panel.getByTestId('wholesale-Total Orders').getByText(String(total), { exact: true }).waitFor()
  await panel.getByText(numbers[1]).waitFor()
  await panel.screenshot({ path: `${shotsDir}/wholesale-panel.png` })
  await page.close()
})

test('the cashier may not open the marketplace', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/admin/marketplace')
  await page.getByText('Access Denied').waitFor()
  assert.equal((await api(page, '/admin/vendor/marketplace')).status, 403)
  await page.close()
})
