// Where a signed-in user lands: an owner whose business type has a dashboard of its own lands on it and
// stays there, every menu entry opens a page, and an employee lands inside the shell.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, pathOf, signIn, signUpBusiness, uniqueEmail } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const menu = (page) => page.getByRole('navigation', { name: 'Main menu' })

// Opens the path and waits until its page (not a loader) is shown.
async function openPage(page, path) {
  await page.goto(baseUrl + path)
  await page.waitForLoadState('load')
  await page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0)
  await page.getByRole('status', { name: 'Loading' }).first().waitFor({ state: 'detached' })
}

// Every link of the menu, groups opened.
async function menuLinks(page) {
  const groups = menu(page).locator('button[aria-expanded="false"]')
  while ((await groups.count()) > 0) await groups.first().click()
  return menu(page).locator('a').evaluateAll((links) => [...new Set(links.map((a) => a.getAttribute('href')))])
}

test('a clinic owner signed up through the sign-up page lands on the clinic dashboard and stays there', async () => {
  const page = await newPage(browser)
  const email = uniqueEmail('clinic')
  await signUpBusiness(page, { email, password: 'Sunrise2026', businessName: 'Harbour Clinic', type: 'Medical Clinic' })
  await page.getByRole('heading', { name: 'Medical Dashboard' }).waitFor()
  assert.equal(pathOf(page), '/admin/medical/dashboard')
  await page.screenshot({ path: `${shotsDir}/landing-clinic-owner.png` })

  const links = await menuLinks(page)
  assert.ok(links.length >= 5, `menu links: ${links}`)
  for (const href of links) {
    await openPage(page, href)
    assert.equal(await page.getByText('Page Not Found').count(), 0, `${href} leads to "not found"`)
  }
})

test('a cashier signs in and lands inside the shell', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.waitForURL((url) => url.pathname === '/staff')
  await page.getByRole('heading', { name: 'Welcome, Casey!' }).waitFor()
  await menu(page).getByRole('link', { name: 'POS' }).waitFor()
  await menu(page).getByRole('link', { name: 'POS' }).click()
  await page.waitForURL((url) => url.pathname === '/admin/pos')
  await page.getByRole('heading', { name: 'Point of Sale' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/landing-cashier.png` })
})
