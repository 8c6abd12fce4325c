// The HR money records and overview as the owner and an employee meet them: a claim filed at
// "/staff/claims" and approved by the owner, who sees "Total Approved" rise; the seeded advances, fines
// and claim categories; a new department and a reporting chain set on two employees and found in the
// organisation chart; the HR dashboard; an employee refused at "/admin/reviews".
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// "$1,234.50" → 1234.5
const amountOf = (text) => Number(text.replace(/[^0-9.-]/g, ''))

// A page of its own; the bound on each wait is generous, as the whole app loads on a shared machine.
async function fresh() {
  const page = await newPage(browser)
  page.setDefaultTimeout(scaled(30_000))
  return page
}

const open = (page, path) => page.goto(baseUrl + path)

async function pick(scope, page, comboboxName, optionName) {
  await scope.getByRole('combobox', { name: comboboxName }).click()
  await page.getByRole('option', { name: optionName, exact: true }).click()
}

test('an employee files a claim and the owner approves it, raising the approved total', async () => {
  const title = `Parking ${Date.now()}`
  const employee = await fresh()
  await signIn(employee, demo.staff)
  await open(employee, '/staff/claims')
  await employee.getByRole('heading', { name: 'Expense Claims' }).waitFor()
  await employee.getByText('Submit and track your expense claims').waitFor()
  await employee.getByRole('button', { name: 'Submit Claim' }).click()
  const dialog = employee.getByRole('dialog', { name: 'Submit Expense Claim' })
  await dialog.getByLabel('Title *').fill(title)
  await dialog.getByLabel('Amount *').fill('12.34')
  await dialog.getByLabel('Description').fill('Client visit car park')
  await dialog.getByRole('button', { name: 'Submit Claim' }).click()
  await employee.getByText('Claim submitted').waitFor()
  const mine = employee.getByRole('row').filter({ hasText: title })
  await mine.getByText('Pending').waitFor()
  assert.equal(await employee.getByRole('columnheader', { name: 'Staff' }).count(), 0)
  await employee.screenshot({ path: `${shotsDir}/hrms-staff-claims.png` })

  const owner = await fresh()
  await signIn(owner, demo.owner)
  await open(owner, '/admin/claims')
  await owner.getByText('Review and manage staff expense claims').waitFor()
  const totalTile = owner.getByRole('group', { name: 'Total Approved' })
  const row = owner.getByRole('row').filter({ hasText: title })
  await row.getByText('Sam Staff').waitFor()
  const before = amountOf(await totalTile.locator('p').nth(1).innerText())
  await owner.screenshot({ path: `${shotsDir}/hrms-admin-claims.png` })
  await row.getByRole('button', { name: 'Review' }).click()
  const review = owner.getByRole('dialog', { name: `Review Claim — ${title}` })
  await review.getByText('Client visit car park').waitFor()
  await review.getByLabel('Notes (optional)').fill('Receipt seen')
  await review.getByRole('button', { name: 'Approve' }).click()
  await owner.getByText('Claim approved').waitFor()
  await row.getByText('Approved').waitFor()
  await owner.waitForFunction(
    ([expected]) => {
      const tile = document.querySelector('[role="group"][aria-label="Total Approved"] p:nth-child(2)')
      return tile && Math.abs(Number(tile.textContent.replace(/[^0-9.-]/g, '')) - expected) < 0.005
    },
    [before + 12.34],
  )
  assert.equal(await row.getByRole('button', { name: 'Review' }).count(), 0)

  // The employee reads the decision.
  await employee.reload()
  await employee.getByRole('row').filter({ hasText: title }).getByText('Approved').waitFor()
})

