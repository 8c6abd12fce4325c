// The operator's own pages as the operator and a support member walk them: the team and its codes, role
// definitions, business types with their vertical and category, and what sign-up then offers.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, uniqueEmail } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const menu = (page) => page.getByRole('navigation', { name: 'Main menu' })
const typeCard = (page, name) => page.getByRole('article', { name, exact: true })

async function findType(page, name) {
  await page.getByPlaceholder('Search business types...').fill(name)
  await typeCard(page, name).waitFor()
}

test('a member holding Business Types only sees that page, edits a type and is refused the team', async () => {
  const operator = await newPage(browser)
  await signIn(operator, demo.operator)
  await operator.goto(baseUrl + '/super-admin/team')
  await operator.getByRole('heading', { name: 'Platform Team' }).waitFor()
  await operator.getByRole('listitem', { name: 'Sky Support' }).waitFor()

  const email = uniqueEmail('types')
  await operator.getByRole('button', { name: 'Add Team Member' }).click()
  const form = operator.getByRole('dialog', { name: 'Add New Team Member' })
  await form.getByLabel('Full Name').fill('Tia Types')
  await form.getByLabel('Email').fill(email)
  await form.getByPlaceholder('Min 8 characters').fill('Types-pass-2026')
  await form.getByRole('checkbox', { name: /^Business Types/ }).check()
  await operator.screenshot({ path: `${shotsDir}/platform-team-form.png` })
  await form.getByRole('button', { name: 'Create Member' }).click()
  await operator.getByText('Team member created').waitFor()
  const row = operator.getByRole('listitem', { name: 'Tia Types' })
  await row.waitFor()
  assert.deepEqual(await row.getByTestId('permission-chip').allInnerTexts(), ['Business Types'])
  await operator.screenshot({ path: `${shotsDir}/platform-team.png` })

  const member = await newPage(browser)
  await signIn(member, email, 'Types-pass-2026')
  await menu(member).getByRole('link', { name: 'Business Types' }).waitFor()
  assert.equal(await menu(member).getByRole('link', { name: 'Team' }).count(), 0)
  assert.equal(await menu(member).getByRole('link', { name: 'Business Categories' }).count(), 0)

  await menu(member).getByRole('link', { name: 'Business Types' }).click()
  await member.getByRole('heading', { name: 'Business Types' }).waitFor()
  await findType(member, 'Snooker Club')
  await typeCard(member, 'Snooker Club').getByRole('button', { name: 'Edit' }).click()
  const edit = member.getByRole('dialog', { name: 'Edit Business Type' })
  await edit.getByLabel('Description').fill('Tables, timed sessions, tickets and a bar')
  await edit.getByRole('button', { name: 'Save Changes' }).click()
  await member.getByText('Business type updated').waitFor()
  await typeCard(member, 'Snooker Club').getByText('Tables, timed sessions, tickets and a bar').waitFor()

  await member.goto(baseUrl + '/super-admin/team')
  await member.getByText('Access Denied').waitFor()
  assert.equal(await member.getByRole('heading', { name: 'Platform Team' }).count(), 0)
})

test('the operator keeps role definitions with the system roles read-only', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await page.goto(baseUrl + '/super-admin/roles')
  await page.getByRole('heading', { name: 'Role Management' }).waitFor()
  const cashier = page.getByRole('article', { name: 'Cashier' })
  await cashier.getByText('System role — permissions are read-only').waitFor()
  assert.equal(await cashier.getByRole('checkbox', { name: /POS \/ Sales/ }).isChecked(), true)
  assert.equal(await cashier.getByRole('checkbox', { name: /POS \/ Sales/ }).isDisabled(), true)
  await page.screenshot({ path: `${shotsDir}/platform-roles.png` })

  await page.getByRole('button', { name: 'Create Role' }).click()
  const dialog = page.getByRole('dialog', { name: 'Create New Role' })
  await dialog.getByLabel('Role Name *').fill('Floor Lead')
  await dialog.getByRole('checkbox', { name: /View Orders/ }).check()
  await dialog.getByRole('button', { name: 'Create Role' }).click()
  await page.getByText('Role created').waitFor()
  const lead = page.getByRole('article', { name: 'Floor Lead' })
  await lead.getByRole('checkbox', { name: /Manage Customers/ }).check()
  await lead.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Role permissions updated').waitFor()
  await page.reload()
  await page.getByRole('article', { name: 'Floor Lead' }).waitFor()
  assert.equal(await page.getByRole('article', { name: 'Floor Lead' }).getByRole('checkbox', { name: /Manage Customers/ }).isChecked(), true)
})

test('the operator sets a type back to Standard POS, gives it a new category and retires another type', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.operator)
  await page.goto(baseUrl + '/super-admin/business-categories')
  await page.getByRole('heading', { name: 'Business Categories' }).waitFor()
  await page.getByRole('article', { name: 'Healthcare' }).getByText('Default').waitFor()
  await page.getByRole('button', { name: 'Add Category' }).click()
  const add = page.getByRole('dialog', { name: 'Add Business Category' })
  await add.getByLabel('Name *').fill('Street Food')
  await add.getByLabel('Description').fill('Stalls and food trucks')
  await add.getByRole('button', { name: 'Save' }).click()
  await page.getByText('Category created').waitFor()
  await page.getByRole('article', { name: 'Street Food' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/platform-business-categories.png` })

  await page.goto(baseUrl + '/super-admin/business-types')
  await page.getByRole('heading', { name: 'Business Types' }).waitFor()
  await typeCard(page, 'Retail Store').waitFor()
  await page.screenshot({ path: `${shotsDir}/platform-business-types.png` })
  await findType(page, 'Restaurant')
  await typeCard(page, 'Restaurant').getByText('Dashboard: restaurant').waitFor()
  await typeCard(page, 'Restaurant').getByRole('button', { name: 'Edit' }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Business Type' })
  await edit.getByLabel('Primary Dashboard').selectOption({ label: 'Standard POS' })
  await edit.getByLabel('Business Category').selectOption({ label: 'Street Food' })
  await page.screenshot({ path: `${shotsDir}/platform-business-type-form.png` })
  await edit.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Business type updated').waitFor()
  await typeCard(page, 'Restaurant').getByText('Street Food').waitFor()
  assert.equal(await typeCard(page, 'Restaurant').getByText(/^Dashboard:/).count(), 0)
  await page.reload()
  await findType(page, 'Restaurant')
  await typeCard(page, 'Restaurant').getByText('Street Food').waitFor()
  assert.equal(await typeCard(page, 'Restaurant').getByText(/^Dashboard:/).count(), 0)

  await findType(page, 'Lead Management')
  await typeCard(page, 'Lead Management').getByRole('button', { name: 'Deactivate' }).click()
  await page.getByText('Business type deactivated').waitFor()
  await typeCard(page, 'Lead Management').getByText('Inactive').waitFor()

  const visitor = await newPage(browser)
  await visitor.goto(baseUrl + '/signup')
  await visitor.getByRole('button', { name: 'Retail Store' }).waitFor()
  assert.equal(await visitor.getByRole('button', { name: 'Lead Management' }).count(), 0)
})
