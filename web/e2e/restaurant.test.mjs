// The dining room as the demo restaurant's owner runs it: a new table and dish, an order typed as text
// for that table, marked ready and served, with the dashboard's open orders and today's revenue following.
// The demo retail owner's branches: "Downtown" added and switched to, the primary business renamed
// meanwhile (its invoice address untouched), the active branch deleted, back on the main business.
// And the doors that stay shut.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, demo, demoBusiness, shotsDir, signIn, session, pageApi } from './lib.mjs'

const restaurantOwner = 'restaurant@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const amount = (text) => Number(text.replace(/[^0-9.]/g, ''))

// The dashboard's figures as shown, once loaded.
async function dashboardFigures(page) {
  await page.goto(baseUrl + '/admin/restaurant/dashboard')
  await page.getByRole('heading', { name: 'Restaurant Dashboard' }).waitFor()
  const figure = (label) => page.getByRole('group', { name: label }).locator('p').nth(1)
  const revenue = figure("Today's Revenue")
  await page.waitForFunction((el) => el && el.textContent !== '...', await revenue.elementHandle())
  return { revenue: amount(await revenue.textContent()), active: Number(await figure('Active Orders').textContent()) }
}

test('a table, a dish and an order served, the dashboard following', async () => {
  const page = await newPage(browser)
  await signIn(page, restaurantOwner)
  const before = await dashboardFigures(page)
  assert.ok(before.active > 0, 'the demo restaurant has open orders')
  await page.screenshot({ path: `${shotsDir}/restaurant-dashboard.png`, fullPage: true })

  await page.goto(baseUrl + '/admin/restaurant/tables')
  await page.getByRole('button', { name: 'Add New Table' }).click()
  let dialog = page.getByRole('dialog', { name: 'Add New Table' })
  await dialog.getByLabel('Table Number').fill('21')
  await dialog.getByLabel('Number of Seats').fill('4')
  await dialog.getByRole('button', { name: 'Add Table' }).click()
  await page.getByTestId('table-tile').filter({ hasText: '21' }).filter({ hasText: '4 Seats' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/restaurant-tables.png`, fullPage: true })

  await page.goto(baseUrl + '/admin/restaurant/menu')
  await page.getByRole('button', { name: 'Add Menu Item' }).click()
  dialog = page.getByRole('dialog', { name: 'Add New Menu Item' })
  await dialog.getByLabel('Item Name').fill('Truffle Fries')
  await dialog.getByLabel('Category').selectOption('Appetizer')
  await dialog.getByLabel('Price').fill('4.50')
  await dialog.getByRole('button', { name: 'Add Item' }).click()
  await dialog.waitFor({ state: 'hidden' })
  await page.getByLabel('Filter by Category').selectOption('Appetizer')
  await page.getByRole('row').filter({ hasText: 'Truffle Fries' }).filter({ hasText: '$4.50' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/restaurant-menu.png`, fullPage: true })

  await page.goto(baseUrl + '/admin/restaurant/orders')
  await page.getByRole('button', { name: 'Create New Order' }).click()
  dialog = page.getByRole('dialog', { name: 'Create New Order' })
  await dialog.getByLabel('Table').selectOption({ label: 'Table 21' })
  await dialog.getByLabel('Items (comma separated)').fill('2x Truffle Fries, truffle fries')
  await dialog.getByRole('button', { name: 'Create Order' }).click()
  await dialog.waitFor({ state: 'hidden' })
  const card = page.getByRole('article', { name: /^ORD-\d+ - Table 21$/ })
  await card.getByText('Total: $13.50').waitFor()
  await card.getByText('2x Truffle Fries - $4.50').waitFor()
  await page.screenshot({ path: `${shotsDir}/restaurant-orders.png`, fullPage: true })

  let now = await dashboardFigures(page)
  assert.equal(now.active, before.active + 1)
  assert.equal(Math.round((now.revenue - before.revenue) * 100), 1350)
  await page.getByRole('region', { name: 'Active Orders' }).getByText(/^ORD-\d+ - Table 21$/).waitFor()

  await page.goto(baseUrl + '/admin/restaurant/orders')
  await card.getByRole('button', { name: 'Mark Ready' }).click()
  await card.getByText('Ready', { exact: true }).waitFor()
  await card.getByRole('button', { name: 'Mark Served' }).click()
  await card.getByText('Served', { exact: true }).waitFor()
  assert.equal(await card.getByRole('button').count(), 0)

  now = await dashboardFigures(page)
  assert.equal(now.active, before.active)
  assert.equal(Math.round((now.revenue - before.revenue) * 100), 1350)
  await page.context().close()
})

