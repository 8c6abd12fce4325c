// Shared helpers of the browser tests: one Chromium per test file, pages on the test server, the outbox.
import { chromium } from 'playwright-core'
import { readFileSync, existsSync } from 'node:fs'

export const baseUrl = process.env.E2E_BASE_URL ?? 'http://127.0.0.1:8080'
export const demoPassword = process.env.E2E_PASSWORD ?? ''
export const shotsDir = process.env.E2E_SHOTS ?? '/tmp'
// The folder of simulated fingerprint machines the server reads (one JSON file per ip:port).
export const devicesDir = process.env.E2E_DEVICES ?? ''

// Every wait of the browser tests is stretched by one factor, so that a busy machine stretches them all
// alike: E2E_TIMEOUT_SCALE, by default 2 and 4 under CI.
export const timeoutScale = Number(process.env.E2E_TIMEOUT_SCALE) || (process.env.CI === 'true' ? 4 : 2)
export const scaled = (ms) => Math.round(ms * timeoutScale)

// The demo seed's accounts (server/src/seed), all with the password $E2E_PASSWORD.
export const demo = {
  owner: 'owner@demo.tolvaro.test',
  operator: 'operator@demo.tolvaro.test',
  manager: 'manager@demo.tolvaro.test',
  cashier: 'cashier@demo.tolvaro.test',
  technician: 'technician@demo.tolvaro.test',
  staff: 'staff@demo.tolvaro.test',
}
export const demoBusiness = 'Demo Business'

// Chromium's headless shell: the same engine without the browser's own interface, at about two thirds of
// the processor time per page.
export async function launch() {
  return chromium.launch({
    executablePath: '/usr/lib/chromium/chromium-headless-shell',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  })
}

// bypassCSP lets a test inject a script of its own (a checker) past the pages' content policy.
export async function newPage(browser, { colorScheme = 'light', bypassCSP = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, colorScheme, bypassCSP })
  const page = await context.newPage()
  page.setDefaultTimeout(scaled(10_000))
  return page
}

// A wedge scanner's keys on the sale screen, dispatched in one task as they arrive. Every event is made
// before the first is sent: the scanner reads the events' own times, and a pause between two of them
// (a collection of the page's garbage, say) would split the code as slow typing does.
export async function scanOnSaleScreen(page, code) {
  await page.getByRole('heading', { name: 'Point of Sale' }).click()
  await page.evaluate((text) => {
    const events = [...text, 'Enter'].flatMap((key) =>
      ['keydown', 'keyup'].map((type) => new KeyboardEvent(type, { key, bubbles: true })),
    )
    for (const event of events) document.body.dispatchEvent(event)
  }, code)
}

// The newest one-time code mailed to an address, as a user would read it in their mail.
export function outboxCodeFor(email) {
  const file = process.env.E2E_OUTBOX
  if (!file || !existsSync(file)) return null
  const lines = readFileSync(file, 'utf8').trim().split('\n').filter(Boolean)
  for (let i = lines.length - 1; i >= 0; i--) {
    const mail = JSON.parse(lines[i])
    if (mail.to === email && mail.code) return String(mail.code)
  }
  return null
}

export async function waitForOutboxCode(email, { after = null, timeoutMs = scaled(5000) } = {}) {
  const start = Date.now()
  while (Date.now() - start < timeoutMs) {
    const code = outboxCodeFor(email)
    if (code && code !== after) return code
    await new Promise((r) => setTimeout(r, 100))
  }
  throw new Error(`no code mailed to ${email}`)
}

// An address no other test uses.
export function uniqueEmail(prefix = 'user') {
  return `${prefix}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@e2e.tolvaro.test`
}

// The text of a downloaded CSV export, which starts with the UTF-8 byte-order mark that spreadsheet
// programs read its encoding by.
export async function downloadedCsv(download, file) {
  await download.saveAs(file)
  const text = readFileSync(file, 'utf8')
  if (!text.startsWith('\uFEFF')) throw new Error(`${download.suggestedFilename()} has no byte-order mark`)
  return text.slice(1)
}

// Sells the sale screen's first product by card; answers the receipt window the sale opens.
export async function cardSaleReceipt(page) {
  await page.goto(baseUrl + '/admin/pos')
  await page.getByRole('heading', { name: 'Point of Sale' }).waitFor()
  await page.getByTestId('pos-product-card').first().click()
  await page.getByTestId('cart-line').first().waitFor()
  await page.getByRole('button', { name: 'Checkout' }).click()
  const dialog = page.getByRole('dialog', { name: 'Complete Order' })
  await dialog.waitFor()
  await dialog.getByRole('combobox', { name: 'Payment Method *' }).click()
  await page.getByRole('option', { name: 'Credit/Debit Card' }).click()
  const [receipt] = await Promise.all([page.waitForEvent('popup'), dialog.getByRole('button', { name: 'Complete Sale' }).click()])
  return receipt
}

// Clicks a print window's button with the window's print() stubbed; answers how many times it printed.
export async function timesPrinted(win, button) {
  await win.evaluate(() => {
    window.__printed = 0
    window.print = () => {
      window.__printed += 1
    }
  })
  await button.click()
  return win.evaluate(() => window.__printed)
}

export function pathOf(page) {
  return new URL(page.url()).pathname
}

