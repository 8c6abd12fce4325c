// The retail demo's online stores: the owner connects the WooCommerce web shop with the credentials its
// store file holds, picks POS Orders and syncs, and finds the orders among the invoices; then connects
// Shopify on the consent page.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { launch, newPage, baseUrl, shotsDir, demo, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const webShop = 'demo-webshop.example.com'

function storeCredentials() {
  const file = join(process.env.E2E_STORES ?? '', 'woocommerce', `${webShop}.json`)
  return JSON.parse(readFileSync(file, 'utf8')).credentials[0]
}

test('the demo owner connects the web shop, picks POS Orders and syncs its orders into the invoices', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/ecommerce-integrations')
  await page.getByRole('heading', { name: 'Ecommerce Integrations' }).waitFor()
  const card = page.getByRole('article', { name: 'WooCommerce' })
  await card.getByText('Not connected').waitFor()
  await page.getByRole('article', { name: 'Amazon' }).getByText(/developer\/partner approval first/).waitFor()

  await card.getByRole('button', { name: 'Connect' }).click()
  const dialog = page.getByRole('dialog', { name: 'Connect WooCommerce' })
  const { apiKey, apiSecret } = storeCredentials()
  await dialog.getByLabel('Store URL').fill(`https://${webShop}`)
  await dialog.getByLabel('Consumer Key').fill(apiKey)
  await dialog.getByLabel('Consumer Secret').fill(apiSecret)
  await dialog.getByRole('button', { name: 'Connect' }).click()
  await page.getByText('WooCommerce connected successfully!').waitFor()
  await card.getByText('Connected', { exact: true }).waitFor()

  await card.getByRole('combobox', { name: 'Sync target for WooCommerce' }).click()
  await page.getByRole('option', { name: 'POS Orders (deducts stock, generates a receipt)' }).click()
  await page.getByText('Sync target updated').waitFor()
  await card.getByRole('button', { name: 'Sync Now' }).click()
  await page.getByText('Sync complete').waitFor()
  await card.getByText('Last sync failed: Order #1003: unknown SKU WEB-GIFT-CARD').waitFor()
  await page.screenshot({ path: `${shotsDir}/ecommerce-integrations.png` })

  await page.goto(baseUrl + '/admin/orders')
  for (const buyer of ['Avery Online', 'Jordan Web']) await page.getByRole('row').filter({ hasText: buyer }).first().waitFor()
  assert.equal(await page.getByRole('row').filter({ hasText: 'Riley Gift' }).count(), 0)
})

test('the demo owner connects Shopify on its consent page', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/ecommerce-integrations')
  const card = page.getByRole('article', { name: 'Shopify' })
  await card.getByRole('button', { name: 'Connect with Shopify' }).click()
  const dialog = page.getByRole('dialog', { name: 'Connect Shopify' })
  const authorize = dialog.getByRole('button', { name: 'Authorize with Shopify' })
  assert.equal(await authorize.isDisabled(), true)
  await dialog.getByLabel('Store URL').fill('demo-boutique.myshopify.com')
  await authorize.click()
  await page.waitForURL((url) => url.pathname === '/api/v1/ecommerce/shopify/consent')
  await page.getByText('Demo Boutique (demo-boutique.myshopify.com)').waitFor()
  await page.getByRole('button', { name: 'Allow' }).click()
  await page.waitForURL((url) => url.pathname === '/admin/ecommerce-integrations')
  await page.getByText('Shopify connected successfully!').waitFor()
  assert.equal(new URL(page.url()).search, '')
  await card.getByText('https://demo-boutique.myshopify.com').waitFor()
})
