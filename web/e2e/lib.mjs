// Shared helpers of the browser tests: one Chromium per test file, pages on the test server, the outbox.
import { chromium } from 'playwright-core'
import { readFileSync, existsSync } from 'node:fs'

export const baseUrl = process.env.E2E_BASE_URL ?? 'http://127.0.0.1:8080'
export const demoPassword = process.env.E2E_PASSWORD ?? ''
export const shotsDir = process.env.E2E_SHOTS ?? '/tmp'

export const demo = {
  owner: 'owner@demo.tolvaro.test',
  operator: 'operator@demo.tolvaro.test',
  cashier: 'cashier@demo.tolvaro.test',
}

export async function launch() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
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

export async function newPage(browser, { colorScheme = 'light' } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, colorScheme })
  const page = await context.newPage()
  page.setDefaultTimeout(10_000)
  return page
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

export async function waitForOutboxCode(email, { after = null, timeoutMs = 5000 } = {}) {
  const start = Date.now()
  while (Date.now() - start < timeoutMs) {
    const code = outboxCodeFor(email)
    if (code && code !== after) return code
    await new Promise((r) => setTimeout(r, 100))
  }
  throw new Error(`no code mailed to ${email}`)
}
