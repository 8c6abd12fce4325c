// The studio store's Sales Entries tab: the owner adds a part-paid sale and sees the revenue rise by it,
// is warned of a seeded order number, imports the downloaded template, deletes two sales at once and
// undoes the import; connects both tabs of the "Northwind Orders" sheet; the project manager has no import
// and no sheet connection, and the server refuses both.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { readFile } from 'node:fs/promises'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi, scaled } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'
const projectManager = 'pm@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function storeId(page) {
  const list = await pageApi(page, 'GET', '/admin/projects')
  assert.equal(list.status, 200)
  const store = list.body.data.find((p) => p.name === 'Northwind Online Store')
  assert.ok(store)
  return store.id
}

const amountOf = (text) => Number(text.replace(/[^0-9.-]/g, ''))

async function revenue(page) {
  await page.getByRole('tab', { name: 'Overview' }).click()
  const value = page.getByRole('region', { name: 'Total Revenue' }).getByTestId('card-value')
  await value.waitFor()
  return amountOf(await value.textContent())
}

async function expectRevenue(page, expected) {
  await page.getByRole('tab', { name: 'Overview' }).click()
  await page.waitForFunction((want) => {
    const value = document.querySelector('section[aria-label="Total Revenue"] [data-testid="card-value"]')
    return value !== null && Math.abs(Number(value.textContent.replace(/[^0-9.-]/g, '')) - want) < 0.005
  }, expected)
}

const salesTab = (page) => page.getByRole('tab', { name: 'Sales Entries' })
const toast = (page, text) => page.locator('[data-sonner-toast]').getByText(text, { exact: true })

test('the owner adds, imports, deletes and undoes sales and the revenue follows', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const id = await storeId(page)
  await page.goto(`${baseUrl}/admin/projects/${id}`)
  // The first visit loads the page's code and the project's P&L: on a busy machine it takes a while.
  await page.getByRole('heading', { name: 'Northwind Online Store' }).waitFor({ timeout: scaled(60_000) })
  await page.getByRole('button', { name: 'Show exact amounts' }).click()
  const start = await revenue(page)

  // A sale of 100, pending with 50 received.
  await salesTab(page).click()
  await page.getByRole('button', { name: 'Add Sale' }).click()
  const dialog = page.getByRole('dialog')
  await dialog.getByLabel('Title / Description *').fill('Market stall day')
  await dialog.getByLabel('Total Payout (Sale Amount) *').fill('100')
  await dialog.getByLabel('Status').selectOption('Pending')
  await dialog.getByLabel('Amount Already Received').fill('50')
  await dialog.getByRole('button', { name: 'Add', exact: true }).click()
  await toast(page, 'Sale entry added').waitFor()
  await page.getByRole('row', { name: /Market stall day/ }).getByText('Partially Received').waitFor()
  await expectRevenue(page, start + 100)

  // A seeded order number warns and does not block.
  await salesTab(page).click()
  await page.getByRole('button', { name: 'Add Sale' }).click()
  await dialog.getByLabel('Order Number', { exact: true }).fill('nw-1009')
  await dialog.getByLabel('Customer Order Number').focus()
  await dialog.getByText(/^⚠ Already exists \(added \d{4}-\d{2}-\d{2}\)$/).waitFor()
  await dialog.getByRole('button', { name: 'Close' }).click()
  await dialog.waitFor({ state: 'hidden' })

  // The template's sample row imports as one sale of 500.
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Template' }).click()])
  assert.equal(download.suggestedFilename(), 'sales-entries-template.xlsx')
  const template = await readFile(await download.path())
  await page.getByLabel('Sales spreadsheet').setInputFiles({
    name: 'sales-entries-template.xlsx',
    mimeType: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    buffer: template,
  })
  await toast(page, 'Imported 1 sale').waitFor()
  await page.getByRole('row', { name: /Sale – Product A/ }).waitFor()
  await page.screenshot({ path: `${shotsDir}/project-sales-imported.png`, fullPage: true })
  await expectRevenue(page, start + 600)

  // Two sales at once: the one added and a seeded one.
  await salesTab(page).click()
  await page.getByRole('row', { name: /Market stall day/ }).getByRole('checkbox').check()
  await page.getByRole('row', { name: /NW-1008/ }).getByRole('checkbox').check()
  await page.getByRole('button', { name: 'Delete 2' }).click()
  await page.getByRole('dialog').getByText('Delete 2 Sales').waitFor()
  await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click()
  await toast(page, '2 sales deleted').waitFor()
  await page.getByRole('row', { name: /Market stall day/ }).waitFor({ state: 'detached' })

  // Undoing the newest import takes its sale out again.
  const afterDelete = await revenue(page)
  await salesTab(page).click()
  await page.getByRole('button', { name: 'History' }).click()
  await page.getByRole('menuitem', { name: 'Delete' }).first().click()
  await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click()
  await page.getByRole('row', { name: /Sale – Product A/ }).waitFor({ state: 'detached' })
  await expectRevenue(page, afterDelete - 500)
})