// The session the app keeps in local storage: {user, token, originalToken, activeBranch}.
export async function session(page) {
  return page.evaluate(() => {
    const read = (key) => {
      try {
        return JSON.parse(localStorage.getItem(key) ?? 'null')
      } catch {
        return null
      }
    }
    return {
      user: read('pos_user'),
      token: localStorage.getItem('pos_access_token'),
      originalToken: localStorage.getItem('pos_original_token'),
      activeBranch: read('pos_active_branch'),
    }
  })
}

// A call to the local API server made from inside the page, with the token the app keeps.
export async function pageApi(page, method, path, body) {
  return page.evaluate(
    async ({ url, method, body }) => {
      const res = await fetch(url, {
        method,
        headers: { Authorization: `Bearer ${localStorage.getItem('pos_access_token')}`, 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      })
      return { status: res.status, body: await res.json() }
    },
    { url: `${baseUrl}/api/v1${path}`, method, body },
  )
}

// A native drag from one element onto another, sent as the browser reports it: dragstart, dragenter,
// dragover, drop and dragend with one shared data transfer. A pointer-made drag in headless Chromium
// sometimes never starts on a busy machine. The drag ends on the element it started from, which the drop
// may already have moved elsewhere.
export async function dragOnto(page, source, target) {
  const transfer = await page.evaluateHandle(() => new DataTransfer())
  const from = await source.elementHandle()
  await from.dispatchEvent('dragstart', { dataTransfer: transfer })
  await target.dispatchEvent('dragenter', { dataTransfer: transfer })
  await target.dispatchEvent('dragover', { dataTransfer: transfer })
  await target.dispatchEvent('drop', { dataTransfer: transfer })
  await from.dispatchEvent('dragend', { dataTransfer: transfer })
}

// Reloads a page whose sign-in has just ended. Its own next request may already be taking it to the
// sign-in page, which cuts the reload short; that is no error, anything else is.
export async function reloadSignedOut(page) {
  await page.reload().catch((err) => {
    if (!/Not attached to an active page|interrupted by another navigation|ERR_ABORTED/.test(err.message)) throw err
  })
}

// Signs in on the sign-in page and waits to leave it.
export async function signIn(page, email, password = demoPassword) {
  await page.goto(baseUrl + '/login')
  await page.getByLabel('Email Address').fill(email)
  await page.getByLabel('Password', { exact: true }).fill(password)
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL((url) => url.pathname !== '/login')
}

// Types the newest code mailed to the address into the code page and verifies it.
export async function enterMailedCode(page, email, { after = null } = {}) {
  const code = await waitForOutboxCode(email, { after })
  await page.getByLabel('Enter 6-digit code').fill(code)
  await page.getByRole('button', { name: 'Verify Code' }).click()
  return code
}

// Signs a new business up through the four steps and its mailed code; ends on the owner's landing page.
// With confirm false it stops on the code page, leaving the account unverified.
export async function signUpBusiness(
  page,
  { email, password, businessName = 'E2E Shop', type = 'Retail Store', country = 'Canada', shots = null, confirm = true },
) {
  await page.goto(baseUrl + '/signup')
  await page.getByLabel('Business Name').fill(businessName)
  await page.getByRole('button', { name: type }).click()
  if (shots) await page.screenshot({ path: `${shotsDir}/${shots}-step1.png` })
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByLabel('Owner Full Name').fill('Erin Owner')
  await page.getByLabel('Email Address').fill(email)
  const phone = page.locator('[data-slot="phone-input"] input[type="tel"]')
  await phone.fill('')
  await phone.pressSequentially('+12025550123')
  await page.getByRole('combobox', { name: 'Country / Region' }).click()
  await page.getByRole('option', { name: country }).click()
  if (shots) await page.screenshot({ path: `${shotsDir}/${shots}-step2.png` })
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByLabel('Password', { exact: true }).fill(password)
  await page.getByLabel('Confirm Password').fill(password)
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByRole('checkbox').check()
  await page.getByRole('button', { name: 'Create Account' }).click()
  await page.waitForURL((url) => url.pathname === '/otp-verification' && url.searchParams.get('flow') === 'signup')
  if (!confirm) return
  await enterMailedCode(page, email)
  await page.waitForURL((url) => url.pathname !== '/otp-verification')
}

// The contrast of a box's text against what is painted behind it, walking up through translucent layers.
export async function contrastOf(locator) {
  return locator.evaluate((el) => {
    const parse = (c) => {
      const m = c.match(/rgba?\(([^)]+)\)/)
      if (m) {
        const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number)
        return [r, g, b, a]
      }
      // oklch/oklab and others: let the canvas turn them into rgb.
      const ctx = document.createElement('canvas').getContext('2d')
      ctx.fillStyle = c
      ctx.fillRect(0, 0, 1, 1)
      const [r, g, b, a] = ctx.getImageData(0, 0, 1, 1).data
      return [r, g, b, a / 255]
    }
    const layers = []
    for (let node = el; node; node = node.parentElement) {
      const colour = parse(getComputedStyle(node).backgroundColor)
      if (colour[3] > 0) layers.push(colour)
      if (colour[3] >= 1) break
    }
    let bg = [255, 255, 255]
    for (const [r, g, b, a] of layers.reverse()) bg = [r * a + bg[0] * (1 - a), g * a + bg[1] * (1 - a), b * a + bg[2] * (1 - a)]
    const fg = parse(getComputedStyle(el.querySelector('span') ?? el).color)
    const lum = ([r, g, b]) => {
      const c = [r, g, b].map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
      return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]
    }
    const [hi, lo] = [lum(fg), lum(bg)].sort((a, b) => b - a)
    return { ratio: (hi + 0.05) / (lo + 0.05), background: lum(bg) }
  })
}
