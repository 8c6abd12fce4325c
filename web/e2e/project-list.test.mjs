// The demo studio's projects list and marketplaces: the owner finds "Projects" in the menu and the seeded
// rows with their return, creates a project through both steps with a channel, two team members and a
// client added inline, opens its P&L page, edits it into a fixed-price branding job without end date and
// deletes it; adds and renames a marketplace while a project keeps the old name; an employee without
// "manage_projects" has no menu entry and is refused the list.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, demoPassword, shotsDir, signIn, uniqueEmail, pageApi } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const menu = (page) => page.getByRole('navigation', { name: 'Main menu' })
// Opens every group of the menu once it is drawn.
async function openMenu(page) {
  await menu(page).locator('a').first().waitFor()
  const groups = menu(page).locator('button[aria-expanded="false"]')
  while ((await groups.count()) > 0) await groups.first().click()
}
const row = (page, name) => page.getByRole('row').filter({ has: page.getByRole('link', { name: new RegExp(name) }) })

async function listed(page, name) {
  const list = await pageApi(page, 'GET', '/admin/projects')
  assert.equal(list.status, 200)
  return list.body.data.find((p) => p.name === name)
}

test('the owner lists, creates, opens, edits and deletes a project', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await openMenu(page)
  await menu(page).getByRole('link', { name: 'Projects', exact: true }).click()
  await page.waitForURL((url) => url.pathname === '/admin/projects')
  await page.getByRole('heading', { name: 'Projects', exact: true }).waitFor()
  await row(page, 'Harbour Cafe Branding').getByText('733.3%').waitFor() // 880 ÷ 120
  await row(page, 'Lumen Candles Store').getByText('—').waitFor()
  await row(page, 'Lumen Candles Store').getByText('Marketnest').waitFor()
  await page.screenshot({ path: `${shotsDir}/project-list.png`, fullPage: true })

  const name = 'Pine Street Store ' + Date.now()
  await page.getByRole('button', { name: 'New Project' }).click()
  const form = page.getByRole('dialog', { name: 'New Project' })
  await form.getByLabel('Project / Store Name *').fill(name)
  await form.getByRole('button', { name: 'Add new' }).click()
  const client = page.getByRole('dialog', { name: 'Add New Client' })
  await client.getByLabel('Client Name *').fill('Pine Street Co ' + Date.now())
  await client.locator('input[type="tel"]').fill('+923001234567')
  await client.getByRole('button', { name: 'Add Client' }).click()
  await page.getByText('Client added').waitFor()
  await client.waitFor({ state: 'hidden' })
  assert.notEqual(await form.getByLabel('Client').inputValue(), '')
  await form.getByRole('button', { name: 'Next' }).click()
  await form.getByLabel('Marketplace / Channel').selectOption('Clipstream Shop')
  await form.getByText('Select team members...').click()
  const options = page.locator('[role="listbox"][aria-multiselectable="true"]').getByRole('option')
  await options.first().waitFor()
  assert.ok((await options.count()) >= 2)
  await options.nth(0).click()
  await options.nth(1).click()
  await page.keyboard.press('Escape')
  await form.getByLabel('Service Charge %').fill('15')
  await form.getByRole('button', { name: 'Create Project' }).click()
  await page.getByText('Project created').waitFor()
  await row(page, name).getByText('Clipstream Shop', { exact: false }).waitFor()
  const created = await listed(page, name)
  assert.equal(created.assignees.length, 2)
  assert.ok(created.projectClient?.name.startsWith('Pine Street Co'))
  assert.equal(created.serviceCharge, 15)

  await row(page, name).getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'Open' }).click()
  await page.waitForURL((url) => url.pathname === `/admin/projects/${created.id}`)
  await page.getByRole('heading', { name }).waitFor()
  await page.getByRole('button', { name: 'All Projects' }).click()
  await page.waitForURL((url) => url.pathname === '/admin/projects')

  await row(page, name).getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'Edit' }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Project' })
  await edit.getByLabel('Category *').selectOption('graphic_design')
  await edit.getByLabel('End Date').fill('2030-01-31')
  await edit.getByLabel('End Date').fill('')
  await edit.getByRole('button', { name: 'Next' }).click()
  await edit.getByRole('checkbox', { name: 'Fixed Amount' }).click()
  await edit.getByLabel('Project Amount').fill('500')
  await edit.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Project updated').waitFor()
  await row(page, name).getByText('$500.00').first().waitFor()
  await row(page, name).getByText('Graphic Design / Branding').waitFor()
  const edited = await listed(page, name)
  assert.equal(edited.category, 'graphic_design')
  assert.equal(edited.incomeMode, 'fixed')
  assert.equal(edited.endDate, '')
  assert.equal(edited.totalIncome, 500)

  await row(page, name).getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'Delete' }).click()
  const confirm = page.getByRole('dialog', { name: 'Delete Project' })
  await confirm.getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Project deleted').waitFor()
  await row(page, name).waitFor({ state: 'detached' })
  assert.equal(await listed(page, name), undefined)
})

test('a renamed marketplace leaves the project its old name', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await page.goto(`${baseUrl}/admin/project-marketplaces`)
  await page.getByRole('heading', { name: 'Marketplaces' }).waitFor()
  const channel = 'Fair Lane ' + Date.now()
  await page.getByRole('button', { name: 'Add Marketplace' }).first().click()
  const add = page.getByRole('dialog', { name: 'Add Marketplace' })
  await add.getByLabel('Name *').fill(channel)
  await add.getByRole('radio', { name: '#14b8a6' }).click()
  await add.getByRole('button', { name: 'Create' }).click()
  await page.getByText('Marketplace created').waitFor()
  await page.getByText(channel, { exact: true }).waitFor()

  const project = await pageApi(page, 'POST', '/admin/projects', { name: 'On ' + channel, marketplace: channel })
  assert.equal(project.status, 201)
  await page.getByRole('button', { name: `Edit ${channel}` }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Marketplace' })
  await edit.getByLabel('Name *').fill(channel + ' Renamed')
  await edit.getByRole('button', { name: 'Update' }).click()
  await page.getByText('Marketplace updated').waitFor()
  await page.getByText(channel + ' Renamed', { exact: true }).waitFor()
  assert.equal((await listed(page, 'On ' + channel)).marketplace, channel)
  await pageApi(page, 'DELETE', `/admin/projects/${project.body.data.id}`)
})

test('an employee without manage_projects has no menu entry and is refused the list', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const email = uniqueEmail('bookkeeper')
  const made = await pageApi(page, 'POST', '/admin/staff', {
    fullName: 'Bea Bookkeeper',
    email,
    password: demoPassword,
    role: 'staff',
    permissionCodes: ['manage_budgets'],
  })
  assert.equal(made.status, 201)
  const staff = await newPage(browser)
  await signIn(staff, email)
  await openMenu(staff)
  assert.equal(await menu(staff).getByRole('link', { name: 'Projects', exact: true }).count(), 0)
  const list = await pageApi(staff, 'GET', '/admin/projects')
  assert.equal(list.status, 403)
})
