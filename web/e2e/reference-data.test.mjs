// An owner fills the reference lists: a category with two sub-categories, a 10% tax and a fixed charge,
// and the lists the catalogue and the sale screen read offer them.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword } from './lib.mjs'

let browser
before(async () => { browser = await launch() })
after(async () => { await browser?.close() })

async function signInAs(page, email) {
  const answer = await page.request.post(`${baseUrl}/api/v1/user/login`, { data: { email, password: demoPassword } })
  assert.equal(answer.status(), 200, await answer.text())
  const { data } = await answer.json()
  await page.goto(baseUrl + '/newlogo.png')
  await page.evaluate(({ token, user }) => {
    localStorage.setItem('pos_access_token', token)
    localStorage.setItem('pos_user', JSON.stringify(user))
  }, { token: data.accessToken, user: data.user })
  return data.accessToken
}

async function apiList(page, token, path) {
  const answer = await page.request.get(`${baseUrl}/api/v1${path}`, { headers: { Authorization: `Bearer ${token}` } })
  assert.equal(answer.status(), 200, `${path}: ${await answer.text()}`)
  return (await answer.json()).data
}

test('an owner builds a category tree, a tax and a charge, and the sale screen is offered them', async () => {
  const page = await newPage(browser)
  await signInAs(page, demo.owner)

  // Categories: "Gadgets" with "Drones" and "Watches".
  await page.goto(baseUrl + '/admin/categories')
  await page.getByRole('heading', { name: 'Categories' }).waitFor()
  const header = page.getByText(/^Infinite nested category tree — \d+ total, \d+ root$/)
  await header.waitFor()
  const [, total0, roots0] = (await header.textContent()).match(/(\d+) total, (\d+) root/).map(Number)
  await page.getByRole('button', { name: 'Add Category' }).click()
  const dialog = page.getByRole('dialog')
  await dialog.getByLabel('Name *').fill('Gadgets')
  await dialog.getByLabel('Description').fill('Small electronics')
  await dialog.getByLabel('Sub-category 1', { exact: true }).fill('Drones')
  await dialog.getByRole('button', { name: 'Add Sub-category' }).click()
  await dialog.getByLabel('Sub-category 2', { exact: true }).fill('Watches')
  await page.screenshot({ path: `${shotsDir}/reference-category-dialog.png` })
  await dialog.getByRole('button', { name: 'Add Category' }).click()
  await page.getByText('Category added', { exact: true }).waitFor()
  await page.getByText(`Infinite nested category tree — ${total0 + 3} total, ${roots0 + 1} root`).waitFor()
  await page.getByRole('button', { name: 'Expand Gadgets' }).click()
  for (const name of ['Drones', 'Watches']) {
    assert.equal(await page.getByRole('treeitem', { name }).getAttribute('aria-level'), '2')
  }
  await page.screenshot({ path: `${shotsDir}/reference-categories.png` })

  // "None (root category)" moves a sub-category to the top.
  await page.getByRole('treeitem', { name: 'Watches' }).hover()
  await page.getByRole('button', { name: 'Edit Watches' }).click()
  await page.getByLabel('Parent Category').click()
  await page.getByRole('option', { name: 'None (root category)' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/reference-category-parent.png` })
  await page.getByRole('option', { name: 'None (root category)' }).click()
  await page.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText(`Infinite nested category tree — ${total0 + 3} total, ${roots0 + 2} root`).waitFor()
  assert.equal(await page.getByRole('treeitem', { name: 'Watches' }).getAttribute('aria-level'), '1')

  // A 10% tax.
  await page.goto(baseUrl + '/admin/taxes')
  await page.getByRole('heading', { name: 'Tax Configuration' }).waitFor()
  await page.getByRole('button', { name: 'Add Tax' }).click()
  await page.getByRole('dialog').getByLabel('Name *').fill('City Tax')
  await page.getByRole('dialog').getByLabel('Percentage *').fill('10')
  await page.getByRole('dialog').getByRole('button', { name: 'Add Tax' }).click()
  const taxRow = page.getByRole('row').filter({ hasText: 'City Tax' })
  await taxRow.waitFor()
  assert.match(await taxRow.textContent(), /10\.00%/)
  assert.match(await taxRow.textContent(), /Active/)
  await page.screenshot({ path: `${shotsDir}/reference-taxes.png` })

  // A fixed charge.
  await page.goto(baseUrl + '/admin/misc-charges')
  await page.getByRole('heading', { name: 'Misc Charges' }).waitFor()
  await page.getByRole('button', { name: 'Add Charge' }).click()
  await page.getByRole('dialog').getByLabel('Name *').fill('Gift Wrap')
  await page.getByRole('dialog').getByLabel('Amount *').fill('3.5')
  await page.getByRole('dialog').getByRole('button', { name: 'Add Charge' }).click()
  const chargeRow = page.getByRole('row').filter({ hasText: 'Gift Wrap' })
  await chargeRow.waitFor()
  assert.match(await chargeRow.textContent(), /\$3\.50/)
  assert.match(await chargeRow.textContent(), /Fixed/)
  await page.screenshot({ path: `${shotsDir}/reference-charges.png` })

  // The lists a cashier's sale screen and the catalogue load hold them, active.
  const cashierPage = await newPage(browser)
  const cashier = await signInAs(cashierPage, demo.cashier)
  const taxes = await apiList(cashierPage, cashier, '/admin/taxes')
  assert.ok(taxes.some((t) => t.name === 'City Tax' && t.percentage === 10 && t.isActive), JSON.stringify(taxes))
  const charges = await apiList(cashierPage, cashier, '/admin/misc-charges')
  assert.ok(charges.some((c) => c.name === 'Gift Wrap' && c.amount === 3.5 && c.type === 'fixed' && c.isActive))
  const categories = await apiList(cashierPage, cashier, '/admin/categories')
  const gadgets = categories.find((c) => c.name === 'Gadgets')
  assert.ok(gadgets)
  assert.equal(categories.find((c) => c.name === 'Drones')?.parentId, gadgets.id)
  assert.equal(categories.find((c) => c.name === 'Watches')?.parentId, undefined)
})

test('the other reference pages show the demo lists', async () => {
  const page = await newPage(browser)
  await signInAs(page, demo.owner)

  await page.goto(baseUrl + '/admin/manufacturers')
  await page.getByText('Select a manufacturer to view its devices').waitFor()
  await page.getByRole('button', { name: /^Lumera Mobile/ }).click()
  await page.getByText('Lumera Mobile — Devices').waitFor()
  await page.getByText('2 devices').waitFor()
  await page.screenshot({ path: `${shotsDir}/reference-manufacturers.png` })

  await page.goto(baseUrl + '/admin/device-conditions')
  await page.getByRole('cell', { name: 'Refurbished', exact: true }).waitFor()
  await page.getByPlaceholder('Search conditions...').fill('zzz')
  await page.getByText('No conditions match your search.').waitFor()
  await page.screenshot({ path: `${shotsDir}/reference-conditions.png` })

  await page.goto(baseUrl + '/admin/suppliers')
  await page.getByRole('cell', { name: 'Prime Parts Wholesale', exact: true }).waitFor()
  await page.getByRole('row').filter({ hasText: 'Prime Parts Wholesale' }).getByRole('checkbox').click()
  await page.getByRole('button', { name: 'Delete 1' }).click()
  await page.getByText('This will permanently delete 1 supplier. This cannot be undone.').waitFor()
  await page.screenshot({ path: `${shotsDir}/reference-suppliers-bulk.png` })
  await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click()
  await page.getByText('1 supplier deleted').waitFor()
  assert.equal(await page.getByRole('cell', { name: 'Prime Parts Wholesale', exact: true }).count(), 0)
})

test('a cashier is turned away from the tax page', async () => {
  const page = await newPage(browser)
  await signInAs(page, demo.cashier)
  await page.goto(baseUrl + '/admin/taxes')
  await page.getByText('Access Denied').waitFor()
})

// A toast once it has slid in (its transitions finished), for a screenshot that shows it.
async function settledToast(page, text) {
  const toast = page.locator('[data-sonner-toast]').filter({ hasText: text })
  await toast.waitFor()
  await toast.evaluate((el) => Promise.all(el.getAnimations({ subtree: true }).map((a) => a.finished)))
}

test('a tax of -10 % and a negative charge are refused with the server\'s reason, and the dialog keeps the form', async () => {
  const page = await newPage(browser)
  await signInAs(page, demo.owner)
  const refusal = (path) =>
    page.waitForResponse((r) => new URL(r.url()).pathname === `/api/v1${path}` && r.request().method() === 'POST')

  await page.goto(baseUrl + '/admin/taxes')
  await page.getByRole('button', { name: 'Add Tax' }).click()
  let dialog = page.getByRole('dialog')
  await dialog.getByLabel('Name *').fill('Rebate')
  await dialog.getByLabel('Percentage *').fill('-10')
  let answer = refusal('/admin/taxes')
  await dialog.getByRole('button', { name: 'Add Tax' }).click()
  let refused = await answer
  assert.ok(refused.status() >= 400, `refused with ${refused.status()}`)
  let reason = (await refused.json()).message
  assert.ok(reason && reason !== 'Failed to create tax', `the server gives a reason: ${reason}`)
  await settledToast(page, reason)
  assert.equal(await page.getByText('Failed to create tax').count(), 0)
  assert.equal(await dialog.getByLabel('Name *').inputValue(), 'Rebate')
  await page.screenshot({ path: `${shotsDir}/reference-tax-refused.png` })

  await page.goto(baseUrl + '/admin/misc-charges')
  await page.getByRole('button', { name: 'Add Charge' }).click()
  dialog = page.getByRole('dialog')
  await dialog.getByLabel('Name *').fill('Refund fee')
  // The number field's own minimum does not stop a typed value; the server checks it.
  await dialog.getByLabel('Amount *').fill('-5')
  answer = refusal('/admin/misc-charges')
  await dialog.getByRole('button', { name: 'Add Charge' }).click()
  refused = await answer
  assert.ok(refused.status() >= 400, `refused with ${refused.status()}`)
  reason = (await refused.json()).message
  await settledToast(page, reason)
  assert.equal(await page.getByText('Failed to create charge').count(), 0)
  await page.screenshot({ path: `${shotsDir}/reference-charge-refused.png` })
})
