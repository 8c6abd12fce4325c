// Expenses as the owner meets them: a new category and a pending euro expense against the rupee budget,
// its approval moving the totals and the budget's spent bar, the budget's profit and loss, the category's
// removal leaving the expense uncategorised, and a bulk delete; the cashier is refused the pages and
// their requests.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, name) => page.getByRole('row').filter({ hasText: name })

async function pick(scope, page, comboboxName, optionName) {
  await scope.getByRole('combobox', { name: comboboxName }).click()
  await page.getByRole('option', { name: optionName, exact: true }).click()
}

// The text of a cell of the row (0 = the selection box).
const cellText = (page, rowName, index) => rowOf(page, rowName).getByRole('cell').nth(index).innerText()

// Waits until the text read by `read` differs from `before`; fails with both after the deadline.
async function changed(read, before, what, timeoutMs = scaled(10_000)) {
  const start = Date.now()
  let now = await read()
  while (now === before && Date.now() - start < timeoutMs) {
    await new Promise((r) => setTimeout(r, 100))
    now = await read()
  }
  assert.notEqual(now, before, `${what} did not change`)
  return now
}

test('the owner records, approves and removes expenses against a budget and reads its P&L', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)

  await page.goto(baseUrl + '/admin/expense-categories')
  await page.getByRole('heading', { name: 'Expense Categories' }).waitFor()
  await rowOf(page, 'Utilities').waitFor()
  await page.getByRole('button', { name: 'Add Category' }).click()
  const categoryDialog = page.getByRole('dialog', { name: 'Add Category' })
  await categoryDialog.getByLabel('Name *').fill('E2E Travel')
  await categoryDialog.getByRole('radio', { name: '#ec4899' }).click()
  await categoryDialog.getByRole('button', { name: 'Add Category' }).click()
  await page.getByText('Category created').waitFor()
  await rowOf(page, 'E2E Travel').waitFor()
  await page.screenshot({ path: `${shotsDir}/expense-categories.png` })

  await page.goto(baseUrl + '/admin/budgets')
  await page.getByRole('heading', { name: 'Personal Income' }).waitFor()
  await rowOf(page, 'Karachi Office').waitFor()
  const spentBefore = await cellText(page, 'Karachi Office', 3)

  await page.goto(baseUrl + '/admin/expenses')
  await page.getByRole('heading', { name: 'Expenses', exact: true }).waitFor()
  await rowOf(page, 'Shop rent').waitFor()
  const approvedTotal = () => page.getByTestId('total-Approved').innerText()
  const approvedBefore = await approvedTotal()

  await page.getByRole('button', { name: 'Add Expense' }).click()
  const dialog = page.getByRole('dialog', { name: 'Add Expense' })
  await dialog.getByLabel('Title *').fill('E2E Taxi')
  await pick(dialog, page, 'Currency', 'EUR')
  await dialog.getByLabel('Amount *').fill('50')
  await dialog.getByText('≈ $58.0046 USD').waitFor()
  await pick(dialog, page, 'Category', 'E2E Travel')
  await pick(dialog, page, 'Budget', 'Karachi Office')
  await pick(dialog, page, 'Status', 'Pending')
  await dialog.getByRole('button', { name: 'Add Expense' }).click()
  await page.getByText('Expense added').waitFor()
  const taxi = rowOf(page, 'E2E Taxi')
  await taxi.getByText('Pending').waitFor()
  await taxi.getByText('€50.00').waitFor()
  await taxi.getByText('· E2E Travel').waitFor()
  assert.equal(await approvedTotal(), approvedBefore)

  await page.getByRole('button', { name: 'Actions for E2E Taxi' }).click()
  await page.getByRole('menuitem', { name: 'Approve' }).click()
  await page.getByText('Expense approved').waitFor()
  await taxi.getByText('Approved').waitFor()
  await changed(approvedTotal, approvedBefore, 'Total Approved')
  await page.screenshot({ path: `${shotsDir}/expenses-list.png` })

  await page.goto(baseUrl + '/admin/budgets')
  await rowOf(page, 'Karachi Office').waitFor()
  await changed(() => cellText(page, 'Karachi Office', 3), spentBefore, 'the budget spent')
  await page.getByRole('button', { name: 'Show summary of Karachi Office' }).click()
  const panel = page.getByRole('region', { name: 'P&L Summary' })
  await panel.getByText('P&L Summary — Karachi Office').waitFor()
  await panel.getByText('Budget utilisation').waitFor()
  await panel.getByText('E2E Travel').waitFor()
  await page.screenshot({ path: `${shotsDir}/budgets-summary.png`, fullPage: true })

  await page.goto(baseUrl + '/admin/expense-categories')
  await page.getByRole('button', { name: 'Delete E2E Travel' }).click()
  await page.getByRole('dialog', { name: 'Delete Category' }).getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Category deleted').waitFor()

  await page.goto(baseUrl + '/admin/expenses')
  await rowOf(page, 'E2E Taxi').getByText('· Uncategorised').waitFor()

  for (const title of ['E2E Taxi', 'Team dinner']) await rowOf(page, title).getByRole('checkbox').click()
  await page.getByRole('button', { name: 'Delete 2' }).click()
  const confirm = page.getByRole('dialog', { name: 'Delete 2 Expenses' })
  await confirm.getByText('This will permanently delete 2 expenses. This cannot be undone.').waitFor()
  await confirm.getByRole('button', { name: 'Delete' }).click()
  await page.getByText('2 expenses deleted').waitFor()
  await rowOf(page, 'Shop rent').waitFor()
  assert.equal(await rowOf(page, 'E2E Taxi').count(), 0)
  assert.equal(await rowOf(page, 'Team dinner').count(), 0)
})

test('the cashier is refused the three pages and their requests', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  for (const path of ['/admin/expenses', '/admin/expense-categories', '/admin/budgets']) {
    await page.goto(baseUrl + path)
    await page.getByText('Access Denied').first().waitFor()
  }
  assert.equal(await page.getByRole('heading', { name: 'Personal Income' }).count(), 0)
  const login = await page.request.post(`${baseUrl}/api/v1/user/login`, { data: { email: demo.cashier, password: demoPassword } })
  const token = (await login.json()).data.accessToken
  for (const path of ['expenses', 'expense-categories', 'budgets']) {
    const r = await page.request.get(`${baseUrl}/api/v1/admin/${path}`, { headers: { Authorization: `Bearer ${token}` } })
    assert.equal(r.status(), 403, path)
  }
})
