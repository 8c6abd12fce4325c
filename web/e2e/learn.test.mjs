// Learn guides against the demo platform: the operator edits the POS guide in the manager and tours the
// platform menu; the owner tours the business menu into a guide and reads the edited POS guide, its markup
// shown as text; the cashier, without the guide's permission, does not find it on the hub.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { baseUrl, demo, launch, newPage, pageApi, shotsDir, signIn } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const VIDEO = 'https://videos.example.test/embed/pos-2'

test('the operator edits the POS guide and tours the platform menu', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  const stored = await pageApi(page, 'GET', '/super-admin/learn-guides/pos')
  const shot = stored.body.data.screenshots[0].url

  await page.getByRole('link', { name: 'Manage Guides' }).click()
  await page.getByRole('heading', { name: 'Learn Guide Manager' }).waitFor()
  const pos = page.getByRole('article', { name: 'Point of Sale (POS)' })
  await pos.getByText('Customised').waitFor()
  await page.getByRole('article', { name: 'Loyalty Program' }).getByText('Custom', { exact: true }).waitFor()
  await pos.getByRole('button', { name: 'Edit' }).click()
  await page.getByRole('heading', { name: 'Edit Guide — pos' }).waitFor()

  await page.getByLabel('Watch Video URL').fill(VIDEO)
  await page.getByLabel(/^Overview/).fill('<b>bold</b>')
  await page.getByRole('button', { name: 'Add Screenshot' }).click()
  await page.getByLabel('Screenshot 3 URL').fill(shot)
  await page.getByLabel('Screenshot 3 caption').fill('Again the sales screen')
  const saved = page.waitForResponse((r) => r.url().endsWith('/super-admin/learn-guides/pos') && r.request().method() === 'PUT')
  await page.getByRole('button', { name: 'Save Guide' }).click()
  assert.equal((await saved).status(), 200)
  await page.getByText('Guide saved successfully').waitFor()
  await page.screenshot({ path: `${shotsDir}/learn-manager.png`, fullPage: true })

  const after = (await pageApi(page, 'GET', '/super-admin/learn-guides/pos')).body.data
  assert.equal(after.videoUrl, VIDEO)
  assert.equal(after.overview, '<b>bold</b>')
  assert.equal(after.screenshots.length, 3)

  await page.getByRole('button', { name: 'Tour' }).click()
  await page.getByText('1 / 12').waitFor()
  await page.getByRole('dialog', { name: 'Platform Dashboard' }).getByRole('heading', { name: 'Platform Dashboard' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/learn-platform-tour.png` })
  await page.context().close()
})

test('the owner tours the menu into the staff guide and reads the edited POS guide', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.getByRole('button', { name: 'Tour' }).click()
  await page.getByText('1 / 7').waitFor()
  for (let i = 0; i < 4; i++) await page.getByRole('button', { name: 'Next' }).click()
  await page.getByText('5 / 7').waitFor()
  await page.getByRole('dialog', { name: 'Staff' }).getByRole('heading', { name: 'Staff' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/learn-owner-tour.png` })
  await page.getByRole('button', { name: 'Learn More' }).click()
  await page.waitForURL((url) => url.pathname === '/admin/learn/staff')
  await page.getByRole('heading', { level: 1, name: 'Staff Management' }).waitFor()
  assert.equal(await page.getByText('5 / 7').count(), 0)

  await page.getByRole('link', { name: 'All Guides' }).click()
  await page.getByRole('heading', { name: 'Learn & Guides' }).waitFor()
  await page.getByRole('link', { name: /Loyalty Program/ }).waitFor()
  await page.getByRole('link', { name: /Point of Sale \(POS\)/ }).click()
  await page.waitForURL((url) => url.pathname === '/admin/learn/pos')
  await page.getByText('<b>bold</b>', { exact: true }).waitFor()
  assert.equal(await page.locator('header b').count(), 0)
  const video = page.getByRole('link', { name: 'Watch Video' })
  assert.equal(await video.getAttribute('href'), VIDEO)
  assert.match(await video.getAttribute('rel'), /noopener/)
  await page.getByText('(3 images)').waitFor()
  const image = page.getByRole('img', { name: 'The sales screen with the cart' })
  await image.waitFor()
  assert.ok(await image.evaluate((img) => img.complete && img.naturalWidth > 0))
  await page.screenshot({ path: `${shotsDir}/learn-pos-guide.png`, fullPage: true })
  await page.context().close()
})

test('the cashier, without "manage_products", finds no POS guide on the hub', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  const loaded = page.waitForResponse((r) => r.url().endsWith('/admin/learn-guides'))
  await page.goto(baseUrl + '/admin/learn')
  assert.equal((await loaded).status(), 200)
  await page.getByRole('link', { name: /Invoices & Orders/ }).waitFor()
  await page.getByRole('link', { name: /Point of Sale/ }).waitFor({ state: 'detached' })
  assert.equal(await page.getByRole('link', { name: /Point of Sale/ }).count(), 0)
  await page.context().close()
})