test('a branch added, switched to and deleted while the primary business is renamed', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  const addressBefore = (await pageApi(page, 'GET', '/admin/settings')).body.data.address
  assert.ok(addressBefore, 'the demo business has a postal address')
  try {
    await page.goto(baseUrl + '/admin/my-businesses')
    await page.getByRole('article', { name: demoBusiness }).waitFor()
    await page.getByRole('button', { name: 'Add Branch' }).click()
    let dialog = page.getByRole('dialog', { name: 'Add Branch Location' })
    await dialog.getByLabel('Branch Name *').fill('Downtown')
    await dialog.getByRole('button', { name: 'Add Branch' }).click()
    await dialog.waitFor({ state: 'hidden' })
    const downtown = page.getByRole('article', { name: 'Downtown' })
    await downtown.getByRole('button', { name: 'Switch' }).click()
    await downtown.getByRole('button', { name: 'Active' }).waitFor()
    const id = (await session(page)).activeBranch?.id
    assert.ok(id, 'a branch is active')
    await page.screenshot({ path: `${shotsDir}/my-businesses.png`, fullPage: true })

    const main = page.getByRole('article', { name: demoBusiness })
    await main.getByRole('button', { name: 'Edit' }).click()
    dialog = page.getByRole('dialog', { name: 'Edit Primary Business' })
    await dialog.getByLabel('Name *').fill('Demo Business Renamed')
    await dialog.getByRole('button', { name: 'Save Changes' }).click()
    await dialog.waitFor({ state: 'hidden' })
    await page.getByRole('article', { name: 'Demo Business Renamed' }).waitFor()
    await downtown.waitFor()
    assert.equal((await session(page)).activeBranch?.id, id, 'the branch stays active')
    const settings = (await pageApi(page, 'GET', '/admin/settings')).body.data
    assert.equal(settings.name, 'Demo Business Renamed')
    assert.equal(settings.address, addressBefore)

    await downtown.getByRole('button', { name: 'Delete Downtown' }).click()
    dialog = page.getByRole('dialog', { name: 'Delete Branch' })
    await dialog.getByRole('button', { name: 'Delete' }).click()
    await downtown.waitFor({ state: 'detached' })
    await page.getByRole('article', { name: 'Demo Business Renamed' }).getByRole('button', { name: 'Active' }).waitFor()
    assert.equal((await session(page)).activeBranch, null)
    const branches = await pageApi(page, 'GET', '/admin/branches')
    assert.equal(branches.status, 200)
    assert.ok(!branches.body.data.branches.some((b) => b.id === id))
  } finally {
    await pageApi(page, 'PATCH', '/admin/settings', { name: demoBusiness })
  }
  await page.context().close()
})

test('closed doors: a retail owner at the restaurant, a manager at the businesses', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/restaurant/dashboard')
  await page.getByRole('heading', { name: 'Not Available' }).waitFor()
  await page.context().close()

  const manager = await newPage(browser)
  await signIn(manager, demo.manager)
  await manager.goto(baseUrl + '/admin/my-businesses')
  await manager.getByRole('heading', { name: 'Access Denied' }).waitFor()
  await manager.context().close()
})
