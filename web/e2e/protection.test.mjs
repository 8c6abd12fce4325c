// What the server's protections look like from the browser: the sign-in page tells a guesser when to
// try again, and under the pages' Content-Security-Policy the app, its print windows and its template
// previews still work, while another site cannot frame it.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, uniqueEmail, scaled, timesPrinted, cardSaleReceipt } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// Every message of the context's pages (popups included) that reports a blocked load or script.
function policyViolations(page) {
  const found = []
  page.context().on('console', (msg) => {
    if (/Content Security Policy|Refused to/i.test(msg.text())) found.push(`${msg.page()?.url() ?? '?'}: ${msg.text()}`)
  })
  return found
}

test('the sign-in page shows when a guesser may try again', async () => {
  const page = await newPage(browser)
  const email = uniqueEmail('guessed')
  await page.goto(baseUrl + '/login')
  // Ten wrong passwords for one account, sent as the page sends them.
  const statuses = await page.evaluate(async (email) => {
    const out = []
    for (let i = 0; i < 10; i++) {
      const r = await fetch('/api/v1/user/login', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ email, password: `Wrong-${i}-pass` }),
      })
      out.push(r.status)
    }
    return out
  }, email)
  assert.deepEqual(statuses, Array(10).fill(400))
  await page.getByLabel('Email Address').fill(email)
  await page.getByLabel('Password', { exact: true }).fill('Wrong-again-1')
  await page.getByRole('button', { name: 'Sign In' }).click()
  const message = 'Too many failed sign-in attempts. Please try again in 15 minutes.'
  await page.getByText(message).first().waitFor()
  assert.equal(new URL(page.url()).pathname, '/login')
  await page.screenshot({ path: `${shotsDir}/protection-sign-in-429.png` })
})

test('under the page policy the app, a receipt window and the template preview all work', async () => {
  const page = await newPage(browser)
  const violations = policyViolations(page)
  const answer = await page.goto(baseUrl + '/login')
  const headers = answer.headers()
  assert.match(headers['content-security-policy'] ?? '', /script-src 'self' 'sha256-[A-Za-z0-9+/=]+'/)
  assert.match(headers['content-security-policy'], /frame-ancestors 'none'/)
  assert.equal(headers['x-content-type-options'], 'nosniff')
  assert.equal(headers['x-frame-options'], 'DENY')
  assert.ok(headers['referrer-policy'])

  await signIn(page, demo.owner)
  await page.getByText('Dashboard').first().waitFor()

  // The template preview: a whole styled page written into a frame.
  await page.goto(baseUrl + '/admin/invoice-template')
  const frame = page.frameLocator('iframe[title="Invoice preview"]')
  await frame.locator('.page').waitFor()
  await frame.getByText('INV-001').first().waitFor()
  assert.equal(
    await page.evaluate(() => {
      const doc = document.querySelector('iframe[title="Invoice preview"]').contentDocument
      return getComputedStyle(doc.querySelector('.page')).backgroundColor
    }),
    'rgb(255, 255, 255)',
    'the preview keeps its own styles',
  )

  // A sale's receipt: a window written from the page, styled inline, its button wired from the page.
  const receipt = await cardSaleReceipt(page)
  const printButton = receipt.getByRole('button', { name: 'Print Invoice' })
  await printButton.waitFor()
  const look = await receipt.evaluate(() => ({
    pageBackground: getComputedStyle(document.querySelector('.page')).backgroundColor,
    buttonRadius: getComputedStyle(document.querySelector('button.no-print')).borderRadius,
  }))
  assert.deepEqual(look, { pageBackground: 'rgb(255, 255, 255)', buttonRadius: '6px' })
  assert.equal(await timesPrinted(receipt, printButton), 1)
  await receipt.screenshot({ path: `${shotsDir}/protection-receipt.png` })
  await receipt.close()
  await page.getByText('Order completed successfully').waitFor()

  assert.deepEqual(violations, [])
})

test('a page of another origin cannot frame the app', async () => {
  const page = await newPage(browser)
  const violations = policyViolations(page)
  await page.setContent(`<iframe title="app" src="${baseUrl}/login" width="800" height="600"></iframe>`)
  const deadline = Date.now() + scaled(10_000)
  while (!violations.some((v) => /frame-ancestors/.test(v)) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100))
  assert.ok(violations.some((v) => /frame-ancestors/.test(v)), violations.join('\n'))
  const framed = page.frames().find((f) => f !== page.mainFrame())
  assert.equal(await framed.getByRole('heading', { name: 'Sign in' }).count(), 0)
})