test('the owner connects both tabs of the orders sheet and their rows are listed', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const id = await storeId(page)
  await page.goto(`${baseUrl}/admin/projects/${id}`)
  await page.getByRole('heading', { name: 'Northwind Online Store' }).waitFor({ timeout: scaled(60_000) })

  // The local account is linked on its consent page, which comes back to the project.
  await page.getByRole('button', { name: 'Connect Sheet' }).click()
  const wizard = page.getByRole('dialog', { name: 'Connect Google Sheet — Project' })
  await wizard.getByRole('button', { name: 'Connect Google Account' }).click()
  await page.waitForURL((url) => url.pathname === '/api/v1/google-sheets/consent')
  await page.getByRole('radio', { name: owner }).check()
  await page.getByRole('button', { name: 'Allow' }).click()
  await page.waitForURL((url) => url.pathname === `/admin/projects/${id}`)
  await page.getByText('Google account connected!').waitFor()

  await wizard.getByRole('option', { name: 'Northwind Orders' }).click()
  const tabs = wizard.getByRole('group', { name: 'Tabs' })
  // The first tab (the stand-in lists them by name) is chosen once the tabs arrive.
  await tabs.getByRole('checkbox', { name: 'July', checked: true }).waitFor()
  assert.equal(await tabs.getByRole('checkbox', { name: 'June' }).isChecked(), false)
  await wizard.getByRole('button', { name: 'Select all' }).click()
  await wizard.getByText('2 tabs selected', { exact: false }).waitFor()
  await wizard.getByRole('button', { name: 'Map Columns' }).click()
  // June's headers sit on its third row: "Order #" beside "Order Number".
  const customerOrder = wizard.getByLabel('Customer Order Number')
  await customerOrder.waitFor()
  assert.equal(await customerOrder.inputValue(), 'B')
  assert.equal(await wizard.getByLabel('Order Number', { exact: true }).inputValue(), 'C')
  await page.screenshot({ path: `${shotsDir}/project-sheet-mapping.png` })
  await wizard.getByRole('button', { name: 'Connect & Sync' }).click()
  await toast(page, 'Google Sheet connected — 2 tabs syncing').waitFor()
  await page.getByText('2 tabs', { exact: true }).waitFor()
  await page.getByText('Synced Just now').waitFor()

  await salesTab(page).click()
  await page.getByText('Luis Ortega').first().waitFor({ timeout: scaled(15_000) })
  await page.getByText('Tomas Novak').first().waitFor()
  await page.screenshot({ path: `${shotsDir}/project-sheet-synced.png`, fullPage: true })
})

test('the project manager has no import and the server refuses one', async () => {
  const page = await newPage(browser)
  await signIn(page, projectManager)
  const id = await storeId(page)
  await page.goto(`${baseUrl}/admin/projects/${id}`)
  await salesTab(page).click({ timeout: scaled(60_000) })
  await page.getByRole('button', { name: 'Add Sale' }).waitFor()
  assert.equal(await page.getByRole('button', { name: /Import Excel/ }).count(), 0)
  assert.equal(await page.getByRole('button', { name: 'Template' }).count(), 0)
  assert.equal(await page.getByRole('button', { name: 'Connect Sheet' }).count(), 0)
  const connect = await pageApi(page, 'POST', '/admin/google-sheets/connections', {
    projectId: id,
    spreadsheetId: 'any',
    sheetNames: ['June'],
    columnMapping: { incomeDate: 'A', amount: 'F' },
  })
  assert.equal(connect.status, 403)
  const refused = await pageApi(page, 'POST', `/admin/projects/${id}/incomes/bulk`, {
    entries: [{ title: 'X', amount: 1, incomeDate: '2026-06-01' }],
  })
  assert.equal(refused.status, 403)
})
