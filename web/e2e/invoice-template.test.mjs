// The invoice template as the owner edits it: style, colour and paper change the live preview and are
// saved; then a sale's receipt opens in a window sized for that paper and its "Print Invoice" prints.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, timesPrinted, cardSaleReceipt } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// The preview frame's document, as the page lays it out.
async function previewPage(page) {
  const frame = page.frameLocator('iframe[title="Invoice preview"]')
  const block = frame.locator('.page')
  await block.waitFor()
  return { frame, block }
}

test('the owner edits the template and the preview follows; the receipt prints on that paper', async () => {
  const page = await newPage(browser)
  // Every window the app opens is recorded with its size features.
  await page.context().addInitScript(() => {
    const open = window.open.bind(window)
    window.__opened = []
    window.open = (url, target, features) => {
      window.__opened.push({ url, target, features })
      return open(url, target, features)
    }
  })
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/invoice-template')
  await page.getByRole('tab', { name: 'Sales Invoice' }).waitFor()
  let { frame, block } = await previewPage(page)
  await frame.getByText('INV-001').first().waitFor()
  assert.equal(await page.locator('iframe[title="Invoice preview"]').getAttribute('width'), '560')
  assert.equal(await frame.locator('.band').count(), 0) // classic by default
  await page.screenshot({ path: `${shotsDir}/invoice-template-default.png` })

  await page.getByRole('button', { name: 'modern', exact: true }).click()
  await frame.locator('.band').waitFor()
  const colour = page.getByLabel('Primary Color', { exact: true })
  await colour.fill('#10b981')
  await page.waitForFunction(() => {
    const doc = document.querySelector('iframe[title="Invoice preview"]')?.contentDocument
    const band = doc?.querySelector('.band')
    return band && getComputedStyle(band).backgroundColor === 'rgb(16, 185, 129)'
  })
  await page.screenshot({ path: `${shotsDir}/invoice-template-modern.png` })

  await page.getByRole('button', { name: 'Thermal 80mm' }).click()
  await page.getByText('Real business data · sample invoice · Thermal 80mm').waitFor()
  assert.equal(await page.locator('iframe[title="Invoice preview"]').getAttribute('width'), '342')
  ;({ frame, block } = await previewPage(page))
  await page.waitForFunction(() => {
    const doc = document.querySelector('iframe[title="Invoice preview"]')?.contentDocument
    return doc?.querySelector('.page')?.getBoundingClientRect().width === 302
  })
  assert.equal(await frame.locator('.band').count(), 0, 'thermal paper prints the compact header')
  assert.equal(await frame.getByText('Bill To').count(), 0)
  await page.screenshot({ path: `${shotsDir}/invoice-template-thermal.png` })

  await page.getByRole('button', { name: 'Save Template' }).click()
  await page.getByText('Invoice template saved').waitFor()
  assert.equal(await page.getByRole('button', { name: 'Save Template' }).isDisabled(), true)

  // Stored: a fresh visit shows the saved values.
  await page.reload()
  await page.getByRole('button', { name: 'Thermal 80mm' }).waitFor()
  await page.waitForFunction(() => document.querySelector('#invoice-primary-color')?.value === '#10b981')
  assert.equal(await page.getByRole('button', { name: 'Thermal 80mm' }).getAttribute('aria-pressed'), 'true')
  assert.equal(await page.getByRole('button', { name: 'modern', exact: true }).getAttribute('aria-pressed'), 'true')

  // A sale on the sale screen: the receipt window is sized for thermal 80 mm paper.
  const receipt = await cardSaleReceipt(page)
  await receipt.waitForLoadState()
  const printButton = receipt.getByRole('button', { name: 'Print Invoice' })
  await printButton.waitFor()

  const opened = await page.evaluate(() => window.__opened)
  assert.equal(opened.length, 1)
  assert.equal(opened[0].target, '_blank')
  assert.equal(opened[0].features, 'width=382,height=820,toolbar=0,menubar=0,scrollbars=1')
  const layout = await receipt.evaluate(() => ({
    page: document.querySelector('.page').getBoundingClientRect().width,
    title: document.title,
    buttonColour: getComputedStyle(document.querySelector('button.no-print')).backgroundColor,
  }))
  assert.equal(layout.page, 302)
  assert.match(layout.title, /^Invoice /)
  assert.equal(layout.buttonColour, 'rgb(16, 185, 129)')
  const text = await receipt.locator('body').innerText()
  assert.match(text, /INVOICE/)
  assert.match(text, /Paid \(Card\)/)
  assert.doesNotMatch(text, /Bill To/)
  await receipt.setViewportSize({ width: 382, height: 820 })
  await receipt.screenshot({ path: `${shotsDir}/invoice-template-receipt.png` })

  // The button prints the window once.
  assert.equal(await timesPrinted(receipt, printButton), 1)
  // The print rule hides the button on paper.
  await receipt.emulateMedia({ media: 'print' })
  assert.equal(await printButton.isVisible(), false)
  await receipt.close()
  await page.getByText('Order completed successfully').waitFor()

  // Leave the business with the default template for the other browser tests.
  const token = await page.evaluate(() => localStorage.getItem('pos_access_token'))
  const reset = await page.request.fetch(`${baseUrl}/api/v1/admin/invoice-template`, {
    method: 'PUT',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    data: '{}',
  })
  assert.equal(reset.status(), 200)
})

test('a cashier without the code sees the refusal, and the server refuses the cashier a save', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/admin/invoice-template')
  await page.getByText('Access Restricted').waitFor()
  await page.getByText('Invoice template management requires admin access.').waitFor()
  assert.equal(await page.locator('iframe[title="Invoice preview"]').count(), 0)
  const token = await page.evaluate(() => localStorage.getItem('pos_access_token'))
  const put = await page.request.fetch(`${baseUrl}/api/v1/admin/invoice-template`, {
    method: 'PUT',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    data: JSON.stringify({ style: 'minimal' }),
  })
  assert.equal(put.status(), 403)
  await page.screenshot({ path: `${shotsDir}/invoice-template-refused.png` })
})
