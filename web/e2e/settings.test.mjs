// The business settings page as an owner and a cashier use it. The currency change runs on a business of
// its own, so the demo business keeps the currency other browser tests expect.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, signUpBusiness, uniqueEmail } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const toast = (page, text) => page.locator('[data-sonner-toast]').filter({ hasText: text })

test('the owner changes the currency and tax rate, and the new symbol shows at once', async () => {
  const page = await newPage(browser)
  await signUpBusiness(page, { email: uniqueEmail('settings'), password: 'Ledger2026', businessName: 'Maple Goods', country: 'Canada' })

  await page.goto(baseUrl + '/admin/settings?tab=general')
  await page.getByRole('heading', { name: 'Business Settings' }).waitFor()
  const sample = page.getByTestId('currency-sample')
  await sample.filter({ hasText: 'C$1,234.50' }).waitFor()
  const currency = page.getByRole('combobox', { name: 'Currency' })
  assert.equal((await currency.innerText()).trim(), 'CAD')
  await page.screenshot({ path: `${shotsDir}/settings-general-before.png` })

  await currency.click()
  await page.getByRole('option', { name: 'GBP' }).click()
  await page.getByLabel('Default Tax Rate (%)').fill('17.5')
  await page.getByRole('button', { name: 'Save General' }).click()
  await toast(page, 'Settings saved').waitFor()
  // No reload: the currency context has read the saved settings.
  await sample.filter({ hasText: '£1,234.50' }).waitFor()
  await sample.scrollIntoViewIfNeeded()
  await page.screenshot({ path: `${shotsDir}/settings-general-saved.png` })

  // What the server now holds, as a fresh visit shows it.
  await page.reload()
  await page.getByRole('tab', { name: 'General' }).click()
  await sample.filter({ hasText: '£1,234.50' }).waitFor()
  assert.equal((await page.getByRole('combobox', { name: 'Currency' }).innerText()).trim(), 'GBP')
  assert.equal(await page.getByLabel('Default Tax Rate (%)').inputValue(), '17.5')
  assert.equal(await page.evaluate(() => localStorage.getItem('biz_currency')), 'GBP')

  // The preference switch is this browser's alone and takes effect without a save.
  const vendor = page.getByRole('switch', { name: 'Vendor Suggestions' })
  assert.equal(await vendor.getAttribute('aria-checked'), 'true')
  await vendor.click()
  assert.equal(await page.evaluate(() => localStorage.getItem('vendor_suggestions_enabled')), 'false')
})

test('the demo owner sees the business profile with its logo, and the configuration shortcuts', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/settings')
  await page.getByLabel('Business Name').waitFor()
  assert.equal(await page.getByLabel('Business Name').inputValue(), 'Demo Business')
  assert.match(await page.getByLabel('Address').inputValue(), /Market Street/)
  const logo = page.getByRole('img', { name: 'Business logo' })
  await logo.waitFor()
  await page.waitForFunction(() => {
    const img = document.querySelector('img[alt="Business logo"]')
    return img instanceof HTMLImageElement && img.complete && img.naturalWidth > 0
  })
  await page.screenshot({ path: `${shotsDir}/settings-profile.png` })

  await page.getByRole('tab', { name: 'Configuration' }).click()
  const suppliers = page.getByRole('button', { name: /Suppliers/ }).first()
  await suppliers.waitFor()
  // the payment accounts page is built, so its shortcut is offered
  await page.getByRole('button', { name: /Payment Accounts/ }).first().waitFor()
  await page.screenshot({ path: `${shotsDir}/settings-configuration.png` })
  await suppliers.click()
  await page.waitForURL('**/admin/suppliers')
})

test('a cashier opens the page but the server refuses the save', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/admin/settings')
  const name = page.getByLabel('Business Name')
  await name.waitFor()
  assert.equal(await page.getByRole('tab', { name: 'General' }).count(), 0)
  await name.fill('Casey Was Here')
  await page.getByRole('button', { name: 'Save Profile' }).click()
  await toast(page, 'Failed to save profile').waitFor()
  await page.screenshot({ path: `${shotsDir}/settings-cashier-refused.png` })
  await page.reload()
  await page.getByLabel('Business Name').waitFor()
  assert.equal(await page.getByLabel('Business Name').inputValue(), 'Demo Business')
})