test('the owner adds a department, sets a reporting chain and finds it in the organisation chart', async () => {
  const department = `Research ${Date.now() % 100000}`
  const page = await fresh()
  await signIn(page, demo.owner)
  await open(page, '/admin/departments')
  await page.getByRole('heading', { name: 'Departments' }).waitFor()
  await page.getByRole('button', { name: 'Add Department' }).click()
  const add = page.getByRole('dialog', { name: 'Add Department' })
  await add.getByLabel('Department Name *').fill(department)
  await add.getByLabel('Description').fill('New products')
  await add.getByRole('button', { name: 'Add Department' }).click()
  await page.getByText('Department added').waitFor()
  await page.getByRole('listitem', { name: department }).getByText('New products').waitFor()
  await page.screenshot({ path: `${shotsDir}/hrms-departments.png` })

  // Sam reports to Casey, and Casey (moved to the new department) to Taylor.
  await open(page, '/admin/staff')
  for (const [who, manager, dept] of [
    ['Casey Cashier', 'Taylor Technician', department],
    ['Sam Staff', 'Casey Cashier', null],
  ]) {
    await page.getByRole('button', { name: `Actions for ${who}` }).click()
    await page.getByRole('menuitem', { name: 'Manage HRMS' }).click()
    const profile = page.getByRole('dialog', { name: `HRMS Profile — ${who}` })
    await profile.getByLabel('Designation').waitFor()
    await pick(profile, page, 'Reports To', manager)
    if (dept) await pick(profile, page, 'Department', dept)
    await profile.getByRole('button', { name: 'Save Profile' }).click()
    await page.getByText('HRMS profile saved').first().waitFor()
    await profile.waitFor({ state: 'detached' })
  }

  await open(page, '/admin/org-chart')
  await page.getByRole('heading', { name: 'Organization Chart' }).waitFor()
  const item = (name) => page.getByRole('treeitem', { name, exact: true })
  await item('Sam Staff').waitFor()
  const levels = {}
  for (const name of ['Morgan Manager', 'Taylor Technician', 'Casey Cashier', 'Sam Staff'])
    levels[name] = await item(name).getAttribute('aria-level')
  assert.deepEqual(levels, { 'Morgan Manager': '1', 'Taylor Technician': '2', 'Casey Cashier': '3', 'Sam Staff': '4' })
  await item('Casey Cashier').getByText(`· ${department}`).waitFor()

  // Searching inside the chain keeps the match's managers in view and dims the rest, its report too.
  await page.getByPlaceholder('Search employee by name...').fill('casey')
  await page.waitForFunction(() => document.querySelector('[role="treeitem"][aria-label="Sam Staff"]')?.classList.contains('opacity-40'))
  const dimmed = await page.locator('[role="treeitem"].opacity-40').evaluateAll((els) => els.map((e) => e.getAttribute('aria-label')))
  assert.ok(!dimmed.some((n) => ['Morgan Manager', 'Taylor Technician', 'Casey Cashier'].includes(n)), dimmed.join(', '))
  await item('Casey Cashier').click()
  const panel = page.getByRole('complementary', { name: 'Employee details' })
  await panel.getByText('Taylor Technician').waitFor()
  await panel.getByText('Direct Reports (1)').waitFor()
  await page.screenshot({ path: `${shotsDir}/hrms-org-chart.png` })
})

test('the owner reads the seeded advances, fines and claim categories', async () => {
  const page = await fresh()
  await signIn(page, demo.owner)
  await open(page, '/admin/salary-advances')
  const instalments = page.getByRole('listitem', { name: 'Advance for Taylor Technician' })
  await instalments.getByText(/Installments of \$150\.00/).waitFor()
  await instalments.getByText('$900.00 pending').waitFor()
  await page.getByRole('listitem', { name: 'Advance for Casey Cashier' }).getByText('One-time deduction', { exact: false }).waitFor()
  await page.screenshot({ path: `${shotsDir}/hrms-advances.png` })

  await open(page, '/admin/fines')
  await page.getByRole('listitem', { name: 'Fine for Sam Staff' }).getByText('Collected by hand', { exact: false }).waitFor()
  await page.getByRole('listitem', { name: 'Fine for Casey Cashier' }).getByText('Pending').waitFor()
  await page.screenshot({ path: `${shotsDir}/hrms-fines.png` })

  await open(page, '/admin/claim-categories')
  await page.getByRole('row').filter({ hasText: 'Transport' }).getByText('$20.00').waitFor()
  await page.screenshot({ path: `${shotsDir}/hrms-claim-categories.png` })
})

test('the HR dashboard shows the business figures, and an employee is refused the reviews page', async () => {
  const owner = await fresh()
  await signIn(owner, demo.owner)
  await open(owner, '/admin/hrms')
  await owner.getByRole('heading', { name: 'HRMS Dashboard' }).waitFor()
  await owner.getByRole('group', { name: 'Total Employees' }).getByText(/^[1-9]\d*$/).waitFor()
  await owner.getByRole('region', { name: 'Departments' }).getByText('Operations').waitFor()
  await owner.getByRole('region', { name: 'Upcoming Events' }).getByText(/Birthday · in \d+d/).waitFor()
  await owner.getByRole('group', { name: 'Total Paid via Salaries' }).waitFor()
  await owner.locator('.recharts-area').first().waitFor()
  await owner.screenshot({ path: `${shotsDir}/hrms-dashboard.png`, fullPage: true })

  await open(owner, '/admin/reviews')
  await owner.getByRole('heading', { name: 'Annual Reviews' }).waitFor()
  await owner.getByLabel('Rating 3.5/5').waitFor()
  await owner.screenshot({ path: `${shotsDir}/hrms-reviews.png` })

  const employee = await fresh()
  await signIn(employee, demo.staff)
  await open(employee, '/admin/reviews')
  await employee.getByRole('heading', { name: 'Access Denied' }).waitFor()
  assert.equal(await employee.getByRole('heading', { name: 'Annual Reviews' }).count(), 0)
})
