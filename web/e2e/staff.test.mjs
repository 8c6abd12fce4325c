// Employees as the owner and the manager meet them: adding one to the main business while the second
// branch is active, their HR profile and a new password; and a template the manager may not hand out.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoBusiness, signIn, session, uniqueEmail, pathOf, pageApi } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, name) => page.getByRole('row').filter({ hasText: name })

// A request to the API server with the page's own sign-in (no branch header).

async function pick(page, comboboxName, optionName) {
  await page.getByRole('combobox', { name: comboboxName }).click()
  await page.getByRole('option', { name: optionName }).click()
}

test('the owner, in the second branch, adds an employee to the main business with a template, profile and new password', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/staff')
  await page.getByRole('heading', { name: 'Employee Management' }).waitFor()
  await rowOf(page, 'Casey Cashier').waitFor()

  const sidebar = page.getByRole('complementary', { name: 'Sidebar' })
  await sidebar.getByRole('button', { name: demoBusiness }).click()
  await page.getByRole('option', { name: 'Second Branch' }).click()
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('pos_active_branch') ?? 'null')?.name === 'Second Branch')
  await rowOf(page, 'Casey Cashier').waitFor()
  await page.screenshot({ path: `${shotsDir}/staff-list.png` })

  const email = uniqueEmail('hire')
  await page.getByRole('button', { name: 'Add Employee' }).click()
  const form = page.getByRole('dialog', { name: 'Add New Employee' })
  await form.waitFor()
  await form.getByRole('combobox', { name: 'Add to Business' }).getByText('Main Business').waitFor()
  await form.getByLabel('Full Name *').fill('Riley Hire')
  await form.getByLabel('Email *').fill(email)
  await form.getByLabel('Password *').fill('first-pass-1')
  await pick(page, 'Role Template', /Cashier \(4 perms\)/)
  await pick(page, 'Department', 'Sales')
  await form.getByLabel(/Base Salary/).fill('2600')
  await page.screenshot({ path: `${shotsDir}/staff-add-employee.png` })
  await form.getByRole('button', { name: 'Add Employee' }).click()
  await page.getByText('Employee added').waitFor()
  await form.waitFor({ state: 'hidden' })
  await rowOf(page, 'Riley Hire').waitFor()

  // The main business, not the active branch, and the template's codes and salary went with it.
  const { user } = await session(page)
  const listed = (await pageApi(page, 'GET', '/admin/staff')).body.data.find((m) => m.email === email)
  assert.equal(listed.branchId, user.businessId)
  assert.deepEqual(listed.permissionCodes, ['pos_sales', 'view_orders', 'view_products', 'manage_customers'])
  const saved = (await pageApi(page, 'GET', `/admin/hrms/staff/${listed.id}`)).body.data
  assert.equal(saved.baseSalary, 2600)
  assert.equal(saved.department.name, 'Sales')

  await page.getByRole('button', { name: 'Actions for Riley Hire' }).click()
  await page.getByRole('menuitem', { name: 'Manage HRMS' }).click()
  const profile = page.getByRole('dialog', { name: 'HRMS Profile — Riley Hire' })
  await page.waitForFunction(() => document.querySelector('#hr-salary')?.value === '2600')
  await profile.getByLabel('Designation').fill('Junior Cashier')
  await profile.getByLabel('Employee ID').fill('EMP-777')
  await pick(page, 'Employee Type', 'Probation')
  await pick(page, 'Reports To', 'Morgan Manager')
  await profile.getByLabel('Shift Start Time').fill('10:00')
  await profile.getByLabel('Shift End Time').fill('19:00')
  await page.screenshot({ path: `${shotsDir}/staff-hrms-profile.png` })
  await profile.getByRole('button', { name: 'Save Profile' }).click()
  await page.getByText('HRMS profile saved').waitFor()
  await rowOf(page, 'Riley Hire').getByText('EMP-777').waitFor()
  const after = (await pageApi(page, 'GET', `/admin/hrms/staff/${listed.id}`)).body.data
  assert.equal(after.reportsTo.fullName, 'Morgan Manager')
  assert.equal(after.employeeType, 'probation')
  assert.equal(after.dailyRate, 100) // 2,600 over six days a week

  await page.getByRole('button', { name: 'Actions for Riley Hire' }).click()
  await page.getByRole('menuitem', { name: 'Reset Password' }).click()
  const reset = page.getByRole('dialog', { name: 'Reset Password' })
  await reset.getByLabel('New Password *').fill('second-pass-2')
  await reset.getByRole('button', { name: 'Reset Password' }).click()
  await page.getByText('Password reset for Riley Hire').waitFor()

  const theirs = await newPage(browser)
  await signIn(theirs, email, 'second-pass-2')
  assert.notEqual(pathOf(theirs), '/login')
  await theirs.close()

  await page.goto(baseUrl + '/admin/roles')
  await page.getByRole('article', { name: 'Cashier' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/roles-grid.png` })
  await page.getByRole('button', { name: 'Edit Cashier' }).click()
  await page.getByRole('dialog', { name: 'Edit Role' }).getByText('4 selected').waitFor()
  await page.screenshot({ path: `${shotsDir}/roles-dialog.png` })
  await page.close()
})

test("the manager cannot give an employee the owner's template holding payroll: the server's refusal shows", async () => {
  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  const made = await pageApi(owner, 'POST', '/admin/custom-roles', { name: 'Payroll Desk', permissionCodes: ['manage_payroll', 'view_reports'] })
  assert.equal(made.status, 201)
  await owner.close()

  const page = await newPage(browser)
  await signIn(page, demo.manager)
  await page.goto(baseUrl + '/admin/staff')
  await rowOf(page, 'Sam Staff').waitFor()
  await page.getByRole('button', { name: 'Actions for Sam Staff' }).click()
  await page.getByRole('menuitem', { name: 'Edit' }).click()
  const form = page.getByRole('dialog', { name: 'Edit Employee' })
  await pick(page, 'Role Template', /Payroll Desk/)
  await form.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('You cannot grant a permission you do not hold: manage_payroll').waitFor()
  assert.ok(await form.isVisible())
  const sam = (await pageApi(page, 'GET', '/admin/staff')).body.data.find((m) => m.email === demo.staff)
  assert.ok(!sam.permissionCodes.includes('manage_payroll'))
  await page.close()
})
