import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir } from './lib.mjs'

let browser
before(async () => { browser = await launch() })
after(async () => { await browser?.close() })

test('a visitor opening the root lands on the sign-in page', async () => {
  const page = await newPage(browser)
  await page.goto(baseUrl + '/')
  await page.waitForURL('**/login')
  assert.equal(new URL(page.url()).pathname, '/login')
  await page.screenshot({ path: `${shotsDir}/boot-login.png` })
})

test('a deep path is answered with the app, not a server error', async () => {
  const page = await newPage(browser)
  const response = await page.goto(baseUrl + '/admin/pos')
  assert.equal(response?.status(), 200)
  assert.match(await page.content(), /id="root"/)
})
